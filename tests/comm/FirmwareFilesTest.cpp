/*
 * Checks how the newest firmware file is picked from the program folder, how a logger's version is
 * compared with it, and which message boxes report a failed update or an unsupported cable.
 * FolderRig creates a temporary folder with the named files and makes it the program folder
 * through the fake firmware services. The version check runs through a CDevicePort on a fake HID
 * cable and leaves its result in those services, while the error and notice functions are called
 * directly and judged by the boxes the scripted UI recorded.
 */
#include "comm/FirmwareFiles.h"

#include "comm/CableFirmware.h"
#include "comm/DevicePort.h"
#include "tests/comm/FakeLoggerCable.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/FakeFirmwareServices.h"
#include "tests/support/LoggerSimulator.h"
#include "tests/support/ScriptedUiServices.h"
#include "tests/support/TempDir.h"
#include "tests/support/VirtualClock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using case_print::PrintTo;

// A program folder holding the named files (a name ending in "/" is a folder).
struct FolderRig
{
    // Each file holds a single byte, because these tests depend on names and on whether a file
    // exists, not on contents. For a folder the trailing "/" is cut off before it is created.
    explicit FolderRig(const std::vector<std::string>& names)
    {
        for (const std::string& name : names) {
            if (!name.empty() && name.back() == '/')
                std::filesystem::create_directory(dir.Path() / name.substr(0, name.size() - 1));
            else
                std::ofstream(dir.File(name)) << "x";
        }
    }

    // Must stay above `app`, whose initializer reads the path of this folder.
    CTempDir dir;
    CFakeFirmwareServices app{CString(dir.Path().c_str())};
};

struct FileCase
{
    const char* name;
    bool cable;
    std::vector<std::string> files;
    // TRUE as soon as a file with the right extension exists, even if none carries a version;
    // letter and number are then ' ' and 0.
    BOOL found;
    BYTE letter;
    int number;
    const char* chosen;   // "" when no versioned file is chosen
};

class NewestFirmwareFile : public testing::TestWithParam<FileCase> {};

// One body serves both searches; `cable` selects the ".iic" search or the ".hex" one.
TEST_P(NewestFirmwareFile, IsTheHighestVersionFirstInByteOrder)
{
    const FileCase& c = GetParam();
    FolderRig rig(c.files);
    // The start values are ones the search does not produce. Letter and number must be overwritten
    // in every case, the name only when a versioned file is chosen, so "untouched" has to survive
    // otherwise.
    BYTE letter = 'x';
    int number = -1;
    CString name("untouched");
    const BOOL found = c.cable ? FindNewestCommCableFirmwareFile(&letter, &number, &name)
                               : FindNewestLoggerFirmwareFile(&letter, &number, &name);
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(letter, c.letter);
    EXPECT_EQ(number, c.number);
    EXPECT_EQ(name, CString(*c.chosen != '\0' ? c.chosen : "untouched"));
}

