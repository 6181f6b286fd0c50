#pragma once

#include "grid/widgets/GXBCalTitle.h"
#include "grid/widgets/GXBDayBar.h"
#include "grid/widgets/GXBDayBox.h"
#include "platform/core/OleDateTime.h"
#include "platform/core/OleDateTimeSpan.h"
#include "platform/core/TimeSpan.h"
#include "platform/ui/framework/Font.h"
#include "platform/ui/framework/Wnd.h"

#include <vector>

// A month calendar window: a title with the month and page buttons, a bar of weekday names
// and 42 day boxes from the first day of the week. A focus day moves by keys and mouse; one
// day at a time is selected, any number marked. Every selection, mark, pick and cancel is
// posted to the owner (kSelectMessage .. kCancelMessage). Dates are kept at 12:00 of their
// day. Stand-alone, or as CGXBPopupCalendar the drop-down of the date-time control.
class CGXBCalendar : public CWnd
{
    DECLARE_DYNAMIC(CGXBCalendar)

public:
    // Posted to the owner: wParam the new state, lParam the CGXBDayBox* (0, 0 for a pick by
    // key or mouse release and for a cancel).
    static constexpr UINT kSelectMessage = 2005;
    static constexpr UINT kMarkMessage = 2006;
    static constexpr UINT kPickMessage = 2007;
    static constexpr UINT kCancelMessage = 2008;

    // Calendar flags.
    static constexpr DWORD kPickOnClick = 0x100;
    static constexpr DWORD kOtherMonthSelectable = 0x200;
    static constexpr DWORD kSelectable = 0x4000;
    static constexpr DWORD kMarkable = 0x8000;
    static constexpr DWORD kFitFonts = 0x10000;
    static constexpr DWORD kSizeToContent = 0x20000;
    static constexpr DWORD kPickOnSelect = 0x40000;
    static constexpr DWORD kMonthButtons = 0x80000;
    static constexpr DWORD kYearButtons = 0x100000;
    static constexpr DWORD kKeyboard = 0x200000;
    static constexpr DWORD kFixedMonth = 0x400000;
    static constexpr DWORD kResizable = 0x800000;
    static constexpr DWORD kDragSelect = 0x1000000;
    static constexpr DWORD kDefaultFlags = 0x39C000;

    static constexpr DWORD kDefaultPanelStyle = 0x1000017F;
    static constexpr DWORD kDefaultOtherMonthStyle = 0x101;
    static constexpr int kDayCount = 42;

    CGXBCalendar();
    ~CGXBCalendar() override;
    CGXBCalendar(const CGXBCalendar&) = delete;
    CGXBCalendar& operator=(const CGXBCalendar&) = delete;

    // Registers the window classes of the calendar and of its drop-down form (saving the
    // screen under it); Create registers its class again on demand.
    static BOOL RegisterWindowClasses();

    // Makes the window (a child: WS_CHILD | WS_CLIPCHILDREN are added) and its panels, shows
    // the month set before, and takes the focus. With kSizeToContent the size the content
    // needs is written into rect from its top-left corner. FALSE when the window cannot be
    // made or a panel cannot be set up.
    using CWnd::Create;
    virtual BOOL Create(DWORD dwStyle, RECT& rect, CWnd* pParentWnd, UINT nID,
                        LPVOID lpParam = nullptr);

    // Focus moves by a day, a week, a month or a year: with bMoveFocus the focus day moves
    // (and the month follows), else only the shown month scrolls.
    virtual void NextDay(BOOL bMoveFocus);
    virtual void PrevDay(BOOL bMoveFocus);
    virtual void NextWeek(BOOL bMoveFocus);
    virtual void PrevWeek(BOOL bMoveFocus);
    virtual void NextMonth(BOOL bMoveFocus);
    virtual void PrevMonth(BOOL bMoveFocus);
    virtual void NextYear(BOOL bMoveFocus);
    virtual void PrevYear(BOOL bMoveFocus);
    virtual BOOL MoveFocus(const CTimeSpan& span);
    virtual BOOL MoveFocus(const COleDateTimeSpan& span);
    virtual BOOL ScrollMonth(const CTimeSpan& span);
    virtual BOOL ScrollMonth(const COleDateTimeSpan& span);
    virtual BOOL SetMark(time_t time, BOOL bMark);
    virtual BOOL SetMark(const COleDateTime& date, BOOL bMark);
    virtual BOOL SelectDate(time_t time, BOOL bSelect);
    virtual BOOL SelectDate(const COleDateTime& date, BOOL bSelect);
    virtual BOOL ToggleSelect(time_t time);
    virtual BOOL ToggleSelect(const COleDateTime& date);
    virtual BOOL ToggleMark(time_t time);
    virtual BOOL ToggleMark(const COleDateTime& date);
    // February 100 .. November 9999: the six weeks on display stay inside the date range.
    virtual BOOL IsMonthInRange(int nYear, int nMonth, int nDay);
    virtual void LoadSysColors();
    virtual void Beep();
    virtual UINT GetClassStyle();

