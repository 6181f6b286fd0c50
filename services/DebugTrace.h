#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

// The developers' trace of the communication and firmware code: one time-stamped line per call,
// "Torvellan(HH:MM:SS:mmm) message", appended to "ODSLogFile<program folder's name>.txt" in the
// user's runtime folder ($XDG_RUNTIME_DIR, else the cache folder). Nothing is written unless
// the switch is on or a call is forced, and nothing in the program turns the switch on. Worker
// threads trace too: every call is safe from any thread.

// printf-style, not forced. At most the first 110 bytes of the format are used (never cutting
// a conversion or a character in two); a line feed ends the message.
void ODSLog(LPCTSTR lpszFormat, ...) __attribute__((format(printf, 1, 2)));
// A single text as the format, with no arguments: "%%" gives "%", and any other conversion is
// written as it stands instead of reading an argument that was never passed.
void ODSLog(const CString& strText);

// The text unchanged (no format, no cut), as one line; not forced or forced.
void ODSLogString(const CString& strText);
void ODSLogStringForced(const CString& strText);

// The common writer: nothing unless the switch is on or bForce is set.
void ODSLogWrite(LPCTSTR lpszFormat, BOOL bForce, ...) __attribute__((format(printf, 1, 3)));

// The process-wide switch, off at start.
void ODSLogOn();
void ODSLogOff();
BOOL ODSLogIsOn();

// Where the file goes (an empty text: the default user folder) and the program folder whose
// last name ends the file name (empty: the executable's folder). Changing either starts a new
// file with the next line, as the first line of a run does. For the application object and
// tests.
void ODSLogSetFolder(const CString& strFolder);
void ODSLogSetProgramFolder(const CString& strFolder);
