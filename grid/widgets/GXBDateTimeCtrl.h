#pragma once

#include "grid/widgets/GXBDTGadget.h"
#include "platform/core/ObArray.h"
#include "platform/core/OleDateTime.h"
#include "platform/core/String.h"
#include "platform/core/StringArray.h"
#include "platform/core/TypedPtrArray.h"
#include "platform/ui/framework/Wnd.h"

class CDC;
class CGXBPopupCalendar;
struct GXBDateTimeFields;

// A child window that edits one date and time field by field: a row of gadgets built from a
// locale or custom format, optionally led by a drop button (a month calendar drops down) and
// a spin button. Every change is checked against an optional range, snapping the smaller
// fields to a limit the edited field reaches, and the parent is told of each accepted one.
// The grid's date-time cell derives from it.
class CGXBDateTimeCtrl : public CWnd
{
    DECLARE_DYNAMIC(CGXBDateTimeCtrl)

public:
    // The gadgets in display order, leading gadgets first; the control deletes them.
    class CGXBDTGadgetArray : public CTypedPtrArray<CObArray, CGXBDTGadget*>
    {
    };

    // Field ids: one bit per field, also the bits of the masks of changed fields.
    static constexpr int kHour12 = 0x1;
    static constexpr int kHour24 = 0x2;
    static constexpr int kMinute = 0x4;
    static constexpr int kSecond = 0x8;
    static constexpr int kAmPm = 0x10;
    static constexpr int kDay = 0x20;
    static constexpr int kDayOfWeek = 0x40;
    static constexpr int kMonth = 0x80;
    static constexpr int kMonthName = 0x100;
    static constexpr int kYear2 = 0x200;
    static constexpr int kYear4 = 0x400;
    static constexpr int kDropButton = 0x4000;
    static constexpr int kSpinButton = 0x8000;

    // Read-only field groups (SetReadOnlyFields).
    static constexpr UINT kReadOnlyYear = 0x01;
    static constexpr UINT kReadOnlyMonth = 0x02;
    static constexpr UINT kReadOnlyDay = 0x04;
    static constexpr UINT kReadOnlyHour = 0x08;
    static constexpr UINT kReadOnlyMinute = 0x10;
    static constexpr UINT kReadOnlySecond = 0x20;

    // Window style bits (low word).
    static constexpr DWORD kStyleDropButton = 0x1;    // also F4 and Alt+Down
    static constexpr DWORD kStyleSpinButton = 0x2;
    static constexpr DWORD kStyleYearFromValue = 0x10;    // a typed "yy" keeps the century

    // Range kinds.
    static constexpr int kRangeNone = 0;
    static constexpr int kRangeTime = 1;
    static constexpr int kRangeDate = 2;
    static constexpr int kRangeDateTime = 3;

    // Format kinds.
    static constexpr int kFormatTime = 0;
    static constexpr int kFormatShortDate = 1;
    static constexpr int kFormatLongDate = 2;
    static constexpr int kFormatCustom = 3;
    static constexpr int kFormatShortDateTime = 4;

    // Notification codes of the gadgets.
    static constexpr int kStepUp = 1;
    static constexpr int kStepDown = 2;
    static constexpr int kSpinUp = 3;
    static constexpr int kSpinDown = 4;
    static constexpr int kClick = 5;
    static constexpr int kTest = 6;
    static constexpr int kSet = 7;
    static constexpr int kFirst = 8;
    static constexpr int kLast = 9;
    static constexpr int kTyping = 10;
    static constexpr int kComplete = 11;

    // Clamp levels of ValidateDateTime: the field edited (fields below it snap to a limit).
    static constexpr int kClampNone = 0;
    static constexpr int kClampMinute = 1;
    static constexpr int kClampHour = 2;
    static constexpr int kClampDay = 3;
    static constexpr int kClampMonth = 4;
    static constexpr int kClampYear = 5;
    static constexpr int kClampAll = -1;

    // State bits.
    static constexpr DWORD kModified = 0x1;
    static constexpr DWORD kModified2 = 0x2;
    static constexpr DWORD kTypingDigits = 0x4;

