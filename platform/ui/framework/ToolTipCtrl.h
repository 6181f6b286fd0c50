#pragma once

#include "platform/ui/controls/CommCtrl.h"
#include "platform/ui/framework/Wnd.h"

// A tool tip ("tooltips_class32" pop-up owned by the window that creates it): tools are
// rectangles of windows, or whole windows (id 0), each with a text, a string-table id or
// LPSTR_TEXTCALLBACK (asked from the tool's window with TTN_GETDISPINFO). The tool windows hand
// their mouse messages to RelayEvent; a pointer resting in a tool for the initial delay shows
// the text, a press, leaving the tool or the autopop delay hides it.
class CToolTipCtrl : public CWnd
{
    DECLARE_DYNAMIC(CToolTipCtrl)

public:
    CToolTipCtrl() = default;
    virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);

    BOOL AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool = nullptr, UINT_PTR nIDTool = 0);
    BOOL AddTool(CWnd* pWnd, LPCSTR lpszText = LPSTR_TEXTCALLBACK, LPCRECT lpRectTool = nullptr,
                 UINT_PTR nIDTool = 0);
    void DelTool(CWnd* pWnd, UINT_PTR nIDTool = 0);
    void SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect);
    void UpdateTipText(LPCSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool = 0);
    void UpdateTipText(UINT nIDText, CWnd* pWnd, UINT_PTR nIDTool = 0);
    void Activate(BOOL bActivate);
    void RelayEvent(LPMSG lpMsg);
    void Pop();

    // TTDT_AUTOMATIC: the initial delay as given, the autopop delay ten times it and the
    // reshow delay a fifth; -1 puts back the defaults, which follow the double-click time.
    void SetDelayTime(UINT nDelay);
    void SetDelayTime(DWORD dwDuration, int iTime);
    int GetDelayTime(DWORD dwDuration) const;
    // -1: no maximum, the text stays on one line; otherwise it wraps at that width.
    int SetMaxTipWidth(int iWidth);
    int GetMaxTipWidth() const;

private:
    void FillInToolInfo(TOOLINFO& ti, CWnd* pWnd, UINT_PTR nIDTool) const;

    // Made by its own Create; the plain window's overloads stay out of reach.
    using CWnd::Create;
};
