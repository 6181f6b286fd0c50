/*
 * Shows and edits a date-time in a grid cell. Init loads the cell's style into the editing widget,
 * OnChangingDateTime marks a change as an edit, and Store writes the text from GetValue to the
 * grid. Display text and typed or pasted text go through a second, hidden widget, m_pFormatter, so
 * that work for one cell does not upset the one being edited. That formatter is shared, so its
 * format and then its date-time must be set before its fields are read. Until CreateControl has
 * made it, GetControlText gives no text.
 */
#include "grid/controls/GXDateTimeCtrl.h"

#include "grid/engine/GXAbstractUserAttribute.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXKeyState.h"
#include "grid/engine/GXRange.h"
#include "grid/engine/GXStyle.h"
#include "grid/engine/GXStylesMap.h"
#include "grid/widgets/GXBDTListGadget.h"
#include "grid/widgets/GXBDTNumericGadget.h"
#include "grid/widgets/GXBDTStaticGadget.h"
#include "grid/widgets/GXCaptiveDateTimeCtrl.h"
#include "platform/core/IntegerText.h"
#include "platform/ui/window/WinUserConstants.h"

#include <algorithm>
#include <new>

// The runtime class follows the window base, while the control class below follows CGXStatic; the
// object is both, and each chain names one of its parents.
IMPLEMENT_DYNAMIC(CGXDateTimeCtrl, CGXBDateTimeCtrl)

const GXControlClass CGXDateTimeCtrl::ctrlClassCGXDateTimeCtrl = {"CGXDateTimeCtrl",
                                                              &CGXStatic::classCGXStatic};

namespace {

// The captive controls that format and draw cells are never seen: they live far outside the
// grid's client area, and a hidden editor is parked out there too before it hides.
const CRect kFormatterRect(30000, 30000, 30500, 30100);
const CRect kHiddenRect(10000, 10000, 10, 10);

// Numbers in attributes are read as atoi reads them (ReadLongText), into a 32-bit int.
CString Attribute(const CGXStyle& style, WORD nId)
{
    // An absent attribute reads like an empty one, and so as the number 0. Where absence must mean
    // something else, callers ask HasAttribute first.
    return style.HasUserAttribute(nId) ? CString(style.GetUserAttribute(nId).GetValue())
                                              : CString();
}

BOOL HasAttribute(const CGXStyle& style, WORD nId)
{
    return style.HasUserAttribute(nId);
}

// Today at midnight, or the automation epoch for a time-only format.
COleDateTime DefaultDateTime(BOOL bEpoch)
{
    // 30 December 1899 is day 0 of the automation date, so a time set on it leaves the value's
    // whole-day part at zero.
    if (bEpoch)
        return COleDateTime(1899, 12, 30, 0, 0, 0);
    // The clock is read once, so year, month and day belong to the same moment even when midnight
    // passes between the calls.
    const COleDateTime now = COleDateTime::GetCurrentTime();
    return COleDateTime(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0);
}

} // namespace

CGXDateTimeCtrl::CGXDateTimeCtrl(CGXGridCore* pGrid, UINT nID)
    : CGXStatic(pGrid), m_nWndId(nID)
{
}

// Either captive may be null if CreateControl never ran or failed early. Each window goes before
// its object, and the editor's own window goes here, while this class's overrides still apply.
CGXDateTimeCtrl::~CGXDateTimeCtrl()
{
    if (m_pFormatter != nullptr)
        m_pFormatter->DestroyWindow();
    if (m_pDrawer != nullptr)
        m_pDrawer->DestroyWindow();
    delete m_pFormatter;
    delete m_pDrawer;
    DestroyWindow();
}

CRuntimeClass* CGXDateTimeCtrl::GetWndRuntimeClass()
{
    return RUNTIME_CLASS(CGXDateTimeCtrl);
}

CWnd* CGXDateTimeCtrl::GetWndPtr() const
{
    return const_cast<CGXDateTimeCtrl*>(this);
}

