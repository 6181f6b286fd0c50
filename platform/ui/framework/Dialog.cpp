/*
 * Builds dialogs from templates and runs them as modal or modeless windows. Both ways meet in
 * CreateFromTemplate, which makes the window hidden and then has its controls made; DoModal wraps
 * this in a nested message loop with the owner disabled. EndDialog stores the result and raises a
 * flag that the loop tests after each message, and DoModal then destroys the window and returns
 * the result. IDOK and IDCANCEL go through the message map to the virtual OnOK and OnCancel.
 */
#include "platform/ui/framework/Dialog.h"

#include "platform/ui/window/DialogManager.h"
#include "platform/ui/window/DialogTemplate.h"
#include "platform/ui/window/ModalLoop.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/WndProcException.h"

#include <cstdint>

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
    ON_COMMAND(IDOK, OnOKCommand)
    ON_COMMAND(IDCANCEL, OnCancelCommand)
END_MESSAGE_MAP()

CDialog::CDialog() = default;

CDialog::CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName), m_pParentWnd(pParentWnd)
{
}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDHelp(nIDTemplate), m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate)),
      m_pParentWnd(pParentWnd)
{
}

CDialog::~CDialog() = default;

const CDialogTemplate* CDialog::FindTemplate() const
{
    // A template handed over directly wins over the name, also when both are set.
    if (m_lpDialogTemplate != nullptr)
        return m_lpDialogTemplate;
    return AfxFindDialogTemplate(m_lpszTemplateName);
}

BOOL CDialog::CreateFromTemplate(const CDialogTemplate& dlgTemplate, CWnd* pParentWnd,
                                 BOOL bModal)
{
    UiDialogs::EnsureClasses();
    HWND owner = pParentWnd != nullptr ? pParentWnd->m_hWnd : nullptr;
    // The main window stands in as owner only for a dialog that is not WS_CHILD; a child without a
    // parent goes on with a null owner.
    if (owner == nullptr && !(dlgTemplate.style & WS_CHILD))
        if (CWnd* main = AfxGetMainWnd())
            owner = main->m_hWnd;
    const CDialogPlacement p = AfxGetDialogPlacement(dlgTemplate, owner);
    // WS_VISIBLE is stripped so that the window does not appear before its controls exist. DoModal
    // shows a modal dialog itself once creation has succeeded.
    if (!CWnd::CreateEx(p.exStyle,
                        dlgTemplate.lpszClass != nullptr ? dlgTemplate.lpszClass : WC_DIALOG,
                        dlgTemplate.lpszCaption, p.style & ~WS_VISIBLE, p.rect.left, p.rect.top,
                        p.rect.Width(), p.rect.Height(), owner, nullptr, nullptr))
        return FALSE;
    if (!AfxInitDialogWindow(m_hWnd, dlgTemplate, 0, !bModal)) {
        // The window may already be gone here, so the handle is tested before it is destroyed.
        if (m_hWnd != nullptr)
            DestroyWindow();
        return FALSE;
    }
    // Initialization can succeed and still leave no window, when a handler destroyed it meanwhile;
    // that counts as failure.
    return m_hWnd != nullptr;
}

BOOL CDialog::Create(LPCSTR lpszTemplateName, CWnd* pParentWnd)
{
    m_lpszTemplateName = lpszTemplateName;
    // An integer name also becomes the help id, but only while none is set: Create with id 130
    // gives 130, unless the constructor already stored another.
    if (IS_INTRESOURCE(lpszTemplateName) && m_nIDHelp == 0)
        m_nIDHelp = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(lpszTemplateName));
    const CDialogTemplate* t = AfxFindDialogTemplate(lpszTemplateName);
    return t != nullptr ? CreateIndirect(t, pParentWnd) : FALSE;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    return Create(MAKEINTRESOURCE(nIDTemplate), pParentWnd);
}

BOOL CDialog::CreateIndirect(const CDialogTemplate* lpDialogTemplate, CWnd* pParentWnd)
{
    if (lpDialogTemplate == nullptr)
        return FALSE;
    // Only the pointer is kept, so the template must outlive its use by this object.
    m_lpDialogTemplate = lpDialogTemplate;
    // A null parent keeps the one given to the constructor, whereas InitModalIndirect overwrites
    // it with null.
    if (pParentWnd != nullptr)
        m_pParentWnd = pParentWnd;
    return CreateFromTemplate(*lpDialogTemplate, m_pParentWnd, FALSE);
}

BOOL CDialog::InitModalIndirect(const CDialogTemplate* lpDialogTemplate, CWnd* pParentWnd)
{
    m_lpDialogTemplate = lpDialogTemplate;
    m_pParentWnd = pParentWnd;
    return lpDialogTemplate != nullptr;
}

