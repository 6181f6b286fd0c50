/*
 * Drives the file classes over real files in a temporary folder and over memory blocks. The disk
 * tests prepare and check contents with standard streams, so a fault in the class under test
 * cannot cancel itself out between writing and reading. Files being written are closed, by Close
 * or by leaving their scope, before the raw bytes are compared. The text tests follow line ends
 * and encodings between the bytes on disk and the strings a caller sees, and the memory tests also
 * follow who owns the block after a detach.
 */
#include "platform/core/File.h"

#include "platform/core/MemFile.h"
#include "platform/core/SharedFile.h"
#include "platform/core/StdioFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Binary mode keeps line ends as given, and the stream closes on return, so the bytes are in the
// file before a test opens it.
void WriteRaw(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string ReadRaw(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Moves the file's position: it rewinds, reads the stated length and leaves the position after
// what was read. The vector is then cut to the count Read returned, so a short read shows up as
// missing bytes.
Bytes BytesOf(CFile& file)
{
    Bytes bytes(static_cast<std::size_t>(file.GetLength()));
    file.SeekToBegin();
    bytes.resize(file.Read(bytes.data(), static_cast<UINT>(bytes.size())));
    return bytes;
}

// ---- CFile ---------------------------------------------------------------------------------

struct OpenFailure
{
    const char* name;
    // A function rather than a string, because the temporary folder exists only once the test
    // runs.
    std::string (*path)(const CTempDir& dir);
    UINT flags;
    int cause;
};

// Opening for writing without modeCreate must not create the file. A missing folder counts as
// fileNotFound even with modeCreate, while badPath is expected where the path runs through a plain
// file.
const OpenFailure kOpenFailures[] = {
    {"MissingFile", [](const CTempDir& d) { return d.File("missing.log"); }, CFile::modeRead,
     CFileException::fileNotFound},
    {"MissingFileForWriting", [](const CTempDir& d) { return d.File("missing.log"); },
     CFile::modeWrite, CFileException::fileNotFound},
    {"MissingFolder", [](const CTempDir& d) { return d.File("no/such/file.log"); },
     CFile::modeCreate | CFile::modeWrite, CFileException::fileNotFound},
    {"FolderPartIsAFile", [](const CTempDir& d) { return d.File("plain.txt") + "/x.log"; },
     CFile::modeRead, CFileException::badPath},
    {"AFolderItself", [](const CTempDir& d) { return d.Path().string(); }, CFile::modeRead,
     CFileException::isFolder},
    {"EmptyName", [](const CTempDir&) { return std::string(); }, CFile::modeRead,
     CFileException::fileNotFound},
};

TEST(FileOpen, FailureFillsTheCallersException)
{
    CTempDir dir;
    // FolderPartIsAFile builds its path below this file, so it must exist before the loop.
    WriteRaw(dir.File("plain.txt"), "x");
    for (const OpenFailure& c : kOpenFailures) {
        SCOPED_TRACE(c.name);
        const std::string path = c.path(dir);
        CFile file;
        CFileException error;
        // Given an exception object, Open reports failure by its return value and fills the object
        // instead of throwing.
        EXPECT_FALSE(file.Open(path.c_str(), c.flags, &error));
        EXPECT_EQ(error.m_cause, c.cause);
        EXPECT_NE(error.m_lOsError, 0);
        EXPECT_EQ(error.m_strFileName, path.c_str());
        // A failed open must leave no handle behind.
        EXPECT_EQ(file.m_hFile, CFile::hFileNull);
    }
}

TEST(FileOpen, ThrowingConstructorThrowsFileNotFound)
{
    CTempDir dir;
    const std::string path = dir.File("missing.log");
    try {
        CFile file(path.c_str(), CFile::modeRead | CFile::shareDenyWrite);
        FAIL() << "opened a missing file";
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
        EXPECT_EQ(e->m_lOsError, ENOENT);
        EXPECT_EQ(e->m_strFileName, path.c_str());
        // Whoever catches the pointer has to delete it.
        e->Delete();
    }
}

TEST(FileOpen, CreateTruncatesUnlessNoTruncate)
{
    CTempDir dir;
    const std::string path = dir.File("data.log");
    WriteRaw(path, "0123456789");
    {
        // modeNoTruncate keeps the ten bytes, so SeekToEnd goes to 10 and the two letters make
        // twelve. Closing is left to the destructor at the end of the block.
        CFile file(path.c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite);
        EXPECT_EQ(file.GetLength(), 10u);
        file.SeekToEnd();
        file.Write("AB", 2);
    }
    EXPECT_EQ(ReadRaw(path), "0123456789AB");
    {
        // The same modeCreate without modeNoTruncate empties the twelve-byte file on opening.
        CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        EXPECT_EQ(file.GetLength(), 0u);
        file.Write("new", 3);
        file.Close();
    }
    EXPECT_EQ(ReadRaw(path), "new");
}

TEST(FileRead, ShortReadAtTheEndReturnsTheBytesRead)
{
    CTempDir dir;
    const std::string path = dir.File("short.bin");
    WriteRaw(path, "0123456789");
    CFile file(path.c_str(), CFile::modeRead);
    char buffer[16] = {};
    EXPECT_EQ(file.Read(buffer, 4), 4u);
    // Sixteen bytes are asked for, but after the first four only 10 - 4 = 6 remain. The end of the
    // file shows as a short count and then as 0, not as an exception.
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 6u);
    EXPECT_EQ(std::string(buffer, 6), "456789");
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 0u);
    EXPECT_EQ(file.GetPosition(), 10u);
}

