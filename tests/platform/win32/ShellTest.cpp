#include "platform/win32/Shell.h"

#include "platform/core/LastError.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/FaultyFileSystemCalls.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTextDocument>
#include <QWidget>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using case_print::PrintTo;

// Records what would have been handed to the desktop and answers as told; nothing is launched.
class ShellExecuteTest : public testing::Test
{
protected:
    struct COpened { std::string target; BOOL isAddress; };

    void SetUp() override
    {
        AfxSetShellOpener([this](const CString& target, BOOL isAddress) {
            m_opened.push_back({target.GetString(), isAddress});
            return m_accept;
        });
        std::filesystem::create_directory(m_dir.Path() / "help");
        std::ofstream(m_dir.File("help/Help Topics.pdf")) << "%PDF";
    }
    void TearDown() override { AfxSetShellOpener(nullptr); }

    CTempDir m_dir;
    std::vector<COpened> m_opened;
    BOOL m_accept = TRUE;
};

struct ExecuteCase
{
    const char* name;
    const char* verb;
    std::string file;          // "$" stands for the test folder
    const char* directory;     // "$" for the test folder, nullptr for none
    INT_PTR expected;          // 42 stands for any success above 32
    std::string openedTarget;  // "" when nothing may reach the desktop
};

const ExecuteCase kExecuteCases[] = {
    {"AbsoluteFile", "open", "$/help/Help Topics.pdf", nullptr, 42, "$/help/Help Topics.pdf"},
    {"NullVerbIsOpen", nullptr, "$/help/Help Topics.pdf", nullptr, 42, "$/help/Help Topics.pdf"},
    {"RelativeToDirectory", "open", "help/Help Topics.pdf", "$", 42, "$/help/Help Topics.pdf"},
    {"BackslashesTriedAsSlashes", "open", "$\\help\\Help Topics.pdf", nullptr, 42,
     "$/help/Help Topics.pdf"},
    {"Address", "open", "https://example.invalid/reader", nullptr, 42,
     "https://example.invalid/reader"},
    {"MissingFile", "open", "$/help/None.pdf", nullptr, SE_ERR_FNF, ""},
    {"MissingFolder", "open", "$/nowhere/None.pdf", nullptr, SE_ERR_PNF, ""},
    {"DriveLetterIsNoScheme", "open", "C:\\Help.pdf", nullptr, SE_ERR_PNF, ""},
    {"OtherVerb", "print", "$/help/Help Topics.pdf", nullptr, SE_ERR_NOASSOC, ""},
    {"ExploreFolder", "explore", "$/help", nullptr, 42, "$/help"},
    {"ExploreFile", "explore", "$/help/Help Topics.pdf", nullptr, SE_ERR_NOASSOC, ""},
    {"EmptyName", "open", "", nullptr, SE_ERR_FNF, ""},
};

std::string Expand(const std::string& text, const std::string& dir)
{
    std::string out = text;
    if (const std::size_t at = out.find('$'); at != std::string::npos)
        out.replace(at, 1, dir);
    return out;
}

TEST_F(ShellExecuteTest, ResolvesTargetsAndReportsShellCodes)
{
    const std::string dir = m_dir.Path().string();
    for (const ExecuteCase& c : kExecuteCases) {
        SCOPED_TRACE(c.name);
        m_opened.clear();
        const std::string file = Expand(c.file, dir);
        const std::string directory = c.directory != nullptr ? Expand(c.directory, dir) : "";
        const auto result = reinterpret_cast<INT_PTR>(
            ShellExecute(nullptr, c.verb, file.c_str(), nullptr,
                         c.directory != nullptr ? directory.c_str() : nullptr, 1));
        if (c.expected == 42) {
            EXPECT_GT(result, 32);
            ASSERT_EQ(m_opened.size(), 1u);
            EXPECT_EQ(m_opened[0].target, Expand(c.openedTarget, dir));
            EXPECT_EQ(m_opened[0].isAddress, c.openedTarget.starts_with("https:"));
        } else {
            EXPECT_EQ(result, c.expected);
            EXPECT_TRUE(m_opened.empty());
        }
    }
}

