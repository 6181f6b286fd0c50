/*
 * Runs a month calendar whose panels all live in one window: SetMonth stores the shown date,
 * RefillDays deals 42 consecutive dates to the boxes, and OnPaint draws title, weekday bar and
 * boxes itself. Keys and title buttons become a date span, which goes either to MoveFocus, moving
 * the selected day, or to ScrollMonth, moving only the shown date. Changes of selection end in
 * SelectDate, which updates the boxes and posts to the owner. Dates are brought to noon before
 * they are stored or looked up, because boxes, marks and selection are matched by exact equality.
 * Layout must run before FitFonts.
 */
#include "grid/widgets/GXBCalendar.h"

#include "grid/engine/GXKeyState.h"
#include "grid/engine/GXSysColors.h"
#include "platform/core/LocaleInfo.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/window/UiServices.h"
#include "platform/ui/window/WinPaint.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"
#include "platform/win32/SysColors.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CGXBCalendar, CWnd)

BEGIN_MESSAGE_MAP(CGXBCalendar, CWnd)
    ON_WM_PAINT()
    ON_WM_NCHITTEST()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_CANCELMODE()
    ON_WM_RBUTTONDOWN()
    ON_WM_KEYDOWN()
    ON_WM_SYSCOLORCHANGE()
    ON_COMMAND(CGXBCalTitle::kNextMonthId, OnNextMonthCmd)
    ON_COMMAND(CGXBCalTitle::kPrevYearId, OnPrevYearCmd)
    ON_COMMAND(CGXBCalTitle::kNextYearId, OnNextYearCmd)
    ON_COMMAND(CGXBCalTitle::kPrevMonthId, OnPrevMonthCmd)
    ON_MESSAGE(CGXBCalendar::kPickMessage, OnPick)
    ON_MESSAGE(CGXBCalendar::kCancelMessage, OnCancel)
END_MESSAGE_MAP()

namespace {

// Font description values.
constexpr BYTE kOutCharacterPrecis = 2;
constexpr BYTE kOutTtOnlyPrecis = 7;
constexpr BYTE kDraftQuality = 1;

// Row and column boundaries of the day grid, as parts of the client height and width.
constexpr double kRows[] = {0.25, 0.375, 0.5, 0.625, 0.75, 0.875, 1.0};
// Eight boundaries make seven columns, just as the seven above make six rows, so Layout can read
// entry n + 1 for the last row or column. The day rows start at 0.25 because title and weekday bar
// take the top quarter.
constexpr double kCalendarColumns[] = {0.0, 0.143, 0.286, 0.429, 0.572, 0.715, 0.858, 1.0};

// The structure starts out zeroed, so a failed GetObject yields an empty description, not stray
// memory.
LOGFONT SystemFontDescription()
{
    LOGFONT lf{};
    ::GetObject(::GetStockObject(SYSTEM_FONT), sizeof lf, &lf);
    return lf;
}

// Clearing the whole array first supplies the terminating zero, since copy_n copies only the
// letters. The name must be shorter than lfFaceName; nothing here checks it.
void SetFace(LOGFONT& lf, const char* face)
{
    std::fill(std::begin(lf.lfFaceName), std::end(lf.lfFaceName), '\0');
    std::copy_n(face, std::char_traits<char>::length(face), lf.lfFaceName);
}

// A screen DC for measuring before the window exists, given back when it goes.
class CScreenDC : public CDC
{
public:
    CScreenDC() { Attach(::GetDC(nullptr)); }
    ~CScreenDC() override
    {
        if (const HDC hdc = Detach(); hdc != nullptr)
            ::ReleaseDC(nullptr, hdc);
    }
};

COleDateTimeSpan Days(LONG days)
{
    return COleDateTimeSpan(days, 0, 0, 0);
}

} // namespace

// The three fonts start as the plain system font. The Arial descriptions prepared here take effect
// once FitFonts rebuilds the fonts from them, which needs kFitFonts, part of the default flags.
CGXBCalendar::CGXBCalendar()
{
    const LOGFONT system = SystemFontDescription();
    m_lfTitle = system;
    m_lfTitle.lfHeight *= 2;
    m_lfTitle.lfWidth *= 2;
    SetFace(m_lfTitle, "Arial");
    m_lfTitle.lfOutPrecision = kOutCharacterPrecis;
    m_lfTitle.lfQuality = kDraftQuality;
    m_lfTitle.lfPitchAndFamily = VARIABLE_PITCH;
    for (LOGFONT* lf : {&m_lfWeekday, &m_lfDay}) {
        *lf = system;
        SetFace(*lf, "Arial");
        lf->lfOutPrecision = kOutTtOnlyPrecis;
        lf->lfQuality = kDraftQuality;
    }
    for (CFont* font : {&m_fontTitle, &m_fontWeekday, &m_fontDay})
        font->CreateFontIndirect(&system);
    m_clrText = ::GetSysColor(COLOR_WINDOWTEXT);
    m_clrGrey = ::GetSysColor(COLOR_GRAYTEXT);
}

