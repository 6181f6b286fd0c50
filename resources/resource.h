#pragma once

// Resource ids of the program: the numbers are the design's own, so strings, dialogs, menus
// and commands keep the ids the rest of the code and the settings refer to.

// The framework's own commands, window ids and strings.
#include "platform/ui/window/FrameworkIds.h"
// The framework's data-exchange prompts.
#include "platform/ui/framework/DataExchange.h"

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
#define IDS_STATUS_SHORTER_THAN_STEP    1341
// The data document: titles, combining, the data-error list.
#define IDS_DATA_TRUNCATED              1128
#define IDS_UNSAVED                     1192
#define IDS_COMBINED_DATA_FILE          1195
#define IDS_ALREADY_COMBINED            1197
#define IDS_FILE_NOT_READ               1198
#define IDS_SKIP_FILE                   1199
#define IDS_RANGE_NOT_INTERSECTING      1201
#define IDS_SELECT_FILES_TO_COMBINE     1203
#define IDS_NO_DATA_COMBINED            1206
#define IDS_DATA_FILE_NOT_USED          1212
#define IDS_COMBINED_LOAD_NOT_EDITABLE  1243
#define IDS_COMBINED_NOT_BY_RECORD      1247
#define IDS_FILE_IS_OPEN                1272
#define IDS_DATA_ERRORS_TITLE           1280
#define IDS_NO_VIEWER                   1281
#define IDS_DATA_DISCONTINUITIES_FOLLOW 1286
#define IDS_DATA_ERRORS_CAPTION         1288
#define IDS_VIEW_ERRORS_QUESTION        1289
// The data document's commands.
#define ID_EDIT_FILE_DESCRIPTION        32808
#define ID_EXTRACT_BY_RECORD_NUMBER     32827
#define ID_EXTRACT_BY_DATE              32828
// Ours, not the design's: shown when a save is refused because the 16-bit record count of a
// data file cannot hold the data set.
#define IDS_TOO_MANY_RECORDS            9001
// Ours: shown when the files chosen at once do not fit the file dialog's name buffer.
#define IDS_TOO_MANY_FILES              9002
// Ours: the caption and the messages of a refused or doubtful record edit, which the design
// wrote in place.
#define IDS_EDIT_ERROR_CAPTION          9003
#define IDS_EDIT_STATE_INVALID          9004
#define IDS_EDIT_DATE_INVALID           9005
#define IDS_EDIT_TIME_INVALID           9006
#define IDS_EDIT_LATER_THAN_NEXT        9007
#define IDS_EDIT_SAME_STATE_AS_NEXT     9008
#define IDS_EDIT_EARLIER_THAN_PREVIOUS  9009
#define IDS_EDIT_SAME_STATE_AS_PREVIOUS 9010
// Ours: shown when a data file ends inside its record block (the file, the records that
// arrived, the records its header announces), and when a save is refused because a record is
// invalid (its number, the file).
#define IDS_FILE_CUT_SHORT              9011
#define IDS_INVALID_RECORD_NOT_SAVED    9012
// Ours: an open refused on the file's bytes (the file): damaged or cut short before its
// records, or no data file at all (empty, or a version no data file has).
#define IDS_FILE_DAMAGED                9013
#define IDS_NOT_A_DATA_FILE             9014
// Ours: the data-error list could not be written (the list's path); the system's reason
// follows.
#define IDS_DATA_ERRORS_NOT_WRITTEN     9015
// Ours: a save of the settings store failed (the settings folder).
#define IDS_SETTINGS_NOT_SAVED          9016
// Ours: a view's Save As whose view was closed or replaced under its file dialog (the name
// chosen): the export it was to write cannot be made.
#define IDS_SAVE_AS_VIEW_CLOSED         9031

// CSV import and export of transition data: the header labels, the progress titles and the
// import's messages.
#define IDS_CSV_ERROR_READING           1014
#define IDS_CSV_ON_TIME_SINCE_RESET     1064
#define IDS_CSV_COULD_NOT_OPEN_FILE     1105
#define IDS_EXPORT_TRANSITION_DATA      1255
#define IDS_CSV_SERIAL_NUMBER           1274
#define IDS_CSV_DESCRIPTION             1275
#define IDS_CSV_CONNECTED_LOAD          1276
#define IDS_CSV_LOGGER_RESET            1277
#define IDS_CSV_IMPORT_FAILED           1279
#define IDS_CSV_HEADER_MISSING          1284
#define IDS_CSV_ENERGY_COST             1308
#define IDS_CSV_TOTAL_TIME_SINCE_RESET  1309
// Ours, not the design's: the import's messages that the design wrote in place, and two of
// its own (a file too large for a data file, a target that cannot be replaced).
#define IDS_CSV_READ_ERROR              9401
#define IDS_CSV_HEADER_COUNT            9402
#define IDS_CSV_TIME_SERIES_DATA        9403
#define IDS_CSV_UNKNOWN_DATA            9404
#define IDS_CSV_LOAD_PROFILE_DATA       9405
#define IDS_CSV_LINE_INVALID            9406
#define IDS_CSV_TIME_INVALID            9407
#define IDS_CSV_TOO_MANY_RECORDS        9408
#define IDS_CSV_TARGET_NOT_REPLACED     9409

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
// A settings file the store refused at its reading: the file, then why (one of the four
// below, with its figures, or the system's cause of a file that could not be read).
#define IDS_SETTINGS_REFUSED            9120
#define IDS_SETTINGS_REFUSED_SIZE       9121
#define IDS_SETTINGS_REFUSED_ENTRIES    9122
#define IDS_SETTINGS_REFUSED_KEY_PATH   9123
#define IDS_SETTINGS_REFUSED_LINE       9124
// A save the store refused for its own limits: the file, then the limit (one of the two
// below, with its figure).
#define IDS_SETTINGS_FULL               9125
#define IDS_SETTINGS_FULL_SIZE          9126
#define IDS_SETTINGS_FULL_ENTRIES       9127
// A save whose new file is in place but whose folder the disk did not confirm: the reason.
#define IDS_SETTINGS_NOT_SYNCED         9128

