#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

// Text search for find and replace in UTF-8 cell texts.

// The locale's upper case of a text (LCMapString): may change its byte length ("ß" is "SS").
// ASCII letters alone when no locale service answers.
CString GXUpperCaseText(const CString& text);

// Looks for `search` in `text` from byte `from` on; returns the byte position of the match in
// `text` and its length there in nMatchLength, or -1. With bCase FALSE, `search` is already in
// upper case (GXUpperCaseText) and each character of `text` is upper-cased on its own, so a
// match always starts and ends on whole characters of `text` and its span there is exact even
// where a character's upper case has another byte length. An empty search matches at `from`.
int GXFindTextIn(const CString& text, const CString& search, BOOL bCase, int from,
                 int& nMatchLength);