// Registers the attributes that Init and ApplyStyleFormat read. A style passed along describes the
// control that edits the attribute; the tabbed one serves both the range kind and the format kind.
void CGXDateTimeCtrl::AddUserAttributes(CGXStylesMap* pStylesMap)
{
    CGXStyle checkList;
    checkList.SetControl(kGXControlCheckListComboBox).SetChoicesList(CString());
    pStylesMap->AddUserAttributeInfo(kReadOnlyFieldsAttribute, &checkList);
    pStylesMap->AddUserAttributeInfo(kMinimumAttribute);
    pStylesMap->AddUserAttributeInfo(kMaximumAttribute);
    // The choice lists' texts are empty strings: the editors show empty lists.
    CGXStyle tabbed;
    tabbed.SetControl(kGXControlTabbedComboBox).SetChoicesList(CString());
    tabbed.SetUserAttribute(51028, "1").SetUserAttribute(51029, "0").SetUserAttribute(51030, "0");
    pStylesMap->AddUserAttributeInfo(kRangeKindAttribute, &tabbed);
    pStylesMap->AddUserAttributeInfo(kFormatKindAttribute, &tabbed);
    pStylesMap->AddUserAttributeInfo(kCustomFormatAttribute);
    CGXStyle checkBox;
    checkBox.SetControl(kGXControlCheckBox3d)
        .SetHorizontalAlignment(DT_CENTER)
        .SetVerticalAlignment(DT_VCENTER);
    pStylesMap->AddUserAttributeInfo(kAdvanceAttribute, &checkBox);
    pStylesMap->AddUserAttributeInfo(kNumberOnlyAttribute);
    pStylesMap->AddUserAttributeInfo(kDigitsAttribute);
}

// Captives that already exist are kept, so a call after a failure makes only what is missing. The
// editor comes last and is created on each call that gets that far, so callers check first that it
// has no window, as Init does.
BOOL CGXDateTimeCtrl::CreateControl(DWORD dwStyle, const RECT* pRect)
{
    dwStyle |= WS_CHILD | WS_TABSTOP;
    CWnd* parent = GridWnd();
    if (m_pFormatter == nullptr)
        m_pFormatter = new (std::nothrow) CGXCaptiveDateTimeCtrl;
    if (m_pDrawer == nullptr)
        m_pDrawer = new (std::nothrow) CGXCaptiveDateTimeCtrl;
    if (m_pFormatter == nullptr || m_pDrawer == nullptr)
        return FALSE;
    // The captives take the two ids after the editor's: with m_nWndId 100 they are 101 and 102.
    // Other children of the grid window must keep off them.
    if (m_pFormatter->GetSafeHwnd() == nullptr
        && !m_pFormatter->Create(dwStyle, kFormatterRect, parent, m_nWndId + 1))
        return FALSE;
    if (m_pDrawer->GetSafeHwnd() == nullptr
        && !m_pDrawer->Create(dwStyle, kFormatterRect, parent, m_nWndId + 2))
        return FALSE;
    const CRect rect = pRect != nullptr ? CRect(*pRect) : CRect(0, 0, 0, 0);
    return CGXBDateTimeCtrl::Create(dwStyle, rect, parent, m_nWndId);
}

BOOL CGXDateTimeCtrl::ParseValue(const CString& text, BOOL bNumberOnly, COleDateTime& dateTime)
{
    return CGXCaptiveDateTimeCtrl::ParseValue(text, bNumberOnly, dateTime);
}

// The kind decides first, and a number above 4 counts as 4. A custom kind takes the custom text
// even when that is empty; without a kind, custom text is used if there is some, else the short
// date. A kind given as "0" is still a given kind and goes to SetFormatType.
BOOL CGXDateTimeCtrl::ApplyStyleFormat(CGXBDateTimeCtrl* pTarget, const CGXStyle& style)
{
    const CString kindText = Attribute(style, kFormatKindAttribute);
    const CString custom = Attribute(style, kCustomFormatAttribute);
    const int kind = std::min(ReadLongText(kindText), 4);
    if (kind == kFormatCustom)
        pTarget->SetCustomFormat(custom);
    else if (!kindText.IsEmpty())
        pTarget->SetFormatType(kind);
    else if (!custom.IsEmpty())
        pTarget->SetCustomFormat(custom);
    else
        pTarget->SetFormatType(kFormatShortDate);
    // Init, which passes this widget, keeps the result as m_bDateFormat; the calls for the
    // formatter drop it. The field mask is asked of this widget, not of pTarget.
    return (kind > 0 && kind != kFormatCustom) || GetFieldMask() != 0;
}