// Ours, not the design's: messages of the graph views, which the design wrote in place.
#define IDS_GRAPH_ATTRIB_OPEN_ERROR     9501
#define IDS_GRAPH_ATTRIB_WRITE_ERROR    9502
#define IDS_GRAPH_COPY_FAILED           9503

// Graph views: names, messages, the title dialog and the graphs' context menu.
#define IDS_GRAPH_NO_NAME               32809
#define IDS_LESS_THAN_A_WEEK            1157
#define IDS_LESS_THAN_A_MONTH           1158
#define IDS_EXPORT_WRITE_ERROR          1188
#define IDS_PARTIAL_SAVE_REFUSED        1238
#define IDS_PERCENT_OF_MAX_KW           1248
#define IDS_RETURNING_TO_SUMMARY        1290
#define IDD_GRAPH_TITLE                 178
#define IDR_GRAPH_POPUPS                179
#define IDC_GRAPH_REPORT_NAME           1258
#define IDC_GRAPH_FILE_DESCRIPTION      1259
#define IDC_GRAPH_SHOW_DATE_RANGE       1260
#define IDC_GRAPH_SHOW_REPORT_NAME      1261
#define ID_EDIT_GRAPH_TITLE             32842
#define ID_SELECT_GRAPH_COLOR           32843
#define ID_ON_TIME_COLOR_PARTIAL        32844
#define ID_ON_TIME_COLOR_FULL           32845
#define ID_EDIT_RATE_SCHEDULE           32824

// The data-file dialogs: combining, removing members, extracting, the description and the
// load and cost entries.
#define IDS_NONE                        1079
#define IDS_DESCRIPTION_BLANK           1164
#define IDS_DISCARD_EXTRACT_CHANGES     1179
#define IDS_EXTRACT_BAD_START           1180
#define IDS_EXTRACT_BAD_END             1181
#define IDS_EXTRACT_START_OUTSIDE       1182
#define IDS_EXTRACT_END_OUTSIDE         1183
#define IDS_EXTRACT_START_NOT_BEFORE    1184
#define IDS_EXTRACT_BY_DATE_IMPOSSIBLE  1185
#define IDS_RECORD_START_AFTER_END      1186
#define IDS_RECORD_END_PAST_FILE        1187
#define IDS_NOT_COMBINED                1194
#define IDS_NO_DATA_FILE_OPEN           1202
#define IDS_COMBINED_DESCRIPTION_PROMPT 1204
#define IDS_COMBINED_DESCRIPTION_TITLE  1205
#define IDS_NOTHING_SELECTED_TO_REMOVE  1214
// Ours, not the design's: a first record below 1 in the extract-by-record dialog.
#define IDS_RECORD_START_BELOW_ONE      9301
// Ours: the save question's name of a new combined file, with its members' names.
#define IDS_COMBINED_OF_MEMBERS         9311
// Ours: either extract command on a file without records.
#define IDS_EXTRACT_NO_RECORDS          9312

// Logger communication.
#define IDS_LOGGER_COMM_ERROR           1107
#define IDS_INVALID_TIMESTAMP           1232
#define IDS_USB_LOGGER_COMM_ERROR       1293
#define IDS_NO_COMM_CABLE               1294
#define IDS_NO_LOGGER_ON_USB_CABLE      1295
#define IDS_NO_LOGGER_ON_CABLE          1299
#define IDS_UPDATING_LOGGER_FIRMWARE    1296
#define IDS_UPDATING_LOGGER_FIRMWARE_NO_VERIFY 1297
#define IDS_UPDATING_LOGGER_FIRMWARE_RETRY 1324
#define IDS_CABLE_FIRMWARE_UNREADABLE   1316
#define IDS_INVALID_MAX_RECORD_COUNT    1317
#define IDS_SERIAL_CHECKSUM_ERROR       1318

