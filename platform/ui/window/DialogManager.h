#pragma once

// Inside platform/ui only: what the dialog manager keeps for a dialog or dialog bar, shared by
// the template code, the dialog class and the controls.

#include "platform/ui/gdi/Rect.h"
#include "platform/ui/window/WinDialog.h"

namespace UiDialogs {

// Registers the dialog class and the predefined control classes (once).
void EnsureClasses();

// The font and base units of the template a window's controls came from (MapDialogRect,
// WM_GETFONT of a dialog).
void SetDialogFont(HWND hWnd, HFONT hFont, CSize baseUnits);
HFONT DialogFont(HWND hWnd);

// Moves the focus to a control as the dialog keys do: an edit that takes a selection gets its
// whole text selected.
void FocusControl(HWND hDlg, HWND hCtl);

// The dialog's end: EndDialog marks it, the modal loop of its owner watches.
bool IsEnded(HWND hDlg);
INT_PTR Result(HWND hDlg);

// A dialog about to run its modal loop, not shown yet: the desktop keeps the keyboard and the
// activation from its owner chain for as long as it is up, as the disabled owner does.
void MarkModal(HWND hDlg);

} // namespace UiDialogs
