#pragma once

#include "platform/core/Object.h"
#include "platform/core/String.h"
#include "platform/ui/gdi/Rect.h"
#include "platform/ui/gdi/Size.h"
#include "platform/ui/gdi/WinDef.h"
#include "platform/ui/gdi/WinGdi.h"

#include <functional>

class CDC;
class CGXBCalendar;

// One rectangle of the month calendar: the title, the weekday bar or a day box. Not a window:
// it knows its rectangle (right and bottom are its last pixels), which frames its style draws
// in which state, whether it is selected or marked, and draws itself into the calendar's DC.
// The calendar owns its panels for its whole life.
class CGXBPanel : public CObject
{
public:
    // Style bits.
    static constexpr DWORD kEdgeSelected = 0x2;
    static constexpr DWORD kEdgeUnselected = 0x4;
    static constexpr DWORD kFrameSelected = 0x8;
    static constexpr DWORD kFrameUnselected = 0x10;
    static constexpr DWORD kMarkSelected = 0x20;
    static constexpr DWORD kMarkUnselected = 0x40;
    static constexpr DWORD kCentred = 0x80;
    static constexpr DWORD kGreyOutside = 0x100;
    static constexpr DWORD kFullMonthNames = 0x10000000;
    static constexpr DWORD kFullDayNames = 0x20000000;

    CGXBPanel();
    ~CGXBPanel() override;
    CGXBPanel(const CGXBPanel&) = delete;
    CGXBPanel& operator=(const CGXBPanel&) = delete;

    // Takes everything the panel needs from the calendar being made; TRUE.
    virtual BOOL SetUp(const RECT& rect, CGXBCalendar* pCalendar, DWORD dwWndStyle,
                       BOOL bSelected, BOOL bMarked, DWORD dwStyle, DWORD dwFlags,
                       int nBorderWidth);

    virtual BOOL DrawMarkFrame(CDC* pDC);
    virtual BOOL Draw(CDC* pDC);
    virtual BOOL DrawEdge(CDC* pDC);
    virtual BOOL DrawOuterFrame(CDC* pDC);
    virtual BOOL FillBackground(CDC* pDC);
    virtual BOOL DrawText(CDC* pDC);

    // Returns the old rectangle.
    CRect SetRect(const RECT& rect);
    const CRect& GetRect() const { return m_rect; }
    DWORD SetStyle(DWORD dwStyle);
    DWORD GetStyle() const { return m_dwStyle; }
    DWORD SetFlags(DWORD dwFlags);
    DWORD GetFlags() const { return m_dwFlags; }
    int SetBorderWidth(int nWidth);
    int GetBorderWidth() const { return m_nBorderWidth; }
    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const { return m_clrText; }
    void SetGreyColor(COLORREF color) { m_clrGrey = color; }
    COLORREF GetGreyColor() const { return m_clrGrey; }
    CString SetText(const CString& text);
    const CString& GetText() const { return m_strText; }

    BOOL IsSelected() const { return m_bSelected; }
    BOOL IsMarked() const { return m_bMarked; }
    // Stored only while the flags allow selecting (marking); FALSE and a clear state when they
    // do not. With redraw, the calendar repaints the panel at once.
    BOOL SetSelected(BOOL bSelected, BOOL bRedraw);
    BOOL SetMarked(BOOL bMarked, BOOL bRedraw);

    // The rectangle inside every frame; empty when the frames leave nothing.
    CRect GetInnerRect();
    BOOL PtInRect(CPoint point) const;

    // The frame positions for the present style and state.
    void CalcInsets();
    int GetEdgeInset() { return Insets().edge; }
    int GetMarkInset() { return Insets().mark; }
    int GetTotalInset() { return Insets().total; }
    // The total inset a panel of this style would have in that state.
    static int TotalInset(DWORD dwStyle, BOOL bSelected, BOOL bMarked, int nBorderWidth);

protected:
    struct CInsets
    {
        int outer = 0;
        int edge = 0;
        int mark = 0;
        int total = 0;
    };
    static CInsets ComputeInsets(DWORD dwStyle, BOOL bSelected, BOOL bMarked, int nBorderWidth);
    const CInsets& Insets();

    // One Draw3dRect for every inset from `from` to `to`, shrinking by a pixel each time.
    void DrawFrames(CDC* pDC, COLORREF clrTopLeft, COLORREF clrBottomRight, int from, int to);
    // Whether this DC is drawn with the visual styles (a window's DC with "Button" theme data).
    static BOOL Themed(CDC* pDC);
    // The themed button face of the panel; FALSE where the classic frames are drawn instead.
    BOOL DrawThemedFace(CDC* pDC);

    // Fits the description to the size: grows it while the measurement is smaller both ways,
    // shrinks it while larger either way (to `percent` of itself or one less). `stop` ends the
    // shrinking early. A step that leaves the measurement as it was ends the growing (a font
    // that stops growing would double for ever), and the shrinking never takes the height (or
    // a width other than 0) below 1: the loops end, and no size turns negative.
    static void FitLoop(LOGFONT& lf, CSize target, const std::function<CSize(const LOGFONT&)>& measure,
                        int percent, const std::function<bool(const LOGFONT&, CSize)>& stop);

    COLORREF m_clrGrey = 0;
    CGXBCalendar* m_pCalendar = nullptr;
    DWORD m_dwFlags = 0;
    DWORD m_dwStyle = 0x17F;
    CString m_strText;
    CRect m_rect;
    int m_nBorderWidth = 3;
    int m_nSecondWidth = 2;    // stored only
    BOOL m_bSelected = FALSE;
    BOOL m_bMarked = FALSE;
    COLORREF m_clrFrame = RGB(0, 0, 0);
    COLORREF m_clrMark = RGB(255, 0, 0);
    COLORREF m_clrText = 0;
    BOOL m_bRecalc = TRUE;
    BOOL m_bCreated = FALSE;
    CInsets m_insets;
};
