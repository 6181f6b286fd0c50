#pragma once

#include "services/UserMessages.h"
#include "platform/core/Types.h"

// String-table ids of the logger communication's messages. The texts live in the program's
// string table; its private window messages (UM_CMD_*, UM_SHOW_MESSAGE) are the program's.
constexpr UINT kIdsLoggerCommError = 1107;      // "Error: An error occurred while attempting..."
constexpr UINT kIdsInvalidTimestamp = 1232;     // present-state record could not be built
constexpr UINT kIdsUsbLoggerCommError = 1293;
constexpr UINT kIdsNoCommCable = 1294;
constexpr UINT kIdsNoLoggerOnUsbCable = 1295;
constexpr UINT kIdsNoLoggerOnCable = 1299;
constexpr UINT kIdsCableFirmwareUnreadable = 1316;
constexpr UINT kIdsInvalidMaxRecordCount = 1317;
constexpr UINT kIdsSerialChecksumError = 1318;
