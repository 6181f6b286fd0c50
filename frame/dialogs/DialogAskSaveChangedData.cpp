#include "frame/dialogs/DialogAskSaveChangedData.h"

#include "resources/resource.h"

BEGIN_MESSAGE_MAP(CDialogAskSaveChangedData, CDialog)
    ON_COMMAND(IDC_SAVE_AS_BUTTON, OnSaveAs)
END_MESSAGE_MAP()

CDialogAskSaveChangedData::CDialogAskSaveChangedData(CWnd* pParent)
    : CDialog(IDD_ASK_SAVE_CHANGED_DATA, pParent)
{
}

void CDialogAskSaveChangedData::OnSaveAs()
{
    m_saveAs = TRUE;
    // Ends through the OK path, as a click on OK would.
    PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}
