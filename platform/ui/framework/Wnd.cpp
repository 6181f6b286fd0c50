/*
 * Ties window handles to CWnd objects and routes window messages through the owning object's
 * message map. A handle gets its object in Attach, called by the creation hook during CreateEx or
 * by SubclassWindow; from then on AfxWndProc finds the object and runs WindowProc and OnWndMsg,
 * and what no handler takes goes to the window's earlier procedure through DefWindowProc. The
 * message being handled sits in a global that is saved and restored around each dispatch, so
 * Default and the reflection to child controls can use it again. WM_NCDESTROY ends the tie: the
 * handle is released first, and PostNcDestroy waits for running handlers. The last part filters
 * messages for the loop through the loop host.
 */
#include "platform/ui/framework/Wnd.h"

#include "platform/ui/framework/CmdUI.h"
#include "platform/ui/framework/GuardedPtr.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/UiServices.h"
#include "platform/ui/window/WindowManagerQt.h"
#include "platform/ui/window/WndProcException.h"
#include "platform/ui/window/WndQt.h"

#include <cstdio>
#include <memory>
#include <set>
#include <unordered_map>

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

namespace {

// The UI thread's framework state: which object owns which handle, the temporary wrappers,
// the message being handled and the object being created.
std::unordered_map<HWND, CWnd*>& PermanentMap()
{
    // The map does not own the objects. Attach is the only place that adds an entry and Detach the
    // only one that removes it, which keeps one object per handle.
    static std::unordered_map<HWND, CWnd*> map;
    return map;
}

std::unordered_map<HWND, std::unique_ptr<CWnd>>& TempMap()
{
    // These wrappers are owned by the map. Attach drops the one for its handle and DeleteTempMap
    // drops them all, so a pointer to a temporary wrapper must not be kept across either call.
    static std::unordered_map<HWND, std::unique_ptr<CWnd>> map;
    return map;
}

MSG g_lastSentMsg{};
// The object whose CreateEx is under way. It is set just before the window is made and taken by
// HookCreate for the first window that appears.
CWnd* g_pWndInit = nullptr;

void HookCreate(HWND hwnd)
{
    CWnd* pWnd = g_pWndInit;
    if (pWnd == nullptr)
        return;
    // Cleared before anything else happens, so a window created while this one is still being set
    // up does not find the same object waiting and try to attach to it.
    g_pWndInit = nullptr;
    pWnd->Attach(hwnd);
    // The window starts with its class's procedure; the framework's takes over and keeps the
    // class's one for DefWindowProc.
    const auto old = reinterpret_cast<WNDPROC>(GetWindowLongPtr(hwnd, GWLP_WNDPROC));
    // Storing AfxWndProc as its own predecessor would make DefWindowProc call straight back into
    // the same object without end.
    if (old != &AfxWndProc) {
        SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc));
        *pWnd->GetSuperWndProcAddr() = old;
    }
}

BOOL LoopFilter(MSG* pMsg)
{
    return AfxPreTranslateMessage(pMsg);
}

// A timer procedure of a window runs as one of that window's handlers. One without a window
// (a thread's timer, on any thread) names no target.
LRESULT EntryOfWindow(HWND hWnd, LRESULT (*call)(void* context), void* context)
{
    if (hWnd == nullptr)
        return call(context);
    // Only a permanent object can be held for the duration of the call. For a window without one
    // the scope gets null and the procedure still runs.
    const CHandlerScope underWay(CWnd::FromHandlePermanent(hWnd));
    return call(context);
}

// Installs the framework's hooks into the window system on first use.
void EnsureHooks()
{
    // The initialiser of a local static runs once, so the constructors, CreateEx and the pump
    // functions can all call this without installing the hooks again.
    static const bool installed = []() {
        UiState::SetCreateHook(&HookCreate);
        UiState::SetLoopFilter(&LoopFilter);
        UiState::SetEntryHook(&EntryOfWindow);
        return true;
    }();
    (void)installed;
}

// Not owned. It stays null until AfxSetMessageLoopHost is called, and its users here test for
// that.
CMessageLoopHost* g_loopHost = nullptr;

} // namespace

// Colour, scroll and item messages arrive at the parent, and these entries offer them to the
// child's object first. A derived map that handles one of them replaces the entry, which is why
// OnCtlColor, OnHScroll, OnDrawItem and their like call the same reflection functions themselves.
BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    ON_WM_NCDESTROY()
    ON_MESSAGE(WM_CTLCOLORMSGBOX, OnReflectToChild)
    ON_MESSAGE(WM_CTLCOLOREDIT, OnReflectToChild)
    ON_MESSAGE(WM_CTLCOLORLISTBOX, OnReflectToChild)
    ON_MESSAGE(WM_CTLCOLORBTN, OnReflectToChild)
    ON_MESSAGE(WM_CTLCOLORDLG, OnReflectToChild)
    ON_MESSAGE(WM_CTLCOLORSCROLLBAR, OnReflectToChild)
    ON_MESSAGE(WM_CTLCOLORSTATIC, OnReflectToChild)
    ON_MESSAGE(WM_HSCROLL, OnReflectToChild)
    ON_MESSAGE(WM_VSCROLL, OnReflectToChild)
    ON_MESSAGE(WM_DRAWITEM, OnReflectItemMessage)
    ON_MESSAGE(WM_MEASUREITEM, OnReflectItemMessage)
    ON_MESSAGE(WM_COMPAREITEM, OnReflectItemMessage)
    ON_MESSAGE(WM_DELETEITEM, OnReflectItemMessage)
END_MESSAGE_MAP()

