#include "platform/core/FileSystemCalls.h"

#include "platform/core/FileException.h"
#include "tests/support/FaultyFileSystemCalls.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

// Bytes no two chunks of a read share, so a chunk read twice or skipped shows.
std::string Pattern(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

const std::string kLarge = Pattern(200 * 1024);    // more than three chunks of the reader

struct ReadCase
{
    const char* name;
    // Puts what the case reads at `path`.
    std::function<void(const std::string& path)> make;
    std::function<void(CFaultyFileSystemCalls&)> fault;
    std::size_t maxBytes;
    bool read;
    std::string bytes;    // what a read that works gives
    int cause;            // of a read that fails
    int nErrno;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

void Write(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

const auto kNoFault = [](CFaultyFileSystemCalls&) {};
constexpr std::size_t kNoLimit = static_cast<std::size_t>(-1) - 1;

const ReadCase kReadCases[] = {
    {"WholeFile", [](const std::string& p) { Write(p, kLarge); }, kNoFault, kNoLimit, true,
     kLarge, CFileException::none, 0},
    {"Empty", [](const std::string& p) { Write(p, ""); }, kNoFault, kNoLimit, true, "",
     CFileException::none, 0},
    // A signal during a read is no failure: the read goes on where it was.
    {"Interrupted", [](const std::string& p) { Write(p, kLarge); },
     [](CFaultyFileSystemCalls& c) { c.FailRead(1, EINTR); }, kNoLimit, true, kLarge,
     CFileException::none, 0},
    {"AtTheLimit", [](const std::string& p) { Write(p, "0123456789"); }, kNoFault, 10, true,
     "0123456789", CFileException::none, 0},
    // One byte past the limit tells the caller the file passes it; the rest is not read.
    {"PastTheLimit", [](const std::string& p) { Write(p, kLarge); }, kNoFault, 10, true,
     kLarge.substr(0, 11), CFileException::none, 0},
    {"Missing", [](const std::string&) {}, kNoFault, kNoLimit, false, "",
     CFileException::fileNotFound, ENOENT},
    // A folder opens for reading; its first read fails.
    {"Folder", [](const std::string& p) { std::filesystem::create_directory(p); }, kNoFault,
     kNoLimit, false, "", CFileException::isFolder, EISDIR},
    // No permission to read: root reads any file, so the refusal comes through the seam.
    {"OpenRefused", [](const std::string& p) { Write(p, "x"); },
     [](CFaultyFileSystemCalls& c) { c.FailNth(EFileCall::OpenToRead, 0, EACCES); }, kNoLimit,
     false, "", CFileException::accessDenied, EACCES},
    // A failing disk after the first chunk: what was read is no file.
    {"ReadFailsPartWay", [](const std::string& p) { Write(p, kLarge); },
     [](CFaultyFileSystemCalls& c) { c.FailRead(1, EIO); }, kNoLimit, false, "",
     CFileException::hardIO, EIO},
    // A pipe in the file's place with no writer: an empty file, not a wait for one.
    {"PipeWithoutWriter", [](const std::string& p) { ::mkfifo(p.c_str(), 0600); }, kNoFault,
     kNoLimit, true, "", CFileException::none, 0},
};

class ReadFileContentsCase : public testing::TestWithParam<ReadCase>
{
protected:
    CTempDir m_dir;
};

// What a whole read gives: the file's bytes, or FALSE with the cause and errno a file message
// tells, naming the file, and no bytes.
TEST_P(ReadFileContentsCase, GivesTheWholeFileOrTheCause)
{
    const ReadCase& c = GetParam();
    const std::string path = m_dir.File("settings.ini");
    c.make(path);
    CFaultyFileSystemCalls calls;
    calls.Watch(m_dir.Path().string());
    c.fault(calls);

    std::string bytes = "left from before";
    CFileException error;
    errno = 0;
    const bool read = ReadFileContents(path, bytes, &error, c.maxBytes);
    const int nErrno = errno;
    ASSERT_EQ(read, c.read);
    if (read) {
        EXPECT_TRUE(bytes == c.bytes) << bytes.size() << " bytes, " << c.bytes.size() << " meant";
        return;
    }
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(nErrno, c.nErrno);
    EXPECT_EQ(error.m_cause, c.cause);
    EXPECT_EQ(error.m_lOsError, c.nErrno);
    EXPECT_EQ(error.m_strFileName.str(), path);
}

INSTANTIATE_TEST_SUITE_P(Files, ReadFileContentsCase, testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A file of /proc says it is empty and holds bytes all the same: the size is no end.
TEST(ReadFileContents, ReadsProcFilesPastTheirStatedSize)
{
    struct stat status {};
    ASSERT_EQ(::stat("/proc/self/status", &status), 0);
    ASSERT_EQ(status.st_size, 0);
    std::string bytes;
    ASSERT_TRUE(ReadFileContents("/proc/self/status", bytes));
    EXPECT_EQ(bytes.rfind("Name:", 0), 0u);
}

} // namespace
