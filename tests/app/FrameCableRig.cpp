/*
 * Runs the program's main frame against a simulated logger, reached over a serial port, a driver
 * cable, an HID cable or no cable, and plays prepared steps into the dialogs that open. The rig's
 * constructor starts the program, sets up the chosen link and last starts a thread that moves a
 * virtual clock whenever the simulated side waits on it. A test sends menu commands from its own
 * thread, and a dialog opened that way reaches its step through the dialog hook. Boxes and file
 * dialogs are reported from the end of start-up on.
 */
#include "tests/app/FrameCableRig.h"

#include "widgets/SplashWnd.h"
#include "comm/USBHid.h"
#include "comm/UsbTransferEngine.h"
#include "platform/core/Process.h"
#include "platform/ui/framework/Dialog.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/DialogTemplate.h"
#include "platform/ui/window/WinUser.h"
#include "platform/win32/SerialBackend.h"
#include "platform/win32/SerialPorts.h"
#include "platform/win32/UsbCableIds.h"
#include "tests/support/CableClock.h"
#include "tests/support/FakeCableHost.h"
#include "tests/support/LoggerSimulatorBackend.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

CFrameDialogs::CFrameDialogs()
{
    s_current = this;
    // The hook is a plain function and finds its object through s_current, so two of these objects
    // must not overlap: the destructor sets s_current to null, not back to an earlier one.
    m_previous = AfxSetInitDialogHook(&Run);
}

CFrameDialogs::~CFrameDialogs()
{
    AfxSetInitDialogHook(m_previous);
    s_current = nullptr;
}

// Steps queued but not yet played, over all templates: two left for one dialog and one for another
// give 3.
std::size_t CFrameDialogs::Pending() const
{
    std::size_t n = 0;
    for (const auto& [id, steps] : m_steps)
        n += steps.size();
    return n;
}

void CFrameDialogs::Press(HWND hDlg, UINT nID)
{
    ::SendMessage(hDlg, WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED),
                  reinterpret_cast<LPARAM>(::GetDlgItem(hDlg, static_cast<int>(nID))));
}

void CFrameDialogs::SetText(HWND hDlg, UINT nID, const char* text)
{
    ::SetDlgItemText(hDlg, static_cast<int>(nID), text);
}

CString CFrameDialogs::Text(HWND hDlg, UINT nID)
{
    char text[512] = "";
    ::GetDlgItemText(hDlg, static_cast<int>(nID), text, sizeof text);
    return text;
}

bool CFrameDialogs::Checked(HWND hDlg, UINT nID)
{
    return ::IsDlgButtonChecked(hDlg, static_cast<int>(nID)) == BST_CHECKED;
}

void CFrameDialogs::Run(HWND hDlg, UINT nIDTemplate)
{
    if (s_current == nullptr)
        return;
    s_current->m_shown.push_back(nIDTemplate);
    // A dialog marked to be let be is still recorded as shown, but needs no step and stays open.
    if (s_current->m_letBe.count(nIDTemplate) != 0)
        return;
    auto& steps = s_current->m_steps[nIDTemplate];
    // With no step left the dialog is cancelled as well as reported, so its modal loop does not
    // hold up the test.
    if (steps.empty()) {
        ADD_FAILURE() << "unexpected dialog " << nIDTemplate;
        ::SendMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    // Taken off the queue before it runs, since a step may open a further dialog and so enter this
    // function again.
    const Step step = std::move(steps.front());
    steps.pop_front();
    ::ShowWindow(hDlg, SW_SHOW);
    step(hDlg);
    // Runs once the dialog's own loop waits for input: the step did not end it.
    QTimer::singleShot(0, [hDlg, nIDTemplate]() {
        // The handle is looked up afresh because the dialog may be gone by now; a hidden one
        // counts as ended.
        auto* dlg = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hDlg));
        if (dlg == nullptr || !::IsWindow(hDlg) || !::IsWindowVisible(hDlg))
            return;
        ADD_FAILURE() << "dialog " << nIDTemplate << " left open by its step";
        dlg->EndDialog(IDABORT);
        ::PostMessage(hDlg, WM_NULL, 0, 0);
    });
}

