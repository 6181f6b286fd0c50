#pragma once

// The framework's own ids: its private window messages, standard command ids, window ids of
// bars and panes, and its string ids. The numbers are the framework's, because menus,
// accelerators, resource tables and settings of the program carry them.

// Private messages of the framework.
#define WM_SETMESSAGESTRING 0x0362    // wParam: string id, or lParam: the text
#define WM_IDLEUPDATECMDUI 0x0363     // wParam: disable items without a handler
#define WM_INITIALUPDATE 0x0364       // sent to a view and its frame once the document is ready
#define WM_RECALCPARENT 0x0368
#define WM_SIZEPARENT 0x0361          // lParam: AFX_SIZEPARENTPARAMS*
#define WM_KICKIDLE 0x036A
#define WM_ACTIVATETOPLEVEL 0x036E

// The MDI client's messages.
#define WM_MDICREATE 0x0220
#define WM_MDIDESTROY 0x0221
#define WM_MDIRESTORE 0x0223
#define WM_MDINEXT 0x0224
#define WM_MDIMAXIMIZE 0x0225
#define WM_MDITILE 0x0226
#define WM_MDICASCADE 0x0227
#define WM_MDIGETACTIVE 0x0229
#define WM_MDISETMENU 0x0230
#define WM_MDIREFRESHMENU 0x0234

// The Window menu lists the MDI children under these ids.
#define AFX_IDM_FIRST_MDICHILD 0xFF00

// Standard commands.
#define ID_SEPARATOR 0
#define ID_FILE_NEW 0xE100
#define ID_FILE_OPEN 0xE101
#define ID_FILE_CLOSE 0xE102
#define ID_FILE_SAVE 0xE103
#define ID_FILE_SAVE_AS 0xE104
#define ID_FILE_PAGE_SETUP 0xE105
#define ID_FILE_PRINT_SETUP 0xE106
#define ID_FILE_PRINT 0xE107
#define ID_FILE_PRINT_DIRECT 0xE108
#define ID_FILE_PRINT_PREVIEW 0xE109
#define ID_FILE_MRU_FILE1 0xE110
#define ID_FILE_MRU_FILE2 0xE111
#define ID_FILE_MRU_FILE3 0xE112
#define ID_FILE_MRU_FILE4 0xE113
#define ID_FILE_MRU_FIRST 0xE110
#define ID_FILE_MRU_LAST 0xE11F
#define ID_EDIT_CLEAR 0xE120
#define ID_EDIT_CLEAR_ALL 0xE121
#define ID_EDIT_COPY 0xE122
#define ID_EDIT_CUT 0xE123
#define ID_EDIT_FIND 0xE124
#define ID_EDIT_PASTE 0xE125
#define ID_EDIT_REPLACE 0xE129
#define ID_EDIT_SELECT_ALL 0xE12A
#define ID_EDIT_UNDO 0xE12B
#define ID_EDIT_REDO 0xE12C
#define ID_WINDOW_NEW 0xE130
#define ID_WINDOW_ARRANGE 0xE131
#define ID_WINDOW_CASCADE 0xE132
#define ID_WINDOW_TILE_HORZ 0xE133
#define ID_WINDOW_TILE_VERT 0xE134
#define ID_WINDOW_SPLIT 0xE135
#define ID_APP_ABOUT 0xE140
#define ID_APP_EXIT 0xE141
#define ID_HELP_INDEX 0xE142
#define ID_HELP_FINDER 0xE143
#define ID_HELP_USING 0xE144
#define ID_CONTEXT_HELP 0xE145
#define ID_HELP 0xE146
#define ID_DEFAULT_HELP 0xE147
#define ID_NEXT_PANE 0xE150
#define ID_PREV_PANE 0xE151
#define ID_INDICATOR_EXT 0xE700
#define ID_INDICATOR_CAPS 0xE701
#define ID_INDICATOR_NUM 0xE702
#define ID_INDICATOR_SCRL 0xE703
#define ID_INDICATOR_OVR 0xE704
#define ID_INDICATOR_REC 0xE705
#define ID_VIEW_TOOLBAR 0xE800
#define ID_VIEW_STATUS_BAR 0xE801

// Window ids of the frame's parts.
#define AFX_IDW_CONTROLBAR_FIRST 0xE800
#define AFX_IDW_CONTROLBAR_LAST 0xE8FF
#define AFX_IDW_TOOLBAR 0xE800
#define AFX_IDW_STATUS_BAR 0xE801
#define AFX_IDW_DIALOGBAR 0xE805
#define AFX_IDW_PANE_FIRST 0xE900     // a splitter's pane at row r, column c: + 16 * r + c
#define AFX_IDW_PANE_LAST 0xE9FF
#define AFX_IDW_HSCROLL_FIRST 0xEA00    // a splitter's shared bars: + column (horizontal)
#define AFX_IDW_VSCROLL_FIRST 0xEA10    // + row (vertical)

// Framework strings (see resources/Strings.cpp for the texts).
#define AFX_IDS_APP_TITLE 0xE000
#define AFX_IDS_IDLEMESSAGE 0xE001
#define AFX_IDS_UNTITLED 0xF000
#define AFX_IDS_SAVEFILE 0xF001
#define AFX_IDS_SAVEFILECOPY 0xF002
#define AFX_IDS_ALLFILTER 0xF004
#define AFX_IDS_OPENFILE 0xF005
#define AFX_IDP_INVALID_FILENAME 0xF100
#define AFX_IDP_FAILED_TO_OPEN_DOC 0xF101
#define AFX_IDP_FAILED_TO_SAVE_DOC 0xF102     // 61698
#define AFX_IDP_ASK_TO_SAVE 0xF103            // 61699
#define AFX_IDP_FAILED_TO_CREATE_DOC 0xF104
#define AFX_IDP_INTERNAL_FAILURE 0xF108      // 61704
#define AFX_IDP_COMMAND_FAILURE 0xF109       // 61705
#define AFX_IDP_FAILED_INVALID_FORMAT 0xF120  // 61728
#define AFX_IDP_FILE_NONE 0xF1A0              // 61856; 61856 + CFileException cause
#define AFX_IDP_FILE_EOF 0xF1AE               // 61870
