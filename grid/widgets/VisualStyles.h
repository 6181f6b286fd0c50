#pragma once

// The grid library's one way to the desktop's visual styles (themes). The visual-styles module
// is bound at run time, every entry optional: each Vs… wrapper calls the bound entry, or gives
// a fixed "not available" result when there is none, so a drawing routine asks
// VsIsAppThemed and VsIsThemeActive, opens theme data, draws, closes it, and draws its classic
// look when any step fails. Binding happens at the first call of a wrapper or of
// InitVisualStyles; TermVisualStyles unbinds. Also: the switch that turns the styles off, the
// common-controls version test, colour arithmetic and the table of 33 derived colours.
// User-interface thread only.

#include "platform/core/Types.h"
#include "platform/ui/controls/ImageList.h"
#include "platform/ui/gdi/WinDef.h"
#include "platform/ui/gdi/WinGdi.h"
#include "platform/ui/window/WinUser.h"

// What the visual-styles module's exports take and give. Its texts are UTF-16; its font and
// text-metric records are the platform's (it has one form of each).
struct HTHEME__;
using HTHEME = HTHEME__*;
using LPCWSTR = const WCHAR*;
using LPWSTR = WCHAR*;

struct MARGINS
{
    int cxLeftWidth;
    int cxRightWidth;
    int cyTopHeight;
    int cyBottomHeight;
};

struct INTLIST
{
    int iValueCount;
    int iValues[402];
};

enum THEMESIZE { TS_MIN = 0, TS_TRUE = 1, TS_DRAW = 2 };

enum PROPERTYORIGIN {
    PO_STATE = 0,
    PO_PART = 1,
    PO_CLASS = 2,
    PO_GLOBAL = 3,
    PO_NOTFOUND = 4
};

#ifndef E_FAIL
#define E_FAIL static_cast<HRESULT>(0x80004005u)
#endif

// The parts, states and properties the grid library draws with.
constexpr int BP_PUSHBUTTON = 1;
constexpr int PBS_NORMAL = 1;
constexpr int PBS_HOT = 2;
constexpr int PBS_PRESSED = 3;
constexpr int PBS_DISABLED = 4;
// "HEADER": the item part, normal and hot.
constexpr int HP_HEADERITEM = 1;
constexpr int HIS_NORMAL = 1;
constexpr int HIS_HOT = 2;
constexpr int TMT_EDGEDKSHADOWCOLOR = 3807;
constexpr int TMT_EDGEFILLCOLOR = 3808;
constexpr int TMT_FILLCOLORHINT = 3821;
constexpr int TMT_ACCENTCOLORHINT = 3823;

// ---- theme wrappers, in the order of the module's entry table ----

HTHEME VsOpenThemeData(HWND hwnd, LPCWSTR pszClassList);
HRESULT VsCloseThemeData(HTHEME hTheme);
HRESULT VsDrawThemeBackground(HTHEME hTheme, HDC hdc, int iPartId, int iStateId,
                              const RECT* pRect, const RECT* pClipRect);
HRESULT VsDrawThemeText(HTHEME hTheme, HDC hdc, int iPartId, int iStateId, LPCWSTR pszText,
                        int iCharCount, DWORD dwTextFlags, DWORD dwTextFlags2, const RECT* pRect);
HRESULT VsGetThemeBackgroundContentRect(HTHEME hTheme, HDC hdc, int iPartId, int iStateId,
                                        const RECT* pBoundingRect, RECT* pContentRect);
HRESULT VsGetThemeBackgroundExtent(HTHEME hTheme, HDC hdc, int iPartId, int iStateId,
                                   const RECT* pContentRect, RECT* pExtentRect);
HRESULT VsGetThemePartSize(HTHEME hTheme, HDC hdc, int iPartId, int iStateId, const RECT* prc,
                           THEMESIZE eSize, SIZE* psz);
HRESULT VsGetThemeTextExtent(HTHEME hTheme, HDC hdc, int iPartId, int iStateId,
                             LPCWSTR pszText, int iCharCount, DWORD dwTextFlags,
                             const RECT* pBoundingRect, RECT* pExtentRect);
