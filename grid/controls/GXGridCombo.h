#pragma once

#include "platform/ui/framework/Brush.h"
#include "platform/ui/framework/Wnd.h"

class CListBox;

// The borderless pop-up that holds a combo cell's list while it is dropped down: a topmost
// tool window on the desktop in the library's pop-up class. It answers its list's colour
// queries with the cell's colours and hands the list's notifications to the combo's window.
class CGXGridCombo : public CWnd
{
    DECLARE_DYNAMIC(CGXGridCombo)

public:
    CGXGridCombo(CWnd* pOwner, UINT nID);
    ~CGXGridCombo() override;

    // The window at (rect.left - 1, rect.top), one pixel wider than the rectangle; FALSE
    // when the library's pop-up class is missing or the window cannot be made.
    using CWnd::Create;
    BOOL Create(const CRect& rect);

    // Takes the list over: it is deleted with this object.
    void SetListBox(CListBox* pListBox) { m_pListBox = pListBox; }
    CListBox* GetListBox() const { return m_pListBox; }
    CWnd* GetOwnerWnd() const { return m_pOwner; }
    UINT GetId() const { return m_nID; }

    // The colours the list is drawn in; the background brush follows them.
    void SetColors(COLORREF rgbText, COLORREF rgbBack);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CListBox* m_pListBox = nullptr;
    CWnd* m_pOwner;
    UINT m_nID;
    BOOL m_bColorsSet = FALSE;
    CBrush m_brush;
    COLORREF m_rgbText = RGB(0, 0, 0);
    COLORREF m_rgbBack = RGB(255, 255, 255);
};
