#pragma once

#include "platform/core/FileException.h"

#include <sys/stat.h>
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
    // open for a whole-file read (read-only, not blocking on a pipe): apart from Open, so a
    // test can refuse a read (no permission) without counting it among a save's opens.
    virtual int OpenToRead(const char* path);
    // stat: what a save learns of the file it is to replace.
    virtual int Status(const char* path, struct stat* status);
    // fsync of a folder (opened O_RDONLY | O_DIRECTORY, synchronised, closed): a rename lasts
    // through a power cut only once its folder is on the disk.
    virtual int SyncFolder(const char* folder);
};

// The failure of a save whose new file took the old one's place before the disk failed to
// confirm its folder: written, not confirmed. The cause and error say what the disk reported.
class CUnconfirmedFileException final : public CFileException
{
public:
    using CFileException::CFileException;
};

// The calls in use: the system's unless a test installed others.
IFileSystemCalls& FileSystemCalls();

// Installs `calls` for the whole process (nullptr: the system's again) and returns the ones it
// replaces.
IFileSystemCalls* SetFileSystemCalls(IFileSystemCalls* calls);

// Makes `path` and every missing folder above it; FALSE with errno set when one cannot be made.
bool MakeFolders(const std::string& path);

// Whether a save may replace `path`: 0 when it may (a file with a write bit, or none yet), with
// its permissions in `mode` (DefaultFileMode for a new file). Else -1 with errno set: EACCES
// for a file whose mode has no write bit, EISDIR for a folder in its place, or the error of the
// stat. A read-only file is the user's "do not change this": every save refuses it, also where
// the system would let the process write it (as root).
int CheckReplaceable(const std::string& path, mode_t& mode);

// Replaces the whole content of `path` with `bytes`: written to a temporary file beside it,
// synchronised, closed, renamed over it and its folder synchronised, so that a failure at any
// step before the rename leaves the old file as it was and no temporary behind. The new file
// keeps the old one's permissions; a read-only file is refused (CheckReplaceable). FALSE with
// errno set to the failing step's error, and `error` (when given) filled with the cause as a
// message tells it, naming `path`.
//
// A folder sync that fails with an error of the disk (EIO, ENOSPC ...) fails the save too,
// although the new file is already in place: its name may not survive a power cut, so the
// caller keeps treating the save as not done (a document stays modified and is saved again)
// rather than promise what the disk may lose; the user hears that the file was written but
// not confirmed (CommitTemporary says when). A folder the system does not let the process
// open or sync is synced as far as the system allows (SyncFolderOf).
bool ReplaceFileContents(const std::string& path, std::string_view bytes,
                         CFileException* error = nullptr);

// Reads the whole of `path` into `bytes` through the seam: opened read-only, read to its end,
// closed. At most `maxBytes` + 1 bytes are read, so a caller with a limit learns that a file
// passes it without holding all of it (a device or a file still growing has no end). FALSE
// with errno set when the file cannot be opened or a read fails (EISDIR for a folder, EIO for
// a failing disk, EACCES), `bytes` then empty and `error` (when given) filled with the cause,
// naming `path`. Every whole-file read goes through here: a stream over the file lets a read
// error escape as an exception whatever its exception mask, or ends it early as if the file
// ended there.
bool ReadFileContents(const std::string& path, std::string& bytes,
                      CFileException* error = nullptr,
                      std::size_t maxBytes = static_cast<std::size_t>(-1) - 1);

// The two halves of ReplaceFileContents, for a save that makes its temporary before it has
// its bytes (so that a folder it cannot write to, or a read-only file, shows at once).
// CreateTemporaryBeside checks `path` (CheckReplaceable), makes the temporary (its name into
// `tempPath`) with the permissions of the file it will replace and returns its descriptor, or
// -1 with errno set. CommitTemporary writes `bytes` to it, synchronises, closes and renames it
// over `path`, then synchronises the folder; on failure the temporary is removed and errno is
// the failing step's error. Both fill `error` (when given) as ReplaceFileContents does: a
// temporary the folder refuses is the folder's fault (folderRefusesNewFiles), a read-only file
// is access denied. A failure of the folder's sync after the rename sets `unconfirmed` (when
// given): the new file is in place, written but not confirmed; any other failure clears it.
// DiscardTemporary closes and removes an unfinished one.
int CreateTemporaryBeside(const std::string& path, std::string& tempPath,
                          CFileException* error = nullptr);
bool CommitTemporary(int fd, const std::string& tempPath, const std::string& path,
                     std::string_view bytes, CFileException* error = nullptr,
                     bool* unconfirmed = nullptr);
void DiscardTemporary(int fd, const std::string& tempPath);
// The temporary alone, for a save that checked `path` itself (CheckReplaceable) and has its
// permissions in `mode`: its descriptor, or -1 with errno set.
int MakeTemporaryBeside(const std::string& path, mode_t mode, std::string& tempPath);

// Synchronises the folder `path` is in, through the seam (after a rename into it). 0 also when
// the folder's open or sync is refused with EACCES, EINVAL, ENOTSUP or EROFS: a folder the user
// may write but not list (mode 0333), or a file system without folder syncs, is synced as far
// as the system allows, as CFile::Flush forgives a file that cannot be synced. -1 with errno
// set on any other error (an I/O error): only that says the rename may not last.
int SyncFolderOf(const std::string& path);

// The temporary a save writes beside `path`: ".<name>.XXXXXX" in the same folder, for mkstemp.
std::string TemporaryPatternBeside(const std::string& path);

// The permissions a new file gets here (0666 less the process's umask).
mode_t DefaultFileMode();
