// The user guide (docs/help) against the program's menus: every menu path a chapter names
// ("**File > Save As**") must lead to a command of the menus the program loads, so a renamed
// or removed command cannot leave the guide sending users to something that is not there.
// Chapters write menu paths in bold; a ">" outside bold text and code is reported too, as is a
// line that begins with ">" (Markdown would make it a quotation and break the path apart).

#include "platform/ui/window/Menu.h"
#include "resources/Menus.h"
#include "resources/resource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct MenuPath
{
    int line = 0;
    std::vector<std::string> steps;
};

// What a chapter says about menus: its bold paths, and the places that break the rules above.
struct ChapterMenus
{
    std::vector<MenuPath> paths;
    std::vector<std::string> problems;
};

std::string CollapseBlanks(const std::string& text)
{
    std::string out;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
        if (blank) {
            if (!out.empty() && out.back() != ' ')
                out += ' ';
        } else {
            out += c;
        }
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

// A step as a user reads it: no trailing "..." (the menus show one where a dialog follows).
std::string StepText(const std::string& raw)
{
    std::string text = CollapseBlanks(raw);
    while (!text.empty() && (text.back() == '.' || text.back() == ' '))
        text.pop_back();
    return text;
}

// A menu item as the menu shows it: without its "&" marks, its key and its "...".
std::string ShownText(const std::string& itemText)
{
    std::string text;
    for (std::size_t i = 0; i < itemText.size() && itemText[i] != '\t'; ++i) {
        if (itemText[i] == '&' && i + 1 < itemText.size())
            ++i;
        text += itemText[i];
    }
    return StepText(text);
}

// The chapter with code (fenced blocks and `spans`) blanked out, line ends kept.
std::string WithoutCode(const std::string& text)
{
    std::string out = text;
    bool fenced = false;
    bool span = false;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const bool lineStart = i == 0 || out[i - 1] == '\n';
        if (lineStart && out.compare(i, 3, "```") == 0) {
            fenced = !fenced;
            for (; i < out.size() && out[i] != '\n'; ++i)
                out[i] = ' ';
            continue;
        }
        if (out[i] == '\n')
            continue;
        if (!fenced && out[i] == '`') {
            span = !span;
            out[i] = ' ';
        } else if (fenced || span) {
            out[i] = ' ';
        }
    }
    return out;
}

ChapterMenus ReadMenuPaths(const std::string& chapter)
{
    ChapterMenus found;
    const std::string text = WithoutCode(chapter);
    int line = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            std::size_t next = i + 1;
            while (next < text.size() && text[next] == ' ')
                ++next;
            if (next < text.size() && text[next] == '>')
                found.problems.push_back("line " + std::to_string(line) +
                                         " begins with \">\", which Markdown reads as a "
                                         "quotation: break the line before another word");
        }
    }

    line = 1;
    bool bold = false;
    int boldLine = 0;
    std::string boldText;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "**") == 0) {
            if (bold && boldText.find('>') != std::string::npos) {
                MenuPath path;
                path.line = boldLine;
                std::stringstream steps(boldText);
                std::string step;
                while (std::getline(steps, step, '>'))
                    path.steps.push_back(StepText(step));
                found.paths.push_back(path);
            }
            bold = !bold;
            boldLine = line;
            boldText.clear();
            ++i;
            continue;
        }
        if (bold)
            boldText += text[i];
        else if (text[i] == '>')
            found.problems.push_back("line " + std::to_string(line) +
                                     ": a menu path outside bold text; write it as "
                                     "**Menu > Command**");
        if (text[i] == '\n')
            ++line;
    }
    if (bold)
        found.problems.push_back("line " + std::to_string(boldLine) + ": \"**\" is never closed");
    return found;
}

std::string Joined(const std::vector<std::string>& steps, std::size_t count)
{
    std::string out;
    for (std::size_t i = 0; i < count && i < steps.size(); ++i)
        out += (i == 0 ? "" : " > ") + steps[i];
    return out;
}

