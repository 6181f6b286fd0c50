/*
 * Lays out a fixed grid of child windows and lets the user drag the bars between them. Each row
 * and column has an ideal size, a minimum and a current size; callers and drags change the ideal,
 * and RecalcLayout alone derives the current sizes and moves the panes. Hit testing reads those
 * current sizes, so it matches the screen only after a layout. CreateStatic comes first, then
 * CreateView for each pane. Panes are not stored: they are found by a child id computed from row
 * and column.
 */
#include "platform/ui/framework/SplitterWnd.h"

#include "platform/ui/framework/CreateContext.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/FrameWnd.h"
#include "platform/ui/window/FrameworkIds.h"
#include "platform/ui/framework/View.h"
#include "platform/win32/SysColors.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CSplitterWnd::CSplitterWnd() = default;

CSplitterWnd::~CSplitterWnd() = default;

BOOL CSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID)
{
    // Sixteen is the limit because pane ids give each row 16 consecutive numbers; a 17th column
    // would share its id with the next row's first pane.
    if (pParentWnd == nullptr || nRows < 1 || nCols < 1 || nRows > 16 || nCols > 16)
        return FALSE;
    m_nRows = nRows;
    m_nCols = nCols;
    // Filled before the window is made, since creation can already deliver WM_SIZE, and the layout
    // indexes these vectors by row and column.
    m_rowInfo.assign(static_cast<std::size_t>(nRows), CRowColInfo{});
    m_colInfo.assign(static_cast<std::size_t>(nCols), CRowColInfo{});
    CRect rect;
    pParentWnd->GetClientRect(&rect);
    LPCSTR cls = AfxRegisterWndClass(CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW),
                                     reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_3DFACE + 1)));
    return CreateEx(0, cls, nullptr, dwStyle | WS_CHILD | WS_CLIPCHILDREN, rect.left, rect.top,
                    rect.Width(), rect.Height(), pParentWnd->m_hWnd,
                    reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(nID)), nullptr);
}

int CSplitterWnd::IdFromRowCol(int row, int col) const
{
    // Row 1, column 2 lies 1 * 16 + 2 = 18 above the first pane's id.
    return AFX_IDW_PANE_FIRST + row * 16 + col;
}

CWnd* CSplitterWnd::GetPane(int row, int col) const
{
    if (m_hWnd == nullptr)
        return nullptr;
    return CWnd::FromHandle(::GetDlgItem(m_hWnd, IdFromRowCol(row, col)));
}

BOOL CSplitterWnd::IsChildPane(CWnd* pWnd, int* pRow, int* pCol)
{
    // Ids are unique only among the children of one splitter, so the parent is checked first. A
    // window nested deeper inside a pane does not count as the pane.
    if (pWnd == nullptr || ::GetParent(pWnd->m_hWnd) != m_hWnd)
        return FALSE;
    // Reverses IdFromRowCol: an offset of 18 gives row 18 / 16 = 1 and column 18 % 16 = 2. The
    // outputs are written only on success, and either pointer may be null.
    const int id = pWnd->GetDlgCtrlID() - AFX_IDW_PANE_FIRST;
    if (id < 0 || id / 16 >= m_nRows || id % 16 >= m_nCols)
        return FALSE;
    if (pRow != nullptr)
        *pRow = id / 16;
    if (pCol != nullptr)
        *pCol = id % 16;
    return TRUE;
}

