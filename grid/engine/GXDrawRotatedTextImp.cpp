/*
 * Draws one line of text at an angle inside a cell rectangle. The text is measured, its
 * orientation reduced to a quadrant and an angle within it, and from these the start point is
 * derived and then shifted by the alignment flags. The clip region is narrowed only for the
 * duration of the call. The installer puts the object into the application data, through which it
 * is reached.
 */
#include "grid/engine/GXDrawRotatedTextImp.h"

#include "grid/engine/GXAppData.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/window/WinPaint.h"

#include <cmath>
#include <cstring>

int CGXDrawRotatedTextImp::DrawRotatedText(CDC* pDC, LPCTSTR lpszString, int nCount, int left,
                                           int top, int right, int bottom, UINT nFormat,
                                           int nOrientation, LPCRECT lpClipRect)
{
    const char* text = lpszString != nullptr ? lpszString : "";
    // A negative count means the text runs to its terminator; any other count is taken as given.
    const int length = nCount < 0 ? static_cast<int>(std::strlen(text)) : nCount;
    const CSize extent = pDC->GetTextExtent(text, length);
    const double w = extent.cx;
    const double h = extent.cy;

    // The orientation comes in tenths of a degree and is brought into 0 up to but not including
    // 360: -450 becomes -45 and then 315.
    double angle = nOrientation / 10.0;
    while (angle < 0)
        angle += 360;
    while (angle >= 360)
        angle -= 360;

    // RestoreDC takes this number to undo the clipping below, so the two calls must stay paired.
    const int saved = pDC->SaveDC();
    if (lpClipRect != nullptr)
        pDC->IntersectClipRect(lpClipRect);
    else
        pDC->IntersectClipRect(left, top, right, bottom);

    // The start point of the rotated line, quadrant by quadrant: phi is the angle within the
    // quadrant, so the text's bounding box is w and h projected onto its sides.
    const double quadrant = angle <= 90 ? 0 : angle < 180 ? 90 : angle <= 270 ? 180 : 270;
    const double phi = (angle - quadrant) * 3.1415926535 / 180;
    const double width = right - left;
    const double height = bottom - top;
    double x = left;
    double y = top;
    const bool third = quadrant == 180;
    if (quadrant == 0) {
        // The line climbs from its start, which therefore lies lower by the text's rise: at 30
        // degrees with w 100 and h 20, y is top + 50 + 10.
        y = top + std::sin(phi) * w + h / 2;
    } else if (quadrant == 90) {
        x = left + std::sin(phi) * w;
        if (x > right)
            x = right - h;
        y = top + std::cos(phi) * w + h;
    } else if (third) {
        x = left + std::cos(phi) * w + h;
    } else {
        x = left + std::sin(phi) * h;
    }

    // DT_RIGHT wins over DT_CENTER, and DT_BOTTOM over DT_VCENTER, when both are set; with
    // neither, the start point stays as computed.
    if (nFormat & DT_RIGHT)
        x = x + width - std::cos(phi) * w - h;
    else if (nFormat & DT_CENTER)
        x = x + (width - std::cos(phi) * w) / 2 - h / 2;
    if (nFormat & DT_BOTTOM)
        y = y + height - std::sin(phi) * w - h;
    else if (nFormat & DT_VCENTER)
        y = third ? y + (height - std::sin(phi) * w) / 2
                  : y + (height - std::sin(phi) * w) / 2 - h / 2;

    pDC->TextOut(static_cast<int>(x), static_cast<int>(y), text, length);
    pDC->RestoreDC(saved);
    return 0;
}

void GXInstallDrawRotatedTextImp()
{
    CGXAppData* appData = GXGetAppData();
    // An object already in the slot is kept, so a repeated call changes nothing.
    if (appData->m_pDrawRotatedTextImp != nullptr)
        return;
    auto* imp = new CGXDrawRotatedTextImp;
    appData->m_pDrawRotatedTextImp = imp;
    appData->AddToDeleteList(imp);
}
