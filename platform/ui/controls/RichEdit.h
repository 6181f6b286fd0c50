#pragma once

// The rich edit control ("RichEdit20A"): its messages, notifications, options and structures,
// with the design's platform's values. Character positions count characters of the text, a
// paragraph break as one; text crosses the narrow API as UTF-8.

#include "platform/ui/controls/CommCtrl.h"
#include "platform/ui/gdi/WinGdi.h"

#define RICHEDIT_CLASS "RichEdit20A"

#define EM_CANPASTE (WM_USER + 50)
#define EM_EXGETSEL (WM_USER + 52)
#define EM_EXLIMITTEXT (WM_USER + 53)
#define EM_EXLINEFROMCHAR (WM_USER + 54)
#define EM_EXSETSEL (WM_USER + 55)
#define EM_FINDTEXT (WM_USER + 56)
#define EM_FORMATRANGE (WM_USER + 57)
#define EM_GETCHARFORMAT (WM_USER + 58)
#define EM_GETEVENTMASK (WM_USER + 59)
#define EM_GETPARAFORMAT (WM_USER + 61)
#define EM_GETSELTEXT (WM_USER + 62)
#define EM_HIDESELECTION (WM_USER + 63)
#define EM_REQUESTRESIZE (WM_USER + 65)
#define EM_SELECTIONTYPE (WM_USER + 66)
#define EM_SETBKGNDCOLOR (WM_USER + 67)
#define EM_SETCHARFORMAT (WM_USER + 68)
#define EM_SETEVENTMASK (WM_USER + 69)
#define EM_SETPARAFORMAT (WM_USER + 71)
#define EM_SETTARGETDEVICE (WM_USER + 72)
#define EM_STREAMIN (WM_USER + 73)
#define EM_STREAMOUT (WM_USER + 74)
#define EM_GETTEXTRANGE (WM_USER + 75)
#define EM_SETOPTIONS (WM_USER + 77)
#define EM_GETOPTIONS (WM_USER + 78)
#define EM_FINDTEXTEX (WM_USER + 79)
#define EM_GETTEXTLENGTHEX (WM_USER + 95)

// EM_GETTEXTLENGTHEX: characters or bytes, paragraph breaks as one character or as CR LF.
#define GTL_DEFAULT 0x0000
#define GTL_USECRLF 0x0001
#define GTL_PRECISE 0x0002
#define GTL_NUMCHARS 0x0008
#define GTL_NUMBYTES 0x0010
struct GETTEXTLENGTHEX
{
    DWORD flags;
    UINT codepage;
};

// Notifications: EN_CHANGE and EN_UPDATE as WM_COMMAND, these as WM_NOTIFY.
#define EN_MSGFILTER 0x0700
#define EN_REQUESTRESIZE 0x0701
#define EN_SELCHANGE 0x0702
#define EN_PROTECTED 0x0704

// Event mask (EM_SETEVENTMASK).
#define ENM_NONE 0x00000000u
#define ENM_CHANGE 0x00000001u
#define ENM_UPDATE 0x00000002u
#define ENM_SCROLL 0x00000004u
#define ENM_KEYEVENTS 0x00010000u
#define ENM_MOUSEEVENTS 0x00020000u
#define ENM_REQUESTRESIZE 0x00040000u
#define ENM_SELCHANGE 0x00080000u
#define ENM_PROTECTED 0x00200000u

// Options (EM_SETOPTIONS) and how they combine.
#define ECO_AUTOWORDSELECTION 0x00000001u
#define ECO_AUTOVSCROLL 0x00000040u
#define ECO_AUTOHSCROLL 0x00000080u
#define ECO_NOHIDESEL 0x00000100u
#define ECO_READONLY 0x00000800u
#define ECO_WANTRETURN 0x00001000u
#define ECO_SAVESEL 0x00008000u
#define ECO_SELECTIONBAR 0x01000000u
#define ECOOP_SET 0x0001
#define ECOOP_OR 0x0002
#define ECOOP_AND 0x0003
#define ECOOP_XOR 0x0004

