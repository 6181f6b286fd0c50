/*
 * A keypad calculator window that works strictly from left to right, without operator precedence.
 * PrepareWindow makes the buttons and fonts and lays them out before the window exists, because
 * the layout decides the window's size. Keys and typed characters go through PressButton, mouse
 * clicks through OnLButtonUp, and both reach ExecuteKey, which edits the entry or runs an
 * operation and invalidates the display. m_strDisplay holds the entry or result as text,
 * m_dAccumulator the left operand, m_nPendingOp the operation waiting for its right operand, and
 * m_bNewEntry says that the next digit starts afresh. Once kError is set, only the two clear
 * commands are accepted.
 */
#include "grid/widgets/GXBCalculator.h"

#include "grid/engine/GXDrawingAndFormatting.h"
#include "grid/engine/GXKeyState.h"
#include "grid/engine/GXSysColors.h"
#include "grid/widgets/GXBPopupCalculator.h"
#include "grid/widgets/VisualStyles.h"
#include "platform/core/LocaleInfo.h"
#include "platform/core/MulDiv.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/window/Environment.h"
#include "platform/ui/window/UiServices.h"
#include "platform/ui/window/WinDialog.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <vector>

// WM_MOUSELEAVE has no entry in the map; OnWndMsg deals with it before the map is searched.
IMPLEMENT_DYNAMIC(CGXBCalculator, CWnd)

BEGIN_MESSAGE_MAP(CGXBCalculator, CWnd)
    ON_WM_PAINT()
    ON_WM_NCCALCSIZE()
    ON_WM_NCPAINT()
    ON_WM_GETDLGCODE()
    ON_WM_KEYDOWN()
    ON_WM_CHAR()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_CANCELMODE()
    ON_WM_SYSCOLORCHANGE()
END_MESSAGE_MAP()

namespace {

// The widest integer part a result may have, whatever the display holds.
constexpr int kMaxIntegerDigits = 13;

// A screen DC for measuring, given back when it goes.
class CScreenDC : public CDC
{
public:
    CScreenDC() { Attach(::GetDC(nullptr)); }
    ~CScreenDC() override
    {
        // Detached first, because a DC from GetDC must be released, not deleted as the base class
        // would do.
        if (const HDC hdc = Detach(); hdc != nullptr)
            ::ReleaseDC(nullptr, hdc);
    }
};

// The value as "%.Nf" writes it in the "C" locale, whatever the process locale says. The
// largest doubles have more than 300 integer digits: the buffer grows to what is needed.
std::string FormatFixed(double value, int precision)
{
    // A double has at most 309 integer digits, so 330 on top of the precision leaves room for sign
    // and point. ShowResult passes no negative precision.
    std::vector<char> buffer(static_cast<std::size_t>(precision) + 330);
    for (;;) {
        const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                             std::chars_format::fixed, precision);
        if (ec == std::errc())
            return std::string(buffer.data(), end);
        buffer.resize(buffer.size() * 2);
    }
}

// Falls back to the system font when there is no font or it cannot be described.
LOGFONT LogFontOf(HFONT hFont)
{
    LOGFONT lf{};
    if (hFont == nullptr || ::GetObject(hFont, sizeof lf, &lf) == 0)
        ::GetObject(::GetStockObject(SYSTEM_FONT), sizeof lf, &lf);
    return lf;
}

} // namespace

CGXBCalculator::CGXBCalculator() = default;

CGXBCalculator::~CGXBCalculator()
{
    // The array holds plain pointers made in CreateButtons, so they are deleted here.
    for (INT_PTR i = 0; i < m_buttons.GetSize(); ++i)
        delete m_buttons[i];
    m_buttons.RemoveAll();
}

// Both classes are registered before either result is tested, so a failure of the first does not
// skip the second.
BOOL CGXBCalculator::RegisterWindowClasses()
{
    const HCURSOR cursor = GXGetSysColors()->m_hcurArrow;
    const BOOL plain = AfxRegisterWndClass(0, cursor) != nullptr;
    const BOOL popup = AfxRegisterWndClass(CS_SAVEBITS, cursor) != nullptr;
    return plain && popup ? TRUE : FALSE;
}

// A window answers WM_GETFONT with null while it uses the system font. The handle returned is not
// the caller's to delete.
HFONT CGXBCalculator::FontOf(CWnd* pWnd)
{
    HFONT hFont = nullptr;
    if (pWnd != nullptr && pWnd->GetSafeHwnd() != nullptr)
        hFont = reinterpret_cast<HFONT>(pWnd->SendMessage(WM_GETFONT));
    return hFont != nullptr ? hFont : static_cast<HFONT>(::GetStockObject(SYSTEM_FONT));
}

