#pragma once

// The calling thread's last error, as the design's platform keeps it: functions that fail set
// a code and return their failure value; callers that care read it with GetLastError. Each
// thread has its own code, so a worker's failure never shows on the UI thread.

#include "platform/core/Types.h"

void SetLastError(DWORD dwErrCode);
DWORD GetLastError();

// The codes the platform layer reports, with the design platform's values.
#define ERROR_SUCCESS 0
#define NO_ERROR 0
#define ERROR_FILE_NOT_FOUND 2
#define ERROR_ACCESS_DENIED 5
#define ERROR_INVALID_HANDLE 6
#define ERROR_NOT_ENOUGH_MEMORY 8
#define ERROR_INVALID_PARAMETER 87
#define ERROR_INSUFFICIENT_BUFFER 122
#define ERROR_MOD_NOT_FOUND 126
#define ERROR_PROC_NOT_FOUND 127
#define ERROR_NOT_LOCKED 158
#define ERROR_MR_MID_NOT_FOUND 317
#define ERROR_INVALID_FLAGS 1004
#define ERROR_INVALID_WINDOW_HANDLE 1400
#define ERROR_CLASS_ALREADY_EXISTS 1410
#define ERROR_CLASS_DOES_NOT_EXIST 1411
#define ERROR_CLIPBOARD_NOT_OPEN 1418
#define ERROR_INVALID_THREAD_ID 1444
#define ERROR_TIMEOUT 1460
