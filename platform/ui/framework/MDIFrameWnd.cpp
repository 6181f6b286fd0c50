/*
 * Implements both the main frame of an MDI program and the window procedure of the MDI client it
 * holds. The frame's methods send WM_MDI messages to the client, which activates, arranges, cycles
 * and destroys children and reports back through WM_MDIACTIVATE. Two maps keyed by client handle
 * hold the shared state, the active child and the popup with the window list, and are cleared when
 * the client goes. Title, menu and activation changes rebuild that list. Commands and keys are
 * offered to the active child before the frame handles them itself.
 */
#include "platform/ui/framework/MDIFrameWnd.h"

#include "platform/ui/window/Accelerator.h"
#include "platform/ui/window/FrameworkIds.h"
#include "platform/ui/framework/DocTemplate.h"
#include "platform/ui/framework/Document.h"
#include "platform/ui/framework/MDIChildWnd.h"
#include "platform/ui/framework/Menu.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/ui/window/UiServices.h"
#include "platform/win32/SysColors.h"

#include <algorithm>
#include <map>
#include <vector>

IMPLEMENT_DYNAMIC(CMDIFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
    ON_WM_CLOSE()
    ON_COMMAND(ID_WINDOW_NEW, OnWindowNew)
    ON_COMMAND_EX_RANGE(ID_WINDOW_ARRANGE, ID_WINDOW_TILE_VERT, OnMDIWindowCmd)
    ON_UPDATE_COMMAND_UI_RANGE(ID_WINDOW_ARRANGE, ID_WINDOW_TILE_VERT, OnUpdateMDIWindowCmd)
END_MESSAGE_MAP()

namespace {

// The MDI client keeps which child is active; a child's z-order among its siblings is the
// activation order (the active child on top).
std::map<HWND, HWND>& ActiveChildren()
{
    static std::map<HWND, HWND> active;
    return active;
}

// The popup each MDI client lists its children in, and whether it added the separator.
struct CWindowList
{
    // Borrowed: the popup belongs to a menu bar and is not destroyed here, so it may vanish before
    // the client does.
    HMENU hMenu = nullptr;
    bool separatorAdded = false;
};

std::map<HWND, CWindowList>& WindowLists()
{
    static std::map<HWND, CWindowList> lists;
    return lists;
}

constexpr UINT kFirstChildId = AFX_IDM_FIRST_MDICHILD;
// Nine entries keep each number, which is also the shortcut key, to a single digit.
constexpr int kMaxListed = 9;

// Returns a copy, from the top of the z-order to the bottom. Callers move, activate or destroy
// windows as they go, which would upset a walk along the live sibling chain.
std::vector<HWND> ChildrenOf(HWND hClient)
{
    std::vector<HWND> children;
    for (HWND h = ::GetTopWindow(hClient); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT))
        children.push_back(h);
    return children;
}

// The children in the order they were made (handles only grow), which is the list's order.
std::vector<HWND> ListedChildren(HWND hClient)
{
    std::vector<HWND> children;
    for (HWND h : ChildrenOf(hClient)) {
        // Hidden children get no entry and take no number.
        if (::IsWindowVisible(h))
            children.push_back(h);
    }
    // OnCommand turns an entry's number back into a window with this same order, so the two must
    // not differ.
    std::sort(children.begin(), children.end(), [](HWND a, HWND b) {
        return reinterpret_cast<std::uintptr_t>(a) < reinterpret_cast<std::uintptr_t>(b);
    });
    // A tenth child is left out of the list, even when it is the active one.
    if (children.size() > static_cast<std::size_t>(kMaxListed))
        children.resize(static_cast<std::size_t>(kMaxListed));
    return children;
}

// Rebuilds the client's entries at the end of its popup from scratch; with fill false it only
// takes them out. Without a known popup, or when the popup has been destroyed, it does nothing.
void RefreshWindowList(HWND hClient, bool fill = true)
{
    const auto it = WindowLists().find(hClient);
    if (it == WindowLists().end() || !::IsMenu(it->second.hMenu))
        return;
    CWindowList& list = it->second;
    // Take the old entries off the end, then the separator put before them.
    for (int n = ::GetMenuItemCount(list.hMenu); n > 0; --n) {
        // Only trailing items with the list's own IDs are removed; the first other item from the
        // end stops the loop.
        const UINT id = ::GetMenuItemID(list.hMenu, n - 1);
        if (id < kFirstChildId || id >= kFirstChildId + kMaxListed)
            break;
        ::DeleteMenu(list.hMenu, static_cast<UINT>(n - 1), MF_BYPOSITION);
    }
    // The flag tells the list's separator from one that belongs to the menu itself, which must
    // stay.
    if (list.separatorAdded) {
        const int n = ::GetMenuItemCount(list.hMenu);
        if (n > 0 && (::GetMenuState(list.hMenu, static_cast<UINT>(n - 1), MF_BYPOSITION) & MF_SEPARATOR))
            ::DeleteMenu(list.hMenu, static_cast<UINT>(n - 1), MF_BYPOSITION);
        list.separatorAdded = false;
    }
    const std::vector<HWND> children = fill ? ListedChildren(hClient) : std::vector<HWND>{};
    // With no children to list, the popup is left without a dangling separator.
    if (children.empty())
        return;
    ::AppendMenu(list.hMenu, MF_SEPARATOR, 0, nullptr);
    list.separatorAdded = true;
    const HWND active = ActiveChildren()[hClient];
    for (std::size_t i = 0; i < children.size(); ++i) {
        char title[256] = {};
        ::GetWindowText(children[i], title, static_cast<int>(sizeof(title)));
        CString text;
        // The first child, titled "Report", becomes "&1 Report", so the key 1 picks it while the
        // popup is open.
        text.Format("&%d %s", static_cast<int>(i + 1), title);
        ::AppendMenu(list.hMenu, MF_STRING | (children[i] == active ? MF_CHECKED : MF_UNCHECKED),
                     kFirstChildId + static_cast<UINT>(i), text);
    }
}

// Moves activation from one child to another: the record first, then the old child, then the new
// one, and the window list last. A null hChild only deactivates the old child.
void Activate(HWND hClient, HWND hChild)
{
    HWND& active = ActiveChildren()[hClient];
    const HWND old = active;
    // Asking for the child that is already active ends here, so handlers that repeat the request
    // during the change do not start it over.
    if (old == hChild)
        return;
    // Recorded before any message goes out, so a handler that calls MDIGetActive already gets the
    // new child.
    active = hChild;
    // The old child may have been destroyed since it was recorded.
    if (old != nullptr && ::IsWindow(old)) {
        ::SendMessage(old, WM_NCACTIVATE, FALSE, 0);
        ::SendMessage(old, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old),
                      reinterpret_cast<LPARAM>(hChild));
    }
    if (hChild != nullptr) {
        ::SendMessage(hChild, WM_NCACTIVATE, TRUE, 0);
        ::SetWindowPos(hChild, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        ::SendMessage(hChild, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old),
                      reinterpret_cast<LPARAM>(hChild));
        // The child takes the focus, which its frame hands to the active view.
        const HWND focus = ::GetFocus();
        // Focus that already lies inside the child, for instance in a control just clicked, is
        // left where it is.
        if (focus != hChild && !::IsChild(hChild, focus))
            ::SetFocus(hChild);
    }
    RefreshWindowList(hClient);
}

