/*
 * Builds a dialog bar with one bucket combo, which LoadValues sets by message once CreateBar has
 * attached it.
 */
#include "frame/DialogBarWithBucket.h"

#include "services/UserMessages.h"
#include "views/common/ParametersForView.h"
#include "resources/resource.h"

IMPLEMENT_DYNAMIC(CDialogBarWithBucket, CDialogBarLogger)

CDialogBarWithBucket::CDialogBarWithBucket() : CDialogBarLogger(IDW_BAR_BUCKET) {}

BOOL CDialogBarWithBucket::CreateBar(CWnd* pParent)
{
    // The combo attaches to a control of the template, so it is tried only after the template is
    // created.
    return CreateFromTemplate(pParent, IDD_BAR_BUCKET, IDW_BAR_BUCKET) &&
           m_comboBucket.SubclassDlgItem(IDC_BAR_BUCKET, this);
}

void CDialogBarWithBucket::LoadValues(const CParametersForView* pParameters)
{
    m_comboBucket.SendMessage(UM_BUCKET_SIZE, static_cast<WPARAM>(pParameters->m_nBucketSizeID));
}
