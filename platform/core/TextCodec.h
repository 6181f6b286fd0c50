#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

#include <cstddef>
#include <vector>

// The one codec between in-memory text (UTF-8) and the bytes of external formats: data files,
// archives, schedules and the logger's wire. Files made by the Windows program hold
// Windows-1252; text that has a Windows-1252 form is written in it, so such a file re-saves
// to the same bytes, and other text is written as UTF-8.

// Valid UTF-8 stays UTF-8; anything else is Windows-1252, whose five undefined bytes 0x81,
// 0x8D, 0x8F, 0x90 and 0x9D become U+0081, U+008D, U+008F, U+0090 and U+009D. Every byte is
// decoded, NUL included: callers of fixed-width fields cut at the NUL first.
CString FileTextDecode(const BYTE* bytes, std::size_t count);

// Windows-1252 when every character has a Windows-1252 form (U+0081 and the other four map
// back to their bytes), else the UTF-8 bytes unchanged. Bytes of the text that are not valid
// UTF-8 count as Windows-1252 bytes already. Windows-1252 bytes that would decode as other
// UTF-8 text ("Ã©" is C3 A9, which reads as "é") are written in UTF-8 instead.
std::vector<BYTE> FileTextEncode(const CString& text);

// The written form cut to at most maxBytes without splitting a character. The form is chosen
// for the text that fits, so the cut keeps as many characters as either form allows. What is
// written decodes to a prefix of the text and encodes back to the same bytes.
std::vector<BYTE> FileTextEncode(const CString& text, std::size_t maxBytes);

// Whether every byte is below 0x80: such text is its own written form.
bool IsAsciiText(const char* text, std::size_t count);

// The in-memory text cut to at most maxBytes of UTF-8 without splitting a character.
CString Utf8CutToBytes(const CString& text, std::size_t maxBytes);

// Length of the well-formed UTF-8 sequence at bytes (1 to 4), or 0 when the bytes there do not
// start one (stray continuation byte, overlong form, surrogate, past U+10FFFF, cut short).
std::size_t Utf8ValidSequenceLength(const BYTE* bytes, std::size_t count);
bool IsValidUtf8(const BYTE* bytes, std::size_t count);
bool IsValidUtf8(const CString& text);

// How far to step over the character at text, never 0 while bytes remain: a whole valid
// sequence, or a single byte that is not part of one. This is where the design steps over a
// lead byte and its trail byte.
std::size_t Utf8CharLength(const char* text, std::size_t available);
// The sequence length a lead byte announces (2 to 4); 1 for ASCII and for bytes that cannot
// lead a sequence.
int Utf8SequenceLength(BYTE lead);
// TRUE for bytes that start a multi-byte sequence: the counterpart of a double-byte lead byte.
bool IsUtf8LeadByte(BYTE byte);

// The Unicode character of a Windows-1252 byte (the five undefined bytes map to the C1
// controls of the same value).
char32_t Windows1252ToUnicode(BYTE byte);
// The Windows-1252 byte of a character, or -1 when it has none.
int UnicodeToWindows1252(char32_t codePoint);
