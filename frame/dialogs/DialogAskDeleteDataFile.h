#pragma once

#include "platform/ui/framework/Dialog.h"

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
    CLoggerDataDoc* m_doc;
    CString m_description;
    CString m_end;
    CString m_path;
    CString m_serialNumber;
    CString m_start;
};