// Returns the outer window size and may change both styles, so the caller must create the window
// with the changed values. The separator comes first, since the separator key's label and the
// layout's measuring use it.
CSize CGXBCalculator::PrepareWindow(DWORD& dwExStyle, DWORD& dwStyle, CWnd* pParentWnd)
{
    if (m_strSeparator.IsEmpty())
        GetDecimalSeparator(m_strSeparator);
    GXGetSysColors()->UpdateSysColors();
    // A value set before the window existed survives this, as Clear respects kValueBeforeCreate.
    Clear();

    // OnNcPaint draws this border itself; a system border would come on top of it.
    if (dwStyle & kStyleOwnBorder) {
        dwExStyle &= ~static_cast<DWORD>(WS_EX_CLIENTEDGE | WS_EX_STATICEDGE);
        dwStyle &= ~static_cast<DWORD>(WS_BORDER);
    }
    // Buttons and display font are made once, so a second call, as from CreatePopup followed by
    // Create, reuses them.
    if (m_buttons.GetSize() == 0)
        CreateButtons(pParentWnd);
    if (m_fontDisplay.GetSafeHandle() == nullptr)
        CreateFonts(pParentWnd);

    // Needs the button units from CreateButtons and the display height from CreateFonts.
    const CSize client = Layout(dwStyle);
    CRect rc(0, 0, client.cx, client.cy);
    ::AdjustWindowRectEx(&rc, dwStyle, FALSE, dwExStyle);
    CSize size = rc.Size();
    // Two pixels on each side, which OnNcCalcSize takes off again.
    if (dwStyle & kStyleOwnBorder)
        size += CSize(4, 4);
    return size;
}

BOOL CGXBCalculator::Create(DWORD dwExStyle, DWORD dwStyle, int x, int y, CWnd* pParentWnd,
                            UINT nID, LPVOID lpParam)
{
    const CSize size = PrepareWindow(dwExStyle, dwStyle, pParentWnd);
    LPCSTR lpszClass = AfxRegisterWndClass(GetClassStyle(), GXGetSysColors()->m_hcurArrow,
                                           nullptr, nullptr);
    if (!CreateEx(dwExStyle, lpszClass, "", dwStyle, x, y, size.cx, size.cy,
                  pParentWnd != nullptr ? pParentWnd->GetSafeHwnd() : nullptr,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam))
        return FALSE;
    // A value set before the window existed was formatted without knowing the display; now
    // that its width is known, the value is shown in it (or as an error when it cannot be).
    if (m_nState & kValueBeforeCreate) {
        // ShowResult can set kError but does not clear it, so the old error has to go first.
        m_nState &= ~(kValueBeforeCreate | kError);
        ShowResult();
    }
    return TRUE;
}

BOOL CGXBCalculator::Create(DWORD dwStyle, int x, int y, CWnd* pParentWnd, UINT nID,
                            LPVOID lpParam)
{
    return Create(0, dwStyle | WS_CHILD, x, y, pParentWnd, nID, lpParam);
}

// Opens below the anchor with left edges aligned, and flips to the other side where the monitor's
// work area would be overrun. The size is needed before the window is made, so PrepareWindow runs
// on copies of the styles and Create runs it again on the original ones.
BOOL CGXBCalculator::CreatePopup(DWORD dwExStyle, DWORD dwStyle, const RECT& rcAnchor,
                                 CWnd* pParentWnd, LPVOID lpParam)
{
    DWORD exStyle = dwExStyle;
    DWORD style = dwStyle | WS_POPUP;
    const CSize size = PrepareWindow(exStyle, style, pParentWnd);

    int x = rcAnchor.left;
    int y = rcAnchor.bottom;
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    const HMONITOR monitor =
        ::MonitorFromPoint(CPoint(rcAnchor.left, rcAnchor.top), MONITOR_DEFAULTTONEAREST);
    if (::GetMonitorInfo(monitor, &mi)) {
        // With an anchor from 1800 to 1900, a width of 140 and a work area ending at 1920, 1940 is
        // too far, so x becomes 1760 and the right edges align.
        if (x + size.cx >= mi.rcWork.right)
            x = rcAnchor.right - size.cx;
        // Likewise, an anchor from 1000 to 1020 with a height of 150 and a limit of 1040 puts the
        // window at 850, above the anchor.
        if (y + size.cy >= mi.rcWork.bottom)
            y = rcAnchor.top - size.cy;
    }
    if (!Create(dwExStyle, dwStyle | WS_POPUP, x, y, pParentWnd, 0, lpParam))
        return FALSE;
    SetFocus();
    return TRUE;
}

BOOL CGXBCalculator::CreatePopup(DWORD dwStyle, const RECT& rcAnchor, CWnd* pParentWnd,
                                 LPVOID lpParam)
{
    return CreatePopup(0, dwStyle, rcAnchor, pParentWnd, lpParam);
}

// Takes the window's font in normal weight. Of m_rcDisplay only the height is settled here; Layout
// gives it its place and width.
void CGXBCalculator::CreateFonts(CWnd* pWnd)
{
    LOGFONT lf = LogFontOf(FontOf(pWnd));
    lf.lfWeight = FW_NORMAL;
    m_fontDisplay.DeleteObject();
    m_fontDisplay.CreateFontIndirect(&lf);

    m_rcDisplay.SetRectEmpty();
    CScreenDC dc;
    CFont* old = dc.SelectObject(&m_fontDisplay);
    CRect rc(0, 0, 0, 0);
    dc.DrawText("T", 1, &rc, DT_CALCRECT | DT_SINGLELINE | DT_RIGHT | DT_EXTERNALLEADING);
    dc.SelectObject(old);
    // The extra 4 pixels are the frame Draw puts around the text, 2 above and 2 below: a line of
    // 16 gives a display of 20.
    m_rcDisplay.bottom = rc.Height() + 4;
}

