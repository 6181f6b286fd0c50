#pragma once

#include "platform/ui/framework/Dialog.h"

// Enters the connected load of one data set in kW; a negative load (none) opens empty.
class CDialogKW : public CDialog
{
public:
    explicit CDialogKW(float kW, CWnd* pParent = nullptr);

    float GetKW() const { return m_kW; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    float m_kW;
};
