/*
 * Measures and paints a fixed piece of text with matching DrawText flags, so the size CalcSize
 * finds from the origin still fits once the layout has moved the rectangle to its final place.
 */
#include "grid/widgets/GXBDTStaticGadget.h"

#include "platform/ui/framework/DC.h"

IMPLEMENT_DYNAMIC(CGXBDTStaticGadget, CGXBDTGadget)

BOOL CGXBDTStaticGadget::Init(CGXBDateTimeCtrl* pCtrl, const CString& strText, int nID)
{
    CGXBDTGadget::Init(pCtrl, nID);
    m_nStyle = 0;
    m_strText = strText;
    return TRUE;
}

void CGXBDTStaticGadget::CalcSize(CDC* pDC)
{
    m_rect.SetRect(0, 0, 0, 0);
    pDC->DrawText(m_strText, &m_rect,
                  DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX | DT_EXTERNALLEADING);
}

void CGXBDTStaticGadget::Draw(CDC* pDC)
{
    CRect rc = m_rect;
    pDC->DrawText(m_strText, &rc, DT_SINGLELINE | DT_LEFT | DT_NOPREFIX | DT_EXTERNALLEADING);
}
