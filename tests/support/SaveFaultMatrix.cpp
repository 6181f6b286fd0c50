#include "tests/support/SaveFaultMatrix.h"

#include "platform/core/FileException.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

std::optional<std::string> ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteWholeFile(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

// Puts the old file (or its absence) back and readies the save.
void Reset(CFaultyFileSystemCalls& calls, CSave& save)
{
    std::filesystem::remove_all(save.Folder());
    if (const std::optional<std::string> old = save.OldBytes())
        WriteWholeFile(save.Target(), *old);
    save.Prepare();
    calls.Reset();
}

} // namespace

void ExpectEveryFaultLeavesTheOldFile(CFaultyFileSystemCalls& calls, CSave& save)
{
    const int errors[] = {EIO, ENOSPC, EDQUOT, EACCES, EFBIG};
    SCOPED_TRACE(save.Name());
    calls.Watch(save.Folder());

    // Without a fault: the points this save has, and the new file.
    Reset(calls, save);
    ASSERT_TRUE(save.Run());
    const std::vector<EFileCall> points = calls.Calls();
    save.ExpectSaved();
    std::string list;
    for (EFileCall call : points)
        list += std::string(" ") + FileCallName(call);
    std::printf("%s: %zu points:%s\n", save.Name(), points.size(), list.c_str());
    // The new bytes are on the disk before they take the old file's name: a power cut just
    // after the rename must not leave an empty file.
    const auto sync = std::find(points.begin(), points.end(), EFileCall::Sync);
    const auto rename = std::find(points.begin(), points.end(), EFileCall::Rename);
    ASSERT_NE(rename, points.end()) << "the file is not replaced by a rename";
    EXPECT_LT(sync, rename) << "no sync before the rename";
    // The rename lasts a power cut only once its folder is on the disk.
    EXPECT_NE(std::find(rename, points.end(), EFileCall::SyncFolder), points.end())
        << "no sync of the folder after the rename";
    const std::vector<std::string> filesAfter = FilesIn(save.Folder());

    for (std::size_t point = 0; point < points.size(); ++point) {
        if (points[point] == EFileCall::SyncFolder)
            continue;    // below
        const int error = errors[point % std::size(errors)];
        SCOPED_TRACE(testing::Message() << "fault at point " << point << " ("
                                        << FileCallName(points[point]) << "), errno " << error);
        Reset(calls, save);
        const std::vector<std::string> filesBefore = FilesIn(save.Folder());
        calls.FailCall(point, error);
        const bool saved = save.Run();
        calls.FailCall(static_cast<std::size_t>(-1), 0);


        if (save.GoesOnAfter(points, point)) {
            EXPECT_TRUE(saved);
            save.ExpectSaved();
            continue;
        }
        EXPECT_FALSE(saved);
        EXPECT_EQ(ReadWholeFile(save.Target()), save.OldBytes());
        EXPECT_EQ(FilesIn(save.Folder()), filesBefore) << "a temporary was left";
        save.ExpectFailureTold(points[point], error);
    }

    // The folder's sync after the rename. An error of the disk is told: the new file is in
    // place but may not last, so it is never taken as kept. A folder the process may not open
    // (a folder the user may write but not list, mode 0333) or a file system without folder
    // syncs is synced as far as the system allows: the save holds and nothing is told.
    struct FolderSyncFault
    {
        int error;
        bool told;
    };
    const FolderSyncFault folderSyncFaults[] = {{EIO, true},     {ENOSPC, true},
                                                {EACCES, false}, {EINVAL, false},
                                                {ENOTSUP, false}, {EROFS, false}};
    for (std::size_t point = 0; point < points.size(); ++point) {
        if (points[point] != EFileCall::SyncFolder)
            continue;
        for (const FolderSyncFault& fault : folderSyncFaults) {
            SCOPED_TRACE(testing::Message() << "fault at point " << point
                                            << " (SyncFolder), errno " << fault.error);
            Reset(calls, save);
            calls.FailCall(point, fault.error);
            const bool saved = save.Run();
            calls.FailCall(static_cast<std::size_t>(-1), 0);
            EXPECT_EQ(FilesIn(save.Folder()), filesAfter) << "a temporary was left";
            if (!fault.told) {
                EXPECT_TRUE(saved);
                save.ExpectSaved();
                continue;
            }
            EXPECT_FALSE(saved);
            const std::optional<std::string> now = ReadWholeFile(save.Target());
            EXPECT_TRUE(now.has_value());
            EXPECT_NE(now, save.OldBytes());
            save.ExpectUnconfirmedTold(fault.error);
        }
    }

    // Writes that take only part of what they are given are continued.
    Reset(calls, save);
    calls.LimitWrites(7);
    ASSERT_TRUE(save.Run());
    save.ExpectSaved();
    EXPECT_EQ(FilesIn(save.Folder()), filesAfter);

    // A read-only file is the user's "do not change this": refused, told, and kept byte for
    // byte with its mode. As root the system would let the save replace it.
    if (save.OldBytes().has_value()) {
        SCOPED_TRACE("the old file read-only");
        Reset(calls, save);
        ASSERT_EQ(::chmod(save.Target().c_str(), 0444), 0);
        const std::vector<std::string> filesBefore = FilesIn(save.Folder());
        EXPECT_FALSE(save.Run());
        EXPECT_EQ(ReadWholeFile(save.Target()), save.OldBytes());
        struct stat status {};
        ASSERT_EQ(::stat(save.Target().c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0444u);
        EXPECT_EQ(FilesIn(save.Folder()), filesBefore) << "a temporary was left";
        save.ExpectReadOnlyRefused();
        ::chmod(save.Target().c_str(), 0644);
    }
}

std::string FileErrorText(EFileCall call, int error, const std::string& path)
{
    const int cause = call == EFileCall::MakeTemp ? CFileException::TemporaryErrnoToException(error)
                                                  : CFileException::ErrnoToException(error);
    CFileException exception(cause, error, path.c_str());
    char text[512] = "";
    exception.GetErrorMessage(text, sizeof text);
    return text;
}

std::string FileErrorText(int error, const std::string& path)
{
    CFileException cause(CFileException::ErrnoToException(error), error, path.c_str());
    char text[512] = "";
    cause.GetErrorMessage(text, sizeof text);
    return text;
}

std::string UnconfirmedText(int error, const std::string& path)
{
    return path + " was written, but the disk did not confirm that it stored it. " +
           FileErrorText(error, path) +
           "\n\nThe file is in place now, unless the computer loses power before the disk has "
           "stored it.";
}
