// The user guide (docs/help) against the program's menus: every menu path a chapter names
// ("**File > Save As**") must lead to a command of the menus the program loads, so a renamed
// or removed command cannot leave the guide sending users to something that is not there.
// Chapters write menu paths in bold; a ">" outside bold text and code is reported too, as is a
// line that begins with ">" (Markdown would make it a quotation and break the path apart).
// The guide also describes the program as it is: it promises nothing for later ("yet", "a
// later version"), and says an item is not available only of one the program shows disabled.

#include "platform/ui/window/Menu.h"
#include "platform/ui/window/WinUserConstants.h"
#include "resources/Dialogs.h"
#include "resources/Menus.h"
#include "resources/resource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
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

// Words that promise something for later. "later" alone is ordinary ("save it later").
const char* const kDeferrals[] = {"yet", "future", "later version", "later release",
                                  "not implemented", "coming soon", "will be added"};

// Phrases that say an item is there but cannot be used.
const char* const kUnavailable[] = {"not available", "cannot be chosen", "can't be chosen",
                                    "shown but"};

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool IsWordChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

// Whether the phrase stands in the text as whole words.
bool HasPhrase(const std::string& lowerText, const std::string& phrase)
{
    for (std::size_t at = lowerText.find(phrase); at != std::string::npos;
         at = lowerText.find(phrase, at + 1)) {
        const std::size_t end = at + phrase.size();
        if ((at == 0 || !IsWordChar(lowerText[at - 1])) &&
            (end == lowerText.size() || !IsWordChar(lowerText[end])))
            return true;
    }
    return false;
}

// A clause of a chapter and the items it names in bold or in double quotes (a bold menu path
// names its last step).
struct Clause
{
    int line = 0;    // 0 until the clause has a word
    std::string text;
    std::vector<std::string> names;
};

// The chapter, code left out, cut into clauses: at the end of a sentence or before what a colon
// or a semicolon introduces (outside bold text and quotes), at a blank line and before a list
// item. What follows a colon explains; it does not name what the clause before it is about.
std::vector<Clause> ReadClauses(const std::string& chapter)
{
    const std::string text = WithoutCode(chapter);
    std::vector<Clause> clauses;
    Clause current;
    int line = 1;
    bool bold = false;
    bool quoted = false;
    std::string name;
    auto finish = [&]() {
        if (current.line != 0)
            clauses.push_back(current);
        current = Clause{};
    };
    auto addName = [&](const std::string& raw) {
        const std::size_t step = raw.rfind('>');
        const std::string last = StepText(step == std::string::npos ? raw : raw.substr(step + 1));
        if (!last.empty())
            current.names.push_back(last);
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A clause starts on the line of its first word.
        if (current.line == 0 && c != ' ' && c != '\n')
            current.line = line;
        if (text.compare(i, 2, "**") == 0) {
            if (bold)
                addName(name);
            bold = !bold;
            name.clear();
            current.text += "**";
            ++i;
            continue;
        }
        if (c == '"' && !bold) {
            if (quoted)
                addName(name);
            quoted = !quoted;
            name.clear();
            current.text += c;
            continue;
        }
        if (bold || quoted)
            name += c;
        current.text += c;
        if (c == '\n') {
            ++line;
            std::size_t next = i + 1;
            while (next < text.size() && text[next] == ' ')
                ++next;
            const bool blank = next < text.size() && text[next] == '\n';
            const bool item = text.compare(next, 2, "- ") == 0 ||
                              (next + 1 < text.size() &&
                               std::isdigit(static_cast<unsigned char>(text[next])) &&
                               text[next + 1] == '.');
            if (blank || item)
                finish();
            continue;
        }
        const bool ends = c == '.' || c == '!' || c == '?' || c == ':' || c == ';';
        if (ends && !bold && !quoted &&
            (i + 1 == text.size() || text[i + 1] == ' ' || text[i + 1] == '\n'))
            finish();
    }
    finish();
    return clauses;
}

// What a chapter says that the program does not bear out: a promise of something for later,
// and a clause that says an item cannot be used without naming one of the items the program
// shows disabled.
std::vector<std::string> UnfoundedLimits(const std::string& chapter,
                                         const std::set<std::string>& disabled)
{
    std::vector<std::string> problems;
    for (const Clause& clause : ReadClauses(chapter)) {
        const std::string lower = Lower(CollapseBlanks(clause.text));
        for (const char* word : kDeferrals) {
            if (HasPhrase(lower, word))
                problems.push_back("line " + std::to_string(clause.line) + " says \"" + word +
                                   "\": describe the program as it is");
        }
        const bool claim = std::any_of(std::begin(kUnavailable), std::end(kUnavailable),
                                       [&lower](const char* p) { return HasPhrase(lower, p); });
        const bool founded = std::any_of(
            clause.names.begin(), clause.names.end(),
            [&disabled](const std::string& n) { return disabled.count(n) != 0; });
        if (claim && !founded)
            problems.push_back("line " + std::to_string(clause.line) +
                               " says an item cannot be used, but names none that the program "
                               "shows disabled: \"" + CollapseBlanks(clause.text) + "\"");
    }
    return problems;
}

