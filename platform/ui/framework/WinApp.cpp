/*
 * Holds the application object together: start-up data, the message loop, settings, recent files
 * and document opening. The constructor registers the object as current app and loop host, and
 * SetProgramArguments supplies names and arguments. ParseCommandLine and ProcessShellCommand turn
 * those into a first document, then Run pumps messages, with idle work in between, until WM_QUIT
 * leads to ExitInstance. Documents open through the template list, which this object owns.
 * Settings go to a profile file until SetRegistryKey is called and to the registry afterwards.
 */
#include "platform/ui/framework/WinApp.h"

#include "platform/core/StringQt.h"
#include "platform/core/Endian.h"
#include "platform/core/GlobalMemory.h"
#include "platform/core/Process.h"
#include "platform/ui/framework/CommonDialogs.h"
#include "platform/ui/framework/DocTemplate.h"
#include "platform/ui/framework/Document.h"
#include "platform/ui/framework/GuardedPtr.h"
#include "platform/ui/framework/FrameWnd.h"
#include "platform/ui/window/FrameworkIds.h"
#include "platform/ui/framework/Menu.h"
#include "platform/ui/printing/PrintDialog.h"
#include "platform/ui/window/UiServices.h"
#include "platform/ui/framework/View.h"
#include "platform/ui/window/WndProcException.h"
#include "platform/ui/window/InstanceHandle.h"
#include "platform/win32/PrivateProfile.h"
#include "platform/win32/Registry.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
    ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, OnUpdateRecentFileMenu)
    ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_LAST, OnOpenRecentFile)
END_MESSAGE_MAP()

namespace {

CWinApp* g_app = nullptr;
CMessageLoopHost* g_previousHost = nullptr;

// A path made absolute against the current folder, without resolving links.
CString FullPath(LPCSTR path)
{
    // An absolute path is returned unchanged, and null or empty gives an empty string, which
    // callers such as CRecentFileList::Add take as nothing to do.
    if (path == nullptr || path[0] == '\0' || path[0] == '/')
        return CString(path != nullptr ? path : "");
    const QString absolute = QFileInfo(ToQString(path)).absoluteFilePath();
    return FromQString(absolute);
}

LRESULT ProcessInApp(CException* e, const MSG* pMsg)
{
    // While an application object exists it decides what happens to the exception; before and
    // after that the default handling applies.
    if (CWinApp* pApp = AfxGetApp())
        return pApp->ProcessWndProcException(e, pMsg);
    return AfxInternalProcessWndProcException(e, pMsg);
}

} // namespace

CWinApp* AfxGetApp()
{
    return g_app;
}

LPCSTR AfxGetAppName()
{
    return g_app != nullptr ? g_app->m_pszAppName : "";
}

void CCommandLineInfo::ParseParam(LPCSTR pszParam, BOOL bFlag, BOOL bLast)
{
    if (bFlag) {
        const CString flag(pszParam);
        if (flag.CompareNoCase("pt") == 0)
            m_nShellCommand = FilePrintTo;
        else if (flag.CompareNoCase("p") == 0)
            m_nShellCommand = FilePrint;
        else if (flag.CompareNoCase("Unregister") == 0 || flag.CompareNoCase("Unregserver") == 0)
            m_nShellCommand = AppUnregister;
        else if (flag.CompareNoCase("dde") == 0)
            m_nShellCommand = FileDDE;
        else if (flag.CompareNoCase("Embedding") == 0)
            m_bRunEmbedded = TRUE;
        else if (flag.CompareNoCase("Automation") == 0)
            m_bRunAutomated = TRUE;
    } else if (m_strFileName.IsEmpty()) {
        // The first plain argument is the document. A second one counts only as the printer after
        // -pt, and later ones are ignored.
        m_strFileName = pszParam;
    } else if (m_nShellCommand == FilePrintTo && m_strPrinterName.IsEmpty()) {
        m_strPrinterName = pszParam;
    }
    if (bLast) {
        // Decided at the last argument because a flag may follow the file name. For "a.txt -p" the
        // command is already FilePrint here and stays so, while "a.txt" alone turns FileNew into
        // FileOpen.
        if (m_nShellCommand == FileNew && !m_strFileName.IsEmpty())
            m_nShellCommand = FileOpen;
        m_bShowSplash = !m_bRunEmbedded && !m_bRunAutomated;
    }
}

CRecentFileList::CRecentFileList(UINT nStart, LPCSTR lpszSection, LPCSTR lpszEntryFormat,
                                 int nSize)
    : m_nStart(nStart), m_strSectionName(lpszSection), m_strEntryFormat(lpszEntryFormat),
      m_nSize(nSize > 0 ? nSize : 1), m_arrNames(static_cast<std::size_t>(m_nSize))
{
}

