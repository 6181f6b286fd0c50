#include "comm/cabledialogs/CableDialogsUi.h"

#include "comm/cabledialogs/CommCableFirmwareUpdateAvailableDlg.h"
#include "comm/cabledialogs/DialogTOUProgrammingProgress.h"
#include "comm/cabledialogs/FirmwareCommCableUpdateDlg.h"
#include "services/UserMessages.h"
#include "widgets/ModelessMessageBox.h"

#include "platform/core/WinThread.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/framework/MessageMap.h"
#include "platform/ui/framework/Wnd.h"

namespace {

// The progress window as the cable code holds it. The dialog object lives as long as this
// holder, which a worker may be the last to let go of: then the window, if still there,
// destroys itself on the user-interface thread and takes the object along.
class CProgressWindow final : public ICableProgressWindow
{
public:
    explicit CProgressWindow(std::unique_ptr<CDialogTOUProgrammingProgress> dialog)
        : m_dialog(dialog.release()), m_uiThread(GetCurrentThreadId())
    {
    }

    ~CProgressWindow() override
    {
        if (GetCurrentThreadId() == m_uiThread || !m_dialog->DestroyLater())
            delete m_dialog;
    }

    CProgressWindow(const CProgressWindow&) = delete;
    CProgressWindow& operator=(const CProgressWindow&) = delete;

    void SetRetryCaption() override
    {
        if (m_dialog->GetSafeHwnd() != nullptr)
            m_dialog->SetRetryCaption();
    }

    void Step(int percent) override
    {
        if (m_dialog->GetSafeHwnd() != nullptr)
            m_dialog->SendMessage(UM_PROGRESS_STEP, static_cast<WPARAM>(percent), 0);
    }

    bool IsCancelRequested() const override { return m_dialog->IsCancelRequested() != FALSE; }

    void Close() override
    {
        if (m_dialog->GetSafeHwnd() != nullptr)
            m_dialog->DestroyWindow();
    }

private:
    CDialogTOUProgrammingProgress* m_dialog;
    DWORD m_uiThread;
};

// The warning shown while the cable is written; it deletes itself once closed.
class CCableWarningWindow final : public CModelessMessageBox
{
public:
    CCableWarningWindow() : CModelessMessageBox(nullptr) {}

protected:
    void PostNcDestroy() override { delete this; }
    afx_msg void OnClose() { DestroyWindow(); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCableWarningWindow, CModelessMessageBox)
    ON_WM_CLOSE()
END_MESSAGE_MAP()

} // namespace

int CCableDialogsUi::OfferCableUpdate()
{
    CCommCableFirmwareUpdateAvailableDlg dlg(AfxGetMainWnd());
    // A dialog that could not be made answers as "Update Later" does.
    return dlg.DoModal() == IDOK ? IDOK : IDCANCEL;
}

int CCableDialogsUi::ConfirmCableUpdate(const CString& path)
{
    CFirmwareCommCableUpdateDlg dlg(path, AfxGetMainWnd());
    return dlg.DoModal() == IDOK ? IDOK : IDCANCEL;
}

std::shared_ptr<ICableProgressWindow> CCableDialogsUi::OpenProgress(UINT captionId,
                                                                    const CString& line1,
                                                                    const CString& line2)
{
    auto dialog = std::make_unique<CDialogTOUProgrammingProgress>(captionId, line1, line2);
    if (!dialog->Create(AfxGetMainWnd()))
        return nullptr;
    return std::make_shared<CProgressWindow>(std::move(dialog));
}

HWND CCableDialogsUi::OpenUpdateWarning(const CString& line1, const CString& line2,
                                        const CString& caption)
{
    auto* window = new CCableWarningWindow;
    window->ShowMessage(line1, line2, caption);
    return window->GetSafeHwnd();
}

ICableDialogs* InstallCableDialogsUi()
{
    static CCableDialogsUi dialogs;
    return SetCableDialogs(&dialogs);
}
