/*
 * Shows and edits a date and time as a row of small windowless gadgets built from a format string.
 * Right-aligned buttons come first in m_gadgets, counted by m_nLeadingGadgets; the fields and
 * literals that ParseFormat makes follow, and only these scroll. Input goes to the current gadget
 * or, during a drag, to the captured one, and a gadget reports back through OnGadgetNotify, which
 * picks the change routine by field ID. Field rectangles are kept unscrolled, so code that meets
 * client coordinates has to apply m_nScrollOffset. A format change deletes the fields, so
 * ResetState must first drop the pointers and indexes into them.
 */
#include "grid/widgets/GXBDateTimeCtrl.h"

#include "grid/engine/GXAppData.h"
#include "grid/engine/GXKeyState.h"
#include "grid/engine/GXSysColors.h"
#include "grid/widgets/GXBDTButtonGadget.h"
#include "grid/widgets/GXBDTListGadget.h"
#include "grid/widgets/GXBDTNumericGadget.h"
#include "grid/widgets/GXBDTSpinGadget.h"
#include "grid/widgets/GXBDTStaticGadget.h"
#include "platform/core/LocaleInfo.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/Font.h"
#include "platform/ui/framework/MessageMap.h"
#include "platform/ui/window/WinDialog.h"
#include "platform/win32/SysColors.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CGXBDateTimeCtrl, CWnd)

BEGIN_MESSAGE_MAP(CGXBDateTimeCtrl, CWnd)
    ON_WM_PAINT()
    ON_WM_NCCALCSIZE()
    ON_WM_NCPAINT()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_KEYDOWN()
    ON_WM_SYSKEYDOWN()
    ON_WM_CHAR()
    ON_WM_GETDLGCODE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_CANCELMODE()
    ON_WM_SIZE()
    ON_WM_ENABLE()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// Locale names, read the way the calendar reads them: day 1 = Sunday, month 1 = January.
CString DayName(int nDay, BOOL bAbbreviated)
{
    // The locale counts its day names from Monday.
    const int fromMonday = (nDay + 5) % 7;
    // Sunday, day 1, gives (1 + 5) % 7 = 6, the last of seven consecutive locale constants;
    // Monday, day 2, gives 0, the first.
    return GetLocaleInfoText(LOCALE_USER_DEFAULT,
                             (bAbbreviated ? LOCALE_SABBREVDAYNAME1 : LOCALE_SDAYNAME1) +
                                 static_cast<LCTYPE>(fromMonday));
}

CString MonthName(int nMonth, BOOL bAbbreviated)
{
    return GetLocaleInfoText(LOCALE_USER_DEFAULT,
                             (bAbbreviated ? LOCALE_SABBREVMONTHNAME1 : LOCALE_SMONTHNAME1) +
                                 static_cast<LCTYPE>(nMonth - 1));
}

CString LocaleItem(LCTYPE item)
{
    char buffer[256] = {};
    // A result of 0 means failure, which includes a text too long for the buffer. The caller then
    // gets an empty string, and an empty format simply produces no fields.
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, item, buffer, static_cast<int>(sizeof buffer)) == 0)
        return CString();
    return CString(buffer);
}

// The length in bytes of the UTF-8 character starting at p.
int CharLength(const char* p)
{
    // Plain char may be signed, in which case bytes from 0x80 up would be negative and fail every
    // comparison below.
    const auto c = static_cast<unsigned char>(*p);
    int n = 1;
    if (c >= 0xF0)
        n = 4;
    else if (c >= 0xE0)
        n = 3;
    else if (c >= 0xC0)
        n = 2;
    // A character cut short by the end of the string counts only the bytes present, so callers
    // that copy this many bytes never step over the terminator.
    for (int i = 1; i < n; ++i)
        if (p[i] == '\0')
            return i;
    return n;
}

} // namespace

CGXBDateTimeCtrl::CGXBDateTimeCtrl()
    : m_dateTime(COleDateTime::GetCurrentTime()), m_dtMin(DATE(-657434.0)),
      m_dtMax(DATE(2958465.0))
{
    const CGXSysColors* colors = GXGetSysColors();
    m_clrText = colors->m_clrWindowText;
    m_clrWindow = colors->m_clrWindow;
}

CGXBDateTimeCtrl::~CGXBDateTimeCtrl()
{
    // This comes before the deletes because m_pCapture may point at one of the gadgets. The array
    // holds plain pointers that the control owns, so each has to be deleted by hand.
    ResetState();
    for (INT_PTR i = 0; i < m_gadgets.GetSize(); ++i)
        delete m_gadgets[i];
    m_gadgets.RemoveAll();
    m_strCustomFormat.Empty();
}

