#pragma once

#include "grid/controls/GXButton.h"

// A button that clicks at once when pressed and again while held, faster and faster: the
// base of a spin cell's arrows. The repeat runs on the mouse moves the grid reports while the
// button is down, timed by the platform clock.
class CGXArrowButton : public CGXButton
{
public:
    explicit CGXArrowButton(CGXControl* pComposite);

    // The first repeat waits this long; later ones start at kFastDelayMs and shrink by
    // kDelayStepMs to kShortestDelayMs.
    static constexpr DWORD kFirstDelayMs = 500;
    static constexpr DWORD kFastDelayMs = 150;
    static constexpr DWORD kDelayStepMs = 5;
    static constexpr DWORD kShortestDelayMs = 50;

    BOOL MouseMove(UINT nFlags, CPoint point) override;
    BOOL LButtonDown(UINT nFlags, CPoint point) override;
    BOOL LButtonUp(UINT nFlags, CPoint point) override;

protected:
    // The face and edge of both arrows, then a black triangle of one-pixel rows pointing up or
    // down; nothing unless the cell is active.
    void DrawArrow(CDC* pDC, BOOL bActive, BOOL bUp);

    DWORD m_dwLastClick = 0;    // GetTickCount of the last click
    DWORD m_dwDelayMs = kFirstDelayMs;
};
