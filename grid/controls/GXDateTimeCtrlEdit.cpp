#include "grid/controls/GXDateTimeCtrl.h"

#include "grid/controls/GXEditorSupport.h"
#include "grid/engine/GXAbstractGridFindReplaceImp.h"
#include "grid/engine/GXAbstractUserAttribute.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXRange.h"
#include "grid/engine/GXStyle.h"
#include "grid/widgets/GXBDTListGadget.h"
#include "grid/widgets/GXBDTNumericGadget.h"
#include "grid/widgets/GXCaptiveDateTimeCtrl.h"
#include "platform/core/IntegerText.h"
#include "platform/ui/window/Clipboard.h"

#include <cctype>
#include <cstdlib>

namespace {

BOOL BoundToCurrentCell(CGXDateTimeCtrl& control, ROWCOL& nRow, ROWCOL& nCol)
{
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (!control.IsInit() || !control.Grid()->GetCurrentCell(row, col)
        || !control.IsInitAt(row, col))
        return FALSE;
    nRow = row;
    nCol = col;
    return TRUE;
}

// A field's text as the cell shows it; empty for a list field without a value and for
// gadgets that are not fields.
CString FieldText(const CGXBDTGadget* gadget)
{
    CString text;
    if (dynamic_cast<const CGXBDTNumericGadget*>(gadget) != nullptr) {
        text.Format("%d", gadget->GetValue());
    } else if (const auto* list = dynamic_cast<const CGXBDTListGadget*>(gadget)) {
        if (list->GetValue() != -1)
            text = list->GetItemText(list->GetValue());
    }
    return text;
}

BOOL IsField(const CGXBDTGadget* gadget)
{
    if (dynamic_cast<const CGXBDTNumericGadget*>(gadget) != nullptr)
        return TRUE;
    const auto* list = dynamic_cast<const CGXBDTListGadget*>(gadget);
    return list != nullptr && list->GetValue() != -1;
}

// The first field whose whole text is the search text: a number as "%d" writes it, a list
// text without regard to case; -1 for none.
int FindWholeField(const CGXBDateTimeCtrl& widget, const CString& text)
{
    if (text.IsEmpty())
        return -1;
    for (int i = 0; i < widget.GetGadgetCount(); ++i) {
        const CGXBDTGadget* gadget = widget.GetGadget(i);
        if (!IsField(gadget))
            continue;
        const CString shown = FieldText(gadget);
        const BOOL numeric = dynamic_cast<const CGXBDTNumericGadget*>(gadget) != nullptr;
        if (numeric ? shown == text : shown.CompareNoCase(text) == 0)
            return i;
    }
    return -1;
}

// A replacement a field can take: digits for a number; the beginning of one of its texts
// for a list. Anything else would be read as another value (atoi of "abc" is 0) or shift
// the following fields.
BOOL FieldTakes(const CGXBDTGadget* gadget, const CString& replacement)
{
    CString text = replacement;
    text.Trim();
    if (text.IsEmpty())
        return FALSE;
    if (dynamic_cast<const CGXBDTNumericGadget*>(gadget) != nullptr) {
        for (int i = 0; i < text.GetLength(); ++i)
            if (!std::isdigit(static_cast<unsigned char>(text[i])))
                return FALSE;
        return TRUE;
    }
    const auto* list = dynamic_cast<const CGXBDTListGadget*>(gadget);
    if (list == nullptr)
        return FALSE;
    for (int i = 0; i < list->GetItemCount(); ++i) {
        const CString item = list->GetItemText(i);
        if (item.GetLength() >= text.GetLength()
            && item.Left(text.GetLength()).CompareNoCase(text) == 0)
            return TRUE;
    }
    return FALSE;
}

// The style a search hands over, else the cell's composed style for as long as it is used.
class CComposedStyle
{
public:
    CComposedStyle(CGXGridCore& grid, ROWCOL nRow, ROWCOL nCol, const CGXStyle* pGiven)
        : m_grid(grid), m_pGiven(pGiven)
    {
        if (m_pGiven == nullptr) {
            m_pOwn = m_grid.AllocStyle();
            m_grid.ComposeCellStyle(nRow, nCol, *m_pOwn);
        }
    }
    ~CComposedStyle() { m_grid.FreeStyle(m_pOwn); }
    CComposedStyle(const CComposedStyle&) = delete;
    CComposedStyle& operator=(const CComposedStyle&) = delete;
    const CGXStyle& Get() const { return m_pGiven != nullptr ? *m_pGiven : *m_pOwn; }

private:
    CGXGridCore& m_grid;
    const CGXStyle* m_pGiven;
    CGXStyle* m_pOwn = nullptr;
};

// A text that is one number and nothing else: atof would read "2 31 2009" as 2.
BOOL IsWholeNumber(const CString& text)
{
    const char* begin = text.GetString();
    char* end = nullptr;
    std::strtod(begin, &end);
    if (end == begin)
        return FALSE;
    while (*end == ' ')
        ++end;
    return *end == '\0';
}

} // namespace

