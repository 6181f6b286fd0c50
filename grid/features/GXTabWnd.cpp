/*
 * Keeps several sheet windows behind the tabs of one beam, shows one of them at a time and lends
 * it the two shared scroll bars. Create builds the bars, size box and beam, and CreateSheet or
 * AttachWnd then adds a tab for each sheet. ActivateSheet is the central path: it asks both sheets
 * for leave, saves the old sheet's scroll state in its tab, shows the new sheet, loads the bars
 * from the new tab and lays out again. RecalcLayout places the children around the splitter
 * position, which dragging and OnSize change. Scroll messages and the focus go on to the active
 * sheet, and renaming runs through a temporary edit that SetTabName follows.
 */
#include "grid/features/GXTabWnd.h"

#include "grid/engine/GXAppData.h"
#include "grid/engine/GXClassProcWindow.h"
#include "grid/engine/GXSysColors.h"
#include "grid/engine/GXView.h"
#include "grid/features/GXEditLabelPopup.h"
#include "grid/features/GXTabBeam.h"
#include "grid/features/GXTabInfo.h"
#include "grid/features/GXTabWndInterface.h"
#include "platform/core/Exception.h"
#include "platform/ui/framework/CreateContext.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/DataExchange.h"
#include "platform/ui/framework/Document.h"
#include "platform/ui/framework/Font.h"
#include "platform/ui/framework/FrameWnd.h"
#include "platform/ui/framework/MDIChildWnd.h"
#include "platform/ui/framework/MultiDocTemplate.h"
#include "platform/ui/framework/View.h"
#include "platform/ui/window/InstanceHandle.h"
#include "platform/win32/SysColors.h"
#include "platform/win32/SystemMetrics.h"

#include <algorithm>

namespace {

constexpr char kClassName[] = "CGXTabWnd";
// The library's frame window class, which the tab window's own window is made of.
constexpr char kFrameClassName[] = "GxMdiFrame";
// The module's own splitter cursor; the resources have none, so the system's is used.
constexpr UINT kSplitCursorId = 30980;
// The rename edit is as wide as 15 capital Ws.
constexpr int kEditWidthInW = 15;
// The drag keeps 20 pixels of tabs right of the buttons.
constexpr int kMinTabsWidth = 20;
// Sizes at or past this are no real size.
constexpr int kInvalidSize = 0x7FFF;

// Hands every message to the helper that ties a CGXTabWnd object to a window of this class, so
// such a window needs no C++ code to create it.
LRESULT CALLBACK TabWndClassProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GXAttachClassProcObject<CGXTabWnd>(hWnd, message, wParam, lParam);
}

