// The Communication Cable's service items, the firmware updates of the Tools menu and the
// cable and logger information of the Help menu.

#include "app/MainFrm.h"

#include "app/TorvellanApp.h"
#include "services/TimeZoneHelper.h"
#include "widgets/NumberEntryDlg.h"
#include "widgets/SplashWnd.h"
#include "comm/CableFirmware.h"
#include "comm/DevicePort.h"
#include "comm/FirmwareFiles.h"
#include "comm/LoggerCable.h"
#include "comm/LoggerFirmwareProgramming.h"
#include "comm/LoggerInterface.h"
#include "comm/USBDevice.h"
#include "comm/UsbDeviceManager.h"
#include "comm/cabledialogs/DialogGetCommCableSerialNumber.h"
#include "comm/cabledialogs/DialogGetCommCableVIDAndPID.h"
#include "comm/cabledialogs/DialogWriteTOUDisplay.h"
#include "comm/cabledialogs/EepromViewer.h"
#include "comm/cabledialogs/FirmwareTOURetryDlg.h"
#include "platform/core/Clock.h"
#include "platform/core/Endian.h"
#include "platform/core/Time.h"
#include "platform/ui/framework/CommonDialogs.h"
#include "platform/ui/window/UiServices.h"
#include "resources/resource.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

// Finds the cable, opens it, and reads, writes or reprograms it or the logger behind it for the
// menu commands. A handler typically probes for the port, keeps the interface made for it in
// m_pLoggerInterface and works through that object's CDevicePort. Since a new probe or interface
// replaces the old one, a port pointer is good only until the next of either. The two firmware
// updates share one way of choosing a file, which proposes the highest-numbered match in the
// program folder before it lets the user browse. The information commands end in a message box or
// the splash window.
constexpr const char* kSerialMessage =
    "This operation is not available for Serial Communication Cables";
constexpr const char* kLoggerUpdated = "The Logger firmware was updated successfully.";
constexpr const char* kLoggerUpdateCaption = "Logger Firmware Update";

// The two port types on which the cable's own operations work; a serial port or no port at all
// fails this test, so PORT_TYPE_NONE from a failed probe is refused here as well.
bool IsCablePort(int portType)
{
    return portType == PORT_TYPE_USB || portType == PORT_TYPE_HID;
}

// What the cable tells of itself.
struct CCableInfo
{
    int vendorId = 0;
    int productId = 0;
    // Shown to the user as "Revision".
    int release = 0;
    CString serial;
    CString version;
};

// 0 read; 1 the cable did not open (1294 shown when asked); 2 or 3 the cable's own box said
// what failed.
int ReadCableInfo(CDevicePort* port, CCableInfo& info, bool sayNoCable)
{
    // The fields of info may be used only when this gives 0. Results 2 and 3 are passed on without
    // a further message, as the user has already been told.
    const int result = port->GetCommCableInfo(&info.vendorId, &info.productId, &info.release,
                                              &info.serial, &info.version);
    if (result == 1 && sayNoCable)
        AfxMessageBox(IDS_NO_COMM_CABLE);
    return result;
}

