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

HWND MakeOwner()
{
    const char* cls = CMessageRecorder::RegisterClass("DialogOwnerTest", 0);
    return ::CreateWindowEx(0, cls, "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                            nullptr, nullptr, nullptr, nullptr);
}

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

} // namespace
