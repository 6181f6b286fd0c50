#include "comm/DevicePort.h"
#include "comm/LoggerInterface.h"
#include "comm/LoggerMessages.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/ui/window/WinUser.h"
#include "resources/Strings.h"
#include "tests/support/LoggerSimulator.h"
#include "tests/support/LoggerSimulatorPty.h"

#include <benchmark/benchmark.h>

#include <QApplication>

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

LRESULT NotifyProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if ((message == UM_CMD_END || message == UM_CMD_ERR) && wParam == CMD_RETRIEVE_DATA) {
        g_ended = true;
        g_failed = message == UM_CMD_ERR;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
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
    static const bool registered = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = &NotifyProc;
        wc.lpszClassName = "CommBenchNotify";
        return RegisterClass(&wc) != 0;
    }();
    if (!registered) {
        state.SkipWithError("the notify window class could not be registered");
        return;
    }
    HWND window = CreateWindowEx(0, "CommBenchNotify", "", WS_POPUP, 0, 0, 10, 10, nullptr,
                                 nullptr, nullptr, nullptr);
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
