#pragma once

#include "platform/ui/framework/Dialog.h"
#include "platform/ui/framework/GuardedPtr.h"
#include "platform/ui/framework/ListBox.h"

class CLoggerDataDoc;

// Removes the chosen members from a combined document. Choosing every member asks to delete
// the whole file instead: GetDeleteFile then tells the caller to close the document's views
// and remove the file.
class CDialogRemoveFromAggregation : public CDialog
{
public:
    explicit CDialogRemoveFromAggregation(CLoggerDataDoc* doc, CWnd* pParent = nullptr);

    BOOL GetDeleteFile() const { return m_deleteFile; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CGuardedPtr<CLoggerDataDoc> m_doc;    // a close in the dialog's loop clears it
    CString m_path;
    CListBox m_list;
    BOOL m_deleteFile = FALSE;
};
