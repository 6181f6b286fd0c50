#pragma once

#include "platform/ui/framework/Dialog.h"
#include "platform/ui/framework/GuardedPtr.h"

class CLoggerDataDoc;

// Asks before a data file is deleted from disk: its path, serial number, description and
// range. IDOK confirms; the caller closes the document's views and removes the file.
class CDialogAskDeleteDataFile : public CDialog
{
public:
    explicit CDialogAskDeleteDataFile(CLoggerDataDoc* doc, CWnd* pParent = nullptr);

protected:
    BOOL OnInitDialog() override;

private:
    CGuardedPtr<CLoggerDataDoc> m_doc;    // a close in the dialog's loop clears it
    CString m_description;
    CString m_end;
    CString m_path;
    CString m_serialNumber;
    CString m_start;
};
