#pragma once

// The application's MDI main window: its menus, toolbar and status bar, the owner-drawn menus,
// the start-up splash over it, the window placement kept in the registry ("Position"), the
// frame mode from the command line's hidden-mode words, and the messages every part of the
// program sends it. The file, import, export and rate-schedule commands live in
// MainFrmFileCommands.cpp, the logger, cable and firmware commands in MainFrmLoggerChecks.cpp,
// MainFrmRetrieve.cpp, MainFrmLoggerCommands.cpp and MainFrmCableCommands.cpp.

#include "app/CsvImportRun.h"
#include "frame/CoolMenuManager.h"
#include "platform/ui/framework/MDIFrameWnd.h"
#include "platform/ui/framework/StatusBar.h"
#include "platform/ui/framework/ToolBar.h"

#include <array>
#include <cstdint>
#include <vector>

class CCmdUI;
class CDevicePort;
class CLoggerInterface;
class CMenu;
class CRateSchedule;

class CMainFrame : public CMDIFrameWnd
{
    DECLARE_DYNCREATE(CMainFrame)

public:
    CMainFrame();
    ~CMainFrame() override;

    // The current thread's main window, or nullptr.
    static CMainFrame* GetMainFrame();
    // 0 ordinary, 1 and 2 the service modes; set once by RestoreWindowPlacement.
    int GetFrameMode() const { return m_nFrameMode; }
    // The show command for the frame: the stored placement's (applied to the frame, the mode
    // taken from the command line), or maximised when none is stored (mode 0).
    int RestoreWindowPlacement();
    // Tools and Help of the menu bar for the connection type: the cable's update and
    // information items only for the USB cable (type 2). Counting the items first makes a
    // repeated call change nothing. nToolsPosition is the Tools popup's place, -1 for none.
    void UpdateMenusForConnType(int nConnType, int nToolsPosition);
    CStatusBar* GetStatusBar() { return &m_wndStatusBar; }
    CToolBar* GetToolBar() { return &m_wndToolBar; }

