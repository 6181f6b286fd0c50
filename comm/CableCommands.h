#pragma once

#include "platform/core/Types.h"

// The command bytes the Communication Cable itself answers (HID reports and the driver
// cable's vendor requests), as against the logger commands it carries.
constexpr BYTE CMD_CC_READ_TOU_MEM = 0x31;
constexpr BYTE CMD_CC_TOU_ERASE_MEM = 0x34;
constexpr BYTE CMD_CC_PROG_VOLTAGE_ON = 0x38;
constexpr BYTE CMD_CC_PROG_VOLTAGE_OFF = 0x39;
constexpr BYTE CMD_CC_READ_EEPROM = 0x41;
constexpr BYTE CMD_CC_WRITE_EEPROM = 0x42;
constexpr BYTE CMD_CC_GET_VERSION = 0x44;
