/*
 * Holds the menus, keyboard shortcuts and toolbars as tables and hands them to the framework. A
 * menu is a flat run of items: MF_POPUP opens a level whose items follow directly, and MF_END
 * marks the last item of a level, so the tree depends on order and flags alone. Join strings
 * separate popups together into the two main menus, while the graphs' context menu is already one
 * run. The Resource functions expose the tables as spans over static storage, and
 * RegisterResourceMenus passes them on. One id may name a menu, a shortcut table and a toolbar at
 * once.
 */
#include "resources/Menus.h"

#include "resources/resource.h"

#include "platform/ui/framework/ToolBar.h"
#include "platform/ui/window/FrameworkIds.h"
#include "platform/ui/window/WinUserConstants.h"

#include <initializer_list>
#include <vector>

namespace {

// The graphs' context menu: one pop-up per graph, found by its text, which is the graph's name.
// Copy and the on-time colours have no handler anywhere, so they show disabled.
const MenuItemResource kGraphPopups[] = {
    {MF_POPUP, 0, "Load Profile Graph"},
    {MF_STRING, ID_EDIT_GRAPH_TITLE, "Edit the Graph Title"},
    {MF_STRING | MF_GRAYED, ID_EDIT_COPY, "Copy the Graph to the Clipboard"},
    {MF_STRING, ID_FILE_PRINT, "Print the Graph"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING | MF_END, ID_SELECT_GRAPH_COLOR, "Select a Different Color for the Graph"},
    {MF_POPUP, 0, "Time Series Graph"},
    {MF_STRING, ID_EDIT_GRAPH_TITLE, "Edit the Graph Title"},
    {MF_STRING | MF_GRAYED, ID_EDIT_COPY, "Copy the Graph to the Clipboard"},
    {MF_STRING, ID_FILE_PRINT, "Print the Graph"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING | MF_END, ID_SELECT_GRAPH_COLOR, "Select a Different Color for the Graph"},
    {MF_POPUP, 0, "Rate Schedule Graph"},
    {MF_STRING, ID_EDIT_GRAPH_TITLE, "Edit the Graph Title"},
    {MF_STRING | MF_GRAYED, ID_EDIT_COPY, "Copy the Graph to the Clipboard"},
    {MF_STRING, ID_FILE_PRINT, "Print the Graph"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING | MF_END, ID_EDIT_RATE_SCHEDULE, "Edit the Rate Schedule"},
    {MF_POPUP | MF_END, 0, "On-Time Graph"},
    {MF_STRING, ID_EDIT_GRAPH_TITLE, "Edit the Graph Title"},
    {MF_STRING | MF_GRAYED, ID_EDIT_COPY, "Copy the Graph to the Clipboard"},
    {MF_STRING, ID_FILE_PRINT, "Print the Graph"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING | MF_GRAYED, ID_ON_TIME_COLOR_PARTIAL, "Set the Graph Color for 0-99% ON"},
    {MF_STRING | MF_GRAYED | MF_END, ID_ON_TIME_COLOR_FULL, "Set the Graph Color for 100% ON"},
};

// The popups of the main menus, each a level of its own; Join puts them in a row.
// The Logger popup's service items (from "Special &Functions" to the cable id item) are
// removed by the frame in its ordinary mode.
const MenuItemResource kLoggerPopup[] = {
    {MF_POPUP, 0, "&Logger"},
    {MF_STRING, ID_RETRIEVE_DATA, "&Retrieve Data...\tCtrl+R"},
    {MF_STRING, ID_DISPLAY_LOGGER_STATUS, "&Display Logger Status"},
    {MF_STRING, ID_EDIT_LOGGER_DESCRIPTION, "&Edit Logger Description Line..."},
    {MF_STRING, ID_CLEAR_LOGGER_MEMORY, "Clear Logger &Memory..."},
    {MF_STRING, ID_MANUALLY_SET_LOGGER_TIME, "&Manually Set Logger Time..."},
    {MF_STRING, ID_SYNCHRONIZE_TIME, "&Synchronize Time To Match PC..."},
    {MF_STRING, ID_QUICK_SETUP, "&Quick Setup..."},
    {MF_SEPARATOR, 0, nullptr},
    {MF_POPUP, 0, "Special &Functions"},
    {MF_STRING, ID_RETRIEVE_ALL_DATA, "&Retrieve ALL data from the logger"},
    {MF_STRING | MF_END, ID_SPECIAL_COUNTS, "Special &Counts"},
    {MF_POPUP, 0, "&Setup Logger"},
    {MF_STRING, ID_INITIALIZE_LOGGER, "&Initialize Logger..."},
    {MF_STRING | MF_END, ID_SET_SERIAL_NUMBER, "&Set Serial Number"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_WRITE_USB_LOGGER_DISPLAY, "Write to USB Logger D&isplay..."},
    {MF_STRING, ID_SET_CABLE_SERIAL_NUMBER, "Set Communication Cable Serial &Number..."},
    {MF_STRING, ID_SET_CABLE_VID_AND_PID,
     "Set Communication Cable &Vendor ID and Product ID..."},
    {MF_STRING, ID_DISPLAY_CABLE_INFO, "Display Communication Cable &ID and Version Information"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING | MF_END, ID_USB_DEBUG_TESTS,
     "Communication Cable USB Descriptors and Debug &Tests..."},
};

// The analyses (in the order of the analysis lists), the data-file and combining commands, and
// Retrieve Data again, not first: a new data file comes from the logger.
const MenuItemResource kDataPopup[] = {
    {MF_POPUP, 0, "&Data"},
    {MF_STRING, ID_ANALYSIS_SUMMARY, "&Summary"},
    {MF_STRING, ID_ANALYSIS_TRANSITIONS, "&Transition Data Points"},
    {MF_STRING, ID_ANALYSIS_ON_TIME_GRAPH, "&On-Time Graph"},
    {MF_STRING, ID_ANALYSIS_LP_DATA, "&Load Profile Data Points"},
    {MF_STRING, ID_ANALYSIS_TS_DATA, "Time &Series Data Points"},
    {MF_STRING, ID_ANALYSIS_TS_GRAPH, "Time &Series Graph"},
    {MF_STRING, ID_ANALYSIS_LP_GRAPH, "Load &Profile Graph"},
    {MF_STRING, ID_ANALYSIS_RS_SUMMARY, "&Summarize by Rate Schedule"},
    {MF_STRING, ID_ANALYSIS_RS_GRAPH, "&Graph Usage by Rate Schedule"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_SET_CONNECTED_LOAD, "Set the Connected Load &kW"},
    {MF_STRING, ID_SET_KWH_COST, "Set the kWh &Cost"},
    {MF_STRING, ID_EDIT_FILE_DESCRIPTION, "&Edit File's Description Line"},
    {MF_STRING, ID_EXTRACT_BY_RECORD_NUMBER, "Extract by &Record Number"},
    {MF_STRING, ID_EXTRACT_BY_DATE, "Extract by &Date"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_CREATE_COMBINED_FILE, "Create a New Combined File"},
    {MF_STRING, ID_ADD_DATA_FILES, "&Add Data File(s)"},
    {MF_STRING, ID_REMOVE_DATA_FILES, "&Remove Data File(s)"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING | MF_END, ID_RETRIEVE_DATA, "&Retrieve Data...\tCtrl+R"},
};

// A popup for the middle of the row: its header has no MF_END, because other popups follow it in
// both main menus, while its last item has one to close the popup's own level. An item added after
// Save As must take over that MF_END, or the new item would be read as the next entry of the menu
// bar. The edit command here, ID_EDIT_RATE_SCHEDULE_FILE, is a different id from the
// ID_EDIT_RATE_SCHEDULE of the graph's context menu, so the two need separate handlers.
const MenuItemResource kRateSchedulePopup[] = {
    {MF_POPUP, 0, "&Rate Schedule"},
    {MF_STRING, ID_CREATE_RATE_SCHEDULE, "&Create Rate Schedule"},
    {MF_STRING, ID_OPEN_RATE_SCHEDULE, "&Open Rate Schedule..."},
    {MF_STRING, ID_EDIT_RATE_SCHEDULE_FILE, "&Edit Rate Schedule"},
    {MF_STRING | MF_END, ID_SAVE_RATE_SCHEDULE_AS, "Sa&ve Rate Schedule As..."},
};

// Tools and Help as the USB cable has them; the frame cuts them down for other connections.
const MenuItemResource kToolsPopup[] = {
    {MF_POPUP, 0, "&Tools"},
    {MF_STRING, ID_PC_SETUP, "&PC Setup..."},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_UPDATE_CABLE_FIRMWARE, "Update &Communication Cable Firmware..."},
    {MF_STRING | MF_END, ID_UPDATE_LOGGER_FIRMWARE, "Update &Logger Firmware..."},
};