// The window has to go in this body, while the panels, fonts and marks still exist: messages sent
// during destruction can still reach handlers that use them.
CGXBCalendar::~CGXBCalendar()
{
    // The title's buttons are children of the window and go with it.
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

// Both classes are registered before either result is looked at, so a failure of the first does
// not keep the second from being tried. TRUE needs both.
BOOL CGXBCalendar::RegisterWindowClasses()
{
    const HCURSOR cursor = GXGetSysColors()->m_hcurArrow;
    const HBRUSH face = ::GetSysColorBrush(COLOR_BTNFACE);
    const BOOL plain = AfxRegisterWndClass(CS_DBLCLKS, cursor, face) != nullptr;
    const BOOL popup = AfxRegisterWndClass(CS_DBLCLKS | CS_SAVEBITS, cursor, face) != nullptr;
    return plain && popup ? TRUE : FALSE;
}

// Create asks for this style, so a derived class can change its window class by overriding it.
// Without CS_DBLCLKS Windows sends no double-click messages and OnLButtonDblClk would not run.
UINT CGXBCalendar::GetClassStyle()
{
    return CS_DBLCLKS;
}

// Create calls this before the panels are set up, when m_bCreated is still FALSE, so then only the
// two members change and Create hands the colours on later.
void CGXBCalendar::LoadSysColors()
{
    m_clrText = ::GetSysColor(COLOR_WINDOWTEXT);
    m_clrGrey = ::GetSysColor(COLOR_GRAYTEXT);
    // The panels draw with their own copies: a colour change reaches them too.
    if (m_bCreated) {
        for (CGXBPanel* panel : {static_cast<CGXBPanel*>(&m_title),
                                 static_cast<CGXBPanel*>(&m_dayBar)}) {
            panel->SetTextColor(m_clrText);
            panel->SetGreyColor(m_clrGrey);
        }
        for (CGXBDayBox& box : m_days) {
            box.SetTextColor(m_clrText);
            box.SetGreyColor(m_clrGrey);
        }
    }
}

void CGXBCalendar::Beep()
{
    ::MessageBeep(MB_ICONEXCLAMATION);
}

BOOL CGXBCalendar::Create(DWORD dwStyle, RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    GXGetSysColors()->UpdateSysColors();
    LoadSysColors();
    m_pParent = pParentWnd;
    // The parent becomes the owner here and replaces one given earlier, so a different owner must
    // be set with SetOwner after Create.
    m_pOwner = pParentWnd;

    LPCSTR lpszClass = AfxRegisterWndClass(GetClassStyle(), GXGetSysColors()->m_hcurArrow,
                                           ::GetSysColorBrush(COLOR_BTNFACE), nullptr);
    // A pop-up is an owned top-level window; this window system takes WS_CHILD to mean a
    // child whatever else is set, so a pop-up goes without it.
    DWORD style = dwStyle | WS_CLIPCHILDREN;
    if (!(style & WS_POPUP))
        style |= WS_CHILD;
    const CRect rc(rect);
    if (!CreateEx(0, lpszClass, "CGXBCalendar", style, rc.left, rc.top, rc.Width(), rc.Height(),
                  pParentWnd != nullptr ? pParentWnd->GetSafeHwnd() : nullptr,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam))
        return FALSE;

    // Only the caller's rect is changed. The window keeps the size it was created with until the
    // caller applies the new one.
    if (m_dwFlags & kSizeToContent) {
        CClientDC dc(this);
        const CSize needed = CalcNeededSize(&dc);
        rect.right = rect.left + needed.cx;
        rect.bottom = rect.top + needed.cy;
    }

    // In the chain below SetUp stands to the left of && ok, so every panel is set up even after
    // one has failed, and ok still remembers the failure.
    BOOL ok = TRUE;
    const CRect none(0, 0, 0, 0);
    for (CGXBDayBox& box : m_days)
        ok = box.SetUp(none, this, WS_CHILD | WS_VISIBLE, FALSE, FALSE, m_dwOtherMonthStyle,
                       m_dwFlags, m_nBorderWidth) &&
             ok;
    // The weekday bar is set up without the selecting and marking flags, which concern days only.
    ok = m_dayBar.SetUp(none, this, WS_CHILD | WS_VISIBLE, FALSE, FALSE, m_dwPanelStyle,
                        m_dwFlags & ~(kSelectable | kMarkable), m_nBorderWidth) &&
         ok;
    ok = m_title.SetUp(none, this, WS_CHILD | WS_VISIBLE, FALSE, FALSE,
                       m_dwPanelStyle | CGXBPanel::kCentred, m_dwFlags, m_nBorderWidth) &&
         ok;

    // No redraw is asked for, because the panels have empty rectangles until Layout has run.
    SetMonth(m_shownMonth, FALSE);

    if (ok) {
        Layout();
        CClientDC dc(this);
        FitFonts(&dc);
        for (CGXBPanel* panel : {static_cast<CGXBPanel*>(&m_title),
                                 static_cast<CGXBPanel*>(&m_dayBar)}) {
            panel->SetTextColor(m_clrText);
            panel->SetGreyColor(m_clrGrey);
        }
        for (CGXBDayBox& box : m_days) {
            box.SetTextColor(m_clrText);
            box.SetGreyColor(m_clrGrey);
        }
    }
    // From here on SelectDate posts kSelectMessage and takes the focus, and LoadSysColors passes
    // colours on to the panels. This is reached even when a panel failed, so a FALSE result can
    // leave a window behind.
    m_bCreated = TRUE;
    UpdateWindow();
    SetFocus();
    return ok;
}

// The first day box stands for all 42. With days of 20 x 16, a bar of 130 x 18 and a title of 120
// x 24, the width is max(140, 130, 120) = 140 and the height 24 + 18 + 6 * 16 = 138.
CSize CGXBCalendar::CalcNeededSize(CDC* pDC)
{
    const CSize day = m_days[0].CalcSize(pDC, this);
    const CSize bar = m_dayBar.CalcSize(pDC, this);
    // The title measures with the style it will have: centred, names as the panel style says.
    const DWORD oldStyle = m_title.SetStyle(m_dwPanelStyle | CGXBPanel::kCentred);
    const CSize title = m_title.CalcSize(pDC, this);
    m_title.SetStyle(oldStyle);
    const int width = std::max({7 * static_cast<int>(day.cx), static_cast<int>(bar.cx),
                                static_cast<int>(title.cx)});
    return CSize(width, title.cy + bar.cy + 6 * day.cy);
}

// Stored rectangles include their right and bottom pixels. For a client area of 210 x 160 the
// title ends at y = 27 and the bar at 39; box 0 covers (0, 40) to (29, 59), and box 8, in row 1
// and column 1, covers (30, 60) to (59, 79). Each boundary is computed from the full size and then
// truncated, so rounding errors do not add up across the columns.
void CGXBCalendar::Layout()
{
    CRect client;
    GetClientRect(&client);
    const int w = client.Width() - 1;
    const int h = client.Height() - 1;
    CRect old;
    m_title.SetRect(old, CRect(0, 0, w, static_cast<int>(0.175 * h)));
    m_dayBar.SetRect(CRect(0, static_cast<int>(0.175 * h), w, static_cast<int>(0.25 * h)));
    const int width = client.Width();
    const int height = client.Height();
    for (int i = 0; i < kDayCount; ++i) {
        const int row = i / 7;
        const int column = i % 7;
        const int y0 = static_cast<int>(kRows[row] * height);
        const int y1 = static_cast<int>(kRows[row + 1] * height);
        const int x0 = static_cast<int>(kCalendarColumns[column] * width);
        const int x1 = static_cast<int>(kCalendarColumns[column + 1] * width);
        m_days[i].SetRect(CRect(x0, y0, x1 - 1, y1 - 1));
    }
}

// Needs the panels' rectangles, so callers run Layout first. Without kFitFonts the present fonts
// stay as they are.
void CGXBCalendar::FitFonts(CDC* pDC)
{
    if (!(m_dwFlags & kFitFonts))
        return;
    const LOGFONT system = SystemFontDescription();
    const auto fit = [&](LOGFONT& lf, CFont& font, auto& panel) {
        // Height and width go back to the system font's before each fit, so that repeated resizing
        // does not start from the result of the previous fit.
        lf.lfHeight = system.lfHeight;
        lf.lfWidth = system.lfWidth;
        LOGFONT source = lf;
        panel.FitFont(lf, pDC, &source);
        // The CFont already owns a font handle, from the constructor or an earlier fit; it must be
        // given up before a new one is attached.
        font.DeleteObject();
        font.CreateFontIndirect(&lf);
    };
    // All day boxes are drawn with one font, so fitting it to the first box serves for the rest.
    fit(m_lfDay, m_fontDay, m_days[0]);
    fit(m_lfTitle, m_fontTitle, m_title);
    fit(m_lfWeekday, m_fontWeekday, m_dayBar);
}

// Makes two times on one day compare equal: 09:00 and 18:30 on 5 March both become 12:00 on 5
// March. A date whose status is not valid comes back unchanged, so callers test the status of the
// result.
COleDateTime CGXBCalendar::Noon(const COleDateTime& date)
{
    if (date.GetStatus() != COleDateTime::valid)
        return date;
    const int year = date.GetYear();
    if (year == AFX_OLE_DATETIME_ERROR) {
        COleDateTime invalid(0.0);
        invalid.SetStatus(COleDateTime::invalid);
        return invalid;
    }
    return COleDateTime(year, date.GetMonth(), date.GetDay(), 12, 0, 0);
}

// COleDateTime covers the years 100 to 9999. January 100 could need boxes for December 99, and
// December 9999 boxes for the year 10000, so both are left out. The month itself is not validated:
// 2023 with month 13 passes, which RoughlyInRange relies on.
BOOL CGXBCalendar::IsMonthInRange(int nYear, int nMonth, int /*nDay*/)
{
    const bool fromFebruary100 = nYear > 100 || (nYear == 100 && nMonth > 1);
    const bool toNovember9999 = nYear < 9999 || (nYear == 9999 && nMonth < 12);
    return fromFebruary100 && toNovember9999 ? TRUE : FALSE;
}

BOOL CGXBCalendar::SetMonth(const COleDateTime& date, BOOL bRedraw)
{
    const COleDateTime noon = Noon(date);
    if ((GetSafeHwnd() != nullptr && (m_dwFlags & kFixedMonth)) ||
        noon.GetStatus() != COleDateTime::valid ||
        !IsMonthInRange(noon.GetYear(), noon.GetMonth(), noon.GetDay())) {
        ::MessageBeep(MB_ICONEXCLAMATION);
        return FALSE;
    }
    // The day is kept along with the month, and ScrollMonth counts from it: seven days on from 28
    // January shows February, with 4 February stored.
    m_shownMonth = noon;
    m_title.SetMonthText(m_shownMonth);
    RefillDays();
    // Before the window exists the new month is only stored and dealt to the boxes.
    if (bRedraw && GetSafeHwnd() != nullptr) {
        InvalidateRect(nullptr, FALSE);
        UpdateWindow();
    }
    return TRUE;
}

BOOL CGXBCalendar::SetMonth(time_t time, BOOL bRedraw)
{
    return SetMonth(COleDateTime(time), bRedraw);
}

// Steps back from the 1st to the first day of the week, then fills the boxes day by day. For May
// 2024 with Sunday first, box 0 is 28 April, box 3 is 1 May, box 34 is 1 June and box 41 is 8
// June. At most 6 + 31 = 37 boxes are needed, so 42 hold any month. m_pFocusBox is not touched: it
// keeps pointing to the same box, which now has another date.
void CGXBCalendar::RefillDays()
{
    // The space key toggles this date. It falls back to the shown date unless the selected day
    // turns up in the grid below.
    m_lastSelected = m_shownMonth;
    COleDateTime day(m_shownMonth.GetYear(), m_shownMonth.GetMonth(), 1, 12, 0, 0);
    while (day.GetDayOfWeek() != m_dayBar.GetFirstDay())
        day = Noon(day - Days(1));
    bool inMonth = false;
    for (CGXBDayBox& box : m_days) {
        // The first 1st switches the shown month on and the second switches it off. In the May
        // 2024 example, boxes 3 to 33 are inside.
        if (day.GetDay() == 1)
            inMonth = !inMonth;
        box.SetDate(day);
        if (inMonth) {
            box.SetStyle(m_dwPanelStyle);
            box.SetOutside(FALSE);
        } else {
            box.SetStyle(m_dwOtherMonthStyle);
            box.SetOutside(TRUE);
        }
        box.SetMarked(IsMarkedDate(day), FALSE);
        const bool selected = m_pSelection != nullptr && day == m_selected;
        box.SetSelected(selected ? TRUE : FALSE, FALSE);
        if (selected)
            m_lastSelected = m_selected;
        day = Noon(day + Days(1));
    }
}

// Days count from 1 for Sunday to 7, as GetDayOfWeek does; other numbers are ignored. Such a
// number must not reach the bar, because RefillDays steps back until the weekday matches and would
// find no match.
void CGXBCalendar::SetFirstDayOfWeek(int nDay, BOOL bRedraw)
{
    if (nDay < 1 || nDay > 7)
        return;
    m_dayBar.SetFirstDay(nDay);
    if (GetSafeHwnd() == nullptr)
        return;
    RefillDays();
    if (bRedraw) {
        InvalidateRect(nullptr, FALSE);
        UpdateWindow();
    }
}

// Flags read in this class, such as kKeyboard or kDragSelect, act at once. The panels are handed
// the flags by SetUp in Create, and this call does not hand them on again.
BOOL CGXBCalendar::SetFlags(DWORD dwFlags)
{
    m_dwFlags = dwFlags;
    return TRUE;
}

// With several bits in dwFlag the result is TRUE if at least one of them was set before.
BOOL CGXBCalendar::SetFlag(DWORD dwFlag, BOOL bOn)
{
    const BOOL old = (m_dwFlags & dwFlag) != 0;
    if (bOn)
        m_dwFlags |= dwFlag;
    else
        m_dwFlags &= ~dwFlag;
    return old;
}

int CGXBCalendar::SetPanelValue(int nValue)
{
    const int old = GetPanelValue();
    // With the default style 0x1000017F a value of 5 gives 0x1005017F. Only the low four bits
    // count, so 0x15 stores 5 as well.
    m_dwPanelStyle = (m_dwPanelStyle & ~0xF0000u) | ((static_cast<DWORD>(nValue) & 0xF) << 16);
    return old;
}

COLORREF CGXBCalendar::SetTextColor(COLORREF color)
{
    const COLORREF old = m_clrText;
    m_clrText = color;
    return old;
}

COleDateTime CGXBCalendar::GetFocusDate() const
{
    if (m_pFocusBox == nullptr) {
        COleDateTime none(0.0);
        none.SetStatus(COleDateTime::invalid);
        return none;
    }
    return m_pFocusBox->GetDate();
}

COleDateTime CGXBCalendar::GetSelectedDate() const
{
    if (m_pSelection == nullptr) {
        COleDateTime none(0.0);
        none.SetStatus(COleDateTime::null);
        return none;
    }
    return m_selected;
}

// Posting returns before the owner has handled the message. A box passed in lParam belongs to this
// calendar, so the calendar must still exist when the owner reads it, and by then the box may hold
// another date. Without a living owner window the message is dropped.
void CGXBCalendar::PostOwner(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pOwner != nullptr && ::IsWindow(m_pOwner->GetSafeHwnd()))
        m_pOwner->PostMessage(message, wParam, lParam);
}

