/*
 * Calls the visual-styles functions through entry points bound at run time, so the program also
 * runs where the module or one of its functions is absent. A wrapper asks Bound for its row, which
 * loads the libraries on first use, and returns a fixed fallback when the row is null. The second
 * half derives a table of user-interface colours from the system colours with blending and
 * contrast arithmetic, and a smaller one from the taskband theme. The handles, entries, switch and
 * tables are plain globals without locking. InitVisualStyles prepares all but the taskband
 * colours, and TermVisualStyles releases the libraries.
 */
#include "grid/widgets/VisualStyles.h"

#include "platform/ui/window/Environment.h"
#include "platform/win32/SysColors.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// The entry table: one bound entry point per row, null while unbound. Rows 0 to 46 come from
// the visual-styles module, the last from USER32.
enum Entry : std::size_t {
    // The order must match kEntryNames row for row, as the index links a wrapper to the function
    // it calls. kTrackMouseEvent has to stay the last row before the count: the loader takes the
    // rows before it from the theme module.
    kOpenThemeData, kCloseThemeData, kDrawThemeBackground, kDrawThemeText,
    kGetThemeBackgroundContentRect, kGetThemeBackgroundExtent, kGetThemePartSize,
    kGetThemeTextExtent, kGetThemeTextMetrics, kGetThemeBackgroundRegion,
    kHitTestThemeBackground, kDrawThemeEdge, kDrawThemeIcon, kIsThemePartDefined,
    kIsThemeBackgroundPartiallyTransparent, kGetThemeColor, kGetThemeMetric, kGetThemeString,
    kGetThemeBool, kGetThemeInt, kGetThemeEnumValue, kGetThemePosition, kGetThemeFont,
    kGetThemeRect, kGetThemeMargins, kGetThemeIntList, kGetThemePropertyOrigin,
    kSetWindowTheme, kGetThemeFilename, kGetThemeSysColor, kGetThemeSysColorBrush,
    kGetThemeSysBool, kGetThemeSysSize, kGetThemeSysFont, kGetThemeSysString,
    kGetThemeSysInt, kIsThemeActive, kIsAppThemed, kGetWindowTheme,
    kEnableThemeDialogTexture, kIsThemeDialogTextureEnabled, kGetThemeAppProperties,
    kSetThemeAppProperties, kGetCurrentThemeName, kGetThemeDocumentationProperty,
    kDrawThemeParentBackground, kEnableTheming, kTrackMouseEvent, kEntryCount
};

// A name in the wrong row would bind a function with other parameters than its wrapper passes, and
// the cast in Bound would hide it.
constexpr const char* kEntryNames[kEntryCount] = {
    "OpenThemeData", "CloseThemeData", "DrawThemeBackground", "DrawThemeText",
    "GetThemeBackgroundContentRect", "GetThemeBackgroundExtent", "GetThemePartSize",
    "GetThemeTextExtent", "GetThemeTextMetrics", "GetThemeBackgroundRegion",
    "HitTestThemeBackground", "DrawThemeEdge", "DrawThemeIcon", "IsThemePartDefined",
    "IsThemeBackgroundPartiallyTransparent", "GetThemeColor", "GetThemeMetric",
    "GetThemeString", "GetThemeBool", "GetThemeInt", "GetThemeEnumValue", "GetThemePosition",
    "GetThemeFont", "GetThemeRect", "GetThemeMargins", "GetThemeIntList",
    "GetThemePropertyOrigin", "SetWindowTheme", "GetThemeFilename", "GetThemeSysColor",
    "GetThemeSysColorBrush", "GetThemeSysBool", "GetThemeSysSize", "GetThemeSysFont",
    "GetThemeSysString", "GetThemeSysInt", "IsThemeActive", "IsAppThemed", "GetWindowTheme",
    "EnableThemeDialogTexture", "IsThemeDialogTextureEnabled", "GetThemeAppProperties",
    "SetThemeAppProperties", "GetCurrentThemeName", "GetThemeDocumentationProperty",
    "DrawThemeParentBackground", "EnableTheming", "TrackMouseEvent"};

FARPROC g_entries[kEntryCount] = {};
// Each handle holds one library reference, taken by LoadThemeLibrary and given back by
// FreeThemeLibrary.
HMODULE g_hThemeModule = nullptr;
HMODULE g_hUser32 = nullptr;
// Set by the first binding, cleared by FreeThemeLibrary: a program without the visual-styles
// module binds once, not at every wrapper call.
bool g_bBindTried = false;
// Zero makes VsIsThemeActive answer FALSE; the other wrappers do not look at it.
// CheckCommonControls6 and VsEnableVisualStyles both write it.
int g_nVisualStyles = 1;

// Black in all rows until BuildColorTable has run.
COLORREF g_colorTable[kVsColorTableSize] = {};
// LoadTaskbandColors fills the first eight rows; the rest stay 0.
COLORREF g_themeColorTable[kVsColorTableSize] = {};

