#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

// The system calls a whole-file save makes, behind one seam: `CFile` and every save that
// replaces a file go through it, so a test can make any step fail (a full disk, an I/O error,
// a write that takes only part of its buffer) and prove the old file survives. Each call
// answers as the system call it stands for: -1 with errno set on failure.
class IFileSystemCalls
{
public:
    virtual ~IFileSystemCalls() = default;

    virtual int MakeFolder(const char* path, mode_t mode) = 0;    // mkdir
    virtual int MakeTemp(char* pattern) = 0;                      // mkstemp
    virtual int SetMode(int fd, mode_t mode) = 0;                 // fchmod
    virtual int Open(const char* path, int flags, mode_t mode) = 0;
    virtual ssize_t Write(int fd, const void* buffer, std::size_t count) = 0;
    virtual int Sync(int fd) = 0;                                 // fsync
    virtual int Close(int fd) = 0;
    virtual int Rename(const char* from, const char* to) = 0;    // replaces `to`
    virtual int Remove(const char* path) = 0;                     // unlink
    // read: the system's unless replaced, so a test can fail a read part-way through a file.
    virtual ssize_t Read(int fd, void* buffer, std::size_t count);
};

// The calls in use: the system's unless a test installed others.
IFileSystemCalls& FileSystemCalls();

// Installs `calls` for the whole process (nullptr: the system's again) and returns the ones it
// replaces.
IFileSystemCalls* SetFileSystemCalls(IFileSystemCalls* calls);

// Makes `path` and every missing folder above it; FALSE with errno set when one cannot be made.
bool MakeFolders(const std::string& path);

// Replaces the whole content of `path` with `bytes`: written to a temporary file beside it,
// synchronised, closed and renamed over it, so that a failure at any step leaves the old file
// as it was and no temporary behind. The new file keeps the old one's permissions. FALSE with
// errno set to the failing step's error.
bool ReplaceFileContents(const std::string& path, std::string_view bytes);

// The two halves of ReplaceFileContents, for a save that makes its temporary before it has
// its bytes (so that a folder it cannot write to shows at once). CreateTemporaryBeside makes
// the temporary (its name into `tempPath`) with the permissions of the file it will replace
// and returns its descriptor, or -1 with errno set. CommitTemporary writes `bytes` to it,
// synchronises, closes and renames it over `path`; on failure the temporary is removed and
// errno is the failing step's error. DiscardTemporary closes and removes an unfinished one.
int CreateTemporaryBeside(const std::string& path, std::string& tempPath);
bool CommitTemporary(int fd, const std::string& tempPath, const std::string& path,
                     std::string_view bytes);
void DiscardTemporary(int fd, const std::string& tempPath);

// The temporary a save writes beside `path`: ".<name>.XXXXXX" in the same folder, for mkstemp.
std::string TemporaryPatternBeside(const std::string& path);

// The permissions a new file gets here (0666 less the process's umask).
mode_t DefaultFileMode();
