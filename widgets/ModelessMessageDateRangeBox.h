#pragma once

#include "platform/ui/framework/Dialog.h"

// The one-line date-range label the graph views place beside the mouse. The application
// creates it once at start-up, hidden, and keeps it until exit; a view moves and relabels it as
// the mouse moves and hides it again. A click on it hides it.
class CModelessMessageDateRangeBox : public CDialog
{
public:
    // Creates the window at once, hidden, centred on its parent (the main window when null).
    explicit CModelessMessageDateRangeBox(CWnd* pParent = nullptr);

    // Sets the text, puts the window's top left corner at the screen point and shows it.
    void ShowAt(const CString& text, CPoint screenPoint);
    void Hide();

protected:
    void OnLButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};
