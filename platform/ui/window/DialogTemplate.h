#pragma once

#include "platform/ui/gdi/Rect.h"
#include "platform/ui/window/WinDialog.h"

#include <span>
#include <vector>

// One control of a dialog template: its window class ("button", "edit", "static", "listbox",
// "combobox", a common control or a class the program registered), text, id, position and
// size in dialog units, and styles (WS_CHILD is implied).
struct CDialogItemTemplate
{
    LPCSTR lpszClass;
    LPCSTR lpszText;    // nullptr: no text
    UINT nID;
    short x, y, cx, cy;
    DWORD style;
    DWORD exStyle = 0;
};

// A dialog resource as data: the resources of the program declare these and register them by
// id; dialogs and dialog bars are built from them. Positions and sizes are in dialog units,
// whose size in pixels follows from the template's font (the dialog's base units).
struct CDialogTemplate
{
    UINT nID;
    DWORD style;
    DWORD exStyle;
    short x, y, cx, cy;
    LPCSTR lpszCaption;
    LPCSTR lpszFaceName;    // nullptr: "MS Sans Serif"
    WORD wPointSize;        // 0: 8 points
    std::vector<CDialogItemTemplate> items;
    LPCSTR lpszClass = nullptr;    // nullptr: the dialog class "#32770"
};

// Makes templates findable by id (MAKEINTRESOURCE) for CDialog, CDialogBar and
// CreateDialogParam. The templates must outlive their use (static tables). A later template
// with the same id replaces the earlier one.
void AfxRegisterDialogTemplates(std::span<const CDialogTemplate> templates);
void AfxRegisterDialogTemplate(const CDialogTemplate* pTemplate);
// The template of that name (an id made with MAKEINTRESOURCE), or nullptr.
const CDialogTemplate* AfxFindDialogTemplate(LPCSTR lpszTemplateName);

// The font a template asks for (shared, never deleted: templates share their fonts).
HFONT AfxGetDialogTemplateFont(const CDialogTemplate& dlgTemplate);
// The dialog base units of that font: the average character width (cx) and the character
// height (cy) in pixels; 4 horizontal and 8 vertical dialog units make one of each.
CSize AfxGetDialogBaseUnits(HFONT hFont);
// Dialog units to pixels with those base units, each edge rounded as MulDiv rounds
// (MapDialogRect).
CRect AfxDialogUnitsToPixels(const CRect& rectDlu, CSize baseUnits);
// The client size of a window built from the template, in pixels.
CSize AfxGetDialogTemplateSize(const CDialogTemplate& dlgTemplate);

// Creates the template's controls as children of hWndParent (a dialog or a dialog bar) in the
// template's order, which is also their tab order, gives each the template's font (WM_SETFONT)
// and lets MapDialogRect on hWndParent use the template's base units. FALSE when a control
// could not be created (those already made stay).
BOOL AfxCreateDialogControls(HWND hWndParent, const CDialogTemplate& dlgTemplate);

// Where a top-level dialog made from the template goes: styles and the window rectangle in
// screen coordinates (x, y counted from the owner's client area; DS_CENTER centres it).
struct CDialogPlacement
{
    DWORD style;
    DWORD exStyle;
    CRect rect;
};
CDialogPlacement AfxGetDialogPlacement(const CDialogTemplate& dlgTemplate, HWND hWndOwner);

// The last steps of making a dialog once its window exists (hidden): its controls, its font,
// WM_INITDIALOG (wParam: the first tab stop, which gets the focus when the answer is TRUE),
// then showing it when the template says WS_VISIBLE. FALSE when the controls failed.
BOOL AfxInitDialogWindow(HWND hDlg, const CDialogTemplate& dlgTemplate, LPARAM lParamInit,
                         BOOL bShow);

// Tests drive a modal dialog, and the dialogs it opens in turn, as a user would: the hook runs
// with the dialog and its template id right after its WM_INITDIALOG, before it shows or its
// modal loop starts. nullptr removes it; the previous hook is returned.
using AfxInitDialogHook = void (*)(HWND hDlg, UINT nIDTemplate);
AfxInitDialogHook AfxSetInitDialogHook(AfxInitDialogHook hook);
