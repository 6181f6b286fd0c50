#include "platform/ui/framework/DataExchange.h"

#include "platform/core/Exception.h"
#include "platform/ui/window/UiServices.h"
#include "platform/ui/window/WinDialog.h"
#include "platform/ui/framework/Wnd.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd)
{
}

HWND CDataExchange::PrepareCtrl(int nIDC)
{
    const HWND h = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
    // A missing control is a mistake of the dialog's code, not of the user.
    ASSERT(h != nullptr);
    m_hWndLastControl = h;
    m_bEditLastControl = FALSE;
    return h;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC)
{
    const HWND h = PrepareCtrl(nIDC);
    m_bEditLastControl = TRUE;
    return h;
}

void CWnd::DoDataExchange(CDataExchange*)
{
}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (CUserException* e) {
        // The user has been told; the controls stay as they are.
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

void CDataExchange::Fail()
{
    if (m_bSaveAndValidate && m_hWndLastControl != nullptr && ::IsWindow(m_hWndLastControl)) {
        // The control with the bad value gets the focus, its text selected.
        ::SetFocus(m_hWndLastControl);
        if (m_bEditLastControl)
            ::SendMessage(m_hWndLastControl, EM_SETSEL, 0, -1);
    }
    AfxThrowUserException();
}

namespace {

CString WindowText(HWND h)
{
    CString text;
    if (h == nullptr)
        return text;
    const int length = ::GetWindowTextLength(h);
    ::GetWindowText(h, text.GetBuffer(length), length + 1);
    text.ReleaseBuffer();
    return text;
}

// The text between leading and trailing blanks, as the number scanners take it.
std::string Trimmed(const CString& text)
{
    std::string s = text.GetString();
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

// A whole decimal integer within [lo, hi]; false for anything else (empty, trailing
// characters, overflow).
bool ParseInteger(const CString& text, long long lo, long long hi, long long& value)
{
    const std::string s = Trimmed(text);
    if (s.empty())
        return false;
    // Deliberate: an unsigned member refuses a minus sign rather than wrapping it round.
    if (lo >= 0 && s[0] == '-')
        return false;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    if (end == s.c_str() || *end != '\0' || errno == ERANGE || v < lo || v > hi)
        return false;
    value = v;
    return true;
}

bool ParseReal(const CString& text, double hi, double& value)
{
    const std::string s = Trimmed(text);
    if (s.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(s.c_str(), &end);
    if (end == s.c_str() || *end != '\0' || !std::isfinite(v) || std::fabs(v) > hi)
        return false;
    value = v;
    return true;
}

template <class T>
void TextInteger(CDataExchange* pDX, int nIDC, T& value, const char* format)
{
    const HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        long long v = 0;
        if (!ParseInteger(WindowText(h), std::numeric_limits<T>::min(),
                          std::numeric_limits<T>::max(), v)) {
            AfxMessageBox(AFX_IDP_PARSE_INT, MB_ICONEXCLAMATION);
            pDX->Fail();
        }
        value = static_cast<T>(v);
        return;
    }
    char text[32];
    if constexpr (std::numeric_limits<T>::is_signed)
        std::snprintf(text, sizeof text, format, static_cast<long long>(value));
    else
        std::snprintf(text, sizeof text, format, static_cast<unsigned long long>(value));
    ::SetWindowText(h, text);
}

template <class T>
void TextReal(CDataExchange* pDX, int nIDC, T& value, int digits)
{
    const HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        double v = 0;
        if (!ParseReal(WindowText(h), static_cast<double>(std::numeric_limits<T>::max()), v)) {
            AfxMessageBox(AFX_IDP_PARSE_REAL, MB_ICONEXCLAMATION);
            pDX->Fail();
        }
        value = static_cast<T>(v);
        return;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
    ::SetWindowText(h, text);
}

} // namespace

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    const HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = WindowText(h);
    else
        ::SetWindowText(h, value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value) { TextInteger(pDX, nIDC, value, "%llu"); }
void DDX_Text(CDataExchange* pDX, int nIDC, short& value) { TextInteger(pDX, nIDC, value, "%lld"); }
void DDX_Text(CDataExchange* pDX, int nIDC, int& value) { TextInteger(pDX, nIDC, value, "%lld"); }
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) { TextInteger(pDX, nIDC, value, "%llu"); }
void DDX_Text(CDataExchange* pDX, int nIDC, float& value) { TextReal(pDX, nIDC, value, FLT_DIG); }
void DDX_Text(CDataExchange* pDX, int nIDC, double& value) { TextReal(pDX, nIDC, value, DBL_DIG); }

void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    const HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessage(h, BM_GETCHECK, 0, 0));
    else
        ::SendMessage(h, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = -1;
    // The group: this button and the radio buttons after it up to the next WS_GROUP.
    for (int index = 0; h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) {
        if (index > 0 && (static_cast<DWORD>(::GetWindowLong(h, GWL_STYLE)) & WS_GROUP))
            break;
        if (!(::SendMessage(h, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON))
            continue;
        if (pDX->m_bSaveAndValidate) {
            if (::SendMessage(h, BM_GETCHECK, 0, 0) != 0 && value < 0)
                value = index;
        } else {
            ::SendMessage(h, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        ++index;
    }
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    const HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessage(h, CB_GETCURSEL, 0, 0));
    else
        ::SendMessage(h, CB_SETCURSEL, static_cast<WPARAM>(static_cast<INT_PTR>(index)), 0);
}

namespace {

void ComboString(CDataExchange* pDX, int nIDC, CString& value, UINT findMessage)
{
    const HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = WindowText(h);
        return;
    }
    const auto found = static_cast<int>(::SendMessage(
        h, findMessage, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString())));
    if (found != CB_ERR) {
        ::SendMessage(h, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
        return;
    }
    // Not in the list: a drop-down shows the text in its field; a drop-down list cannot.
    if ((static_cast<DWORD>(::GetWindowLong(h, GWL_STYLE)) & 3u) != CBS_DROPDOWNLIST)
        ::SetWindowText(h, value);
}

void ListString(CDataExchange* pDX, int nIDC, CString& value, UINT findMessage)
{
    const HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        const auto index = static_cast<int>(::SendMessage(h, LB_GETCURSEL, 0, 0));
        value.Empty();
        if (index >= 0) {
            const auto length = static_cast<int>(::SendMessage(h, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0));
            ::SendMessage(h, LB_GETTEXT, static_cast<WPARAM>(index),
                          reinterpret_cast<LPARAM>(value.GetBuffer(length)));
            value.ReleaseBuffer();
        }
        return;
    }
    const auto found = static_cast<int>(::SendMessage(
        h, findMessage, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString())));
    ::SendMessage(h, LB_SETCURSEL, static_cast<WPARAM>(static_cast<INT_PTR>(found)), 0);
}

} // namespace

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value)
{
    ComboString(pDX, nIDC, value, CB_FINDSTRING);
}

