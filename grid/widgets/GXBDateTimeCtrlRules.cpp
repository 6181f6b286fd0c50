// The change rules of the date-time control's fields: each builds a candidate from the current
// value and a gadget's notification and hands it to the acceptance steps with its clamp level.
#include "grid/widgets/GXBDateTimeCtrl.h"

#include "grid/widgets/GXBDateTimeFields.h"

#include <algorithm>

namespace {

// SetDateTime checks the whole combination, so an impossible one such as 31 April gives FALSE here
// instead of rolling over into May.
BOOL Build(const GXBDateTimeFields& f, COleDateTime& result)
{
    return result.SetDateTime(f.nYear, f.nMonth, f.nDay, f.nHour, f.nMinute, f.nSecond) ==
           COleDateTime::valid;
}

// Builds the fields, lowering a day past the month's end (31 → 30 → 29 → 28).
BOOL BuildShortened(GXBDateTimeFields f, COleDateTime& result)
{
    // The fields come in by value, so the caller's day keeps its number while this copy is
    // lowered. For 31 February 2023 the days 31, 30 and 29 fail and 28 succeeds.
    for (;;) {
        if (Build(f, result))
            return TRUE;
        // Every month has 28 days, so a failure at 28 or below comes from another field, and
        // lowering the day further could not cure it.
        if (f.nDay <= 28)
            return FALSE;
        --f.nDay;
    }
}

// Overshooting lands on the opposite limit itself and does not carry the excess: in 0 to 59, both
// 60 and 61 become 0, and -2 becomes 59.
int Wrap(int value, int low, int high)
{
    if (value > high)
        return low;
    if (value < low)
        return high;
    return value;
}

// The spin's step for the time fields: never more than two.
int SpinStep(int nValue)
{
    return std::min(nValue, 2);
}

} // namespace

BOOL CGXBDateTimeCtrl::ChangeHour(int nCode, int nID, int nValue)
{
    GXBDateTimeFields f;
    if (!TmFromOleDate(m_dateTime, f))
        return FALSE;
    switch (nCode) {
    case kStepUp:
    case kStepDown:
        // Wrapping touches the hour alone, so stepping up from 23 gives 0 on the same date.
        f.nHour = Wrap(f.nHour + (nCode == kStepUp ? 1 : -1), 0, 23);
        break;
    case kSpinUp:
    case kSpinDown:
        f.nHour = Wrap(f.nHour + (nCode == kSpinUp ? 1 : -1) * SpinStep(nValue), 0, 23);
        break;
    // Both codes build the same candidate. AcceptChange returns after the range check for a test,
    // so nothing is applied or notified.
    case kTest:
    case kSet:
        if (nID == kHour24) {
            if (nValue < 0 || nValue > 23)
                return FALSE;
            f.nHour = nValue;
        } else {
            if (nValue < 1 || nValue > 12)
                return FALSE;
            // The remainder turns 12 into 0 before the half-day is added: 12 becomes 0 in the
            // morning and 12 in the afternoon, and 3 becomes 15 when m_bPM is set.
            f.nHour = nValue % 12 + (m_bPM ? 12 : 0);
        }
        break;
    case kFirst:
        f.nHour = 0;
        break;
    case kLast:
        f.nHour = 23;
        break;
    default:
        break;
    }
    COleDateTime candidate;
    if (!Build(f, candidate))
        return FALSE;
    // A jump to an end passes the next higher level, which lets the hour itself snap. With a
    // minimum of 08:30 on the value's day, kFirst at 10:15 tries 00:15 and settles on 08:30. A
    // step must reach the limit's hour by itself, and only minutes and seconds snap.
    return AcceptChange(candidate, nCode,
                        nCode == kFirst || nCode == kLast ? kClampDay : kClampHour);
}

BOOL CGXBDateTimeCtrl::ChangeMinute(int nCode, int /*nID*/, int nValue)
{
    return ChangeSixtyField(&GXBDateTimeFields::nMinute, nCode, nValue, kClampHour, kClampMinute);
}

