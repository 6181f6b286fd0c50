#pragma once

// The window system's character classes and case mapping for wide (UTF-16) characters, after
// the Unicode character database. A lone surrogate is neither letter nor digit and keeps its
// case; a character beyond U+FFFF cannot be asked for by one WCHAR.

#include "platform/core/Types.h"

// TRUE for a letter (a Unicode letter of any category).
BOOL IsCharAlphaW(WCHAR ch);

// TRUE for a letter or a decimal digit of any script.
BOOL IsCharAlphaNumericW(WCHAR ch);

// Convert cchLength characters in place to upper or lower case, one character for one (a
// mapping that would change the length, as German sharp s to "SS", leaves the character as it
// is). A surrogate pair converts as the one character it makes. Return the number of
// characters processed, 0 for a null buffer.
DWORD CharUpperBuffW(WCHAR* lpsz, DWORD cchLength);
DWORD CharLowerBuffW(WCHAR* lpsz, DWORD cchLength);
