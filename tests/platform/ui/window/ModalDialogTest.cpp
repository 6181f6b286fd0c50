#include "platform/ui/window/ModalLoop.h"

#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/CommonDialogs.h"
#include "platform/ui/window/DialogTemplate.h"
#include "platform/ui/window/PrintDialog.h"
#include "platform/ui/window/UiServices.h"
#include "platform/ui/window/WinDialog.h"
#include "platform/ui/window/WndQt.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/PrintTestSupport.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <QDialog>
#include <QFontDatabase>
#include <QDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <ostream>
#include <string>

namespace {

// The Qt services, whatever a test installed.
IUiServices* QtServices()
{
    IUiServices* installed = AfxSetUiServices(nullptr);
    IUiServices* qt = AfxGetUiServices();
    AfxSetUiServices(installed);
    return qt;
}

HWND MakeOwner()
{
    const char* cls = CMessageRecorder::RegisterClass("DialogOwnerTest", 0);
    return ::CreateWindowEx(0, cls, "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                            nullptr, nullptr, nullptr, nullptr);
}

struct DialogKind
{
    const char* name;
    std::function<int(HWND owner)> show;
    bool readsFolders;      // starts Qt's file-information thread
    int gone = IDCANCEL;    // the answer when its owner goes
};

void PrintTo(const DialogKind& kind, std::ostream* os)
{
    *os << kind.name;
}

// The file dialog in the root folder, its name box holding `name`.
int ShowFileDialog(HWND owner, const char* name, BOOL open)
{
    char file[260] = "";
    std::snprintf(file, sizeof file, "%s", name);
    OPENFILENAME ofn{};
    ofn.hwndOwner = owner;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrInitialDir = "/";
    return AfxShowQtFileDialog(ofn, open);
}

// The Qt box.
int ShowBox(HWND owner, UINT type)
{
    return QtServices()->MessageBox(owner, "Text", "Caption", type);
}

const DialogKind kDialogKinds[] = {
    {"Open", [](HWND owner) { return ShowFileDialog(owner, "", TRUE); }, true},
    {"SaveAs", [](HWND owner) { return ShowFileDialog(owner, "name.log", FALSE); }, true},
    {"Folder",
     [](HWND owner) {
         CString folder = "/";
         return AfxShowQtFolderDialog(owner, "Folder", folder);
     },
     true},
    {"Colour",
     [](HWND owner) {
         COLORREF custom[16] = {};
         CHOOSECOLOR cc{};
         cc.hwndOwner = owner;
         cc.lpCustColors = custom;
         return AfxShowQtColorDialog(cc);
     },
     false},
    {"Font",
     [](HWND owner) {
         LOGFONT lf{};
         CHOOSEFONT cf{};
         cf.hwndOwner = owner;
         cf.lpLogFont = &lf;
         return AfxShowQtFontDialog(cf);
     },
     false},
    {"Print",
     [](HWND owner) {
         PRINTDLG pd;
         pd.hwndOwner = owner;
         pd.hDevNames = AfxCreateDevNamesBlock(kPrinterDriverName, kPdfPrinterName, "",
                                               DN_DEFAULTPRN);
         pd.hDevMode = AfxCreateDevModeBlock(AfxDefaultDevMode(kPdfPrinterName));
         const int result = AfxShowQtPrintDialog(pd);
         GlobalFree(pd.hDevMode);
         GlobalFree(pd.hDevNames);
         return result;
     },
     true},
    {"PrintSetup",
     [](HWND owner) {
         PRINTDLG pd;
         pd.hwndOwner = owner;
         pd.Flags = PD_PRINTSETUP;
         pd.hDevNames = AfxCreateDevNamesBlock(kPrinterDriverName, kPdfPrinterName, "",
                                               DN_DEFAULTPRN);
         pd.hDevMode = AfxCreateDevModeBlock(AfxDefaultDevMode(kPdfPrinterName));
         const int result = AfxShowQtPrintDialog(pd);
         GlobalFree(pd.hDevMode);
         GlobalFree(pd.hDevNames);
         return result;
     },
     true},
    // Each button set of a box: the answer that changes nothing, never a first button such as
    // Yes, the answer that clears a logger's memory.
    {"BoxOk", [](HWND owner) { return ShowBox(owner, MB_OK); }, false, IDOK},
    {"BoxOkCancel", [](HWND owner) { return ShowBox(owner, MB_OKCANCEL); }, false, IDCANCEL},
    {"BoxAbortRetryIgnore", [](HWND owner) { return ShowBox(owner, MB_ABORTRETRYIGNORE); },
     false, IDABORT},
    {"BoxYesNoCancel", [](HWND owner) { return ShowBox(owner, MB_YESNOCANCEL); }, false,
     IDCANCEL},
    {"BoxYesNo", [](HWND owner) { return ShowBox(owner, MB_YESNO | MB_ICONQUESTION); }, false,
     IDNO},
    {"BoxRetryCancel", [](HWND owner) { return ShowBox(owner, MB_RETRYCANCEL); }, false,
     IDCANCEL},
};

// How the owner goes while its dialog is up.
struct OwnerFate
{
    const char* name;
    void (*end)(HWND owner);
};

const OwnerFate kOwnerFates[] = {
    {"Closed", [](HWND owner) { ::SendMessage(owner, WM_CLOSE, 0, 0); }},
    {"Destroyed", [](HWND owner) { ::DestroyWindow(owner); }},
};

// Each Qt dialog whose owner goes while it is up (closed, or destroyed under it) goes with it
// and ends as Cancel (a box: its answer that changes nothing); nothing of it is freed twice or
// read once freed. Stack dialogs were freed by their parent and again as they went out of
// scope.
class QtModalDialog : public testing::TestWithParam<DialogKind>
{
};

TEST_P(QtModalDialog, EndsAsCancelWhenItsOwnerGoes)
{
    const DialogKind& kind = GetParam();
#if defined(__SANITIZE_THREAD__)
    // Qt's file-information thread hands over through locks the checker cannot see.
    if (kind.readsFolders)
        GTEST_SKIP() << "Qt's file-information thread cannot be checked here";
#endif
    CTestPrinters printers;
    for (const OwnerFate& fate : kOwnerFates) {
        SCOPED_TRACE(fate.name);
        const HWND owner = MakeOwner();
        ASSERT_NE(owner, nullptr);
        QWidget* ownerWidget = WidgetFromHandle(owner);
        bool ownedUp = false;
        int depthUp = 0;
        // Both timers end with the case: a dialog that never came up leaves neither to fire
        // later on this case's gone locals.
        QTimer end;
        end.setSingleShot(true);
        QObject::connect(&end, &QTimer::timeout, [&]() {
            const QWidget* modal = QApplication::activeModalWidget();
            ownedUp = modal != nullptr && modal->parentWidget() == ownerWidget;
            depthUp = AfxModalLoopDepth();
            fate.end(owner);
        });
        end.start(0);
        // Only a failure gets here: a dialog that outlived its owner is closed.
        QTimer rescue;
        rescue.setSingleShot(true);
        QObject::connect(&rescue, &QTimer::timeout, []() {
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
        rescue.start(5000);

        EXPECT_EQ(kind.show(owner), kind.gone);
        EXPECT_TRUE(ownedUp);
        EXPECT_EQ(depthUp, 1);
        EXPECT_FALSE(::IsWindow(owner));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(AfxModalLoopDepth(), 0);
        if (::IsWindow(owner))
            ::DestroyWindow(owner);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, QtModalDialog, testing::ValuesIn(kDialogKinds),
                         [](const testing::TestParamInfo<DialogKind>& info) {
                             return std::string(info.param.name);
                         });

// A close asked for during modal loops is posted once, to the window that asked, when the
// outermost loop ends; none is held while no loop runs.
TEST(ModalLoop, CloseHeldUntilTheOutermostLoopEnds)
{
    CMessageRecorder recorder;
    const HWND main = MakeOwner();
    ASSERT_NE(main, nullptr);
    recorder.Name(main, "main");
    recorder.Watch({WM_CLOSE});
    const auto closes = [&recorder] { return recorder.Messages("main").size(); };
    EXPECT_FALSE(AfxHoldCloseDuringModalLoop(main));
    {
        const CModalLoopScope outer;
        {
            const CModalLoopScope inner;
            EXPECT_EQ(AfxModalLoopDepth(), 2);
            EXPECT_TRUE(AfxHoldCloseDuringModalLoop(main));
        }
        AfxPumpPendingMessages();
        EXPECT_EQ(closes(), 0u);
        EXPECT_TRUE(AfxHoldCloseDuringModalLoop(main));    // asked twice, closed once
    }
    EXPECT_EQ(AfxModalLoopDepth(), 0);
    AfxPumpPendingMessages();
    EXPECT_EQ(closes(), 1u);
    {
        const CModalLoopScope again;
    }
    AfxPumpPendingMessages();
    EXPECT_EQ(closes(), 1u);
    if (::IsWindow(main))
        ::DestroyWindow(main);
}

// Work that must not run under a modal loop waits as a close does: each message asked for
// during the loops is posted once, in the order first asked for, with the close, when the
// outermost has ended; with no loop running nothing is held.
TEST(ModalLoop, MessagesHeldUntilTheOutermostLoopEnds)
{
    constexpr UINT kLater = WM_APP + 7;
    CMessageRecorder recorder;
    const HWND main = MakeOwner();
    ASSERT_NE(main, nullptr);
    recorder.Name(main, "main");
    recorder.Watch({WM_CLOSE, kLater});
    EXPECT_FALSE(AfxPostAfterModalLoops(main, kLater));
    {
        const CModalLoopScope outer;
        EXPECT_TRUE(AfxPostAfterModalLoops(main, kLater));
        {
            const CModalLoopScope inner;
            EXPECT_TRUE(AfxHoldCloseDuringModalLoop(main));
            EXPECT_TRUE(AfxPostAfterModalLoops(main, kLater));
        }
        AfxPumpPendingMessages();
        EXPECT_TRUE(recorder.Messages("main").empty());
    }
    AfxPumpPendingMessages();
    const auto posted = recorder.Messages("main");
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].message, kLater);
    EXPECT_EQ(posted[1].message, UINT{WM_CLOSE});
    if (::IsWindow(main))
        ::DestroyWindow(main);
}

// DialogBox runs a modal loop of its own, and counts as one while it runs.
TEST(ModalLoop, DialogBoxCountsWhileItRuns)
{
    static const CDialogTemplate kTemplate{9701, DS_MODALFRAME | WS_POPUP | WS_CAPTION, 0, 0, 0,
                                           120, 60, "Box", nullptr, 0, {}};
    AfxRegisterDialogTemplate(&kTemplate);
    static HWND s_dialog = nullptr;
    const DLGPROC proc = [](HWND hDlg, UINT message, WPARAM, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG)
            s_dialog = hDlg;
        return FALSE;
    };
    int depth = 0;
    QTimer end;
    end.setSingleShot(true);
    QObject::connect(&end, &QTimer::timeout, [&depth]() {
        depth = AfxModalLoopDepth();
        ::EndDialog(s_dialog, IDCANCEL);
        ::PostMessage(s_dialog, WM_NULL, 0, 0);    // the loop looks again after a message
    });
    end.start(0);
    EXPECT_EQ(::DialogBoxParam(nullptr, MAKEINTRESOURCE(9701), nullptr, proc, 0), IDCANCEL);
    EXPECT_EQ(depth, 1);
    EXPECT_EQ(AfxModalLoopDepth(), 0);
}

// Accepted, the folder and font dialogs hand back what they show: the folder they were started
// in, the font they were started from.
TEST(QtModalDialogAccepted, FolderAndFontHandBackTheirChoice)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "Qt's file-information thread cannot be checked here";
#endif
    const auto acceptNext = [](QTimer& timer) {
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, []() {
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                modal->accept();
        });
        timer.start(0);
    };
    CTempDir dir;
    const std::string start = dir.File("");
    CString folder = start.substr(0, start.size() - 1).c_str();    // without its last slash
    const CString given = folder;
    QTimer acceptFolder;
    acceptNext(acceptFolder);
    EXPECT_EQ(AfxShowQtFolderDialog(nullptr, "Folder", folder), IDOK);
    EXPECT_EQ(folder, given);

    const QByteArray family = QFontDatabase::families().value(0).toUtf8();
    ASSERT_FALSE(family.isEmpty());
    LOGFONT lf{};
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", family.constData());
    lf.lfHeight = -16;    // 12 points at 96 dots per inch
    lf.lfItalic = 1;
    CHOOSEFONT cf{};
    cf.Flags = CF_INITTOLOGFONTSTRUCT;
    cf.lpLogFont = &lf;
    QTimer acceptFont;
    acceptNext(acceptFont);
    EXPECT_EQ(AfxShowQtFontDialog(cf), IDOK);
    EXPECT_EQ(cf.iPointSize, 120);
    EXPECT_STREQ(lf.lfFaceName, family.constData());
    EXPECT_EQ(lf.lfItalic, 1);
}

} // namespace