void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value)
{
    ComboString(pDX, nIDC, value, CB_FINDSTRINGEXACT);
}

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    const HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessage(h, LB_GETCURSEL, 0, 0));
    else
        ::SendMessage(h, LB_SETCURSEL, static_cast<WPARAM>(static_cast<INT_PTR>(index)), 0);
}

void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value)
{
    ListString(pDX, nIDC, value, LB_FINDSTRING);
}

void DDX_LBStringExact(CDataExchange* pDX, int nIDC, CString& value)
{
    ListString(pDX, nIDC, value, LB_FINDSTRINGEXACT);
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    if (rControl.m_hWnd != nullptr)
        return;
    const HWND h = pDX->PrepareCtrl(nIDC);
    if (h == nullptr || !rControl.SubclassWindow(h))
        AfxThrowNotSupportedException();
}

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars)
{
    if (!pDX->m_bSaveAndValidate) {
        // On load the control itself is limited: an edit, or the edit field of a combo box.
        if (pDX->m_hWndLastControl != nullptr)
            ::SendMessage(pDX->m_hWndLastControl,
                          pDX->m_bEditLastControl ? EM_LIMITTEXT : CB_LIMITTEXT,
                          static_cast<WPARAM>(nChars), 0);
        return;
    }
    if (value.GetLength() <= nChars)
        return;
    CString prompt;
    prompt.LoadString(AFX_IDP_PARSE_STRING_SIZE);
    char count[16];
    std::snprintf(count, sizeof count, "%d", nChars);
    prompt.Replace("%1", count);
    AfxMessageBox(prompt, MB_ICONEXCLAMATION, AFX_IDP_PARSE_STRING_SIZE);
    pDX->Fail();
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal)
{
    if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal))
        return;
    CString prompt;
    prompt.LoadString(AFX_IDP_PARSE_INT_RANGE);
    char bound[16];
    std::snprintf(bound, sizeof bound, "%d", minVal);
    prompt.Replace("%1", bound);
    std::snprintf(bound, sizeof bound, "%d", maxVal);
    prompt.Replace("%2", bound);
    AfxMessageBox(prompt, MB_ICONEXCLAMATION, AFX_IDP_PARSE_INT_RANGE);
    pDX->Fail();
}
