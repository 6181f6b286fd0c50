#pragma once

#include "platform/core/String.h"
#include "platform/ui/framework/Bitmap.h"
#include "platform/ui/framework/Edit.h"
#include "platform/ui/gdi/Rect.h"

class CDC;

// An edit with a drop button in its own non-client strip, beside the text. The button shows a
// bitmap and acts like a push button; a click on it, F4 or Alt+Down runs OnButtonClicked, which
// by default tells the parent (BN_CLICKED). The currency edit derives from it.
class CGXBDropEdit : public CEdit
{
    DECLARE_DYNAMIC(CGXBDropEdit)

public:
    // State bits.
    static constexpr WORD kPressed = 0x01;
    static constexpr WORD kTracking = 0x02;     // the mouse is captured after a press on it
    static constexpr WORD kOnRight = 0x04;      // else on the left
    static constexpr WORD kHot = 0x08;          // the mouse is over it

    CGXBDropEdit();
    ~CGXBDropEdit() override;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) override;
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);

    // Loads the button's image in the current button colours; a name of 0 or an image that
    // does not load leaves the edit without a button. TRUE.
    BOOL SetButtonBitmap(LPCTSTR lpszResourceName);
    BOOL SetButtonBitmap(WORD nResourceId);
    // Removes the button.
    BOOL SetButtonBitmap();
    HBITMAP GetButtonBitmap() const;

    void SetButtonOnRight(BOOL bOnRight);
    BOOL IsButtonOnRight() const;
    // Pixels before the image and after it.
    void SetButtonMargins(WORD nLeading, WORD nTrailing);
    // Leading margin in the low word, trailing in the high word.
    DWORD GetButtonMargins() const;
    void InvalidateButton();

    // Whether a point lies on the button: in the edit's client coordinates when bClient, else
    // in screen coordinates.
    virtual BOOL HitTestButton(CPoint point, BOOL bClient);
    virtual void OnButtonClicked();
    // Face and image into a rectangle of the DC.
    virtual void DrawButton(CDC* pDC, CRect rect);
    // The embossed look of a disabled image over an area of the DC.
    void DrawDisabledImage(CDC* pDC, int x, int y, int nWidth, int nHeight);

protected:
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg void OnNcPaint();
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnCancelMode();
    afx_msg void OnNcMouseMove(UINT nHitTest, CPoint point);
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSysColorChange();

    DECLARE_MESSAGE_MAP()

    // In the parent's client coordinates, where the non-client area is laid out.
    CRect m_rcButton;
    CBitmap m_bmButton;
    // The image's resource, kept to load it again in new system colours: a name, or an id
    // while the name is empty; 0 for none.
    CString m_strResourceName;
    WORD m_nResourceId = 0;
    WORD m_wState = kOnRight;
    WORD m_nLeadingMargin = 1;
    WORD m_nTrailingMargin = 1;

private:
    BOOL HasButton() const;
    LPCTSTR ResourceName() const;
    BOOL LoadButtonImage();
    void RecalcFrame();
    // Ends a press: capture released, the face redrawn up.
    void EndTracking();
};
