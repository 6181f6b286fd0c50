/*
 * Builds a dialog bar with a bucket and a zoom combo, and sets both by message from a view's
 * parameters.
 */
#include "frame/DialogBarWithBucketAndZoom.h"

#include "services/UserMessages.h"
#include "views/common/ParametersForView.h"
#include "resources/resource.h"

IMPLEMENT_DYNAMIC(CDialogBarWithBucketAndZoom, CDialogBarLogger)

CDialogBarWithBucketAndZoom::CDialogBarWithBucketAndZoom()
    : CDialogBarLogger(IDW_BAR_BUCKET_ZOOM)
{
}

BOOL CDialogBarWithBucketAndZoom::CreateBar(CWnd* pParent)
{
    // Either combo failing to attach makes the whole call FALSE, even though the bar's window
    // exists by then.
    return CreateFromTemplate(pParent, IDD_BAR_BUCKET_ZOOM, IDW_BAR_BUCKET_ZOOM) &&
           m_comboBucket.SubclassDlgItem(IDC_BAR_BUCKET, this) &&
           m_comboZoom.SubclassDlgItem(IDC_BAR_ZOOM, this);
}

void CDialogBarWithBucketAndZoom::LoadValues(const CParametersForView* pParameters)
{
    // Sent, not posted, so both combos have handled their values on return.
    m_comboBucket.SendMessage(UM_BUCKET_SIZE, static_cast<WPARAM>(pParameters->m_nBucketSizeID));
    m_comboZoom.SendMessage(UM_ZOOM, static_cast<WPARAM>(pParameters->m_nZoomID));
}