// Works out the size of a button unit and fills the array. The order of the buttons is the order
// in which Layout places them.
void CGXBCalculator::CreateButtons(CWnd* pWnd)
{
    m_nTopMargin = 1;
    m_nLeftMargin = 4;
    m_nVertGap = 1;
    m_nHorzGap = 0;

    LOGFONT lf = LogFontOf(FontOf(pWnd));
    lf.lfWeight = FW_BOLD;
    m_fontButton.DeleteObject();
    int charWidth = 0;
    int charHeight = 0;
    if (m_fontButton.CreateFontIndirect(&lf)) {
        CScreenDC dc;
        CFont* old = dc.SelectObject(&m_fontButton);
        static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
        // Average letter width, rounded by adding half of 52: a total of 390 gives 416 / 52 = 8.
        charWidth = (dc.GetTextExtent(kAlphabet, 52).cx + 26) / 52;
        TEXTMETRIC tm{};
        dc.GetTextMetrics(&tm);
        charHeight = tm.tmHeight + tm.tmExternalLeading;
        dc.SelectObject(old);
    } else {
        // Without a font the system's dialog units stand in, with the width in the low word and
        // the height in the high word.
        const LONG units = ::GetDialogBaseUnits();
        charWidth = LOWORD(units);
        charHeight = HIWORD(units);
    }
    // A button unit is 16 x 14 dialog units.
    m_nUnitWidth = ::MulDiv(16, charWidth, 4);
    // A dialog unit is a quarter of the character width and an eighth of its height, so characters
    // of 7 by 16 give buttons of 28 by 28.
    m_nUnitHeight = ::MulDiv(14, charHeight, 8);

    m_bmpEquals.DeleteObject();
    // Deliberate: no image is supplied, so the "=" key shows its label; a missing image is
    // not a failure.
    static_cast<void>(LoadResourceBitmap(m_bmpEquals, MAKEINTRESOURCE(kEqualsBitmap)));
    CString equalsLabel;
    static_cast<void>(equalsLabel.LoadString(kEqualsLabelString));

    // The looks keep this raw handle, so m_fontButton must stay alive and unchanged while the
    // buttons exist.
    const HFONT hFont = static_cast<HFONT>(m_fontButton.GetSafeHandle());
    const CGXBCalcBtn::CLook operation{hFont, nullptr, RGB(0, 0, 0x80), 0};
    const CGXBCalcBtn::CLook digit{hFont, nullptr, RGB(0x80, 0, 0), 0};
    const CGXBCalcBtn::CLook equals{hFont, &m_bmpEquals, 0, 0};
    if (m_strSeparator.IsEmpty())
        GetDecimalSeparator(m_strSeparator);

    // The array takes ownership; the pointer is returned so that a virtual key can be added.
    auto add = [this](auto&&... args) {
        auto* button = new CGXBCalcBtn;
        button->Set(args...);
        m_buttons.Add(button);
        return button;
    };
    // TRUE as the last argument starts a new row. The widths in each row add up to 4 units, which
    // keeps the right edge straight.
    add(operation, kClear, "C", "c", 1, TRUE);
    add(operation, kClearEntry, "CE", "e", 1, FALSE);
    // Backspace arrives as a character, Delete only as a key-down, so this button needs both.
    add(operation, kBackspace, "<-", '\b', 1, FALSE)->SetVirtKey(VK_DELETE);
    add(operation, kPercent, "%", 1, FALSE);
    add(digit, kDigit0 + 7, "7", 1, TRUE);
    add(digit, kDigit0 + 8, "8", 1, FALSE);
    add(digit, kDigit0 + 9, "9", 1, FALSE);
    add(operation, kDivide, "/", 1, FALSE);
    add(digit, kDigit0 + 4, "4", 1, TRUE);
    add(digit, kDigit0 + 5, "5", 1, FALSE);
    add(digit, kDigit0 + 6, "6", 1, FALSE);
    add(operation, kMultiply, "*", 1, FALSE);
    add(digit, kDigit0 + 1, "1", 1, TRUE);
    add(digit, kDigit0 + 2, "2", 1, FALSE);
    add(digit, kDigit0 + 3, "3", 1, FALSE);
    add(operation, kSubtract, "-", 1, FALSE);
    add(digit, kDigit0, "0", 2, TRUE);
    // A separator of several bytes matches no typed character in HasKey, so this button is then
    // worked with the mouse.
    add(digit, kSeparator, static_cast<LPCSTR>(m_strSeparator), 1, FALSE);
    add(operation, kAdd, "+", 1, FALSE);
    // Enter is taken at key-down; the character that follows it belongs to no button.
    add(equals, kEquals, static_cast<LPCSTR>(equalsLabel), "=", 4, TRUE)->SetVirtKey(VK_RETURN);
}

