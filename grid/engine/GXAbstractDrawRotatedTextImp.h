#pragma once

#include "platform/core/Types.h"
#include "platform/ui/gdi/WinDef.h"

class CDC;

// The interface of the rotated-text feature (application data slot m_pDrawRotatedTextImp),
// reached through CGXDrawingAndFormatting::DrawRotatedText.
class CGXAbstractDrawRotatedTextImp
{
public:
    virtual ~CGXAbstractDrawRotatedTextImp() = default;

    // Draws the text, in the rotated font selected into the DC, so that it lies inside the
    // rectangle with the alignment of nFormat. Orientation in tenths of a degree. Returns 0.
    virtual int DrawRotatedText(CDC* pDC, LPCTSTR lpszString, int nCount, int left, int top,
                                int right, int bottom, UINT nFormat, int nOrientation,
                                LPCRECT lpClipRect) = 0;
};
