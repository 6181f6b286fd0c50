#include "platform/ui/framework/CommonDialogs.h"

#include "tests/support/ScriptedUiServices.h"
#include "platform/win32/SysColors.h"

#include "tests/support/TempDir.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The rate-schedule file dialog: the framework's filter form, default extension, folder and
// flags reach the dialog as the system's structure carries them.
TEST(FileDialog, HandsTheFrameworksFilterAndSettingsToTheDialog)
{
    CScriptedUiServices ui;
    CFileDialog dialog(FALSE, "vrs", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       "Rate Schedule File (*.vrs)|*.vrs|All Files (*.*)|*.*||");
    dialog.m_ofn.lpstrInitialDir = "/data";
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);    // nobody answered: cancelled
    const auto shown = ui.FileDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FALSE(shown[0].bOpenFileDialog);
    EXPECT_STREQ(shown[0].initialDir.GetString(), "/data");
    EXPECT_STREQ(shown[0].defExt.GetString(), "vrs");
    EXPECT_EQ(shown[0].flags & (OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT),
              static_cast<DWORD>(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT));
    ASSERT_EQ(shown[0].filters.size(), 2u);
    EXPECT_STREQ(shown[0].filters[0].name.GetString(), "Rate Schedule File (*.vrs)");
    EXPECT_STREQ(shown[0].filters[0].patterns.GetString(), "*.vrs");
    EXPECT_STREQ(shown[0].filters[1].name.GetString(), "All Files (*.*)");
    EXPECT_STREQ(shown[0].filters[1].patterns.GetString(), "*.*");
    EXPECT_TRUE(dialog.GetPathName().IsEmpty());
}

struct ChosenCase
{
    const char* name;
    const char* defExt;
    const char* chosen;
    const char* path;
    const char* fileName;
    const char* ext;
    const char* title;
};

// A name typed without an extension takes the default one, written as the framework's callers
// write it ("log" or "*.log").
const ChosenCase kChosen[] = {
    {"TakesDefaultExtension", "vrs", "/data/summer", "/data/summer.vrs", "summer.vrs", "vrs",
     "summer"},
    {"KeepsItsOwnExtension", "log", "/data/a.csv", "/data/a.csv", "a.csv", "csv", "a"},
    {"PatternAsDefault", "*.log", "/data/b", "/data/b.log", "b.log", "log", "b"},
    {"NoDefault", nullptr, "/data/plain", "/data/plain", "plain", "", "plain"},
    {"DotInFolder", "log", "/data.d/c", "/data.d/c.log", "c.log", "log", "c"},
};

TEST(FileDialog, ReportsTheChosenPathInItsParts)
{
    for (const ChosenCase& c : kChosen) {
        SCOPED_TRACE(c.name);
        CScriptedUiServices ui;
        ui.AnswerFile({IDOK, {c.chosen}, 2});
        CFileDialog dialog(FALSE, c.defExt, nullptr, OFN_OVERWRITEPROMPT,
                           "Data File (*.log)|*.log|All Files (*.*)|*.*||");
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_STREQ(dialog.GetPathName().GetString(), c.path);
        EXPECT_STREQ(dialog.GetFileName().GetString(), c.fileName);
        EXPECT_STREQ(dialog.GetFileExt().GetString(), c.ext);
        EXPECT_STREQ(dialog.GetFileTitle().GetString(), c.title);
        EXPECT_EQ(dialog.m_ofn.nFilterIndex, 2u);
        EXPECT_EQ(std::string(dialog.m_ofn.lpstrFile + dialog.m_ofn.nFileOffset),
                  c.fileName);
    }
}

// Combining files: several files from one folder into the caller's 10,240-byte buffer, in the
// system's form "folder\0name\0name\0\0".
TEST(FileDialog, MultiSelectFillsTheCallersBufferAndWalksThePaths)
{
    CScriptedUiServices ui;
    ui.AnswerFile({IDOK, {"/data/a.log", "/data/b.log", "/data/c.log"}, 0});
    std::vector<char> buffer(10240, '\0');
    CFileDialog dialog(TRUE, "*.log", nullptr,
                       OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT | OFN_ENABLESIZING,
                       "Data File (*.log)|*.log|All Files (*.*)|*.*||");
    dialog.m_ofn.lpstrFile = buffer.data();
    dialog.m_ofn.nMaxFile = static_cast<DWORD>(buffer.size());
    dialog.m_ofn.lpstrTitle = "Select Files to Combine";
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(std::string(buffer.data(), 31),
              std::string("/data\0a.log\0b.log\0c.log\0\0", 25) + std::string(6, '\0'));
    EXPECT_EQ(dialog.m_ofn.nFileOffset, 6u);

    std::vector<std::string> paths;
    for (POSITION pos = dialog.GetStartPosition(); pos != nullptr;)
        paths.push_back(dialog.GetNextPathName(pos).GetString());
    EXPECT_EQ(paths, (std::vector<std::string>{"/data/a.log", "/data/b.log", "/data/c.log"}));
    EXPECT_STREQ(ui.FileDialogs().at(0).title.GetString(), "Select Files to Combine");
    EXPECT_EQ(ui.FileDialogs().at(0).nMaxFile, 10240u);
}

