// Retrieve Data, Retrieve ALL Data, Display Logger Status and the new document the retrieved
// records become.

#include "app/MainFrm.h"

// INTERIM: the handlers do nothing yet.
void CMainFrame::OnRetrieveData() {}
void CMainFrame::OnRetrieveAllData() {}
void CMainFrame::OnDisplayLoggerStatus() {}
LRESULT CMainFrame::OnNewLoggerData(WPARAM, LPARAM) { return 0; }
