#include "platform/ui/window/WinUser.h"
#include "resources/Strings.h"
#include "tests/support/TempDir.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>

#if defined(__SANITIZE_THREAD__)
#include <QThreadPool>
#endif

namespace {

// Tests run as an ordinary user's program does even in a root session: without the privilege
// to raise priorities, a worker that asks for a higher one (the logger commands ask for time
// critical) stays at the process's own, and the interleaving of test and worker threads is the
// one users get. Threads made later inherit the loss.
void DropPrivilegeToRaisePriorities()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (::syscall(SYS_capget, &header, data) != 0)
        return;
    __user_cap_data_struct& word = data[CAP_TO_INDEX(CAP_SYS_NICE)];
    word.effective &= ~CAP_TO_MASK(CAP_SYS_NICE);
    word.permitted &= ~CAP_TO_MASK(CAP_SYS_NICE);
    word.inheritable &= ~CAP_TO_MASK(CAP_SYS_NICE);
    ::syscall(SYS_capset, &header, data);
}

// A test that ends the main window it made asks the program's loop to quit, yet runs no such
// loop: the quit would stay queued and end the next test's loop at once. Each test starts with
// a queue that holds no quit.
class CLeftQuitDropper : public testing::EmptyTestEventListener
{
    void OnTestEnd(const testing::TestInfo&) override
    {
        MSG msg{};
        // Whether one was queued does not matter: none is afterwards (a queue holds one quit).
        static_cast<void>(::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    }
};

} // namespace

// The shared main of every test executable: offscreen unless the caller chose a platform (so a
// test binary behaves the same under gdb), one QApplication, the "C" numeric and time locale,
// a settings folder of its own that the settings store finds through TORVELLAN_CONFIG_DIR, and
// the program's string table; no privilege to raise thread priorities, and no quit left queued
// from one test to the next.
int main(int argc, char** argv)
{
    DropPrivilegeToRaisePriorities();
    ::setenv("QT_QPA_PLATFORM", "offscreen", /*overwrite=*/0);
    testing::InitGoogleTest(&argc, argv);

    CTempDir settings;
    ::setenv("TORVELLAN_CONFIG_DIR", settings.Path().c_str(), /*overwrite=*/1);
    CTempDir runtime;    // Qt wants a private runtime folder; CI's environment has none
    if (::getenv("XDG_RUNTIME_DIR") == nullptr)
        ::setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), /*overwrite=*/1);

    QApplication application(argc, argv);
#if defined(__SANITIZE_THREAD__)
    // QtGui hands large blends, fills, strokes and smooth scalings to this pool through futexes
    // the thread sanitizer cannot see. One pooled thread that never expires leaves only reports
    // between it and the UI thread (tests/sanitizers/tsan.supp); more, or a replacement, also
    // race with each other.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    QThreadPool::globalInstance()->setExpiryTimeout(-1);
#endif
    std::setlocale(LC_NUMERIC, "C");
    std::setlocale(LC_TIME, "C");
    RegisterResourceStrings();
    testing::UnitTest::GetInstance()->listeners().Append(new CLeftQuitDropper);

    return RUN_ALL_TESTS();
}
