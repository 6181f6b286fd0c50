#include "platform/ui/window/WindowManagerQt.h"

#include "platform/core/StringQt.h"
#include "platform/ui/window/WindowManagerPrivate.h"

#include <algorithm>
#include <vector>

// Creating and destroying windows: the records, their native widgets and the messages of a
// window's first and last moments.

namespace UiWindowManager {
namespace {

void (*g_createHook)(HWND) = nullptr;

void DestroyTreeMessages(HWND hwnd)
{
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    CWindowRecord* rec = UiState::Find(hwnd);
    if (rec == nullptr)
        return;
    const std::vector<HWND> children = rec->children;
    for (HWND child : children)
        if (UiState::Find(child) != nullptr)
            DestroyTreeMessages(child);
}

void FinishTree(HWND hwnd)
{
    CWindowRecord* rec = UiState::Find(hwnd);
    if (rec == nullptr)
        return;
    const std::vector<HWND> children = rec->children;
    for (HWND child : children)
        FinishTree(child);
    SendMessage(hwnd, WM_NCDESTROY, 0, 0);
    UiState::PurgeWindow(hwnd);
    UiState::Remove(hwnd);
}

} // namespace
} // namespace UiWindowManager

namespace UiState {

void SetCreateHook(void (*hook)(HWND hwnd))
{
    using namespace UiWindowManager;
    g_createHook = hook;
}

} // namespace UiState