// Compares exactly, so the date must already be at noon. Null means that the day is not among the
// six weeks shown.
CGXBDayBox* CGXBCalendar::BoxOf(const COleDateTime& date)
{
    for (CGXBDayBox& box : m_days)
        if (box.GetDate() == date)
            return &box;
    return nullptr;
}

CGXBDayBox* CGXBCalendar::BoxAt(CPoint point)
{
    for (CGXBDayBox& box : m_days)
        if (box.PtInRect(point))
            return &box;
    return nullptr;
}

// m_pSelection is either null or the address of m_selected, and so tells whether there is a
// selection. Deselecting clears it whichever date is passed. A date outside the grid is stored
// without moving the focus or posting anything; RefillDays shows it once its month comes up.
BOOL CGXBCalendar::SelectDate(const COleDateTime& date, BOOL bSelect)
{
    const COleDateTime noon = Noon(date);
    if (bSelect) {
        m_selected = noon;
        m_lastSelected = noon;
        m_pSelection = &m_selected;
    } else {
        m_pSelection = nullptr;
    }
    const BOOL redraw = GetSafeHwnd() != nullptr;
    for (CGXBDayBox& box : m_days) {
        // The box found also becomes the focus box; this is how the focus moves. Both messages
        // carry bSelect, so the owner must check wParam to tell selecting from deselecting.
        if (box.GetDate() == noon) {
            box.SetSelected(bSelect, redraw);
            m_pFocusBox = &box;
            const LPARAM lParam = reinterpret_cast<LPARAM>(&box);
            if (m_bCreated)
                PostOwner(kSelectMessage, static_cast<WPARAM>(bSelect), lParam);
            if (m_dwFlags & kPickOnSelect)
                PostOwner(kPickMessage, static_cast<WPARAM>(bSelect), lParam);
        } else if (box.IsSelected()) {
            // Clears the previous day, which keeps a single box selected.
            box.SetSelected(FALSE, redraw);
        }
    }
    if (m_bCreated)
        SetFocus();
    return TRUE;
}