// The order matters: the format and m_bNumberOnly must be set before SetValue, which parses with
// the one and picks its default date by the other.
void CGXDateTimeCtrl::Init(ROWCOL nRow, ROWCOL nCol)
{
    CGXStatic::Init(nRow, nCol);
    if (GetSafeHwnd() == nullptr) {
        const CRect rect(0, 0, 1, 1);
        CreateControl(0, &rect);
    }
    const CGXStyle* style = LoadStyle();
    SetReadOnlyFields(static_cast<UINT>(ReadLongText(Attribute(*style, kReadOnlyFieldsAttribute))));
    m_bDateFormat = ApplyStyleFormat(this, *style);
    m_bNumberOnly = ReadLongText(Attribute(*style, kNumberOnlyAttribute)) != 0;
    SetValue(style->GetIncludeValue() ? style->GetValue() : CString());
    // A given digit count is held between 13 and 15: "5" becomes 13 and "20" becomes 15.
    m_nDigits = HasAttribute(*style, kDigitsAttribute)
                    ? std::clamp(ReadLongText(Attribute(*style, kDigitsAttribute)), 13, 15)
                    : 13;

    // A limit that is absent or cannot be read falls back to the first or last year an automation
    // date can hold, which leaves that side open.
    COleDateTime minimum;
    if (!ParseValue(Attribute(*style, kMinimumAttribute), m_bNumberOnly, minimum))
        minimum = COleDateTime(100, 1, 1, 0, 0, 0);
    COleDateTime maximum;
    if (!ParseValue(Attribute(*style, kMaximumAttribute), m_bNumberOnly, maximum))
        maximum = COleDateTime(9999, 12, 31, 0, 0, 0);
    // Any kind but times or dates alone checks both; passed on as it stands, an absent kind
    // (0) would switch the widget's range check off and the limits would not hold.
    int rangeKind = ReadLongText(Attribute(*style, kRangeKindAttribute));
    if (rangeKind != kRangeTime && rangeKind != kRangeDate)
        rangeKind = kRangeDateTime;
    SetRange(minimum, maximum, rangeKind);
    // Advancing is on unless the attribute is there and reads as 0, so absence and "0" differ
    // here.
    SetAutoAdvance(!HasAttribute(*style, kAdvanceAttribute)
                   || ReadLongText(Attribute(*style, kAdvanceAttribute)) != 0);
    // Once more now that the cell's fields exist: the first field that can take the focus.
    const CGXGridParam* param = m_pGrid->GetParam();
    // OnStartEditing is asked last, so it is not called when there is no window or the grid does
    // not activate cells on arrival.
    if (GetSafeHwnd() != nullptr && param != nullptr &&
        (param->m_wActivateCell & kGXActivateInit) != 0 && OnStartEditing())
        SetActive(TRUE);
    // Cleared at the end, so nothing done while loading counts as an edit and Store leaves an
    // untouched cell alone.
    m_bModified = FALSE;
}

void CGXDateTimeCtrl::SetActive(BOOL bActive)
{
    m_bActive = bActive;
}

// Ignored without a window. Empty or unreadable text shows a default date instead; after Init that
// default is not an edit, so a cell showing today's date without being changed keeps its stored
// value.
void CGXDateTimeCtrl::SetValue(LPCTSTR pszRawValue)
{
    if (GetSafeHwnd() == nullptr)
        return;
    COleDateTime dateTime;
    if (!ParseValue(pszRawValue != nullptr ? CString(pszRawValue) : CString(), m_bNumberOnly,
                    dateTime)) {
        int kind = kFormatShortDate;
        GetFormatType(kind);
        // A custom format counts as time only when Init found no date in it; it then starts from
        // the epoch, as the time format does.
        dateTime = DefaultDateTime(kind == kFormatTime || (kind == kFormatCustom && !m_bDateFormat));
    }
    SetDateTime(dateTime);
    Refresh();
}

// Used for a value edited in the widget. ConvertControlTextToValue has its own form, which writes
// a number when m_bValueForm is set.
CString CGXDateTimeCtrl::ValueForm(const COleDateTime& dateTime) const
{
    return m_bValueForm ? dateTime.Format() : dateTime.Format("%#c");
}

// An untouched cell returns its stored text through CGXStatic, so visiting a cell never rewrites
// its value in another form.
BOOL CGXDateTimeCtrl::GetValue(CString& strResult)
{
    if (!IsInit())
        return FALSE;
    if (!m_bModified)
        return CGXStatic::GetValue(strResult);
    strResult = ValueForm(GetDateTime());
    return TRUE;
}