// Analysis parameters: the labels of the parameter combo boxes.
#define IDS_BUCKET_5_MIN                1020
#define IDS_BUCKET_10_MIN               1021
#define IDS_BUCKET_15_MIN               1022
#define IDS_BUCKET_30_MIN               1023
#define IDS_BUCKET_1_HOUR               1024
#define IDS_BUCKET_1_DAY                1025
#define IDS_ZOOM_WEEK                   1030
#define IDS_ZOOM_MONTH                  1031
#define IDS_ANALYSIS_SUMMARY            1035
#define IDS_ANALYSIS_TRANSITIONS        1036
#define IDS_ANALYSIS_TS_DATA            1037
#define IDS_ANALYSIS_LP_DATA            1038
#define IDS_ANALYSIS_LP_GRAPH           1039
#define IDS_ANALYSIS_ON_TIME_GRAPH      1041
#define IDS_LP_PERIOD_DAILY             1043
#define IDS_LP_PERIOD_WEEKLY            1044
#define IDS_DAYS_ALL                    1051
#define IDS_DAYS_WEEKDAYS               1052
#define IDS_DAYS_WEEKENDS               1053
#define IDS_ANALYSIS_RS_GRAPH           1154
#define IDS_ANALYSIS_RS_SUMMARY         1155
#define IDS_ANALYSIS_TS_GRAPH           1225
#define IDS_BUCKET_1_MIN                1265
#define IDS_BUCKET_2_MIN                1266
#define IDS_BUCKET_20_MIN               1267
#define IDS_BUCKET_12_HOURS             1268

// The analysis tables: row labels, column headers, units and their messages.
#define IDS_TBL_DATA_FILE_NAME          1057
#define IDS_TBL_LOGGER_SERIAL           1058
#define IDS_TBL_DESCRIPTION             1059
#define IDS_TBL_LOGGER_RESET            1060
#define IDS_TBL_DATA_STARTS             1061
#define IDS_TBL_DATA_ENDS               1062
#define IDS_TBL_TOTAL_ELAPSED           1063
#define IDS_TBL_TURN_ONS                1065
#define IDS_TBL_PERCENT_ON              1066
#define IDS_TBL_TOTAL_ON_TIME           1067
#define IDS_TBL_AVERAGE_ON_TIME         1068
#define IDS_TBL_LONGEST_ON_TIME         1069
#define IDS_TBL_SHORTEST_ON_TIME        1070
#define IDS_TBL_TURN_OFFS               1071
#define IDS_TBL_PERCENT_OFF             1072
#define IDS_TBL_TOTAL_OFF_TIME          1073
#define IDS_TBL_AVERAGE_OFF_TIME        1074
#define IDS_TBL_LONGEST_OFF_TIME        1075
#define IDS_TBL_SHORTEST_OFF_TIME       1076
#define IDS_TBL_PERCENT_SIGN            1077
#define IDS_TBL_HOURS                   1078
#define IDS_TBL_UNDER_HUNDREDTH         1080
#define IDS_TBL_DATE                    1081
#define IDS_TBL_TIME                    1082
#define IDS_TBL_TRANSITION              1083
#define IDS_TBL_DAY                     1084
#define IDS_TBL_STARTING                1085
#define IDS_TBL_ENDING                  1086
#define IDS_TBL_KWH                     1123
#define IDS_TBL_SUMMARY_USES_ALL_DATA   1129
#define IDS_TBL_ELAPSED_SINCE_RESET     1142
#define IDS_EXPORT_TIME_SERIES_DATA     1189
#define IDS_TBL_PARTIAL_COMBINED        1207
#define IDS_TBL_KW                      1215
#define IDS_TBL_INCLUDED_FILES          1218
#define IDS_TBL_AVERAGE_ALL_ON          1219
#define IDS_TBL_AVERAGE_ALL_OFF         1220
#define IDS_TBL_CYCLES                  1221
#define IDS_TBL_PEAK_LOAD               1222
#define IDS_TBL_PEAK_15_MIN_LOAD        1223
#define IDS_RS_GAP_IN_ANALYSIS          1226
#define IDS_TBL_PERIOD_NAME             1229
#define IDS_TBL_PERIOD_DURATION         1230
#define IDS_TBL_PERIOD_ON_TIME          1231
#define IDS_TBL_PERIOD_PERCENT_ON       1233
#define IDS_TBL_PERIOD_PERCENT_OF_DATA 1234
#define IDS_TBL_PERIOD_OFF_TIME         1235
#define IDS_TBL_PERCENT_LOAD            1239
#define IDS_TBL_SUB_FILE                1240
#define IDS_TBL_CONNECTED_LOAD          1251
#define IDS_TBL_NO_LOAD_DEFINED         1252
#define IDS_TBL_AVERAGE_KW              1253
#define IDS_EXPORT_LOAD_PROFILE_DATA    1256
#define IDS_TBL_LOAD_NOT_USED           1282
#define IDS_TBL_ANNUAL_HOURS_ON         1302
#define IDS_TBL_CURRENT_RATE_SCHEDULE   1303
#define IDS_TBL_ENERGY_COST             1306
#define IDS_TBL_DATA_ELAPSED            1310
#define IDS_TBL_DATA_ON_TIME            1311
#define IDS_TBL_DATA_OFF_TIME           1312
#define IDS_TBL_PERCENT_ON_SINCE_RESET  1313
#define IDS_TBL_DATA_PERCENT_ON         1314
#define IDS_TBL_PERIOD_ENERGY_COST      1315

