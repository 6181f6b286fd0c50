/*
 * Lets the user set six two-digit fields while the clock among them keeps ticking. The six int
 * members hold the values: typing reaches them through OnFieldChange, the timer advances them, and
 * ShowField writes them back to the controls. Each of the two spin buttons is attached to the date
 * or time field that last took the focus. Writing a control from code raises the same EN_CHANGE as
 * typing, so such writes are bracketed by m_bCorrecting, which OnFieldChange checks.
 */
#include "comm/dialogs/SetTimeDlg.h"

#include "platform/core/IntegerText.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/DataExchange.h"
#include "platform/ui/window/UiServices.h"
#include "resources/resource.h"

namespace {

// The limits steer the spins and the check while typing; DoDataExchange repeats them for the final
// check, so change both together.
struct FieldRange
{
    UINT nID;
    int lower, upper;
    bool dateSpin;
};

const FieldRange kFields[] = {
    {IDC_SET_TIME_MONTH, 1, 12, true},  {IDC_SET_TIME_DAY, 1, 31, true},
    {IDC_SET_TIME_YEAR, 0, 99, true},   {IDC_SET_TIME_HOUR, 0, 23, false},
    {IDC_SET_TIME_MINUTE, 0, 59, false}, {IDC_SET_TIME_SECOND, 0, 59, false},
};

// Null for an id outside the table, which the handlers test because their message-map range takes
// every id between its two ends.
const FieldRange* FindField(UINT nID)
{
    for (const FieldRange& f : kFields)
        if (f.nID == nID)
            return &f;
    return nullptr;
}

} // namespace

// The three ranges work by number: a field whose id lies outside IDC_SET_TIME_MONTH to
// IDC_SET_TIME_SECOND gets no focus or change handling.
BEGIN_MESSAGE_MAP(CSetTimeDlg, CDialog)
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_WM_CTLCOLOR()
    ON_CONTROL_RANGE(EN_SETFOCUS, IDC_SET_TIME_MONTH, IDC_SET_TIME_SECOND, OnFieldSetFocus)
    ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_SET_TIME_MONTH, IDC_SET_TIME_SECOND, OnFieldKillFocus)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_SET_TIME_MONTH, IDC_SET_TIME_SECOND, OnFieldChange)
END_MESSAGE_MAP()

CSetTimeDlg::CSetTimeDlg(int year, int month, int day, int hour, int minute, int second,
                         const char* serialNumber, const char* description, CWnd* pParent)
    : CDialog(IDD_SET_TIME, pParent), m_nYear(year), m_nMonth(month), m_nDay(day),
      m_nHour(hour), m_nMinute(minute), m_nSecond(second),
      m_serialNumber(serialNumber != nullptr ? serialNumber : ""),
      m_description(description != nullptr ? description : "")
{
    // Made once and kept as a member, because the system still paints with the handle after
    // OnCtlColor has returned it.
    VERIFY(m_white.CreateSolidBrush(RGB(255, 255, 255)));
}

// Null for any id but the six. ShowField and the handlers dereference the result directly, so they
// must pass only a field's id.
int* CSetTimeDlg::FieldValue(UINT nID)
{
    switch (nID) {
    case IDC_SET_TIME_MONTH: return &m_nMonth;
    case IDC_SET_TIME_DAY: return &m_nDay;
    case IDC_SET_TIME_YEAR: return &m_nYear;
    case IDC_SET_TIME_HOUR: return &m_nHour;
    case IDC_SET_TIME_MINUTE: return &m_nMinute;
    case IDC_SET_TIME_SECOND: return &m_nSecond;
    default: return nullptr;
    }
}

void CSetTimeDlg::ShowField(UINT nID)
{
    CString text;
    text.Format("%2.2d", *FieldValue(nID));
    // The flag is cleared afterwards, not restored, so a caller's own guarded stretch would end at
    // a call to ShowField.
    m_bCorrecting = true;
    SetDlgItemText(static_cast<int>(nID), text);
    m_bCorrecting = false;
}

