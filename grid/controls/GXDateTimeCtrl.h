#pragma once

#include "grid/controls/GXStatic.h"
#include "grid/widgets/GXBDateTimeCtrl.h"
#include "platform/core/OleDateTime.h"
#include "platform/core/String.h"
#include "platform/core/StringArray.h"
#include "platform/ui/framework/Font.h"

class CGXBDTButtonGadget;
class CGXBDTListGadget;
class CGXBDTNumericGadget;
class CGXBDTSpinGadget;
class CGXBDTStaticGadget;
class CGXCaptiveDateTimeCtrl;
class CGXStylesMap;

// The date-time cell (ids 52543 with drop button and spin, 52544 with spin only): the current
// cell is edited field by field in the date-time widget, which is this object's window part;
// the cell stores the value as text. Two off-screen formatting widgets turn stored texts into
// display texts, sizes, sort keys and search fields.
class CGXDateTimeCtrl : public CGXBDateTimeCtrl, public CGXStatic
{
    DECLARE_DYNAMIC(CGXDateTimeCtrl)

public:
    static constexpr WORD kReadOnlyFieldsAttribute = 51034;
    static constexpr WORD kMinimumAttribute = 51035;
    static constexpr WORD kMaximumAttribute = 51036;
    static constexpr WORD kRangeKindAttribute = 51037;
    static constexpr WORD kFormatKindAttribute = 51038;
    static constexpr WORD kCustomFormatAttribute = 51039;
    static constexpr WORD kAdvanceAttribute = 51044;
    static constexpr WORD kNumberOnlyAttribute = 52571;
    static constexpr WORD kDigitsAttribute = 52572;
    static constexpr ROWCOL kNoMatch = 0x7FFFFFFF;

    CGXDateTimeCtrl(CGXGridCore* pGrid, UINT nID);
    ~CGXDateTimeCtrl() override;

    static const GXControlClass ctrlClassCGXDateTimeCtrl;
    const GXControlClass* GetControlClass() const override { return &ctrlClassCGXDateTimeCtrl; }
    CRuntimeClass* GetWndRuntimeClass() override;
    CWnd* GetWndPtr() const override;

    // The attributes of the cell style and their attribute editors.
    static void AddUserAttributes(CGXStylesMap* pStylesMap);

    // The two formatting windows first, then the editing window; FALSE at the first failure.
    BOOL CreateControl(DWORD dwStyle, const RECT* pRect);

    void SetActive(BOOL bActive) override;
    BOOL IsActive() override { return m_bActive; }
    void SetModify(BOOL bModified) override { m_bModified = bModified; }
    BOOL GetModify() override { return m_bModified; }
    void Init(ROWCOL nRow, ROWCOL nCol) override;
    BOOL Store() override;
    BOOL CanFloatCell(ROWCOL, ROWCOL, const CGXStyle&, BOOL) override { return FALSE; }
    BOOL GetValue(CString& strResult) override;
    void SetValue(LPCTSTR pszRawValue) override;
    BOOL GetControlText(CString& strResult, ROWCOL nRow, ROWCOL nCol, LPCTSTR pszRawValue,
                        const CGXStyle& style) override;
    BOOL ConvertControlTextToValue(CString& str, ROWCOL nRow, ROWCOL nCol,
                                   const CGXStyle* pOldStyle) override;
    void GetSortKey(ROWCOL nRow, ROWCOL nCol, int nType, const CGXStyle& style,
                    CString& sKey) override;
    BOOL OnKeyDown(UINT nChar, UINT nRepCnt, UINT flags) override;
    BOOL CanPaste() override;
    BOOL OnStartEditing() override;
    BOOL Validate() override;
    BOOL GetCurrentText(CString& strResult) override;
    void Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
              const CGXStyle* pStandardStyle) override;
    BOOL LButtonUp(UINT nFlags, CPoint point, UINT nHitState) override;
    BOOL OnCharString(const CString& sChar, UINT nRepCnt, UINT flags) override;
    BOOL OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT flags) override;
    // Field by field: a numeric field matches a search text that starts with its number, a
    // list field one its text starts with. The active cell goes on after its last match.
    BOOL FindText(GX_FR_STATE& find, ROWCOL nRow, ROWCOL nCol, BOOL bCurrentPos,
                  BOOL bSetCell) override;
    void Hide() override;

    // The window part's operations.
    void SetValueForm(BOOL bValueForm) { m_bValueForm = bValueForm; }
    BOOL GetValueForm() const { return m_bValueForm; }
    // Gives pTarget the style's format; TRUE when the format shows a date.
    virtual BOOL ApplyStyleFormat(CGXBDateTimeCtrl* pTarget, const CGXStyle& style);
    // Splits typed text into parts at the separators, blanks and line ends; FALSE for none.
    virtual BOOL SplitText(const CString& text, CStringArray& parts);

    BOOL OnChangingDateTime(const COleDateTime& dateTime) override;
    // The cell is redrawn and, once edited, the grid hears of the change.
    void NotifyChanged() override;

    int GetSignificantDigits() const { return m_nDigits; }
    BOOL IsNumberOnly() const { return m_bNumberOnly; }
    ROWCOL GetSearchRow() const { return m_nFindRow; }
    ROWCOL GetSearchCol() const { return m_nFindCol; }
    CGXCaptiveDateTimeCtrl* GetFormatter() const { return m_pFormatter; }

    // Reads a stored text: locale date-time text (unless bNumberOnly) or a non-zero number.
    static BOOL ParseValue(const CString& text, BOOL bNumberOnly, COleDateTime& dateTime);

    // Clipboard, text and style changes of the current cell. Copy hands the one cell to the
    // grid; pasted and replacing text is stored through the cell's conversion; a field is
    // replaced on its own, the other fields keep their values.
    BOOL Copy() override;
    BOOL Paste() override;
    void ReplaceSel(LPCTSTR pszReplaceText) override;
    BOOL ReplaceText(GX_FR_STATE& find, ROWCOL nRow, ROWCOL nCol) override;
    // The focused field's text; FALSE while inactive or when no field has the focus.
    BOOL GetSelectedText(CString& strResult) override;
    // Locale date-time text, field parts or a date number become the editor's date-time;
    // an empty text empties the cell as Delete does.
    void SetCurrentText(const CString& str) override;
    BOOL StoreStyle(ROWCOL nRow, ROWCOL nCol, const CGXStyle* pStyle, int mode, int nType,
                    const CGXStyle* pOldStyle) override;

