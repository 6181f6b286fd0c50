/*
 * Gives a view its own print device and sends print setup and print preparation through the
 * installed print-device feature, or through the framework when there is none. m_pPD and m_bOwnPD
 * form one state: the flag decides whether replacing the device, the first update or the
 * destructor deletes it. Both print paths end in OnPrintDeviceChanged only after the feature has
 * accepted the settings. The rest finds scroll bars in a registered parent window, answers the tab
 * window and locates the splitter pane of a window.
 */
#include "grid/engine/GXView.h"

#include "grid/engine/GXAbstractPrintDeviceImp.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXPrintDevice.h"
#include "platform/ui/framework/ScrollBar.h"
#include "platform/ui/framework/SplitterWnd.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/ui/printing/PrintDialog.h"
#include "platform/ui/printing/PrintInfo.h"
#include "platform/ui/window/FrameworkIds.h"
#include "platform/ui/window/WinUserConstants.h"

namespace {

// The wait cursor for the length of a scope, also when a dialog throws.
class CWaitCursorScope
{
public:
    explicit CWaitCursorScope(CCmdTarget* pTarget) : m_pTarget(pTarget)
    {
        m_pTarget->BeginWaitCursor();
    }
    ~CWaitCursorScope() { m_pTarget->EndWaitCursor(); }
    CWaitCursorScope(const CWaitCursorScope&) = delete;
    CWaitCursorScope& operator=(const CWaitCursorScope&) = delete;

private:
    CCmdTarget* m_pTarget;
};

} // namespace

IMPLEMENT_DYNAMIC(CGXView, CView)

BEGIN_MESSAGE_MAP(CGXView, CView)
    ON_COMMAND(ID_FILE_PRINT_SETUP, OnFilePrintSetup)
    ON_MESSAGE(kGXTabWndActivate, OnTabWndActivateMsg)
    ON_MESSAGE(kGXTabWndCanActivate, OnTabWndCanActivateMsg)
    ON_COMMAND(ID_FILE_PRINT, CView::OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, CView::OnFilePrintPreview)
END_MESSAGE_MAP()

CGXView::CGXView() = default;

CGXView::~CGXView()
{
    if (m_bOwnPD)
        delete m_pPD;
}

void CGXView::SetPrintDevice(CGXPrintDevice* pPD, BOOL bMustDelete)
{
    // Handing back the device already held changes only its ownership: deleting it before
    // storing it again would leave the view with a freed device.
    if (pPD != m_pPD) {
        if (m_bOwnPD)
            delete m_pPD;
        m_pPD = pPD;
    }
    // Set also when the device is unchanged, so passing the held device with FALSE hands its
    // deletion over to the caller.
    m_bOwnPD = bMustDelete;
}

void CGXView::OnPrintDeviceChanged()
{
}

void CGXView::OnInitialUpdate()
{
    // A device set before the first update is dropped here. This comes before the base call, so a
    // device set while that call updates the view is kept.
    if (m_bOwnPD)
        delete m_pPD;
    m_pPD = nullptr;
    m_bOwnPD = FALSE;
    CView::OnInitialUpdate();
}

CScrollBar* CGXView::GetScrollBarCtrl(int nBar) const
{
    // A view with its own window scroll bar has no separate control, and null tells the framework
    // to use the window's bar.
    const DWORD ownBar = nBar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
    if (GetStyle() & ownBar)
        return nullptr;
    if (CWnd* parent = GXGetAppData()->FindRegisteredParent(const_cast<CGXView*>(this))) {
        CWnd* bar = parent->GetDlgItem(nBar == SB_VERT ? AFX_IDW_VSCROLL_FIRST
                                                         : AFX_IDW_HSCROLL_FIRST);
        // Null when the parent has no such bar or the control is of another class; CView's own
        // search is not tried then.
        return DYNAMIC_DOWNCAST(CScrollBar, bar);
    }
    return CView::GetScrollBarCtrl(nBar);
}

BOOL CGXView::DoPreparePrinting(CPrintInfo* pInfo)
{
    CGXAbstractPrintDeviceImp* printDevices = GXGetAppData()->m_pPrintDeviceImp;
    if (printDevices == nullptr)
        return CView::DoPreparePrinting(pInfo);
    // On refusal the hook is not called, so derived views see no change of settings.
    if (!printDevices->DoPreparePrinting(this, m_pPD, pInfo))
        return FALSE;
    OnPrintDeviceChanged();
    return TRUE;
}

BOOL CGXView::OnPreparePrinting(CPrintInfo* pInfo)
{
    CWaitCursorScope wait(this);
    // The largest number 16 bits hold; it is set before the preparation so that a print dialog
    // opens with it as its upper page limit.
    pInfo->SetMaxPage(65535);
    return CGXView::DoPreparePrinting(pInfo);
}

void CGXView::OnFilePrintSetup()
{
    CWaitCursorScope wait(this);
    // TRUE asks for the setup dialog instead of the print dialog.
    CPrintDialog dialog(TRUE, PD_HIDEPRINTTOFILE | PD_USEDEVMODECOPIESANDCOLLATE |
                                  PD_NOPAGENUMS | PD_NOSELECTION);
    if (CGXAbstractPrintDeviceImp* printDevices = GXGetAppData()->m_pPrintDeviceImp) {
        if (printDevices->DoPrintDialog(m_pPD, &dialog) == IDOK)
            OnPrintDeviceChanged();
    } else if (CWinApp* app = AfxGetApp()) {
        // The application keeps the printer chosen; the view's device is not involved.
        app->DoPrintDialog(&dialog);
    }
}

LRESULT CGXView::OnTabWndCanActivateMsg(WPARAM, LPARAM)
{
    return 1;
}

LRESULT CGXView::OnTabWndActivateMsg(WPARAM, LPARAM)
{
    return 0;
}

CSplitterWnd* CGXView::GetParentSplitter(const CWnd* pWnd, BOOL bAnyState)
{
    if (pWnd == nullptr)
        return nullptr;
    if (!bAnyState) {
        // A minimised frame's panes are not laid out; they count as in no splitter.
        for (CWnd* ancestor = pWnd->GetParent(); ancestor != nullptr;
             ancestor = ancestor->GetParent()) {
            if (ancestor->IsIconic())
                return nullptr;
        }
    }
    // Only the direct parent counts: a window nested deeper inside a pane gets null.
    return DYNAMIC_DOWNCAST(CSplitterWnd, pWnd->GetParent());
}

CSplitterWnd* CGXView::GetParentDynamicSplitter(const CWnd* pWnd, BOOL bAnyState)
{
    CSplitterWnd* splitter = GetParentSplitter(pWnd, bAnyState);
    return splitter != nullptr && (splitter->GetStyle() & SPLS_DYNAMIC_SPLIT) ? splitter
                                                                              : nullptr;
}

int CGXView::GetPaneIndex(const CWnd* pWnd)
{
    // Pane ids run 16 to a row: the pane in row 1, column 2 has the id AFX_IDW_PANE_FIRST + 18 and
    // yields 18. pWnd must not be null here.
    return pWnd->GetDlgCtrlID() - AFX_IDW_PANE_FIRST;
}