// The items the program shows disabled whatever its state: greyed items of the menus it loads
// and disabled controls of its dialogs. A graph's right-click menu, which the graph view
// builds, offers every item it shows; the greyed items of the graph pop-up resource do not
// decide what the guide may call unavailable.
std::set<std::string> DisabledItems()
{
    std::set<std::string> items;
    for (const MenuResource& menu : ResourceMenus()) {
        if (menu.nID != IDR_MAINFRAME && menu.nID != IDR_TORVANEX_TYPE)
            continue;
        for (const MenuItemResource& item : menu.items) {
            if ((item.nFlags & (MF_GRAYED | MF_DISABLED)) != 0 && item.lpszText != nullptr)
                items.insert(ShownText(item.lpszText));
        }
    }
    for (const auto& dialogs : {ResourceDialogs(), LoggerDialogs(), CableResourceDialogs()}) {
        for (const CDialogTemplate& dialog : dialogs) {
            for (const CDialogItemTemplate& item : dialog.items) {
                if ((item.style & WS_DISABLED) != 0 && item.lpszText != nullptr)
                    items.insert(ShownText(item.lpszText));
            }
        }
    }
    return items;
}

struct HelpChapter
{
    std::string name;
    std::string text;
};

// The chapters of the guide, in file-name order; a chapter that cannot be read is a failure.
std::vector<HelpChapter> ReadChapters()
{
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(TORVELLAN_HELP_DIR)) {
        if (entry.path().extension() == ".md")
            paths.push_back(entry.path());
    }
    std::sort(paths.begin(), paths.end());
    std::vector<HelpChapter> chapters;
    for (const std::filesystem::path& path : paths) {
        std::ifstream in(path);
        EXPECT_TRUE(in) << path;
        std::stringstream text;
        text << in.rdbuf();
        chapters.push_back({path.filename().string(), text.str()});
    }
    return chapters;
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
    const std::set<std::string> m_disabled = DisabledItems();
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

TEST_F(HelpMenuPaths, ReadsPromisesAndUnfoundedLimits)
{
    struct Case
    {
        const char* text;
        std::size_t problems;
    };
    const std::set<std::string> disabled{"Save As", "Retrieve Data"};
    const Case cases[] = {
        {"The **Save As** button is shown but greyed: use **File > Save**.", 0},
        {"\"Copy the Graph\" is shown but not available.", 1},
        {"**Logger > Retrieve Data...** cannot be chosen.", 0},
        {"**Logger > Quick Setup...** cannot be chosen.", 1},
        // What a colon introduces does not name what the clause before it is about.
        {"Some items are not available: \"Save As\".", 1},
        {"More analyses come in a later version.\n\nThey will be added.", 2},
        {"**Save As** is not available yet.", 1},
        {"Save it later with **File > Save**; a later print writes it.", 0},
        {"- one item\n- **Save As** is shown but greyed.", 0},
        {"Typed `not available yet` is code.", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(UnfoundedLimits(c.text, disabled).size(), c.problems);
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
    const std::vector<HelpChapter> chapters = ReadChapters();
    ASSERT_FALSE(chapters.empty()) << TORVELLAN_HELP_DIR;
    bool anyPath = false;
    for (const HelpChapter& chapter : chapters) {
        const ChapterMenus found = ReadMenuPaths(chapter.text);
        for (const std::string& problem : found.problems)
            ADD_FAILURE() << chapter.name << ": " << problem;
        for (const MenuPath& path : found.paths) {
            anyPath = true;
            const std::string missing = Check(path.steps);
            EXPECT_TRUE(missing.empty())
                << chapter.name << ":" << path.line << ": names the command \""
                << Joined(path.steps, path.steps.size()) << "\", which the menus lack: "
                << missing;
        }
    }
    // A reader that finds nothing would pass every chapter.
    EXPECT_TRUE(anyPath);
}

TEST_F(HelpMenuPaths, EveryChapterDescribesTheProgramAsItIs)
{
    const std::vector<HelpChapter> chapters = ReadChapters();
    ASSERT_FALSE(chapters.empty()) << TORVELLAN_HELP_DIR;
    // The guide names the editor's greyed Save As; a reader that found no disabled item would
    // fail it for that alone.
    EXPECT_EQ(m_disabled.count("Save As"), 1u);
    for (const HelpChapter& chapter : chapters) {
        for (const std::string& problem : UnfoundedLimits(chapter.text, m_disabled))
            ADD_FAILURE() << chapter.name << ": " << problem;
    }
}

} // namespace
