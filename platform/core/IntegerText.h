#pragma once

#include "platform/core/Types.h"

// Integer readers for the text the program parses itself: style descriptions, profile entries,
// times, tool options. They read as the 32-bit atol and strtoul of the Windows C runtime do,
// in the C locale whatever the process locale: blanks, a sign, decimal digits. A value past its
// type's range stops at the limit instead of wrapping, and the caller learns that it did.
struct CIntegerRead
{
    int nChars = 0;          // characters read, blanks and sign included; 0 when no digit came
    bool bStopped = false;   // the value stopped at a limit of its type
};

// LONG_MIN … LONG_MAX of a 32-bit LONG.
LONG ReadLongText(const char* text, CIntegerRead* read = nullptr);

// 0 … 4,294,967,295; a minus sign negates modulo 2^32 as strtoul does ("-1" is 4,294,967,295).
DWORD ReadDWordText(const char* text, CIntegerRead* read = nullptr);

// The whole text is one number of the type, blanks around it allowed, nothing stopped at a
// limit: what an option or a settings value must be before it is used.
bool ReadWholeLong(const char* text, LONG& value);

// 0 … 15 for a hexadecimal digit of either case, -1 for any other character.
int HexDigitValue(char c);

// Reads up to maxCount numbers one after another, as a scanf format of "%ld %ld …" does: each
// after optional blanks, stopping at the first that is not there. Returns how many were read.
int ReadLongSequence(const char* text, LONG* values, int maxCount);