// Places a child unless it already is there; a scroll bar lies one pixel outside its
// rectangle, so its border overlaps the neighbour, and has a border of its own only when it is
// too thin to show one otherwise.
void PlaceChild(HDWP& hdwp, CWnd* child, CRect rect, BOOL bScrollBar)
{
    // Children that do not exist, such as a size box that was not needed, are skipped, so the
    // layout can name them all without checking.
    if (child == nullptr || child->GetSafeHwnd() == nullptr)
        return;
    if (bScrollBar) {
        // A rectangle of width or height 0 or 1 counts as thin. The layout gives the horizontal
        // bar width 0 when it is switched off.
        const BOOL thin = rect.Width() <= 1 || rect.Height() <= 1;
        child->ModifyStyle(thin ? 0 : WS_BORDER, thin ? WS_BORDER : 0);
        // A bar meant for 206 to 381 is placed from 205 to 382.
        rect.InflateRect(1, 1);
    }
    // The window rectangle comes in screen coordinates and must be turned into the parent's before
    // it can be compared. An unchanged child is left alone, which spares it a move and a repaint.
    CRect now;
    child->GetWindowRect(&now);
    child->GetParent()->ScreenToClient(&now);
    if (now == rect)
        return;
    // DeferWindowPos may hand back a different handle, which the next call has to use; that is why
    // the handle is passed by reference. With a null handle the child is moved at once instead.
    if (hdwp != nullptr)
        hdwp = ::DeferWindowPos(hdwp, child->GetSafeHwnd(), nullptr, rect.left, rect.top,
                                rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    else
        child->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                            SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

IMPLEMENT_DYNCREATE(CGXTabWnd, CWnd)

BEGIN_MESSAGE_MAP(CGXTabWnd, CWnd)
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_SETCURSOR()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_SETFOCUS()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_SETTINGCHANGE()
    ON_MESSAGE(kGXTabActivate, OnTabActivate)
    ON_MESSAGE(kGXTabRename, OnTabRename)
    ON_MESSAGE(kGXTabCanChange, OnTabCanChange)
    ON_MESSAGE(kGXTabAcceptRename, OnAcceptRename)
    ON_MESSAGE(kGXTabCancelRename, OnCancelRename)
END_MESSAGE_MAP()

CGXTabWnd::CGXTabWnd(CRuntimeClass* pBeamClass)
    : m_pBeamClass(pBeamClass != nullptr ? pBeamClass : RUNTIME_CLASS(CGXTabBeam))
{
    // The strip height is 0 until this has run, and every layout and hit test is built on it.
    ReadMetrics();
    m_brFace.CreateSolidBrush(GXGetAppData()->GetSysColorCached(COLOR_BTNFACE));
    // The grids of the sheets find their scroll bars here, and their names on the tabs.
    CGXAppData* app = GXGetAppData();
    app->AddUniquePtr(RUNTIME_CLASS(CGXTabWnd));
    // One listener serves all tab windows, so it is made only when none is set yet.
    if (app->m_pTabNameListener == nullptr)
        app->m_pTabNameListener = new CGXTabWndInterface;
}

// The edits go first, then the window with its children while the beam and other members still
// exist, so messages sent during destruction find their objects. The beam goes last, and its tabs
// with it.
CGXTabWnd::~CGXTabWnd()
{
    m_pEdit.reset();
    m_pClosedEdit.reset();
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
    m_pBeam.reset();
}

// Bars 17 pixels high give a strip of 19. The same number is used as the width of the column that
// holds the vertical bar. Anything that calls this on a living window must lay out again
// afterwards.
void CGXTabWnd::ReadMetrics()
{
    m_cxVScroll = GetSystemMetrics(SM_CXVSCROLL);
    m_cyHScroll = GetSystemMetrics(SM_CYHSCROLL);
    m_cyStrip = m_cyHScroll + 2;
}

BOOL CGXTabWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    // OnEraseBkgnd fills the whole client area, so without this style each erase would paint over
    // the sheet, the beam and the bars.
    cs.style |= WS_CLIPCHILDREN;
    return CWnd::PreCreateWindow(cs);
}

// A frame counts as resizable when it has the thick border; with no parent frame the answer is
// FALSE.
BOOL CGXTabWnd::ParentFrameHasSizeBox() const
{
    const CFrameWnd* frame = GetParentFrame();
    return frame != nullptr && (frame->GetStyle() & WS_THICKFRAME) != 0;
}

// Also called by RecalcLayout for a window that the class procedure made; then the window exists
// already and just the children are added. The children are made with empty rectangles and get
// their places at the first layout.
BOOL CGXTabWnd::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    m_bHasHScroll = (dwStyle & WS_HSCROLL) != 0;
    m_bHasVScroll = (dwStyle & WS_VSCROLL) != 0;
    // The two bits are only a request for the child bars. Left in the style, they would give the
    // window bars of its own as well.
    dwStyle &= ~(WS_HSCROLL | WS_VSCROLL);

    const BOOL hadWindow = GetSafeHwnd() != nullptr;
    // The window starts empty, so a size message during creation carries width 0 and OnSize does
    // not lay out, which would enter Create again before m_bCreated is set.
    if (!hadWindow && !CWnd::CreateEx(0, kFrameClassName, "", dwStyle, CRect(0, 0, 0, 0),
                                      pParentWnd, nID))
        return FALSE;

    // Destroying the window takes along the children made so far, so each later step can simply
    // return this.
    auto fail = [this]() {
        DestroyWindow();
        return FALSE;
    };
    const CRect none(0, 0, 0, 0);
    // Both bars are made even when they are not wanted, because ShowScrollBars only shows or hides
    // them and never creates one.
    if (!m_wndHScroll.Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, none, this, kHorzBarId))
        return fail();
    if (!m_bHasHScroll)
        m_wndHScroll.ShowWindow(SW_HIDE);
    if (!m_wndVScroll.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, none, this, kVertBarId))
        return fail();
    if (!m_bHasVScroll)
        m_wndVScroll.ShowWindow(SW_HIDE);
    // The box needs a resizable frame and at least one bar here, but RecalcLayout gives it a place
    // only while both bars are on.
    if ((m_bHasHScroll || m_bHasVScroll) && ParentFrameHasSizeBox() &&
        !m_wndSizeBox.Create(WS_CHILD | WS_VISIBLE | SBS_SIZEBOX | SBS_SIZEBOXBOTTOMRIGHTALIGN,
                             none, this, kSizeBoxId))
        return fail();

    CObject* object = m_pBeamClass->CreateObject();
    auto* beam = dynamic_cast<CGXTabBeam*>(object);
    // Covers both a class that yields no object and one that is not a tab beam; deleting a null
    // pointer does nothing.
    if (beam == nullptr) {
        delete object;
        return fail();
    }
    m_pBeam.reset(beam);
    if (!m_pBeam->Create(WS_CHILD | WS_VISIBLE, none, this, kBeamId))
        return fail();
    m_pBeam->SetNotifyWindow(this);
    // Set only after every child exists, since RecalcLayout takes it as the sign that it need not
    // call Create.
    m_bCreated = TRUE;
    m_nNextId = kFirstSheetId;
    return TRUE;
}

BOOL CGXTabWnd::CreateWithFirstSheet(CWnd* pParentWnd, CRuntimeClass* pSheetClass,
                                     LPCTSTR pszLabel, CCreateContext* pContext, DWORD dwStyle,
                                     UINT nID)
{
    WNDCLASS wc{};
    // Checked before anything is created, so the exception leaves nothing to undo.
    if (!GetClassInfo(AfxGetInstanceHandle(), "GXWND", &wc))
        AfxThrowNotSupportedException();
    m_pFirstSheetClass = pSheetClass;
    if (!Create(pParentWnd, dwStyle | WS_VISIBLE, nID))
        return FALSE;
    // The window gets its real size before the sheet is made, because CreateSheet works out the
    // sheet's rectangle from the client area.
    CRect client;
    pParentWnd->GetClientRect(&client);
    MoveWindow(&client);
    CWnd* sheet = CreateSheet(pSheetClass, pszLabel, pContext);
    if (sheet == nullptr) {
        DestroyWindow();
        return FALSE;
    }
    // CreateSheet has already activated a first sheet. For the sheet that is active this call asks
    // no permission; it just loads the bars and lays out once more.
    ActivateSheet(sheet);
    return TRUE;
}