    // Shows the month of the date; refused with a beep once the window exists with
    // kFixedMonth, and for a month out of range.
    BOOL SetMonth(const COleDateTime& date, BOOL bRedraw);
    BOOL SetMonth(time_t time, BOOL bRedraw);
    const COleDateTime& GetMonth() const { return m_shownMonth; }

    CGXBDayBox* GetFocusBox() const { return m_pFocusBox; }
    // The focus box's date; invalid without a focus box.
    COleDateTime GetFocusDate() const;
    CGXBDayBox* GetDayBox(int nIndex) { return &m_days[nIndex]; }
    CGXBDayBar* GetDayBar() { return &m_dayBar; }
    CGXBCalTitle* GetTitle() { return &m_title; }
    // The selected date; status null while no day is selected.
    COleDateTime GetSelectedDate() const;

    void SetFirstDayOfWeek(int nDay, BOOL bRedraw);
    int GetFirstDayOfWeek() const { return m_dayBar.GetFirstDay(); }
    void SetOwner(CWnd* pOwner) { m_pOwner = pOwner; }
    CWnd* GetOwner() const { return m_pOwner; }

    BOOL SetFlags(DWORD dwFlags);
    DWORD GetFlags() const { return m_dwFlags; }
    void SetPanelStyle(DWORD dwStyle) { m_dwPanelStyle = dwStyle; }
    DWORD GetPanelStyle() const { return m_dwPanelStyle; }
    void SetOtherMonthStyle(DWORD dwStyle) { m_dwOtherMonthStyle = dwStyle; }
    DWORD GetOtherMonthStyle() const { return m_dwOtherMonthStyle; }
    // The 4-bit value in bits 16-19 of the panel style: stored only. Returns the old value.
    int SetPanelValue(int nValue);
    int GetPanelValue() const { return static_cast<int>((m_dwPanelStyle >> 16) & 0xF); }

    // Single flags; each setter returns the previous setting.
    BOOL SetPickOnClick(BOOL bOn) { return SetFlag(kPickOnClick, bOn); }
    BOOL GetPickOnClick() const { return (m_dwFlags & kPickOnClick) != 0; }
    BOOL SetPickOnSelect(BOOL bOn) { return SetFlag(kPickOnSelect, bOn); }
    BOOL GetPickOnSelect() const { return (m_dwFlags & kPickOnSelect) != 0; }
    BOOL SetMonthButtons(BOOL bOn) { return SetFlag(kMonthButtons, bOn); }
    BOOL GetMonthButtons() const { return (m_dwFlags & kMonthButtons) != 0; }
    BOOL SetYearButtons(BOOL bOn) { return SetFlag(kYearButtons, bOn); }
    BOOL GetYearButtons() const { return (m_dwFlags & kYearButtons) != 0; }
    BOOL SetKeyboard(BOOL bOn) { return SetFlag(kKeyboard, bOn); }
    BOOL GetKeyboard() const { return (m_dwFlags & kKeyboard) != 0; }
    BOOL SetFixedMonth(BOOL bOn) { return SetFlag(kFixedMonth, bOn); }
    BOOL GetFixedMonth() const { return (m_dwFlags & kFixedMonth) != 0; }
    // Deliberate: as the design has them, these getters answer whether the flag is clear.
    void SetSizeToContent(BOOL bOn) { SetFlag(kSizeToContent, bOn); }
    BOOL GetSizeToContent() const { return (m_dwFlags & kSizeToContent) == 0; }
    void SetFitFonts(BOOL bOn) { SetFlag(kFitFonts, bOn); }
    BOOL GetFitFonts() const { return (m_dwFlags & kFitFonts) == 0; }

    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const { return m_clrText; }
    COLORREF GetGreyColor() const { return m_clrGrey; }

