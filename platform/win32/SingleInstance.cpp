/*
 * Makes the process that binds a Unix socket the owner of a name and carries messages to it from
 * later processes. Create either binds and listens, or learns from a test connection that another
 * process already does. In the owner, socket notifiers drive Accept and then Read, which gathers a
 * frame until it is whole, answers one byte and passes the message to the receiver, or to a queue
 * that SetReceiver empties. SendToFirst is the other end: it builds the same frame and waits for
 * the byte. Create has to come first, since it sets the path and the listener the others need.
 */
#include "platform/win32/SingleInstance.h"

#include "platform/core/LastError.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace {

// The frame a later instance sends, all fields little-endian:
//   'T' 'V' 'S' 'I'   magic
//   DWORD             message
//   8 bytes           wParam
//   8 bytes           lParam (two's complement)
//   DWORD             text length, at most kMaxText
//   text bytes
// The first instance answers with one byte, kAck, once its receiver has the message.
constexpr BYTE kMagic[4] = {'T', 'V', 'S', 'I'};
// 4 + 4 + 8 + 8 + 4 bytes, so the fields start at 0, 4, 8, 16 and 24 and the text at 28. Read uses
// these offsets and SendToFirst writes the fields in this order; change them together.
constexpr std::size_t kHeaderSize = 28;
// Applied at both ends: SendToFirst refuses a longer text and Read drops a frame that announces
// one. Exactly 65536 bytes still pass.
constexpr DWORD kMaxText = 64 * 1024;
constexpr BYTE kAck = 0x06;

// Appends the lowest byte first: 0x0102 in 4 bytes becomes 02 01 00 00.
void PutLE(std::vector<BYTE>& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<BYTE>(value >> (8 * i)));
}

// Starts at the highest byte and shifts it up, which undoes PutLE. The caller makes sure that the
// bytes are there.
std::uint64_t GetLE(const BYTE* in, int bytes)
{
    std::uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | in[i];
    return value;
}

DWORD Win32Error(int error)
{
    switch (error) {
    case EACCES:
    case EPERM: return ERROR_ACCESS_DENIED;
    case ENAMETOOLONG: return ERROR_INVALID_PARAMETER;
    default: return 31;    // ERROR_GEN_FAILURE
    }
}

// The user's private runtime folder: $XDG_RUNTIME_DIR, else /tmp/torvellan-<uid> made private.
std::string RuntimeFolder()
{
    if (const char* dir = std::getenv("XDG_RUNTIME_DIR"); dir != nullptr && *dir == '/')
        return dir;
    const std::string dir = "/tmp/torvellan-" + std::to_string(::getuid());
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    // lstat does not follow a symbolic link, so a link under this name fails the folder test
    // wherever it points.
    struct stat st{};
    // A folder that someone else made, or that others can enter, could let them pose as us.
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
        (st.st_mode & 077) != 0)
        return {};
    return dir;
}

bool FillAddress(const CString& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // The path must leave room for the terminating zero that the memset provides: where sun_path
    // has 108 bytes, 107 characters fit and 108 are refused.
    if (path.IsEmpty() || static_cast<std::size_t>(path.GetLength()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.GetString(), static_cast<std::size_t>(path.GetLength()));
    return true;
}

// Holds an exclusive lock on a file beside the socket while an instance claims the name, so
// two starts never both take a stale socket for their own.
class CClaimLock
{
public:
    // Waits for as long as another start holds the lock, and waits again when a signal interrupts
    // it. When the file cannot be opened, m_fd stays negative and no lock is held.
    explicit CClaimLock(const std::string& path)
        : m_fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (m_fd >= 0)
            while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~CClaimLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);    // releases the lock
    }
    CClaimLock(const CClaimLock&) = delete;
    CClaimLock& operator=(const CClaimLock&) = delete;

private:
    int m_fd;
};

}  // namespace

struct CSingleInstance::Listener
{
    struct Connection
    {
        int fd = -1;
        // A plain pointer because its end differs: Drop must leave the deletion to the event loop,
        // while the destructor deletes it at once.
        QSocketNotifier* notifier = nullptr;
        std::vector<BYTE> bytes;
    };

    int fd = -1;
    // Identifies the socket file this listener made, so the destructor can tell it from one that
    // another process has since put at the same path.
    ino_t inode = 0;
    std::unique_ptr<QSocketNotifier> notifier;
    std::vector<std::unique_ptr<Connection>> connections;
    std::function<void(const CInstanceMessage&)> receiver;
    // Messages that came while no receiver was set, oldest first.
    std::deque<CInstanceMessage> pending;

    // Each notifier goes before its descriptor is closed, so none is left watching a number the
    // system may hand out again.
    ~Listener()
    {
        for (const auto& c : connections) {
            delete c->notifier;
            ::close(c->fd);
        }
        notifier.reset();
        if (fd >= 0)
            ::close(fd);
    }