// Makes the object, then its window, then the tab, so a failure in either of the first two leaves
// the beam unchanged. Needs a window and a beam, so Create must have succeeded.
CWnd* CGXTabWnd::CreateSheet(CRuntimeClass* pSheetClass, LPCTSTR pszLabel,
                             CCreateContext* pContext, UINT nID)
{
    if (GetSafeHwnd() == nullptr || m_pBeam == nullptr || pSheetClass == nullptr)
        return nullptr;
    // An id given by the caller does not advance the counter, so the caller has to keep it apart
    // from the ids handed out here.
    if (nID == 0)
        nID = m_nNextId++;

    // Declared outside the block because pContext may point to it until the end of the method,
    // where the document template is read from it.
    CCreateContext built;
    const BOOL ownContext = pContext == nullptr;
    if (ownContext) {
        // Without a parent frame the context carries the sheet class alone, and the sheet gets no
        // document.
        if (CFrameWnd* frame = GetParentFrame()) {
            built.m_pCurrentDoc = frame->GetActiveDocument();
            built.m_pLastView = frame->GetActiveView();
            built.m_pCurrentFrame = frame;
            if (built.m_pCurrentDoc != nullptr)
                built.m_pNewDocTemplate = built.m_pCurrentDoc->GetDocTemplate();
        }
        built.m_pNewViewClass = pSheetClass;
        pContext = &built;
    }

    CWnd* sheet = nullptr;
    // A class that does not yield a window is treated like a failed construction: the exception
    // ends here and the caller sees NULL.
    try {
        sheet = dynamic_cast<CWnd*>(pSheetClass->CreateObject());
        if (sheet == nullptr)
            AfxThrowMemoryException();
    } catch (CException* e) {
        e->Delete();
        return nullptr;
    }

    RecalcLayout();
    CRect client;
    GetClientRect(&client);
    // The same rectangle as RecalcLayout gives the active sheet. With a client area of 400 by 300,
    // a strip of 19 and a vertical bar, it is 381 by 281 and, after the one-pixel frame, runs from
    // 1,1 to 380,280.
    CRect area(0, 0, client.right - (m_bHasVScroll ? m_cyStrip : 0), client.bottom - m_cyStrip);
    area.DeflateRect(1, 1);
    const BOOL first = m_pBeam->GetTabCount() == 0;
    // Later sheets stay hidden until ActivateSheet shows them, so a new one does not cover the
    // active sheet.
    const DWORD style = WS_CHILD | (first ? WS_VISIBLE : 0);
    // A view deletes itself with its window; any other window belongs to its tab.
    const BOOL isView = sheet->IsKindOf(RUNTIME_CLASS(CView));
    if (!sheet->Create(nullptr, nullptr, style, area, this, nID, pContext)) {
        if (!isView || sheet->GetSafeHwnd() == nullptr)
            delete sheet;
        return nullptr;
    }
    // Sent only when the context was built here; a caller that passes its own context gets no
    // initial update from this method.
    if (ownContext && isView)
        sheet->SendMessage(WM_INITIALUPDATE);

    // The menu handle travels as the tab's user value and is turned back into a menu in
    // ActivateSheet. It stays 0 when the template is missing or of another kind.
    LPARAM menu = 0;
    if (auto* multi = dynamic_cast<CMultiDocTemplate*>(pContext->m_pNewDocTemplate))
        menu = reinterpret_cast<LPARAM>(multi->m_hMenuShared);
    const int tab = m_pBeam->InsertTab(FALSE, pszLabel, sheet, !isView, -1, menu);
    // Stored at once, so that the first activation finds the sheet's real ranges in the tab and
    // not zeros.
    SaveScrollState(m_pBeam->GetTab(tab));
    if (m_pActivePane == nullptr)
        ActivateSheet(sheet);
    return sheet;
}