BOOL CGXDateTimeCtrl::Copy()
{
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (!BoundToCurrentCell(*this, row, col))
        return FALSE;
    // The grid copies what the cell holds: an edit not yet stored would be missing from the
    // copy, so it is stored first (validated as when the cell is left).
    if (m_bModified && !m_pGrid->SaveCurrentCell(TRUE))
        return FALSE;
    return m_pGrid->CopySingleRange(CGXRange(row, col));
}

BOOL CGXDateTimeCtrl::Paste()
{
    // Deliberate: refused whenever the grid pastes styles, not only while its own format is
    // on the clipboard.
    const CGXGridParam* param = m_pGrid->GetParam();
    ROWCOL row = 0;
    ROWCOL col = 0;
    if ((param != nullptr && param->m_bPasteStyles) || !BoundToCurrentCell(*this, row, col)
        || !m_bActive || IsReadOnly())
        return FALSE;
    return CGXStatic::Paste();
}

void CGXDateTimeCtrl::ReplaceSel(LPCTSTR pszReplaceText)
{
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (!BoundToCurrentCell(*this, row, col))
        return;
    // The stored text replaces the edit. Left modified, the editor would store its own
    // date-time over it when the cell is left: an empty text would come back as today.
    const BOOL modified = m_bModified;
    m_bModified = FALSE;
    if (!m_pGrid->SetCellTextViaControl(row, col, pszReplaceText != nullptr ? pszReplaceText : "",
                                        2, nullptr))
        m_bModified = modified;
}

BOOL CGXDateTimeCtrl::GetSelectedText(CString& strResult)
{
    strResult.Empty();
    if (!m_bActive || !IsInit() || GetSafeHwnd() == nullptr)
        return FALSE;
    for (int i = 0; i < GetGadgetCount(); ++i) {
        const CGXBDTGadget* gadget = GetGadget(i);
        if (gadget->IsFocused()) {
            if (!IsField(gadget))
                return FALSE;
            strResult = FieldText(gadget);
            return TRUE;
        }
    }
    return FALSE;
}

void CGXDateTimeCtrl::SetCurrentText(const CString& str)
{
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (!BoundToCurrentCell(*this, row, col) || GetSafeHwnd() == nullptr || IsReadOnly())
        return;
    if (str.IsEmpty()) {
        // The editor cannot show an empty value: the cell is emptied as Delete empties it.
        SetActive(FALSE);
        m_bModified = FALSE;
        m_pGrid->SetCellTextViaControl(row, col, "", 2, nullptr);
        return;
    }
    if (!m_bActive)
        SetActive(TRUE);
    if (!ValidateString(str))
        return;
    // Locale text first (unless only numbers are read), then the fields' parts as typed, then
    // a date number: a stored value handed back ("40000.5") must still read.
    COleDateTime dateTime;
    BOOL found = !m_bNumberOnly && dateTime.ParseDateTime(str)
                 && dateTime.GetStatus() == COleDateTime::valid;
    if (found && !IsInRange(dateTime))
        return;
    if (found) {
        SetDateTime(dateTime);
    } else {
        CStringArray parts;
        COleDateTime fromParts;
        found = SplitText(str, parts) && PartsToDateTime(*this, parts, fromParts);
        if (!found && IsWholeNumber(str) && ParseValue(str, TRUE, dateTime)
            && IsInRange(dateTime))
            found = SetDateTime(dateTime);
    }
    if (!found)
        return;
    m_bModified = TRUE;
    Refresh();
    OnModifyCell();
}

BOOL CGXDateTimeCtrl::StoreStyle(ROWCOL nRow, ROWCOL nCol, const CGXStyle* pStyle, int mode,
                                 int nType, const CGXStyle* pOldStyle)
{
    if (!CGXStatic::StoreStyle(nRow, nCol, pStyle, mode, nType, pOldStyle))
        return FALSE;
    ROWCOL row = 0;
    ROWCOL col = 0;
    if ((mode != CGXStyle::mergeOverride && mode != CGXStyle::mergeFill) || pStyle == nullptr
        || !BoundToCurrentCell(*this, row, col) || row != nRow || col != nCol)
        return TRUE;
    if ((pStyle->GetIncludeValue() && !m_bModified) || pStyle->GetIncludeControl()) {
        Reset();
    } else if (GetSafeHwnd() != nullptr
               && (pStyle->HasUserAttribute(kReadOnlyFieldsAttribute)
                   || pStyle->HasUserAttribute(kFormatKindAttribute)
                   || pStyle->HasUserAttribute(kCustomFormatAttribute))) {
        // The edit goes on in the new format; the fields keep the edited date-time.
        CGXStyle* composed = m_pGrid->AllocStyle();
        m_pGrid->ComposeCellStyle(nRow, nCol, *composed);
        const CString readOnly = composed->HasUserAttribute(kReadOnlyFieldsAttribute)
                                     ? CString(composed->GetUserAttribute(kReadOnlyFieldsAttribute)
                                                   .GetValue())
                                     : CString();
        SetReadOnlyFields(static_cast<UINT>(ReadLongText(readOnly)));
        m_bDateFormat = ApplyStyleFormat(this, *composed);
        m_pGrid->FreeStyle(composed);
        FocusFirstGadget(TRUE);
        Refresh();
    }
    return TRUE;
}

