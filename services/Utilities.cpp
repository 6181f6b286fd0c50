/*
 * Collects stateless helpers for rounding, error texts, path checks and hexadecimal parsing. The
 * CString forms of the path checks pass on to the pointer forms, which hold the actual tests. Both
 * stat the path at the moment of the call, so an answer can be outdated by the time a caller acts
 * on it.
 */
#include "services/Utilities.h"

#include "platform/core/FileException.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstring>

int RoundedDivide(int a, int b)
{
    // Adding half the divisor rounds to nearest for a of 0 or more: 7 and 2 give (7 + 1) / 2 = 4,
    // while 4 and 3 give (4 + 1) / 3 = 1.
    if (b <= 0)
        return 0;
    // Summed in 64 bits: a + b / 2 overflowed int for totals near 2^31.
    return static_cast<int>((std::int64_t{a} + b / 2) / b);
}

CString WithSystemReason(const CString& text, const CException& cause)
{
    // A file exception without a cause would say "No error occurred".
    if (const auto* file = dynamic_cast<const CFileException*>(&cause);
        file != nullptr && file->m_cause == CFileException::none)
        return text;
    // FALSE and an empty buffer both mean there is no reason to show; returning here avoids a
    // message ending in blank lines.
    char reason[512] = "";
    if (!cause.GetErrorMessage(reason, sizeof reason) || reason[0] == '\0')
        return text;
    CString withReason = text;
    withReason += "\n\n";
    withReason += reason;
    return withReason;
}

BOOL FileExists(const CString& strPath)
{
    return FileExists(strPath.GetString());
}

BOOL FileExists(LPCTSTR pszPath)
{
    // The whole path: a copy cut to 260 characters could name another file that exists.
    struct stat status {};
    // Symbolic links are followed, so a link whose target is gone counts as missing. The null test
    // must stay in front of the call.
    return pszPath != nullptr && ::stat(pszPath, &status) == 0 ? TRUE : FALSE;
}

BOOL DirectoryExists(const CString& strPath)
{
    return DirectoryExists(strPath.GetString());
}

BOOL DirectoryExists(LPCTSTR pszPath)
{
    struct stat status {};
    return pszPath != nullptr && ::stat(pszPath, &status) == 0 && S_ISDIR(status.st_mode)
               ? TRUE
               : FALSE;
}

// A code without its own case, such as 1 or 33, gets the general text, so strText is replaced on
// every path.
void ShellExecuteErrorText(int nCode, CString& strText)
{
    switch (nCode) {
    case 0:
        strText = "The operating system is out of memory or resources.";
        break;
    case 2:
        strText = "The specified file was not found.";
        break;
    case 3:
        strText = "The specified path was not found.";
        break;
    case 5:
        strText = "The operating system denied access to the specified file.";
        break;
    case 8:
        strText = "There was not enough memory to complete the operation.";
        break;
    case 11:
        strText = "The .exe file is invalid (non-Microsoft Win32 .exe or error in .exe image).";
        break;
    case 26:
        strText = "A sharing violation occurred.";
        break;
    case 27:
        strText = "The file name association is incomplete or invalid.";
        break;
    case 28:
        strText = "The DDE transaction could not be completed because the request timed out.";
        break;
    case 29:
        strText = "The DDE transaction failed.";
        break;
    case 30:
        strText = "The Dynamic Data Exchange (DDE) transaction could not be completed\n"
                  "because other DDE transactions were being processed.";
        break;
    case 31:
        strText = "There is no application associated with the given file name extension.";
        break;
    case 32:
        strText = "The specified dynamic-link library (DLL) was not found.";
        break;
    default:
        strText = "Unknown ShellExecute error.";
        break;
    }
}

BOOL HexTextToInt(LPCTSTR pszText, int& nValue)
{
    if (pszText == nullptr || *pszText == '\0')
        return FALSE;
    // Unsigned, so that digits past the eighth wrap instead of overflowing a signed int.
    std::uint32_t value = 0;
    // After eight digits the weight has wrapped to 0, since 16 to the 8th is 2 to the 32nd.
    // Further digits add nothing but are still checked.
    std::uint32_t weight = 1;
    BOOL complete = TRUE;
    // From the right, "1F" adds 15 * 1 and then 1 * 16, giving 31. "1G2" adds 2 and stops at the
    // G.
    for (std::size_t i = std::strlen(pszText); i-- > 0; weight *= 16) {
        const char ch = pszText[i];
        std::uint32_t digit = 0;
        if (ch >= '0' && ch <= '9')
            digit = static_cast<std::uint32_t>(ch - '0');
        else if (ch >= 'A' && ch <= 'F')
            digit = static_cast<std::uint32_t>(ch - 'A' + 10);
        else if (ch >= 'a' && ch <= 'f')
            digit = static_cast<std::uint32_t>(ch - 'a' + 10);
        else {
            complete = FALSE;
            break;
        }
        value += digit * weight;
    }
    nValue = static_cast<int>(value);
    return complete;
}
