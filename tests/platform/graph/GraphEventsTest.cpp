/*
 * Drives one graph through clicks, keys and window messages, and checks what its parent receives,
 * what the graph stores and how its picture changes. A fixture gives the graph four values on an
 * axis from 0 to 50 and replaces the popup menu with a hook, so no test waits for a user. Clicks
 * go through the Qt widget where focus and the popup matter, and as plain messages where exact
 * pixels matter. Picture tests compare each grab with one taken before the first action.
 */
#include "GraphHost.h"

#include "platform/graph/Graph.h"
#include "platform/ui/framework/Menu.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WndQt.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The hook is a plain function without a state of its own, so tests talk to it through these two
// globals. The list starts afresh at each popup, but the answer stays from test to test, so a test
// that opens a popup sets it first.
std::vector<std::string> g_menuItems;
UINT g_menuAnswer = 0;

// Stands for the user: records the items the popup offers and picks g_menuAnswer.
UINT AnswerMenu(HMENU menu, POINT)
{
    g_menuItems.clear();
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        // Zeroed for each item, so an item that yields no text is recorded as an empty string and
        // not as the text of the one before.
        char text[64] = {};
        GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        // Separators have command id 0, so they are told apart by id and recorded as "|", the same
        // mark the tests use to ask for one.
        g_menuItems.push_back(GetMenuItemID(menu, i) == 0 ? "|" : text);
    }
    return g_menuAnswer;
}

class GraphEvents : public testing::Test
{
protected:
    GraphEvents()
    {
        // The earlier hook is kept and put back in the destructor, so the replacement lasts for
        // one test only.
        m_previousHook = AfxSetTrackPopupHook(&AnswerMenu);
        GraphSetInt(g, 2115, 1);
        GraphSetInt(g, 2120, 4);
        const float values[] = {10, 20, 30, 40};
        GraphSetArray(g, 2140, values, 4);
        const double lo = 0, hi = 50;
        GraphSetArray(g, 3055, &lo, 1);
        GraphSetArray(g, 3060, &hi, 1);
        // Lays the graph out with the values and bounds above, so that PlotRect and the clicks
        // derived from it refer to this data.
        m_host.Redraw();
    }
    ~GraphEvents() override { AfxSetTrackPopupHook(m_previousHook); }

    void Click(Qt::MouseButton button, POINT pt)
    {
        // The point is relative to the graph's own top left corner, not to the screen or the
        // parent.
        QTest::mouseClick(WidgetFromHandle(g), button, Qt::NoModifier, QPoint(pt.x, pt.y));
        // Messages still waiting are handled here, so a test can read the host's events as soon as
        // Click returns.
        AfxPumpPendingMessages();
    }

    POINT Inside() const
    {
        const RECT r = m_host.PlotRect();
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    CGraphHost m_host{400, 300};
    // Must stay below m_host: members are initialised in the order of their declaration, and this
    // one reads the host.
    HWND g = m_host.Graph();
    AfxTrackPopupHook m_previousHook = nullptr;
};

TEST_F(GraphEvents, RightClickRunsThePopupOfTheItemsTheHandlerLeft)
{
    GraphSetInt(g, 2180, 1);
    // This text is replaced while the opening command is handled. The popup must show the
    // replacement, so its items may be read only after the parent's handler has returned.
    GraphSetElement(g, 2670, 0, "Old");
    // No item has index -1, so the value also shows when the handler never saw the choice.
    int choiceAtChosen = -1;
    m_host.m_onCommand = [&](int code) {
        if (code == kGraphMenuOpening) {
            GraphSetElement(g, 2670, 0, "Edit");
            GraphSetElement(g, 2670, 1, "|");
            GraphSetElement(g, 2670, 2, "Print");
        }
        if (code == kGraphMenuChosen)
            choiceAtChosen = GraphGetInt(g, 2675);
    };
    g_menuAnswer = 3;    // the third item, "Print": ids are item index + 1
    const POINT pt{30, 40};
    Click(Qt::RightButton, pt);

    EXPECT_EQ(m_host.Events(), (std::vector<std::string>{"command 1001 3968",
                                                         "command 1001 3980"}))
        << "no WM_CONTEXTMENU follows the component's own menu";
    EXPECT_EQ(g_menuItems, (std::vector<std::string>{"Edit", "|", "Print"}));
    // The answer 3 is an id, and 3 - 1 gives index 2. The separator at index 1 counts as an item.
    EXPECT_EQ(choiceAtChosen, 2);
    int clicked[2] = {};
    GraphGetArray(g, 2637, clicked);
    EXPECT_EQ(clicked[0], pt.x);
    EXPECT_EQ(clicked[1], pt.y);
}

TEST_F(GraphEvents, DismissedPopupSendsNoChoice)
{
    GraphSetInt(g, 2180, 1);
    GraphSetElement(g, 2670, 0, "Edit");
    // Zero is the answer of a popup closed without a choice, so the opening command must stay the
    // only event.
    g_menuAnswer = 0;
    Click(Qt::RightButton, Inside());
    EXPECT_EQ(m_host.Events(), std::vector<std::string>{"command 1001 3968"});
}

TEST_F(GraphEvents, LeftClickTakesFocusStoresThePointAndNotifies)
{
    const POINT pt = Inside();
    Click(Qt::LeftButton, pt);
    EXPECT_EQ(m_host.Events(), std::vector<std::string>{"command 1001 3955"});
    EXPECT_EQ(GetFocus(), g);
    int clicked[2] = {};
    GraphGetArray(g, 2637, clicked);
    EXPECT_EQ(clicked[0], pt.x);
    EXPECT_EQ(clicked[1], pt.y);
}

// Strictly inside the frame a click names a point; on the frame or outside it names none.
TEST_F(GraphEvents, PlotClickNamesAPointOnlyStrictlyInsideThePlot)
{
    const RECT r = m_host.PlotRect();
    const int midX = (r.left + r.right) / 2;
    const int midY = (r.top + r.bottom) / 2;
    // Four points share the width, a quarter each. With a width of 320 the second one covers 80 to
    // 160, and w / 4 + w / 8 = 120 is its middle.
    const int w = r.right - r.left;
    struct ClickCase { const char* name; POINT pt; int subset, point; };
    const ClickCase cases[] = {
        {"FirstPoint", {r.left + 1, midY}, 0, 0},
        {"LastPoint", {r.right - 1, midY}, 0, 3},
        {"SecondPoint", {r.left + w / 4 + w / 8, midY}, 0, 1},
        {"LeftEdge", {r.left, midY}, -1, -1},
        {"RightEdge", {r.right, midY}, -1, -1},
        {"TopEdge", {midX, r.top}, -1, -1},
        {"BottomEdge", {midX, r.bottom}, -1, -1},
        {"Title", {midX, 5}, -1, -1},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.name);
        SendMessage(g, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.pt.x, c.pt.y));
        SendMessage(g, WM_LBUTTONUP, 0, MAKELPARAM(c.pt.x, c.pt.y));
        // Neither 7 is an expected result, so a call that leaves the array untouched fails instead
        // of passing by chance.
        int hit[2] = {7, 7};
        GraphGetArray(g, 2612, hit);
        EXPECT_EQ(hit[0], c.subset);
        EXPECT_EQ(hit[1], c.point);
    }
}