    // Messages of the drop-down calendar: a date was chosen, it closed without a choice.
    static constexpr UINT kCalendarPicked = 2007;
    static constexpr UINT kCalendarCancelled = 2008;
    // The high word of the WM_COMMAND that tells the parent of a change.
    static constexpr WORD kChangedNotification = 0x100;
    static constexpr UINT kDropButtonBitmap = 20028;

    CGXBDateTimeCtrl();
    ~CGXBDateTimeCtrl() override;
    CGXBDateTimeCtrl(const CGXBDateTimeCtrl&) = delete;
    CGXBDateTimeCtrl& operator=(const CGXBDateTimeCtrl&) = delete;

    using CWnd::Create;
    using CWnd::CreateEx;
    BOOL CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                  LPVOID lpParam = nullptr);
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                LPVOID lpParam = nullptr);

    // Value and range.
    const COleDateTime& GetDateTime() const { return m_dateTime; }
    // FALSE for an invalid value. Deliberate: no range check here; a caller that needs one
    // (the grid's date-time cell) asks IsInRange first.
    BOOL SetDateTime(const COleDateTime& dateTime);
    // The argument's date with the current time of day, or the reverse.
    BOOL SetDate(const COleDateTime& date);
    BOOL SetTime(const COleDateTime& time);
    // FALSE, changing nothing, for invalid or inverted limits. Kind 1 keeps the limits' times
    // of day, kind 2 their dates. The value is clamped into the range only when the window
    // exists.
    BOOL SetRange(const COleDateTime& minimum, const COleDateTime& maximum, int nKind);
    int GetRange(COleDateTime& minimum, COleDateTime& maximum) const;
    // Inside the range, with half a second to spare at either limit.
    BOOL IsInRange(const COleDateTime& dateTime) const;
    void ApplyDateTime(const COleDateTime& dateTime);
    void UpdateGadgets(int nMask);

    // Format and fields.
    void SetFormatType(int nKind);
    void SetCustomFormat(LPCTSTR lpszFormat);
    void GetFormatType(int& nKind) const { nKind = m_nFormatType; }
    void GetFormatString(CString& strFormat) const;
    void SetReadOnlyFields(UINT nMask);
    UINT GetReadOnlyFields() const { return m_nReadOnlyFields; }
    void SetAutoAdvance(BOOL bAutoAdvance) { m_bAutoAdvance = bAutoAdvance; }
    // The field ids of the gadgets the format built (0 for a format of literals only).
    int GetFieldMask() const;
    BOOL HasDateFields() const { return m_bHasDateFields; }

    // State.
    void SetModified(BOOL bModified);
    void SetModified(BOOL bModified, BOOL bModified2);
    BOOL IsModified() const;
    void GetModified(BOOL& bModified, BOOL& bModified2) const;
    // Digits are being typed into a field and not yet committed.
    BOOL IsTyping() const { return (m_nState & kTypingDigits) != 0; }
    BOOL IsPM() const { return m_bPM; }

    // Geometry and focus.
    void SizeToContent();
    BOOL IsFirstFocusGadget() const;
    BOOL IsLastFocusGadget() const;
    void NextField();
    void PrevField();
    int GadgetFromPoint(int x, int y) const;
    void InvalidateGadget(CGXBDTGadget* pGadget, BOOL bUpdate = FALSE);
    void InvalidateGadget(int nIndex, BOOL bUpdate = FALSE);
    void CaptureGadget(CGXBDTGadget* pGadget, BOOL bCapture);
    void ScrollToGadget(CGXBDTGadget* pGadget);
    void ScrollToGadget(int nIndex);

    COLORREF GetBkColor() const { return m_clrBackground; }
    int GetSpinFirstDelay() const { return m_nSpinFirstDelay; }
    int GetSpinRepeatDelay() const { return m_nSpinRepeatDelay; }
    int GetGadgetCount() const { return static_cast<int>(m_gadgets.GetSize()); }
    CGXBDTGadget* GetGadget(int nIndex) const;
    int GetCurrentGadget() const { return m_nCurGadget; }
    int GetLeadingGadgets() const { return m_nLeadingGadgets; }
    CGXBPopupCalendar* GetDropDown() const { return m_pDropDown; }

    virtual BOOL GetAutoAdvance() const { return m_bAutoAdvance; }
    // Checks a candidate against the range; outside, snaps the fields below the clamp level
    // to the nearer limit when the fields at and above it already equal that limit's.
    virtual BOOL ValidateDateTime(COleDateTime& dateTime, int nClampLevel);
    // The last chance to refuse a change; TRUE here.
    virtual BOOL OnChangingDateTime(const COleDateTime& dateTime);
    virtual void NotifyChanged();
    // The hundreds a typed two-digit year takes.
    virtual int GetTwoDigitYearCentury(int nYear);
    virtual void LayoutGadgets();
    virtual void DrawGadgets(CDC* pDC);
    virtual BOOL ShowDropDownCalendar();
    virtual CGXBPopupCalendar* CreateDropDownCalendar();
    virtual BOOL OnGadgetNotify(int nCode, int nID, int nValue);

    // The change rules of the fields: (code, field id, value) → accepted.
    BOOL ChangeHour(int nCode, int nID, int nValue);
    BOOL ChangeMinute(int nCode, int nID, int nValue);
    BOOL ChangeSecond(int nCode, int nID, int nValue);
    BOOL ChangeAmPm(int nCode, int nID, int nValue);
    BOOL ChangeDay(int nCode, int nID, int nValue);
    BOOL ChangeMonth(int nCode, int nID, int nValue);
    BOOL ChangeYear(int nCode, int nID, int nValue);

