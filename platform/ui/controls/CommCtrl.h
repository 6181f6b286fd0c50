/*
 * Lets code drive these controls in the Win32 manner: it creates a window under a class name,
 * steers it with SendMessage, and receives events in the parent as WM_NOTIFY with a structure that
 * begins with an NMHDR. Up-down, progress bar and tool tip messages are offsets from WM_USER, so a
 * number has meaning only together with the window's class; the tree view has a base of its own.
 * Notification codes count down from zero in unsigned arithmetic, in separate blocks. Sender and
 * receiver share nothing but these values and layouts, so both sides must change together.
 */
#pragma once

// The common controls the program uses (tree view, up-down, progress bar, tool tips): their
// classes, styles, messages, notifications and structures, with the design's platform's values.

#include "platform/ui/window/WinDialog.h"

// UiDialogs::RegisterControlClasses registers a window procedure under each of these four names; a
// window created with another spelling would not reach it.
#define WC_TREEVIEW "SysTreeView32"
#define UPDOWN_CLASS "msctls_updown32"
#define PROGRESS_CLASS "msctls_progress32"
#define TOOLTIPS_CLASS "tooltips_class32"

// Notifications shared by the common controls.
#define NM_FIRST 0u
// Unsigned wraparound is intended: 0u - 2 is 0xFFFFFFFE, the same 32 bits as -2, and compares
// cleanly with the UINT in NMHDR::code.
#define NM_CLICK (NM_FIRST - 2)
#define NM_DBLCLK (NM_FIRST - 3)
#define NM_RETURN (NM_FIRST - 4)
#define NM_RCLICK (NM_FIRST - 5)
#define NM_SETFOCUS (NM_FIRST - 7)
#define NM_KILLFOCUS (NM_FIRST - 8)

// Tree view.
struct _TREEITEM;
using HTREEITEM = _TREEITEM*;
// The TVI_ values are markers in handle form, not addresses, and must never be dereferenced. The
// cast sign-extends, so with 64-bit handles TVI_ROOT is 0xFFFFFFFFFFFF0000.
#define TVI_ROOT (reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x10000)))
#define TVI_FIRST (reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x0FFFF)))
#define TVI_LAST (reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x0FFFE)))
#define TVI_SORT (reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x0FFFD)))

#define TVS_HASBUTTONS 0x0001u
#define TVS_HASLINES 0x0002u
#define TVS_LINESATROOT 0x0004u
#define TVS_EDITLABELS 0x0008u
#define TVS_DISABLEDRAGDROP 0x0010u
#define TVS_SHOWSELALWAYS 0x0020u
#define TVS_SINGLEEXPAND 0x0400u
#define TVS_FULLROWSELECT 0x1000u

// Bits for TVITEM::mask, which tell which members of the structure take part in a call.
#define TVIF_TEXT 0x0001u
#define TVIF_IMAGE 0x0002u
#define TVIF_PARAM 0x0004u
#define TVIF_STATE 0x0008u
#define TVIF_HANDLE 0x0010u
#define TVIF_SELECTEDIMAGE 0x0020u
#define TVIF_CHILDREN 0x0040u

#define TVIS_SELECTED 0x0002u
#define TVIS_BOLD 0x0010u
#define TVIS_EXPANDED 0x0020u
#define TVIS_EXPANDEDONCE 0x0040u

// These are values, not independent flags: TVE_TOGGLE is 3, which also has the bits of collapse
// and expand, so testing a single bit would mistake it for either.
#define TVE_COLLAPSE 0x0001u
#define TVE_EXPAND 0x0002u
#define TVE_TOGGLE 0x0003u

#define TVGN_ROOT 0x0000u
#define TVGN_NEXT 0x0001u
#define TVGN_PREVIOUS 0x0002u
#define TVGN_PARENT 0x0003u
#define TVGN_CHILD 0x0004u
#define TVGN_FIRSTVISIBLE 0x0005u
#define TVGN_NEXTVISIBLE 0x0006u
#define TVGN_PREVIOUSVISIBLE 0x0007u
#define TVGN_DROPHILITE 0x0008u
#define TVGN_CARET 0x0009u

#define TVSIL_NORMAL 0
#define TVSIL_STATE 2

#define TVC_UNKNOWN 0x0000u
#define TVC_BYMOUSE 0x0001u
#define TVC_BYKEYBOARD 0x0002u

#define TVHT_NOWHERE 0x0001u
#define TVHT_ONITEMICON 0x0002u
#define TVHT_ONITEMLABEL 0x0004u
// Equals 6, icon or label. Test it with a bitwise and, since a hit on the label alone gives 4 and
// fails an equality test.
#define TVHT_ONITEM (TVHT_ONITEMICON | TVHT_ONITEMLABEL)
#define TVHT_ONITEMINDENT 0x0008u
#define TVHT_ONITEMBUTTON 0x0010u
#define TVHT_ONITEMRIGHT 0x0020u

