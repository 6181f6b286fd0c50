/*
 * Opens files, folders and addresses through the desktop, and shows text files in read-only Qt
 * windows known by number. ShellExecute checks its target first, then calls a replaceable opener
 * and maps the outcome to Win32 result codes. The viewer functions share one map from id to
 * window, and their lookups go through ViewerOf, which drops an entry whose window is gone or
 * hidden. The viewers are Qt widgets, so these calls belong on the GUI thread.
 */
#include "platform/win32/Shell.h"

#include "platform/core/FileSystemCalls.h"
#include "platform/core/LastError.h"
#include "platform/core/StringQt.h"
#include "platform/core/TextCodec.h"

#include <QDesktopServices>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocument>
#include <QPlainTextEdit>
#include <QPointer>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

namespace {

BOOL DesktopOpen(const CString& target, BOOL isAddress)
{
    // fromLocalFile takes characters such as # and % in a file name literally, where parsing the
    // name as an address would give them a meaning.
    const QUrl url = isAddress ? QUrl(ToQString(target)) : QUrl::fromLocalFile(ToQString(target));
    return QDesktopServices::openUrl(url) ? TRUE : FALSE;
}

ShellOpener& Opener()
{
    static ShellOpener opener = DesktopOpen;
    return opener;
}

// "https:", "mailto:" ...: letters, digits, '+', '-' or '.' before the colon, at least two of
// them so that a drive letter ("C:") is never taken for a scheme.
bool HasScheme(const std::string& text)
{
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos || colon < 2)
        return false;
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = text[i];
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
        if (!ok)
            return false;
    }
    return true;
}

HINSTANCE Result(INT_PTR code)
{
    return reinterpret_cast<HINSTANCE>(code);
}

// QPointer becomes null when its widget is deleted, so an entry left here after its window went
// does not dangle. Such an entry stays until the next lookup of its id.
std::map<DWORD, QPointer<QPlainTextEdit>>& Viewers()
{
    static std::map<DWORD, QPointer<QPlainTextEdit>> viewers;
    return viewers;
}

QPlainTextEdit* ViewerOf(DWORD id)
{
    const auto it = Viewers().find(id);
    if (it == Viewers().end())
        return nullptr;
    // Closed by the user: the window is hidden at once and deletes itself soon after.
    if (it->second.isNull() || !it->second->isVisible()) {
        Viewers().erase(it);
        return nullptr;
    }
    return it->second.data();
}

// The place for a viewer asked for at `asked`: at least that big, as big as its lines need
// (the widest line without scrolling sideways, every line when the screen has room), and
// moved back onto the screen when it grew past its edge.
QRect ViewerPlace(const QPlainTextEdit& viewer, const QString& text, const QRect& asked)
{
    const QFontMetrics metrics(viewer.font());
    const QStringList lines = text.split(QLatin1Char('\n'));
    int widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const int border = 2 * (viewer.frameWidth() +
                            static_cast<int>(std::ceil(viewer.document()->documentMargin())));
    const int scrollBar = viewer.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The caret's width and a character to spare keep the widest line clear of the edge.
    const QSize needed(widest + border + scrollBar + metrics.averageCharWidth() + 1,
                       static_cast<int>(lines.size()) * metrics.lineSpacing() + border +
                           scrollBar);
    QRect place(asked.topLeft(), asked.size().expandedTo(needed));
    const QScreen* screen = QGuiApplication::screenAt(asked.topLeft());
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return place;
    const QRect room = screen->availableGeometry();
    // The limit is the screen or the asked size, whichever is greater in each direction. On a
    // 1920-wide screen, 400 asked and 2500 needed gives 1920, while 2500 asked stays 2500.
    place.setSize(place.size().boundedTo(room.size().expandedTo(asked.size())));
    // QRect's right() is left + width - 1. The max keeps the left edge on the screen: with room
    // from 0 to 1919 and a place 2500 wide, the right edge goes to 2499 and the left to 0.
    if (place.right() > room.right())
        place.moveRight(std::max(room.right(), room.left() + place.width() - 1));
    if (place.bottom() > room.bottom())
        place.moveBottom(std::max(room.bottom(), room.top() + place.height() - 1));
    return place;
}

}  // namespace