// Lays out the children as full-width rows when tiling, or as a diagonal cascade. In a client 600
// high, three tiled children get 200 each, at 0, 200 and 400; cascaded, the third starts at (48,
// 48).
void Arrange(HWND hClient, bool tile)
{
    const std::vector<HWND> children = ChildrenOf(hClient);
    RECT client{};
    ::GetClientRect(hClient, &client);
    const int n = static_cast<int>(children.size());
    for (int i = 0; i < n; ++i) {
        // Bottom of the z-order first, so the active child ends on top and last.
        const HWND h = children[static_cast<std::size_t>(n - 1 - i)];
        // Arranged windows are normal ones: a maximised child is restored first.
        if (::IsZoomed(h))
            ::ShowWindow(h, SW_RESTORE);
        if (tile) {
            // Integer division: three children in a height of 500 get 166 each, and 2 pixels stay
            // free at the bottom.
            const int height = n > 0 ? client.bottom / n : client.bottom;
            ::MoveWindow(h, 0, i * height, client.right, height, TRUE);
        } else {
            const int step = 24;
            ::MoveWindow(h, i * step, i * step, client.right * 3 / 4, client.bottom * 3 / 4, TRUE);
        }
    }
}

// The client's window procedure. Cases that return have answered the message in full; those that
// break, WM_SIZE and WM_NCDESTROY, still go on to DefWindowProc.
LRESULT CALLBACK MdiClientProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_MDIACTIVATE:
        Activate(hWnd, reinterpret_cast<HWND>(wParam));
        return 0;
    case WM_MDIGETACTIVE: {
        // A recorded handle whose window no longer exists is reported as no active child.
        HWND active = ActiveChildren()[hWnd];
        if (active != nullptr && !::IsWindow(active))
            active = nullptr;
        // The flag is written even when no child is active, and is then FALSE.
        if (lParam != 0)
            *reinterpret_cast<BOOL*>(lParam) = active != nullptr && ::IsZoomed(active);
        return reinterpret_cast<LRESULT>(active);
    }
    case WM_MDIDESTROY: {
        const auto hChild = reinterpret_cast<HWND>(wParam);
        // Destroying an inactive child leaves the activation alone; only the active one needs a
        // successor.
        if (ActiveChildren()[hWnd] == hChild) {
            // The next child in z-order becomes active before this one goes.
            HWND next = nullptr;
            for (HWND h : ChildrenOf(hWnd)) {
                if (h != hChild && ::IsWindowVisible(h)) {
                    next = h;
                    break;
                }
            }
            if (next != nullptr) {
                Activate(hWnd, next);
            } else {
                // Cleared before the message, so the child's handlers find no active child. The
                // zero lParam tells the child that none follows, upon which it puts back the main
                // frame's default menu.
                ActiveChildren()[hWnd] = nullptr;
                ::SendMessage(hChild, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(hChild), 0);
            }
        }
        ::DestroyWindow(hChild);
        // Done after the window is gone, so it no longer gets an entry.
        RefreshWindowList(hWnd);
        return 0;
    }
    case WM_MDINEXT: {
        // The next child is the one below the active child, which goes to the bottom, so
        // the children take their turns; the previous one is the bottom one. (The two were
        // the other way round, which only showed with three children or more.)
        std::vector<HWND> children;
        for (HWND h : ChildrenOf(hWnd)) {
            if (::IsWindowVisible(h))
                children.push_back(h);
        }
        if (children.size() < 2)
            return 0;
        // Relies on the active child being at the top of the z-order, where Activate puts it.
        const HWND current = children.front();
        // From top to bottom A, B, C: next activates B and sends A to the bottom, giving B, C, A.
        // Previous activates the bottom one, so from there it brings A back on top and restores A,
        // B, C.
        if (lParam != 0) {
            Activate(hWnd, children.back());
        } else {
            Activate(hWnd, children[1]);
            ::SetWindowPos(current, HWND_BOTTOM, 0, 0, 0, 0,
                           SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
        return 0;
    }
    case WM_MDICASCADE:
        Arrange(hWnd, false);
        return TRUE;
    case WM_MDITILE:
        Arrange(hWnd, true);
        return TRUE;
    case WM_MDIMAXIMIZE:
        ::ShowWindow(reinterpret_cast<HWND>(wParam), SW_MAXIMIZE);
        return 0;
    case WM_MDIRESTORE:
        ::ShowWindow(reinterpret_cast<HWND>(wParam), SW_RESTORE);
        return 0;
    case WM_SIZE: {
        // A maximised child follows the client's size, placed where it asks to be.
        for (HWND h : ChildrenOf(hWnd)) {
            if (!::IsZoomed(h))
                continue;
            MINMAXINFO mmi{};
            // The client's new size at (0, 0) is the starting answer, which stands for a child
            // that changes nothing; a CMDIChildWnd fills in its MaximizedRect instead.
            mmi.ptMaxSize = POINT{LOWORD(lParam), HIWORD(lParam)};
            ::SendMessage(h, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
            // The handle is tested again because the child has just run its own code.
            if (::IsWindow(h))
                ::MoveWindow(h, mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxSize.x,
                             mmi.ptMaxSize.y, TRUE);
        }
        break;
    }
    case WM_MDIREFRESHMENU:
        RefreshWindowList(hWnd);
        return 0;
    case WM_MDISETMENU: {
        // Zero in lParam keeps the present popup and merely refreshes it. The menu bar in wParam
        // is not used here, since MDISetMenu puts it on the frame itself.
        if (lParam != 0) {
            const auto hMenuWindow = reinterpret_cast<HMENU>(lParam);
            CWindowList& list = WindowLists()[hWnd];
            // For an unchanged popup the entry is kept, as resetting separatorAdded would leave
            // the old separator behind at the next refresh.
            if (list.hMenu != hMenuWindow) {
                // The old popup loses its entries before the new one gets them.
                RefreshWindowList(hWnd, false);
                list = CWindowList{hMenuWindow, false};
            }
        }
        RefreshWindowList(hWnd);
        return 0;
    }
    case WM_NCDESTROY:
        // Windows may reuse a handle value, and a later client must not inherit this one's active
        // child or popup.
        ActiveChildren().erase(hWnd);
        WindowLists().erase(hWnd);
        break;
    default:
        break;
    }
    return ::DefWindowProc(hWnd, message, wParam, lParam);
}

LPCSTR MdiClientClass()
{
    static const char* const kName = "MDICLIENT";
    WNDCLASS existing{};
    // The class is registered only when none of this name is found; otherwise the existing class,
    // with its own window procedure, is used.
    if (!GetClassInfo(nullptr, kName, &existing)) {
        WNDCLASS wc{};
        wc.lpfnWndProc = &MdiClientProc;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        // A class background may be a system colour index plus one, the one being added because
        // zero means no brush.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_APPWORKSPACE + 1));
        wc.lpszClassName = kName;
        RegisterClass(&wc);
    }
    return kName;
}

} // namespace