// Goes by the id the focus handlers record, not by asking the system; with the focus on a button
// no field counts as edited.
bool CSetTimeDlg::HasFocus(UINT nID) const
{
    return m_nFocusField == nID;
}

BOOL CSetTimeDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    VERIFY(m_dateSpin.SubclassDlgItem(IDC_SET_TIME_DATE_SPIN, this));
    VERIFY(m_timeSpin.SubclassDlgItem(IDC_SET_TIME_TIME_SPIN, this));
    SetDlgItemText(IDC_LOGGER_DESCRIPTION, m_description);
    SetDlgItemText(IDC_LOGGER_SERIAL_DISPLAY, m_serialNumber);
    for (const FieldRange& f : kFields)
        SendDlgItemMessage(static_cast<int>(f.nID), EM_LIMITTEXT, 2);
    // The spin writes its position into its buddy: the fields keep their own values.
    m_bCorrecting = true;
    m_timeSpin.SetBuddy(GetDlgItem(IDC_SET_TIME_HOUR));
    m_timeSpin.SetRange32(0, 23);
    m_timeSpin.SetPos32(m_nHour);
    m_bCorrecting = false;
    // Undoes whatever the spin wrote into the hour field and pads each value, 7 becoming "07".
    for (const FieldRange& f : kFields)
        ShowField(f.nID);
    m_nTimer = SetTimer(kTimerId, 1000, nullptr);
    if (m_nTimer == 0) {
        AfxMessageBox(IDS_TIMER_NOT_AVAILABLE, MB_OK);
        EndDialog(IDCANCEL);
    }
    return TRUE;
}

// Each range check directly follows its field's exchange, since a failed check returns the focus
// to the control exchanged last. This catches what typing lets through, such as month 0.
void CSetTimeDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_SET_TIME_MONTH, m_nMonth);
    DDV_MinMaxInt(pDX, m_nMonth, 1, 12);
    DDX_Text(pDX, IDC_SET_TIME_DAY, m_nDay);
    DDV_MinMaxInt(pDX, m_nDay, 1, 31);
    DDX_Text(pDX, IDC_SET_TIME_YEAR, m_nYear);
    DDV_MinMaxInt(pDX, m_nYear, 0, 99);
    DDX_Text(pDX, IDC_SET_TIME_HOUR, m_nHour);
    DDV_MinMaxInt(pDX, m_nHour, 0, 23);
    DDX_Text(pDX, IDC_SET_TIME_MINUTE, m_nMinute);
    DDV_MinMaxInt(pDX, m_nMinute, 0, 59);
    DDX_Text(pDX, IDC_SET_TIME_SECOND, m_nSecond);
    DDV_MinMaxInt(pDX, m_nSecond, 0, 59);
}

void CSetTimeDlg::OnDestroy()
{
    // The timer belongs to the window, so it is stopped while the window still exists; 0 means
    // SetTimer failed and there is nothing to stop.
    if (m_nTimer != 0)
        KillTimer(kTimerId);
    m_nTimer = 0;
    CDialog::OnDestroy();
}

void CSetTimeDlg::OnFieldSetFocus(UINT nID)
{
    const FieldRange* f = FindField(nID);
    if (f == nullptr)
        return;
    m_nFocusField = nID;
    CSpinButtonCtrl& spin = f->dateSpin ? m_dateSpin : m_timeSpin;
    m_bCorrecting = true;
    spin.SetBuddy(GetDlgItem(static_cast<int>(nID)));
    // The range goes before the position, which is clamped to it: moving from hour to minute 45
    // under the old 0 to 23 would give 23.
    spin.SetRange32(f->lower, f->upper);
    spin.SetPos32(*FieldValue(nID));
    m_bCorrecting = false;
    // With everything selected the next digit replaces the old text; otherwise the two-character
    // limit would refuse it in a full field.
    SendDlgItemMessage(static_cast<int>(nID), EM_SETSEL, 0, -1);
}