// Rate schedules: default names, the period list's first row and the editor's clash messages.
#define IDS_RS_DEFAULT_PERIOD           1026
#define IDS_RS_DEFAULT_NAME             1135
#define IDS_RS_MAJOR_NAME_EMPTY         1136
#define IDS_RS_NO_PERIOD_SELECTED       1137
#define IDS_RS_NO_MAJOR_FOR_MINOR       1152
#define IDS_RS_ROOT_NOT_DELETABLE       1153
#define IDS_RS_ALL_PERIODS              1156
#define IDS_RS_COLOR_USED               1161
#define IDS_RS_NAME_USED                1162
#define IDS_RS_HINT_MONTH               1166
#define IDS_RS_HINT_DAY                 1167
#define IDS_RS_HINT_HOUR                1169
#define IDS_RS_HINT_MINUTE              1170
#define IDS_RS_BAD_START_DATE           1172
#define IDS_RS_BAD_END_DATE             1173
#define IDS_RS_END_DATE_BEFORE_START    1174
#define IDS_RS_MINOR_UNKNOWN_ERROR      1175
#define IDS_RS_BAD_START_TIME           1176
#define IDS_RS_BAD_END_TIME             1177
#define IDS_RS_END_TIME_BEFORE_START    1178
#define IDS_RS_DISCARD_CHANGES          1216
#define IDS_RS_OVERLAP_IN_ANALYSIS      1227
#define IDS_RS_PROBLEM_UNIDENTIFIED     1217
#define IDS_RS_ROOT_NOT_EDITABLE        1242
// Ours, not the design's: the rate-schedule file messages, which the design wrote in place.
#define IDS_RS_FILE_CREATE_FAILED       9201
#define IDS_RS_FILE_OPEN_FAILED         9202
#define IDS_RS_FILE_DAMAGED             9205
#define IDS_RS_FILE_TOO_MANY_PERIODS    9241
// Ours: a schedule the settings store could not take; the store keeps the one before.
#define IDS_RS_NOT_STORED               9242
// Ours: the titles of the ".vrs" file dialogs, which the design left to the system ("Open").
#define IDS_RS_FILE_OPEN_TITLE          9203
#define IDS_RS_FILE_SAVE_TITLE          9204

// Shared windows and dialogs: titles of the folder chooser, colour and progress dialogs.
#define IDS_SELECT_DATA_FOLDER          1048
#define IDS_COLOR_MAJOR_PERIOD          1165
#define IDS_COLOR_LP_GRAPH              1191
#define IDS_COLOR_TS_GRAPH              1224
#define IDS_COLOR_ON_TIME_GRAPH         1159
#define IDS_COLOR_RS_GAP                1228
#define IDS_IMPORT_CSV_FILE             1278
// Ours, not the design's: the help opener's box and the text of an error code the system
// has no text for.
#define IDS_HELP_ERROR_CAPTION          9111
#define IDS_HELP_NO_PDF_READER          9112
#define IDS_HELP_OPEN_FAILED            9113
#define IDS_SYSTEM_ERROR_UNKNOWN        9114