// The last popup of both menus.
const MenuItemResource kHelpPopup[] = {
    {MF_POPUP | MF_END, 0, "&Help"},
    {MF_STRING, ID_APP_ABOUT, "&About Torvellan..."},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_ABOUT_CABLE, "About the &Communication Cable..."},
    {MF_STRING, ID_ABOUT_LOGGER, "About the Connected &Logger..."},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING | MF_END, ID_HELP_TOPICS, "&Help Topics"},
};

// File while no document is open.
const MenuItemResource kFilePopup[] = {
    {MF_POPUP, 0, "&File"},
    {MF_STRING, ID_FILE_OPEN, "&Open...\tCtrl+O"},
    {MF_STRING, ID_IMPORT_CSV_FILE, "&Import CSV File..."},
    {MF_STRING, ID_EXPORT_DATA_FILES, "Ex&port Data File(s)..."},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_FILE_PRINT_SETUP, "P&rint Setup..."},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING | MF_GRAYED, ID_FILE_MRU_FILE1, "Recent File"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING | MF_END, ID_APP_EXIT, "E&xit"},
};

// File while a document is open: its document items join.
const MenuItemResource kDocumentFilePopup[] = {
    {MF_POPUP, 0, "&File"},
    {MF_STRING, ID_FILE_OPEN, "&Open...\tCtrl+O"},
    {MF_STRING, ID_FILE_CLOSE, "&Close"},
    {MF_STRING, ID_CLOSE_ALL, "Close A&ll"},
    {MF_STRING, ID_FILE_SAVE, "&Save\tCtrl+S"},
    {MF_STRING, ID_FILE_SAVE_AS, "Save &As..."},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_IMPORT_CSV_FILE, "&Import CSV File..."},
    {MF_STRING, ID_EXPORT_DATA_FILES, "Ex&port Data File(s)..."},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_FILE_PRINT, "&Print...\tCtrl+P"},
    {MF_STRING, ID_FILE_PRINT_PREVIEW, "Print Pre&view"},
    {MF_STRING, ID_FILE_PRINT_SETUP, "P&rint Setup..."},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING | MF_GRAYED, ID_FILE_MRU_FILE1, "Recent File"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING | MF_END, ID_APP_EXIT, "E&xit"},
};

