// A simulated serial logger on a pseudo-terminal, for trying the program without hardware:
// prints the device path to pick as the port, then serves until interrupted.
//
//   logger-sim [--records N] [--max 8000|16000|32576] [--paced] [--on]
//              [--serial TEXT] [--description TEXT]
//              [--noise WHERE:HEX [--noise-times N|every]]
//              [--hang-up-after-blocks K] [--hang-up-on-command BYTE]
//
// A line as real ones are: --noise sends the bytes HEX (pairs of hex digits) at WHERE, one of
// wake-up (during the program's wait after the preamble), after-echo (behind the wake-up
// echo), before-status, inside-status@N (before byte N of the reply), before-block@K; once,
// or N times, or every time. A hang-up closes the line as a pulled cable does: after the
// stream's first K blocks, or when the command byte (decimal) arrives.

#include "tests/support/LoggerSimulator.h"
#include "tests/support/LoggerSimulatorPty.h"
#include "platform/core/IntegerText.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include <signal.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int)
{
    g_stop = 1;
}

int Usage()
{
    std::fprintf(stderr, "usage: logger-sim [--records N] [--max 8000|16000|32576] [--paced]"
                         " [--on] [--serial TEXT] [--description TEXT]\n"
                         "                  [--noise WHERE:HEX [--noise-times N|every]]"
                         " [--hang-up-after-blocks K] [--hang-up-on-command BYTE]\n"
                         "  WHERE: wake-up, after-echo, before-status, inside-status@N,"
                         " before-block@K\n");
    return 2;
}

// A whole decimal number from `low` to `high`, or false: trailing text and numbers past the
// 32-bit range are refused rather than cut.
bool ParseNumber(const std::string& text, long low, long high, long& value)
{
    LONG number = 0;
    if (!ReadWholeLong(text.c_str(), number) || number < low || number > high)
        return false;
    value = number;
    return true;
}

// "WHERE:HEX" into the noise knob.
bool ParseNoise(const std::string& text, CLoggerSimulator::Noise& noise)
{
    using Point = CLoggerSimulator::NoisePoint;
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos)
        return false;
    std::string where = text.substr(0, colon);
    const std::string hex = text.substr(colon + 1);
    long at = 0;
    const std::size_t mark = where.find('@');
    if (mark != std::string::npos) {
        if (!ParseNumber(where.substr(mark + 1), 0, 100000, at))
            return false;
        where.resize(mark);
    }
    const bool needsAt = where == "inside-status" || where == "before-block";
    if (needsAt != (mark != std::string::npos))
        return false;
    if (where == "wake-up")
        noise.point = Point::DuringWakeUp;
    else if (where == "after-echo")
        noise.point = Point::AfterWakeEcho;
    else if (where == "before-status")
        noise.point = Point::BeforeStatusReply;
    else if (where == "inside-status")
        noise.point = Point::InsideStatusReply;
    else if (where == "before-block")
        noise.point = Point::BeforeBlock;
    else
        return false;
    noise.at = static_cast<int>(at);
    if (hex.empty() || hex.size() % 2 != 0)
        return false;
    noise.bytes.clear();
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = HexDigitValue(hex[i]);
        const int low = HexDigitValue(hex[i + 1]);
        if (high < 0 || low < 0)
            return false;
        noise.bytes.push_back(static_cast<BYTE>(high << 4 | low));
    }
    return true;
}

}

int main(int argc, char** argv)
{
    long records = 100;
    int maxRecords = 8000;
    bool paced = false;
    bool on = false;
    std::string serial = "SIM0001";
    std::string description = "Simulated logger";
    CLoggerSimulator::Noise noise;
    long noiseTimes = 1;
    long hangUpAfterBlocks = -1;
    long hangUpOnCommand = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--noise" && hasValue) {
            if (!ParseNoise(argv[++i], noise))
                return Usage();
        } else if (arg == "--noise-times" && hasValue) {
            const std::string value = argv[++i];
            if (value == "every")
                noiseTimes = -1;
            else if (!ParseNumber(value, 1, 1000000, noiseTimes))
                return Usage();
        } else if (arg == "--hang-up-after-blocks" && hasValue) {
            if (!ParseNumber(argv[++i], 0, 100000, hangUpAfterBlocks))
                return Usage();
        } else if (arg == "--hang-up-on-command" && hasValue) {
            if (!ParseNumber(argv[++i], 0, 255, hangUpOnCommand))
                return Usage();
        } else if (arg == "--records" && hasValue) {
            if (!ParseNumber(argv[++i], 0, 1000000, records))
                return Usage();
        } else if (arg == "--max" && hasValue) {
            long max = 0;
            if (!ParseNumber(argv[++i], 8000, 32576, max))
                return Usage();
            maxRecords = static_cast<int>(max);
        } else if (arg == "--paced") {
            paced = true;
        } else if (arg == "--on") {
            on = true;
        } else if (arg == "--serial" && hasValue) {
            serial = argv[++i];
        } else if (arg == "--description" && hasValue) {
            description = argv[++i];
        } else {
            return Usage();
        }
    }
    if (maxRecords != 8000 && maxRecords != 16000 && maxRecords != 32576)
        return Usage();

    CLoggerSimulator simulator(maxRecords);
    simulator.SetSerialNumber(serial);
    simulator.SetDescription(description);
    simulator.SetOn(on);
    simulator.GetPacing().realByteRate = paced;
    noise.times = static_cast<int>(noiseTimes);
    simulator.GetFaults().noise = noise;
    simulator.GetFaults().hangUpAfterBlocks = static_cast<int>(hangUpAfterBlocks);
    simulator.GetFaults().hangUpOnCommand = static_cast<int>(hangUpOnCommand);
    // Transitions every 10 minutes, alternating, ending in the state asked for; the clock
    // stands just after the last one.
    const std::int64_t first = CLoggerSimulator::kEpoch + 30LL * 365 * 86400;
    for (long i = 0; i < records; ++i)
        simulator.AddRecord(first + i * 600, ((records - 1 - i) % 2 == 0) == on);
    // The logger's clock shows wall time of the UTC-5 zone its records count in.
    const std::time_t shown = static_cast<std::time_t>(first + records * 600 + 60 - 5 * 3600);
    std::tm fields{};
    gmtime_r(&shown, &fields);
    simulator.SetClock(fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday, fields.tm_hour,
                       fields.tm_min, fields.tm_sec);

    // The stop signals are blocked from here on, also in the pty's serving thread, which
    // inherits the mask: they reach only the wait below, which unblocks them atomically. With
    // a plain pause() a signal just before it was missed, and one taken by the serving
    // thread never woke the main one.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigset_t waitMask;
    struct sigaction action{};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    if (::sigprocmask(SIG_BLOCK, &stopSignals, &waitMask) != 0 ||
        ::sigaction(SIGINT, &action, nullptr) != 0 || ::sigaction(SIGTERM, &action, nullptr) != 0) {
        std::fprintf(stderr, "logger-sim: cannot set up the signals\n");
        return 1;
    }
    sigdelset(&waitMask, SIGINT);
    sigdelset(&waitMask, SIGTERM);

    CLoggerSimulatorPty pty(simulator);
    if (!pty.Start()) {
        std::fprintf(stderr, "logger-sim: cannot make a pseudo-terminal\n");
        return 1;
    }
    std::printf("%s\n", pty.SlavePath().c_str());
    std::fflush(stdout);
    while (!g_stop)
        ::sigsuspend(&waitMask);
    pty.Stop();
    return 0;
}
