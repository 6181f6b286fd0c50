#pragma once

#include "platform/core/Object.h"
#include "platform/ui/gdi/Rect.h"
#include "platform/ui/gdi/WinDef.h"

class CDC;
class CGXBDateTimeCtrl;

// One part of a date-time control: a field, a literal, the spin or the drop button. Not a
// window: it owns a rectangle in the control, draws itself and turns keys and mouse events
// into notifications (code, field id, value) that the control's change rules act on. The
// control owns its gadgets.
class CGXBDTGadget : public CObject
{
    DECLARE_DYNAMIC(CGXBDTGadget)

public:
    // Style bits.
    static constexpr UINT kTakesFocus = 0x1;
    static constexpr UINT kTakesMouse = 0x2;
    static constexpr UINT kRightAligned = 0x4;    // not scrolled with the fields

    CGXBDTGadget() = default;
    ~CGXBDTGadget() override;
    CGXBDTGadget(const CGXBDTGadget&) = delete;
    CGXBDTGadget& operator=(const CGXBDTGadget&) = delete;

    BOOL Init(CGXBDateTimeCtrl* pCtrl, int nID);

    UINT GetStyle() const { return m_nStyle; }
    void SetStyle(UINT nStyle) { m_nStyle = nStyle; }
    int GetValue() const { return m_nValue; }
    void SetValue(int nValue) { m_nValue = nValue; }
    int GetID() const { return m_nID; }
    const CRect& GetRect() const { return m_rect; }
    void SetRect(const RECT& rect) { m_rect = rect; }
    BOOL IsFocused() const { return m_bFocus; }

    void Invalidate(BOOL bUpdate = FALSE);
    void CaptureMouse(BOOL bCapture);
    BOOL Notify(int nCode, int nID, int nValue);
    COLORREF GetBkColor() const;

    // Measures into the rectangle, at the origin; a bottom of -1 asks for the full height.
    virtual void CalcSize(CDC* pDC) = 0;
    virtual void Draw(CDC* pDC) = 0;
    // Only a gadget that takes the focus takes it; TRUE then.
    virtual BOOL SetFocus(BOOL bFocus);
    virtual void OnKeyDown(UINT nChar);
    virtual void OnChar(UINT nChar);
    virtual void OnLButtonDown(UINT nFlags, int x, int y);
    virtual void OnLButtonUp(UINT nFlags, int x, int y);
    virtual void OnMouseMove(UINT nFlags, int x, int y);
    virtual void OnCancelMode();
    virtual void OnTimer();
    virtual void OnSysColorChange();

protected:
    // End, Home, Up/+ and Down/- tell the control to set the field to its last or first value or
    // to step it; other keys do nothing.
    void NotifyStepKey(UINT nChar);

    // One thread timer at a time: a new start replaces the running one.
    BOOL StartTimer(UINT nDelayMs);
    void StopTimer();
    BOOL IsTimerRunning() const { return m_nTimerId != 0; }

    CRect m_rect;
    BOOL m_bFocus = FALSE;
    UINT m_nStyle = kTakesFocus;
    int m_nID = -1;
    int m_nValue = 0;
    CGXBDateTimeCtrl* m_pCtrl = nullptr;

private:
    static void CALLBACK TimerProc(HWND hWnd, UINT message, UINT_PTR nIDEvent, DWORD dwTime);
    UINT_PTR m_nTimerId = 0;
};
