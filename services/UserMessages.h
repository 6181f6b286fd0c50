#pragma once

// The program's private window messages and document hints: the one definition of these names
// for every library. All count from WM_APP (0x8000); the same numbers serve as window messages
// and as document hints, told apart by how they travel.

#include "platform/core/Types.h"

// Window messages: name, then what travels in wParam; lParam.
constexpr UINT UM_COMBO_SELECTION = 0x8000;        // combo's message code; the chosen value
constexpr UINT UM_RELAY_TO_VIEW = 0x8001;          // a message; that message's wParam
constexpr UINT UM_BROADCAST = 0x8002;              // a message; that message's wParam
constexpr UINT UM_SELECT_ANALYSIS = 0x8004;        // analysis command id, 0xFFFF current;
                                                   // 0, or a view's kAnalysisRefused...
constexpr UINT UM_BUCKET_SIZE = 0x8005;            // parameter value; 0 or 1
constexpr UINT UM_ZOOM = 0x8006;                   // parameter value; 0 or 1
constexpr UINT UM_LP_PERIOD = 0x8007;              // parameter value; 0 or 1
constexpr UINT UM_LP_DAYS = 0x8008;                // parameter value; 0 or 1
constexpr UINT UM_LP_GRAPH_COLOR = 0x800A;         // 0; 0
constexpr UINT UM_PARAMETERS_CHANGED = 0x800D;     // CParametersForView*; 0 sent, 1 posted
constexpr UINT UM_CMD_START = 0x800E;              // logger command id 1..7; 0
constexpr UINT UM_CMD_END = 0x800F;                // logger command id; 0
constexpr UINT UM_CMD_ERR = 0x8010;                // logger command id; 1 when a status read or
                                                   // the wake-up before a write failed, else 0
constexpr UINT UM_CMD_PROGRESS = 0x8011;           // records read; total
constexpr UINT UM_HIDE_BARS = 0x8013;              // 0; 0
constexpr UINT UM_SHOW_BAR = 0x8014;               // 0; 0
constexpr UINT UM_DATA_INCONSISTENT = 0x8015;      // 0; 1 (relayed to a view)
constexpr UINT UM_RS_DAYS = 0x8016;                // the day filter; 0
constexpr UINT UM_RS_PERIOD = 0x8018;              // major-period id, -1 for all; 0 or 1
constexpr UINT UM_RATE_SCHEDULE_CHANGED = 0x8019;  // 0; CRateSchedule* or 0
constexpr UINT UM_TS_GRAPH_COLOR = 0x801A;         // 0; 0
constexpr UINT UM_GRAPH_COLOR = 0x801B;            // 0; 0
constexpr UINT UM_PROGRESS_STEP = 0x801C;          // percent done 0..100; 0
constexpr UINT UM_FILE_SELECTION = 0x801E;         // CFileSelectionList*; 0
constexpr UINT UM_NEW_LOGGER_DATA = 0x801F;        // 0; CLoggerData* (the sender keeps it)
constexpr UINT UM_CSV_IMPORT_DONE = 0x8021;        // 0x8021; 1
constexpr UINT UM_SECOND_INSTANCE = 0x8022;        // 1 when started with "AutoLaunch"; 0
constexpr UINT UM_SHOW_MESSAGE = 0x806A;           // a string-table id; 0

// Why a view handed its analysis back to the Summary (UM_SELECT_ANALYSIS's lParam): it could
// use none of the data, or the data were too short for the chosen time step.
constexpr LPARAM kAnalysisRefusedData = 1;
constexpr LPARAM kAnalysisRefusedStep = 2;

// Thread message to the UI thread: 2 when the logger firmware thread ends; a value of it.
constexpr UINT UM_PROGRAMMING_THREAD = 0x8064;

// Document hints: the hint number of an update of all views, no sender view, no hint object.
constexpr LPARAM HINT_LOAD_COST_CHANGED = 0x8009;
constexpr LPARAM HINT_DESCRIPTION_CHANGED = 0x800B;
constexpr LPARAM HINT_DATA_EXTRACTED = 0x8012;
constexpr LPARAM HINT_FILE_LIST_CHANGED = 0x801D;
constexpr LPARAM HINT_TITLE_CHANGED = 0x8020;