CCurrentMessageScope::CCurrentMessageScope(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
    : m_saved(g_lastSentMsg)
{
    // The point is set to 0, 0, so a handler cannot learn the cursor position from
    // GetCurrentMessage.
    g_lastSentMsg = MSG{hWnd, nMsg, wParam, lParam, GetMessageTime(), POINT{0, 0}};
}

// Saves the current message without replacing it, for code that fills it in later with Set. The
// destructor restores the saved one either way.
CCurrentMessageScope::CCurrentMessageScope() : m_saved(g_lastSentMsg)
{
}

// Changes four fields and leaves the time and point of the earlier message as they were.
void CCurrentMessageScope::Set(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    g_lastSentMsg.hwnd = hWnd;
    g_lastSentMsg.message = nMsg;
    g_lastSentMsg.wParam = wParam;
    g_lastSentMsg.lParam = lParam;
}

CCurrentMessageScope::~CCurrentMessageScope()
{
    // This makes nesting work. If a WM_SIZE handler sends WM_SETTEXT to another window, the
    // current message is WM_SETTEXT during the send and WM_SIZE again afterwards, so a later
    // Default in the first handler passes on the right message.
    g_lastSentMsg = m_saved;
}

// Runs one message on one object, which must not be null. AfxWndProc comes here after its lookup;
// SendMessageToDescendants calls it directly and so goes past the window's installed procedure.
LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    const MSG msg{hWnd, nMsg, wParam, lParam, GetMessageTime(), POINT{0, 0}};
    // Lives until this returns: the release after WM_NCDESTROY below waits for it too.
    const CHandlerScope underWay(pWnd);
    const LRESULT result = AfxCallGuarded(msg, [&]() {
        // The scope sits inside the guarded call, so when a handler throws, unwinding puts the
        // previous message back before the guard deals with the exception.
        const CCurrentMessageScope current(hWnd, nMsg, wParam, lParam);
        return pWnd->WindowProc(nMsg, wParam, lParam);
    });
    // A class whose map replaced WM_NCDESTROY without passing it on still lets go of the
    // dead handle, so the object never speaks for a window that is gone.
    if (nMsg == WM_NCDESTROY && CWnd::FromHandlePermanent(hWnd) == pWnd) {
        // Reached only when CWnd::OnNcDestroy did not run for this window, since that would
        // already have taken the handle out of the map. PostNcDestroy is therefore not requested
        // twice for the same window.
        pWnd->Detach();
        pWnd->PostNcDestroyAfterHandlers();
    }
    return result;
}

LRESULT AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    // A handle with no object, or whose object now holds a different handle, gets the system's
    // default handling. This is also the path taken by messages that arrive after Detach while
    // AfxWndProc is still installed.
    if (pWnd == nullptr || pWnd->m_hWnd != hWnd)
        return ::DefWindowProc(hWnd, nMsg, wParam, lParam);
    return AfxCallWndProc(pWnd, hWnd, nMsg, wParam, lParam);
}

WNDPROC AfxGetAfxWndProc()
{
    return &AfxWndProc;
}

// Builds the class name from the arguments, so equal arguments give the same name and share one
// registered class. Style 8, for example, gives a name starting with "Afx:8:". Returns null when
// registration fails.
LPCSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon)
{
    // Names are not removed, and the elements of a std::set do not move when others are added, so
    // the returned pointer stays valid for callers that keep it.
    static std::set<std::string> names;
    char name[96];
    // With 64-bit handles printed as 0x and up to 16 digits, the longest name is 4 + 8 + 3 * 19 =
    // 69 characters, which fits the buffer with its terminator.
    std::snprintf(name, sizeof name, "Afx:%x:%p:%p:%p", nClassStyle,
                  static_cast<void*>(hCursor), static_cast<void*>(hbrBackground),
                  static_cast<void*>(hIcon));
    const auto [it, inserted] = names.insert(name);
    WNDCLASS existing{};
    // The window system decides whether the class exists, not the set. A name whose registration
    // failed earlier is in the set already, and this test lets the next call try again.
    if (!GetClassInfo(nullptr, it->c_str(), &existing)) {
        WNDCLASS wc{};
        wc.style = nClassStyle;
        // The class starts with the plain default procedure. HookCreate replaces it for framework
        // windows and keeps it as the one to fall back on.
        wc.lpfnWndProc = &::DefWindowProc;
        wc.hCursor = hCursor;
        wc.hbrBackground = hbrBackground;
        wc.hIcon = hIcon;
        wc.lpszClassName = it->c_str();
        if (!RegisterClass(&wc))
            return nullptr;
    }
    return it->c_str();
}

LPCSTR AfxDefaultWndClass()
{
    static const char* const kName = "AfxWnd";
    WNDCLASS existing{};
    if (!GetClassInfo(nullptr, kName, &existing)) {
        WNDCLASS wc{};
        // CS_DBLCLKS is needed for double-click messages to arrive at all; the other two repaint
        // the whole window when its width or height changes.
        wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = &::DefWindowProc;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = kName;
        RegisterClass(&wc);
    }
    return kName;
}

CWnd::CWnd()
{
    // The creation hook must be in place before the object's window is made, otherwise nothing
    // would attach the two.
    EnsureHooks();
}

// Borrows the handle: it is not entered in the permanent map, so messages do not reach this object
// and its destructor leaves the window alone.
CWnd::CWnd(HWND hWnd) : m_hWnd(hWnd)
{
    EnsureHooks();
}

