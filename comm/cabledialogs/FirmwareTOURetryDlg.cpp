/*
 * Builds the retry question from its template; CDialog handles both answers.
 */
#include "comm/cabledialogs/FirmwareTOURetryDlg.h"

#include "resources/resource.h"

CFirmwareTOURetryDlg::CFirmwareTOURetryDlg(CWnd* pParent)
    : CDialog(IDD_LOGGER_UPDATE_RETRY, pParent)
{
}