TEST_F(GraphEvents, ShiftF10ReachesTheParentAsContextMenu)
{
    SetFocus(g);
    // The key is given to the top-level widget although the graph has the focus, and the parent
    // must still get exactly one context menu message.
    QTest::keyClick(WidgetFromHandle(m_host.Parent()), Qt::Key_F10, Qt::ShiftModifier);
    AfxPumpPendingMessages();
    EXPECT_EQ(m_host.Events(), std::vector<std::string>{"contextmenu"});
}

// The tip and the data cursor are drawn over the picture and leave it as it was.
TEST_F(GraphEvents, TipLastsUntilTheNextMoveAndTheCursorFollowsThePointer)
{
    // The reference for the whole test: each time the tip or the cursor has gone, the picture must
    // equal this one pixel for pixel.
    const QImage plain = m_host.Shot();
    const POINT pt = Inside();
    SendMessage(g, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    SendMessage(g, WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    GraphPlotClick(g, 2936);
    EXPECT_NE(m_host.Shot(), plain) << "the tip shows";
    // Three pixels aside, so the pointer really changes its place.
    SendMessage(g, WM_MOUSEMOVE, 0, MAKELPARAM(pt.x + 3, pt.y));
    EXPECT_EQ(m_host.Shot(), plain) << "a move ends the tip";

    EXPECT_EQ(GraphGetInt(g, 2617), 0);
    GraphSpaceKey(g);
    // The same key switches the state on here and off again below; 2617 reads 1 only in between.
    EXPECT_EQ(GraphGetInt(g, 2617), 1);
    SendMessage(g, WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
    const QImage cursor = m_host.Shot();
    const RECT r = m_host.PlotRect();
    // Just under the frame's top edge the plot is background, except where the cursor runs.
    EXPECT_NE(cursor.pixel(pt.x, r.top + 2), plain.pixel(pt.x, r.top + 2));
    // Two columns beside the pointer nothing may have changed, which keeps the cursor a thin
    // vertical line.
    EXPECT_EQ(cursor.pixel(pt.x + 2, r.top + 2), plain.pixel(pt.x + 2, r.top + 2));
    GraphSpaceKey(g);
    EXPECT_EQ(GraphGetInt(g, 2617), 0);
    // A move would draw a cursor that was still on, so the picture is compared only after one.
    SendMessage(g, WM_MOUSEMOVE, 0, MAKELPARAM(pt.x + 1, pt.y));
    EXPECT_EQ(m_host.Shot(), plain);
}

// The tip belongs to the click that showed it: a modal dialog (which disables its owner) or
// another window taking the keyboard from the graph ends it, as a move would.
TEST_F(GraphEvents, TipEndsWhenTheGraphLosesTheFocus)
{
    const QImage plain = m_host.Shot();
    const POINT pt = Inside();
    HWND other = CreateWindowEx(0, "Static", "", WS_POPUP | WS_VISIBLE, 400, 400, 50, 20,
                                nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    // One way for the graph to lose the focus, and how to undo it. The second case has nothing to
    // undo, because a click on the graph takes the focus back.
    struct FocusCase
    {
        const char* name;
        std::function<void()> away;
        std::function<void()> back;
    };
    const FocusCase cases[] = {
        {"OwnerDisabledForAModalDialog", [this] { EnableWindow(m_host.Parent(), FALSE); },
         [this] { EnableWindow(m_host.Parent(), TRUE); }},
        {"AnotherWindowTakesTheFocus", [other] { SetFocus(other); }, [] {}},
    };
    for (const FocusCase& c : cases) {
        SCOPED_TRACE(c.name);
        SendMessage(g, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
        SendMessage(g, WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
        GraphPlotClick(g, 2936);
        // Without the focus and a visible tip at this point, the check after away() would prove
        // nothing.
        ASSERT_EQ(GetFocus(), g);
        ASSERT_NE(m_host.Shot(), plain) << "the tip shows";
        c.away();
        EXPECT_EQ(m_host.Shot(), plain) << "the tip ends";
        // The parent has to be enabled again before the next case clicks on the graph inside it.
        c.back();
    }
    DestroyWindow(other);
}

} // namespace
