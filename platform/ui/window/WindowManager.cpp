#include "platform/ui/window/WindowManagerQt.h"

#include "platform/core/StringQt.h"
#include "platform/ui/window/DialogManager.h"
#include "platform/ui/window/Environment.h"
#include "platform/ui/window/MenuKeys.h"
#include "platform/ui/window/PaintQt.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QRegion>

#include <algorithm>
#include <iterator>
#include <atomic>
#include <cstring>
#include <strings.h>
#include <unordered_map>
#include <unordered_set>

namespace {

// Handles are never reused, so a handle kept after its window died stays dead.
std::mutex g_handleMutex;
std::unordered_set<std::uintptr_t> g_liveHandles;
std::uintptr_t g_nextHandle = 0x10000;
const HWND kDesktop = reinterpret_cast<HWND>(std::uintptr_t{0x10});
void (*g_createHook)(HWND) = nullptr;

std::map<std::uintptr_t, std::unique_ptr<CWindowRecord>>& Records()
{
    static std::map<std::uintptr_t, std::unique_ptr<CWindowRecord>> records;
    return records;
}

std::uintptr_t Key(HWND hwnd)
{
    return reinterpret_cast<std::uintptr_t>(hwnd);
}

// Classes are found by name without regard to case, as the window system does.
struct CaseLess
{
    bool operator()(const std::string& a, const std::string& b) const
    {
        return ::strcasecmp(a.c_str(), b.c_str()) < 0;
    }
};

std::map<std::string, std::shared_ptr<CWindowClassInfo>, CaseLess>& Classes()
{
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

// A class name given as an atom (MAKEINTRESOURCE-style) or as text.
std::shared_ptr<CWindowClassInfo> FindClass(LPCSTR name)
{
    if (name == nullptr)
        return nullptr;
    // The system's classes ("#32770", "edit", "button", ...) exist before anyone asks.
    UiDialogs::EnsureClasses();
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

CWindowRecord* Check(HWND hwnd)
{
    CWindowRecord* rec = UiState::Find(hwnd);
    if (rec == nullptr)
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return rec;
}

void SendNcCalcSize(CWindowRecord& rec)
{
    NCCALCSIZE_PARAMS params{};
    params.rgrc[0] = rec.rect;
    const HWND hwnd = rec.hwnd;
    SendMessage(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&params.rgrc[0]));
    CWindowRecord* again = UiState::Find(hwnd);
    if (again == nullptr)
        return;
    CRect client(params.rgrc[0]);
    client.OffsetRect(-again->rect.left, -again->rect.top);
    if (client.right < client.left)
        client.right = client.left;
    if (client.bottom < client.top)
        client.bottom = client.top;
    again->client = client;
}

UINT SizeType(const CWindowRecord& rec)
{
    if (rec.minimized)
        return SIZE_MINIMIZED;
    if (rec.maximized)
        return SIZE_MAXIMIZED;
    return SIZE_RESTORED;
}

std::vector<HWND>& SiblingList(CWindowRecord& rec)
{
    if (rec.parent != nullptr) {
        if (CWindowRecord* parent = UiState::Find(rec.parent))
            return parent->children;
    }
    return UiState::TopLevels();
}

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

namespace UiState {

void SetCreateHook(void (*hook)(HWND hwnd))
{
    g_createHook = hook;
}

UINT NextRegisteredAtom()
{
    static std::atomic<UINT> next{0xC000};
    return next++;
}

// Widths of what surrounds the client area. A top-level window with a caption is framed by
// the desktop's own decoration, which lies outside its window rectangle.
RECT NonClientInsets(DWORD style, DWORD exStyle)
{
    RECT in{0, 0, 0, 0};
    const bool child = (style & WS_CHILD) != 0;
    const bool decorated = !child && (style & WS_CAPTION) == WS_CAPTION;
    int border = 0;
    if (!decorated) {
        if (style & WS_THICKFRAME)
            border += GetSystemMetrics(SM_CXFRAME);
        else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
            border += GetSystemMetrics(SM_CXDLGFRAME);
        else if (style & WS_BORDER)
            border += GetSystemMetrics(SM_CXBORDER);
    }
    if (exStyle & WS_EX_CLIENTEDGE)
        border += GetSystemMetrics(SM_CXEDGE);
    if (exStyle & WS_EX_STATICEDGE)
        border += GetSystemMetrics(SM_CXBORDER);
    in = RECT{border, border, border, border};
    if (child && (style & WS_CAPTION) == WS_CAPTION)
        in.top += GetSystemMetrics(SM_CYCAPTION);
    if (style & WS_VSCROLL)
        in.right += GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL)
        in.bottom += GetSystemMetrics(SM_CYHSCROLL);
    return in;
}

CRect CaptionRect(const CWindowRecord& rec)
{
    if ((rec.style & WS_CHILD) == 0 || (rec.style & WS_CAPTION) != WS_CAPTION)
        return CRect();
    const RECT in = NonClientInsets(rec.style & ~(WS_VSCROLL | WS_HSCROLL),
                                    rec.exStyle & ~(WS_EX_CLIENTEDGE | WS_EX_STATICEDGE));
    return CRect(in.left, in.top - GetSystemMetrics(SM_CYCAPTION), rec.rect.Width() - in.right,
                 in.top);
}

CRect CaptionButtonRect(const CWindowRecord& rec, LRESULT hit)
{
    const CRect caption = CaptionRect(rec);
    if (caption.IsRectEmpty() || (rec.style & WS_SYSMENU) == 0)
        return CRect();
    const int width = GetSystemMetrics(SM_CXSIZE) - 2;
    const int top = caption.top + 2;
    const int bottom = caption.bottom - 2;
    const CRect close(caption.right - 2 - width, top, caption.right - 2, bottom);
    if (hit == HTCLOSE)
        return close;
    if ((rec.style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) == 0)
        return CRect();
    // Minimise and maximise sit together, a little apart from close.
    const CRect maximize(close.left - 2 - width, top, close.left - 2, bottom);
    if (hit == HTMAXBUTTON)
        return maximize;
    if (hit == HTMINBUTTON)
        return CRect(maximize.left - width, top, maximize.left, bottom);
    return CRect();
}

HWND NewHandle()
{
    std::lock_guard lock(g_handleMutex);
    const std::uintptr_t id = g_nextHandle;
    g_nextHandle += 4;
    g_liveHandles.insert(id);
    return reinterpret_cast<HWND>(id);
}

void ForgetHandle(HWND hwnd)
{
    std::lock_guard lock(g_handleMutex);
    g_liveHandles.erase(Key(hwnd));
}

bool IsLive(HWND hwnd)
{
    if (hwnd == kDesktop)
        return true;
    std::lock_guard lock(g_handleMutex);
    return g_liveHandles.count(Key(hwnd)) != 0;
}

CWindowRecord* Find(HWND hwnd)
{
    if (hwnd == nullptr || !IsUiThread())
        return nullptr;
    const auto it = Records().find(Key(hwnd));
    return it == Records().end() ? nullptr : it->second.get();
}

std::vector<HWND>& TopLevels()
{
    static std::vector<HWND> topLevels;
    return topLevels;
}

void KeepOwnedAbove(HWND owner)
{
    const auto ownedBy = [owner](HWND h) {
        for (CWindowRecord* r = Find(h); r != nullptr && r->owner != nullptr; r = Find(r->owner)) {
            if (r->owner == owner)
                return true;
        }
        return false;
    };
    auto& tops = TopLevels();
    const auto at = std::find(tops.begin(), tops.end(), owner);
    if (at == tops.end())
        return;
    // Owned windows below their owner, in their own order, go just above it.
    std::vector<HWND> below;
    std::copy_if(at + 1, tops.end(), std::back_inserter(below), ownedBy);
    if (!below.empty()) {
        tops.erase(std::remove_if(tops.begin(), tops.end(),
                                  [&](HWND h) {
                                      return std::find(below.begin(), below.end(), h) !=
                                             below.end();
                                  }),
                   tops.end());
        tops.insert(std::find(tops.begin(), tops.end(), owner), below.begin(), below.end());
    }
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    // On the desktop, raise every owned window, lowest first, so they end in the same order.
    std::vector<HWND> owned;
    std::copy_if(tops.begin(), tops.end(), std::back_inserter(owned), ownedBy);
    for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
        if (CWindowRecord* r = Find(*it); r != nullptr && r->widget != nullptr &&
                                          r->widget->isVisible())
            r->widget->raise();
    }
}

CWindowRecord* Add(std::unique_ptr<CWindowRecord> record)
{
    CWindowRecord* rec = record.get();
    Records()[Key(rec->hwnd)] = std::move(record);
    return rec;
}

void Remove(HWND hwnd)
{
    const auto it = Records().find(Key(hwnd));
    if (it == Records().end())
        return;
    std::unique_ptr<CWindowRecord> rec = std::move(it->second);
    Records().erase(it);
    ForgetHandle(hwnd);
    UiPaint::Forget(hwnd);
    auto& siblings = rec->parent != nullptr && Find(rec->parent) != nullptr
                         ? Find(rec->parent)->children
                         : TopLevels();
    siblings.erase(std::remove(siblings.begin(), siblings.end(), hwnd), siblings.end());
    if (rec->widget != nullptr) {
        // Children's widgets are gone already; a Qt child of ours would be deleted twice.
        delete rec->widget.data();
    }
}

std::vector<HWND> AllWindows()
{
    std::vector<HWND> all;
    for (auto& [key, rec] : Records())
        all.push_back(rec->hwnd);
    return all;
}

CPoint WindowOriginOnScreen(const CWindowRecord& rec)
{
    CPoint origin = rec.rect.TopLeft();
    if (rec.parent != nullptr) {
        if (const CWindowRecord* parent = Find(rec.parent))
            origin += ClientOriginOnScreen(*parent);
    }
    return origin;
}

CPoint ClientOriginOnScreen(const CWindowRecord& rec)
{
    return WindowOriginOnScreen(rec) + CSize(rec.client.left, rec.client.top);
}

void FollowWindowState(HWND hwnd, bool minimized, bool maximized)
{
    CWindowRecord* rec = Find(hwnd);
    maximized = maximized && !minimized;
    if (rec == nullptr || (rec->minimized == minimized && rec->maximized == maximized))
        return;
    // Leaving the normal state remembers the rectangle that restoring brings back.
    if (!rec->minimized && !rec->maximized)
        rec->normalRect = rec->rect;
    rec->minimized = minimized;
    rec->maximized = maximized;
    // The window hears of its new state at once; a new size follows with its own WM_SIZE.
    SendMessage(hwnd, WM_SIZE, SizeType(*rec), MAKELPARAM(rec->client.Width(),
                                                           rec->client.Height()));
}

void ApplyQtGeometry(CWindowRecord& rec)
{
    if (rec.widget == nullptr)
        return;
    CRect r = rec.rect;
    QRegion shown;    // empty: all of the window
    if (rec.parent != nullptr) {
        if (const CWindowRecord* parent = Find(rec.parent)) {
            r.OffsetRect(parent->client.left, parent->client.top);
            // A child shows only inside its parent's client area, never over its frame (a
            // maximised MDI child's caption lies above the client).
            const QRect whole(r.left, r.top, std::max(r.Width(), 0), std::max(r.Height(), 0));
            const QRect inside = whole & QRect(parent->client.left, parent->client.top,
                                               std::max(parent->client.Width(), 0),
                                               std::max(parent->client.Height(), 0));
            if (inside != whole)
                shown = inside.isEmpty() ? QRegion(-1, -1, 1, 1)    // an empty mask is none
                                         : QRegion(inside.translated(-whole.topLeft()));
        }
    }
    rec.widget->m_applyingGeometry = true;
    rec.widget->setGeometry(r.left, r.top, std::max(r.Width(), 0), std::max(r.Height(), 0));
    rec.widget->m_applyingGeometry = false;
    const QRegion before = rec.widget->mask();    // empty: all of the window showed
    if (shown.isEmpty()) {
        if (!rec.widget->mask().isEmpty())
            rec.widget->clearMask();
    } else if (rec.widget->mask() != shown) {
        rec.widget->setMask(shown);
    }
    UiPaint::ShowUncovered(rec.widget, before);
    // The client origin may have moved inside the window: children follow it.
    for (HWND child : rec.children)
        if (CWindowRecord* c = Find(child))
            ApplyQtGeometry(*c);
}

HWND RootOf(HWND hwnd)
{
    CWindowRecord* rec = Find(hwnd);
    while (rec != nullptr && rec->parent != nullptr) {
        hwnd = rec->parent;
        rec = Find(hwnd);
    }
    return rec != nullptr ? hwnd : nullptr;
}

HWND DeepestWindowAt(HWND root, POINT screen)
{
    CWindowRecord* rec = Find(root);
    if (rec == nullptr)
        return nullptr;
    const CPoint origin = ClientOriginOnScreen(*rec);
    for (HWND child : rec->children) {
        CWindowRecord* c = Find(child);
        if (c == nullptr || !(c->style & WS_VISIBLE) || (c->style & WS_DISABLED))
            continue;
        CRect r = c->rect;
        r.OffsetRect(origin);
        if (r.PtInRect(screen))
            return DeepestWindowAt(child, screen);
    }
    return root;
}

} // namespace UiState

