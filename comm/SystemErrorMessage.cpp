/*
 * Turns a system error code into readable text, puts an optional prefix before it and shows the
 * result in a warning box.
 */
#include "comm/SystemErrorMessage.h"

#include "resources/resource.h"

#include "platform/core/FormatMessage.h"
#include "platform/core/LastError.h"
#include "platform/core/String.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/framework/Wnd.h"
#include "platform/ui/window/UiServices.h"

#include <vector>

void ShowSystemErrorMessage(DWORD dwError, LPCTSTR pszPrefix, LPCTSTR pszCaption)
{
    // No cut: the buffer grows until the whole text fits.
    CString systemText;
    std::vector<char> buffer(512);
    for (;;) {
        // No insert arguments are passed, so placeholders such as %1 in a system text must be left
        // as they are.
        const DWORD length = ::FormatMessage(
            FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, dwError,
            MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), buffer.data(),
            static_cast<DWORD>(buffer.size()), nullptr);
        if (length > 0) {
            systemText = buffer.data();
            break;
        }
        // The buffer doubles from 512 to at most 65536 bytes. Other failures, or a text too long
        // even then, end in the generic text that carries the code.
        if (::GetLastError() == ERROR_INSUFFICIENT_BUFFER && buffer.size() < 65536) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        systemText.Format(IDS_SYSTEM_ERROR_UNKNOWN, static_cast<unsigned>(dwError));
        break;
    }
    CString text;
    if (pszPrefix != nullptr)
        text = CString(pszPrefix) + "\n\n" + systemText;
    else
        text = systemText;
    // Without a main window the box simply has no owner.
    CWnd* main = AfxGetMainWnd();
    ::MessageBox(main != nullptr ? main->GetSafeHwnd() : nullptr, text, pszCaption,
                 MB_OK | MB_ICONWARNING);
}
