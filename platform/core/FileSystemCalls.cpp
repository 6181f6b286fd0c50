#include "platform/core/FileSystemCalls.h"

#include "platform/core/FileException.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

class CSystemFileCalls final : public IFileSystemCalls
{
public:
    int MakeFolder(const char* path, mode_t mode) override { return ::mkdir(path, mode); }
    int MakeTemp(char* pattern) override { return ::mkostemp(pattern, O_CLOEXEC); }
    int SetMode(int fd, mode_t mode) override { return ::fchmod(fd, mode); }
    int Open(const char* path, int flags, mode_t mode) override
    {
        int fd = -1;
        do {
            fd = ::open(path, flags, mode);
        } while (fd < 0 && errno == EINTR);
        return fd;
    }
    ssize_t Write(int fd, const void* buffer, std::size_t count) override
    {
        return ::write(fd, buffer, count);
    }
    int Sync(int fd) override { return ::fsync(fd); }
    int Close(int fd) override { return ::close(fd); }
    int Rename(const char* from, const char* to) override { return ::rename(from, to); }
    int Remove(const char* path) override { return ::unlink(path); }
};

CSystemFileCalls g_systemCalls;
std::atomic<IFileSystemCalls*> g_installed{nullptr};

// Writes the whole buffer, continuing after a write that took part of it.
bool WriteAll(int fd, std::string_view bytes)
{
    IFileSystemCalls& calls = FileSystemCalls();
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = calls.Write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

ssize_t IFileSystemCalls::Read(int fd, void* buffer, std::size_t count)
{
    return ::read(fd, buffer, count);
}

int IFileSystemCalls::OpenToRead(const char* path)
{
    // Not blocking: a pipe in the file's place would otherwise hold the program until some
    // other process writes to it.
    int fd = -1;
    do {
        fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

int IFileSystemCalls::Status(const char* path, struct stat* status)
{
    return ::stat(path, status);
}

int IFileSystemCalls::SyncFolder(const char* folder)
{
    int fd = -1;
    do {
        fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    const int synced = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    errno = error;
    return synced;
}

IFileSystemCalls& FileSystemCalls()
{
    IFileSystemCalls* installed = g_installed.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : g_systemCalls;
}

IFileSystemCalls* SetFileSystemCalls(IFileSystemCalls* calls)
{
    return g_installed.exchange(calls, std::memory_order_acq_rel);
}

mode_t DefaultFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

std::string TemporaryPatternBeside(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return folder + "." + name + ".XXXXXX";
}

bool MakeFolders(const std::string& path)
{
    if (path.empty())
        return true;
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode))
            return true;
        errno = ENOTDIR;
        return false;
    }
    const std::size_t slash = path.find_last_of('/', path.size() - 2);
    if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash)))
        return false;
    if (FileSystemCalls().MakeFolder(path.c_str(), 0777) == 0 || errno == EEXIST)
        return true;
    return false;
}

int CheckReplaceable(const std::string& path, mode_t& mode)
{
    struct stat status {};
    if (FileSystemCalls().Status(path.c_str(), &status) != 0) {
        if (errno != ENOENT)
            return -1;    // whether the file may be replaced is not known: not replaced
        mode = DefaultFileMode();
        return 0;
    }
    // A folder in the file's place would only refuse the rename, after all the work.
    if (S_ISDIR(status.st_mode)) {
        errno = EISDIR;
        return -1;
    }
    // The mode, not access(): as root access() allows what the user marked read-only.
    if ((status.st_mode & 0222) == 0) {
        errno = EACCES;
        return -1;
    }
    mode = status.st_mode & 07777;
    return 0;
}

namespace {

// Fills `error` with the cause of a failed step of a save of `path`, when there is one to fill.
void Describe(CFileException* error, int cause, int nErrno, const std::string& path)
{
    if (error != nullptr)
        error->SetCause(cause, nErrno, path.c_str());
    errno = nErrno;
}

// A refusal that says the folder cannot be synced here, not that the disk lost anything.
bool FolderSyncRefusalIsHarmless(int nErrno)
{
    switch (nErrno) {
    case EACCES:    // a folder the user may write but not list (mode 0333) does not open
    case EINVAL:    // a file system that has nothing to sync
    case ENOTSUP:
#if EOPNOTSUPP != ENOTSUP
    case EOPNOTSUPP:
#endif
    case EROFS:
        return true;
    default:
        return false;
    }
}

} // namespace

