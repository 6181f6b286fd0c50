/*
 * Turns Qt drag events into the HDROP calls of the Windows API. DragAcceptFiles sets the window's
 * style bit and puts an event filter on its widget; on a drop the filter builds a path list with
 * AfxCreateDropFiles and posts its handle to the window. A shared set of live handles ties the
 * rest together: creation adds to it, the queries look there before they read a list, and
 * DragFinish takes the handle out and frees the list.
 */
#include "platform/ui/framework/DragDrop.h"

#include "platform/core/StringQt.h"
#include "platform/core/String.h"
#include "platform/ui/framework/FrameWnd.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WndQt.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

// The list behind an HDROP: the paths and the client point of the drop.
struct HDROP__
{
    std::vector<CString> paths;
    POINT pt{0, 0};
};

namespace {

std::set<HDROP>& LiveDrops()
{
    // Holds the handles created and not yet finished. Looking one up compares the pointer without
    // reading through it, so a finished handle can be turned away. The set has no lock, so callers
    // must keep to one thread.
    static std::set<HDROP> drops;
    return drops;
}

// The local files a drag carries, as UTF-8 paths (none: not a drop of files).
std::vector<CString> LocalFiles(const QMimeData* data)
{
    std::vector<CString> paths;
    if (data == nullptr || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        // Other URLs are skipped, not refused: a drag of one file and one web link yields one
        // path.
        if (url.isLocalFile())
            paths.push_back(FromQString(url.toLocalFile()));
    }
    return paths;
}

// Watches the widget of a window that accepts files: a drag of local files is accepted as a
// copy, and the drop is posted to the window as WM_DROPFILES. Qt hands a drag to the nearest
// widget that accepts drops, so a drop on a child lands on the accepting ancestor, as the
// window system does.
class CFileDropHook : public QObject
{
public:
    CFileDropHook(HWND hWnd, QWidget* widget) : QObject(widget), m_hWnd(hWnd) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (LocalFiles(drag->mimeData()).empty()) {
                drag->ignore();
            } else {
                drag->setDropAction(Qt::CopyAction);
                drag->accept();
            }
            // True stops the event here, also when it was ignored, so the widget's own drag
            // handlers do not see it.
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const std::vector<CString> paths = LocalFiles(drop->mimeData());
            if (paths.empty()) {
                drop->ignore();
                return true;
            }
            auto* widget = static_cast<QWidget*>(watched);
            // Qt gives the point relative to the watched widget, WM_DROPFILES wants it in client
            // coordinates of m_hWnd; screen coordinates are the step between.
            const QPoint global = widget->mapToGlobal(drop->position().toPoint());
            POINT pt{global.x(), global.y()};
            ::ScreenToClient(m_hWnd, &pt);
            // These pointers borrow from paths, which outlives the call below; the list makes its
            // own strings from them.
            std::vector<const char*> raw;
            for (const CString& path : paths)
                raw.push_back(path.GetString());
            HDROP hDrop = AfxCreateDropFiles(raw.data(), static_cast<UINT>(raw.size()), pt);
            // Posted, so the drop event ends before the window handles the files. Once posted, the
            // list is the receiver's to finish; if posting fails nobody else has the handle, so it
            // is freed here.
            if (!::PostMessage(m_hWnd, WM_DROPFILES, reinterpret_cast<WPARAM>(hDrop), 0))
                ::DragFinish(hDrop);
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            return true;
        }
        default:
            return false;
        }
    }

private:
    HWND m_hWnd;
};

} // namespace

void DragAcceptFiles(HWND hWnd, BOOL fAccept)
{
    if (!::IsWindow(hWnd))
        return;
    const LONG exStyle = ::GetWindowLong(hWnd, GWL_EXSTYLE);
    const LONG changed = fAccept ? (exStyle | static_cast<LONG>(WS_EX_ACCEPTFILES))
                                 : (exStyle & ~static_cast<LONG>(WS_EX_ACCEPTFILES));
    ::SetWindowLong(hWnd, GWL_EXSTYLE, changed);
    QWidget* widget = WidgetFromHandle(hWnd);
    if (widget == nullptr)
        return;
    CFileDropHook* hook = nullptr;
    // The hook is a child of the widget, which finds it again here and deletes it along with the
    // widget. Accepting twice therefore installs one filter.
    for (QObject* child : widget->children()) {
        if (auto* found = dynamic_cast<CFileDropHook*>(child))
            hook = found;
    }
    if (fAccept && hook == nullptr) {
        widget->installEventFilter(new CFileDropHook(hWnd, widget));
        widget->setAcceptDrops(true);
    } else if (!fAccept && hook != nullptr) {
        // Destroying a QObject also removes it as an event filter.
        delete hook;
        widget->setAcceptDrops(false);
    }
}

void CWnd::DragAcceptFiles(BOOL bAccept)
{
    ::DragAcceptFiles(m_hWnd, bAccept);
}

HDROP AfxCreateDropFiles(const char* const* paths, UINT count, POINT pt)
{
    auto drop = std::make_unique<HDROP__>();
    for (UINT i = 0; i < count; ++i)
        drop->paths.emplace_back(paths[i]);
    drop->pt = pt;
    HDROP hDrop = drop.release();
    LiveDrops().insert(hDrop);
    return hDrop;
}

UINT DragQueryFile(HDROP hDrop, UINT iFile, LPSTR lpszFile, UINT cch)
{
    if (LiveDrops().count(hDrop) == 0)
        return 0;
    if (iFile == 0xFFFFFFFFu)
        return static_cast<UINT>(hDrop->paths.size());
    if (iFile >= hDrop->paths.size())
        return 0;
    const CString& path = hDrop->paths[iFile];
    const auto length = static_cast<UINT>(path.GetLength());
    if (lpszFile == nullptr || cch == 0)
        return length;
    // cch is at least 1 here, so the subtraction cannot wrap. A path of 10 bytes with cch 5 copies
    // 4 bytes and the NUL, and returns 4.
    const UINT n = std::min(length, cch - 1);
    std::memcpy(lpszFile, path.GetString(), n);
    lpszFile[n] = '\0';
    return n;
}

BOOL DragQueryPoint(HDROP hDrop, LPPOINT lppt)
{
    if (LiveDrops().count(hDrop) == 0 || lppt == nullptr)
        return FALSE;
    *lppt = hDrop->pt;
    return TRUE;
}

void DragFinish(HDROP hDrop)
{
    // A second call with the same handle erases nothing, so the list is deleted once.
    if (LiveDrops().erase(hDrop) != 0)
        delete hDrop;
}
