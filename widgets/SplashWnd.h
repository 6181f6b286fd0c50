#pragma once

#include "platform/ui/framework/Bitmap.h"
#include "platform/ui/framework/Font.h"
#include "platform/ui/framework/Wnd.h"

// The borderless picture window with up to five lines of white text: the start-up splash
// (mode 0), About (1), the cable and logger information (2, 3) and the USB connection notice
// (4, in the lower right of the screen). At most one exists at a time; it closes on its timer
// (splash, notice), at the next key or click anywhere in the program (through the
// application's PreTranslateMessage), or when the next one is shown, and deletes itself.
class CSplashWnd : public CWnd
{
public:
    enum
    {
        kModeStartup = 0,
        kModeAbout = 1,
        kModeCableInfo = 2,
        kModeLoggerInfo = 3,
        kModeUsbNotice = 4,
    };

    // Set once at start-up from the command line; while off, no mode shows anything.
    static void EnableSplashScreen(BOOL bEnable = TRUE);
    // Line 1 to 5 of modes 2, 3 and 4; other numbers do nothing. Kept until set again.
    static void SetText(int nLine, const CString& text);
    // Closes a window still shown, then shows one of the mode when enabled.
    static void ShowSplashScreen(int nMode, CWnd* pParentWnd = nullptr);
    // TRUE, after closing the window, for a key press or a mouse button press while one is
    // shown: the press that closes it goes nowhere else.
    static BOOL PreTranslateAppMessage(MSG* pMsg);
    // The window shown now, or nullptr.
    static CSplashWnd* GetSplashWnd() { return c_pSplashWnd; }

    // The About window's revision and date lines; the application object gives them at
    // start-up.
    static void SetAboutLines(const CString& revision, const CString& dateLine);

    // Destroys the window and brings the main window up to date.
    void HideSplashScreen();

    int GetMode() const { return m_nMode; }
    // The line as this window draws it (1 to 5).
    CString GetLine(int nLine) const;

protected:
    CSplashWnd() = default;
    ~CSplashWnd() override;

    BOOL Create(CWnd* pParentWnd);
    void PostNcDestroy() override;

    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnPaint();
    void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

private:
    static BOOL c_bShowSplashWnd;
    static CSplashWnd* c_pSplashWnd;
    static CString c_strText[5];
    static CString c_strAboutRevision;
    static CString c_strAboutDateLine;

    CBitmap m_bitmap;
    int m_nMode = kModeStartup;
    CString m_strText[5];
    CFont m_font;         // all lines of modes 2 to 4; lines 2 and 3 of About
    CFont m_fontLarge;    // line 1 of About
    int m_nTextX = 0;     // line 1
    int m_nTextY = 0;
    int m_nLine2X = 0;    // About's lines 2 and 3
    int m_nLine2Y = 0;
    int m_nLine3X = 0;
    int m_nLine3Y = 0;

    // Made by its own Create; the plain window's overloads stay out of reach.
    using CWnd::Create;
};
