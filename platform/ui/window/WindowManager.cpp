/*
 * Keeps the registry of windows and answers the questions that depend on it: whether a handle
 * lives, who is whose parent, owner or sibling, and what a window's words, text and properties
 * hold. Each record is owned by one map under its handle's value, while the tree is kept beside it
 * as lists of handles, one per parent plus one for the top-level windows, ordered front to back. A
 * window's life runs from NewHandle through Add to Remove. The set of live handles has a mutex and
 * can be asked from any thread; the records and lists have none and belong to the UI thread, so
 * Find yields nothing elsewhere.
 */
#include "platform/ui/window/WindowManagerQt.h"

#include "platform/core/StringQt.h"
#include "platform/ui/window/PaintQt.h"
#include "platform/ui/window/WindowManagerPrivate.h"

#include <QGuiApplication>

#include <algorithm>
#include <iterator>
#include <strings.h>
#include <unordered_set>

// Handles and the records behind them, the tree of windows and each window's data (its words,
// text and properties).

namespace UiWindowManager {
namespace {

// Handles are never reused, so a handle kept after its window died stays dead.
std::mutex g_handleMutex;
// Kept apart from the records so that IsLive can answer on any thread without touching the
// unlocked map.
std::unordered_set<std::uintptr_t> g_liveHandles;
// Handles run 0x10000, 0x10004, 0x10008 and so on, so none can be mistaken for null or a 16-bit
// value.
std::uintptr_t g_nextHandle = 0x10000;

// Created at first use. Each record sits behind its own unique_ptr, so a CWindowRecord pointer
// stays good while other windows come and go, until its own window is removed.
std::map<std::uintptr_t, std::unique_ptr<CWindowRecord>>& Records()
{
    static std::map<std::uintptr_t, std::unique_ptr<CWindowRecord>> records;
    return records;
}

std::uintptr_t Key(HWND hwnd)
{
    return reinterpret_cast<std::uintptr_t>(hwnd);
}

} // namespace

// Find for functions that report failure: it also sets the last error. Off the UI thread even a
// live window ends here with ERROR_INVALID_WINDOW_HANDLE, because Find returns null there.
CWindowRecord* Check(HWND hwnd)
{
    CWindowRecord* rec = UiState::Find(hwnd);
    if (rec == nullptr)
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return rec;
}

// Minimized is tested first, so a window with both flags set counts as minimized.
UINT SizeType(const CWindowRecord& rec)
{
    if (rec.minimized)
        return SIZE_MINIMIZED;
    if (rec.maximized)
        return SIZE_MAXIMIZED;
    return SIZE_RESTORED;
}

// Returns the list itself, not a copy, so callers can edit the stacking order through it. The
// choice follows rec.parent as it stands now: fetch the list before changing the parent. A window
// whose parent has no record any more is looked for among the top-level windows.
std::vector<HWND>& SiblingList(CWindowRecord& rec)
{
    if (rec.parent != nullptr) {
        if (CWindowRecord* parent = UiState::Find(rec.parent))
            return parent->children;
    }
    return UiState::TopLevels();
}

} // namespace UiWindowManager

