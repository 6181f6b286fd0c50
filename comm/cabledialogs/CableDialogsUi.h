#pragma once

#include "comm/CableDialogs.h"

// The cable code's dialogs as the user sees them: the offer of a newer cable firmware
// (dialog 220), the confirmation before a cable update (219) and the logger programming's
// progress window (192), each owned by the main window, and the warning while the cable is
// written, owned by none. Runs on the user-interface thread;
// the cable code's CableDialog* functions bring a worker's call there.
class CCableDialogsUi final : public ICableDialogs
{
public:
    int OfferCableUpdate() override;
    int ConfirmCableUpdate(const CString& path) override;
    std::shared_ptr<ICableProgressWindow> OpenProgress(UINT captionId, const CString& line1,
                                                       const CString& line2) override;
    HWND OpenUpdateWarning(const CString& line1, const CString& line2,
                           const CString& caption) override;
};

// Makes the real dialogs the installed ones (one object for the whole run); returns the ones
// replaced. The application calls it at start-up and may put the old ones back at exit.
ICableDialogs* InstallCableDialogsUi();