BOOL CSplitterWnd::CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit,
                              CCreateContext* pContext)
{
    if (row < 0 || row >= m_nRows || col < 0 || col >= m_nCols || pViewClass == nullptr)
        return FALSE;
    if (GetPane(row, col) != nullptr)
        return FALSE;    // the pane has a view already
    // The initial size is the pane's ideal size until the layout gives it its share.
    m_colInfo[static_cast<std::size_t>(col)].nIdealSize = sizeInit.cx;
    // Sizes belong to the whole row and column, so the view created last in a row or column
    // decides its ideal size.
    m_rowInfo[static_cast<std::size_t>(row)].nIdealSize = sizeInit.cy;
    CCreateContext context;
    if (pContext == nullptr) {
        // A replacement view shows the document of the frame's active view.
        if (CFrameWnd* pFrame = GetParentFrame()) {
            if (CView* pOld = pFrame->GetActiveView()) {
                context.m_pCurrentDoc = pOld->GetDocument();
                context.m_pCurrentFrame = pFrame;
            }
        }
        pContext = &context;
    }
    CObject* object = pViewClass->CreateObject();
    auto* pWnd = dynamic_cast<CWnd*>(object);
    // The runtime class may build something that is not a window, or nothing; deleting a null
    // pointer is harmless.
    if (pWnd == nullptr) {
        delete object;
        return FALSE;
    }
    // Created with an empty rectangle; the RecalcLayout below gives the pane its real place.
    if (!pWnd->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 0, 0), this,
                      static_cast<UINT>(IdFromRowCol(row, col)), pContext))
        return FALSE;
    if (m_hWnd != nullptr)
        RecalcLayout();
    return TRUE;
}

void CSplitterWnd::DeleteView(int row, int col)
{
    CWnd* pPane = GetPane(row, col);
    if (pPane == nullptr)
        return;
    CFrameWnd* pFrame = GetParentFrame();
    // The frame must let go of the view before its window is destroyed, or it would go on naming a
    // dead view as active.
    if (pFrame != nullptr && pFrame->GetActiveView() == pPane)
        pFrame->SetActiveView(nullptr);
    // No layout follows, so the cell stays empty at its old size until CreateView fills it again.
    pPane->DestroyWindow();
}

void CSplitterWnd::GetRowInfo(int row, int& cyCur, int& cyMin) const
{
    // at() throws std::out_of_range for a bad index, here and in the other size accessors.
    const CRowColInfo& info = m_rowInfo.at(static_cast<std::size_t>(row));
    cyCur = info.nCurSize;
    cyMin = info.nMinSize;
}

void CSplitterWnd::SetRowInfo(int row, int cyIdeal, int cyMin)
{
    CRowColInfo& info = m_rowInfo.at(static_cast<std::size_t>(row));
    // Stores the wish only; nothing moves until the next RecalcLayout.
    info.nIdealSize = std::max(cyIdeal, 0);
    info.nMinSize = std::max(cyMin, 0);
}

void CSplitterWnd::GetColumnInfo(int col, int& cxCur, int& cxMin) const
{
    const CRowColInfo& info = m_colInfo.at(static_cast<std::size_t>(col));
    cxCur = info.nCurSize;
    cxMin = info.nMinSize;
}

void CSplitterWnd::SetColumnInfo(int col, int cxIdeal, int cxMin)
{
    CRowColInfo& info = m_colInfo.at(static_cast<std::size_t>(col));
    info.nIdealSize = std::max(cxIdeal, 0);
    info.nMinSize = std::max(cxMin, 0);
}

void CSplitterWnd::SetColumnMaxShare(int col, int nPercent)
{
    m_colInfo.at(static_cast<std::size_t>(col)).nMaxPercent = std::clamp(nPercent, 0, 100);
}

namespace {

// Gives each row or column its ideal size, within its share of the space when it has one, the
// last one the rest; a pane below its minimum shows as 0.
void Layout(std::vector<int>& sizes, const std::vector<int>& ideal, const std::vector<int>& minimum,
            const std::vector<int>& maxPercent, int space, int gap)
{
    const std::size_t n = ideal.size();
    sizes.assign(n, 0);
    int left = space;
    for (std::size_t i = 0; i < n; ++i) {
        int wanted = ideal[i];
        // With 300 pixels, a gap of 7 and two columns, an ideal of 200 limited to 50 percent
        // becomes 150. That leaves 300 - 150 - 7 = 143 for the last column. The space is raised to
        // 0 first because a client area smaller than its borders gives a negative width.
        if (maxPercent[i] > 0)
            wanted = std::min(wanted, std::max(space, 0) * maxPercent[i] / 100);
        int size = i + 1 == n ? left : std::min(wanted, left);
        // An earlier pane that cannot have its minimum collapses to 0 and leaves its space to
        // those after it. The last pane ignores its minimum and keeps what is left, so the space
        // is still filled.
        if (size < minimum[i])
            size = i + 1 == n ? std::max(size, 0) : 0;
        sizes[i] = std::max(size, 0);
        // The gap is charged even after a collapsed pane, so its bar keeps a place and can be
        // dragged open again.
        left -= sizes[i] + (i + 1 == n ? 0 : gap);
        left = std::max(left, 0);
    }
}

} // namespace

