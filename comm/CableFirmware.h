#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

// The Communication Cable's firmware version as the program reads it: a letter, then a
// two-digit number ("P12").

// TRUE when the cable's firmware reads logger memory with 3-byte addresses: the letter,
// upper-cased, is P or later and the number (characters 2-3, leading digits) is at least 1.
BOOL ParseFirmwareVersion(const CString& version);

// The notice that the driver cable cannot be updated and cannot serve newer loggers: shown
// when forced (the cable firmware command), else once a run (it suppresses the cable offer).
void ShowUnsupportedCommCableNotice(BOOL forced);