// Dialogs and their controls. Labels and frames that no code addresses share the id the
// resource compiler gives them (-1 in a 16-bit item id).
#define IDC_STATIC                      0xFFFFu
#define IDD_RS_EDITOR                   152
#define IDD_RS_MAJOR_PERIOD             153
#define IDD_RS_MINOR_PERIOD             154
#define IDD_RS_ASK_DELETE_MAJOR         155
#define IDD_RS_ASK_DELETE_MINOR         156
#define IDD_PROGRESS                    165
#define IDD_RS_OVERLAP                  173
#define IDD_RS_GAP                      174
#define IDD_RS_GAP_COLOR                176
#define IDD_MODELESS_MESSAGE            188
#define IDD_NUMBER_ENTRY                190
#define IDD_DATE_RANGE                  222
#define IDD_KW                          135
#define IDD_DESCRIPTION_LINE            136
#define IDD_EXTRACT_BY_DATE             162
#define IDD_EXTRACT_BY_RECORD           163
#define IDD_ASK_SAVE_CHANGED_DATA       164
#define IDD_AGGREGATION_PROGRESS        166
#define IDD_AGGREGATION_DUPLICATE       167
#define IDD_AGGREGATION_ASK_CREATE      168
#define IDD_AGGREGATION_RANGE           169
#define IDD_ASK_REMOVE_FROM_AGGREGATION 170
#define IDD_ASK_DELETE_DATA_FILE        171
#define IDD_REMOVE_FROM_AGGREGATION     172
#define IDD_ASK_USE_OPEN_FILE           181
#define IDD_AGGREGATION_NO_KW           182
#define IDD_AGGREGATION_BAD_FILE        184
#define IDD_KWH_COST                    217
// Controls of the data-file dialogs.
#define IDC_SAVE_AS_BUTTON              3
#define IDC_DATA_TEXT                   1009
#define IDC_SERIAL_NUMBER               1010
#define IDC_RECORD_FILE_FIRST           1141
#define IDC_RECORD_FILE_LAST            1142
#define IDC_RECORD_NEW_FIRST            1143
#define IDC_RECORD_NEW_LAST             1144
#define IDC_DESCRIPTION_EDIT            1147
#define IDC_MEMBER_LIST                 1152
#define IDC_END_DATE_SPIN               1168
#define IDC_DESCRIPTION_TEXT            1177
#define IDC_START_DATE_SPIN             1182
#define IDC_START_TIME_SPIN             1184
#define IDC_END_TIME_SPIN               1185
#define IDC_DATE_FORMAT                 1203
#define IDC_TIME_FORMAT                 1204
#define IDC_START_MONTH                 1207
#define IDC_START_DAY                   1208
#define IDC_START_YEAR                  1209
#define IDC_START_DATE_SEP1             1210
#define IDC_START_DATE_RECT             1211
#define IDC_START_DATE_SEP2             1212
#define IDC_END_DATE_RECT               1213
#define IDC_END_MONTH                   1214
#define IDC_END_DAY                     1215
#define IDC_END_YEAR                    1216
#define IDC_END_DATE_SEP1               1217
#define IDC_END_DATE_SEP2               1218
#define IDC_START_TIME_RECT             1219
#define IDC_START_HOUR                  1220
#define IDC_START_MINUTE                1221
#define IDC_START_SECOND                1222
#define IDC_START_TIME_SEP1             1223
#define IDC_START_TIME_SEP2             1224
#define IDC_END_TIME_RECT               1225
#define IDC_END_HOUR                    1226
#define IDC_END_MINUTE                  1227
#define IDC_END_SECOND                  1228
#define IDC_END_TIME_SEP1               1229
#define IDC_END_TIME_SEP2               1230
#define IDC_FILE_ENDS                   1231
#define IDC_FILE_STARTS                 1232
#define IDC_START_MIDNIGHT              1233
#define IDC_END_MIDNIGHT                1234
#define IDC_RECORD_FIRST_SPIN           1235
#define IDC_RECORD_LAST_SPIN            1236
#define IDC_AGG_MESSAGE                 1240
#define IDC_AGG_SKIP_DUPLICATE          1241
#define IDC_AGG_DUPLICATE_NAME          1242
#define IDC_DESCRIPTION_PROMPT          1243
#define IDC_RANGE_END                   1244
#define IDC_RANGE_START                 1245
#define IDC_FILE_NAME                   1246
#define IDC_COMBINED_DELETE_LINE        1247
#define IDC_DONT_USE_OPEN_FILE          1261
#define IDC_DISK_LOAD                   1262
#define IDC_AGG_SET_LOAD                1263
#define IDC_AGG_NO_LOAD                 1264
#define IDC_AGG_VIEW_ERRORS             1277
#define IDC_AGG_TRUNCATION_TIME         1278
#define IDC_AGG_EXCLUDE_FILE            1279
#define IDC_RS_OVERLAP_FIRST            1009
#define IDC_RS_OVERLAP_SECOND           1010
#define IDC_RS_REPORT_DATE              1135
#define IDC_RS_REPORT_TIME              1136
#define IDC_RS_MINOR_TREE               1148
#define IDC_RS_TREE                     1148
#define IDC_RS_ADD_MAJOR                1149
#define IDC_RS_SELECT_COLOR             1150
#define IDC_RS_DELETE                   1150
#define IDC_RS_EDIT                     1151
#define IDC_RS_EDITOR_ADD_MINOR         1152
#define IDC_RS_ADD_MINOR                1153
#define IDC_RS_DELETE_MINOR             1154
#define IDC_RS_EDIT_MINOR               1155
#define IDC_RS_COLOR                    1158
#define IDC_RS_NAME                     1159
#define IDC_RS_DAY_TYPE                 1160
#define IDC_RS_MAJOR_NAME               1161
#define IDC_RS_END_DATE_SPIN            1168
#define IDC_RS_DELETE_MAJOR_NAME        1173
#define IDC_RS_DELETE_MINOR_TEXT        1174
#define IDC_RS_START_DATE_SPIN          1182
#define IDC_RS_START_TIME_SPIN          1184
#define IDC_RS_END_TIME_SPIN            1185
#define IDC_RS_START_DATE_1             1186
#define IDC_RS_START_DATE_2             1187
#define IDC_RS_START_DATE_SEP           1188
#define IDC_RS_END_DATE_1               1189
#define IDC_RS_END_DATE_2               1190
#define IDC_RS_END_DATE_SEP             1191
#define IDC_RS_START_TIME_1             1192
#define IDC_RS_START_TIME_2             1193
#define IDC_RS_START_TIME_SEP           1194
#define IDC_RS_END_TIME_1               1195
#define IDC_RS_END_TIME_2               1196
#define IDC_RS_END_TIME_SEP             1197
#define IDC_RS_END_DATE_HINT            1198
#define IDC_RS_START_DATE_HINT          1199
#define IDC_RS_START_TIME_HINT          1200
#define IDC_RS_END_TIME_HINT            1201
#define IDC_PROGRESS_BAR                1239
#define IDC_PROGRESS_TEXT               1240
#define IDC_RS_EDIT_FIRST               1248
#define IDC_RS_EDIT_SECOND              1249
#define IDC_RS_REPORT_DAYS              1250
#define IDC_RS_IGNORE                   1255
#define IDC_RS_OVERLAP_FIRST_COLOR      1256
#define IDC_RS_OVERLAP_SECOND_COLOR     1257
#define IDC_RS_COST                     1308
#define IDC_RS_SAVE_AS                  1310
#define IDC_NUMBER_ENTRY                1284
#define IDC_DATE_RANGE_TEXT             1287
#define IDC_MESSAGE_LINE1               1293
#define IDC_MESSAGE_LINE2               1294

