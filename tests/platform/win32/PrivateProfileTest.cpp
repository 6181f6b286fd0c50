#include "platform/win32/PrivateProfile.h"

#include "platform/core/LastError.h"
#include "tests/support/FaultyFileSystemCalls.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

class PrivateProfile : public testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = std::getenv("TORVELLAN_CONFIG_DIR");
        ::setenv("TORVELLAN_CONFIG_DIR", m_dir.Path().c_str(), 1);
    }
    void TearDown() override { ::setenv("TORVELLAN_CONFIG_DIR", m_previous.c_str(), 1); }

    void WriteFile(const std::string& text)
    {
        std::ofstream(m_file, std::ios::binary) << text;
    }
    std::string ReadFile() const
    {
        std::ifstream in(m_file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    CTempDir m_dir;
    std::string m_file = m_dir.File("Torvellan.ini");
    std::string m_previous;
};

// Sections, comments, blanks around names and values, quotes and a second section.
const char kIni[] =
    "; written by hand\n"
    "[Recent File List]\n"
    "File1=/data/a.log\n"
    "  file2 =  /data/b c.log  \n"    // blanks around key and value go
    "; File3=/commented/out\n"
    "Quoted=\"  kept blanks  \"\n"    // one pair of quotes goes, the blanks inside stay
    "Single='x'\n"
    "Half=\"open\n"                    // no matching quote: kept as it stands
    "Empty=\n"
    "\n"
    "[Settings]\n"
    "Port=3\n"
    "[recent file list]\n"             // a second header of the first section is not read
    "File1=/ignored\n";

struct ReadCase
{
    const char* name;
    const char* section;
    const char* key;
    const char* fallback;
    const char* expected;
};

const ReadCase kReads[] = {
    {"Plain", "Recent File List", "File1", "d", "/data/a.log"},
    {"KeyCaseAndBlanks", "RECENT FILE LIST", "FILE2", "d", "/data/b c.log"},
    {"Commented", "Recent File List", "File3", "none", "none"},
    {"QuotesGo", "Recent File List", "Quoted", "", "  kept blanks  "},
    {"SingleQuotesGo", "Recent File List", "Single", "", "x"},
    {"UnmatchedQuoteStays", "Recent File List", "Half", "", "\"open"},
    {"EmptyValueIsNotDefault", "Recent File List", "Empty", "d", ""},
    {"OtherSection", "Settings", "Port", "0", "3"},
    {"MissingSection", "Nothing", "Port", "dflt  ", "dflt"},    // default loses trailing blanks
    {"NullDefault", "Settings", "Missing", nullptr, ""},
};

TEST_F(PrivateProfile, ReadsValuesAndDefaults)
{
    WriteFile(kIni);
    for (const ReadCase& c : kReads) {
        SCOPED_TRACE(c.name);
        char buffer[64];
        const DWORD n = GetPrivateProfileString(c.section, c.key, c.fallback, buffer,
                                                sizeof buffer, m_file.c_str());
        EXPECT_STREQ(buffer, c.expected);
        EXPECT_EQ(n, std::strlen(c.expected));
    }
}

// A file held in memory reads as the same bytes on disk do; writes change the held bytes and
// never the disk, and letting it go shows the file again.
TEST_F(PrivateProfile, HeldFileReadsAndWritesInMemory)
{
    WriteFile("[Settings]\nPort=9\n");
    AfxHoldPrivateProfile(m_file.c_str(), kIni, sizeof kIni - 1);
    for (const ReadCase& c : kReads) {
        SCOPED_TRACE(c.name);
        char buffer[64];
        const DWORD n = GetPrivateProfileString(c.section, c.key, c.fallback, buffer,
                                                sizeof buffer, m_file.c_str());
        EXPECT_STREQ(buffer, c.expected);
        EXPECT_EQ(n, std::strlen(c.expected));
    }
    EXPECT_TRUE(WritePrivateProfileString("Settings", "Port", "4", m_file.c_str()));
    EXPECT_EQ(GetPrivateProfileInt("Settings", "Port", 0, m_file.c_str()), 4u);
    EXPECT_EQ(ReadFile(), "[Settings]\nPort=9\n");

    AfxHoldPrivateProfile(m_file.c_str(), nullptr, 0);
    EXPECT_EQ(GetPrivateProfileInt("Settings", "Port", 0, m_file.c_str()), 9u);
}

TEST_F(PrivateProfile, ListsSectionsAndKeysAsZeroSeparatedLists)
{
    WriteFile(kIni);
    char buffer[128];
    DWORD n = GetPrivateProfileString(nullptr, nullptr, "x", buffer, sizeof buffer,
                                      m_file.c_str());
    EXPECT_EQ(std::string(buffer, n), std::string("Recent File List\0Settings\0", 26));
    EXPECT_EQ(buffer[n], '\0');
    n = GetPrivateProfileString("settings", nullptr, "x", buffer, sizeof buffer, m_file.c_str());
    EXPECT_EQ(std::string(buffer, n + 1), std::string("Port\0\0", 6));
    n = GetPrivateProfileString("Recent File List", nullptr, "x", buffer, sizeof buffer,
                                m_file.c_str());
    EXPECT_EQ(std::string(buffer, n),
              std::string("File1\0file2\0Quoted\0Single\0Half\0Empty\0", 37));
    n = GetPrivateProfileString("Nothing", nullptr, "x", buffer, sizeof buffer, m_file.c_str());
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer[1], '\0');
}

