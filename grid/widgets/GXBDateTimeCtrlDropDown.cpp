// The date-time control's drop-down: the month calendar opens below the control on the
// value's day, and a picked day replaces the value's date.
#include "grid/widgets/GXBDateTimeCtrl.h"

#include "grid/engine/GXAppData.h"
#include "grid/widgets/GXBDateTimeFields.h"
#include "grid/widgets/GXBPopupCalendar.h"

namespace {

// A press selects the day under it and a drag moves the selection; days of the neighbouring
// months stay selectable without switching the month.
constexpr DWORD kDropDownFlags = 0x1000200;
constexpr DWORD kDropDownOtherMonthStyle = 0x102;
// WS_POPUP | WS_VISIBLE | WS_THICKFRAME and the calendar's drop-down placement.
constexpr DWORD kDropDownStyle = 0x90040001;

} // namespace

BOOL CGXBDateTimeCtrl::ShowDropDownCalendar()
{
    // A numeric field commits its pending digits first.
    if (CGXBDTGadget* gadget = GetGadget(m_nCurGadget))
        gadget->OnCancelMode();
    DeleteDropDown();
    GXSetGridPopupActive(TRUE);
    m_pDropDown = CreateDropDownCalendar();
    if (m_pDropDown != nullptr) {
        // Clicking elsewhere closes the calendar without a choice.
        m_pDropDown->SetDeactivateAction(CGXBPopupCalendar::kDeactivateCancels);
        m_pDropDown->SetFlags(m_pDropDown->GetFlags() | kDropDownFlags);
        m_pDropDown->SetOtherMonthStyle(m_pDropDown->GetOtherMonthStyle() |
                                        kDropDownOtherMonthStyle);
        m_pDropDown->SetMonth(m_dateTime, FALSE);
        m_pDropDown->SelectDate(m_dateTime, TRUE);
        CRect anchor;
        GetWindowRect(&anchor);
        if (!m_pDropDown->Create(kDropDownStyle, anchor, this))
            DeleteDropDown();
    }
    GXSetGridPopupActive(FALSE);
    // Deliberate: a calendar that could not open is reported, not passed over as opened.
    return m_pDropDown != nullptr ? TRUE : FALSE;
}

CGXBPopupCalendar* CGXBDateTimeCtrl::CreateDropDownCalendar()
{
    return new CGXBPopupCalendar;
}

void CGXBDateTimeCtrl::OnCalendarPicked()
{
    if (m_pDropDown != nullptr && m_pDropDown->GetFocusBox() != nullptr) {
        const COleDateTime day = m_pDropDown->GetFocusDate();
        GXBDateTimeFields d;
        GXBDateTimeFields t;
        COleDateTime picked;
        if (day.GetStatus() == COleDateTime::valid && TmFromOleDate(day, d) &&
            TmFromOleDate(m_dateTime, t) &&
            picked.SetDateTime(d.nYear, d.nMonth, d.nDay, t.nHour, t.nMinute, t.nSecond) ==
                COleDateTime::valid &&
            IsInRange(picked) && OnChangingDateTime(picked)) {
            m_nState |= kModified;
            ApplyDateTime(picked);
            NotifyChanged();
        }
    }
    CloseDropDown();
}

void CGXBDateTimeCtrl::CloseDropDown()
{
    // The calendar hides itself before it reports, which hands the focus to its owner's
    // window (or nowhere); a click elsewhere that cancelled it left the focus where the user
    // put it.
    const HWND focus = ::GetFocus();
    const bool hadFocus =
        m_pDropDown != nullptr && (focus == nullptr || focus == m_pDropDown->GetSafeHwnd() ||
                                   ::IsChild(focus, GetSafeHwnd()));
    DeleteDropDown();
    if (hadFocus && GetSafeHwnd() != nullptr)
        SetFocus();
}

void CGXBDateTimeCtrl::DeleteDropDown()
{
    delete m_pDropDown;
    m_pDropDown = nullptr;
}
