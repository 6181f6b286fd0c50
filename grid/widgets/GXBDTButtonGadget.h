#pragma once

#include "grid/widgets/GXBDTGadget.h"
#include "platform/ui/framework/Bitmap.h"

// The drop button of a date-time control, at its right end: a push button with an arrow
// bitmap; a click on it opens the control's drop-down calendar.
class CGXBDTButtonGadget : public CGXBDTGadget
{
    DECLARE_DYNAMIC(CGXBDTButtonGadget)

public:
    static constexpr DWORD kTracking = 0x1;
    static constexpr DWORD kPressed = 0x2;
    static constexpr int kWidth = 16;

    CGXBDTButtonGadget();

    // FALSE, keeping no id, when the bitmap does not load; the button then draws without it.
    BOOL Init(CGXBDateTimeCtrl* pCtrl, UINT nBitmapId, int nID);

    void CalcSize(CDC* pDC) override;
    void Draw(CDC* pDC) override;
    void OnLButtonDown(UINT nFlags, int x, int y) override;
    void OnLButtonUp(UINT nFlags, int x, int y) override;
    void OnMouseMove(UINT nFlags, int x, int y) override;
    void OnCancelMode() override;
    void OnSysColorChange() override;

    DWORD GetState() const { return m_nState; }
    BOOL HasBitmap() const { return m_bitmap.GetSafeHandle() != nullptr; }

protected:
    BOOL LoadImage();

    DWORD m_nState = 0;
    CBitmap m_bitmap;
    UINT m_nBitmapId = 0;
};