CWnd::~CWnd()
{
    // An object that owns a live window takes it along; a borrowed handle stays.
    if (m_hWnd != nullptr && FromHandlePermanent(m_hWnd) == this && ::IsWindow(m_hWnd)) {
        // Detaching first means AfxWndProc finds no object for the messages that destruction
        // sends, so none of them reaches a half-destroyed object. PostNcDestroy is not called on
        // this path for the same reason.
        const HWND hWnd = m_hWnd;
        Detach();
        ::DestroyWindow(hWnd);
    } else if (m_hWnd != nullptr && FromHandlePermanent(m_hWnd) == this) {
        // The window is already gone. Removing the entry keeps the map from pointing at a deleted
        // object.
        Detach();
    }
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    // Uses find rather than the index operator, so asking about a null or unknown handle adds no
    // entry.
    const auto it = PermanentMap().find(hWnd);
    return it == PermanentMap().end() ? nullptr : it->second;
}

// Returns null only for a null or dead handle. A live window without a permanent object gets a
// temporary wrapper, so a non-null result does not mean that the framework handles the window's
// messages.
CWnd* CWnd::FromHandle(HWND hWnd)
{
    if (hWnd == nullptr || !::IsWindow(hWnd))
        return nullptr;
    if (CWnd* pWnd = FromHandlePermanent(hWnd))
        return pWnd;
    auto& temp = TempMap();
    // The index operator makes an empty slot for a new handle. It is filled once, and later calls
    // return the same wrapper until it is dropped.
    auto& slot = temp[hWnd];
    if (slot == nullptr)
        slot = std::make_unique<CWnd>(hWnd);
    return slot.get();
}

void CWnd::DeleteTempMap()
{
    // Destroying the wrappers does not destroy their windows, because the destructor acts only on
    // handles that the permanent map gives to that same object.
    TempMap().clear();
}

// Refuses a null handle, an object that already has a window and a handle that already has an
// object, changing nothing in each case. Together these tests keep the pairing one to one.
BOOL CWnd::Attach(HWND hWndNew)
{
    if (hWndNew == nullptr || m_hWnd != nullptr || FromHandlePermanent(hWndNew) != nullptr)
        return FALSE;
    PermanentMap()[hWndNew] = this;
    // The temporary wrapper is deleted here, so pointers to it that FromHandle returned earlier
    // are no longer valid. From now on FromHandle gives this object.
    TempMap().erase(hWndNew);
    m_hWnd = hWndNew;
    AfxSetTargetEnded(this, false);    // an object whose window went may be given a new one
    return TRUE;
}

// Lets go of the handle without touching the window or its procedure; UnsubclassWindow is the call
// that restores the procedure. The owner test matters for a temporary wrapper, which must not
// remove the permanent object's entry.
HWND CWnd::Detach()
{
    const HWND hWnd = m_hWnd;
    if (hWnd != nullptr) {
        const auto it = PermanentMap().find(hWnd);
        if (it != PermanentMap().end() && it->second == this)
            PermanentMap().erase(it);
    }
    m_hWnd = nullptr;
    return hWnd;
}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    if (!Attach(hWnd))
        return FALSE;
    // The object already has its handle here, but the window still runs its old procedure, so
    // messages caused by an override of PreSubclassWindow do not yet come through the message map.
    PreSubclassWindow();
    const auto old = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtr(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    if (old != &AfxWndProc)
        *GetSuperWndProcAddr() = old;
    return TRUE;
}

// Returns FALSE for a null parent, for an ID with no control, and for a control that already has a
// permanent object, which SubclassWindow refuses.
BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    if (pParent == nullptr)
        return FALSE;
    const HWND hWndControl = ::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID));
    return hWndControl != nullptr ? SubclassWindow(hWndControl) : FALSE;
}

HWND CWnd::UnsubclassWindow()
{
    if (m_hWnd == nullptr)
        return nullptr;
    WNDPROC* super = GetSuperWndProcAddr();
    // The procedure goes back before the handle is released. With none saved, the window keeps its
    // current procedure; if that is AfxWndProc, its messages then get default handling because no
    // object is found.
    if (*super != nullptr) {
        ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(*super));
        *super = nullptr;
    }
    return Detach();
}

WNDPROC* CWnd::GetSuperWndProcAddr()
{
    return &m_pfnSuper;
}

BOOL CWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, CCreateContext* pContext)
{
    // WS_CHILD is added whatever the caller passes. The rectangle becomes a position and a size:
    // 10, 20, 110, 70 gives a window at 10, 20 that is 100 wide and 50 high. For a child window
    // the menu argument carries the control ID.
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top,
                    pParentWnd != nullptr ? pParentWnd->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(nID)), pContext);
}

// Converts the rectangle as Create does but leaves the style alone. Without WS_CHILD the value in
// nID is taken as a menu handle rather than a control ID.
BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top,
                    pParentWnd != nullptr ? pParentWnd->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(nID)), lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                    int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                    LPVOID lpParam)
{
    EnsureHooks();
    // The values follow the field order of CREATESTRUCT, which puts height before width and y
    // before x. CreateWindowEx below reads them all back from here, so changes made by
    // PreCreateWindow take effect.
    CREATESTRUCT cs{lpParam,  nullptr, nIDorHMenu, hWndParent,
                    nHeight,  nWidth,  y,          x,
                    static_cast<LONG>(dwStyle), lpszWindowName,
                    lpszClassName, dwExStyle};
    if (!PreCreateWindow(cs)) {
        // No window was made, so no WM_NCDESTROY will come to trigger this call. An override may
        // delete the object here, so no member may be touched before returning.
        PostNcDestroy();
        return FALSE;
    }
    g_pWndInit = this;
    const HWND hWnd = ::CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName,
                                       static_cast<DWORD>(cs.style), cs.x, cs.y, cs.cx, cs.cy,
                                       cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    // When creation fails early the hook never runs. Without this reset, the next window made by
    // other code would be attached to this object.
    g_pWndInit = nullptr;
    if (hWnd == nullptr) {
        // The creation failed after WM_NCDESTROY cleaned up, or before the object was
        // attached; either way it no longer speaks for a window.
        if (m_hWnd != nullptr && !::IsWindow(m_hWnd))
            Detach();
        return FALSE;
    }
    return TRUE;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    // An override that wants the default class can leave the name null and call this one.
    // Returning FALSE from an override stops the creation.
    if (cs.lpszClass == nullptr)
        cs.lpszClass = AfxDefaultWndClass();
    return TRUE;
}