TEST(FileDialog, MultiSelectOfOneFileGivesItsFullPath)
{
    CScriptedUiServices ui;
    ui.AnswerFile({IDOK, {"/data/only.log"}, 0});
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    POSITION pos = dialog.GetStartPosition();
    ASSERT_NE(pos, nullptr);
    EXPECT_STREQ(dialog.GetNextPathName(pos).GetString(), "/data/only.log");
    EXPECT_EQ(pos, nullptr);
}

// More than the buffer holds: no path is handed back half-written; the system's error code and
// the needed size (little-endian WORD in the first two bytes) are.
TEST(FileDialog, BufferTooSmallFailsWithTheNeededSize)
{
    CScriptedUiServices ui;
    ui.AnswerFile({IDOK, {"/data/first-file.log", "/data/second-file.log"}, 0});
    char buffer[16] = "start";
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT);
    dialog.m_ofn.lpstrFile = buffer;
    dialog.m_ofn.nMaxFile = sizeof buffer;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
    // "/data" 5 + 1, "first-file.log" 14 + 1, "second-file.log" 15 + 1, final zero 1 = 38.
    EXPECT_EQ(static_cast<unsigned char>(buffer[0]), 38);
    EXPECT_EQ(static_cast<unsigned char>(buffer[1]), 0);
}

TEST(FileDialog, CancelLeavesTheInitialName)
{
    CScriptedUiServices ui;
    ui.AnswerFile({IDCANCEL, {"/data/ignored.log"}, 0});
    CFileDialog dialog(FALSE, "log", "/data/Report");
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_STREQ(ui.FileDialogs().at(0).fileName.GetString(), "/data/Report");
    EXPECT_STREQ(dialog.m_ofn.lpstrFile, "/data/Report");
}

// Custom colours kept in one colour dialog are offered by the next one, anywhere in the program.
TEST(ColorDialog, CustomColoursAreSharedProgramWide)
{
    CScriptedUiServices ui;
    std::vector<COLORREF> custom(16, RGB(255, 255, 255));
    custom[0] = RGB(1, 2, 3);
    custom[15] = RGB(250, 0, 0);
    ui.AnswerColor({IDOK, RGB(10, 20, 30), custom});
    ui.AnswerColor({IDCANCEL, RGB(99, 99, 99), {}});

    CColorDialog first(RGB(0, 128, 0));
    EXPECT_NE(first.m_cc.Flags & CC_RGBINIT, 0u);
    ASSERT_EQ(first.DoModal(), IDOK);
    EXPECT_EQ(first.GetColor(), RGB(10, 20, 30));

    CColorDialog second;    // black start: no CC_RGBINIT, as the framework sets it
    EXPECT_EQ(second.m_cc.Flags & CC_RGBINIT, 0u);
    EXPECT_EQ(second.m_cc.lpCustColors, CColorDialog::GetSavedCustomColors());
    EXPECT_EQ(second.m_cc.lpCustColors[0], RGB(1, 2, 3));
    EXPECT_EQ(second.m_cc.lpCustColors[15], RGB(250, 0, 0));
    second.SetCurrentColor(RGB(5, 5, 5));
    EXPECT_EQ(second.DoModal(), IDCANCEL);
    EXPECT_EQ(second.GetColor(), RGB(5, 5, 5));    // a cancel keeps the start colour
    const auto shown = ui.ColorDialogs();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].rgbResult, RGB(0, 128, 0));
    EXPECT_EQ(shown[1].rgbResult, RGB(5, 5, 5));
    std::fill_n(CColorDialog::GetSavedCustomColors(), 16, RGB(255, 255, 255));
}

