#pragma once

#include "platform/ui/framework/View.h"

class CGXPrintDevice;
class CPrintInfo;
class CSplitterWnd;

// A document view with printer settings of its own: the base of the grid view. It answers the
// tab window's messages and routes print setup and print preparation through the print-device
// feature when one is installed, else through the framework's printing.
class CGXView : public CView
{
    DECLARE_DYNAMIC(CGXView)

public:
    CGXView();
    ~CGXView() override;
    CGXView(const CGXView&) = delete;
    CGXView& operator=(const CGXView&) = delete;

    CGXPrintDevice* GetPrintDevice() const { return m_pPD; }
    // Deletes the device held before when it was owned, then keeps the new one and the flag.
    void SetPrintDevice(CGXPrintDevice* pPD, BOOL bMustDelete = TRUE);

    // After the view's printer settings were accepted (print setup confirmed, or printing
    // prepared through the print-device feature).
    virtual void OnPrintDeviceChanged();

    void OnInitialUpdate() override;
    CScrollBar* GetScrollBarCtrl(int nBar) const override;
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    // Through the print-device feature when installed (FALSE: printing does not start), else
    // the framework's print dialog. Hides CView's.
    BOOL DoPreparePrinting(CPrintInfo* pInfo);

    // The splitter the window is a pane of (its direct parent), or NULL; unless bAnyState,
    // also NULL when an ancestor is minimised.
    static CSplitterWnd* GetParentSplitter(const CWnd* pWnd, BOOL bAnyState);
    // The same, only when that splitter splits on demand (SPLS_DYNAMIC_SPLIT).
    static CSplitterWnd* GetParentDynamicSplitter(const CWnd* pWnd, BOOL bAnyState);
    // A pane's index in its splitter: 16 * row + column.
    static int GetPaneIndex(const CWnd* pWnd);

protected:
    afx_msg void OnFilePrintSetup();
    afx_msg LRESULT OnTabWndCanActivateMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnTabWndActivateMsg(WPARAM wParam, LPARAM lParam);

    BOOL m_bOwnPD = FALSE;
    CGXPrintDevice* m_pPD = nullptr;

    DECLARE_MESSAGE_MAP()
};

// Messages the tab window sends its sheets: may the sheet be activated (answer nonzero: yes),
// the sheet was activated (wParam: the flag), may it be left (answer TRUE: no), a navigation
// code (wParam) with its value (lParam), and the paint lock (wParam).
constexpr UINT kGXTabWndCanActivate = 0x790;
constexpr UINT kGXTabWndActivate = 0x791;
constexpr UINT kGXTabWndCanDeactivate = 0x792;
constexpr UINT kGXTabWndNotify = 0x7A3;
constexpr UINT kGXLockPaint = 0x7CB;