void CWnd::PreSubclassWindow()
{
}

// Called once the object has let go of its window, or when PreCreateWindow refused to make one. An
// override may delete the object, and then has to do so as its last step.
void CWnd::PostNcDestroy()
{
}

BOOL CWnd::DestroyWindow()
{
    if (m_hWnd == nullptr)
        return FALSE;
    if (FromHandlePermanent(m_hWnd) != this) {
        // Not ours: the window goes, the object just forgets it.
        const HWND hWnd = m_hWnd;
        // Forgotten before the call, so the wrapper does not hold a dead handle afterwards.
        m_hWnd = nullptr;
        return ::DestroyWindow(hWnd);
    }
    // For an owned window the handle is cleared by WM_NCDESTROY during this call, and
    // PostNcDestroy may delete the object, so callers should not rely on it afterwards.
    return ::DestroyWindow(m_hWnd);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = 0;
    if (!OnWndMsg(message, wParam, lParam, &lResult))
        lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

// Commands and notifications are looked up by control ID and code, everything else by message
// number. FALSE means not handled: pResult is then left unwritten and WindowProc goes on to
// DefWindowProc.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT lResult = 0;
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        lResult = 1;
    } else if (message == WM_NOTIFY) {
        const auto* pNMHDR = reinterpret_cast<const NMHDR*>(lParam);
        // OnNotify reads the header and its sender without testing them, so a notification lacking
        // either stops here and gets default handling.
        if (pNMHDR == nullptr || pNMHDR->hwndFrom == nullptr ||
            !OnNotify(wParam, lParam, &lResult))
            return FALSE;
    } else {
        const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(message);
        if (entry == nullptr)
            return FALSE;
        AFX_MSGCALL call;
        call.message = message;
        call.wParam = wParam;
        call.lParam = lParam;
        call.pResult = &lResult;
        // A matching entry is not enough: its function can still decline, and the message then
        // counts as unhandled.
        if (!entry->pfn(this, call))
            return FALSE;
    }
    if (pResult != nullptr)
        *pResult = lResult;
    return TRUE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pfnSuper != nullptr)
        return ::CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam);
    WNDPROC* super = GetSuperWndProcAddr();
    if (super != nullptr && *super != nullptr)
        return ::CallWindowProc(*super, m_hWnd, message, wParam, lParam);
    // Reached when no earlier procedure is stored, which includes an object whose window has been
    // destroyed; the handle passed is then null.
    return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

// Passes on the message now being handled, with its original parameters. It is meaningful only
// inside a handler, since it takes everything from the global current message.
LRESULT CWnd::Default()
{
    const MSG* pMsg = GetCurrentMessage();
    return DefWindowProc(pMsg->message, pMsg->wParam, pMsg->lParam);
}

const MSG* CWnd::GetCurrentMessage()
{
    return &g_lastSentMsg;
}

BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

// Offers the message to each permanent object from the target window up through its parents, and
// stops at the first that takes it. A null stop window means the walk runs until there is no
// parent left.
BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg)
{
    for (HWND hWnd = pMsg->hwnd; hWnd != nullptr; hWnd = ::GetParent(hWnd)) {
        if (CWnd* pWnd = FromHandlePermanent(hWnd); pWnd != nullptr) {
            // A filter is a handler of its window: a box it raises may run a close, and the
            // window object must outlive the filter.
            const CHandlerScope underWay(pWnd);
            if (pWnd->PreTranslateMessage(pMsg))
                return TRUE;
        }
        // Tested after the filter, so the stop window itself still gets its turn.
        if (hWnd == hWndStop)
            break;
    }
    return FALSE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    const auto hWndCtrl = reinterpret_cast<HWND>(lParam);
    int nCode = HIWORD(wParam);
    if (hWndCtrl == nullptr) {
        // A menu item or accelerator: a disabled command does nothing.
        if (nID == 0)
            return FALSE;
        // The update handlers are asked for the command's state now, because an accelerator can
        // fire without its menu ever having been opened.
        CTestCmdUI state;
        state.m_nID = nID;
        OnCmdMsg(nID, static_cast<int>(CN_UPDATE_COMMAND_UI), &state, nullptr);
        // TRUE marks the message as handled, so a disabled command does not go on to default
        // processing either.
        if (!state.m_bEnabled)
            return TRUE;
        // The high word is 0 for a menu item and 1 for an accelerator; both become the same
        // command code here.
        nCode = CN_COMMAND;
    } else {
        // The control may handle its own notification first.
        if (ReflectLastMsg(hWndCtrl))
            return TRUE;
        // Tested only after reflection, so a control with ID 0 can still handle its own
        // notification although the parent cannot route it.
        if (nID == 0)
            return FALSE;
        // The code goes in the low word and the message in the high word. EN_CHANGE (0x0300)
        // becomes 0x01110300, which keeps it apart from a WM_NOTIFY code with the same low word.
        nCode = MAKELONG(static_cast<WORD>(nCode), WM_COMMAND);
    }
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult)
{
    auto* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
    if (ReflectLastMsg(pNMHDR->hwndFrom, pResult))
        return TRUE;
    // Handlers write their answer through this structure, so it reaches OnWndMsg without a return
    // value. In the code below, the cast to WORD cuts off the sign: NM_CLICK (-2) becomes 0xFFFE
    // and packs to 0x004EFFFE.
    AFX_NOTIFY notify{pResult, pNMHDR};
    return OnCmdMsg(static_cast<UINT>(pNMHDR->idFrom),
                    MAKELONG(static_cast<WORD>(pNMHDR->code), WM_NOTIFY), &notify, nullptr);
}

