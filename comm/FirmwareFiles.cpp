/*
 * Picks the newest firmware file of a kind from the program folder by the version in its name, and
 * words the message boxes for failed updates and unsupported cables. Names are scanned in sorted
 * order, FirmwareVersionNumber turns their version field into a number, and IsFirmwareOlder lets a
 * caller set the result against a device's version. The error box draws its reason from one of two
 * code tables, depending on the kind of update. The unsupported-cable notice shares its
 * suppression flag with the cable update offer.
 */
#include "comm/FirmwareFiles.h"

#include "comm/CableDialogs.h"
#include "comm/CableFirmware.h"
#include "platform/ui/window/WinUserConstants.h"
#include "services/ApplicationServices.h"
#include "services/Utilities.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

// The extension and default name are compared with the upper-cased file name, so they match in any
// case; the letter is compared with the name as stored, so a file with a lower-case version letter
// is passed over.
struct CFirmwareFileKind
{
    const char* extension;      // upper case
    const char* defaultName;    // upper case
    char letter;
};

constexpr CFirmwareFileKind kLoggerFiles{".HEX", "VIZ.HEX", 'T'};
constexpr CFirmwareFileKind kCableFiles{".IIC", "VARNCOMMCABLEHID.IIC", 'P'};

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The names of the files (not folders) in the program folder, in byte order, so that the
// first of two equal versions is always the same one.
std::vector<std::string> ProgramFolderFileNames()
{
    std::vector<std::string> names;
    const CString folder = GetApplicationServices()->GetProgramFolder();
    std::error_code error;
    // The error_code forms do not throw: a folder that cannot be opened gives an empty list, and a
    // failure midway ends the loop with the names found so far.
    std::filesystem::directory_iterator it(folder.GetString(), error);
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        // A separate error object keeps a failed type query from ending the loop; is_directory
        // then returns false, so the name is kept.
        std::error_code statusError;
        if (!it->is_directory(statusError))
            names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Returns TRUE when a file has the extension, even if none carries a usable version; letter and
// number are then ' ' and 0, and fileName is left untouched. For the 'T' kind, "VIZT120.HEX" ends
// in "T120.HEX", so its field is "T120" and its number 12.
BOOL FindNewestFile(const CFirmwareFileKind& kind, BYTE* letter, int* number, CString* fileName)
{
    BOOL found = FALSE;
    *letter = ' ';
    *number = 0;
    for (const std::string& name : ProgramFolderFileNames()) {
        const std::string upper = Upper(name);
        if (!EndsWith(upper, kind.extension))
            continue;
        found = TRUE;
        // With a shorter name, size() - 8 would wrap around and substr would throw.
        if (upper == kind.defaultName || name.size() < 8)
            continue;
        // The version field: the first 4 of the last 8 characters, as the name has them.
        const std::string field = name.substr(name.size() - 8, 4);
        if (field[0] != kind.letter || field[3] != '0')
            continue;
        const int n = FirmwareVersionNumber(CString(field.c_str()));
        // Strictly greater: of two equal versions the first in sorted order wins, and version 00
        // is never chosen because the start value is 0.
        if (n > *number) {
            *number = n;
            *letter = static_cast<BYTE>(kind.letter);
            *fileName = CString(name.c_str());
        }
    }
    return found;
}

CString FileNamePart(const CString& path)
{
    const std::string& text = path.str();
    const std::size_t slash = text.rfind('/');
    return CString(slash == std::string::npos ? text.c_str() : text.c_str() + slash + 1);
}

const char* CableReason(int code)
{
    switch (code) {
    case 12:
        return "Updating of firmware was cancelled before the update completed.\n\nThe "
               "Kestrion will not operate until a complete firmware update\nis performed";
    case 13:
        return "Updating of firmware was cancelled. The final step(s) did not complete,\nbut "
               "the update was successful";
    case 20: return "Unexpected firmware download failure";
    case 21: return "Could not start firmware update thread";
    case 22: return "USB Communication Cable error (possibly disconnected)";
    case 23: return "Logger failed to send status information. Logger is not responding";
    case 24: return "Could not open firmware update file";
    case 25: return "Invalid firmware update file";
    case 26: return "Send of logger programming command failed";
    case 27: return "Send of verification read command failed";
    case 28: return "Verification count did not agree with count of data sent";
    case 29: return "Verification of update data failed";
    case 30: return "Failed to synchronize the logger's clock after update.\n";
    case 31:
        return "The erase with verify of the logger's memory failed during the update.\nEnsure "
               "that a logger is connected to the USB Commmunication Cable";
    case 32: return "The erase with verify of the logger's memory failed after the update.";
    case 33: return "Enabling of the logger's programming voltage failed";
    case 34: return "Disabling of the logger's programming voltage failed after the update. ";
    case 35: return "No logger is connected to the USB Communication Cable";
    // An unlisted code leaves the reason empty, so the box shows just the full stop that
    // ShowFirmwareUpdateError appends.
    default: return "";
    }
}

const char* LoggerReason(int code)
{
    switch (code) {
    case 20: return "Unexpected error";
    case 26: return "Send of programming command failed";
    case 27: return "Send of verification command failed";
    case 28: return "Verification count invalid";
    case 29: return "Data verify mismatch";
    case 30: return "Logger clock synchronization failed";
    case 31: return "Logger memory erase with verify failed";
    case 32: return "Logger memory erase with verify failed after update";
    case 33: return "Enabling logger programming voltage failed";
    case 34: return "Disabling logger programming voltage failed";
    case 36: return "Command response error";
    case 37: return "Incorrect command response";
    case 38: return "Command echo mismatch";
    // Kept as the program has it: the same text as 34.
    case 39: return "Disabling logger programming voltage failed";
    case 40: return "Incorrect data count received from logger";
    case 41: return "Logger communication error";
    default: return "Unexpected update error";
    }
}

// Used as a format string: its one %s takes the text from LoggerReason, and a literal percent sign
// added here would have to be doubled.
const char kLoggerRetryText[] =
    "The Firmware Update Failed (%s).\n\nPlease retry using these steps:\n    1. Disconnect "
    "the VIZ Logger from the Communication Cable.\n    2. Disconnect the Communication Cable "
    "from the computer for\n        5 seconds and then reconnect it to the computer.\n        "
    "(This will reset the Communication Cable.)\n    3. Reconnect the VIZ Logger to the "
    "Communication Cable.\n    4. Retry the firmware update using the 'Update Logger "
    "Firmware...'\n        option in the Tools menu\n\nIf repeated retries fail, disconnect "
    "the logger from the communication\ncable and disconnect the communication cable from the "
    "computer.\nThen reconnect and retry";

}