void CRecentFileList::Add(LPCSTR lpszPathName)
{
    const CString path = FullPath(lpszPathName);
    if (path.IsEmpty())
        return;
    // The path moves to the front; an entry already listed is not listed twice.
    int found = m_nSize - 1;
    // If the path is not found, the last slot is the one given up. With four slots A B C D, adding
    // C gives C A B D, while adding E gives E A B C and drops D.
    for (int i = 0; i < m_nSize; ++i) {
        if (m_arrNames[static_cast<std::size_t>(i)] == path) {
            found = i;
            break;
        }
    }
    // Runs from the high index down so that each name is copied before its slot is overwritten.
    for (int i = found; i > 0; --i)
        m_arrNames[static_cast<std::size_t>(i)] = m_arrNames[static_cast<std::size_t>(i - 1)];
    m_arrNames[0] = path;
}

void CRecentFileList::Remove(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_nSize)
        return;
    // Closes the gap so that the names stay packed at the front, which UpdateMenu relies on when
    // it stops at the first empty slot. Removing index 1 from A B C D leaves A C D and an empty
    // last slot.
    for (int i = nIndex; i + 1 < m_nSize; ++i)
        m_arrNames[static_cast<std::size_t>(i)] = m_arrNames[static_cast<std::size_t>(i + 1)];
    m_arrNames[static_cast<std::size_t>(m_nSize - 1)].Empty();
}

void CRecentFileList::ReadList()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr)
        return;
    for (int i = 0; i < m_nSize; ++i) {
        CString entry;
        // Entries are numbered from 1, so slot 0 is read from "File1" under the format
        // LoadStdProfileSettings uses. WriteList numbers them the same way.
        entry.Format(m_strEntryFormat, i + 1);
        m_arrNames[static_cast<std::size_t>(i)] = pApp->GetProfileString(m_strSectionName, entry);
    }
}

void CRecentFileList::WriteList()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr)
        return;
    // The section is written anew, so names dropped from the list leave the settings too.
    pApp->WriteProfileString(m_strSectionName, nullptr, nullptr);
    for (int i = 0; i < m_nSize; ++i) {
        const CString& name = m_arrNames[static_cast<std::size_t>(i)];
        if (name.IsEmpty())
            continue;
        CString entry;
        entry.Format(m_strEntryFormat, i + 1);
        pApp->WriteProfileString(m_strSectionName, entry, name);
    }
}

BOOL CRecentFileList::GetDisplayName(CString& strName, int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_nSize || m_arrNames[static_cast<std::size_t>(nIndex)].IsEmpty())
        return FALSE;
    strName = m_arrNames[static_cast<std::size_t>(nIndex)];
    return TRUE;
}

void CRecentFileList::UpdateMenu(CCmdUI* pCmdUI)
{
    CMenu* pMenu = pCmdUI->m_pMenu;
    // The list fills from the front, so an empty first slot means an empty list. The menu's
    // placeholder item then stays and is only greyed.
    if (m_arrNames[0].IsEmpty()) {
        pCmdUI->Enable(FALSE);
        return;
    }
    if (pMenu == nullptr)
        return;
    // Removes the placeholder, or the names put in by an earlier update, before inserting the
    // current ones; otherwise the menu would grow each time it is opened.
    for (int i = 0; i < m_nSize; ++i)
        pMenu->DeleteMenu(pCmdUI->m_nID + static_cast<UINT>(i), MF_BYCOMMAND);
    for (int i = 0; i < m_nSize; ++i) {
        CString name;
        if (!GetDisplayName(name, i))
            break;
        name.Replace("&", "&&");    // a '&' in a path is not a mnemonic
        CString text;
        // The mnemonic is the last digit of the position. With a start of 0 the first file gets 1,
        // the tenth gets 0 and the eleventh gets 1 again.
        text.Format("&%d %s", static_cast<int>((static_cast<UINT>(i) + 1 + m_nStart) % 10),
                    name.GetString());
        // Index and id advance together, so the files get consecutive ids from ID_FILE_MRU_FILE1
        // on, and OnOpenRecentFile can turn an id back into a list index.
        pMenu->InsertMenu(pCmdUI->m_nIndex++, MF_STRING | MF_BYPOSITION, pCmdUI->m_nID++, text);
    }
    // Steps back to the last inserted item, since the loop that updates the menu moves on by one
    // itself. Three names placed at position 5 fill 5 to 7, which leaves the index at 8 and then
    // at 7.
    --pCmdUI->m_nIndex;
    // The number of items has changed, so the updating loop needs the new limit to reach those
    // after the recent files.
    pCmdUI->m_nIndexMax = pMenu->GetMenuItemCount();
    // Marks the enabled state as settled, so that the new items are not greyed for want of a
    // command handler of their own.
    pCmdUI->m_bEnableChanged = TRUE;
}

CWinApp::CWinApp(LPCSTR lpszAppName)
{
    // An explicit name wins over Qt's. With neither, the name stays empty until
    // SetProgramArguments derives it from the executable.
    if (lpszAppName != nullptr)
        m_strAppName = lpszAppName;
    else if (QCoreApplication::instance() != nullptr)
        m_strAppName = FromQString(QCoreApplication::applicationName());
    // The m_psz members point into the buffers of their m_str partners, so each change of a string
    // must be followed by setting its pointer again.
    m_pszAppName = m_strAppName;
    m_hInstance = AfxGetInstanceHandle();
    if (QCoreApplication::instance() != nullptr) {
        const QStringList args = QCoreApplication::arguments();
        // Argument 0 is the program itself and is left out, as in SetProgramArguments.
        for (int i = 1; i < args.size(); ++i)
            m_arguments.Add(FromQString(args[i]));
    }
    m_strProfileName = m_strAppName + ".INI";
    m_pszProfileName = m_strProfileName;
    m_pszExeName = m_pszAppName;
    // From here on AfxGetApp returns this object. The previous loop host is remembered so that the
    // destructor can put it back.
    g_app = this;
    g_previousHost = AfxSetMessageLoopHost(this);
    AfxSetWndProcExceptionHandler(&ProcessInApp);
    AfxSetAppNameSource(&AfxGetAppName);
    AfxInstallReportErrorBox();
}

