// A simulated serial logger on a pseudo-terminal, for trying the program without hardware:
// prints the device path to pick as the port, then serves until interrupted.
//
//   logger-sim [--records N] [--max 8000|16000|32576] [--paced] [--on]
//              [--serial TEXT] [--description TEXT]

#include "tests/support/LoggerSimulator.h"
#include "tests/support/LoggerSimulatorPty.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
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
                         " [--on] [--serial TEXT] [--description TEXT]\n");
    return 2;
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
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--records" && hasValue)
            records = std::strtol(argv[++i], nullptr, 10);
        else if (arg == "--max" && hasValue)
            maxRecords = std::atoi(argv[++i]);
        else if (arg == "--paced")
            paced = true;
        else if (arg == "--on")
            on = true;
        else if (arg == "--serial" && hasValue)
            serial = argv[++i];
        else if (arg == "--description" && hasValue)
            description = argv[++i];
        else
            return Usage();
    }
    if (records < 0 || (maxRecords != 8000 && maxRecords != 16000 && maxRecords != 32576))
        return Usage();

    CLoggerSimulator simulator(maxRecords);
    simulator.SetSerialNumber(serial);
    simulator.SetDescription(description);
    simulator.SetOn(on);
    simulator.GetPacing().realByteRate = paced;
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
