/*
 * Keeps the window classes and the registered message names in two maps that ignore case. A class
 * is entered once under its name, gets an atom, and is later found by either through FindClass,
 * which the lookup, removal and window creation paths share. The entry is held by shared pointer:
 * a window's record points at the same object as the map, so a class outlives its removal while
 * windows use it, and a change made through one window shows in all of them. The class map has no
 * lock, while the message map has its own mutex.
 */
#include "platform/ui/window/WindowManagerQt.h"

#include "platform/ui/window/DialogManager.h"
#include "platform/ui/window/WindowManagerPrivate.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <strings.h>

// Window classes and registered window messages.

namespace UiWindowManager {
namespace {

// Classes are found by name without regard to case, as the window system does.
struct CaseLess
{
    bool operator()(const std::string& a, const std::string& b) const
    {
        // Names that differ only in case compare as equal here, so "Button" and "BUTTON" are one
        // key in either map.
        return ::strcasecmp(a.c_str(), b.c_str()) < 0;
    }
};

std::map<std::string, std::shared_ptr<CWindowClassInfo>, CaseLess>& Classes()
{
    // Built on first use, so a class registered during static initialisation still finds a ready
    // map.
    static std::map<std::string, std::shared_ptr<CWindowClassInfo>, CaseLess> classes;
    return classes;
}
ATOM g_nextAtom = 0xC000;

std::map<std::string, UINT, CaseLess>& RegisteredMessages()
{
    static std::map<std::string, UINT, CaseLess> messages;
    return messages;
}
std::mutex g_registeredMessageMutex;

} // namespace

// A class name given as an atom (MAKEINTRESOURCE-style) or as text.
std::shared_ptr<CWindowClassInfo> FindClass(LPCSTR name)
{
    if (name == nullptr)
        return nullptr;
    // The system's classes ("#32770", "edit", "button", ...) exist before anyone asks.
    UiDialogs::EnsureClasses();
    // A pointer too small to be an address carries an atom, so it must be told apart before the
    // text lookup reads through it.
    if (IS_INTRESOURCE(name)) {
        const auto atom = static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(name));
        for (auto& [key, info] : Classes())
            if (info->atom == atom)
                return info;
        return nullptr;
    }
    const auto it = Classes().find(name);
    return it == Classes().end() ? nullptr : it->second;
}

} // namespace UiWindowManager

namespace UiState {

UINT NextRegisteredAtom()
{
    // Atomic, so callers on different threads get different numbers without sharing a lock. The
    // first call returns 0xC000, the second 0xC001.
    static std::atomic<UINT> next{0xC000};
    return next++;
}

} // namespace UiState

namespace UiWindowManager {
namespace {
// Registrations the tests asked to fail (UI thread only, as classes are).
int g_failRegisterClass = 0;
} // namespace
} // namespace UiWindowManager

void FailNextRegisterClass()
{
    using namespace UiWindowManager;
    // Requests add up: two calls make the next two registrations fail, and each failure uses one
    // up.
    ++g_failRegisterClass;
}

