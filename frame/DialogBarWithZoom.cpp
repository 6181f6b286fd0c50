/*
 * Builds a dialog bar with one zoom combo, which LoadValues sets by message once CreateBar has
 * attached it.
 */
#include "frame/DialogBarWithZoom.h"

#include "services/UserMessages.h"
#include "views/common/ParametersForView.h"
#include "resources/resource.h"

IMPLEMENT_DYNAMIC(CDialogBarWithZoom, CDialogBarLogger)

CDialogBarWithZoom::CDialogBarWithZoom() : CDialogBarLogger(IDW_BAR_ZOOM) {}

BOOL CDialogBarWithZoom::CreateBar(CWnd* pParent)
{
    // FALSE when the template or the combo fails; the combo needs the template's control.
    return CreateFromTemplate(pParent, IDD_BAR_ZOOM, IDW_BAR_ZOOM) &&
           m_comboZoom.SubclassDlgItem(IDC_BAR_ZOOM, this);
}

void CDialogBarWithZoom::LoadValues(const CParametersForView* pParameters)
{
    m_comboZoom.SendMessage(UM_ZOOM, static_cast<WPARAM>(pParameters->m_nZoomID));
}
