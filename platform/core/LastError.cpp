/*
 * Holds one error code per thread, ERROR_SUCCESS until that thread sets another.
 */
#include "platform/core/LastError.h"

namespace {

thread_local DWORD t_lastError = ERROR_SUCCESS;

} // namespace

void SetLastError(DWORD dwErrCode)
{
    t_lastError = dwErrCode;
}

DWORD GetLastError()
{
    return t_lastError;
}
