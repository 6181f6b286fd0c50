#pragma once

// The application's MDI main window: its status bar, the start-up splash over it, the window
// placement kept in the registry ("Position"), the frame mode from the command line's
// hidden-mode words, and the second-instance message. The logger, file and cable commands, the toolbar and the menus come
// with the main-frame work that grows this class.

#include "app/CsvImportRun.h"
#include "platform/ui/framework/MDIFrameWnd.h"
#include "platform/ui/framework/StatusBar.h"

#include <array>
#include <cstdint>

class CCmdUI;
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
    // The menus for the connection type. TODO(main-frame issue): the Tools and Help items;
    // the frame has no menu yet, so there is nothing to change.
    void UpdateMenusForConnType(int nConnType, int nToolsPosition);
    CStatusBar* GetStatusBar() { return &m_wndStatusBar; }

    // "Position": eleven little-endian 32-bit fields, 44 bytes, the layout the Windows program
    // reads: length, flags, show command, minimised x, y, maximised x, y, normal left, top,
    // right, bottom.
    static constexpr int kPlacementBytes = 44;
    static std::array<std::uint8_t, kPlacementBytes> EncodePlacement(const WINDOWPLACEMENT& wp);
    static WINDOWPLACEMENT DecodePlacement(const std::uint8_t* bytes);

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnClose();
    afx_msg LRESULT OnSecondInstance(WPARAM wParam, LPARAM lParam);
    // A second child frame on the active document, showing what the first one shows.
    afx_msg void OnWindowNew();
    afx_msg void OnPCSetup();

    CStatusBar m_wndStatusBar;
    int m_nFrameMode = 0;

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