INT_PTR CDialog::DoModal()
{
    const CDialogTemplate* t = FindTemplate();
    if (t == nullptr)
        return -1;
    // The owner is the top-level window of the parent; without a parent, the pop-up last
    // active over the main window (a dialog opened from another, or the main window itself).
    // The owner and the window at the root of its owners stay disabled while the dialog runs.
    CWnd* parent = m_pParentWnd != nullptr ? m_pParentWnd : AfxGetMainWnd();
    // The parent may be a child window such as a view; GA_ROOT climbs to its top-level window, the
    // one that has to be disabled.
    HWND owner = parent != nullptr && parent->m_hWnd != nullptr
                     ? ::GetAncestor(parent->m_hWnd, GA_ROOT)
                     : nullptr;
    if (m_pParentWnd == nullptr && owner != nullptr)
        owner = ::GetLastActivePopup(owner);
    const HWND top = owner != nullptr ? ::GetAncestor(owner, GA_ROOTOWNER) : nullptr;
    // Only windows enabled at this moment are disabled and later enabled again. If dialog B opens
    // from dialog A over the main window, the main window is already disabled, so B's end brings
    // back A alone and A stays modal.
    const bool enableOwner = owner != nullptr && ::IsWindowEnabled(owner);
    const bool enableTop = top != nullptr && top != owner && ::IsWindowEnabled(top);
    if (enableOwner)
        ::EnableWindow(owner, FALSE);
    if (enableTop)
        ::EnableWindow(top, FALSE);
    // A close of the main window asked for meanwhile waits until the owner is back.
    const CModalLoopScope loop;
    // The state is reset on each run, so one object can be run repeatedly. The -1 remains the
    // result if creation fails or the loop ends without EndDialog.
    m_bModal = true;
    m_bEndModal = false;
    m_nModalResult = -1;
    // The owner comes back and the dialog goes also when an exception leaves the creation
    // (an OnInitDialog that throws): the caller reports it over a usable main window.
    const auto endModal = [this, owner, top, enableOwner, enableTop] {
        // The owners must be enabled before the dialog is destroyed: Windows does not activate a
        // disabled window and would bring another application's window to the front.
        if (enableTop)
            ::EnableWindow(top, TRUE);
        if (enableOwner)
            ::EnableWindow(owner, TRUE);
        if (owner != nullptr && m_hWnd != nullptr && ::GetActiveWindow() == m_hWnd)
            ::SetActiveWindow(owner);
        if (m_hWnd != nullptr)
            DestroyWindow();
        m_bModal = false;
    };
    try {
        if (CreateFromTemplate(*t, owner != nullptr ? CWnd::FromHandle(owner) : nullptr, TRUE)) {
            // OnInitDialog may already have called EndDialog; the dialog is then never shown and
            // its result is returned.
            if (!m_bEndModal) {
                UiDialogs::MarkModal(m_hWnd);
                ShowWindow(SW_SHOWNORMAL);
                // The handle is tested too, since a handler may destroy the window without
                // EndDialog, and the loop would otherwise have nothing left to end it.
                while (!m_bEndModal && m_hWnd != nullptr) {
                    // A step that throws was reported; the dialog stays up.
                    BOOL more = TRUE;
                    AfxCallGuarded(MSG{}, [&more]() -> LRESULT {
                        more = AfxPumpMessage();
                        return 0;
                    });
                    if (!more) {
                        // WM_QUIT ends the dialog; the loop outside must see it too.
                        ::PostQuitMessage(0);
                        break;
                    }
                }
            }
        }
    } catch (...) {
        endModal();
        throw;
    }
    endModal();
    return m_nModalResult;
}

void CDialog::EndDialog(int nResult)
{
    m_nModalResult = nResult;
    // The flag is raised only during DoModal; a modeless dialog has no loop to stop.
    if (m_bModal)
        m_bEndModal = true;
    if (m_hWnd != nullptr)
        ::EndDialog(m_hWnd, nResult);
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM)
{
    // The result answers WM_INITDIALOG: TRUE lets the system set the default focus, FALSE says
    // that the handler has set it.
    return OnInitDialog();
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    // A refused value leaves the dialog open, with nothing stored as its result.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::OnOKCommand()
{
    // The map entry forwards to the virtual method, so a derived class needs only to override
    // OnOK, without an entry of its own.
    OnOK();
}

void CDialog::OnCancelCommand()
{
    OnCancel();
}

void CDialog::NextDlgCtrl() const
{
    // With lParam 0, wParam gives the direction: 0 for the next control, nonzero for the previous
    // one.
    SendMessage(WM_NEXTDLGCTL, 0, 0);
}

void CDialog::PrevDlgCtrl() const
{
    SendMessage(WM_NEXTDLGCTL, 1, 0);
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl)
{
    // TRUE in lParam makes wParam a window handle instead of a direction.
    if (pWndCtrl != nullptr)
        SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pWndCtrl->m_hWnd), TRUE);
}

void CDialog::SetDefID(UINT nID)
{
    SendMessage(DM_SETDEFID, nID);
}

DWORD CDialog::GetDefID() const
{
    // The low word is the id and the high word is DC_HASDEFID when there is a default button; the
    // whole result is 0 when there is none.
    return static_cast<DWORD>(SendMessage(DM_GETDEFID));
}

void CDialog::MapDialogRect(LPRECT lpRect) const
{
    ::MapDialogRect(m_hWnd, lpRect);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    // Only keyboard messages for this dialog go through the dialog keys.
    if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST || m_hWnd == nullptr)
        return FALSE;
    if (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd))
        return FALSE;
    // TRUE means that the message has been processed, so the caller must not translate or dispatch
    // it again.
    return ::IsDialogMessage(m_hWnd, pMsg);
}