// Only a permanent object is asked; for a child without one this returns FALSE and the parent
// handles the message itself.
BOOL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult)
{
    CWnd* pWnd = FromHandlePermanent(hWndChild);
    if (pWnd == nullptr)
        return FALSE;
    return pWnd->SendChildNotifyLastMsg(pResult);
}

BOOL CWnd::SendChildNotifyLastMsg(LRESULT* pResult)
{
    // This is the parent's message, not one of the child's own, so the call works only while the
    // parent is handling it.
    const MSG msg = *GetCurrentMessage();
    return OnChildNotify(msg.message, msg.wParam, msg.lParam, pResult);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (message) {
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_PARENTNOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_COMPAREITEM:
        // The added base lets the child's map tell a reflected message from the same message sent
        // to the child itself. Naming CWnd explicitly goes past any override of OnWndMsg.
        return CWnd::OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, pResult);
    case WM_COMMAND: {
        const int code = HIWORD(wParam);
        // Reflected entries are looked up under ID 0, since the control need not know its own ID.
        // The explicit CCmdTarget call keeps the search from being routed on by an override of
        // OnCmdMsg.
        if (CCmdTarget::OnCmdMsg(0, MAKELONG(static_cast<WORD>(code), WM_REFLECT_BASE + WM_COMMAND),
                                 nullptr, nullptr)) {
            if (pResult != nullptr)
                *pResult = 1;
            return TRUE;
        }
        return FALSE;
    }
    case WM_NOTIFY: {
        auto* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
        AFX_NOTIFY notify{pResult, pNMHDR};
        return CCmdTarget::OnCmdMsg(
            0, MAKELONG(static_cast<WORD>(pNMHDR->code), WM_REFLECT_BASE + WM_NOTIFY), &notify,
            nullptr);
    }
    default:
        // The seven colour messages are consecutive and become one reflected message, with the
        // offset as the control type: WM_CTLCOLOREDIT is 0x0133, and less 0x0132 that gives 1. The
        // structure is local, so a handler must not keep its address.
        if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
            AFX_CTLCOLOR ctl{m_hWnd, reinterpret_cast<HDC>(wParam), message - WM_CTLCOLORMSGBOX};
            return CWnd::OnWndMsg(WM_REFLECT_BASE + WM_CTLCOLOR, 0, reinterpret_cast<LPARAM>(&ctl),
                                  pResult);
        }
        return FALSE;
    }
}

LRESULT CWnd::OnReflectToChild(WPARAM, LPARAM lParam)
{
    LRESULT result = 0;
    // The child's handle is in lParam. It is 0 for a window's own scroll bars, which have no child
    // to ask, so those go straight to default handling.
    if (lParam != 0 && ReflectLastMsg(reinterpret_cast<HWND>(lParam), &result))
        return result;
    return Default();
}

LRESULT CWnd::OnReflectItemMessage(WPARAM wParam, LPARAM lParam)
{
    // The handler's arguments do not include the message number, and it decides which structure
    // lParam points to.
    const MSG* msg = GetCurrentMessage();
    HWND child = nullptr;
    switch (msg->message) {
    case WM_DRAWITEM:
        child = reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->hwndItem;
        break;
    case WM_COMPAREITEM:
        child = reinterpret_cast<COMPAREITEMSTRUCT*>(lParam)->hwndItem;
        break;
    case WM_DELETEITEM:
        child = reinterpret_cast<DELETEITEMSTRUCT*>(lParam)->hwndItem;
        break;
    // This structure has no window handle, so the child is found by the control ID in wParam. The
    // other item messages do not use wParam here.
    case WM_MEASUREITEM:
        // Menus measure with CtlType ODT_MENU (1) and have no child to ask.
        if (reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->CtlType != 1)
            child = ::GetDlgItem(m_hWnd, static_cast<int>(wParam));
        break;
    default:
        break;
    }
    LRESULT result = 0;
    if (child != nullptr && ReflectLastMsg(child, &result))
        return result;
    return Default();
}

CScrollBar* CWnd::GetScrollBarCtrl(int) const
{
    return nullptr;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep,
                                    BOOL bOnlyPerm)
{
    SendMessageToDescendants(m_hWnd, message, wParam, lParam, bDeep, bOnlyPerm);
}

void CWnd::SendMessageToDescendants(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam,
                                    BOOL bDeep, BOOL bOnlyPerm)
{
    for (HWND child = ::GetWindow(hWnd, GW_CHILD); child != nullptr;) {
        // The next sibling is taken first: a handler may destroy the child.
        const HWND next = ::GetWindow(child, GW_HWNDNEXT);
        // With bOnlyPerm the objects are called directly and children without one are passed over,
        // though the search still goes down through them. Otherwise each child is sent the message
        // through its own procedure.
        if (bOnlyPerm) {
            if (CWnd* pWnd = FromHandlePermanent(child))
                AfxCallWndProc(pWnd, child, message, wParam, lParam);
        } else {
            ::SendMessage(child, message, wParam, lParam);
        }
        // The child may have been destroyed by its handler, so it is tested again before its own
        // children are visited.
        if (bDeep && ::IsWindow(child))
            SendMessageToDescendants(child, message, wParam, lParam, bDeep, bOnlyPerm);
        child = next;
    }
}

