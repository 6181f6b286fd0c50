/*
 * Shows one minor period in eight small edits plus a day-type combo, and writes them back to a
 * private copy on OK. Dates and times follow the user's field order, so BindFields maps each Field
 * to a control id, and the code that loads, reads or focuses an edit goes through that map.
 * BindFields must therefore run before ShowFields. The period stores its last minute inclusively
 * while the dialog shows an exclusive end, so ShowFields adds a minute and OnOK takes it off
 * again. OnOK closes the dialog only after the copy has passed Validate.
 */
#include "frame/ratedialogs/DialogMinorPeriod.h"

#include "services/UserMessages.h"
#include "data/DateTimeFormatHelper.h"
#include "data/MajorPeriod.h"
#include "platform/core/IntegerText.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/DataExchange.h"
#include "platform/ui/window/UiServices.h"
#include "resources/resource.h"

namespace {

// Used only to limit typing to two characters, so the order of the ids does not matter here.
const UINT kEdits[] = {IDC_RS_START_DATE_1, IDC_RS_START_DATE_2, IDC_RS_END_DATE_1,
                       IDC_RS_END_DATE_2,   IDC_RS_START_TIME_1, IDC_RS_START_TIME_2,
                       IDC_RS_END_TIME_1,   IDC_RS_END_TIME_2};

// The spin that serves a field's edit and the range it offers there.
struct FieldSpin
{
    int spin;    // index into the dialog's four spins
    int lower, upper;
};
// Indexed by Field, so the rows must keep the order of that enum. The end hour runs to 24 because
// the end is exclusive: a period that lasts to midnight ends at 24:00.
const FieldSpin kFieldSpins[CDialogMinorPeriod::FieldCount] = {
    {0, 1, 12}, {0, 1, 31}, {1, 1, 12}, {1, 1, 31},    // start and end dates
    {2, 0, 23}, {2, 0, 59}, {3, 0, 24}, {3, 0, 59},    // start and end times
};
const UINT kSpinIds[4] = {IDC_RS_START_DATE_SPIN, IDC_RS_END_DATE_SPIN, IDC_RS_START_TIME_SPIN,
                          IDC_RS_END_TIME_SPIN};

} // namespace

// The range entry needs the ids from IDC_RS_START_DATE_1 to IDC_RS_END_TIME_2 to be numbered so
// that all eight edits lie between them.
BEGIN_MESSAGE_MAP(CDialogMinorPeriod, CDialog)
    ON_WM_CTLCOLOR()
    ON_CONTROL_RANGE(EN_SETFOCUS, IDC_RS_START_DATE_1, IDC_RS_END_TIME_2, OnEditSetFocus)
END_MESSAGE_MAP()

CDialogMinorPeriod::CDialogMinorPeriod(CMajorPeriod& owner, CMinorPeriod* minor,
                                       CDateTimeFormatHelper* formats, CWnd* pParent)
    : CDialog(IDD_RS_MINOR_PERIOD, pParent), m_majorName(owner.GetName()),
      m_majorColor(owner.GetColor()), m_period(minor != nullptr ? *minor : CMinorPeriod()),
      m_given(minor)
{
    // Without formats the member defaults stay: month before day, hour before minute and empty
    // separators.
    if (formats != nullptr) {
        m_monthBeforeDay = formats->IsMonthBeforeDay();
        m_hourBeforeMinute = formats->IsHourBeforeMinute();
        m_dateSeparator = formats->GetDateSeparator();
        m_timeSeparator = formats->GetTimeSeparator();
    }
    VERIFY(m_white.CreateSolidBrush(RGB(255, 255, 255)));
}

void CDialogMinorPeriod::BindFields()
{
    // The two edits of a date (and of a time) take their fields in the user's order.
    const bool monthFirst = m_monthBeforeDay != FALSE;
    const bool hourFirst = m_hourBeforeMinute != FALSE;
    m_fieldIds[StartMonth] = monthFirst ? IDC_RS_START_DATE_1 : IDC_RS_START_DATE_2;
    m_fieldIds[StartDay] = monthFirst ? IDC_RS_START_DATE_2 : IDC_RS_START_DATE_1;
    m_fieldIds[EndMonth] = monthFirst ? IDC_RS_END_DATE_1 : IDC_RS_END_DATE_2;
    m_fieldIds[EndDay] = monthFirst ? IDC_RS_END_DATE_2 : IDC_RS_END_DATE_1;
    m_fieldIds[StartHour] = hourFirst ? IDC_RS_START_TIME_1 : IDC_RS_START_TIME_2;
    m_fieldIds[StartMinute] = hourFirst ? IDC_RS_START_TIME_2 : IDC_RS_START_TIME_1;
    m_fieldIds[EndHour] = hourFirst ? IDC_RS_END_TIME_1 : IDC_RS_END_TIME_2;
    m_fieldIds[EndMinute] = hourFirst ? IDC_RS_END_TIME_2 : IDC_RS_END_TIME_1;
}