HWND CreateWindowEx(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle,
                    int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU hMenu,
                    HINSTANCE hInstance, LPVOID lpParam)
{
    using namespace UiWindowManager;
    const auto cls = FindClass(lpClassName);
    if (cls == nullptr) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return nullptr;
    }
    UiState::CurrentQueue();    // the thread that owns windows has a queue from the first one
    CWindowRecord* parentRec = nullptr;
    if (hWndParent != nullptr && hWndParent != kDesktop) {
        parentRec = UiState::Find(hWndParent);
        if (parentRec == nullptr) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
    }
    // A child of the desktop (the grid's drop-down list headers) is a window of its own on the
    // screen, placed in screen coordinates, as on the design's platform.
    const bool child = (dwStyle & WS_CHILD) != 0 && hWndParent != kDesktop;
    if (child && parentRec == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }

    auto record = std::make_unique<CWindowRecord>();
    record->hwnd = UiState::NewHandle();
    record->cls = cls;
    record->wndProc = cls->wc.lpfnWndProc;
    record->style = dwStyle & ~WS_VISIBLE;
    record->exStyle = dwExStyle;
    record->hInstance = hInstance;
    if (child) {
        record->parent = hWndParent;
        record->id = static_cast<LONG_PTR>(reinterpret_cast<std::uintptr_t>(hMenu));
    } else if (parentRec != nullptr) {
        record->owner = UiState::RootOf(hWndParent);
    }
    if (x == CW_USEDEFAULT) {
        x = child ? 0 : 100;
        y = child ? 0 : 100;
    }
    if (nWidth == CW_USEDEFAULT) {
        nWidth = child ? 0 : 640;
        nHeight = child ? 0 : 480;
    }
    record->rect = CRect(x, y, x + std::max(nWidth, 0), y + std::max(nHeight, 0));
    const RECT insets = UiState::NonClientInsets(record->style, record->exStyle);
    record->client = CRect(0, 0, record->rect.Width(), record->rect.Height());
    record->client.DeflateRect(&insets);

    QWidget* qtParent = nullptr;
    Qt::WindowFlags flags = Qt::Widget;
    if (child) {
        qtParent = parentRec->widget;
    } else {
        flags = Qt::Window;
        // An owned window is transient for its owner's top-level window, and of a dialog kind:
        // the X11 desktop hears whom a window belongs to (WM_TRANSIENT_FOR) only for such
        // kinds, and took every plain one, dialogs too, for a window of its own.
        if (CWindowRecord* owner = UiState::Find(record->owner)) {
            qtParent = owner->widget;
            flags = Qt::Dialog;
        }
        if ((dwStyle & WS_CAPTION) != WS_CAPTION)
            flags |= Qt::FramelessWindowHint;
        if (dwExStyle & WS_EX_TOOLWINDOW)
            flags |= Qt::Tool;
    }
    record->widget = new CNativeWidget(record->hwnd, qtParent, flags);
    if (lpWindowName != nullptr && !IS_INTRESOURCE(lpWindowName))
        record->text = lpWindowName;
    // The caption is the desktop's title from the start: a dialog template's caption reaches
    // the window only here, never through WM_SETTEXT.
    if (!child)
        record->widget->setWindowTitle(ToQString(record->text));

    const HWND hwnd = record->hwnd;
    CWindowRecord* rec = UiState::Add(std::move(record));
    if (child)
        parentRec->children.insert(parentRec->children.begin(), hwnd);
    else
        UiState::TopLevels().insert(UiState::TopLevels().begin(), hwnd);
    UiState::ApplyQtGeometry(*rec);
    if (dwStyle & WS_DISABLED)
        rec->widget->setEnabled(false);
    // A child made hidden stays hidden when its parent is shown later; left as Qt has it, the
    // child would show with the parent (and a hidden sheet came up over the shown one).
    if (child && !(dwStyle & WS_VISIBLE))
        rec->widget->hide();

    if (g_createHook != nullptr)
        g_createHook(hwnd);
    if (UiState::Find(hwnd) == nullptr)
        return nullptr;
    CREATESTRUCT cs{lpParam,
                    hInstance,
                    hMenu,
                    hWndParent,
                    nHeight,
                    nWidth,
                    y,
                    x,
                    static_cast<LONG>(dwStyle),
                    lpWindowName,
                    cls->name.c_str(),
                    dwExStyle};
    if (!SendMessage(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        if (UiState::Find(hwnd) != nullptr) {
            UiState::PurgeWindow(hwnd);
            UiState::Remove(hwnd);
        }
        return nullptr;
    }
    if (UiState::Find(hwnd) == nullptr)
        return nullptr;
    SendNcCalcSize(*UiState::Find(hwnd));
    if (SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    rec = UiState::Find(hwnd);
    if (rec == nullptr)
        return nullptr;
    SendMessage(hwnd, WM_SIZE, SIZE_RESTORED,
                MAKELPARAM(rec->client.Width(), rec->client.Height()));
    rec = UiState::Find(hwnd);
    if (rec == nullptr)
        return nullptr;
    const CPoint clientPos = rec->rect.TopLeft() + CSize(rec->client.left, rec->client.top);
    SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(clientPos.x, clientPos.y));
    if (child && !(dwExStyle & WS_EX_NOPARENTNOTIFY) && IsWindow(hWndParent))
        SendMessage(hWndParent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, rec->id),
                    reinterpret_cast<LPARAM>(hwnd));
    if ((dwStyle & WS_VISIBLE) && IsWindow(hwnd))
        ShowWindow(hwnd, SW_SHOW);
    return IsWindow(hwnd) ? hwnd : nullptr;
}

HWND CreateWindow(LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int x, int y,
                  int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance,
                  LPVOID lpParam)
{
    return CreateWindowEx(0, lpClassName, lpWindowName, dwStyle, x, y, nWidth, nHeight,
                          hWndParent, hMenu, hInstance, lpParam);
}

BOOL DestroyWindow(HWND hWnd)
{
    using namespace UiWindowManager;
    CWindowRecord* rec = Check(hWnd);
    if (rec == nullptr || rec->destroying)
        return FALSE;
    rec->destroying = true;
    if (rec->parent != nullptr && !(rec->exStyle & WS_EX_NOPARENTNOTIFY) && IsWindow(rec->parent))
        SendMessage(rec->parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, rec->id),
                    reinterpret_cast<LPARAM>(hWnd));

    // Owned windows go first, as their owner's life bounds theirs.
    for (HWND other : std::vector<HWND>(UiState::TopLevels()))
        if (CWindowRecord* o = UiState::Find(other); o != nullptr && o->owner == hWnd)
            DestroyWindow(other);

    UiState::OnWindowDying(hWnd);
    if (CWindowRecord* r = UiState::Find(hWnd); r != nullptr && r->widget != nullptr)
        r->widget->hide();
    DestroyTreeMessages(hWnd);
    FinishTree(hWnd);
    return TRUE;
}
