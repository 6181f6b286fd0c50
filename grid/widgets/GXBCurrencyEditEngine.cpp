/*
 * Keeps a currency amount as a magnitude and a sign beside its formatted text, and turns keys and
 * commands into changes of both. An editing operation builds a raw string from the old text and
 * hands it to Commit, which parses it, stores the amount and formats it again; the caret is then
 * placed in the new text. Positions are byte indexes into m_strText. The selection is a pair where
 * (-1, 0) means none and (0, -1) means everything. Measuring, repainting, the system caret and
 * parent notifications go through the host, and undo holds a single state.
 */
#include "grid/widgets/GXBCurrencyEditEngine.h"

#include "grid/widgets/GXBCurrencyEditHost.h"
#include "grid/widgets/GXBCurrencyText.h"

#include "platform/core/TextCodec.h"
#include "platform/ui/window/WinDialog.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

namespace {

// The ordered range [first, last) of a selection other than (0, -1).
std::pair<int, int> Ordered(int start, int end)
{
    // A selection keeps its direction, with the anchor first and the moving end second, so one
    // extended leftwards is stored as (7, 3) and comes out here as [3, 7).
    return {std::min(start, end), std::max(start, end)};
}

bool IsDigitAt(const CString& text, int position)
{
    // The range check comes first, so a caret at the end of the text can be passed. Bytes of a
    // multi-byte UTF-8 character are never in '0' to '9', so a currency symbol cannot be taken for
    // a digit.
    return position >= 0 && position < text.GetLength() && text[position] >= '0' &&
           text[position] <= '9';
}

} // namespace

CGXBCurrencyEditEngine::CGXBCurrencyEditEngine(IGXBCurrencyEditHost& host)
    : CGXBCurrencyEditEngine(host, new CGXBCurrencyFormat(TRUE))
{
}

// A null format is replaced by a new one, so the other methods use m_pFormat without checking it.
CGXBCurrencyEditEngine::CGXBCurrencyEditEngine(IGXBCurrencyEditHost& host,
                                               CGXBCurrencyFormat* pFormat)
    : m_host(host), m_pFormat(pFormat != nullptr ? pFormat : new CGXBCurrencyFormat(TRUE))
{
    // Formats straight into m_strText: SetValue would return early because the amount has not
    // changed. No host call is made during construction.
    m_pFormat->FormatValue(m_dValue, m_strText, m_bNegative);
}

CGXBCurrencyEditEngine::~CGXBCurrencyEditEngine() = default;

void CGXBCurrencyEditEngine::GetValue(double* pdValue) const
{
    if (pdValue != nullptr)
        *pdValue = m_bNegative ? -m_dValue : m_dValue;
}

// Without a window only the amount and sign are stored, and the text stays as it was.
void CGXBCurrencyEditEngine::SetValue(double dMagnitude, BOOL bNegative, BOOL bRedraw)
{
    const BOOL negative = bNegative ? TRUE : FALSE;
    // An edit that parses to the same amount ends here and leaves m_strText alone. Typing 0 before
    // the 1 of "$12.00" gives "$012.00", still 12, so Commit hands back the old text and the
    // caller sees no change.
    if (dMagnitude == m_dValue && negative == m_bNegative)
        return;
    m_dValue = dMagnitude;
    m_bNegative = negative;
    if (!m_host.HasWindow())
        return;
    CString text;
    m_pFormat->FormatValue(m_dValue, text, m_bNegative);
    // Has to run before the new text is stored, because it takes the old one from m_strText.
    SaveUndoState();
    // The parsing path would not store this text: it would come back to SetValue with the amount
    // just set and return at the equality test.
    SetWindowTextDirect(text);
    if (bRedraw)
        InvalidateIfRedraw(TRUE);
}

void CGXBCurrencyEditEngine::SetValue(double dValue, BOOL bRedraw)
{
    // -12.5 becomes magnitude 12.5 with the negative flag. A negative zero counts as positive,
    // since -0.0 < 0.0 is false.
    SetValue(std::fabs(dValue), dValue < 0.0, bRedraw);
}

