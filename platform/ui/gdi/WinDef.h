/*
 * Gives framework code the Win32 vocabulary of types without the Windows headers. Each handle
 * family points to its own struct, which is only declared here, so the compiler rejects a menu
 * handle where a window handle is wanted. The structures are plain data that travel with messages
 * and calls, often by a pointer carried in an LPARAM. The macros at the end pack two 16-bit halves
 * into a message argument and take them out again.
 */
#pragma once

// Handle types, callback types and plain structures of the window system, with the layouts the
// framework's code expects. Handles are opaque ids: a window handle is a key into the window
// registry, never a pointer to anything.

#include "platform/core/Types.h"

struct HWND__;
using HWND = HWND__*;
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE;
struct HMENU__;
using HMENU = HMENU__*;
// Cursors and icons share one type, so the compiler cannot tell them apart and overloads on the
// two would clash.
struct HICON__;
using HICON = HICON__*;
using HCURSOR = HICON;
struct HACCEL__;
using HACCEL = HACCEL__*;
struct HMONITOR__;
using HMONITOR = HMONITOR__*;
struct HDWP__;
using HDWP = HDWP__*;

// Device-context and GDI object handles; the painting layer gives them their meaning.
struct HDC__;
using HDC = HDC__*;
struct HBRUSH__;
using HBRUSH = HBRUSH__*;
struct HPEN__;
using HPEN = HPEN__*;
struct HFONT__;
using HFONT = HFONT__*;
struct HBITMAP__;
using HBITMAP = HBITMAP__*;
struct HRGN__;
using HRGN = HRGN__*;
// A typed object handle converts to HGDIOBJ implicitly, since that is void*, but going back needs
// a cast and the compiler cannot check the kind.
struct HPALETTE__;
using HPALETTE = HPALETTE__*;
using HGDIOBJ = void*;

using HGLOBAL = HANDLE;
using HLOCAL = HANDLE;
using ATOM = WORD;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);
// Deliberate: an export is kept as void (*)(), the one function type the compiler lets a
// pointer be cast from without a warning, so callers cast it straight to its real type.
using FARPROC = void (*)();

#define CALLBACK
#define WINAPI
#define PASCAL
#define afx_msg

struct POINT
{
    LONG x;
    LONG y;
};
using LPPOINT = POINT*;

// Has 16-bit fields, so it must be converted field by field to a POINT, never cast.
struct POINTS
{
    SHORT x;
    SHORT y;
};

struct SIZE
{
    LONG cx;
    LONG cy;
};
using LPSIZE = SIZE*;

// The field order matters: CRect initializes by position and views left, top and right, bottom as
// points.
struct RECT
{
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
using LPRECT = RECT*;
using LPCRECT = const RECT*;

// The meaning of wParam and lParam depends on the message number.
struct MSG
{
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
using LPMSG = MSG*;

struct WNDCLASS
{
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};
using WNDCLASSA = WNDCLASS;
using LPWNDCLASS = WNDCLASS*;

struct WNDCLASSEX
{
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
    HICON hIconSm;
};

// Height comes before width and y before x, so an initializer by position must follow that order.
struct CREATESTRUCT
{
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};
using LPCREATESTRUCT = CREATESTRUCT*;

struct WINDOWPOS
{
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
};
using LPWINDOWPOS = WINDOWPOS*;

// On Win32, rgrc[0] holds the proposed window rectangle on entry and the client rectangle on
// return.
struct NCCALCSIZE_PARAMS
{
    RECT rgrc[3];
    WINDOWPOS* lppos;
};

struct MINMAXINFO
{
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

// Win32 notifications put this header first in a larger structure, so a handler checks code before
// casting the pointer to the larger type.
struct NMHDR
{
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};
using LPNMHDR = NMHDR*;

struct DRAWITEMSTRUCT
{
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    HWND hwndItem;
    HDC hDC;
    RECT rcItem;
    ULONG_PTR itemData;
};
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;

// The handler answers by filling in itemWidth and itemHeight.
struct MEASUREITEMSTRUCT
{
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemWidth;
    UINT itemHeight;
    ULONG_PTR itemData;
};
using LPMEASUREITEMSTRUCT = MEASUREITEMSTRUCT*;

struct COMPAREITEMSTRUCT
{
    UINT CtlType;
    UINT CtlID;
    HWND hwndItem;
    UINT itemID1;
    ULONG_PTR itemData1;
    UINT itemID2;
    ULONG_PTR itemData2;
    DWORD dwLocaleId;
};
using LPCOMPAREITEMSTRUCT = COMPAREITEMSTRUCT*;

struct DELETEITEMSTRUCT
{
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    HWND hwndItem;
    ULONG_PTR itemData;
};
using LPDELETEITEMSTRUCT = DELETEITEMSTRUCT*;

struct TRACKMOUSEEVENT
{
    DWORD cbSize;
    DWORD dwFlags;
    HWND hwndTrack;
    DWORD dwHoverTime;
};
using LPTRACKMOUSEEVENT = TRACKMOUSEEVENT*;

struct MONITORINFO
{
    DWORD cbSize;
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags;
};
using LPMONITORINFO = MONITORINFO*;

struct OSVERSIONINFO
{
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128];
};
using LPOSVERSIONINFO = OSVERSIONINFO*;

struct STYLESTRUCT
{
    DWORD styleOld;
    DWORD styleNew;
};

// As on Win32, the caller sets length to the structure's size before use.
struct WINDOWPLACEMENT
{
    UINT length;
    UINT flags;
    UINT showCmd;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
};

// The step through DWORD prevents sign extension where WPARAM has 64 bits: with a high word of
// 0x8000 the value stays 0x80000000 instead of filling the upper half with ones.
#define MAKEWPARAM(l, h) static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(l, h)))
#define MAKELPARAM(l, h) static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(l, h)))
#define MAKELRESULT(l, h) static_cast<LRESULT>(static_cast<DWORD>(MAKELONG(l, h)))
// Signed client coordinates packed in an lParam.
#define GET_X_LPARAM(lp) static_cast<int>(static_cast<SHORT>(LOWORD(lp)))
// The SHORT cast keeps coordinates left of or above the client area negative: a high word of
// 0xFFFB gives -5, not 65531.
#define GET_Y_LPARAM(lp) static_cast<int>(static_cast<SHORT>(HIWORD(lp)))
// Signed, since the wheel turns both ways: 0xFF88 is -120.
#define GET_WHEEL_DELTA_WPARAM(wp) static_cast<SHORT>(HIWORD(wp))
#define GET_KEYSTATE_WPARAM(wp) LOWORD(wp)
// Stores the number in the pointer itself, cut to 16 bits, so the result must never be read as a
// string.
#define MAKEINTRESOURCE(i) reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i)))
// Tells such a number from a real name by the bits above the low 16 being zero; a null pointer
// passes too.
#define IS_INTRESOURCE(p) ((reinterpret_cast<ULONG_PTR>(p) >> 16) == 0)