BOOL CGXBDateTimeCtrl::CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect,
                                CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    // The window class has no background brush, so default erasing paints nothing behind the
    // gadgets.
    LPCSTR className = AfxRegisterWndClass(0, GXGetSysColors()->m_hcurArrow, nullptr, nullptr);
    if (!CWnd::CreateEx(dwExStyle, className, "", dwStyle | WS_CHILD, rect.left, rect.top,
                        rect.right - rect.left, rect.bottom - rect.top,
                        pParentWnd != nullptr ? pParentWnd->GetSafeHwnd() : nullptr,
                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam))
        return FALSE;

    // The parent's font is used if it reports one, otherwise the system font. The handle is
    // borrowed: the destructor does not delete it, so the font must stay alive as long as the
    // control draws with it.
    HFONT hFont = nullptr;
    if (pParentWnd != nullptr)
        hFont = reinterpret_cast<HFONT>(pParentWnd->SendMessage(WM_GETFONT));
    m_hFont = hFont != nullptr ? hFont : static_cast<HFONT>(::GetStockObject(SYSTEM_FONT));

    // Destroying the window does not delete the gadgets, so a control that is created a second
    // time still holds the old set here.
    for (INT_PTR i = 0; i < m_gadgets.GetSize(); ++i)
        delete m_gadgets[i];
    m_gadgets.RemoveAll();
    m_nLeadingGadgets = 0;
    // The buttons must be added before any field, since indexes below m_nLeadingGadgets are
    // treated as buttons everywhere else. Their order matters too: LayoutGadgets fills from the
    // right edge inwards, so the drop button ends up outermost with the spin button to its left.
    if (dwStyle & kStyleDropButton) {
        auto* button = new CGXBDTButtonGadget;
        // Without its bitmap the button still works; it only shows no arrow.
        static_cast<void>(button->Init(this, static_cast<UINT>(m_nButtonBitmapId), kDropButton));
        button->SetStyle(button->GetStyle() | CGXBDTGadget::kRightAligned);
        m_gadgets.Add(button);
        ++m_nLeadingGadgets;
    }
    if (dwStyle & kStyleSpinButton) {
        auto* spin = new CGXBDTSpinGadget;
        spin->Init(this, kSpinButton);
        spin->SetStyle(spin->GetStyle() | CGXBDTGadget::kRightAligned);
        m_gadgets.Add(spin);
        ++m_nLeadingGadgets;
    }
    // Fields start right behind the buttons. A format set before the window existed takes effect
    // only now, because RebuildGadgets does nothing without a window.
    m_nCurGadget = m_nLeadingGadgets;
    ParseFormat();
    LayoutGadgets();
    return TRUE;
}

BOOL CGXBDateTimeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                              LPVOID lpParam)
{
    return CreateEx(0, dwStyle, rect, pParentWnd, nID, lpParam);
}

CGXBDTGadget* CGXBDateTimeCtrl::GetGadget(int nIndex) const
{
    // Any index outside the array yields null, so callers can pass m_nCurGadget + 1 or the result
    // of a search without checking it first.
    if (nIndex < 0 || nIndex >= m_gadgets.GetSize())
        return nullptr;
    return m_gadgets[nIndex];
}

int CGXBDateTimeCtrl::GetFieldMask() const
{
    int mask = 0;
    // Literals carry the ID -1, which has every bit set; a single one would make the mask claim
    // all fields at once.
    for (INT_PTR i = m_nLeadingGadgets; i < m_gadgets.GetSize(); ++i)
        if (m_gadgets[i]->GetID() != -1)
            mask |= m_gadgets[i]->GetID();
    return mask;
}

// Format ---------------------------------------------------------------------------------

void CGXBDateTimeCtrl::SetFormatType(int nKind)
{
    // The custom text is discarded here, so passing kFormatCustom to this method leaves an empty
    // format. SetCustomFormat is the way to set both together.
    m_strCustomFormat.Empty();
    m_nFormatType = nKind;
    RebuildGadgets();
}

void CGXBDateTimeCtrl::SetCustomFormat(LPCTSTR lpszFormat)
{
    m_strCustomFormat = lpszFormat != nullptr ? lpszFormat : "";
    m_nFormatType = kFormatCustom;
    RebuildGadgets();
}

void CGXBDateTimeCtrl::GetFormatString(CString& strFormat) const
{
    switch (m_nFormatType) {
    case kFormatCustom:
        strFormat = m_strCustomFormat;
        return;
    case kFormatTime:
        strFormat = LocaleItem(LOCALE_STIMEFORMAT);
        return;
    case kFormatShortDate:
        strFormat = LocaleItem(LOCALE_SSHORTDATE);
        return;
    case kFormatLongDate:
        strFormat = LocaleItem(LOCALE_SLONGDATE);
        return;
    case kFormatShortDateTime:
        // The joining space becomes a literal gadget of its own, or part of one, when ParseFormat
        // reads the result.
        strFormat = LocaleItem(LOCALE_SSHORTDATE) + " " + LocaleItem(LOCALE_STIMEFORMAT);
        return;
    default:
        strFormat.Empty();
        return;
    }
}

void CGXBDateTimeCtrl::SetReadOnlyFields(UINT nMask)
{
    // Read-only fields are marked only while parsing, by taking a style bit away. Building the
    // fields anew is therefore also what gives the bit back to a field that is no longer
    // read-only. It resets the current field and the scroll position as well.
    m_nReadOnlyFields = nMask;
    if (m_hWnd != nullptr)
        RebuildGadgets();
}

void CGXBDateTimeCtrl::AddLiteral(const CString& strText)
{
    auto* gadget = new CGXBDTStaticGadget;
    gadget->Init(this, strText, -1);
    m_gadgets.Add(gadget);
}

void CGXBDateTimeCtrl::AddNumeric(int nMin, int nMax, BOOL bZeroPad, int nID)
{
    auto* gadget = new CGXBDTNumericGadget;
    gadget->Init(this, nMin, nMax, nMin, bZeroPad, nID);
    m_gadgets.Add(gadget);
}

void CGXBDateTimeCtrl::AddList(const CStringArray& texts, int nID)
{
    auto* gadget = new CGXBDTListGadget;
    gadget->Init(this, texts, 0, nID);
    m_gadgets.Add(gadget);
}