bool ReadFileContents(const std::string& path, std::string& bytes, CFileException* error,
                      std::size_t maxBytes)
{
    bytes.clear();
    IFileSystemCalls& calls = FileSystemCalls();
    const int fd = calls.OpenToRead(path.c_str());
    if (fd < 0) {
        const int nErrno = errno;
        Describe(error, CFileException::ErrnoToException(nErrno), nErrno, path);
        return false;
    }
    // The size is a hint only: /proc and /sys files tell 0 or a page, and a file may change.
    if (struct stat status {}; ::fstat(fd, &status) == 0 && status.st_size > 0)
        bytes.reserve(std::min(static_cast<std::size_t>(status.st_size), maxBytes) + 1);
    std::vector<char> chunk(64 * 1024);
    int failure = 0;
    while (bytes.size() <= maxBytes) {
        const std::size_t want = std::min(chunk.size(), maxBytes + 1 - bytes.size());
        const ssize_t n = calls.Read(fd, chunk.data(), want);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            failure = errno != 0 ? errno : EIO;
            break;
        }
        if (n == 0)
            break;
        bytes.append(chunk.data(), static_cast<std::size_t>(n));
    }
    // Deliberate: the bytes are in hand; a failing close of a file only read loses nothing.
    static_cast<void>(calls.Close(fd));
    if (failure != 0) {
        bytes.clear();
        bytes.shrink_to_fit();
        Describe(error, CFileException::ErrnoToException(failure), failure, path);
        return false;
    }
    return true;
}

int SyncFolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string(".")
                               : slash == 0               ? std::string("/")
                                                          : path.substr(0, slash);
    if (FileSystemCalls().SyncFolder(folder.c_str()) == 0)
        return 0;
    return FolderSyncRefusalIsHarmless(errno) ? 0 : -1;
}

int MakeTemporaryBeside(const std::string& path, mode_t mode, std::string& tempPath)
{
    IFileSystemCalls& calls = FileSystemCalls();
    const std::string pattern = TemporaryPatternBeside(path);
    std::vector<char> temp(pattern.begin(), pattern.end());
    temp.push_back('\0');
    const int fd = calls.MakeTemp(temp.data());
    if (fd < 0)
        return -1;
    tempPath = temp.data();

    // The file keeps the permissions of the one it replaces (mkstemp makes 0600). Not being
    // able to set them costs the user nothing they had, so it is noted and the save goes on.
    if (calls.SetMode(fd, mode) != 0)
        std::fprintf(stderr, "torvellan: cannot set the mode of %s\n", tempPath.c_str());
    return fd;
}

int CreateTemporaryBeside(const std::string& path, std::string& tempPath, CFileException* error)
{
    mode_t mode = 0;
    if (CheckReplaceable(path, mode) != 0) {
        const int nErrno = errno;
        Describe(error, CFileException::ErrnoToException(nErrno), nErrno, path);
        return -1;
    }
    const int fd = MakeTemporaryBeside(path, mode, tempPath);
    if (fd < 0) {
        const int nErrno = errno;
        Describe(error, CFileException::TemporaryErrnoToException(nErrno), nErrno, path);
    }
    return fd;
}

bool CommitTemporary(int fd, const std::string& tempPath, const std::string& path,
                     std::string_view bytes, CFileException* error, bool* unconfirmed)
{
    if (unconfirmed != nullptr)
        *unconfirmed = false;
    IFileSystemCalls& calls = FileSystemCalls();
    bool ok = WriteAll(fd, bytes) && calls.Sync(fd) == 0;
    int failure = ok ? 0 : errno;
    // The descriptor is gone after close whatever it answers; a failing close may have lost
    // written data, so it fails the save.
    if (calls.Close(fd) != 0 && ok && errno != EINTR) {
        ok = false;
        failure = errno;
    }
    if (ok && calls.Rename(tempPath.c_str(), path.c_str()) != 0) {
        ok = false;
        failure = errno;
    }
    if (!ok) {
        calls.Remove(tempPath.c_str());
        Describe(error, CFileException::ErrnoToException(failure), failure, path);
        return false;
    }
    // The file is in place; the rename lasts only once the folder is on the disk. An error of
    // that sync is told as a failure, of a file written but not confirmed: see
    // ReplaceFileContents.
    if (SyncFolderOf(path) != 0) {
        failure = errno;
        Describe(error, CFileException::ErrnoToException(failure), failure, path);
        if (unconfirmed != nullptr)
            *unconfirmed = true;
        return false;
    }
    return true;
}

void DiscardTemporary(int fd, const std::string& tempPath)
{
    IFileSystemCalls& calls = FileSystemCalls();
    // Deliberate: the save is given up already; a failing close or unlink adds nothing the
    // caller could act on.
    static_cast<void>(calls.Close(fd));
    static_cast<void>(calls.Remove(tempPath.c_str()));
}

bool ReplaceFileContents(const std::string& path, std::string_view bytes, CFileException* error)
{
    std::string tempPath;
    const int fd = CreateTemporaryBeside(path, tempPath, error);
    return fd >= 0 && CommitTemporary(fd, tempPath, path, bytes, error);
}