// The names of the files (not folders) in the folder whose extension is `extension` in any
// case, in byte order: the same folder always proposes the same file.
std::vector<std::string> FilesWithExtension(const CString& folder, const std::string& extension)
{
    // Takes its argument by value, so it can change the copy and return it. The cast to unsigned
    // char is needed because tolower is undefined for the negative values a plain char may hold.
    const auto lower = [](std::string text) {
        for (char& c : text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    const std::string suffix = "." + lower(extension);
    std::vector<std::string> names;
    std::error_code error;
    // A folder that cannot be read sets error instead of throwing; the loop then does not start
    // and the list comes back empty.
    std::filesystem::directory_iterator it(folder.GetString(), error);
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        // Has its own error code so that one entry whose status cannot be read does not end the
        // walk. Such an entry counts as not a folder and stays a candidate.
        std::error_code statusError;
        if (it->is_directory(statusError))
            continue;
        const std::string name = it->path().filename().string();
        // The name must be longer than the suffix, so a file called just ".iic" is not taken,
        // while "A.IIC" matches the extension "iic".
        if (name.size() > suffix.size() &&
            lower(name.substr(name.size() - suffix.size())) == suffix)
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The decimal number at the start of `text`, read up to the first non-digit; 0 without one.
long long LeadingNumber(const std::string& text)
{
    // "105_b.iic" gives 105. The cap at 10^12 keeps a very long run of digits from overflowing:
    // the next step computes at most 10^13 + 9, which still fits. Numbers beyond the cap compare
    // as equal.
    long long number = 0;
    for (const char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            break;
        number = std::min(number * 10 + (c - '0'), 1'000'000'000'000LL);
    }
    return number;
}

} // namespace

// Returns the user's answer, IDYES, IDNO or IDCANCEL, or 0 without asking when there is nothing to
// offer: no application object, an extension other than "iic" and "hex", or no file with the
// expected prefix and a number above zero. The path is already stored when the question is asked,
// so the caller must use it only after IDYES.
int CMainFrame::OfferFirmwareFile(const CString& extension, CString* pPath)
{
    CTorvellanApp* app = TheApp();
    if (app == nullptr)
        return 0;
    const char* prefix = nullptr;
    if (extension == "iic")
        prefix = "VARNcommcable_P";
    else if (extension == "hex")
        prefix = "TOU_T";
    const CString folder = app->GetProgramFolder();
    const std::vector<std::string> names = FilesWithExtension(folder, extension.str());
    if (names.empty() || prefix == nullptr)
        return 0;

    // The prefix is compared with its exact case, unlike the extension.
    const std::string start = prefix;
    std::string best;
    // Starting from 0 means that a name with no digits after the prefix, or with the number 0, is
    // never proposed. Comparing numbers rather than text matters: P105 wins over P99, although it
    // sorts before it.
    long long bestNumber = 0;
    for (const std::string& name : names) {
        if (name.compare(0, start.size(), start) != 0)
            continue;
        const long long number = LeadingNumber(name.substr(start.size()));
        // Only a greater number replaces: of two equal ones the first name stays.
        if (number > bestNumber) {
            bestNumber = number;
            best = name;
        }
    }
    if (best.empty())
        return 0;

    *pPath = ProgramFolderFile(best.c_str());
    CString question = CString("Torvellan found \"") + best.c_str() +
                       "\"  in this directory:\r\n\r\n    " + folder +
                       "\r\n\r\nClick YES to use this file, or NO to browse for another "
                       "firmware file.";
    if (extension != "iic")
        question += "\r\n\r\nWARNING: Updating the logger firmware will reset the logger's data.";
    return AfxMessageBox(question, MB_YESNOCANCEL);
}

// Gives TRUE with a path to use, or FALSE when the user cancels the offer or the file dialog. Both
// IDNO and the 0 of an offer that was not made lead on to browsing.
BOOL CMainFrame::ChooseFirmwareFile(const CString& extension, CString* pPath)
{
    CTorvellanApp* app = TheApp();
    if (app == nullptr)
        return FALSE;
    // A separate string, because the offer fills it before the user has agreed; the caller's path
    // is not touched unless a file is really chosen.
    CString offered;
    const int answer = OfferFirmwareFile(extension, &offered);
    if (answer == IDCANCEL)
        return FALSE;
    if (answer == IDYES) {
        *pPath = offered;
        return TRUE;
    }
    const CString pattern = "*." + extension;
    CString filter;
    // For "iic" this gives "Firmware File (*.iic)|*.iic|All Files (*.*)|*.*||": pairs of label and
    // pattern, closed by a double bar.
    filter.Format("Firmware File (%s)|%s|All Files (*.*)|*.*||", pattern.GetString(),
                  pattern.GetString());
    // Kept in a named variable because the dialog's structure holds only a pointer to its
    // characters, which must stay valid until DoModal returns.
    const CString folder = app->GetProgramFolder();
    // The file need not exist here: the update reports a missing one.
    CFileDialog dialog(TRUE, pattern, nullptr, OFN_HIDEREADONLY, filter, this);
    dialog.m_ofn.lpstrInitialDir = folder;
    if (dialog.DoModal() != IDOK)
        return FALSE;
    *pPath = dialog.GetPathName();
    return TRUE;
}

// Probes afresh and returns the port of the interface the probe left in m_pLoggerInterface, or
// null. The probe's own result is not needed: portType stays PORT_TYPE_NONE when no port is
// reported, and the test below then refuses it. The port belongs to the interface, so the caller
// must not delete it or keep it past the next probe.
CDevicePort* CMainFrame::ProbeCableToShow()
{
    CString portName;
    int portType = PORT_TYPE_NONE;
    int kind = 2;
    int cableUpdated = 0;
    ProbeLoggerPort(&portName, &portType, &kind, &cableUpdated, FALSE, TRUE);
    if (portType == PORT_TYPE_SERIAL)
        AfxMessageBox(kSerialMessage);
    if (!IsCablePort(portType) || m_pLoggerInterface == nullptr)
        return nullptr;
    return m_pLoggerInterface->GetDevicePort();
}

// The probe replaces the logger interface, and with it the facade given: the values are read
// through the new one.
void CMainFrame::ShowCableSerialNumber(CDevicePort*)
{
    // Null covers both a serial cable, for which the message has been shown, and no cable. A cable
    // that does not open ends this method silently, where ShowCableIDAndVersion shows a box.
    CDevicePort* port = ProbeCableToShow();
    CCableInfo info;
    if (port == nullptr || ReadCableInfo(port, info, false) != 0)
        return;
    CString text;
    text.Format("The Communication Cable serial number: %s", info.serial.GetString());
    MessageBox(text, "Communication Cable Serial Number", MB_ICONINFORMATION);
}

void CMainFrame::ShowCableIDAndVersion(CDevicePort*)
{
    CDevicePort* port = ProbeCableToShow();
    CCableInfo info;
    if (port == nullptr || ReadCableInfo(port, info, true) != 0)
        return;
    CString text;
    // Each number is passed twice, once for the hexadecimal and once for the decimal form: a value
    // of 16 reads "0x10 (16)".
    text.Format("Communication Cable ID and Version Information:\n\n    Vendor ID: 0x%X (%d)\n"
                "    Product ID: 0x%X (%d)\n    Revision: 0x%X (%d)\n\n    Firmware Version: %s",
                info.vendorId, info.vendorId, info.productId, info.productId, info.release,
                info.release, info.version.GetString());
    MessageBox(text, "Communication Cable Information", MB_ICONINFORMATION);
}

// Unlike ProbeCableToShow, this insists on a successful probe and then makes a new interface on
// the port found. Null means there is nothing to work with and the caller just returns. pPortName
// may be null and is written only on success. The returned port belongs to m_pLoggerInterface.
CDevicePort* CMainFrame::OpenCablePort(BOOL bCheckLogger, BOOL bOffer, CString* pPortName)
{
    CTorvellanApp* app = TheApp();
    if (app == nullptr)
        return nullptr;
    CString portName;
    int portType = PORT_TYPE_NONE;
    int kind = 2;
    int cableUpdated = 0;
    if (!ProbeLoggerPort(&portName, &portType, &kind, &cableUpdated, bCheckLogger, bOffer)) {
        // No box when cableUpdated is set: the probe then failed because the cable was updated,
        // not because none was found.
        if (cableUpdated == 0)
            AfxMessageBox(IDS_NO_COMM_CABLE);
        return nullptr;
    }
    if (!IsCablePort(portType)) {
        AfxMessageBox(kSerialMessage);
        return nullptr;
    }
    m_pLoggerInterface = app->CreateLoggerInterface(portName, GetSafeHwnd());
    if (m_pLoggerInterface == nullptr)
        return nullptr;
    if (pPortName != nullptr)
        *pPortName = portName;
    return m_pLoggerInterface->GetDevicePort();
}

// Programs the logger, then sets its clock to the PC's time and reads it back after two
// seconds: a clock that did not take the time or does not run means the new firmware does
// not work, and the user may try again.
void CMainFrame::UpdateLoggerFirmwareOverUSB(int nMode)
{
    CTorvellanApp* app = TheApp();
    if (app == nullptr)
        return;
    CString portName;
    int portType = PORT_TYPE_NONE;
    int kind = 2;
    int cableUpdated = 0;
    // OnUpdateLoggerFirmware has just probed and reported a missing cable itself, so a failure of
    // this second probe ends without a message. The serial cable, which that caller lets through,
    // is refused below.
    if (!ProbeLoggerPort(&portName, &portType, &kind, &cableUpdated, FALSE, FALSE))
        return;
    if (!IsCablePort(portType)) {
        AfxMessageBox(kSerialMessage);
        return;
    }
    m_pLoggerInterface = app->CreateLoggerInterface(portName, GetSafeHwnd());
    if (m_pLoggerInterface == nullptr)
        return;
    CDevicePort* port = m_pLoggerInterface->GetDevicePort();
    // Asked again of the opened port, because IsCablePort also accepts PORT_TYPE_USB, while the
    // programming and the clock test below work over HID only.
    if (port->GetPortType() != PORT_TYPE_HID) {
        AfxMessageBox(IDS_NO_COMM_CABLE);
        m_nFirmwareUpdate = 0;
        return;
    }
    CString path;
    if (!ChooseFirmwareFile("hex", &path))
        return;

    int retry = 0;
    int result = 0;
    // One pass per attempt, with the same file. A negative result leads to the retry question, 0
    // leaves without the success message, and a positive one leaves with it. Once the loop has
    // begun, leave it by break and not by return, so that m_nFirmwareUpdate is cleared at the end.
    for (;;) {
        result = port->DownloadFirmwareToTOU(nMode, path, retry);
        if (result == 1) {
            m_nFirmwareUpdate = 1;
            AfxGetUiServices()->SetStatusText("Testing the logger ... please wait");
            // The PC's local time has to be taken with its own time zone in force, not the fixed
            // one the program otherwise uses. Nothing between here and SetFixedTimeZone returns
            // early, so a failed test puts the fixed zone back too.
            CTimeZoneHelper::RestoreTimeZone();
            const CTime now = CTime::GetCurrentTime();
            BYTE sent[kUsbStatusBlockBytes] = {};
            // Byte 0 is the operation and bytes 1 to 5 are year, month, day, hour and minute; a
            // year of 2031 goes out as 31. Byte 6 stays 0, which the check after the pause relies
            // on.
            sent[0] = kCableOperationSetClock;
            sent[1] = static_cast<BYTE>(now.GetYear() % 100);
            sent[2] = static_cast<BYTE>(now.GetMonth());
            sent[3] = static_cast<BYTE>(now.GetDay());
            sent[4] = static_cast<BYTE>(now.GetHour());
            sent[5] = static_cast<BYTE>(now.GetMinute());
            ILoggerCable* cable = app->GetUSBComm()->FindDeviceByName(kUsbHidPortName);
            if (cable == nullptr || !cable->SendTOUStatusBlock(sent, kUsbStatusBlockBytes, FALSE))
                result = -1;
            GetClock()->Sleep(2000);
            BYTE read[kUsbStatusBlockBytes] = {};
            // A failed step does not stop the test, it only marks it as failed. With no cable the
            // block stays zeroed and nothing is dereferenced.
            if (cable == nullptr || !cable->GetTOUStatusBlock(read, FALSE, TRUE))
                result = -1;
            // Bytes 1 to 5 must come back as sent, which shows that the time was taken. Byte 6 was
            // sent as 0 and must have moved on during the two seconds, which shows that the clock
            // runs.
            if (!std::equal(sent + 1, sent + 6, read + 1) || read[6] == 0)
                result = -1;
            // The run itself ended well: without this the Cancel below would report nothing.
            if (result < 0)
                app->SetProgrammingErrorWhile(kLoggerRunDone, kLoggerRunClockNotSet);
            AfxGetUiServices()->SetStatusText("Ready");
            CTimeZoneHelper::SetFixedTimeZone();
        }
        if (result >= 0)
            break;
        CFirmwareTOURetryDlg retryDialog(this);
        // Cancel leaves result negative, so the error is shown here and the success box below is
        // skipped.
        if (retryDialog.DoModal() != IDOK) {
            ShowFirmwareUpdateError(kFirmwareKindLogger, app->GetProgrammingError(), path);
            break;
        }
        // Tells the next download that it repeats a failed attempt; it stays set for any further
        // ones.
        retry = 1;
    }
    if (result > 0)
        MessageBox(kLoggerUpdated, kLoggerUpdateCaption, MB_ICONINFORMATION);
    m_nFirmwareUpdate = 0;
}

void CMainFrame::OnWriteUSBLoggerDisplay()
{
    CTorvellanApp* app = TheApp();
    if (app == nullptr)
        return;
    int portType = PORT_TYPE_NONE;
    CString portName;
    if (!ConnectToLogger(&portType, &portName))
        return;
    m_pLoggerInterface = app->CreateLoggerInterface(portName, GetSafeHwnd());
    if (m_pLoggerInterface == nullptr)
        return;
    CDialogWriteTOUDisplay dialog(this);
    dialog.DoModal();
    CString text = dialog.GetText();
    // The display shows five places: a shorter text is filled with blanks.
    while (!text.IsEmpty() && text.GetLength() < 5)
        text += ' ';
    // The port is taken from the interface only now, after the dialog, and not held while the
    // dialog is open.
    if (!m_pLoggerInterface->GetDevicePort()->WriteLoggerDisplay(text))
        AfxMessageBox("Could not write to the logger's display.");
}

void CMainFrame::OnSetCableSerialNumber()
{
    CDevicePort* port = OpenCablePort(FALSE, TRUE);
    if (port == nullptr)
        return;
    CCableInfo info;
    if (ReadCableInfo(port, info, true) != 0)
        return;
    CDialogGetCommCableSerialNumber dialog(info.serial, this);
    // An empty number is treated like Cancel: nothing is written to the cable.
    if (dialog.DoModal() != IDOK || dialog.GetSerialNumber().IsEmpty())
        return;
    if (!port->WriteCommCableSerialNumber(nullptr, dialog.GetSerialNumber())) {
        AfxMessageBox("Could not write the serial number to the Communication Cable.");
        return;
    }
    // Reads the number back from the cable rather than showing the one typed in. The argument is
    // ignored and the probe inside replaces the interface, so port must not be used after this
    // call.
    ShowCableSerialNumber(port);
}

void CMainFrame::OnSetCableVIDAndPID()
{
    CDevicePort* port = OpenCablePort(FALSE, TRUE);
    if (port == nullptr)
        return;
    BYTE header[9] = {};
    if (!port->ReadCommCableVIDAndPID(nullptr, header)) {
        AfxMessageBox("Could not read the Vendor ID and Product ID from the Communication Cable.");
        return;
    }
    // Three 16-bit values, low byte first, starting at byte 1: the bytes 0x34 0x12 read as 0x1234.
    // They are the vendor ID, the product ID and the revision, and they fill the dialog as
    // starting values.
    CDialogGetCommCableVIDAndPID dialog(ReadU16LE(header + 1), ReadU16LE(header + 3),
                                        ReadU16LE(header + 5), this);
    if (dialog.DoModal() != IDOK)
        return;
    WORD vendorId = 0;
    WORD productId = 0;
    WORD revision = 0;
    dialog.GetValues(vendorId, productId, revision);
    // A zero vendor or product ID ends the command before the settings or the cable are changed. A
    // revision of zero is accepted.
    if (vendorId == 0 || productId == 0)
        return;
    // Kept in the installation settings, which are written when the program ends.
    if (CTorvellanApp* app = TheApp()) {
        app->GetIniInfo()->SetVendorID(vendorId);
        app->GetIniInfo()->SetProductID(productId);
    }
    if (!port->WriteCommCableVIDAndPID(vendorId, productId, revision)) {
        AfxMessageBox("Could not write the Vendor ID and Product ID to the Communication Cable.");
        return;
    }
    ShowCableIDAndVersion(port);
}

void CMainFrame::OnDisplayCableInfo()
{
    CDevicePort* port = OpenCablePort(FALSE, TRUE);
    if (port == nullptr)
        return;
    // The opened port serves only for this check: ShowCableIDAndVersion probes again and reads
    // through the interface that results.
    if (IsCablePort(port->GetPortType()))
        ShowCableIDAndVersion(port);
    else
        AfxMessageBox(IDS_NO_COMM_CABLE);
}

void CMainFrame::OnUSBDebugTests()
{
    CString portName;
    CDevicePort* port = OpenCablePort(TRUE, TRUE, &portName);
    if (port == nullptr)
        return;
    // Needs no null test: OpenCablePort returns a port only when the application object exists.
    CTorvellanApp* app = TheApp();
    ILoggerCable* cable = app->GetUSBComm()->FindDeviceByName(portName);
    // A HID cable gets the EEPROM viewer and nothing else; the descriptor and read/write steps
    // below are for PORT_TYPE_USB.
    if (port->GetPortType() == PORT_TYPE_HID) {
        if (cable != nullptr)
            ShowEEPROMValues(cable);
        return;
    }
    // The cast also gives null when no device was found under the port name, so the one test below
    // covers a missing cable and one of another class.
    auto* device = dynamic_cast<CUSBDevice*>(cable);
    if (port->GetPortType() != PORT_TYPE_USB || device == nullptr) {
        AfxMessageBox(IDS_NO_COMM_CABLE);
        return;
    }

    // Each step asks first: No skips it, Cancel ends the tests.
    const auto ask = [](const char* question) {
        return AfxMessageBox(question, MB_YESNOCANCEL | MB_ICONQUESTION);
    };
    int answer = ask("Display USB Device Descriptor?");
    if (answer == IDCANCEL)
        return;
    if (answer == IDYES) {
        CString text;
        device->GetDeviceDescriptorText(text);
        MessageBox(text, "USB Device Descriptor");
    }
    answer = ask("Display USB Interface Descriptor?");
    if (answer == IDCANCEL)
        return;
    if (answer == IDYES) {
        CString text;
        device->GetInterfaceDescriptorText(text);
        MessageBox(text, "USB Interface Descriptor");
    }
    answer = ask("Do the VIZ single-byte read/write test?");
    if (answer == IDCANCEL)
        return;
    if (answer == IDYES) {
        AfxMessageBox("Starting VIZ read/write byte test", MB_ICONINFORMATION);
        // A failed test ends the whole sequence, so the later steps are not offered. The
        // multi-byte test below does the same.
        if (!port->ReadWriteIOTestByte())
            return;
    }
    answer = ask("Do the VIZ multi-byte read/write test?");
    if (answer == IDCANCEL)
        return;
    if (answer == IDYES) {
        AfxMessageBox("Starting VIZ read/write String test", MB_ICONINFORMATION);
        if (!port->ReadWriteIOTestString())
            return;
    }
    // The last step, so No and Cancel can be treated alike.
    if (ask("Do the Comm. Cable echo Test?") != IDYES)
        return;
    CNumberEntryDlg loops(this);
    loops.DoModal();
    // Only a count above zero starts the test; the dialog's own result is not consulted.
    if (loops.GetNumber() > 0)
        port->DoUSBCommCableEchoTest(loops.GetNumber());
}

void CMainFrame::OnUpdateCableFirmware()
{
    CDevicePort* port = OpenCablePort(FALSE, FALSE);
    if (port == nullptr)
        return;
    // This kind of cable is not updated here: the user gets the notice, and only a HID cable goes
    // on to the choice of a file.
    if (port->GetPortType() == PORT_TYPE_USB) {
        ShowUnsupportedCommCableNotice(TRUE);
        return;
    }
    if (port->GetPortType() != PORT_TYPE_HID) {
        AfxMessageBox(IDS_NO_COMM_CABLE);
        return;
    }
    CString path;
    if (!ChooseFirmwareFile("iic", &path))
        return;
    if (!port->UpdateCommCableFirmware(path, FALSE))
        return;
    GetClock()->Sleep(1000);
    MessageBox("The Communication Cable firmware was updated successfully.\n\nUnplug the logger "
               "(if any) from the cable and then momentarily disconnect the Communication Cable "
               "from the computer to activate the new firmware.",
               "Communication Cable Firmware Update", MB_ICONINFORMATION);
}

void CMainFrame::OnUpdateLoggerFirmware()
{
    CTorvellanApp* app = TheApp();
    if (app == nullptr)
        return;
    // For the rest of the run: the cable is not to be rewritten around a logger update.
    app->SetCableUpdateSuppressed(1);
    CString portName;
    int portType = PORT_TYPE_NONE;
    int kind = 2;
    int cableUpdated = 0;
    if (!ProbeLoggerPort(&portName, &portType, &kind, &cableUpdated, FALSE, FALSE)) {
        AfxMessageBox(IDS_NO_COMM_CABLE);
        return;
    }
    // Handled before the update is started, as this cable gets the notice instead. A serial cable
    // is passed on and refused in UpdateLoggerFirmwareOverUSB with its own message.
    if (portType == PORT_TYPE_USB) {
        // Cleared so that the notice shows; showing it sets the flag again.
        app->SetCableUpdateSuppressed(0);
        ShowUnsupportedCommCableNotice(FALSE);
        return;
    }
    UpdateLoggerFirmwareOverUSB(1);
}

void CMainFrame::OnAboutCable()
{
    CTorvellanApp* app = TheApp();
    if (app == nullptr)
        return;
    int portType = PORT_TYPE_NONE;
    CString portName;
    int loggerPresent = 0;
    int cableUpdated = 0;
    if (CheckLoggerConnection(&portType, &portName, &loggerPresent, &cableUpdated, FALSE) == -1 ||
        cableUpdated != 0)
        return;
    m_pLoggerInterface = app->CreateLoggerInterface(portName, GetSafeHwnd());
    if (m_pLoggerInterface == nullptr)
        return;
    CCableInfo info;
    if (ReadCableInfo(m_pLoggerInterface->GetDevicePort(), info, true) != 0)
        return;
    CSplashWnd::SetText(1, "Serial Number: " + info.serial);
    CSplashWnd::SetText(2, "Firmware Version: " + info.version);
    CSplashWnd::SetText(3, loggerPresent != 0 ? "A Kestrion is connected"
                                              : "No Kestrion is connected");
    CSplashWnd::SetText(4, CString());
    CSplashWnd::SetText(5, CString());
    CSplashWnd::ShowSplashScreen(CSplashWnd::kModeCableInfo, this);
}

void CMainFrame::OnAboutLogger()
{
    CTorvellanApp* app = TheApp();
    if (app == nullptr)
        return;
    int portType = PORT_TYPE_NONE;
    CString portName;
    if (!ConnectToLogger(&portType, &portName))
        return;
    // CheckLoggerFirmwareUpdate runs only when an update is available. The command stops only if
    // that check returns false and the user chose to retrieve first; in the other cases it goes on
    // to show the logger's information.
    if (app->IsLoggerFirmwareUpdateAvailable() && !CheckLoggerFirmwareUpdate() &&
        app->IsRetrieveFirstChosen())
        return;
    m_pLoggerInterface = app->CreateLoggerInterface(portName, GetSafeHwnd());
    if (m_pLoggerInterface == nullptr)
        return;
    CDevicePort* port = m_pLoggerInterface->GetDevicePort();
    int attached = 0;
    // Refuses only when the cable answers and reports no logger. If the question itself fails, the
    // command goes on and the reading of the strings below decides.
    if (port->IsLoggerConnected(&attached) && attached == 0) {
        AfxMessageBox(IDS_NO_LOGGER_ON_CABLE);
        return;
    }
    if (!IsCablePort(port->GetPortType())) {
        AfxMessageBox(IDS_NO_COMM_CABLE);
        return;
    }
    CString lines[4];
    if (!port->GetLoggerInfoStrings(lines[0], lines[1], lines[2], lines[3]))
        return;
    for (int line = 1; line <= 4; ++line)
        CSplashWnd::SetText(line, lines[line - 1]);
    CSplashWnd::SetText(5, CString());
    CSplashWnd::ShowSplashScreen(CSplashWnd::kModeLoggerInfo, this);
}

void CMainFrame::OnCheckLoggerFirmware()
{
    // The result is dropped: unlike in OnAboutLogger, nothing follows that depends on it.
    CheckLoggerFirmwareUpdate();
}