BOOL CGXBDateTimeCtrl::ChangeSecond(int nCode, int /*nID*/, int nValue)
{
    // With kClampNone an ordinary change of seconds beyond the range is refused outright, while a
    // jump to an end may still snap the seconds to the limit's.
    return ChangeSixtyField(&GXBDateTimeFields::nSecond, nCode, nValue, kClampMinute, kClampNone);
}

BOOL CGXBDateTimeCtrl::ChangeSixtyField(int GXBDateTimeFields::*field, int nCode, int nValue,
                                        int nEndClamp, int nClamp)
{
    GXBDateTimeFields f;
    if (!TmFromOleDate(m_dateTime, f))
        return FALSE;
    // The reference writes straight into f, so Build below sees the new value.
    int& value = f.*field;
    switch (nCode) {
    case kStepUp:
    case kStepDown:
        value = Wrap(value + (nCode == kStepUp ? 1 : -1), 0, 59);
        break;
    case kSpinUp:
    case kSpinDown:
        value = Wrap(value + (nCode == kSpinUp ? 1 : -1) * SpinStep(nValue), 0, 59);
        break;
    case kTest:
    case kSet:
        if (nValue < 0 || nValue > 59)
            return FALSE;
        value = nValue;
        break;
    case kFirst:
        value = 0;
        break;
    case kLast:
        value = 59;
        break;
    default:
        break;
    }
    COleDateTime candidate;
    if (!Build(f, candidate))
        return FALSE;
    return AcceptChange(candidate, nCode, nCode == kFirst || nCode == kLast ? nEndClamp : nClamp);
}

BOOL CGXBDateTimeCtrl::ChangeAmPm(int nCode, int /*nID*/, int nValue)
{
    GXBDateTimeFields f;
    if (!TmFromOleDate(m_dateTime, f))
        return FALSE;
    switch (nCode) {
    case kStepUp:
    case kStepDown:
    case kSpinUp:
    case kSpinDown:
        // Both directions swap the half-day by 12 hours, which keeps the hour within 0 to 23 and
        // the date unchanged.
        f.nHour += f.nHour >= 12 ? -12 : 12;
        break;
    case kTest:
    case kSet:
        if (nValue == 1 && f.nHour < 12)
            f.nHour += 12;
        else if (nValue == 0 && f.nHour >= 12)
            f.nHour -= 12;
        break;
    case kFirst:
        // The value is already in the morning, so the request succeeds without a notification or a
        // modified mark.
        if (f.nHour < 12)
            return TRUE;
        f.nHour -= 12;
        break;
    case kLast:
        if (f.nHour >= 12)
            return TRUE;
        f.nHour += 12;
        break;
    default:
        break;
    }
    COleDateTime candidate;
    if (!Build(f, candidate))
        return FALSE;
    return AcceptChange(candidate, nCode, kClampHour);
}

BOOL CGXBDateTimeCtrl::ChangeDay(int nCode, int nID, int nValue)
{
    GXBDateTimeFields f;
    if (!TmFromOleDate(m_dateTime, f))
        return FALSE;
    COleDateTime candidate;
    const auto step = [&](int delta) {
        f.nDay += delta;
        if (f.nDay < 1) {
            f.nDay = 31;    // the month's last day, once shortened
        } else {
            // A day past the month's end fails to build and wraps to 1: 30 April plus 2 tries 32
            // and gives 1 April.
            COleDateTime probe;
            if (!Build(f, probe))
                f.nDay = 1;
        }
        return BuildShortened(f, candidate);
    };
    // The weekday list moves by whole days inside the Sunday-to-Saturday week and may cross
    // into the neighbouring month.
    const auto toWeekday = [&](int weekday) {
        // Weekdays count from 1 for Sunday, so going from Wednesday (4) to Friday (6) adds two
        // days and keeps the time of day.
        candidate = m_dateTime + COleDateTimeSpan(weekday - f.nDayOfWeek, 0, 0, 0);
        return candidate.GetStatus() == COleDateTime::valid ? TRUE : FALSE;
    };
    BOOL built = FALSE;
    switch (nCode) {
    case kStepUp:
    case kStepDown:
        // The field id is not looked at here, so a weekday gadget also steps by days that wrap
        // inside the month.
        built = step(nCode == kStepUp ? 1 : -1);
        break;
    case kSpinUp:
    case kSpinDown:
        built = step((nCode == kSpinUp ? 1 : -1) * SpinStep(nValue));
        break;
    case kTest:
    case kSet:
        if (nID == kDayOfWeek) {
            built = toWeekday(nValue + 1);
        } else {
            f.nDay = nValue;
            // A day set directly is not shortened: 31 in April is refused.
            built = Build(f, candidate);
        }
        break;
    case kFirst:
    case kLast:
        if (nID == kDayOfWeek) {
            built = toWeekday(nCode == kFirst ? 1 : 7);
        } else {
            f.nDay = nCode == kFirst ? 1 : 31;
            built = BuildShortened(f, candidate);
        }
        break;
    default:
        built = Build(f, candidate);
        break;
    }
    if (!built)
        return FALSE;
    return AcceptChange(candidate, nCode,
                        nCode == kFirst || nCode == kLast ? kClampMonth : kClampDay);
}

