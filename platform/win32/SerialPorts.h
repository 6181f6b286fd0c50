#pragma once

// The serial ports of this PC, as the system lists them, for the program's port lists and its
// port indexes. Read from sysfs; nothing is opened.

#include "platform/core/String.h"

#include <vector>

// /dev paths: the /sys/class/tty entries ttyS<n> whose "type" is not 0 (a UART is there), then
// ttyUSB<n>, then ttyACM<n>, each kind by ascending number. Then, once, the path that
// TORVELLAN_SIMULATED_PORT names when it is a character device (the logger simulator's
// pseudo-terminal); real ports keep their indexes ahead of it.
std::vector<CString> AfxGetSerialPortPaths();

// Tests: the folder read in place of /sys/class/tty; empty puts the real one back.
void AfxSetSerialSysfsRoot(const CString& root);