#define TV_FIRST 0x1100
// The gaps in the offsets (3, 18 and 21) belong to the platform's numbering; closing them would
// shift each later message.
#define TVM_INSERTITEM (TV_FIRST + 0)
#define TVM_DELETEITEM (TV_FIRST + 1)
#define TVM_EXPAND (TV_FIRST + 2)
#define TVM_GETITEMRECT (TV_FIRST + 4)
#define TVM_GETCOUNT (TV_FIRST + 5)
#define TVM_GETINDENT (TV_FIRST + 6)
#define TVM_SETINDENT (TV_FIRST + 7)
#define TVM_GETIMAGELIST (TV_FIRST + 8)
#define TVM_SETIMAGELIST (TV_FIRST + 9)
#define TVM_GETNEXTITEM (TV_FIRST + 10)
#define TVM_SELECTITEM (TV_FIRST + 11)
#define TVM_GETITEM (TV_FIRST + 12)
#define TVM_SETITEM (TV_FIRST + 13)
#define TVM_EDITLABEL (TV_FIRST + 14)
#define TVM_GETEDITCONTROL (TV_FIRST + 15)
#define TVM_GETVISIBLECOUNT (TV_FIRST + 16)
#define TVM_HITTEST (TV_FIRST + 17)
#define TVM_SORTCHILDREN (TV_FIRST + 19)
#define TVM_ENSUREVISIBLE (TV_FIRST + 20)
#define TVM_ENDEDITLABELNOW (TV_FIRST + 22)

// Wraps to 4294966896, so TVN_SELCHANGED is 4294966894, which is -402 when read as signed.
#define TVN_FIRST (0u - 400u)
#define TVN_SELCHANGING (TVN_FIRST - 1)
#define TVN_SELCHANGED (TVN_FIRST - 2)
#define TVN_GETDISPINFO (TVN_FIRST - 3)
#define TVN_ITEMEXPANDING (TVN_FIRST - 5)
#define TVN_ITEMEXPANDED (TVN_FIRST - 6)
#define TVN_DELETEITEM (TVN_FIRST - 9)
#define TVN_BEGINLABELEDIT (TVN_FIRST - 10)
#define TVN_ENDLABELEDIT (TVN_FIRST - 11)
#define TVN_KEYDOWN (TVN_FIRST - 12)

struct TVITEM
{
    UINT mask;
    HTREEITEM hItem;
    UINT state;
    // Selects which bits of state are read or written; bits outside it keep their value when an
    // item is set.
    UINT stateMask;
    LPSTR pszText;
    // Size of the pszText buffer in characters when text is being fetched, terminator included; it
    // has no role when text is set.
    int cchTextMax;
    int iImage;
    int iSelectedImage;
    int cChildren;
    LPARAM lParam;
};
using LPTVITEM = TVITEM*;

struct TVINSERTSTRUCT
{
    HTREEITEM hParent;
    // Either an existing sibling or one of TVI_FIRST, TVI_LAST and TVI_SORT.
    HTREEITEM hInsertAfter;
    TVITEM item;
};
using LPTVINSERTSTRUCT = TVINSERTSTRUCT*;

struct NMTREEVIEW
{
    // Must stay the first member: WM_NOTIFY carries the address of the NMHDR, and the receiver
    // casts it back to the whole structure.
    NMHDR hdr;
    UINT action;
    TVITEM itemOld;
    TVITEM itemNew;
    POINT ptDrag;
};
using LPNMTREEVIEW = NMTREEVIEW*;

struct NMTVDISPINFO
{
    NMHDR hdr;
    TVITEM item;
};

struct NMTVKEYDOWN
{
    NMHDR hdr;
    WORD wVKey;
    UINT flags;
};

struct TVHITTESTINFO
{
    POINT pt;
    UINT flags;
    HTREEITEM hItem;
};

// Up-down control.
#define UDS_WRAP 0x0001u
#define UDS_SETBUDDYINT 0x0002u
#define UDS_ALIGNRIGHT 0x0004u
#define UDS_ALIGNLEFT 0x0008u
#define UDS_AUTOBUDDY 0x0010u
#define UDS_ARROWKEYS 0x0020u
#define UDS_HORZ 0x0040u
#define UDS_NOTHOUSANDS 0x0080u

