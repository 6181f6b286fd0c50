#pragma once

// The clipboard: formats are global memory blocks that the clipboard owns once they are set.
// Content set in this process stays here, all formats with their handles, and is offered to
// the desktop's clipboard when the clipboard is closed; content another program placed there
// is read back into blocks. Only one window holds the clipboard open at a time. UI thread only.

#include "platform/core/String.h"
#include "platform/ui/window/WinUser.h"

// Opens the clipboard for a window (NULL: for the calling code). FALSE (ERROR_ACCESS_DENIED)
// while another window holds it open; TRUE again for the window that holds it.
BOOL OpenClipboard(HWND hWndNewOwner);
// Closes it and, when it was written, offers the content to the desktop.
BOOL CloseClipboard();
// Frees every format and makes the opening window the owner. The clipboard must be open. The
// owner before, when there is one, gets WM_DESTROYCLIPBOARD first; it gets the message too
// when another program takes the clipboard.
BOOL EmptyClipboard();
// Puts a global memory block under a format and takes ownership of it: the clipboard frees it
// when the format is replaced or the clipboard emptied. The clipboard need not be emptied
// first; other formats stay. Returns hMem, or NULL when the clipboard is not open
// (ERROR_CLIPBOARD_NOT_OPEN) or hMem is not a live block (ERROR_INVALID_HANDLE). Deliberate:
// delayed rendering (a NULL hMem) is refused with ERROR_INVALID_PARAMETER.
HANDLE SetClipboardData(UINT uFormat, HANDLE hMem);
// The block under a format, owned by the clipboard (valid until its content changes); CF_TEXT
// and CF_OEMTEXT stand in for each other. The clipboard must be open.
HANDLE GetClipboardData(UINT uFormat);
BOOL IsClipboardFormatAvailable(UINT format);
// The formats in the order they were set, the synthesised text format last; 0 at the end.
UINT EnumClipboardFormats(UINT format);
int CountClipboardFormats();
HWND GetOpenClipboardWindow();
HWND GetClipboardOwner();

// One id at 0xC000 or above per name, whatever its case; names share the ids of
// RegisterWindowMessage, as on the design's platform. 0 for an empty name.
UINT RegisterClipboardFormat(LPCSTR lpszFormat);
inline UINT RegisterClipboardFormatA(LPCSTR lpszFormat)
{
    return RegisterClipboardFormat(lpszFormat);
}
// The name a registered format was first registered with; 0 for predefined formats.
int GetClipboardFormatName(UINT format, LPSTR lpszFormatName, int cchMaxCount);

// The desktop clipboard's MIME type of a format: "text/plain" for the text formats (UTF-8),
// a type carrying the name for registered formats, empty for formats that stay in process.
CString AfxClipboardFormatMimeType(UINT format);
