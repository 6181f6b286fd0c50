#pragma once

// Message boxes, beeps, the wait cursor and status-bar text go through one replaceable service
// object, so tests install a scripted one that records and answers without blocking. The
// services may be called from any thread; the real ones run on the UI thread and block only
// the calling worker.

#include "platform/core/Clock.h"
#include "platform/core/String.h"
#include "platform/ui/gdi/WinDef.h"
#include "platform/ui/window/WinUserConstants.h"

#include <functional>

struct PRINTDLG;
struct OPENFILENAME;
struct CHOOSECOLOR;
struct CHOOSEFONT;

class IUiServices
{
public:
    virtual ~IUiServices() = default;

    // Shows a message box and returns the button chosen (IDOK, IDYES, ...). An empty
    // caption stands for the application's name.
    virtual int MessageBox(HWND hWndOwner, const CString& text, const CString& caption,
                           UINT nType) = 0;
    virtual void MessageBeep(UINT uType) = 0;
    // Nested: the cursor is the wait cursor while at least one Begin is open.
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
    virtual void RestoreWaitCursor() = 0;
    virtual void SetStatusText(const CString& text) = 0;
    // The print dialog, or print setup with PD_PRINTSETUP, on the UI thread: starts from pd's
    // blocks and on OK rewrites them, the page range and the range flags. IDOK or IDCANCEL.
    virtual int PrintDialog(PRINTDLG& pd) = 0;
    // The common dialogs (CommonDialogs.h), on the UI thread; each returns IDOK or IDCANCEL and
    // on OK rewrites its structure as the system does. The folder chooser starts in `folder`
    // and puts the chosen one there.
    virtual int FileDialog(OPENFILENAME& ofn, BOOL bOpenFileDialog) = 0;
    virtual int FolderDialog(HWND hWndOwner, const CString& title, CString& folder) = 0;
    virtual int ColorDialog(CHOOSECOLOR& cc) = 0;
    virtual int FontDialog(CHOOSEFONT& cf) = 0;
};

// Runs `task` on the UI thread on behalf of the calling thread and returns its result: directly
// on the UI thread, else by a hand-over that blocks the caller. When `token` (by default the
// caller's own) fires, before the hand-over or while the caller waits, the result is
// `cancelled` at once; a task not yet started then never runs, one already running finishes
// on the UI thread and its result is dropped.
LRESULT AfxCallOnUiThread(const std::function<LRESULT()>& task, LRESULT cancelled,
                          const CCancelToken* token = GetThreadCancelToken());

// The answer of a box that nobody answers: Cancel where the box has it, No for Yes/No, Abort
// for Abort/Retry/Ignore, OK otherwise.
int AfxDefaultMessageBoxAnswer(UINT nType);

// The services in use: the real ones unless a test installed others.
IUiServices* AfxGetUiServices();
// Installs services (nullptr: the real ones) and returns the ones replaced.
IUiServices* AfxSetUiServices(IUiServices* services);

// The application's name, shown as the caption of a box given none: the application object
// names where it comes from (without it, the program's file name). Returns the source replaced.
using AfxAppNameSource = LPCSTR (*)();
AfxAppNameSource AfxSetAppNameSource(AfxAppNameSource appName);

// The real services show their status-bar text through this hook, which the frame sets.
void AfxSetStatusTextHook(void (*hook)(const CString& text));

int AfxMessageBox(LPCSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
// The text comes from the string table; a missing string shows an empty box.
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = static_cast<UINT>(-1));
int MessageBox(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);
BOOL MessageBeep(UINT uType);
