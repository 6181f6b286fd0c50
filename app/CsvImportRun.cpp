/*
 * Runs one import on a worker thread. Start creates the cancel token first, because the request
 * and the progress window both point at it, then gives the worker a raw pointer to the request.
 * Cancel only fires the token; Finish joins the thread, and only then frees what the worker was
 * using.
 */
#include "app/CsvImportRun.h"

#include "widgets/DialogProgress.h"
#include "platform/core/LastError.h"
#include "platform/core/SyncObject.h"
#include "resources/resource.h"

// The import's progress window: its Cancel also fires the token the worker's import reads,
// which the plain window's flag could not reach across threads.
class CDialogImportProgress : public CDialogProgress
{
public:
    CDialogImportProgress(const CString& text, CCancelToken& token, CWnd* pParent)
        : CDialogProgress(IDS_IMPORT_CSV_FILE, text, pParent), m_token(token)
    {
    }

protected:
    void OnCancel() override
    {
        CDialogProgress::OnCancel();
        m_token.Cancel();
    }

private:
    CCancelToken& m_token;
};

CCsvImportRun::CCsvImportRun() = default;

CCsvImportRun::~CCsvImportRun()
{
    Cancel();
    Finish();
}

BOOL CCsvImportRun::Start(const CString& source, const CString& target, CWnd* pNotify,
                          AFX_THREADPROC proc, DWORD& error)
{
    error = 0;
    // A worker that has ended still counts as running until Finish clears m_pThread; this refusal
    // leaves error at 0.
    if (IsRunning())
        return FALSE;
    m_token = std::make_unique<CCancelToken>();
    m_request = std::make_unique<CsvImportRequest>();
    m_request->source = source;
    m_request->target = target;
    m_request->hNotifyWnd = pNotify != nullptr ? pNotify->m_hWnd : nullptr;
    m_request->pCancel = m_token.get();

    m_progress = std::make_unique<CDialogImportProgress>(source, *m_token, pNotify);
    // Without its window the import still runs, only without a bar and a Cancel.
    if (m_progress->Create(IDD_PROGRESS, pNotify)) {
        m_progress->ShowWindow(SW_SHOW);
        m_request->hProgress = m_progress->m_hWnd;
    }

    // Started suspended so that m_bAutoDelete is off before the worker can end; otherwise the
    // thread object could delete itself while Finish still needs its handle.
    CWinThread* thread = AfxBeginThread(proc, m_request.get(), THREAD_PRIORITY_NORMAL, 0,
                                        CREATE_SUSPENDED);
    if (thread == nullptr) {
        // Read before Finish, whose window calls could overwrite the thread's last error.
        error = ::GetLastError();
        Finish();
        return FALSE;
    }
    thread->m_bAutoDelete = FALSE;
    m_pThread = thread;
    m_pThread->ResumeThread();
    return TRUE;
}

void CCsvImportRun::Cancel()
{
    if (m_token != nullptr)
        m_token->Cancel();
}

CString CCsvImportRun::Finish()
{
    if (m_pThread != nullptr) {
        ::WaitForSingleObject(m_pThread->m_hThread, INFINITE);
        delete m_pThread;
        m_pThread = nullptr;
    }
    if (m_progress != nullptr) {
        if (m_progress->m_hWnd != nullptr)
            m_progress->DestroyWindow();
        m_progress.reset();
    }
    // Copied out before the request that holds it is freed.
    CString failure;
    if (m_request != nullptr)
        failure = m_request->failure;
    m_request.reset();
    m_token.reset();
    return failure;
}
