/*
 * Lets the user narrow a data file to a time range typed into two rows of separate date and time
 * fields, then has the document extract it. Opening lays the date fields out in the locale's order
 * and fills them with the file's own start and end. While a field has the focus, its group's spin
 * button is bound to it. OK and Cancel both read the rows back through the same step, which also
 * notes whether they differ from the file; OK then checks the range, while Cancel asks before
 * dropping changes.
 */
#include "frame/dialogs/DialogExtractDataByDate.h"

#include "data/LoggerDataDoc.h"
#include "platform/core/IntegerText.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/window/UiServices.h"
#include "resources/resource.h"

#include <algorithm>
#include <cmath>

namespace {

// Indexes m_spins, which OnInitDialog attaches in the order of kSpinIds, so the enum and the table
// must change together.
enum SpinIndex { kStartDateSpin, kEndDateSpin, kStartTimeSpin, kEndTimeSpin };
const UINT kSpinIds[4] = {IDC_START_DATE_SPIN, IDC_END_DATE_SPIN, IDC_START_TIME_SPIN,
                          IDC_END_TIME_SPIN};

// The fields of a row, by what they hold.
struct RowFields
{
    UINT month, day, year, hour, minute, second;
};
// Row 0 is the start and row 1 the end; the code picks one with end ? 1 : 0.
const RowFields kRows[2] = {
    {IDC_START_MONTH, IDC_START_DAY, IDC_START_YEAR, IDC_START_HOUR, IDC_START_MINUTE,
     IDC_START_SECOND},
    {IDC_END_MONTH, IDC_END_DAY, IDC_END_YEAR, IDC_END_HOUR, IDC_END_MINUTE, IDC_END_SECOND},
};

// The four date separators must come first: OnInitDialog gives entries 0 to 3 the date separator
// and the rest the time separator.
const UINT kSeparators[] = {IDC_START_DATE_SEP1, IDC_START_DATE_SEP2, IDC_END_DATE_SEP1,
                            IDC_END_DATE_SEP2,   IDC_START_TIME_SEP1, IDC_START_TIME_SEP2,
                            IDC_END_TIME_SEP1,   IDC_END_TIME_SEP2};

enum FieldKind { kMonth, kDay, kYear, kHour, kMinute, kSecond, kNone };

// What a field holds and whether it belongs to the end row.
FieldKind KindOf(UINT nID, bool& end)
{
    // For an id that is no field the result is kNone and end is left true, so callers test the
    // kind before they use end.
    for (int r = 0; r < 2; ++r) {
        const RowFields& f = kRows[r];
        end = r == 1;
        if (nID == f.month)
            return kMonth;
        if (nID == f.day)
            return kDay;
        if (nID == f.year)
            return kYear;
        if (nID == f.hour)
            return kHour;
        if (nID == f.minute)
            return kMinute;
        if (nID == f.second)
            return kSecond;
    }
    return kNone;
}

// A field holds one whole number, blanks around it allowed; at most five digits.
bool ParseWhole(const CString& text, int& value)
{
    // On failure value keeps what it had: 99999 is accepted, 100000 is not.
    LONG v = 0;
    if (!ReadWholeLong(text, v) || v < -99999 || v > 99999)
        return false;
    value = v;
    return true;
}

// Times compared to the second: a date built from fields and one converted from a record
// time may differ in the last bits of their day fractions.
long long SecondsOf(const COleDateTime& time)
{
    // The date value counts days, so a fraction of 0.5 adds 43200 seconds; rounding removes the
    // differences in the last bits.
    return std::llround(static_cast<double>(static_cast<DATE>(time)) * 86400.0);
}

bool SameTime(const COleDateTime& a, const COleDateTime& b)
{
    // Without two valid times only the statuses are compared, so an invalid entry never equals a
    // valid file time.
    if (a.GetStatus() != COleDateTime::valid || b.GetStatus() != COleDateTime::valid)
        return a.GetStatus() == b.GetStatus();
    return SecondsOf(a) == SecondsOf(b);
}

} // namespace