// TRUE also means there was nothing to store; otherwise the result is the grid's answer. The text
// is taken before the editor is made inactive.
BOOL CGXDateTimeCtrl::Store()
{
    CString text;
    if (m_pStyle == nullptr || !m_bModified || !GetValue(text))
        return TRUE;
    SetActive(FALSE);
    return m_pGrid->SetValueRange(CGXRange(m_nRow, m_nCol), text, CGXStyle::mergeOverride, 0,
                                  kGXInvalidate);
}

// Joins the fields in widget order, literals included. A list field with nothing chosen (-1) adds
// no text.
CString CGXDateTimeCtrl::GadgetText(const CGXBDateTimeCtrl& widget)
{
    CString out;
    for (int i = 0; i < widget.GetGadgetCount(); ++i) {
        CGXBDTGadget* gadget = widget.GetGadget(i);
        if (auto* numeric = dynamic_cast<CGXBDTNumericGadget*>(gadget)) {
            CString part;
            if (numeric->IsZeroPad()) {
                CString format;
                // Builds the format from the field's width: width 2 gives "%02d", so 7 is shown as
                // "07".
                format.Format("%%0%dd", numeric->GetWidth());
                part.Format(format, numeric->GetValue());
            } else {
                part.Format("%d", numeric->GetValue());
            }
            out += part;
        } else if (auto* list = dynamic_cast<CGXBDTListGadget*>(gadget)) {
            if (list->GetValue() != -1)
                out += list->GetItemText(list->GetValue());
        } else if (auto* literal = dynamic_cast<CGXBDTStaticGadget*>(gadget)) {
            out += literal->GetText();
        }
    }
    return out;
}

// A raw value, when given, wins over the style's own. The result is emptied first, so every FALSE
// return leaves an empty string.
BOOL CGXDateTimeCtrl::GetControlText(CString& strResult, ROWCOL /*nRow*/, ROWCOL /*nCol*/,
                                     LPCTSTR pszRawValue, const CGXStyle& style)
{
    CString text;
    if (pszRawValue != nullptr)
        text = pszRawValue;
    else if (style.GetIncludeValue())
        text = style.GetValue();
    strResult.Empty();
    if (text.IsEmpty() || m_pFormatter == nullptr)
        return FALSE;
    // Set on each call, because the last user may have left another cell's format in the
    // formatter.
    ApplyStyleFormat(m_pFormatter, style);
    COleDateTime dateTime;
    if (!ParseValue(text, FALSE, dateTime))
        return FALSE;
    m_pFormatter->SetDateTime(dateTime);
    // GadgetText reads the fields, not the date-time, so they must be brought up to date first.
    m_pFormatter->UpdateGadgets(0xFFFF);
    strResult = GadgetText(*m_pFormatter);
    return TRUE;
}

// With '/' and ':' among m_strSeparators, "12/31/99 10:30" gives 12, 31, 99, 10 and 30. Separators
// in a row make no empty parts, and text made only of separators returns FALSE.
BOOL CGXDateTimeCtrl::SplitText(const CString& text, CStringArray& parts)
{
    parts.RemoveAll();
    CString part;
    bool inPart = false;
    for (int i = 0; i < text.GetLength(); ++i) {
        const char c = text[i];
        const bool ends = c == ' ' || c == '\r' || c == '\n' || m_strSeparators.Find(c) >= 0;
        if (ends) {
            // CR LF closes one part, as a lone CR or LF does.
            if (c == '\n' && i > 0 && text[i - 1] == '\r')
                continue;
            if (inPart)
                parts.Add(part);
            part.Empty();
            inPart = false;
        } else {
            part += c;
            inPart = true;
        }
    }
    if (inPart)
        parts.Add(part);
    return parts.GetSize() > 0;
}

