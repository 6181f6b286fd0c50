#pragma once

// Resource ids of the program: the numbers are the design's own, so strings, dialogs, menus
// and commands keep the ids the rest of the code and the settings refer to.

// The framework's own commands, window ids and strings.
#include "platform/ui/FrameworkIds.h"
// The framework's data-exchange prompts.
#include "platform/ui/DataExchange.h"

// The main frame and the data-file document type.
#define IDR_MAINFRAME                   128
#define IDR_TORVANEX_TYPE               129

// Transition records, the data check and the data set.
#define IDS_STATE_INVALID               1006
#define IDS_STATE_WAS_ON                1007
#define IDS_STATE_TURNED_ON             1008
#define IDS_STATE_WAS_OFF               1009
#define IDS_STATE_TURNED_OFF            1010
#define IDS_DAY_SUN                     1094
#define IDS_DAY_MON                     1095
#define IDS_DAY_TUE                     1096
#define IDS_DAY_WED                     1097
#define IDS_DAY_THU                     1098
#define IDS_DAY_FRI                     1099
#define IDS_DAY_SAT                     1100
#define IDS_DATA_DISCONTINUITY          1124
#define IDS_STATUS_INVALID_STATE        1125
#define IDS_STATUS_SEQUENTIAL_STATES    1126
#define IDS_STATUS_INVALID_TIME         1127
#define IDS_STATUS_INCONSISTENT_DATA    1134
#define IDS_STATUS_NO_ERROR             1209
#define IDS_STATUS_TOO_FEW_RECORDS      1210
#define IDS_STATUS_UNKNOWN_ERROR        1211
#define IDS_STATUS_BAD_DATE_RANGE       1213
#define IDS_DATA_ERROR_RECORD           1287
#define IDS_STATUS_CORRUPT_TIME         1291
// Ours, not the design's: shown when a save is refused because the 16-bit record count of a
// data file cannot hold the data set.
#define IDS_TOO_MANY_RECORDS            9001

// Ours, not the design's: texts the application object shows, which the design wrote in place.
#define IDS_INSTANCE_EVENT_FAILED       9101
#define IDS_INI_OPEN_ERROR              9102
#define IDS_INI_WRITE_ERROR             9103
#define IDS_USB_CABLE_CONNECTED         9104
#define IDS_USB_CABLE_IS_CONNECTED      9105
#define IDS_USB_HID_CABLE_IS_CONNECTED  9106
#define IDS_LOGGER_CONNECTED            9107
#define IDS_NO_LOGGER_CONNECTED         9108
#define IDS_RATE_SCHEDULE_NONE          9109

// Logger communication.
#define IDS_LOGGER_COMM_ERROR           1107
#define IDS_INVALID_TIMESTAMP           1232
#define IDS_USB_LOGGER_COMM_ERROR       1293
#define IDS_CABLE_FIRMWARE_UNREADABLE   1316
#define IDS_INVALID_MAX_RECORD_COUNT    1317
#define IDS_SERIAL_CHECKSUM_ERROR       1318

// Printing (the framework's).
#define AFX_IDP_FAILED_TO_START_PRINT   0xF106
