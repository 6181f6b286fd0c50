#include "platform/ui/window/Clipboard.h"

#include "platform/core/StringQt.h"
#include "platform/ui/gdi/GdiQt.h"
#include "platform/ui/window/WindowManagerQt.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QString>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace {

// Registered formats travel under the type Qt uses for them on the design's platform, so a
// name maps to one type and back without a table.
const char kRegisteredMimePrefix[] = "application/x-qt-windows-mime;value=\"";
const char kTextMime[] = "text/plain";
// Rich text goes to other programs under its desktop type; some write application/rtf.
const char kRtfMime[] = "text/rtf";
const char kRtfFormatName[] = "Rich Text Format";

std::mutex g_namesMutex;
std::map<UINT, std::string>& FormatNames()
{
    static std::map<UINT, std::string> names;
    return names;
}

std::string RegisteredName(UINT format)
{
    std::lock_guard lock(g_namesMutex);
    const auto it = FormatNames().find(format);
    return it != FormatNames().end() ? it->second : std::string();
}

struct CClipboardState
{
    bool open = false;
    HWND openWindow = nullptr;
    HWND owner = nullptr;
    bool written = false;                            // changed since it was opened
    std::vector<std::pair<UINT, HGLOBAL>> formats;   // in the order they were set
    std::map<UINT, HGLOBAL> synthesised;             // text made from the other text format
    const QMimeData* published = nullptr;            // what we gave the desktop; compared only
    const QMimeData* lastSeen = nullptr;             // what we last read from it; compared only
    bool desktopChanged = true;                      // read the desktop before the next use
    bool publishing = false;
    bool watching = false;
};

CClipboardState& State()
{
    static CClipboardState state;
    return state;
}

bool IsTextFormat(UINT format)
{
    return format == CF_TEXT || format == CF_OEMTEXT;
}

HGLOBAL FindFormat(UINT format)
{
    for (const auto& [f, block] : State().formats)
        if (f == format)
            return block;
    return nullptr;
}

void FreeSynthesised()
{
    for (const auto& [format, block] : State().synthesised)
        GlobalFree(block);
    State().synthesised.clear();
}

// Sends WM_DESTROYCLIPBOARD to the owner, as the design's platform does when the owner's
// content goes: a grid stops marking its cut cells then. The owner is forgotten first, so it
// is told once.
void TellOwnerContentGone()
{
    CClipboardState& s = State();
    const HWND owner = s.owner;
    s.owner = nullptr;
    if (owner != nullptr && IsWindow(owner))
        SendMessage(owner, WM_DESTROYCLIPBOARD, 0, 0);
}

void FreeContent()
{
    CClipboardState& s = State();
    for (const auto& [format, block] : s.formats)
        GlobalFree(block);
    s.formats.clear();
    FreeSynthesised();
}

std::string BlockBytes(HGLOBAL block)
{
    const SIZE_T size = GlobalSize(block);
    const auto* data = static_cast<const char*>(GlobalLock(block));
    if (data == nullptr)
        return {};
    std::string bytes(data, size);
    GlobalUnlock(block);
    return bytes;
}

// The same bytes copied once, straight into what the desktop's clipboard keeps: a grid's
// styles block runs to a megabyte.
QByteArray BlockByteArray(HGLOBAL block)
{
    const SIZE_T size = GlobalSize(block);
    const auto* data = static_cast<const char*>(GlobalLock(block));
    if (data == nullptr)
        return {};
    QByteArray bytes(data, static_cast<qsizetype>(size));
    GlobalUnlock(block);
    return bytes;
}

HGLOBAL BlockOf(const char* data, SIZE_T size)
{
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, size);
    if (block == nullptr)
        return nullptr;
    if (size > 0) {
        std::memcpy(GlobalLock(block), data, size);
        GlobalUnlock(block);
    }
    return block;
}

// Text blocks hold a zero-terminated string; a block without the zero ends at its size.
std::string TextOfBlock(HGLOBAL block)
{
    std::string bytes = BlockBytes(block);
    const std::size_t end = bytes.find('\0');
    if (end != std::string::npos)
        bytes.resize(end);
    return bytes;
}

UINT FormatOfMimeType(const QString& type)
{
    if (type == QLatin1String(kTextMime))
        return CF_TEXT;
    if (type == QLatin1String(kRtfMime) || type == QLatin1String("application/rtf"))
        return RegisterClipboardFormat(kRtfFormatName);
    const QString prefix = QString::fromLatin1(kRegisteredMimePrefix);
    if (!type.startsWith(prefix) || !type.endsWith(QLatin1Char('"')) ||
        type.size() <= prefix.size() + 1)
        return 0;
    const QByteArray name = type.mid(prefix.size(), type.size() - prefix.size() - 1).toUtf8();
    return RegisterClipboardFormat(name.constData());
}