// Places the display and the buttons and returns the client size. It keeps the display's height,
// so it can be run repeatedly with the same result.
CSize CGXBCalculator::Layout(DWORD dwStyle)
{
    int x = m_nLeftMargin;
    int y = (dwStyle & kStyleTopStrip) ? 2 * m_nTopMargin + 6 : m_nTopMargin;
    const int displayHeight = m_rcDisplay.Height();
    m_rcDisplay = CRect(x, y, x, y + displayHeight);
    y += displayHeight + m_nVertGap;

    int right = x;
    int bottom = y;
    for (INT_PTR i = 0; i < m_buttons.GetSize(); ++i) {
        CGXBCalcBtn* button = m_buttons[i];
        // The first button already stands at the start of a row, so its kNewRow flag must not move
        // it down.
        if (i > 0) {
            if (button->GetState() & CGXBCalcBtn::kNewRow) {
                y += m_nUnitHeight + m_nVertGap;
                x = m_nLeftMargin;
            } else {
                x += m_nHorzGap;
            }
        }
        const CRect rc(x, y, x + button->GetWidth() * m_nUnitWidth, y + m_nUnitHeight);
        button->SetRect(rc);
        x = rc.right;
        right = std::max(right, static_cast<int>(rc.right));
        bottom = std::max(bottom, static_cast<int>(rc.bottom));
    }
    // The display ends where the widest row does: with a margin of 4 and four units of 28 that is
    // 116, and the client is 120 wide.
    m_rcDisplay.right = right;

    CScreenDC dc;
    CFont* old = m_fontDisplay.GetSafeHandle() != nullptr ? dc.SelectObject(&m_fontDisplay)
                                                          : nullptr;
    const int separatorWidth = dc.GetTextExtent(m_strSeparator).cx;
    // At least 1, because it is a divisor below.
    const int zeroWidth = std::max(1, static_cast<int>(dc.GetTextExtent("0", 1).cx));
    if (old != nullptr)
        dc.SelectObject(old);
    // A display 112 wide with a separator of 4 and zeros of 8 leaves 104, which is 13 digits, less
    // one: 12.
    m_nDisplayDigits = (m_rcDisplay.Width() - separatorWidth - 4) / zeroWidth - 1;
    m_nDecimalPlaces = std::min(m_nDecimalPlaces, m_nDisplayDigits);

    return CSize(right + m_nLeftMargin, bottom + m_nTopMargin);
}

// Leaves one whole character in strSeparator, or a point when the locale gives nothing.
void CGXBCalculator::GetDecimalSeparator(CString& strSeparator)
{
    char buffer[16] = {};
    // The count returned includes the terminator, so 1 would mean an empty separator.
    if (::GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buffer, sizeof buffer) > 1) {
        // The first character, whole: a UTF-8 separator is more than one byte.
        int length = 1;
        const auto lead = static_cast<unsigned char>(buffer[0]);
        if (lead >= 0xF0)
            length = 4;
        else if (lead >= 0xE0)
            length = 3;
        else if (lead >= 0xC0)
            length = 2;
        // Guards against a lead byte that promises more bytes than the buffer holds.
        length = std::min(length, static_cast<int>(std::char_traits<char>::length(buffer)));
        strSeparator = CString(buffer, length);
        return;
    }
    strSeparator = ".";
}

// Without CS_DBLCLKS the second click of a quick pair arrives as a normal button-down, so fast
// clicking presses a key each time.
UINT CGXBCalculator::GetClassStyle()
{
    return 0;
}

// Returns the count actually kept. The number on display is not formatted anew; the next result
// uses the new count.
int CGXBCalculator::SetDecimalPlaces(int nPlaces)
{
    // A negative count would ask the number printing for its default precision; none is meant.
    nPlaces = std::max(nPlaces, 0);
    // Before the window exists the width is unknown; Layout caps the count later.
    if (GetSafeHwnd() != nullptr)
        nPlaces = std::min(nPlaces, m_nDisplayDigits);
    m_nDecimalPlaces = nPlaces;
    return m_nDecimalPlaces;
}

// Replaces the whole calculation with this value. Clear leaves m_bNewEntry set, so the next digit
// typed starts a new number.
void CGXBCalculator::SetValue(double value)
{
    if (m_strSeparator.IsEmpty())
        GetDecimalSeparator(m_strSeparator);
    // Must go before Clear, which would otherwise keep the previous early value and its text.
    m_nState &= ~kValueBeforeCreate;
    Clear();
    m_dAccumulator = value;
    ShowResult();
    // Tells Create to format the value again once the display width is known.
    if (GetSafeHwnd() == nullptr)
        m_nState |= kValueBeforeCreate;
    InvalidateDisplay();
}

CString CGXBCalculator::GetDisplayedText() const
{
    CString text;
    if (m_nState & kError) {
        static_cast<void>(text.LoadString(kErrorString));
        return text;
    }
    text = m_strDisplay;
    if (text.IsEmpty())
        text = "0";
    // A whole number is shown with a trailing separator: "12" appears as "12.".
    if (!m_strSeparator.IsEmpty() && text.Find(m_strSeparator) < 0)
        text += m_strSeparator;
    return text;
}

// A double holds 15 decimal digits reliably. A zero before the separator is not significant, so
// such a number may have 16 characters of digits.
int CGXBCalculator::DigitLimit(bool leadingZero) const
{
    const int limit = leadingZero ? 16 : 15;
    // Before the window exists the display's width is not known: only the fixed limit counts.
    if (GetSafeHwnd() == nullptr)
        return limit;
    return std::min(m_nDisplayDigits, limit);
}

// Resets the calculation, except that a value set before the window existed keeps its number and
// text.
void CGXBCalculator::Clear()
{
    if (!(m_nState & kValueBeforeCreate)) {
        m_dAccumulator = 0.0;
        m_strDisplay.Empty();
    }
    m_nState &= ~kError;
    m_nPendingOp = 0;
    m_bNewEntry = TRUE;
}

void CGXBCalculator::Beep()
{
    ::MessageBeep(0xFFFFFFFF);
}

