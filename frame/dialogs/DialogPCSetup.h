#pragma once

#include "services/ValuesPCSetup.h"
#include "widgets/ComboBoxAnalysis.h"
#include "widgets/ComboBoxBucket.h"
#include "widgets/ComboBoxDaysLP.h"
#include "widgets/ComboBoxPeriodLP.h"
#include "widgets/ComboBoxPort.h"
#include "widgets/ComboBoxZoom.h"
#include "platform/ui/framework/Dialog.h"
#include "platform/ui/framework/Edit.h"

// PC Setup: the folder for data files, the serial port, the logger connection type and the
// analysis defaults new child frames start with. It writes the PC Setup values only when one
// of them changed, and then switches the application's connection type. The main frame's
// PC Setup command shows it.
class CDialogPCSetup : public CDialog
{
public:
    explicit CDialogPCSetup(CWnd* pParent = nullptr);

    // Whether a box, the connection type or the folder text differs from the stored values.
    BOOL IsChanged();
    // Whether the text names an existing folder; a trailing "/" does not count.
    static BOOL IsValidDataFolder(const CString& text);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    afx_msg void OnBrowse();
    afx_msg void OnUSBLogger();
    afx_msg void OnSerialLogger();
    DECLARE_MESSAGE_MAP()

private:
    CEdit m_editDataFolder;
    int m_nConnChoice = 2;    // 2 USB logger, 1 serial logger
    CValuesPCSetup m_values;
    CComboBoxPort m_comboPort;
    CComboBoxAnalysis m_comboAnalysis;
    CComboBoxBucket m_comboBucket;
    CComboBoxPeriodLP m_comboPeriod;
    CComboBoxDaysLP m_comboDays;
    CComboBoxZoom m_comboZoom;
    int m_nRadio = 0;    // the radio group's data exchange: 0 USB, 1 serial
};