BOOL CDialogMinorPeriod::OnInitDialog()
{
    CDialog::OnInitDialog();
    VERIFY(m_swatch.SubclassDlgItem(IDC_RS_COLOR, this));
    m_swatch.SetColor(m_majorColor);
    VERIFY(m_dayType.SubclassDlgItem(IDC_RS_DAY_TYPE, this));
    // Posted, not sent, so the combo handles it only once messages are dispatched again, after
    // this function has run.
    m_dayType.PostMessage(UM_RS_DAYS, static_cast<WPARAM>(m_period.GetDayType()));
    for (int i = 0; i < 4; ++i)
        VERIFY(m_spins[i].SubclassDlgItem(kSpinIds[i], this));
    SetDlgItemText(IDC_RS_MAJOR_NAME, m_majorName);

    // Must come before ShowFields, which writes through the ids set here. Until then they are all
    // 0, and OnEditSetFocus finds no field for an edit.
    BindFields();
    CString first, second, hint;
    VERIFY(first.LoadString(m_monthBeforeDay ? IDS_RS_HINT_MONTH : IDS_RS_HINT_DAY));
    VERIFY(second.LoadString(m_monthBeforeDay ? IDS_RS_HINT_DAY : IDS_RS_HINT_MONTH));
    hint.Format("%s %s %s", static_cast<LPCSTR>(first), static_cast<LPCSTR>(m_dateSeparator),
                static_cast<LPCSTR>(second));
    SetDlgItemText(IDC_RS_START_DATE_HINT, hint);
    SetDlgItemText(IDC_RS_END_DATE_HINT, hint);
    VERIFY(first.LoadString(m_hourBeforeMinute ? IDS_RS_HINT_HOUR : IDS_RS_HINT_MINUTE));
    VERIFY(second.LoadString(m_hourBeforeMinute ? IDS_RS_HINT_MINUTE : IDS_RS_HINT_HOUR));
    hint.Format("%s %s %s", static_cast<LPCSTR>(first), static_cast<LPCSTR>(m_timeSeparator),
                static_cast<LPCSTR>(second));
    SetDlgItemText(IDC_RS_START_TIME_HINT, hint);
    SetDlgItemText(IDC_RS_END_TIME_HINT, hint);
    SetDlgItemText(IDC_RS_START_DATE_SEP, m_dateSeparator);
    SetDlgItemText(IDC_RS_END_DATE_SEP, m_dateSeparator);
    SetDlgItemText(IDC_RS_START_TIME_SEP, m_timeSeparator);
    SetDlgItemText(IDC_RS_END_TIME_SEP, m_timeSeparator);
    for (const UINT id : kEdits)
        SendDlgItemMessage(id, EM_LIMITTEXT, 2);
    ShowFields();
    return TRUE;
}

void CDialogMinorPeriod::ShowFields()
{
    // The end is shown exclusively: 23:59 reads 24:00.
    int endHour = m_period.GetEndHour();
    // Stored 17:29 shows as 17:30, and stored 17:59 gives minute 60, which carries over to 18:00.
    int endMinute = m_period.GetEndMinute() + 1;
    if (endMinute == 60) {
        endMinute = 0;
        ++endHour;
    }
    // Listed in the order of the Field enum, since the loop below uses one index for both the
    // values and the control ids.
    const int values[FieldCount] = {m_period.GetStartMonth(), m_period.GetStartDay(),
                                    m_period.GetEndMonth(),   m_period.GetEndDay(),
                                    m_period.GetStartHour(),  m_period.GetStartMinute(),
                                    endHour,                  endMinute};
    for (int f = 0; f < FieldCount; ++f) {
        const bool minute = f == StartMinute || f == EndMinute;
        CString text;
        // Minutes get a leading zero, the other fields a leading space: 5 reads "05" as a minute
        // and " 5" as an hour.
        text.Format(minute ? "%2.02d" : "%2d", values[f]);
        SetDlgItemText(m_fieldIds[f], text);
    }
}

void CDialogMinorPeriod::DoDataExchange(CDataExchange* pDX)
{
    // The edits are loaded by ShowFields in their own layout; only OK reads them.
    if (!pDX->m_bSaveAndValidate)
        return;
    for (int f = 0; f < FieldCount; ++f)
        DDX_Text(pDX, static_cast<int>(m_fieldIds[f]), m_values[f]);
}

