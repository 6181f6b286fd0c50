#include "app/MainFrm.h"

#include "app/TorvellanApp.h"
#include "services/DebugTrace.h"
#include "services/RegistryHelper.h"
#include "services/UserMessages.h"
#include "services/ValuesPCSetup.h"
#include "widgets/SplashWnd.h"
#include "widgets/WindowUtilities.h"
#include "comm/FirmwareWrites.h"
#include "frame/ChildFrame.h"
#include "frame/dialogs/DialogPCSetup.h"
#include "grid/engine/GXAppData.h"
#include "platform/core/Process.h"
#include "platform/core/Endian.h"
#include "platform/ui/framework/DocTemplate.h"
#include "platform/ui/framework/Document.h"
#include "platform/ui/framework/GuardedPtr.h"
#include "platform/ui/framework/Menu.h"
#include "platform/ui/window/FrameworkIds.h"
#include "platform/ui/window/ModalLoop.h"
#include "platform/ui/window/UiServices.h"
#include "platform/win32/Registry.h"
#include "resources/resource.h"

#include <cstring>
#include <set>

IMPLEMENT_DYNCREATE(CMainFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
    // The frame itself.
    ON_WM_CREATE()
    ON_WM_NCACTIVATE()
    ON_WM_CLOSE()
    ON_WM_INITMENU()
    ON_MESSAGE(UM_SHOW_MESSAGE, OnShowMessage)
    ON_MESSAGE(UM_BROADCAST, OnBroadcastToViews)
    ON_MESSAGE(UM_SECOND_INSTANCE, OnSecondInstance)
    ON_WM_ENABLE()

    // Windows and PC Setup.
    ON_COMMAND(ID_WINDOW_NEW, OnWindowNew)
    ON_COMMAND(ID_PC_SETUP, OnPCSetup)

    // Logger, cable and firmware commands and their messages (UM_CMD_END, UM_CMD_ERR,
    // UM_NEW_LOGGER_DATA).
    // -- begin logger, cable and firmware commands --
    ON_COMMAND(ID_RETRIEVE_DATA, OnRetrieveData)
    ON_COMMAND(ID_RETRIEVE_ALL_DATA, OnRetrieveAllData)
    ON_COMMAND(ID_DISPLAY_LOGGER_STATUS, OnDisplayLoggerStatus)
    ON_MESSAGE(UM_NEW_LOGGER_DATA, OnNewLoggerData)
    ON_COMMAND(ID_EDIT_LOGGER_DESCRIPTION, OnEditLoggerDescription)
    ON_COMMAND(ID_CLEAR_LOGGER_MEMORY, OnClearLoggerMemory)
    ON_COMMAND(ID_MANUALLY_SET_LOGGER_TIME, OnManuallySetLoggerTime)
    ON_COMMAND(ID_SYNCHRONIZE_TIME, OnSynchronizeTime)
    ON_COMMAND(ID_INITIALIZE_LOGGER, OnInitializeLogger)
    ON_COMMAND(ID_SPECIAL_COUNTS, OnSpecialCounts)
    ON_COMMAND(ID_SET_SERIAL_NUMBER, OnSetSerialNumber)
    ON_COMMAND(ID_QUICK_SETUP, OnQuickSetup)
    ON_MESSAGE(UM_CMD_END, OnCommandEnd)
    ON_MESSAGE(UM_CMD_ERR, OnCommandErr)
    ON_COMMAND(ID_WRITE_USB_LOGGER_DISPLAY, OnWriteUSBLoggerDisplay)
    ON_COMMAND(ID_SET_CABLE_SERIAL_NUMBER, OnSetCableSerialNumber)
    ON_COMMAND(ID_SET_CABLE_VID_AND_PID, OnSetCableVIDAndPID)
    ON_COMMAND(ID_DISPLAY_CABLE_INFO, OnDisplayCableInfo)
    ON_COMMAND(ID_USB_DEBUG_TESTS, OnUSBDebugTests)
    ON_COMMAND(ID_UPDATE_CABLE_FIRMWARE, OnUpdateCableFirmware)
    ON_COMMAND(ID_UPDATE_LOGGER_FIRMWARE, OnUpdateLoggerFirmware)
    ON_COMMAND(ID_ABOUT_CABLE, OnAboutCable)
    ON_COMMAND(ID_ABOUT_LOGGER, OnAboutLogger)
    ON_COMMAND(ID_CHECK_LOGGER_FIRMWARE, OnCheckLoggerFirmware)
    // -- end logger, cable and firmware commands --

    // File, import, export and rate schedules (MainFrmFileCommands.cpp). The document
    // commands reach these only while no child frame or view takes them.
    ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
    ON_COMMAND_RANGE(ID_ANALYSIS_SUMMARY, ID_ANALYSIS_LAST, OnSelectAnalysis)
    ON_COMMAND(ID_SET_CONNECTED_LOAD, OnSetConnectedLoad)
    ON_COMMAND(ID_EDIT_FILE_DESCRIPTION, OnEditFileDescription)
    ON_COMMAND(ID_EXTRACT_BY_RECORD_NUMBER, OnExtractByRecordNumber)
    ON_COMMAND(ID_EXTRACT_BY_DATE, OnExtractByDate)
    ON_COMMAND(ID_SET_KWH_COST, OnSetKWhCost)
    ON_COMMAND(ID_ADD_DATA_FILES, OnAddDataFiles)
    ON_COMMAND(ID_REMOVE_DATA_FILES, OnRemoveDataFiles)
    ON_COMMAND(ID_CREATE_COMBINED_FILE, OnCreateCombinedFile)
    ON_COMMAND(ID_CLOSE_ALL, OnCloseAll)
    ON_COMMAND(ID_EXPORT_DATA_FILES, OnExportDataFiles)
    ON_COMMAND(ID_IMPORT_CSV_FILE, OnImportCSVFile)
    ON_UPDATE_COMMAND_UI(ID_IMPORT_CSV_FILE, OnUpdateImportCSVFile)
    ON_COMMAND(ID_OPEN_RATE_SCHEDULE, OnOpenRateSchedule)
    ON_COMMAND(ID_EDIT_RATE_SCHEDULE_FILE, OnEditRateSchedule)
    ON_COMMAND(ID_CREATE_RATE_SCHEDULE, OnCreateRateSchedule)
    ON_COMMAND(ID_SAVE_RATE_SCHEDULE_AS, OnSaveRateScheduleAs)
    ON_COMMAND(ID_HELP_TOPICS, OnHelpTopics)
    ON_MESSAGE(UM_CSV_IMPORT_DONE, OnCSVImportDone)
    // End of file, import, export and rate schedules.
END_MESSAGE_MAP()

namespace {

constexpr const char* kSettings = "Settings";
constexpr const char* kPosition = "Position";

// Main windows whose close is under way (UI thread). Kept by handle: a close that goes through
// deletes the frame while its handler runs, so nothing of the frame is touched at its end.
std::set<HWND> g_closing;

class CCloseUnderWay
{
public:
    explicit CCloseUnderWay(HWND hwnd) : m_hwnd(hwnd) { g_closing.insert(hwnd); }
    ~CCloseUnderWay() { g_closing.erase(m_hwnd); }
    CCloseUnderWay(const CCloseUnderWay&) = delete;
    CCloseUnderWay& operator=(const CCloseUnderWay&) = delete;

private:
    HWND m_hwnd;
};

} // namespace

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame()
{
    if (auto* pApp = dynamic_cast<CTorvellanApp*>(AfxGetApp()); pApp != nullptr)
        pApp->DeleteLoggerInterface();
    m_pLoggerInterface = nullptr;
    // The bars are members and go with the frame; the menu manager lets go of its images.
    m_menuManager.Destroy();
}

CMainFrame* CMainFrame::GetMainFrame()
{
    CWinApp* pApp = AfxGetApp();
    return pApp != nullptr ? dynamic_cast<CMainFrame*>(pApp->m_pMainWnd) : nullptr;
}

std::array<std::uint8_t, CMainFrame::kPlacementBytes>
CMainFrame::EncodePlacement(const WINDOWPLACEMENT& wp)
{
    const std::int32_t fields[11] = {
        kPlacementBytes,
        static_cast<std::int32_t>(wp.flags),
        static_cast<std::int32_t>(wp.showCmd),
        wp.ptMinPosition.x, wp.ptMinPosition.y,
        wp.ptMaxPosition.x, wp.ptMaxPosition.y,
        wp.rcNormalPosition.left, wp.rcNormalPosition.top,
        wp.rcNormalPosition.right, wp.rcNormalPosition.bottom};
    std::array<std::uint8_t, kPlacementBytes> bytes{};
    for (int i = 0; i < 11; ++i)
        WriteI32LE(bytes.data() + 4 * i, fields[i]);
    return bytes;
}

WINDOWPLACEMENT CMainFrame::DecodePlacement(const std::uint8_t* bytes)
{
    WINDOWPLACEMENT wp{};
    wp.length = static_cast<UINT>(ReadI32LE(bytes));
    wp.flags = static_cast<UINT>(ReadI32LE(bytes + 4));
    wp.showCmd = static_cast<UINT>(ReadI32LE(bytes + 8));
    wp.ptMinPosition = POINT{ReadI32LE(bytes + 12), ReadI32LE(bytes + 16)};
    wp.ptMaxPosition = POINT{ReadI32LE(bytes + 20), ReadI32LE(bytes + 24)};
    wp.rcNormalPosition = RECT{ReadI32LE(bytes + 28), ReadI32LE(bytes + 32), ReadI32LE(bytes + 36),
                               ReadI32LE(bytes + 40)};
    return wp;
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CMDIFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!m_wndToolBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR) ||
        !m_wndToolBar.LoadToolBar(IDR_MAINFRAME)) {
        ODSLog("Failed to create toolbar\n");
        return -1;
    }
    static const UINT indicators[] = {ID_SEPARATOR};    // the message pane
    if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
        !m_wndStatusBar.SetIndicators(indicators, 1)) {
        ODSLog("Failed to create status bar\n");
        return -1;
    }
    // Shown while the rest of start-up runs; it closes itself.
    CSplashWnd::ShowSplashScreen(CSplashWnd::kModeStartup, this);

    m_wndToolBar.SetBarStyle(m_wndToolBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY |
                             CBRS_SIZE_DYNAMIC);
    m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_wndToolBar);

    // The menus take their images from toolbar 129: the toolbar's commands without separators.
    m_menuManager.Install(this);
    m_menuManager.LoadToolbar(IDR_TORVANEX_TYPE);
    return 0;
}

