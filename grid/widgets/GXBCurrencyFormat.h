#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

// The number format of the currency edit: turns a non-negative amount and a sign into the
// display text (symbol and sign pattern, thousands grouping, decimal places, a fixed count of
// integer digits with padding) and parses such a text back. It also carries the edit's
// optional colours. The currency edit owns one and knows it as CGXBCurrencyEdit::Format; the
// grid's currency cell builds one from a cell's attributes. Single-byte rules: the digits are
// '0' to '9' and the separators one character each.
class CGXBCurrencyFormat
{
public:
    // Colour flags: which of the optional colours are set.
    static constexpr int kBackgroundColorSet = 0x01;
    static constexpr int kNegativeColorSet = 0x02;
    static constexpr int kPositiveColorSet = 0x04;

    // FALSE: the fixed defaults ("$", "3;0", ',', '.', two places); TRUE: the currency
    // settings of the user's locale, each falling back to its fixed default. Both take the
    // line colour from the current COLOR_BTNSHADOW.
    explicit CGXBCurrencyFormat(BOOL bUseLocale = FALSE);
    CGXBCurrencyFormat(const CGXBCurrencyFormat& other);
    CGXBCurrencyFormat& operator=(const CGXBCurrencyFormat& other);
    virtual ~CGXBCurrencyFormat();

    // Reads a display text (or any text holding one number) into a magnitude and a sign.
    // TRUE for a number or an empty text (0); FALSE, outputs untouched, for anything else.
    virtual BOOL ParseValue(LPCSTR pszText, double* pdValue, BOOL* pbNegative) const;
    // The display text of a magnitude with the sign pattern of bNegative.
    virtual void FormatValue(double dValue, CString& strText, BOOL bNegative) const;
    // Position of the last occurrence of cSeparator (0: this format's decimal separator);
    // -1 when there is none.
    virtual int FindDecimalSeparator(LPCSTR pszText, char cSeparator = 0) const;
    // The number in a text: from its first character to its last digit (inclusive). The span
    // ends at the text's last digit and reaches left over digits, thousands separators and at
    // most one decimal separator (only before any thousands separator is passed). FALSE, both
    // -1, when the text holds no digit.
    virtual BOOL FindNumberSpan(LPCSTR pszText, int& nStart, int& nEnd) const;
    virtual void Copy(const CGXBCurrencyFormat& other);
    // Every member equal, colours compared whatever their flags.
    virtual BOOL IsEqual(const CGXBCurrencyFormat& other) const;
    virtual BOOL IsNotEqual(const CGXBCurrencyFormat& other) const;

    bool operator==(const CGXBCurrencyFormat& other) const { return IsEqual(other) != FALSE; }

    // Refuses the digits '1' to '9' (FALSE, nothing changes): a pad must not read as a digit.
    BOOL SetPadChar(char cPad);
    char GetPadChar() const { return m_cPadChar; }
    // Takes "a;0" with a >= 0 (read as "%i;%i"); anything else is refused (FALSE).
    BOOL SetGrouping(LPCSTR pszGrouping);
    const CString& GetGrouping() const { return m_strGrouping; }

    void SetBackgroundColor(COLORREF color);
    void SetNegativeColor(COLORREF color);
    void SetPositiveColor(COLORREF color);
    // TRUE with the colour when its flag is set; FALSE, color untouched, otherwise.
    BOOL GetBackgroundColor(COLORREF& color) const;
    BOOL GetNegativeColor(COLORREF& color) const;
    BOOL GetPositiveColor(COLORREF& color) const;
    int GetColorFlags() const { return m_nColorFlags; }

    void SetLeadingZero(BOOL bLeadingZero) { m_bLeadingZero = bLeadingZero; }
    BOOL GetLeadingZero() const { return m_bLeadingZero; }
    void SetDecimalLine(BOOL bDecimalLine) { m_bDecimalLine = bDecimalLine; }
    BOOL GetDecimalLine() const { return m_bDecimalLine; }
    void SetRightToLeftEntry(BOOL bRightToLeft) { m_bRightToLeftEntry = bRightToLeft; }
    BOOL GetRightToLeftEntry() const { return m_bRightToLeftEntry; }
    void SetPadBeforeGrouping(BOOL bPadBefore) { m_bPadBeforeGrouping = bPadBefore; }
    BOOL GetPadBeforeGrouping() const { return m_bPadBeforeGrouping; }
    void SetThousandsSeparator(char cSeparator) { m_cThousandsSeparator = cSeparator; }
    char GetThousandsSeparator() const { return m_cThousandsSeparator; }
    void SetLineColor(COLORREF color) { m_crLine = color; }
    COLORREF GetLineColor() const { return m_crLine; }
    // Any index is stored; formatting reads one outside 0-3 (0-15) as row 0.
    void SetPositivePattern(int nPattern) { m_nPositivePattern = nPattern; }
    int GetPositivePattern() const { return m_nPositivePattern; }
    void SetNegativePattern(int nPattern) { m_nNegativePattern = nPattern; }
    int GetNegativePattern() const { return m_nNegativePattern; }

    // Inserts the thousands separator into the integer part of strText (everything before its
    // last decimal separator) every nGroupSize characters from the right; pad characters
    // count as digits.
    void InsertGrouping(CString& strText, int nGroupSize) const;

    // Set directly by the owner.
    CString m_strCurrencySymbol;
    char m_cDecimalSeparator = '.';
    int m_nDigitLimit = -1;             // integer digits shown; -1 (any negative): no limit
    int m_nDecimalPlaces = 2;           // a negative count formats as 0

private:
    // Inserts the separator into a text that is all integer part.
    void GroupIntegerPart(CString& strInteger, int nGroupSize) const;

    BOOL m_bLeadingZero = TRUE;
    BOOL m_bDecimalLine = FALSE;
    BOOL m_bRightToLeftEntry = FALSE;   // over the digit limit keep the rightmost digits
    BOOL m_bPadBeforeGrouping = FALSE;
    CString m_strGrouping;
    char m_cThousandsSeparator = ',';
    char m_cPadChar = ' ';
    COLORREF m_crBackground = 0;
    COLORREF m_crNegative = 0;
    COLORREF m_crPositive = 0;
    COLORREF m_crLine = 0;
    int m_nColorFlags = 0;
    int m_nPositivePattern = 0;
    int m_nNegativePattern = 0;
};