// The focus ranges cover whatever ids lie between their two ends; KindOf sorts out those that are
// no field.
BEGIN_MESSAGE_MAP(CDialogExtractDataByDate, CDialog)
    ON_WM_CTLCOLOR()
    ON_CONTROL_RANGE(EN_SETFOCUS, IDC_START_MONTH, IDC_END_SECOND, OnFieldSetFocus)
    ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_START_MONTH, IDC_END_SECOND, OnFieldKillFocus)
    ON_COMMAND(IDC_START_MIDNIGHT, OnStartMidnight)
    ON_COMMAND(IDC_END_MIDNIGHT, OnEndMidnight)
END_MESSAGE_MAP()

CDialogExtractDataByDate::CDialogExtractDataByDate(CLoggerDataDoc* doc, CWnd* pParent)
    : CDialog(IDD_EXTRACT_BY_DATE, pParent), m_doc(doc)
{
    // Kept as a member because OnCtlColor hands out its handle, which must outlive each painting.
    VERIFY(m_white.CreateSolidBrush(RGB(255, 255, 255)));
}

void CDialogExtractDataByDate::ArrangeDateRow(const DateRow& row)
{
    // Gives client coordinates, as MoveWindow expects for a child control; a missing control gives
    // an empty rectangle.
    auto rectOf = [this](UINT id) {
        CRect r;
        if (CWnd* w = GetDlgItem(static_cast<int>(id))) {
            w->GetWindowRect(&r);
            ScreenToClient(&r);
        }
        return r;
    };
    // The month field's width is the unit for two digits: if it is 20 wide, a four-digit year gets
    // 40.
    const int w = rectOf(row.month).Width();
    CRect yearRect = rectOf(row.year);
    yearRect.right = yearRect.left + (m_yearDigits == 4 ? 2 * w : w);
    if (CWnd* year = GetDlgItem(static_cast<int>(row.year)))
        year->MoveWindow(&yearRect);

    // Starts as month, day, year, which order 0 and unknown orders keep. Order 2, for example,
    // swaps the first two into day, month, year.
    UINT fields[3] = {row.month, row.day, row.year};
    switch (m_formats.GetDateOrder()) {
    case 1: fields[1] = row.year; fields[2] = row.day; break;
    case 2: fields[0] = row.day; fields[1] = row.month; break;
    case 3: fields[0] = row.day; fields[1] = row.year; fields[2] = row.month; break;
    case 4: fields[0] = row.year; fields[1] = row.month; fields[2] = row.day; break;
    case 5: fields[0] = row.year; fields[1] = row.day; fields[2] = row.month; break;
    default: break;
    }
    const UINT sequence[5] = {fields[0], row.sep1, fields[1], row.sep2, fields[2]};
    // The row begins at the leftmost edge any of its five controls had, so it stays in place
    // whichever field now comes first.
    int x = INT32_MAX;
    for (const UINT id : sequence)
        x = std::min(x, static_cast<int>(rectOf(id).left));
    CRect first;
    CRect last;
    for (int k = 0; k < 5; ++k) {
        CRect r = rectOf(sequence[k]);
        // Moves sideways only, leaving one unit between neighbours: a control from 10 to 30 puts
        // the next one at 31.
        r.OffsetRect(x - r.left, 0);
        if (CWnd* control = GetDlgItem(static_cast<int>(sequence[k])))
            control->MoveWindow(&r);
        if (k == 0)
            first = r;
        last = r;
        x = r.right + 1;
    }
    // The rectangle takes its height from the first control and its right edge from the last, so
    // it relies on the controls of a row being equally high.
    const CRect white(first.left - 2, first.top - 2, last.right + 2, first.bottom + 2);
    if (CWnd* rect = GetDlgItem(static_cast<int>(row.rect)))
        rect->MoveWindow(&white);
    CRect spin = rectOf(row.spin);
    spin.OffsetRect(white.right + 1 - spin.left, 0);
    if (CWnd* control = GetDlgItem(static_cast<int>(row.spin)))
        control->MoveWindow(&spin);
}