BOOL CGXBDateTimeCtrl::ChangeMonth(int nCode, int nID, int nValue)
{
    GXBDateTimeFields f;
    if (!TmFromOleDate(m_dateTime, f))
        return FALSE;
    switch (nCode) {
    case kStepUp:
    case kSpinUp:
        // The spin moves one month at a time, whatever nValue says, and the year stays.
        f.nMonth = Wrap(f.nMonth + 1, 1, 12);
        break;
    case kStepDown:
    case kSpinDown:
        f.nMonth = Wrap(f.nMonth - 1, 1, 12);
        break;
    case kTest:
    case kSet:
        // The name list counts from 0 and the numeric field from 1.
        f.nMonth = nID == kMonthName ? nValue + 1 : nValue;
        if (f.nMonth < 1 || f.nMonth > 12)
            return FALSE;
        break;
    case kFirst:
        f.nMonth = 1;
        break;
    case kLast:
        f.nMonth = 12;
        break;
    default:
        break;
    }
    COleDateTime candidate;
    // 31 January stepped up becomes the last day of February. The shortened day is stored in the
    // value, so a further step to March does not bring 31 back.
    if (!BuildShortened(f, candidate))
        return FALSE;
    return AcceptChange(candidate, nCode,
                        nCode == kFirst || nCode == kLast ? kClampYear : kClampMonth);
}

BOOL CGXBDateTimeCtrl::ChangeYear(int nCode, int nID, int nValue)
{
    GXBDateTimeFields f;
    if (!TmFromOleDate(m_dateTime, f))
        return FALSE;
    switch (nCode) {
    case kStepUp:
        f.nYear = std::min(f.nYear + 1, 9999);
        break;
    case kStepDown:
        f.nYear = std::max(f.nYear - 1, 100);
        break;
    case kSpinUp:
        // Years stop at the ends of the range COleDateTime supports, 100 to 9999, instead of
        // wrapping, and the spin's step is not capped at two.
        f.nYear = std::min(f.nYear + nValue, 9999);
        break;
    case kSpinDown:
        f.nYear = std::max(f.nYear - nValue, 100);
        break;
    case kTest:
    case kSet:
        if (nID == kYear2) {
            if (nValue < 0 || nValue > 99)
                return FALSE;
            // The style can only be read from an existing window. With it set, typing 05 over 1987
            // gives 1905; otherwise GetTwoDigitYearCentury supplies the hundreds to add.
            const int century = m_hWnd != nullptr && (GetStyle() & kStyleYearFromValue) != 0
                                    ? f.nYear / 100 * 100
                                    : GetTwoDigitYearCentury(nValue);
            f.nYear = nValue + century;
        } else {
            f.nYear = nValue;
        }
        break;
    case kFirst:
        f.nYear = m_dtMin.GetYear();
        break;
    case kLast:
        f.nYear = m_dtMax.GetYear();
        break;
    default:
        break;
    }
    COleDateTime candidate;
    // 29 February moved to a common year becomes the 28th. A year outside the supported range
    // fails here too.
    if (!BuildShortened(f, candidate))
        return FALSE;
    // All smaller fields may snap once the year equals the limit's: with a date maximum of 15 June
    // 2025, stepping up from 10 September 2024 gives 15 June 2025.
    return AcceptChange(candidate, nCode, kClampYear);
}
