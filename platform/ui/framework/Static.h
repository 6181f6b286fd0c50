#pragma once

#include "platform/ui/window/WinDialog.h"
#include "platform/ui/framework/Wnd.h"

// A static control ("STATIC" window): text (with '&' marking a mnemonic unless SS_NOPREFIX),
// frames and rectangles, an icon or a bitmap. With SS_NOTIFY a click sends STN_CLICKED.
class CStatic : public CWnd
{
    DECLARE_DYNAMIC(CStatic)

public:
    CStatic() = default;
    virtual BOOL Create(LPCSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                        UINT nID = 0xFFFF);

    HICON SetIcon(HICON hIcon);
    HICON GetIcon() const;
    HBITMAP SetBitmap(HBITMAP hBitmap);
    HBITMAP GetBitmap() const;

private:
    // Made by its own Create; the plain window's overloads stay out of reach.
    using CWnd::Create;
};
