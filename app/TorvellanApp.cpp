#include "app/TorvellanApp.h"

#include "app/MainFrm.h"
#include "services/DebugTrace.h"
#include "services/RegistryHelper.h"
#include "services/TimeZoneHelper.h"
#include "services/UserMessages.h"
#include "widgets/ModelessMessageBox.h"
#include "widgets/ModelessMessageDateRangeBox.h"
#include "widgets/SplashWnd.h"
#include "widgets/WindowUtilities.h"
#include "comm/LoggerInterface.h"
#include "comm/SerialPort.h"
#include "comm/USBComm.h"
#include "comm/cabledialogs/CableDialogsUi.h"
#include "comm/UsbDeviceManager.h"
#include "data/LoggerDataDoc.h"
#include "frame/ChildFrame.h"
#include "frame/dialogs/DataDocumentDialogs.h"
#include "frame/ViewDefault.h"
#include "grid/controls/GXCellControls.h"
#include "grid/engine/GXAppData.h"
#include "grid/features/GXGridFeatures.h"
#include "grid/widgets/GXInputWidgets.h"
#include "grid/widgets/VisualStyles.h"
#include "platform/core/File.h"
#include "platform/core/FileException.h"
#include "platform/core/Process.h"
#include "platform/core/ReplacingStdioFile.h"
#include "platform/ui/window/FrameworkIds.h"
#include "platform/ui/framework/MultiDocTemplate.h"
#include "platform/ui/window/UiServices.h"
#include "platform/win32/HidapiBackend.h"
#include "platform/win32/LibusbDriverBackend.h"
#include "platform/win32/LocaleInformation.h"
#include "platform/win32/Registry.h"
#include "platform/win32/UsbCableIds.h"
#include "resources/Bitmaps.h"
#include "resources/Dialogs.h"
#include "resources/Menus.h"
#include "resources/Strings.h"
#include "resources/resource.h"
#include "views/graph/RateScheduleDialogs.h"
#include "frame/ratedialogs/EditorRateScheduleDialogs.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

const char* const kCurrentRateScheduleTitle = "  -  Current Rate Schedule: ";
const char* const kUsbDriverDeviceName = "VTOUusb";
const char* const kUsbHidPortName = "VTOUHIDusb";
const char* const kUsbGenericDeviceName = "ezusb";
const char* const kInstanceName = "CSVARN_TORVELLAN_EVENT_319454F1";

