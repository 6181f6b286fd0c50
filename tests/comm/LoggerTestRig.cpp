/*
 * Runs logger commands against a simulated logger and records what they post. RecordingProc files
 * messages under their window handle in static maps, because a window procedure has no pointer to
 * the rig. The rig's pump loops dispatch on the UI thread and look in those maps to see when to
 * stop. Its constructor swaps in the clock and the serial backend before a test creates its
 * interface, and its destructor puts the earlier backend factory back.
 */
#include "tests/comm/LoggerTestRig.h"

#include "comm/LoggerMessages.h"
#include "platform/core/StringTable.h"
#include "platform/ui/framework/MessageLoop.h"
#include "tests/support/LoggerSimulatorBackend.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace {

// Looking up a window with no entry creates an empty one, so the const readers below return an
// empty list for it.
std::map<HWND, std::vector<CPosted>>& Log()
{
    static std::map<HWND, std::vector<CPosted>> log;
    return log;
}

std::map<HWND, std::vector<DWORD>>& SerialLog()
{
    static std::map<HWND, std::vector<DWORD>> log;
    return log;
}

LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == UM_CMD_START || message == UM_CMD_END || message == UM_CMD_ERR) {
        // The serial has to be taken out before lParam is cut down to its detail on the next line.
        SerialLog()[hwnd].push_back(CommandSerialOf(lParam));
        lParam = CommandDetailOf(lParam);
    }
    // This relies on the UM_ codes lying in one run from UM_CMD_START to UM_SHOW_MESSAGE, progress
    // included; a message outside it is not recorded.
    if (message >= UM_CMD_START && message <= UM_SHOW_MESSAGE)
        Log()[hwnd].push_back({message, wParam, lParam});
    return DefWindowProc(hwnd, message, wParam, lParam);
}

bool Has(HWND hwnd, UINT message, WPARAM wParam)
{
    for (const CPosted& p : Log()[hwnd])
        if (p.message == message && p.wParam == wParam)
            return true;
    return false;
}

// An error counts as an end too, so a wait for a failing command also stops.
std::size_t Ends(HWND hwnd, WPARAM command)
{
    std::size_t n = 0;
    for (const CPosted& p : Log()[hwnd])
        if ((p.message == UM_CMD_END || p.message == UM_CMD_ERR) && p.wParam == command)
            ++n;
    return n;
}

}

BOOL CLoggerTestApp::PumpMessage()
{
    if (beforePump)
        beforePump();
    const BOOL more = CWinApp::PumpMessage();
    // When the base class returns FALSE, the loop has met its quit message, which is noted as
    // WM_QUIT.
    pumped.push_back(more ? m_msgCur.message : WM_QUIT);
    return more;
}

BOOL CLoggerTestApp::OnIdle(LONG lCount)
{
    const auto n = static_cast<std::size_t>(lCount);
    if (idleCalls.size() <= n)
        idleCalls.resize(n + 1);
    ++idleCalls[n];
    if (idle)
        idle();
    CWinApp::OnIdle(lCount);
    // The base class's answer is dropped so that the test decides: with idleWork 1, OnIdle(0)
    // reports more work and OnIdle(1) does not.
    return lCount < idleWork;
}

// Without virtual time the scope is given the clock already in force, so nothing changes. The
// clock member must be declared before clockScope, which may take its address.
CLoggerTestRig::CLoggerTestRig(int capacity, bool virtualTime)
    : clockScope(virtualTime ? &clock : GetClock()), logger(capacity)
{
    clock.SetAutoAdvance(true);
    if (virtualTime)
        m_previousFactory =
            SetSerialBackendFactory(CLoggerSimulatorBackend::Factory(logger, "COM3"));
    else
        m_previousFactory = SetSerialBackendFactory(nullptr);
    // A class name can be registered once per process, so the static runs this for the first rig
    // and keeps the result for later ones.
    static const bool registered = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = &RecordingProc;
        wc.lpszClassName = "LoggerNotifyTarget";
        return RegisterClass(&wc) != 0;
    }();
    EXPECT_TRUE(registered);
    window = CreateWindowEx(0, "LoggerNotifyTarget", "", WS_POPUP, 0, 0, 10, 10, nullptr,
                            nullptr, nullptr, nullptr);
    Log()[window].clear();
    SerialLog()[window].clear();
}