// Adds a window that exists already. The rectangle is in this window's client coordinates, so pWnd
// must already be its child, and the tab does not take ownership of it.
void CGXTabWnd::AttachWnd(CWnd* pWnd, LPCTSTR pszLabel)
{
    if (pWnd == nullptr || pWnd->GetSafeHwnd() == nullptr)
        return;
    // A window made through the window class may have no beam yet; the layout creates it. If that
    // fails, there is still no beam and nothing is attached.
    if (!m_bCreated)
        RecalcLayout();
    if (m_pBeam == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    CRect area(0, 0, client.right - (m_bHasVScroll ? m_cyStrip : 0), client.bottom - m_cyStrip);
    area.DeflateRect(1, 1);
    pWnd->MoveWindow(&area);
    const int tab = m_pBeam->InsertTab(FALSE, pszLabel, pWnd, FALSE, -1, 0);
    // The window's own bars: through the window object a grid would reach the shared ones.
    ::ShowScrollBar(pWnd->GetSafeHwnd(), SB_BOTH, FALSE);
    // The first attached window becomes active directly, as there is no sheet to ask or to hide.
    // Later ones keep the visibility they came with.
    if (m_pActivePane == nullptr) {
        m_pActivePane = pWnd;
        pWnd->ShowWindow(SW_SHOW);
        pWnd->SetFocus();
    }
    // Sent once the tab exists, so the index is valid for the sheet. The scroll state is read
    // afterwards and so includes ranges the sheet sets in reply.
    pWnd->SendMessage(kGXTabAttached, static_cast<WPARAM>(tab));
    SaveScrollState(m_pBeam->GetTab(tab));
}

// Places the children from the client size, the strip height and the splitter position. A partial
// layout leaves out the vertical bar and the sheet, which a splitter move does not affect. With
// 400 by 300, a strip of 19, the splitter at 200 and a box of 6, the beam spans 0 to 200, the
// horizontal bar 206 to 381 and the size box 381 to 400, all from 281 down to 300.
void CGXTabWnd::RecalcLayout(BOOL bPartial)
{
    if (GetSafeHwnd() == nullptr)
        return;
    if (!m_bCreated) {
        // A window made through the window class creates its children at the first layout.
        if (!Create(GetParent(), WS_CHILD | WS_HSCROLL | WS_VSCROLL,
                    static_cast<UINT>(GetDlgCtrlID())))
            return;
        m_nNextId = kFirstSheetId;
    }
    CRect client;
    GetClientRect(&client);
    CRect area = client;
    area.bottom -= m_cyStrip;
    if (m_bHasVScroll)
        area.right -= m_cyStrip;
    // An unset splitter starts in the middle. Only the pixel value is set here; OnSize notices the
    // difference and brings the scaled value into line.
    if (m_nSplitterPos <= 0)
        m_nSplitterPos = client.Width() / 2;

    // Five is the most that can move: two bars, the size box, the beam and the active sheet.
    // Collected like this, they move in one step.
    HDWP hdwp = ::BeginDeferWindowPos(5);
    const int hLeft = m_nSplitterPos + m_nSplitterBoxWidth;
    // In a narrow window the splitter box can reach past the right edge; the maximum then gives
    // the bar width 0 instead of a negative one.
    PlaceChild(hdwp, &m_wndHScroll,
               m_bHasHScroll ? CRect(hLeft, area.bottom, std::max(hLeft, area.right), client.bottom)
                             : CRect(hLeft, area.bottom, hLeft, client.bottom),
               TRUE);
    if (!bPartial && m_bHasVScroll)
        PlaceChild(hdwp, &m_wndVScroll, CRect(area.right, client.top, client.right, area.bottom),
                   TRUE);
    if (m_wndSizeBox.GetSafeHwnd() != nullptr && m_bHasHScroll && m_bHasVScroll) {
        PlaceChild(hdwp, &m_wndSizeBox,
                   CRect(area.right, area.bottom, client.right, client.bottom), FALSE);
        // Only a box in the corner of a resizable frame resizes anything.
        BOOL corner = FALSE;
        if (CFrameWnd* frame = GetParentFrame(); frame != nullptr && ParentFrameHasSizeBox()) {
            // Both corners are compared in screen coordinates, as the tab window may lie several
            // windows deep in the frame.
            CRect mine, frameClient;
            GetWindowRect(&mine);
            frame->GetClientRect(&frameClient);
            frame->ClientToScreen(&frameClient);
            corner = mine.BottomRight() == frameClient.BottomRight();
        }
        m_wndSizeBox.EnableWindow(corner);
    }
    PlaceChild(hdwp, m_pBeam.get(),
               CRect(0, area.bottom, m_bHasHScroll ? m_nSplitterPos : client.right,
                     client.bottom),
               FALSE);
    CRect sheet = area;
    sheet.DeflateRect(1, 1);
    if (!bPartial && m_pActivePane != nullptr)
        PlaceChild(hdwp, m_pActivePane, sheet, FALSE);
    if (hdwp != nullptr)
        ::EndDeferWindowPos(hdwp);
    // PlaceChild sends nothing when the sheet already has its rectangle, so the size is always
    // sent by hand, after the moves are done.
    if (!bPartial && m_pActivePane != nullptr && m_pActivePane->GetSafeHwnd() != nullptr)
        m_pActivePane->SendMessage(WM_SIZE, SIZE_RESTORED,
                                   MAKELPARAM(sheet.Width(), sheet.Height()));
}

// ---- sheets

void CGXTabWnd::SaveScrollState(CGXTabInfo& tab)
{
    CWnd* wnd = tab.pExtra;
    if (wnd == nullptr || wnd->GetSafeHwnd() == nullptr)
        return;
    const auto read = [wnd](int bar, SCROLLINFO& info, int& pos) {
        info = SCROLLINFO{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
        // When the full information cannot be had, the range alone is taken.
        if (!wnd->GetScrollInfo(bar, &info, SIF_ALL)) {
            int minPos = 0;
            int maxPos = 0;
            wnd->GetScrollRange(bar, &minPos, &maxPos);
            info.nMin = minPos;
            info.nMax = maxPos;
        }
        // Kept apart from the structure, and RestoreScrollState uses this value in place of nPos.
        pos = wnd->GetScrollPos(bar);
    };
    read(SB_VERT, tab.sbInfoVert, tab.nVertPos);
    read(SB_HORZ, tab.sbInfoHorz, tab.nHorzPos);
}

void CGXTabWnd::RestoreScrollState(const CGXTabInfo& tab)
{
    // The structure is taken by value, since size, mask and position are changed before use and
    // the tab's copy must stay as it was.
    const auto restore = [](CScrollBar& bar, SCROLLINFO info, int pos) {
        if (bar.GetSafeHwnd() == nullptr)
            return;
        if (info.nMax > info.nMin) {
            // Enabled before the range is set, so that SIF_DISABLENOSCROLL can still grey the bar,
            // rather than hide it, when one page covers the whole range.
            bar.EnableScrollBar(ESB_ENABLE_BOTH);
            info.cbSize = sizeof(SCROLLINFO);
            info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
            info.nPos = pos;
            bar.SetScrollInfo(&info, TRUE);
        } else {
            // An empty range, such as 0 to 0, leaves nothing to scroll; the bar stays in place
            // with its arrows disabled.
            bar.EnableScrollBar(ESB_DISABLE_BOTH);
        }
    };
    restore(m_wndVScroll, tab.sbInfoVert, tab.nVertPos);
    restore(m_wndHScroll, tab.sbInfoHorz, tab.nHorzPos);
}

// Does nothing for a window without a tab, or when either sheet refuses the change. Calling it for
// the active sheet skips the questions and the saving and just refreshes bars, focus and layout.
void CGXTabWnd::ActivateSheet(CWnd* pWnd)
{
    if (m_pBeam == nullptr || pWnd == nullptr)
        return;
    const int tab = m_pBeam->FindTab(pWnd);
    if (tab < 0)
        return;
    if (m_pActivePane != nullptr && m_pActivePane != pWnd) {
        if (OnTabCanChange(static_cast<WPARAM>(tab), 0) != 0)
            return;
        // Must come before RestoreScrollState, which overwrites the shared bars the old sheet has
        // been using.
        const int old = m_pBeam->FindTab(m_pActivePane);
        if (old >= 0)
            SaveScrollState(m_pBeam->GetTab(old));
        m_pActivePane->ShowWindow(SW_HIDE);
    }
    m_pBeam->MakeTabVisible(tab);
    m_pBeam->SetCurrentTab(tab);
    // Set before the sheet is shown and focused, so that code running on those messages already
    // sees the new active sheet.
    m_pActivePane = pWnd;
    pWnd->ShowWindow(SW_SHOW);
    pWnd->SetFocus();
    if (auto* view = dynamic_cast<CView*>(pWnd)) {
        if (CFrameWnd* frame = GetParentFrame()) {
            frame->SetActiveView(view);
            // The template's menu kept with the tab goes with the sheet.
            const auto menu = reinterpret_cast<HMENU>(m_pBeam->GetTab(tab).lUserValue);
            if (auto* child = dynamic_cast<CMDIChildWnd*>(frame); child != nullptr && menu)
                child->OnUpdateFrameMenu(TRUE, view, menu);
        }
    }
    RestoreScrollState(m_pBeam->GetTab(tab));
    pWnd->Invalidate();
    // Hidden sheets are not laid out, so this one may still have the rectangle of an earlier
    // window size.
    RecalcLayout();
}

void CGXTabWnd::ActivateSheetByIndex(int nTab)
{
    if (m_pBeam != nullptr && nTab >= 0 && nTab < m_pBeam->GetTabCount())
        ActivateSheet(m_pBeam->GetTab(nTab).pExtra);
}

// The last remaining sheet is never deleted, so the beam does not become empty this way.
void CGXTabWnd::DeleteSheet(CWnd* pWnd)
{
    if (m_pBeam == nullptr)
        return;
    const int tab = m_pBeam->FindTab(pWnd);
    const int count = m_pBeam->GetTabCount();
    if (count <= 1 || tab < 0)
        return;
    const int current = m_pBeam->GetCurrentTab();
    // The current index, held to the last one left after the deletion. With four tabs, deleting
    // current tab 1 keeps index 1, now the sheet that followed; deleting current tab 3 gives 2.
    const int next = current < count - 2 ? current : count - 2;
    const int first = m_pBeam->GetFirstVisibleTab();
    // A window its tab owns goes with the tab; any other (a view) deletes itself.
    if (!m_pBeam->GetTab(tab).bDeleteExtra && pWnd->GetSafeHwnd() != nullptr)
        pWnd->DestroyWindow();
    m_pBeam->DeleteTab(tab);
    // The old pointer may name a window that is gone. Cleared, it keeps ActivateSheet from asking,
    // saving or hiding that window.
    m_pActivePane = nullptr;
    // The beam keeps its scrolled position, but never starts to the right of the tab about to
    // become active.
    m_pBeam->SetFirstVisibleTab(std::min(first, next));
    ActivateSheetByIndex(next);
}

void CGXTabWnd::DeleteSheetByIndex(int nTab)
{
    if (m_pBeam != nullptr && nTab >= 0 && nTab < m_pBeam->GetTabCount())
        DeleteSheet(m_pBeam->GetTab(nTab).pExtra);
}

// A null name gives an empty label. The sheet is told after the label is stored, so it can read
// the new name back during the message.
void CGXTabWnd::SetTabName(int nTab, LPCTSTR pszName, BOOL bNotify)
{
    if (m_pBeam == nullptr || nTab < 0 || nTab >= m_pBeam->GetTabCount())
        return;
    CGXTabInfo& tab = m_pBeam->GetTab(nTab);
    tab.sLabel = pszName != nullptr ? pszName : "";
    m_pBeam->UpdateTabWidth(nTab);
    if (bNotify && tab.pExtra != nullptr && tab.pExtra->GetSafeHwnd() != nullptr)
        tab.pExtra->SendMessage(kGXTabWndActivate, static_cast<WPARAM>(nTab));
}

void CGXTabWnd::SetTabNameOfWindow(CWnd* pWnd, LPCTSTR pszName, BOOL bNotify)
{
    // A window without a tab gives a negative index, which SetTabName ignores.
    if (m_pBeam != nullptr)
        SetTabName(m_pBeam->FindTab(pWnd), pszName, bNotify);
}

CString CGXTabWnd::GetTabName(int nTab)
{
    if (m_pBeam == nullptr || nTab < 0 || nTab >= m_pBeam->GetTabCount())
        return CString();
    return m_pBeam->GetTab(nTab).sLabel;
}

CString CGXTabWnd::GetTabNameOfWindow(CWnd* pWnd)
{
    return m_pBeam != nullptr ? GetTabName(m_pBeam->FindTab(pWnd)) : CString();
}

// The flags decide how the layout divides the area, so the beam or the sheet takes over the room
// of a hidden bar. Create sets both flags afresh from its style, so a call before it has no
// lasting effect.
void CGXTabWnd::ShowScrollBars(int nWhich, BOOL bShow)
{
    if (nWhich == SB_HORZ || nWhich == SB_BOTH) {
        m_bHasHScroll = bShow;
        if (m_wndHScroll.GetSafeHwnd() != nullptr)
            m_wndHScroll.ShowWindow(bShow ? SW_SHOW : SW_HIDE);
    }
    if (nWhich == SB_VERT || nWhich == SB_BOTH) {
        m_bHasVScroll = bShow;
        if (m_wndVScroll.GetSafeHwnd() != nullptr)
            m_wndVScroll.ShowWindow(bShow ? SW_SHOW : SW_HIDE);
    }
    RecalcLayout();
    if (GetSafeHwnd() != nullptr)
        Invalidate();
}

// ---- messages of the beam

LRESULT CGXTabWnd::OnTabCanChange(WPARAM wParam, LPARAM)
{
    // Any result other than 0 forbids the change, and an index past the last tab is refused as
    // well.
    if (m_pBeam == nullptr || static_cast<int>(wParam) >= m_pBeam->GetTabCount())
        return 1;
    CWnd* next = m_pBeam->GetTab(static_cast<int>(wParam)).pExtra;
    if (m_pActivePane == nullptr || next == m_pActivePane)
        return 0;
    // The active sheet is asked with 0 whether it can be left, then the next one with 1 whether it
    // can be entered. Both must answer 0, and the second is not asked once the first refuses.
    if (m_pActivePane->SendMessage(kGXTabWndCanDeactivate, 0) == 0 &&
        (next == nullptr || next->SendMessage(kGXTabWndCanDeactivate, 1) == 0))
        return 0;
    m_pActivePane->SetFocus();
    return 1;
}

LRESULT CGXTabWnd::OnTabActivate(WPARAM wParam, LPARAM)
{
    if (m_pBeam == nullptr || static_cast<int>(wParam) >= m_pBeam->GetTabCount())
        return 0;
    CWnd* wnd = m_pBeam->GetTab(static_cast<int>(wParam)).pExtra;
    if (wnd != m_pActivePane) {
        ActivateSheet(wnd);
        return 0;
    }
    // The click that starts a rename must leave the focus where the edit will take it.
    MSG msg;
    // The message is only looked at and stays queued for OnTabRename.
    if (::PeekMessage(&msg, m_hWnd, kGXTabRename, kGXTabRename, PM_NOREMOVE))
        return 0;
    if (wnd == nullptr)
        return 0;
    // A click on the tab of the sheet already shown brings the focus and the frame's active view
    // back to it.
    if (auto* view = dynamic_cast<CView*>(wnd))
        if (CFrameWnd* frame = GetParentFrame())
            frame->SetActiveView(view);
    wnd->SetFocus();
    wnd->Invalidate();
    return 0;
}

LRESULT CGXTabWnd::OnTabRename(WPARAM wParam, LPARAM)
{
    const int nTab = static_cast<int>(wParam);
    // One rename at a time: while an edit is open, further requests are dropped.
    if (m_pEdit != nullptr || m_pBeam == nullptr || nTab < 0 || nTab >= m_pBeam->GetTabCount())
        return 0;
    CGXTabInfo& tab = m_pBeam->GetTab(nTab);
    // Here 0 means no, unlike the kGXTabWndCanDeactivate question, so a sheet has to answer with
    // another value to let its tab be renamed.
    if (tab.pExtra != nullptr && tab.pExtra->SendMessage(kGXTabWndCanActivate, wParam) == 0)
        return 0;

    int widthW = 0;
    int textHeight = 0;
    {
        // Measured with the font the edit will use. The old font goes back into the context before
        // the context is released.
        CClientDC dc(m_pBeam.get());
        CFont* old = dc.SelectObject(m_pBeam->GetNormalFont());
        widthW = dc.GetTextExtent("W", 1).cx;
        TEXTMETRIC tm{};
        dc.GetTextMetrics(&tm);
        textHeight = tm.tmHeight;
        dc.SelectObject(old);
    }
    CRect client;
    GetClientRect(&client);
    const int frame = GetSystemMetrics(SM_CYDLGFRAME);
    int width = kEditWidthInW * widthW;
    // The beam starts at x 0 of this window, so the tab's offset can be used here unchanged.
    int left = m_pBeam->GetTabOffset(nTab);
    // An edit that would stick out is moved left, and cut only if it is still too wide. With W 11
    // pixels wide the edit is 165; at 300 in a client width of 400 it moves to 235, and in a width
    // of 100 it starts at 0 and is cut to 100.
    if (left + width > client.right)
        left = client.right - width;
    if (left < 0) {
        left = 0;
        width = std::min(width, client.right);
    }
    // With a frame of 3, text 13 high and a client bottom of 300, the edit runs from 268 to 293.
    const int top = std::max(0, client.bottom - 2 * (frame + textHeight));
    const CRect rect(left, top, left + width, top + 4 * frame + textHeight);

    m_pClosedEdit.reset();
    auto edit = std::make_unique<CGXEditLabelPopup>();
    if (!edit->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, rect, this,
                      CGXEditLabelPopup::kEditId))
        return 0;
    edit->SendMessage(WM_SETFONT,
                      reinterpret_cast<WPARAM>(m_pBeam->GetNormalFont()->GetSafeHandle()), FALSE);
    edit->SetWindowText(tab.sLabel);
    // Typing replaces the old name.
    edit->SetSel(0, -1);
    // Stored only after it was created, so a failure leaves no rename open, and before it takes
    // the focus, so a cancel sent meanwhile finds it.
    m_pEdit = std::move(edit);
    m_pEdit->SetFocus();
    return 0;
}

void CGXTabWnd::CloseRenameEdit()
{
    if (m_pEdit == nullptr)
        return;
    // Taken out first: destroying the focused edit makes it ask to cancel once more.
    m_pClosedEdit = std::move(m_pEdit);
    // Read before the window is destroyed, which would take the focus away. The sheet gets the
    // focus only if the edit had it, so a close caused by resizing does not pull it from another
    // window.
    const BOOL hadFocus = CWnd::GetFocus() == m_pClosedEdit.get();
    if (m_pClosedEdit->GetSafeHwnd() != nullptr)
        m_pClosedEdit->DestroyWindow();
    if (hadFocus && m_pActivePane != nullptr && m_pActivePane->GetSafeHwnd() != nullptr)
        m_pActivePane->SetFocus();
}

LRESULT CGXTabWnd::OnAcceptRename(WPARAM, LPARAM)
{
    if (m_pEdit == nullptr || m_pBeam == nullptr)
        return 0;
    CString name;
    // The text has to be fetched before closing, which destroys the edit's window.
    m_pEdit->GetWindowText(name);
    CloseRenameEdit();
    SetTabName(m_pBeam->GetCurrentTab(), name, TRUE);
    return 0;
}

LRESULT CGXTabWnd::OnCancelRename(WPARAM, LPARAM)
{
    CloseRenameEdit();
    return 0;
}

// ---- size, splitter, paint

void CGXTabWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // The edit was placed for the old size.
    CloseRenameEdit();
    // Painting is locked during the layout and released below under the same test, so the two
    // messages stay paired.
    if (m_pActivePane != nullptr && m_pActivePane->GetSafeHwnd() != nullptr)
        m_pActivePane->SendMessage(kGXLockPaint, 1);
    if (nType != SIZE_MINIMIZED && cx > 0 && cy > 0 && cx < kInvalidSize && cy < kInvalidSize) {
        if (m_nSplitterPos > 0) {
            // The scaled value carries fractions of a pixel from one resize to the next. It is
            // renewed from the pixel position when the two disagree, as after the default set in
            // RecalcLayout.
            if (m_nSplitterPos100 / 100 != m_nSplitterPos)
                m_nSplitterPos100 = m_nSplitterPos * 100;
            if (m_nLastWidth > 0) {
                const int buttons = m_pBeam != nullptr ? m_pBeam->GetButtonAreaWidth() : 0;
                // Only the part of the split beyond a fixed offset grows with the window. With
                // buttons 60 wide the offset is 4000, or 40 pixels; a split at 200 in a width of
                // 400 becomes 600 * 16000 / 400 + 4000 = 28000 at width 600, which is 280. The
                // product is formed in 64 bits, as it could overflow an int.
                const LONGLONG m = buttons * 100LL - 2000;
                m_nSplitterPos100 = static_cast<int>(
                    LONGLONG{cx} * (m_nSplitterPos100 - m) / m_nLastWidth + m);
            }
        } else {
            m_nSplitterPos100 = cx / 2 * 100;
        }
        m_nSplitterPos = m_nSplitterPos100 / 100;
        // Remembered for real sizes only, so minimizing and restoring does not shift the splitter.
        m_nLastWidth = cx;
        RecalcLayout();
        Invalidate();
    }
    if (m_pActivePane != nullptr && m_pActivePane->GetSafeHwnd() != nullptr) {
        // The sheet hears its size after the lock is gone, even when the layout was skipped.
        m_pActivePane->SendMessage(kGXLockPaint, 0);
        CRect client;
        m_pActivePane->GetClientRect(&client);
        m_pActivePane->SendMessage(WM_SIZE, SIZE_RESTORED,
                                   MAKELPARAM(client.Width(), client.Height()));
    }
}