void CSplitterWnd::RecalcLayout()
{
    if (m_hWnd == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    client.DeflateRect(m_cxBorder, m_cyBorder);
    std::vector<int> colIdeal, colMin, colShare, rowIdeal, rowMin, rowShare, colSizes, rowSizes;
    for (const CRowColInfo& c : m_colInfo) {
        colIdeal.push_back(c.nIdealSize);
        colMin.push_back(c.nMinSize);
        colShare.push_back(c.nMaxPercent);
    }
    for (const CRowColInfo& r : m_rowInfo) {
        rowIdeal.push_back(r.nIdealSize);
        rowMin.push_back(r.nMinSize);
        rowShare.push_back(r.nMaxPercent);
    }
    Layout(colSizes, colIdeal, colMin, colShare, client.Width(), m_cxSplitter);
    Layout(rowSizes, rowIdeal, rowMin, rowShare, client.Height(), m_cySplitter);
    int y = client.top;
    for (int row = 0; row < m_nRows; ++row) {
        // Kept for HitBar and for the end of a drag, both of which work from the sizes on screen.
        m_rowInfo[static_cast<std::size_t>(row)].nCurSize = rowSizes[static_cast<std::size_t>(row)];
        int x = client.left;
        for (int col = 0; col < m_nCols; ++col) {
            m_colInfo[static_cast<std::size_t>(col)].nCurSize = colSizes[static_cast<std::size_t>(col)];
            // A cell without a pane is skipped but still takes up its space, so its neighbours
            // keep their places.
            if (CWnd* pPane = GetPane(row, col))
                pPane->SetWindowPos(nullptr, x, y, colSizes[static_cast<std::size_t>(col)],
                                    rowSizes[static_cast<std::size_t>(row)],
                                    SWP_NOZORDER | SWP_NOACTIVATE);
            x += colSizes[static_cast<std::size_t>(col)] + m_cxSplitter;
        }
        y += rowSizes[static_cast<std::size_t>(row)] + m_cySplitter;
    }
    // The bars are painted by the splitter itself, so they need repainting at their new places.
    Invalidate();
}

CWnd* CSplitterWnd::GetActivePane(int* pRow, int* pCol)
{
    CWnd* pView = nullptr;
    if (CFrameWnd* pFrame = GetParentFrame())
        pView = pFrame->GetActiveView();
    // Without a frame or an active view, the focused window is the candidate; it counts only if it
    // is itself a pane.
    if (pView == nullptr)
        pView = CWnd::GetFocus();
    if (pView != nullptr && !IsChildPane(pView, pRow, pCol))
        pView = nullptr;
    return pView;
}

void CSplitterWnd::SetActivePane(int row, int col, CWnd* pWnd)
{
    // A given pWnd wins over row and column, which are then not looked at.
    CWnd* pPane = pWnd != nullptr ? pWnd : GetPane(row, col);
    if (pPane == nullptr)
        return;
    CFrameWnd* pFrame = GetParentFrame();
    auto* pView = dynamic_cast<CView*>(pPane);
    // Views are activated through the frame so that it knows which one is active; other windows
    // just take the focus.
    if (pView != nullptr && pFrame != nullptr)
        pFrame->SetActiveView(pView);
    else
        pPane->SetFocus();
}

void CSplitterWnd::HitBar(CPoint point, int* pCol, int* pRow) const
{
    *pCol = -1;
    *pRow = -1;
    int x = m_cxBorder;
    // Walks the same offsets as RecalcLayout and stops before the last column, which has no bar
    // after it. With a border of 2 and a first column of 100, its bar covers x from 102 to 108.
    for (int col = 0; col + 1 < m_nCols; ++col) {
        x += m_colInfo[static_cast<std::size_t>(col)].nCurSize;
        if (point.x >= x && point.x < x + m_cxSplitter)
            *pCol = col;
        x += m_cxSplitter;
    }
    int y = m_cyBorder;
    for (int row = 0; row + 1 < m_nRows; ++row) {
        y += m_rowInfo[static_cast<std::size_t>(row)].nCurSize;
        if (point.y >= y && point.y < y + m_cySplitter)
            *pRow = row;
        y += m_cySplitter;
    }
}

void CSplitterWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    RecalcLayout();
}

