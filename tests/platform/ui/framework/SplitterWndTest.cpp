/*
 * Tests a statically split window inside a real frame. Open in the Splitter fixture makes one
 * document and one frame; creating the frame calls its OnCreateClient, which lays out the grid and
 * puts a view in each pane, all attached to that document. The tests then change column settings,
 * styles or views, or send mouse messages, and compare what the splitter reports with the pane
 * rectangles on screen. Open has to come first, as the frame and document pointers are null until
 * then, and column settings are followed by RecalcLayout before anything is measured.
 */
#include "platform/ui/framework/SplitterWnd.h"

#include "platform/ui/framework/CreateContext.h"
#include "platform/ui/framework/Document.h"
#include "platform/ui/framework/FrameWnd.h"
#include "platform/ui/window/FrameworkIds.h"
#include "platform/ui/framework/View.h"
#include "platform/ui/framework/WinApp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class CSplitDoc : public CDocument
{
    DECLARE_DYNCREATE(CSplitDoc)
};
IMPLEMENT_DYNCREATE(CSplitDoc, CDocument)

// A pane view that counts its initial updates.
class CSplitView : public CView
{
    DECLARE_DYNCREATE(CSplitView)

public:
    void OnDraw(CDC*) override {}
    void OnInitialUpdate() override
    {
        ++initialUpdates;
        CView::OnInitialUpdate();
    }
    // Starts at 0 for each new view, so the replacement test can tell exactly one update from none
    // or two.
    int initialUpdates = 0;
};
IMPLEMENT_DYNCREATE(CSplitView, CView)

// The view that replaces the right pane when the analysis changes.
class CSplitOtherView : public CSplitView
{
    DECLARE_DYNCREATE(CSplitOtherView)
};
IMPLEMENT_DYNCREATE(CSplitOtherView, CSplitView)

namespace {

// A frame split into m_rows x m_cols panes of CSplitView, the first column 120 pixels wide.
class CSplitFrame : public CFrameWnd
{
public:
    CSplitFrame(int rows, int cols) : m_rows(rows), m_cols(cols) {}
    CSplitterWnd m_splitter;

    BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) override
    {
        // The grid must exist before CreateView can address a pane by row and column.
        if (!m_splitter.CreateStatic(this, m_rows, m_cols))
            return FALSE;
        for (int row = 0; row < m_rows; ++row) {
            for (int col = 0; col < m_cols; ++col) {
                // Only column 0 gets a width of its own: its 120 is what the FromCreateView case
                // and the drag test start from. The last column fills what is left, so its 0 does
                // not matter.
                const CSize size(col == 0 ? 120 : 0, 80);
                if (!m_splitter.CreateView(row, col, RUNTIME_CLASS(CSplitView), size, pContext))
                    return FALSE;
            }
        }
        return TRUE;
    }

private:
    int m_rows;
    int m_cols;
};

class Splitter : public testing::Test
{
protected:
    // Document and frame are allocated with new and not deleted here: in MFC a document goes with
    // its last view and a frame with its window. The context carries the document through Create
    // to OnCreateClient, which hands it on to every view.
    void Open(int rows, int cols)
    {
        m_doc = new CSplitDoc;
        CCreateContext context;
        context.m_pCurrentDoc = m_doc;
        context.m_pNewViewClass = RUNTIME_CLASS(CSplitView);
        m_frame = new CSplitFrame(rows, cols);
        ASSERT_TRUE(m_frame->Create(nullptr, "Split", WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400),
                                    nullptr, nullptr, 0, &context));
        // TearDown finds the frame through this pointer.
        m_app.m_pMainWnd = m_frame;
        m_frame->ShowWindow(SW_SHOW);
        m_frame->RecalcLayout();
    }
    // The null check covers a test whose Open did not get as far as setting the main window.
    // Pending messages are pumped here, while m_app still exists.
    void TearDown() override
    {
        if (m_app.m_pMainWnd != nullptr)
            m_app.m_pMainWnd->DestroyWindow();
        AfxPumpPendingMessages();
    }

    // A pane's rectangle in the splitter's client coordinates.
    CRect PaneRect(CWnd* pane)
    {
        // GetWindowRect answers in screen coordinates; after the conversion a pane in column 0
        // starts at x = m_cxBorder, wherever the frame stands.
        CRect rect;
        pane->GetWindowRect(&rect);
        m_frame->m_splitter.ScreenToClient(&rect);
        return rect;
    }
    // GetNextView moves pos on and leaves it null after the last view, so a document without views
    // gives an empty vector. The order is the document's own, which the replacement test compares
    // too.
    std::vector<CView*> ViewsOf(CDocument* doc)
    {
        std::vector<CView*> views;
        POSITION pos = doc->GetFirstViewPosition();
        while (pos != nullptr)
            views.push_back(doc->GetNextView(pos));
        return views;
    }

    CWinApp m_app{"SplitterTest"};
    CSplitFrame* m_frame = nullptr;
    CSplitDoc* m_doc = nullptr;
};

