#include "platform/ui/framework/DialogBar.h"

#include "platform/ui/window/DialogTemplate.h"
#include "platform/ui/framework/FrameWnd.h"
#include "platform/ui/window/WinDialog.h"

IMPLEMENT_DYNAMIC(CDialogBar, CControlBar)

namespace {

// The state of one control of the bar while its update handler runs.
class CDialogControlCmdUI : public CCmdUI
{
public:
    void Enable(BOOL bOn) override
    {
        m_bEnableChanged = TRUE;
        m_pOther->EnableWindow(bOn);
    }
    void SetCheck(int nCheck) override
    {
        if (m_pOther->SendMessage(WM_GETDLGCODE) & DLGC_BUTTON)
            m_pOther->SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck));
    }
    void SetRadio(BOOL bOn) override { SetCheck(bOn ? 1 : 0); }
    void SetText(LPCSTR lpszText) override
    {
        CString current;
        m_pOther->GetWindowText(current);
        if (lpszText != nullptr && current != lpszText)
            m_pOther->SetWindowText(lpszText);
    }
};

bool IsPushButton(CWnd* pControl)
{
    const auto code = static_cast<UINT>(pControl->SendMessage(WM_GETDLGCODE));
    return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

} // namespace

CDialogBar::CDialogBar()
{
    // The template's layout is the bar's contents: no margins of its own.
    m_cxLeftBorder = m_cxRightBorder = m_cyTopBorder = m_cyBottomBorder = 0;
}

CDialogBar::~CDialogBar() = default;

BOOL CDialogBar::Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID)
{
    return Create(pParentWnd, MAKEINTRESOURCE(nIDTemplate), nStyle, nID);
}

BOOL CDialogBar::Create(CWnd* pParentWnd, LPCSTR lpszTemplateName, UINT nStyle, UINT nID)
{
    const CDialogTemplate* pTemplate = AfxFindDialogTemplate(lpszTemplateName);
    if (pTemplate == nullptr)
        return FALSE;
    m_sizeDefault = AfxGetDialogTemplateSize(*pTemplate);
    if (!CreateBar(nullptr, nStyle | WS_VISIBLE | WS_CLIPSIBLINGS, pParentWnd, nID))
        return FALSE;
    if (!AfxCreateDialogControls(m_hWnd, *pTemplate)) {
        DestroyWindow();
        return FALSE;
    }
    return TRUE;
}

CSize CDialogBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    // The template's size is the bar's, border lines included.
    CSize size = m_sizeDefault;
    if (bStretch) {
        if (bHorz)
            size.cx = 32767;
        else
            size.cy = 32767;
    }
    return size;
}

void CDialogBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    // Every control with an id asks its update handler; only push buttons are disabled for
    // want of a handler (a combo box or an edit has no command of its own).
    CDialogControlCmdUI state;
    for (HWND hChild = ::GetTopWindow(m_hWnd); hChild != nullptr;
         hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
        const int id = ::GetDlgCtrlID(hChild);
        if (id == 0 || id == -1 || id == 0xFFFF)    // labels (IDC_STATIC) have no command
            continue;
        state.m_pOther = CWnd::FromHandle(hChild);
        state.m_nID = static_cast<UINT>(id);
        state.DoUpdate(pTarget, bDisableIfNoHndler && IsPushButton(state.m_pOther));
    }
}