// Hands the parts to the fields in widget order, so "3/4" means March or April depending on the
// format. Fields left without a part keep the widget's current value, and spare parts are ignored.
// On success the widget holds the new date-time too; on failure result is untouched.
BOOL CGXDateTimeCtrl::PartsToDateTime(CGXBDateTimeCtrl& widget, const CStringArray& parts,
                                      COleDateTime& result)
{
    const COleDateTime current = widget.GetDateTime();
    int year = current.GetYear();
    int month = current.GetMonth();
    int day = current.GetDay();
    int hour = current.GetHour();
    int minute = current.GetMinute();
    int second = current.GetSecond();
    int hour12 = -1;
    int pm = -1;
    int next = 0;
    for (int i = 0; i < widget.GetGadgetCount() && next < parts.GetSize(); ++i) {
        CGXBDTGadget* gadget = widget.GetGadget(i);
        int value = 0;
        // A numeric field uses up its part whatever it holds; a word reads as 0.
        if (dynamic_cast<CGXBDTNumericGadget*>(gadget) != nullptr) {
            // No field goes past five digits; the limit keeps the two-digit year's sum
            // from overflowing on a number typed as long as an int's range.
            value = std::clamp(ReadLongText(parts[next++]), -99999, 99999);
        } else if (auto* list = dynamic_cast<CGXBDTListGadget*>(gadget)) {
            if (list->GetValue() == -1)
                continue;
            const CString part = parts[next];
            const int count = list->GetItemCount();
            int found = -1;
            // Matches the start of an item, ignoring case, beginning after the current item and
            // trying that one last. In a list of English month names standing at June, "ju" finds
            // July; standing at July, it wraps round to June. An empty list skips the loop, so the
            // remainder is never taken by zero.
            for (int k = 1; k <= count && found < 0; ++k) {
                const int index = (list->GetValue() + k) % count;
                CString item = list->GetItemText(index);
                if (item.GetLength() >= part.GetLength()
                    && item.Left(part.GetLength()).CompareNoCase(part) == 0)
                    found = index;
            }
            // A part that names no item is kept for the next field.
            if (found < 0)
                continue;
            ++next;
            value = found;
        } else {
            continue;
        }
        // 12 % 12 is 0, so 12 counts as the start of its half day. A month name's index starts at
        // 0, hence the + 1. A two-digit year keeps the current century: 31 with 2024 gives 2000 +
        // 31 = 2031. A field with another id uses up its part but changes nothing.
        switch (gadget->GetID()) {
        case kHour12: hour12 = value % 12; break;
        case kHour24: hour = value; break;
        case kMinute: minute = value; break;
        case kSecond: second = value; break;
        case kAmPm: pm = value; break;
        case kDay: day = value; break;
        case kMonth: month = value; break;
        case kMonthName: month = value + 1; break;
        case kYear2: year = year - year % 100 + value; break;
        case kYear4: year = value; break;
        default: break;
        }
    }
    // Done after the loop because the am/pm field may stand before or after the hour. Without an
    // am/pm part the current half day stays: from 15:00, a typed 4 gives 16. An am/pm part alone
    // moves the hour: 9 with pm gives 21.
    if (hour12 >= 0)
        hour = hour12 + ((pm >= 0 ? pm != 0 : hour >= 12) ? 12 : 0);
    else if (pm >= 0)
        hour = hour % 12 + (pm != 0 ? 12 : 0);
    COleDateTime candidate(year, month, day, hour, minute, second);
    if (candidate.GetStatus() != COleDateTime::valid || !widget.IsInRange(candidate)
        || !widget.SetDateTime(candidate))
        return FALSE;
    result = candidate;
    return TRUE;
}

// Empty text stays empty and succeeds. Other text is first read as a whole date-time, then split
// and matched to the cell's fields. When both fail, str is left as it was.
BOOL CGXDateTimeCtrl::ConvertControlTextToValue(CString& str, ROWCOL nRow, ROWCOL nCol,
                                                const CGXStyle* pOldStyle)
{
    if (pOldStyle == nullptr)
        pOldStyle = &m_pGrid->GetComposedStyle(nRow, nCol);
    // Taken from the cell's style rather than m_nDigits, since the text may be meant for a cell
    // other than the one loaded in the editor.
    const int digits = HasAttribute(*pOldStyle, kDigitsAttribute)
                           ? std::clamp(ReadLongText(Attribute(*pOldStyle, kDigitsAttribute)), 13, 15)
                           : 13;
    auto valueForm = [&](const COleDateTime& dateTime) {
        if (!m_bValueForm)
            return dateTime.Format();
        // With 13 digits the format is "%.13g", and noon on 15 March 2023 becomes "45000.5".
        CString format;
        format.Format("%%.%dg", digits);
        CString out;
        out.Format(format, static_cast<double>(dateTime));
        return out;
    };
    BOOL result = TRUE;
    COleDateTime parsed;
    if (str.IsEmpty()) {
        // stays empty
    } else if (parsed.ParseDateTime(str) && parsed.GetStatus() == COleDateTime::valid
               && static_cast<double>(parsed) != 0.0) {
        // Only the cell being edited: text for another cell (a paste of several) would
        // otherwise become this editor's date-time and be stored here when the cell is left.
        if (GetSafeHwnd() != nullptr && IsInitAt(nRow, nCol))
            SetDateTime(parsed);
        str = valueForm(parsed);
    } else {
        CStringArray parts;
        if (!SplitText(str, parts) || m_pFormatter == nullptr) {
            result = FALSE;
        } else {
            ApplyStyleFormat(m_pFormatter, *pOldStyle);
            // The cell's old value, or today at midnight, supplies the fields the text does not
            // mention. The fields must be updated before matching, as the list search starts from
            // their current items.
            COleDateTime start;
            if (!ParseValue(pOldStyle->GetIncludeValue() ? pOldStyle->GetValue() : CString(),
                            FALSE, start))
                start = DefaultDateTime(FALSE);
            m_pFormatter->SetDateTime(start);
            m_pFormatter->UpdateGadgets(0xFFFF);
            COleDateTime dateTime;
            if (PartsToDateTime(*m_pFormatter, parts, dateTime))
                str = valueForm(dateTime);
            else
                result = FALSE;
        }
    }
    return result;
}