BOOL CGXBCalendar::SelectDate(time_t time, BOOL bSelect)
{
    return SelectDate(COleDateTime(time), bSelect);
}

BOOL CGXBCalendar::ToggleSelect(const COleDateTime& date)
{
    // The old state is read before SelectDate changes it. A day that is not shown has no box and
    // is therefore always selected, though the result is then FALSE.
    CGXBDayBox* box = BoxOf(Noon(date));
    SelectDate(date, box != nullptr && box->IsSelected() ? FALSE : TRUE);
    // Selecting has told the owner of the pick already; a second kPickMessage would make it
    // take the day twice. What is left of the pick is the window's end.
    if (box != nullptr && (m_dwFlags & kPickOnSelect) && GetSafeHwnd() != nullptr)
        ShowWindow(SW_HIDE);
    return box != nullptr ? TRUE : FALSE;
}

BOOL CGXBCalendar::ToggleSelect(time_t time)
{
    return ToggleSelect(COleDateTime(time));
}

// The boxes and the owner are updated before the list, so marking a day twice posts again and then
// returns FALSE. Removing a mark returns TRUE even if there was none.
BOOL CGXBCalendar::SetMark(const COleDateTime& date, BOOL bMark)
{
    const COleDateTime noon = Noon(date);
    if (noon.GetStatus() != COleDateTime::valid)
        return FALSE;
    for (CGXBDayBox& box : m_days) {
        if (box.GetDate() == noon) {
            box.SetMarked(bMark, TRUE);
            PostOwner(kMarkMessage, static_cast<WPARAM>(bMark), reinterpret_cast<LPARAM>(&box));
        }
    }
    if (!bMark) {
        std::erase(m_marked, noon);
        return TRUE;
    }
    // Finds the first mark that is not earlier, which is also the place to insert. With marks on 3
    // and 10 May, 7 May goes in before the 10th. This keeps the ascending order that IsMarkedDate
    // depends on.
    const auto later = std::find_if(m_marked.begin(), m_marked.end(),
                                    [&](const COleDateTime& d) { return d >= noon; });
    if (later != m_marked.end() && *later == noon)
        return FALSE;
    m_marked.insert(later, noon);
    return TRUE;
}