CRect CGXTabWnd::SplitterBoxRect() const
{
    CRect client;
    GetClientRect(&client);
    return CRect(m_nSplitterPos, client.bottom - m_cyStrip,
                 m_nSplitterPos + m_nSplitterBoxWidth, client.bottom);
}

// Keeps the box between the beam's buttons and the right end. With width 400, a strip of 19 and
// buttons 60 wide, x is held to 80 to 362. The lower limit is applied last and so wins when the
// window is too narrow for both.
void CGXTabWnd::MoveSplitter(int x)
{
    CRect client;
    GetClientRect(&client);
    const int buttons = m_pBeam != nullptr ? m_pBeam->GetButtonAreaWidth() : 0;
    x = std::min(x, client.Width() - 2 * m_cyStrip);
    x = std::max(x, buttons + kMinTabsWidth);
    if (x == m_nSplitterPos)
        return;
    // The box is invalidated at its old place here and at its new place after the move, so no
    // lines of it remain behind.
    InvalidateRect(SplitterBoxRect());
    if (m_pBeam != nullptr)
        m_pBeam->SetRepaintFrom(std::min(x, m_nSplitterPos));
    m_nSplitterPos = x;
    // Keeps the scaled value in step, so that the next resize starts from the dragged position.
    m_nSplitterPos100 = x * 100;
    RecalcLayout(TRUE);
    InvalidateRect(SplitterBoxRect());
}