    // Takes all waiting connections in one go. The loop ends only when accept4 fails, which is why
    // the listening socket has to be non-blocking.
    void Accept()
    {
        while (true) {
            const int client = ::accept4(fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (client < 0)
                return;    // EAGAIN: none left; other errors end this round, the next comes
            auto c = std::make_unique<Connection>();
            c->fd = client;
            c->notifier = new QSocketNotifier(client, QSocketNotifier::Read);
            // Stays valid when the vector grows, because the vector holds pointers and the
            // Connection itself does not move.
            Connection* raw = c.get();
            QObject::connect(c->notifier, &QSocketNotifier::activated,
                             [this, raw]() { Read(raw); });
            connections.push_back(std::move(c));
        }
    }

    // Frees the connection, so a caller must not touch c afterwards. The notifier lives on until
    // the event loop deletes it and is therefore switched off first.
    void Drop(Connection* c)
    {
        c->notifier->setEnabled(false);
        c->notifier->deleteLater();    // it is the sender of the signal being handled
        ::close(c->fd);
        std::erase_if(connections, [c](const auto& p) { return p.get() == c; });
    }

    // Runs each time data arrives. A frame may come in pieces, so the bytes stay in the connection
    // until header and text are complete. A stream that ends is dropped with whatever it holds, so
    // the sender has to keep its end open until it is answered.
    void Read(Connection* c)
    {
        BYTE chunk[4096];
        while (true) {
            const ssize_t n = ::read(c->fd, chunk, sizeof chunk);
            if (n > 0) {
                c->bytes.insert(c->bytes.end(), chunk, chunk + n);
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EINTR))
                break;
            Drop(c);    // closed by the peer (a liveness probe) or broken
            return;
        }
        if (c->bytes.size() < kHeaderSize)
            return;
        const BYTE* b = c->bytes.data();
        const auto length = static_cast<DWORD>(GetLE(b + 24, 4));
        if (std::memcmp(b, kMagic, 4) != 0 || length > kMaxText) {
            Drop(c);    // not one of ours: nothing is delivered
            return;
        }
        // A text of 5 bytes needs 33 in all. Bytes after the frame are ignored, since a connection
        // carries one message.
        if (c->bytes.size() < kHeaderSize + length)
            return;
        // Filled before Drop, which frees the buffer that b points into.
        CInstanceMessage message;
        message.message = static_cast<UINT>(GetLE(b + 4, 4));
        message.wParam = static_cast<WPARAM>(GetLE(b + 8, 8));
        message.lParam = static_cast<LPARAM>(GetLE(b + 16, 8));
        message.text = CString(reinterpret_cast<const char*>(b + kHeaderSize),
                               static_cast<int>(length));
        // The sender only waits for this byte; when it has gone already there is no one to tell.
        static_cast<void>(::send(c->fd, &kAck, 1, MSG_NOSIGNAL));
        Drop(c);
        Deliver(message);
    }

    void Deliver(const CInstanceMessage& message)
    {
        if (receiver)
            receiver(message);
        else
            pending.push_back(message);
    }
};

CSingleInstance::CSingleInstance() = default;

CSingleInstance::~CSingleInstance()
{
    // A later instance has no listener and leaves the first one's socket file alone.
    if (m_listener == nullptr)
        return;
    // The socket file goes only while it is still ours.
    struct stat st{};
    if (::stat(m_path.GetString(), &st) == 0 && st.st_ino == m_listener->inode)
        ::unlink(m_path.GetString());
    m_listener.reset();
}

CString CSingleInstance::SocketPath(const CString& name)
{
    const std::string folder = RuntimeFolder();
    if (folder.empty())
        return CString();
    std::string file;
    for (const char c : name.str()) {
        // Tested by ASCII ranges, so "My App/1" becomes "My_App_1" and a slash cannot lead into
        // another folder.
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
        file += plain ? c : '_';
    }
    std::string path = folder + "/torvellan-" + file + ".sock";
    if (path.size() >= sizeof(sockaddr_un::sun_path)) {
        // A long name keeps its identity as a hash of the full name (FNV-1a).
        std::uint64_t hash = 14695981039346656037ull;
        // The same name gives the same hash in every process, so a later instance still finds the
        // first one's socket.
        for (const char c : name.str())
            hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        char text[24];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
        path = folder + "/torvellan-" + text + ".sock";
    }
    return CString(path);
}

