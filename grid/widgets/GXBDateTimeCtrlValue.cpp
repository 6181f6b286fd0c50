// The value side of the date-time control: setting and reading the value, the range test and
// the clamping, applying a value to the gadgets, and the century of a typed two-digit year.
#include "grid/widgets/GXBDateTimeCtrl.h"

#include "grid/widgets/GXBDateTimeFields.h"

#include <cmath>

namespace {

// Which fields a range kind looks at.
constexpr int kTimeFields = 0x1;
constexpr int kDateFields = 0x2;

int FieldsOfKind(int nKind)
{
    switch (nKind) {
    case CGXBDateTimeCtrl::kRangeTime:
        return kTimeFields;
    case CGXBDateTimeCtrl::kRangeDate:
        return kDateFields;
    default:
        return kTimeFields | kDateFields;
    }
}

// The part of a value a range kind compares: its time of day on 1899-12-30, its date at
// midnight, or all of it. FALSE when the value has no fields.
BOOL ComparedValue(const COleDateTime& value, int nKind, COleDateTime& compared)
{
    if (value.GetStatus() != COleDateTime::valid)
        return FALSE;
    GXBDateTimeFields f;
    if (!TmFromOleDate(value, f))
        return FALSE;
    switch (nKind) {
    case CGXBDateTimeCtrl::kRangeTime:
        return compared.SetDateTime(1899, 12, 30, f.nHour, f.nMinute, f.nSecond) ==
               COleDateTime::valid;
    case CGXBDateTimeCtrl::kRangeDate:
        return compared.SetDateTime(f.nYear, f.nMonth, f.nDay, 0, 0, 0) == COleDateTime::valid;
    default:
        compared = value;
        return TRUE;
    }
}

// The whole seconds from `from` to `to`, halves away from zero. The difference of two dates
// near today carries an error of microseconds, so it is taken to the millisecond first: half
// a second must not come out as 0.4999... and count as inside.
double RoundedSeconds(const COleDateTime& from, const COleDateTime& to)
{
    const double ms =
        std::round((static_cast<DATE>(to) - static_cast<DATE>(from)) * 86400.0 * 1000.0);
    return std::round(ms / 1000.0);
}

// The limit a compared value violates: -1 below the minimum, 1 above the maximum, 0 inside
// (half a second beyond a limit still counts as on it).
int Violation(const COleDateTime& compared, const COleDateTime& minimum,
              const COleDateTime& maximum)
{
    if (static_cast<DATE>(compared) < static_cast<DATE>(minimum) &&
        RoundedSeconds(compared, minimum) != 0.0)
        return -1;
    if (static_cast<DATE>(compared) > static_cast<DATE>(maximum) &&
        RoundedSeconds(maximum, compared) != 0.0)
        return 1;
    return 0;
}

} // namespace

BOOL CGXBDateTimeCtrl::SetDateTime(const COleDateTime& dateTime)
{
    if (dateTime.GetStatus() != COleDateTime::valid)
        return FALSE;
    if (m_hWnd != nullptr)
        ApplyDateTime(dateTime);
    else
        m_dateTime = dateTime;
    return TRUE;
}

BOOL CGXBDateTimeCtrl::SetDate(const COleDateTime& date)
{
    GXBDateTimeFields d;
    GXBDateTimeFields t;
    if (date.GetStatus() != COleDateTime::valid || !TmFromOleDate(date, d) ||
        !TmFromOleDate(m_dateTime, t))
        return FALSE;
    COleDateTime combined;
    if (combined.SetDateTime(d.nYear, d.nMonth, d.nDay, t.nHour, t.nMinute, t.nSecond) !=
        COleDateTime::valid)
        return FALSE;
    return SetDateTime(combined);
}

BOOL CGXBDateTimeCtrl::SetTime(const COleDateTime& time)
{
    GXBDateTimeFields t;
    GXBDateTimeFields d;
    if (time.GetStatus() != COleDateTime::valid || !TmFromOleDate(time, t) ||
        !TmFromOleDate(m_dateTime, d))
        return FALSE;
    COleDateTime combined;
    if (combined.SetDateTime(d.nYear, d.nMonth, d.nDay, t.nHour, t.nMinute, t.nSecond) !=
        COleDateTime::valid)
        return FALSE;
    return SetDateTime(combined);
}