// A readable date sorts by its day number, noon on 15 March 2023 as "45000.500000", not by its
// text. Six decimals are under a tenth of a second, so whole seconds stay apart. Unreadable text
// is its own key.
void CGXDateTimeCtrl::GetSortKey(ROWCOL /*nRow*/, ROWCOL /*nCol*/, int /*nType*/,
                                 const CGXStyle& style, CString& sKey)
{
    sKey = style.GetIncludeValue() ? style.GetValue() : CString();
    if (sKey.IsEmpty())
        return;
    if (m_pFormatter != nullptr)
        ApplyStyleFormat(m_pFormatter, style);
    COleDateTime parsed;
    if (parsed.ParseDateTime(sKey) && parsed.GetStatus() == COleDateTime::valid)
        sKey.Format("%f", static_cast<double>(parsed));
}

BOOL CGXDateTimeCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT flags)
{
    if (GetSafeHwnd() == nullptr)
        return FALSE;
    // Only a plain Delete empties the cell, and OnDeleteCell and OnStartEditing must both agree,
    // asked in that order; otherwise the key goes to CGXStatic.
    if (nChar == VK_DELETE && !KeyDown(VK_CONTROL) && !KeyDown(VK_SHIFT)
        && !(m_pGrid->GetParam() != nullptr && m_pGrid->GetParam()->m_bPasteStyles) && !IsReadOnly() && OnDeleteCell()
        && OnStartEditing()) {
        // The edit is dropped before the cell is emptied, or a later Store would write the
        // widget's date-time back into it.
        SetActive(FALSE);
        m_bModified = FALSE;
        return m_pGrid->SetCellTextViaControl(m_nRow, m_nCol, "", 2, nullptr);
    }
    return CGXStatic::OnKeyDown(nChar, nRepCnt, flags);
}

// Pasting into the editor needs an active, initialised cell that can be written, and a grid that
// does not paste styles; CGXStatic is asked only after that.
BOOL CGXDateTimeCtrl::CanPaste()
{
    if ((m_pGrid->GetParam() != nullptr && m_pGrid->GetParam()->m_bPasteStyles) || !IsInit() || !m_bActive || IsReadOnly())
        return FALSE;
    return CGXStatic::CanPaste();
}

void CGXDateTimeCtrl::Hide()
{
    if (GetSafeHwnd() == nullptr || !IsWindowVisible())
        return;
    MoveWindow(kHiddenRect, FALSE);
    ShowWindow(SW_HIDE);
}

// Forgets the last match, so the next search does not go on from a field position found in older
// contents.
void CGXDateTimeCtrl::ClearSearch()
{
    m_nFindRow = kNoMatch;
    m_nFindCol = kNoMatch;
    m_strFind.Empty();
    m_nFindGadget = 0;
    m_bFindMatched = FALSE;
}

// Returning FALSE refuses the change, as for a read-only cell. The search is cleared even then. A
// change made before the cell is initialised is accepted and marked too, which is one reason Init
// resets m_bModified at its end.
BOOL CGXDateTimeCtrl::OnChangingDateTime(const COleDateTime& /*dateTime*/)
{
    ClearSearch();
    if (IsInit() && IsReadOnly())
        return FALSE;
    m_bModified = TRUE;
    return TRUE;
}