// Turns m_dAccumulator into m_strDisplay, or sets kError and leaves the text as it was. A number
// too long for the limit is printed again with fewer places, not cut, so its last digit is
// rounded. With a limit of 8, 1234.56789 has 4 + 5 digits, so the second pass uses 4 places and
// shows 1234.5679.
void CGXBCalculator::ShowResult()
{
    // Infinity or not-a-number would print as letters; they are no result to show.
    if (!std::isfinite(m_dAccumulator)) {
        m_nState |= kError;
        return;
    }
    const bool small = m_dAccumulator > -1.0 && m_dAccumulator < 1.0;
    const int limit = DigitLimit(small);
    int precision = std::max(m_nDecimalPlaces, 0);
    for (;;) {
        std::string text = FormatFixed(m_dAccumulator, precision);
        const std::size_t point = text.find('.');
        int fraction = 0;
        // Without a point the zeros belong to the integer, as in 100, and must stay.
        if (point != std::string::npos) {
            const std::size_t last = text.find_last_not_of('0');
            // "2.50" becomes "2.5" and "5.000" becomes "5.", with a fraction of 0 digits.
            text.erase(std::max(last, point) + 1);
            fraction = static_cast<int>(text.size() - point - 1);
        }
        // The minus sign is not counted as a digit.
        const int integer =
            static_cast<int>(point != std::string::npos ? point : text.size()) -
            (text[0] == '-' ? 1 : 0);
        // Fewer places cannot help an integer part that is too wide. This also ensures that the
        // precision set below is not negative.
        if (integer > limit || integer > kMaxIntegerDigits) {
            m_nState |= kError;
            return;
        }
        if (integer + fraction > limit) {
            precision = limit - integer;
            continue;
        }
        CString display(text.c_str());
        // Joined from pieces because the locale's separator may be several bytes long.
        if (point != std::string::npos)
            display = CString(text.substr(0, point).c_str()) + m_strSeparator +
                      CString(text.substr(point + 1).c_str());
        m_strDisplay = display;
        return;
    }
}

// Appends one digit, or beeps and returns FALSE when the entry is full.
BOOL CGXBCalculator::DoDigit(int nDigit)
{
    // The text still shows the last result, which the first digit replaces.
    if (m_bNewEntry) {
        m_strDisplay.Empty();
        m_bNewEntry = FALSE;
    }
    // Leading zeros are not stored, since an empty entry is shown as 0 anyway: typing 0, 0, 7
    // leaves "7".
    if (nDigit == 0 && m_strDisplay.IsEmpty())
        return FALSE;
    CString entry = m_strDisplay;
    if (!entry.IsEmpty() && entry[0] == '-')
        entry = entry.Mid(1);
    const int separator = m_strSeparator.IsEmpty() ? -1 : entry.Find(m_strSeparator);
    const int integer = separator < 0 ? entry.GetLength() : separator;
    // The separator's full byte length is taken off: "12.34" has 2 integer and 2 fraction digits.
    const int fraction =
        separator < 0 ? 0 : entry.GetLength() - separator - m_strSeparator.GetLength();
    const bool leadingZero = !entry.IsEmpty() && entry[0] == '0';
    // The places limit the digits after the separator only: with none allowed, whole numbers
    // must still be typed.
    const bool placesFull = separator >= 0 && fraction >= m_nDecimalPlaces;
    // With 12 integer digits a thirteenth is still accepted; with 13 the next is refused.
    if (placesFull || (separator < 0 && integer > kMaxIntegerDigits - 1) ||
        fraction + integer >= DigitLimit(leadingZero)) {
        Beep();
        return FALSE;
    }
    m_strDisplay += static_cast<char>('0' + nDigit);
    return TRUE;
}

// A second separator in one entry is refused without a beep.
BOOL CGXBCalculator::DoSeparator()
{
    if (m_bNewEntry) {
        m_strDisplay.Empty();
        m_bNewEntry = FALSE;
    }
    if (m_strDisplay.Find(m_strSeparator) >= 0)
        return FALSE;
    // Starting with the separator gives "0." and not a bare point.
    if (m_strDisplay.IsEmpty())
        m_strDisplay = "0";
    m_strDisplay += m_strSeparator;
    return TRUE;
}

BOOL CGXBCalculator::DoBackspace()
{
    // Only a number being typed can be shortened; a result stays as it is.
    if (m_bNewEntry || m_strDisplay.IsEmpty())
        return FALSE;
    // The separator goes whole, though it may be several bytes.
    const int length = m_strDisplay.GetLength();
    const int separator = m_strSeparator.GetLength();
    if (separator > 1 && m_strDisplay.Right(separator) == m_strSeparator)
        m_strDisplay.Truncate(length - separator);
    else
        m_strDisplay.Truncate(length - 1);
    return TRUE;
}