void CGXBCurrencyEditEngine::SetFormat(const CGXBCurrencyFormat& format)
{
    if (!m_pFormat->IsNotEqual(format))
        return;
    m_pFormat->Copy(format);
    // The amount stays the same and is only written in the new format, so no undo state is saved.
    if (m_host.HasWindow())
        RefreshText();
    InvalidateIfRedraw(TRUE);
}

void CGXBCurrencyEditEngine::GetFormat(CGXBCurrencyFormat& format) const
{
    format.Copy(*m_pFormat);
}

BOOL CGXBCurrencyEditEngine::SetWindowText(LPCSTR pszText)
{
    // In parsing mode the given text is never stored itself; what appears is the formatted amount.
    // Text that does not parse returns FALSE and leaves amount, sign and text untouched.
    if (m_bParseOnSetText) {
        double value = 0.0;
        BOOL negative = FALSE;
        if (!m_pFormat->ParseValue(pszText, &value, &negative))
            return FALSE;
        SetValue(value, negative, TRUE);
        return TRUE;
    }
    m_strText = CString(pszText);
    m_host.StoreWindowText(m_strText);
    InvalidateIfRedraw(TRUE);
    return TRUE;
}

void CGXBCurrencyEditEngine::SetWindowTextDirect(LPCSTR pszText)
{
    // The earlier flag is put back rather than set to TRUE, so a call made while parsing is
    // already off does not turn it on.
    const BOOL parse = m_bParseOnSetText;
    m_bParseOnSetText = FALSE;
    SetWindowText(pszText);
    m_bParseOnSetText = parse;
}

void CGXBCurrencyEditEngine::RefreshText()
{
    CString text;
    m_pFormat->FormatValue(m_dValue, text, m_bNegative);
    SetWindowTextDirect(text);
}

void CGXBCurrencyEditEngine::InvalidateIfRedraw(BOOL bErase)
{
    // Commit switches m_bRedraw off, so the repaints asked for by SetValue and SetWindowText are
    // dropped and NotifyChange asks for one at the end.
    if (m_bRedraw)
        m_host.InvalidateClient(bErase);
}

void CGXBCurrencyEditEngine::SetMargins(int nLeft, int nRight)
{
    m_nLeftMargin = nLeft;
    m_nRightMargin = nRight;
    if (m_host.HasWindow())
        InvalidateIfRedraw(TRUE);
}

void CGXBCurrencyEditEngine::GetSel(int& nStart, int& nEnd) const
{
    nStart = m_nSelStart;
    nEnd = m_nSelEnd;
}

BOOL CGXBCurrencyEditEngine::SetSel(int nStart, int nEnd)
{
    // The two special pairs are tested first because their -1 would fail the range check below.
    // Clearing leaves the caret where it is, while selecting everything moves it to the end.
    if (nStart == -1 && nEnd == 0) {
        m_nSelStart = -1;
        m_nSelEnd = 0;
    } else if (nStart == 0 && nEnd == -1) {
        m_nSelStart = 0;
        m_nSelEnd = -1;
        m_nCaret = m_strText.GetLength();
    } else {
        // A range outside the text is refused with nothing changed. Otherwise the direction is
        // kept and the caret goes to nEnd, the moving end. Equal ends are accepted, but
        // HasSelection reports them as no selection.
        const auto [first, last] = Ordered(nStart, nEnd);
        if (first < 0 || last > m_strText.GetLength())
            return FALSE;
        m_nSelStart = nStart;
        m_nSelEnd = nEnd;
        m_nCaret = nEnd;
    }
    InvalidateIfRedraw(FALSE);
    return TRUE;
}

BOOL CGXBCurrencyEditEngine::HasSelection() const
{
    return m_nSelStart != -1 && m_nSelStart != m_nSelEnd;
}

void CGXBCurrencyEditEngine::GetSelText(CString& strText) const
{
    strText.Empty();
    if (!HasSelection())
        return;
    // This pair cannot go through Ordered, which would turn (0, -1) into the range [-1, 0).
    if (m_nSelEnd == -1) {
        strText = m_strText;
        return;
    }
    const auto [first, last] = Ordered(m_nSelStart, m_nSelEnd);
    strText = m_strText.Mid(first, last - first);
}