// The version is read from the last four characters before the extension: a capital letter, two
// digits and "0". "A_T050.hex" is T 5 and "B_T120.hex" is T 12, so the latter wins; whatever
// stands in front, such as "VARNcommcable_", does not matter. "T10.hex" has only three characters
// there and so counts as a file without a version. In the cable rows "X_T130.hex" is passed over
// for its extension.
INSTANTIATE_TEST_SUITE_P(
    Folders, NewestFirmwareFile,
    testing::Values(
        FileCase{"NewestOfTwoBesideTheDefault", false,
                 {"A_T050.hex", "B_T120.hex", "VIZ.hex"}, TRUE, 'T', 12, "B_T120.hex"},
        FileCase{"OnlyTheDefault", false, {"VIZ.hex"}, TRUE, ' ', 0, ""},
        FileCase{"NoHexFile", false, {"readme.txt", "A_T050.iic"}, FALSE, ' ', 0, ""},
        FileCase{"EmptyFolder", false, {}, FALSE, ' ', 0, ""},
        // Extension in any case; letter and "0" exactly.
        FileCase{"ExtensionInAnyCase", false, {"A_T070.HeX"}, TRUE, 'T', 7, "A_T070.HeX"},
        FileCase{"LowerCaseLetterIsNoVersion", false, {"A_t120.hex"}, TRUE, ' ', 0, ""},
        FileCase{"FourthCharacterNotZero", false, {"A_T121.hex"}, TRUE, ' ', 0, ""},
        FileCase{"VersionZeroNeverChosen", false, {"A_T000.hex"}, TRUE, ' ', 0, ""},
        FileCase{"ShortNameIsNoVersion", false, {"T10.hex"}, TRUE, ' ', 0, ""},
        // "B" (0x42) comes before "b" (0x62): of equal versions the first in byte order.
        FileCase{"EqualVersionsFirstInByteOrder", false, {"b_T120.hex", "B_T120.hex"}, TRUE,
                 'T', 12, "B_T120.hex"},
        FileCase{"FoldersAreSkipped", false, {"D_T990.hex/"}, FALSE, ' ', 0, ""},
        FileCase{"CableFileWithPrefix", true,
                 {"VARNcommcable_P120.iic", "VARNcommcableHID.iic", "X_T130.hex"}, TRUE, 'P',
                 12, "VARNcommcable_P120.iic"},
        FileCase{"CableDefaultOnly", true, {"varncommcablehid.IIC"}, TRUE, ' ', 0, ""}),
    [](const testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

// The logger's version (bytes 82-90 of its status block) against the newest ".hex" file.
struct LoggerCheckCase
{
    const char* name;
    const char* loggerVersion;
    std::vector<std::string> files;
    BOOL check;
    // Copied to the services before the check; 1 makes the check leave their fields alone.
    int suppressed;
    int available;          // -1: left as it was
    const char* path;       // under the program folder, when available
};

class LoggerFirmwareCheck : public testing::TestWithParam<LoggerCheckCase> {};

// The call returns 1 and delivers the logger's version in each row, also where the comparison is
// switched off or suppressed. Its outcome is seen only in `loggerAvailable` and `loggerPath`; no
// box may appear.
TEST_P(LoggerFirmwareCheck, RecordsAnAvailableUpdate)
{
    const LoggerCheckCase& c = GetParam();
    FolderRig rig(c.files);
    rig.app.loggerSuppressed = c.suppressed;
    CVirtualClock clock{1000};
    // The fake cable asks GetClock() for the time whenever it builds a status block, so the
    // virtual clock is installed before the port exists.
    CClockScope scope{&clock};
    clock.SetAutoAdvance(true);
    CScriptedUiServices ui;
    CLoggerSimulator logger;
    // Puts the version into the simulated logger, from where it travels in the status block
    // through the cable to the port.
    logger.SetFirmware(c.loggerVersion, "Kestrion");
    CFakeUsbDeviceManager usb;
    CFakeLoggerCable cable(logger, "VTOUHIDusb", true);
    // The cable has to be plugged in before the port is constructed, or the port would find no
    // device under this name.
    usb.cable = &cable;
    CDevicePort port("VTOUHIDusb");
    CString version;
    EXPECT_EQ(port.CheckLoggerFirmwareVersion(&version, c.check), 1);
    EXPECT_EQ(version, CString(c.loggerVersion));
    EXPECT_EQ(rig.app.loggerAvailable, c.available);
    // An empty `path` stands for an empty string in the services, not for the folder itself.
    const CString expectedPath =
        *c.path != '\0' ? CString(rig.dir.File(c.path).c_str()) : CString();
    EXPECT_EQ(rig.app.loggerPath, expectedPath);
    EXPECT_TRUE(ui.Shown().empty());
}

// The newest here is T 12 in "B_T120.hex", the version that the logger is measured against.
const std::vector<std::string> kThreeFiles{"A_T050.hex", "B_T120.hex", "VIZ.hex"};

// The letter decides before the number: U01 is later than T12 although 1 is less than 12. The
// expected 0 and -1 differ in meaning: 0 says that the check ran and found nothing newer, -1 that
// the field was not written, as when the folder has no ".hex" file, the check is off or it is
// suppressed.
INSTANTIATE_TEST_SUITE_P(
    Versions, LoggerFirmwareCheck,
    testing::Values(
        LoggerCheckCase{"OlderLogger", "T05", kThreeFiles, TRUE, 0, 1, "B_T120.hex"},
        LoggerCheckCase{"SameVersion", "T12", kThreeFiles, TRUE, 0, 0, ""},
        LoggerCheckCase{"LaterLetter", "U01", kThreeFiles, TRUE, 0, 0, ""},
        // Upper-cased before the comparison: t05 is T05.
        LoggerCheckCase{"LowerCaseLetter", "t05", kThreeFiles, TRUE, 0, 1, "B_T120.hex"},
        LoggerCheckCase{"EmptyVersionIsOlder", "", kThreeFiles, TRUE, 0, 1, "B_T120.hex"},
        LoggerCheckCase{"OnlyTheDefault", "A01", {"VIZ.hex"}, TRUE, 0, 0, ""},
        LoggerCheckCase{"NoHexFileChangesNothing", "T05", {"x.iic"}, TRUE, 0, -1, ""},
        LoggerCheckCase{"WithoutCheck", "T05", kThreeFiles, FALSE, 0, -1, ""},
        LoggerCheckCase{"Suppressed", "T05", kThreeFiles, TRUE, 1, -1, ""}),
    [](const testing::TestParamInfo<LoggerCheckCase>& info) {
        return std::string(info.param.name);
    });

// One box per code, over the main window with the kind in its caption.
struct ErrorCase
{
    // 1 is the cable and 2 the logger, which also picks the words in text and caption.
    int kind;
    int code;
    // Placed in the services before the call; the cable rows keep it at 10 because their text
    // follows `code`.
    int programmingError;
    const char* reason;     // before the "." the box adds
    UINT icon;
};

// The expected box is put together from fixed parts: the kind, the path of the file, the reason
// and a closing ".". The file has to exist, since otherwise another text is shown, which
// MissingFileNamesTheFileAndTheFolder covers.
TEST(FirmwareUpdateError, EachCodeShowsItsText)
{
    // Frame around each logger reason, which replaces the %s. Cable reasons are shown without it.
    const std::string retry =
        "The Firmware Update Failed (%s).\n\nPlease retry using these steps:\n    1. "
        "Disconnect the VIZ Logger from the Communication Cable.\n    2. Disconnect the "
        "Communication Cable from the computer for\n        5 seconds and then reconnect it "
        "to the computer.\n        (This will reset the Communication Cable.)\n    3. "
        "Reconnect the VIZ Logger to the Communication Cable.\n    4. Retry the firmware "
        "update using the 'Update Logger Firmware...'\n        option in the Tools menu\n\nIf "
        "repeated retries fail, disconnect the logger from the communication\ncable and "
        "disconnect the communication cable from the computer.\nThen reconnect and retry";
    // Cable code 12 is the one row with the stop icon; logger code 12 keeps the warning. Code 99
    // has no reason of its own, so its text ends with the path, an empty line and the ".". For the
    // logger, 25 and 35 share the general "Unexpected update error", although both have texts of
    // their own as cable codes.
    const ErrorCase cases[] = {
        {1, 12, 10,
         "Updating of firmware was cancelled before the update completed.\n\nThe Kestrion will "
         "not operate until a complete firmware update\nis performed",
         MB_ICONSTOP},
        {1, 13, 10,
         "Updating of firmware was cancelled. The final step(s) did not complete,\nbut the "
         "update was successful",
         MB_ICONWARNING},
        {1, 20, 10, "Unexpected firmware download failure", MB_ICONWARNING},
        {1, 21, 10, "Could not start firmware update thread", MB_ICONWARNING},
        {1, 22, 10, "USB Communication Cable error (possibly disconnected)", MB_ICONWARNING},
        {1, 23, 10, "Logger failed to send status information. Logger is not responding",
         MB_ICONWARNING},
        {1, 24, 10, "Could not open firmware update file", MB_ICONWARNING},
        {1, 25, 10, "Invalid firmware update file", MB_ICONWARNING},
        {1, 26, 10, "Send of logger programming command failed", MB_ICONWARNING},
        {1, 27, 10, "Send of verification read command failed", MB_ICONWARNING},
        {1, 28, 10, "Verification count did not agree with count of data sent", MB_ICONWARNING},
        {1, 29, 10, "Verification of update data failed", MB_ICONWARNING},
        {1, 30, 10, "Failed to synchronize the logger's clock after update.\n", MB_ICONWARNING},
        {1, 31, 10,
         "The erase with verify of the logger's memory failed during the update.\nEnsure that "
         "a logger is connected to the USB Commmunication Cable",
         MB_ICONWARNING},
        {1, 32, 10, "The erase with verify of the logger's memory failed after the update.",
         MB_ICONWARNING},
        {1, 33, 10, "Enabling of the logger's programming voltage failed", MB_ICONWARNING},
        {1, 34, 10, "Disabling of the logger's programming voltage failed after the update. ",
         MB_ICONWARNING},
        {1, 35, 10, "No logger is connected to the USB Communication Cable", MB_ICONWARNING},
        {1, 99, 10, "", MB_ICONWARNING},
        // The logger's reason comes from the programming error, not the code passed.
        {2, 11, 20, "Unexpected error", MB_ICONWARNING},
        {2, 11, 26, "Send of programming command failed", MB_ICONWARNING},
        {2, 11, 27, "Send of verification command failed", MB_ICONWARNING},
        {2, 11, 28, "Verification count invalid", MB_ICONWARNING},
        {2, 11, 29, "Data verify mismatch", MB_ICONWARNING},
        {2, 12, 30, "Logger clock synchronization failed", MB_ICONWARNING},
        {2, 11, 31, "Logger memory erase with verify failed", MB_ICONWARNING},
        {2, 11, 32, "Logger memory erase with verify failed after update", MB_ICONWARNING},
        {2, 11, 33, "Enabling logger programming voltage failed", MB_ICONWARNING},
        {2, 11, 34, "Disabling logger programming voltage failed", MB_ICONWARNING},
        {2, 11, 36, "Command response error", MB_ICONWARNING},
        {2, 11, 37, "Incorrect command response", MB_ICONWARNING},
        {2, 11, 38, "Command echo mismatch", MB_ICONWARNING},
        {2, 11, 39, "Disabling logger programming voltage failed", MB_ICONWARNING},
        {2, 11, 40, "Incorrect data count received from logger", MB_ICONWARNING},
        {2, 11, 41, "Logger communication error", MB_ICONWARNING},
        {2, 11, 25, "Unexpected update error", MB_ICONWARNING},
        {2, 11, 35, "Unexpected update error", MB_ICONWARNING},
    };
    // One cable file serves the logger rows too: here the path only has to exist and be repeated
    // in the text.
    FolderRig rig({"VARNcommcable_P120.iic"});
    const std::string path = rig.dir.File("VARNcommcable_P120.iic");
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " code " << c.code
                                        << " programming error " << c.programmingError);
        // New for each row, so that shown[0] is the box of this row and not of an earlier one.
        CScriptedUiServices ui;
        rig.app.programmingError = c.programmingError;
        ShowFirmwareUpdateError(c.kind, c.code, CString(path.c_str()));
        const auto shown = ui.Shown();
        ASSERT_EQ(shown.size(), 1u);
        const std::string kindText = c.kind == 1 ? "Communication Cable" : "Logger";
        std::string reason = c.reason;
        if (c.kind == 2) {
            // Only the logger text is a format, so the cable reasons are compared as they stand.
            CString filled;
            filled.Format(retry.c_str(), c.reason);
            reason = filled.str();
        }
        EXPECT_EQ(shown[0].text.str(), "Could not complete the update of " + kindText +
                                           " firmware using file:\n\n    " + path + "\n\n" +
                                           reason + ".");
        EXPECT_EQ(shown[0].caption.str(), kindText + " Firmware Update Error");
        // Compared in full: an OK button and the icon, with no other flag.
        EXPECT_EQ(shown[0].nType, MB_OK | c.icon);
    }
}