TEST(FileSeek, PositionsAndLengthFollowSeekAndSetLength)
{
    CTempDir dir;
    const std::string path = dir.File("seek.bin");
    CFile file(path.c_str(), CFile::modeCreate | CFile::modeReadWrite);
    file.Write("abcdefgh", 8);
    // 8 - 3 = 5, the offset of 'f'. Reading it moves the position to 6, and two back from there is
    // 4.
    EXPECT_EQ(file.Seek(-3, CFile::end), 5u);
    char ch = 0;
    file.Read(&ch, 1);
    EXPECT_EQ(ch, 'f');
    EXPECT_EQ(file.Seek(-2, CFile::current), 4u);
    // The cut leaves the position, 4, beyond the new end, so SeekToEnd has to go back to 3.
    file.SetLength(3);
    EXPECT_EQ(file.GetLength(), 3u);
    EXPECT_EQ(file.SeekToEnd(), 3u);
    try {
        // 3 - 4 would be -1, which must throw and not be clamped to 0.
        file.Seek(-4, CFile::current);
        FAIL() << "seek before the start";
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::badSeek);
        e->Delete();
    }
}

TEST(FileNames, PathNameAndTitleComeFromTheOpenedPath)
{
    CTempDir dir;
    const std::string path = dir.File("logger 12.data.log");
    CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    EXPECT_EQ(file.GetFilePath(), path.c_str());
    EXPECT_EQ(file.GetFileName(), "logger 12.data.log");
    // Only the last extension is dropped; the earlier dot belongs to the title.
    EXPECT_EQ(file.GetFileTitle(), "logger 12.data");
}

TEST(FileStatics, RenameDoesNotReplaceAndRemoveReportsMissingFiles)
{
    CTempDir dir;
    const std::string a = dir.File("a.log");
    const std::string b = dir.File("b.log");
    const std::string c = dir.File("c.log");
    WriteRaw(a, "A");
    WriteRaw(b, "B");
    try {
        // The POSIX rename call silently replaces an existing target, so the refusal has to come
        // from the class. The contents of b are checked afterwards to show that it was left alone.
        CFile::Rename(a.c_str(), b.c_str());
        FAIL() << "rename replaced an existing file";
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::accessDenied);
        e->Delete();
    }
    EXPECT_EQ(ReadRaw(b), "B");
    CFile::Rename(a.c_str(), c.c_str());
    EXPECT_EQ(ReadRaw(c), "A");
    CFile::Remove(c.c_str());
    try {
        CFile::Remove(c.c_str());
        FAIL() << "removed a missing file";
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
        e->Delete();
    }
}

// ---- CStdioFile ----------------------------------------------------------------------------

TEST(StdioFileText, WriteStringEndsLinesWithCrLf)
{
    CTempDir dir;
    const std::string path = dir.File("out.csv");
    {
        CStdioFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        // Each "\n" goes out as CR LF, and nothing is added to a string without one, so "last"
        // ends the file bare.
        file.WriteString("Serial,1\n");
        file.WriteString("\n");
        file.WriteString("last");
        file.Close();
    }
    EXPECT_EQ(ReadRaw(path), "Serial,1\r\n\r\nlast");
}