CWinApp::~CWinApp()
{
    // AddDocTemplate hands templates over for good, so they are deleted here and must have been
    // made with new.
    while (!m_templateList.IsEmpty())
        delete static_cast<CDocTemplate*>(m_templateList.RemoveHead());
    delete m_pRecentFileList;
    if (m_hDevMode != nullptr)
        ::GlobalFree(m_hDevMode);
    if (m_hDevNames != nullptr)
        ::GlobalFree(m_hDevNames);
    // Only the object that is still current undoes the registration; an app that was replaced by a
    // later one leaves that one in place.
    if (g_app == this) {
        g_app = nullptr;
        AfxSetMessageLoopHost(g_previousHost);
    }
}

void CWinApp::SetProgramArguments(int argc, const char* const* argv)
{
    // Replaces whatever the constructor took from Qt, so calling this again does not add the
    // arguments twice.
    m_arguments.RemoveAll();
    m_strCmdLine.clear();
    for (int i = 1; i < argc; ++i) {
        m_arguments.Add(CString(argv[i]));
        if (i > 1)
            m_strCmdLine += ' ';
        // Arguments are joined by single spaces without quoting, so "-p" and "a.txt" give "-p
        // a.txt". A name with spaces cannot be split out again from this line; ParseCommandLine
        // reads m_arguments instead.
        m_strCmdLine += argv[i];
    }
    // Points into m_strCmdLine, so it holds only until that string is next changed.
    m_lpCmdLine = m_strCmdLine.data();

    char path[4096] = {};
    // The first argument is only the fallback, for when the path of the executable cannot be
    // found.
    if (::GetModuleFileName(nullptr, path, sizeof path) == 0 && argc > 0 && argv[0] != nullptr)
        std::snprintf(path, sizeof path, "%s", argv[0]);
    std::string name = path;
    if (const std::size_t slash = name.rfind('/'); slash != std::string::npos)
        name.erase(0, slash + 1);
    // Only the last extension goes, and a leading dot is kept: "/opt/editor.bin" gives "editor",
    // "a.b.c" gives "a.b" and ".tool" stays whole.
    if (const std::size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0)
        name.erase(dot);
    m_strExeName = CString(name);
    m_pszExeName = m_strExeName;
    // A name given earlier is kept; the executable's name only fills a gap.
    if (m_strAppName.IsEmpty()) {
        m_strAppName = m_strExeName;
        m_pszAppName = m_strAppName;
        // With a registry key set, the profile name is part of a registry path and must not get
        // the ".INI" ending.
        if (m_pszRegistryKey == nullptr) {
            m_strProfileName = m_strAppName + ".INI";
            m_pszProfileName = m_strProfileName;
        }
    }
}

