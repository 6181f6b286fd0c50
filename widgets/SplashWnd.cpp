/*
 * Shows one picture window at a time, which deletes itself when closed. ShowSplashScreen closes
 * the current window and loads the mode's bitmap before Create, which takes the window's size from
 * it. OnCreate runs inside CreateEx, where it prepares the mode's fonts and text and starts a
 * timer for the modes that have one; OnPaint then draws from the object's own copies. A timer, key
 * or click ends in HideSplashScreen, whose DestroyWindow leads through PostNcDestroy to the
 * deletion. The enable flag and the shared texts are class-wide and must be set before the window
 * is shown.
 */
#include "widgets/SplashWnd.h"

#include "resources/resource.h"

#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/framework/MessageMap.h"
#include "platform/ui/window/WinUser.h"

#include <cstring>
#include <iterator>

namespace {

constexpr UINT_PTR kTimerStartup = 1;
constexpr UINT kStartupMs = 3000;
constexpr UINT_PTR kTimerUsbNotice = 2;
constexpr UINT kUsbNoticeMs = 4000;

struct ModeLook
{
    UINT nIDBitmap;
    int textX, textY;        // line 1 of modes 2 to 4
    int pointSizeTenths;     // their font
};

// Indexed by mode, so the rows must stay in the order of the mode constants; ShowSplashScreen
// refuses a number past the last row.
const ModeLook kModes[] = {
    {IDB_SPLASH, 0, 0, 0},
    {IDB_ABOUT, 40, 390, 109},
    {IDB_CABLE_INFO, 40, 160, 120},
    {IDB_LOGGER_INFO, 40, 130, 120},
    {IDB_USB_NOTICE, 30, 74, 100},
};

// A font by its size in tenths of a point, as the framework's point fonts are made.
BOOL MakeFont(CFont& font, LPCSTR face, int pointSizeTenths, LONG weight)
{
    LOGFONT lf{};
    // CreatePointFontIndirect reads this height as tenths of a point, not as logical units: 109
    // gives a font of 10.9 points.
    lf.lfHeight = pointSizeTenths;
    lf.lfWeight = weight;
    // The structure starts zeroed and the copy stops one short of the array, so even a face name
    // that is too long stays terminated.
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return font.CreatePointFontIndirect(&lf);
}

} // namespace

BOOL CSplashWnd::c_bShowSplashWnd = FALSE;
CSplashWnd* CSplashWnd::c_pSplashWnd = nullptr;
CString CSplashWnd::c_strText[5];
CString CSplashWnd::c_strAboutRevision = "Rev. 5";
CString CSplashWnd::c_strAboutDateLine;