TEST(StdioFileText, BinaryModeWritesBytesAsTheyAre)
{
    CTempDir dir;
    const std::string path = dir.File("out.bin");
    {
        CStdioFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        // The "\r\n" here would become CR CR LF if the text translation ran in binary mode.
        file.WriteString("a\nb\r\n");
    }
    EXPECT_EQ(ReadRaw(path), "a\nb\r\n");
}

TEST(StdioFileText, ReadStringTakesLfAndCrLfAndStopsAtTheEnd)
{
    CTempDir dir;
    const std::string path = dir.File("in.csv");
    // CR LF, a bare LF, an empty line, a CR that is not a line end, and no final line end.
    WriteRaw(path, "one\r\ntwo\n\r\nthr\ree");
    CStdioFile file(path.c_str(), CFile::modeRead | CFile::typeText);
    // The lone CR stays inside its line, and the last text counts as a line although no line end
    // follows it. Only the fifth call returns FALSE, and it also empties the string.
    const char* expected[] = {"one", "two", "", "thr\ree"};
    CString line;
    for (const char* text : expected) {
        ASSERT_TRUE(file.ReadString(line));
        EXPECT_EQ(line, text);
    }
    EXPECT_FALSE(file.ReadString(line));
    EXPECT_TRUE(line.IsEmpty());
    char buffer[8];
    EXPECT_EQ(file.ReadString(buffer, sizeof buffer), nullptr);
}

TEST(StdioFileText, LinesCrossTheFileTextCodec)
{
    CTempDir dir;
    const std::string path = dir.File("codec.txt");
    // Windows-1252 "é" (0xE9) on the first line, UTF-8 "€" on the second.
    WriteRaw(path, "caf\xE9\r\n\xE2\x82\xAC 5\r\n");
    {
        // Both encodings sit in one file, so the choice has to be made line by line: 0xE9 before a
        // CR is not valid UTF-8 and is taken as Windows-1252, while the second line is valid UTF-8
        // and passes unchanged. No typeText is given, yet line ends are translated.
        CStdioFile file(path.c_str(), CFile::modeRead);
        CString line;
        ASSERT_TRUE(file.ReadString(line));
        EXPECT_EQ(line, "caf\xC3\xA9");
        ASSERT_TRUE(file.ReadString(line));
        EXPECT_EQ(line, "\xE2\x82\xAC 5");
    }
    {
        CStdioFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        // The way back is not symmetrical with every input: the two UTF-8 bytes are written as the
        // single byte 0xE9.
        file.WriteString("caf\xC3\xA9\n");
    }
    EXPECT_EQ(ReadRaw(path), "caf\xE9\r\n");
}

TEST(StdioFileText, BufferReadStringKeepsTheLineEndAndSplitsLongLines)
{
    CTempDir dir;
    const std::string path = dir.File("buffer.txt");
    WriteRaw(path, "abcdefgh\r\nxy\n");
    CStdioFile file(path.c_str(), CFile::modeRead);
    char buffer[6];    // five bytes of text per call
    // A piece without "\n" tells the caller that the line goes on. The eight letters split into
    // five and three, and CR LF arrives as one "\n".
    const char* expected[] = {"abcde", "fgh\n", "xy\n"};
    for (const char* text : expected) {
        ASSERT_NE(file.ReadString(buffer, sizeof buffer), nullptr);
        EXPECT_STREQ(buffer, text);
    }
    EXPECT_EQ(file.ReadString(buffer, sizeof buffer), nullptr);
}

TEST(StdioFileText, BufferReadStringLosesNothingOfWindows1252Text)
{
    CTempDir dir;
    const std::string path = dir.File("accents.txt");
    // Each Windows-1252 accent becomes two UTF-8 bytes; a small buffer must still see them all.
    WriteRaw(path, "cr\xE8me br\xFBl\xE9" "e\r\n");
    CStdioFile file(path.c_str(), CFile::modeRead);
    std::string joined;
    // Room for six bytes of text. The first six bytes of the file, up to the space, grow to seven
    // in UTF-8, so a reader that fetched six and cut the result would lose one.
    char buffer[7];
    while (file.ReadString(buffer, sizeof buffer) != nullptr) {
        EXPECT_LE(std::string(buffer).size(), sizeof buffer - 1);
        joined += buffer;
    }
    // The literal is broken after \xA9 because the "e" is a hex digit and would otherwise join the
    // escape.
    EXPECT_EQ(joined, "cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e\n");
}

