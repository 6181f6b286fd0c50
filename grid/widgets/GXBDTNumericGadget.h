#pragma once

#include "grid/widgets/GXBDTGadget.h"
#include "platform/core/String.h"

// A number field of the date-time control (hour, minute, second, day, month, year). Typed
// digits collect until the field is full or the user moves on, then the control is asked to
// accept them; a refusal beeps and shows the old value again.
class CGXBDTNumericGadget : public CGXBDTGadget
{
    DECLARE_DYNAMIC(CGXBDTNumericGadget)

public:
    BOOL Init(CGXBDateTimeCtrl* pCtrl, int nMin, int nMax, int nValue, BOOL bZeroPad, int nID);

    void CalcSize(CDC* pDC) override;
    void Draw(CDC* pDC) override;
    BOOL SetFocus(BOOL bFocus) override;
    void OnKeyDown(UINT nChar) override;
    void OnChar(UINT nChar) override;
    void OnCancelMode() override;

    int GetWidth() const { return m_nWidth; }
    BOOL IsZeroPad() const { return m_bZeroPad; }
    BOOL IsTyping() const { return m_nTypedCount > 0; }
    // Offers the pending digits to the control; whether they were accepted.
    BOOL Commit();

protected:
    CString ShownText() const;

    int m_nMin = 0;
    int m_nMax = 0;
    int m_nWidth = 1;    // digits
    int m_nTypedValue = 0;
    int m_nTypedCount = 0;
    BOOL m_bZeroPad = FALSE;
};
