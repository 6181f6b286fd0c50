#pragma once

#include "platform/ui/framework/Wnd.h"

class CGXGridCore;

// The pop-up that shows a cell's whole contents over the cell: a top-level tool window that
// never takes activation. The tip driver makes one per tip id and owns it. Clicks, moves and
// characters that reach it go on to the grid window, so the tip never stands in the way of the
// cell under it.
class CGXCellTipWnd : public CWnd
{
    DECLARE_DYNAMIC(CGXCellTipWnd)

public:
    CGXCellTipWnd(CGXGridCore* pGrid, int nTipId);
    ~CGXCellTipWnd() override;

    // Creates the hidden, empty window; FALSE when the window system refuses it.
    virtual BOOL CreateTipWnd();
    // Shows a hidden tip above every other window, without taking activation.
    virtual void ShowTip();
    virtual void HideTip();
    // The message being handled goes to the grid window: mouse messages with their point in
    // the grid window's client coordinates, characters unchanged.
    virtual void ForwardMouseMessage();
    virtual void ForwardKeyMessage();

    CGXGridCore* m_pGrid;    // not owned; its window receives the forwarded input
    int m_nTipId;            // 1 text, 2 picture

    // Deliberate: no save-under store. The screen cannot be read back on every desktop, and
    // hiding the tip lets the windows under it repaint themselves.

protected:
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    DECLARE_MESSAGE_MAP()
};