BOOL CDialogExtractDataByDate::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (int i = 0; i < 4; ++i)
        VERIFY(m_spins[i].SubclassDlgItem(kSpinIds[i], this));
    // Must come before ArrangeDateRow, which uses the date order and the year digits.
    m_formats.LoadLocaleFormats(TRUE);
    // Leaves just two cases, 2 or 4, which the layout, the text limits and the formatting rely on.
    m_yearDigits = m_formats.GetYearDigits() < 4 ? 2 : 4;

    ArrangeDateRow({IDC_START_MONTH, IDC_START_DAY, IDC_START_YEAR, IDC_START_DATE_SEP1,
                    IDC_START_DATE_SEP2, IDC_START_DATE_RECT, IDC_START_DATE_SPIN});
    ArrangeDateRow({IDC_END_MONTH, IDC_END_DAY, IDC_END_YEAR, IDC_END_DATE_SEP1,
                    IDC_END_DATE_SEP2, IDC_END_DATE_RECT, IDC_END_DATE_SPIN});
    for (int k = 0; k < 8; ++k)
        SetDlgItemText(kSeparators[k],
                       k < 4 ? m_formats.GetDateSeparator() : m_formats.GetTimeSeparator());
    SetDlgItemText(IDC_DATE_FORMAT, m_formats.GetShortDateFormat());
    SetDlgItemText(IDC_TIME_FORMAT, m_formats.GetTimeFormatNoMarker());

    const bool haveStart = m_doc != nullptr && m_doc->GetStartTime(m_fileStart)
                           && m_fileStart.GetStatus() == COleDateTime::valid;
    const bool haveEnd = m_doc != nullptr && m_doc->GetEndTime(m_fileEnd)
                         && m_fileEnd.GetStatus() == COleDateTime::valid;
    // Without both file times there is no range to offer or check against, so the dialog ends as
    // cancelled before its fields are filled.
    if (!haveStart || !haveEnd) {
        AfxMessageBox(IDS_EXTRACT_BY_DATE_IMPOSSIBLE, MB_OK);
        EndDialog(IDCANCEL);
        return TRUE;
    }
    m_newStart = m_fileStart;
    m_newEnd = m_fileEnd;
    CString text;
    m_formats.FormatDateTime(m_fileStart, text, TRUE);
    SetDlgItemText(IDC_FILE_STARTS, text);
    m_formats.FormatDateTime(m_fileEnd, text, TRUE);
    SetDlgItemText(IDC_FILE_ENDS, text);
    // Kept in the form the year field shows, as bounds for its spin. With two digits, 1999 and
    // 2000 become 99 and 0, so OnFieldSetFocus has to sort them.
    m_fileYears[0] = m_fileStart.GetYear();
    m_fileYears[1] = m_fileEnd.GetYear();
    if (m_yearDigits == 2) {
        m_fileYears[0] %= 100;
        m_fileYears[1] %= 100;
    }
    for (const RowFields& f : kRows) {
        for (const UINT id : {f.month, f.day, f.hour, f.minute, f.second})
            SendDlgItemMessage(static_cast<int>(id), EM_LIMITTEXT, 2);
        SendDlgItemMessage(static_cast<int>(f.year), EM_LIMITTEXT,
                           static_cast<WPARAM>(m_yearDigits));
    }
    ShowFields(false, m_fileStart);
    ShowFields(true, m_fileEnd);
    return TRUE;
}