BOOL CWinApp::InitApplication()
{
    return TRUE;
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::ExitInstance()
{
    // The recent files are written only on this path, so a derived class that overrides
    // ExitInstance should still call it.
    SaveStdProfileSettings();
    return m_nExitCode;
}

BOOL CWinApp::IsIdleMessage(MSG* pMsg)
{
    // Mouse moves, the caret's blink and paints do not restart the idle work.
    return pMsg->message != WM_MOUSEMOVE && pMsg->message != WM_NCMOUSEMOVE &&
           pMsg->message != WM_PAINT && pMsg->message != 0x0118 /* WM_SYSTIMER */;
}

BOOL CWinApp::PumpMessage()
{
    MSG msg;
    // GetMessage blocks until something arrives and returns 0 for WM_QUIT, whose wParam carries
    // the exit code that ExitInstance later returns.
    if (!::GetMessage(&msg, nullptr, 0, 0)) {
        m_nExitCode = static_cast<int>(msg.wParam);
        return FALSE;
    }
    // Kept for Run, which needs the message after the pump has returned to decide whether idle
    // work starts over.
    m_msgCur = msg;
    // WM_KICKIDLE only wakes the loop and is never dispatched. A message that
    // AfxPreTranslateMessage has consumed, such as an accelerator key, must not reach its window
    // as well.
    if (msg.message != WM_KICKIDLE && !AfxPreTranslateMessage(&msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
    return TRUE;
}

LRESULT CWinApp::ProcessWndProcException(CException* e, const MSG* pMsg)
{
    return AfxInternalProcessWndProcException(e, pMsg);
}

int CWinApp::Run()
{
    // Without a main window nothing would ever end the loop. Posting WM_QUIT rather than returning
    // still takes the normal way out through ExitInstance.
    if (m_pMainWnd == nullptr)
        ::PostQuitMessage(0);
    bool idle = true;
    LONG idleCount = 0;
    // A step that throws is reported and the loop goes on: idle work that failed stops for
    // this round, a failed pump did not see WM_QUIT.
    const MSG none{};
    for (;;) {
        MSG peek;
        if (idle)
            AfxCallGuarded(none, [this]() -> LRESULT {
                PostHeldInstanceMessages();    // the main window may exist by now
                return 0;
            });
        // Looks for a waiting message before each idle step, so input never waits for more than
        // one step. With the base OnIdle, step 0 asks for another, step 1 does not, and the loop
        // then waits in PumpMessage.
        while (idle && !::PeekMessage(&peek, nullptr, 0, 0, PM_NOREMOVE)) {
            const LONG count = idleCount++;
            if (!AfxCallGuarded(none, [this, count]() -> LRESULT { return OnIdle(count); }))
                idle = false;
        }
        // Drains the queue before the outer loop goes back to idle work.
        do {
            // Starts as TRUE so that a pump that throws, and so never assigns it, does not look
            // like WM_QUIT.
            BOOL more = TRUE;
            AfxCallGuarded(none, [this, &more]() -> LRESULT {
                more = PumpMessage();
                return 0;
            });
            if (!more)
                return ExitInstance();
            // Restarting the count at 0 makes the next idle round refresh the command state after
            // real input.
            if (IsIdleMessage(&m_msgCur)) {
                idle = true;
                idleCount = 0;
            }
        } while (::PeekMessage(&peek, nullptr, 0, 0, PM_NOREMOVE));
    }
}

void CWinApp::ForwardInstanceMessages(CSingleInstance& instance)
{
    // The receiver may be called after this object is gone, so it holds a weak reference instead
    // of this and drops the message if the lock fails.
    const std::weak_ptr<CWinApp*> alive = m_alive;
    instance.SetReceiver([alive](const CInstanceMessage& message) {
        if (const std::shared_ptr<CWinApp*> app = alive.lock())
            (*app)->OnInstanceMessage(message);
    });
}

void CWinApp::OnInstanceMessage(const CInstanceMessage& message)
{
    // Every message is queued first, even when the window is ready, so that it cannot overtake one
    // that is still held.
    m_heldInstanceMessages.push_back(message);
    PostHeldInstanceMessages();
}

void CWinApp::PostHeldInstanceMessages()
{
    CWnd* pMainWnd = m_pMainWnd;
    // Without a live main window the messages simply stay queued. Run tries again at the start of
    // each idle round, so those that arrive during start-up are delivered later.
    if (m_heldInstanceMessages.empty() || pMainWnd == nullptr ||
        !::IsWindow(pMainWnd->m_hWnd))
        return;
    const HWND hwnd = pMainWnd->m_hWnd;
    if (::IsIconic(hwnd))
        ::ShowWindow(hwnd, SW_RESTORE);
    ::SetForegroundWindow(hwnd);
    while (!m_heldInstanceMessages.empty()) {
        // Copied and removed before it is posted, since the reference to the front element would
        // not survive the removal.
        const CInstanceMessage message = m_heldInstanceMessages.front();
        m_heldInstanceMessages.pop_front();
        ::PostMessage(hwnd, message.message, message.wParam, message.lParam);
    }
}

BOOL CWinApp::OnIdle(LONG lCount)
{
    if (lCount <= 0) {
        // Toolbars, status panes and titles follow the commands' state.
        CWnd* pMainWnd = m_pMainWnd;
        // A hidden window needs no refresh.
        if (pMainWnd != nullptr && pMainWnd->m_hWnd != nullptr && pMainWnd->IsWindowVisible()) {
            // SendMessageToDescendants does not include the window itself, so the main window gets
            // its own call first.
            AfxCallWndProc(pMainWnd, pMainWnd->m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
            pMainWnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        }
    } else if (lCount == 1 && !AfxIsAnyHandlerUnderWay()) {
        // An idle step a handler's own pump runs is not the outermost idle: the handler may
        // hold temporary objects across it.
        CWnd::DeleteTempMap();
        CMenu::DeleteTempMap();
    }
    // Step 0 returns TRUE to get step 1, and step 1 returns FALSE to end the round. An override
    // with more work should still pass the early counts on to this method.
    return lCount < 1;
}

BOOL CWinApp::PreTranslateMessage(MSG* pMsg)
{
    return CMessageLoopHost::PreTranslateMessage(pMsg);
}

void CWinApp::SetRegistryKey(LPCSTR lpszRegistryKey)
{
    m_strRegistryKey = lpszRegistryKey != nullptr ? lpszRegistryKey : "";
    // A non-null pointer here is what switches the profile methods from the file to the registry,
    // so the key has to be set before the first setting is read.
    m_pszRegistryKey = m_strRegistryKey;
    // Under a registry key the profile name is the application's name.
    m_strProfileName = m_strAppName;
    m_pszProfileName = m_strProfileName;
}

void CWinApp::SetRegistryKey(UINT nIDRegistryKey)
{
    CString key;
    key.LoadString(nIDRegistryKey);
    SetRegistryKey(key);
}

// The caller must close the returned key. Null means that no registry key is set or that the key
// could not be opened.
HKEY CWinApp::GetAppRegistryKey()
{
    if (m_pszRegistryKey == nullptr)
        return nullptr;
    CString path;
    path.Format("Software\\%s\\%s", m_pszRegistryKey, m_pszProfileName);
    HKEY hKey = nullptr;
    DWORD disposition = 0;
    // Creates the key if it is missing, so even a first read succeeds in opening it and then finds
    // no value.
    if (::RegCreateKeyEx(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE,
                         KEY_ALL_ACCESS, nullptr, &hKey, &disposition) != ERROR_SUCCESS)
        return nullptr;
    return hKey;
}

HKEY CWinApp::GetSectionKey(LPCSTR lpszSection)
{
    HKEY hAppKey = GetAppRegistryKey();
    if (hAppKey == nullptr)
        return nullptr;
    HKEY hSection = nullptr;
    DWORD disposition = 0;
    // The section is a subkey of the application's key. That parent is closed right after this
    // call, and the caller closes the section key returned.
    const LSTATUS result = ::RegCreateKeyEx(hAppKey, lpszSection, 0, nullptr,
                                            REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                                            &hSection, &disposition);
    ::RegCloseKey(hAppKey);
    return result == ERROR_SUCCESS ? hSection : nullptr;
}

UINT CWinApp::GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault)
{
    if (m_pszRegistryKey == nullptr)
        return ::GetPrivateProfileInt(lpszSection, lpszEntry, nDefault, m_pszProfileName);
    HKEY hSection = GetSectionKey(lpszSection);
    if (hSection == nullptr)
        return static_cast<UINT>(nDefault);
    DWORD type = 0, value = 0, size = sizeof value;
    const LSTATUS result = ::RegQueryValueEx(hSection, lpszEntry, nullptr, &type,
                                             reinterpret_cast<LPBYTE>(&value), &size);
    ::RegCloseKey(hSection);
    // A value of another type or length counts as missing, so the default is returned instead of
    // reinterpreted bytes.
    if (result == ERROR_SUCCESS && type == REG_DWORD && size == sizeof value)
        return value;
    return static_cast<UINT>(nDefault);
}

BOOL CWinApp::WriteProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue)
{
    if (m_pszRegistryKey == nullptr) {
        CString text;
        text.Format("%d", nValue);
        return ::WritePrivateProfileString(lpszSection, lpszEntry, text, m_pszProfileName);
    }
    HKEY hSection = GetSectionKey(lpszSection);
    if (hSection == nullptr)
        return FALSE;
    const auto value = static_cast<DWORD>(nValue);
    // DWORDs are stored little-endian, byte by byte.
    BYTE bytes[4];
    WriteU32LE(bytes, value);
    const LSTATUS result = ::RegSetValueEx(hSection, lpszEntry, 0, REG_DWORD, bytes, 4);
    ::RegCloseKey(hSection);
    return result == ERROR_SUCCESS;
}

CString CWinApp::GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault)
{
    const CString fallback(lpszDefault != nullptr ? lpszDefault : "");
    if (m_pszRegistryKey == nullptr) {
        // Grows the buffer until the value fits (the result is then shorter than the buffer).
        for (DWORD size = 256; size <= (1u << 24); size *= 4) {
            std::vector<char> buffer(size);
            const DWORD n = ::GetPrivateProfileString(lpszSection, lpszEntry, fallback,
                                                      buffer.data(), size, m_pszProfileName);
            // A value that does not fit is cut and reported as size - 1 characters. A result of
            // 255 from the first buffer of 256 may therefore be cut, and the read is repeated with
            // 1024.
            if (n < size - 1)
                return CString(buffer.data());
        }
        // Reached when even the last buffer, 16 MB in size, was filled.
        return fallback;
    }
    HKEY hSection = GetSectionKey(lpszSection);
    if (hSection == nullptr)
        return fallback;
    DWORD type = 0, size = 0;
    LSTATUS result = ::RegQueryValueEx(hSection, lpszEntry, nullptr, &type, nullptr, &size);
    CString value = fallback;
    if (result == ERROR_SUCCESS && type == REG_SZ) {
        // One zero byte more than the stored size guarantees a terminator, even if the value was
        // stored without one.
        std::vector<BYTE> buffer(size + 1, 0);
        result = ::RegQueryValueEx(hSection, lpszEntry, nullptr, &type, buffer.data(), &size);
        if (result == ERROR_SUCCESS)
            value = CString(reinterpret_cast<const char*>(buffer.data()));
    }
    ::RegCloseKey(hSection);
    return value;
}

BOOL CWinApp::WriteProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue)
{
    if (m_pszRegistryKey == nullptr)
        return ::WritePrivateProfileString(lpszSection, lpszEntry, lpszValue, m_pszProfileName);
    if (lpszEntry == nullptr) {
        // No entry: the whole section goes.
        HKEY hAppKey = GetAppRegistryKey();
        if (hAppKey == nullptr)
            return FALSE;
        const LSTATUS result = ::RegDeleteKey(hAppKey, lpszSection);
        ::RegCloseKey(hAppKey);
        // A section that does not exist is already gone, so this counts as success.
        // CRecentFileList::WriteList can thus clear its section on a first run.
        return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
    }
    HKEY hSection = GetSectionKey(lpszSection);
    if (hSection == nullptr)
        return FALSE;
    LSTATUS result = ERROR_SUCCESS;
    // A null value deletes the entry, and deleting one that is absent succeeds too.
    if (lpszValue == nullptr) {
        result = ::RegDeleteValue(hSection, lpszEntry);
        if (result == ERROR_FILE_NOT_FOUND)
            result = ERROR_SUCCESS;
    } else {
        const CString value(lpszValue);
        // The size includes the terminating zero, so "abc" is stored as four bytes.
        result = ::RegSetValueEx(hSection, lpszEntry, 0, REG_SZ,
                                 reinterpret_cast<const BYTE*>(value.GetString()),
                                 static_cast<DWORD>(value.GetLength() + 1));
    }
    ::RegCloseKey(hSection);
    return result == ERROR_SUCCESS;
}

