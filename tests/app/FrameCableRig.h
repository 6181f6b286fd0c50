#pragma once

// The program with its main frame over a Communication Cable of the cable simulator (below a
// real USB device manager) or over a serial port with the logger simulator, for tests that run
// the frame's cable and firmware commands as a user does.

#include "app/MainFrm.h"
#include "comm/USBComm.h"
#include "platform/ui/window/DialogTemplate.h"
#include "platform/win32/SerialBackend.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/DriverCableSimulator.h"
#include "tests/support/HidCableSimulator.h"
#include "tests/support/LoggerSimulator.h"
#include "tests/support/VirtualClock.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

// Plays the user in the dialogs the commands open: each dialog, when its WM_INITDIALOG is done,
// takes the next step queued for its template id. A step ends its dialog with a button; a
// dialog without a step, or one its step left open, fails the test and is ended, so a wrong
// path never hangs in a modal loop. Windows that are not asked anything (the programming
// progress) are let be.
class CFrameDialogs
{
public:
    using Step = std::function<void(HWND hDlg)>;

    CFrameDialogs();
    ~CFrameDialogs();
    CFrameDialogs(const CFrameDialogs&) = delete;
    CFrameDialogs& operator=(const CFrameDialogs&) = delete;

    void On(UINT nIDTemplate, Step step) { m_steps[nIDTemplate].push_back(std::move(step)); }
    void LetBe(UINT nIDTemplate) { m_letBe.insert(nIDTemplate); }
    // The template ids of the dialogs that came up, in order (let-be windows included).
    const std::vector<UINT>& Shown() const { return m_shown; }
    // Steps queued and not yet taken.
    std::size_t Pending() const;

    // What a user does in a dialog.
    static void Press(HWND hDlg, UINT nID);
    static void SetText(HWND hDlg, UINT nID, const char* text);
    static CString Text(HWND hDlg, UINT nID);
    static bool Checked(HWND hDlg, UINT nID);

private:
    static void Run(HWND hDlg, UINT nIDTemplate);

    static inline CFrameDialogs* s_current = nullptr;
    AfxInitDialogHook m_previous = nullptr;
    std::map<UINT, std::deque<Step>> m_steps;
    std::set<UINT> m_letBe;
    std::vector<UINT> m_shown;
};

enum class EFrameLink { HidCable, DriverCable, Serial, NoCable };

// The application started as the application tests start it (its own program, settings and
// runtime folders), its main frame, scripted boxes and common dialogs. After start-up time is
// virtual and moves 10 ms at a time on a thread of its own whenever the program waits on it.
// Over a cable, the simulator's HID or driver cable (with the logger simulator behind it) is
// found by a CUSBComm that serves as the program's device manager, with the application as its
// host. Over serial, no cable is found and the logger simulator answers on the one serial port
// of this PC, which PC Setup names. With no cable, PC Setup names the USB connection and none
// is found.
class CFrameCableRig
{
public:
    explicit CFrameCableRig(EFrameLink link);
    ~CFrameCableRig();
    CFrameCableRig(const CFrameCableRig&) = delete;
    CFrameCableRig& operator=(const CFrameCableRig&) = delete;

    // Whether start-up and the cable search went as expected.
    bool Ready() const { return m_ready; }
    CMainFrame* Frame() const { return m_frame; }
    CTestTorvellanApp& App() { return m_app; }
    CScriptedUiServices& Ui() { return m_ui; }
    CLoggerSimulator& Logger() { return m_logger; }
    CHidCableSimulator& Hid() { return *m_hid; }
    CDriverCableSimulator& Driver() { return *m_driver; }
    CFrameDialogs& Dialogs() { return *m_dialogs; }

    // The menu command as a user gives it, then what it posted.
    void Command(UINT nID);
    // The command alone: what it posted stays queued.
    void SendCommand(UINT nID);
    // Whether a WM_COMMAND of that id is queued for the frame (taken out of the queue).
    bool TakePostedCommand(UINT nID);

    // The boxes shown since start-up.
    std::vector<CScriptedUiServices::CShownBox> Boxes() const;
    std::vector<std::string> BoxTexts() const;
    std::vector<CScriptedUiServices::CShownFileDialog> FileDialogs() const;

    std::string ProgramFolder() const { return m_folders.Program(); }
    std::string ProgramFile(const std::string& name) const { return ProgramFolder() + "/" + name; }
    void WriteProgramFile(const std::string& name, const std::string& bytes) const;

private:
    bool ReaderRunning();
    void Step();

    CAppFolders m_folders;
    CRecordingUsbManager m_recording;
    CScriptedUiServices m_ui;
    CTestTorvellanApp m_app;
    CMainFrame* m_frame = nullptr;
    // From the end of start-up on: the frame's own bars are dialogs too.
    std::optional<CFrameDialogs> m_dialogs;

    CVirtualClock m_clock{1000};
    std::optional<CClockScope> m_clockScope;
    CLoggerSimulator m_logger{8000};
    std::shared_ptr<CDriverCableSimulator> m_driver =
        std::make_shared<CDriverCableSimulator>(0x1234, 0x0100, 0);
    std::shared_ptr<CHidCableSimulator> m_hid = std::make_shared<CHidCableSimulator>(0x1234);
    std::unique_ptr<CUSBComm> m_usb;
    IUsbDeviceManager* m_previousManager = nullptr;
    SerialBackendFactory m_previousFactory;
    bool m_serial = false;
    std::jthread m_mover;
    std::size_t m_boxesBefore = 0;
    std::size_t m_fileDialogsBefore = 0;
    bool m_ready = false;
};
