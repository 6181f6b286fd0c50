#include "tests/support/ClockMover.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

// No thread of the process but the caller (and `also`, when given) is running or waiting to
// run: every other one is blocked (on the clock, a lock, the event loop). Read from the
// kernel's task states, so that a worker finishing its last steps in real time is never
// overtaken by virtual time.
bool OtherThreadsQuiet(pid_t also = 0)
{
    const std::string self = std::to_string(static_cast<long>(::gettid()));
    const std::string other = std::to_string(static_cast<long>(also));
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        const std::string name = task.path().filename().string();
        if (name == self || (also != 0 && name == other))
            continue;
        std::ifstream stat(task.path() / "stat");
        std::string line;
        std::getline(stat, line);
        const std::size_t close = line.rfind(')');
        if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'R')
            return false;
    }
    return true;
}

} // namespace

void CClockMover::Start(std::function<void()> step)
{
    Stop();
    m_clock.SetAutoAdvance(false);
    m_stop = false;
    m_thread = std::thread([this, step = std::move(step)] {
        m_tid = ::gettid();
        while (!m_stop) {
            if (!m_clock.WaitForBlocked(1, std::chrono::milliseconds(5)))
                continue;
            if (!OtherThreadsQuiet()) {
                std::this_thread::yield();
                continue;
            }
            if (step)
                step();
            else
                m_clock.Advance(10);
        }
    });
}

void CClockMover::Stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

void CClockMover::NudgeFromIdle()
{
    // The same rule as the mover's own steps: a worker woken by the last change (a reply it
    // is to read) runs before time moves on, however long the machine keeps it waiting. The
    // mover itself spins beside the idling thread and is left out.
    if (m_clock.BlockedCount() > 0 && OtherThreadsQuiet(m_tid.load()))
        m_clock.Advance(10);
}
