#include "platform/win32/SingleInstance.h"

#include <QEventLoop>
#include <QProcess>
#include <QSocketNotifier>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// A name of this test's own, so test executables running in parallel never meet.
CString UniqueName(const char* test)
{
    CString name;
    name.Format("TorvellanTest-%s-%d", test, static_cast<int>(::getpid()));
    return name;
}

// Runs the event loop until `done` holds; the bound is reached only when something is broken.
bool RunUntil(const std::function<bool()>& done, int boundMs = 30000)
{
    bool timedOut = false;
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, [&timedOut]() { timedOut = true; });
    bound.start(boundMs);
    QEventLoop loop;
    while (!done() && !timedOut)
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    return done();
}

// Runs `work` on a worker thread, as a later process would, while this thread runs the event
// loop that serves the first instance; the worker wakes the loop through an eventfd when it is
// done (a hand-over the thread sanitizer sees, unlike Qt's queued calls).
void RunBesideLoop(const std::function<void()>& work)
{
    const int wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    ASSERT_GE(wake, 0);
    QSocketNotifier notifier(wake, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, [wake]() {
        std::uint64_t count = 0;
        const ssize_t got = ::read(wake, &count, sizeof count);
        (void)got;    // drained; EAGAIN only means another wake-up read it first
    });
    std::atomic<bool> finished = false;
    std::thread worker([&]() {
        work();
        finished = true;
        const std::uint64_t one = 1;
        const ssize_t put = ::write(wake, &one, sizeof one);
        (void)put;    // fails only when the counter is full, which wakes the loop as well
    });
    RunUntil([&]() { return finished.load(); });
    worker.join();
    ::close(wake);
}

BOOL SendAsSecond(const CString& name, const CInstanceMessage& message)
{
    BOOL sent = FALSE;
    RunBesideLoop([&]() {
        CSingleInstance second;
        if (second.Create(name) && second.AlreadyExists())
            sent = second.SendToFirst(message);
    });
    return sent;
}

TEST(SingleInstance, SecondProcessHandsItsArgumentToTheFirstAndExits)
{
    const CString name = UniqueName("Process");
    CSingleInstance first;
    ASSERT_TRUE(first.Create(name));
    ASSERT_FALSE(first.AlreadyExists());
    std::vector<CInstanceMessage> received;
    first.SetReceiver([&](const CInstanceMessage& m) { received.push_back(m); });

    QProcess probe;
    probe.start(TORVELLAN_SINGLE_INSTANCE_PROBE,
                {QString::fromUtf8(name.GetString()), QStringLiteral("/data/a b.log")});
    ASSERT_TRUE(RunUntil([&]() {
        return probe.state() == QProcess::NotRunning && !received.empty();
    }));
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe.exitCode(), 0);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].message, 0x8022u);
    EXPECT_EQ(received[0].wParam, 1u);
    EXPECT_EQ(received[0].lParam, 0);
    EXPECT_STREQ(received[0].text.GetString(), "/data/a b.log");
}

// Every field crosses whole: the widest wParam, a negative lParam, a text with a zero byte and
// bytes above 0x7F. Messages that come before the receiver is set wait for it, in order.
TEST(SingleInstance, CarriesEveryFieldAndQueuesUntilTheReceiverIsSet)
{
    const CString name = UniqueName("Fields");
    CSingleInstance first;
    ASSERT_TRUE(first.Create(name));
    std::vector<CInstanceMessage> received;

    CInstanceMessage wide;
    wide.message = 0xFFFFFFFFu;
    wide.wParam = static_cast<WPARAM>(~0ull);
    wide.lParam = -2;
    wide.text = CString("a\0\xC3\xA9", 4);
    // Without a receiver the message is taken (the sender is answered) and kept.
    ASSERT_TRUE(SendAsSecond(name, wide));

    CInstanceMessage plain;
    plain.message = 7;
    first.SetReceiver([&](const CInstanceMessage& m) { received.push_back(m); });
    ASSERT_EQ(received.size(), 1u);
    EXPECT_TRUE(SendAsSecond(name, plain));
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].message, 0xFFFFFFFFu);
    EXPECT_EQ(received[0].wParam, static_cast<WPARAM>(~0ull));
    EXPECT_EQ(received[0].lParam, -2);
    EXPECT_EQ(received[0].text, CString("a\0\xC3\xA9", 4));
    EXPECT_EQ(received[1].message, 7u);
}

// A crashed first instance leaves its socket file behind; the next start takes the name.
TEST(SingleInstance, SocketFileOfACrashedInstanceIsReclaimed)
{
    const CString name = UniqueName("Stale");
    const CString path = CSingleInstance::SocketPath(name);
    ASSERT_FALSE(path.IsEmpty());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.GetString(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);    // bound, never listened: what a crash leaves
    ASSERT_TRUE(std::filesystem::exists(path.GetString()));

    CSingleInstance first;
    ASSERT_TRUE(first.Create(name));
    EXPECT_FALSE(first.AlreadyExists());
}

// Bytes that are not a message are dropped without delivery, and the instance keeps listening.
TEST(SingleInstance, IgnoresAForeignConnection)
{
    const CString name = UniqueName("Foreign");
    CSingleInstance first;
    ASSERT_TRUE(first.Create(name));
    std::vector<CInstanceMessage> received;
    first.SetReceiver([&](const CInstanceMessage& m) { received.push_back(m); });

    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, CSingleInstance::SocketPath(name).GetString(),
                 sizeof address.sun_path - 1);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const std::string junk(28, 'J');    // a full header's worth, wrong magic
    ASSERT_EQ(::send(fd, junk.data(), junk.size(), MSG_NOSIGNAL), 28);
    char answer = 0;
    bool closed = false;
    // The instance closes the connection without an answer.
    std::thread reader([&]() { closed = ::read(fd, &answer, 1) == 0; });
    CInstanceMessage message;
    message.message = 3;
    EXPECT_TRUE(SendAsSecond(name, message));
    reader.join();
    ::close(fd);
    EXPECT_TRUE(closed);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].message, 3u);
}

TEST(SingleInstance, NameIsFreeAgainWhenTheFirstEnds)
{
    const CString name = UniqueName("Again");
    {
        CSingleInstance first;
        ASSERT_TRUE(first.Create(name));
    }
    EXPECT_FALSE(std::filesystem::exists(CSingleInstance::SocketPath(name).GetString()));
    CSingleInstance next;
    ASSERT_TRUE(next.Create(name));
    EXPECT_FALSE(next.AlreadyExists());
    CSingleInstance alone;
    CInstanceMessage message;
    EXPECT_FALSE(alone.SendToFirst(message, 100));    // never created: nowhere to send
}

}  // namespace