BOOL FindNewestLoggerFirmwareFile(BYTE* letter, int* number, CString* fileName)
{
    return FindNewestFile(kLoggerFiles, letter, number, fileName);
}

BOOL FindNewestCommCableFirmwareFile(BYTE* letter, int* number, CString* fileName)
{
    return FindNewestFile(kCableFiles, letter, number, fileName);
}

CString ProgramFolderFile(const CString& fileName)
{
    return GetApplicationServices()->GetProgramFolder() + "/" + fileName;
}

// Reads at most two digits after the first character and stops at the first non-digit: "T12" and
// "T120" both give 12, "P7" gives 7, and an empty text or "TX1" gives 0. A device's version text
// and the field of a file name therefore yield comparable numbers.
int FirmwareVersionNumber(const CString& version)
{
    const std::string& text = version.str();
    int number = 0;
    for (std::size_t i = 1; i <= 2 && i < text.size() &&
                            std::isdigit(static_cast<unsigned char>(text[i]));
         ++i)
        number = number * 10 + (text[i] - '0');
    return number;
}

// The letter outranks the number: 'S' 99 is older than 'T' 1, while 'T' 12 against 'T' 12 is not
// older. Letters compare by byte value, so a caller that wants case ignored must upper-case them
// first.
BOOL IsFirmwareOlder(BYTE versionLetter, int versionNumber, BYTE fileLetter, int fileNumber)
{
    return versionLetter < fileLetter ||
                   (versionLetter == fileLetter && versionNumber < fileNumber)
               ? TRUE
               : FALSE;
}

void ShowFirmwareUpdateError(int kind, int code, const CString& path)
{
    if (code == 10)
        return;
    const char* kindText = kind == kFirmwareKindCable ? "Communication Cable" : "Logger";
    UINT icon = MB_ICONWARNING;
    CString reason;
    // A missing file is tested for first and replaces the reason that the code would have given,
    // for both kinds.
    if (!FileExists(path)) {
        reason.Format("The firmware file was not found. Expected to find \"%s\" in the\n "
                      "Torvellan program directory:\n\n    %s",
                      FileNamePart(path).GetString(),
                      GetApplicationServices()->GetProgramFolder().GetString());
    } else if (kind == kFirmwareKindLogger) {
        // The code parameter plays no part in this text: the logger's reason comes from the
        // programming error held by the application services.
        reason.Format(kLoggerRetryText,
                      LoggerReason(GetApplicationServices()->GetProgrammingError()));
    } else {
        reason = CableReason(code);
        if (code == 12)
            icon = MB_ICONSTOP;
    }
    reason += ".";
    CString text;
    // The path and reason go in as arguments, so percent signs in them are not taken as format
    // directives.
    text.Format("Could not complete the update of %s firmware using file:\n\n    %s\n\n%s",
                kindText, path.GetString(), reason.GetString());
    CString caption;
    caption.Format("%s Firmware Update Error", kindText);
    CableMessageBox(TRUE, text, caption, MB_OK | icon);
}

void ShowUnsupportedCommCableNotice(BOOL forced)
{
    IApplicationServices* app = GetApplicationServices();
    // The flag silences only unforced calls. CheckCommCableFirmwareVersion tests the same flag, so
    // showing this notice unforced also stops later cable update offers while it stays set.
    if (!forced && app->GetCableUpdateSuppressed())
        return;
    const char* text =
        forced ? "This VIZ Communication Cable is no longer supported and its firmware cannot\n"
                 "be updated. Please contact VARN Zedevorodad for a free replacement.*\n\n"
                 "Although this communication cable cannot be used with 4G VIZ loggers or to\n"
                 "upgrade firmware in a 3G logger, it can still be used to connect to 3G "
                 "loggers.\n\n*Some restrictions apply."
               : "This VIZ Communication Cable is no longer supported and cannot be\nused with "
                 "4G VIZ loggers or to upgrade firmware in a 3G logger.\nPlease contact VARN "
                 "Zedevorodad for a free replacement.*\n\nThis communication cable can still "
                 "be used to connect to 3G loggers.\n\n*Some restrictions apply.";
    CableMessageBox(FALSE, text, "Communication Cable Information", MB_OK | MB_ICONINFORMATION);
    // The connection checks show it once a run; the cable command every time.
    if (!forced)
        app->SetCableUpdateSuppressed(1);
}
