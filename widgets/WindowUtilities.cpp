#include "widgets/WindowUtilities.h"

#include "services/Utilities.h"
#include "resources/resource.h"

#include "platform/core/Process.h"
#include "platform/ui/framework/CommonDialogs.h"
#include "platform/ui/framework/Menu.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/UiServices.h"
#include "platform/ui/framework/Wnd.h"
#include "platform/win32/Shell.h"

#include <vector>

namespace {

HWND MainWindowHandle()
{
    CWnd* main = AfxGetMainWnd();
    return main != nullptr ? main->GetSafeHwnd() : nullptr;
}

// The folder the executable was started from, without a trailing "/".
CString ProgramFolder()
{
    std::vector<char> path(4096);
    const DWORD length = ::GetModuleFileName(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0 || length >= path.size())
        return CString();
    CString folder(path.data());
    const int slash = folder.ReverseFind('/');
    return slash > 0 ? folder.Left(slash) : CString();
}

} // namespace

int FindMainMenuPosition(const CString& strText)
{
    const HWND main = MainWindowHandle();
    if (main == nullptr)
        return -1;
    const HMENU menu = ::GetMenu(main);
    if (menu == nullptr)
        return -1;
    const int count = ::GetMenuItemCount(menu);
    for (int pos = 0; pos < count; ++pos) {
        char text[256] = {};
        if (::GetMenuString(menu, static_cast<UINT>(pos), text, sizeof text, MF_BYPOSITION) > 0 &&
            strText == text)
            return pos;
    }
    return -1;
}

BOOL BrowseForFolder(const CString& strInitialFolder, CString& strResult, LPCTSTR pszTitle,
                     CWnd* pOwner)
{
    strResult.Empty();
    CString start = strInitialFolder;
    if (start.IsEmpty()) {
        // The design started an empty choice at the root of the system drive; here the user's
        // home is the place to start.
        char home[260] = {};    // MAX_PATH: the most SHGetFolderPath writes
        if (::SHGetFolderPath(nullptr, CSIDL_PROFILE, nullptr, 0, home) == S_OK)
            start = home;
    }
    CString chosen;
    if (!AfxBrowseForFolder(pOwner != nullptr ? pOwner->GetSafeHwnd() : nullptr,
                            CString(pszTitle != nullptr ? pszTitle : ""), start, chosen) ||
        chosen.IsEmpty())
        return FALSE;
    strResult = chosen;
    return TRUE;
}

void ShowHelpTopics(LPCTSTR pszFileName)
{
    const CString path = ProgramFolder() + "/" + pszFileName;
    const HINSTANCE result =
        ::ShellExecute(MainWindowHandle(), "open", path, nullptr, nullptr, SW_SHOWNORMAL);
    const auto code = static_cast<int>(reinterpret_cast<INT_PTR>(result));
    if (code > 32)
        return;
    CString text;
    if (code == SE_ERR_NOASSOC) {
        // The path is named so that a reader installed later, or another computer, can
        // open it: the message says more than that a reader is missing.
        text.Format(IDS_HELP_NO_PDF_READER, path.GetString());
    } else {
        text.Format(IDS_HELP_OPEN_FAILED, path.GetString());
        CString reason;
        ShellExecuteErrorText(code, reason);
        text += reason;
    }
    CString caption;
    VERIFY(caption.LoadString(IDS_HELP_ERROR_CAPTION));
    ::MessageBox(MainWindowHandle(), text, caption, MB_OK | MB_ICONWARNING);
}