// Code 10 is success for both kinds. Neither path exists, so the silence also shows that success
// is settled before the file is looked for.
TEST(FirmwareUpdateError, SuccessShowsNothing)
{
    FolderRig rig({});
    CScriptedUiServices ui;
    ShowFirmwareUpdateError(kFirmwareKindCable, 10, "/nowhere/x.iic");
    ShowFirmwareUpdateError(kFirmwareKindLogger, 10, "/nowhere/x.hex");
    EXPECT_TRUE(ui.Shown().empty());
}

// A file gone between the search and the update: its name after the last "/" and the program
// folder, whatever the kind or the code (12 keeps the warning icon).
TEST(FirmwareUpdateError, MissingFileNamesTheFileAndTheFolder)
{
    FolderRig rig({});
    const std::string folder = rig.dir.Path().string();
    for (const int kind : {kFirmwareKindCable, kFirmwareKindLogger}) {
        SCOPED_TRACE(kind);
        CScriptedUiServices ui;
        // Lies in a subfolder that was not created. The message must still name only "B_T120.hex"
        // and give the program folder, not "sub", as the place where it was expected.
        const std::string path = folder + "/sub/B_T120.hex";
        ShowFirmwareUpdateError(kind, 12, CString(path.c_str()));
        const auto shown = ui.Shown();
        ASSERT_EQ(shown.size(), 1u);
        const std::string kindText = kind == 1 ? "Communication Cable" : "Logger";
        EXPECT_EQ(shown[0].text.str(),
                  "Could not complete the update of " + kindText + " firmware using file:\n\n"
                  "    " + path + "\n\nThe firmware file was not found. Expected to find "
                  "\"B_T120.hex\" in the\n Torvellan program directory:\n\n    " + folder + ".");
        EXPECT_EQ(shown[0].nType, MB_OK | MB_ICONWARNING);
    }
}

