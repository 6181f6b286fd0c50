/*
 * Starts the real application against a simulated logger on a virtual clock and gives tests the
 * means to send commands, wait and look at the results. The constructor puts the serial port, the
 * saved settings and the command line in place before InitInstance, then notes how many boxes and
 * file dialogs start-up showed, so that the later lists begin after them. Commands go straight to
 * the frame's window; worker threads go on because the waiting loops sleep on the virtual clock,
 * which the mover advances. The destructor undoes the process-wide replacements (device manager,
 * sysfs root, serial factory) after the program has closed.
 */
#include "tests/app/FrameLoggerRig.h"

#include "comm/USBComm.h"
#include "comm/USBHid.h"
#include "comm/UsbDeviceManager.h"
#include "platform/core/Clock.h"
#include "platform/core/Process.h"
#include "platform/core/StringTable.h"
#include "platform/ui/framework/Document.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/framework/MultiDocTemplate.h"
#include "platform/win32/Registry.h"
#include "platform/win32/SerialPorts.h"
#include "tests/support/DriverCableSimulator.h"
#include "tests/support/FakeCableHost.h"
#include "tests/support/HidCableSimulator.h"
#include "tests/support/LoggerSimulatorBackend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

constexpr const char* kSettingsKey = "Software\\VARN\\Torvellan\\Settings";

// A stored window placement: the service-mode words count only with one.
void StorePlacement()
{
    // Eleven little-endian 32-bit fields: length 44, flags 0, show command 1, the minimised
    // and maximised corners -1, the normal rectangle 10, 10, 800, 600.
    const BYTE position[44] = {
        0x2C, 0, 0, 0,    0, 0, 0, 0,       1, 0, 0, 0,
        0xFF, 0xFF, 0xFF, 0xFF,   0xFF, 0xFF, 0xFF, 0xFF,
        0xFF, 0xFF, 0xFF, 0xFF,   0xFF, 0xFF, 0xFF, 0xFF,
        0x0A, 0, 0, 0,    0x0A, 0, 0, 0,    0x20, 0x03, 0, 0,    0x58, 0x02, 0, 0,
    };
    HKEY key = nullptr;
    // A failed ASSERT leaves just this helper: the constructor goes on, and the test is already
    // marked as failed.
    ASSERT_EQ(::RegCreateKeyEx(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                               nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(::RegSetValueEx(key, "Position", 0, REG_BINARY, position, 44), ERROR_SUCCESS);
    ::RegCloseKey(key);
}

} // namespace

CFrameLoggerRig::CFrameLoggerRig(int frameMode, int capacity) : logger(capacity)
{
    // This PC's one serial port; the simulator answers on it.
    std::filesystem::create_directories(folders.File("sys/ttyUSB0"));
    // The port list is built from this folder tree, so the directory made above is what makes
    // ttyUSB0 exist. The root is process-wide and the destructor sets it back to an empty path.
    AfxSetSerialSysfsRoot(folders.File("sys").c_str());
    m_previousFactory = SetSerialBackendFactory(CLoggerSimulatorBackend::Factory(logger, kPort));
    SavePortIndex(0);

    std::vector<std::string> argv{folders.Program() + "/torvellan"};
    if (frameMode != 0) {
        StorePlacement();
        argv.emplace_back(frameMode == 2 ? "QWMBTRZ4" : "KELDRUN");
    }
    // The pointers are taken once argv is complete, because adding a string could move the others
    // and leave earlier pointers dangling.
    std::vector<const char*> pointers;
    for (const std::string& a : argv)
        pointers.push_back(a.c_str());
    AfxSetCommandLine(static_cast<int>(pointers.size()), pointers.data());
    app.SetProgramArguments(static_cast<int>(pointers.size()), pointers.data());

    // Time has to move before InitInstance, or a wait on the virtual clock during start-up would
    // not end.
    m_mover.Start();
    if (!app.InitInstance()) {
        ADD_FAILURE() << "the program did not start";
        return;
    }
    AfxPumpPendingMessages();
    frame = CMainFrame::GetMainFrame();
    EXPECT_NE(frame, nullptr);
    // The -1 stands in for a null frame, so a missing frame fails the comparison without being
    // dereferenced.
    EXPECT_EQ(frame != nullptr ? frame->GetFrameMode() : -1, frameMode);
    SetConnType(1);
    // Everything shown up to here belongs to start-up. With 2 boxes shown by now, ShownBoxes
    // starts at the third.
    m_boxesBefore = ui.Shown().size();
    m_fileDialogsBefore = ui.FileDialogs().size();
}

// The order matters: the window closes and the application exits while the clock still moves, the
// cables go after that, and the mover stops last of those, because the wait for the HID reader
// needs moving time. The port root and the serial factory are restored once nothing of the program
// is using them.
CFrameLoggerRig::~CFrameLoggerRig()
{
    // What a test left unsaved is of no interest: closing must not ask about it.
    if (CMultiDocTemplate* docTemplate = app.GetDocTemplate()) {
        POSITION pos = docTemplate->GetFirstDocPosition();
        while (pos != nullptr)
            docTemplate->GetNextDoc(pos)->SetModifiedFlag(FALSE);
    }
    if (app.m_pMainWnd != nullptr) {
        EXPECT_TRUE(CloseMainWindow(app));
    }
    app.ExitInstance();
    // The idle hook calls into m_mover through this object, so it is taken away before the mover
    // stops.
    app.idle = nullptr;
    if (m_cables != nullptr) {
        // The HID reader ends after its read without input; time moves for it meanwhile.
        PumpUntil([this] { return !m_cables->GetHid()->IsReaderRunning(); });
        // The previous manager is put back before the CUSBComm is destroyed, so the global pointer
        // does not outlive its object.
        SetUsbDeviceManager(m_previousManager);
        m_cables.reset();
    }
    m_mover.Stop();
    AfxSetSerialSysfsRoot(CString());
    SetSerialBackendFactory(m_previousFactory);
}

void CFrameLoggerRig::Command(UINT nID)
{
    ASSERT_NE(frame, nullptr);
    frame->SendMessage(WM_COMMAND, nID);
    AfxPumpPendingMessages();
}

bool CFrameLoggerRig::PumpUntil(const std::function<bool()>& done)
{
    // The bound is measured on the real clock. The virtual one can run far ahead of it and would
    // end the wait early.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        AfxPumpPendingMessages();
        // The user-interface thread waiting on the clock lets it move for the workers.
        GetClock()->Sleep(1);
    }
    return true;
}

