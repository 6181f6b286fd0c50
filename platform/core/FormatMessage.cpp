/*
 * Looks up an error code in a fixed table and copies its text, a line end and a zero into the
 * caller's buffer. The arguments are checked first, then the table is scanned, then the size is
 * compared, so every failure returns 0 with the last error set and leaves the buffer untouched.
 */
#include "platform/core/FormatMessage.h"

#include "platform/core/LastError.h"

#include <cstring>

namespace {

struct SystemText
{
    // Unsigned, so COM results with the top bit set, such as 0x80004005, compare equal to the id
    // passed in.
    DWORD code;
    // Kept without a line end, which FormatMessage adds and counts.
    const char* text;
};

// The codes of LastError.h and the platform's own (ERROR_GEN_FAILURE, the registry's), in the
// system's English wording.
constexpr SystemText kSystemTexts[] = {
    {0, "The operation completed successfully."},
    {2, "The system cannot find the file specified."},
    {5, "Access is denied."},
    {6, "The handle is invalid."},
    {8, "Not enough memory resources are available to process this command."},
    {31, "A device attached to the system is not functioning."},
    {87, "The parameter is incorrect."},
    {122, "The data area passed to a system call is too small."},
    {126, "The specified module could not be found."},
    {127, "The specified procedure could not be found."},
    {158, "The segment is already unlocked."},
    {170, "The requested resource is in use."},
    {183, "Cannot create a file when that file already exists."},
    {234, "More data is available."},
    {259, "No more data is available."},
    {317, "The system cannot find message text for message number 0x%1 in the message file for "
          "%2."},
    {995, "The I/O operation has been aborted because of either a thread exit or an "
          "application request."},
    {1010, "The configuration registry key is invalid."},
    {1013, "The configuration registry key could not be written."},
    {1018, "Illegal operation attempted on a registry key that has been marked for deletion."},
    {1117, "The request could not be performed because of an I/O device error."},
    {1167, "The device is not connected."},
    {1400, "Invalid window handle."},
    {1410, "Class already exists."},
    {1411, "Class does not exist."},
    {1418, "Thread does not have a clipboard open."},
    {1444, "Invalid thread identifier."},
    {1460, "This operation returned because the timeout period expired."},
    {1814, "The specified resource name cannot be found in the image file."},
    // COM results.
    {0x80004001u, "Not implemented"},
    {0x80004002u, "No such interface supported"},
    {0x80004003u, "Invalid pointer"},
    {0x80004005u, "Unspecified error"},
    {0x8000FFFFu, "Catastrophic failure"},
    {0x80040154u, "Class not registered"},
    {0x800401D0u, "OpenClipboard Failed"},
    {0x8007000Eu, "Not enough memory resources are available to complete this operation."},
    {0x80070057u, "The parameter is incorrect."},
};

} // namespace

DWORD FormatMessage(DWORD dwFlags, LPCVOID, DWORD dwMessageId, DWORD, LPSTR lpBuffer, DWORD nSize,
                    va_list*)
{
    constexpr DWORD kRefused = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_STRING |
                               FORMAT_MESSAGE_FROM_HMODULE;
    // FROM_SYSTEM must be set and no refused flag may join it: FROM_SYSTEM with FROM_HMODULE fails
    // here rather than falling back to the table. Other flags have no effect.
    if ((dwFlags & FORMAT_MESSAGE_FROM_SYSTEM) == 0 || (dwFlags & kRefused) != 0 ||
        lpBuffer == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    for (const SystemText& entry : kSystemTexts) {
        if (entry.code != dwMessageId)
            continue;
        const std::size_t length = std::strlen(entry.text) + 2;    // CR LF
        // length counts the CR LF but not the zero, hence the extra 1. "Access is denied." has 17
        // characters, so length is 19 and nSize must be at least 20.
        if (length + 1 > nSize) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        std::memcpy(lpBuffer, entry.text, length - 2);
        // Three bytes: CR, LF and the literal's own zero, which ends the string.
        std::memcpy(lpBuffer + length - 2, "\r\n", 3);
        return static_cast<DWORD>(length);
    }
    // Reached only when no entry matched, since a match returns from inside the loop.
    SetLastError(ERROR_MR_MID_NOT_FOUND);
    return 0;
}