BOOL CGXBDateTimeCtrl::SetRange(const COleDateTime& minimum, const COleDateTime& maximum,
                                int nKind)
{
    GXBDateTimeFields lo;
    GXBDateTimeFields hi;
    if (minimum.GetStatus() != COleDateTime::valid ||
        maximum.GetStatus() != COleDateTime::valid ||
        static_cast<DATE>(minimum) > static_cast<DATE>(maximum) || !TmFromOleDate(minimum, lo) ||
        !TmFromOleDate(maximum, hi))
        return FALSE;
    COleDateTime newMin = minimum;
    COleDateTime newMax = maximum;
    if (nKind == kRangeTime) {
        newMin.SetDateTime(1899, 12, 30, lo.nHour, lo.nMinute, lo.nSecond);
        newMax.SetDateTime(1899, 12, 30, hi.nHour, hi.nMinute, hi.nSecond);
    } else if (nKind == kRangeDate) {
        newMin.SetDateTime(lo.nYear, lo.nMonth, lo.nDay, 0, 0, 0);
        newMax.SetDateTime(hi.nYear, hi.nMonth, hi.nDay, 0, 0, 0);
    }
    if (newMin.GetStatus() != COleDateTime::valid || newMax.GetStatus() != COleDateTime::valid)
        return FALSE;
    m_dtMin = newMin;
    m_dtMax = newMax;
    m_nRangeKind = nKind;

    COleDateTime clamped = m_dateTime;
    if (!ValidateDateTime(clamped, kClampAll))
        return FALSE;
    if (m_hWnd != nullptr)
        ApplyDateTime(clamped);
    return TRUE;
}

int CGXBDateTimeCtrl::GetRange(COleDateTime& minimum, COleDateTime& maximum) const
{
    minimum = m_dtMin;
    maximum = m_dtMax;
    return m_nRangeKind;
}

BOOL CGXBDateTimeCtrl::IsInRange(const COleDateTime& dateTime) const
{
    COleDateTime compared;
    if (!ComparedValue(dateTime, m_nRangeKind, compared))
        return FALSE;
    if (m_nRangeKind == kRangeNone)
        return TRUE;
    if (m_nRangeKind < kRangeNone || m_nRangeKind > kRangeDateTime)
        return FALSE;
    return Violation(compared, m_dtMin, m_dtMax) == 0;
}

BOOL CGXBDateTimeCtrl::ValidateDateTime(COleDateTime& dateTime, int nClampLevel)
{
    COleDateTime compared;
    if (!ComparedValue(dateTime, m_nRangeKind, compared))
        return FALSE;
    if (m_nRangeKind == kRangeNone)
        return TRUE;
    if (m_nRangeKind < kRangeNone || m_nRangeKind > kRangeDateTime)
        return FALSE;
    const int violation = Violation(compared, m_dtMin, m_dtMax);
    if (violation == 0)
        return TRUE;
    if (nClampLevel == kClampNone)
        return FALSE;

    GXBDateTimeFields limit;
    GXBDateTimeFields value;
    if (!TmFromOleDate(violation < 0 ? m_dtMin : m_dtMax, limit) ||
        !TmFromOleDate(dateTime, value))
        return FALSE;

    // Fields from the smallest up, each with its level and the kind of range that holds it.
    // Only the fields the range kind covers are compared and copied: a time-of-day limit
    // carries the date 1899-12-30 and a date limit the time 00:00:00, which must neither
    // refuse every snap nor replace the value's own date or time.
    struct Field
    {
        int level;
        int kind;
        int GXBDateTimeFields::*member;
    };
    static constexpr Field kFields[] = {
        {0, kTimeFields, &GXBDateTimeFields::nSecond},
        {1, kTimeFields, &GXBDateTimeFields::nMinute},
        {2, kTimeFields, &GXBDateTimeFields::nHour},
        {3, kDateFields, &GXBDateTimeFields::nDay},
        {4, kDateFields, &GXBDateTimeFields::nMonth},
        {5, kDateFields, &GXBDateTimeFields::nYear},
    };
    const int covered = FieldsOfKind(m_nRangeKind);
    const int level = nClampLevel < 0 ? 6 : nClampLevel;
    for (const Field& f : kFields) {
        if ((f.kind & covered) == 0)
            continue;
        if (f.level >= level) {
            if (value.*f.member != limit.*f.member)
                return FALSE;
        } else {
            value.*f.member = limit.*f.member;
        }
    }
    COleDateTime rebuilt;
    if (rebuilt.SetDateTime(value.nYear, value.nMonth, value.nDay, value.nHour, value.nMinute,
                            value.nSecond) != COleDateTime::valid)
        return FALSE;
    dateTime = rebuilt;
    return IsInRange(dateTime);
}

