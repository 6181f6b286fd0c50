#pragma once

class ILoggerCable;

// The USB debug command's EEPROM viewer: asks for an address with the hex-address dialog,
// reads 32 bytes of the cable's EEPROM there and shows them in a box with OK and Cancel, until
// the address is left empty or the box is cancelled. On the user-interface thread. It lives
// here rather than with the cable object because it needs the dialogs of this library.
void ShowEEPROMValues(ILoggerCable* cable);