// The two answers are independent. With a number span of 1 to 5, (0, 6) covers the number and
// extends past it, (1, 6) covers it without extending, and (0, 2) extends without covering it.
BOOL CGXBCurrencyEditEngine::IsSelectionOverNumber(BOOL* pbExtends) const
{
    if (pbExtends != nullptr)
        *pbExtends = FALSE;
    if (m_nSelStart == 0 && m_nSelEnd == -1) {
        if (pbExtends != nullptr)
            *pbExtends = TRUE;
        return TRUE;
    }
    if (m_nSelStart == -1 && m_nSelEnd == 0)
        return FALSE;
    int spanStart = -1;
    int spanEnd = -1;
    if (!m_pFormat->FindNumberSpan(m_strText, spanStart, spanEnd))
        return FALSE;
    const auto [first, last] = Ordered(m_nSelStart, m_nSelEnd);
    if (pbExtends != nullptr)
        *pbExtends = first < spanStart || last - 1 > spanEnd;
    // Deliberate: a selection whose end index reaches the last digit's index counts as
    // covering the number, although that digit itself lies outside it.
    return spanStart >= first && last >= spanEnd;
}

void CGXBCurrencyEditEngine::SetCaretPosition(int nPosition, BOOL bSelect)
{
    const BOOL extend = m_host.IsKeyDown(VK_SHIFT) || m_bMouseSelecting;
    // The arrow keys rely on this refusal: Left at the start asks for -1 and Right at the end for
    // length + 1. The caret stays, but without Shift or a mouse drag the selection is still
    // dropped.
    if (nPosition < 0 || nPosition > m_strText.GetLength()) {
        if (bSelect && !extend)
            ClearSel();
        return;
    }
    if (bSelect) {
        // While extending, the selection start stays as the anchor and only the end moves. With
        // everything selected in a text of length 6, Shift+Left gives (0, 5).
        if (HasSelection()) {
            if (extend)
                SetSel(m_nSelStart, nPosition);
            else
                ClearSel();
        } else if (extend) {
            // The old caret becomes the anchor, so this must happen before m_nCaret is updated
            // below.
            SetSel(m_nCaret, nPosition);
        }
    }
    CRect rect;
    GetTextRect(rect);
    m_host.SetSystemCaretPos(
        CPoint(rect.left + m_host.GetTextWidth(m_strText.Left(nPosition)), rect.top));
    m_nCaret = nPosition;
}

void CGXBCurrencyEditEngine::GetTextRect(CRect& rect) const
{
    CRect client = m_host.GetClientRect();
    client.left += m_nLeftMargin;
    client.right -= m_nRightMargin;
    const int width = m_host.GetTextWidth(m_strText);
    const int borderX = GetSystemMetrics(SM_CXBORDER);
    rect.top = GetSystemMetrics(SM_CYBORDER);
    rect.bottom = rect.top + m_host.GetFontHeight();
    // With a client area from 0 to 100, margins 2 and 4, a text width of 30 and a border of 1, the
    // left edge is 3 when left-aligned, 34 when centred and 65 when right-aligned. A text wider
    // than the area can start left of it.
    switch (m_host.GetAlignment()) {
    case 1:
        rect.left = (client.left + client.right) / 2 - width / 2;
        break;
    case 2:
        rect.left = client.right - width - borderX;
        break;
    default:
        rect.left = client.left + borderX;
        break;
    }
    rect.right = rect.left + width;
}

// Returns the caret position nearest to the point's x; y is ignored. With characters 8 pixels
// wide, 3 pixels into the text gives position 0 and 4 pixels gives position 1. Stepping by whole
// characters keeps the caret out of a multi-byte symbol.
int CGXBCurrencyEditEngine::CharFromPoint(CPoint point) const
{
    CRect rect;
    GetTextRect(rect);
    int x = rect.left;
    const int length = m_strText.GetLength();
    for (int i = 0; i < length;) {
        const int next = NextCharPosition(i);
        const int width = m_host.GetTextWidth(m_strText.Mid(i, next - i));
        // The middle right of the point, in half pixels so an odd width keeps its half.
        if (2 * x + width > 2 * point.x)
            return i;
        x += width;
        i = next;
    }
    return length;
}

