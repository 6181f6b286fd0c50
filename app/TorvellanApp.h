#pragma once

// The application object: one static instance for the life of the process, reached through
// AfxGetApp. It starts the program (single instance, program folder, settings, document
// template, grid library, main frame, placement, title, modeless message windows, installation
// settings, USB detection), ends it (modeless windows, installation settings), owns what lives
// as long as the program (the one logger interface, the installation settings, the two modeless
// message windows) and offers the program folder, the connection type, the rate-schedule path,
// the USB flags and detection, and the firmware-update values. The settings below it reach it
// through the application services it installs.

#include "app/AppIniInfo.h"
#include "services/ApplicationServices.h"
#include "comm/UsbCableHost.h"
#include "platform/core/String.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/win32/SingleInstance.h"

#include <atomic>
#include <deque>
#include <memory>

class CFile;
class CLoggerInterface;
class CModelessMessageBox;
class CModelessMessageDateRangeBox;
class CMultiDocTemplate;
class CStatusBar;
class CUSBComm;
class IUsbDeviceManager;

// Joined to graph and table titles by the views.
extern const char* const kCurrentRateScheduleTitle;    // "  -  Current Rate Schedule: "
extern const char* const kUsbDriverDeviceName;         // "VTOUusb": the driver cable
extern const char* const kUsbHidPortName;              // "VTOUHIDusb": the HID cable
extern const char* const kUsbGenericDeviceName;        // "ezusb": the generic USB driver
extern const char* const kInstanceName;                // "CSVARN_TORVELLAN_EVENT_319454F1"

class CTorvellanApp : public CWinApp, public IApplicationServices, public IUsbCableHost
{
    DECLARE_DYNAMIC(CTorvellanApp)

public:
    CTorvellanApp();
    ~CTorvellanApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Logger interface: one at a time, owned here.
    CLoggerInterface* CreateLoggerInterface(const CString& portName, HWND hNotifyWnd) override;
    void DeleteLoggerInterface() override;
    CLoggerInterface* GetLoggerInterface() const { return m_pLoggerInterface; }

    // Connection type: 1 serial port, 2 USB cable (0 until start-up read the settings).
    int GetConnType() override { return m_nConnType; }
    void SetConnType(int nConnType) override;
    void RebuildToolsMenu() override;

    // USB. The device manager: one installed from outside (tests), else the application's
    // own over the real cable backends, made when first asked for.
    IUsbDeviceManager* GetUSBComm();
    void SetUsbIoBusy(int nBusy) override { m_nUsbIoBusy = nBusy; }
    // Sets the busy flag and returns its previous value in one step, so of two transfers
    // starting together exactly one sees 0.
    int TestAndSetUsbIoBusy() override { return m_nUsbIoBusy.exchange(1); }
    int IsUSBIoBusy() override { return m_nUsbIoBusy; }
    void SetUSBDetectionRunning(int nRunning) override { m_nUsbDetectionRunning = nRunning; }
    int IsUSBDetectionRunning() override { return m_nUsbDetectionRunning; }
    // The cable objects' search: all options 0, no notice.
    int DetectUSBDevice() override;
    // The number of cables found (0 or less none), -1 at once while a transfer or a
    // detection runs.
    int DetectUSBDevice(int* pLoggerState, int nCheckLogger, int b, int c, int d,
                        BOOL bShowNotice);
    void ShowConnectionChange(int nNoticeType, int nLoggerState);

    // Paths, names and owned objects.
    CString GetProgramFolder() override { return m_strProgramFolder; }
    CString GetRateSchedulePath() override { return m_strRateSchedulePath; }
    void SetRateSchedulePath(const CString& strPath) override { m_strRateSchedulePath = strPath; }
    CString GetRateScheduleName() const override;
    // The main frame's Open Rate Schedule; nothing before the main frame exists.
    void OpenRateSchedule() override;
    void SetImportTargetPath(const CString& strPath) { m_strImportTargetPath = strPath; }
    CString GetImportTargetPath() const { return m_strImportTargetPath; }
    CAppIniInfo* GetIniInfo() { return &m_iniInfo; }
    CMultiDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    CStatusBar* GetStatusBar() const { return m_pStatusBar; }
    CModelessMessageBox* GetModelessMessageBox() const { return m_pMessageBox; }
    CModelessMessageDateRangeBox* GetDateRangeBox() const override { return m_pDateRangeBox; }
    // The About window's revision line ("Rev. 5") and date line (release year and build date,
    // from this build).
    CString GetAboutRevision() const;
    CString GetAboutDateLine() const;
    int GetAutoLaunch() const { return m_nAutoLaunch; }
    // 1 when the command line named a data file to open (the first child frame reads it).
    int GetStartupFileFlag() const override { return m_nStartupFile; }
    void SetStartupFileFlag(int nFlag) override { m_nStartupFile = nFlag; }

