#pragma once

#include "platform/core/Types.h"

class ILoggerCable;
class IUsbCableHost;

// A logger's firmware written from an Intel HEX load file over the HID cable: the file is read
// and checked first, then the program memory is erased and verified, the blocks written under
// the programming voltage, the cable found again, the logger's clock set to the PC's time and
// its data memory cleared. The run has a thread of its own; the starter keeps the user
// interface alive meanwhile and shows the progress window.

// Result codes of a run (11 exists only inside it).
constexpr int kLoggerRunDone = 10;
constexpr int kLoggerRunBlockWritten = 11;
constexpr int kLoggerRunCancelledLoading = 12;
constexpr int kLoggerRunCancelledAfterLoading = 13;
constexpr int kLoggerRunCableLost = 20;
constexpr int kLoggerRunFileUnreadable = 24;
constexpr int kLoggerRunFileInvalid = 25;
constexpr int kLoggerRunSendFailed = 26;
constexpr int kLoggerRunEraseUnreadable = 27;
constexpr int kLoggerRunClockNotSet = 30;
constexpr int kLoggerRunNotErased = 31;
constexpr int kLoggerRunDataNotCleared = 32;
constexpr int kLoggerRunVoltageOnFailed = 33;
constexpr int kLoggerRunVoltageOffFailed = 34;

// Starts the run on the user-interface thread and pumps its messages until the run has ended,
// the main window disabled meanwhile; the run counts as a firmware write. 1 when the run ended
// with 10, else -1 (also when it did not start). The host's programming error keeps the first
// failure recorded during the run, or else the run's code. A cable other than the HID cable is
// refused with 20 before anything reaches it. `exitCode`, when given, gets the run's own code
// (0 when no run started).
int DownloadFirmwareToLogger(ILoggerCable* cable, IUsbCableHost* host, const char* path,
                             int mode, BOOL retry, int* exitCode = nullptr);