// No program for the file type: the code the help opener turns into its "no reader" text.
TEST_F(ShellExecuteTest, DesktopWithoutProgramGivesNoAssociation)
{
    m_accept = FALSE;
    const std::string file = m_dir.File("help/Help Topics.pdf");
    EXPECT_EQ(reinterpret_cast<INT_PTR>(
                  ShellExecute(nullptr, "open", file.c_str(), nullptr, nullptr, 1)),
              SE_ERR_NOASSOC);
    EXPECT_EQ(m_opened.size(), 1u);
}

QWidget* TopLevelTitled(const QString& title)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == title)
            return w;
    return nullptr;
}

// The error list is written in text mode by the program: CR LF line ends, Windows-1252 bytes.
TEST(TextViewer, ShowsTheFileReadOnlyAndClosesOnRequest)
{
    CTempDir dir;
    const std::string file = dir.File("A1 - Errors.txt");
    std::ofstream(file, std::ios::binary) << "Torvellan Data Errors -\r\n\r\nCaf\xE9\r\n";
    const DWORD id = AfxShowTextViewer(file.c_str(), 300, 200, 420, 420);
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(AfxIsTextViewerOpen(id));
    EXPECT_STREQ(AfxGetTextViewerText(id).GetString(), "Torvellan Data Errors -\n\nCaf\xC3\xA9\n");
    EXPECT_STREQ(AfxGetTextViewerTitle(id).GetString(), "A1 - Errors.txt");
    QWidget* window = TopLevelTitled("A1 - Errors.txt");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->geometry().size(), QSize(420, 420));

    const DWORD second = AfxShowTextViewer(file.c_str(), 0, 0, 100, 100);
    ASSERT_NE(second, id);
    EXPECT_TRUE(AfxCloseTextViewer(id));
    EXPECT_FALSE(AfxIsTextViewerOpen(id));
    EXPECT_FALSE(AfxCloseTextViewer(id));    // a second close finds nothing
    EXPECT_TRUE(AfxIsTextViewerOpen(second));

    // The user closes the other one: the program's close then finds nothing to do.
    QWidget* other = TopLevelTitled("A1 - Errors.txt");
    ASSERT_NE(other, nullptr);
    other->close();
    EXPECT_FALSE(AfxIsTextViewerOpen(second));
    EXPECT_FALSE(AfxCloseTextViewer(second));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The error list's lines are longer than the place asked for: the viewer grows until the