void CGXBCurrencyEditEngine::EnsureCaretInNumber()
{
    int spanStart = -1;
    int spanEnd = -1;
    if (!m_pFormat->FindNumberSpan(m_strText, spanStart, spanEnd))
        return;
    // One past the last digit still counts as inside, because that is where digits are appended.
    if (m_nCaret >= spanStart && m_nCaret <= spanEnd + 1)
        return;
    // A caret outside the number goes just before the decimal separator, so typed digits extend
    // the integer part: in "$12.00" it moves from 0 to 3. A digit limit of 0 puts it after the
    // separator, and a text without a separator puts it after the last digit.
    const int decimal = m_pFormat->FindDecimalSeparator(m_strText);
    int position = decimal;
    if (m_pFormat->m_nDigitLimit == 0)
        position = decimal + 1;
    else if (decimal < 0)
        position = spanEnd + 1;
    // FALSE keeps the selection, which DoInsertText still needs after this call.
    SetCaretPosition(position, FALSE);
}

void CGXBCurrencyEditEngine::CreateAndShowCaret(int nPosition)
{
    // The system caret must exist before it can be positioned, and it is shown last so that it
    // does not appear at an old place.
    m_host.CreateSystemCaret(GetSystemMetrics(SM_CXBORDER), m_host.GetFontHeight());
    SetCaretPosition(nPosition, FALSE);
    m_host.ShowSystemCaret();
}

void CGXBCurrencyEditEngine::HideCaretAndSelection()
{
    ClearSel();
    m_host.DestroySystemCaret();
}

BOOL CGXBCurrencyEditEngine::IsReadOnly() const
{
    return m_host.IsReadOnly();
}

// Returns the text now in force. That is still the old text when the new one does not parse or
// gives the same amount, which is why callers compare it with their copy.
CString CGXBCurrencyEditEngine::Commit(const CString& text)
{
    m_bRedraw = FALSE;
    SetWindowText(text);
    m_bRedraw = TRUE;
    return m_strText;
}

void CGXBCurrencyEditEngine::PlaceCaretAfterEdit(int nPosition)
{
    // Positions counted in the text before it was formatted again can lie past the end of
    // the formatted one ("$1,00" becomes "$100"); a refused move would leave the caret there.
    SetCaretPosition(std::clamp(nPosition, 0, m_strText.GetLength()), FALSE);
}

void CGXBCurrencyEditEngine::NotifyChange(const CString& oldText, int oldCaret,
                                          BOOL bClearSelection)
{
    // The old text and caret are passed in because both have already been replaced. The selection
    // is read from the current state, so it may only be cleared after this call.
    SaveUndoState(oldText, oldCaret);
    m_host.NotifyParent(EN_UPDATE);
    if (bClearSelection)
        ClearSel();
    InvalidateIfRedraw(TRUE);
    m_host.NotifyParent(EN_CHANGE);
}