// The wrapper's own type is the entry's type: each wrapper takes the function's arguments.
template <typename F>
F Bound(Entry entry)
{
    // A call after FreeThemeLibrary lands here again and reloads the libraries.
    if (!g_bBindTried)
        LoadThemeLibrary();
    // Null when the library is missing or does not export the name; the caller has to test it.
    return reinterpret_cast<F>(g_entries[entry]);
}

// The weights stretch the channels in the ratio 3 to 6 to 1, so a step in green counts twice as
// much as one in red and six times as much as one in blue.
constexpr double kRedWeight = 0.764706;
constexpr double kGreenWeight = 1.52941;
constexpr double kBlueWeight = 0.254902;
// The weighted space spans 195 (red), 390 (green) and 65 (blue).
constexpr double kRedSpan = 195.0;
constexpr double kGreenSpan = 390.0;
constexpr double kBlueSpan = 65.0;

BYTE ChannelFromWeighted(double value, double factor)
{
    // Adding a half before the floor rounds to the nearest level; the clamp catches results just
    // outside the byte range.
    const double channel = std::floor(value * factor + 0.5);
    return static_cast<BYTE>(std::clamp(channel, 0.0, 255.0));
}

} // namespace

// Each wrapper calls its bound entry with its own arguments, or gives the unbound result.
#define VS_WRAPPER(type, name, unbound, params, args)                 \
    type Vs##name params                                             \
    {                                                                \
        if (const auto entry = Bound<decltype(&Vs##name)>(k##name)) \
            return entry args;                                       \
        return unbound;                                              \
    }

// The name given here is pasted into both the Vs function and its k row, so a new wrapper needs an
// enum row and a name at the same position. When an entry is unbound, output parameters are left
// untouched, so callers must check the result before they read them.
VS_WRAPPER(HTHEME, OpenThemeData, nullptr, (HWND hwnd, LPCWSTR pszClassList),
           (hwnd, pszClassList))
VS_WRAPPER(HRESULT, CloseThemeData, E_FAIL, (HTHEME hTheme), (hTheme))
VS_WRAPPER(HRESULT, DrawThemeBackground, E_FAIL,
           (HTHEME hTheme, HDC hdc, int iPartId, int iStateId, const RECT* pRect,
            const RECT* pClipRect),
           (hTheme, hdc, iPartId, iStateId, pRect, pClipRect))
VS_WRAPPER(HRESULT, DrawThemeText, E_FAIL,
           (HTHEME hTheme, HDC hdc, int iPartId, int iStateId, LPCWSTR pszText, int iCharCount,
            DWORD dwTextFlags, DWORD dwTextFlags2, const RECT* pRect),
           (hTheme, hdc, iPartId, iStateId, pszText, iCharCount, dwTextFlags, dwTextFlags2,
            pRect))
VS_WRAPPER(HRESULT, GetThemeBackgroundContentRect, E_FAIL,
           (HTHEME hTheme, HDC hdc, int iPartId, int iStateId, const RECT* pBoundingRect,
            RECT* pContentRect),
           (hTheme, hdc, iPartId, iStateId, pBoundingRect, pContentRect))
VS_WRAPPER(HRESULT, GetThemeBackgroundExtent, E_FAIL,
           (HTHEME hTheme, HDC hdc, int iPartId, int iStateId, const RECT* pContentRect,
            RECT* pExtentRect),
           (hTheme, hdc, iPartId, iStateId, pContentRect, pExtentRect))
VS_WRAPPER(HRESULT, GetThemePartSize, E_FAIL,
           (HTHEME hTheme, HDC hdc, int iPartId, int iStateId, const RECT* prc,
            THEMESIZE eSize, SIZE* psz),
           (hTheme, hdc, iPartId, iStateId, prc, eSize, psz))
VS_WRAPPER(HRESULT, GetThemeTextExtent, E_FAIL,
           (HTHEME hTheme, HDC hdc, int iPartId, int iStateId, LPCWSTR pszText, int iCharCount,
            DWORD dwTextFlags, const RECT* pBoundingRect, RECT* pExtentRect),
           (hTheme, hdc, iPartId, iStateId, pszText, iCharCount, dwTextFlags, pBoundingRect,
            pExtentRect))
VS_WRAPPER(HRESULT, GetThemeTextMetrics, E_FAIL,
           (HTHEME hTheme, HDC hdc, int iPartId, int iStateId, TEXTMETRIC* ptm),
           (hTheme, hdc, iPartId, iStateId, ptm))
VS_WRAPPER(HRESULT, GetThemeBackgroundRegion, E_FAIL,
           (HTHEME hTheme, HDC hdc, int iPartId, int iStateId, const RECT* pRect,
            HRGN* pRegion),
           (hTheme, hdc, iPartId, iStateId, pRect, pRegion))
VS_WRAPPER(HRESULT, HitTestThemeBackground, E_FAIL,
           (HTHEME hTheme, HDC hdc, int iPartId, int iStateId, DWORD dwOptions,
            const RECT* pRect, HRGN hrgn, POINT ptTest, WORD* pwHitTestCode),
           (hTheme, hdc, iPartId, iStateId, dwOptions, pRect, hrgn, ptTest, pwHitTestCode))
VS_WRAPPER(HRESULT, DrawThemeEdge, E_FAIL,
           (HTHEME hTheme, HDC hdc, int iPartId, int iStateId, const RECT* pDestRect,
            UINT uEdge, UINT uFlags, RECT* pContentRect),
           (hTheme, hdc, iPartId, iStateId, pDestRect, uEdge, uFlags, pContentRect))
VS_WRAPPER(HRESULT, DrawThemeIcon, E_FAIL,
           (HTHEME hTheme, HDC hdc, int iPartId, int iStateId, const RECT* pRect,
            HIMAGELIST himl, int iImageIndex),
           (hTheme, hdc, iPartId, iStateId, pRect, himl, iImageIndex))
VS_WRAPPER(BOOL, IsThemePartDefined, FALSE, (HTHEME hTheme, int iPartId, int iStateId),
           (hTheme, iPartId, iStateId))
VS_WRAPPER(BOOL, IsThemeBackgroundPartiallyTransparent, FALSE,
           (HTHEME hTheme, int iPartId, int iStateId), (hTheme, iPartId, iStateId))
VS_WRAPPER(HRESULT, GetThemeColor, E_FAIL,
           (HTHEME hTheme, int iPartId, int iStateId, int iPropId, COLORREF* pColor),
           (hTheme, iPartId, iStateId, iPropId, pColor))
VS_WRAPPER(HRESULT, GetThemeMetric, E_FAIL,
           (HTHEME hTheme, HDC hdc, int iPartId, int iStateId, int iPropId, int* piVal),
           (hTheme, hdc, iPartId, iStateId, iPropId, piVal))
VS_WRAPPER(HRESULT, GetThemeString, E_FAIL,
           (HTHEME hTheme, int iPartId, int iStateId, int iPropId, LPWSTR pszBuff,
            int cchMaxBuffChars),
           (hTheme, iPartId, iStateId, iPropId, pszBuff, cchMaxBuffChars))
VS_WRAPPER(HRESULT, GetThemeBool, E_FAIL,
           (HTHEME hTheme, int iPartId, int iStateId, int iPropId, BOOL* pfVal),
           (hTheme, iPartId, iStateId, iPropId, pfVal))
VS_WRAPPER(HRESULT, GetThemeInt, E_FAIL,
           (HTHEME hTheme, int iPartId, int iStateId, int iPropId, int* piVal),
           (hTheme, iPartId, iStateId, iPropId, piVal))
VS_WRAPPER(HRESULT, GetThemeEnumValue, E_FAIL,
           (HTHEME hTheme, int iPartId, int iStateId, int iPropId, int* piVal),
           (hTheme, iPartId, iStateId, iPropId, piVal))
VS_WRAPPER(HRESULT, GetThemePosition, E_FAIL,
           (HTHEME hTheme, int iPartId, int iStateId, int iPropId, POINT* pPoint),
           (hTheme, iPartId, iStateId, iPropId, pPoint))
VS_WRAPPER(HRESULT, GetThemeFont, E_FAIL,
           (HTHEME hTheme, HDC hdc, int iPartId, int iStateId, int iPropId, LOGFONT* pFont),
           (hTheme, hdc, iPartId, iStateId, iPropId, pFont))
VS_WRAPPER(HRESULT, GetThemeRect, E_FAIL,
           (HTHEME hTheme, int iPartId, int iStateId, int iPropId, RECT* pRect),
           (hTheme, iPartId, iStateId, iPropId, pRect))
VS_WRAPPER(HRESULT, GetThemeMargins, E_FAIL,
           (HTHEME hTheme, HDC hdc, int iPartId, int iStateId, int iPropId, RECT* prc,
            MARGINS* pMargins),
           (hTheme, hdc, iPartId, iStateId, iPropId, prc, pMargins))
VS_WRAPPER(HRESULT, GetThemeIntList, E_FAIL,
           (HTHEME hTheme, int iPartId, int iStateId, int iPropId, INTLIST* pIntList),
           (hTheme, iPartId, iStateId, iPropId, pIntList))
VS_WRAPPER(HRESULT, GetThemePropertyOrigin, E_FAIL,
           (HTHEME hTheme, int iPartId, int iStateId, int iPropId, PROPERTYORIGIN* pOrigin),
           (hTheme, iPartId, iStateId, iPropId, pOrigin))
VS_WRAPPER(HRESULT, SetWindowTheme, E_FAIL,
           (HWND hwnd, LPCWSTR pszSubAppName, LPCWSTR pszSubIdList),
           (hwnd, pszSubAppName, pszSubIdList))
VS_WRAPPER(HRESULT, GetThemeFilename, E_FAIL,
           (HTHEME hTheme, int iPartId, int iStateId, int iPropId, LPWSTR pszThemeFileName,
            int cchMaxBuffChars),
           (hTheme, iPartId, iStateId, iPropId, pszThemeFileName, cchMaxBuffChars))
VS_WRAPPER(COLORREF, GetThemeSysColor, 0, (HTHEME hTheme, int iColorId), (hTheme, iColorId))
VS_WRAPPER(HBRUSH, GetThemeSysColorBrush, nullptr, (HTHEME hTheme, int iColorId),
           (hTheme, iColorId))
VS_WRAPPER(BOOL, GetThemeSysBool, FALSE, (HTHEME hTheme, int iBoolId), (hTheme, iBoolId))
VS_WRAPPER(int, GetThemeSysSize, -1, (HTHEME hTheme, int iSizeId), (hTheme, iSizeId))
VS_WRAPPER(HRESULT, GetThemeSysFont, E_FAIL, (HTHEME hTheme, int iFontId, LOGFONT* plf),
           (hTheme, iFontId, plf))
VS_WRAPPER(HRESULT, GetThemeSysString, E_FAIL,
           (HTHEME hTheme, int iStringId, LPWSTR pszStringBuff, int cchMaxStringChars),
           (hTheme, iStringId, pszStringBuff, cchMaxStringChars))
VS_WRAPPER(HRESULT, GetThemeSysInt, E_FAIL, (HTHEME hTheme, int iIntId, int* piValue),
           (hTheme, iIntId, piValue))
VS_WRAPPER(BOOL, IsAppThemed, FALSE, (), ())
VS_WRAPPER(HTHEME, GetWindowTheme, nullptr, (HWND hwnd), (hwnd))
VS_WRAPPER(HRESULT, EnableThemeDialogTexture, E_FAIL, (HWND hwnd, DWORD dwFlags),
           (hwnd, dwFlags))
VS_WRAPPER(BOOL, IsThemeDialogTextureEnabled, FALSE, (HWND hwnd), (hwnd))
VS_WRAPPER(DWORD, GetThemeAppProperties, 0, (), ())
VS_WRAPPER(HRESULT, GetCurrentThemeName, E_FAIL,
           (LPWSTR pszThemeFileName, int cchMaxNameChars, LPWSTR pszColorBuff,
            int cchMaxColorChars, LPWSTR pszSizeBuff, int cchMaxSizeChars),
           (pszThemeFileName, cchMaxNameChars, pszColorBuff, cchMaxColorChars, pszSizeBuff,
            cchMaxSizeChars))
VS_WRAPPER(HRESULT, GetThemeDocumentationProperty, E_FAIL,
           (LPCWSTR pszThemeName, LPCWSTR pszPropertyName, LPWSTR pszValueBuff,
            int cchMaxValChars),
           (pszThemeName, pszPropertyName, pszValueBuff, cchMaxValChars))
VS_WRAPPER(HRESULT, DrawThemeParentBackground, E_FAIL, (HWND hwnd, HDC hdc, const RECT* prc),
           (hwnd, hdc, prc))
VS_WRAPPER(HRESULT, EnableTheming, E_FAIL, (BOOL fEnable), (fEnable))
VS_WRAPPER(BOOL, TrackMouseEvent, FALSE, (LPTRACKMOUSEEVENT lpEventTrack), (lpEventTrack))

#undef VS_WRAPPER

BOOL VsIsThemeActive()
{
    // The switch is tested before the binding, so with styles turned off this call loads nothing.
    if (g_nVisualStyles == 0)
        return FALSE;
    if (const auto entry = Bound<decltype(&VsIsThemeActive)>(kIsThemeActive))
        return entry();
    return FALSE;
}

void VsSetThemeAppProperties(DWORD dwFlags)
{
    if (const auto entry = Bound<decltype(&VsSetThemeAppProperties)>(kSetThemeAppProperties))
        entry(dwFlags);
}

// The old value is returned so that a caller can turn the styles off for a while and then restore
// it.
int VsEnableVisualStyles(int nEnable)
{
    const int previous = g_nVisualStyles;
    g_nVisualStyles = nEnable;
    return previous;
}

BOOL LoadThemeLibrary()
{
    // Set before any loading, so that a failed attempt counts as well.
    g_bBindTried = true;
    if (g_hThemeModule != nullptr && g_hUser32 != nullptr)
        return 1;
    // The common controls here need no initialisation call: the platform's stand-in has none.
    BOOL result = 0;
    if (g_hThemeModule == nullptr)
        g_hThemeModule = LoadLibrary("UXTHEME.DLL");
    if (g_hThemeModule != nullptr) {
        // A name the module does not export leaves a null in its row, and only that wrapper falls
        // back.
        for (std::size_t i = 0; i < kTrackMouseEvent; ++i)
            g_entries[i] = GetProcAddress(g_hThemeModule, kEntryNames[i]);
        result = 1;
    }
    // A second call after a missing visual-styles module keeps the USER32 it loaded: loading
    // it again would count one more reference that no FreeLibrary gives back.
    if (g_hUser32 == nullptr)
        g_hUser32 = LoadLibrary("USER32.DLL");
    // The result is 0 here even when the theme module did load; its entries stay bound and usable.
    if (g_hUser32 == nullptr)
        return 0;
    g_entries[kTrackMouseEvent] = GetProcAddress(g_hUser32, kEntryNames[kTrackMouseEvent]);
    // 1 only if both libraries are loaded; the result does not tell whether each entry was found.
    return result;
}

BOOL FreeThemeLibrary()
{
    // Allows a later wrapper call to bind afresh.
    g_bBindTried = false;
    if (g_hThemeModule == nullptr && g_hUser32 == nullptr)
        return 1;
    // The entries are cleared before the libraries go, so no row is left pointing into an unloaded
    // module.
    std::fill(std::begin(g_entries), std::end(g_entries), nullptr);
    for (HMODULE* module : {&g_hThemeModule, &g_hUser32}) {
        if (*module != nullptr) {
            // Nothing to report: the entries are already gone whatever the module says.
            static_cast<void>(FreeLibrary(*module));
            *module = nullptr;
        }
    }
    return 1;
}

void CheckCommonControls6()
{
    // The major version sits in the high word and the minor in the low: 5.82 is 0x50052 and 6.0 is
    // 0x60000.
    DWORD version = 0x50000;    // 5.0 when the library, its entry or the call fails
    if (const HMODULE comctl = LoadLibrary("COMCTL32.DLL")) {
        const auto getVersion =
            reinterpret_cast<DLLGETVERSIONPROC>(GetProcAddress(comctl, "DllGetVersion"));
        if (getVersion != nullptr) {
            DLLVERSIONINFO info{};
            info.cbSize = 20;    // size, major, minor, build, platform
            if (getVersion(&info) >= 0)
                version = (info.dwMajorVersion & 0xFFFF) << 16 | (info.dwMinorVersion & 0xFFFF);
        }
        static_cast<void>(FreeLibrary(comctl));    // the version is read; nothing else needed
    }
    // This replaces whatever VsEnableVisualStyles had set, so a caller's own choice has to come
    // after InitVisualStyles.
    g_nVisualStyles = version >= 0x60000 ? 1 : 0;
}

void InitVisualStyles()
{
    CheckCommonControls6();
    LoadThemeLibrary();
    // Needs only the system colours, not the libraries bound above.
    BuildColorTable();
}

void TermVisualStyles()
{
    FreeThemeLibrary();
}

// ---- colour tables ----

void BuildColorTable()
{
    // The table is a snapshot: after a change of the system colours it keeps the old ones until
    // this function runs again.
    const COLORREF W = GetSysColor(COLOR_WINDOW);
    const COLORREF WT = GetSysColor(COLOR_WINDOWTEXT);
    const COLORREF F = GetSysColor(COLOR_BTNFACE);
    const COLORREF S = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF BT = GetSysColor(COLOR_BTNTEXT);
    const COLORREF H = GetSysColor(COLOR_HIGHLIGHT);
    const COLORREF G = GetSysColor(COLOR_GRAYTEXT);
    const COLORREF M = GetSysColor(COLOR_MENUTEXT);

    // Weights from 100 up are thousandths, so this is 16.5 percent window and 83.5 percent button
    // face. With channels 255 and 212 it gives 219. Most of the contrast checks below are made
    // against this colour.
    const COLORREF X = BlendColors(W, F, 165);
    const COLORREF L5 = EnsureContrast(BlendColors(H, W, 30), X, 50);
    const COLORREF L6 = EnsureContrast(H, X, 100);
    const COLORREF L7 = BlendColors(H, W, 50);
    // Starts from the plain blend L7, which keeps its own row as well; only this copy is moved
    // away from X.
    const COLORREF L13 = EnsureContrast(L7, X, 30);
    const COLORREF R = BlendColors(F, W, 143);
    const COLORREF L23 = BlendColors(G, W, 70);
    const COLORREF shadowOnX = EnsureContrast(BlendColors(S, W, 70), X, 50);
    const COLORREF textOnX = EnsureContrast(BT, X, 180);

    // Rows 0 to 32 are each written once below; rows that share a value are assigned together.
    COLORREF* t = g_colorTable;
    for (const UINT i : {0u, 3u, 4u, 9u, 10u, 25u})
        t[i] = X;
    t[1] = t[27] = shadowOnX;
    t[2] = t[29] = textOnX;
    t[5] = t[19] = L5;
    t[6] = t[20] = t[24] = L6;
    t[7] = L7;
    t[8] = t[12] = H;
    // The inner blend is 48 percent button face on window, and 7 percent highlight goes on top.
    // The threshold of 5 asks for barely more than a visible difference from X.
    t[11] = EnsureContrast(BlendColors(H, BlendColors(F, W, 48), 7), X, 5);
    t[13] = L13;
    // Some rows are checked against a colour other than X: this one against L13, rows 16 and 18
    // against R, and row 21 against L5. Those colours must be final before they are used here.
    t[14] = EnsureContrast(H, L13, 100);
    t[15] = t[17] = t[22] = R;
    t[16] = EnsureContrast(WT, R, 180);
    t[18] = EnsureContrast(L23, R, 80);
    t[21] = EnsureContrast(M, L5, 180);
    t[23] = L23;
    t[26] = EnsureContrast(BlendColors(BT, S, 20), X, 100);
    t[28] = F;
    // A quarter black darkens L5 to three quarters: a channel of 200 becomes 150.
    t[30] = BlendColors(RGB(0, 0, 0), L5, 25);
    t[31] = BlendColors(S, W, 90);
    t[32] = EnsureContrast(BlendColors(S, W, 75), X, 85);
}

COLORREF GetColorTableEntry(UINT nIndex)
{
    // An index past the end gives white instead of reading outside the table.
    return nIndex < kVsColorTableSize ? g_colorTable[nIndex] : RGB(255, 255, 255);
}

COLORREF GetThemeColorTableEntry(UINT nIndex)
{
    return nIndex < kVsColorTableSize ? g_themeColorTable[nIndex] : RGB(255, 255, 255);
}

HRESULT LoadTaskbandColors(HWND hwnd)
{
    COLORREF* t = g_themeColorTable;
    // Both must hold, and the second also obeys the g_nVisualStyles switch; otherwise the fixed
    // colours at the end are used.
    if (VsIsAppThemed() && VsIsThemeActive()) {
        if (const HTHEME theme = VsOpenThemeData(hwnd, u"TASKBAND")) {
            // The lookups write straight into the table, so row 0 has to be read before the
            // average below uses it.
            VsGetThemeColor(theme, 2, 0, TMT_FILLCOLORHINT, &t[0]);
            VsGetThemeColor(theme, 2, 0, TMT_EDGEFILLCOLOR, &t[1]);
            // The midpoint of rows 0 and 1, channel by channel and rounded down: 100 and 201 give
            // 150.
            t[2] = RGB((GetRValue(t[0]) + GetRValue(t[1])) / 2,
                       (GetGValue(t[0]) + GetGValue(t[1])) / 2,
                       (GetBValue(t[0]) + GetBValue(t[1])) / 2);
            VsGetThemeColor(theme, 2, 0, TMT_ACCENTCOLORHINT, &t[3]);
            t[4] = AdjustForContrast(t[3], t[3], -0.45);
            t[5] = 0xBDF0FF;
            VsGetThemeColor(theme, 2, 0, TMT_EDGEFILLCOLOR, &t[6]);
            // This last lookup alone decides the returned result; it is kept so that the theme can
            // be closed first.
            const HRESULT last = VsGetThemeColor(theme, 2, 0, TMT_EDGEDKSHADOWCOLOR, &t[7]);
            VsCloseThemeData(theme);
            return last;
        }
    }
    // Reached without active styles or without a taskband theme. All eight rows are replaced, so
    // nothing from an earlier themed call remains, and the result is success.
    const COLORREF fixed[8] = {0xEF8A42, 0xDEE7E7, 0xE7B694, 0xB6BEFF,
                               0x089AF7, 0xBDF0FF, 0xC66931, 0};
    std::copy(std::begin(fixed), std::end(fixed), t);
    return 0;
}

// ---- colour arithmetic ----

COLORREF BlendColors(COLORREF a, COLORREF b, UINT nWeight)
{
    // The weight is the share of the first colour and changes its unit at 100: below it is
    // percent, from there on thousandths. So 99 means 99 percent but 100 means 10 percent, and the
    // largest, 255, means 25.5 percent.
    const UINT w = nWeight & 0xFF;
    const UINT divisor = w < 100 ? 100 : 1000;
    const auto mix = [&](UINT ca, UINT cb) {
        // Half the divisor rounds to the nearest level: 200 and 100 at weight 70 give 17050 / 100,
        // which is 170.
        return static_cast<BYTE>((ca * w + cb * (divisor - w) + divisor / 2) / divisor);
    };
    return RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)),
               mix(GetBValue(a), GetBValue(b)));
}

