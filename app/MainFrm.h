#pragma once

// The application's MDI main window: its menus, toolbar and status bar, the owner-drawn menus,
// the start-up splash over it, the window placement kept in the registry ("Position"), the
// frame mode from the command line's hidden-mode words, and the messages every part of the
// program sends it. The file, import, export and rate-schedule commands live in
// MainFrmFileCommands.cpp. The logger, cable and firmware commands have their items, toolbar button
// and accelerator already; until their handlers join the message map they show disabled.

#include "app/CsvImportRun.h"
#include "frame/CoolMenuManager.h"
#include "platform/ui/framework/MDIFrameWnd.h"
#include "platform/ui/framework/StatusBar.h"
#include "platform/ui/framework/ToolBar.h"

#include <array>
#include <cstdint>

class CCmdUI;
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
    // A second child frame on the active document, showing what the first one shows.
    afx_msg void OnWindowNew();
    afx_msg void OnPCSetup();

    // Logger, cable and firmware commands: their handlers go here, and their entries in the
    // message map's marked block.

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
