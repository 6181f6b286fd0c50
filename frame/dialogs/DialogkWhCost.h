#pragma once

#include "platform/ui/framework/Dialog.h"

// Enters the cost of a kWh of one data set in dollars; a negative cost (none) opens as 0.00.
class CDialogkWhCost : public CDialog
{
public:
    explicit CDialogkWhCost(float cost, CWnd* pParent = nullptr);

    float GetCost() const { return m_cost; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    float m_cost;
};
