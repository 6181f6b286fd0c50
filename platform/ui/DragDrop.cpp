/*
 * Keeps the lists of dropped files behind HDROP handles. AfxCreateDropFiles makes a list, the
 * query calls read it, and DragFinish frees it; a set of live handles lets these calls recognise a
 * handle that is unknown or already finished.
 */
#include "platform/ui/DragDrop.h"

#include "platform/core/String.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/WinUser.h"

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
    static std::set<HDROP> drops;
    return drops;
}

} // namespace

void DragAcceptFiles(HWND hWnd, BOOL fAccept)
{
    if (!::IsWindow(hWnd))
        return;
    // The acceptance is one extended style bit; the other bits are kept.
    const LONG exStyle = ::GetWindowLong(hWnd, GWL_EXSTYLE);
    const LONG changed = fAccept ? (exStyle | static_cast<LONG>(WS_EX_ACCEPTFILES))
                                 : (exStyle & ~static_cast<LONG>(WS_EX_ACCEPTFILES));
    ::SetWindowLong(hWnd, GWL_EXSTYLE, changed);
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
    // Ownership passes to the handle here, so the caller must end with DragFinish.
    LiveDrops().insert(hDrop);
    return hDrop;
}

UINT DragQueryFile(HDROP hDrop, UINT iFile, LPSTR lpszFile, UINT cch)
{
    if (LiveDrops().count(hDrop) == 0)
        return 0;
    // This index asks for the number of files instead of a name.
    if (iFile == 0xFFFFFFFFu)
        return static_cast<UINT>(hDrop->paths.size());
    if (iFile >= hDrop->paths.size())
        return 0;
    const CString& path = hDrop->paths[iFile];
    const auto length = static_cast<UINT>(path.GetLength());
    if (lpszFile == nullptr || cch == 0)
        return length;
    // One byte is kept for the terminator: a path of 10 with cch 8 copies 7.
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
    // Erasing first makes a second call do nothing.
    if (LiveDrops().erase(hDrop) != 0)
        delete hDrop;
}