namespace UiState {

// The handle counts as live from here on, before any record exists; until Add, IsWindow says TRUE
// while Find still returns null.
HWND NewHandle()
{
    using namespace UiWindowManager;
    std::lock_guard lock(g_handleMutex);
    const std::uintptr_t id = g_nextHandle;
    g_nextHandle += 4;
    g_liveHandles.insert(id);
    return reinterpret_cast<HWND>(id);
}

// Ends the handle's life for IsWindow on every thread. It leaves the record alone, which is
// Remove's work.
void ForgetHandle(HWND hwnd)
{
    using namespace UiWindowManager;
    std::lock_guard lock(g_handleMutex);
    g_liveHandles.erase(Key(hwnd));
}

bool IsLive(HWND hwnd)
{
    using namespace UiWindowManager;
    // The desktop's handle does not come from NewHandle, so it is answered before the set is
    // consulted.
    if (hwnd == kDesktop)
        return true;
    std::lock_guard lock(g_handleMutex);
    return g_liveHandles.count(Key(hwnd)) != 0;
}

// The gate to the records: the thread test keeps other threads away from the unlocked map. The
// pointer is borrowed, so look the handle up again after anything that may destroy the window,
// such as sending a message.
CWindowRecord* Find(HWND hwnd)
{
    using namespace UiWindowManager;
    if (hwnd == nullptr || !IsUiThread())
        return nullptr;
    const auto it = Records().find(Key(hwnd));
    return it == Records().end() ? nullptr : it->second.get();
}

// Front to back: the first entry is the topmost window, and a new front window is inserted at
// begin().
std::vector<HWND>& TopLevels()
{
    static std::vector<HWND> topLevels;
    return topLevels;
}

// Restores the rule that owned windows stand above their owner. With the list A, O, B, P, Q and O
// owning P and Q, the result is A, P, Q, O, B; owned windows already above O keep their places.
void KeepOwnedAbove(HWND owner)
{
    // Climbs the chain of owners, so a pop-up owned by another pop-up of this owner counts as
    // well.
    const auto ownedBy = [owner](HWND h) {
        for (CWindowRecord* r = Find(h); r != nullptr && r->owner != nullptr; r = Find(r->owner)) {
            if (r->owner == owner)
                return true;
        }
        return false;
    };
    auto& tops = TopLevels();
    const auto at = std::find(tops.begin(), tops.end(), owner);
    // Only top-level windows stand in this list; for a child there is nothing to reorder.
    if (at == tops.end())
        return;
    // Owned windows below their owner, in their own order, go just above it.
    std::vector<HWND> below;
    std::copy_if(at + 1, tops.end(), std::back_inserter(below), ownedBy);
    if (!below.empty()) {
        // The erase invalidates the iterator found above, which is why the owner is searched for
        // again before the insertion.
        tops.erase(std::remove_if(tops.begin(), tops.end(),
                                  [&](HWND h) {
                                      return std::find(below.begin(), below.end(), h) !=
                                             below.end();
                                  }),
                   tops.end());
        tops.insert(std::find(tops.begin(), tops.end(), owner), below.begin(), below.end());
    }
    // The offscreen platform has no desktop stacking to adjust, so the reordered list is enough
    // there.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    // On the desktop, raise every owned window, lowest first, so they end in the same order.
    std::vector<HWND> owned;
    std::copy_if(tops.begin(), tops.end(), std::back_inserter(owned), ownedBy);
    // raise() puts a window on top of all others, so going from back to front leaves the frontmost
    // entry raised last.
    for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
        if (CWindowRecord* r = Find(*it); r != nullptr && r->widget != nullptr &&
                                          r->widget->isVisible())
            r->widget->raise();
    }
}

// Brings back the windows marked shownBeforeOwner. Unlike KeepOwnedAbove it takes direct ownership
// only, so pop-ups of a pop-up need a call with that pop-up as owner.
void ShowOwnedAgain(HWND owner)
{
    // Walks a copy, since hiding and showing widgets can run handlers that change the list; each
    // handle is looked up afresh.
    for (HWND h : std::vector<HWND>(TopLevels())) {
        CWindowRecord* r = Find(h);
        if (r == nullptr || r->owner != owner || !r->shownBeforeOwner)
            continue;
        // Cleared before the visibility test, so a mark serves once even when the window turns out
        // to be hidden.
        r->shownBeforeOwner = false;
        if (r->widget == nullptr || !r->widget->isVisible())
            continue;
        // Shown as before: an active window asks for the activation again, another does not
        // take it.
        r->widget->hide();
        r->widget->setAttribute(Qt::WA_ShowWithoutActivating, h != GetActiveWindow());
        r->widget->show();
        if (h == GetActiveWindow() &&
            QGuiApplication::platformName() != QLatin1String("offscreen"))
            r->widget->activateWindow();
    }
}

// Takes ownership and returns a borrowed pointer, fetched before the move empties the unique_ptr.
// The record's hwnd must be set already, as it is the key. Linking the window into its parent's
// children or the top-level list is left to the caller.
CWindowRecord* Add(std::unique_ptr<CWindowRecord> record)
{
    using namespace UiWindowManager;
    CWindowRecord* rec = record.get();
    Records()[Key(rec->hwnd)] = std::move(record);
    return rec;
}

