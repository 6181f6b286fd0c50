#pragma once

// The main frame's logger commands under test: the application started as the application
// tests start it (its own folders, scripted boxes and common dialogs, a USB device manager
// that finds no cable unless told to), with its real main frame, on a virtual clock, and the
// serial logger simulator behind the one serial port of this PC, which PC Setup's saved
// values name. Connection type 1 (serial) after start-up.
//
// A test sends a command as the menu does (Command), plays the user in the dialogs it opens
// with a CDialogScript made before the command, answers boxes and file dialogs through `ui`
// (queue the answers first), and looks at the boxes shown (Boxes), what the logger received
// (Exchanges, or the raw bytes of logger.Received()) and what the frame made (documents).
//
// Time: the clock moves by itself, 10 ms at a time, whenever a thread waits on it and no
// other thread runs (CClockMover), so the workers and the dialogs' timers go on while the
// user-interface thread waits in a modal loop or in PumpUntil.

#include "app/MainFrm.h"
#include "platform/win32/LocaleInformation.h"
#include "platform/win32/SerialBackend.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/ClockMover.h"
#include "tests/support/LoggerSimulator.h"
#include "tests/support/ScriptedUiServices.h"
#include "tests/support/VirtualClock.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDriverCableSimulator;
class CHidCableSimulator;
class CUSBComm;
class IUsbDeviceManager;

class CFrameLoggerRig
{
public:
    // The serial port the simulator answers on, first and only in the port list.
    static constexpr const char* kPort = "/dev/ttyUSB0";

    // frameMode 1 or 2 starts the program in that service mode. Failures of the start-up
    // are reported as test failures; `frame` is then null.
    explicit CFrameLoggerRig(int frameMode = 0, int capacity = 8000);
    ~CFrameLoggerRig();
    CFrameLoggerRig(const CFrameLoggerRig&) = delete;
    CFrameLoggerRig& operator=(const CFrameLoggerRig&) = delete;

    // Sends the command to the frame as a menu does and dispatches what it left pending
    // (commands it posted run too).
    void Command(UINT nID);
    // Dispatches, letting time move, until `done` holds; false when a generous real-time
    // bound, which only a failure reaches, passed first.
    bool PumpUntil(const std::function<bool()>& done);
    // Dispatches for a while (virtual time moves too): room for what should not come.
    void Settle(int rounds = 50);

    // PC Setup's connection type (1 serial, 2 USB), as its dialog sets it.
    void SetConnType(int nConnType);
    // The serial port PC Setup's saved values name, by its index in the port list.
    void SavePortIndex(DWORD index);
    // A USB cable on this PC from now on, with the simulator's logger behind it: the HID cable
    // or the driver cable, served by the program's device manager over the simulated cables
    // (which then replaces the one that finds nothing). False when the search missed it.
    // Without `loggerAttached` the cable reports no logger on it.
    bool PlugCable(bool hid, bool loggerAttached = true);

    // The boxes shown since start-up, in order: texts, and everything the services saw.
    std::vector<CString> Boxes() const;
    std::vector<CScriptedUiServices::CShownBox> ShownBoxes() const;
    // The Save As and Open dialogs shown since start-up.
    std::vector<CScriptedUiServices::CShownFileDialog> FileDialogs() const;
    static CString Text(UINT nID);

    // What the logger received since start-up (or ClearReceived), as commands in order:
    // "wake" (the wake-up request after its preamble), "sleep" (0xFE), "abort" (0xFF),
    // "status" (6), "retrieve" (3), "retrieve all" (9), "clear" (1 2), "counts" (18 19),
    // "clock" (4 5 and its packet), "description" (7 8 and its packet); any other byte
    // as "?NN" in hexadecimal.
    std::vector<std::string> Exchanges() const;
    void ClearReceived() { logger.ClearReceived(); }

    // The open documents' titles, in the template's order.
    std::vector<CString> DocumentTitles() const;

    CAppFolders folders;
    CRecordingUsbManager usb;
    CScriptedUiServices ui;
    CVirtualClock clock{1000};
    CLoggerSimulator logger;
    CTestTorvellanApp app;
    CMainFrame* frame = nullptr;

private:
    CLocaleInformation m_locale;    // the program's en-US formats
    CLocaleInfoScope m_localeScope{&m_locale};
    CClockScope m_clockScope{&clock};
    CClockMover m_mover{clock};
    SerialBackendFactory m_previousFactory;
    std::shared_ptr<CHidCableSimulator> m_hid;
    std::shared_ptr<CDriverCableSimulator> m_driver;
    std::unique_ptr<CUSBComm> m_cables;
    IUsbDeviceManager* m_previousManager = nullptr;
    std::size_t m_boxesBefore = 0;
    std::size_t m_fileDialogsBefore = 0;
};
