// Retrieve Data, Retrieve ALL Data, Display Logger Status and the new document the retrieved
// records become.

#include "app/MainFrm.h"

#include "app/TorvellanApp.h"
#include "comm/DevicePort.h"
#include "comm/dialogs/DialogLoggerStatus.h"
#include "comm/dialogs/DlgRetrieveData.h"
#include "data/LoggerData.h"
#include "data/LoggerDataDoc.h"
#include "platform/ui/framework/GuardedPtr.h"
#include "platform/ui/framework/MultiDocTemplate.h"

#include <memory>

void CMainFrame::OnRetrieveData()
{
    int portType = PORT_TYPE_NONE;
    CString portName;
    if (!ConnectToLogger(&portType, &portName))
        return;
    CDlgRetrieveData dlg(m_nFrameMode == 2 ? 1 : 0, 0, this);
    dlg.DoModal();
    RunLoggerFirmwareCheck();
}

void CMainFrame::OnRetrieveAllData()
{
    int portType = PORT_TYPE_NONE;
    CString portName;
    if (!ConnectToLogger(&portType, &portName))
        return;
    // No firmware offer here: the whole memory is read to rescue data, not to go on working.
    CDlgRetrieveData dlg(m_nFrameMode == 2 ? 1 : 0, 1, this);
    dlg.DoModal();
}

void CMainFrame::OnDisplayLoggerStatus()
{
    int portType = PORT_TYPE_NONE;
    CString portName;
    if (!ConnectToLogger(&portType, &portName))
        return;
    CDialogLoggerStatus dlg(this);
    dlg.SetPortType(portType);
    dlg.SetPortName(portName);
    dlg.DoModal();
    // Only the HID cable's logger can take a firmware update.
    if (portType == PORT_TYPE_HID)
        RunLoggerFirmwareCheck();
}

LRESULT CMainFrame::OnNewLoggerData(WPARAM, LPARAM lParam)
{
    // The sender owns the data and keeps it only while the message is sent: the document
    // takes a copy.
    const auto* data = reinterpret_cast<const CLoggerData*>(lParam);
    auto* app = dynamic_cast<CTorvellanApp*>(AfxGetApp());
    if (data == nullptr || app == nullptr || app->GetDocTemplate() == nullptr)
        return 0;
    CMultiDocTemplate* docTemplate = app->GetDocTemplate();
    std::unique_ptr<CDocument> created(docTemplate->CreateNewDocument());
    auto* doc = dynamic_cast<CLoggerDataDoc*>(created.get());
    if (doc == nullptr)
        return 0;
    // A frame that fails half-way must not delete the document the pointer here still owns.
    doc->m_bAutoDelete = FALSE;
    CFrameWnd* frame = docTemplate->CreateNewFrame(doc, nullptr);
    doc->m_bAutoDelete = TRUE;
    if (frame == nullptr)
        return 0;
    created.release();    // the frame's views own it now
    doc->SetLoggerData(*data);
    // A box of the first update (a data-error question) may close the document.
    const CGuardedPtr<CLoggerDataDoc> shown(doc);
    docTemplate->InitialUpdateFrame(frame, doc, TRUE);
    // The user names the file at once; a cancel leaves the unsaved document open.
    if (shown.Get() != nullptr)
        shown->OnFileSaveAs();
    return 0;
}