void CSplitterWnd::OnPaint()
{
    // The bars are the background showing between the panes.
    PAINTSTRUCT ps{};
    CDC* pDC = BeginPaint(&ps);
    if (pDC != nullptr) {
        CRect client;
        GetClientRect(&client);
        pDC->FillSolidRect(&client, ::GetSysColor(COLOR_3DFACE));
    }
    EndPaint(&ps);
}

void CSplitterWnd::OnLButtonDown(UINT nFlags, CPoint point)
{
    // Where two bars cross, both indexes are set and one drag resizes a column and a row together.
    HitBar(point, &m_trackingCol, &m_trackingRow);
    if (m_trackingCol < 0 && m_trackingRow < 0) {
        CWnd::OnLButtonDown(nFlags, point);
        return;
    }
    m_trackStart = point;
    // Capture brings the button release here even when the pointer has left the splitter or is
    // over a pane.
    SetCapture();
}

void CSplitterWnd::OnMouseMove(UINT nFlags, CPoint point)
{
    // Moves during a drag are swallowed without any redraw; the panes change only on release.
    if (m_trackingCol < 0 && m_trackingRow < 0)
        CWnd::OnMouseMove(nFlags, point);
}

void CSplitterWnd::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_trackingCol < 0 && m_trackingRow < 0) {
        CWnd::OnLButtonUp(nFlags, point);
        return;
    }
    // The bar's new place sets the ideal size of the pane before it.
    if (m_trackingCol >= 0) {
        CRowColInfo& info = m_colInfo[static_cast<std::size_t>(m_trackingCol)];
        // Starts from the size on screen, not the old ideal, which a limit may have cut: 150 wide,
        // dragged from x 155 to 175, gives 170. The next layout may limit it again.
        info.nIdealSize = std::max(info.nCurSize + point.x - m_trackStart.x, 0);
    }
    if (m_trackingRow >= 0) {
        CRowColInfo& info = m_rowInfo[static_cast<std::size_t>(m_trackingRow)];
        info.nIdealSize = std::max(info.nCurSize + point.y - m_trackStart.y, 0);
    }
    // Both must return to -1, the mark for no drag, or later mouse messages would be taken as part
    // of this one.
    m_trackingCol = m_trackingRow = -1;
    ::ReleaseCapture();
    RecalcLayout();
}

BOOL CSplitterWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // Child windows pass this message up to their parent, so pWnd is compared to leave the cursor
    // over a pane alone.
    if (nHitTest == HTCLIENT && pWnd == this) {
        CPoint point;
        ::GetCursorPos(&point);
        ScreenToClient(&point);
        int col = -1, row = -1;
        HitBar(point, &col, &row);
        if (col >= 0 || row >= 0) {
            ::SetCursor(LoadCursor(nullptr, col >= 0 ? IDC_SIZEWE : IDC_SIZENS));
            // TRUE ends the handling; passing it on would let the class cursor replace the sizing
            // one.
            return TRUE;
        }
    }
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}
