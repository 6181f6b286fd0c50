#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"
#include "platform/ui/gdi/WinDef.h"

#include <memory>

// The programming progress window (dialog 192) as the firmware code drives it. Its Cancel
// does not close it: it only raises the cancel-requested flag, which the programming polls
// from its own thread.
class ICableProgressWindow
{
public:
    virtual ~ICableProgressWindow() = default;
    // Caption string 1324, for a repeated attempt.
    virtual void SetRetryCaption() = 0;
    // The bar's position, 0-100.
    virtual void Step(int percent) = 0;
    // Safe from any thread (an atomic flag).
    virtual bool IsCancelRequested() const = 0;
    virtual void Close() = 0;
};

// The firmware and cable dialogs the cable code needs, behind one interface because they live
// above it (comm/cabledialogs/): the offer of a newer cable firmware (dialog 220), the
// confirmation before a cable update (dialog 219), the progress window of a logger run
// (dialog 192) and the warning shown while the cable is written. The installed implementation
// runs on the user-interface thread; the functions below take a worker's call there. Without
// one installed the answers are the safe ones: Later, Cancel, no window.
class ICableDialogs
{
public:
    virtual ~ICableDialogs() = default;
    // IDOK "Update Now", IDCANCEL "Update Later".
    virtual int OfferCableUpdate() = 0;
    // IDOK "Update", IDCANCEL "Cancel".
    virtual int ConfirmCableUpdate(const CString& path) = 0;
    // Creates the window with the caption string `captionId` and its two lines; null when
    // there is none.
    virtual std::shared_ptr<ICableProgressWindow> OpenProgress(UINT captionId,
                                                               const CString& line1,
                                                               const CString& line2) = 0;
    // Shows the modeless warning with its caption and two lines, painted at once; it closes
    // and deletes itself at WM_CLOSE. Its handle; null when there is none.
    virtual HWND OpenUpdateWarning(const CString& line1, const CString& line2,
                                   const CString& caption) = 0;
};

// The installed dialogs (null: the safe defaults) and their replacement; returns the old.
ICableDialogs* GetCableDialogs();
ICableDialogs* SetCableDialogs(ICableDialogs* dialogs);

// The progress window as a worker holds it: its calls run on the user-interface thread, a
// missing window does nothing and is never cancelled.
class CCableProgress
{
public:
    CCableProgress() = default;
    explicit CCableProgress(std::shared_ptr<ICableProgressWindow> window)
        : m_window(std::move(window))
    {
    }

    bool IsOpen() const { return m_window != nullptr; }
    void SetRetryCaption();
    void Step(int percent);
    bool IsCancelRequested() const;
    // Closes the window once; later calls do nothing.
    void Close();

private:
    std::shared_ptr<ICableProgressWindow> m_window;
};

// Each call runs on the user-interface thread on behalf of the calling thread. When the
// calling thread's cancel token fires first (its owner has gone), the call gives the default
// at once and nothing is shown.
int CableDialogOfferUpdate();
int CableDialogConfirmUpdate(const CString& path);
CCableProgress CableDialogOpenProgress(UINT captionId, const CString& line1,
                                       const CString& line2);

// A message box of the cable and firmware code with its own caption, owned by the main window
// when `ownedByMain` is set. Through the UI services: a worker's box goes to the UI thread, and
// a caller whose token has fired gets the box's default answer at once.
int CableMessageBox(BOOL ownedByMain, const CString& text, const CString& caption, UINT type);