// The child frame, its analyses and dialog bars, the placeholder views and PC Setup.
#define ID_PC_SETUP                     32777
#define ID_ANALYSIS_SUMMARY             32790
#define ID_ANALYSIS_TRANSITIONS         32791
#define ID_ANALYSIS_ON_TIME_GRAPH       32792
#define ID_ANALYSIS_LP_DATA             32793
#define ID_ANALYSIS_TS_DATA             32794
#define ID_ANALYSIS_TS_GRAPH            32795
#define ID_ANALYSIS_LP_GRAPH            32796
#define ID_ANALYSIS_RS_SUMMARY          32797
#define ID_ANALYSIS_RS_GRAPH            32798
#define ID_SET_CONNECTED_LOAD           32807
#define ID_ADD_DATA_FILES               32834
#define ID_REMOVE_DATA_FILES            32836
#define ID_CREATE_COMBINED_FILE         32837
#define ID_SET_KWH_COST                 32868
#define IDW_BAR_BUCKET_ZOOM             0xE8FA
#define IDW_BAR_RATE_SCHEDULE           0xE8FB
#define IDW_BAR_BLP                     0xE8FC
#define IDW_BAR_ZOOM                    0xE8FD
#define IDW_BAR_BUCKET                  0xE8FE
#define IDW_BAR_LOGGER                  0xE8FF
#define IDD_PC_SETUP                    112
#define IDD_BAR_BUCKET                  130
#define IDD_BAR_LOGGER                  131
#define IDD_BAR_BLP                     132
#define IDD_BAR_ZOOM                    134
#define IDD_BAR_RATE_SCHEDULE           160
#define IDD_BAR_BUCKET_ZOOM             175
#define IDC_BAR_ZOOM                    1000
#define IDC_BAR_BUCKET                  1001
#define IDC_BAR_ANALYSIS                1002
#define IDC_BAR_LP_PERIOD               1003
#define IDC_BAR_LP_DAYS                 1004
#define IDC_BAR_RS_PERIODS              1180
#define IDC_PCS_ANALYSIS                1002
#define IDC_PCS_BUCKET                  1004
#define IDC_PCS_ZOOM                    1005
#define IDC_PCS_LP_PERIOD               1006
#define IDC_PCS_LP_DAYS                 1007
#define IDC_PCS_DATA_FOLDER             1015
#define IDC_PCS_PORT                    1016
#define IDC_PCS_BROWSE                  1020
#define IDC_PCS_USB_LOGGER              1297
#define IDC_PCS_SERIAL_LOGGER           1298
#define IDS_ANALYSIS_ALREADY_ACTIVE     1046
#define IDS_PCS_DISCARD_CHANGES         1047
#define IDS_PCS_NO_DATA_FOLDER          1049
#define IDS_NOT_FOR_COMBINED_DATA       1208
// Ours, not the design's: the refused Browse choice with its caption, which the design wrote
// in place.
#define IDS_PCS_INVALID_FOLDER          9602
#define IDS_PCS_ERROR_CAPTION           9603

