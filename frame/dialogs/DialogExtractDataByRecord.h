#pragma once

#include "platform/ui/framework/Dialog.h"
#include "platform/ui/framework/GuardedPtr.h"
#include "platform/ui/framework/SpinButtonCtrl.h"

class CLoggerDataDoc;

// Cuts a single-logger document down to a range of record numbers (1-based). After the loop,
// IsValidRange tells whether OK extracted a proper part of the file.
class CDialogExtractDataByRecord : public CDialog
{
public:
    explicit CDialogExtractDataByRecord(CLoggerDataDoc* doc, CWnd* pParent = nullptr);

    BOOL IsValidRange() const { return m_validRange; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CGuardedPtr<CLoggerDataDoc> m_doc;    // a close in the dialog's loop clears it
    int m_fileFirst = 1;
    int m_fileLast = 0;
    int m_newFirst = 1;
    int m_newLast = 0;
    BOOL m_validRange = FALSE;
    CSpinButtonCtrl m_firstSpin;
    CSpinButtonCtrl m_lastSpin;
};