// Windows go before their log entries: destroying a window still sends messages to RecordingProc,
// which could otherwise create an entry anew.
CLoggerTestRig::~CLoggerTestRig()
{
    for (HWND hwnd : m_windows) {
        DestroyWindow(hwnd);
        Log().erase(hwnd);
        SerialLog().erase(hwnd);
    }
    DestroyWindow(window);
    Log().erase(window);
    SerialLog().erase(window);
    SetSerialBackendFactory(m_previousFactory);
}

// There is no time limit, and a match recorded earlier ends the wait at once.
void CLoggerTestRig::PumpUntil(UINT message, WPARAM wParam)
{
    while (!Has(window, message, wParam))
        AfxPumpMessage();
}

void CLoggerTestRig::RunToEnd(CLoggerInterface& iface, int command)
{
    // Messages are recorded only when the UI thread dispatches them, so the ends counted now
    // are those of earlier commands.
    const auto w = static_cast<WPARAM>(command);
    // For a command run a second time this is 1, and the loop waits for the count to reach 2.
    const std::size_t before = Ends(window, w);
    while (Ends(window, w) == before)
        AfxPumpMessage();
    iface.CancelCommand();
    // Messages posted up to the join may still be queued, and they are recorded only once
    // dispatched.
    PumpPending();
}

void CLoggerTestRig::PumpPending()
{
    AfxPumpPendingMessages();
}

std::vector<CPosted> CLoggerTestRig::Posted() const
{
    std::vector<CPosted> out;
    for (const CPosted& p : Log()[window])
        if (p.message != UM_CMD_PROGRESS)
            out.push_back(p);
    return out;
}

HWND CLoggerTestRig::NewWindow()
{
    HWND hwnd = CreateWindowEx(0, "LoggerNotifyTarget", "", WS_POPUP, 0, 0, 10, 10, nullptr,
                               nullptr, nullptr, nullptr);
    Log()[hwnd].clear();
    SerialLog()[hwnd].clear();
    m_windows.push_back(hwnd);
    return hwnd;
}

std::vector<CPosted> CLoggerTestRig::PostedTo(HWND hwnd) const
{
    return Log()[hwnd];
}

std::vector<DWORD> CLoggerTestRig::SerialsTo(HWND hwnd) const
{
    return SerialLog()[hwnd];
}

std::vector<CPosted> CLoggerTestRig::Progress() const
{
    std::vector<CPosted> out;
    for (const CPosted& p : Log()[window])
        if (p.message == UM_CMD_PROGRESS)
            out.push_back(p);
    return out;
}

// Matches by text against the ids listed here; any other text gives -1, even if the string table
// holds it. The search does not stop at a match, so of two ids with equal text the later one wins.
std::vector<int> CLoggerTestRig::BoxIds() const
{
    std::vector<int> ids;
    for (const CScriptedUiServices::CShownBox& box : ui.Shown()) {
        int id = -1;
        for (const UINT candidate : {kIdsLoggerCommError, kIdsInvalidTimestamp,
                                     kIdsUsbLoggerCommError, kIdsNoCommCable,
                                     kIdsNoLoggerOnUsbCable, kIdsNoLoggerOnCable,
                                     kIdsCableFirmwareUnreadable,
                                     kIdsInvalidMaxRecordCount, kIdsSerialChecksumError}) {
            const char* text = AfxFindStringResource(candidate);
            if (text != nullptr && box.text == text)
                id = static_cast<int>(candidate);
        }
        ids.push_back(id);
    }
    return ids;
}

void CLoggerTestRig::StoreStatus(CLoggerInterface& iface)
{
    const std::vector<BYTE> reply = logger.StatusReply(clock.Now());
    iface.StoreStatusBlock(reply.data(), static_cast<int>(reply.size()));
}

std::string Describe(const std::vector<CPosted>& messages)
{
    std::string out;
    for (const CPosted& p : messages) {
        // The longest line takes 54 characters and a terminating zero: 10 for the message, 20 for
        // each number and 4 for punctuation and the space.
        char line[64];
        std::snprintf(line, sizeof line, "0x%04X(%llu,%lld) ", p.message,
                      static_cast<unsigned long long>(p.wParam),
                      static_cast<long long>(p.lParam));
        out += line;
    }
    return out;
}
