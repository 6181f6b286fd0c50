#pragma once

#include "grid/widgets/GXBCalcBtn.h"
#include "platform/core/ObArray.h"
#include "platform/core/TypedPtrArray.h"
#include "platform/ui/framework/Bitmap.h"
#include "platform/ui/framework/Font.h"
#include "platform/ui/framework/Wnd.h"

#include <string>

// A four-function calculator window: a display line over 20 buttons, worked by mouse, keys or
// typed characters. It keeps a double accumulator and the entry as text, shows results with
// the user's decimal separator, limits entries to what its display shows, and turns to an
// error state on division by zero or overflow. Stand-alone or, as CGXBPopupCalculator, the
// drop-down of the currency edit.
class CGXBCalculator : public CWnd
{
    DECLARE_DYNAMIC(CGXBCalculator)

public:
    // The owning array of buttons, in creation order; the calculator deletes them.
    class CGXBCalcBtnArray : public CTypedPtrArray<CObArray, CGXBCalcBtn*>
    {
    };

    // Command codes; the digits 0 to 9 are kDigit0 to kDigit0 + 9 (the digit is the code + 39
    // as a character).
    static constexpr int kMultiply = 1;
    static constexpr int kAdd = 2;
    static constexpr int kSubtract = 3;
    static constexpr int kDivide = 4;
    static constexpr int kPercent = 5;
    static constexpr int kEquals = 6;
    static constexpr int kClear = 7;
    static constexpr int kClearEntry = 8;
    static constexpr int kDigit0 = 9;
    static constexpr int kSeparator = 19;
    static constexpr int kBackspace = 20;

    // Window style bits of the calculator's own.
    static constexpr DWORD kStyleOwnBorder = 0x01;    // a raised 2-pixel frame of its own
    static constexpr DWORD kStyleTopStrip = 0x02;     // a raised strip above the display
    static constexpr DWORD kStyleCloseOnEquals = 0x10;    // the drop-down form closes on "="

    // State flags.
    static constexpr int kTracking = 0x01;
    static constexpr int kLeadBytePending = 0x02;
    static constexpr int kValueBeforeCreate = 0x04;
    static constexpr int kError = 0x08;

    // Library resources: the "=" key's label and image, and the error text.
    static constexpr UINT kEqualsLabelString = 20124;
    static constexpr UINT kErrorString = 20125;
    static constexpr UINT kEqualsBitmap = 20037;

    CGXBCalculator();
    ~CGXBCalculator() override;
    CGXBCalculator(const CGXBCalculator&) = delete;
    CGXBCalculator& operator=(const CGXBCalculator&) = delete;

    // Registers the window classes of the calculator (plain) and of its drop-down form (saving
    // the screen under it) with the library's arrow cursor; the grid library's start-up calls
    // it. Create registers its class again on demand, so this only makes it known early.
    static BOOL RegisterWindowClasses();

    using CWnd::Create;
    BOOL Create(DWORD dwExStyle, DWORD dwStyle, int x, int y, CWnd* pParentWnd, UINT nID,
                LPVOID lpParam = nullptr);
    // A child window.
    BOOL Create(DWORD dwStyle, int x, int y, CWnd* pParentWnd, UINT nID, LPVOID lpParam = nullptr);
    // The drop-down form: below the anchor (screen coordinates), or above it, or moved left,
    // so that it stays in the work area of the anchor's monitor; takes the focus.
    BOOL CreatePopup(DWORD dwExStyle, DWORD dwStyle, const RECT& rcAnchor, CWnd* pParentWnd,
                     LPVOID lpParam = nullptr);
    BOOL CreatePopup(DWORD dwStyle, const RECT& rcAnchor, CWnd* pParentWnd,
                     LPVOID lpParam = nullptr);

    // Clears (as C) and shows the value as the result; a value set before the window exists
    // survives its creation.
    void SetValue(double value);
    double GetValue() const { return m_dAccumulator; }
    // The digits after the separator, limited to the display digits once the window exists.
    int SetDecimalPlaces(int nPlaces);
    int GetDecimalPlaces() const { return m_nDecimalPlaces; }

    // What the display shows: the error text in the error state, else the entry or result
    // with its separator ("0." for an empty entry).
    CString GetDisplayedText() const;
    BOOL IsError() const { return (m_nState & kError) != 0; }

    // Runs a command (the codes above) and returns its result: TRUE when it did its work,
    // FALSE when it was refused, did nothing, or the code is unknown.
    virtual BOOL ExecuteKey(int nCommand);
    virtual void CreateButtons(CWnd* pWnd);
    virtual void CreateFonts(CWnd* pWnd);
    // The first character of the user's decimal separator; "." when it cannot be read.
    virtual void GetDecimalSeparator(CString& strSeparator);
    virtual UINT GetClassStyle();
    virtual void Draw(CDC* pDC);

    // The index of the first button whose rectangle holds the client point, -1 for none.
    int HitTest(CPoint point) const;
    void InvalidateButton(int nIndex);
    void InvalidateDisplay();

    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
    // Everything a window needs before it is made (separator, colours, buttons, fonts,
    // layout, the own-border styles taken off): the window size for these styles.
    CSize PrepareWindow(DWORD& dwExStyle, DWORD& dwStyle, CWnd* pParentWnd);
    // Shows the button pressed, runs its command, shows it released.
    void PressButton(int nIndex);
    // The client size the buttons and the display need, with their rectangles laid out.
    CSize Layout(DWORD dwStyle);
    // The accumulator as the display text (or the error state when it does not fit).
    void ShowResult();
    // C: everything back to zero, except a value set before the window existed.
    void Clear();
    void Beep();
    // The display's themed read-only edit face on a window's DC, rc moved inside it; FALSE
    // where the classic face is drawn instead (no theme, or a memory DC).
    BOOL DrawThemedDisplay(CDC* pDC, CRect& rc) const;
    // The window's font (WM_GETFONT), or the system font.
    static HFONT FontOf(CWnd* pWnd);
    // The most digits a result or entry may hold: the display's, and 16 for a value whose
    // leading digit is a zero (15 otherwise).
    int DigitLimit(bool leadingZero) const;

    BOOL DoDigit(int nDigit);
    BOOL DoSeparator();
    BOOL DoBackspace();
    BOOL DoOperation(int nCommand);

    afx_msg void OnPaint();
    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg void OnNcPaint();
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnCancelMode();
    afx_msg void OnSysColorChange();
    DECLARE_MESSAGE_MAP()

    BYTE m_nLeadByte = 0;
    int m_nState = 0;
    double m_dAccumulator = 0.0;
    int m_nPendingOp = 0;
    BOOL m_bNewEntry = FALSE;
    int m_nDecimalPlaces = 15;
    int m_nDisplayDigits = 0;
    CRect m_rcDisplay;
    CString m_strDisplay;
    CString m_strSeparator;
    CFont m_fontButton;
    CFont m_fontDisplay;
    CBitmap m_bmpEquals;
    int m_nUnitWidth = 0;
    int m_nUnitHeight = 0;
    int m_nTopMargin = 1;
    int m_nLeftMargin = 4;
    int m_nVertGap = 1;
    int m_nHorzGap = 0;
    int m_nCapturedButton = 0;
    CGXBCalcBtnArray m_buttons;
};