int CMainFrame::RestoreWindowPlacement()
{
    CRegistryHelper registry;
    HKEY hKey = nullptr;
    BOOL legacy = FALSE;
    if (registry.OpenSectionKey(HKEY_CURRENT_USER, kSettings, &hKey, &legacy) != ERROR_SUCCESS)
        return SW_SHOWMAXIMIZED;
    std::uint8_t bytes[kPlacementBytes] = {};
    DWORD size = sizeof bytes;
    DWORD type = 0;
    const LSTATUS status = ::RegQueryValueEx(hKey, kPosition, nullptr, &type, bytes, &size);
    ::RegCloseKey(hKey);
    if (status != ERROR_SUCCESS || size != sizeof bytes)
        return SW_SHOWMAXIMIZED;

    WINDOWPLACEMENT wp = DecodePlacement(bytes);
    wp.length = sizeof(WINDOWPLACEMENT);
    SetWindowPlacement(&wp);
    const char* commandLine = ::GetCommandLine();
    if (std::strstr(commandLine, "QWMBTRZ4") != nullptr)
        m_nFrameMode = 2;
    else if (std::strstr(commandLine, "KELDRUN") != nullptr)
        m_nFrameMode = 1;
    else
        m_nFrameMode = 0;
    return static_cast<int>(wp.showCmd);
}