void CDialogExtractDataByDate::ShowFields(bool end, const COleDateTime& time)
{
    // Month, day and hour go in without padding, the rest with it: 7 March 2024, 09:05:03 shows as
    // 3, 7, 2024 (or 24), 9, 05, 03.
    const RowFields& f = kRows[end ? 1 : 0];
    CString text;
    text.Format("%d", time.GetMonth());
    SetDlgItemText(f.month, text);
    text.Format("%d", time.GetDay());
    SetDlgItemText(f.day, text);
    if (m_yearDigits == 4)
        text.Format("%4.04d", time.GetYear());
    else
        text.Format("%2.02d", time.GetYear() % 100);
    SetDlgItemText(f.year, text);
    text.Format("%d", time.GetHour());
    SetDlgItemText(f.hour, text);
    text.Format("%2.02d", time.GetMinute());
    SetDlgItemText(f.minute, text);
    text.Format("%2.02d", time.GetSecond());
    SetDlgItemText(f.second, text);
}

bool CDialogExtractDataByDate::ReadRow(bool end, COleDateTime& time) const
{
    const RowFields& f = kRows[end ? 1 : 0];
    // In the order of SetDateTime's parameters, not in that of the screen.
    const UINT ids[6] = {f.year, f.month, f.day, f.hour, f.minute, f.second};
    int values[6] = {};
    for (int k = 0; k < 6; ++k) {
        CString text;
        GetDlgItemText(static_cast<int>(ids[k]), text);
        // A field that is no whole number is refused: read as 0, it could still make a date.
        if (!ParseWhole(text, values[k]))
            return false;
    }
    // A reference into values, so the century added here reaches SetDateTime. 24 becomes 2024, 90
    // becomes 2090 and 91 becomes 1991; other numbers pass unchanged. It applies to four-digit
    // fields too.
    int& year = values[0];
    if (year >= 0 && year <= 90)
        year += 2000;
    else if (year >= 91 && year <= 99)
        year += 1900;
    // Also refuses numbers that form no date, such as 31 February.
    return time.SetDateTime(values[0], values[1], values[2], values[3], values[4], values[5])
           == COleDateTime::valid;
}

void CDialogExtractDataByDate::ReadEntries()
{
    // ReadRow can fail before it touches the time, which would then still hold an earlier valid
    // value; the status must be set to invalid here.
    if (!ReadRow(false, m_newStart))
        m_newStart.SetStatus(COleDateTime::invalid);
    if (!ReadRow(true, m_newEnd))
        m_newEnd.SetStatus(COleDateTime::invalid);
    // A row that cannot be read counts as a change too, so OnOK goes on to report it.
    if (!SameTime(m_newStart, m_fileStart) || !SameTime(m_newEnd, m_fileEnd))
        m_changed = TRUE;
}

void CDialogExtractDataByDate::OnOK()
{
    ReadEntries();
    if (m_changed) {
        // Validity is tested first, since the comparisons mean nothing for an invalid time. The
        // file's limits are inclusive: for a file from 08:00 to 17:00, 08:00 to 09:00 on that day
        // passes, while 09:00 to 09:00 fails because the start must be earlier. Any message leaves
        // the dialog open with the entries as typed.
        UINT message = 0;
        if (m_newStart.GetStatus() != COleDateTime::valid)
            message = IDS_EXTRACT_BAD_START;
        else if (m_newEnd.GetStatus() != COleDateTime::valid)
            message = IDS_EXTRACT_BAD_END;
        else if (SecondsOf(m_newStart) >= SecondsOf(m_newEnd))
            message = IDS_EXTRACT_START_NOT_BEFORE;
        else if (SecondsOf(m_newStart) < SecondsOf(m_fileStart))
            message = IDS_EXTRACT_START_OUTSIDE;
        else if (SecondsOf(m_newEnd) > SecondsOf(m_fileEnd))
            message = IDS_EXTRACT_END_OUTSIDE;
        if (message != 0) {
            AfxMessageBox(message, MB_OK);
            return;
        }
    }
    // Runs for an unchanged range as well; IsChanged is what tells the caller the difference.
    if (m_doc != nullptr)
        m_doc->ExtractByDate(m_newStart, m_newEnd);
    EndDialog(IDOK);
}

void CDialogExtractDataByDate::OnCancel()
{
    // Reads the fields first, as edits not yet read would otherwise be dropped without the
    // question.
    ReadEntries();
    if (m_changed
        && AfxMessageBox(IDS_DISCARD_EXTRACT_CHANGES, MB_YESNO | MB_ICONQUESTION) == IDNO)
        return;
    EndDialog(IDCANCEL);
}