BOOL CGXBCalendar::SetMark(time_t time, BOOL bMark)
{
    return SetMark(COleDateTime(time), bMark);
}

// The old state comes from the box, so only days on display can be toggled; SetMark takes others
// too.
BOOL CGXBCalendar::ToggleMark(const COleDateTime& date)
{
    const COleDateTime noon = Noon(date);
    CGXBDayBox* box = BoxOf(noon);
    if (box == nullptr)
        return FALSE;
    return SetMark(noon, box->IsMarked() ? FALSE : TRUE);
}

BOOL CGXBCalendar::ToggleMark(time_t time)
{
    return ToggleMark(COleDateTime(time));
}

BOOL CGXBCalendar::IsMarkedDate(const COleDateTime& date) const
{
    for (const COleDateTime& marked : m_marked) {
        if (marked == date)
            return TRUE;
        // The list ascends, so nothing after a later date can match.
        if (marked > date)
            break;
    }
    return FALSE;
}

// The caller provides room for nMax dates; with nMax of 0 pDates is not touched.
int CGXBCalendar::GetMarkedDates(COleDateTime* pDates, int nMax) const
{
    int count = 0;
    for (const COleDateTime& marked : m_marked) {
        if (count >= nMax)
            break;
        pDates[count++] = marked;
    }
    return count;
}

int CGXBCalendar::GetMarkedDates(DATE* pDates, int nMax) const
{
    int count = 0;
    for (const COleDateTime& marked : m_marked) {
        if (count >= nMax)
            break;
        pDates[count++] = marked.m_dt;
    }
    return count;
}

// Keeps a span that leads out of range away from the date arithmetic. 400 days from March 2024
// count as 1 year and 35 / 28 = 1 month, so April 2025 is tested. Negative spans truncate towards
// zero: -40 days are 0 years and -1 month. SetMonth makes the exact test afterwards.
BOOL CGXBCalendar::RoughlyInRange(const COleDateTime& from, const COleDateTimeSpan& span)
{
    // Deliberate: as rough as the design's; the month can come out as 0 or 13 and is then
    // refused near the ends of the range.
    const LONG days = span.GetDays();
    return IsMonthInRange(from.GetYear() + days / 365, from.GetMonth() + (days % 365) / 28, 1);
}

// The month must change before SelectDate runs, since SelectDate can only focus a day that has a
// box. Moving the focus thus also selects the day and notifies the owner.
BOOL CGXBCalendar::MoveFocus(const COleDateTimeSpan& span)
{
    if (m_pFocusBox == nullptr) {
        ::MessageBeep(MB_ICONEXCLAMATION);
        return FALSE;
    }
    const COleDateTime focus = m_pFocusBox->GetDate();
    if (!RoughlyInRange(focus, span)) {
        Beep();
        return FALSE;
    }
    const COleDateTime target = focus + span;
    if (target.GetStatus() != COleDateTime::valid)
        return FALSE;
    // A month that cannot be shown (fixed, or out of range) leaves the focus where it is.
    if ((target.GetMonth() != focus.GetMonth() || target.GetYear() != focus.GetYear()) &&
        !SetMonth(target, TRUE))
        return FALSE;
    return SelectDate(target, TRUE);
}