BOOL CWnd::ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::EnableWindow(BOOL bEnable) { return ::EnableWindow(m_hWnd, bEnable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }
BOOL CWnd::IsZoomed() const { return ::IsZoomed(m_hWnd); }
void CWnd::SetWindowText(LPCSTR lpszString) { ::SetWindowText(m_hWnd, lpszString); }

int CWnd::GetWindowText(LPSTR lpszStringBuf, int nMaxCount) const
{
    return ::GetWindowText(m_hWnd, lpszStringBuf, nMaxCount);
}

void CWnd::GetWindowText(CString& rString) const
{
    const int length = ::GetWindowTextLength(m_hWnd);
    // One byte more than the length makes room for the terminator; an empty title still gets a
    // one-byte buffer.
    std::string buffer(static_cast<std::size_t>(length) + 1, '\0');
    const int n = ::GetWindowText(m_hWnd, buffer.data(), length + 1);
    // Uses the count actually copied, because the text may have changed since its length was read.
    rString = CString(buffer.data(), n);
}

int CWnd::GetWindowTextLength() const { return ::GetWindowTextLength(m_hWnd); }
DWORD CWnd::GetStyle() const { return static_cast<DWORD>(::GetWindowLongPtr(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(::GetWindowLongPtr(m_hWnd, GWL_EXSTYLE)); }

// Removes first and then adds, so a bit named in both ends up set: style 5, remove 1, add 3 gives
// (5 & ~1) | 3 = 7. FALSE means that the style was already as asked.
BOOL CWnd::ModifyStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    const auto style = static_cast<DWORD>(::GetWindowLongPtr(hWnd, GWL_STYLE));
    const DWORD newStyle = (style & ~dwRemove) | dwAdd;
    if (style == newStyle)
        return FALSE;
    ::SetWindowLongPtr(hWnd, GWL_STYLE, static_cast<LONG_PTR>(newStyle));
    // A caller that needs the frame recomputed or redrawn passes flags for it here. The zero
    // position and size are ignored because of the fixed flags.
    if (nFlags != 0)
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

BOOL CWnd::ModifyStyleEx(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    const auto style = static_cast<DWORD>(::GetWindowLongPtr(hWnd, GWL_EXSTYLE));
    const DWORD newStyle = (style & ~dwRemove) | dwAdd;
    if (style == newStyle)
        return FALSE;
    ::SetWindowLongPtr(hWnd, GWL_EXSTYLE, static_cast<LONG_PTR>(newStyle));
    if (nFlags != 0)
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyStyle(m_hWnd, dwRemove, dwAdd, nFlags);
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyStyleEx(m_hWnd, dwRemove, dwAdd, nFlags);
}

int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }

// Returns the previous ID.
int CWnd::SetDlgCtrlID(int nID)
{
    return static_cast<int>(::SetWindowLongPtr(m_hWnd, GWLP_ID, nID));
}

// The result may be a temporary wrapper, as with the other functions here that return FromHandle,
// so it is for immediate use and not for keeping.
CWnd* CWnd::GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }
CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }

CWnd* CWnd::SetParent(CWnd* pWndNewParent)
{
    return FromHandle(::SetParent(m_hWnd, pWndNewParent != nullptr ? pWndNewParent->m_hWnd : nullptr));
}

// A child window has no owner of its own: the framework's owner is then the parent, so that
// notifications and commands of control bars and controls reach the frame.
CWnd* CWnd::GetOwner() const
{
    // A named owner that has gone is forgotten rather than handed out dead.
    if (m_hWndOwner != nullptr && ::IsWindow(m_hWndOwner))
        return FromHandle(m_hWndOwner);
    const HWND hOwner = ::GetWindow(m_hWnd, GW_OWNER);
    return hOwner != nullptr ? FromHandle(hOwner) : GetParent();
}
void CWnd::SetOwner(CWnd* pOwnerWnd)
{
    // Keeps the handle rather than the object pointer, so GetOwner can test whether the owner
    // still exists. Null removes the named owner, and GetOwner goes back to the window system's
    // owner or the parent.
    m_hWndOwner = pOwnerWnd != nullptr ? pOwnerWnd->m_hWnd : nullptr;
}

CWnd* CWnd::GetWindow(UINT nCmd) const { return FromHandle(::GetWindow(m_hWnd, nCmd)); }
CWnd* CWnd::GetTopWindow() const { return FromHandle(::GetTopWindow(m_hWnd)); }
CWnd* CWnd::GetNextWindow(UINT nFlag) const { return FromHandle(::GetWindow(m_hWnd, nFlag)); }

CWnd* CWnd::GetTopLevelParent() const
{
    return FromHandle(::GetAncestor(m_hWnd, GA_ROOT));
}

BOOL CWnd::IsChild(const CWnd* pWnd) const
{
    return pWnd != nullptr && ::IsChild(m_hWnd, pWnd->m_hWnd);
}

CWnd* CWnd::GetDesktopWindow() { return FromHandle(::GetDesktopWindow()); }
CWnd* CWnd::WindowFromPoint(POINT point) { return FromHandle(::WindowFromPoint(point)); }
void CWnd::GetWindowRect(LPRECT lpRect) const { ::GetWindowRect(m_hWnd, lpRect); }
void CWnd::GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}

