#pragma once

// Shell services: open a document or address with the desktop's program for it (xdg-open
// through Qt), and show a text file in a read-only viewer window of the program itself, which
// stands in for the external editor the program starts to show its lists and can close again.
// UI thread only. Tests install an opener so that nothing is ever launched.

#include "platform/core/String.h"
#include "platform/core/Types.h"

#include <functional>

struct HWND__;
using HWND = HWND__*;
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;

#ifndef ERROR_FILE_NOT_FOUND
#define ERROR_FILE_NOT_FOUND 2
#endif

// ShellExecute's error codes (a result of 32 or less is one of these).
#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_SHARE 26
#define SE_ERR_ASSOCINCOMPLETE 27
#define SE_ERR_DDETIMEOUT 28
#define SE_ERR_DDEFAIL 29
#define SE_ERR_DDEBUSY 30
#define SE_ERR_NOASSOC 31
#define SE_ERR_DLLNOTFOUND 32

// SHGetFolderPath's folders and results. MAX_PATH (260) bytes are written at most.
#define CSIDL_PERSONAL 0x0005    // the user's documents
#define CSIDL_PROFILE 0x0028     // the user's home
#define CSIDL_FLAG_CREATE 0x8000
#ifndef S_OK
#define S_OK static_cast<HRESULT>(0)
#endif
#ifndef E_FAIL
#define E_FAIL static_cast<HRESULT>(0x80004005)
#endif
#ifndef E_INVALIDARG
#define E_INVALIDARG static_cast<HRESULT>(0x80070057)
#endif

// CSIDL_PERSONAL: the desktop's documents folder (XDG_DOCUMENTS_DIR of the user's
// user-dirs.dirs) when it exists, else the home folder; CSIDL_PROFILE: the home folder ($HOME,
// else the user's entry in the password database). S_OK with the path, without a trailing "/";
// E_INVALIDARG for another folder, E_FAIL when no home is known or the path does not fit.
HRESULT SHGetFolderPath(HWND hwnd, int csidl, HANDLE hToken, DWORD dwFlags, LPSTR pszPath);

// Opens lpFile with the "open" verb (NULL means "open"; "explore" opens a folder): an address
// with a scheme ("https://...", "mailto:...") as it stands, anything else as a local file,
// relative to lpDirectory when given. A path written with backslashes that does not exist as
// written is tried with slashes. Returns a value above 32 on success; SE_ERR_FNF for a missing
// file, SE_ERR_PNF for a missing folder, SE_ERR_NOASSOC when the desktop has no program for it
// or the verb is another. Parameters and show command do not apply to a document.
HINSTANCE ShellExecute(HWND hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters,
                       LPCSTR lpDirectory, INT nShowCmd);

// What hands a resolved target (an absolute path or an address) to the desktop; TRUE when the
// desktop took it. Installing one (empty: the desktop again) returns the one replaced.
using ShellOpener = std::function<BOOL(const CString& target, BOOL isAddress)>;
ShellOpener AfxSetShellOpener(ShellOpener opener);

// Shows the text file in a new read-only viewer window at the given place (pixels), at least
// the given size and larger where its lines need it, within the screen, and returns its id; 0,
// with the last error set (ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED), when the file cannot be
// read. The text is decoded as the program's text files are (UTF-8, else
// Windows-1252); CR LF and LF line ends both show as lines.
DWORD AfxShowTextViewer(const CString& path, int x, int y, int cx, int cy);
// Closes a viewer; FALSE when it is not open (never shown, or closed by the user already).
BOOL AfxCloseTextViewer(DWORD viewerId);
BOOL AfxIsTextViewerOpen(DWORD viewerId);
// The text a viewer shows and its window title (the file's name), for checks; empty when closed.
CString AfxGetTextViewerText(DWORD viewerId);
CString AfxGetTextViewerTitle(DWORD viewerId);
// Its window's place on the screen (pixels), for checks; FALSE when closed.
BOOL AfxGetTextViewerPlace(DWORD viewerId, int& x, int& y, int& cx, int& cy);