// Carries both limits as 16-bit halves of lParam; UDM_SETRANGE32 passes them separately for larger
// values.
#define UDM_SETRANGE (WM_USER + 101)
#define UDM_GETRANGE (WM_USER + 102)
#define UDM_SETPOS (WM_USER + 103)
#define UDM_GETPOS (WM_USER + 104)
#define UDM_SETBUDDY (WM_USER + 105)
#define UDM_GETBUDDY (WM_USER + 106)
#define UDM_SETACCEL (WM_USER + 107)
#define UDM_GETACCEL (WM_USER + 108)
#define UDM_SETBASE (WM_USER + 109)
#define UDM_GETBASE (WM_USER + 110)
#define UDM_SETRANGE32 (WM_USER + 111)
#define UDM_GETRANGE32 (WM_USER + 112)
#define UDM_SETPOS32 (WM_USER + 113)
#define UDM_GETPOS32 (WM_USER + 114)

#define UDN_FIRST (0u - 721u)
#define UDN_DELTAPOS (UDN_FIRST - 1)

struct NMUPDOWN
{
    NMHDR hdr;
    int iPos;
    // The proposed change, sent before it is applied: iPos 10 with iDelta -1 announces 9. The
    // parent may alter it, or return nonzero to refuse the step.
    int iDelta;
};
using LPNMUPDOWN = NMUPDOWN*;

struct UDACCEL
{
    // Seconds the arrow must be held before nInc becomes the step.
    UINT nSec;
    UINT nInc;
};

// Progress bar.
#define PBS_SMOOTH 0x01u
#define PBS_VERTICAL 0x04u
// Same number as TTM_ACTIVATE, which is harmless only while each goes to a window of its own
// class.
#define PBM_SETRANGE (WM_USER + 1)
#define PBM_SETPOS (WM_USER + 2)
#define PBM_DELTAPOS (WM_USER + 3)
#define PBM_SETSTEP (WM_USER + 4)
#define PBM_STEPIT (WM_USER + 5)
#define PBM_SETRANGE32 (WM_USER + 6)
#define PBM_GETRANGE (WM_USER + 7)
#define PBM_GETPOS (WM_USER + 8)

struct PBRANGE
{
    int iLow;
    int iHigh;
};

// Tool tips.
#define TTS_ALWAYSTIP 0x01u
#define TTS_NOPREFIX 0x02u

#define TTF_IDISHWND 0x0001u
// Has the tip watch the tool's window for mouse messages itself; without it they must be passed on
// with TTM_RELAYEVENT.
#define TTF_SUBCLASS 0x0010u

#define TTDT_AUTOMATIC 0
#define TTDT_RESHOW 1
#define TTDT_AUTOPOP 2
#define TTDT_INITIAL 3

#define TTM_ACTIVATE (WM_USER + 1)
#define TTM_SETDELAYTIME (WM_USER + 3)
#define TTM_ADDTOOL (WM_USER + 4)
#define TTM_DELTOOL (WM_USER + 5)
#define TTM_NEWTOOLRECT (WM_USER + 6)
#define TTM_RELAYEVENT (WM_USER + 7)
#define TTM_UPDATETIPTEXT (WM_USER + 12)
#define TTM_GETDELAYTIME (WM_USER + 21)
#define TTM_SETMAXTIPWIDTH (WM_USER + 24)
#define TTM_GETMAXTIPWIDTH (WM_USER + 25)
#define TTM_POP (WM_USER + 28)

#define TTN_FIRST (0u - 520u)
#define TTN_GETDISPINFO (TTN_FIRST - 0)
#define TTN_NEEDTEXT TTN_GETDISPINFO

// The text of a tool asked from its window (TTN_GETDISPINFO) each time the tip shows.
#define LPSTR_TEXTCALLBACK (reinterpret_cast<LPSTR>(static_cast<INT_PTR>(-1)))

struct TOOLINFO
{
    // Set to the structure's size before sending, since the control uses it to recognise the
    // layout.
    UINT cbSize;
    UINT uFlags;
    HWND hwnd;          // the window the tool's rectangle and notifications belong to
    UINT_PTR uId;       // the tool's id, or its window with TTF_IDISHWND
    RECT rect;          // client coordinates of hwnd
    HINSTANCE hinst;    // with a string id (MAKEINTRESOURCE) in lpszText
    LPSTR lpszText;
    LPARAM lParam;
};
using LPTOOLINFO = TOOLINFO*;

struct NMTTDISPINFO
{
    NMHDR hdr;
    LPSTR lpszText;
    // Holds 79 bytes and the terminator; longer text goes through lpszText, in a buffer that
    // outlives the notification.
    char szText[80];
    HINSTANCE hinst;
    UINT uFlags;
    LPARAM lParam;
};
using LPNMTTDISPINFO = NMTTDISPINFO*;