void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint)
{
    MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left,
               lpRect->bottom - lpRect->top, bRepaint);
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    // A null window becomes a null handle, which means the top of the order unless SWP_NOZORDER is
    // given.
    return ::SetWindowPos(m_hWnd, pWndInsertAfter != nullptr ? pWndInsertAfter->m_hWnd : nullptr,
                          x, y, cx, cy, nFlags);
}

void CWnd::ScreenToClient(LPPOINT lpPoint) const { ::ScreenToClient(m_hWnd, lpPoint); }

// Treats the rectangle as two points, which works because left and top, then right and bottom, are
// adjacent fields laid out like a POINT.
void CWnd::ScreenToClient(LPRECT lpRect) const
{
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&lpRect->left));
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&lpRect->right));
}

void CWnd::ClientToScreen(LPPOINT lpPoint) const { ::ClientToScreen(m_hWnd, lpPoint); }

void CWnd::ClientToScreen(LPRECT lpRect) const
{
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&lpRect->left));
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&lpRect->right));
}

// A null target stands for the screen, so the points come out in screen coordinates.
void CWnd::MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const
{
    ::MapWindowPoints(m_hWnd, pwndTo != nullptr ? pwndTo->m_hWnd : nullptr, lpPoint, nCount);
}

void CWnd::MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const
{
    ::MapWindowPoints(m_hWnd, pwndTo != nullptr ? pwndTo->m_hWnd : nullptr,
                      reinterpret_cast<LPPOINT>(&lpRect->left), 2);
}

void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    CRect area;
    const HWND owner = pAlternateOwner != nullptr ? pAlternateOwner->m_hWnd : ::GetParent(m_hWnd);
    // A child is positioned in client coordinates, so it is centred in the client area; other
    // windows use screen coordinates.
    const bool child = (GetStyle() & WS_CHILD) != 0;
    if (child && owner != nullptr)
        ::GetClientRect(owner, &area);
    else if (owner != nullptr && ::IsWindowVisible(owner) && !::IsIconic(owner))
        ::GetWindowRect(owner, &area);
    else    // a hidden or minimised owner is no place to centre on: the work area is
        ::SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
    CRect self;
    GetWindowRect(&self);
    // An area 800 wide starting at 0 and a window 300 wide give 0 + (800 - 300) / 2 = 250. A
    // window wider than the area gets a position left of it: 1000 in 800 gives -100.
    const int x = area.left + (area.Width() - self.Width()) / 2;
    const int y = area.top + (area.Height() - self.Height()) / 2;
    SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::Invalidate(BOOL bErase) { ::InvalidateRect(m_hWnd, nullptr, bErase); }
void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase) { ::InvalidateRect(m_hWnd, lpRect, bErase); }
void CWnd::ValidateRect(LPCRECT lpRect) { ::ValidateRect(m_hWnd, lpRect); }
BOOL CWnd::GetUpdateRect(LPRECT lpRect, BOOL bErase) { return ::GetUpdateRect(m_hWnd, lpRect, bErase); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
CWnd* CWnd::GetCapture() { return FromHandle(::GetCapture()); }
CWnd* CWnd::SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
CWnd* CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
BOOL CWnd::SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
CWnd* CWnd::GetForegroundWindow() { return FromHandle(::GetForegroundWindow()); }

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer)
{
    // Without a procedure the timer arrives as WM_TIMER and reaches OnTimer through the message
    // map. With one, the procedure is called through EntryOfWindow instead.
    return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }

int CWnd::MessageBox(LPCSTR lpszText, LPCSTR lpszCaption, UINT nType)
{
    return ::MessageBox(m_hWnd, lpszText, lpszCaption, nType);
}

// Default handlers.
int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
BOOL CWnd::OnNcCreate(LPCREATESTRUCT) { return static_cast<BOOL>(Default()); }
void CWnd::OnDestroy() { Default(); }

void CWnd::OnNcDestroy()
{
    // Remembered because the object's own handle may be cleared while Default runs. Default comes
    // first, since the earlier procedure still needs this message and its address is cleared
    // below.
    const HWND hWnd = m_hWnd;
    Default();
    // The handle dies after this message: the object lets go of it, then may delete itself.
    if (FromHandlePermanent(hWnd) == this) {
        *GetSuperWndProcAddr() = nullptr;
        Detach();
        // Comes last because it may delete the object.
        PostNcDestroyAfterHandlers();
    }
}

void CWnd::PostNcDestroyAfterHandlers()
{
    // PostNcDestroy may delete the object; a handler of it still running (one whose nested
    // loop destroyed the window, or this very message) goes on with an object whose calls fail
    // as on any destroyed window, and the release comes when the outermost one returns.
    // Guarded pointers read null from now: the window is gone.
    AfxSetTargetEnded(this);
    AfterHandlersReturn([this] { PostNcDestroy(); });
}