// An early return leaves m_ready unset, and the destructor copes with a rig built only in part.
CFrameCableRig::CFrameCableRig(EFrameLink link) : m_serial(link == EFrameLink::Serial)
{
    const std::string program = m_folders.Program() + "/torvellan";
    const char* argv[] = {program.c_str()};
    AfxSetCommandLine(1, argv);
    m_app.SetProgramArguments(1, argv);
    if (!m_app.InitInstance())
        return;
    AfxPumpPendingMessages();
    m_frame = CMainFrame::GetMainFrame();
    if (m_frame == nullptr)
        return;
    // The start-up splash would take the first press anywhere; a user waits it out.
    if (CSplashWnd* splash = CSplashWnd::GetSplashWnd())
        splash->HideSplashScreen();
    m_dialogs.emplace();
    // Boxes() and FileDialogs() skip this many entries, so those of start-up are left out.
    m_boxesBefore = m_ui.Shown().size();
    m_fileDialogsBefore = m_ui.FileDialogs().size();

    m_clockScope.emplace(&m_clock);
    m_hid->SetModel(&m_logger);
    m_hid->SetReply(0x43, {1});
    m_driver->SetModel(&m_logger);
    if (m_serial) {
        // One serial port on this PC, index 0 of PC Setup, with the logger on it.
        std::filesystem::create_directories(m_folders.File("sys/ttyUSB0"));
        AfxSetSerialSysfsRoot(m_folders.File("sys").c_str());
        m_previousFactory = SetSerialBackendFactory(
            CLoggerSimulatorBackend::Factory(m_logger, "/dev/ttyUSB0"));
        m_app.SetConnType(1);
    } else if (link == EFrameLink::NoCable) {
        m_app.SetConnType(2);
    } else {
        if (link == EFrameLink::HidCable)
            m_driver->Unplug();
        else
            m_hid->Unplug();
        m_usb = std::make_unique<CUSBComm>(m_driver, m_hid, SimulatedCableIds(), &m_app);
        CString found;
        int state = 0;
        // The mover thread does not run yet, so the search has its clock driven here; anything but
        // exactly one cable found leaves the rig not ready.
        const int count = DriveOnClock(
            m_clock, [this] { return ReaderRunning(); },
            [&] { return m_usb->FindMyUSBDevices(0x101, "VTOUusb", found, &state, 1, 0, 0, 0); },
            10, [] { CUsbTransferEngine::WaitForNoRunningWorkers(std::chrono::seconds(2)); });
        if (count != 1)
            return;
        m_previousManager = SetUsbDeviceManager(m_usb.get());
        m_app.SetConnType(2);
    }
    m_mover = std::jthread([this](std::stop_token stop) {
        while (!stop.stop_requested())
            Step();
    });
    m_ready = true;
}

CFrameCableRig::~CFrameCableRig()
{
    // The window and the logger interface go while the mover still runs, as a worker being ended
    // may wait on the virtual clock.
    if (m_app.m_pMainWnd != nullptr) {
        EXPECT_TRUE(CloseMainWindow(m_app));
    }
    m_app.ExitInstance();
    m_app.DeleteLoggerInterface();
    if (m_mover.joinable()) {
        m_mover.request_stop();
        m_mover.join();
    }
    if (m_usb != nullptr) {
        LetHidReaderEnd(m_clock, [this] { return ReaderRunning(); });
        // False when the cable search failed, as the manager was then never installed.
        if (GetInstalledUsbDeviceManager() == m_usb.get())
            SetUsbDeviceManager(m_previousManager);
    }
    if (m_serial) {
        SetSerialBackendFactory(m_previousFactory);
        AfxSetSerialSysfsRoot(CString());
    }
    m_clockScope.reset();
}

bool CFrameCableRig::ReaderRunning()
{
    return m_usb != nullptr && m_usb->GetHid()->IsReaderRunning();
}

// Waits for two blocked threads while the HID reader runs, otherwise for one, then moves time by
// 10: a wait of 50 takes five steps. The 5 ms bound lets the mover's loop notice a stop request.
void CFrameCableRig::Step()
{
    if (!m_clock.WaitForBlocked(ReaderRunning() ? 2 : 1, std::chrono::milliseconds(5)))
        return;
    CUsbTransferEngine::WaitForNoRunningWorkers(std::chrono::seconds(2));
    m_clock.Advance(10);
}

void CFrameCableRig::Command(UINT nID)
{
    SendCommand(nID);
    AfxPumpPendingMessages();
}

// Leaves posted messages in the queue, unlike Command, so that TakePostedCommand can still find
// them.
void CFrameCableRig::SendCommand(UINT nID)
{
    m_frame->SendMessage(WM_COMMAND, nID);
}

bool CFrameCableRig::TakePostedCommand(UINT nID)
{
    MSG msg;
    const HWND frame = m_frame->GetSafeHwnd();
    // Commands ahead of the wanted one are removed too and never carried out: with A, B, C queued,
    // asking for B leaves only C.
    while (::PeekMessage(&msg, frame, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
        if (LOWORD(msg.wParam) == nID)
            return true;
    }
    return false;
}

std::vector<CScriptedUiServices::CShownBox> CFrameCableRig::Boxes() const
{
    // One copy supplies both iterators; with 2 boxes before and 5 now, the last three are
    // returned.
    const auto all = m_ui.Shown();
    return {all.begin() + static_cast<std::ptrdiff_t>(m_boxesBefore), all.end()};
}

std::vector<std::string> CFrameCableRig::BoxTexts() const
{
    std::vector<std::string> texts;
    for (const auto& box : Boxes())
        texts.emplace_back(box.text.GetString());
    return texts;
}

std::vector<CScriptedUiServices::CShownFileDialog> CFrameCableRig::FileDialogs() const
{
    const auto all = m_ui.FileDialogs();
    return {all.begin() + static_cast<std::ptrdiff_t>(m_fileDialogsBefore), all.end()};
}

void CFrameCableRig::WriteProgramFile(const std::string& name, const std::string& bytes) const
{
    std::ofstream(ProgramFile(name), std::ios::binary) << bytes;
}