// A zero byte ends what a line says: a name holding one would split into several names in
// the zero-separated lists.
TEST_F(PrivateProfile, ZeroByteEndsALine)
{
    using namespace std::string_literals;
    WriteFile("[Se]\0ct\n"s        // section "Se"
              "K\0x=1\n"s           // no '=' before the zero: not a key
              "Key=va\0lue\n"s      // value "va"
              "[A\0]\n"s);          // no ']' before the zero: not a section
    struct Case
    {
        const char* name;
        const char* section;
        const char* key;
        std::string expected;    // the bytes given back, terminating zero not counted
    };
    const Case cases[] = {
        {"sections", nullptr, nullptr, "Se\0"s},
        {"keys", "Se", nullptr, "Key\0"s},
        {"value", "Se", "Key", "va"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char buffer[64] = {};
        const DWORD n = GetPrivateProfileString(c.section, c.key, "d", buffer, sizeof buffer,
                                                m_file.c_str());
        EXPECT_EQ(std::string(buffer, n), c.expected);
    }
    // A write keeps the other lines as they stand, zero bytes and all; the line that is no
    // header belongs to the section above it.
    EXPECT_TRUE(WritePrivateProfileString("Se", "New", "2", m_file.c_str()));
    EXPECT_EQ(ReadFile(), "[Se]\0ct\nK\0x=1\nKey=va\0lue\n[A\0]\nNew=2\n"s);
}

// A text cut to fit returns nSize - 1; a cut list nSize - 2 and ends in two zeros.
TEST_F(PrivateProfile, CutsToTheBuffer)
{
    WriteFile(kIni);
    char buffer[8];
    EXPECT_EQ(GetPrivateProfileString("Recent File List", "File1", "", buffer, 5,
                                      m_file.c_str()),
              4u);
    EXPECT_STREQ(buffer, "/dat");
    EXPECT_EQ(GetPrivateProfileString(nullptr, nullptr, "", buffer, 8, m_file.c_str()), 6u);
    EXPECT_EQ(std::string(buffer, 8), std::string("Recent\0\0", 8));
}

struct IntCase { const char* name; const char* value; INT fallback; UINT expected; };

const IntCase kInts[] = {
    {"Decimal", "42", 7, 42},
    {"Negative", "-5", 7, static_cast<UINT>(-5)},
    {"Hexadecimal", "0x1F", 7, 31},
    {"TrailingText", "12abc", 7, 12},
    {"NotANumber", "abc", 7, 0},
    {"Empty", "", 7, 0},
};

TEST_F(PrivateProfile, ReadsIntegers)
{
    for (const IntCase& c : kInts) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WritePrivateProfileString("Numbers", "N", c.value, m_file.c_str()));
        EXPECT_EQ(GetPrivateProfileInt("Numbers", "N", c.fallback, m_file.c_str()), c.expected);
    }
    EXPECT_EQ(GetPrivateProfileInt("Numbers", "Missing", 9, m_file.c_str()), 9u);
}