// Takes a window out of the registry and deletes its widget; an unknown handle is ignored. The
// children have to be removed first, as their records are not touched here.
void Remove(HWND hwnd)
{
    using namespace UiWindowManager;
    const auto it = Records().find(Key(hwnd));
    if (it == Records().end())
        return;
    // The record leaves the map but lives on in this local. From here Find returns null for the
    // handle, so code that runs while the widget is deleted can no longer reach a half-removed
    // window.
    std::unique_ptr<CWindowRecord> rec = std::move(it->second);
    Records().erase(it);
    ForgetHandle(hwnd);
    UiPaint::Forget(hwnd);
    // The parent may have lost its record already, hence the second lookup before its list is
    // used.
    auto& siblings = rec->parent != nullptr && Find(rec->parent) != nullptr
                         ? Find(rec->parent)->children
                         : TopLevels();
    siblings.erase(std::remove(siblings.begin(), siblings.end(), hwnd), siblings.end());
    if (rec->widget != nullptr) {
        // Children's widgets are gone already; a Qt child of ours would be deleted twice.
        delete rec->widget.data();
    }
}

// A snapshot, safe to walk while windows are created or destroyed, though a handle in it may die
// meanwhile. The map sorts by handle value and NewHandle counts upwards, so older windows come
// first.
std::vector<HWND> AllWindows()
{
    using namespace UiWindowManager;
    std::vector<HWND> all;
    for (auto& [key, rec] : Records())
        all.push_back(rec->hwnd);
    return all;
}

// Follows parents but not owners: a pop-up is its own root. Null comes back for an unknown handle
// and also when a parent on the way has no record.
HWND RootOf(HWND hwnd)
{
    CWindowRecord* rec = Find(hwnd);
    while (rec != nullptr && rec->parent != nullptr) {
        hwnd = rec->parent;
        rec = Find(hwnd);
    }
    return rec != nullptr ? hwnd : nullptr;
}

} // namespace UiState

// Asks the live set, not the records, so it works on any thread and also for the desktop.
BOOL IsWindow(HWND hWnd)
{
    if (hWnd == nullptr)
        return FALSE;
    return UiState::IsLive(hWnd) ? TRUE : FALSE;
}

// True at any depth below the parent. A window is not its own child, and ownership does not count.
BOOL IsChild(HWND hWndParent, HWND hWnd)
{
    CWindowRecord* rec = UiState::Find(hWnd);
    while (rec != nullptr && rec->parent != nullptr) {
        if (rec->parent == hWndParent)
            return TRUE;
        rec = UiState::Find(rec->parent);
    }
    return FALSE;
}

HWND GetParent(HWND hWnd)
{
    CWindowRecord* rec = UiState::Find(hWnd);
    if (rec == nullptr)
        return nullptr;
    // As on the design's platform: a child's parent, else a pop-up's owner.
    return rec->parent != nullptr ? rec->parent : rec->owner;
}

HWND GetAncestor(HWND hWnd, UINT gaFlags)
{
    using namespace UiWindowManager;
    CWindowRecord* rec = UiState::Find(hWnd);
    if (rec == nullptr)
        return nullptr;
    switch (gaFlags) {
    case GA_PARENT:
        // Never the owner, which GetParent would give; a top-level window answers with the
        // desktop.
        return rec->parent != nullptr ? rec->parent : kDesktop;
    case GA_ROOT:
        return UiState::RootOf(hWnd);
    // Alternates between climbing to the root and stepping to its owner. For a button in a pop-up
    // owned by a view inside a frame, the steps are pop-up, view, frame, and the frame is returned
    // if nothing owns it.
    case GA_ROOTOWNER: {
        HWND h = UiState::RootOf(hWnd);
        while (CWindowRecord* r = UiState::Find(h)) {
            if (r->owner == nullptr)
                break;
            h = UiState::RootOf(r->owner);
        }
        return h;
    }
    default:
        return nullptr;
    }
}