TEST_F(Splitter, PaneIdsFollowRowAndColumn)
{
    Open(2, 3);
    struct Case
    {
        int row;
        int col;
        int id;
    };
    // An id is 0xE900 plus 16 times the row plus the column: row 1, column 2 gives 0xE900 + 0x10 +
    // 2 = 0xE912.
    const Case cases[] = {{0, 0, 0xE900}, {0, 2, 0xE902}, {1, 0, 0xE910}, {1, 2, 0xE912}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.col));
        EXPECT_EQ(m_frame->m_splitter.IdFromRowCol(c.row, c.col), c.id);
        CWnd* pane = m_frame->m_splitter.GetPane(c.row, c.col);
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(pane->GetDlgCtrlID(), c.id);
        // No pane has index -1, so an output that IsChildPane left unset would fail the checks
        // below.
        int row = -1, col = -1;
        EXPECT_TRUE(m_frame->m_splitter.IsChildPane(pane, &row, &col));
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(col, c.col);
    }
    // The frame is a window but no pane of its own splitter; the null pointers say that the
    // position is not wanted.
    EXPECT_FALSE(m_frame->m_splitter.IsChildPane(m_frame, nullptr, nullptr));
    EXPECT_EQ(ViewsOf(m_doc).size(), 6u);
}

TEST_F(Splitter, ColumnTakesItsIdealSizeAndTheLastTheRest)
{
    Open(1, 2);
    CSplitterWnd& split = m_frame->m_splitter;
    CRect client;
    split.GetClientRect(&client);
    // Inside a border of 2 pixels, column 0, a bar of 7 pixels, then column 1.
    const int inner = client.Width() - 2 * split.m_cxBorder;
    struct Case
    {
        const char* name;
        int ideal;
        int minimum;
        int expected;
    };
    // The rows run in order on one splitter. FromCreateView must stay first: its -1 skips
    // SetColumnInfo, so column 0 still has the 120 given at creation.
    const Case cases[] = {
        {"FromCreateView", -1, 0, 120},
        {"Ideal", 60, 10, 60},
        {"BelowMinimumHides", 5, 10, 0},
        {"WiderThanSpaceClips", 5000, 0, inner},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.ideal >= 0)
            split.SetColumnInfo(0, c.ideal, c.minimum);
        split.RecalcLayout();
        int cur = -1, min = -1;
        // The current size is the width after layout, not the one asked for: an ideal of 5 under a
        // minimum of 10 reads back as 0, and 5000 as the inner width.
        split.GetColumnInfo(0, cur, min);
        EXPECT_EQ(cur, c.expected);
        const CRect left = PaneRect(split.GetPane(0, 0));
        EXPECT_EQ(left.left, split.m_cxBorder);
        EXPECT_EQ(left.Width(), c.expected);
        // When column 0 takes the whole inner width, the subtraction gives minus the bar width;
        // the clamp turns that into the expected 0.
        const int restWidth = std::max(inner - c.expected - split.m_cxSplitter, 0);
        EXPECT_EQ(PaneRect(split.GetPane(0, 1)).Width(), restWidth);
        split.GetColumnInfo(1, cur, min);
        EXPECT_EQ(cur, restWidth);
    }
}