HBRUSH CDialogExtractDataByDate::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (pWnd != nullptr && nCtlColor == CTLCOLOR_STATIC) {
        const UINT id = static_cast<UINT>(pWnd->GetDlgCtrlID());
        // The separators sit on the white rectangles, so each row reads as one edit box.
        if (std::find(std::begin(kSeparators), std::end(kSeparators), id)
            != std::end(kSeparators)) {
            // The brush fills the control, but the text's own background is painted in this
            // colour, so both have to be white.
            pDC->SetBkColor(RGB(255, 255, 255));
            return static_cast<HBRUSH>(m_white.GetSafeHandle());
        }
    }
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CDialogExtractDataByDate::OnFieldSetFocus(UINT nID)
{
    bool end = false;
    const FieldKind kind = KindOf(nID, end);
    if (kind == kNone)
        return;
    // The defaults fit minutes and seconds; hours change only the upper bound.
    int lower = 0;
    int upper = 59;
    int spin = end ? kEndTimeSpin : kStartTimeSpin;
    switch (kind) {
    case kMonth: lower = 1; upper = 12; break;
    case kDay: lower = 1; upper = 31; break;
    case kYear:
        lower = std::min(m_fileYears[0], m_fileYears[1]);
        upper = std::max(m_fileYears[0], m_fileYears[1]);
        break;
    case kHour: upper = 23; break;
    default: break;
    }
    if (kind == kMonth || kind == kDay || kind == kYear)
        spin = end ? kEndDateSpin : kStartDateSpin;
    // Read before the spin is bound, because the spin may write a number of its own into the
    // field.
    CString typed;
    GetDlgItemText(static_cast<int>(nID), typed);
    // One spin serves the three fields of its group, so buddy, range and position are all set anew
    // at each focus change.
    CSpinButtonCtrl& control = m_spins[spin];
    control.SetBuddy(GetDlgItem(static_cast<int>(nID)));
    control.SetRange32(lower, upper);
    // A text that is no number stays as typed, so the message about it shows what was entered.
    int value = 0;
    if (ParseWhole(typed, value))
        control.SetPos32(value);
    else
        SetDlgItemText(nID, typed);
    // Selects the whole text, so typing replaces it.
    SendDlgItemMessage(static_cast<int>(nID), EM_SETSEL, 0, -1);
}

void CDialogExtractDataByDate::OnFieldKillFocus(UINT nID)
{
    bool end = false;
    const FieldKind kind = KindOf(nID, end);
    // Only the fields that ShowFields pads are padded again; month, day and hour stay as typed.
    if (kind != kMinute && kind != kSecond && kind != kYear)
        return;
    CString text;
    GetDlgItemText(static_cast<int>(nID), text);
    int value = 0;
    if (!ParseWhole(text, value))
        return;
    // A year of 5 becomes "05", or "0005" in a four-digit field; no century is added until
    // ReadRow.
    if (kind == kYear) {
        text.Format(m_yearDigits == 4 ? "%4.04d" : "%2.02d", value);
    } else {
        // Two digits need no padding; 7 becomes "07".
        if (value > 9)
            return;
        text.Format("%2.02d", value);
    }
    SetDlgItemText(nID, text);
}

void CDialogExtractDataByDate::SetMidnight(bool end)
{
    // The date fields stay as they are, so midnight is the beginning of the day shown, for the end
    // row too. Nothing is checked until OK reads the row.
    const RowFields& f = kRows[end ? 1 : 0];
    SetDlgItemText(f.hour, "0");
    SetDlgItemText(f.minute, "00");
    SetDlgItemText(f.second, "00");
}

void CDialogExtractDataByDate::OnStartMidnight()
{
    SetMidnight(false);
}

void CDialogExtractDataByDate::OnEndMidnight()
{
    SetMidnight(true);
}
