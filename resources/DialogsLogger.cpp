/*
 * Describes the windows for reading from a logger, viewing its state and setting it up, as one
 * static list of templates that LoggerDialogs gives out as a read-only span. The edit styles at
 * the top mark which fields show values and which take input, and the rows combine them with
 * labels, group boxes and buttons. The texts that depend on the logger start empty and are filled
 * by the dialogs' code through the control ids. An id needs to be unique just within its own
 * dialog, which is why the description and status ids come back in several rows.
 */
#include "resources/Dialogs.h"

#include "resources/DialogStyles.h"
#include "resources/resource.h"

#include "platform/ui/controls/CommCtrl.h"

#include <vector>

namespace {

// ES_READONLY blocks typing but not setting the text from code, and the user can still select and
// copy it, which a static label would not allow. ES_AUTOHSCROLL lets a description longer than the
// box be scrolled into view with the caret.
constexpr DWORD kShown = kTab | WS_BORDER | ES_AUTOHSCROLL | ES_READONLY;
// Differs from kShown just in leaving out ES_READONLY, so the two look alike in their frame and
// differ in whether the user can type. Used for the description and serial number entries.
constexpr DWORD kField = kTab | WS_BORDER | ES_AUTOHSCROLL;
// ES_NUMBER refuses typed characters other than digits but knows no range: 13 can be typed as a
// month and 75 as a minute, so the values still need checking when they are read. An empty field
// is possible too. ES_AUTOHSCROLL is left out on purpose of the layout: typing then stops when the
// 16-unit box is full, which keeps an entry short.
constexpr DWORD kTwoDigits = kTab | WS_BORDER | ES_NUMBER | ES_CENTER;
// The spins take whichever field of their row has the focus as their buddy.
constexpr DWORD kSpinNoWrap = WS_VISIBLE | UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_NOTHOUSANDS;

} // namespace

