/*
 * Describes the windows for firmware updates and for the cable's own settings as plain rows of
 * data: one row per dialog, with its id, styles, size, caption, font and a nested list of
 * controls. CableResourceDialogs builds the list once and gives out a read-only view of it, so
 * callers share one copy. No behaviour lives here: the code that opens a dialog finds its controls
 * by the ids in the rows, fills the empty texts and pictures, and acts on the buttons. An id
 * changed here therefore has to change in that code too.
 */
#include "resources/Dialogs.h"

#include "resources/DialogStyles.h"
#include "resources/resource.h"

#include "platform/ui/controls/CommCtrl.h"

#include <vector>

namespace {

// For one line of typed text. ES_AUTOHSCROLL lets the text run on past the box; without it an edit
// control stops taking characters when the visible width is full, which would tie the length of an
// entry to the font. The style sets no limit on length and no check on content: the boxes for
// hexadecimal values take letters such as G as well, so limits and parsing belong to the code that
// reads the field.
constexpr DWORD kEdit = kTab | WS_BORDER | ES_AUTOHSCROLL;
// The signs take the picture's size at the top left of their place.
constexpr DWORD kSign = WS_VISIBLE | SS_BITMAP;

} // namespace

// The order of controls within a dialog is its tab order, and WS_GROUP on the first button starts
// the button group, so a control inserted between them changes how the keyboard moves. The
// firmware path and the two programming lines carry SS_NOPREFIX because a static control otherwise
// takes & as a mnemonic mark: R&D\a.hex would show as RD\a.hex with the D underlined. Button pairs
// are centred by hand: in the 250-wide cable offer they span 60 to 116 and 134 to 190, which
// leaves 60 on both sides. Widening a dialog means moving its buttons.
std::span<const CDialogTemplate> CableResourceDialogs()
{
    // Positions and sizes in dialog units; ids and texts are the ones the code looks for.
    static const std::vector<CDialogTemplate> kDialogs = {
        // The offer of a newer cable firmware.
        {IDD_CABLE_UPDATE_AVAILABLE, kModal | DS_CENTER, 0, 0, 0, 250, 118,
         "Communication Cable Firmware Update", "MS Sans Serif", 8,
         {
             {"static", nullptr, IDC_INFORMATION_SIGN, 10, 10, 21, 20, kSign},
             {"static",
              "An update is available for your Communication Cable. You can update now or "
              "later.",
              IDC_STATIC, 40, 10, 200, 18, kLabel},
             {"static",
              "If you choose to update now, Torvellan will update the firmware in the "
              "Communication Cable immediately. This process will take less than a minute to "
              "complete. After the update has completed, you will have to retry the Torvellan "
              "operation you requested.",
              IDC_STATIC, 40, 34, 200, 50, kLabel},
             {"button", "Update &Now", IDOK, 60, 94, 56, 14, kTab | WS_GROUP | BS_DEFPUSHBUTTON},
             {"button", "Update &Later", IDCANCEL, 134, 94, 56, 14, kTab | BS_PUSHBUTTON},
         }},
        // The offer of a newer logger firmware, with the choice to retrieve the data first.
        {IDD_LOGGER_UPDATE_AVAILABLE, kModal | DS_CENTER, 0, 0, 0, 250, 142,
         "VIZ Firmware Update", "MS Sans Serif", 8,
         {
             {"static", nullptr, IDC_INFORMATION_SIGN, 10, 10, 21, 20, kSign},
             {"static",
              "An update is available for the currently connected logger. You can update now "
              "or later.",
              IDC_STATIC, 40, 10, 200, 18, kLabel},
             {"static",
              "If you choose to update now, Torvellan will update the firmware in the VIZ "
              "immediately. This process will take less than a minute to complete.",
              IDC_STATIC, 40, 34, 200, 26, kLabel},
             {"static", "Note: Updating the logger firmware will reset the logger's data.",
              IDC_STATIC, 40, 66, 200, 18, kLabel},
             {"button", "Download before updating", IDC_RETRIEVE_FIRST, 40, 94, 150, 10,
              kTab | BS_AUTOCHECKBOX},
             {"button", "Update &Now", IDOK, 60, 118, 56, 14, kTab | WS_GROUP | BS_DEFPUSHBUTTON},
             {"button", "Update &Later", IDCANCEL, 134, 118, 56, 14, kTab | BS_PUSHBUTTON},
         }},
        // The last word before a cable update: which file goes into the cable.
        {IDD_CABLE_UPDATE_CONFIRM, kModal | DS_CENTER, 0, 0, 0, 260, 84,
         "Communication Cable Firmware Update", "MS Sans Serif", 8,
         {
             {"static", nullptr, IDC_WARNING_SIGN, 10, 10, 21, 20, kSign},
             {"static", "Update the Communication Cable firmware using file:", IDC_STATIC, 40,
              10, 210, 10, kLabel},
             {"static", "", IDC_FIRMWARE_PATH, 40, 26, 210, 26, kLabel | SS_NOPREFIX},
             {"button", "Update", IDOK, 70, 62, 50, 14, kTab | WS_GROUP | BS_DEFPUSHBUTTON},
             {"button", "Cancel", IDCANCEL, 140, 62, 50, 14, kTab | BS_PUSHBUTTON},
         }},
        // After a failed logger update: try again or give up.
        {IDD_LOGGER_UPDATE_RETRY, kModal | DS_CENTER, 0, 0, 0, 240, 92,
         "Logger Firmware Update Failure", "MS Sans Serif", 8,
         {
             {"static", "Logger firmware update failed.", IDC_STATIC, 10, 10, 220, 10, kLabel},
             {"static",
              "If repeated retries fail, disconnect the logger from the communication cable and "
              "disconnect the communication cable from the computer. Then reconnect and retry.",
              IDC_STATIC, 10, 26, 220, 34, kLabel},
             {"button", "&Retry", IDOK, 60, 70, 50, 14, kTab | WS_GROUP | BS_DEFPUSHBUTTON},
             {"button", "&Cancel", IDCANCEL, 130, 70, 50, 14, kTab | BS_PUSHBUTTON},
         }},
        // The logger programming's window, made modeless and visible; Esc and the close box
        // only ask the programming to stop.
        {IDD_LOGGER_PROGRAMMING_PROGRESS, kModal | DS_CENTER | WS_VISIBLE, 0, 0, 0, 250, 92,
         "Updating Logger Firmware", "MS Sans Serif", 8,
         {
             {PROGRESS_CLASS, nullptr, IDC_PROGRAMMING_BAR, 10, 10, 230, 12,
              WS_VISIBLE | WS_BORDER},
             {"static", "", IDC_PROGRAMMING_LINE1, 10, 30, 230, 10, kLabel | SS_NOPREFIX},
             {"static", "Firmware file name goes here", IDC_PROGRAMMING_LINE2, 10, 44, 230, 10,
              kLabel | SS_NOPREFIX},
             {"static",
              "Do not disconnect the Communication Cable or Logger during the\nlogger update.",
              IDC_STATIC, 10, 62, 230, 20, kLabel},
         }},
        // Five characters for the USB logger's display.
        {IDD_WRITE_LOGGER_DISPLAY, kModal | DS_CENTER, 0, 0, 0, 220, 110,
         "Write To VIZ Display", "MS Sans Serif", 8,
         {
             {"static", "Enter VIZ Display String (Five Characters Max.)", IDC_STATIC, 10, 10,
              200, 10, kLabel},
             {"edit", "", IDC_DISPLAY_TEXT, 10, 24, 60, 12, kEdit},
             {"button", " Note ", IDC_STATIC, 10, 42, 200, 40, WS_VISIBLE | BS_GROUPBOX},
             {"static",
              "The Logger's  display will  be updated  for approx. five seconds. Then the "
              "display will be returned to normal.",
              IDC_STATIC, 18, 54, 184, 24, kLabel},
             {"button", "OK", IDOK, 50, 90, 50, 14, kTab | WS_GROUP | BS_DEFPUSHBUTTON},
             {"button", "Cancel", IDCANCEL, 120, 90, 50, 14, kTab | BS_PUSHBUTTON},
         }},
        // The cable's serial number.
        {IDD_CABLE_SERIAL_NUMBER, kModal | DS_CENTER, 0, 0, 0, 180, 58,
         "Communication Cable Serial Number", "MS Sans Serif", 8,
         {
             {"static", "Serial Number:", IDC_STATIC, 10, 12, 56, 10, kLabel},
             {"edit", "", IDC_CABLE_SERIAL, 70, 10, 100, 12, kEdit},
             {"button", "OK", IDOK, 30, 36, 50, 14, kTab | WS_GROUP | BS_DEFPUSHBUTTON},
             {"button", "Cancel", IDCANCEL, 100, 36, 50, 14, kTab | BS_PUSHBUTTON},
         }},
        // The cable's USB ids and release, in hexadecimal.
        {IDD_CABLE_VID_AND_PID, kModal | DS_CENTER, 0, 0, 0, 170, 94,
         "Vendor ID And Product ID", "MS Sans Serif", 8,
         {
             {"static", "Vendor ID (Hex):", IDC_STATIC, 10, 12, 70, 10, kLabel},
             {"edit", "", IDC_CABLE_VENDOR_ID, 90, 10, 60, 12, kEdit},
             {"static", "Product ID (Hex):", IDC_STATIC, 10, 30, 70, 10, kLabel},
             {"edit", "", IDC_CABLE_PRODUCT_ID, 90, 28, 60, 12, kEdit},
             {"static", "Revision Number:", IDC_STATIC, 10, 48, 70, 10, kLabel},
             {"edit", "", IDC_CABLE_REVISION, 90, 46, 60, 12, kEdit},
             {"button", "OK", IDOK, 25, 72, 50, 14, kTab | WS_GROUP | BS_DEFPUSHBUTTON},
             {"button", "Cancel", IDCANCEL, 95, 72, 50, 14, kTab | BS_PUSHBUTTON},
         }},
        // One address of the cable's EEPROM for the viewer.
        {IDD_HEX_ADDRESS_ENTRY, kModal | DS_CENTER, 0, 0, 0, 170, 58, "EEPROM Values",
         "MS Sans Serif", 8,
         {
             {"static", "Enter Hex Address: 0x", IDC_HEX_ADDRESS_LABEL, 10, 12, 80, 10, kLabel},
             {"edit", "", IDC_HEX_ADDRESS, 92, 10, 50, 12, kEdit},
             {"button", "OK", IDOK, 25, 36, 50, 14, kTab | WS_GROUP | BS_DEFPUSHBUTTON},
             {"button", "Cancel", IDCANCEL, 95, 36, 50, 14, kTab | BS_PUSHBUTTON},
         }},
    };
    // The vector converts to a span, which holds just a pointer and a length. That is sound
    // because kDialogs is static: the first call builds it, later calls return the same storage,
    // and it lasts until the program's statics are destroyed. With a plain local vector the span
    // would point at freed memory as soon as the function returned. The list is const, so its
    // address and size stay fixed for callers that keep the span.
    return kDialogs;
}