void CSetTimeDlg::OnFieldKillFocus(UINT nID)
{
    // Cleared only if still this field's, so a focus already recorded for another field survives.
    if (m_nFocusField == nID)
        m_nFocusField = 0;
    if (FindField(nID) != nullptr)
        ShowField(nID);
}

void CSetTimeDlg::OnFieldChange(UINT nID)
{
    const FieldRange* f = FindField(nID);
    if (f == nullptr || m_bCorrecting)
        return;
    CString text;
    GetDlgItemText(static_cast<int>(nID), text);
    // Stops at the int limit where atoi would wrap; the field then drops its last digit.
    int value = ReadLongText(text);
    // A digit too many for the field is dropped again; the year takes any two digits.
    if (nID != IDC_SET_TIME_YEAR && value > f->upper) {
        // Hour 24 becomes 2 and minute 75 becomes 7. Two digits at most leave 9 after one
        // division, which fits every field. The lower limit is not tested here, as a 0 may be the
        // start of "07".
        value /= 10;
        text.Format("%d", value);
        m_bCorrecting = true;
        SetDlgItemText(static_cast<int>(nID), text);
        m_bCorrecting = false;
        // Replacing the text moves the caret to the front, so it is put back at the end for
        // further typing.
        SendDlgItemMessage(static_cast<int>(nID), EM_SETSEL, text.GetLength(),
                           text.GetLength());
    }
    *FieldValue(nID) = value;
}

void CSetTimeDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kTimerId) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    // The clock runs on in every field but the one being edited; the date stays.
    if (!HasFocus(IDC_SET_TIME_SECOND)) {
        // Carries nest: 13:59:59 becomes 14:00:00, and 23:59:59 becomes 00:00:00. A carry is
        // dropped at a field being edited, and with the seconds being edited the whole clock
        // stands still.
        if (m_nSecond > 58) {
            m_nSecond = 0;
            if (!HasFocus(IDC_SET_TIME_MINUTE)) {
                if (m_nMinute > 58) {
                    m_nMinute = 0;
                    if (!HasFocus(IDC_SET_TIME_HOUR)) {
                        m_nHour = m_nHour > 22 ? 0 : m_nHour + 1;
                        ShowField(IDC_SET_TIME_HOUR);
                    }
                } else {
                    ++m_nMinute;
                }
                ShowField(IDC_SET_TIME_MINUTE);
            }
        } else {
            ++m_nSecond;
        }
        ShowField(IDC_SET_TIME_SECOND);
    }
    CWnd* pBuddy = m_timeSpin.GetBuddy();
    if (pBuddy != nullptr) {
        const UINT buddy = static_cast<UINT>(pBuddy->GetDlgCtrlID());
        if (buddy == IDC_SET_TIME_HOUR || buddy == IDC_SET_TIME_MINUTE ||
            buddy == IDC_SET_TIME_SECOND) {
            const int value = *FieldValue(buddy);
            // The spin counts from its own position, so it must follow the ticking value or the
            // next arrow click would step from an old number. An equal position is left alone to
            // spare the field a rewrite.
            if (m_timeSpin.GetPos32() != value) {
                m_bCorrecting = true;
                m_timeSpin.SetPos32(value);
                m_bCorrecting = false;
            }
        }
    }
}

HBRUSH CSetTimeDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (pWnd != nullptr && nCtlColor == CTLCOLOR_STATIC) {
        switch (pWnd->GetDlgCtrlID()) {
        case IDC_SET_TIME_DATE_SEP1:
        case IDC_SET_TIME_DATE_SEP2:
        case IDC_SET_TIME_TIME_SEP1:
        case IDC_SET_TIME_TIME_SEP2:
            // The background colour covers only the area behind the text; the returned brush fills
            // the rest of the separator.
            pDC->SetBkColor(RGB(255, 255, 255));
            return static_cast<HBRUSH>(m_white.GetSafeHandle());
        default:
            break;
        }
    }
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}