QClipboard* DesktopClipboard()
{
    if (QGuiApplication::instance() == nullptr)
        return nullptr;
    QClipboard* clipboard = QGuiApplication::clipboard();
    CClipboardState& s = State();
    if (!s.watching) {
        s.watching = true;
        QObject::connect(clipboard, &QClipboard::dataChanged, clipboard, [] {
            if (!State().publishing) {
                State().desktopChanged = true;
                TellOwnerContentGone();    // another program took the clipboard
            }
        });
    }
    return clipboard;
}

// Takes what another program (or Qt code of ours) put on the desktop's clipboard as the
// content, unless it is what we published ourselves. While the clipboard is open its content
// stays as it was read at opening, so the handles given out stay valid.
void ReadDesktop()
{
    CClipboardState& s = State();
    QClipboard* clipboard = DesktopClipboard();
    if (clipboard == nullptr || s.open)
        return;
    const QMimeData* now = clipboard->mimeData(QClipboard::Clipboard);
    if (now != nullptr && now == s.published) {
        s.desktopChanged = false;
        return;
    }
    if (!s.desktopChanged && now == s.lastSeen)
        return;
    s.desktopChanged = false;
    s.lastSeen = now;
    s.published = nullptr;
    TellOwnerContentGone();
    FreeContent();
    if (now == nullptr)
        return;
    for (const QString& type : now->formats()) {
        const UINT format = FormatOfMimeType(type);
        if (format == 0 || FindFormat(format) != nullptr)
            continue;
        QByteArray bytes;
        if (format == CF_TEXT) {
            bytes = now->text().toUtf8();
            bytes.append('\0');
        } else {
            bytes = now->data(type);
        }
        // Clipboard contents are checked, not trusted: a block we cannot make is left out.
        if (const HGLOBAL block = BlockOf(bytes.constData(), static_cast<SIZE_T>(bytes.size())))
            s.formats.emplace_back(format, block);
    }
}

void Publish()
{
    CClipboardState& s = State();
    QClipboard* clipboard = DesktopClipboard();
    if (clipboard == nullptr)
        return;
    auto* mime = new QMimeData;
    HGLOBAL text = FindFormat(CF_TEXT);
    if (text == nullptr)
        text = FindFormat(CF_OEMTEXT);
    if (text != nullptr)
        // The block's bytes up to its terminator, not a CString.
        mime->setText(QString::fromUtf8(TextOfBlock(text)));
    for (const auto& [format, block] : s.formats) {
        if (format == CF_DIB) {
            // A picture pastes into other programs as an image; a block that is no readable
            // DIB stays in process.
            const std::string bytes = BlockBytes(block);
            const HBITMAP bitmap = CreateBitmapFromPackedDib(
                reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()));
            if (bitmap != nullptr) {
                if (const GdiPtr data = Gdi::Object(bitmap, OBJ_BITMAP))
                    mime->setImageData(data->image);
                DeleteObject(bitmap);
            }
            continue;
        }
        const CString type = AfxClipboardFormatMimeType(format);
        if (IsTextFormat(format) || type.IsEmpty())
            continue;    // text went above; other predefined formats stay in process
        mime->setData(ToQString(type), BlockByteArray(block));
    }
    s.publishing = true;
    clipboard->setMimeData(mime, QClipboard::Clipboard);    // Qt owns it from here
    s.publishing = false;
    s.published = mime;
    s.lastSeen = mime;
    s.desktopChanged = false;
}

// A window that dies while it holds the clipboard open would lock everyone out for good.
void ReleaseIfHolderDied()
{
    CClipboardState& s = State();
    if (s.open && s.openWindow != nullptr && !IsWindow(s.openWindow))
        CloseClipboard();
}

bool CheckOpen()
{
    ReleaseIfHolderDied();
    if (!State().open) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return false;
    }
    return true;
}

// The other text format's block, copied once per content.
HGLOBAL SynthesisedText(UINT format)
{
    CClipboardState& s = State();
    const auto it = s.synthesised.find(format);
    if (it != s.synthesised.end())
        return it->second;
    const HGLOBAL source = FindFormat(format == CF_TEXT ? CF_OEMTEXT : CF_TEXT);
    if (source == nullptr)
        return nullptr;
    // Deliberate: narrow text is UTF-8 in both formats, so the copy needs no conversion.
    const std::string bytes = BlockBytes(source);
    const HGLOBAL block = BlockOf(bytes.data(), bytes.size());
    if (block != nullptr)
        s.synthesised.emplace(format, block);
    return block;
}

std::vector<UINT> AvailableFormats()
{
    std::vector<UINT> formats;
    for (const auto& [format, block] : State().formats)
        formats.push_back(format);
    for (const UINT text : {CF_TEXT, CF_OEMTEXT}) {
        const UINT other = text == CF_TEXT ? CF_OEMTEXT : CF_TEXT;
        if (FindFormat(text) == nullptr && FindFormat(other) != nullptr)
            formats.push_back(text);
    }
    return formats;
}

} // namespace

