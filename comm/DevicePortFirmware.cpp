/*
 * Compares the firmware version reported by a logger or a cable with the newest matching file in
 * the program folder. The logger check only records its finding in the application services,
 * whereas the cable check asks the user and runs the update itself through
 * UpdateCommCableFirmware. Both read the version before they look at the suppression flags, so a
 * caller still gets the text when offers are switched off. The transfers themselves are left to
 * the cable object.
 */
#include "comm/DevicePort.h"

#include "comm/CableDialogs.h"
#include "comm/CableFirmwareUpdate.h"
#include "comm/FirmwareFiles.h"
#include "comm/LoggerCable.h"
#include "comm/LoggerMessages.h"
#include "platform/core/TextCodec.h"
#include "platform/ui/window/UiServices.h"
#include "services/ApplicationServices.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr int kLoggerVersionOffset = 82;
constexpr int kLoggerVersionBytes = 9;

}

int CDevicePort::CheckLoggerFirmwareVersion(CString* version, BOOL check)
{
    BYTE block[kUsbStatusBlockBytes] = {};
    if (!ReadTOUStatusBlock(block, TRUE))
        return 0;
    const BYTE* begin = block + kLoggerVersionOffset;
    // A version that fills all 9 bytes has no closing 0; find then returns the end of the field,
    // which keeps the decode inside it.
    const BYTE* end = std::find(begin, begin + kLoggerVersionBytes, BYTE{0});
    *version = FileTextDecode(begin, static_cast<std::size_t>(end - begin));
    IApplicationServices* app = GetApplicationServices();
    if (!check || app->GetLoggerUpdateSuppressed())
        return 1;
    const BYTE letter = static_cast<BYTE>(std::toupper(static_cast<BYTE>(version->str()[0])));
    const int number = FirmwareVersionNumber(*version);
    BYTE fileLetter = ' ';
    int fileNumber = 0;
    CString fileName;
    // With no ".hex" file at all, the availability recorded earlier stays as it is. When only the
    // default-named file exists, the search succeeds with letter ' ' and number 0; a logger
    // reporting "T12" is not older than that, so the flag is cleared.
    if (!FindNewestLoggerFirmwareFile(&fileLetter, &fileNumber, &fileName))
        return 1;
    if (IsFirmwareOlder(letter, number, fileLetter, fileNumber)) {
        app->SetLoggerUpdateAvailable(1);
        app->SetLoggerFirmwarePath(ProgramFolderFile(fileName));
    } else {
        app->SetLoggerUpdateAvailable(0);
    }
    return 1;
}

int CDevicePort::CheckCommCableFirmwareVersion(CString& version, int* cableUpdated, int offer)
{
    *cableUpdated = 0;
    if (m_nPortType != PORT_TYPE_USB && m_nPortType != PORT_TYPE_HID)
        return 0;
    int vendorId = 0;
    int productId = 0;
    int release = 0;
    CString serial;
    // Every nonzero result stops here, even 3, where only the version could not be read, because
    // the comparison below needs that text.
    if (GetCommCableInfo(&vendorId, &productId, &release, &serial, &version) != 0) {
        AfxMessageBox(kIdsNoCommCable, MB_OK);
        return 0;
    }
    IApplicationServices* app = GetApplicationServices();
    if (!offer || app->GetCableUpdateSuppressed())
        return 1;
    // Not upper-cased: a cable reporting "p12" counts as newer than any "P" file.
    const BYTE letter = static_cast<BYTE>(version.str()[0]);
    const int number = FirmwareVersionNumber(version);
    BYTE fileLetter = ' ';
    int fileNumber = 0;
    CString fileName;
    FindNewestCommCableFirmwareFile(&fileLetter, &fileNumber, &fileName);
    // The number decides here instead of the search result: it stays 0 when there is no file or
    // none with a usable version, and fileName is then still empty.
    if (fileNumber == 0 || !IsFirmwareOlder(letter, number, fileLetter, fileNumber))
        return 1;
    MessageBeep(MB_ICONINFORMATION);
    if (CableDialogOfferUpdate() != IDOK) {
        // Declining still returns 1, so the caller's operation continues; the flag makes later
        // calls return before the file search.
        app->SetCableUpdateSuppressed(1);
        return 1;
    }
    if (UpdateCommCableFirmware(ProgramFolderFile(fileName), FALSE)) {
        *cableUpdated = 1;
        CableMessageBox(TRUE,
                        "The Communication Cable firmware was updated successfully.\n\nUnplug "
                        "the logger (if any) from the cable, then momentarily disconnect the "
                        "Communication Cable from the computer to activate the new firmware."
                        "\n\nPlease retry the Torvellan operation you requested.",
                        "Communication Cable Firmware Update", MB_OK);
    } else {
        CableMessageBox(FALSE, "The Communication Cable firmware could not be updated.",
                        "Communication Cable Firmware Update Error", MB_OK | MB_ICONWARNING);
    }
    // The operation that ran the check does not go on.
    return 0;
}

BOOL CDevicePort::UpdateCommCableFirmware(const CString& path, BOOL confirm)
{
    if (m_pUSBDevice == nullptr)
        return FALSE;
    if (confirm) {
        MessageBeep(MB_ICONEXCLAMATION);
        if (CableDialogConfirmUpdate(path) != IDOK)
            return FALSE;
    }
    IUiServices* ui = AfxGetUiServices();
    ui->BeginWaitCursor();
    const BOOL done = m_pUSBDevice->DownloadCommCableFirmware(path, nullptr);
    ui->EndWaitCursor();
    ui->SetStatusText("Ready");
    return done;
}

int CDevicePort::DownloadFirmwareToTOU(int mode, const CString& path, int retry)
{
    if (m_pUSBDevice == nullptr)
        return -1;
    return m_pUSBDevice->USBCommDownloadFirmwareToTOU(path, mode, retry);
}
