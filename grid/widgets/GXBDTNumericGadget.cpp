/*
 * Collects typed digits into a number and hands it to the control when the field is full, loses
 * the focus, is cancelled or gets a non-digit key. While digits are pending (m_nTypedCount above
 * 0) the field shows m_nTypedValue, and m_nValue keeps the last accepted number. Commit asks with
 * kTest and applies with kSet; the range is judged by that answer, not here. kTyping with 1 and 0
 * brackets each run of typing.
 */
#include "grid/widgets/GXBDTNumericGadget.h"

#include "grid/engine/GXSysColors.h"
#include "grid/widgets/GXBDateTimeCtrl.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/window/UiServices.h"

IMPLEMENT_DYNAMIC(CGXBDTNumericGadget, CGXBDTGadget)

namespace {

constexpr UINT kMeasure = DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX | DT_EXTERNALLEADING;
constexpr UINT kCentred = DT_SINGLELINE | DT_CENTER | DT_NOPREFIX | DT_EXTERNALLEADING;

bool IsDigitKey(UINT nChar)
{
    // Virtual key codes: the digit row and the numeric keypad.
    return (nChar >= 0x30 && nChar <= 0x39) || (nChar >= 0x60 && nChar <= 0x69);
}

} // namespace

BOOL CGXBDTNumericGadget::Init(CGXBDateTimeCtrl* pCtrl, int nMin, int nMax, int nValue,
                               BOOL bZeroPad, int nID)
{
    CGXBDTGadget::Init(pCtrl, nID);
    m_nMin = nMin;
    m_nMax = nMax;
    m_nValue = nValue;
    m_bZeroPad = bZeroPad;
    // The largest value sets the digits to wait for: 59 gives 2, 999 gives 3, and anything from
    // 1000 up gives 4.
    m_nWidth = nMax <= 9 ? 1 : (nMax < 100 ? 2 : (nMax < 1000 ? 3 : 4));
    return TRUE;
}

void CGXBDTNumericGadget::CalcSize(CDC* pDC)
{
    m_rect.SetRect(0, 0, 0, 0);
    // Measures m_nWidth zeros instead of the value, so the field does not change width as the
    // number changes.
    pDC->DrawText("00000", m_nWidth, &m_rect, kMeasure);
}

CString CGXBDTNumericGadget::ShownText() const
{
    const int shown = m_nTypedCount > 0 ? m_nTypedValue : m_nValue;
    CString format("%d");
    // A width of 2 builds "%02d", which shows 7 as "07".
    if (m_bZeroPad)
        format.Format("%%0%dd", m_nWidth);
    CString text;
    text.Format(format, shown);
    return text;
}

void CGXBDTNumericGadget::Draw(CDC* pDC)
{
    CRect rc = m_rect;
    const CString text = ShownText();
    if (m_bFocus) {
        const CGXSysColors* colors = GXGetSysColors();
        const COLORREF oldText = pDC->SetTextColor(colors->m_clrHighlightText);
        const COLORREF oldBk = pDC->SetBkColor(colors->m_clrHighlight);
        const int oldMode = pDC->SetBkMode(OPAQUE);
        pDC->DrawText(text, &rc, kCentred);
        pDC->SetBkMode(oldMode);
        pDC->SetBkColor(oldBk);
        pDC->SetTextColor(oldText);
        return;
    }
    pDC->SetBkColor(GetBkColor());
    pDC->DrawText(text, &rc, kCentred);
}

BOOL CGXBDTNumericGadget::SetFocus(BOOL bFocus)
{
    if (m_nTypedCount > 0)
        static_cast<void>(Commit());    // a refusal has beeped and restored the old value
    return CGXBDTGadget::SetFocus(bFocus);
}

BOOL CGXBDTNumericGadget::Commit()
{
    // Cleared before the notifications, so a focus change or cancel that they cause finds nothing
    // pending and does not commit twice.
    m_nTypedCount = 0;
    const int typed = m_nTypedValue;
    const BOOL accepted = Notify(CGXBDateTimeCtrl::kTest, m_nID, typed);
    if (accepted) {
        m_nValue = typed;
        Notify(CGXBDateTimeCtrl::kSet, m_nID, typed);
    } else {
        ::MessageBeep(0xFFFFFFFF);
        Invalidate(FALSE);
    }
    Notify(CGXBDateTimeCtrl::kTyping, m_nID, 0);
    return accepted;
}

void CGXBDTNumericGadget::OnKeyDown(UINT nChar)
{
    // Digit keys leave the pending number alone, as their character follows in OnChar. Another key
    // commits first, so a step starts from the typed number; if that is refused, the key is
    // dropped.
    if (!IsDigitKey(nChar) && m_nTypedCount > 0 && !Commit())
        return;
    NotifyStepKey(nChar);
}

void CGXBDTNumericGadget::OnChar(UINT nChar)
{
    if (nChar >= '0' && nChar <= '9') {
        const int digit = static_cast<int>(nChar - '0');
        if (m_nTypedCount == 0) {
            Notify(CGXBDateTimeCtrl::kTyping, m_nID, 1);
            m_nTypedValue = 0;
        } else {
            // Leading zeros neither count nor change anything: "0", "0", "7" gives 07.
            if (m_nTypedValue == 0 && digit == 0)
                return;
            m_nTypedValue *= 10;
        }
        m_nTypedValue += digit;
        ++m_nTypedCount;
        // In a field of width 2, "0" then "7" makes 0 * 10 + 7 = 7 with a count of 2, which
        // commits. kComplete follows only an accepted number.
        if (m_nTypedCount >= m_nWidth && Commit())
            Notify(CGXBDateTimeCtrl::kComplete, m_nID, 0);
        Invalidate(TRUE);
        return;
    }
    if (m_nTypedCount == 0)
        return;
    ::MessageBeep(0xFFFFFFFF);
    // Unlike a non-digit key in OnKeyDown, a non-digit character throws the pending digits away,
    // and m_nValue shows again.
    m_nTypedCount = 0;
    Invalidate(FALSE);
    Notify(CGXBDateTimeCtrl::kTyping, m_nID, 0);
}

void CGXBDTNumericGadget::OnCancelMode()
{
    if (m_nTypedCount > 0)
        static_cast<void>(Commit());
}
