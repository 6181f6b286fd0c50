/*
 * Shows one text out of a list and lets typed characters pick another. OnChar gathers the
 * characters into m_strPrefix and passes them to FindItemByPrefix, which offers each matching item
 * to the control with kTest and applies the first accepted one with kSet. A timer restarted by
 * each successful character limits how long the prefix lives; a focus change, a key passed to
 * OnKeyDown or a failed longer search drops it as well.
 */
#include "grid/widgets/GXBDTListGadget.h"

#include "grid/engine/GXSysColors.h"
#include "grid/widgets/GXBDateTimeCtrl.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/window/UiServices.h"

#include <algorithm>
#include <cctype>

IMPLEMENT_DYNAMIC(CGXBDTListGadget, CGXBDTGadget)

namespace {

constexpr UINT kListMeasure = DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX | DT_EXTERNALLEADING;
constexpr UINT kListCentred = DT_SINGLELINE | DT_CENTER | DT_NOPREFIX | DT_EXTERNALLEADING;

// A character of WM_CHAR (a code point) as UTF-8.
CString Utf8Of(UINT ch)
{
    std::string out;
    if (ch < 0x80) {
        out += static_cast<char>(ch);
    } else if (ch < 0x800) {
        // Two-byte form, for example: 0xE9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
        out += static_cast<char>(0xC0 | (ch >> 6));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        out += static_cast<char>(0xE0 | (ch >> 12));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (ch >> 18));
        out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    }
    return CString(out.c_str());
}

// Whether `text` starts with `prefix`, byte for byte with ASCII letters compared without case.
bool StartsWithNoCase(const CString& text, const CString& prefix)
{
    const int n = prefix.GetLength();
    if (text.GetLength() < n)
        return false;
    const char* a = text;
    const char* b = prefix;
    for (int i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (x != y && (x >= 0x80 || y >= 0x80 || std::tolower(x) != std::tolower(y)))
            return false;
    }
    return true;
}

// The number of characters (not bytes) of a UTF-8 text.
int CharCount(const CString& text)
{
    int count = 0;
    // Bytes of the form 10xxxxxx continue a character, so only the others count: the bytes C3 A9
    // make one character.
    for (const char* p = text; *p != '\0'; ++p)
        if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80)
            ++count;
    return count;
}

} // namespace

BOOL CGXBDTListGadget::Init(CGXBDateTimeCtrl* pCtrl, const CStringArray& texts, int nValue,
                            int nID)
{
    CGXBDTGadget::Init(pCtrl, nID);
    m_texts.Copy(texts);
    m_nValue = nValue;
    return TRUE;
}

// Takes the widest and the tallest of all the texts, so the field keeps its size whichever item is
// shown.
void CGXBDTListGadget::CalcSize(CDC* pDC)
{
    CRect size(0, 0, 0, 0);
    for (INT_PTR i = 0; i < m_texts.GetSize(); ++i) {
        CRect rc(0, 0, 0, 0);
        pDC->DrawText(m_texts[i], &rc, kListMeasure);
        size.right = std::max(size.right, rc.right);
        size.bottom = std::max(size.bottom, rc.bottom);
    }
    m_rect = size;
}

void CGXBDTListGadget::Draw(CDC* pDC)
{
    // A value outside the list draws nothing.
    if (m_nValue < 0 || m_nValue >= m_texts.GetSize())
        return;
    CRect rc = m_rect;
    if (m_bFocus) {
        const CGXSysColors* colors = GXGetSysColors();
        const COLORREF oldText = pDC->SetTextColor(colors->m_clrHighlightText);
        const COLORREF oldBk = pDC->SetBkColor(colors->m_clrHighlight);
        const int oldMode = pDC->SetBkMode(OPAQUE);
        pDC->DrawText(m_texts[m_nValue], &rc, kListCentred);
        pDC->SetBkMode(oldMode);
        pDC->SetBkColor(oldBk);
        pDC->SetTextColor(oldText);
        return;
    }
    pDC->DrawText(m_texts[m_nValue], &rc, kListCentred);
}

BOOL CGXBDTListGadget::SetFocus(BOOL bFocus)
{
    // Done whether the focus comes or goes, so a search never carries over from one visit to the
    // field to the next.
    ForgetPrefix();
    return CGXBDTGadget::SetFocus(bFocus);
}

void CGXBDTListGadget::OnKeyDown(UINT nChar)
{
    ForgetPrefix();
    NotifyStepKey(nChar);
}

void CGXBDTListGadget::OnChar(UINT nChar)
{
    if (nChar < 0x20 || nChar == 0x7F)
        return;    // control characters name no item
    const CString ch = Utf8Of(nChar);
    if (m_strPrefix.IsEmpty()) {
        // A first character searches from the item after the current one, so it moves on even if
        // the current item matches too. In a list of English month names, "m" on March finds May;
        // the current item is tried last, after the wrap.
        if (FindItemByPrefix(ch, m_nValue + 1) < 0) {
            ::MessageBeep(0xFFFFFFFF);
            return;
        }
        Invalidate(TRUE);
        m_strPrefix = ch;
        m_bPrefixTimer = StartTimer(kPrefixTimeoutMs);
        return;
    }
    // The prefix must be a single character and not just a single byte, since a UTF-8 letter can
    // take several. With English month names, repeated "j" goes from January to June to July.
    if (CharCount(m_strPrefix) == 1 && m_strPrefix.GetLength() == ch.GetLength() &&
        StartsWithNoCase(m_strPrefix, ch)) {
        // The same initial again cycles through the items that start with it.
        static_cast<void>(FindItemByPrefix(m_strPrefix, m_nValue + 1));
        Invalidate(TRUE);
        m_bPrefixTimer = StartTimer(kPrefixTimeoutMs);
        return;
    }
    const CString prefix = m_strPrefix + ch;
    // A longer prefix starts at the current item itself, so an item that still matches stays:
    // after "j" has reached June, "ju" keeps it and "jul" moves to July. The prefix is stored only
    // once the search succeeds.
    if (FindItemByPrefix(prefix, m_nValue) < 0) {
        ForgetPrefix();
        ::MessageBeep(0xFFFFFFFF);
        return;
    }
    m_strPrefix = prefix;
    m_bPrefixTimer = StartTimer(kPrefixTimeoutMs);
    Invalidate(FALSE);
}

void CGXBDTListGadget::OnTimer()
{
    // A timer set with SetTimer repeats until killed; ForgetPrefix stops it, so it fires once for
    // each start.
    ForgetPrefix();
}

void CGXBDTListGadget::ForgetPrefix()
{
    StopTimer();
    m_bPrefixTimer = FALSE;
    m_strPrefix.Empty();
}

int CGXBDTListGadget::FindItemByPrefix(const CString& strPrefix, int nStart)
{
    const int count = static_cast<int>(m_texts.GetSize());
    // An empty list has nothing to find; walking it would never come back to the start.
    if (count == 0)
        return -1;
    // The callers pass m_nValue + 1, which is one past the end when the last item is current;
    // starting at 0 makes that wrap round.
    if (nStart < 0 || nStart >= count)
        nStart = 0;
    int i = nStart;
    do {
        // A match that the control refuses is skipped and the search goes on. The loop tests after
        // stepping, so the start item is tried too and one full round ends it.
        if (StartsWithNoCase(m_texts[i], strPrefix) &&
            Notify(CGXBDateTimeCtrl::kTest, m_nID, i)) {
            Notify(CGXBDateTimeCtrl::kSet, m_nID, i);
            return i;
        }
        i = (i + 1) % count;
    } while (i != nStart);
    return -1;
}