    CFont* GetTitleFont() { return &m_fontTitle; }
    CFont* GetWeekdayFont() { return &m_fontWeekday; }
    CFont* GetDayFont() { return &m_fontDay; }

    int GetMarkedCount() const { return static_cast<int>(m_marked.size()); }
    // The marked dates in ascending order, at most nMax; returns how many were copied.
    int GetMarkedDates(COleDateTime* pDates, int nMax) const;
    int GetMarkedDates(DATE* pDates, int nMax) const;
    BOOL IsMarkedDate(const COleDateTime& date) const;

    // Lays the window out in a new rectangle; rcOld gets the one before (empty without a
    // window).
    void SetWindowRect(const RECT& rcNew, RECT& rcOld);
    const RECT* GetWindowRectStatic();

    // Names from the user's locale: day 1 = Sunday .. 7, month 1 .. 12; FALSE (text left as
    // it was) when the locale has none.
    static BOOL GetDayName(CString& text, int nDay, BOOL bFull);
    static BOOL GetMonthName(CString& text, int nMonth, BOOL bFull);

    // The date at 12:00:00 of its day; invalid for a date without fields.
    static COleDateTime Noon(const COleDateTime& date);

    // The size the title, bar and days need in their fonts.
    CSize CalcNeededSize(CDC* pDC);

protected:
    BOOL SetFlag(DWORD dwFlag, BOOL bOn);
    void RefillDays();
    void Layout();
    void FitFonts(CDC* pDC);
    CGXBDayBox* BoxAt(CPoint point);
    CGXBDayBox* BoxOf(const COleDateTime& date);
    void PostOwner(UINT message, WPARAM wParam, LPARAM lParam);
    // The 1st of the month after (before) the date's, at 12:00.
    static COleDateTime FirstOfNextMonth(const COleDateTime& date);
    static COleDateTime FirstOfPrevMonth(const COleDateTime& date);
    // The month and year moves once the target is known.
    void MoveTo(const COleDateTime& from, const COleDateTime& target, BOOL bMoveFocus);
    // The rough test of the design: a span of n days is about n / 365 years and
    // (n mod 365) / 28 months.
    BOOL RoughlyInRange(const COleDateTime& from, const COleDateTimeSpan& span);

    afx_msg void OnPaint();
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnCancelMode();
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSysColorChange();
    afx_msg void OnNextMonthCmd();
    afx_msg void OnPrevYearCmd();
    afx_msg void OnNextYearCmd();
    afx_msg void OnPrevMonthCmd();
    afx_msg LRESULT OnPick(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCancel(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    CGXBDayBar m_dayBar;
    CGXBCalTitle m_title;
    CWnd* m_pParent = nullptr;
    CWnd* m_pOwner = nullptr;
    int m_nBorderWidth = 2;
    BOOL m_bCreated = FALSE;
    COleDateTime m_shownMonth = COleDateTime(1970, 1, 1, 12, 0, 0);
    COleDateTime m_selected = COleDateTime(0.0);
    COleDateTime* m_pSelection = nullptr;
    COleDateTime m_lastSelected = COleDateTime(0.0);
    CGXBDayBox m_days[kDayCount];
    CGXBDayBox* m_pFocusBox = nullptr;
    BOOL m_bTracking = FALSE;
    BOOL m_bRestore = FALSE;
    COleDateTime m_savedSelection = COleDateTime(0.0);
    std::vector<COleDateTime> m_marked;    // ascending, no duplicates
    LOGFONT m_lfTitle{};
    LOGFONT m_lfWeekday{};
    LOGFONT m_lfDay{};
    CFont m_fontTitle;
    CFont m_fontWeekday;
    CFont m_fontDay;
    COLORREF m_clrText = 0;
    COLORREF m_clrGrey = 0;
    DWORD m_dwOtherMonthStyle = kDefaultOtherMonthStyle;
    DWORD m_dwPanelStyle = kDefaultPanelStyle;
    DWORD m_dwFlags = kDefaultFlags;
};
