/*
 * Tests helpers that find a main menu entry by its text, let the user choose a folder and open the
 * help file. The fixture supplies a main window and scripted UI services, which answer the folder
 * dialogs and record the messages for the checks. The help tests add a temporary program folder
 * and a shell opener that notes its target and returns a result set by the test. Answers and
 * replacements must be in place before the helper is called.
 */
#include "widgets/WindowUtilities.h"

#include "tests/widgets/MainWindowScope.h"
#include "tests/support/TempDir.h"

#include "platform/core/Process.h"
#include "platform/ui/framework/Menu.h"
#include "tests/support/ScriptedUiServices.h"
#include "platform/win32/Shell.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

class WindowUtilities : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_main.CreateEx(0, AfxRegisterWndClass(0), "Torvellan", WS_OVERLAPPEDWINDOW,
                                    0, 0, 400, 300, nullptr, nullptr));
    }
    void TearDown() override { m_main.DestroyWindow(); }

    CWnd m_main;
    // Registers the address of m_main before SetUp creates its window, and is destroyed before
    // m_main is.
    CMainWindowScope m_mainScope{&m_main};
    CScriptedUiServices m_ui;
};

struct MenuCase
{
    const char* name;
    bool withMenu;
    const char* text;
    // Counted from 0, so "&File" would be 0 and "&Tools" is 1; -1 means that nothing matched.
    int position;
};

// The text must match exactly, ampersand included.
const MenuCase kMenuCases[] = {
    {"Tools", true, "&Tools", 1},
    {"Help", true, "&Help", 2},
    {"WithoutAmpersand", true, "Tools", -1},
    {"Absent", true, "&Window", -1},
    {"NoMenu", false, "&Tools", -1},
};

TEST_F(WindowUtilities, FindMainMenuPositionMatchesTheWholeText)
{
    for (const MenuCase& c : kMenuCases) {
        SCOPED_TRACE(c.name);
        // Stays null in the NoMenu case, which leaves the main window without a menu bar.
        HMENU menu = nullptr;
        if (c.withMenu) {
            menu = ::CreateMenu();
            for (const char* item : {"&File", "&Tools", "&Help"})
                ::AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(::CreatePopupMenu()),
                             item);
        }
        ::SetMenu(m_main.m_hWnd, menu);
        EXPECT_EQ(FindMainMenuPosition(c.text), c.position);
        ::SetMenu(m_main.m_hWnd, nullptr);
        // The bar was detached from the window just above, so the test has to free it; DestroyMenu
        // takes the three popups with it.
        if (menu != nullptr)
            ::DestroyMenu(menu);
    }
}

TEST(WindowUtilitiesNoMain, FindMainMenuPositionWithoutMainWindow)
{
    // Installs a host whose main window is null, so the lookup has no window to ask for a menu.
    CMainWindowScope none(nullptr);
    EXPECT_EQ(FindMainMenuPosition("&Tools"), -1);
}

// An empty start folder opens the chooser in the home folder.
TEST_F(WindowUtilities, BrowseForFolderStartsAtHomeAndGivesTheChoice)
{
    m_ui.AnswerFolder(IDOK, "/srv/loggers");
    // Old content shows that the call really replaces the result.
    CString result = "stale";
    EXPECT_TRUE(BrowseForFolder("", result, "Select the Data Folder", &m_main));
    EXPECT_STREQ(result, "/srv/loggers");
    ASSERT_EQ(m_ui.FolderDialogs().size(), 1u);
    EXPECT_STREQ(m_ui.FolderDialogs()[0].initialFolder, std::getenv("HOME"));
    EXPECT_STREQ(m_ui.FolderDialogs()[0].title, "Select the Data Folder");
    EXPECT_EQ(m_ui.FolderDialogs()[0].hWndOwner, m_main.m_hWnd);

    m_ui.AnswerFolder(IDCANCEL);
    EXPECT_FALSE(BrowseForFolder("/var/data", result, "Select the Data Folder", &m_main));
    // The result still held "/srv/loggers" from the first call; a cancel empties it, so a caller
    // cannot mistake the old folder for a new choice.
    EXPECT_STREQ(result, "");
    EXPECT_STREQ(m_ui.FolderDialogs()[1].initialFolder, "/var/data");
}

// The help file is looked for beside the executable; nothing is ever launched here.
class HelpTopics : public WindowUtilities
{
protected:
    void SetUp() override
    {
        WindowUtilities::SetUp();
        // Only the path matters: no executable is created there, but its folder is where the help
        // file is looked for.
        AfxSetModuleFileName(CString(m_program.File("torvellan").c_str()));
        AfxSetShellOpener([this](const CString& target, BOOL) {
            // Keeps its own copy of the text, since the checks run after the call has returned.
            m_opened.emplace_back(target.GetString());
            return m_accept;
        });
    }
    void TearDown() override
    {
        // The opener holds a pointer to this fixture, so it has to be removed before the fixture
        // is destroyed.
        AfxSetShellOpener(nullptr);
        AfxSetModuleFileName(CString());
        WindowUtilities::TearDown();
    }
    std::string HelpPath() const { return m_program.File("Torvellan Help Topics.pdf"); }

    CTempDir m_program;
    std::vector<std::string> m_opened;
    // Read by the opener at each call, so a test can still change it after SetUp.
    BOOL m_accept = TRUE;
};

TEST_F(HelpTopics, OpensTheFileBesideTheProgram)
{
    // The unnamed stream closes at the end of this statement, so the file is complete before
    // ShowHelpTopics looks for it.
    std::ofstream(HelpPath()) << "%PDF-1.4\n";
    ShowHelpTopics("Torvellan Help Topics.pdf");
    EXPECT_EQ(m_opened, std::vector<std::string>{HelpPath()});
    EXPECT_TRUE(m_ui.Shown().empty());
}

TEST_F(HelpTopics, MissingFileNamesThePathAndTheReason)
{
    ShowHelpTopics("Torvellan Help Topics.pdf");
    // With the file missing, the opener must not even be tried.
    EXPECT_TRUE(m_opened.empty());
    ASSERT_EQ(m_ui.Shown().size(), 1u);
    const std::string expected =
        "An error occurred attempting to display the Help Topics PDF file:\n\n    " +
        HelpPath() + ".\n\nThe specified file was not found.";
    EXPECT_EQ(std::string(m_ui.Shown()[0].text.GetString()), expected);
    EXPECT_STREQ(m_ui.Shown()[0].caption, "Help Error");
    // nType also carries the button flags, so the icon bits are masked out before comparing.
    EXPECT_EQ(m_ui.Shown()[0].nType & MB_ICONMASK, MB_ICONWARNING);
}

// No program on the desktop opens the file (code 31): our own words about a PDF reader, and
// where the file is.
TEST_F(HelpTopics, NoReaderSaysAReaderIsNeeded)
{
    std::ofstream(HelpPath()) << "%PDF-1.4\n";
    // The file exists this time, so the refusal by the opener is the only thing that can fail.
    m_accept = FALSE;
    ShowHelpTopics("Torvellan Help Topics.pdf");
    ASSERT_EQ(m_ui.Shown().size(), 1u);
    const std::string text = m_ui.Shown()[0].text.GetString();
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the text begins with these words.
    EXPECT_EQ(text.rfind("A PDF reader is required to display Help Topics", 0), 0u) << text;
    EXPECT_NE(text.find("\n    " + HelpPath() + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("https://"), std::string::npos);
    EXPECT_STREQ(m_ui.Shown()[0].caption, "Help Error");
}

} // namespace