BOOL CGXBCalendar::MoveFocus(const CTimeSpan& span)
{
    return MoveFocus(COleDateTimeSpan(static_cast<LONG>(span.GetDays()), span.GetHours(),
                                      span.GetMinutes(), span.GetSeconds()));
}

// The day is not selected here, and a short span may stay within the same month, changing only the
// stored date.
BOOL CGXBCalendar::ScrollMonth(const COleDateTimeSpan& span)
{
    if (!RoughlyInRange(m_shownMonth, span)) {
        Beep();
        return FALSE;
    }
    return SetMonth(m_shownMonth + span, TRUE);
}

BOOL CGXBCalendar::ScrollMonth(const CTimeSpan& span)
{
    return ScrollMonth(COleDateTimeSpan(static_cast<LONG>(span.GetDays()), span.GetHours(),
                                        span.GetMinutes(), span.GetSeconds()));
}

void CGXBCalendar::NextDay(BOOL bMoveFocus)
{
    bMoveFocus ? MoveFocus(Days(1)) : ScrollMonth(Days(1));
}

void CGXBCalendar::PrevDay(BOOL bMoveFocus)
{
    bMoveFocus ? MoveFocus(Days(-1)) : ScrollMonth(Days(-1));
}

void CGXBCalendar::NextWeek(BOOL bMoveFocus)
{
    SetFocus();
    bMoveFocus ? MoveFocus(Days(7)) : ScrollMonth(Days(7));
}

void CGXBCalendar::PrevWeek(BOOL bMoveFocus)
{
    SetFocus();
    bMoveFocus ? MoveFocus(Days(-7)) : ScrollMonth(Days(-7));
}

// Starts on the 28th and steps to the next 1st: one step in February 2023, four in a month of 31
// days. Running off the end of the date range stops the loop with a status that is not valid,
// which MoveTo answers with a beep.
COleDateTime CGXBCalendar::FirstOfNextMonth(const COleDateTime& date)
{
    COleDateTime day = COleDateTime(date.GetYear(), date.GetMonth(), 1, 12, 0, 0) + Days(27);
    while (day.GetStatus() == COleDateTime::valid && day.GetDay() != 1)
        day = day + Days(1);
    return day;
}

// Mirrors FirstOfNextMonth: 27 days before 1 March 2023 is 2 February, one step from the 1st;
// before 1 February it is 5 January, four steps away.
COleDateTime CGXBCalendar::FirstOfPrevMonth(const COleDateTime& date)
{
    COleDateTime day = COleDateTime(date.GetYear(), date.GetMonth(), 1, 12, 0, 0) - Days(27);
    while (day.GetStatus() == COleDateTime::valid && day.GetDay() != 1)
        day = day - Days(1);
    return day;
}

void CGXBCalendar::MoveTo(const COleDateTime& from, const COleDateTime& target, BOOL bMoveFocus)
{
    SetFocus();
    if (target.GetStatus() != COleDateTime::valid) {
        Beep();
        return;
    }
    const COleDateTimeSpan span = target - from;
    bMoveFocus ? MoveFocus(span) : ScrollMonth(span);
    // When only the month scrolled, the focus box has been given a new date and that day is
    // selected. With 8 May 2024 in box 10 and Sunday first, scrolling to June puts 5 June there
    // and selects it.
    if (m_pFocusBox != nullptr)
        SelectDate(m_pFocusBox->GetDate(), TRUE);
}

void CGXBCalendar::NextMonth(BOOL bMoveFocus)
{
    // Without a focus box the shown date is the starting point. The target is the 1st, so the day
    // of the month is not carried over, unlike in the year moves.
    const COleDateTime from =
        bMoveFocus && m_pFocusBox != nullptr ? m_pFocusBox->GetDate() : m_shownMonth;
    MoveTo(from, FirstOfNextMonth(from), bMoveFocus);
}

void CGXBCalendar::PrevMonth(BOOL bMoveFocus)
{
    const COleDateTime from =
        bMoveFocus && m_pFocusBox != nullptr ? m_pFocusBox->GetDate() : m_shownMonth;
    MoveTo(from, FirstOfPrevMonth(from), bMoveFocus);
}

void CGXBCalendar::NextYear(BOOL bMoveFocus)
{
    const COleDateTime from =
        bMoveFocus && m_pFocusBox != nullptr ? m_pFocusBox->GetDate() : m_shownMonth;
    // False for the year 9999, which has no following year to build a date in.
    if (!IsMonthInRange(from.GetYear(), 12, 1)) {
        Beep();
        return;
    }
    COleDateTime target(from.GetYear() + 1, from.GetMonth(), from.GetDay(), 12, 0, 0);
    // 29 February has no counterpart in the following year and becomes the 28th. The hour of 0
    // does no harm, since SetMonth and SelectDate bring the result to noon.
    if (from.GetMonth() == 2 && from.GetDay() == 29)
        target = COleDateTime(from.GetYear() + 1, 2, 28, 0, 0, 0);
    MoveTo(from, target, bMoveFocus);
}