// On success the caller owns the buffer and must free it with delete[]. On failure the outputs are
// null and 0, unless one of the output pointers itself was null.
BOOL CWinApp::GetProfileBinary(LPCSTR lpszSection, LPCSTR lpszEntry, LPBYTE* ppData, UINT* pBytes)
{
    if (ppData == nullptr || pBytes == nullptr)
        return FALSE;
    *ppData = nullptr;
    *pBytes = 0;
    if (m_pszRegistryKey == nullptr) {
        // In a profile file each byte is two letters 'A'..'P', low nibble first.
        const CString text = GetProfileString(lpszSection, lpszEntry, nullptr);
        // Two letters make one byte, so an odd length cannot be a complete value.
        if (text.IsEmpty() || text.GetLength() % 2 != 0)
            return FALSE;
        const auto n = static_cast<UINT>(text.GetLength() / 2);
        auto* data = new BYTE[n];
        for (UINT i = 0; i < n; ++i) {
            // Reverses WriteProfileBinary. For "LE", L gives 11 and E gives 4, and 11 | (4 << 4)
            // is 0x4B.
            const int lo = text[static_cast<int>(2 * i)] - 'A';
            const int hi = text[static_cast<int>(2 * i + 1)] - 'A';
            if (lo < 0 || lo > 15 || hi < 0 || hi > 15) {
                delete[] data;
                return FALSE;
            }
            data[i] = static_cast<BYTE>(lo | (hi << 4));
        }
        *ppData = data;
        *pBytes = n;
        return TRUE;
    }
    HKEY hSection = GetSectionKey(lpszSection);
    if (hSection == nullptr)
        return FALSE;
    DWORD type = 0, size = 0;
    LSTATUS result = ::RegQueryValueEx(hSection, lpszEntry, nullptr, &type, nullptr, &size);
    if (result == ERROR_SUCCESS && type == REG_BINARY) {
        // At least one byte is allocated, so that an empty registry value still gives a non-null
        // pointer; the return value below is judged by that pointer.
        auto* data = new BYTE[size > 0 ? size : 1];
        result = ::RegQueryValueEx(hSection, lpszEntry, nullptr, &type, data, &size);
        if (result == ERROR_SUCCESS) {
            *ppData = data;
            *pBytes = size;
        } else {
            delete[] data;
        }
    }
    ::RegCloseKey(hSection);
    return *ppData != nullptr;
}