void CGXTabWnd::OnLButtonDown(UINT nFlags, CPoint point)
{
    // Without the horizontal bar the beam fills the strip, and there is no box to drag.
    if (m_bHasHScroll && SplitterBoxRect().PtInRect(point)) {
        // With the mouse captured, the drag goes on when the pointer leaves the window.
        SetCapture();
        m_bTracking = TRUE;
        return;
    }
    CWnd::OnLButtonDown(nFlags, point);
}

void CGXTabWnd::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_bTracking) {
        MoveSplitter(point.x);
        // Repaints the beam at once, so the tabs follow the pointer and do not wait for the queue.
        if (m_pBeam != nullptr)
            m_pBeam->UpdateWindow();
        return;
    }
    CWnd::OnMouseMove(nFlags, point);
}

void CGXTabWnd::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (!m_bTracking) {
        CWnd::OnLButtonUp(nFlags, point);
        return;
    }
    // Cleared before the capture is released, so that nothing that follows from the release counts
    // as dragging.
    m_bTracking = FALSE;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    MoveSplitter(point.x);
    if (m_pBeam != nullptr) {
        // UpdateWindow paints immediately, so this value holds for one full repaint and the next
        // one applies to those after it.
        m_pBeam->SetRepaintFrom(-2);
        m_pBeam->Invalidate();
        m_pBeam->UpdateWindow();
        m_pBeam->SetRepaintFrom(-1);
    }
}