CMDIFrameWnd::CMDIFrameWnd() = default;

CMDIFrameWnd::~CMDIFrameWnd() = default;

BOOL CMDIFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                             CCreateContext* pContext)
{
    return CFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext);
}

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext*)
{
    return CreateClient(lpcs, nullptr);
}

BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCT, CMenu*)
{
    // The client starts out covering the whole client area of the frame.
    CRect client;
    GetClientRect(&client);
    m_hWndMDIClient = ::CreateWindowEx(WS_EX_CLIENTEDGE, MdiClientClass(), nullptr,
                                       WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                                       client.Width(), client.Height(), m_hWnd,
                                       reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(AFX_IDW_PANE_FIRST)),
                                       nullptr, nullptr);
    return m_hWndMDIClient != nullptr;
}

void CMDIFrameWnd::MDIActivate(CWnd* pWndActivate)
{
    ::SendMessage(m_hWndMDIClient, WM_MDIACTIVATE,
                  reinterpret_cast<WPARAM>(pWndActivate != nullptr ? pWndActivate->m_hWnd : nullptr), 0);
}

// Gives null when there is no client, no active child, or the active window has no CMDIChildWnd
// object. Without a client *pbMaximized is not written, so callers set it beforehand.
CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const
{
    if (m_hWndMDIClient == nullptr)
        return nullptr;
    const auto hActive = reinterpret_cast<HWND>(::SendMessage(
        m_hWndMDIClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(pbMaximized)));
    return dynamic_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(hActive));
}

