/*
 * Tests two modeless popups, a two-line message and a date range that follows a point, against a
 * real main window. The fixture creates and shows that window before each test and makes it the UI
 * thread's main window, so a box built without a parent has something to centre on. Clicks are
 * sent as Qt mouse events to the box's native window and then pumped, so the box's own handling
 * decides whether it hides. Each test destroys its box itself, while the main window still exists.
 */
#include "widgets/ModelessMessageBox.h"
#include "widgets/ModelessMessageDateRangeBox.h"
#include "resources/resource.h"
#include "tests/widgets/MainWindowScope.h"

#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/WndQt.h"

#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The main window the boxes centre on when they are given no parent.
class ModelessBoxes : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_main.CreateEx(0, AfxRegisterWndClass(0), "Torvellan", WS_OVERLAPPEDWINDOW,
                                    100, 80, 640, 480, nullptr, nullptr));
        m_main.ShowWindow(SW_SHOW);
    }
    void TearDown() override { m_main.DestroyWindow(); }
    static CPoint Centre(const CWnd& wnd)
    {
        CRect rect;
        wnd.GetWindowRect(&rect);
        return rect.CenterPoint();
    }
    // A click where the window shows one of its texts, given to the top-level window in its
    // own coordinates (non-client area included), as the desktop delivers it.
    static void ClickOn(CWnd& wnd, UINT nIDText)
    {
        CRect window;
        wnd.GetWindowRect(&window);
        CRect text;
        wnd.GetDlgItem(static_cast<int>(nIDText))->GetWindowRect(&text);
        const CPoint centre = text.CenterPoint();
        // Both rectangles are in screen coordinates, so taking off the window's corner gives a
        // point relative to the window: a text centred on (350, 230) in a window at (300, 200) is
        // clicked at (50, 30).
        const CPoint at(centre.x - window.left, centre.y - window.top);
        QWindow* native = WidgetFromHandle(wnd.m_hWnd)->windowHandle();
        // A fatal failure here leaves only ClickOn; the calling test goes on with its next check.
        ASSERT_NE(native, nullptr);
        QTest::mouseMove(native, QPoint(at.x, at.y));
        QTest::mouseClick(native, Qt::LeftButton, Qt::NoModifier, QPoint(at.x, at.y));
        // Handles whatever the click has posted, so that callers can check visibility at once.
        AfxPumpPendingMessages();
    }

    CWnd m_main;
    // Needs only the address of m_main, so it may be built before SetUp creates the window. Being
    // declared after m_main, it is destroyed first and puts the previous host back while m_main is
    // still alive.
    CMainWindowScope m_mainScope{&m_main};
};

TEST_F(ModelessBoxes, MessageBoxStartsHiddenOnTheMainWindowsCentre)
{
    CModelessMessageBox box;
    ASSERT_NE(box.m_hWnd, nullptr);
    EXPECT_FALSE(box.IsWindowVisible());
    const CPoint main = Centre(m_main);
    const CPoint own = Centre(box);
    // Centres are whole pixels, so halving an odd width or height can shift one of them by a
    // pixel.
    EXPECT_LE(std::abs(own.x - main.x), 1);
    EXPECT_LE(std::abs(own.y - main.y), 1);
    box.DestroyWindow();
}

// A click hides the message; the next ShowMessage shows it again with the new texts.
TEST_F(ModelessBoxes, ClickHidesAndShowMessageBringsNewTexts)
{
    CModelessMessageBox box(&m_main);
    box.ShowMessage("Updating the cable firmware.", "Do not unplug the cable.", "Cable Update");
    EXPECT_TRUE(box.IsWindowVisible());
    ClickOn(box, IDC_MESSAGE_LINE1);
    EXPECT_FALSE(box.IsWindowVisible());

    box.ShowMessage("Verifying.", "", "Cable Check");
    EXPECT_TRUE(box.IsWindowVisible());
    CString line1, line2, caption;
    box.GetDlgItemText(IDC_MESSAGE_LINE1, line1);
    box.GetDlgItemText(IDC_MESSAGE_LINE2, line2);
    box.GetWindowText(caption);
    EXPECT_STREQ(line1, "Verifying.");
    // The empty text must replace the second line of the first message, not leave it standing.
    EXPECT_STREQ(line2, "");
    EXPECT_STREQ(caption, "Cable Check");
    box.Hide();
    EXPECT_FALSE(box.IsWindowVisible());
    box.DestroyWindow();
}

// Following the mouse only moves and relabels the one window, keeping its size.
TEST_F(ModelessBoxes, DateRangeFollowsThePointWithItsSize)
{
    CModelessMessageDateRangeBox box(&m_main);
    EXPECT_FALSE(box.IsWindowVisible());
    CRect before;
    // Taken while the box is still hidden, so the loop also proves that the first showing does not
    // resize it.
    box.GetWindowRect(&before);
    const struct { CPoint at; const char* text; } moves[] = {
        {{300, 200}, "03/01/2024 - 03/07/2024"},
        {{310, 204}, "03/08/2024 - 03/14/2024"},
    };
    for (const auto& move : moves) {
        SCOPED_TRACE(move.text);
        box.ShowAt(move.text, move.at);
        EXPECT_TRUE(box.IsWindowVisible());
        CRect now;
        box.GetWindowRect(&now);
        EXPECT_EQ(now.TopLeft(), move.at);
        EXPECT_EQ(now.Size(), before.Size());
        CString text;
        box.GetDlgItemText(IDC_DATE_RANGE_TEXT, text);
        EXPECT_STREQ(text, move.text);
    }
    ClickOn(box, IDC_DATE_RANGE_TEXT);
    EXPECT_FALSE(box.IsWindowVisible());
    box.DestroyWindow();
}

} // namespace