// In the counts and initialize dialogs the button that clears is a plain IDOK button and Exit is
// the default one, so Enter pressed in a text field closes the window instead of wiping the
// logger. In the description dialog the serial display and the serial entry lie on the same spot,
// so the code has to show one and hide the other. The date and time rows abut exactly: 76 + 16 =
// 92, + 6 = 98, + 16 = 114, + 6 = 120, + 16 = 136, then the spin at 138. The &Date and &Time
// labels must stay directly before month and hour, where their mnemonics send the focus.
std::span<const CDialogTemplate> LoggerDialogs()
{
    // Positions and sizes in dialog units; ids and texts are the ones the code looks for.
    static const std::vector<CDialogTemplate> kDialogs = {
        // What a retrieval read: the logger's texts, the records so far and the state.
        {IDD_RETRIEVE_DATA, kModal | DS_CENTER, 0, 0, 0, 240, 146,
         "Retrieve Data from Logger", "MS Sans Serif", 8,
         {
             {"button", "Logger", IDC_STATIC, 7, 6, 226, 52, WS_VISIBLE | BS_GROUPBOX},
             {"static", "Description:", IDC_STATIC, 14, 20, 60, 10, kLabel},
             {"edit", "", IDC_LOGGER_DESCRIPTION, 78, 18, 148, 12, kShown},
             {"static", "Serial Number:", IDC_STATIC, 14, 38, 60, 10, kLabel},
             {"edit", "", IDC_LOGGER_SERIAL_NUMBER, 78, 36, 80, 12, kShown},
             {"button", "Retrieve", IDC_STATIC, 7, 64, 226, 52, WS_VISIBLE | BS_GROUPBOX},
             {"static", "Records Retrieved:", IDC_STATIC, 14, 78, 62, 10, kLabel},
             {"edit", "", IDC_LOGGER_RECORDS, 78, 76, 80, 12, kShown},
             {"static", "Status:", IDC_STATIC, 14, 96, 60, 10, kLabel},
             {"edit", "", IDC_LOGGER_STATUS_TEXT, 78, 94, 148, 12, kShown},
             {"button", "Cancel", IDCANCEL, 95, 124, 50, 14, kTab | BS_DEFPUSHBUTTON},
         }},
        // The description line, or in its second mode the serial number.
        {IDD_LOGGER_DESCRIPTION, kModal | DS_CENTER, 0, 0, 0, 240, 92, "Edit Logger Description",
         "MS Sans Serif", 8,
         {
             {"static", "Description:", IDC_STATIC, 8, 10, 60, 10, kLabel},
             {"edit", "", IDC_LOGGER_DESCRIPTION, 70, 8, 162, 12, kField},
             {"static", "Serial Number:", IDC_STATIC, 8, 30, 60, 10, kLabel},
             {"static", "", IDC_LOGGER_SERIAL_DISPLAY, 70, 30, 80, 10, kLabel},
             {"edit", "", IDC_LOGGER_SERIAL_ENTRY, 70, 28, 60, 12, kField},
             {"button", "Apply", IDOK, 62, 68, 50, 14, kTab | WS_GROUP | BS_DEFPUSHBUTTON},
             {"button", "Exit", IDCANCEL, 128, 68, 50, 14, kTab | BS_PUSHBUTTON},
         }},
        // The two special counts and the button that clears them.
        {IDD_RESET_COUNTS, kModal | DS_CENTER, 0, 0, 0, 200, 80,
         "View and Clear SWI and Reset Counts", "MS Sans Serif", 8,
         {
             {"static", "SWI Counts:", IDC_STATIC, 10, 12, 60, 10, kLabel},
             {"edit", "", IDC_SWI_COUNT, 74, 10, 50, 12, kShown},
             {"static", "Reset Counts:", IDC_STATIC, 10, 30, 60, 10, kLabel},
             {"edit", "", IDC_RESET_COUNT, 74, 28, 50, 12, kShown},
             {"button", "Clear Counts", IDOK, 36, 56, 56, 14, kTab | WS_GROUP | BS_PUSHBUTTON},
             {"button", "Exit", IDCANCEL, 108, 56, 56, 14, kTab | BS_DEFPUSHBUTTON},
         }},
        // One run that sets the clock and the texts and clears the memory and the counts.
        {IDD_INIT_LOGGER, kModal | DS_CENTER, 0, 0, 0, 250, 112,
         "Initilialize Logger - Warning! Clears Logger completely!", "MS Sans Serif", 8,
         {
             {"button", " Warning! ", IDC_STATIC, 7, 6, 236, 50, WS_VISIBLE | BS_GROUPBOX},
             {"static",
              "Initialize sets the logger's date, time and description, and clears all of the "
              "logger's data and counts.",
              IDC_STATIC, 14, 18, 222, 32, kLabel},
             {"static", "Status:", IDC_STATIC, 8, 66, 30, 10, kLabel},
             {"edit", "", IDC_LOGGER_STATUS_TEXT, 40, 64, 202, 12, kShown},
             {"button", "Initialize", IDOK, 64, 88, 54, 14, kTab | WS_GROUP | BS_PUSHBUTTON},
             {"button", "Exit", IDCANCEL, 132, 88, 54, 14, kTab | BS_DEFPUSHBUTTON},
         }},
        // The decoded status block; serial loggers refresh it with Update.
        {IDD_LOGGER_STATUS, kModal | DS_CENTER, 0, 0, 0, 230, 196, "Logger's Present Status",
         "MS Sans Serif", 8,
         {
             {"static", "Description:", IDC_STATIC, 8, 10, 78, 10, kLabel},
             {"edit", "", IDC_LOGGER_DESCRIPTION, 90, 8, 132, 12, kShown},
             {"static", "Serial Number:", IDC_STATIC, 8, 28, 78, 10, kLabel},
             {"edit", "", IDC_LOGGER_SERIAL_NUMBER, 90, 26, 80, 12, kShown},
             {"static", "Logger Date:", IDC_STATIC, 8, 46, 78, 10, kLabel},
             {"edit", "", IDC_LOGGER_DATE, 90, 44, 80, 12, kShown},
             {"static", "Logger Time:", IDC_STATIC, 8, 64, 78, 10, kLabel},
             {"edit", "", IDC_LOGGER_TIME, 90, 62, 80, 12, kShown},
             {"static", "Logger Status:", IDC_STATIC, 8, 82, 78, 10, kLabel},
             {"edit", "", IDC_LOGGER_STATUS_TEXT, 90, 80, 80, 12, kShown},
             {"static", "Last Reset:", IDC_STATIC, 8, 100, 78, 10, kLabel},
             {"edit", "", IDC_LOGGER_LAST_RESET, 90, 98, 132, 12, kShown},
             {"static", "Total On Time:", IDC_STATIC, 8, 118, 78, 10, kLabel},
             {"edit", "", IDC_LOGGER_ON_TIME, 90, 116, 80, 12, kShown},
             {"static", "Current Record Count:", IDC_LOGGER_RECORD_COUNT_LABEL, 8, 136, 80, 10,
              kLabel},
             {"edit", "", IDC_LOGGER_RECORD_COUNT, 90, 134, 132, 12, kShown},
             {"button", "Update", IDC_LOGGER_UPDATE, 90, 154, 50, 14,
              kTab | BS_PUSHBUTTON | BS_BITMAP},
             {"button", "Close", IDCANCEL, 90, 174, 50, 14, kTab | BS_DEFPUSHBUTTON},
         }},
        // What the clock dialog is doing while it reads and sets the clock.
        {IDD_MANUAL_LOGGER_CLOCK, kModal | DS_CENTER, 0, 0, 0, 180, 58,
         "Manually Set Logger Clock", "MS Sans Serif", 8,
         {
             {"edit", "", IDC_LOGGER_PROGRESS, 8, 10, 164, 12, kShown},
             {"button", "Cancel", IDCANCEL, 65, 36, 50, 14, kTab | BS_DEFPUSHBUTTON},
         }},
        // The date and time to set, two digits a field.
        {IDD_SET_TIME, kModal | DS_CENTER, 0, 0, 0, 210, 118, "Set Logger Date/Time",
         "MS Sans Serif", 8,
         {
             {"static", "Description:", IDC_STATIC, 8, 10, 56, 10, kLabel},
             {"edit", "", IDC_LOGGER_DESCRIPTION, 66, 8, 136, 12, kShown},
             {"static", "Serial Number:", IDC_STATIC, 8, 28, 56, 10, kLabel},
             {"edit", "", IDC_LOGGER_SERIAL_DISPLAY, 66, 26, 80, 12, kShown},
             {"static", "&Date (mm/dd/yy):", IDC_STATIC, 8, 50, 64, 10, kLabel},
             {"edit", "", IDC_SET_TIME_MONTH, 76, 48, 16, 12, kTwoDigits},
             {"static", "/", IDC_SET_TIME_DATE_SEP1, 92, 48, 6, 12, WS_VISIBLE | SS_CENTER},
             {"edit", "", IDC_SET_TIME_DAY, 98, 48, 16, 12, kTwoDigits},
             {"static", "/", IDC_SET_TIME_DATE_SEP2, 114, 48, 6, 12, WS_VISIBLE | SS_CENTER},
             {"edit", "", IDC_SET_TIME_YEAR, 120, 48, 16, 12, kTwoDigits},
             {UPDOWN_CLASS, nullptr, IDC_SET_TIME_DATE_SPIN, 138, 48, 10, 12, kSpinNoWrap},
             {"static", "&Time (hh:mm:ss):", IDC_STATIC, 8, 70, 64, 10, kLabel},
             {"edit", "", IDC_SET_TIME_HOUR, 76, 68, 16, 12, kTwoDigits},
             {"static", ":", IDC_SET_TIME_TIME_SEP1, 92, 68, 6, 12, WS_VISIBLE | SS_CENTER},
             {"edit", "", IDC_SET_TIME_MINUTE, 98, 68, 16, 12, kTwoDigits},
             {"static", ":", IDC_SET_TIME_TIME_SEP2, 114, 68, 6, 12, WS_VISIBLE | SS_CENTER},
             {"edit", "", IDC_SET_TIME_SECOND, 120, 68, 16, 12, kTwoDigits},
             {UPDOWN_CLASS, nullptr, IDC_SET_TIME_TIME_SPIN, 138, 68, 10, 12, kSpinNoWrap},
             {"button", "OK", IDOK, 44, 96, 50, 14, kTab | WS_GROUP | BS_DEFPUSHBUTTON},
             {"button", "Cancel", IDCANCEL, 116, 96, 50, 14, kTab | BS_PUSHBUTTON},
         }},
    };
    // The span points into the static vector, so it stays usable after the return and repeated
    // calls give the same rows. Dialogs are told apart by id, so a new row can go anywhere in the
    // list, but the order of controls inside a row matters for the keyboard.
    return kDialogs;
}