// Joined into the document menu alone, just before Help. It has to stay ahead of Help: the MF_END
// on Help's header ends the menu bar, so a popup placed after it would fall outside the menu.
const MenuItemResource kWindowPopup[] = {
    {MF_POPUP, 0, "&Window"},
    {MF_STRING, ID_WINDOW_NEW, "&New Window"},
    {MF_STRING, ID_WINDOW_CASCADE, "&Cascade"},
    {MF_STRING, ID_WINDOW_TILE_HORZ, "&Tile"},
    {MF_STRING | MF_END, ID_WINDOW_ARRANGE, "&Arrange Icons"},
};

// Copies the popups one after another in the order given, which is their order on the menu bar.
// The flags are taken as they are, so the caller must put a popup whose header has MF_END last,
// and no such popup earlier. For example, joining kRateSchedulePopup (5 items) and kHelpPopup (7)
// gives 12 items with Help's header at index 5; the reader passes from the MF_END on Save As
// straight to that header as the next entry of the bar.
std::vector<MenuItemResource> Join(std::initializer_list<std::span<const MenuItemResource>> parts)
{
    // Starts empty and grows with each part. An empty part would add nothing and leave the levels
    // around it intact.
    std::vector<MenuItemResource> items;
    for (const auto& part : parts)
        items.insert(items.end(), part.begin(), part.end());
    // The result owns its items, so the list of spans is needed just during the call. The text
    // pointers still lead to the string literals, which last as long as the program.
    return items;
}


// The framework's editing, file and pane keys, and Retrieve Data.
const ACCEL kMainAccelerators[] = {
    {FVIRTKEY | FCONTROL, 'N', ID_FILE_NEW},
    {FVIRTKEY | FCONTROL, 'O', ID_FILE_OPEN},
    {FVIRTKEY | FCONTROL, 'S', ID_FILE_SAVE},
    {FVIRTKEY | FCONTROL, 'P', ID_FILE_PRINT},
    {FVIRTKEY | FCONTROL, 'Z', ID_EDIT_UNDO},
    {FVIRTKEY | FCONTROL, 'X', ID_EDIT_CUT},
    {FVIRTKEY | FCONTROL, 'C', ID_EDIT_COPY},
    {FVIRTKEY | FCONTROL, 'V', ID_EDIT_PASTE},
    {FVIRTKEY | FALT, VK_BACK, ID_EDIT_UNDO},
    {FVIRTKEY | FSHIFT, VK_DELETE, ID_EDIT_CUT},
    {FVIRTKEY | FCONTROL, VK_INSERT, ID_EDIT_COPY},
    {FVIRTKEY | FSHIFT, VK_INSERT, ID_EDIT_PASTE},
    {FVIRTKEY, VK_F6, ID_NEXT_PANE},
    {FVIRTKEY | FSHIFT, VK_F6, ID_PREV_PANE},
    {FVIRTKEY | FCONTROL, 'R', ID_RETRIEVE_DATA},
};

