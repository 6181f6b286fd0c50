#pragma once

// The system colour table: the classic colours of the desktop, one COLORREF per COLOR_* index.
// The table is fixed; tests (and SetSysColors in the window layer) replace entries and restore
// the defaults. Every change is reported through the change hook, which the window layer uses
// to tell the top-level windows (WM_SYSCOLORCHANGE).

#include "platform/core/Types.h"

#define RGB(r, g, b)                                                                    \
    static_cast<COLORREF>(static_cast<BYTE>(r) | (static_cast<WORD>(static_cast<BYTE>(g)) << 8) | \
                          (static_cast<DWORD>(static_cast<BYTE>(b)) << 16))
#define GetRValue(rgb) static_cast<BYTE>((rgb) & 0xFF)
#define GetGValue(rgb) static_cast<BYTE>(((rgb) >> 8) & 0xFF)
#define GetBValue(rgb) static_cast<BYTE>(((rgb) >> 16) & 0xFF)

#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_DESKTOP 1
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_3DFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_3DSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20
#define COLOR_BTNHILIGHT 20
#define COLOR_3DHIGHLIGHT 20
#define COLOR_3DHILIGHT 20
#define COLOR_3DDKSHADOW 21
#define COLOR_3DLIGHT 22
#define COLOR_INFOTEXT 23
#define COLOR_INFOBK 24
#define COLOR_HOTLIGHT 26
#define COLOR_GRADIENTACTIVECAPTION 27
#define COLOR_GRADIENTINACTIVECAPTION 28
#define COLOR_MENUHILIGHT 29
#define COLOR_MENUBAR 30

// Number of entries in the table (indexes 0 … kSysColorCount − 1).
constexpr int kSysColorCount = 31;

// The colour of a COLOR_* index; 0 (black) for an index outside the table, as the design's
// platform answers.
DWORD GetSysColor(int nIndex);

// Replaces entries of the table. Returns FALSE, changing nothing, when an index is outside the
// table. Calls the change hook after a change.
BOOL SetSysColorsTable(int cElements, const INT* lpaElements, const COLORREF* lpaRgbValues);

// Puts every entry back to its classic default, and calls the change hook.
void ResetSysColors();

// Called on the changing thread after every change of the table, outside the table's lock. This
// layer knows no windows; the window layer installs a hook that sends WM_SYSCOLORCHANGE. Returns
// the hook it replaces; nullptr removes it.
using SysColorChangeHook = void (*)();
SysColorChangeHook SetSysColorChangeHook(SysColorChangeHook hook);

// Counts the changes made to the table, so caches (brushes, remapped bitmaps) know when to
// rebuild.
DWORD GetSysColorGeneration();