// Moves a window to another parent, or to the top level for null, and puts it in front of its new
// siblings. The style bits stay as they are; changing WS_CHILD or WS_POPUP is up to the caller.
HWND SetParent(HWND hWndChild, HWND hWndNewParent)
{
    using namespace UiWindowManager;
    CWindowRecord* rec = Check(hWndChild);
    CWindowRecord* newParent = UiState::Find(hWndNewParent);
    if (rec == nullptr || (hWndNewParent != nullptr && newParent == nullptr))
        return nullptr;
    // A former top-level window reports the desktop, which keeps null free to mean failure.
    const HWND old = rec->parent != nullptr ? rec->parent : kDesktop;
    // Must come before rec->parent changes, because SiblingList picks the list by that field.
    auto& siblings = SiblingList(*rec);
    siblings.erase(std::remove(siblings.begin(), siblings.end(), hWndChild), siblings.end());
    if (newParent != nullptr) {
        rec->parent = hWndNewParent;
        newParent->children.insert(newParent->children.begin(), hWndChild);
        if (rec->widget != nullptr)
            rec->widget->setParent(newParent->widget, Qt::Widget);
    } else {
        rec->parent = nullptr;
        UiState::TopLevels().insert(UiState::TopLevels().begin(), hWndChild);
        if (rec->widget != nullptr)
            rec->widget->setParent(nullptr, Qt::Window);
    }
    UiState::ApplyQtGeometry(*rec);
    // Qt hides a widget when its parent changes, so its visibility is set again from WS_VISIBLE.
    if (rec->widget != nullptr)
        rec->widget->setVisible((rec->style & WS_VISIBLE) != 0);
    return old;
}