void CMDIFrameWnd::MDINext()
{
    ::SendMessage(m_hWndMDIClient, WM_MDINEXT, 0, 0);
}

void CMDIFrameWnd::MDICascade()
{
    ::SendMessage(m_hWndMDIClient, WM_MDICASCADE, 0, 0);
}

void CMDIFrameWnd::MDITile()
{
    ::SendMessage(m_hWndMDIClient, WM_MDITILE, 0, 0);
}

void CMDIFrameWnd::MDIMaximize(CWnd* pWnd)
{
    ::SendMessage(m_hWndMDIClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(pWnd->m_hWnd), 0);
}

void CMDIFrameWnd::MDIRestore(CWnd* pWnd)
{
    ::SendMessage(m_hWndMDIClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(pWnd->m_hWnd), 0);
}

void CMDIFrameWnd::MDIDestroy(CWnd* pWnd)
{
    ::SendMessage(m_hWndMDIClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(pWnd->m_hWnd), 0);
}

// Hands the window list to the new bar's popup, then swaps the bar, and returns the previous bar,
// which is not destroyed. A null hMenuFrame leaves the bar as it is.
HMENU CMDIFrameWnd::MDISetMenu(HMENU hMenuFrame, HMENU hMenuWindow)
{
    const HMENU old = ::GetMenu(m_hWnd);
    if (hMenuFrame != nullptr && hMenuWindow == nullptr)
        hMenuWindow = GetWindowMenuPopup(hMenuFrame);
    if (m_hWndMDIClient != nullptr)
        ::SendMessage(m_hWndMDIClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(hMenuFrame),
                      reinterpret_cast<LPARAM>(hMenuWindow));
    if (hMenuFrame != nullptr && hMenuFrame != old) {
        ::SetMenu(m_hWnd, hMenuFrame);
        // The new bar may take a different height, which changes the room left for the client.
        RecalcLayout();
    }
    return old;
}