BOOL CWinApp::WriteProfileBinary(LPCSTR lpszSection, LPCSTR lpszEntry, LPBYTE pData, UINT nBytes)
{
    if (m_pszRegistryKey == nullptr) {
        CString text;
        for (UINT i = 0; i < nBytes; ++i) {
            // The low nibble goes first: 0x4B becomes 'A' + 11 and 'A' + 4, stored as "LE".
            // GetProfileBinary depends on this order.
            text += static_cast<char>('A' + (pData[i] & 0x0F));
            text += static_cast<char>('A' + ((pData[i] >> 4) & 0x0F));
        }
        return WriteProfileString(lpszSection, lpszEntry, text);
    }
    HKEY hSection = GetSectionKey(lpszSection);
    if (hSection == nullptr)
        return FALSE;
    const LSTATUS result = ::RegSetValueEx(hSection, lpszEntry, 0, REG_BINARY, pData, nBytes);
    ::RegCloseKey(hSection);
    return result == ERROR_SUCCESS;
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU)
{
    if (nMaxMRU == 0)
        return;
    // A repeated call replaces the list, and names not yet saved by SaveStdProfileSettings are
    // lost. A maximum of 0 changes nothing.
    delete m_pRecentFileList;
    // At most 16 entries are kept, so a request for 20 gives 16.
    m_pRecentFileList = new CRecentFileList(0, "Recent File List", "File%d",
                                            static_cast<int>(std::min(nMaxMRU, 16u)));
    m_pRecentFileList->ReadList();
}

void CWinApp::SaveStdProfileSettings()
{
    if (m_pRecentFileList != nullptr)
        m_pRecentFileList->WriteList();
}