COLORREF AddColorLevel(COLORREF c, UINT nLevel)
{
    const UINT n = nLevel & 0xFF;
    // Stops at 255 instead of wrapping: 200 plus 100 gives 255.
    const auto add = [n](UINT channel) { return static_cast<BYTE>(std::min(channel + n, 255u)); };
    return RGB(add(GetRValue(c)), add(GetGValue(c)), add(GetBValue(c)));
}

BOOL IsLumaBelow(COLORREF c, int nThreshold)
{
    // The weights add up to 256, so the sum is 256 times a brightness from 0 to 255, and the
    // threshold is scaled alike to avoid a division. White gives 65280, which is not below a
    // threshold of 255 but is below 256.
    const std::uint32_t luma = 77u * GetRValue(c) + 153u * GetGValue(c) + 26u * GetBValue(c);
    // The mask keeps the product within 32 bits. A threshold of -1 becomes a very large one, and
    // any colour counts as below it.
    return luma < 256u * (static_cast<std::uint32_t>(nThreshold) & 0xFFFFFFu) ? TRUE : FALSE;
}

double ColorDistance(COLORREF a, COLORREF b)
{
    // The casts to int let the difference go negative; the weighting then yields 195 from black to
    // pure red, 390 to pure green and 65 to pure blue. Black to white is about 441.
    const double dr = (static_cast<int>(GetRValue(a)) - GetRValue(b)) * kRedWeight;
    const double dg = (static_cast<int>(GetGValue(a)) - GetGValue(b)) * kGreenWeight;
    const double db = (static_cast<int>(GetBValue(a)) - GetBValue(b)) * kBlueWeight;
    return std::sqrt(dr * dr + dg * dg + db * db);
}

