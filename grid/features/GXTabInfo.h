#pragma once

#include "platform/core/Object.h"
#include "platform/core/String.h"
#include "platform/core/Types.h"
#include "platform/ui/framework/Brush.h"
#include "platform/ui/window/WinPaint.h"

class CWnd;

// One tab of a tab beam: its label and measured width, the sheet window it shows (deleted
// with the tab when the tab owns it), the inserter's value, the sheet's scroll state kept by
// the tab window while the sheet is hidden, and the tab's own colours. The beam owns its tabs.
class CGXTabInfo : public CObject
{
    DECLARE_DYNAMIC(CGXTabInfo)

public:
    // Colour flags: the tab has its own background, its own selected colour.
    static constexpr UINT kOwnBkColor = 1;
    static constexpr UINT kOwnSelColor = 2;

    CGXTabInfo();
    ~CGXTabInfo() override;
    CGXTabInfo(const CGXTabInfo&) = delete;
    CGXTabInfo& operator=(const CGXTabInfo&) = delete;

    // Sets a colour and makes its brush anew.
    void SetBkColor(COLORREF color);
    void SetSelColor(COLORREF color);

    int nWidth = 60;            // label width in pixels
    CString sLabel;
    BOOL bMarked = FALSE;       // part of a multiple selection
    CWnd* pExtra = nullptr;     // the sheet window
    BOOL bDeleteExtra = FALSE;  // the tab deletes the window with itself
    LPARAM lUserValue = 0;

    // The sheet's scroll state while it is not the active sheet.
    SCROLLINFO sbInfoVert{};
    SCROLLINFO sbInfoHorz{};
    int nVertPos = 0;
    int nHorzPos = 0;

    COLORREF clrBk = 0;
    COLORREF clrSel = 0;
    CBrush brBk;
    CBrush brSel;
    BOOL bHot = FALSE;          // the pointer is over the tab
    UINT nColorFlags = 0;
};