// A colour dialog for one kind of period says so in its title, both in the dialog the user sees
// and in what a scripted run records; without a title the system's stays.
TEST(ColorDialog, TitleReachesTheDialog)
{
    {
        CScriptedUiServices ui;
        CColorDialog titled(RGB(1, 1, 1));
        titled.SetTitle("Color for Major Period");
        titled.DoModal();
        CColorDialog plain;
        plain.DoModal();
        EXPECT_EQ(ui.ColorDialogTitles(),
                  (std::vector<CString>{"Color for Major Period", CString()}));
        EXPECT_EQ(ui.ColorDialogs().at(0).lpszTitle, nullptr);
        EXPECT_EQ(titled.m_cc.lpszTitle, nullptr);
    }
    // The real services: the Qt dialog is read and closed as soon as it is up. The timer ends
    // with the test, so a dialog that never came up leaves nothing to fire on `seen` later.
    QString seen;
    QTimer read;
    read.setSingleShot(true);
    QObject::connect(&read, &QTimer::timeout, [&seen]() {
        if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr) {
            seen = modal->windowTitle();
            modal->close();
        }
    });
    read.start(0);
    CColorDialog real;
    real.SetTitle("Color for Major Period");
    EXPECT_EQ(real.DoModal(), IDCANCEL);
    EXPECT_EQ(seen, QString("Color for Major Period"));
}

// The grid's font command: the dialog starts from the grid's LOGFONT and hands the chosen one
// back; 12 points at 96 dots per inch are 16 pixels.
TEST(FontDialog, StartsFromTheLogfontAndReturnsTheChoice)
{
    CScriptedUiServices ui;
    ui.AnswerFont({IDOK, "Liberation Serif", 120, FW_BOLD, TRUE});
    LOGFONT start{};
    start.lfHeight = -13;
    start.lfWeight = FW_NORMAL;
    std::strcpy(start.lfFaceName, "Arial");
    CFontDialog dialog(&start);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    ASSERT_EQ(ui.FontDialogs().size(), 1u);
    EXPECT_STREQ(ui.FontDialogs()[0].lfFaceName, "Arial");
    EXPECT_EQ(ui.FontDialogs()[0].lfHeight, -13);
    LOGFONT chosen{};
    dialog.GetCurrentFont(&chosen);
    EXPECT_STREQ(chosen.lfFaceName, "Liberation Serif");
    EXPECT_EQ(chosen.lfHeight, -16);
    EXPECT_EQ(dialog.GetSize(), 120);
    EXPECT_TRUE(dialog.IsBold());
    EXPECT_TRUE(dialog.IsItalic());
    EXPECT_STREQ(dialog.GetFaceName().GetString(), "Liberation Serif");

    CFontDialog cancelled(&start);
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_STREQ(cancelled.GetFaceName().GetString(), "Arial");
}

TEST(FolderDialog, ChosenFolderOrEmptyOnCancel)
{
    CScriptedUiServices ui;
    ui.AnswerFolder(IDOK, "/home/user/DATA");
    ui.AnswerFolder(IDCANCEL);
    CString folder = "stale";
    EXPECT_TRUE(AfxBrowseForFolder(nullptr, "Select the Data Folder", "/data", folder));
    EXPECT_STREQ(folder.GetString(), "/home/user/DATA");
    EXPECT_FALSE(AfxBrowseForFolder(nullptr, "Select the Data Folder", "/data", folder));
    EXPECT_TRUE(folder.IsEmpty());
    const auto shown = ui.FolderDialogs();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_STREQ(shown[0].title.GetString(), "Select the Data Folder");
    EXPECT_STREQ(shown[0].initialFolder.GetString(), "/data");
}

// "*.*" shows every file, as on Windows: names without a dot as well.
TEST(FileDialog, StarDotStarPatternShowsEveryFile)
{
    struct Case
    {
        const char* patterns;
        const char* qt;
        const char* listed;
    };
    const Case cases[] = {
        {"*.*", "*", "README data.log notes.csv"},
        {"*.log;*.*", "*.log *", "README data.log notes.csv"},
        {"*.log", "*.log", "data.log"},
        {"*.csv; *.txt", "*.csv *.txt", "notes.csv"},
    };
    CTempDir dir;
    for (const char* name : {"README", "data.log", "notes.csv"})
        std::fclose(std::fopen((dir.Path() / name).c_str(), "w"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.patterns);
        const CString qt = AfxFileDialogPatterns(c.patterns);
        EXPECT_STREQ(qt.GetString(), c.qt);
        const QStringList files = QDir(QString::fromStdString(dir.Path().string()))
                                      .entryList(QString::fromUtf8(qt.GetString()).split(' '),
                                                 QDir::Files, QDir::Name);
        EXPECT_EQ(files.join(QLatin1Char(' ')).toStdString(), c.listed);
    }
}

}  // namespace
