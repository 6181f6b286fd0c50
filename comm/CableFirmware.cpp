/*
 * Reads a cable's version text to tell whether it takes long logger addresses.
 */
#include "comm/CableFirmware.h"

#include <cctype>

BOOL ParseFirmwareVersion(const CString& version)
{
    const char* text = version.GetString();
    if (text[0] == '\0')
        return FALSE;
    const int letter = std::toupper(static_cast<unsigned char>(text[0]));
    int number = 0;
    // "P12" gives 12; a lone "P" stops at the terminator and fails with 0.
    for (int i = 1; i <= 2 && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        number = number * 10 + (text[i] - '0');
    return letter >= 'P' && number >= 1 ? TRUE : FALSE;
}
