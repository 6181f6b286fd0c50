#include "platform/core/ReplacingStdioFile.h"

#include "platform/core/FileSystemCalls.h"
#include "tests/support/SaveFaultMatrix.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

class ReplacingStdioFile : public testing::Test
{
protected:
    void SetUp() override
    {
        WriteWholeFile(m_path, "old\r\n");
        ::chmod(m_path.c_str(), 0640);
    }

    CTempDir m_dir;
    std::string m_path = m_dir.File("list.txt");
};

// Nothing reaches the file before Close; then it is the new text whole, with the old file's
// permissions, and the temporary is gone.
TEST_F(ReplacingStdioFile, CloseReplacesTheFileWithTheTextWritten)
{
    CReplacingStdioFile file;
    ASSERT_TRUE(file.Open(m_path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText));
    file.WriteString("one\ntwo\n");
    EXPECT_EQ(file.GetLength(), 10u);    // each "\n" became CR LF
    EXPECT_EQ(ReadWholeFile(m_path), "old\r\n");
    EXPECT_EQ(FilesIn(m_dir.Path().string()).size(), 2u);    // the file and its temporary
    file.Close();
    EXPECT_EQ(ReadWholeFile(m_path), "one\r\ntwo\r\n");
    EXPECT_EQ(FilesIn(m_dir.Path().string()), std::vector<std::string>{"list.txt"});
    struct stat status {};
    ASSERT_EQ(::stat(m_path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

TEST_F(ReplacingStdioFile, GivingUpKeepsTheOldFile)
{
    struct Case
    {
        const char* name;
        std::function<void(CReplacingStdioFile&)> end;
    };
    const Case cases[] = {
        {"Abort", [](CReplacingStdioFile& file) { file.Abort(); }},
        {"DestroyedOpen", [](CReplacingStdioFile&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            CReplacingStdioFile file;
            ASSERT_TRUE(file.Open(m_path.c_str(), CFile::modeCreate | CFile::modeWrite));
            file.WriteString("new");
            c.end(file);
        }
        EXPECT_EQ(ReadWholeFile(m_path), "old\r\n");
        EXPECT_EQ(FilesIn(m_dir.Path().string()), std::vector<std::string>{"list.txt"});
    }
}

// Only whole new contents can be written this way, and never over a folder.
TEST_F(ReplacingStdioFile, RefusesWhatItCannotReplace)
{
    std::filesystem::create_directory(m_dir.File("folder"));
    struct Case
    {
        const char* name;
        std::string path;
        UINT flags;
        int error;
    };
    const Case cases[] = {
        {"Read", m_path, CFile::modeRead, EINVAL},
        {"Append", m_path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite, EINVAL},
        {"Folder", m_dir.File("folder"), CFile::modeCreate | CFile::modeWrite, EISDIR},
        {"MissingFolder", m_dir.File("none/list.txt"), CFile::modeCreate | CFile::modeWrite,
         ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CReplacingStdioFile file;
        CFileException error;
        EXPECT_FALSE(file.Open(c.path.c_str(), c.flags, &error));
        EXPECT_EQ(error.m_lOsError, c.error);
        EXPECT_EQ(FilesIn(m_dir.Path().string()),
                  (std::vector<std::string>{"folder", "list.txt"}));
    }
    EXPECT_EQ(ReadWholeFile(m_path), "old\r\n");
}

// A temporary the folder refuses is told as the folder's refusal, not as the file's: the file
// may well be writable.
TEST_F(ReplacingStdioFile, FolderThatTakesNoNewFilesIsTheCause)
{
    struct Case
    {
        int error;
        int cause;
    };
    const Case cases[] = {
        {EACCES, CFileException::folderRefusesNewFiles},
        {EPERM, CFileException::folderRefusesNewFiles},
        {EROFS, CFileException::folderRefusesNewFiles},
        {ENOSPC, CFileException::diskFull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::strerror(c.error));
        CFaultyFileSystemCalls calls;
        calls.FailNth(EFileCall::MakeTemp, 0, c.error);
        CReplacingStdioFile file;
        CFileException error;
        EXPECT_FALSE(file.Open(m_path.c_str(), CFile::modeCreate | CFile::modeWrite, &error));
        EXPECT_EQ(error.m_cause, c.cause);
        EXPECT_EQ(error.m_lOsError, c.error);
        EXPECT_EQ(FilesIn(m_dir.Path().string()), std::vector<std::string>{"list.txt"});
    }
    CFileException refused(CFileException::folderRefusesNewFiles, EACCES, m_path.c_str());
    char text[512] = "";
    ASSERT_TRUE(refused.GetErrorMessage(text, sizeof text));
    EXPECT_EQ(std::string(text), m_path + " could not be saved: its folder cannot take new files.");
}

// A file whose mode has no write bit is the user's "do not change this": Open refuses it as
// access denied, though the system would let root replace it, and it stays as it was.
TEST_F(ReplacingStdioFile, ReadOnlyFileIsRefusedAtOpen)
{
    ASSERT_EQ(::chmod(m_path.c_str(), 0444), 0);
    CReplacingStdioFile file;
    CFileException error;
    EXPECT_FALSE(file.Open(m_path.c_str(), CFile::modeCreate | CFile::modeWrite, &error));
    EXPECT_EQ(error.m_cause, CFileException::accessDenied);
    EXPECT_EQ(error.m_lOsError, EACCES);
    char text[512] = "";
    ASSERT_TRUE(error.GetErrorMessage(text, sizeof text));
    EXPECT_EQ(std::string(text), "Access to " + m_path + " was denied.");
    EXPECT_EQ(ReadWholeFile(m_path), "old\r\n");
    EXPECT_EQ(FilesIn(m_dir.Path().string()), std::vector<std::string>{"list.txt"});
}

// A file the file system (or the process's size limit) cannot let grow is no full disk: the
// user would have freed space for nothing. A folder whose sync fails after the rename leaves
// the new file in place, and the exception says so: written, not confirmed.
TEST_F(ReplacingStdioFile, WriteFailuresAtCloseTellTheirCause)
{
    struct Case
    {
        EFileCall call;
        int error;
        int cause;
        std::string text;
        bool unconfirmed;
        const char* after;
    };
    const Case cases[] = {
        {EFileCall::Write, ENOSPC, CFileException::diskFull,
         "Disk full while accessing " + m_path + ".", false, "old\r\n"},
        {EFileCall::Write, EDQUOT, CFileException::diskFull,
         "Disk full while accessing " + m_path + ".", false, "old\r\n"},
        {EFileCall::Write, EFBIG, CFileException::fileTooLarge,
         m_path + " could not be written: the file is too large for the file system.", false,
         "old\r\n"},
        {EFileCall::Sync, EIO, CFileException::hardIO,
         "A hardware I/O error was reported while accessing " + m_path + ".", false,
         "old\r\n"},
        {EFileCall::SyncFolder, EIO, CFileException::hardIO,
         "A hardware I/O error was reported while accessing " + m_path + ".", true, "new\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << FileCallName(c.call) << ", " << std::strerror(c.error));
        CFaultyFileSystemCalls calls;
        calls.FailNth(c.call, 0, c.error);
        CReplacingStdioFile file;
        ASSERT_TRUE(file.Open(m_path.c_str(), CFile::modeCreate | CFile::modeWrite));
        file.WriteString("new\n");
        CFileException* thrown = nullptr;
        try {
            file.Close();
        } catch (CFileException* e) {
            thrown = e;
        }
        ASSERT_NE(thrown, nullptr);
        EXPECT_EQ(thrown->m_cause, c.cause);
        char text[512] = "";
        ASSERT_TRUE(thrown->GetErrorMessage(text, sizeof text));
        EXPECT_EQ(std::string(text), c.text);
        EXPECT_EQ(dynamic_cast<CUnconfirmedFileException*>(thrown) != nullptr, c.unconfirmed);
        thrown->Delete();
        EXPECT_EQ(ReadWholeFile(m_path), c.after);
    }
}

} // namespace