HRESULT VsGetThemeTextMetrics(HTHEME hTheme, HDC hdc, int iPartId, int iStateId,
                              TEXTMETRIC* ptm);
HRESULT VsGetThemeBackgroundRegion(HTHEME hTheme, HDC hdc, int iPartId, int iStateId,
                                   const RECT* pRect, HRGN* pRegion);
HRESULT VsHitTestThemeBackground(HTHEME hTheme, HDC hdc, int iPartId, int iStateId,
                                 DWORD dwOptions, const RECT* pRect, HRGN hrgn, POINT ptTest,
                                 WORD* pwHitTestCode);
HRESULT VsDrawThemeEdge(HTHEME hTheme, HDC hdc, int iPartId, int iStateId,
                        const RECT* pDestRect, UINT uEdge, UINT uFlags, RECT* pContentRect);
HRESULT VsDrawThemeIcon(HTHEME hTheme, HDC hdc, int iPartId, int iStateId, const RECT* pRect,
                        HIMAGELIST himl, int iImageIndex);
BOOL VsIsThemePartDefined(HTHEME hTheme, int iPartId, int iStateId);
BOOL VsIsThemeBackgroundPartiallyTransparent(HTHEME hTheme, int iPartId, int iStateId);
HRESULT VsGetThemeColor(HTHEME hTheme, int iPartId, int iStateId, int iPropId,
                        COLORREF* pColor);
HRESULT VsGetThemeMetric(HTHEME hTheme, HDC hdc, int iPartId, int iStateId, int iPropId,
                         int* piVal);
HRESULT VsGetThemeString(HTHEME hTheme, int iPartId, int iStateId, int iPropId,
                         LPWSTR pszBuff, int cchMaxBuffChars);
HRESULT VsGetThemeBool(HTHEME hTheme, int iPartId, int iStateId, int iPropId, BOOL* pfVal);
HRESULT VsGetThemeInt(HTHEME hTheme, int iPartId, int iStateId, int iPropId, int* piVal);
HRESULT VsGetThemeEnumValue(HTHEME hTheme, int iPartId, int iStateId, int iPropId,
                            int* piVal);
HRESULT VsGetThemePosition(HTHEME hTheme, int iPartId, int iStateId, int iPropId,
                           POINT* pPoint);
HRESULT VsGetThemeFont(HTHEME hTheme, HDC hdc, int iPartId, int iStateId, int iPropId,
                       LOGFONT* pFont);
HRESULT VsGetThemeRect(HTHEME hTheme, int iPartId, int iStateId, int iPropId, RECT* pRect);
HRESULT VsGetThemeMargins(HTHEME hTheme, HDC hdc, int iPartId, int iStateId, int iPropId,
                          RECT* prc, MARGINS* pMargins);
HRESULT VsGetThemeIntList(HTHEME hTheme, int iPartId, int iStateId, int iPropId,
                          INTLIST* pIntList);
HRESULT VsGetThemePropertyOrigin(HTHEME hTheme, int iPartId, int iStateId, int iPropId,
                                 PROPERTYORIGIN* pOrigin);
HRESULT VsSetWindowTheme(HWND hwnd, LPCWSTR pszSubAppName, LPCWSTR pszSubIdList);
HRESULT VsGetThemeFilename(HTHEME hTheme, int iPartId, int iStateId, int iPropId,
                           LPWSTR pszThemeFileName, int cchMaxBuffChars);
COLORREF VsGetThemeSysColor(HTHEME hTheme, int iColorId);
HBRUSH VsGetThemeSysColorBrush(HTHEME hTheme, int iColorId);
BOOL VsGetThemeSysBool(HTHEME hTheme, int iBoolId);
int VsGetThemeSysSize(HTHEME hTheme, int iSizeId);
HRESULT VsGetThemeSysFont(HTHEME hTheme, int iFontId, LOGFONT* plf);
HRESULT VsGetThemeSysString(HTHEME hTheme, int iStringId, LPWSTR pszStringBuff,
                            int cchMaxStringChars);