    // "Position": eleven little-endian 32-bit fields, 44 bytes, the layout the Windows program
    // reads: length, flags, show command, minimised x, y, maximised x, y, normal left, top,
    // right, bottom.
    static constexpr int kPlacementBytes = 44;
    static std::array<std::uint8_t, kPlacementBytes> EncodePlacement(const WINDOWPLACEMENT& wp);
    static WINDOWPLACEMENT DecodePlacement(const std::uint8_t* bytes);

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg BOOL OnNcActivate(BOOL bActive);
    afx_msg void OnClose();
    afx_msg void OnInitMenu(CMenu* pMenu);
    afx_msg LRESULT OnShowMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnBroadcastToViews(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSecondInstance(WPARAM wParam, LPARAM lParam);
    // Enabled again after a dialog: a file a later start named, held meanwhile, opens now.
    afx_msg void OnEnable(BOOL bEnable);
    // A second child frame on the active document, showing what the first one shows.
    afx_msg void OnWindowNew();
    afx_msg void OnPCSetup();

    // -- begin logger, cable and firmware commands --
public:
    // Logger, cable and firmware commands do not nest: one posted while another runs a loop
    // (a box, a dialog) would replace the logger interface that one still uses. It is posted
    // again once the running one has returned.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // Connection checks (MainFrmLoggerChecks.cpp). 1: a logger can be used on the port, whose
    // name and type are returned; 0: not usable (a reason was shown, or none is needed); -1:
    // no Communication Cable. `pCableUpdated` is 1 when the cable offer updated the cable:
    // the caller then does nothing more.
    int CheckLoggerConnection(int* pPortType, CString* pPortName, int* pLoggerPresent,
                              int* pCableUpdated, BOOL bWarn);
    BOOL ProbeLoggerPort(CString* pPortName, int* pPortType, int* pKind, int* pCableUpdated,
                         BOOL bCheckLogger, BOOL bOffer);
    int ProbeUSBDevice(int* pPortType, CString* pPortName, int* pLoggerPresent,
                       int* pCableUpdated, BOOL bCheckLogger);
    // The check a logger command starts with (warning when no logger answers): TRUE when a logger
    // can be used on the port, whose type and name are returned, and the cable offer did not
    // just update the cable (the command then does nothing more).
    BOOL ConnectToLogger(int* pPortType, CString* pPortName);
    // The logger firmware offer on the HID cable; 0 when the user chose to retrieve the data
    // first (Retrieve Data has been posted).
    BOOL CheckLoggerFirmwareUpdate();
    BOOL OfferLoggerFirmwareUpdate(CLoggerInterface* pInterface);
    // What the logger commands run after their work: the offer, when an update is known.
    void RunLoggerFirmwareCheck();

    // Cable and firmware commands (MainFrmCableCommands.cpp).
    // IDYES, IDNO or IDCANCEL to the proposed file of the program folder; 0 when none.
    int OfferFirmwareFile(const CString& extension, CString* pPath);
    BOOL ChooseFirmwareFile(const CString& extension, CString* pPath);
    void ShowCableSerialNumber(CDevicePort* pPort);
    void ShowCableIDAndVersion(CDevicePort* pPort);
    void UpdateLoggerFirmwareOverUSB(int nMode);
    // The opening of most cable items: the probe (with its offers when `bOffer`), 1294 when it
    // fails unless the cable was updated, the serial message on a serial port, then a fresh
    // logger interface for the cable. Its facade, or nullptr when the command ends.
    CDevicePort* OpenCablePort(BOOL bCheckLogger, BOOL bOffer, CString* pPortName = nullptr);
    // The probe again before showing the cable's values: the serial message on a serial port;
    // the facade of the interface the probe made, or nullptr.
    CDevicePort* ProbeCableToShow();

protected:
    // Retrieval and status (MainFrmRetrieve.cpp).
    afx_msg void OnRetrieveData();
    afx_msg void OnRetrieveAllData();
    afx_msg void OnDisplayLoggerStatus();
    afx_msg LRESULT OnNewLoggerData(WPARAM wParam, LPARAM lParam);

    // The other logger commands and the commands' end messages (MainFrmLoggerCommands.cpp).
    afx_msg void OnEditLoggerDescription();
    afx_msg void OnClearLoggerMemory();
    afx_msg void OnManuallySetLoggerTime();
    afx_msg void OnSynchronizeTime();
    afx_msg void OnInitializeLogger();
    afx_msg void OnSpecialCounts();
    afx_msg void OnSetSerialNumber();
    afx_msg void OnQuickSetup();
    afx_msg LRESULT OnCommandEnd(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCommandErr(WPARAM wParam, LPARAM lParam);

private:
    // The clear and clock steps, with or without their question. Clear: TRUE when its
    // command started (its end or error message is then to come).
    BOOL StartClearLoggerMemory(BOOL bAsk);
    void SynchronizeLoggerClock(BOOL bAsk);
    // Quick Setup's clock step, once its clear command has ended or did not start.
    void ContinueQuickSetup();
    // Ends a Quick Setup that still waits for its clear, as another command begins.
    void DropQuickSetupChain();
    // Quick Setup waits for the end or error message of its clear command.
    bool m_bQuickSetupClockPending = false;

    // A logger command's end or error message of the application's current interface: one
    // of an interface that a later command replaced is stale.
    bool IsCurrentCommandMessage(LPARAM lParam) const;
    // TRUE when a logger command runs: the message is kept and posted again after it.
    bool DeferWhileLoggerCommandRuns(UINT message, WPARAM wParam, LPARAM lParam);
    class CLoggerCommandRun;
    int m_nLoggerCommandDepth = 0;
    std::vector<MSG> m_deferredLoggerMessages;

protected:
    afx_msg void OnWriteUSBLoggerDisplay();
    afx_msg void OnSetCableSerialNumber();
    afx_msg void OnSetCableVIDAndPID();
    afx_msg void OnDisplayCableInfo();
    afx_msg void OnUSBDebugTests();
    afx_msg void OnUpdateCableFirmware();
    afx_msg void OnUpdateLoggerFirmware();
    afx_msg void OnAboutCable();
    afx_msg void OnAboutLogger();
    afx_msg void OnCheckLoggerFirmware();
    // -- end logger, cable and firmware commands --

    CStatusBar m_wndStatusBar;
    CToolBar m_wndToolBar;
    CCoolMenuManager m_menuManager;
    // 1 while Quick Setup runs its three steps.
    int m_nQuickSetup = 0;
    // The interface a logger command last asked the application for; the application owns it
    // and may replace it at the next request, so it is used only inside that command.
    CLoggerInterface* m_pLoggerInterface = nullptr;
    int m_nFrameMode = 0;
    // 1 while the logger test after a logger firmware update runs.
    int m_nFirmwareUpdate = 0;

    // File, import, export and rate schedules (MainFrmFileCommands.cpp): the data-file
    // commands, the stand-ins for the document commands while no document is open, the CSV
    // export and import, Close All, the rate-schedule commands and Help Topics.
public:
    // Asks for data files in the data folder and opens each; TRUE when one opened.
    BOOL OpenDataFiles(BOOL bSeveral);
    // Offers to open a data file; once one is open, posts the message (or the command) to its
    // child frame.
    void AskOpenFileThenMessage(UINT message, WPARAM value);
    void AskOpenFileThenCommand(UINT nCommandID);
    // Reads a ".vrs" file the user chooses, makes it current and announces it; no editor.
    void OpenRateSchedule();
    afx_msg void OnOpenRateSchedule();
    // Starts the CSV import on a worker, with its progress window; one at a time.
    void StartCSVImportThread(const CString& source, const CString& target);
    BOOL IsCSVImportRunning() const { return m_csvImport.IsRunning(); }
    static UINT ConvertCSVThreadProc(LPVOID pParam);

protected:
    afx_msg void OnFileOpen();
    afx_msg void OnSelectAnalysis(UINT nID);
    afx_msg void OnSetConnectedLoad();
    afx_msg void OnEditFileDescription();
    afx_msg void OnExtractByRecordNumber();
    afx_msg void OnExtractByDate();
    afx_msg void OnSetKWhCost();
    afx_msg void OnAddDataFiles();
    afx_msg void OnRemoveDataFiles();
    afx_msg void OnCreateCombinedFile();
    afx_msg void OnCloseAll();
    afx_msg void OnExportDataFiles();
    // The CSV name of an export when a file of that name exists: the user's choice in target,
    // FALSE when the data file is to be skipped.
    BOOL AskExportTarget(CString& target);
    afx_msg void OnImportCSVFile();
    afx_msg void OnUpdateImportCSVFile(CCmdUI* pCmdUI);
    afx_msg void OnEditRateSchedule();
    afx_msg void OnCreateRateSchedule();
    afx_msg void OnSaveRateScheduleAs();
    afx_msg void OnHelpTopics();
    afx_msg LRESULT OnCSVImportDone(WPARAM wParam, LPARAM lParam);
    // Sends the schedule to every window below the frame, at every level.
    void AnnounceRateSchedule(CRateSchedule* pSchedule);

    CCsvImportRun m_csvImport;
    // End of file, import, export and rate schedules.

    DECLARE_MESSAGE_MAP()
};
