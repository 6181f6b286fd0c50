#pragma once

#include "platform/core/String.h"

// Digit counting and searching over the currency edit's text, where the digits are '0' to '9'
// and everything else (symbol, signs, separators, pads) is skipped. Positions are byte indexes.

// How many digits the text holds.
int CountDigits(const CString& text);
// Every character a digit; an empty text counts as all digits.
bool IsAllDigits(const CString& text);
// Position of the digit with 0-based index n (a negative n: the first digit); -1 when the
// text has no such digit.
int FindNthDigit(const CString& text, int n);
// Digits before a position (0 for a position below 1).
int CountDigitsBefore(const CString& text, int position);
// Index of the last digit before a position: digits before it minus 1, and 0 for a position
// below 2.
int LastDigitIndexBefore(const CString& text, int position);
// Removes every non-digit, or every occurrence of one character; returns how many went.
int RemoveNonDigits(CString& text);
int RemoveChar(CString& text, char c);