double ScaleContrastThreshold(double dDistance, double dThreshold)
{
    // A threshold below zero or not a number would move a colour away from where it stands
    // or give no colour at all; no contrast is asked for instead.
    if (!(dThreshold >= 0.0))
        dThreshold = 0.0;
    // Dark backgrounds ask for more distance: the threshold doubles at distance 0, is one and a
    // half times itself at 110 and reaches its plain value at 220, without a jump there.
    return dDistance < 220.0 ? dThreshold * (2.0 - dDistance / 220.0) : dThreshold;
}

BOOL IsContrastSufficient(COLORREF fore, COLORREF back, BOOL bScale, double dThreshold)
{
    // The scale follows the background's distance from black, the same measure AdjustForContrast
    // uses.
    const double threshold =
        bScale ? ScaleContrastThreshold(ColorDistance(back, RGB(0, 0, 0)), dThreshold)
               : (dThreshold >= 0.0 ? dThreshold : 0.0);
    // Strictly greater, so two equal colours fail even with a threshold of 0.
    return ColorDistance(back, fore) > threshold ? TRUE : FALSE;
}

// Moves the foreground along the straight line through it and an origin, black or white, to the
// point at the scaled threshold's distance from the background. For greys 190 on 200 with
// threshold 50, the background lies about 345.8 from black, so the result lies at 295.8, which is
// grey 171.
COLORREF AdjustForContrast(COLORREF fore, COLORREF back, double dThreshold)
{
    const double c = ColorDistance(fore, RGB(0, 0, 0));
    const double d = ColorDistance(back, RGB(0, 0, 0));
    const double t = ScaleContrastThreshold(d, dThreshold);

    // Below the limit the background lies near black: the line starts at white instead.
    const double limit = d < c ? 442.0 - t : t;
    // A foreground brighter than its background is moved towards white unless too little room is
    // left there; 442 is just above the distance from black to white. Any other foreground is
    // moved towards black unless the background is nearer to black than the threshold.
    const bool fromWhite = d < limit;
    const auto coordinates = [fromWhite](COLORREF color, double v[3]) {
        v[0] = GetRValue(color) * kRedWeight;
        v[1] = GetGValue(color) * kGreenWeight;
        v[2] = GetBValue(color) * kBlueWeight;
        // Measured from white, each coordinate becomes its distance from the top of its span, so
        // the same geometry serves both directions.
        if (fromWhite) {
            v[0] = kRedSpan - v[0];
            v[1] = kGreenSpan - v[1];
            v[2] = kBlueSpan - v[2];
        }
    };
    double f[3];
    double b[3];
    coordinates(fore, f);
    coordinates(back, b);

    double m = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
    // A foreground lying on the origin has length 0, and the divisions by m below would fail.
    if (m < 0.01)
        m = 0.01;
    // The length of the background's projection on the foreground's line.
    const double v = (f[0] * b[0] + f[1] * b[1] + f[2] * b[2]) / m;
    double p2 = 0.0;
    for (int i = 0; i < 3; ++i) {
        const double p = f[i] * (v / m) - b[i];
        // Adds up to the squared distance of the background from that line.
        p2 += p * p;
    }
    // No point of the line lies the threshold away from the background: the square root of
    // a negative number gave no colour at all. The foreground stays as it is.
    const double discriminant = t * t - p2;
    if (discriminant < 0.0)
        return fore;
    // The line cuts the sphere around the background at two points. The minus sign takes the one
    // nearer the origin, which is the darker one, or the lighter one when measured from white.
    const double scale = (v - std::sqrt(discriminant)) / m;
    double x = f[0] * scale;
    double y = f[1] * scale;
    double z = f[2] * scale;
    if (fromWhite) {
        x = kRedSpan - x;
        y = kGreenSpan - y;
        z = kBlueSpan - z;
    }
    // A crossing beyond the origin makes the scale negative; the clamp then gives black, or white
    // when measured from white.
    x = std::clamp(x, 0.0, kRedSpan);
    y = std::clamp(y, 0.0, kGreenSpan);
    z = std::clamp(z, 0.0, kBlueSpan);
    // The factors undo the weights, such as 255 / 195 for red.
    return RGB(ChannelFromWeighted(x, 1.3076921065089067),
               ChannelFromWeighted(y, 0.6538469082848942),
               ChannelFromWeighted(z, 3.9230763195267198));
}

