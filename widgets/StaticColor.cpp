#include "widgets/StaticColor.h"

#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/MessageMap.h"

BEGIN_MESSAGE_MAP(CStaticColor, CStatic)
    ON_WM_PAINT()
END_MESSAGE_MAP()

void CStaticColor::SetColor(COLORREF color)
{
    m_color = color;
    if (m_hWnd != nullptr)
        Invalidate(TRUE);
}

void CStaticColor::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // The display may offer fewer colours than the schedule asks for: show the one it has.
    dc.FillSolidRect(&client, dc.GetNearestColor(m_color));
}
