#pragma once

// The common dialogs of the framework: file open and save (with the framework's filter strings
// and multi-select), colour (with custom colours shared program-wide), font, and the folder
// chooser. Each dialog object fills a Win32 structure and DoModal hands it to the UI services,
// which show the Qt dialog (or, in tests, answer from a script) and rewrite the structure on
// OK as the system does. The caller owns the dialog object; it lives for one DoModal.

#include "platform/core/Object.h"
#include "platform/core/String.h"
#include "platform/ui/gdi/WinDef.h"
#include "platform/ui/gdi/WinGdi.h"

#include <string>
#include <vector>

class CWnd;
class CDC;

// OPENFILENAME flags.
#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_ALLOWMULTISELECT 0x00000200
#define OFN_EXTENSIONDIFFERENT 0x00000400
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_CREATEPROMPT 0x00002000
#define OFN_NOREADONLYRETURN 0x00008000
#define OFN_EXPLORER 0x00080000
#define OFN_ENABLESIZING 0x00800000

// CHOOSECOLOR flags.
#define CC_RGBINIT 0x00000001
#define CC_FULLOPEN 0x00000002
#define CC_PREVENTFULLOPEN 0x00000004
#define CC_SHOWHELP 0x00000008
#define CC_ENABLEHOOK 0x00000010
#define CC_SOLIDCOLOR 0x00000080
#define CC_ANYCOLOR 0x00000100

// CHOOSEFONT flags.
#define CF_SCREENFONTS 0x00000001
#define CF_PRINTERFONTS 0x00000002
#define CF_BOTH 0x00000003
#define CF_SHOWHELP 0x00000004
#define CF_ENABLEHOOK 0x00000008
#define CF_INITTOLOGFONTSTRUCT 0x00000040
#define CF_EFFECTS 0x00000100
#define CF_APPLY 0x00000200
#define CF_NOVECTORFONTS 0x00000800
#define CF_LIMITSIZE 0x00002000
#define CF_FORCEFONTEXIST 0x00010000
#define CF_TTONLY 0x00040000

// CommDlgExtendedError codes.
#define CDERR_GENERALCODES 0x0000
#define FNERR_BUFFERTOOSMALL 0x3003

// lpstrFilter holds pairs of zero-terminated texts (a name, then its patterns separated by ';'),
// ending in an empty text. lpstrFile is the caller's buffer of nMaxFile characters: the initial
// name going in; on OK the full path or, for several files with OFN_ALLOWMULTISELECT, the folder,
// a zero, and each name followed by a zero, then one more zero. nFilterIndex counts from 1.
struct OPENFILENAME
{
    DWORD lStructSize = sizeof(OPENFILENAME);
    HWND hwndOwner = nullptr;
    HINSTANCE hInstance = nullptr;
    LPCSTR lpstrFilter = nullptr;
    LPSTR lpstrCustomFilter = nullptr;
    DWORD nMaxCustFilter = 0;
    DWORD nFilterIndex = 0;
    LPSTR lpstrFile = nullptr;
    DWORD nMaxFile = 0;
    LPSTR lpstrFileTitle = nullptr;
    DWORD nMaxFileTitle = 0;
    LPCSTR lpstrInitialDir = nullptr;
    LPCSTR lpstrTitle = nullptr;
    DWORD Flags = 0;
    WORD nFileOffset = 0;
    WORD nFileExtension = 0;
    LPCSTR lpstrDefExt = nullptr;
    LPARAM lCustData = 0;
    void* lpfnHook = nullptr;
    LPCSTR lpTemplateName = nullptr;
};
using LPOPENFILENAME = OPENFILENAME*;

// lpCustColors points at 16 colours that the dialog shows and may change.
struct CHOOSECOLOR
{
    DWORD lStructSize = sizeof(CHOOSECOLOR);
    HWND hwndOwner = nullptr;
    HWND hInstance = nullptr;
    COLORREF rgbResult = 0;
    COLORREF* lpCustColors = nullptr;
    DWORD Flags = 0;
    LPARAM lCustData = 0;
    void* lpfnHook = nullptr;
    LPCSTR lpTemplateName = nullptr;
    // Ours: the dialog's title, the system's when nullptr. The system's dialog has no such
    // field; its callers retitled it from a hook, which this dialog does not run.
    LPCSTR lpszTitle = nullptr;
};

// iPointSize in tenths of a point; lpLogFont is read with CF_INITTOLOGFONTSTRUCT and written
// on OK.
struct CHOOSEFONT
{
    DWORD lStructSize = sizeof(CHOOSEFONT);
    HWND hwndOwner = nullptr;
    HDC hDC = nullptr;
    LPLOGFONT lpLogFont = nullptr;
    INT iPointSize = 0;
    DWORD Flags = 0;
    COLORREF rgbColors = 0;
    LPARAM lCustData = 0;
    void* lpfnHook = nullptr;
    LPCSTR lpTemplateName = nullptr;
    HINSTANCE hInstance = nullptr;
    LPSTR lpszStyle = nullptr;
    WORD nFontType = 0;
    INT nSizeMin = 0;
    INT nSizeMax = 0;
};

// The calling thread's reason for the last dialog that ended without OK (0 for a cancel).
DWORD CommDlgExtendedError();
void AfxSetCommDlgExtendedError(DWORD error);

// The pairs of a filter (name, patterns).
struct CFileFilter
{
    CString name;
    CString patterns;
};
std::vector<CFileFilter> AfxParseFileFilter(LPCSTR lpstrFilter);
// A filter's patterns as the Qt dialog takes them: separated by blanks, with "*.*" as "*",
// which shows every file as on Windows (Qt's "*.*" would hide names without a dot).
CString AfxFileDialogPatterns(const CString& patterns);

// Writes chosen paths into ofn as the system does on OK: a name without an extension takes
// lpstrDefExt; nFileOffset, nFileExtension, lpstrFileTitle and nFilterIndex (when not 0) are set.
// IDOK; IDCANCEL with FNERR_BUFFERTOOSMALL (and the needed size in the buffer's first two bytes,
// when it has them) when lpstrFile is too small, or with 0 for an empty list. The UI services
// use it.
int AfxCompleteFileDialog(OPENFILENAME& ofn, const std::vector<CString>& paths,
                          DWORD nFilterIndex);

// The Qt dialogs the real UI services show, on the UI thread. IDOK or IDCANCEL.
int AfxShowQtFileDialog(OPENFILENAME& ofn, BOOL bOpenFileDialog);
int AfxShowQtFolderDialog(HWND hWndOwner, const CString& title, CString& folder);
int AfxShowQtColorDialog(CHOOSECOLOR& cc);
int AfxShowQtFontDialog(CHOOSEFONT& cf);

// The folder chooser: starts in `initialFolder` (the working folder when empty); on OK puts the
// chosen folder's path into `folder` and returns TRUE, else empties it and returns FALSE.
BOOL AfxBrowseForFolder(HWND hWndOwner, const CString& title, const CString& initialFolder,
                        CString& folder);