void CGXBCurrencyEditEngine::DoInsertText(LPCSTR pszText)
{
    if (IsReadOnly())
        return;
    const CString typed(pszText);
    // Taken before EnsureCaretInNumber may move the caret, so undo returns to where the user had
    // it.
    const int oldCaret = m_nCaret;
    EnsureCaretInNumber();
    const CString old = m_strText;
    const int length = old.GetLength();
    const int places = std::max(0, m_pFormat->m_nDecimalPlaces);
    const int limit = m_pFormat->m_nDigitLimit;
    int spanStart = -1;
    int spanEnd = -1;
    m_pFormat->FindNumberSpan(old, spanStart, spanEnd);
    int caret = m_nCaret;
    const bool after = caret > spanEnd;
    const int decimal = m_pFormat->FindDecimalSeparator(old);
    const BOOL selection = HasSelection();
    // Without a decimal separator the whole text counts as the integer part.
    const auto inIntegerPart = [&](int position) {
        return decimal >= 0 ? position < decimal : position < length;
    };

    // Overwriting steps over a separator rather than replacing it.
    if (m_bOverwrite && !selection) {
        if (caret == decimal)
            ++caret;
        else if (inIntegerPart(caret) && old[caret] == m_pFormat->GetThousandsSeparator())
            ++caret;
    }

    CString rebuilt;
    if (selection) {
        BuildReplacedText(typed, rebuilt);
    } else if (decimal >= 0 && caret > decimal && after) {
        // Without right-to-left entry a digit typed after the last fraction digit has no place to
        // go, so the old text is committed unchanged.
        if (!m_pFormat->GetRightToLeftEntry()) {
            rebuilt = old;
        } else {
            // The fraction moves left and the typed digits enter at its right end. What
            // follows the fraction (a closing parenthesis, a symbol) stays: without it the
            // text would no longer parse and every keystroke there would be refused.
            const int count = typed.GetLength();
            // With two places, typing 4 after "$1.23" keeps the 3 and gives "$1.34". When more
            // digits arrive than there are places, only the last ones are used.
            rebuilt = old.Left(decimal + 1);
            if (count > places)
                rebuilt += typed.Right(places);
            else
                rebuilt += old.Mid(decimal + 1 + count, places - count) + typed;
            rebuilt += old.Mid(decimal + 1 + places);
        }
    } else if (decimal >= 0 && caret > decimal) {
        // Fraction digits are overwritten and the text keeps its length.
        rebuilt = old.Left(caret) + typed + old.Mid(caret + typed.GetLength());
        // Digits beyond the old length are cut: "789" pasted before the 3 of "$1.23" gives
        // "$1.2789", which becomes "$1.27".
        if (rebuilt.GetLength() > length)
            rebuilt.Truncate(length);
    } else if (m_bOverwrite && inIntegerPart(caret) && !typed.IsEmpty()) {
        rebuilt = old;
        rebuilt.SetAt(caret, typed[0]);
        ++caret;
    } else {
        rebuilt = old.Left(caret) + typed + old.Mid(caret);
    }

    const CString now = Commit(rebuilt);
    // The change in length includes separators added by formatting. Typing 4 before the "." of
    // "$123.00" gives "$1,234.00", so the change is 2 and the caret goes from 4 to 6, still before
    // the decimal separator.
    const int change = now.GetLength() - length;
    if (selection) {
        if (IsSelectionOverNumber()) {
            // After the whole number is replaced the caret waits at the end of the integer part,
            // so typing 5 and then 7 over a full selection builds 57. A digit limit of 0 puts it
            // in the fraction.
            const int newDecimal = m_pFormat->FindDecimalSeparator(now);
            caret = newDecimal >= 0 ? newDecimal + (limit == 0 ? 1 : 0) : now.GetLength();
        } else {
            caret = std::max(caret, m_nSelStart) + change;
        }
    } else {
        const int newDecimal = m_pFormat->FindDecimalSeparator(now);
        // Fraction digits replace others without moving them, so the caret advances by the number
        // of digits typed, not by the change in length.
        if (newDecimal >= 0 && caret > newDecimal) {
            if (caret < now.GetLength())
                caret = std::min(caret + CountDigits(typed), now.GetLength());
        } else {
            caret += change;
        }
    }
    // The moves above are counted in lengths; a text that shrank more than the caret had
    // before it (leading digits overwritten with 0) would take the caret out of the number.
    int newStart = -1;
    int newEnd = -1;
    if (m_pFormat->FindNumberSpan(now, newStart, newEnd))
        caret = std::clamp(caret, newStart, newEnd + 1);
    PlaceCaretAfterEdit(caret);

    if (now != old)
        NotifyChange(old, oldCaret, selection);
}