BOOL CGXTabWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    // Child windows pass this message up to their parent; the test for this window leaves them
    // their own cursors.
    if (pWnd == this && m_bHasHScroll && (m_bTracking || SplitterBoxRect().PtInRect(point))) {
        if (m_hcurSplit == nullptr) {
            // Loaded at the first need and kept for later calls.
            m_hcurSplit = ::LoadCursor(AfxGetInstanceHandle(), MAKEINTRESOURCE(kSplitCursorId));
            if (m_hcurSplit == nullptr)
                m_hcurSplit = ::LoadCursor(nullptr, IDC_SIZEWE);
        }
        ::SetCursor(m_hcurSplit);
        return TRUE;
    }
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CGXTabWnd::OnPaint()
{
    CPaintDC dc(this);
    if (m_bHasHScroll) {
        const CRect box = SplitterBoxRect();
        const CGXAppData* app = GXGetAppData();
        // Five lines in a box six pixels wide: for a box at 200 they fill 200 to 204, and 205
        // keeps the erased face colour.
        const COLORREF lines[5] = {RGB(0, 0, 0), app->GetSysColorCached(COLOR_BTNHIGHLIGHT),
                                   app->GetSysColorCached(COLOR_BTNFACE),
                                   app->GetSysColorCached(COLOR_BTNSHADOW), RGB(0, 0, 0)};
        for (int i = 0; i < 5; ++i)
            dc.FillSolidRect(box.left + i, box.top, 1, box.Height(), lines[i]);
    }
    if (m_bDraw3dBorder || (GetExStyle() & WS_EX_CLIENTEDGE)) {
        // The border lies one pixel outside this window, so it has to be drawn on the parent.
        // Shadow at top and left with highlight at bottom and right makes the window look sunken.
        if (CWnd* parent = GetParent()) {
            CRect rect;
            GetWindowRect(&rect);
            parent->ScreenToClient(&rect);
            rect.InflateRect(1, 1);
            CClientDC parentDC(parent);
            const CGXAppData* app = GXGetAppData();
            parentDC.Draw3dRect(&rect, app->GetSysColorCached(COLOR_BTNSHADOW),
                                app->GetSysColorCached(COLOR_BTNHIGHLIGHT));
        }
    }
}

