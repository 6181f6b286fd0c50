#pragma once

#include "platform/ui/framework/View.h"

// The right pane where an analysis has no view for the chosen members: one centred line saying
// so. It turns its redrawing off for 100 ms after its initial update, so the pane shows its
// text once, after the splitter and the bar have settled, instead of flickering.
class CViewNoAggregation : public CView
{
    DECLARE_DYNCREATE(CViewNoAggregation)

public:
    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;

    void BeginDeferredRedraw();
    void EndDeferredRedraw();

    BOOL IsReady() const { return m_nReady != 0; }
    // The timer that ends the pause; 0 when none runs.
    UINT_PTR GetRedrawTimer() const { return m_nRedrawTimer; }

    static constexpr UINT_PTR kRedrawTimerId = 1;
    static constexpr UINT kRedrawPauseMs = 100;

protected:
    // Draws one line centred in the client rectangle.
    void DrawCentredLine(CDC* pDC, const CString& text);

    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

private:
    int m_nReady = 0;
    UINT_PTR m_nRedrawTimer = 0;
};