// widest shows whole, and stays on the screen.
TEST(TextViewer, GrowsToItsLinesAndStaysOnTheScreen)
{
    CTempDir dir;
    const std::string file = dir.File("B2 - Errors.txt");
    const std::string wide =
        "Record 12: Time of record is earlier than previous record. Data is out of sequence.";
    std::ofstream(file, std::ios::binary)
        << "Torvellan Data Errors -\r\n\r\nData File: /home/user/Torvellan/DATA/B2.log\r\n\r\n"
        << wide << "\r\n";
    const DWORD id = AfxShowTextViewer(file.c_str(), 300, 200, 420, 420);
    ASSERT_NE(id, 0u);
    auto* viewer = qobject_cast<QPlainTextEdit*>(TopLevelTitled("B2 - Errors.txt"));
    ASSERT_NE(viewer, nullptr);
    QCoreApplication::processEvents();
    const int textWidth = QFontMetrics(viewer->font()).horizontalAdvance(QString::fromStdString(wide));
    ASSERT_GT(textWidth, 420);    // the place asked for is too narrow
    EXPECT_GE(viewer->viewport()->width() - 2 * viewer->document()->documentMargin(), textWidth);
    EXPECT_EQ(viewer->horizontalScrollBar()->maximum(), 0);
    EXPECT_GE(viewer->height(), 420);
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(room.contains(viewer->geometry())) << viewer->geometry().x();
    EXPECT_TRUE(AfxCloseTextViewer(id));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(TextViewer, MissingFileShowsNothing)
{
    SetLastError(0);
    EXPECT_EQ(AfxShowTextViewer("/nonexistent/list.txt", 0, 0, 10, 10), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

// A list that cannot be read shows no viewer: an empty one, or one cut where a read failed,
// looked like the whole list.
TEST(TextViewer, UnreadableFileShowsNothing)
{
    CTempDir dir;
    const std::string folder = dir.File("A1 - Errors.txt");
    std::filesystem::create_directory(folder);
    const std::string file = dir.File("B2 - Errors.txt");
    std::ofstream(file, std::ios::binary) << "Torvellan Data Errors -\r\n";
    SetLastError(0);
    EXPECT_EQ(AfxShowTextViewer(folder.c_str(), 0, 0, 10, 10), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    {
        CFaultyFileSystemCalls calls;
        calls.Watch(file);
        calls.FailRead(0, EIO);
        SetLastError(0);
        EXPECT_EQ(AfxShowTextViewer(file.c_str(), 0, 0, 10, 10), 0u);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    }
    EXPECT_EQ(TopLevelTitled("A1 - Errors.txt"), nullptr);
    EXPECT_EQ(TopLevelTitled("B2 - Errors.txt"), nullptr);
}

}  // namespace

namespace {

// Sets an environment variable for one scope and puts the old value back.
class CEnvScope
{
public:
    CEnvScope(const char* name, const std::string& value) : m_name(name)
    {
        if (const char* old = std::getenv(name); old != nullptr)
            m_old = old, m_had = true;
        ::setenv(name, value.c_str(), 1);
    }
    ~CEnvScope()
    {
        if (m_had)
            ::setenv(m_name, m_old.c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    const char* m_name;
    std::string m_old;
    bool m_had = false;
};

struct FolderCase
{
    const char* name;
    const char* userDirsLine;    // nullptr: no user-dirs.dirs at all
    const char* makeFolder;      // relative to the temporary folder; nullptr: none
    const char* documents;       // expected, relative to the temporary folder
    bool readFails = false;      // the disk fails the file's first read
};

// The home is <tmp>/home; "@" in a line stands for the temporary folder.
const FolderCase kFolderCases[] = {
    {"NoUserDirsFile", nullptr, nullptr, "home"},
    {"DocumentsUnderHome", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"", "home/Dokumente",
     "home/Dokumente"},
    {"NamedFolderMissing", "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"", nullptr, "home"},
    {"AbsoluteFolder", "XDG_DOCUMENTS_DIR=\"@/papers/\"", "papers", "papers"},
    {"CommentedOut", "# XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"", "home/Dokumente", "home"},
    // A file that cannot be read is none: what was read before the error is no file.
    {"UnreadableFile", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"", "home/Dokumente", "home", true},
};

class ShellFolders : public testing::TestWithParam<FolderCase> {};

TEST_P(ShellFolders, DocumentsFolderElseHome)
{
    const FolderCase& c = GetParam();
    CTempDir dir;
    const std::string tmp = dir.Path().string();
    std::filesystem::create_directories(dir.Path() / "home");
    std::filesystem::create_directories(dir.Path() / "config");
    if (c.makeFolder != nullptr)
        std::filesystem::create_directories(dir.Path() / c.makeFolder);
    if (c.userDirsLine != nullptr) {
        std::string line = c.userDirsLine;
        if (const std::size_t at = line.find('@'); at != std::string::npos)
            line.replace(at, 1, tmp);
        std::ofstream(dir.File("config/user-dirs.dirs"))
            << "# written by the desktop\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n" << line << "\n";
    }
    const CEnvScope home("HOME", tmp + "/home");
    const CEnvScope config("XDG_CONFIG_HOME", tmp + "/config");
    std::optional<CFaultyFileSystemCalls> calls;
    if (c.readFails) {
        calls.emplace();
        calls->Watch(dir.File("config/user-dirs.dirs"));
        calls->FailRead(0, EIO);
    }

    char path[260] = {};
    ASSERT_EQ(SHGetFolderPath(nullptr, CSIDL_PERSONAL, nullptr, 0, path), S_OK);
    EXPECT_EQ(std::string(path), tmp + "/" + c.documents);
    ASSERT_EQ(SHGetFolderPath(nullptr, CSIDL_PROFILE, nullptr, 0, path), S_OK);
    EXPECT_EQ(std::string(path), tmp + "/home");
}

INSTANTIATE_TEST_SUITE_P(Desktops, ShellFolders, testing::ValuesIn(kFolderCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ShellFolderPath, OtherFoldersAreRefused)
{
    char path[260] = "unchanged";
    EXPECT_EQ(SHGetFolderPath(nullptr, 0x001a /* CSIDL_APPDATA */, nullptr, 0, path),
              E_INVALIDARG);
    EXPECT_STREQ(path, "");
}

} // namespace
