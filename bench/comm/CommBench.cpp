#include "comm/DevicePort.h"
#include "comm/LoggerInterface.h"
#include "comm/LoggerMessages.h"
#include "comm/USBComm.h"
#include "comm/USBHid.h"
#include "platform/core/Clock.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/ui/window/WinUser.h"
#include "resources/Strings.h"
#include "tests/support/FakeCableHost.h"
#include "tests/support/LoggerSimulator.h"
#include "tests/support/LoggerSimulatorPty.h"
#include "tests/support/DriverCableSimulator.h"
#include "tests/support/HidCableSimulator.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <random>

// A retrieval of 1,000 records over a pseudo-terminal from the simulated logger, whose replies
// leave it at the real 9600-baud byte rate: the program's whole serial path (termios, the read
// rules, the worker, the posted messages) against the time the wire itself needs.

namespace {

constexpr int kRecords = 1000;
constexpr int kBlockBytes = 83;

// What the wire must carry: the wake-up (0x00 0x00, 0xFD and its echo), the command byte,
// 50 blocks of 20 records and the 83-byte end block; 10 bits a byte at 9600 baud. Plus the
// waits the protocol prescribes: 200 ms after the wake-up bytes, 20 ms after the 0xFD.
constexpr double kWireBytes = 2 + 1 + 1 + 1 + (kRecords / 20 + 1) * kBlockBytes;
constexpr double kFloorSeconds = kWireBytes * 10.0 / 9600.0 + 0.200 + 0.020;

bool g_ended = false;
bool g_failed = false;
WPARAM g_awaited = CMD_RETRIEVE_DATA;

LRESULT NotifyProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if ((message == UM_CMD_END || message == UM_CMD_ERR) && wParam == g_awaited) {
        g_ended = true;
        g_failed = message == UM_CMD_ERR;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

HWND NotifyWindow()
{
    static const bool registered = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = &NotifyProc;
        wc.lpszClassName = "CommBenchNotify";
        return RegisterClass(&wc) != 0;
    }();
    if (!registered)
        return nullptr;
    return CreateWindowEx(0, "CommBenchNotify", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                          nullptr, nullptr);
}

// Starts a command and pumps until it ends; false when it failed.
template <class F>
bool RunCommand(WPARAM command, F start)
{
    g_ended = false;
    g_failed = false;
    g_awaited = command;
    if (start() != 1)
        return false;
    while (!g_ended)
        AfxPumpMessage();
    return !g_failed;
}

struct COwnedStatus : CLoggerStatus
{
    ~COwnedStatus() override { delete[] m_pRecords; }
};

void FillLogger(CLoggerSimulator& logger)
{
    // 2023-01-01 00:00:00 in the loggers' zone, then a few seconds to an hour apart: the
    // logger's clock (2024) is well after the last record.
    std::mt19937 random(1000);
    std::uniform_int_distribution<int> gap(1, 3600);
    std::int64_t time = 1672531200 + 18000;
    for (int i = 0; i < kRecords; ++i) {
        logger.AddRecord(time, i % 2 == 0);
        time += gap(random);
    }
}

void BM_RetrieveOverPty(benchmark::State& state)
{
    HWND window = NotifyWindow();
    if (window == nullptr) {
        state.SkipWithError("the notify window class could not be registered");
        return;
    }
    double totalSeconds = 0;
    for (auto _ : state) {
        CLoggerSimulator logger;
        logger.GetPacing().realByteRate = true;
        FillLogger(logger);
        CLoggerSimulatorPty pty(logger);
        if (!pty.Start()) {
            state.SkipWithError("no pseudo-terminal");
            break;
        }
        CLoggerInterface iface(pty.SlavePath().c_str(), window);
        if (iface.GetDevicePort()->GetPortType() != PORT_TYPE_SERIAL) {
            state.SkipWithError("the pseudo-terminal did not open as a serial port");
            break;
        }
        const std::vector<BYTE> reply = logger.StatusReply(GetClock()->Now());
        iface.StoreStatusBlock(reply.data(), static_cast<int>(reply.size()));
        COwnedStatus status;
        g_ended = false;
        g_failed = false;

        const auto start = std::chrono::steady_clock::now();
        if (iface.StartRetrieveData(&status) != 1) {
            state.SkipWithError("the retrieval did not start");
            break;
        }
        while (!g_ended)
            AfxPumpMessage();
        const auto end = std::chrono::steady_clock::now();

        iface.CancelCommand();                 // joins the worker
        AfxPumpPendingMessages();
        if (g_failed || status.m_recordCount != kRecords + 1) {
            state.SkipWithError("the retrieval failed or delivered the wrong count");
            break;
        }
        const double seconds = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(seconds);
        totalSeconds += seconds;
    }
    DestroyWindow(window);
    if (state.iterations() > 0) {
        const double mean = totalSeconds / static_cast<double>(state.iterations());
        state.counters["measured_s"] = mean;
        state.counters["floor_s"] = kFloorSeconds;
        state.counters["ratio"] = mean / kFloorSeconds;
    }
}

// The retrieval takes seconds of real time: a few runs are enough.
BENCHMARK(BM_RetrieveOverPty)->Iterations(3)->Unit(benchmark::kSecond)->UseManualTime();

// 7,500 of 8,000 records over the simulated HID cable, which answers at once, in real time:
// 29 chunks of 1,008 bytes and one of 768; 3 information commands per chunk, 17 memory
// commands per full chunk and 13 for the last, 3 for the worker's own check: 599 commands,
// each waiting at least its first 10 ms echo poll. The baseline, measured in the same process
// just before: 599 sleeps of 10 ms on the real clock. Target: at most 1.03 x the baseline.
constexpr int kHidRecords = 7500;
constexpr int kHidCommands = 599;

void BM_RetrieveOverHidCable(benchmark::State& state)
{
    HWND window = NotifyWindow();
    if (window == nullptr) {
        state.SkipWithError("the notify window class could not be registered");
        return;
    }
    CLoggerSimulator logger(8000);
    std::int64_t time = 1672531200 + 18000;
    for (int i = 0; i < kHidRecords; ++i) {
        logger.AddRecord(time, i % 2 == 0);
        time += 60;
    }
    auto hid = std::make_shared<CHidCableSimulator>(0x1234);
    hid->SetModel(&logger);
    auto driver = std::make_shared<CDriverCableSimulator>(0x1234, 0x0100);
    driver->Unplug();
    CUsbCableIds ids;
    ids.vendorId = 0x1234;
    CFakeCableHost host;
    CUSBComm usb(driver, hid, ids, &host);
    CString found;
    int loggerState = 0;
    if (usb.FindMyUSBDevices(0x101, "VTOUusb", found, &loggerState, 1, 0, 0, 0) != 1) {
        state.SkipWithError("the simulated HID cable was not found");
        DestroyWindow(window);
        return;
    }
    IUsbDeviceManager* previous = SetUsbDeviceManager(&usb);
    double measured = 0;
    double baseline = 0;
    double commands = 0;
    for (auto _ : state) {
        const auto baseStart = std::chrono::steady_clock::now();
        for (int i = 0; i < kHidCommands; ++i)
            Sleep(10);
        baseline += std::chrono::duration<double>(std::chrono::steady_clock::now() - baseStart)
                        .count();

        CLoggerInterface iface("VTOUHIDusb", window);
        COwnedStatus status;
        if (!RunCommand(CMD_READ_STATUS, [&] { return iface.StartReadStatus(&status); })) {
            state.SkipWithError("the status read failed");
            break;
        }
        const size_t commandsBefore = hid->Commands().size();
        const auto start = std::chrono::steady_clock::now();
        const bool ok =
            RunCommand(CMD_RETRIEVE_DATA, [&] { return iface.StartRetrieveData(&status); });
        const auto end = std::chrono::steady_clock::now();
        commands = static_cast<double>(hid->Commands().size() - commandsBefore);
        iface.CancelCommand();
        AfxPumpPendingMessages();
        if (!ok || status.m_recordCount < kHidRecords) {
            state.SkipWithError("the retrieval failed or delivered too few records");
            break;
        }
        const double seconds = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(seconds);
        measured += seconds;
    }
    SetUsbDeviceManager(previous);
    DestroyWindow(window);
    if (state.iterations() > 0) {
        const double runs = static_cast<double>(state.iterations());
        state.counters["measured_s"] = measured / runs;
        state.counters["baseline_s"] = baseline / runs;
        state.counters["ratio"] = measured / baseline;
        state.counters["commands"] = commands;
    }
}

BENCHMARK(BM_RetrieveOverHidCable)->Iterations(3)->Unit(benchmark::kSecond)->UseManualTime();

// The retrieval's CancelCommand pumps through the application object, as in the program.
class CBenchApp : public CWinApp
{
public:
    CBenchApp() : CWinApp("comm_bench") {}
};

}

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", /*overwrite=*/0);
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    std::setlocale(LC_TIME, "C");
    RegisterResourceStrings();
    CBenchApp app;

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