// ---- CMemFile and CSharedFile --------------------------------------------------------------

TEST(MemFile, GrowsAsItIsWrittenAndReadsBack)
{
    // With steps of 16, the first 25 bytes need more than one step and the total of 40 passes 32,
    // so both writes make the block grow.
    CMemFile file(16);
    std::string text;
    for (int i = 0; i < 40; ++i)
        text.push_back(static_cast<char>('a' + i % 26));
    file.Write(text.data(), 25);
    file.Write(text.data() + 25, 15);
    EXPECT_EQ(file.GetLength(), 40u);
    EXPECT_EQ(file.GetPosition(), 40u);
    const Bytes bytes = BytesOf(file);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), text);
    char rest[8];
    // BytesOf left the position at the end. From 36, eight bytes are asked for and four are left.
    file.Seek(36, CFile::begin);
    EXPECT_EQ(file.Read(rest, sizeof rest), 4u);
}

TEST(MemFile, WritingPastTheEndLeavesZerosInTheGap)
{
    CMemFile file(4);
    file.Write("ab", 2);
    file.SetLength(1);    // the old "b" must not come back
    // Seeking past the end is allowed; the write at offset 5 then makes the length 6, with offsets
    // 1 to 4 as the gap.
    file.Seek(5, CFile::begin);
    file.Write("z", 1);
    EXPECT_EQ(BytesOf(file), (Bytes{'a', 0, 0, 0, 0, 'z'}));
}

TEST(MemFile, AttachedBufferWithoutGrowthIsFixed)
{
    BYTE buffer[4] = {'w', 'x', 'y', 'z'};
    CMemFile file(buffer, sizeof buffer);
    EXPECT_EQ(file.GetLength(), 4u);    // the whole buffer is the contents
    file.Seek(2, CFile::begin);
    // Fills offsets 2 and 3 in the caller's own array, leaving the position at its end, so one
    // more byte has no room.
    file.Write("YZ", 2);
    EXPECT_EQ(buffer[3], 'Z');
    try {
        file.Write("!", 1);
        FAIL() << "a fixed buffer grew";
    } catch (CMemoryException* e) {
        e->Delete();
    }
}

TEST(MemFile, AttachedBufferWithGrowthMovesAndLeavesTheCallersBuffer)
{
    BYTE buffer[4] = {'-', '-', '-', '-'};
    CMemFile file;
    file.Attach(buffer, sizeof buffer, 8);
    // With a growth step the attached buffer is empty room to write into, so the length starts at
    // 0 and not at 4.
    EXPECT_EQ(file.GetLength(), 0u);
    file.Write("abc", 3);
    EXPECT_EQ(buffer[0], 'a');
    file.Write("defg", 4);    // no longer fits: the file moves to its own memory
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 4), "abc-");
    // Detach hands the block to the caller and leaves the file empty. The check that it is not the
    // stack array comes before std::free, which must not be given that array.
    BYTE* own = file.Detach();
    ASSERT_NE(own, buffer);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(own), 7), "abcdefg");
    EXPECT_EQ(file.GetLength(), 0u);
    std::free(own);
}

TEST(SharedFile, DetachedBlockReadsBackAndKeepsItsHandle)
{
    CSharedFile writer;
    writer.Write("styles", 6);
    HGLOBAL block = writer.Detach();
    EXPECT_EQ(writer.GetLength(), 0u);
    // The block has the size of the contents, without spare room from growth.
    ASSERT_EQ(GlobalSize(block), 6u);

    CSharedFile reader;
    // FALSE forbids the file to grow the block, which could change the handle.
    reader.SetHandle(block, FALSE);
    // Zeroed and larger than the six bytes read, so the text ends in a zero for the string
    // comparison.
    char text[8] = {};
    EXPECT_EQ(reader.Read(text, sizeof text), 6u);
    EXPECT_STREQ(text, "styles");
    // The clipboard still holds the block: detaching gives the same handle back.
    EXPECT_EQ(reader.Detach(), block);
    EXPECT_EQ(std::string(static_cast<const char*>(GlobalLock(block)), 6), "styles");
    GlobalUnlock(block);
    // A null result from GlobalFree means that the block was freed.
    EXPECT_EQ(GlobalFree(block), nullptr);
}

} // namespace
