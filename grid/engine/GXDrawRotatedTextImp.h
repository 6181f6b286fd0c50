#pragma once

#include "grid/engine/GXAbstractDrawRotatedTextImp.h"

// The rotated-text feature: the font carries the escapement, this computes where the rotated
// text starts in the cell. Installed by GXInstallDrawRotatedTextImp when the slot is empty.
class CGXDrawRotatedTextImp : public CGXAbstractDrawRotatedTextImp
{
public:
    int DrawRotatedText(CDC* pDC, LPCTSTR lpszString, int nCount, int left, int top, int right,
                        int bottom, UINT nFormat, int nOrientation, LPCRECT lpClipRect) override;
};

void GXInstallDrawRotatedTextImp();
