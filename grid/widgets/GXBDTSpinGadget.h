#pragma once

#include "grid/widgets/GXBDTGadget.h"

// The spin button of a date-time control, at its right end. A press on either half steps the
// current field at once; held, it repeats after a first delay, with larger steps the longer
// it is held.
class CGXBDTSpinGadget : public CGXBDTGadget
{
    DECLARE_DYNAMIC(CGXBDTSpinGadget)

public:
    // State bits.
    static constexpr DWORD kUpPressed = 0x01;
    static constexpr DWORD kDownPressed = 0x02;
    static constexpr DWORD kTrackingUp = 0x04;
    static constexpr DWORD kTrackingDown = 0x08;
    static constexpr DWORD kTimerRunning = 0x10;
    static constexpr DWORD kFirstDelay = 0x20;
    static constexpr int kWidth = 16;

    CGXBDTSpinGadget();

    void CalcSize(CDC* pDC) override;
    void Draw(CDC* pDC) override;
    void OnLButtonDown(UINT nFlags, int x, int y) override;
    void OnLButtonUp(UINT nFlags, int x, int y) override;
    void OnMouseMove(UINT nFlags, int x, int y) override;
    void OnCancelMode() override;
    void OnTimer() override;

    virtual int GetInitialDelay() const;
    virtual int GetRepeatDelay() const;

    // -1 outside, 0 the upper half, 1 the lower half.
    int HitTest(int x, int y) const;
    DWORD GetState() const { return m_nState; }
    static void DrawSpinButton(CDC* pDC, const CRect& rect, BOOL bDown, BOOL bPressed);

protected:
    void EndTracking();

    DWORD m_nState = 0;
    int m_nRepeatCount = 0;
};