// Writing keeps comments, other keys and the file's CR LF line ends; new keys go after the
// section's last entry, new sections at the end.
TEST_F(PrivateProfile, WritesInPlaceAndKeepsTheRest)
{
    WriteFile("; top\r\n[A]\r\nx=1\r\n; note\r\ny=2\r\n\r\n[B]\r\nz=3\r\n");
    ASSERT_TRUE(WritePrivateProfileString("a", "X", "10", m_file.c_str()));
    ASSERT_TRUE(WritePrivateProfileString("A", "w", "new", m_file.c_str()));
    ASSERT_TRUE(WritePrivateProfileString("C", "k", "v", m_file.c_str()));
    ASSERT_TRUE(WritePrivateProfileString("B", "z", nullptr, m_file.c_str()));
    EXPECT_EQ(ReadFile(),
              "; top\r\n[A]\r\nX=10\r\n; note\r\ny=2\r\nw=new\r\n\r\n[B]\r\n[C]\r\nk=v\r\n");
    ASSERT_TRUE(WritePrivateProfileString("A", nullptr, nullptr, m_file.c_str()));
    EXPECT_EQ(ReadFile(), "; top\r\n[B]\r\n[C]\r\nk=v\r\n");
    // Deleting what is not there succeeds and changes nothing.
    EXPECT_TRUE(WritePrivateProfileString("Q", "k", nullptr, m_file.c_str()));
    EXPECT_TRUE(WritePrivateProfileString("Q", nullptr, nullptr, m_file.c_str()));
    EXPECT_EQ(ReadFile(), "; top\r\n[B]\r\n[C]\r\nk=v\r\n");
}

TEST_F(PrivateProfile, NameWithoutFolderLivesInTheSettingsFolder)
{
    ASSERT_TRUE(WritePrivateProfileString("Settings", "Key", "v", "Other.ini"));
    std::ifstream in(m_dir.File("Other.ini"));
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "[Settings]");
    ASSERT_TRUE(WriteProfileString("intl", "sDate", " - "));
    char buffer[16];
    GetProfileString("intl", "sDate", "/", buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "-");    // value blanks go
    GetProfileString("intl", "sTime", ":", buffer, sizeof buffer);
    EXPECT_STREQ(buffer, ":");
}

TEST_F(PrivateProfile, UnwritableFileFails)
{
    const std::string file = m_dir.File("missing-folder/x.ini");
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileString("S", "K", "V", file.c_str()));
    EXPECT_NE(GetLastError(), 0u);
    EXPECT_FALSE(WritePrivateProfileString(nullptr, "K", "V", file.c_str()));
}

// A file that is there but cannot be read reads as empty, and a write refuses it rather than
// replace it with what little was read: every line it holds would be lost. As root every file
// reads, so the read error and the refused permission come through the file-system seam.
struct UnreadableCase
{
    const char* name;
    bool openFails;    // else the first read fails
    int nErrno;
};

const UnreadableCase kUnreadable[] = {
    {"ReadError", false, EIO},
    {"NoReadPermission", true, EACCES},
};

TEST_F(PrivateProfile, UnreadableFileReadsEmptyAndIsNotWrittenOver)
{
    for (const UnreadableCase& c : kUnreadable) {
        SCOPED_TRACE(c.name);
        WriteFile("[A]\nx=1\n");
        CFaultyFileSystemCalls calls;
        calls.Watch(m_file);
        const auto arm = [&] {
            calls.Reset();
            if (c.openFails)
                calls.FailEvery(EFileCall::OpenToRead, c.nErrno);
            else
                calls.FailRead(0, c.nErrno);
        };
        char value[16] = {};
        arm();
        GetPrivateProfileString("A", "x", "none", value, sizeof value, m_file.c_str());
        EXPECT_STREQ(value, "none");
        arm();
        SetLastError(0);
        EXPECT_FALSE(WritePrivateProfileString("A", "y", "2", m_file.c_str()));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
        EXPECT_EQ(ReadFile(), "[A]\nx=1\n");
    }
}

}  // namespace
