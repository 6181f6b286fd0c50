#pragma once

#include "platform/ui/gdi/WinGdi.h"

// Font-family enumeration of the window system (EnumFontFamiliesEx): every installed family
// once per character set it covers, with the script name of that character set. The
// metric-compatible Liberation families are also reported under the Windows faces they stand
// for ("Arial", "Times New Roman", "Courier New"), since documents name those.

#define RASTER_FONTTYPE 0x0001
#define DEVICE_FONTTYPE 0x0002
#define TRUETYPE_FONTTYPE 0x0004
#define LF_FULLFACESIZE 64

struct ENUMLOGFONTEX
{
    LOGFONT elfLogFont;
    BYTE elfFullName[LF_FULLFACESIZE];
    BYTE elfStyle[LF_FACESIZE];
    BYTE elfScript[LF_FACESIZE];
};
using LPENUMLOGFONTEX = ENUMLOGFONTEX*;

// The LOGFONT a callback receives is the elfLogFont of an ENUMLOGFONTEX. A callback returns
// non-zero to go on; the enumeration returns the last value the callback returned (0 when
// nothing was enumerated).
using FONTENUMPROC = int(CALLBACK*)(const LOGFONT* lpelfe, const TEXTMETRIC* lpntme,
                                    DWORD FontType, LPARAM lParam);

// lpLogfont selects: lfCharSet DEFAULT_CHARSET for every character set, else that one;
// an empty lfFaceName for every family, else that family. hdc may be NULL (the screen).
int EnumFontFamiliesEx(HDC hdc, LPLOGFONT lpLogfont, FONTENUMPROC lpProc, LPARAM lParam,
                       DWORD dwFlags);