// Turns the format into gadgets, appended in reading order. Letters that name a field are taken as
// a run, and other characters gather into literals. For example, "dd/MM/yyyy" gives a padded
// number 1 to 31, "/", a padded number 1 to 12, "/" and a number 0 to 9999. Nothing is removed
// here, so the caller must have cleared the previous fields.
void CGXBDateTimeCtrl::ParseFormat()
{
    m_bHasDateFields = FALSE;
    CString format;
    GetFormatString(format);
    const char* p = format;
    CString literal;
    // Marks where this parse begins, so that the read-only pass at the end leaves the buttons
    // alone.
    const INT_PTR firstNew = m_gadgets.GetSize();

    // Pending text has to become a gadget before the next field is added, or it would appear after
    // that field instead of before it. Neighbouring characters such as ", " share one gadget.
    const auto flushLiteral = [&] {
        if (!literal.IsEmpty()) {
            AddLiteral(literal);
            literal.Empty();
        }
    };

    while (*p != '\0') {
        const char c = *p;
        if (c == '\'' || c == '"') {
            // Quoted text is one literal of its own; an open quote takes the rest.
            flushLiteral();
            const char* end = std::strchr(p + 1, c);
            if (end == nullptr) {
                AddLiteral(CString(p + 1));
                p += std::strlen(p);
                break;
            }
            // An empty pair of quotes adds no gadget.
            if (end > p + 1)
                AddLiteral(CString(p + 1, static_cast<int>(end - p - 1)));
            p = end + 1;
            continue;
        }
        // The loop condition has already excluded the terminator, which strchr would otherwise
        // find in the set. Text is copied by whole characters so that a multi-byte one is never
        // split between two appends.
        if (std::strchr("hHmstdMyg", c) == nullptr) {
            const int n = CharLength(p);
            literal += CString(p, n);
            p += n;
            continue;
        }
        // The length of the run selects the form: "h" is an unpadded hour and "hh" a padded one,
        // while "ddd" is a short weekday name and "dddd" a full one.
        int run = 0;
        while (p[run] == c)
            ++run;
        p += run;
        flushLiteral();
        switch (c) {
        case 'h':
            AddNumeric(1, 12, run >= 2, kHour12);
            break;
        case 'H':
            AddNumeric(0, 23, run >= 2, kHour24);
            break;
        case 'm':
            AddNumeric(0, 59, run >= 2, kMinute);
            break;
        case 's':
            AddNumeric(0, 59, run >= 2, kSecond);
            break;
        case 't': {
            CStringArray texts;
            CString am = LocaleItem(LOCALE_S1159);
            CString pm = LocaleItem(LOCALE_S2359);
            // A single "t" keeps only the first character of each text, so "AM" and "PM" become
            // "A" and "P".
            if (run == 1) {
                am = am.Left(am.IsEmpty() ? 0 : CharLength(am));
                pm = pm.Left(pm.IsEmpty() ? 0 : CharLength(pm));
            }
            texts.Add(am);
            texts.Add(pm);
            AddList(texts, kAmPm);
            break;
        }
        case 'd':
            m_bHasDateFields = TRUE;
            // One or two letters mean the day of the month; three or more mean the weekday, listed
            // from Sunday. The two get different IDs but share one read-only group and one change
            // routine.
            if (run <= 2) {
                AddNumeric(1, 31, run == 2, kDay);
            } else {
                CStringArray texts;
                for (int day = 1; day <= 7; ++day)
                    texts.Add(DayName(day, run == 3));
                AddList(texts, kDayOfWeek);
            }
            break;
        case 'M':
            m_bHasDateFields = TRUE;
            if (run <= 2) {
                AddNumeric(1, 12, run == 2, kMonth);
            } else {
                CStringArray texts;
                for (int month = 1; month <= 12; ++month)
                    texts.Add(MonthName(month, run == 3));
                AddList(texts, kMonthName);
            }
            break;
        case 'y':
            m_bHasDateFields = TRUE;
            // "y" and "yy" show two digits, the latter padded; three or more letters give the full
            // year, which is not padded.
            if (run <= 2)
                AddNumeric(0, 99, run == 2, kYear2);
            else
                AddNumeric(0, 9999, FALSE, kYear4);
            break;
        default:    // 'g': the era is shown by no field
            m_bHasDateFields = TRUE;
            break;
        }
    }
    // Text after the last field has no following field to flush it.
    flushLiteral();

    // Several IDs fall into one group: making the hour read-only also covers the AM/PM list.
    // Literals keep group 0, which matches no mask.
    const UINT readOnly = m_nReadOnlyFields;
    for (INT_PTR i = firstNew; i < m_gadgets.GetSize(); ++i) {
        CGXBDTGadget* gadget = m_gadgets[i];
        UINT group = 0;
        switch (gadget->GetID()) {
        case kHour12:
        case kHour24:
        case kAmPm:
            group = kReadOnlyHour;
            break;
        case kMinute:
            group = kReadOnlyMinute;
            break;
        case kSecond:
            group = kReadOnlySecond;
            break;
        case kDay:
        case kDayOfWeek:
            group = kReadOnlyDay;
            break;
        case kMonth:
        case kMonthName:
            group = kReadOnlyMonth;
            break;
        case kYear2:
        case kYear4:
            group = kReadOnlyYear;
            break;
        default:
            break;
        }
        // Only the focus bit is cleared. The field is still laid out and drawn, but searches that
        // use TakesFocus pass over it.
        if ((group & readOnly) != 0)
            gadget->SetStyle(gadget->GetStyle() & ~CGXBDTGadget::kTakesFocus);
    }
    UpdateGadgets(0xFFFF);
}

