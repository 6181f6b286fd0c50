#pragma once

#include "platform/core/String.h"
#include "platform/ui/gdi/WinDef.h"

class CWnd;

// The framework's prompts of data exchange (texts in resources/Strings.cpp).
#define AFX_IDP_PARSE_INT 0xF110            // 61712 "Please enter an integer."
#define AFX_IDP_PARSE_REAL 0xF111           // 61713 "Please enter a number."
#define AFX_IDP_PARSE_INT_RANGE 0xF112      // 61714 "Please enter an integer between %1 and %2."
#define AFX_IDP_PARSE_STRING_SIZE 0xF114    // 61716 "Please enter no more than %1 characters."

// One run of a dialog's DoDataExchange: loading the controls from the members
// (m_bSaveAndValidate FALSE) or taking and checking them (TRUE). A value that fails its check
// has been reported to the user; Fail then puts the focus on the control and ends the run with
// a CUserException, which UpdateData catches.
class CDataExchange
{
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    HWND m_hWndLastControl = nullptr;
    BOOL m_bEditLastControl = FALSE;

    HWND PrepareCtrl(int nIDC);
    HWND PrepareEditCtrl(int nIDC);
    [[noreturn]] void Fail();
};

// Text and numbers in edits. Integers are decimal; a float shows 6 significant digits, a
// double 15. A text that is no number of the member's type (or out of its range) is refused
// with 61712 (integers) or 61713 (floating point).
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value);
void DDX_Text(CDataExchange* pDX, int nIDC, short& value);
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
void DDX_Text(CDataExchange* pDX, int nIDC, float& value);
void DDX_Text(CDataExchange* pDX, int nIDC, double& value);

// Buttons: a check box's state (0, 1, 2); the index of the checked radio button of the group
// that starts at nIDC (-1: none).
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);

// Combo and list boxes: the selected index, or the text (selected by prefix, or exactly).
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value);
void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value);
void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value);
void DDX_LBStringExact(CDataExchange* pDX, int nIDC, CString& value);

// Attaches a control object to the dialog's control (once, by subclassing).
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

// Limits an edit to nChars on load; refuses a longer text on save.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars);
// Refuses an integer outside minVal..maxVal on save, with 61714.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