void CMainFrame::UpdateMenusForConnType(int nConnType, int nToolsPosition)
{
    const int nHelpPosition = FindMainMenuPosition("&Help");
    const HMENU hMenu = ::GetMenu(m_hWnd);
    if (nHelpPosition < 0 || nToolsPosition < 0 || hMenu == nullptr)
        return;
    const HMENU hTools = ::GetSubMenu(hMenu, nToolsPosition);
    const HMENU hHelp = ::GetSubMenu(hMenu, nHelpPosition);
    if (hTools == nullptr || hHelp == nullptr)
        return;
    const auto append = [](HMENU hPopup, UINT nID) {
        CString text;
        text.LoadString(nID);
        ::AppendMenu(hPopup, MF_STRING, nID, text);
    };
    if (nConnType == 2) {
        if (::GetMenuItemCount(hTools) == 1) {
            ::AppendMenu(hTools, MF_SEPARATOR, 0, nullptr);
            append(hTools, ID_UPDATE_CABLE_FIRMWARE);
            append(hTools, ID_UPDATE_LOGGER_FIRMWARE);
        }
        if (::GetMenuItemCount(hHelp) == 3) {
            // About, a separator, Help Topics: keep About, rebuild the rest.
            ::DeleteMenu(hHelp, 1, MF_BYPOSITION);
            ::DeleteMenu(hHelp, 1, MF_BYPOSITION);
            ::AppendMenu(hHelp, MF_SEPARATOR, 0, nullptr);
            append(hHelp, ID_ABOUT_CABLE);
            append(hHelp, ID_ABOUT_LOGGER);
            ::AppendMenu(hHelp, MF_SEPARATOR, 0, nullptr);
            ::AppendMenu(hHelp, MF_STRING, ID_HELP_TOPICS, "Help Topics");
        }
    } else {
        if (::GetMenuItemCount(hTools) > 1) {
            for (int i = 0; i < 3; ++i)
                ::DeleteMenu(hTools, 1, MF_BYPOSITION);
        }
        if (::GetMenuItemCount(hHelp) > 3) {
            // The separator and the two cable items go; the second separator and Help Topics
            // stay.
            for (int i = 0; i < 3; ++i)
                ::DeleteMenu(hHelp, 1, MF_BYPOSITION);
        }
    }
    UpdateWindow();
}

