#pragma once

#include "platform/ui/framework/Dialog.h"

// A two-line message with a caption that the cable firmware update shows while it works,
// without stopping the user. The application creates it once at start-up, hidden, and keeps
// it until exit; callers show it, change its texts and hide it. A click on it hides it.
class CModelessMessageBox : public CDialog
{
public:
    // Creates the window at once, hidden, centred on its parent (the main window when null).
    explicit CModelessMessageBox(CWnd* pParent = nullptr);

    // Sets the two lines and the caption, shows the window and repaints it at once.
    void ShowMessage(const CString& line1, const CString& line2, const CString& caption);
    void Hide();

protected:
    void OnLButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};

// Moves a window so that its centre lies on its parent's (or, without one, the main
// window's), keeping its size and place in the Z order. The modeless boxes share it.
void CenterOnParentWindow(CWnd& wnd, CWnd* pParent);