// A column with a share limit gives way on a narrow splitter, the last column keeping the
// rest; on a wide one, and without a limit, it keeps its ideal size.
TEST_F(Splitter, ColumnWithAShareGivesWayOnANarrowSplitter)
{
    Open(1, 2);
    CSplitterWnd& split = m_frame->m_splitter;
    struct Case { const char* name; int frameWidth; int percent; bool limited; };
    // At 420 the inner width is at most 420, so 25 percent is at most 105 and cuts the ideal 200.
    // At 1200 the quarter is above 200 and the ideal stands.
    const Case cases[] = {
        {"WideKeepsItsIdeal", 1200, 25, false},
        {"NarrowGivesWay", 420, 25, true},
        {"NarrowWithoutLimit", 420, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Ideal and share are set anew for each row, as the splitter is shared; the 0 in the last
        // row lifts the 25 percent left by the row before.
        split.SetColumnInfo(0, 200, 0);
        split.SetColumnMaxShare(0, c.percent);
        m_frame->MoveWindow(0, 0, c.frameWidth, 400);
        m_frame->RecalcLayout();
        split.RecalcLayout();
        CRect client;
        split.GetClientRect(&client);
        const int inner = client.Width() - 2 * split.m_cxBorder;
        const int expected = c.limited ? inner * c.percent / 100 : 200;
        int cur = -1, min = -1;
        split.GetColumnInfo(0, cur, min);
        EXPECT_EQ(cur, expected);
        EXPECT_EQ(PaneRect(split.GetPane(0, 1)).Width(), inner - expected - split.m_cxSplitter);
    }
}

// Views tell a splitter that splits on demand by its style bit; setting it changes nothing else.
TEST_F(Splitter, DynamicSplitBitIsKeptAndLeavesThePanes)
{
    Open(1, 2);
    CSplitterWnd& split = m_frame->m_splitter;
    EXPECT_EQ(split.GetStyle() & SPLS_DYNAMIC_SPLIT, 0u);
    const CRect before = PaneRect(split.GetPane(0, 1));
    // ModifyStyle takes the bits to clear first, then the bits to set. The layout is run again
    // below so that any effect of the bit on the panes would show.
    ASSERT_TRUE(split.ModifyStyle(0, SPLS_DYNAMIC_SPLIT));
    EXPECT_NE(split.GetStyle() & SPLS_DYNAMIC_SPLIT, 0u);
    split.RecalcLayout();
    EXPECT_EQ(split.GetRowCount(), 1);
    EXPECT_EQ(split.GetColumnCount(), 2);
    EXPECT_EQ(PaneRect(split.GetPane(0, 1)), before);
    ASSERT_TRUE(split.ModifyStyle(SPLS_DYNAMIC_SPLIT, 0));
    EXPECT_EQ(split.GetStyle() & SPLS_DYNAMIC_SPLIT, 0u);
}

TEST_F(Splitter, DraggingTheBarResizesTheFirstColumn)
{
    Open(1, 2);
    CSplitterWnd& split = m_frame->m_splitter;
    // The middle of the bar: 2 for the border, 120 for the column and 7 / 2 = 3 give x = 125.
    // Moving the mouse by 40 to 165 should widen the column by the same 40, to 160.
    const int barX = split.m_cxBorder + 120 + split.m_cxSplitter / 2;
    split.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(barX, 50));
    split.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(barX + 40, 50));
    split.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(barX + 40, 50));
    int cur = 0, min = 0;
    split.GetColumnInfo(0, cur, min);
    EXPECT_EQ(cur, 160);
    EXPECT_EQ(PaneRect(split.GetPane(0, 0)).Width(), 160);
}

// As the program does when the analysis changes: the document survives while the right view
// goes, a view of another class takes the same pane, id and size, and becomes active.
TEST_F(Splitter, RightPaneViewIsReplacedForTheSameDocument)
{
    Open(1, 2);
    CSplitterWnd& split = m_frame->m_splitter;
    auto* left = static_cast<CSplitView*>(split.GetPane(0, 0));
    CWnd* right = split.GetPane(0, 1);
    // The right view is made active so that its destruction also tests that the frame lets go of
    // its active view.
    m_frame->SetActiveView(static_cast<CView*>(right));
    const CRect oldRect = PaneRect(right);

    // An MFC document with this flag set deletes itself when its last view goes. It is cleared
    // only around the destruction and set again so that the document still goes with its views at
    // teardown.
    m_doc->m_bAutoDelete = FALSE;
    right->DestroyWindow();
    m_doc->m_bAutoDelete = TRUE;
    EXPECT_EQ(m_frame->GetActiveView(), nullptr);    // never a destroyed view
    EXPECT_EQ(split.GetPane(0, 1), nullptr);
    EXPECT_EQ(ViewsOf(m_doc), std::vector<CView*>{left});

    // The new view gets its document from this context, and the emptied pane gets the old size.
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CSplitOtherView);
    context.m_pCurrentDoc = m_doc;
    ASSERT_TRUE(split.CreateView(0, 1, RUNTIME_CLASS(CSplitOtherView), oldRect.Size(), &context));
    auto* replacement = dynamic_cast<CSplitOtherView*>(split.GetPane(0, 1));
    ASSERT_NE(replacement, nullptr);
    EXPECT_EQ(replacement->GetDlgCtrlID(), 0xE901);
    EXPECT_EQ(replacement->GetDocument(), m_doc);
    EXPECT_EQ(ViewsOf(m_doc), (std::vector<CView*>{left, replacement}));
    EXPECT_EQ(PaneRect(replacement), oldRect);

    m_frame->SetActiveView(replacement);
    // The count of 1 below covers creation, activation and this call together, so none of them may
    // add a second update.
    m_frame->InitialUpdateFrame(m_doc, TRUE);
    EXPECT_EQ(m_frame->GetActiveView(), replacement);
    EXPECT_EQ(replacement->initialUpdates, 1);
    // A pane that has a view refuses a second one.
    EXPECT_FALSE(split.CreateView(0, 1, RUNTIME_CLASS(CSplitView), CSize(0, 0), &context));
}

} // namespace