BOOL CMainFrame::OnNcActivate(BOOL bActive)
{
    // A grid's drop-down takes the activation; the frame's caption stays active meanwhile.
    if (IsGridPopupActive())
        return TRUE;
    return CMDIFrameWnd::OnNcActivate(bActive);
}

void CMainFrame::OnInitMenu(CMenu* pMenu)
{
    CMDIFrameWnd::OnInitMenu(pMenu);
    if (pMenu == nullptr || m_nFrameMode != 0)
        return;
    // The Logger popup is the one that starts with Retrieve Data (Data holds it too, later).
    const HMENU hMenu = pMenu->GetSafeHmenu();
    char retrieve[256] = {};
    if (::GetMenuString(hMenu, ID_RETRIEVE_DATA, retrieve, sizeof retrieve, MF_BYCOMMAND) <= 0)
        return;
    for (int i = ::GetMenuItemCount(hMenu) - 1; i >= 0; --i) {
        const HMENU hPopup = ::GetSubMenu(hMenu, i);
        if (hPopup == nullptr)
            continue;
        char first[256] = {};
        ::GetMenuString(hPopup, 0, first, sizeof first, MF_BYPOSITION);
        if (std::strcmp(first, retrieve) != 0)
            continue;
        // The ordinary mode drops the service items: Special Functions and Setup Logger, the
        // cable's items and the separators among them. Fewer than 15 items: done already.
        if (::GetMenuItemCount(hPopup) > 14) {
            for (UINT position = 15; position >= 7; --position)
                ::DeleteMenu(hPopup, position, MF_BYPOSITION);
        }
        break;
    }
}

LRESULT CMainFrame::OnShowMessage(WPARAM wParam, LPARAM)
{
    // An id the table lacks shows an empty box.
    CString text;
    text.LoadString(static_cast<UINT>(wParam));
    AfxMessageBox(text, MB_OK);
    return 0;
}

LRESULT CMainFrame::OnBroadcastToViews(WPARAM wParam, LPARAM lParam)
{
    // Every level, windows of other classes included.
    SendMessageToDescendants(static_cast<UINT>(wParam), static_cast<WPARAM>(lParam), 0, TRUE,
                             FALSE);
    return 0;
}