// Applies the pending operation to the accumulator and the shown number, then makes nCommand the
// pending one. For 2 + 3 * 4 = the accumulator goes 2, 5, 20. The right operand is read from the
// display even when nothing new was typed, so 5 + = gives 10.
BOOL CGXBCalculator::DoOperation(int nCommand)
{
    CString text = m_strDisplay;
    // from_chars accepts only a point, whatever the locale.
    if (!m_strSeparator.IsEmpty())
        text.Replace(m_strSeparator, ".");
    double x = 0.0;
    // An empty display counts as 0.
    if (!text.IsEmpty()) {
        const char* first = text.GetString();
        const char* last = first + text.GetLength();
        const auto [end, ec] = std::from_chars(first, last, x);
        if (ec != std::errc() || end == first)
            return FALSE;
    }

    if (nCommand == kPercent) {
        // 200 * 5 % gives 10. With neither a multiplication nor a division pending the result is
        // 0.
        x = (m_nPendingOp == kMultiply || m_nPendingOp == kDivide) ? m_dAccumulator * x / 100.0
                                                                   : 0.0;
    } else {
        switch (m_nPendingOp) {
        case kMultiply: x = m_dAccumulator * x; break;
        case kAdd: x = m_dAccumulator + x; break;
        case kSubtract: x = m_dAccumulator - x; break;
        case kDivide:
            // Dividing by zero would give infinity or not-a-number, so it is turned into the error
            // state here.
            if (x == 0.0)
                m_nState |= kError;
            else
                x = m_dAccumulator / x;
            break;
        default: break;
        }
    }
    // Leaves before the accumulator or the pending operation changes.
    if (m_nState & kError)
        return FALSE;
    m_dAccumulator = x;
    m_bNewEntry = TRUE;
    // Equals and percent end the chain, so the next operator takes the shown number as its left
    // operand.
    m_nPendingOp = (nCommand == kEquals || nCommand == kPercent) ? 0 : nCommand;
    ShowResult();
    // ShowResult may have found the result too wide or not finite.
    return (m_nState & kError) ? FALSE : TRUE;
}

// The one entry point for a command, from keyboard or mouse. Returns whether the command took
// effect.
BOOL CGXBCalculator::ExecuteKey(int nCommand)
{
    // The command ids must all lie between these two; a new one outside the range would be
    // ignored.
    if (nCommand < kMultiply || nCommand > kBackspace)
        return FALSE;
    if ((m_nState & kError) && nCommand != kClear && nCommand != kClearEntry) {
        Beep();
        return FALSE;
    }
    BOOL result = FALSE;
    switch (nCommand) {
    case kClear:
        Clear();
        result = TRUE;
        break;
    case kClearEntry:
        // After an error this clears everything. Otherwise only the entry goes and the pending
        // operation stays: 12 + 5, CE, 7 = gives 19.
        if (m_nState & kError) {
            Clear();
        } else {
            m_strDisplay.Empty();
            m_bNewEntry = TRUE;
        }
        result = TRUE;
        break;
    case kSeparator: result = DoSeparator(); break;
    case kBackspace: result = DoBackspace(); break;
    default:
        // Relies on the ten digit ids being consecutive. What is left over are the operators,
        // equals and percent.
        if (nCommand >= kDigit0 && nCommand < kDigit0 + 10)
            result = DoDigit(nCommand - kDigit0);
        else
            result = DoOperation(nCommand);
        break;
    }
    InvalidateDisplay();
    return result;
}

// Returns the button's index, or -1 between the buttons, which InvalidateButton accepts.
int CGXBCalculator::HitTest(CPoint point) const
{
    for (INT_PTR i = 0; i < m_buttons.GetSize(); ++i)
        if (m_buttons[i]->GetRect().PtInRect(point))
            return static_cast<int>(i);
    return -1;
}

void CGXBCalculator::InvalidateButton(int nIndex)
{
    if (GetSafeHwnd() != nullptr && nIndex >= 0 && nIndex < m_buttons.GetSize())
        InvalidateRect(&m_buttons[nIndex]->GetRect(), FALSE);
}

void CGXBCalculator::InvalidateDisplay()
{
    if (GetSafeHwnd() != nullptr)
        InvalidateRect(&m_rcDisplay, FALSE);
}

// Shows the key going down and up around the command. UpdateWindow paints the pressed look at
// once; otherwise both changes would merge into one later paint. nIndex must be valid.
void CGXBCalculator::PressButton(int nIndex)
{
    CGXBCalcBtn* button = m_buttons[nIndex];
    button->SetState(button->GetState() | CGXBCalcBtn::kPressed);
    InvalidateButton(nIndex);
    UpdateWindow();
    // The drop-down's report may lead its owner to close it, and a self-deleting form goes
    // with its window: then nothing of it may be touched.
    const HWND hWnd = m_hWnd;
    ExecuteKey(button->GetCommand());
    if (!::IsWindow(hWnd))
        return;
    button->SetState(button->GetState() & ~CGXBCalcBtn::kPressed);
    InvalidateButton(nIndex);
    UpdateWindow();
}

// Returns FALSE with rc untouched when no theme applies. On success rc shrinks by 2 a side, as
// much as the classic frame in Draw takes.
BOOL CGXBCalculator::DrawThemedDisplay(CDC* pDC, CRect& rc) const
{
    constexpr int kEditText = 1;
    constexpr int kEditReadOnly = 6;
    if (!VsIsAppThemed() || !VsIsThemeActive() || pDC->GetWindow() == nullptr)
        return FALSE;
    const HTHEME theme = VsOpenThemeData(pDC->GetWindow()->m_hWnd, u"EDIT");
    if (theme == nullptr)
        return FALSE;
    VsDrawThemeBackground(theme, pDC->GetSafeHdc(), kEditText, kEditReadOnly, &rc, nullptr);
    VsCloseThemeData(theme);
    rc.DeflateRect(2, 2);
    return TRUE;
}

