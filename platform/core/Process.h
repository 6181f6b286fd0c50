#pragma once

// The running program as the system describes it: the executable's path and the command line it
// was started with. The program entry records the command line; tests replace both.

#include "platform/core/String.h"
#include "platform/core/Types.h"

struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE;

// hModule nullptr (the executable): its absolute path, links resolved. Returns the characters
// copied without the terminating zero; a path that does not fit is cut to nSize - 1 characters,
// the result is nSize and the last error ERROR_INSUFFICIENT_BUFFER, as the system does. Any
// other module, or no path to be had: 0 with the last error set.
DWORD GetModuleFileName(HMODULE hModule, LPSTR lpFilename, DWORD nSize);

// The running process's id, as the system numbers processes.
DWORD GetCurrentProcessId();

// The arguments joined by single blanks, the program path first, without quotes (the shell has
// removed them). Until the program entry records its arguments, the process's own.
LPSTR GetCommandLine();

// The program entry records argv here; tests give a command line of their own.
void AfxSetCommandLine(int argc, const char* const* argv);
// Tests: the path GetModuleFileName reports; an empty path gives the real one back.
void AfxSetModuleFileName(const CString& path);