HINSTANCE ShellExecute(HWND, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR, LPCSTR lpDirectory, INT)
{
    const std::string verb = lpOperation != nullptr ? lpOperation : "open";
    if (verb != "open" && verb != "explore")
        return Result(SE_ERR_NOASSOC);
    if (lpFile == nullptr || *lpFile == '\0')
        return Result(SE_ERR_FNF);
    const std::string file = lpFile;
    // Results above 32 mean success to callers of ShellExecute, hence 42. An address skips all the
    // path checks below.
    if (HasScheme(file))
        return Result(Opener()(CString(file), TRUE) ? 42 : SE_ERR_NOASSOC);

    namespace fs = std::filesystem;
    fs::path path = file;
    if (path.is_relative() && lpDirectory != nullptr && *lpDirectory != '\0')
        path = fs::path(lpDirectory) / path;
    std::error_code ec;
    // A backslash is an ordinary character in a file name here, so the path is tried as given
    // first and turned to slashes only when nothing by that name exists.
    if (!fs::exists(path, ec) && file.find('\\') != std::string::npos) {
        std::string slashed = path.string();
        std::replace(slashed.begin(), slashed.end(), '\\', '/');
        path = slashed;
    }
    // A bare name has an empty parent path, which stands for the current folder, so its absence is
    // a missing file and not a missing path.
    if (!fs::exists(path, ec))
        return Result(fs::exists(path.parent_path(), ec) || path.parent_path().empty()
                          ? SE_ERR_FNF
                          : SE_ERR_PNF);
    if (verb == "explore" && !fs::is_directory(path, ec))
        return Result(SE_ERR_NOASSOC);
    const fs::path absolute = fs::absolute(path, ec);
    return Result(Opener()(CString(absolute.string()), FALSE) ? 42 : SE_ERR_NOASSOC);
}

ShellOpener AfxSetShellOpener(ShellOpener opener)
{
    ShellOpener previous = Opener();
    // An empty opener puts the desktop one back, so the stored function is never empty and
    // ShellExecute can call it unchecked.
    Opener() = opener ? std::move(opener) : ShellOpener(DesktopOpen);
    return previous;
}

DWORD AfxShowTextViewer(const CString& path, int x, int y, int cx, int cy)
{
    // Read whole first: a read error part-way would show the file cut short as if it ended.
    std::string raw;
    if (!ReadFileContents(path.str(), raw)) {
        SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_FILE_NOT_FOUND
                                                         : ERROR_ACCESS_DENIED);
        return 0;
    }
    CString text = FileTextDecode(reinterpret_cast<const BYTE*>(raw.data()), raw.size());
    text.Replace("\r\n", "\n");

    // Ids start at 1 because 0 is the failure result.
    static DWORD nextId = 1;
    auto* viewer = new QPlainTextEdit;    // deletes itself when closed
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->setReadOnly(true);
    viewer->setLineWrapMode(QPlainTextEdit::NoWrap);
    viewer->setPlainText(ToQString(text));
    viewer->setWindowTitle(QString::fromStdString(
        std::filesystem::path(path.GetString()).filename().string()));
    // The size is measured from the document's own text, and set before show so that the window
    // does not first appear at another size.
    viewer->setGeometry(ViewerPlace(*viewer, viewer->toPlainText(), QRect(x, y, cx, cy)));
    viewer->show();
    const DWORD id = nextId++;
    Viewers()[id] = viewer;
    return id;
}

BOOL AfxCloseTextViewer(DWORD viewerId)
{
    QPlainTextEdit* viewer = ViewerOf(viewerId);
    if (viewer == nullptr)
        return FALSE;
    // The id is dropped before the close, so it already counts as closed while the widget still
    // waits for deletion.
    Viewers().erase(viewerId);
    viewer->close();    // WA_DeleteOnClose deletes it from the event loop
    return TRUE;
}

BOOL AfxIsTextViewerOpen(DWORD viewerId)
{
    return ViewerOf(viewerId) != nullptr ? TRUE : FALSE;
}

CString AfxGetTextViewerText(DWORD viewerId)
{
    const QPlainTextEdit* viewer = ViewerOf(viewerId);
    return viewer != nullptr ? FromQString(viewer->toPlainText()) : CString();
}

CString AfxGetTextViewerTitle(DWORD viewerId)
{
    const QPlainTextEdit* viewer = ViewerOf(viewerId);
    return viewer != nullptr ? FromQString(viewer->windowTitle()) : CString();
}

BOOL AfxGetTextViewerPlace(DWORD viewerId, int& x, int& y, int& cx, int& cy)
{
    const QPlainTextEdit* viewer = ViewerOf(viewerId);
    if (viewer == nullptr)
        return FALSE;
    // geometry() leaves out the window frame, as setGeometry does, so both count the same
    // rectangle.
    const QRect place = viewer->geometry();
    x = place.x();
    y = place.y();
    cx = place.width();
    cy = place.height();
    return TRUE;
}
