#pragma once

// The serial ports of the PC as one comma-separated text, for the PC Setup port list and for
// turning a saved port index into a port name.

#include "platform/core/String.h"

// The system's serial ports in its order (platform/win32/SerialPorts.h: UARTs, USB adapters,
// ACM devices, then the simulator's port), joined by "," ("/dev/ttyS0,/dev/ttyUSB0"), and
// their number. Both start empty. Returns 1; reading the list cannot fail here, a PC without
// ports gives an empty list and 0.
int EnumSerialPorts(CString& strPortList, int& nPortCount);