void CGXBCurrencyEditEngine::DoBackspace()
{
    if (IsReadOnly())
        return;
    if (HasSelection()) {
        // Deleting a selection is the same for both keys, and the virtual call lets a derived
        // engine see it.
        DoDelete();
        return;
    }
    const CString old = m_strText;
    int spanStart = -1;
    int spanEnd = -1;
    if (!m_pFormat->FindNumberSpan(old, spanStart, spanEnd) || m_nCaret <= spanStart)
        return;
    // The last digit before the caret, separators skipped. A caret with only separators
    // before it (just after the "." of "$.50") has no digit to remove: the first digit after
    // it is not one to take.
    if (CountDigitsBefore(old, m_nCaret) == 0)
        return;
    // Digit indexes count digits only, from 0. In "$1,234" with the caret just after the comma,
    // the index is 0 and the 1 is the digit removed.
    const int index = LastDigitIndexBefore(old, m_nCaret);
    const int position = FindNthDigit(old, index);
    if (position < 0)
        return;

    // Kept for undo, since m_nCaret is moved to just after the digit being removed.
    const int oldCaret = m_nCaret;
    m_nCaret = position + 1;
    const int decimal = m_pFormat->FindDecimalSeparator(old);
    const int limit = m_pFormat->m_nDigitLimit;
    CString rebuilt = old;
    int caret = 0;
    // A fraction digit becomes 0 instead of being removed, so the fraction keeps its length. From
    // the end of "$1.23", repeated Backspace gives "$1.20", then "$1.00", with the caret one step
    // further left each time.
    if (decimal >= 0 && position > decimal) {
        rebuilt.SetAt(position, '0');
        caret = position;
    } else {
        rebuilt.Delete(position);
        // Counted in the text before it is formatted again.
        if (limit != -1)
            caret = position + 1;
        else if (index > 0)
            caret = FindNthDigit(rebuilt, index - 1) + 1;
        else
            caret = FindNthDigit(rebuilt, 0);
    }
    // Removing the only digit of "$5" leaves "$", which becomes "$0" so that there is still an
    // amount to parse.
    if (CountDigits(rebuilt) == 0)
        rebuilt += "0";
    const CString now = Commit(rebuilt);
    // Commit has already stored the new amount, so this tests the result of the edit. At zero the
    // caret goes to a fixed place from which the next digit starts a new amount.
    if (m_dValue == 0.0) {
        const int newDecimal = m_pFormat->FindDecimalSeparator(now);
        int newStart = -1;
        int newEnd = -1;
        m_pFormat->FindNumberSpan(now, newStart, newEnd);
        caret = newDecimal >= 0 ? newDecimal + (limit == 0 ? 1 : 0) : newEnd + 1;
    }
    PlaceCaretAfterEdit(caret);
    if (now != old)
        NotifyChange(old, oldCaret, FALSE);
}

void CGXBCurrencyEditEngine::DoDelete()
{
    if (IsReadOnly())
        return;
    const BOOL selection = HasSelection();
    const CString old = m_strText;
    if (!selection && m_nCaret >= old.GetLength())
        return;

    const int oldCaret = m_nCaret;
    // The caret is remembered as a count of digits because separators move when the text is
    // formatted. Deleting the 2 of "$1,234.00" has one digit before it, and in "$134.00" digit
    // index 1 is the 3 at position 2, so the caret lands there.
    int digitsBefore = 0;
    if (selection) {
        const int from = m_nSelEnd == -1 ? 0 : std::min(m_nSelStart, m_nCaret);
        digitsBefore = CountDigitsBefore(old, from);
    } else {
        // On a separator or symbol, Delete takes the next digit instead: in "$1,234.00" with the
        // caret on the comma it removes the 2. With no digit further on, nothing happens.
        if (!IsDigitAt(old, m_nCaret)) {
            const int next = FindNthDigit(old, CountDigitsBefore(old, m_nCaret));
            if (next < 0)
                return;
            m_nCaret = next;
        }
        digitsBefore = CountDigitsBefore(old, m_nCaret);
    }

    const int decimal = m_pFormat->FindDecimalSeparator(old);
    CString rebuilt;
    int caret = -1;
    if (selection) {
        BuildReplacedText("", rebuilt);
    } else if (decimal >= 0 && m_nCaret > decimal) {
        // The fraction digit is set to 0 and the caret steps over it, so repeated Delete clears
        // the fraction from left to right.
        rebuilt = old;
        rebuilt.SetAt(m_nCaret, '0');
        caret = m_nCaret + 1;
    } else {
        rebuilt = old;
        rebuilt.Delete(m_nCaret);
    }
    if (CountDigits(rebuilt) == 0)
        rebuilt += "0";
    const CString now = Commit(rebuilt);
    if (m_dValue == 0.0) {
        const int newDecimal = m_pFormat->FindDecimalSeparator(now);
        int newStart = -1;
        int newEnd = -1;
        m_pFormat->FindNumberSpan(now, newStart, newEnd);
        caret = newDecimal >= 0 ? newDecimal : newEnd + 1;
    } else if (caret < 0) {
        caret = FindNthDigit(now, digitsBefore);
        if (caret < 0)
            caret = now.GetLength();
    }
    PlaceCaretAfterEdit(caret);
    if (now != old)
        NotifyChange(old, oldCaret, FALSE);
    // Cleared only now because NotifyChange saves the selection for undo, and also needed when the
    // text did not change.
    if (selection)
        ClearSel();
}

