#pragma once

// The system's text for an error code, as the program shows it after a failed call.

#include "platform/core/Types.h"

#include <cstdarg>

#define FORMAT_MESSAGE_ALLOCATE_BUFFER 0x00000100
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200
#define FORMAT_MESSAGE_FROM_STRING 0x00000400
#define FORMAT_MESSAGE_FROM_HMODULE 0x00000800
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000
#define FORMAT_MESSAGE_ARGUMENT_ARRAY 0x00002000
#define FORMAT_MESSAGE_MAX_WIDTH_MASK 0x000000FF

#define LANG_NEUTRAL 0x00
#define SUBLANG_DEFAULT 0x01
#define MAKELANGID(p, s) ((static_cast<WORD>(s) << 10) | static_cast<WORD>(p))

// FORMAT_MESSAGE_FROM_SYSTEM only (IGNORE_INSERTS accepted; the texts here have no inserts but
// 317's, which stay as written): the system's English text for every error code the platform
// layer reports and the COM results it names, ended by CR LF, whatever the language asked for.
// Returns its length without the zero; 0 with the last error ERROR_MR_MID_NOT_FOUND for a code
// without text, ERROR_INSUFFICIENT_BUFFER when nSize cannot hold it and the zero,
// ERROR_INVALID_PARAMETER for another source or an allocated buffer.
DWORD FormatMessage(DWORD dwFlags, LPCVOID lpSource, DWORD dwMessageId, DWORD dwLanguageId,
                    LPSTR lpBuffer, DWORD nSize, va_list* Arguments);
