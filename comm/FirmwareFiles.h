#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

// The firmware files beside the program and the boxes that report a firmware update.
//
// Versioned names end in a letter, two digits, "0" and the extension: "B_T120.hex" is logger
// firmware T12, "VARNcommcable_P120.iic" cable firmware P12. The unversioned defaults
// ("VIZ.hex", "VARNcommcableHID.iic") count as present but carry no version.

constexpr int kFirmwareKindCable = 1;
constexpr int kFirmwareKindLogger = 2;

// Whether the program folder holds any ".hex" file (any case), the default included. `letter`
// and `number` describe the newest versioned file ('T'), else stay a blank and 0; `fileName`
// (the name only) is set only when one exists. Of two equal versions the name first in byte
// order wins.
BOOL FindNewestLoggerFirmwareFile(BYTE* letter, int* number, CString* fileName);
// The same for ".iic" files and the letter 'P'.
BOOL FindNewestCommCableFirmwareFile(BYTE* letter, int* number, CString* fileName);

// A firmware file's path in the program folder.
CString ProgramFolderFile(const CString& fileName);

// TRUE when the version (a letter, then a two-digit number) is older than the letter and
// number of a file; the letters compare as unsigned bytes. An empty version is older than
// every versioned file.
BOOL IsFirmwareOlder(BYTE versionLetter, int versionNumber, BYTE fileLetter, int fileNumber);
// The number of a version's characters 2-3, as far as they are digits.
int FirmwareVersionNumber(const CString& version);

// Reports the end of a firmware update for the cable (kind 1, `code` the update's result) or
// the logger (kind 2, the application's programming error gives the reason). Code 10 shows
// nothing; a path that names no file says the file was not found.
void ShowFirmwareUpdateError(int kind, int code, const CString& path);