// The default handlers ignore their typed arguments and pass on the raw message. Changing a value
// before calling the base version has no effect, while changes made through a pointer to the
// message's own structure are seen.
void CWnd::OnClose() { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnSizing(UINT, LPRECT) { Default(); }
void CWnd::OnMoving(UINT, LPRECT) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnActivateApp(BOOL, DWORD) { Default(); }
BOOL CWnd::OnNcActivate(BOOL) { return static_cast<BOOL>(Default()); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnNcPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(OnReflectToChild(0, GetCurrentMessage()->lParam)); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return static_cast<int>(Default()); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT lp) { OnReflectItemMessage(0, reinterpret_cast<LPARAM>(lp)); }
// The control ID has to be passed on here, because the child is looked up by it.
void CWnd::OnMeasureItem(int id, LPMEASUREITEMSTRUCT lp) { OnReflectItemMessage(static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(lp)); }
void CWnd::OnDeleteItem(int, LPDELETEITEMSTRUCT lp) { OnReflectItemMessage(0, reinterpret_cast<LPARAM>(lp)); }
int CWnd::OnCompareItem(int, LPCOMPAREITEMSTRUCT lp) { return static_cast<int>(OnReflectItemMessage(0, reinterpret_cast<LPARAM>(lp))); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnStyleChanged(int, STYLESTRUCT*) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { Default(); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(Default()); }
void CWnd::OnCancelMode() { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnChildActivate() { Default(); }
void CWnd::OnParentNotify(UINT, LPARAM) { Default(); }
void CWnd::OnSysColorChange() { Default(); }
void CWnd::OnSettingChange(UINT, LPCSTR) { Default(); }
void CWnd::OnEnterIdle(UINT, CWnd*) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
// The scroll bar argument is not used; the child's handle is read from the current message.
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { OnReflectToChild(0, GetCurrentMessage()->lParam); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { OnReflectToChild(0, GetCurrentMessage()->lParam); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
void CWnd::OnInitMenu(CMenu*) { Default(); }
void CWnd::OnMenuSelect(UINT, UINT, HMENU) { Default(); }
LRESULT CWnd::OnMenuChar(UINT, UINT, CMenu*) { return Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnNcMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDblClk(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnMouseLeave() { Default(); }
void CWnd::OnNcMouseLeave() { Default(); }

// The message loop's thread-level step.
BOOL CMessageLoopHost::PreTranslateMessage(MSG* pMsg)
{
    // A message without a window belongs to the thread and is looked up in the host's own map. If
    // nothing there takes it, the steps below still run.
    if (pMsg->hwnd == nullptr && DispatchThreadMessageEx(pMsg))
        return TRUE;
    CWnd* pMainWnd = GetMainWnd();
    // With no main window the walk has no stopping point and goes up to the topmost parent.
    const HWND stop = pMainWnd != nullptr ? pMainWnd->m_hWnd : nullptr;
    if (CWnd::WalkPreTranslateTree(stop, pMsg))
        return TRUE;
    // A modeless window outside the main window still gets the main window's accelerators.
    if (pMainWnd != nullptr && pMsg->hwnd != nullptr &&
        ::GetAncestor(pMsg->hwnd, GA_ROOT) != pMainWnd->m_hWnd) {
        // Windows inside the main window have already offered it the message during the walk, so
        // the test above keeps it from being asked twice. The scope keeps the object alive if its
        // filter closes the window.
        const CHandlerScope underWay(pMainWnd);
        return pMainWnd->PreTranslateMessage(pMsg);
    }
    return FALSE;
}

// An existing entry is enough for TRUE: what the handler returns is ignored, and so is its result,
// since nobody waits for the answer to a posted message.
BOOL CMessageLoopHost::DispatchThreadMessageEx(MSG* pMsg)
{
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(pMsg->message);
    if (entry == nullptr)
        return FALSE;
    LRESULT ignored = 0;
    AFX_MSGCALL call;
    call.message = pMsg->message;
    call.wParam = pMsg->wParam;
    call.lParam = pMsg->lParam;
    call.pResult = &ignored;
    entry->pfn(this, call);
    return TRUE;
}

CWnd* CMessageLoopHost::GetMainWnd()
{
    return m_pMainWnd;
}

CMessageLoopHost* AfxGetMessageLoopHost()
{
    return g_loopHost;
}

// Returns the previous host so that the caller can put it back later. Null is accepted and leaves
// the loop without a host.
CMessageLoopHost* AfxSetMessageLoopHost(CMessageLoopHost* pHost)
{
    EnsureHooks();
    CMessageLoopHost* previous = g_loopHost;
    g_loopHost = pHost;
    return previous;
}

CWnd* AfxGetMainWnd()
{
    return g_loopHost != nullptr ? g_loopHost->GetMainWnd() : nullptr;
}

BOOL AfxPreTranslateMessage(MSG* pMsg)
{
    // A filter that throws has not consumed the message: it is still dispatched.
    const MSG msg = *pMsg;
    // The guard gets a copy that describes the message, while the filters get the original, so any
    // change they make is seen by the later dispatch.
    return static_cast<BOOL>(AfxCallGuarded(msg, [pMsg]() -> LRESULT {
        if (g_loopHost != nullptr)
            return g_loopHost->PreTranslateMessage(pMsg);
        return CWnd::WalkPreTranslateTree(nullptr, pMsg);
    }));
}

BOOL AfxPumpMessage()
{
    EnsureHooks();
    MSG msg;
    // GetMessage gives 0 for WM_QUIT, and the FALSE returned here tells the calling loop to end.
    if (!::GetMessage(&msg, nullptr, 0, 0))
        return FALSE;
    // A message taken by a filter is neither translated nor dispatched, so an accelerator key
    // produces no character message. TRUE is returned either way, because the loop goes on.
    if (!AfxPreTranslateMessage(&msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
    return TRUE;
}

void AfxPumpPendingMessages(BOOL bDropInput)
{
    // Pending messages may reach framework windows, so the filter and entry hooks must be in place
    // before the pump starts.
    EnsureHooks();
    UiState::PumpPending(bDropInput != FALSE);
}

void AfxPumpPaintOnly()
{
    EnsureHooks();
    UiState::PumpPaintOnly();
}