void CGXBCurrencyEditEngine::ToggleSign()
{
    if (IsReadOnly())
        return;
    BOOL extends = FALSE;
    // A selection reaching past the number on either side makes the amount negative whatever its
    // sign was; otherwise the sign is flipped.
    const bool wholeNumber = IsSelectionOverNumber(&extends) && extends;
    const BOOL negative = wholeNumber ? TRUE : !m_bNegative;

    int oldStart = -1;
    int oldEnd = -1;
    m_pFormat->FindNumberSpan(m_strText, oldStart, oldEnd);
    CString text;
    m_pFormat->FormatValue(m_dValue, text, negative);
    // Must come before the sign and text are replaced, because it copies the current text.
    SaveUndoState();
    m_bNegative = negative;
    SetWindowTextDirect(text);

    int newStart = -1;
    int newEnd = -1;
    m_pFormat->FindNumberSpan(m_strText, newStart, newEnd);
    int caret = 0;
    if (wholeNumber && newEnd >= 0) {
        // Only the number stays selected, so the selection no longer extends past it and a second
        // '-' flips the sign back.
        SetSel(newStart, newEnd + 1);
        caret = newEnd + 1;
    } else {
        if (HasSelection())
            ClearSel();
        // The caret follows the last digit. If "$12.00" becomes "($12.00)", that digit moves from
        // 5 to 6 and a caret at 3 moves to 4.
        caret = std::clamp(m_nCaret + (newEnd - oldEnd), 0, m_strText.GetLength());
    }
    SetCaretPosition(caret, FALSE);
}

void CGXBCurrencyEditEngine::ToggleInsertMode()
{
    m_bOverwrite = !m_bOverwrite;
}

void CGXBCurrencyEditEngine::BuildReplacedText(LPCSTR pszText, CString& strResult) const
{
    const CString text(pszText);
    // Replacing everything drops symbols and signs as well; formatting after Commit writes the
    // text anew.
    if (m_nSelStart == 0 && m_nSelEnd == -1) {
        strResult = text;
        return;
    }
    // Without a selection the text goes in at the caret. With (1, 3) selected in "$12.00",
    // inserting "7" gives "$7.00".
    int first = m_nCaret;
    int last = m_nCaret;
    if (HasSelection())
        std::tie(first, last) = Ordered(m_nSelStart, m_nSelEnd);
    first = std::clamp(first, 0, m_strText.GetLength());
    last = std::clamp(last, first, m_strText.GetLength());
    strResult = m_strText.Left(first) + text + m_strText.Mid(last);
}

BOOL CGXBCurrencyEditEngine::FilterPasteText(CString& strText) const
{
    // Text pasted over the whole number keeps its separators so it can be parsed as a full amount.
    // Elsewhere only its digits may enter: "1,2" becomes "12".
    if (!IsSelectionOverNumber())
        RemoveNonDigits(strText);
    return TRUE;
}

void CGXBCurrencyEditEngine::OnKeyDown(UINT nChar)
{
    const BOOL control = m_host.IsKeyDown(VK_CONTROL);
    const BOOL shift = m_host.IsKeyDown(VK_SHIFT);
    switch (nChar) {
    case VK_BACK:
        DoBackspace();
        break;
    case VK_END:
        SetCaretPosition(m_strText.GetLength(), TRUE);
        break;
    case VK_HOME:
        SetCaretPosition(0, TRUE);
        break;
    case VK_LEFT:
        SetCaretPosition(PreviousCharPosition(m_nCaret), TRUE);
        break;
    case VK_RIGHT:
        SetCaretPosition(NextCharPosition(m_nCaret), TRUE);
        break;
    case VK_INSERT:
        // Ctrl is tested before Shift, so Ctrl+Shift+Insert copies. Clipboard commands are posted
        // as window messages and not carried out here.
        if (control)
            m_host.PostToSelf(WM_COPY);
        else if (shift)
            m_host.PostToSelf(WM_PASTE);
        else
            ToggleInsertMode();
        break;
    case VK_DELETE:
        if (shift)
            m_host.PostToSelf(WM_CUT);
        else
            DoDelete();
        break;
    case 'C':
    case 'V':
    case 'X':
    case 'Z':
        if (control) {
            const UINT message = nChar == 'C'   ? WM_COPY
                                 : nChar == 'V' ? WM_PASTE
                                 : nChar == 'X' ? WM_CUT
                                                : WM_UNDO;
            m_host.PostToSelf(message);
        }
        break;
    case VK_F2:
        if (m_host.HasDropButton())
            m_host.ShowCalculator();
        break;
    default:
        break;
    }
}