void CGXBDateTimeCtrl::RebuildGadgets()
{
    // Before creation there is nothing to rebuild; CreateEx parses whatever format and read-only
    // mask are stored by then.
    if (m_hWnd == nullptr)
        return;
    // The capture pointer may refer to a field that is about to be deleted, so it has to be
    // dropped first.
    ResetState();
    // Going backwards keeps the indexes still to be visited valid while entries are removed. The
    // buttons below m_nLeadingGadgets survive.
    for (INT_PTR i = m_gadgets.GetSize() - 1; i >= m_nLeadingGadgets; --i) {
        delete m_gadgets[i];
        m_gadgets.RemoveAt(i);
    }
    // ResetState left the index at 0, which is a button whenever the control has one.
    m_nCurGadget = m_nLeadingGadgets;
    ParseFormat();
    LayoutGadgets();
    InvalidateRect(nullptr, FALSE);
}

void CGXBDateTimeCtrl::ResetState()
{
    // The pointer is cleared before the capture is released, so messages caused by the release no
    // longer find a gadget. The capture is released only if this window still holds it; another
    // window may have taken it meanwhile.
    if (m_pCapture != nullptr) {
        m_pCapture = nullptr;
        if (m_hWnd != nullptr && GetCapture() == this)
            ::ReleaseCapture();
    }
    DeleteDropDown();
    m_nCurGadget = 0;
    m_nScrollOffset = 0;
}

// State -----------------------------------------------------------------------------------

void CGXBDateTimeCtrl::SetModified(BOOL bModified)
{
    // The short form sets or clears both flags together.
    SetModified(bModified, bModified);
}

void CGXBDateTimeCtrl::SetModified(BOOL bModified, BOOL bModified2)
{
    // Only the two modified bits are replaced; others in m_nState, such as kTypingDigits, keep
    // their value.
    m_nState = (m_nState & ~(kModified | kModified2)) | (bModified ? kModified : 0) |
               (bModified2 ? kModified2 : 0);
}

BOOL CGXBDateTimeCtrl::IsModified() const
{
    return (m_nState & (kModified | kModified2)) != 0;
}

void CGXBDateTimeCtrl::GetModified(BOOL& bModified, BOOL& bModified2) const
{
    bModified = (m_nState & kModified) != 0;
    bModified2 = (m_nState & kModified2) != 0;
}

void CGXBDateTimeCtrl::NotifyChanged()
{
    // The extended style WS_EX_NOPARENTNOTIFY turns this notification off altogether.
    if (m_hWnd == nullptr || (GetExStyle() & WS_EX_NOPARENTNOTIFY) != 0)
        return;
    CWnd* parent = GetParent();
    if (parent == nullptr)
        return;
    // This has the usual WM_COMMAND layout: control ID in the low word, code in the high word,
    // window handle in lParam. The message is sent, not posted, so the parent has finished
    // handling it when this returns and may have called back into the control.
    parent->SendMessage(WM_COMMAND,
                        MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID()), kChangedNotification),
                        reinterpret_cast<LPARAM>(m_hWnd));
}

// Layout and drawing ----------------------------------------------------------------------

