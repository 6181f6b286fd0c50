#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

class CException;

// Small functions the application's subsystems share; none keeps state. Those that need
// windows are in widgets/WindowUtilities.h.

// (a + b / 2) / b with C division, or 0 when b is 0 or less.
int RoundedDivide(int a, int b);

// TRUE when the status of the path can be read: a file or a folder. The path is taken whole,
// however long.
BOOL FileExists(const CString& strPath);
BOOL FileExists(LPCTSTR pszPath);
// TRUE when the path names a folder.
BOOL DirectoryExists(const CString& strPath);
BOOL DirectoryExists(LPCTSTR pszPath);

// `text`, then a blank line and the system's reason as the framework words `cause` (nothing
// when it names none): a file's message alone did not say whether the file was read-only, its
// folder refused it or the disk was full.
CString WithSystemReason(const CString& text, const CException& cause);

// The text for an error code of ShellExecute (codes 32 and below).
void ShellExecuteErrorText(int nCode, CString& strText);

// Parses hexadecimal digits (0-9, A-F, a-f) into nValue. An empty text gives FALSE and leaves
// nValue alone. Otherwise nValue is rebuilt from the last digit backwards; a character that
// is no digit stops it with FALSE, nValue then holding the digits to its right. Only the last
// eight digits count: the value wraps in 32 bits, so "FFFFFFFF" gives -1.
BOOL HexTextToInt(LPCTSTR pszText, int& nValue);
