#pragma once

#include "tests/support/FaultyFileSystemCalls.h"

#include <cerrno>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// One save the write-fault matrix runs: where it writes, what the file held before, how to run
// it, and how it tells a failure.
class CSave
{
public:
    virtual ~CSave() = default;
    virtual const char* Name() const = 0;
    // The folder the save writes in; the matrix empties it before every run.
    virtual std::string Folder() const = 0;
    virtual std::string Target() const = 0;
    // The file before the save; nullopt: there is none yet.
    virtual std::optional<std::string> OldBytes() const = 0;
    virtual void Prepare() {}
    // A fault the save rightly goes on after, at `point` of the calls it makes (a check that
    // opens the file and closes it badly loses nothing). A failing chmod always is, and so is
    // the close of a file only read whole.
    virtual bool GoesOnAfter(const std::vector<EFileCall>& points, std::size_t point) const
    {
        return points[point] == EFileCall::SetMode ||
               (points[point] == EFileCall::Close && point > 0 &&
                points[point - 1] == EFileCall::OpenToRead);
    }
    // TRUE when the save reports success.
    virtual bool Run() = 0;
    virtual void ExpectSaved() = 0;
    // After a failed run, `call` having failed with `error`.
    virtual void ExpectFailureTold(EFileCall call, int error) = 0;
    // After a run whose new file is in place but whose folder's sync failed with `error` (an
    // error of the disk). A save that tells the user says the file was written but not
    // confirmed (UnconfirmedText); by default as ExpectFailureTold has it.
    virtual void ExpectUnconfirmedTold(int error)
    {
        ExpectFailureTold(EFileCall::SyncFolder, error);
    }
    // After a run refused because the old file is read-only. It tells what a stat of the file
    // failing with EACCES tells: access to the file is denied.
    virtual void ExpectReadOnlyRefused() { ExpectFailureTold(EFileCall::Stat, EACCES); }
};

// Runs `save` once without a fault to learn its system calls, then once with a fault at each
// of them in turn (errno cycling through EIO, ENOSPC, EDQUOT, EACCES, EFBIG), then with writes
// that take only part of their buffer, then (when there is an old file) with the old file
// read-only. Every fault must leave the old file byte for byte and no temporary, and be told,
// unless the save goes on after it (CSave::GoesOnAfter). A fault of the folder's sync after the
// rename is told too, the new file being in place, unless it is a refusal the system gives for
// a folder it cannot sync (EACCES, EINVAL, ENOTSUP, EROFS): then the save holds, untold
// (CSave::ExpectUnconfirmedTold). A read-only file is refused and told.
void ExpectEveryFaultLeavesTheOldFile(CFaultyFileSystemCalls& calls, CSave& save);

// Test helpers the saves share.
std::optional<std::string> ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& bytes);
std::vector<std::string> FilesIn(const std::string& folder);
// The framework's text of a file error `error` (an errno) at `path`, as a save tells it.
std::string FileErrorText(int error, const std::string& path);
// The same for a fault at `call`: a temporary the folder refuses says the folder takes no new
// files, whatever the file itself allows.
std::string FileErrorText(EFileCall call, int error, const std::string& path);
// What a save tells when its new file at `path` is in place but the folder's sync failed with
// `error`: written, not confirmed, and why.
std::string UnconfirmedText(int error, const std::string& path);