BOOL CGXTabWnd::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    // The sheet and the children cover the rest; the corner and the sheet's one-pixel frame
    // show the face colour.
    pDC->FillRect(&client, &m_brFace);
    // Tells the system that the background is done, so OnPaint need not erase it.
    return TRUE;
}

// ---- forwarding

void CGXTabWnd::OnHScroll(UINT, UINT, CScrollBar*)
{
    CloseRenameEdit();
    if (m_pActivePane != nullptr) {
        // The original parameters are passed on unchanged, so the sheet receives the message just
        // as the shared bar sent it.
        const MSG* msg = GetCurrentMessage();
        m_pActivePane->SendMessage(WM_HSCROLL, msg->wParam, msg->lParam);
    }
}

void CGXTabWnd::OnVScroll(UINT, UINT, CScrollBar*)
{
    CloseRenameEdit();
    if (m_pActivePane != nullptr) {
        const MSG* msg = GetCurrentMessage();
        m_pActivePane->SendMessage(WM_VSCROLL, msg->wParam, msg->lParam);
    }
}

void CGXTabWnd::OnSetFocus(CWnd* pOldWnd)
{
    CWnd::OnSetFocus(pOldWnd);
    // The tab window does not keep the focus while it has an active sheet, so keys reach the
    // sheet.
    if (m_pActivePane != nullptr && m_pActivePane->GetSafeHwnd() != nullptr)
        m_pActivePane->SetFocus();
}

void CGXTabWnd::OnSysColorChange()
{
    CWnd::OnSysColorChange();
    // The cached colours must be refreshed first, or the new brush would get the old face colour.
    GXGetSysColors()->UpdateSysColors();
    // The brush object has to give up its old handle before it can take a new one.
    m_brFace.DeleteObject();
    m_brFace.CreateSolidBrush(GXGetAppData()->GetSysColorCached(COLOR_BTNFACE));
    Invalidate();
}

void CGXTabWnd::OnSettingChange(UINT uFlags, LPCSTR lpszSection)
{
    CWnd::OnSettingChange(uFlags, lpszSection);
    // The user may have changed the scroll bar size, so the strip is measured again before the
    // layout uses it.
    ReadMetrics();
    RecalcLayout();
}

// ---- the window class

void CGXTabWnd::PostNcDestroy()
{
    // The object may be gone after this call, so nothing may follow that touches it.
    GXDeleteIfMadeByClassProc(this);
}

LPCTSTR CGXTabWnd::RegisterWndClass(HINSTANCE hInstance)
{
    return GXRegisterClassProcWndClass(hInstance, kClassName, &TabWndClassProc);
}

BOOL CGXTabWnd::UnregisterWndClass(HINSTANCE hInstance)
{
    // Windows refuses this while a window of the class still exists, and the result is then FALSE.
    return ::UnregisterClass(kClassName, hInstance);
}

void GXValidateTabWnd(CDataExchange* pDX, CGXTabWnd* pTabWnd)
{
    // Loading data into the dialog needs no consent; only saving can be refused.
    if (!pDX->m_bSaveAndValidate || pTabWnd == nullptr)
        return;
    // Has to come before Fail, which returns the focus to the control prepared last.
    pDX->PrepareCtrl(pTabWnd->GetDlgCtrlID());
    CWnd* sheet = pTabWnd->GetActiveSheet();
    if (sheet != nullptr && sheet->SendMessage(kGXTabWndCanDeactivate, 0) != 0)
        pDX->Fail();
}