protected:
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    afx_msg void OnPaint();
    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg void OnNcPaint();
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnCancelMode();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg void OnSysColorChange();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    void ParseFormat();
    void RebuildGadgets();
    void ResetState();
    void AddLiteral(const CString& strText);
    void AddNumeric(int nMin, int nMax, BOOL bZeroPad, int nID);
    void AddList(const CStringArray& texts, int nID);
    // Moves the keyboard from the current gadget to another (arrows, Tab, clicks).
    void MoveFocusTo(int nIndex);
    BOOL TakesFocus(int nIndex) const;
    // The acceptance steps every change rule ends with.
    BOOL AcceptChange(COleDateTime& candidate, int nCode, int nClampLevel);
    // The minute or second field (0-59) changed by a rule; the first and last codes clamp at
    // nEndClamp, the others at nClamp.
    BOOL ChangeSixtyField(int GXBDateTimeFields::*field, int nCode, int nValue, int nEndClamp,
                          int nClamp);
    void OnCalendarPicked();
    void DeleteDropDown();
    // Deletes the drop-down; the focus it held, or lost by hiding, comes back to the control.
    void CloseDropDown();

    DWORD m_nState = 0;
    UINT m_nReadOnlyFields = 0;
    BOOL m_bAutoAdvance = TRUE;
    COleDateTime m_dateTime;
    COleDateTime m_dtMin;
    COleDateTime m_dtMax;
    int m_nRangeKind = kRangeNone;
    int m_nFormatType = kFormatShortDate;
    CString m_strCustomFormat;
    HFONT m_hFont = nullptr;    // not owned
    int m_nCurGadget = 0;
    int m_nScrollOffset = 0;
    int m_nRightAlignedWidth = 0;
    int m_nLeadingGadgets = 0;
    CGXBDTGadget* m_pCapture = nullptr;    // not owned
    CGXBPopupCalendar* m_pDropDown = nullptr;
    BOOL m_bPM = FALSE;
    COLORREF m_clrBackground = 0;
    int m_nDisabledColorIndex = 15;    // COLOR_BTNFACE
    int m_nButtonBitmapId = kDropButtonBitmap;
    BOOL m_bHasDateFields = FALSE;
    CGXBDTGadgetArray m_gadgets;
    COLORREF m_clrText = 0;
    COLORREF m_clrWindow = 0;
    int m_nSpinFirstDelay = 500;
    int m_nSpinRepeatDelay = 100;
};
