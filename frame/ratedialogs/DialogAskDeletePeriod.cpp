/*
 * Fills the two delete questions with what is about to go; nothing is deleted here, the caller
 * does that after IDOK. Both dialogs attach the colour swatch before colouring it, and read the
 * periods through plain pointers that the caller must keep alive until the dialog is shown.
 */
#include "frame/ratedialogs/DialogAskDeletePeriod.h"

#include "data/MajorPeriod.h"
#include "data/MinorPeriod.h"
#include "resources/resource.h"

CDialogAskDeleteMajorPeriod::CDialogAskDeleteMajorPeriod(CMajorPeriod* major, CWnd* pParent)
    : CDialog(IDD_RS_ASK_DELETE_MAJOR, pParent), m_major(major)
{
}

BOOL CDialogAskDeleteMajorPeriod::OnInitDialog()
{
    CDialog::OnInitDialog();
    VERIFY(m_swatch.SubclassDlgItem(IDC_RS_COLOR, this));
    // Without a major period the dialog still opens, with no name or colour set.
    if (m_major != nullptr) {
        m_swatch.SetColor(m_major->GetColor());
        SetDlgItemText(IDC_RS_NAME, m_major->GetName());
    }
    return TRUE;
}

CDialogAskDeleteMinorPeriod::CDialogAskDeleteMinorPeriod(CMajorPeriod* major,
                                                         CMinorPeriod* minor,
                                                         CDateTimeFormatHelper* formats,
                                                         CWnd* pParent)
    : CDialog(IDD_RS_ASK_DELETE_MINOR, pParent), m_major(major), m_minor(minor),
      m_formats(formats)
{
}

BOOL CDialogAskDeleteMinorPeriod::OnInitDialog()
{
    CDialog::OnInitDialog();
    VERIFY(m_swatch.SubclassDlgItem(IDC_RS_COLOR, this));
    if (m_major != nullptr) {
        m_swatch.SetColor(m_major->GetColor());
        SetDlgItemText(IDC_RS_DELETE_MAJOR_NAME, m_major->GetName());
    }
    // The description is worded through the format helper, so a missing helper leaves it out as
    // well.
    if (m_minor != nullptr && m_formats != nullptr) {
        CString description;
        m_minor->GetDescription(*m_formats, description);
        SetDlgItemText(IDC_RS_DELETE_MINOR_TEXT, description);
    }
    return TRUE;
}