void CGXBCalculator::Draw(CDC* pDC)
{
    const CGXSysColors* colors = GXGetSysColors();
    CRect rcClient;
    GetClientRect(&rcClient);
    pDC->FillSolidRect(&rcClient, colors->m_clrBtnFace);
    if (GetStyle() & kStyleTopStrip) {
        const CRect strip(rcClient.left + 1, m_nTopMargin + 2, rcClient.right - 1,
                          m_nTopMargin + 4);
        pDC->Draw3dRect(&strip, colors->m_clrBtnHilite, colors->m_clrBtnShadow);
    }

    // Parts outside the clip region are skipped, so a key press repaints little more than that
    // key.
    if (pDC->RectVisible(&m_rcDisplay)) {
        CRect rc = m_rcDisplay;
        if (!DrawThemedDisplay(pDC, rc)) {
            pDC->Draw3dRect(&rc, colors->m_clrBtnShadow, colors->m_clrBtnHilite);
            rc.DeflateRect(1, 1);
            pDC->Draw3dRect(&rc, colors->m_clrWindowFrame, colors->m_clrBtnFace);
            rc.DeflateRect(1, 1);
        }
        CFont* oldFont = m_fontDisplay.GetSafeHandle() != nullptr
                             ? pDC->SelectObject(&m_fontDisplay)
                             : nullptr;
        // The buttons are drawn later with this DC, so its settings are restored first.
        const COLORREF oldText = pDC->SetTextColor(colors->m_clrWindowText);
        const COLORREF oldBack = pDC->SetBkColor(colors->m_clrBtnFace);
        const int oldMode = pDC->SetBkMode(OPAQUE);
        pDC->DrawText(GetDisplayedText(), &rc,
                      DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_EXTERNALLEADING | DT_NOPREFIX);
        pDC->SetBkMode(oldMode);
        pDC->SetBkColor(oldBack);
        pDC->SetTextColor(oldText);
        if (oldFont != nullptr)
            pDC->SelectObject(oldFont);
    }

    for (INT_PTR i = 0; i < m_buttons.GetSize(); ++i)
        if (pDC->RectVisible(&m_buttons[i]->GetRect()))
            m_buttons[i]->Draw(pDC);
}

// Takes the highlight off when the mouse leaves the window, as no further mouse move would do it.
// The message still goes on to the base class.
BOOL CGXBCalculator::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_MOUSELEAVE) {
        for (INT_PTR i = 0; i < m_buttons.GetSize(); ++i) {
            CGXBCalcBtn* button = m_buttons[i];
            if (button->GetState() & CGXBCalcBtn::kHot) {
                button->SetState(button->GetState() & ~CGXBCalcBtn::kHot);
                InvalidateButton(static_cast<int>(i));
            }
        }
    }
    return CWnd::OnWndMsg(message, wParam, lParam, pResult);
}

// Draws into a bitmap first so that the background fill does not flicker, and straight to the
// window if the bitmap cannot be made.
void CGXBCalculator::OnPaint()
{
    CPaintDC dc(this);
    CRect clip;
    dc.GetClipBox(&clip);
    CRect rcClient;
    GetClientRect(&rcClient);
    CDC memDC;
    CBitmap bitmap;
    if (!rcClient.IsRectEmpty() && memDC.CreateCompatibleDC(&dc) &&
        bitmap.CreateCompatibleBitmap(&dc, rcClient.Width(), rcClient.Height())) {
        CBitmap* old = memDC.SelectObject(&bitmap);
        // The bitmap has the client's size and coordinates, so the same clip applies and only that
        // part is copied.
        memDC.IntersectClipRect(&clip);
        Draw(&memDC);
        dc.BitBlt(clip.left, clip.top, clip.Width(), clip.Height(), &memDC, clip.left, clip.top,
                  SRCCOPY);
        // The bitmap must leave the DC before both are destroyed.
        memDC.SelectObject(old);
        return;
    }
    Draw(&dc);
}

void CGXBCalculator::OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp)
{
    // The first rectangle comes in as the window and goes out as the client area; the 2 pixels
    // between are what OnNcPaint fills.
    if (GetStyle() & kStyleOwnBorder) {
        ::InflateRect(&lpncsp->rgrc[0], -2, -2);
        return;
    }
    CWnd::OnNcCalcSize(bCalcValidRects, lpncsp);
}

void CGXBCalculator::OnNcPaint()
{
    if (!(GetStyle() & kStyleOwnBorder)) {
        Default();
        return;
    }
    const CGXSysColors* colors = GXGetSysColors();
    CWindowDC dc(this);
    CRect rc;
    GetWindowRect(&rc);
    // A window DC has its origin at the window's corner, not the screen's.
    rc.OffsetRect(-rc.left, -rc.top);
    dc.Draw3dRect(&rc, colors->m_clr3dLight, colors->m_clr3dDkShadow);
    rc.DeflateRect(1, 1);
    dc.Draw3dRect(&rc, colors->m_clrBtnHilite, colors->m_clrBtnShadow);
}

// Keeps a dialog from taking Enter, Tab and the arrows for itself, which is why OnKeyDown has to
// handle Tab.
UINT CGXBCalculator::OnGetDlgCode()
{
    return DLGC_WANTCHARS | DLGC_WANTALLKEYS;
}