void CGXBCurrencyEditEngine::OnChar(UINT nChar)
{
    const char c = static_cast<char>(nChar);
    // The range test comes before the comparison because the cast drops high bits: 0x12E would
    // become 0x2E, a '.'. The '\0' test keeps a format without a separator from matching character
    // 0.
    if (nChar < 0x80 && c == m_pFormat->m_cDecimalSeparator && c != '\0') {
        int spanStart = -1;
        int spanEnd = -1;
        if (!m_pFormat->FindNumberSpan(m_strText, spanStart, spanEnd))
            return;
        if (HasSelection())
            ClearSel();
        // The separator key inserts nothing and only moves the caret, past the separator or,
        // without one, to the end of the number.
        const int decimal = m_pFormat->FindDecimalSeparator(m_strText);
        SetCaretPosition(decimal >= 0 ? decimal + 1 : spanEnd + 1, FALSE);
    } else if (nChar == '-') {
        ToggleSign();
    } else if (nChar >= '0' && nChar <= '9') {
        const char digit[2] = {c, '\0'};
        DoInsertText(digit);
    }
}

void CGXBCurrencyEditEngine::SaveUndoState(LPCSTR pszText, int nCaret)
{
    // Null and -1 stand for the current text and caret. The selection is always the current one,
    // and the state saved before is overwritten.
    m_undo.text = pszText != nullptr ? CString(pszText) : m_strText;
    m_undo.caret = nCaret != -1 ? nCaret : m_nCaret;
    if (HasSelection()) {
        m_undo.selStart = m_nSelStart;
        m_undo.selEnd = m_nSelEnd;
    } else {
        m_undo.selStart = -1;
        m_undo.selEnd = 0;
    }
    m_bCanUndo = TRUE;
}

void CGXBCurrencyEditEngine::Undo()
{
    if (IsReadOnly() || !m_bCanUndo)
        return;
    // Copied first because SaveUndoState overwrites m_undo with the current state. That makes a
    // second Undo bring back what the first one replaced.
    const CUndoState restored = m_undo;
    SaveUndoState();
    SetWindowText(restored.text);
    // SetSel can move the caret to the end of the selection, so the saved caret is set afterwards,
    // with FALSE to keep the selection.
    SetSel(restored.selStart, restored.selEnd);
    if (m_host.HasFocus())
        SetCaretPosition(restored.caret, FALSE);
}

int CGXBCurrencyEditEngine::PreviousCharPosition(int nPosition) const
{
    // At the start this gives a negative position, which SetCaretPosition refuses.
    if (nPosition <= 0)
        return nPosition - 1;
    // Walks from the start, since NextCharPosition only steps forward. With a 3-byte "€" before
    // "5", position 4 leads to 3, and 3 leads to 0.
    int position = 0;
    while (true) {
        const int next = NextCharPosition(position);
        if (next >= nPosition)
            return position;
        position = next;
    }
}

int CGXBCurrencyEditEngine::NextCharPosition(int nPosition) const
{
    const int length = m_strText.GetLength();
    // Past the last character the step is one, so Right at the end asks for length + 1 and is
    // refused by SetCaretPosition.
    if (nPosition < 0 || nPosition >= length)
        return nPosition + 1;
    return nPosition + static_cast<int>(Utf8CharLength(m_strText.GetString() + nPosition,
                                                       static_cast<std::size_t>(length - nPosition)));
}