HWND GetWindow(HWND hWnd, UINT uCmd)
{
    using namespace UiWindowManager;
    CWindowRecord* rec = Check(hWnd);
    if (rec == nullptr)
        return nullptr;
    if (uCmd == GW_CHILD)
        return rec->children.empty() ? nullptr : rec->children.front();
    if (uCmd == GW_OWNER)
        return rec->owner;
    const auto& siblings = SiblingList(*rec);
    const auto it = std::find(siblings.begin(), siblings.end(), hWnd);
    // Next means further back. Among A, B, C the next of B is C and the previous is A; there is no
    // wrap, so the next of C is null, with the last error left alone.
    switch (uCmd) {
    case GW_HWNDFIRST:
        return siblings.empty() ? nullptr : siblings.front();
    case GW_HWNDLAST:
        return siblings.empty() ? nullptr : siblings.back();
    case GW_HWNDNEXT:
        return it == siblings.end() || it + 1 == siblings.end() ? nullptr : *(it + 1);
    case GW_HWNDPREV:
        return it == siblings.end() || it == siblings.begin() ? nullptr : *(it - 1);
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

HWND GetTopWindow(HWND hWnd)
{
    if (hWnd == nullptr)
        return UiState::TopLevels().empty() ? nullptr : UiState::TopLevels().front();
    return GetWindow(hWnd, GW_CHILD);
}

// Searches the direct children only, front to back, so the frontmost wins when ids repeat. A
// missing id gives null without setting the last error.
HWND GetDlgItem(HWND hDlg, int nIDDlgItem)
{
    using namespace UiWindowManager;
    CWindowRecord* rec = Check(hDlg);
    if (rec == nullptr)
        return nullptr;
    for (HWND child : rec->children)
        if (CWindowRecord* c = UiState::Find(child); c != nullptr && c->id == nIDDlgItem)
            return child;
    return nullptr;
}

int GetDlgCtrlID(HWND hWnd)
{
    using namespace UiWindowManager;
    CWindowRecord* rec = Check(hWnd);
    // The id has a meaning only for children, so a top-level window gives 0 whatever its record
    // holds.
    return rec != nullptr && rec->parent != nullptr ? static_cast<int>(rec->id) : 0;
}

// A return of 0 may be the stored value or a failure. Success does not clear the last error, so a
// caller who must tell them apart clears it beforehand.
LONG_PTR GetWindowLongPtr(HWND hWnd, int nIndex)
{
    using namespace UiWindowManager;
    CWindowRecord* rec = Check(hWnd);
    if (rec == nullptr)
        return 0;
    switch (nIndex) {
    case GWL_STYLE:
        return static_cast<LONG_PTR>(rec->style);
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(rec->exStyle);
    case GWLP_ID:
        return rec->id;
    case GWLP_USERDATA:
        return rec->userData;
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(rec->wndProc);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(rec->hInstance);
    case GWLP_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>(rec->parent != nullptr ? rec->parent : rec->owner);
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
}

LONG_PTR SetWindowLongPtr(HWND hWnd, int nIndex, LONG_PTR dwNewLong)
{
    using namespace UiWindowManager;
    CWindowRecord* rec = Check(hWnd);
    if (rec == nullptr)
        return 0;
    LONG_PTR old = 0;
    switch (nIndex) {
    case GWL_STYLE:
    case GWL_EXSTYLE: {
        const bool exStyle = nIndex == GWL_EXSTYLE;
        // Handlers of WM_STYLECHANGING get a pointer to this structure and may alter styleNew;
        // what it holds afterwards is stored.
        STYLESTRUCT ss{exStyle ? rec->exStyle : rec->style, static_cast<DWORD>(dwNewLong)};
        old = static_cast<LONG_PTR>(ss.styleOld);
        SendMessage(hWnd, WM_STYLECHANGING, static_cast<WPARAM>(nIndex),
                    reinterpret_cast<LPARAM>(&ss));
        // The handler may have destroyed the window, which would leave the earlier pointer
        // dangling.
        rec = UiState::Find(hWnd);
        if (rec == nullptr)
            return old;
        (exStyle ? rec->exStyle : rec->style) = ss.styleNew;
        SendMessage(hWnd, WM_STYLECHANGED, static_cast<WPARAM>(nIndex),
                    reinterpret_cast<LPARAM>(&ss));
        return old;
    }
    case GWLP_ID:
        old = rec->id;
        rec->id = dwNewLong;
        return old;
    case GWLP_USERDATA:
        old = rec->userData;
        rec->userData = dwNewLong;
        return old;
    case GWLP_WNDPROC:
        if (dwNewLong == 0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        // The previous procedure goes back to the caller, who needs it to pass messages on with
        // CallWindowProc when subclassing.
        old = reinterpret_cast<LONG_PTR>(rec->wndProc);
        rec->wndProc = reinterpret_cast<WNDPROC>(dwNewLong);
        return old;
    case GWLP_HINSTANCE:
        old = reinterpret_cast<LONG_PTR>(rec->hInstance);
        rec->hInstance = reinterpret_cast<HINSTANCE>(dwNewLong);
        return old;
    // GWLP_HWNDPARENT also ends here: it can be read but not written, and SetParent changes the
    // parent.
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
}

LONG GetWindowLong(HWND hWnd, int nIndex)
{
    // Pointer-sized words exist only in the _PTR form: GWL_WNDPROC is not a valid index here.
    if (nIndex == GWLP_WNDPROC || nIndex == GWLP_HINSTANCE || nIndex == GWLP_HWNDPARENT) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Narrowed to a LONG, so user data holding a pointer has to be read with GetWindowLongPtr.
    return static_cast<LONG>(GetWindowLongPtr(hWnd, nIndex));
}

LONG SetWindowLong(HWND hWnd, int nIndex, LONG dwNewLong)
{
    if (nIndex == GWLP_WNDPROC || nIndex == GWLP_HINSTANCE || nIndex == GWLP_HWNDPARENT) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Styles are bit patterns and pass through DWORD to avoid sign extension: WS_POPUP,
    // 0x80000000, is negative as a LONG but widens to 0x80000000. Other words keep their sign, so
    // an id of -1 stays -1.
    const LONG_PTR value = nIndex == GWL_STYLE || nIndex == GWL_EXSTYLE
                               ? static_cast<LONG_PTR>(static_cast<DWORD>(dwNewLong))
                               : static_cast<LONG_PTR>(dwNewLong);
    return static_cast<LONG>(SetWindowLongPtr(hWnd, nIndex, value));
}

// Goes through WM_SETTEXT instead of writing the record, so the window's own procedure decides
// what its text is.
BOOL SetWindowText(HWND hWnd, LPCSTR lpString)
{
    if (!IsWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return SendMessage(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString)) ? TRUE : FALSE;
}

int GetWindowText(HWND hWnd, LPSTR lpString, int nMaxCount)
{
    // On these failures the buffer is left untouched, without even a terminating null.
    if (lpString == nullptr || nMaxCount <= 0 || !IsWindow(hWnd))
        return 0;
    return static_cast<int>(SendMessage(hWnd, WM_GETTEXT, static_cast<WPARAM>(nMaxCount),
                                        reinterpret_cast<LPARAM>(lpString)));
}

int GetWindowTextLength(HWND hWnd)
{
    if (!IsWindow(hWnd))
        return 0;
    return static_cast<int>(SendMessage(hWnd, WM_GETTEXTLENGTH, 0, 0));
}

HWND FindWindow(LPCSTR lpClassName, LPCSTR lpWindowName)
{
    // This program's top-level windows, hidden ones too, front to back; other programs'
    // windows are out of reach. Names compare without regard to case.
    const auto atom = static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(lpClassName));
    const QString title = lpWindowName != nullptr ? ToQString(lpWindowName) : QString();
    for (HWND hwnd : UiState::TopLevels()) {
        const CWindowRecord* rec = UiState::Find(hwnd);
        // A window being destroyed still has a record but is no longer offered.
        if (rec == nullptr || rec->destroying || rec->cls == nullptr)
            continue;
        // A class given as an atom is a small number in place of a pointer and must not be read as
        // a string. Null passes the same test, which keeps it away from strcasecmp; the next
        // condition then ignores the class.
        const bool otherClass = IS_INTRESOURCE(lpClassName)
                                    ? rec->cls->atom != atom
                                    : ::strcasecmp(rec->cls->name.c_str(), lpClassName) != 0;
        if (lpClassName != nullptr && otherClass)
            continue;
        const QString text = ToQString(rec->text);
        if (lpWindowName != nullptr && text.compare(title, Qt::CaseInsensitive) != 0)
            continue;
        return hwnd;
    }
    return nullptr;
}

HWND GetDesktopWindow()
{
    using namespace UiWindowManager;
    return kDesktop;
}

// Visits each child before that child's own descendants.
BOOL EnumChildWindows(HWND hWndParent, BOOL (*lpEnumFunc)(HWND, LPARAM), LPARAM lParam)
{
    using namespace UiWindowManager;
    CWindowRecord* rec = Check(hWndParent);
    if (rec == nullptr || lpEnumFunc == nullptr)
        return FALSE;
    // A copy, because the callback may create, destroy or restack children during the walk.
    for (HWND child : std::vector<HWND>(rec->children)) {
        // An earlier callback may have destroyed this sibling since the copy was made.
        if (!IsWindow(child))
            continue;
        if (!lpEnumFunc(child, lParam))
            return FALSE;
        if (!EnumChildWindows(child, lpEnumFunc, lParam) && GetLastError() == 0)
            return FALSE;
    }
    return TRUE;
}

// InvalidateRect, ValidateRect, GetUpdateRect and UpdateWindow live with the painting layer
// (Paint.cpp), which keeps the update regions.

BOOL SetProp(HWND hWnd, LPCSTR lpString, HANDLE hData)
{
    using namespace UiWindowManager;
    CWindowRecord* rec = Check(hWnd);
    if (rec == nullptr || lpString == nullptr)
        return FALSE;
    // Setting a name again overwrites the handle; the old one is not released, as the record does
    // not own what it stores.
    rec->props[lpString] = hData;
    return TRUE;
}

HANDLE GetProp(HWND hWnd, LPCSTR lpString)
{
    // Uses Find, so a bad handle leaves the last error alone, unlike in SetProp. Null can also
    // mean that a null handle was stored.
    CWindowRecord* rec = UiState::Find(hWnd);
    if (rec == nullptr || lpString == nullptr)
        return nullptr;
    const auto it = rec->props.find(lpString);
    return it == rec->props.end() ? nullptr : it->second;
}

HANDLE RemoveProp(HWND hWnd, LPCSTR lpString)
{
    CWindowRecord* rec = UiState::Find(hWnd);
    if (rec == nullptr || lpString == nullptr)
        return nullptr;
    const auto it = rec->props.find(lpString);
    if (it == rec->props.end())
        return nullptr;
    // Read before the erase, which invalidates the iterator. Releasing what the handle refers to
    // is left to the caller.
    HANDLE data = it->second;
    rec->props.erase(it);
    return data;
}
