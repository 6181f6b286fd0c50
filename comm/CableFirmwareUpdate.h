#pragma once

#include "platform/core/Types.h"

class ILoggerCable;

// The HID cable's firmware update: its EEPROM rewritten from an image file, block by block
// with a read-back of each, the boot header's first five bytes held back as 0xFF and written
// last, so a cable cut off half-way is never booted from a half-written image.

// Result codes of a firmware update.
constexpr int kFirmwareUpdateDone = 10;
constexpr int kFirmwareUpdateUnexpected = 20;
constexpr int kFirmwareUpdateFileUnreadable = 24;
constexpr int kFirmwareUpdateFileInvalid = 25;
constexpr int kFirmwareUpdateSendFailed = 26;
constexpr int kFirmwareUpdateVerifyFailed = 29;

// The image is read whole before the cable is touched. Beyond this it would reach the
// cable's serial number.
constexpr int kCableImageMaxBytes = 0x1FC0;

// Writes the image at `path` to the cable's EEPROM: 10 done; 24 the file did not open or a
// read failed; 25 the image is empty, shorter than the 8-byte boot header, does not start with
// its marker 0xB2 or would reach the serial number; 26 a write or read-back command failed;
// 29 a block or the header read back wrong three times. 24 and 25 come before any write.
// The cable waits run to their end whatever the calling thread's cancel token says; the
// boxes still honour it.
int WriteCommCableEEPROMOverHID(ILoggerCable* cable, const char* path);

// The write above under the warning window; 20 for any cable but the HID cable (kind 1),
// before anything moves. Called on the UI thread, it keeps the warning painted (after showing
// it and after each block) with the paint-only pump; the write counts as a firmware write.
int UpdateCommCableFirmware(int cableKind, ILoggerCable* cable, const char* path);

// The cable object's part once the cable is known to be there: the update, a 250 ms pause
// after success, the report of the outcome. TRUE when the update completed.
BOOL RunCommCableFirmwareDownload(ILoggerCable* cable, const char* path);

// The paint-only pump the update calls on the UI thread (by default AfxPumpPaintOnly); tests
// put a counter in. Returns the one replaced.
using CablePaintPump = void (*)();
CablePaintPump SetCableUpdatePaintPump(CablePaintPump pump);
