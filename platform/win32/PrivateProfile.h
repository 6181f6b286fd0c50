#pragma once

// Initialisation files ("[section]" lines, then "key=value" lines; ';' starts a comment) with the
// Win32 profile functions. The application object uses them for its profile when no registry key
// is set; the "Windows profile" functions read and write "win.ini". A file name without a folder
// is found in the settings folder (AfxGetSettingsFolder), as the system finds it in the Windows
// folder; a name with a folder is used as given. Sections and keys compare without regard to
// ASCII case. Writes keep every other line, comment and line-end style of the file and replace
// it through a temporary file, so a failed write leaves it whole.

#include "platform/core/Types.h"

#include <cstddef>

// A NULL section lists the sections, a NULL key the keys of the section: each name followed by
// a zero, the list by one more. A value has its surrounding blanks and one pair of matching
// quotes removed; a missing one gives the default (NULL: empty) without its trailing blanks.
// Returns the characters copied, not counting the terminating zero; a text cut to fit gives
// nSize - 1, a cut list nSize - 2.
DWORD GetPrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                              LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName);
// The value's leading number (decimal, or hexadecimal after "0x"); nDefault when the key is
// missing, 0 when the value does not start with a number.
UINT GetPrivateProfileInt(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName);
// Sets a key (creating the file and section as needed); a NULL key deletes the section, a NULL
// text the key. FALSE, with the last error set, when the file cannot be written, or is there
// but cannot be read (a folder, a read error): writing it would lose every line it holds. Such
// a file reads as empty.
BOOL WritePrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString,
                               LPCSTR lpFileName);

DWORD GetProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                       LPSTR lpReturnedString, DWORD nSize);
UINT GetProfileInt(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault);
BOOL WriteProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString);

// Holds an initialisation file in memory: until let go (text NULL), the functions above read
// these bytes, with the same reader, and write back into them instead of the file of that
// name. For profile text that does not come from the disk, and for the fuzzer, which hands
// the reader thousands of files a second.
void AfxHoldPrivateProfile(LPCSTR lpFileName, const char* text, std::size_t size);