BOOL CGXBDateTimeCtrl::OnChangingDateTime(const COleDateTime& /*dateTime*/)
{
    return TRUE;
}

void CGXBDateTimeCtrl::ApplyDateTime(const COleDateTime& dateTime)
{
    GXBDateTimeFields now;
    GXBDateTimeFields next;
    if (!TmFromOleDate(dateTime, next) || !TmFromOleDate(m_dateTime, now))
        return;
    int mask = 0;
    if (now.nHour != next.nHour)
        mask |= kHour12 | kHour24 | kAmPm;
    if (now.nMinute != next.nMinute)
        mask |= kMinute;
    if (now.nSecond != next.nSecond)
        mask |= kSecond;
    if (now.nDayOfWeek != next.nDayOfWeek)
        mask |= kDayOfWeek;
    if (now.nDay != next.nDay)
        mask |= kDay;
    if (now.nMonth != next.nMonth)
        mask |= kMonth | kMonthName;
    if (now.nYear != next.nYear)
        mask |= kYear2 | kYear4;
    m_dateTime = dateTime;
    UpdateGadgets(mask);
}

void CGXBDateTimeCtrl::UpdateGadgets(int nMask)
{
    GXBDateTimeFields f;
    if (!TmFromOleDate(m_dateTime, f))
        return;
    for (INT_PTR i = 0; i < m_gadgets.GetSize(); ++i) {
        CGXBDTGadget* gadget = m_gadgets[i];
        const int id = gadget->GetID();
        if (id == -1 || (id & nMask) == 0)
            continue;
        int value = 0;
        switch (id) {
        case kHour12:
            value = f.nHour == 0 ? 12 : (f.nHour > 12 ? f.nHour - 12 : f.nHour);
            break;
        case kHour24:
            value = f.nHour;
            break;
        case kMinute:
            value = f.nMinute;
            break;
        case kSecond:
            value = f.nSecond;
            break;
        case kAmPm:
            m_bPM = f.nHour >= 12 ? TRUE : FALSE;
            value = m_bPM ? 1 : 0;
            break;
        case kDay:
            value = f.nDay;
            break;
        case kDayOfWeek:
            value = f.nDayOfWeek - 1;
            break;
        case kMonth:
            value = f.nMonth;
            break;
        case kMonthName:
            value = f.nMonth - 1;
            break;
        case kYear2:
            value = f.nYear % 100;
            break;
        case kYear4:
            value = f.nYear;
            break;
        default:
            continue;    // the spin and the drop button show no field
        }
        gadget->SetValue(value);
        gadget->Invalidate(FALSE);
    }
}

int CGXBDateTimeCtrl::GetTwoDigitYearCentury(int nYear)
{
    // Where the locale's date cannot tell, the window of the platform's date parser.
    const int fallback = nYear < 30 ? 2000 : 1900;
    const COleDateTime probe(1999, 1, 1, 0, 0, 0);
    const CString text = probe.Format(0, LANG_USER_DEFAULT);
    CString year;
    year.Format("%d", nYear);
    std::optional<CString> replaced = ReplaceFirst(text, "1999", year);
    if (!replaced)
        replaced = ReplaceFirst(text, "99", year);
    if (!replaced)
        return fallback;
    COleDateTime parsed;
    if (!parsed.ParseDateTime(*replaced, 0, LANG_USER_DEFAULT) ||
        parsed.GetStatus() != COleDateTime::valid)
        return fallback;
    return parsed.GetYear() - nYear;
}

BOOL CGXBDateTimeCtrl::AcceptChange(COleDateTime& candidate, int nCode, int nClampLevel)
{
    if (!ValidateDateTime(candidate, nClampLevel))
        return FALSE;
    if (nCode == kTest)
        return TRUE;
    if (!OnChangingDateTime(candidate))
        return FALSE;
    ApplyDateTime(candidate);
    m_nState |= kModified;
    NotifyChanged();
    if (m_hWnd != nullptr)
        UpdateWindow();
    return TRUE;
}