void CMainFrame::OnClose()
{
    // A close asked for again while this one asks its questions (in their boxes' loops) is the
    // same close: the user's answer stands for both. Held, it came back after a Cancel and asked
    // again.
    const HWND hwnd = GetSafeHwnd();
    if (g_closing.contains(hwnd))
        return;
    const CCloseUnderWay closing(hwnd);
    // A firmware write must run to its end: the close comes back, once, when it has.
    if (HoldCloseWhileFirmwareWrites(hwnd))
        return;
    // A dialog or box that is up keeps its owner: the close (the desktop's is refused then)
    // comes back, once, when the last one has ended.
    if (AfxHoldCloseDuringModalLoop(hwnd))
        return;
    // A running import stops first: its worker must not outlive the window it reports to.
    m_csvImport.Cancel();
    m_csvImport.Finish();
    WINDOWPLACEMENT wp{};
    wp.length = sizeof(WINDOWPLACEMENT);
    if (GetWindowPlacement(&wp)) {
        CRegistryHelper registry;
        CString path;
        registry.GetSectionKeyPath(path, kSettings);
        HKEY hKey = nullptr;
        DWORD disposition = 0;
        if (!path.IsEmpty()) {
            LSTATUS status =
                ::RegCreateKeyEx(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                 KEY_ALL_ACCESS, nullptr, &hKey, &disposition);
            if (status == ERROR_SUCCESS) {
                const auto bytes = EncodePlacement(wp);
                status = ::RegSetValueEx(hKey, kPosition, 0, REG_BINARY, bytes.data(),
                                         kPlacementBytes);
                ::RegCloseKey(hKey);
            }
            // The store keeps the placement it had; the user hears of it rather than finding
            // the window elsewhere at the next start.
            if (status != ERROR_SUCCESS)
                CRegistryHelper::ReportNotSaved();
        }
    }
    CMDIFrameWnd::OnClose();
}

LRESULT CMainFrame::OnSecondInstance(WPARAM wParam, LPARAM)
{
    auto* pApp = dynamic_cast<CTorvellanApp*>(AfxGetApp());
    if (pApp == nullptr)
        return 0;
    int loggerState = 0;
    if (wParam == 1 && pApp->DetectUSBDevice(&loggerState, 0, 1, 1, 0, FALSE) > 0 &&
        CValuesPCSetup().GetConnType() == 2)
        pApp->SetConnType(2);
    // A data file named on the later start opens here as File > Open opens it, with the same
    // boxes for a file that cannot be opened. While a dialog, box or menu is up, File > Open
    // cannot be chosen either: the file waits until the last has ended (a Qt dialog or box
    // leaves the frame enabled, so that alone opened the file under it), and until a dialog
    // that keeps the frame disabled has enabled it again.
    CString path;
    while (IsWindowEnabled() && pApp->HasSecondStartFile()) {
        if (AfxPostAfterModalLoops(GetSafeHwnd(), UM_SECOND_INSTANCE))
            break;
        if (pApp->TakeSecondStartFile(path))
            pApp->OpenDocumentFile(path);
    }
    return 0;
}

void CMainFrame::OnEnable(BOOL bEnable)
{
    CMDIFrameWnd::OnEnable(bEnable);
    auto* pApp = dynamic_cast<CTorvellanApp*>(AfxGetApp());
    if (bEnable && pApp != nullptr && pApp->HasSecondStartFile())
        PostMessage(UM_SECOND_INSTANCE, 0, 0);
}

void CMainFrame::OnWindowNew()
{
    // A box of the new window's first update may close the old one: it is read again after.
    const CGuardedPtr<CChildFrame> pOld(dynamic_cast<CChildFrame*>(MDIGetActive()));
    if (pOld.Get() == nullptr)
        return;
    CMDIFrameWnd::OnWindowNew();
    // The new window shows what the old one showed.
    auto* pNew = dynamic_cast<CChildFrame*>(MDIGetActive());
    if (pNew != nullptr && pOld.Get() != nullptr && pNew != pOld.Get())
        pNew->CopyAnalysisState(pOld);
}

void CMainFrame::OnPCSetup()
{
    const int nConnType = CValuesPCSetup().GetConnType();
    CDialogPCSetup dlg(this);
    if (dlg.DoModal() != IDOK)
        return;
    const CValuesPCSetup values;
    if (values.GetConnType() != nConnType)
        GetApplicationServices()->SetConnType(values.GetConnType());
}