BOOL CSingleInstance::Create(const CString& name)
{
    m_listener.reset();
    m_alreadyExists = FALSE;
    m_path = SocketPath(name);
    sockaddr_un address{};
    if (!FillAddress(m_path, address)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // Held until Create returns, so it covers the bind, the probe and the removal of a stale file
    // as one step.
    const CClaimLock claim(std::string(m_path.GetString()) + ".lock");
    // The first round may only clear away a stale socket file; the second then binds in its place.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            SetLastError(Win32Error(errno));
            return FALSE;
        }
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
            ::listen(fd, 16) == 0) {
            auto listener = std::make_unique<Listener>();
            listener->fd = fd;
            struct stat st{};
            // Read from the path, because the destructor compares it with what the path names
            // then.
            if (::stat(m_path.GetString(), &st) == 0)
                listener->inode = st.st_ino;
            listener->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
            // Moving the unique_ptr into m_listener does not move the object, so the captured
            // pointer stays good.
            Listener* raw = listener.get();
            QObject::connect(listener->notifier.get(), &QSocketNotifier::activated,
                             [raw]() { raw->Accept(); });
            m_listener = std::move(listener);
            SetLastError(ERROR_SUCCESS);
            return TRUE;
        }
        // Saved before close, which may overwrite errno.
        const int bindError = errno;
        ::close(fd);
        if (bindError != EADDRINUSE) {
            SetLastError(Win32Error(bindError));
            return FALSE;
        }
        // The name is taken: by a running instance, or by the socket file of one that crashed.
        const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (probe < 0) {
            SetLastError(Win32Error(errno));
            return FALSE;
        }
        // Connecting succeeds as soon as the other side listens, even if its event loop is busy.
        // Its Read later sees the stream end and drops the probe.
        const int connected =
            ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        const int connectError = errno;
        ::close(probe);
        if (connected == 0) {
            m_alreadyExists = TRUE;
            SetLastError(ERROR_ALREADY_EXISTS);
            return TRUE;
        }
        // Only a refused connection shows that nobody listens. After any other error the file
        // stays, as it may belong to a running instance.
        if (connectError != ECONNREFUSED) {
            SetLastError(Win32Error(connectError));
            return FALSE;
        }
        ::unlink(m_path.GetString());    // nobody listens: the file of a crashed instance
    }
    SetLastError(Win32Error(EADDRINUSE));
    return FALSE;
}

BOOL CSingleInstance::AlreadyExists() const
{
    return m_alreadyExists;
}

BOOL CSingleInstance::SendToFirst(const CInstanceMessage& message, DWORD timeoutMs)
{
    sockaddr_un address{};
    if (!FillAddress(m_path, address) || message.text.GetLength() > static_cast<int>(kMaxText))
        return FALSE;
    std::vector<BYTE> frame(kMagic, kMagic + 4);
    PutLE(frame, message.message, 4);
    PutLE(frame, message.wParam, 8);
    PutLE(frame, static_cast<std::uint64_t>(message.lParam), 8);
    PutLE(frame, static_cast<DWORD>(message.text.GetLength()), 4);
    frame.insert(frame.end(), message.text.GetString(),
                 message.text.GetString() + message.text.GetLength());

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return FALSE;
    // A real-time bound on a real socket: the first instance answers from its event loop.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Works out the remaining time anew on each turn, so interrupted waits do not add up beyond
    // the deadline.
    const auto waitFor = [&](short events) {
        while (true) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            pollfd p{fd, events, 0};
            const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
            if (ready > 0)
                return true;
            if (ready < 0 && errno != EINTR)
                return false;
        }
    };
    bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    std::size_t sent = 0;
    while (ok && sent < frame.size()) {
        // May take only part of the frame, hence the loop. MSG_NOSIGNAL turns a closed peer into
        // an error instead of a signal that ends the process.
        const ssize_t n = ::send(fd, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
        if (n > 0)
            sent += static_cast<std::size_t>(n);
        else if (n < 0 && errno == EINTR)
            continue;
        else
            ok = false;
    }
    BYTE answer = 0;
    // An earlier failure skips the wait. A closed connection reads 0 bytes and counts as not
    // delivered.
    ok = ok && waitFor(POLLIN) && ::read(fd, &answer, 1) == 1 && answer == kAck;
    ::close(fd);
    return ok ? TRUE : FALSE;
}

void CSingleInstance::SetReceiver(std::function<void(const CInstanceMessage&)> receiver)
{
    if (m_listener == nullptr)
        return;
    m_listener->receiver = std::move(receiver);
    // The receiver is tested on each turn because a call may replace or clear it; what is left
    // then stays queued.
    while (m_listener->receiver && !m_listener->pending.empty()) {
        // Copied and removed before the call, so a receiver that calls SetReceiver again does not
        // get the same message twice.
        const CInstanceMessage message = m_listener->pending.front();
        m_listener->pending.pop_front();
        m_listener->receiver(message);
    }
}