HMENU CMDIFrameWnd::GetWindowMenuPopup(HMENU hMenuBar)
{
    if (hMenuBar == nullptr)
        return nullptr;
    // The Window popup is the one holding the window commands; search from the right.
    for (int i = ::GetMenuItemCount(hMenuBar) - 1; i >= 0; --i) {
        const HMENU hPopup = ::GetSubMenu(hMenuBar, i);
        // An item of the bar that is a plain command has no popup to search.
        if (hPopup == nullptr)
            continue;
        for (int j = 0, n = ::GetMenuItemCount(hPopup); j < n; ++j) {
            const UINT id = ::GetMenuItemID(hPopup, j);
            if (id >= ID_WINDOW_NEW && id <= ID_WINDOW_SPLIT)
                return hPopup;
        }
    }
    return nullptr;
}

// With no active child the frame stands for itself, so the result is never null.
CFrameWnd* CMDIFrameWnd::GetActiveFrame()
{
    CMDIChildWnd* pActive = MDIGetActive();
    return pActive != nullptr ? static_cast<CFrameWnd*>(pActive) : this;
}

void CMDIFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    // A child's title may have changed: its Window list entry follows.
    if (m_hWndMDIClient != nullptr)
        ::SendMessage(m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
    BOOL maximized = FALSE;
    CMDIChildWnd* pActiveChild = MDIGetActive(&maximized);
    // A maximised child has no caption in sight: its controls move to the menu bar.
    ::AfxSetMenuBarChildControls(m_hWnd, pActiveChild != nullptr && maximized ? pActiveChild->m_hWnd
                                                                              : nullptr);
    // Without this style only the caption is left alone; the window list and the menu bar controls
    // have been updated by now.
    if ((GetStyle() & FWS_ADDTOTITLE) == 0)
        return;
    CDocument* pDocument = pActiveChild != nullptr ? pActiveChild->GetActiveDocument() : nullptr;
    // The main frame names the document only while its child is maximised.
    if (bAddToTitle && pActiveChild != nullptr && maximized && pDocument != nullptr) {
        // Taken from the child's caption, so that a window number such as ":2" shows in the main
        // title too.
        CString title;
        pActiveChild->GetWindowText(title);
        UpdateFrameTitleForDocument(title);
    } else {
        UpdateFrameTitleForDocument(nullptr);
    }
}

void CMDIFrameWnd::RecalcLayout(BOOL bNotify)
{
    CFrameWnd::RecalcLayout(bNotify);
}