// The main frame: its menus (128 without a document, 129 with one), accelerators 128 and
// toolbars 128 (the frame's) and 129 (the same commands without separators: the menus' images).
// The logger commands.
#define ID_RETRIEVE_DATA                32771
#define ID_DISPLAY_LOGGER_STATUS        32772
#define ID_EDIT_LOGGER_DESCRIPTION      32774
#define ID_CLEAR_LOGGER_MEMORY          32775
#define ID_RETRIEVE_ALL_DATA            32776
#define ID_MANUALLY_SET_LOGGER_TIME     32780
#define ID_SYNCHRONIZE_TIME             32781
#define ID_INITIALIZE_LOGGER            32785
#define ID_SPECIAL_COUNTS               32787
#define ID_SET_SERIAL_NUMBER            32810
#define ID_QUICK_SETUP                  32875
// The cable and firmware commands (32873 has no menu item).
#define ID_WRITE_USB_LOGGER_DISPLAY     32851
#define ID_UPDATE_CABLE_FIRMWARE        32852
#define ID_ABOUT_CABLE                  32855
#define ID_USB_DEBUG_TESTS              32856
#define ID_ABOUT_LOGGER                 32857
#define ID_UPDATE_LOGGER_FIRMWARE       32858
#define ID_DISPLAY_CABLE_INFO           32860
#define ID_SET_CABLE_VID_AND_PID        32865
#define ID_SET_CABLE_SERIAL_NUMBER      32867
#define ID_CHECK_LOGGER_FIRMWARE        32873
// The file, import, export, rate-schedule and help commands. 32824 is also the rate-schedule
// graph's "Edit the Rate Schedule" (ID_EDIT_RATE_SCHEDULE).
#define ID_EXPORT_DATA_FILES            32778
#define ID_CLOSE_ALL                    32779
#define ID_ANALYSIS_LAST                32805
#define ID_CREATE_RATE_SCHEDULE         32824
#define ID_HELP_TOPICS                  32846
#define ID_IMPORT_CSV_FILE              32847
#define ID_OPEN_RATE_SCHEDULE           32869
#define ID_EDIT_RATE_SCHEDULE_FILE      32870
#define ID_SAVE_RATE_SCHEDULE_AS        32871
// The file commands' texts.
#define IDS_ASK_OPEN_DATA_FILE          1045
#define IDS_EXPORT_COMBINED             1257
#define IDS_EXPORT_SELECT_FILES         1259
#define IDS_EXPORT_NONE                 1260
#define IDS_EXPORT_ONE                  1261
#define IDS_EXPORT_COUNT                1262
#define IDS_EXPORT_MOST_RECENT          1263
#define IDS_EXPORT_FILE_IN_USE          1264
#define IDS_IMPORT_NOT_CSV              1269
#define IDS_IMPORT_TARGET_EXISTS        1270
#define IDS_IMPORT_CONVERTING           1271
#define IDS_COMBINED_SINGLE_FILE        1283
// Ours, not the design's: the commands' texts that the design wrote in place.
#define IDS_IMPORT_TARGET_NOT_LOG       9701
#define IDS_IMPORT_THREAD_FAILED        9702
#define IDS_IMPORT_OPEN_FAILED          9703
#define IDS_RS_NONE_OPEN                9704
#define IDS_RS_SAVE_AS_CAPTION          9705

// The logger operation, status and manual-clock dialogs.
#define IDD_LOGGER_STATUS               133
#define IDD_SET_TIME                    140
#define IDD_LOGGER_DESCRIPTION          142
#define IDD_RETRIEVE_DATA               147
#define IDD_RESET_COUNTS                148
#define IDD_INIT_LOGGER                 149
#define IDD_MANUAL_LOGGER_CLOCK         180
#define IDC_LOGGER_UPDATE               3
#define IDC_LOGGER_SERIAL_NUMBER        1001
#define IDC_LOGGER_DATE                 1002
#define IDC_LOGGER_TIME                 1003
#define IDC_LOGGER_STATUS_TEXT          1004
#define IDC_LOGGER_LAST_RESET           1005
#define IDC_LOGGER_ON_TIME              1006
#define IDC_LOGGER_DESCRIPTION          1007
#define IDC_LOGGER_RECORDS              1008
#define IDC_LOGGER_SERIAL_ENTRY         1008
#define IDC_LOGGER_PROGRESS             1009
#define IDC_LOGGER_SERIAL_DISPLAY       1121
#define IDC_SET_TIME_MONTH              1123
#define IDC_SET_TIME_DATE_SEP1          1124
#define IDC_SET_TIME_DAY                1125
#define IDC_SET_TIME_DATE_SEP2          1126
#define IDC_SET_TIME_YEAR               1127
#define IDC_SET_TIME_DATE_SPIN          1128
#define IDC_SET_TIME_HOUR               1129
#define IDC_SET_TIME_TIME_SEP1          1130
#define IDC_SET_TIME_MINUTE             1131
#define IDC_SET_TIME_TIME_SEP2          1132
#define IDC_SET_TIME_SECOND             1133
#define IDC_SET_TIME_TIME_SPIN          1134
#define IDC_RESET_COUNT                 1139
#define IDC_SWI_COUNT                   1141
#define IDC_LOGGER_RECORD_COUNT         1293
#define IDC_LOGGER_RECORD_COUNT_LABEL   1294
#define IDS_TIMER_NOT_AVAILABLE         1108
#define IDS_CLOCK_SET_FAILED            1109
#define IDS_ASK_CHANGE_LOGGER_TIME      1110
#define IDS_ASK_BLANK_DESCRIPTION       1111
#define IDS_ASK_CLEAR_LOGGER_DATA       1112
#define IDS_RESET_FAILED                1113
#define IDS_READY_TO_RETRIEVE           1114
#define IDS_READING_STATUS              1115
#define IDS_READING_DATA                1116
#define IDS_DONE_READING_DATA           1117
#define IDS_ERROR_READING_DATA          1118
#define IDS_LOGGER_MEMORY_CLEARED       1122
#define IDS_LOGGER_ON                   1140
#define IDS_LOGGER_OFF                  1141
#define IDS_READING_LOGGER_CLOCK        1244
#define IDS_SETTING_LOGGER_CLOCK        1245
#define IDS_CANCELING_LOGGER_OPERATION  1246
#define IDS_NO_LOGGERS_CONNECTED        1298
// Ours, not the design's: the dialogs' texts that the design wrote in place.
#define IDS_RETRIEVE_NO_DATA            9881
#define IDS_RETRIEVE_NO_DATA_CAPTION    9882
#define IDS_RECORD_ERROR_AT             9883
#define IDS_RECORD_ERROR_STATE          9884
#define IDS_RECORD_ERROR_SEQUENCE       9885
#define IDS_RECORD_ERROR_TIME           9886
#define IDS_RECORD_ERROR_TIME_ORDER     9887
#define IDS_SET_SERIAL_NUMBER_TITLE     9888
#define IDS_NO_USB_COUNTS               9889
#define IDS_ASK_CLEAR_COUNTS            9890
#define IDS_INIT_READY                  9891
#define IDS_INIT_SETTING_TIME           9892
#define IDS_INIT_SETTING_DESCRIPTION    9893
#define IDS_INIT_CLEARING_MEMORY        9894
#define IDS_INIT_RESETTING_COUNTS       9895
#define IDS_INIT_DONE                   9896
#define IDS_NO_SERIAL_RECORD_COUNT      9898
#define IDS_INVALID_CLOCK_TIME          9899