// Tables are found by id, here the same IDR_MAINFRAME that names the main menu and the toolbar.
// The shortcut shown in a menu text, such as \tCtrl+R, is just a label: the key works because
// kMainAccelerators has a row for it, so the two must be changed together. FVIRTKEY makes the
// letters key codes, so Ctrl+R works whatever the state of Caps Lock.
const AcceleratorResource kAccelerators[] = {
    {IDR_MAINFRAME, kMainAccelerators},
};

// The frame's toolbar (0: a separator) and the menus' image source, the same buttons packed.
const WORD kMainToolBar[] = {ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_PRINT, 0, ID_RETRIEVE_DATA, 0,
                             ID_PC_SETUP, 0, ID_HELP_TOPICS};
// Keeps the order of kMainToolBar with the zeros dropped: nine entries with three separators leave
// six. ID_PC_SETUP is the seventh entry there and the fifth here. A button added to or moved in
// one list needs the same change in the other, and the pictures in the bitmaps have to follow the
// same order, since a picture is matched to its command by position.
const WORD kMenuImages[] = {ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_PRINT, ID_RETRIEVE_DATA,
                            ID_PC_SETUP, ID_HELP_TOPICS};

// The two numbers are the width and height of one button picture, and they must agree with the
// bitmap of the same id, because the strip is cut into pictures of that size. The second row
// exists for its images: it ties commands to pictures for the menus under a bitmap id of its own.
const ToolBarResource kToolBars[] = {
    {IDR_MAINFRAME, 16, 15, kMainToolBar},
    {IDR_TORVANEX_TYPE, 16, 15, kMenuImages},
};

} // namespace

// The joined menus are function-local statics, built on the first call and reused afterwards. The
// main menu comes to 71 items: 10 for File, 22 each for Logger and Data, 5 each for Rate Schedule
// and Tools, and 7 for Help. Both menus take the shared popups from the same arrays, so a change
// to kLoggerPopup, for instance, reaches both on the next build without further edits.
std::span<const MenuResource> ResourceMenus()
{
    // 128 while no document is open, 129 while one is (it adds Window and File's document
    // items).
    static const std::vector<MenuItemResource> kMainMenu =
        Join({kFilePopup, kLoggerPopup, kDataPopup, kRateSchedulePopup, kToolsPopup, kHelpPopup});
    // Comes to 83 items, 12 more than the main menu: the document File popup has 17 items instead
    // of 10, and Window adds 5. Help stays last because its header closes the row.
    static const std::vector<MenuItemResource> kDocumentMenu =
        Join({kDocumentFilePopup, kLoggerPopup, kDataPopup, kRateSchedulePopup, kToolsPopup,
              kWindowPopup, kHelpPopup});
    // Has to come after the two vectors, since its rows are made from them. It is static like
    // them, so the returned span and the items it leads to outlive the call. The context menu
    // needs no Join: its four popups are one array, with MF_END on the header of the fourth.
    static const MenuResource kMenus[] = {
        {IDR_MAINFRAME, kMainMenu},
        {IDR_TORVANEX_TYPE, kDocumentMenu},
        {IDR_GRAPH_POPUPS, kGraphPopups},
    };
    // The span takes its length from the array's type, so a further row in kMenus needs no count
    // kept elsewhere.
    return kMenus;
}

// Unlike the menus, the shortcuts need no assembly, so the call just wraps an array at namespace
// scope and gives the same view each time.
std::span<const AcceleratorResource> ResourceAccelerators()
{
    // A span over the table of tables, not over the keys: its length is the number of ids, now
    // one, and the keys are reached through the row.
    return kAccelerators;
}

// Gives both rows, the visible toolbar and the image source for the menus, so a caller that wants
// one of them has to choose by id and not by position.
std::span<const ToolBarResource> ResourceToolBars()
{
    // The array has static storage, so the view can be kept after the call.
    return kToolBars;
}

// The three registrations are separate calls for separate kinds of resource, which is why the same
// ids can appear in each without clashing. It belongs before the creation of the frame, which
// needs its menu, shortcuts and toolbar by id.
void RegisterResourceMenus()
{
    // Evaluating the argument builds the two joined menus if nothing has asked for them yet, so
    // the copying happens at start-up and not when a menu is first shown.
    AfxRegisterMenuResources(ResourceMenus());
    // Carries the keys that the menu texts promise. Without this step the menus would still show
    // Ctrl+O or Ctrl+R, but the table behind those keys would be absent.
    AfxRegisterAcceleratorResources(ResourceAccelerators());
    // Passes button order and picture size. The pictures themselves are bitmap resources under the
    // same ids and are not part of these rows.
    AfxRegisterToolBarResources(ResourceToolBars());
}