void CWinApp::AddToRecentFileList(LPCSTR lpszPathName)
{
    if (m_pRecentFileList != nullptr)
        m_pRecentFileList->Add(lpszPathName);
}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate)
{
    if (pTemplate == nullptr)
        return;
    // The template loads its resources before it joins the list, so code that walks the list meets
    // only loaded templates.
    pTemplate->LoadTemplate();
    m_templateList.AddTail(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const
{
    return m_templateList.GetHeadPosition();
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const
{
    return static_cast<CDocTemplate*>(m_templateList.GetNext(pos));
}

CDocument* CWinApp::OpenDocumentFile(LPCSTR lpszFileName)
{
    const CString path = FullPath(lpszFileName);
    CDocTemplate::Confidence best = CDocTemplate::noAttempt;
    CDocTemplate* pBestTemplate = nullptr;
    CDocument* pOpenDocument = nullptr;
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos != nullptr) {
        CDocTemplate* pTemplate = GetNextDocTemplate(pos);
        CDocument* pMatch = nullptr;
        const CDocTemplate::Confidence match = pTemplate->MatchDocType(path, pMatch);
        // The comparison is strict, so of two equally confident templates the one added first
        // wins. A template that answers noAttempt is never chosen.
        if (match > best) {
            best = match;
            pBestTemplate = pTemplate;
        }
        // Nothing beats a document that is already open, so the remaining templates are not asked.
        if (match == CDocTemplate::yesAlreadyOpen) {
            pOpenDocument = pMatch;
            break;
        }
    }
    if (pOpenDocument != nullptr) {
        // A file already open is brought forward rather than opened twice.
        POSITION viewPos = pOpenDocument->GetFirstViewPosition();
        if (viewPos != nullptr) {
            CView* pView = pOpenDocument->GetNextView(viewPos);
            if (CFrameWnd* pFrame = pView->GetParentFrame())
                pFrame->ActivateFrame();
        }
        return pOpenDocument;
    }
    // No template claimed the file. The user is told here, and callers only see the null result.
    if (pBestTemplate == nullptr) {
        AfxMessageBox(AFX_IDP_FAILED_TO_OPEN_DOC);
        return nullptr;
    }
    return pBestTemplate->OpenDocumentFile(path);
}

BOOL CWinApp::SaveAllModified()
{
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos != nullptr) {
        // Stops at the first template that reports FALSE, so later ones are not asked once closing
        // has been called off.
        if (!GetNextDocTemplate(pos)->SaveAllModified())
            return FALSE;
    }
    return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL bEndSession)
{
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos != nullptr)
        GetNextDocTemplate(pos)->CloseAllDocuments(bEndSession);
}

int CWinApp::GetOpenDocumentCount()
{
    int count = 0;
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos != nullptr) {
        CDocTemplate* pTemplate = GetNextDocTemplate(pos);
        POSITION docPos = pTemplate->GetFirstDocPosition();
        while (docPos != nullptr) {
            // Called only to advance the position; the document it returns is not needed for the
            // count.
            pTemplate->GetNextDoc(docPos);
            ++count;
        }
    }
    return count;
}

namespace {

// Adds "Name (*.ext)|*.ext|" for a template that has a filter; the first one's extension
// (without the dot) becomes the default extension when pDefaultExt is given.
void AppendFilterSuffix(CString& filter, CDocTemplate* pTemplate, CString* pDefaultExt)
{
    CString filterName, filterExt;
    // A template lacking either the extension or the filter name adds nothing to the dialog.
    if (!pTemplate->GetDocString(filterExt, CDocTemplate::filterExt) || filterExt.IsEmpty() ||
        !pTemplate->GetDocString(filterName, CDocTemplate::filterName) || filterName.IsEmpty())
        return;
    // Several extensions may be listed, separated by ';' (".log;.dat").
    CString patterns;
    int start = 0;
    for (CString ext = filterExt.Tokenize(";", start); !ext.IsEmpty();
         ext = filterExt.Tokenize(";", start)) {
        if (!patterns.IsEmpty())
            patterns += ';';
        patterns += '*';
        patterns += ext;
        // Only the first extension is taken, without its dot, and only while no default is set.
        if (pDefaultExt != nullptr && pDefaultExt->IsEmpty())
            *pDefaultExt = ext.GetString() + (ext[0] == '.' ? 1 : 0);
    }
    // A name "Logs" with extensions ".log;.dat" adds "Logs|*.log;*.dat|" and makes "log" the
    // default extension.
    filter += filterName + "|" + patterns + "|";
}

} // namespace