protected:
    // Ctrl+C, Ctrl+V and Ctrl+X typed into the editing window; FALSE for any other character.
    BOOL OnClipboardChar(UINT nChar);

protected:
    // The editing window's keys: the grid's keys go to the grid, field keys to the widget;
    // Backspace and Enter type nothing; Alt+Down drops the calendar down, other keys with Alt
    // are the grid's first. A mouse release there leaves the grid's current cell alone.
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    // The text of the widget's date-time in the value form.
    CString ValueForm(const COleDateTime& dateTime) const;
    // The widget's gadgets joined as they show.
    static CString GadgetText(const CGXBDateTimeCtrl& widget);
    // The parts given to the widget's fields in order; FALSE when the date-time is refused.
    static BOOL PartsToDateTime(CGXBDateTimeCtrl& widget, const CStringArray& parts,
                                COleDateTime& result);
    void ClearSearch();
    // The current gadget, or the first one that can take the focus, gets it.
    void FocusFirstGadget(BOOL bKeepCurrent);
    // The first gadget from nStart on whose field matches the search text; -1 for none.
    static int FindField(const CGXBDateTimeCtrl& widget, const CString& text, BOOL bCase,
                         int nStart);

    BOOL m_bValueForm = TRUE;
    BOOL m_bNumberOnly = FALSE;
    int m_nDigits = 13;
    BOOL m_bDateFormat = TRUE;
    BOOL m_bActive = FALSE;
    UINT m_nWndId = 0;
    BOOL m_bModified = FALSE;
    ROWCOL m_nFindRow = kNoMatch;
    ROWCOL m_nFindCol = kNoMatch;
    CString m_strFind;
    int m_nFindGadget = 0;
    BOOL m_bFindMatched = FALSE;
    CString m_strSeparators = ",";
    CGXCaptiveDateTimeCtrl* m_pFormatter = nullptr;
    CGXCaptiveDateTimeCtrl* m_pDrawer = nullptr;

    // Drawing, sizing and the mouse: other cells show the fields laid out in the cell.
public:
    // The cell without the static text margins: the fields use the whole width.
    CRect GetCellRect(ROWCOL nRow, ROWCOL nCol, LPCRECT rectItem = nullptr,
                      const CGXStyle* pStyle = nullptr) override;
    CSize AddBorders(CSize size, const CGXStyle& style) override;
    // The fields' size in the style's font; 0 x 0 for a value that is no date-time.
    CSize CalcSize(CDC* pDC, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                   const CGXStyle* pStandardStyle, BOOL bVert) override;
    BOOL LButtonDblClk(UINT nFlags, CPoint point) override;
    // A printable character starts editing at the first field and is typed into it.
    BOOL OnChar(UINT nChar, UINT nRepCnt, UINT flags) override;
    // Activates the cell and hands the click at (x, y) to the field under it. Without
    // bAlways, a click on an empty cell picks the first field.
    virtual BOOL ForwardClick(UINT nFlags, int x, int y, BOOL bAlways);
    // The gadgets of a cell drawn without the window, each kept inside rect.
    virtual void DrawSpinGadget(CDC* pDC, CGXBDTSpinGadget* pGadget, const CRect& rect);
    virtual void DrawNumericGadget(CDC* pDC, CGXBDTNumericGadget* pGadget, const CRect& rect);
    virtual void DrawListGadget(CDC* pDC, CGXBDTListGadget* pGadget, const CRect& rect);
    virtual void DrawStaticGadget(CDC* pDC, CGXBDTStaticGadget* pGadget, const CRect& rect);
    virtual void DrawButtonGadget(CDC* pDC, CGXBDTButtonGadget* pGadget, const CRect& rect);
    CGXCaptiveDateTimeCtrl* GetDrawer() const { return m_pDrawer; }

private:
    // The editing window takes the style's font at the grid's zoom and its colours.
    void ApplyCellLook(const CGXStyle& style, const CGXStyle* pStandardStyle);
    void DrawInactive(CDC* pDC, const CRect& rect, ROWCOL nRow, ROWCOL nCol,
                      const CGXStyle& style, const CGXStyle* pStandardStyle);
    // The editing window's focus and erase messages; FALSE for any other message.
    BOOL OnFocusOrEraseMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

    CFont m_cellFont;
};
