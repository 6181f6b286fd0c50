// The Communication Cable's service items, the firmware updates of the Tools menu and the
// cable and logger information of the Help menu.

#include "app/MainFrm.h"

// INTERIM: the handlers do nothing yet.
int CMainFrame::OfferFirmwareFile(const CString&, CString*) { return 0; }
BOOL CMainFrame::ChooseFirmwareFile(const CString&, CString*) { return FALSE; }
void CMainFrame::ShowCableSerialNumber(CDevicePort*) {}
void CMainFrame::ShowCableIDAndVersion(CDevicePort*) {}
void CMainFrame::UpdateLoggerFirmwareOverUSB(int) {}
void CMainFrame::OnWriteUSBLoggerDisplay() {}
void CMainFrame::OnSetCableSerialNumber() {}
void CMainFrame::OnSetCableVIDAndPID() {}
void CMainFrame::OnDisplayCableInfo() {}
void CMainFrame::OnUSBDebugTests() {}
void CMainFrame::OnUpdateCableFirmware() {}
void CMainFrame::OnUpdateLoggerFirmware() {}
void CMainFrame::OnAboutCable() {}
void CMainFrame::OnAboutLogger() {}
void CMainFrame::OnCheckLoggerFirmware() {}
