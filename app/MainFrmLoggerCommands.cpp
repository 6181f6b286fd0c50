// The Logger menu's commands that change the logger (clock, memory, description, serial
// number, initialisation, counts, Quick Setup) and the end messages of the commands the
// frame starts itself.

#include "app/MainFrm.h"

// INTERIM: the handlers do nothing yet.
void CMainFrame::OnEditLoggerDescription() {}
void CMainFrame::OnClearLoggerMemory() {}
void CMainFrame::OnManuallySetLoggerTime() {}
void CMainFrame::OnSynchronizeTime() {}
void CMainFrame::OnInitializeLogger() {}
void CMainFrame::OnSpecialCounts() {}
void CMainFrame::OnSetSerialNumber() {}
void CMainFrame::OnQuickSetup() {}
LRESULT CMainFrame::OnCommandEnd(WPARAM, LPARAM) { return 0; }
LRESULT CMainFrame::OnCommandErr(WPARAM, LPARAM) { return 0; }
