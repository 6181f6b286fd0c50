#pragma once

#include "platform/core/Types.h"

// String-table ids of the logger communication's messages and its private window messages.
// The texts live in the program's string table.
constexpr UINT kIdsLoggerCommError = 1107;      // "Error: An error occurred while attempting..."
constexpr UINT kIdsInvalidTimestamp = 1232;     // present-state record could not be built
constexpr UINT kIdsUsbLoggerCommError = 1293;
constexpr UINT kIdsCableFirmwareUnreadable = 1316;
constexpr UINT kIdsInvalidMaxRecordCount = 1317;
constexpr UINT kIdsSerialChecksumError = 1318;

constexpr UINT UM_CMD_START = 0x800E;
constexpr UINT UM_CMD_END = 0x800F;
constexpr UINT UM_CMD_ERR = 0x8010;
constexpr UINT UM_CMD_PROGRESS = 0x8011;
constexpr UINT UM_SHOW_MESSAGE = 0x806A;