// Pictures of the splash, About and notice windows.
// The status dialog's Update button: idle (a start sign) and while it reads (a stop sign).
#define IDB_STATUS_UPDATE_IDLE          135
#define IDB_STATUS_UPDATE_RUNNING       136
#define IDB_SPLASH                      138
#define IDB_CABLE_INFO                  210
#define IDB_LOGGER_INFO                 211
#define IDB_ABOUT                       212
#define IDB_USB_NOTICE                  213
// The grid library's radio-button images: flat on the first row, 3-D on the second.
#define IDB_GX_RADIO_BUTTONS            20019
// The grid library's drop-down arrow of the combo buttons, and its disabled look.
#define IDB_GX_DROPDOWN_ARROW           20028
#define IDB_GX_DROPDOWN_ARROW_DISABLED  20211
// The grid library's drop button of its drop-down edits (the currency edit and cell).
#define IDB_GX_DROP_BUTTON              20036
// The grid library's check boxes: five 13 x 13 images, 3-D and flat.
#define IDB_GX_CHECK_BOXES_3D           20024
#define IDB_GX_CHECK_BOXES_FLAT         20026
// The grid library's calculator: the equals key's label and the display after an error.
#define IDS_GX_CALC_EQUALS              20124
#define IDS_GX_CALC_ERROR               20125

// The grid library's embedded-object cell: its messages and the Insert Object caption.
#define IDS_GX_OLE_CANNOT_OPEN          20134
#define IDS_GX_OLE_COPY_FAILED          20203
#define IDS_GX_OLE_CUT_FAILED           20204
#define IDS_GX_OLE_INSERT_CAPTION       20205
#define IDS_GX_OLE_OBJECT_BUSY          20206
#define IDS_GX_OLE_INSERT_FAILED        20207

// The grid library: the base style of cells whose formula constraint is violated.
#define IDS_GX_CONSTRAINT_STYLE         52780

// Printing (the framework's).
#define AFX_IDP_FAILED_TO_START_PRINT   0xF106

// The firmware and cable dialogs, their controls and texts.
#define IDD_LOGGER_PROGRAMMING_PROGRESS 192
#define IDD_WRITE_LOGGER_DISPLAY        189
#define IDD_CABLE_VID_AND_PID           206
#define IDD_CABLE_SERIAL_NUMBER         214
#define IDD_HEX_ADDRESS_ENTRY           218
#define IDD_CABLE_UPDATE_CONFIRM        219
#define IDD_CABLE_UPDATE_AVAILABLE      220
#define IDD_LOGGER_UPDATE_AVAILABLE     221
#define IDD_LOGGER_UPDATE_RETRY         223
#define IDC_PROGRAMMING_BAR             1239
#define IDC_DISPLAY_TEXT                1283
#define IDC_HEX_ADDRESS                 1284
#define IDC_HEX_ADDRESS_LABEL           1285
#define IDC_PROGRAMMING_LINE1           1289
#define IDC_PROGRAMMING_LINE2           1290
#define IDC_WARNING_SIGN                1302
#define IDC_CABLE_VENDOR_ID             1303
#define IDC_CABLE_PRODUCT_ID            1304
#define IDC_CABLE_REVISION              1305
#define IDC_CABLE_SERIAL                1307
#define IDC_FIRMWARE_PATH               1312
#define IDC_INFORMATION_SIGN            1316
#define IDC_RETRIEVE_FIRST              1322
// Ours, not the design's: the dialogs' messages, which the design wrote in place; the refused
// non-ASCII serial number and the refused revision are ours alone.
#define IDS_NO_CABLE_SERIAL             9851
#define IDS_CABLE_SERIAL_TOO_LONG       9852
#define IDS_CABLE_SERIAL_NOT_ASCII      9853
#define IDS_NO_VENDOR_ID                9854
#define IDS_INVALID_VENDOR_ID           9855
#define IDS_NO_PRODUCT_ID               9856
#define IDS_INVALID_PRODUCT_ID          9857
#define IDS_NO_REVISION                 9858
#define IDS_INVALID_REVISION            9859
#define IDS_EEPROM_READ_FAILED          9860
#define IDS_EEPROM_VALUES_CAPTION       9861
// Ours: the information and warning signs of the firmware dialogs, in place of the system's
// icons.
#define IDB_SIGN_INFORMATION            9871
#define IDB_SIGN_WARNING                9872