HACCEL CMDIFrameWnd::GetDefaultAccelerator()
{
    return m_hAccelTable;
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    // The active child translates first (its document's table), then this frame.
    CMDIChildWnd* pActiveChild = MDIGetActive();
    // TRUE means the child has used up the message, so this frame's table does not see it.
    if (pActiveChild != nullptr && pActiveChild->PreTranslateMessage(pMsg))
        return TRUE;
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
        if (m_hAccelTable != nullptr && ::TranslateAccelerator(m_hWnd, m_hAccelTable, pMsg))
            return TRUE;
        // The MDI keys come last: the program's tables may take the same keys first.
        return m_hWndMDIClient != nullptr && ::TranslateMDISysAccel(m_hWndMDIClient, pMsg);
    }
    return FALSE;
}

BOOL CMDIFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // An entry of the Window list activates its child.
    const UINT nID = LOWORD(wParam);
    // A zero lParam marks a menu or accelerator command; a control's notification carries its
    // window handle there.
    if (lParam == 0 && nID >= AFX_IDM_FIRST_MDICHILD && nID < AFX_IDM_FIRST_MDICHILD + kMaxListed) {
        const std::vector<HWND> children = ListedChildren(m_hWndMDIClient);
        // The first ID plus 2 gives index 2, the entry shown with the number 3. An index past the
        // end, from a list that has since shrunk, is refused.
        const std::size_t index = nID - AFX_IDM_FIRST_MDICHILD;
        if (index >= children.size())
            return FALSE;
        // Restored first, as activation alone would leave the child minimised.
        if (::IsIconic(children[index]))
            ::ShowWindow(children[index], SW_RESTORE);
        MDIActivate(CWnd::FromHandle(children[index]));
        return TRUE;
    }
    // The active child sees the command first, as its own message; its routing already
    // passes the application, and this frame's OnCmdMsg asks the child again.
    CMDIChildWnd* pActiveChild = MDIGetActive();
    if (pActiveChild != nullptr &&
        AfxCallWndProc(pActiveChild, pActiveChild->m_hWnd, WM_COMMAND, wParam, lParam) != 0)
        return TRUE;
    return CFrameWnd::OnCommand(wParam, lParam);
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    CMDIChildWnd* pActiveChild = MDIGetActive();
    // Also asked for command state updates, so the child's answer decides before this frame's.
    if (pActiveChild != nullptr && pActiveChild->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// FALSE tells the command routing to look for another handler. Both tile commands give the same
// full-width rows.
BOOL CMDIFrameWnd::OnMDIWindowCmd(UINT nID)
{
    switch (nID) {
    case ID_WINDOW_CASCADE:
        MDICascade();
        return TRUE;
    case ID_WINDOW_TILE_HORZ:
    case ID_WINDOW_TILE_VERT:
        MDITile();
        return TRUE;
    default:
        return FALSE;
    }
}

void CMDIFrameWnd::OnUpdateMDIWindowCmd(CCmdUI* pCmdUI)
{
    // The entire range of arranging commands is greyed while no child is active.
    pCmdUI->Enable(MDIGetActive() != nullptr);
}

void CMDIFrameWnd::OnClose()
{
    CFrameWnd::OnClose();
}

void CMDIFrameWnd::OnWindowNew()
{
    CMDIChildWnd* pActiveChild = MDIGetActive();
    CDocument* pDocument = pActiveChild != nullptr ? pActiveChild->GetActiveDocument() : nullptr;
    CDocTemplate* pTemplate = pDocument != nullptr ? pDocument->GetDocTemplate() : nullptr;
    // One test covers three cases: no active child, a child without a document, and a document
    // without a template.
    if (pTemplate == nullptr) {
        AfxMessageBox(AFX_IDP_COMMAND_FAILURE);
        return;
    }
    // The new frame is modelled on the active child and shows the same document, so no second
    // document is opened.
    CFrameWnd* pFrame = pTemplate->CreateNewFrame(pDocument, pActiveChild);
    if (pFrame == nullptr) {
        AfxMessageBox(AFX_IDP_COMMAND_FAILURE);
        return;
    }
    // Comes last, because it needs the finished frame with its view.
    pTemplate->InitialUpdateFrame(pFrame, pDocument);
}