BEGIN_MESSAGE_MAP(CSplashWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_TIMER()
END_MESSAGE_MAP()

CSplashWnd::~CSplashWnd()
{
    // The pointer is cleared only by the window it names, so deleting any other object leaves the
    // current one registered.
    if (c_pSplashWnd == this)
        c_pSplashWnd = nullptr;
}

void CSplashWnd::EnableSplashScreen(BOOL bEnable)
{
    c_bShowSplashWnd = bEnable;
}

void CSplashWnd::SetText(int nLine, const CString& text)
{
    if (nLine >= 1 && nLine <= 5)
        c_strText[nLine - 1] = text;
}

void CSplashWnd::SetAboutLines(const CString& revision, const CString& dateLine)
{
    c_strAboutRevision = revision;
    c_strAboutDateLine = dateLine;
}

CString CSplashWnd::GetLine(int nLine) const
{
    return nLine >= 1 && nLine <= 5 ? m_strText[nLine - 1] : CString();
}

void CSplashWnd::ShowSplashScreen(int nMode, CWnd* pParentWnd)
{
    // The old object is deleted and the pointer null when this returns. It comes before the
    // checks, so a disabled or out-of-range request still closes the window shown.
    if (c_pSplashWnd != nullptr)
        c_pSplashWnd->HideSplashScreen();
    if (!c_bShowSplashWnd || nMode < 0 || nMode >= static_cast<int>(std::size(kModes)))
        return;

    auto* wnd = new CSplashWnd;
    c_pSplashWnd = wnd;
    wnd->m_nMode = nMode;
    // Deleting the object clears the current pointer (destructor).
    if (!wnd->m_bitmap.LoadBitmap(kModes[nMode].nIDBitmap)) {
        delete wnd;
        return;
    }
    if (!wnd->Create(pParentWnd)) {
        // A window that got as far as WM_NCDESTROY has deleted itself already.
        if (c_pSplashWnd == wnd)
            delete wnd;
        return;
    }
    // Paints now instead of at the next turn of the message loop, so the picture is visible even
    // if the caller goes on working.
    wnd->UpdateWindow();
}

BOOL CSplashWnd::Create(CWnd* pParentWnd)
{
    BITMAP bm{};
    if (m_bitmap.GetBitmap(&bm) == 0)
        return FALSE;
    int x = 0;
    int y = 0;
    if (m_nMode == kModeUsbNotice) {
        // On a 1920 by 1080 screen the notice's top left corner lands at 1520, 860, whatever the
        // size of its bitmap.
        x = ::GetSystemMetrics(SM_CXSCREEN) - 400;
        y = ::GetSystemMetrics(SM_CYSCREEN) - 220;
    }
    // No background brush: the picture covers the whole window.
    LPCSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
    if (!CreateEx(0, cls, nullptr, WS_POPUP, x, y, bm.bmWidth, bm.bmHeight,
                  pParentWnd != nullptr ? pParentWnd->GetSafeHwnd() : nullptr, nullptr))
        return FALSE;
    // Shown without taking the activation: a box asked for while it shows then belongs to the
    // window behind it, and stays when this one closes on its timer.
    ShowWindow(SW_SHOWNOACTIVATE);
    return TRUE;
}

void CSplashWnd::HideSplashScreen()
{
    // The object is deleted within this call, so nothing after it may touch a member.
    DestroyWindow();
    if (CWnd* main = AfxGetMainWnd())
        main->UpdateWindow();
}

BOOL CSplashWnd::PreTranslateAppMessage(MSG* pMsg)
{
    if (c_pSplashWnd == nullptr)
        return FALSE;
    switch (pMsg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
        c_pSplashWnd->HideSplashScreen();
        return TRUE;
    default:
        return FALSE;
    }
}

void CSplashWnd::PostNcDestroy()
{
    delete this;
}

int CSplashWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The notice keeps the corner position that Create chose.
    if (m_nMode != kModeUsbNotice)
        CenterWindow();

    const ModeLook& look = kModes[m_nMode];
    switch (m_nMode) {
    case kModeStartup:
        SetTimer(kTimerStartup, kStartupMs, nullptr);
        break;
    case kModeAbout:
        // The class-wide lines belong to the other modes: About has its own.
        VERIFY(MakeFont(m_font, "Microsoft Sans Serif", 109, FW_NORMAL));
        VERIFY(MakeFont(m_fontLarge, "Microsoft Sans Serif", 175, FW_NORMAL));
        m_strText[0] = c_strAboutRevision;
        m_strText[1] = "Kestrion Windows Application";
        m_strText[2] = c_strAboutDateLine;
        m_nTextX = 40;
        m_nTextY = 390;
        m_nLine2X = 40;
        m_nLine2Y = 430;
        m_nLine3X = 40;
        m_nLine3Y = 460;
        break;
    default:
        // Copied, so a later SetText affects the next window and not the one on screen.
        for (int i = 0; i < 5; ++i)
            m_strText[i] = c_strText[i];
        VERIFY(MakeFont(m_font, "Arial", look.pointSizeTenths, FW_BOLD));
        m_nTextX = look.textX;
        m_nTextY = look.textY;
        if (m_nMode == kModeUsbNotice)
            SetTimer(kTimerUsbNotice, kUsbNoticeMs, nullptr);
        break;
    }
    return 0;
}

void CSplashWnd::OnPaint()
{
    CPaintDC dc(this);
    CDC memDC;
    if (!memDC.CreateCompatibleDC(&dc))
        return;
    BITMAP bm{};
    m_bitmap.GetBitmap(&bm);
    CBitmap* oldBitmap = memDC.SelectObject(&m_bitmap);
    dc.BitBlt(0, 0, bm.bmWidth, bm.bmHeight, &memDC, 0, 0, SRCCOPY);
    // A bitmap can be selected into only one device context at a time, so it is released here for
    // the next paint to select again.
    memDC.SelectObject(oldBitmap);
    if (m_nMode == kModeStartup)
        return;

    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(255, 255, 255));
    if (m_nMode == kModeAbout) {
        if (m_strText[1].IsEmpty())
            return;
        CFont* oldFont = dc.SelectObject(&m_fontLarge);
        dc.TextOut(m_nTextX, m_nTextY, m_strText[0]);
        dc.SelectObject(&m_font);
        dc.TextOut(m_nLine2X, m_nLine2Y, m_strText[1]);
        dc.TextOut(m_nLine3X, m_nLine3Y, m_strText[2]);
        dc.SelectObject(oldFont);
        return;
    }

    // The notice is small: its second line sits closer to the first.
    const int line2Offset = m_nMode == kModeUsbNotice ? 30 : 40;
    const int offsets[5] = {0, line2Offset, 80, 120, 160};
    CFont* oldFont = dc.SelectObject(&m_font);
    for (int i = 0; i < 5; ++i) {
        // An empty line leaves its gap; the lines below it do not move up.
        if (i == 0 || !m_strText[i].IsEmpty())
            dc.TextOut(m_nTextX, m_nTextY + offsets[i], m_strText[i]);
    }
    dc.SelectObject(oldFont);
}

void CSplashWnd::OnTimer(UINT_PTR)
{
    // The id needs no check, since a window starts at most one timer. Destroying the window ends
    // the timer too, so it acts once.
    HideSplashScreen();
}
