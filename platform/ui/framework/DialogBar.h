#pragma once

#include "platform/ui/framework/ControlBar.h"

// A control bar whose contents are the controls of a dialog template, laid out in the
// template's dialog units. It takes the template's height (or width, standing on a side) and
// stretches along its edge. The controls' notifications that the bar does not handle go to
// its owner frame; at idle time push buttons whose command nobody handles are disabled.
class CDialogBar : public CControlBar
{
    DECLARE_DYNAMIC(CDialogBar)

public:
    CDialogBar();
    ~CDialogBar() override;

    // nStyle: the CBRS_ style (alignment, borders) plus window styles; the bar is visible
    // once made. FALSE when the template is missing or a control cannot be made.
    virtual BOOL Create(CWnd* pParentWnd, LPCSTR lpszTemplateName, UINT nStyle, UINT nID);
    BOOL Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID);

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

    CSize m_sizeDefault{0, 0};

private:
    // Made by its own Create; the plain window's overloads stay out of reach.
    using CWnd::Create;
};