void CGXBDateTimeCtrl::SizeToContent()
{
    // Works from the rectangles of the last LayoutGadgets, so it needs that to have run with the
    // current font.
    if (m_hWnd == nullptr || m_gadgets.GetSize() == 0)
        return;
    int width = m_nRightAlignedWidth;
    for (INT_PTR i = m_nLeadingGadgets; i < m_gadgets.GetSize(); ++i)
        width += m_gadgets[i]->GetRect().Width();
    // The first field or literal sets the height; with an empty format a button has to stand in
    // for it.
    const CGXBDTGadget* first = m_gadgets.GetSize() > m_nLeadingGadgets
                                    ? m_gadgets[m_nLeadingGadgets]
                                    : m_gadgets[0];
    // The extra pixels are the margins around the gadgets, which LayoutGadgets places at (1, 1).
    // Fields 80 wide with buttons 32 wide need a client width of 80 + 32 + 3 = 115, to which the
    // window borders are then added.
    CRect rc(0, 0, width + 3, first->GetRect().Height() + 2);
    ::AdjustWindowRectEx(&rc, GetStyle(), FALSE, GetExStyle());
    SetWindowPos(nullptr, 0, 0, rc.Width(), rc.Height(),
                 SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
}

void CGXBDateTimeCtrl::LayoutGadgets()
{
    // Measures each gadget with the control's font and gives it its final rectangle. It must run
    // again after any change of font, size or format, because drawing, hit testing and scrolling
    // all rely on these rectangles.
    if (m_hWnd == nullptr)
        return;
    CClientDC dc(this);
    CFont* oldFont = dc.SelectObject(CFont::FromHandle(m_hFont));
    CRect client;
    GetClientRect(&client);
    CRect free = client;
    m_nRightAlignedWidth = 0;
    int x = 1;
    for (INT_PTR i = 0; i < m_gadgets.GetSize(); ++i) {
        CGXBDTGadget* gadget = m_gadgets[i];
        gadget->CalcSize(&dc);
        CRect rc = gadget->GetRect();
        // A bottom of -1 from CalcSize asks for the full client height. It has to be tested before
        // OffsetRect, which would turn it into 0.
        const bool fullHeight = rc.bottom == -1;
        rc.OffsetRect(x, 1);
        if (fullHeight) {
            rc.top = client.top;
            rc.bottom = client.bottom;
        }
        // Right-aligned gadgets eat into the free space from the right and do not advance x. In a
        // client 200 wide, two of width 16 get 184 to 200 and 168 to 184, and the reserved width
        // becomes 32. Fields run on from x = 1 and may extend past the visible part; scrolling
        // deals with that.
        if (gadget->GetStyle() & CGXBDTGadget::kRightAligned) {
            const int width = rc.Width();
            rc.left = free.right - width;
            rc.right = free.right;
            free.right -= width;
            m_nRightAlignedWidth += width;
        } else {
            x += rc.Width();
        }
        gadget->SetRect(rc);
    }
    if (oldFont != nullptr)
        dc.SelectObject(oldFont);
}

void CGXBDateTimeCtrl::OnPaint()
{
    CPaintDC dc(this);
    // Worked out on every paint, which is why OnEnable only needs to invalidate.
    m_clrBackground = IsWindowEnabled() ? GXGetSysColors()->m_clrWindow
                                        : ::GetSysColor(m_nDisabledColorIndex);
    CRect clip;
    dc.GetClipBox(&clip);
    CRect client;
    GetClientRect(&client);
    CDC memDC;
    CBitmap bitmap;
    // Drawing goes through an off-screen bitmap to avoid flicker. If the client is empty or either
    // object can't be created, the gadgets are drawn straight to the screen below.
    if (!client.IsRectEmpty() && memDC.CreateCompatibleDC(&dc) &&
        bitmap.CreateCompatibleBitmap(&dc, client.Width(), client.Height())) {
        CBitmap* old = memDC.SelectObject(&bitmap);
        // With the same clip on the memory context, RectVisible in DrawGadgets can skip gadgets
        // outside the update area.
        memDC.IntersectClipRect(&clip);
        // What lies under the gadgets stays as the screen shows it.
        memDC.BitBlt(clip.left, clip.top, clip.Width(), clip.Height(), &dc, clip.left, clip.top,
                     SRCCOPY);
        DrawGadgets(&memDC);
        dc.BitBlt(clip.left, clip.top, clip.Width(), clip.Height(), &memDC, clip.left, clip.top,
                  SRCCOPY);
        // The bitmap is declared after the context and so is destroyed first; it must no longer be
        // selected by then.
        memDC.SelectObject(old);
        return;
    }
    DrawGadgets(&dc);
}

void CGXBDateTimeCtrl::DrawGadgets(CDC* pDC)
{
    CFont* oldFont = pDC->SelectObject(CFont::FromHandle(m_hFont));
    // Buttons are drawn first and their areas cut out of the clip region, so a scrolled field that
    // reaches under them can't paint over them.
    for (int i = 0; i < m_nLeadingGadgets && i < m_gadgets.GetSize(); ++i) {
        CGXBDTGadget* gadget = m_gadgets[i];
        if (pDC->RectVisible(&gadget->GetRect())) {
            gadget->Draw(pDC);
            pDC->ExcludeClipRect(&gadget->GetRect());
        }
    }
    // Moving the origin lets fields draw with their unscrolled rectangles: with an offset of 30, a
    // field at 50 appears at 20. The clip region is held in device units, so the cut-out buttons
    // stay where they are.
    const CPoint oldOrg = pDC->SetViewportOrg(-m_nScrollOffset, 0);
    for (INT_PTR i = m_nLeadingGadgets; i < m_gadgets.GetSize(); ++i) {
        CGXBDTGadget* gadget = m_gadgets[i];
        // Set afresh for each gadget, since the one before may have left other colours in the
        // context.
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetBkColor(m_clrBackground);
        pDC->SetTextColor(m_clrText);
        if (pDC->RectVisible(&gadget->GetRect()))
            gadget->Draw(pDC);
    }
    pDC->SetViewportOrg(oldOrg);
    if (oldFont != nullptr)
        pDC->SelectObject(oldFont);
}

void CGXBDateTimeCtrl::OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp)
{
    // Reserves the two pixels on each side that OnNcPaint fills with its two one-pixel frames.
    // Both methods must keep testing the same conditions, or the frame and the client area no
    // longer match.
    if (!GXGetSysColors()->m_bNewLook && (GetExStyle() & WS_EX_CLIENTEDGE) != 0) {
        ::InflateRect(&lpncsp->rgrc[0], -2, -2);
        return;
    }
    CWnd::OnNcCalcSize(bCalcValidRects, lpncsp);
}

void CGXBDateTimeCtrl::OnNcPaint()
{
    if (GXGetSysColors()->m_bNewLook || (GetExStyle() & WS_EX_CLIENTEDGE) == 0) {
        Default();
        return;
    }
    const CGXSysColors* colors = GXGetSysColors();
    CWindowDC dc(this);
    CRect rc;
    GetWindowRect(&rc);
    // A window context has its origin at the window's corner, so the screen rectangle is moved to
    // (0, 0).
    rc.OffsetRect(-rc.left, -rc.top);
    dc.Draw3dRect(&rc, colors->m_clrBtnShadow, colors->m_clrBtnHilite);
    rc.DeflateRect(1, 1);
    dc.Draw3dRect(&rc, colors->m_clrWindowFrame, colors->m_clrBtnFace);
}