ATOM RegisterClass(const WNDCLASS* lpWndClass)
{
    using namespace UiWindowManager;
    // Tested before the arguments, so a call with bad arguments uses up a requested failure too.
    if (g_failRegisterClass > 0) {
        --g_failRegisterClass;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    if (lpWndClass == nullptr || lpWndClass->lpszClassName == nullptr ||
        IS_INTRESOURCE(lpWndClass->lpszClassName) || lpWndClass->lpfnWndProc == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Refuses a name already taken in any case, so an existing entry is never replaced under its
    // windows.
    if (Classes().count(lpWndClass->lpszClassName) != 0) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto info = std::make_shared<CWindowClassInfo>();
    // The name is copied, and both string pointers of the stored structure are cleared below, so
    // the caller's strings need not outlive the call.
    info->name = lpWndClass->lpszClassName;
    info->wc = *lpWndClass;
    info->wc.lpszClassName = nullptr;    // points at info->name when handed out
    info->wc.lpszMenuName = nullptr;
    info->atom = g_nextAtom++;
    Classes()[info->name] = info;
    return info->atom;
}

ATOM RegisterClassEx(const WNDCLASSEX* lpWndClass)
{
    if (lpWndClass == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Reduced to the plain structure, so both forms share one set of checks and one registry. The
    // fields that only the extended form has are not kept.
    const WNDCLASS wc{lpWndClass->style,       lpWndClass->lpfnWndProc, lpWndClass->cbClsExtra,
                      lpWndClass->cbWndExtra,  lpWndClass->hInstance,   lpWndClass->hIcon,
                      lpWndClass->hCursor,     lpWndClass->hbrBackground,
                      lpWndClass->lpszMenuName, lpWndClass->lpszClassName};
    return RegisterClass(&wc);
}

BOOL UnregisterClass(LPCSTR lpClassName, HINSTANCE)
{
    using namespace UiWindowManager;
    const auto info = FindClass(lpClassName);
    if (info == nullptr) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    // The local shared pointer keeps the name alive while the map entry goes. Erasing by the
    // stored name also serves callers who passed an atom.
    Classes().erase(info->name);    // live windows keep their copy
    return TRUE;
}

BOOL GetClassInfo(HINSTANCE, LPCSTR lpClassName, WNDCLASS* lpWndClass)
{
    using namespace UiWindowManager;
    const auto info = FindClass(lpClassName);
    if (info == nullptr || lpWndClass == nullptr) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    *lpWndClass = info->wc;
    // The pointer leads into the shared entry, so it is good only as long as the registry or a
    // window holds the class.
    lpWndClass->lpszClassName = info->name.c_str();
    return TRUE;
}

int GetClassName(HWND hWnd, LPSTR lpClassName, int nMaxCount)
{
    using namespace UiWindowManager;
    CWindowRecord* rec = Check(hWnd);
    if (rec == nullptr || lpClassName == nullptr || nMaxCount <= 0)
        return 0;
    // One byte is reserved for the terminator: "button" with room for 4 gives n = min(6, 3) = 3,
    // and the caller gets "but".
    const int n = std::min(static_cast<int>(rec->cls->name.size()), nMaxCount - 1);
    std::memcpy(lpClassName, rec->cls->name.data(), static_cast<std::size_t>(n));
    lpClassName[n] = '\0';
    return n;
}

ULONG_PTR GetClassLongPtr(HWND hWnd, int nIndex)
{
    using namespace UiWindowManager;
    CWindowRecord* rec = Check(hWnd);
    if (rec == nullptr)
        return 0;
    switch (nIndex) {
    case GCL_STYLE:
        return rec->cls->wc.style;
    case GCLP_HCURSOR:
        return reinterpret_cast<ULONG_PTR>(rec->cls->wc.hCursor);
    case GCLP_HBRBACKGROUND:
        return reinterpret_cast<ULONG_PTR>(rec->cls->wc.hbrBackground);
    case GCLP_WNDPROC:
        return reinterpret_cast<ULONG_PTR>(rec->cls->wc.lpfnWndProc);
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
}

ULONG_PTR SetClassLongPtr(HWND hWnd, int nIndex, LONG_PTR dwNewLong)
{
    using namespace UiWindowManager;
    CWindowRecord* rec = Check(hWnd);
    if (rec == nullptr)
        return 0;
    // The class is shared by every window of it (and by the registry), so it changes in place.
    auto* cls = const_cast<CWindowClassInfo*>(rec->cls.get());
    // Holds the previous value for the caller. An index without a case changes nothing and returns
    // 0 with an error set.
    ULONG_PTR old = 0;
    switch (nIndex) {
    case GCL_STYLE:
        old = cls->wc.style;
        cls->wc.style = static_cast<UINT>(dwNewLong);
        break;
    case GCLP_HCURSOR:
        old = reinterpret_cast<ULONG_PTR>(cls->wc.hCursor);
        cls->wc.hCursor = reinterpret_cast<HCURSOR>(dwNewLong);
        break;
    case GCLP_HBRBACKGROUND:
        old = reinterpret_cast<ULONG_PTR>(cls->wc.hbrBackground);
        cls->wc.hbrBackground = reinterpret_cast<HBRUSH>(dwNewLong);
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return old;
}

UINT RegisterWindowMessage(LPCSTR lpString)
{
    using namespace UiWindowManager;
    if (lpString == nullptr || *lpString == '\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Held over both the search and the insertion, so two threads asking for the same new name get
    // the same number.
    std::lock_guard lock(g_registeredMessageMutex);
    auto& messages = RegisteredMessages();
    const auto it = messages.find(lpString);
    if (it != messages.end())
        return it->second;
    // Registered messages and registered clipboard formats share one atom table.
    const UINT id = UiState::NextRegisteredAtom();
    messages[lpString] = id;
    return id;
}