COLORREF EnsureContrast(COLORREF fore, COLORREF back, int nThreshold)
{
    // Test and adjustment scale the threshold in the same way, so a colour that already passes is
    // returned unchanged.
    if (IsContrastSufficient(fore, back, TRUE, nThreshold))
        return fore;
    return AdjustForContrast(fore, back, nThreshold);
}

void RgbToHls(COLORREF c, float* pHue, float* pSaturation, float* pLuminance)
{
    const float r = GetRValue(c) / 255.0f;
    const float g = GetGValue(c) / 255.0f;
    const float b = GetBValue(c) / 255.0f;
    const float max = std::max({r, g, b});
    const float min = std::min({r, g, b});
    const float l = (max + min) / 2.0f;
    float h = 0.0f;
    float s = 0.0f;
    // For a grey, hue and saturation stay 0; both divisions below would otherwise have a zero
    // divisor.
    if (max != min) {
        const float delta = max - min;
        // The two forms keep the saturation within 0 to 1 on either side of half luminance. Pure
        // blue has luminance 0.5 and gives 1 / (2 - 1 - 0), which is 1.
        s = l < 0.5f ? delta / (max + min) : delta / (2.0f - max - min);
        // The largest channel picks the sector: red around 0, green around 2, blue around 4.
        // Dividing by 6 later turns that into 0 to 1, so blue becomes two thirds.
        if (r == max)
            h = (g - b) / delta;
        else if (g != max)
            h = 4.0f + (r - g) / delta;
        else
            h = 2.0f + (b - r) / delta;
        h /= 6.0f;
        // Reds that lean to blue come out negative and are brought round to the upper end: 255, 0,
        // 128 gives about -0.08 and becomes 0.92.
        if (h < 0.0f)
            h += 1.0f;
    }
    *pHue = h;
    *pSaturation = s;
    *pLuminance = l;
}