HRESULT VsGetThemeSysInt(HTHEME hTheme, int iIntId, int* piValue);
// FALSE while the visual-styles switch is off, without asking the module.
BOOL VsIsThemeActive();
BOOL VsIsAppThemed();
HTHEME VsGetWindowTheme(HWND hwnd);
HRESULT VsEnableThemeDialogTexture(HWND hwnd, DWORD dwFlags);
BOOL VsIsThemeDialogTextureEnabled(HWND hwnd);
DWORD VsGetThemeAppProperties();
void VsSetThemeAppProperties(DWORD dwFlags);
HRESULT VsGetCurrentThemeName(LPWSTR pszThemeFileName, int cchMaxNameChars, LPWSTR pszColorBuff,
                              int cchMaxColorChars, LPWSTR pszSizeBuff, int cchMaxSizeChars);
HRESULT VsGetThemeDocumentationProperty(LPCWSTR pszThemeName, LPCWSTR pszPropertyName,
                                        LPWSTR pszValueBuff, int cchMaxValChars);
HRESULT VsDrawThemeParentBackground(HWND hwnd, HDC hdc, const RECT* prc);
HRESULT VsEnableTheming(BOOL fEnable);
// Bound from "USER32.DLL", not the visual-styles module.
BOOL VsTrackMouseEvent(LPTRACKMOUSEEVENT lpEventTrack);

// ---- the module ----

// Stores the switch (0 turns the styles off) and returns its previous value.
int VsEnableVisualStyles(int nEnable);
// Binds the 47 theme entries from "UXTHEME.DLL" and TrackMouseEvent from "USER32.DLL". 1 when
// the visual-styles module loaded (at once when both modules already are), else 0.
BOOL LoadThemeLibrary();
// Unbinds every entry and frees the modules; 1.
BOOL FreeThemeLibrary();
// Sets the switch to 1 for common controls 6.0 or later, else 0.
void CheckCommonControls6();
// The program's start-up of the module: CheckCommonControls6, LoadThemeLibrary,
// BuildColorTable. TermVisualStyles: FreeThemeLibrary.
void InitVisualStyles();
void TermVisualStyles();

// The 33 derived colours, rebuilt from the system colours at start-up and by whoever handles
// a system-colour change. Entries past 32 read as white.
constexpr UINT kVsColorTableSize = 33;
void BuildColorTable();
COLORREF GetColorTableEntry(UINT nIndex);
// The theme colour table: entries 0 to 7 from LoadTaskbandColors, the others 0.
COLORREF GetThemeColorTableEntry(UINT nIndex);
// From the "TASKBAND" theme class of the window, or fixed colours (result 0) without themes.
HRESULT LoadTaskbandColors(HWND hwnd);

// ---- colour arithmetic ----

// Weight below 100: percent of a; 100 to 255: thousandths of a (only its low byte counts).
COLORREF BlendColors(COLORREF a, COLORREF b, UINT nWeight);
COLORREF AddColorLevel(COLORREF c, UINT nLevel);
BOOL IsLumaBelow(COLORREF c, int nThreshold);
// Distance in a perceptually weighted space where white lies about 441 from black.
double ColorDistance(COLORREF a, COLORREF b);
// A dark background (distance below 220 from black) demands up to twice the distance.
double ScaleContrastThreshold(double dDistance, double dThreshold);
BOOL IsContrastSufficient(COLORREF fore, COLORREF back, BOOL bScale, double dThreshold);
// Moves fore along the line from black or white through it until it lies the (scaled)
// threshold away from back.
COLORREF AdjustForContrast(COLORREF fore, COLORREF back, double dThreshold);
// fore when it already stands far enough from back, else AdjustForContrast.
COLORREF EnsureContrast(COLORREF fore, COLORREF back, int nThreshold);
// HLS values are floats from 0 to 1.
void RgbToHls(COLORREF c, float* pHue, float* pSaturation, float* pLuminance);
float HueToChannel(float m1, float m2, float hue);
COLORREF HlsToRgb(const float* pHue, const float* pSaturation, const float* pLuminance);
COLORREF AdjustColorHls(COLORREF c, float dHue, float dSaturation, float dLuminance);