    // Run-time values of the firmware-update code.
    void SetRetrieveFirstChosen(int n) { m_nRetrieveFirstChosen = n; }
    int IsRetrieveFirstChosen() const { return m_nRetrieveFirstChosen; }
    void SetSkipFirmwareCheck(int n) { m_nLoggerCheckSkipped = n; }
    int GetLoggerUpdateSuppressed() const override { return m_nLoggerCheckSkipped; }
    void SetCableUpdateSuppressed(int n) override { m_nCableUpdateSuppressed = n; }
    int GetCableUpdateSuppressed() const override { return m_nCableUpdateSuppressed; }
    void SetLoggerUpdateAvailable(int n) override { m_nLoggerUpdateAvailable = n; }
    int IsLoggerFirmwareUpdateAvailable() const { return m_nLoggerUpdateAvailable; }
    void SetLoggerFirmwarePath(const CString& strPath) override
    {
        m_strLoggerFirmwarePath = strPath;
    }
    CString GetLoggerFirmwarePath() const { return m_strLoggerFirmwarePath; }
    void SetProgrammingError(int n) { m_nProgrammingError = n; }
    int GetProgrammingError() const override { return m_nProgrammingError; }
    void SetFirmwareUpdateQuiet(int n) { m_nFirmwareUpdateQuiet = n; }
    BOOL IsFirmwareUpdateQuiet() override { return m_nFirmwareUpdateQuiet; }
    // One atomic step: of two failures during an update, the first stays recorded.
    void SetProgrammingErrorWhile(int whileIs, int code) override;

    // The application services of the settings below.
    int FindUSBDevices(int productId, const CString& deviceName, CString& foundName,
                       int* loggerState, int checkLogger, int b, int c, int d) override;
    int ProbeSerialLogger(const CString& portName) override;

    // A later start's message: a data file it named (an absolute path) waits here until the
    // main frame takes it, as it handles a second-start message while it is enabled.
    void OnInstanceMessage(const CInstanceMessage& message) override;
    // FALSE when no file waits.
    BOOL TakeSecondStartFile(CString& path);
    BOOL HasSecondStartFile() const { return m_secondStartFiles.empty() ? FALSE : TRUE; }

    afx_msg void OnAppAbout();
    afx_msg LRESULT OnProgrammingTOUThreadMessage(WPARAM wParam, LPARAM lParam);

protected:
    // Hands the program's pictures to the bitmap service; FALSE when one was refused.
    virtual BOOL RegisterBitmaps();
    // Writes the Windows-folder start-up text; a CFileException on failure.
    virtual void WriteStartupFile(CFile& file, const CString& text);

private:
    BOOL WriteWindowsFolderFile();

    CLoggerInterface* m_pLoggerInterface = nullptr;
    CModelessMessageBox* m_pMessageBox = nullptr;
    CModelessMessageDateRangeBox* m_pDateRangeBox = nullptr;
    CString m_strProgramFolder;
    CAppIniInfo m_iniInfo;
    CStatusBar* m_pStatusBar = nullptr;
    int m_nConnType = 0;
    // Shared with the USB transports and the firmware thread, which set them while the UI
    // thread reads them: atomics, where plain integers would race.
    std::atomic<int> m_nUsbIoBusy{0};
    std::atomic<int> m_nUsbDetectionRunning{0};
    int m_nRetrieveFirstChosen = 0;
    int m_nLoggerCheckSkipped = 0;
    // The cable offer runs on the retrieval worker too.
    std::atomic<int> m_nCableUpdateSuppressed{0};
    int m_nLoggerUpdateAvailable = 0;
    CString m_strLoggerFirmwarePath;
    std::atomic<int> m_nProgrammingError{0};
    std::atomic<int> m_nFirmwareUpdateQuiet{0};
    CMultiDocTemplate* m_pDocTemplate = nullptr;
    CString m_strImportTargetPath;
    CString m_strRateSchedulePath;
    int m_nAutoLaunch = 0;
    int m_nStartupFile = 0;
    std::unique_ptr<CSingleInstance> m_pInstance;
    std::deque<CString> m_secondStartFiles;
    std::unique_ptr<CUSBComm> m_pUSBComm;
    BOOL m_bLeaveFilesAlone = FALSE;
    IApplicationServices* m_pPreviousServices = nullptr;
    BOOL m_bServicesInstalled = FALSE;

    DECLARE_MESSAGE_MAP()
};

// The running program's application object, or null outside the program (a test's own app).
inline CTorvellanApp* TheApp()
{
    return dynamic_cast<CTorvellanApp*>(AfxGetApp());
}