float HueToChannel(float m1, float m2, float hue)
{
    // One turn is enough, as HlsToRgb passes a hue at most a third outside the circle.
    if (hue < 0.0f)
        hue += 1.0f;
    if (hue > 1.0f)
        hue -= 1.0f;
    // Over the circle the channel climbs from m1 to m2 in the first sixth, holds m2 up to one
    // half, falls back until two thirds and stays at m1. A hue of 1/12 lies halfway up the climb.
    if (6.0f * hue < 1.0f)
        return m1 + (m2 - m1) * 6.0f * hue;
    if (2.0f * hue < 1.0f)
        return m2;
    if (3.0f * hue < 2.0f)
        return m1 + (m2 - m1) * (0.6666667f - hue) * 6.0f;
    return m1;
}

COLORREF HlsToRgb(const float* pHue, const float* pSaturation, const float* pLuminance)
{
    const float h = *pHue;
    const float s = *pSaturation;
    const float l = *pLuminance;
    const auto channel = [](float value) {
        // Cuts the fraction off instead of rounding: 0.5 gives 127.
        return static_cast<BYTE>(std::clamp(static_cast<int>(value * 255.0f), 0, 255));
    };
    if (s == 0.0f) {
        const BYTE grey = channel(l);
        return RGB(grey, grey, grey);
    }
    // m2 is the highest channel and m1 the lowest, placed so that their mean is the luminance:
    // luminance 0.5 with saturation 1 gives 1 and 0.
    const float m2 = l <= 0.5f ? l * (1.0f + s) : l + s - l * s;
    const float m1 = 2.0f * l - m2;
    return RGB(channel(HueToChannel(m1, m2, h + 0.33333334f)), channel(HueToChannel(m1, m2, h)),
               channel(HueToChannel(m1, m2, h - 0.33333334f)));
}

COLORREF AdjustColorHls(COLORREF c, float dHue, float dSaturation, float dLuminance)
{
    float h = 0.0f;
    float s = 0.0f;
    float l = 0.0f;
    RgbToHls(c, &h, &s, &l);
    // A positive amount covers that part of the way to 1, a negative one takes that part of the
    // value away: 0.4 becomes 0.7 with 0.5 and 0.2 with -0.5.
    const auto move = [](float x, float d) {
        if (d > 0.0f)
            x += d * (1.0f - x);
        else if (d < 0.0f)
            x *= 1.0f + d;
        return std::clamp(x, 0.0f, 1.0f);
    };
    // The hue moves by the same rule, towards 1 or 0 and not around the circle. A grey enters with
    // hue 0, so raising its saturation alone tints it red.
    h = move(h, dHue);
    s = move(s, dSaturation);
    l = move(l, dLuminance);
    return HlsToRgb(&h, &s, &l);
}