void CGXBCalendar::PrevYear(BOOL bMoveFocus)
{
    const COleDateTime from =
        bMoveFocus && m_pFocusBox != nullptr ? m_pFocusBox->GetDate() : m_shownMonth;
    // Asking about December lets the year 101 go back to 100, while 100 itself is refused. Whether
    // the month can be shown is decided later, by SetMonth.
    if (!IsMonthInRange(from.GetYear() - 1, 12, 1)) {
        Beep();
        return;
    }
    COleDateTime target(from.GetYear() - 1, from.GetMonth(), from.GetDay(), 12, 0, 0);
    if (from.GetMonth() == 2 && from.GetDay() == 29)
        target = COleDateTime(from.GetYear() - 1, 2, 28, 0, 0, 0);
    MoveTo(from, target, bMoveFocus);
}

void CGXBCalendar::SetWindowRect(const RECT& rcNew, RECT& rcOld)
{
    if (GetSafeHwnd() == nullptr) {
        rcOld = CRect(0, 0, 0, 0);
        return;
    }
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    GetWindowPlacement(&wp);
    rcOld = wp.rcNormalPosition;
    wp.rcNormalPosition = rcNew;
    SetWindowPlacement(&wp);
    // The message map has no WM_SIZE entry, so the new size reaches the panels through these
    // calls. The fonts come second because they are fitted to the new rectangles.
    Layout();
    CClientDC dc(this);
    FitFonts(&dc);
}

// The buffer is shared by all calendars and overwritten by the next call, so callers that keep the
// result must copy it. The coordinates are screen coordinates.
const RECT* CGXBCalendar::GetWindowRectStatic()
{
    static RECT rect;
    GetWindowRect(&rect);
    return &rect;
}

BOOL CGXBCalendar::GetDayName(CString& text, int nDay, BOOL bFull)
{
    if (nDay < 1 || nDay > 7)
        return FALSE;
    // The locale counts from Monday (1) to Sunday (7).
    const LCTYPE first = bFull ? LOCALE_SDAYNAME1 : LOCALE_SABBREVDAYNAME1;
    char buffer[256] = {};
    // Turns Sunday-first into Monday-first: day 1 gives (1 + 5) % 7 = 6, the locale's seventh
    // name, Sunday, and day 2 gives 0, Monday. The name constants are consecutive, so adding the
    // offset works.
    if (::GetLocaleInfoA(LOCALE_USER_DEFAULT, first + static_cast<LCTYPE>((nDay + 5) % 7),
                         buffer, sizeof buffer) == 0)
        return FALSE;
    text = buffer;
    return TRUE;
}

BOOL CGXBCalendar::GetMonthName(CString& text, int nMonth, BOOL bFull)
{
    if (nMonth < 1 || nMonth > 12)
        return FALSE;
    const LCTYPE first = bFull ? LOCALE_SMONTHNAME1 : LOCALE_SABBREVMONTHNAME1;
    char buffer[256] = {};
    if (::GetLocaleInfoA(LOCALE_USER_DEFAULT, first + static_cast<LCTYPE>(nMonth - 1), buffer,
                         sizeof buffer) == 0)
        return FALSE;
    text = buffer;
    return TRUE;
}

void CGXBCalendar::OnPaint()
{
    CPaintDC dc(this);
    const auto visible = [&](const CRect& rc) {
        // RectVisible leaves out the right and bottom edges, while the panels' rectangles include
        // them, hence the added pixel.
        const CRect outer(rc.left, rc.top, rc.right + 1, rc.bottom + 1);
        return dc.RectVisible(&outer) != FALSE;
    };
    CFont* old = dc.SelectObject(&m_fontTitle);
    if (visible(m_title.GetRect()))
        m_title.Draw(&dc);
    dc.SelectObject(&m_fontWeekday);
    if (visible(m_dayBar.GetRect()))
        m_dayBar.Draw(&dc);
    dc.SelectObject(&m_fontDay);
    for (CGXBDayBox& box : m_days)
        if (visible(box.GetRect()))
            box.Draw(&dc);
    // The calendar's fonts must not stay selected in the DC when it is released.
    dc.SelectObject(old);
}

LRESULT CGXBCalendar::OnNcHitTest(CPoint point)
{
    const LRESULT hit = CWnd::OnNcHitTest(point);
    // HTLEFT to HTBORDER are the codes for the sizing edges and the border. Reporting them as
    // client area keeps the user from dragging the window to another size.
    if (hit >= HTLEFT && hit <= HTBORDER && !(m_dwFlags & kResizable))
        return HTCLIENT;
    return hit;
}

void CGXBCalendar::OnLButtonDown(UINT nFlags, CPoint point)
{
    CWnd::OnLButtonDown(nFlags, point);
    CGXBDayBox* box = BoxAt(point);
    if (box == nullptr)
        return;
    m_bRestore = FALSE;
    // Only a selection in the month on display is saved, so restoring after a drag does not select
    // a day out of sight.
    if (m_pSelection != nullptr && m_shownMonth.GetYear() == m_selected.GetYear() &&
        m_shownMonth.GetMonth() == m_selected.GetMonth()) {
        m_savedSelection = m_selected;
        m_bRestore = TRUE;
    }
    box->OnClick();
    // Dragging starts only if the click left the box selected. The capture keeps mouse messages
    // coming once the pointer leaves the window.
    if (box->IsSelected() && (m_dwFlags & kDragSelect)) {
        SetCapture();
        m_bTracking = TRUE;
    }
}