// Empty when the path leads to an item of the menu (a command, or a menu of them); otherwise
// the step it cannot take.
std::string MissingStep(HMENU hMenu, const std::vector<std::string>& steps)
{
    HMENU level = hMenu;
    for (std::size_t s = 0; s < steps.size(); ++s) {
        if (level == nullptr)
            return "\"" + Joined(steps, s) + "\" is a command, not a menu";
        HMENU next = nullptr;
        bool found = false;
        for (int i = 0; i < ::GetMenuItemCount(level) && !found; ++i) {
            char text[256] = {};
            ::GetMenuString(level, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
            if (ShownText(text) == steps[s]) {
                found = true;
                next = ::GetSubMenu(level, i);
            }
        }
        if (!found)
            return s == 0 ? "there is no menu \"" + steps[0] + "\""
                          : "\"" + Joined(steps, s) + "\" has no \"" + steps[s] + "\"";
        level = next;
    }
    return {};
}

// The menus the program loads: with no document open, and with one.
class HelpMenuPaths : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterResourceMenus();
        for (const UINT id : {IDR_MAINFRAME, IDR_TORVANEX_TYPE}) {
            m_menus.push_back(::LoadMenu(nullptr, MAKEINTRESOURCE(id)));
            ASSERT_NE(m_menus.back(), nullptr) << id;
        }
    }

    void TearDown() override
    {
        for (HMENU hMenu : m_menus)
            ::DestroyMenu(hMenu);
    }

    // Empty when either menu has the command; else what the document menu lacks.
    std::string Check(const std::vector<std::string>& steps) const
    {
        std::string missing;
        for (HMENU hMenu : m_menus) {
            missing = MissingStep(hMenu, steps);
            if (missing.empty())
                break;
        }
        return missing;
    }

    std::vector<HMENU> m_menus;
};

TEST_F(HelpMenuPaths, ReadsBoldPathsAndReportsStrayOnes)
{
    struct Case
    {
        const char* text;
        std::vector<std::vector<std::string>> paths;
        std::size_t problems;
    };
    const Case cases[] = {
        {"Choose **File > Save As** (or **Data\n> Summary**).",
         {{"File", "Save As"}, {"Data", "Summary"}},
         1},
        {"Choose **Logger >\nRetrieve Data...** now.", {{"Logger", "Retrieve Data"}}, 0},
        {"**Save Changes** keeps them; `a > b` is code.", {}, 0},
        {"```\nx > y\n```\nChoose File > Open.", {}, 1},
        {"Choose **File > Open.", {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ChapterMenus found = ReadMenuPaths(c.text);
        std::vector<std::vector<std::string>> paths;
        for (const MenuPath& path : found.paths)
            paths.push_back(path.steps);
        EXPECT_EQ(paths, c.paths);
        EXPECT_EQ(found.problems.size(), c.problems);
    }
}

TEST_F(HelpMenuPaths, FindsCommandsAsTheMenusShowThem)
{
    struct Case
    {
        std::vector<std::string> steps;
        bool present;
    };
    const Case cases[] = {
        {{"File", "Save As"}, true},                   // only while a document is open
        {{"File", "Import CSV File"}, true},           // "..." and "&" dropped
        {{"Logger", "Retrieve Data"}, true},           // the key after the tab dropped
        {{"Logger", "Special Functions", "Retrieve ALL data from the logger"}, true},
        {{"Window", "New Window"}, true},
        {{"Data", "Delete Record"}, false},
        {{"Edit", "Copy"}, false},
        {{"Logger", "Special Functions"}, true},       // a menu of commands
        {{"File", "Open", "Recent"}, false},           // a command, not a menu
        {{"file", "open"}, false},                     // the menus' own capitals
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Joined(c.steps, c.steps.size()));
        EXPECT_EQ(Check(c.steps).empty(), c.present) << Check(c.steps);
    }
}

TEST_F(HelpMenuPaths, EveryChapterNamesOnlyCommandsTheMenusHave)
{
    std::vector<std::filesystem::path> chapters;
    for (const auto& entry : std::filesystem::directory_iterator(TORVELLAN_HELP_DIR)) {
        if (entry.path().extension() == ".md")
            chapters.push_back(entry.path());
    }
    std::sort(chapters.begin(), chapters.end());
    ASSERT_FALSE(chapters.empty()) << TORVELLAN_HELP_DIR;

    bool anyPath = false;
    for (const std::filesystem::path& chapter : chapters) {
        std::ifstream in(chapter);
        ASSERT_TRUE(in) << chapter;
        std::stringstream text;
        text << in.rdbuf();
        const ChapterMenus found = ReadMenuPaths(text.str());
        const std::string name = chapter.filename().string();
        for (const std::string& problem : found.problems)
            ADD_FAILURE() << name << ": " << problem;
        for (const MenuPath& path : found.paths) {
            anyPath = true;
            const std::string missing = Check(path.steps);
            EXPECT_TRUE(missing.empty())
                << name << ":" << path.line << ": names the command \""
                << Joined(path.steps, path.steps.size()) << "\", which the menus lack: "
                << missing;
        }
    }
    // A reader that finds nothing would pass every chapter.
    EXPECT_TRUE(anyPath);
}

} // namespace
