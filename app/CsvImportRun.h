#pragma once

#include "platform/core/Clock.h"
#include "platform/core/String.h"
#include "platform/core/WinThread.h"
#include "platform/ui/gdi/WinDef.h"

#include <memory>

class CDialogImportProgress;
class CWnd;

// What the import command hands its worker. The main frame owns it and frees it once the
// worker has ended; the worker writes only `failure`, which the frame reads after that.
struct CsvImportRequest
{
    CString source;                       // the CSV file
    CString target;                       // the ".log" file to write
    HWND hNotifyWnd = nullptr;            // gets UM_CSV_IMPORT_DONE when the worker ends
    HWND hProgress = nullptr;             // gets UM_PROGRESS_STEP with each new percentage
    const CCancelToken* pCancel = nullptr;    // fired by the progress window's Cancel
    CString failure;                      // the import's text when it failed
};

// The one CSV import of the main frame: its request, its worker thread, its progress window
// on the UI thread and the cancel token between them. Destroying it cancels and waits for the
// worker, so no worker outlives the frame.
class CCsvImportRun
{
public:
    CCsvImportRun();
    ~CCsvImportRun();
    CCsvImportRun(const CCsvImportRun&) = delete;
    CCsvImportRun& operator=(const CCsvImportRun&) = delete;

    BOOL IsRunning() const { return m_pThread != nullptr; }
    // Shows the progress window over pParent and runs proc on a new request for the paths;
    // the window that gets the end is pNotify. FALSE, with nothing running and the system's
    // error code in error, when no thread could be started.
    BOOL Start(const CString& source, const CString& target, CWnd* pNotify,
               AFX_THREADPROC proc, DWORD& error);
    // Asks the worker to stop; it ends at its next look at the token.
    void Cancel();
    // Waits for the worker, closes the progress window and frees the request: the import's
    // failure text, empty after a success or a cancel. Nothing when none runs.
    CString Finish();

private:
    std::unique_ptr<CsvImportRequest> m_request;
    std::unique_ptr<CCancelToken> m_token;
    std::unique_ptr<CDialogImportProgress> m_progress;
    CWinThread* m_pThread = nullptr;
};