namespace {
// Registrations the tests asked to fail (UI thread only, as classes are).
int g_failRegisterClass = 0;
} // namespace

void FailNextRegisterClass()
{
    ++g_failRegisterClass;
}

ATOM RegisterClass(const WNDCLASS* lpWndClass)
{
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
    if (Classes().count(lpWndClass->lpszClassName) != 0) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto info = std::make_shared<CWindowClassInfo>();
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
    const WNDCLASS wc{lpWndClass->style,       lpWndClass->lpfnWndProc, lpWndClass->cbClsExtra,
                      lpWndClass->cbWndExtra,  lpWndClass->hInstance,   lpWndClass->hIcon,
                      lpWndClass->hCursor,     lpWndClass->hbrBackground,
                      lpWndClass->lpszMenuName, lpWndClass->lpszClassName};
    return RegisterClass(&wc);
}

BOOL UnregisterClass(LPCSTR lpClassName, HINSTANCE)
{
    const auto info = FindClass(lpClassName);
    if (info == nullptr) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    Classes().erase(info->name);    // live windows keep their copy
    return TRUE;
}

BOOL GetClassInfo(HINSTANCE, LPCSTR lpClassName, WNDCLASS* lpWndClass)
{
    const auto info = FindClass(lpClassName);
    if (info == nullptr || lpWndClass == nullptr) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    *lpWndClass = info->wc;
    lpWndClass->lpszClassName = info->name.c_str();
    return TRUE;
}