void CFrameLoggerRig::Settle(int rounds)
{
    // The count is of passes through the queue, not of milliseconds: each pass dispatches once and
    // then gives the workers one wait on the clock.
    for (int i = 0; i < rounds; ++i) {
        AfxPumpPendingMessages();
        GetClock()->Sleep(1);
    }
}

void CFrameLoggerRig::SetConnType(int nConnType)
{
    app.SetConnType(nConnType);
}

void CFrameLoggerRig::SavePortIndex(DWORD index)
{
    HKEY key = nullptr;
    ASSERT_EQ(::RegCreateKeyEx(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                               nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(::RegSetValueEx(key, "Port", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&index),
                              sizeof index),
              ERROR_SUCCESS);
    ::RegCloseKey(key);
}

bool CFrameLoggerRig::PlugCable(bool hid, bool loggerAttached)
{
    // Both simulators are made and share the one logger, and the kind not asked for is unplugged,
    // so the search can find just the cable under test.
    m_hid = std::make_shared<CHidCableSimulator>(0x1234);
    m_driver = std::make_shared<CDriverCableSimulator>(0x1234, 0x0100, 0);
    m_hid->SetModel(&logger);
    m_hid->SetReply(0x43, {static_cast<BYTE>(loggerAttached ? 1 : 0)});    // a logger on it?
    m_driver->SetModel(&logger);
    if (hid)
        m_driver->Unplug();
    else
        m_hid->Unplug();
    m_cables = std::make_unique<CUSBComm>(m_driver, m_hid, SimulatedCableIds(), &app);
    m_previousManager = SetUsbDeviceManager(m_cables.get());
    CString found;
    int state = 0;
    return m_cables->FindMyUSBDevices(0x101, "VTOUusb", found, &state, 1, 0, 0, 0) == 1;
}

void CFrameLoggerRig::MoveTimeWhenIdle()
{
    app.idle = [this] { m_mover.NudgeFromIdle(); };
}

void CFrameLoggerRig::WriteProgramFile(const std::string& name, const std::string& bytes) const
{
    std::ofstream(folders.Program() + "/" + name, std::ios::binary) << bytes;
}

std::vector<CString> CFrameLoggerRig::Boxes() const
{
    std::vector<CString> texts;
    for (const auto& box : ShownBoxes())
        texts.push_back(box.text);
    return texts;
}

std::vector<CScriptedUiServices::CShownBox> CFrameLoggerRig::ShownBoxes() const
{
    const auto all = ui.Shown();
    // Both iterators come from the one local copy; two separate calls could hand back ranges of
    // different vectors.
    return {all.begin() + static_cast<std::ptrdiff_t>(m_boxesBefore), all.end()};
}

std::vector<CScriptedUiServices::CShownFileDialog> CFrameLoggerRig::FileDialogs() const
{
    const auto all = ui.FileDialogs();
    return {all.begin() + static_cast<std::ptrdiff_t>(m_fileDialogsBefore), all.end()};
}

CString CFrameLoggerRig::Text(UINT nID)
{
    const char* text = AfxFindStringResource(nID);
    return text != nullptr ? CString(text) : CString();
}

// Decodes the raw byte stream with one index. Zeros are counted as a possible preamble and a
// nonzero byte resets the count: 00 00 FD gives "wake", while 00 FD gives "?FD".
std::vector<std::string> CFrameLoggerRig::Exchanges() const
{
    const std::vector<BYTE> bytes = logger.Received();
    std::vector<std::string> out;
    std::size_t zeros = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const BYTE b = bytes[i];
        if (b == 0x00) {
            ++zeros;
            continue;
        }
        const bool afterPreamble = zeros >= 2;
        zeros = 0;
        // Past the end the next byte reads as 0, which equals none of the second bytes looked for,
        // so a command cut off after its first byte is listed as unknown.
        const BYTE next = i + 1 < bytes.size() ? bytes[i + 1] : 0;
        switch (b) {
        case 0xFD:
            out.emplace_back(afterPreamble ? "wake" : "?FD");
            break;
        case 0xFE: out.emplace_back("sleep"); break;
        case 0xFF: out.emplace_back("abort"); break;
        case 3: out.emplace_back("retrieve"); break;
        case 6: out.emplace_back("status"); break;
        case 9: out.emplace_back("retrieve all"); break;
        case 1:
        case 18:
            if (next == b + 1) {
                out.emplace_back(b == 1 ? "clear" : "counts");
                // Steps over the second byte, which would otherwise be listed as a command of its
                // own: 1 2 gives "clear", not "clear" and "?02".
                ++i;
            } else {
                out.emplace_back(b == 1 ? "?01" : "?12");
            }
            break;
        case 4:
        case 7:
            // The packet of 83 bytes follows its second byte.
            if (next == b + 1) {
                out.emplace_back(b == 4 ? "clock" : "description");
                // With the 4 at index 10, the 5 is at 11 and the packet at 12 to 94; adding 84
                // gives 94 and the loop's own step goes on at 95. Packet bytes are therefore not
                // read as commands, and their zeros do not count as a preamble. A packet cut short
                // simply ends the loop.
                i += 1 + 83;
            } else {
                out.emplace_back(b == 4 ? "?04" : "?07");
            }
            break;
        default: {
            char text[8];
            std::snprintf(text, sizeof text, "?%02X", b);
            out.emplace_back(text);
        }
        }
    }
    return out;
}

std::vector<CString> CFrameLoggerRig::DocumentTitles() const
{
    std::vector<CString> titles;
    CMultiDocTemplate* docTemplate = app.GetDocTemplate();
    if (docTemplate == nullptr)
        return titles;
    POSITION pos = docTemplate->GetFirstDocPosition();
    while (pos != nullptr)
        titles.push_back(docTemplate->GetNextDoc(pos)->GetTitle());
    return titles;
}