void CGXBCalculator::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Moves the focus in the parent dialog, backwards with Shift. A drop-down calculator is no
    // dialog control, so there Tab is an ordinary key.
    if (nChar == VK_TAB && !IsKindOf(RUNTIME_CLASS(CGXBPopupCalculator))) {
        if (CWnd* parent = GetParent())
            parent->PostMessage(WM_NEXTDLGCTL, KeyDown(VK_SHIFT) ? 1 : 0, 0);
        return;
    }
    for (INT_PTR i = 0; i < m_buttons.GetSize(); ++i) {
        // 0 means the button has no virtual key.
        if (m_buttons[i]->GetVirtKey() != 0 &&
            m_buttons[i]->GetVirtKey() == static_cast<int>(nChar)) {
            PressButton(static_cast<int>(i));
            return;
        }
    }
    CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CGXBCalculator::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Text is UTF-8: a byte of a longer sequence presses no key, so no lead byte is kept.
    const auto byte = static_cast<unsigned char>(nChar & 0xFF);
    // The buttons store their keys in lower case, so C and c both clear.
    const char ch = static_cast<char>(byte < 0x80 ? std::tolower(byte) : byte);
    for (INT_PTR i = 0; i < m_buttons.GetSize(); ++i) {
        if (m_buttons[i]->HasKey(ch)) {
            PressButton(static_cast<int>(i));
            return;
        }
    }
    CWnd::OnChar(nChar, nRepCnt, nFlags);
}

// Only marks the key as pressed and captures the mouse; the command runs on release.
void CGXBCalculator::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (CWnd::GetFocus() != this) {
        CRect rcClient;
        GetClientRect(&rcClient);
        if (!rcClient.PtInRect(point))
            return;
        SetFocus();
    }
    const int hit = HitTest(point);
    if (hit < 0) {
        CWnd::OnLButtonDown(nFlags, point);
        return;
    }
    m_nState |= kTracking;
    m_nCapturedButton = hit;
    CGXBCalcBtn* button = m_buttons[hit];
    button->SetState(button->GetState() | CGXBCalcBtn::kPressed);
    SetCapture();
    InvalidateButton(hit);
    UpdateWindow();
}

// While a key is held, only that key changes, popping up when the mouse slides off it and going
// down again when it returns. Otherwise the highlight follows the mouse, on one key at most.
void CGXBCalculator::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_nState & kTracking) {
        CGXBCalcBtn* button = m_buttons[m_nCapturedButton];
        const bool over = button->GetRect().PtInRect(point) != FALSE;
        const bool pressed = (button->GetState() & CGXBCalcBtn::kPressed) != 0;
        if (over != pressed) {
            button->SetState(over ? button->GetState() | CGXBCalcBtn::kPressed
                                  : button->GetState() & ~CGXBCalcBtn::kPressed);
            InvalidateButton(m_nCapturedButton);
            UpdateWindow();
        }
        return;
    }
    CWnd::OnMouseMove(nFlags, point);
    const int hit = HitTest(point);
    bool changed = false;
    for (INT_PTR i = 0; i < m_buttons.GetSize(); ++i) {
        CGXBCalcBtn* button = m_buttons[i];
        if ((button->GetState() & CGXBCalcBtn::kHot) && i != hit) {
            button->SetState(button->GetState() & ~CGXBCalcBtn::kHot);
            InvalidateButton(static_cast<int>(i));
            changed = true;
        }
    }
    if (hit >= 0) {
        CGXBCalcBtn* button = m_buttons[hit];
        if (!(button->GetState() & CGXBCalcBtn::kHot)) {
            button->SetState(button->GetState() | CGXBCalcBtn::kHot);
            InvalidateButton(hit);
            changed = true;
        }
        // A leave request is used up once delivered, so it is renewed on each move over a key.
        TRACKMOUSEEVENT tme{};
        tme.cbSize = sizeof tme;
        tme.dwFlags = TME_LEAVE;
        tme.hwndTrack = m_hWnd;
        tme.dwHoverTime = HOVER_DEFAULT;
        static_cast<void>(VsTrackMouseEvent(&tme));
    }
    if (changed)
        UpdateWindow();
}

// Releasing the mouse away from the key cancels the press.
void CGXBCalculator::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (!(m_nState & kTracking)) {
        CWnd::OnLButtonUp(nFlags, point);
        return;
    }
    m_nState &= ~kTracking;
    ::ReleaseCapture();
    CGXBCalcBtn* button = m_buttons[m_nCapturedButton];
    button->SetState(button->GetState() & ~CGXBCalcBtn::kPressed);
    InvalidateButton(m_nCapturedButton);
    UpdateWindow();
    // Kept last, because the command may lead to the window being destroyed, as PressButton guards
    // against.
    if (button->GetRect().PtInRect(point))
        ExecuteKey(button->GetCommand());
}

// Drops a press in progress without running its command, for example when a dialog opens.
void CGXBCalculator::OnCancelMode()
{
    if (m_nState & kTracking) {
        m_nState &= ~kTracking;
        ::ReleaseCapture();
        CGXBCalcBtn* button = m_buttons[m_nCapturedButton];
        button->SetState(button->GetState() & ~(CGXBCalcBtn::kPressed | CGXBCalcBtn::kHot));
        InvalidateButton(m_nCapturedButton);
    }
    CWnd::OnCancelMode();
}

void CGXBCalculator::OnSysColorChange()
{
    GXGetSysColors()->UpdateSysColors();
    // Reloaded into the same member, because the equals key holds its address.
    if (m_bmpEquals.GetSafeHandle() != nullptr) {
        m_bmpEquals.DeleteObject();
        static_cast<void>(LoadResourceBitmap(m_bmpEquals, MAKEINTRESOURCE(kEqualsBitmap)));
    }
    CWnd::OnSysColorChange();
}