void CGXBDateTimeCtrl::InvalidateGadget(CGXBDTGadget* pGadget, BOOL bUpdate)
{
    if (m_hWnd == nullptr || pGadget == nullptr)
        return;
    CRect rc = pGadget->GetRect();
    // Fields are stored unscrolled and have to be shifted to where they appear; right-aligned
    // buttons never scroll.
    if (!(pGadget->GetStyle() & CGXBDTGadget::kRightAligned))
        rc.OffsetRect(-m_nScrollOffset, 0);
    InvalidateRect(&rc, FALSE);
    if (bUpdate)
        UpdateWindow();
}

void CGXBDateTimeCtrl::InvalidateGadget(int nIndex, BOOL bUpdate)
{
    InvalidateGadget(GetGadget(nIndex), bUpdate);
}

void CGXBDateTimeCtrl::CaptureGadget(CGXBDTGadget* pGadget, BOOL bCapture)
{
    if (bCapture) {
        m_pCapture = pGadget;
        if (m_hWnd != nullptr)
            SetCapture();
    } else if (m_pCapture == pGadget) {
        // A gadget that does not hold the capture can't release it for another one.
        m_pCapture = nullptr;
        if (m_hWnd != nullptr && GetCapture() == this)
            ::ReleaseCapture();
    }
}

void CGXBDateTimeCtrl::ScrollToGadget(int nIndex)
{
    ScrollToGadget(GetGadget(nIndex));
}

void CGXBDateTimeCtrl::ScrollToGadget(CGXBDTGadget* pGadget)
{
    if (m_hWnd == nullptr || pGadget == nullptr)
        return;
    CRect band;
    GetClientRect(&band);
    band.DeflateRect(1, 1);
    band.right -= m_nRightAlignedWidth;
    // The visible band is moved into the fields' unscrolled coordinates. With a client 100 wide,
    // buttons taking 32 and no scrolling, it runs from 1 to 67.
    band.OffsetRect(m_nScrollOffset, 0);
    const CRect& rc = pGadget->GetRect();
    if (rc.left >= band.left && rc.right <= band.right)
        return;
    if (rc.left < band.left) {
        m_nScrollOffset = rc.left;
    } else {
        // Scrolls just far enough to show the right edge: with that band, a field from 60 to 80
        // overhangs by 13, so the offset grows by 13. If that would push the left edge out of
        // view, as with a field wider than the band, the left edge wins.
        const int overhang = rc.right - band.right;
        if (rc.left < band.left + overhang)
            m_nScrollOffset = rc.left;
        else
            m_nScrollOffset += overhang;
    }
    InvalidateRect(nullptr, FALSE);
}

// Buttons need an exact hit, but fields are matched loosely and by x alone. With fields at 1 to 20
// and 26 to 45, a click at 23 on the separator picks the second, and a click at 60 falls through
// to the last reachable one. If no field is reachable, the result may be a literal or lie past the
// end, so callers go through GetGadget.
int CGXBDateTimeCtrl::GadgetFromPoint(int x, int y) const
{
    const CPoint point(x, y);
    constexpr UINT kReachable = CGXBDTGadget::kTakesFocus | CGXBDTGadget::kTakesMouse;
    for (int i = 0; i < m_nLeadingGadgets && i < m_gadgets.GetSize(); ++i)
        if ((m_gadgets[i]->GetStyle() & kReachable) != 0 && m_gadgets[i]->GetRect().PtInRect(point))
            return i;
    const int scrolledX = x + m_nScrollOffset;
    for (INT_PTR i = m_nLeadingGadgets; i < m_gadgets.GetSize(); ++i)
        if ((m_gadgets[i]->GetStyle() & kReachable) != 0 &&
            m_gadgets[i]->GetRect().right >= scrolledX)
            return static_cast<int>(i);
    for (INT_PTR i = m_gadgets.GetSize() - 1; i >= m_nLeadingGadgets; --i)
        if ((m_gadgets[i]->GetStyle() & kReachable) != 0)
            return static_cast<int>(i);
    return m_nLeadingGadgets;
}

// Focus and input -------------------------------------------------------------------------

BOOL CGXBDateTimeCtrl::TakesFocus(int nIndex) const
{
    const CGXBDTGadget* gadget = GetGadget(nIndex);
    return gadget != nullptr && (gadget->GetStyle() & CGXBDTGadget::kTakesFocus) != 0;
}

BOOL CGXBDateTimeCtrl::IsFirstFocusGadget() const
{
    // Unlike the search in OnSetFocus, this one includes the buttons at the front of the array.
    for (int i = m_nCurGadget - 1; i >= 0; --i)
        if (TakesFocus(i))
            return FALSE;
    return TRUE;
}

BOOL CGXBDateTimeCtrl::IsLastFocusGadget() const
{
    for (int i = m_nCurGadget + 1; i < GetGadgetCount(); ++i)
        if (TakesFocus(i))
            return FALSE;
    return TRUE;
}

void CGXBDateTimeCtrl::MoveFocusTo(int nIndex)
{
    // The old gadget loses the focus while it is still current, and the index changes before the
    // new one gains it. Whatever either call does, m_nCurGadget then names the gadget concerned.
    if (CGXBDTGadget* old = GetGadget(m_nCurGadget))
        old->SetFocus(FALSE);
    m_nCurGadget = nIndex;
    if (CGXBDTGadget* gadget = GetGadget(m_nCurGadget))
        gadget->SetFocus(TRUE);
    ScrollToGadget(m_nCurGadget);
}

void CGXBDateTimeCtrl::NextField()
{
    // There is no wrapping: at the last focusable gadget nothing changes.
    for (int i = m_nCurGadget + 1; i < GetGadgetCount(); ++i) {
        if (TakesFocus(i)) {
            MoveFocusTo(i);
            return;
        }
    }
}