int GetClassName(HWND hWnd, LPSTR lpClassName, int nMaxCount)
{
    CWindowRecord* rec = Check(hWnd);
    if (rec == nullptr || lpClassName == nullptr || nMaxCount <= 0)
        return 0;
    const int n = std::min(static_cast<int>(rec->cls->name.size()), nMaxCount - 1);
    std::memcpy(lpClassName, rec->cls->name.data(), static_cast<std::size_t>(n));
    lpClassName[n] = '\0';
    return n;
}

ULONG_PTR GetClassLongPtr(HWND hWnd, int nIndex)
{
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
    CWindowRecord* rec = Check(hWnd);
    if (rec == nullptr)
        return 0;
    // The class is shared by every window of it (and by the registry), so it changes in place.
    auto* cls = const_cast<CWindowClassInfo*>(rec->cls.get());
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
    if (lpString == nullptr || *lpString == '\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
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

HWND CreateWindowEx(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle,
                    int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU hMenu,
                    HINSTANCE hInstance, LPVOID lpParam)
{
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

BOOL IsWindow(HWND hWnd)
{
    if (hWnd == nullptr)
        return FALSE;
    return UiState::IsLive(hWnd) ? TRUE : FALSE;
}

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

BOOL IsWindowVisible(HWND hWnd)
{
    CWindowRecord* rec = UiState::Find(hWnd);
    while (rec != nullptr) {
        if (!(rec->style & WS_VISIBLE))
            return FALSE;
        if (rec->parent == nullptr)
            return TRUE;
        rec = UiState::Find(rec->parent);
    }
    return FALSE;
}

BOOL IsWindowEnabled(HWND hWnd)
{
    CWindowRecord* rec = UiState::Find(hWnd);
    return rec != nullptr && !(rec->style & WS_DISABLED);
}

BOOL IsIconic(HWND hWnd)
{
    CWindowRecord* rec = UiState::Find(hWnd);
    return rec != nullptr && rec->minimized;
}

BOOL IsZoomed(HWND hWnd)
{
    CWindowRecord* rec = UiState::Find(hWnd);
    return rec != nullptr && rec->maximized;
}

BOOL EnableWindow(HWND hWnd, BOOL bEnable)
{
    CWindowRecord* rec = Check(hWnd);
    if (rec == nullptr)
        return FALSE;
    const BOOL wasDisabled = (rec->style & WS_DISABLED) ? TRUE : FALSE;
    if ((bEnable != FALSE) == !wasDisabled)
        return wasDisabled;
    if (!bEnable) {
        SendMessage(hWnd, WM_CANCELMODE, 0, 0);
        rec = UiState::Find(hWnd);
        if (rec == nullptr)
            return wasDisabled;
        if (GetFocus() == hWnd || IsChild(hWnd, GetFocus()))
            SetFocus(nullptr);
        rec->style |= WS_DISABLED;
    } else {
        rec->style &= ~WS_DISABLED;
    }
    if (rec->widget != nullptr)
        rec->widget->setEnabled(bEnable != FALSE);
    SendMessage(hWnd, WM_ENABLE, bEnable ? TRUE : FALSE, 0);
    return wasDisabled;
}

namespace {

// ShowWindow for a top-level window under a window manager: the state is asked of the desktop
// through Qt, and the window manager sizes the window. The record takes the state now and the
// rectangle as the window manager's resize arrives (the native widget's resize and move).
BOOL AskWindowManager(HWND hWnd, bool minimized, bool maximized, bool activate, BOOL wasVisible)
{
    if (!wasVisible)
        SendMessage(hWnd, WM_SHOWWINDOW, TRUE, 0);
    CWindowRecord* rec = UiState::Find(hWnd);
    if (rec == nullptr || rec->widget == nullptr)
        return wasVisible;
    const bool wasNormal = !rec->minimized && !rec->maximized;
    Qt::WindowStates states = Qt::WindowNoState;
    if (maximized || (minimized && rec->maximized))
        states |= Qt::WindowMaximized;    // minimised from maximised: the desktop restores it so
    if (minimized)
        states |= Qt::WindowMinimized;
    const QPointer<CNativeWidget> widget = rec->widget;
    widget->m_applyingState = true;
    widget->setWindowState(states);
    if (widget != nullptr)
        widget->m_applyingState = false;
    UiState::FollowWindowState(hWnd, minimized, maximized);
    rec = UiState::Find(hWnd);
    if (rec == nullptr)
        return wasVisible;
    const UINT flags = SWP_NOZORDER | (activate ? 0u : SWP_NOACTIVATE);
    if (!minimized && !maximized && !wasNormal) {
        // Restored by the program: back to the normal rectangle, as the design's platform does,
        // rather than where the window manager last had the window.
        const CRect normal = rec->normalRect;
        SetWindowPos(hWnd, nullptr, normal.left, normal.top, normal.Width(), normal.Height(),
                     flags | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        if (!IsWindow(hWnd))
            return wasVisible;
    }
    SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, flags | SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE);
    return wasVisible;
}

} // namespace

BOOL ShowWindow(HWND hWnd, int nCmdShow)
{
    CWindowRecord* rec = Check(hWnd);
    if (rec == nullptr)
        return FALSE;
    const BOOL wasVisible = (rec->style & WS_VISIBLE) ? TRUE : FALSE;
    const bool child = rec->parent != nullptr;
    if (nCmdShow == SW_HIDE) {
        if (!wasVisible)
            return FALSE;
        SendMessage(hWnd, WM_SHOWWINDOW, FALSE, 0);
        SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return wasVisible;
    }
    const bool activate = !child && nCmdShow != SW_SHOWNA && nCmdShow != SW_SHOWNOACTIVATE &&
                          nCmdShow != SW_SHOWMINNOACTIVE && nCmdShow != SW_MINIMIZE;
    const bool wasMinimized = rec->minimized;
    const bool wasMaximized = rec->maximized;
    // SW_SHOW, SW_SHOWNA and SW_SHOWNOACTIVATE keep the state; the others choose one.
    bool minimized = wasMinimized;
    bool maximized = wasMaximized;
    switch (nCmdShow) {
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
        minimized = true;
        maximized = false;
        break;
    case SW_SHOWMAXIMIZED:
        minimized = false;
        maximized = true;
        break;
    case SW_SHOW:
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE:
        break;
    default:    // SW_SHOWNORMAL, SW_RESTORE, SW_SHOWDEFAULT
        minimized = false;
        maximized = false;
        break;
    }
    // Under a window manager a top-level window's state is the desktop's to grant. Without one
    // (and for children: an MDI child maximised in its client) the state is emulated here.
    if (!child && (minimized != wasMinimized || maximized != wasMaximized) &&
        rec->widget != nullptr && AfxHasWindowManager())
        return AskWindowManager(hWnd, minimized, maximized, activate, wasVisible);
    rec->minimized = minimized;
    rec->maximized = maximized;
    // Leaving the normal state remembers the rectangle that restoring brings back.
    const bool wasNormal = !wasMinimized && !wasMaximized;
    const bool isNormal = !rec->minimized && !rec->maximized;
    if (wasNormal && !isNormal)
        rec->normalRect = rec->rect;
    if (!wasVisible)
        SendMessage(hWnd, WM_SHOWWINDOW, TRUE, 0);
    if (!IsWindow(hWnd))
        return wasVisible;
    UINT flags = SWP_SHOWWINDOW | SWP_NOZORDER | (activate ? 0u : SWP_NOACTIVATE);
    if (rec->maximized && !wasMaximized) {
        // A top-level window covers the work area, a child its parent's client area.
        CRect area;
        if (child) {
            if (CWindowRecord* parentRec = UiState::Find(rec->parent))
                area = CRect(0, 0, parentRec->client.Width(), parentRec->client.Height());
        } else {
            RECT work{};
            SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
            area = work;
        }
        // The window may place itself otherwise: an MDI child puts its frame outside the
        // client so that only its client area shows.
        MINMAXINFO mmi{};
        mmi.ptMaxPosition = POINT{area.left, area.top};
        mmi.ptMaxSize = POINT{area.Width(), area.Height()};
        SendMessage(hWnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
        if (!IsWindow(hWnd))
            return wasVisible;
        SetWindowPos(hWnd, nullptr, mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxSize.x,
                     mmi.ptMaxSize.y, flags | SWP_FRAMECHANGED);
    } else if (isNormal && !wasNormal) {
        const CRect normal = rec->normalRect;
        SetWindowPos(hWnd, nullptr, normal.left, normal.top, normal.Width(), normal.Height(),
                     flags | SWP_FRAMECHANGED);
    } else if (wasMaximized != rec->maximized || wasMinimized != rec->minimized) {
        SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, flags | SWP_NOMOVE | SWP_NOSIZE | SWP_FRAMECHANGED);
        // The size stays, but the window still hears of its new state.
        if (CWindowRecord* now = UiState::Find(hWnd))
            SendMessage(hWnd, WM_SIZE, SizeType(*now),
                        MAKELPARAM(now->client.Width(), now->client.Height()));
    } else {
        SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, flags | SWP_NOMOVE | SWP_NOSIZE);
    }
    return wasVisible;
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
    CWindowRecord* rec = UiState::Find(hWnd);
    if (rec == nullptr)
        return nullptr;
    switch (gaFlags) {
    case GA_PARENT:
        return rec->parent != nullptr ? rec->parent : kDesktop;
    case GA_ROOT:
        return UiState::RootOf(hWnd);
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

HWND SetParent(HWND hWndChild, HWND hWndNewParent)
{
    CWindowRecord* rec = Check(hWndChild);
    CWindowRecord* newParent = UiState::Find(hWndNewParent);
    if (rec == nullptr || (hWndNewParent != nullptr && newParent == nullptr))
        return nullptr;
    const HWND old = rec->parent != nullptr ? rec->parent : kDesktop;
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
    if (rec->widget != nullptr)
        rec->widget->setVisible((rec->style & WS_VISIBLE) != 0);
    return old;
}

HWND GetWindow(HWND hWnd, UINT uCmd)
{
    CWindowRecord* rec = Check(hWnd);
    if (rec == nullptr)
        return nullptr;
    if (uCmd == GW_CHILD)
        return rec->children.empty() ? nullptr : rec->children.front();
    if (uCmd == GW_OWNER)
        return rec->owner;
    const auto& siblings = SiblingList(*rec);
    const auto it = std::find(siblings.begin(), siblings.end(), hWnd);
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

HWND GetDlgItem(HWND hDlg, int nIDDlgItem)
{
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
    CWindowRecord* rec = Check(hWnd);
    return rec != nullptr && rec->parent != nullptr ? static_cast<int>(rec->id) : 0;
}

LONG_PTR GetWindowLongPtr(HWND hWnd, int nIndex)
{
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
    CWindowRecord* rec = Check(hWnd);
    if (rec == nullptr)
        return 0;
    LONG_PTR old = 0;
    switch (nIndex) {
    case GWL_STYLE:
    case GWL_EXSTYLE: {
        const bool exStyle = nIndex == GWL_EXSTYLE;
        STYLESTRUCT ss{exStyle ? rec->exStyle : rec->style, static_cast<DWORD>(dwNewLong)};
        old = static_cast<LONG_PTR>(ss.styleOld);
        SendMessage(hWnd, WM_STYLECHANGING, static_cast<WPARAM>(nIndex),
                    reinterpret_cast<LPARAM>(&ss));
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
        old = reinterpret_cast<LONG_PTR>(rec->wndProc);
        rec->wndProc = reinterpret_cast<WNDPROC>(dwNewLong);
        return old;
    case GWLP_HINSTANCE:
        old = reinterpret_cast<LONG_PTR>(rec->hInstance);
        rec->hInstance = reinterpret_cast<HINSTANCE>(dwNewLong);
        return old;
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
    return static_cast<LONG>(GetWindowLongPtr(hWnd, nIndex));
}

LONG SetWindowLong(HWND hWnd, int nIndex, LONG dwNewLong)
{
    if (nIndex == GWLP_WNDPROC || nIndex == GWLP_HINSTANCE || nIndex == GWLP_HWNDPARENT) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const LONG_PTR value = nIndex == GWL_STYLE || nIndex == GWL_EXSTYLE
                               ? static_cast<LONG_PTR>(static_cast<DWORD>(dwNewLong))
                               : static_cast<LONG_PTR>(dwNewLong);
    return static_cast<LONG>(SetWindowLongPtr(hWnd, nIndex, value));
}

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
        if (rec == nullptr || rec->destroying || rec->cls == nullptr)
            continue;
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
    return kDesktop;
}

BOOL EnumChildWindows(HWND hWndParent, BOOL (*lpEnumFunc)(HWND, LPARAM), LPARAM lParam)
{
    CWindowRecord* rec = Check(hWndParent);
    if (rec == nullptr || lpEnumFunc == nullptr)
        return FALSE;
    for (HWND child : std::vector<HWND>(rec->children)) {
        if (!IsWindow(child))
            continue;
        if (!lpEnumFunc(child, lParam))
            return FALSE;
        if (!EnumChildWindows(child, lpEnumFunc, lParam) && GetLastError() == 0)
            return FALSE;
    }
    return TRUE;
}

BOOL GetWindowRect(HWND hWnd, LPRECT lpRect)
{
    if (lpRect == nullptr)
        return FALSE;
    if (hWnd == kDesktop) {
        *lpRect = RECT{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                       GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                       GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
        return TRUE;
    }
    CWindowRecord* rec = Check(hWnd);
    if (rec == nullptr)
        return FALSE;
    *lpRect = CRect(UiState::WindowOriginOnScreen(*rec), rec->rect.Size());
    return TRUE;
}

BOOL GetClientRect(HWND hWnd, LPRECT lpRect)
{
    if (lpRect == nullptr)
        return FALSE;
    if (hWnd == kDesktop) {
        RECT r{};
        GetWindowRect(hWnd, &r);
        *lpRect = RECT{0, 0, r.right - r.left, r.bottom - r.top};
        return TRUE;
    }
    CWindowRecord* rec = Check(hWnd);
    if (rec == nullptr)
        return FALSE;
    *lpRect = RECT{0, 0, rec->client.Width(), rec->client.Height()};
    return TRUE;
}

BOOL MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint)
{
    return SetWindowPos(hWnd, nullptr, X, Y, nWidth, nHeight,
                        SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0u : SWP_NOREDRAW));
}

BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags)
{
    CWindowRecord* rec = Check(hWnd);
    if (rec == nullptr)
        return FALSE;
    WINDOWPOS wp{hWnd, hWndInsertAfter, X, Y, cx, cy, uFlags};
    if (uFlags & SWP_NOMOVE) {
        wp.x = rec->rect.left;
        wp.y = rec->rect.top;
    }
    if (uFlags & SWP_NOSIZE) {
        wp.cx = rec->rect.Width();
        wp.cy = rec->rect.Height();
    }
    if (!(uFlags & SWP_NOSENDCHANGING)) {
        SendMessage(hWnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
        rec = UiState::Find(hWnd);
        if (rec == nullptr)
            return FALSE;
    }
    const CRect oldRect = rec->rect;
    const CRect oldClient = rec->client;
    const CRect newRect(wp.x, wp.y, wp.x + std::max(wp.cx, 0), wp.y + std::max(wp.cy, 0));
    UINT done = wp.flags & ~(SWP_NOCLIENTSIZE | SWP_NOCLIENTMOVE);
    if (newRect.TopLeft() == oldRect.TopLeft())
        done |= SWP_NOMOVE;
    if (newRect.Size() == oldRect.Size())
        done |= SWP_NOSIZE;
    rec->rect = newRect;
    if (!(done & SWP_NOSIZE) || (wp.flags & SWP_FRAMECHANGED)) {
        SendNcCalcSize(*rec);
        rec = UiState::Find(hWnd);
        if (rec == nullptr)
            return FALSE;
    }
    if (rec->client.Size() == oldClient.Size())
        done |= SWP_NOCLIENTSIZE;
    if ((rec->rect.TopLeft() + CSize(rec->client.left, rec->client.top)) ==
        (oldRect.TopLeft() + CSize(oldClient.left, oldClient.top)))
        done |= SWP_NOCLIENTMOVE;

    // Topmost is a flag of top-level windows, which the screen stacks above the others; the
    // window also comes first among its siblings.
    if (!(wp.flags & SWP_NOZORDER) && rec->parent == nullptr &&
        (wp.hwndInsertAfter == HWND_TOPMOST || wp.hwndInsertAfter == HWND_NOTOPMOST)) {
        if (wp.hwndInsertAfter == HWND_TOPMOST)
            rec->exStyle |= WS_EX_TOPMOST;
        else
            rec->exStyle &= ~WS_EX_TOPMOST;
        wp.hwndInsertAfter = HWND_TOP;
    }
    if (!(wp.flags & SWP_NOZORDER) && wp.hwndInsertAfter != HWND_TOPMOST &&
        wp.hwndInsertAfter != HWND_NOTOPMOST) {
        auto& siblings = SiblingList(*rec);
        siblings.erase(std::remove(siblings.begin(), siblings.end(), hWnd), siblings.end());
        auto at = siblings.begin();
        if (wp.hwndInsertAfter == HWND_BOTTOM) {
            at = siblings.end();
        } else if (wp.hwndInsertAfter != HWND_TOP) {
            const auto it = std::find(siblings.begin(), siblings.end(), wp.hwndInsertAfter);
            at = it == siblings.end() ? siblings.begin() : it + 1;
        }
        const bool top = at == siblings.begin();
        const auto inserted = siblings.insert(at, hWnd);
        if (rec->widget != nullptr && rec->widget->isVisible() &&
            QGuiApplication::platformName() != QLatin1String("offscreen")) {
            if (top) {
                rec->widget->raise();
            } else if (CWindowRecord* above = UiState::Find(*(inserted - 1));
                       above != nullptr && above->widget != nullptr) {
                rec->widget->stackUnder(above->widget);
            }
        }
        if (rec->parent == nullptr)
            UiState::KeepOwnedAbove(hWnd);
    }
    UiState::ApplyQtGeometry(*rec);

    bool activate = false;
    if (wp.flags & SWP_SHOWWINDOW) {
        if (rec->style & WS_VISIBLE)
            done &= ~SWP_SHOWWINDOW;
        rec->style |= WS_VISIBLE;
        if (rec->widget != nullptr)
            rec->widget->show();
        if (rec->parent == nullptr)
            UiState::KeepOwnedAbove(hWnd);    // a window shown later than those it owns
        InvalidateRect(hWnd, nullptr, TRUE);
        activate = rec->parent == nullptr && !(wp.flags & SWP_NOACTIVATE);
    } else if (wp.flags & SWP_HIDEWINDOW) {
        const bool wasVisible = (rec->style & WS_VISIBLE) != 0;
        rec->style &= ~WS_VISIBLE;
        if (rec->widget != nullptr)
            rec->widget->hide();
        if (wasVisible)
            UiState::OnWindowDying(hWnd);    // hidden windows give up focus and activation too
    } else if (rec->parent == nullptr && !(wp.flags & SWP_NOACTIVATE) &&
               (rec->style & WS_VISIBLE)) {
        activate = true;
    }
    if (!(done & SWP_NOSIZE) && !(wp.flags & SWP_NOREDRAW))
        InvalidateRect(hWnd, nullptr, TRUE);

    // A frame that changed is drawn again, as a style change made visible this way expects;
    // a client area it moved or resized is painted again with it.
    const bool redrawFrame = (wp.flags & SWP_FRAMECHANGED) && !(wp.flags & SWP_NOREDRAW) &&
                             (rec->style & WS_VISIBLE) != 0;
    const bool clientChanged = !(done & SWP_NOCLIENTSIZE) || !(done & SWP_NOCLIENTMOVE);

    wp.flags = done;
    SendMessage(hWnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    if (redrawFrame && IsWindow(hWnd)) {
        const RECT none{0, 0, 0, 0};
        RedrawWindow(hWnd, clientChanged ? nullptr : &none, nullptr,
                     RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_NOCHILDREN);
    }
    if (activate && IsWindow(hWnd))
        UiState::ActivateTopLevel(hWnd, WA_ACTIVE);
    return TRUE;
}

namespace {

std::map<std::uintptr_t, std::vector<WINDOWPOS>>& DeferLists()
{
    static std::map<std::uintptr_t, std::vector<WINDOWPOS>> lists;
    return lists;
}
std::uintptr_t g_nextDefer = 0x100;

} // namespace

HDWP BeginDeferWindowPos(int nNumWindows)
{
    if (nNumWindows < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const std::uintptr_t id = g_nextDefer++;
    DeferLists()[id].reserve(static_cast<std::size_t>(nNumWindows));
    return reinterpret_cast<HDWP>(id);
}

HDWP DeferWindowPos(HDWP hWinPosInfo, HWND hWnd, HWND hWndInsertAfter, int x, int y, int cx,
                    int cy, UINT uFlags)
{
    const auto it = DeferLists().find(reinterpret_cast<std::uintptr_t>(hWinPosInfo));
    if (it == DeferLists().end() || !IsWindow(hWnd)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Only recorded: the windows move together in EndDeferWindowPos.
    it->second.push_back(WINDOWPOS{hWnd, hWndInsertAfter, x, y, cx, cy, uFlags});
    return hWinPosInfo;
}

BOOL EndDeferWindowPos(HDWP hWinPosInfo)
{
    const auto it = DeferLists().find(reinterpret_cast<std::uintptr_t>(hWinPosInfo));
    if (it == DeferLists().end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::vector<WINDOWPOS> list = std::move(it->second);
    DeferLists().erase(it);
    BOOL ok = TRUE;
    for (const WINDOWPOS& wp : list)
        if (!SetWindowPos(wp.hwnd, wp.hwndInsertAfter, wp.x, wp.y, wp.cx, wp.cy, wp.flags))
            ok = FALSE;
    return ok;
}

BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint)
{
    CWindowRecord* rec = Check(hWnd);
    if (rec == nullptr || lpPoint == nullptr)
        return FALSE;
    const CPoint origin = UiState::ClientOriginOnScreen(*rec);
    lpPoint->x -= origin.x;
    lpPoint->y -= origin.y;
    return TRUE;
}

BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint)
{
    CWindowRecord* rec = Check(hWnd);
    if (rec == nullptr || lpPoint == nullptr)
        return FALSE;
    const CPoint origin = UiState::ClientOriginOnScreen(*rec);
    lpPoint->x += origin.x;
    lpPoint->y += origin.y;
    return TRUE;
}

int MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints)
{
    CPoint from(0, 0);
    CPoint to(0, 0);
    if (hWndFrom != nullptr && hWndFrom != kDesktop) {
        CWindowRecord* rec = Check(hWndFrom);
        if (rec == nullptr)
            return 0;
        from = UiState::ClientOriginOnScreen(*rec);
    }
    if (hWndTo != nullptr && hWndTo != kDesktop) {
        CWindowRecord* rec = Check(hWndTo);
        if (rec == nullptr)
            return 0;
        to = UiState::ClientOriginOnScreen(*rec);
    }
    const int dx = from.x - to.x;
    const int dy = from.y - to.y;
    for (UINT i = 0; i < cPoints; ++i) {
        lpPoints[i].x += dx;
        lpPoints[i].y += dy;
    }
    SetLastError(0);
    return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

BOOL AdjustWindowRectEx(LPRECT lpRect, DWORD dwStyle, BOOL, DWORD dwExStyle)
{
    if (lpRect == nullptr)
        return FALSE;
    // Scroll bars are part of the client area for this calculation.
    const RECT in = UiState::NonClientInsets(dwStyle & ~(WS_VSCROLL | WS_HSCROLL), dwExStyle);
    lpRect->left -= in.left;
    lpRect->top -= in.top;
    lpRect->right += in.right;
    lpRect->bottom += in.bottom;
    return TRUE;
}

HWND WindowFromPoint(POINT point)
{
    for (HWND top : UiState::TopLevels()) {
        CWindowRecord* rec = UiState::Find(top);
        if (rec == nullptr || !(rec->style & WS_VISIBLE))
            continue;
        if (rec->rect.PtInRect(point))
            return UiState::DeepestWindowAt(top, point);
    }
    return nullptr;
}

HWND ChildWindowFromPoint(HWND hWndParent, POINT point)
{
    CWindowRecord* rec = Check(hWndParent);
    if (rec == nullptr)
        return nullptr;
    if (!CRect(0, 0, rec->client.Width(), rec->client.Height()).PtInRect(point))
        return nullptr;
    for (HWND child : rec->children)
        if (CWindowRecord* c = UiState::Find(child); c != nullptr && c->rect.PtInRect(point))
            return child;
    return hWndParent;
}

namespace {

// The frame a window manager draws around a top-level window, outside its rectangle: as Qt
// reports it once the window was framed, before that as large as the design's own caption and
// sizing border.
RECT FrameExtent(const CWindowRecord& rec)
{
    if (rec.widget != nullptr) {
        const QRect inner = rec.widget->geometry();
        const QRect outer = rec.widget->frameGeometry();
        if (outer != inner)
            return RECT{inner.left() - outer.left(), inner.top() - outer.top(),
                        outer.right() - inner.right(), outer.bottom() - inner.bottom()};
    }
    const int border = GetSystemMetrics(SM_CXFRAME);
    return RECT{border, border + GetSystemMetrics(SM_CYCAPTION), border, border};
}

// A top-level window's normal rectangle inside the work area of the screen nearest to it,
// made smaller where it is larger, so that its title bar and edges can be reached.
CRect KeptOnWorkArea(const CWindowRecord& rec, const CRect& wanted)
{
    MONITORINFO info{};
    info.cbSize = sizeof info;
    const RECT at = wanted;
    if (!GetMonitorInfo(MonitorFromRect(&at, MONITOR_DEFAULTTONEAREST), &info))
        return wanted;
    CRect work(info.rcWork);
    if ((rec.style & WS_CAPTION) == WS_CAPTION && AfxHasWindowManager()) {
        const RECT frame = FrameExtent(rec);
        work.DeflateRect(&frame);
    }
    const int width = std::clamp(wanted.Width(), 0, std::max(work.Width(), 0));
    const int height = std::clamp(wanted.Height(), 0, std::max(work.Height(), 0));
    const int left = std::clamp(wanted.left, work.left, std::max(work.right - width, work.left));
    const int top = std::clamp(wanted.top, work.top, std::max(work.bottom - height, work.top));
    return CRect(left, top, left + width, top + height);
}

} // namespace

BOOL GetWindowPlacement(HWND hWnd, WINDOWPLACEMENT* lpwndpl)
{
    CWindowRecord* rec = Check(hWnd);
    if (rec == nullptr || lpwndpl == nullptr)
        return FALSE;
    lpwndpl->length = sizeof(WINDOWPLACEMENT);
    lpwndpl->flags = 0;
    lpwndpl->showCmd = rec->minimized   ? SW_SHOWMINIMIZED
                       : rec->maximized ? SW_SHOWMAXIMIZED
                                        : SW_SHOWNORMAL;
    lpwndpl->ptMinPosition = POINT{-1, -1};
    lpwndpl->ptMaxPosition = POINT{-1, -1};
    lpwndpl->rcNormalPosition = rec->minimized || rec->maximized ? rec->normalRect : rec->rect;
    return TRUE;
}

BOOL SetWindowPlacement(HWND hWnd, const WINDOWPLACEMENT* lpwndpl)
{
    CWindowRecord* rec = Check(hWnd);
    if (lpwndpl == nullptr || rec == nullptr)
        return FALSE;
    // A placement kept from another screen or desktop may lie partly off this one.
    const CRect r = rec->parent == nullptr ? KeptOnWorkArea(*rec, lpwndpl->rcNormalPosition)
                                           : CRect(lpwndpl->rcNormalPosition);
    if (rec->minimized || rec->maximized) {
        // Only remembered: the window moves there when it is restored.
        rec->normalRect = r;
    } else {
        SetWindowPos(hWnd, nullptr, r.left, r.top, r.Width(), r.Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (IsWindow(hWnd))
        ShowWindow(hWnd, static_cast<int>(lpwndpl->showCmd));
    return TRUE;
}

// InvalidateRect, ValidateRect, GetUpdateRect and UpdateWindow live with the painting layer
// (Paint.cpp), which keeps the update regions.

BOOL SetProp(HWND hWnd, LPCSTR lpString, HANDLE hData)
{
    CWindowRecord* rec = Check(hWnd);
    if (rec == nullptr || lpString == nullptr)
        return FALSE;
    rec->props[lpString] = hData;
    return TRUE;
}

HANDLE GetProp(HWND hWnd, LPCSTR lpString)
{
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
    HANDLE data = it->second;
    rec->props.erase(it);
    return data;
}

// The defaults of the window system for each message a window procedure passes on.
LRESULT DefWindowProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    CWindowRecord* rec = UiState::Find(hWnd);
    if (rec == nullptr)
        return 0;
    if (LRESULT painted = 0; UiPaint::DefWindowProcPaint(hWnd, Msg, wParam, lParam, &painted))
        return painted;
    if (LRESULT keyed = 0; UiMenu::DefWindowProcMenu(hWnd, Msg, wParam, lParam, &keyed))
        return keyed;
    switch (Msg) {
    case WM_NCCREATE: {
        const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        if (cs != nullptr && cs->lpszName != nullptr && !IS_INTRESOURCE(cs->lpszName))
            rec->text = cs->lpszName;
        return TRUE;
    }
    case WM_NCCALCSIZE: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (r != nullptr) {
            const RECT in = UiState::NonClientInsets(rec->style, rec->exStyle);
            r->left += in.left;
            r->top += in.top;
            r->right -= in.right;
            r->bottom -= in.bottom;
        }
        return 0;
    }
    case WM_NCHITTEST:
        return UiState::DefaultHitTest(*rec, CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
    case WM_SETTEXT: {
        rec->text = reinterpret_cast<LPCSTR>(lParam);
        if (rec->parent == nullptr && rec->widget != nullptr)
            rec->widget->setWindowTitle(ToQString(rec->text));
        return TRUE;
    }
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<LPSTR>(lParam);
        const int max = static_cast<int>(wParam);
        if (buffer == nullptr || max <= 0)
            return 0;
        int n = std::min(rec->text.GetLength(), max - 1);
        // A cut never splits a character: step back over UTF-8 continuation bytes.
        while (n > 0 && n < rec->text.GetLength() &&
               (static_cast<BYTE>(rec->text.GetString()[n]) & 0xC0) == 0x80)
            --n;
        std::memcpy(buffer, rec->text.GetString(), static_cast<std::size_t>(n));
        buffer[n] = '\0';
        return n;
    }
    case WM_GETTEXTLENGTH:
        return rec->text.GetLength();
    case WM_CLOSE:
        DestroyWindow(hWnd);
        return 0;
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            SendMessage(hWnd, WM_CLOSE, 0, 0);
            break;
        case SC_MINIMIZE:
            ShowWindow(hWnd, SW_MINIMIZE);
            break;
        case SC_MAXIMIZE:
            ShowWindow(hWnd, SW_MAXIMIZE);
            break;
        case SC_RESTORE:
            ShowWindow(hWnd, SW_RESTORE);
            break;
        default:
            break;
        }
        return 0;
    case WM_NCLBUTTONDOWN:
        // A caption button acts when the button comes up over it again.
        rec->ncPressed = (wParam == HTCLOSE || wParam == HTMAXBUTTON || wParam == HTMINBUTTON)
                             ? static_cast<LRESULT>(wParam)
                             : 0;
        // Dragging a child's caption moves it inside its parent.
        if (wParam == HTCAPTION && !rec->maximized && !rec->minimized &&
            !UiState::CaptionRect(*rec).IsRectEmpty()) {
            rec->captionDrag = true;
            rec->dragStart = CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            rec->dragOrigin = rec->rect.TopLeft();
            SetCapture(hWnd);
        }
        return 0;
    case WM_MOUSEMOVE:
        if (rec->captionDrag && GetCapture() == hWnd) {
            POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ClientToScreen(hWnd, &at);
            const CPoint to = rec->dragOrigin + (CPoint(at) - rec->dragStart);
            SetWindowPos(hWnd, nullptr, to.x, to.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return 0;
    case WM_LBUTTONUP:
        if (rec->captionDrag) {
            rec->captionDrag = false;
            if (GetCapture() == hWnd)
                ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED:
        rec->captionDrag = false;
        return 0;
    case WM_NCLBUTTONUP: {
        const LRESULT pressed = rec->ncPressed;
        rec->ncPressed = 0;
        if (pressed == 0 || static_cast<LRESULT>(wParam) != pressed)
            return 0;
        const WPARAM command = pressed == HTCLOSE       ? SC_CLOSE
                               : pressed == HTMINBUTTON ? SC_MINIMIZE
                               : rec->maximized         ? SC_RESTORE
                                                        : SC_MAXIMIZE;
        SendMessage(hWnd, WM_SYSCOMMAND, command, lParam);
        return 0;
    }
    case WM_NCLBUTTONDBLCLK:
        if (wParam == HTCAPTION && (rec->style & WS_MAXIMIZEBOX))
            SendMessage(hWnd, WM_SYSCOMMAND, rec->maximized ? SC_RESTORE : SC_MAXIMIZE, lParam);
        return 0;
    case WM_WINDOWPOSCHANGED: {
        const auto* wp = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (wp == nullptr)
            return 0;
        if (!(wp->flags & SWP_NOCLIENTMOVE)) {
            const CPoint pos = rec->rect.TopLeft() + CSize(rec->client.left, rec->client.top);
            SendMessage(hWnd, WM_MOVE, 0, MAKELPARAM(pos.x, pos.y));
            rec = UiState::Find(hWnd);
            if (rec == nullptr)
                return 0;
        }
        if (!(wp->flags & SWP_NOCLIENTSIZE))
            SendMessage(hWnd, WM_SIZE, SizeType(*rec),
                        MAKELPARAM(rec->client.Width(), rec->client.Height()));
        return 0;
    }
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !rec->minimized)
            SetFocus(hWnd);
        return 0;
    case WM_NCACTIVATE:
        if (rec->ncActive != (wParam != FALSE)) {
            rec->ncActive = wParam != FALSE;
            if (!UiState::CaptionRect(*rec).IsRectEmpty()) {
                RECT none{0, 0, 0, 0};
                RedrawWindow(hWnd, &none, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
            }
        }
        return TRUE;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
        // The system's colours: text and list fields on the window colour, everything else
        // (labels, buttons, group boxes, read-only fields) on the face colour the dialog is
        // filled with. Without an answer a control fell back to the toolkit's own, lighter
        // face, and every label of a dialog showed as a pale box.
        const bool field = Msg == WM_CTLCOLOREDIT || Msg == WM_CTLCOLORLISTBOX;
        const int back = field ? COLOR_WINDOW : COLOR_3DFACE;
        const auto hdc = reinterpret_cast<HDC>(wParam);
        if (hdc != nullptr) {
            SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
            SetBkColor(hdc, GetSysColor(back));
        }
        return reinterpret_cast<LRESULT>(GetSysColorBrush(back));
    }
    case WM_MOUSEACTIVATE:
        if (rec->parent != nullptr) {
            const LRESULT r = SendMessage(rec->parent, WM_MOUSEACTIVATE, wParam, lParam);
            if (r != 0)
                return r;
        }
        return MA_ACTIVATE;
    case WM_SETCURSOR:
        return UiState::DefaultSetCursor(*rec, wParam, lParam);
    case WM_CANCELMODE:
        if (GetCapture() == hWnd)
            ReleaseCapture();
        return 0;
    case WM_MOUSEWHEEL:
        if (rec->parent != nullptr)
            return SendMessage(rec->parent, WM_MOUSEWHEEL, wParam, lParam);
        return 0;
    case WM_RBUTTONUP: {
        POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(hWnd, &pt);
        SendMessage(hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hWnd), MAKELPARAM(pt.x, pt.y));
        return 0;
    }
    case WM_CONTEXTMENU:
        if (rec->parent != nullptr)
            return SendMessage(rec->parent, WM_CONTEXTMENU, wParam, lParam);
        return 0;
    case WM_SYSKEYDOWN:
    case WM_KEYDOWN:
        if (wParam == VK_F10 && GetKeyState(VK_SHIFT) < 0)
            SendMessage(hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hWnd), -1);
        return 0;
    case WM_KEYUP:
        if (wParam == VK_APPS)
            SendMessage(hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hWnd), -1);
        return 0;
    default:
        return 0;
    }
}