void CDialogMinorPeriod::OnOK()
{
    // A selection outside 0 to 2 leaves the period's day type as it was. Setting it before the
    // checks below is harmless to the caller, who reads the copy only after IDOK.
    const int dayType = m_dayType.GetSelectedValue();
    if (dayType >= 0 && dayType <= 2)
        m_period.SetDayType(dayType);
    // A field that is no whole number has been reported and has the focus.
    if (!UpdateData(TRUE))
        return;
    // Turns the exclusive end back into the last minute covered: 18:30 becomes 18:29, and 24:00
    // gives minute -1, which becomes 59 with the hour lowered to 23.
    int endHour = m_values[EndHour];
    int endMinute = m_values[EndMinute] - 1;
    if (endMinute < 0) {
        endMinute = m_values[EndMinute] + 59;
        --endHour;
    }
    m_period.SetDates(m_values[StartMonth], m_values[StartDay], m_values[EndMonth],
                      m_values[EndDay]);
    m_period.SetTimes(m_values[StartHour], m_values[StartMinute], endHour, endMinute);

    // Validated on every OK: a new period's unusable mark must go even when its defaults
    // are kept, and clearing it then counts as a change.
    const int code = m_period.Validate();
    if (code != 0) {
        // Indexed by the code from Validate, so the order must match its codes 1 to 6. Slot 0 only
        // fills the place of the "no error" code.
        static const UINT kMessages[] = {0,
                                         IDS_RS_BAD_START_DATE,
                                         IDS_RS_BAD_END_DATE,
                                         IDS_RS_BAD_START_TIME,
                                         IDS_RS_BAD_END_TIME,
                                         IDS_RS_END_DATE_BEFORE_START,
                                         IDS_RS_END_TIME_BEFORE_START};
        AfxMessageBox(code > 0 && code <= 6 ? kMessages[code] : IDS_RS_MINOR_UNKNOWN_ERROR,
                      MB_OK);
        // Leaving before CDialog::OnOK keeps the dialog open with the user's entries still in the
        // edits.
        return;
    }
    // Compare is true for equal periods. The given period is read here again, so it must outlive
    // the dialog.
    m_changed = m_given == nullptr || !m_period.Compare(*m_given);
    CDialog::OnOK();
}

HBRUSH CDialogMinorPeriod::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // Paints the separators between the edits white like an edit's background. The brush is a
    // member because the system uses the returned handle after this function has ended.
    if (pWnd != nullptr && nCtlColor == CTLCOLOR_STATIC) {
        switch (pWnd->GetDlgCtrlID()) {
        case IDC_RS_START_DATE_SEP:
        case IDC_RS_END_DATE_SEP:
        case IDC_RS_START_TIME_SEP:
        case IDC_RS_END_TIME_SEP:
            pDC->SetBkColor(RGB(255, 255, 255));
            return static_cast<HBRUSH>(m_white.GetSafeHandle());
        default:
            break;
        }
    }
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CDialogMinorPeriod::OnEditSetFocus(UINT nID)
{
    // Finds the field from the control, as the same edit can hold a month or a day. An id in the
    // message range that belongs to no field is ignored.
    int field = 0;
    while (field < FieldCount && m_fieldIds[field] != nID)
        ++field;
    if (field == FieldCount)
        return;
    // One spin serves both edits of a date or time. It moves to the edit that gets the focus and
    // takes that field's range, so a start date's spin offers 1 to 12 on the month and 1 to 31 on
    // the day.
    const FieldSpin& fs = kFieldSpins[field];
    CString typed;
    // Read before SetBuddy, which can overwrite the edit with the spin's old position.
    GetDlgItemText(static_cast<int>(nID), typed);
    CSpinButtonCtrl& spin = m_spins[fs.spin];
    spin.SetBuddy(GetDlgItem(static_cast<int>(nID)));
    // The range goes in before the position, because a spin holds its position within the range it
    // has at that moment.
    spin.SetRange32(fs.lower, fs.upper);
    // A new buddy shows the spin's position; a text that is no number, or one past the int
    // range (not wrapped: "4294967297" is not 1), goes back as typed, so that the
    // message about it still shows what the user entered.
    LONG value = 0;
    if (ReadWholeLong(typed, value))
        spin.SetPos32(value);
    else
        SetDlgItemText(static_cast<int>(nID), typed);
    SendDlgItemMessage(static_cast<int>(nID), EM_SETSEL, 0, -1);
}