void CGXBDateTimeCtrl::PrevField()
{
    for (int i = m_nCurGadget - 1; i >= 0; --i) {
        if (TakesFocus(i)) {
            MoveFocusTo(i);
            return;
        }
    }
}

void CGXBDateTimeCtrl::OnSetFocus(CWnd* pOldWnd)
{
    CWnd::OnSetFocus(pOldWnd);
    if (m_gadgets.GetSize() == 0)
        return;
    // Without Tab, for instance after a click or when a window gives the focus back, the field
    // that was current stays current. OnLButtonDown relies on this.
    if (!KeyDown(VK_TAB)) {
        if (CGXBDTGadget* gadget = GetGadget(m_nCurGadget))
            gadget->SetFocus(TRUE);
        return;
    }
    if (CGXBDTGadget* gadget = GetGadget(m_nCurGadget))
        gadget->SetFocus(FALSE);
    int found = -1;
    // Tabbing in backwards starts at the last field, forwards at the first. The buttons are not
    // considered.
    if (KeyDown(VK_SHIFT)) {
        for (int i = GetGadgetCount() - 1; i >= m_nLeadingGadgets && found < 0; --i)
            if (TakesFocus(i))
                found = i;
    } else {
        for (int i = m_nLeadingGadgets; i < GetGadgetCount() && found < 0; ++i)
            if (TakesFocus(i))
                found = i;
    }
    if (found < 0)
        return;
    m_nCurGadget = found;
    m_gadgets[found]->SetFocus(TRUE);
    ScrollToGadget(found);
}

void CGXBDateTimeCtrl::OnKillFocus(CWnd* pNewWnd)
{
    CWnd::OnKillFocus(pNewWnd);
    // m_nCurGadget is kept, so the same field can resume when the focus returns.
    if (CGXBDTGadget* gadget = GetGadget(m_nCurGadget))
        gadget->SetFocus(FALSE);
}

void CGXBDateTimeCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (m_gadgets.GetSize() == 0) {
        CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    switch (nChar) {
    case VK_LEFT:
        // The arrow key is used up even when there is no field further along.
        for (int i = m_nCurGadget - 1; i >= 0; --i) {
            if (TakesFocus(i)) {
                MoveFocusTo(i);
                break;
            }
        }
        return;
    case VK_RIGHT:
        for (int i = m_nCurGadget + 1; i < GetGadgetCount(); ++i) {
            if (TakesFocus(i)) {
                MoveFocusTo(i);
                break;
            }
        }
        return;
    case VK_F4:
        if (GetStyle() & kStyleDropButton)
            ShowDropDownCalendar();
        return;
    case VK_TAB:
        if (KeyDown(VK_SHIFT))
            PrevField();
        else
            NextField();
        return;
    default:
        // Keys not handled above belong to the current field, which gives them their meaning.
        if (CGXBDTGadget* gadget = GetGadget(m_nCurGadget))
            gadget->OnKeyDown(nChar);
        return;
    }
}

void CGXBDateTimeCtrl::OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Alt+Down opens the calendar like F4. Other Alt combinations must reach the base class, or
    // system keys such as Alt+F4 would stop working.
    if (nChar == VK_DOWN && m_gadgets.GetSize() != 0 && (GetStyle() & kStyleDropButton) != 0) {
        ShowDropDownCalendar();
        return;
    }
    CWnd::OnSysKeyDown(nChar, nRepCnt, nFlags);
}

void CGXBDateTimeCtrl::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (m_gadgets.GetSize() == 0) {
        CWnd::OnChar(nChar, nRepCnt, nFlags);
        return;
    }
    // WM_KEYDOWN has already moved to another field, which would otherwise receive the tab
    // character as typed input.
    if (nChar == VK_TAB)
        return;
    // Typing the format's separator jumps to the next field.
    if (const auto* next = dynamic_cast<CGXBDTStaticGadget*>(GetGadget(m_nCurGadget + 1))) {
        // Trimming lets a comma match the literal ", ". A space counts only when the literal is
        // nothing but blanks, and a literal of several characters or a non-ASCII one never
        // matches. A match uses up the character even if no later field takes the focus.
        CString text = next->GetText();
        text.Trim();
        const bool blank = nChar == ' ' && text.IsEmpty();
        const bool same = nChar < 0x80 && text.GetLength() == 1 &&
                          static_cast<UINT>(static_cast<unsigned char>(text[0])) == nChar;
        if (blank || same) {
            NextField();
            return;
        }
    }
    if (CGXBDTGadget* gadget = GetGadget(m_nCurGadget))
        gadget->OnChar(nChar);
}

UINT CGXBDateTimeCtrl::OnGetDlgCode()
{
    // Inside a dialog these flags make the arrow keys, Tab and characters arrive here instead of
    // moving the focus between controls; OnKeyDown depends on that.
    return DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS;
}

void CGXBDateTimeCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_gadgets.GetSize() == 0) {
        CWnd::OnLButtonDown(nFlags, point);
        return;
    }
    const int index = GadgetFromPoint(point.x, point.y);
    CGXBDTGadget* gadget = GetGadget(index);
    // The index is set before SetFocus because OnSetFocus gives the focus to whichever gadget is
    // current at that moment. A button that doesn't take the focus leaves the current field alone,
    // so the spin button knows which field to step.
    if (GetFocus() != this) {
        if (TakesFocus(index)) {
            m_nCurGadget = index;
            ScrollToGadget(index);
        }
        SetFocus();
    } else if (index != m_nCurGadget && TakesFocus(index)) {
        MoveFocusTo(index);
    }
    if (gadget != nullptr && (gadget->GetStyle() & CGXBDTGadget::kTakesMouse) != 0) {
        // Gadgets compare the point with their own rectangles, so fields need the scroll offset
        // added back while right-aligned buttons take the client position as it is.
        const int x = (gadget->GetStyle() & CGXBDTGadget::kRightAligned) != 0
                          ? point.x
                          : point.x + m_nScrollOffset;
        gadget->OnLButtonDown(nFlags, x, point.y);
    }
}

void CGXBDateTimeCtrl::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_pCapture == nullptr) {
        CWnd::OnLButtonUp(nFlags, point);
        return;
    }
    // The captured gadget gets the release even when the mouse has left its rectangle, with x
    // converted as in OnLButtonDown.
    const int x = (m_pCapture->GetStyle() & CGXBDTGadget::kRightAligned) != 0
                      ? point.x
                      : point.x + m_nScrollOffset;
    m_pCapture->OnLButtonUp(nFlags, x, point.y);
}

void CGXBDateTimeCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_pCapture == nullptr) {
        CWnd::OnMouseMove(nFlags, point);
        return;
    }
    const int x = (m_pCapture->GetStyle() & CGXBDTGadget::kRightAligned) != 0
                      ? point.x
                      : point.x + m_nScrollOffset;
    m_pCapture->OnMouseMove(nFlags, x, point.y);
}

void CGXBDateTimeCtrl::OnCancelMode()
{
    if (m_pCapture == nullptr) {
        CWnd::OnCancelMode();
        return;
    }
    // The base handler is not called here, so ending the capture is left to the gadget.
    m_pCapture->OnCancelMode();
}

void CGXBDateTimeCtrl::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // Buttons hang on the right edge and full-height gadgets follow the client height, so both
    // move with the size.
    LayoutGadgets();
    InvalidateRect(nullptr, FALSE);
}

void CGXBDateTimeCtrl::OnEnable(BOOL /*bEnable*/)
{
    InvalidateRect(nullptr, FALSE);
}

void CGXBDateTimeCtrl::OnSysColorChange()
{
    // The shared colours are refreshed before the gadgets are told, so that they read the new
    // values.
    GXGetSysColors()->UpdateSysColors();
    for (INT_PTR i = 0; i < m_gadgets.GetSize(); ++i)
        m_gadgets[i]->OnSysColorChange();
    CWnd::OnSysColorChange();
}

void CGXBDateTimeCtrl::OnDestroy()
{
    // Done while the window handle is still valid, as releasing the mouse capture needs it. The
    // gadgets themselves live on until the destructor or another CreateEx.
    ResetState();
    CWnd::OnDestroy();
}

BOOL CGXBDateTimeCtrl::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (message) {
    case WM_SETFONT:
        // Only the handle is stored; the sender remains the owner of the font. Text widths change
        // with it, hence the new layout.
        m_hFont = reinterpret_cast<HFONT>(wParam);
        LayoutGadgets();
        InvalidateRect(nullptr, FALSE);
        *pResult = 0;
        return TRUE;
    // The user's regional settings may have changed, so the format and the day and month names are
    // read again.
    case WM_WININICHANGE:
        RebuildGadgets();
        *pResult = 0;
        return TRUE;
    case kCalendarPicked:
        OnCalendarPicked();
        *pResult = 0;
        return TRUE;
    case kCalendarCancelled:
        CloseDropDown();
        *pResult = 0;
        return TRUE;
    default:
        return CWnd::OnWndMsg(message, wParam, lParam, pResult);
    }
}

// Notifications of the gadgets ------------------------------------------------------------

BOOL CGXBDateTimeCtrl::OnGadgetNotify(int nCode, int nID, int nValue)
{
    // Typing state and completion are handled ahead of the switch because they mean the same
    // whichever field sends them.
    if (nCode == kTyping) {
        if (nValue != 0)
            m_nState |= kTypingDigits;
        else
            m_nState &= ~kTypingDigits;
        return TRUE;
    }
    if (nCode == kComplete) {
        // A completed field counts as handled even when automatic advance is off.
        if (GetAutoAdvance())
            NextField();
        return TRUE;
    }
    switch (nID) {
    case kHour12:
    case kHour24:
        return ChangeHour(nCode, nID, nValue);
    case kMinute:
        return ChangeMinute(nCode, nID, nValue);
    case kSecond:
        return ChangeSecond(nCode, nID, nValue);
    case kAmPm:
        return ChangeAmPm(nCode, nID, nValue);
    case kDay:
    case kDayOfWeek:
        return ChangeDay(nCode, nID, nValue);
    case kMonth:
    case kMonthName:
        return ChangeMonth(nCode, nID, nValue);
    case kYear2:
    case kYear4:
        return ChangeYear(nCode, nID, nValue);
    case kDropButton:
        return ShowDropDownCalendar();
    case kSpinButton: {
        // A spin press is replayed as if the current field had sent it: with the minute field
        // current, it ends in ChangeMinute. If the current gadget is a literal, its ID of -1
        // reaches the default case and the result is FALSE.
        CGXBDTGadget* current = GetGadget(m_nCurGadget);
        if (current == nullptr)
            return FALSE;
        current->SetFocus(TRUE);
        return OnGadgetNotify(nCode, current->GetID(), nValue);
    }
    default:
        return FALSE;
    }
}

