#pragma once

#include "grid/widgets/GXBDTGadget.h"
#include "platform/core/String.h"

// Literal text between the fields of a date-time format (separators, quoted text). It takes
// neither the focus nor the mouse.
class CGXBDTStaticGadget : public CGXBDTGadget
{
    DECLARE_DYNAMIC(CGXBDTStaticGadget)

public:
    BOOL Init(CGXBDateTimeCtrl* pCtrl, const CString& strText, int nID = -1);
    CString GetText() const { return m_strText; }

    void CalcSize(CDC* pDC) override;
    void Draw(CDC* pDC) override;

protected:
    CString m_strText;
};