void CGXBCalendar::OnMouseMove(UINT nFlags, CPoint point)
{
    CWnd::OnMouseMove(nFlags, point);
    if (!m_bTracking)
        return;
    CRect client;
    GetClientRect(&client);
    if (CGXBDayBox* box = BoxAt(point)) {
        // A box that is already selected is skipped, so moving about inside it does not click it
        // again and again.
        if (!box->IsSelected())
            box->OnClick();
    } else if (!client.PtInRect(point) && m_pFocusBox != nullptr && m_pFocusBox->IsSelected()) {
        // Outside the window the day is deselected but keeps the focus; over the title or the
        // weekday bar the selection stays.
        SelectDate(m_pFocusBox->GetDate(), FALSE);
    }
}

// A release on a day clicks it, one elsewhere inside keeps the selection, and one outside goes
// back to the day saved at button down. The restored day is posted to the owner like any other
// selection.
void CGXBCalendar::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (!m_bTracking) {
        CWnd::OnLButtonUp(nFlags, point);
        return;
    }
    m_bTracking = FALSE;
    ::ReleaseCapture();
    CRect client;
    GetClientRect(&client);
    if (CGXBDayBox* box = BoxAt(point)) {
        box->OnClick();
        if (m_dwFlags & kPickOnClick)
            OnPick(0, 0);
    } else if (client.PtInRect(point)) {
        if (m_dwFlags & kPickOnClick)
            OnPick(0, 0);
    } else if (m_bRestore) {
        SelectDate(m_savedSelection, TRUE);
    }
}

// Windows can end a drag without a button release. Tracking and capture are dropped then, and the
// saved day returns as for a release outside.
void CGXBCalendar::OnCancelMode()
{
    if (m_bTracking) {
        m_bTracking = FALSE;
        ::ReleaseCapture();
        if (m_bRestore)
            SelectDate(m_savedSelection, TRUE);
    }
    CWnd::OnCancelMode();
}

void CGXBCalendar::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    CWnd::OnLButtonDblClk(nFlags, point);
    if (CGXBDayBox* box = BoxAt(point))
        box->OnDblClk();
}

void CGXBCalendar::OnRButtonDown(UINT nFlags, CPoint point)
{
    CWnd::OnRButtonDown(nFlags, point);
    if (CGXBDayBox* box = BoxAt(point))
        box->OnRightClick();
}

void CGXBCalendar::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (m_dwFlags & kKeyboard) {
        const bool ctrl = KeyDown(VK_CONTROL);
        switch (nChar) {
        case VK_RETURN:
            // Enter picks when a day has the focus and otherwise cancels.
            m_pFocusBox != nullptr ? OnPick(0, 0) : OnCancel(0, 0);
            break;
        case VK_ESCAPE:
        case VK_CANCEL: OnCancel(0, 0); break;
        case VK_SPACE: ToggleSelect(m_lastSelected); break;
        case VK_HOME:
            SelectDate(COleDateTime(m_shownMonth.GetYear(), m_shownMonth.GetMonth(), 1, 12, 0, 0),
                       TRUE);
            break;
        case VK_END: {
            // The 28th plus 4 days always lies in the next month, and stepping back finds the last
            // day: from 1 June one step to 31 May, from 4 March 2023 four steps to 28 February.
            COleDateTime day =
                COleDateTime(m_shownMonth.GetYear(), m_shownMonth.GetMonth(), 28, 12, 0, 0) +
                Days(4);
            while (day.GetMonth() != m_shownMonth.GetMonth())
                day = day - Days(1);
            SelectDate(day, TRUE);
            break;
        }
        case VK_LEFT:
        case VK_NUMPAD4: ctrl ? PrevMonth(TRUE) : PrevDay(TRUE); break;
        case VK_RIGHT:
        case VK_NUMPAD6: ctrl ? NextMonth(TRUE) : NextDay(TRUE); break;
        case VK_UP:
        case VK_NUMPAD8: ctrl ? PrevYear(TRUE) : PrevWeek(TRUE); break;
        case VK_DOWN:
        case VK_NUMPAD2: ctrl ? NextYear(TRUE) : NextWeek(TRUE); break;
        case VK_PRIOR: ctrl ? PrevYear(TRUE) : PrevMonth(TRUE); break;
        case VK_NEXT: ctrl ? NextYear(TRUE) : NextMonth(TRUE); break;
        default: break;
        }
    }
    // The base class gets the key in every case, also after it was handled above.
    CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CGXBCalendar::OnSysColorChange()
{
    GXGetSysColors()->UpdateSysColors();
    LoadSysColors();
    CWnd::OnSysColorChange();
}

// The title's buttons pass FALSE: they scroll the shown month, and MoveTo then reselects whichever
// day lands in the focus box.
void CGXBCalendar::OnNextMonthCmd()
{
    NextMonth(FALSE);
}

void CGXBCalendar::OnPrevYearCmd()
{
    PrevYear(FALSE);
}

void CGXBCalendar::OnNextYearCmd()
{
    NextYear(FALSE);
}

void CGXBCalendar::OnPrevMonthCmd()
{
    PrevMonth(FALSE);
}

// Also runs when another window sends kPickMessage to the calendar, passing its parameters on to
// the owner. The window is only hidden, so its month, selection and marks are still there when it
// is shown again.
LRESULT CGXBCalendar::OnPick(WPARAM wParam, LPARAM lParam)
{
    PostOwner(kPickMessage, wParam, lParam);
    ShowWindow(SW_HIDE);
    return 0;
}

LRESULT CGXBCalendar::OnCancel(WPARAM wParam, LPARAM lParam)
{
    PostOwner(kCancelMessage, wParam, lParam);
    ShowWindow(SW_HIDE);
    return 0;
}
