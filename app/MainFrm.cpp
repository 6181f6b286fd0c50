#include "app/MainFrm.h"

#include "app/TorvellanApp.h"
#include "app/services/RegistryHelper.h"
#include "app/services/UserMessages.h"
#include "app/services/ValuesPCSetup.h"
#include "app/widgets/SplashWnd.h"
#include "frame/ChildFrame.h"
#include "frame/DialogPCSetup.h"
#include "platform/core/Process.h"
#include "platform/ui/framework/DocTemplate.h"
#include "platform/ui/framework/Document.h"
#include "platform/ui/window/FrameworkIds.h"
#include "platform/ui/window/UiServices.h"
#include "platform/win32/Registry.h"
#include "resources/resource.h"

#include <cstring>

IMPLEMENT_DYNCREATE(CMainFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_MESSAGE(UM_SECOND_INSTANCE, OnSecondInstance)
    // The child frames' New Window and PC Setup.
    ON_COMMAND(ID_WINDOW_NEW, OnWindowNew)
    ON_COMMAND(ID_PC_SETUP, OnPCSetup)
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

void PutLE32(std::uint8_t* out, std::int32_t value)
{
    const auto u = static_cast<std::uint32_t>(value);
    out[0] = static_cast<std::uint8_t>(u);
    out[1] = static_cast<std::uint8_t>(u >> 8);
    out[2] = static_cast<std::uint8_t>(u >> 16);
    out[3] = static_cast<std::uint8_t>(u >> 24);
}

std::int32_t GetLE32(const std::uint8_t* in)
{
    return static_cast<std::int32_t>(std::uint32_t{in[0]} | std::uint32_t{in[1]} << 8 |
                                     std::uint32_t{in[2]} << 16 | std::uint32_t{in[3]} << 24);
}

} // namespace

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame()
{
    if (auto* pApp = dynamic_cast<CTorvellanApp*>(AfxGetApp()); pApp != nullptr)
        pApp->DeleteLoggerInterface();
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
        PutLE32(bytes.data() + 4 * i, fields[i]);
    return bytes;
}

WINDOWPLACEMENT CMainFrame::DecodePlacement(const std::uint8_t* bytes)
{
    WINDOWPLACEMENT wp{};
    wp.length = static_cast<UINT>(GetLE32(bytes));
    wp.flags = static_cast<UINT>(GetLE32(bytes + 4));
    wp.showCmd = static_cast<UINT>(GetLE32(bytes + 8));
    wp.ptMinPosition = POINT{GetLE32(bytes + 12), GetLE32(bytes + 16)};
    wp.ptMaxPosition = POINT{GetLE32(bytes + 20), GetLE32(bytes + 24)};
    wp.rcNormalPosition = RECT{GetLE32(bytes + 28), GetLE32(bytes + 32), GetLE32(bytes + 36),
                               GetLE32(bytes + 40)};
    return wp;
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CMDIFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    static const UINT indicators[] = {ID_SEPARATOR};    // the message pane
    if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
        !m_wndStatusBar.SetIndicators(indicators, 1))
        return -1;
    // Shown while the rest of start-up runs; it closes itself.
    CSplashWnd::ShowSplashScreen(CSplashWnd::kModeStartup, this);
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

void CMainFrame::UpdateMenusForConnType(int, int)
{
}

void CMainFrame::OnClose()
{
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
        if (!path.IsEmpty() &&
            ::RegCreateKeyEx(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE,
                             KEY_ALL_ACCESS, nullptr, &hKey, &disposition) == ERROR_SUCCESS) {
            const auto bytes = EncodePlacement(wp);
            // A placement that cannot be stored is not: the next start opens maximised.
            ::RegSetValueEx(hKey, kPosition, 0, REG_BINARY, bytes.data(), kPlacementBytes);
            ::RegCloseKey(hKey);
        }
    }
    CMDIFrameWnd::OnClose();
}

LRESULT CMainFrame::OnSecondInstance(WPARAM wParam, LPARAM)
{
    auto* pApp = dynamic_cast<CTorvellanApp*>(AfxGetApp());
    if (wParam != 1 || pApp == nullptr)
        return 0;
    int loggerState = 0;
    if (pApp->DetectUSBDevice(&loggerState, 0, 1, 1, 0, FALSE) > 0 &&
        CValuesPCSetup().GetConnType() == 2)
        pApp->SetConnType(2);
    return 0;
}

void CMainFrame::OnWindowNew()
{
    auto* pOld = dynamic_cast<CChildFrame*>(MDIGetActive());
    if (pOld == nullptr)
        return;
    CMDIFrameWnd::OnWindowNew();
    // The new window shows what the old one showed.
    auto* pNew = dynamic_cast<CChildFrame*>(MDIGetActive());
    if (pNew != nullptr && pNew != pOld && ::IsWindow(pOld->m_hWnd))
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
