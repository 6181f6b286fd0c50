#pragma once

#include "widgets/StaticColor.h"
#include "platform/ui/framework/Dialog.h"

// Asks for the colour the rate-schedule graph gives data that no period covers. The caller
// reads GetColor after IDOK and keeps its own colour otherwise.
class CDialogRateScheduleGapColor : public CDialog
{
public:
    explicit CDialogRateScheduleGapColor(COLORREF initial, CWnd* pParent = nullptr);

    COLORREF GetColor() const { return m_swatch.GetColor(); }

protected:
    BOOL OnInitDialog() override;
    void OnSelectColor();
    DECLARE_MESSAGE_MAP()

private:
    CStaticColor m_swatch;
};