BOOL CWinApp::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags,
                               BOOL bOpenFileDialog, CDocTemplate* pTemplate)
{
    // The filters: the template's own, or every template's, then all files.
    CString filter, defaultExt;
    if (pTemplate != nullptr) {
        AppendFilterSuffix(filter, pTemplate, &defaultExt);
    } else {
        bool first = true;
        POSITION pos = GetFirstDocTemplatePosition();
        while (pos != nullptr) {
            // Only the first template is offered the default extension, so later ones cannot
            // supply it.
            AppendFilterSuffix(filter, GetNextDocTemplate(pos), first ? &defaultExt : nullptr);
            first = false;
        }
    }
    CString allFilter;
    allFilter.LoadString(AFX_IDS_ALLFILTER);
    // The double bar ends the whole filter list, so this part has to come last.
    filter += allFilter + "|*.*||";
    CString title;
    title.LoadString(nIDSTitle);
    CFileDialog dialog(bOpenFileDialog, defaultExt.IsEmpty() ? nullptr : defaultExt.GetString(),
                       fileName.IsEmpty() ? nullptr : fileName.GetString(),
                       OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | lFlags, filter);
    // The dialog borrows this pointer, so title has to live until DoModal returns.
    dialog.m_ofn.lpstrTitle = title;
    if (dialog.DoModal() != IDOK)
        return FALSE;
    // Assigned only after OK; a cancelled dialog leaves the caller's name unchanged.
    fileName = dialog.GetPathName();
    return TRUE;
}

void CWinApp::EnableShellOpen()
{
    // Deliberate: files reach the program through its command line and dropped files.
}

void CWinApp::RegisterShellFileTypes(BOOL)
{
    // Deliberate: nothing outside the program changes; see the header.
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo)
{
    // Only '-' starts a flag: on this platform '/' starts a path.
    const INT_PTR n = m_arguments.GetSize();
    for (INT_PTR i = 0; i < n; ++i) {
        const CString& arg = m_arguments[i];
        // A lone "-" is too short to be a flag and is passed on as a file name. "-pt" reaches
        // ParseParam as "pt".
        const BOOL bFlag = arg.GetLength() > 1 && arg[0] == '-';
        rCmdInfo.ParseParam(bFlag ? arg.GetString() + 1 : arg.GetString(), bFlag, i + 1 == n);
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo)
{
    BOOL bResult = TRUE;
    switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        // The command is routed first so that a handler in a derived message map can replace the
        // default, which runs only if nobody took it.
        if (!OnCmdMsg(ID_FILE_NEW, 0, nullptr, nullptr))
            OnFileNew();
        // A handled command is not enough: start-up counts as failed unless it produced a main
        // window.
        if (m_pMainWnd == nullptr)
            bResult = FALSE;
        break;
    case CCommandLineInfo::FileOpen:
        if (OpenDocumentFile(rCmdInfo.m_strFileName) == nullptr)
            bResult = FALSE;
        break;
    case CCommandLineInfo::FilePrintTo:
    case CCommandLineInfo::FilePrint:
        // Set before the document opens, so that a program started only to print does not show its
        // window.
        m_nCmdShow = SW_HIDE;
        if (OpenDocumentFile(rCmdInfo.m_strFileName) != nullptr && m_pMainWnd != nullptr)
            m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
        // Returned even after successful printing, so that the caller ends the program instead of
        // entering Run.
        bResult = FALSE;
        break;
    default:
        break;
    }
    return bResult;
}

int CWinApp::DoPrintDialog(CPrintDialog* pPD)
{
    return AfxDoPrintDialog(pPD, m_hDevMode, m_hDevNames);
}

BOOL CWinApp::GetPrinterDeviceDefaults(PRINTDLG* pPrintDlg)
{
    return AfxGetPrinterDeviceDefaults(pPrintDlg, m_hDevMode, m_hDevNames);
}

// Not in this class's message map, and neither are OnFileOpen and OnFilePrintSetup; a derived
// class adds the entries it wants.
void CWinApp::OnFileNew()
{
    if (m_templateList.IsEmpty())
        return;
    // A null name asks for a new, untitled document. The first template registered is used, so the
    // order of AddDocTemplate calls matters.
    static_cast<CDocTemplate*>(m_templateList.GetHead())->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen()
{
    CString newName;
    if (!DoPromptFileName(newName, AFX_IDS_OPENFILE, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE,
                          nullptr))
        return;
    OpenDocumentFile(newName);
}

void CWinApp::OnFilePrintSetup()
{
    CPrintDialog pd(TRUE);
    DoPrintDialog(&pd);
}

void CWinApp::OnAppExit()
{
    // Sends WM_CLOSE rather than destroying the window, so its own close handling runs and can
    // still refuse.
    if (m_pMainWnd != nullptr)
        m_pMainWnd->SendMessage(WM_CLOSE);
}

BOOL CWinApp::OnOpenRecentFile(UINT nID)
{
    if (m_pRecentFileList == nullptr)
        return FALSE;
    // The id range covers every possible slot, but the list may be shorter, so the index is
    // checked against its real size.
    const int nIndex = static_cast<int>(nID - ID_FILE_MRU_FILE1);
    if (nIndex < 0 || nIndex >= m_pRecentFileList->GetSize())
        return FALSE;
    // A file that no longer opens leaves the list.
    if (OpenDocumentFile((*m_pRecentFileList)[nIndex]) == nullptr)
        m_pRecentFileList->Remove(nIndex);
    // The command counts as handled even if the file did not open, so it is not routed any
    // further.
    return TRUE;
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI)
{
    // No list exists until LoadStdProfileSettings has run with a maximum above 0; until then the
    // menu item is greyed.
    if (m_pRecentFileList == nullptr)
        pCmdUI->Enable(FALSE);
    else
        m_pRecentFileList->UpdateMenu(pCmdUI);
}