// Character formats.
#define CFM_BOLD 0x00000001u
#define CFM_ITALIC 0x00000002u
#define CFM_UNDERLINE 0x00000004u
#define CFM_STRIKEOUT 0x00000008u
#define CFM_PROTECTED 0x00000010u
#define CFM_SIZE 0x80000000u
#define CFM_COLOR 0x40000000u
#define CFM_FACE 0x20000000u
#define CFM_OFFSET 0x10000000u
#define CFM_CHARSET 0x08000000u
#define CFE_BOLD 0x00000001u
#define CFE_ITALIC 0x00000002u
#define CFE_UNDERLINE 0x00000004u
#define CFE_STRIKEOUT 0x00000008u
#define CFE_PROTECTED 0x00000010u
#define CFE_AUTOCOLOR 0x40000000u
#define SCF_DEFAULT 0x0000u
#define SCF_SELECTION 0x0001u
#define SCF_WORD 0x0002u
#define SCF_ALL 0x0004u

struct CHARFORMAT
{
    UINT cbSize;
    DWORD dwMask;
    DWORD dwEffects;
    LONG yHeight;    // twips
    LONG yOffset;
    COLORREF crTextColor;
    BYTE bCharSet;
    BYTE bPitchAndFamily;
    char szFaceName[LF_FACESIZE];
};
using CHARFORMATA = CHARFORMAT;

// Paragraph formats: the alignment is what this control keeps.
#define PFM_ALIGNMENT 0x00000008u
#define PFA_LEFT 0x0001
#define PFA_RIGHT 0x0002
#define PFA_CENTER 0x0003
#define PFA_JUSTIFY 0x0004
#define MAX_TAB_STOPS 32

struct PARAFORMAT
{
    UINT cbSize;
    DWORD dwMask;
    WORD wNumbering;
    WORD wEffects;
    LONG dxStartIndent;
    LONG dxRightIndent;
    LONG dxOffset;
    WORD wAlignment;
    SHORT cTabCount;
    LONG rgxTabs[MAX_TAB_STOPS];
};

struct CHARRANGE
{
    LONG cpMin;
    LONG cpMax;
};

struct TEXTRANGE
{
    CHARRANGE chrg;
    LPSTR lpstrText;
};
using TEXTRANGEA = TEXTRANGE;

struct FINDTEXT
{
    CHARRANGE chrg;
    LPCSTR lpstrText;
};
using FINDTEXTA = FINDTEXT;

// EM_FINDTEXT and EM_FINDTEXTEX: their wParam, the find dialog's flags.
#define FR_DOWN 0x00000001
#define FR_WHOLEWORD 0x00000002
#define FR_MATCHCASE 0x00000004

struct FINDTEXTEX
{
    CHARRANGE chrg;
    LPCSTR lpstrText;
    CHARRANGE chrgText;
};
using FINDTEXTEXA = FINDTEXTEX;

// EM_FORMATRANGE: renders the characters of chrg into hdc, inside rc of the page rcPage
// (both in twips of the device).
struct FORMATRANGE
{
    HDC hdc;
    HDC hdcTarget;
    RECT rc;
    RECT rcPage;
    CHARRANGE chrg;
};

struct REQRESIZE
{
    NMHDR nmhdr;
    RECT rc;
};

#define SEL_EMPTY 0x0000
#define SEL_TEXT 0x0001
struct SELCHANGE
{
    NMHDR nmhdr;
    CHARRANGE chrg;
    WORD seltyp;
};

// Streams: the control calls pfnCallback until it reports no bytes (in) or until the text is
// out; a callback that answers non-zero stops the stream and its answer lands in dwError.
using EDITSTREAMCALLBACK = DWORD (*)(DWORD_PTR dwCookie, LPBYTE pbBuff, LONG cb, LONG* pcb);
struct EDITSTREAM
{
    DWORD_PTR dwCookie;
    DWORD dwError;
    EDITSTREAMCALLBACK pfnCallback;
};
#define SF_TEXT 0x0001
#define SF_RTF 0x0002
#define SFF_SELECTION 0x8000

// The clipboard format of rich text.
#define CF_RTF "Rich Text Format"