BOOL OpenClipboard(HWND hWndNewOwner)
{
    ASSERT(UiState::IsUiThread());
    if (hWndNewOwner != nullptr && !IsWindow(hWndNewOwner)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    ReleaseIfHolderDied();
    CClipboardState& s = State();
    if (s.open) {
        if (s.openWindow == hWndNewOwner)
            return TRUE;
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    ReadDesktop();
    s.open = true;
    s.openWindow = hWndNewOwner;
    s.written = false;
    return TRUE;
}

BOOL CloseClipboard()
{
    ASSERT(UiState::IsUiThread());
    CClipboardState& s = State();
    if (!s.open) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return FALSE;
    }
    s.open = false;
    s.openWindow = nullptr;
    if (s.written)
        Publish();
    s.written = false;
    return TRUE;
}

BOOL EmptyClipboard()
{
    ASSERT(UiState::IsUiThread());
    if (!CheckOpen())
        return FALSE;
    CClipboardState& s = State();
    TellOwnerContentGone();
    FreeContent();
    s.owner = s.openWindow;
    s.written = true;
    return TRUE;
}

HANDLE SetClipboardData(UINT uFormat, HANDLE hMem)
{
    ASSERT(UiState::IsUiThread());
    if (!CheckOpen())
        return nullptr;
    if (uFormat == 0 || hMem == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (GlobalFlags(hMem) == GMEM_INVALID_HANDLE) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    CClipboardState& s = State();
    s.written = true;    // without EmptyClipboard, the format joins what is there
    if (IsTextFormat(uFormat))
        FreeSynthesised();
    for (auto& [format, block] : s.formats) {
        if (format == uFormat) {
            if (block != hMem)
                GlobalFree(block);
            block = hMem;
            return hMem;
        }
    }
    s.formats.emplace_back(uFormat, hMem);
    return hMem;
}

HANDLE GetClipboardData(UINT uFormat)
{
    ASSERT(UiState::IsUiThread());
    if (!CheckOpen())
        return nullptr;
    if (const HGLOBAL block = FindFormat(uFormat))
        return block;
    return IsTextFormat(uFormat) ? SynthesisedText(uFormat) : nullptr;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    ASSERT(UiState::IsUiThread());
    ReadDesktop();
    const std::vector<UINT> formats = AvailableFormats();
    return std::find(formats.begin(), formats.end(), format) != formats.end() ? TRUE : FALSE;
}

UINT EnumClipboardFormats(UINT format)
{
    ASSERT(UiState::IsUiThread());
    if (!CheckOpen())
        return 0;
    const std::vector<UINT> formats = AvailableFormats();
    SetLastError(NO_ERROR);
    if (format == 0)
        return formats.empty() ? 0 : formats.front();
    const auto it = std::find(formats.begin(), formats.end(), format);
    return it == formats.end() || it + 1 == formats.end() ? 0 : *(it + 1);
}

int CountClipboardFormats()
{
    ASSERT(UiState::IsUiThread());
    ReadDesktop();
    return static_cast<int>(AvailableFormats().size());
}

HWND GetOpenClipboardWindow()
{
    ReleaseIfHolderDied();
    return State().open ? State().openWindow : nullptr;
}

HWND GetClipboardOwner()
{
    const HWND owner = State().owner;
    return IsWindow(owner) ? owner : nullptr;
}

UINT RegisterClipboardFormat(LPCSTR lpszFormat)
{
    if (lpszFormat == nullptr || *lpszFormat == '\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const UINT id = RegisterWindowMessage(lpszFormat);
    if (id == 0)
        return 0;
    std::lock_guard lock(g_namesMutex);
    FormatNames().emplace(id, lpszFormat);    // the first spelling stays
    return id;
}

int GetClipboardFormatName(UINT format, LPSTR lpszFormatName, int cchMaxCount)
{
    const std::string name = RegisteredName(format);
    if (name.empty() || lpszFormatName == nullptr || cchMaxCount <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const auto length =
        std::min<std::size_t>(name.size(), static_cast<std::size_t>(cchMaxCount) - 1);
    std::memcpy(lpszFormatName, name.data(), length);
    lpszFormatName[length] = '\0';
    return static_cast<int>(length);
}

CString AfxClipboardFormatMimeType(UINT format)
{
    if (IsTextFormat(format))
        return CString(kTextMime);
    const std::string name = RegisteredName(format);
    if (name.empty())
        return CString();
    if (format == RegisterClipboardFormat(kRtfFormatName))
        return CString(kRtfMime);
    return CString(kRegisteredMimePrefix) + name.c_str() + "\"";
}