BOOL CGXDateTimeCtrl::ReplaceText(GX_FR_STATE& find, ROWCOL nRow, ROWCOL nCol)
{
    if (find.strFind.IsEmpty() || GetSafeHwnd() == nullptr || m_pFormatter == nullptr)
        return FALSE;
    const CString& text = find.bCase ? find.strFind : find.strFindUpper;
    // A style of its own: making the cell current below may empty the grid's cache.
    CComposedStyle composed(*m_pGrid, nRow, nCol, find.pStyle);
    const CGXStyle& style = composed.Get();
    const CGXGridParam* param = m_pGrid->GetParam();
    if (param != nullptr && param->m_bLockReadOnly
        && (m_pGrid->IsReadOnly() || (style.GetIncludeReadOnly() && style.GetReadOnly())))
        return FALSE;

    int found = -1;
    if (IsInitAt(nRow, nCol) && m_bActive) {
        const BOOL again = m_nFindRow == nRow && m_nFindCol == nCol && m_strFind == text;
        found = FindField(*this, text, find.bCase, again ? m_nFindGadget : 0);
        if (found < 0) {
            if (again)
                ClearSearch();
            return FALSE;
        }
    } else {
        CString shown;
        if (!GetControlText(shown, nRow, nCol, nullptr, style))
            return FALSE;
        found = FindWholeField(*m_pFormatter, find.strFind);
        if (found < 0)
            return FALSE;
        m_pGrid->MakeCellVisible(nRow, nCol);
        if (!m_pGrid->SetCurrentCell(nRow, nCol, kGXUpdateScroll | kGXCCKeepFocus) ||
            m_pGrid->GetCurrentCellControl() != this || !IsInitAt(nRow, nCol) || !OnStartEditing())
            return FALSE;
        SetActive(TRUE);
        Refresh();
    }
    CGXBDTGadget* gadget = GetGadget(found);
    if (gadget == nullptr || !FieldTakes(gadget, find.strReplace))
        return FALSE;
    MoveFocusTo(found);
    m_nFindRow = nRow;
    m_nFindCol = nCol;
    m_strFind = text;
    m_nFindGadget = found + 1;
    m_bFindMatched = TRUE;

    // The fields as they show, the matching one replaced, make the new date-time; the others
    // keep their values. It is stored in the locale form, which the cell's conversion reads.
    CStringArray parts;
    for (int i = 0; i < GetGadgetCount(); ++i) {
        if (!IsField(GetGadget(i)))
            continue;
        CString part = i == found ? find.strReplace : FieldText(GetGadget(i));
        part.Trim();
        parts.Add(part);
    }
    ApplyStyleFormat(m_pFormatter, style);
    m_pFormatter->SetDateTime(GetDateTime());
    m_pFormatter->UpdateGadgets(0xFFFF);
    COleDateTime replaced;
    // The formatter has no range: the editor holds the cell's.
    if (!PartsToDateTime(*m_pFormatter, parts, replaced) || !IsInRange(replaced))
        return FALSE;
    const int stored = m_nFindGadget;
    ReplaceSel(replaced.Format());
    // Storing rebinds the cell; the next search in it goes on after the replaced field.
    m_nFindRow = nRow;
    m_nFindCol = nCol;
    m_strFind = text;
    m_nFindGadget = stored;
    return TRUE;
}

BOOL CGXDateTimeCtrl::OnClipboardChar(UINT nChar)
{
    if (nChar != 3 && nChar != 22 && nChar != 24)
        return FALSE;
    m_pGrid->MakeCellVisible(m_nRow, m_nCol);
    switch (nChar) {
    case 3:
        EmptyTheClipboard(GetSafeHwnd());
        Copy();
        break;
    case 22:
        Paste();
        break;
    default:
        EmptyTheClipboard(GetSafeHwnd());
        Cut();
        break;
    }
    return TRUE;
}