// Unforced (the connection checks): once a run, and it suppresses the cable offer. Forced
// (the cable command): every time, with its own text.
TEST(UnsupportedCableNotice, OnceUnforcedEveryTimeForced)
{
    FolderRig rig({});
    CScriptedUiServices ui;
    // The first call shows the box and the second stays silent, which leaves one box from the two.
    ShowUnsupportedCommCableNotice(FALSE);
    ShowUnsupportedCommCableNotice(FALSE);
    // Checked before the forced calls, so the flag must come from the unforced ones.
    EXPECT_EQ(rig.app.cableSuppressed, 1);
    ShowUnsupportedCommCableNotice(TRUE);
    ShowUnsupportedCommCableNotice(TRUE);
    const auto shown = ui.Shown();
    // One box from the two unforced calls and one from each forced call: the earlier notice does
    // not hold the forced ones back.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].text.str(),
              "This VIZ Communication Cable is no longer supported and cannot be\nused with 4G "
              "VIZ loggers or to upgrade firmware in a 3G logger.\nPlease contact VARN "
              "Zedevorodad for a free replacement.*\n\nThis communication cable can still be "
              "used to connect to 3G loggers.\n\n*Some restrictions apply.");
    const std::string forced =
        "This VIZ Communication Cable is no longer supported and its firmware cannot\nbe "
        "updated. Please contact VARN Zedevorodad for a free replacement.*\n\nAlthough this "
        "communication cable cannot be used with 4G VIZ loggers or to\nupgrade firmware in a "
        "3G logger, it can still be used to connect to 3G loggers.\n\n*Some restrictions "
        "apply.";
    // Index 0 is the unforced box with its own text; 1 and 2 are the forced ones and must be
    // identical.
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(shown[i].text.str(), forced);
        EXPECT_EQ(shown[i].hWndOwner, nullptr);
        EXPECT_EQ(shown[i].caption, CString("Communication Cable Information"));
        EXPECT_EQ(shown[i].nType, MB_OK | MB_ICONINFORMATION);
    }
}

}