namespace {

// The words of the command line that are no file name.
bool IsModeOrLaunchWord(const CString& argument)
{
    return argument == "AutoLaunch" || argument == "KELDRUN" || argument == "QWMBTRZ4";
}

// How long a later instance waits for the first to take its message.
constexpr DWORD kSecondInstanceTimeoutMs = 5000;

// A file named to a later instance, as the first instance must find it: the first runs in
// another working folder. A name that cannot be made absolute goes as it was given; the first
// then tells that it was not found, as File > Open would.
CString AbsoluteFileName(const CString& name)
{
    if (name.IsEmpty() || name[0] == '/')
        return name;
    char cwd[4096] = {};
    if (::getcwd(cwd, sizeof cwd) == nullptr)
        return name;
    CString path(cwd);
    if (path.Right(1) != "/")
        path += "/";
    return path + name;
}

// A settings file the store refused: the user is told which and why, once, as it is read.
void TellSettingsRefused(const char* file, ESettingsRefusal reason, std::size_t line,
                         int nErrno)
{
    CString text;
    text.Format(IDS_SETTINGS_REFUSED, file,
                CRegistryHelper::RefusalReason(reason, line, nErrno).GetString());
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

IMPLEMENT_DYNAMIC(CTorvellanApp, CWinApp)

BEGIN_MESSAGE_MAP(CTorvellanApp, CWinApp)
    ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
    ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew)
    ON_COMMAND(ID_FILE_PRINT_SETUP, CWinApp::OnFilePrintSetup)
    ON_THREAD_MESSAGE(UM_PROGRAMMING_THREAD, OnProgrammingTOUThreadMessage)
END_MESSAGE_MAP()

CTorvellanApp::CTorvellanApp() : CWinApp("Torvellan")
{
}

CTorvellanApp::~CTorvellanApp()
{
    DeleteLoggerInterface();
    if (m_pUSBComm != nullptr && GetInstalledUsbDeviceManager() == m_pUSBComm.get())
        SetUsbDeviceManager(nullptr);
    if (m_bServicesInstalled && GetApplicationServices() == this)
        SetApplicationServices(m_pPreviousServices);
}

BOOL CTorvellanApp::InitInstance()
{
    InstallLocaleInformation();
    RegisterResourceStrings();
    RegisterResourceDialogs();
    RegisterResourceMenus();
    // The pictures are built in: one refused means a broken build, not a missing file. Nothing
    // was read yet, so exit must not write the defaults over the user's settings.
    if (!RegisterBitmaps()) {
        m_bLeaveFilesAlone = TRUE;
        return FALSE;
    }
    CSplashWnd::SetAboutLines(GetAboutRevision(), GetAboutDateLine());
    if (!m_bServicesInstalled) {
        m_pPreviousServices = SetApplicationServices(this);
        m_bServicesInstalled = TRUE;
    }

    // 1. The command line: the shell took the quotes away, so the arguments are read as they
    // come. The first that is no flag and no mode or launch word names the file to open. The
    // framework's parser still decides whether the splash may show.
    CCommandLineInfo parsed;
    ParseCommandLine(parsed);
    m_nAutoLaunch = 0;
    CString fileToOpen;
    for (INT_PTR i = 0; i < m_arguments.GetSize(); ++i) {
        const CString& argument = m_arguments[i];
        if (i == 0 && argument == "AutoLaunch")
            m_nAutoLaunch = 1;
        if (fileToOpen.IsEmpty() && !IsModeOrLaunchWord(argument) &&
            !(argument.GetLength() > 1 && argument[0] == '-'))
            fileToOpen = argument;
    }

    // 2. A start-up that runs again (the tests start one application several times) lets go
    // of the boxes of the last one rather than losing them.
    delete m_pMessageBox;
    m_pMessageBox = nullptr;
    delete m_pDateRangeBox;
    m_pDateRangeBox = nullptr;

    // 3. One instance per user. Named events do not cross processes here; the instance
    // service's socket does, and a later start hands its message over through it.
    m_pInstance = std::make_unique<CSingleInstance>();
    if (!m_pInstance->Create(kInstanceName)) {
        AfxMessageBox(IDS_INSTANCE_EVENT_FAILED);
        m_pInstance.reset();
    } else if (m_pInstance->AlreadyExists()) {
        m_bLeaveFilesAlone = TRUE;
        CInstanceMessage message;
        message.message = UM_SECOND_INSTANCE;
        message.wParam = static_cast<WPARAM>(m_nAutoLaunch);
        message.text = AbsoluteFileName(fileToOpen);
        // A first instance that does not take it within the bound: end as after a found one.
        m_pInstance->SendToFirst(message, kSecondInstanceTimeoutMs);
        return FALSE;
    } else {
        ForwardInstanceMessages(*m_pInstance);
    }

    // 4. The program folder is the executable's.
    char path[4096] = {};
    if (::GetModuleFileName(nullptr, path, sizeof path) > 0) {
        if (char* slash = std::strrchr(path, '/'); slash != nullptr)
            *slash = '\0';
        m_strProgramFolder = path;
    }
    if (m_strProgramFolder.IsEmpty() || m_strProgramFolder.Find('/') < 0) {
        char cwd[4096] = {};
        if (::getcwd(cwd, sizeof cwd) != nullptr)
            m_strProgramFolder = cwd;
    }

    // The trace file is named after the program folder.
    ODSLogSetProgramFolder(m_strProgramFolder);

    // 5.
    if (!WriteWindowsFolderFile())
        return FALSE;

    // 6.
    CTimeZoneHelper::SetFixedTimeZone();

    // 7. A settings file refused from here on is named to the user (the first read is
    // just below). The recent-file list is read under the profile named after the executable,
    // which is the same key as "Torvellan" since key names compare without case.
    AfxSetSettingsRefusedHandler(&TellSettingsRefused);
    SetRegistryKey("VARN");
    m_strProfileName = m_strExeName.IsEmpty() ? CString("Torvellan") : m_strExeName;
    m_pszProfileName = m_strProfileName;
    LoadStdProfileSettings(4);
    m_strProfileName = "Torvellan";
    m_pszProfileName = m_strProfileName;

    // 8.
    m_pDocTemplate = new CMultiDocTemplate(IDR_TORVANEX_TYPE, RUNTIME_CLASS(CLoggerDataDoc),
                                           RUNTIME_CLASS(CChildFrame),
                                           RUNTIME_CLASS(CViewDefault));
    AddDocTemplate(m_pDocTemplate);
    // The document asks its questions through the real dialogs from here on.
    static CDataDocumentDialogs s_dataDocumentDialogs;
    SetDataDocumentDialogs(&s_dataDocumentDialogs);
    // And the rate-schedule graph edits the schedule through the editor's dialogs.
    InstallEditorRateScheduleDialogs();
    // The cable code offers, confirms and shows its progress through the real dialogs.
    InstallCableDialogsUi();

    // 9. The input widgets (and with them the visual-style module), the cell controls and the
    // grid features register before the library starts.
    GXRegisterInputWidgets();
    GXRegisterCellControls();
    GXRegisterGridFeatures();
    InitGridLibrary(2048, 0, 0);
    SetGridLookAndFeel(1, 2, 1);

    // 10. The frame shows the start-up splash as it is created.
    CSplashWnd::EnableSplashScreen(parsed.m_bShowSplash);

    // 11.
    auto* pMainFrame = new CMainFrame;
    if (!pMainFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
        delete pMainFrame;
        return FALSE;
    }
    m_pMainWnd = pMainFrame;

    // 12.
    pMainFrame->DragAcceptFiles(TRUE);
    EnableShellOpen();
    RegisterShellFileTypes(TRUE);

    // 13.
    CCommandLineInfo cmdInfo;
    if (fileToOpen.IsEmpty()) {
        cmdInfo.m_nShellCommand = CCommandLineInfo::FileNothing;
        m_nStartupFile = 0;
    } else {
        cmdInfo.m_nShellCommand = CCommandLineInfo::FileOpen;
        cmdInfo.m_strFileName = fileToOpen;
        m_nStartupFile = 1;
    }
    // A named file that cannot be opened was told in a box, as File > Open tells it; the
    // program goes on with its main window, and the next file opened is no start-up file.
    if (!ProcessShellCommand(cmdInfo)) {
        if (cmdInfo.m_nShellCommand != CCommandLineInfo::FileOpen)
            return FALSE;
        m_nStartupFile = 0;
    }

    // 14.
    const int nCmdShow = pMainFrame->RestoreWindowPlacement();
    pMainFrame->ShowWindow(nCmdShow);
    pMainFrame->UpdateWindow();

    // 15.
    m_pStatusBar = pMainFrame->GetStatusBar();

    // 16.
    CString title;
    title.LoadString(IDR_MAINFRAME);
    title += " ";
    if (pMainFrame->GetFrameMode() == 2)
        title += " [FENWIX]";
    // Kept as the frame's title too: a maximised child frame's document name is joined to it.
    // The window shows it as the frame composes it, without the trailing blank.
    pMainFrame->SetTitle(title);
    pMainFrame->UpdateFrameTitleForDocument(nullptr);

    // 17. Both are created hidden and live until exit.
    m_pMessageBox = new CModelessMessageBox(nullptr);
    m_pDateRangeBox = new CModelessMessageDateRangeBox(nullptr);

    // 18.
    m_nUsbIoBusy = 0;
    m_nUsbDetectionRunning = 0;
    pMainFrame->SetFocus();

    // 19.
    m_iniInfo.Read();
    m_iniInfo.GetDefaultConnType(m_nConnType);
    SetConnType(m_nConnType);

    // 20.
    if (m_nConnType == 2 || m_nConnType == 3) {
        int loggerState = 0;
        DetectUSBDevice(&loggerState, 1, 1, 0, 1, TRUE);
    }

    // 21.
    m_strRateSchedulePath = m_iniInfo.GetRateSchedulePath();

    // 22.
    m_nRetrieveFirstChosen = 0;
    m_nLoggerCheckSkipped = 0;
    m_nCableUpdateSuppressed = 0;
    return TRUE;
}

void CTorvellanApp::OnInstanceMessage(const CInstanceMessage& message)
{
    if (message.message == UM_SECOND_INSTANCE && !message.text.IsEmpty())
        m_secondStartFiles.push_back(message.text);
    CWinApp::OnInstanceMessage(message);
}

BOOL CTorvellanApp::TakeSecondStartFile(CString& path)
{
    if (m_secondStartFiles.empty())
        return FALSE;
    path = m_secondStartFiles.front();
    m_secondStartFiles.pop_front();
    return TRUE;
}

BOOL CTorvellanApp::WriteWindowsFolderFile()
{
    const char* windir = std::getenv("windir");
    if (windir == nullptr)
        return TRUE;
    // Replaced whole, as every file the program writes: a failure leaves the previous one.
    CReplacingStdioFile file;
    if (!file.Open(CString(windir) + "/VARNTorvellan.ini",
                   CFile::modeCreate | CFile::modeWrite | CFile::typeBinary))
        return TRUE;    // a folder we cannot write to is no reason to stop
    try {
        char exe[4096] = {};
        ::GetModuleFileName(nullptr, exe, sizeof exe);
        WriteStartupFile(file, CString("Startup=") + exe);
        file.Close();
    } catch (CFileException* e) {
        e->Delete();
        file.Abort();
        return FALSE;
    }
    return TRUE;
}

void CTorvellanApp::WriteStartupFile(CFile& file, const CString& text)
{
    file.Write(text.GetString(), static_cast<UINT>(text.GetLength()));
}

int CTorvellanApp::ExitInstance()
{
    // Nothing of the grid library may outlive the Qt application.
    TerminateGridLibrary();
    TermVisualStyles();
    // Documents that outlive the application (tests) ask the defaults again.
    SetDataDocumentDialogs(nullptr);
    SetRateScheduleDialogs(nullptr);
    SetCableDialogs(nullptr);
    AfxSetSettingsRefusedHandler(nullptr);
    if (m_bLeaveFilesAlone)
        return 0;    // a later instance, or a start refused at once, leaves every file alone
    delete m_pMessageBox;
    m_pMessageBox = nullptr;
    delete m_pDateRangeBox;
    m_pDateRangeBox = nullptr;
    m_pInstance.reset();
    m_iniInfo.Write();
    return CWinApp::ExitInstance();
}

BOOL CTorvellanApp::PreTranslateMessage(MSG* pMsg)
{
    // The press that closes a splash goes nowhere else.
    if (CSplashWnd::PreTranslateAppMessage(pMsg))
        return TRUE;
    return CWinApp::PreTranslateMessage(pMsg);
}

CLoggerInterface* CTorvellanApp::CreateLoggerInterface(const CString& portName, HWND hNotifyWnd)
{
    DeleteLoggerInterface();
    m_pLoggerInterface = new CLoggerInterface(portName, hNotifyWnd);
    return m_pLoggerInterface;
}

void CTorvellanApp::DeleteLoggerInterface()
{
    delete m_pLoggerInterface;
    m_pLoggerInterface = nullptr;
}

void CTorvellanApp::SetConnType(int nConnType)
{
    m_nConnType = nConnType;
    m_iniInfo.SetDefaultConnType(nConnType);
    RebuildToolsMenu();
}

void CTorvellanApp::RebuildToolsMenu()
{
    CMainFrame* pFrame = CMainFrame::GetMainFrame();
    if (pFrame == nullptr)
        return;
    pFrame->UpdateMenusForConnType(m_nConnType, FindMainMenuPosition("&Tools"));
}

IUsbDeviceManager* CTorvellanApp::GetUSBComm()
{
    if (m_pUSBComm == nullptr && GetInstalledUsbDeviceManager() == nullptr) {
        const CUsbCableIds ids = CUsbCableIds::Production();
        m_pUSBComm = std::make_unique<CUSBComm>(std::make_shared<CLibusbDriverBackend>(ids),
                                                std::make_shared<CHidapiBackend>(), ids, this);
        SetUsbDeviceManager(m_pUSBComm.get());
    }
    return GetUsbDeviceManager();
}

int CTorvellanApp::DetectUSBDevice()
{
    int loggerState = 0;
    return DetectUSBDevice(&loggerState, 0, 0, 0, 0, FALSE);
}

void CTorvellanApp::SetProgrammingErrorWhile(int whileIs, int code)
{
    int expected = whileIs;
    m_nProgrammingError.compare_exchange_strong(expected, code);
}

int CTorvellanApp::DetectUSBDevice(int* pLoggerState, int nCheckLogger, int b, int c, int d,
                                   BOOL bShowNotice)
{
    if (m_nUsbIoBusy != 0 || m_nUsbDetectionRunning != 0)
        return -1;
    *pLoggerState = 2;
    int found = 0;
    for (const char* name : {kUsbDriverDeviceName, kUsbGenericDeviceName}) {
        CString foundName;
        found = GetUSBComm()->FindMyUSBDevices(0x101, name, foundName, pLoggerState,
                                               nCheckLogger, b, c, d);
        if (found > 0) {
            if (bShowNotice) {
                const int notice = GetUSBComm()->GetCableKind() == 1 ? 5 : (d != 0 ? 3 : 1);
                ShowConnectionChange(notice, *pLoggerState);
            }
            break;
        }
    }
    return found;
}

void CTorvellanApp::ShowConnectionChange(int nNoticeType, int nLoggerState)
{
    CString lines[5];
    switch (nNoticeType) {
    case 1: lines[0].LoadString(IDS_USB_CABLE_CONNECTED); break;
    case 3: lines[0].LoadString(IDS_USB_CABLE_IS_CONNECTED); break;
    case 5: lines[0].LoadString(IDS_USB_HID_CABLE_IS_CONNECTED); break;
    default: break;
    }
    if (nLoggerState == 1)
        lines[1].LoadString(IDS_LOGGER_CONNECTED);
    else if (nLoggerState == 2)
        lines[1].LoadString(IDS_NO_LOGGER_CONNECTED);
    for (int i = 0; i < 5; ++i)
        CSplashWnd::SetText(i + 1, lines[i]);
    CSplashWnd::ShowSplashScreen(CSplashWnd::kModeUsbNotice, m_pMainWnd);
}

void CTorvellanApp::OnAppAbout()
{
    // About has lines of its own; a notice's must not show in a later information window.
    for (int line = 1; line <= 5; ++line)
        CSplashWnd::SetText(line, CString());
    CSplashWnd::ShowSplashScreen(CSplashWnd::kModeAbout, m_pMainWnd);
}

BOOL CTorvellanApp::RegisterBitmaps()
{
    return RegisterResourceBitmaps();
}

LRESULT CTorvellanApp::OnProgrammingTOUThreadMessage(WPARAM wParam, LPARAM)
{
    ODSLog("CTorvellanApp::OnProgrammingTOUThreadMessage()\r\n");
    if (wParam == 2)
        ODSLog("CTorvellanApp::OnProgrammingTOUThreadMessage(): THREAD_TERMINATING\r\n");
    return 0;
}

CString CTorvellanApp::GetRateScheduleName() const
{
    if (m_strRateSchedulePath.IsEmpty()) {
        CString none;
        none.LoadString(IDS_RATE_SCHEDULE_NONE);
        return none;
    }
    const int slash = m_strRateSchedulePath.ReverseFind('/');
    CString name = slash < 0 ? m_strRateSchedulePath : m_strRateSchedulePath.Mid(slash + 1);
    return name.Left(name.GetLength() > 4 ? name.GetLength() - 4 : 0);
}

void CTorvellanApp::OpenRateSchedule()
{
    if (CMainFrame* frame = CMainFrame::GetMainFrame())
        frame->OpenRateSchedule();
}

CString CTorvellanApp::GetAboutRevision() const
{
    return "Rev. 5";
}

CString CTorvellanApp::GetAboutDateLine() const
{
    // __DATE__ is "Mmm dd yyyy"; the release year is the build's.
    const CString built = __DATE__;
    CString line;
    line.Format("Release %s, built %s", built.Right(4).GetString(), built.GetString());
    return line;
}

int CTorvellanApp::FindUSBDevices(int productId, const CString& deviceName, CString& foundName,
                                  int* loggerState, int checkLogger, int b, int c, int d)
{
    return GetUSBComm()->FindMyUSBDevices(productId, deviceName, foundName, loggerState,
                                          checkLogger, b, c, d);
}

int CTorvellanApp::ProbeSerialLogger(const CString& portName)
{
    CSerialPort port(portName, 0);
    if (!port.IsOpen())
        return -1;
    return port.WakeUp(0) ? 1 : 0;
}
