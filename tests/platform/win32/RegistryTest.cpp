#include "platform/win32/Registry.h"

#include "platform/core/FileException.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/FaultyFileSystemCalls.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

using case_print::PrintTo;

// Each test gets a settings folder of its own, so no value leaks from one test to the next.
class Registry : public testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = std::getenv("TORVELLAN_CONFIG_DIR");
        ::setenv("TORVELLAN_CONFIG_DIR", m_dir.Path().c_str(), 1);
    }
    void TearDown() override
    {
        for (HKEY key : m_open)
            RegCloseKey(key);
        ::setenv("TORVELLAN_CONFIG_DIR", m_previous.c_str(), 1);
    }

    HKEY Create(HKEY root, const char* path, REGSAM access = KEY_ALL_ACCESS)
    {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyEx(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr,
                                 &key, nullptr),
                  ERROR_SUCCESS);
        m_open.push_back(key);
        return key;
    }
    HKEY Open(HKEY root, const char* path, REGSAM access = KEY_READ)
    {
        HKEY key = nullptr;
        EXPECT_EQ(RegOpenKeyEx(root, path, 0, access, &key), ERROR_SUCCESS);
        m_open.push_back(key);
        return key;
    }
    // Points the store at a copy of the folder, so the next reads come from the file alone.
    void ReloadFromCopy()
    {
        std::filesystem::copy(m_dir.Path(), m_copy.Path(),
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        ::setenv("TORVELLAN_CONFIG_DIR", m_copy.Path().c_str(), 1);
    }
    void WriteFile(const char* name, const std::string& text)
    {
        std::ofstream(m_dir.File(name), std::ios::binary) << text;
    }

    CTempDir m_dir;
    CTempDir m_copy;
    std::string m_previous;
    std::vector<HKEY> m_open;
};

std::vector<BYTE> Bytes(std::initializer_list<int> values)
{
    std::vector<BYTE> bytes;
    for (int v : values)
        bytes.push_back(static_cast<BYTE>(v));
    return bytes;
}

// The checks the program's settings depend on: the window placement is a 44-byte binary value,
// numbers are DWORDs read with a size query first.
TEST_F(Registry, KeepsTypesAndReportsNeededSize)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\VARN\\Torvellan\\Settings");
    std::vector<BYTE> placement(44);
    for (std::size_t i = 0; i < placement.size(); ++i)
        placement[i] = static_cast<BYTE>(i * 7 + 1);
    ASSERT_EQ(RegSetValueEx(key, "Position", 0, REG_BINARY, placement.data(), 44), ERROR_SUCCESS);
    const DWORD number = 0x01020304;
    const BYTE numberBytes[] = {0x04, 0x03, 0x02, 0x01};    // little-endian 0x01020304
    ASSERT_EQ(RegSetValueEx(key, "Port", 0, REG_DWORD, numberBytes, 4), ERROR_SUCCESS);

    BYTE buffer[64] = {};
    DWORD type = 0;
    DWORD size = sizeof buffer;
    ASSERT_EQ(RegQueryValueEx(key, "Position", nullptr, &type, buffer, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    ASSERT_EQ(size, 44u);
    EXPECT_EQ(std::vector<BYTE>(buffer, buffer + 44), placement);

    DWORD read = 0;
    size = sizeof read;
    ASSERT_EQ(RegQueryValueEx(key, "Port", nullptr, &type, reinterpret_cast<LPBYTE>(&read), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(read, number);

    BYTE small[2] = {0xAA, 0xBB};
    size = sizeof small;
    type = 0;
    EXPECT_EQ(RegQueryValueEx(key, "Position", nullptr, &type, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 44u);
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(small[0], 0xAA);    // a refused read leaves the buffer alone
    EXPECT_EQ(small[1], 0xBB);

    size = 0;
    EXPECT_EQ(RegQueryValueEx(key, "Position", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 44u);
    EXPECT_EQ(RegQueryValueEx(key, "Missing", nullptr, &type, buffer, &size),
              ERROR_FILE_NOT_FOUND);
}

struct ValueCase { const char* name; DWORD type; std::vector<BYTE> data; };

// Values whose bytes the file form must carry exactly: every type, odd lengths, and texts with
// the characters the file escapes.
const ValueCase kValueCases[] = {
    {"Text", REG_SZ, Bytes({'a', 'b', 'c', 0})},
    {"EmptyText", REG_SZ, Bytes({0})},
    {"TextWithoutZero", REG_SZ, Bytes({'a', 'b'})},
    {"TextWithInnerZero", REG_SZ, Bytes({'a', 0, 'b', 0})},
    {"TextToEscape", REG_SZ, Bytes({'C', ':', '\\', '"', '\n', '\r', 0x7F, 0xC3, 0xA9, ']', 0})},
    {"Dword", REG_DWORD, Bytes({0x2A, 0x00, 0x00, 0x80})},
    {"DwordOfThreeBytes", REG_DWORD, Bytes({1, 2, 3})},
    {"EmptyBinary", REG_BINARY, {}},
    {"Binary", REG_BINARY, Bytes({0x00, 0xFF, 0x10, 0x0A})},
    {"MultiText", REG_MULTI_SZ, Bytes({'a', 0, 'b', 0, 0})},
    {"ExpandText", REG_EXPAND_SZ, Bytes({'%', 'H', '%', 0})},
    {"Qword", REG_QWORD, Bytes({1, 2, 3, 4, 5, 6, 7, 8})},
    {"UnknownType", 0x1234, Bytes({9})},
};

TEST_F(Registry, ValuesSurviveTheFileExactly)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Types");
    for (const ValueCase& c : kValueCases)
        ASSERT_EQ(RegSetValueEx(key, c.name, 0, c.type, c.data.data(),
                                static_cast<DWORD>(c.data.size())),
                  ERROR_SUCCESS)
            << c.name;
    const BYTE unnamed[] = {'d', 0};
    ASSERT_EQ(RegSetValueEx(key, nullptr, 0, REG_SZ, unnamed, 2), ERROR_SUCCESS);
    ReloadFromCopy();

    HKEY reread = Open(HKEY_CURRENT_USER, "Software\\Types");
    for (const ValueCase& c : kValueCases) {
        SCOPED_TRACE(c.name);
        BYTE buffer[32] = {};
        DWORD type = 0;
        DWORD size = sizeof buffer;
        ASSERT_EQ(RegQueryValueEx(reread, c.name, nullptr, &type, buffer, &size), ERROR_SUCCESS);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(std::vector<BYTE>(buffer, buffer + size), c.data);
    }
    BYTE buffer[8] = {};
    DWORD size = sizeof buffer;
    ASSERT_EQ(RegQueryValueEx(reread, "", nullptr, nullptr, buffer, &size), ERROR_SUCCESS);
    EXPECT_EQ(std::vector<BYTE>(buffer, buffer + size), Bytes({'d', 0}));
}

// A file written by hand, as a user or an older build might leave it.
TEST_F(Registry, ReadsHandWrittenFile)
{
    WriteFile("registry-machine.ini",
              "; comment line\r\n"                              // passed over
              "[Hardware\\DeviceMap\\SerialComm]\r\n"           // CR LF line ends are fine
              "\"\\\\Device\\\\Serial0\"=\"COM1\"\r\n"          // name \Device\Serial0, text COM1
              "\"Tab\"=\"a\\x09b\"\r\n"                          // \x09 is a tab
              "[Software\\VARN\\Torvellan\\RateSchedule]\n"
              "\"IsDefault\"=hex:01,00,00,00\n"                 // REG_BINARY, 4 bytes
              "\"Gap\"=hex(7):61,00,00\n");                     // REG_MULTI_SZ "a"
    HKEY ports = Open(HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP\\SERIALCOMM");
    char name[32];
    DWORD cch = sizeof name;
    BYTE data[32];
    DWORD size = sizeof data;
    DWORD type = 0;
    ASSERT_EQ(RegEnumValue(ports, 0, name, &cch, nullptr, &type, data, &size), ERROR_SUCCESS);
    EXPECT_STREQ(name, "\\Device\\Serial0");
    EXPECT_EQ(cch, 15u);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(std::vector<BYTE>(data, data + size), Bytes({'C', 'O', 'M', '1', 0}));
    cch = sizeof name;
    size = sizeof data;
    ASSERT_EQ(RegEnumValue(ports, 1, name, &cch, nullptr, &type, data, &size), ERROR_SUCCESS);
    EXPECT_STREQ(name, "Tab");
    EXPECT_EQ(std::vector<BYTE>(data, data + size), Bytes({'a', '\t', 'b', 0}));
    cch = sizeof name;
    EXPECT_EQ(RegEnumValue(ports, 2, name, &cch, nullptr, nullptr, nullptr, nullptr),
              ERROR_NO_MORE_ITEMS);

    HKEY rates = Open(HKEY_LOCAL_MACHINE, "Software\\VARN\\Torvellan\\RateSchedule");
    size = sizeof data;
    ASSERT_EQ(RegQueryValueEx(rates, "isdefault", nullptr, &type, data, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(std::vector<BYTE>(data, data + size), Bytes({1, 0, 0, 0}));
    size = sizeof data;
    ASSERT_EQ(RegQueryValueEx(rates, "Gap", nullptr, &type, data, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_MULTI_SZ));
    EXPECT_EQ(size, 3u);
    // The parents of a section exist as keys even without a section of their own.
    HKEY varn = Open(HKEY_LOCAL_MACHINE, "Software\\VARN");
    EXPECT_NE(varn, nullptr);
}

// A key path of `levels` parts, each "a".
std::string PathOfDepth(int levels)
{
    std::string path = "a";
    for (int level = 2; level <= levels; ++level)
        path += "\\a";
    return path;
}

// The shapes a hand edit or another editor gives a file: every line ending, a byte-order
// mark, blanks around lines (an indented section is a section). Each reads as the plain
// file does, and a change writes it back in the store's own shape with every value.
struct FileShapeCase { const char* name; std::string text; };

void PrintTo(const FileShapeCase& c, std::ostream* os) { *os << c.name; }

const std::string kPlainFile = "[Software\\VARN]\n"
                               "\"Name\"=\"a b\"\n"
                               "[Software\\VARN\\Sub]\n"
                               "@=dword:00000001\n"
                               "\"Hex\"=hex:01,02\n";

const FileShapeCase kFileShapes[] = {
    {"LineFeeds", kPlainFile},
    {"CarriageReturnLineFeeds", "[Software\\VARN]\r\n\"Name\"=\"a b\"\r\n[Software\\VARN\\Sub]\r\n"
                                "@=dword:00000001\r\n\"Hex\"=hex:01,02\r\n"},
    {"CarriageReturnsOnly", "[Software\\VARN]\r\"Name\"=\"a b\"\r[Software\\VARN\\Sub]\r"
                            "@=dword:00000001\r\"Hex\"=hex:01,02"},
    {"MixedEndsAndBlankLines", "\r\n[Software\\VARN]\r\r\"Name\"=\"a b\"\n\n\r\n"
                               "[Software\\VARN\\Sub]\r@=dword:00000001\n\"Hex\"=hex:01,02\r\n"},
    {"ByteOrderMark", "\xEF\xBB\xBF" + kPlainFile},
    {"ByteOrderMarkAndCarriageReturns", "\xEF\xBB\xBF[Software\\VARN]\r\"Name\"=\"a b\"\r"
                                        "[Software\\VARN\\Sub]\r@=dword:00000001\r"
                                        "\"Hex\"=hex:01,02\r"},
    {"IndentedSections", "  [Software\\VARN]\n\"Name\"=\"a b\"\n\t[Software\\VARN\\Sub]\n"
                         "@=dword:00000001\n\"Hex\"=hex:01,02\n"},
    {"BlanksAroundEveryLine", " \t[Software\\VARN] \n  \"Name\"=\"a b\"\t\n [Software\\VARN\\Sub]\n"
                              "\t@=dword:00000001  \n   \"Hex\"=hex:01,02 \n  ; indented comment\n"},
};

class RegistryFileShape : public Registry, public testing::WithParamInterface<FileShapeCase>
{
};

TEST_P(RegistryFileShape, ReadsAsThePlainFileAndWritesBackEveryValue)
{
    ASSERT_EQ(AfxReadSettingsText(HKEY_CURRENT_USER, kPlainFile.data(), kPlainFile.size()),
              ERROR_SUCCESS);
    const std::string plain = AfxGetSettingsText(HKEY_CURRENT_USER);

    WriteFile("registry-user.ini", GetParam().text);
    EXPECT_EQ(AfxGetSettingsText(HKEY_CURRENT_USER), plain);
    HKEY sub = Open(HKEY_CURRENT_USER, "Software\\VARN\\Sub", KEY_ALL_ACCESS);
    DWORD value = 0;
    DWORD size = sizeof value;
    ASSERT_EQ(RegQueryValueEx(sub, "", nullptr, nullptr, reinterpret_cast<LPBYTE>(&value), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(value, 1u);
    EXPECT_EQ(RegQueryValueEx(HKEY_CURRENT_USER, "", nullptr, nullptr, nullptr, &size),
              ERROR_FILE_NOT_FOUND) << "a value went to the top-level key";

    const BYTE two[] = {'2', 0};
    ASSERT_EQ(RegSetValueEx(sub, "New", 0, REG_SZ, two, sizeof two), ERROR_SUCCESS);
    ReloadFromCopy();
    const std::string written = AfxGetSettingsText(HKEY_CURRENT_USER);
    for (const char* line : {"\"Name\"=\"a b\"\n", "@=dword:00000001\n", "\"Hex\"=hex:01,02\n",
                             "\"New\"=\"2\"\n"})
        EXPECT_NE(written.find(line), std::string::npos) << line << " lost from:\n" << written;
}

INSTANTIATE_TEST_SUITE_P(Shapes, RegistryFileShape, testing::ValuesIn(kFileShapes),
                         [](const testing::TestParamInfo<FileShapeCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(Registry, RootsAreSeparateFilesInTheSettingsFolder)
{
    const BYTE user[] = {'u', 0};
    const BYTE machine[] = {'m', 0};
    ASSERT_EQ(RegSetValueEx(Create(HKEY_CURRENT_USER, "Software\\VARN"), "Who", 0, REG_SZ, user, 2),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(Create(HKEY_LOCAL_MACHINE, "Software\\VARN"), "Who", 0, REG_SZ,
                            machine, 2),
              ERROR_SUCCESS);
    EXPECT_TRUE(std::filesystem::exists(m_dir.File("registry-user.ini")));
    EXPECT_TRUE(std::filesystem::exists(m_dir.File("registry-machine.ini")));
    char text[4] = {};
    DWORD size = sizeof text;
    ASSERT_EQ(RegQueryValueEx(Open(HKEY_CURRENT_USER, "software\\varn"), "WHO", nullptr, nullptr,
                              reinterpret_cast<LPBYTE>(text), &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(text, "u");
    EXPECT_STREQ(AfxGetSettingsFolder().GetString(), m_dir.Path().c_str());
}

// Subkeys come in the system's order, where names compare in upper case: '_' (0x5F) sorts
// after the letters. A lower-case comparison would put "_x" first.
TEST_F(Registry, EnumeratesSubkeysInSystemOrderWithCreatedCase)
{
    HKEY parent = Create(HKEY_CURRENT_USER, "Software\\Order");
    for (const char* name : {"b", "_x", "A", "c", "c]", "c!", "c["})
        Create(parent, name);
    // Grandchildren are not listed; the siblings whose names sort next to the '\\' of their
    // paths are.
    Create(parent, "c\\deeper\\and\\deeper");
    Create(parent, "c[\\deeper");
    const char* expected[] = {"A", "b", "c", "c!", "c[", "c]", "_x"};
    for (DWORD i = 0; i < 7; ++i) {
        char name[8];
        DWORD cch = sizeof name;
        ASSERT_EQ(RegEnumKeyEx(parent, i, name, &cch, nullptr, nullptr, nullptr, nullptr),
                  ERROR_SUCCESS);
        EXPECT_STREQ(name, expected[i]);
        EXPECT_EQ(cch, std::strlen(expected[i]));
    }
    char name[8];
    DWORD cch = sizeof name;
    EXPECT_EQ(RegEnumKeyEx(parent, 7, name, &cch, nullptr, nullptr, nullptr, nullptr),
              ERROR_NO_MORE_ITEMS);
    cch = 1;    // room for the zero only
    EXPECT_EQ(RegEnumKeyEx(parent, 0, name, &cch, nullptr, nullptr, nullptr, nullptr),
              ERROR_MORE_DATA);
    DWORD subkeys = 0;
    DWORD values = 0;
    ASSERT_EQ(RegQueryInfoKey(parent, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr,
                              &values, nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subkeys, 7u);
    EXPECT_EQ(values, 0u);
}

// A walk by index keeps the key's list between steps; a key that comes or goes meanwhile, by
// this process or by another that rewrites the file, shows at the next step.
TEST_F(Registry, WalkSeesKeysThatComeAndGoDuringIt)
{
    struct Case
    {
        const char* name;
        std::function<void(HKEY parent)> change;
        std::vector<std::string> after;    // the walk from index 0 once changed
        LSTATUS valuesAfter;               // RegEnumValue(parent, 0) once changed
    };
    const Case cases[] = {
        {"ACreatedSibling", [this](HKEY parent) { Create(parent, "b2"); },
         {"a", "b", "b2", "c"}, ERROR_NO_MORE_ITEMS},
        {"ADeletedSibling",
         [](HKEY parent) { EXPECT_EQ(RegDeleteKey(parent, "b"), ERROR_SUCCESS); },
         {"a", "c"}, ERROR_NO_MORE_ITEMS},
        {"AFileRewrittenByAnotherProcess",
         [this](HKEY) {
             const std::string file = m_dir.File("registry-user.ini");
             std::ofstream(file + ".other", std::ios::binary)
                 << "[Software\\Walk]\n\"v\"=\"1\"\n[Software\\Walk\\z]\n";
             std::filesystem::rename(file + ".other", file);
         },
         {"z"}, ERROR_SUCCESS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HKEY parent = Create(HKEY_CURRENT_USER, "Software\\Walk");
        for (const char* name : {"a", "b", "c"})
            Create(parent, name);
        const auto walk = [&] {
            std::vector<std::string> names;
            char name[8];
            for (DWORD i = 0;; ++i) {
                DWORD cch = sizeof name;
                if (RegEnumKeyEx(parent, i, name, &cch, nullptr, nullptr, nullptr, nullptr) !=
                    ERROR_SUCCESS)
                    return names;
                names.emplace_back(name);
            }
        };
        char value[8];
        DWORD cch = sizeof value;
        ASSERT_EQ(RegEnumValue(parent, 0, value, &cch, nullptr, nullptr, nullptr, nullptr),
                  ERROR_NO_MORE_ITEMS);
        ASSERT_EQ(walk(), (std::vector<std::string>{"a", "b", "c"}));
        c.change(parent);
        EXPECT_EQ(walk(), c.after);
        cch = sizeof value;
        EXPECT_EQ(RegEnumValue(parent, 0, value, &cch, nullptr, nullptr, nullptr, nullptr),
                  c.valuesAfter);
        DWORD subkeys = 0;
        ASSERT_EQ(RegQueryInfoKey(parent, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr,
                                  nullptr, nullptr, nullptr, nullptr, nullptr),
                  ERROR_SUCCESS);
        EXPECT_EQ(subkeys, c.after.size());
        // Cleared for the next case: the file and every key of it.
        std::filesystem::remove(m_dir.File("registry-user.ini"));
    }
}

// A key deleted while a walk of it is under way: the next step says so, whichever handle the
// walk holds.
TEST_F(Registry, WalkOfADeletedKeySaysSo)
{
    HKEY parent = Create(HKEY_CURRENT_USER, "Software\\Gone");
    HKEY child = Create(parent, "leaf");
    char name[8];
    DWORD cch = sizeof name;
    ASSERT_EQ(RegEnumKeyEx(child, 0, name, &cch, nullptr, nullptr, nullptr, nullptr),
              ERROR_NO_MORE_ITEMS);
    ASSERT_EQ(RegDeleteKey(parent, "leaf"), ERROR_SUCCESS);
    cch = sizeof name;
    EXPECT_EQ(RegEnumKeyEx(child, 0, name, &cch, nullptr, nullptr, nullptr, nullptr),
              ERROR_KEY_DELETED);
    cch = sizeof name;
    EXPECT_EQ(RegEnumValue(child, 0, name, &cch, nullptr, nullptr, nullptr, nullptr),
              ERROR_KEY_DELETED);
}

// The serial-port walk: a value that does not fit gives ERROR_MORE_DATA with the data size, and
// the same index is read again with bigger buffers. Values keep the order first written, also
// when one is rewritten.
TEST_F(Registry, EnumeratesValuesInWriteOrderWithSizesForRetry)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Values");
    const BYTE one[] = {'C', 'O', 'M', '1', 0};
    const BYTE longer[] = {'C', 'O', 'M', '1', '2', '3', 0};
    ASSERT_EQ(RegSetValueEx(key, "Second", 0, REG_SZ, one, 5), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(key, "First", 0, REG_SZ, one, 5), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(key, "SECOND", 0, REG_SZ, longer, 7), ERROR_SUCCESS);

    char name[4];
    DWORD cch = sizeof name;
    BYTE data[4];
    DWORD size = sizeof data;
    EXPECT_EQ(RegEnumValue(key, 0, name, &cch, nullptr, nullptr, data, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 7u);

    char bigName[16];
    cch = sizeof bigName;
    BYTE bigData[16];
    size = sizeof bigData;
    ASSERT_EQ(RegEnumValue(key, 0, bigName, &cch, nullptr, nullptr, bigData, &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(bigName, "Second");    // the name as first written, the data as last written
    EXPECT_EQ(std::vector<BYTE>(bigData, bigData + size), std::vector<BYTE>(longer, longer + 7));
    cch = sizeof bigName;
    ASSERT_EQ(RegEnumValue(key, 1, bigName, &cch, nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_STREQ(bigName, "First");
}

TEST_F(Registry, CreatesParentsAndReportsDisposition)
{
    HKEY key = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\A\\B\\C", 0, nullptr, 0,
                             KEY_ALL_ACCESS, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    m_open.push_back(key);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "software\\a\\b\\c", 0, nullptr, 0,
                             KEY_ALL_ACCESS, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    m_open.push_back(key);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
    HKEY middle = Open(HKEY_CURRENT_USER, "Software\\A\\B");
    EXPECT_NE(middle, nullptr);
    HKEY missing = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\A\\X", 0, KEY_READ, &missing),
              ERROR_FILE_NOT_FOUND);
}

struct BadNameCase { const char* name; std::string path; };

const BadNameCase kBadNames[] = {
    {"EmptyPart", "Software\\\\A"},
    {"LeadingBackslash", "\\Software"},
    {"ControlCharacter", "Soft\nware"},
    {"NameOf256", "Software\\" + std::string(256, 'n')},
    {"DeeperThan512", PathOfDepth(513)},
};

TEST_F(Registry, RefusesMalformedKeyNames)
{
    for (const BadNameCase& c : kBadNames) {
        SCOPED_TRACE(c.name);
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, c.path.c_str(), 0, nullptr, 0,
                                 KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_INVALID_PARAMETER);
    }
    for (const std::string& path : {"Software\\" + std::string(255, 'n'), PathOfDepth(512)}) {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                 nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
}

// The rate schedule is cleared by counting the subkeys and deleting them from the last; a key
// that still has subkeys is refused, as the system refuses it.
TEST_F(Registry, DeletesLeafKeysAndValues)
{
    HKEY schedule = Create(HKEY_LOCAL_MACHINE, "Software\\VARN\\Torvellan\\RateSchedule");
    const BYTE flag[] = {1, 0, 0, 0};
    ASSERT_EQ(RegSetValueEx(schedule, "IsDefault", 0, REG_BINARY, flag, 4), ERROR_SUCCESS);
    Create(schedule, "MP0");
    HKEY open = Create(schedule, "MP1");
    Create(schedule, "MP1\\Inner");

    EXPECT_EQ(RegDeleteKey(schedule, "MP1"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKey(schedule, "MP1\\Inner"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKey(schedule, "mp1"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKey(schedule, "MP1"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegSetValueEx(open, "Color", 0, REG_BINARY, flag, 4), ERROR_KEY_DELETED);

    DWORD subkeys = 0;
    DWORD values = 0;
    ASSERT_EQ(RegQueryInfoKey(schedule, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr,
                              &values, nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subkeys, 1u);
    EXPECT_EQ(values, 1u);    // the key's own values stay

    EXPECT_EQ(RegDeleteValue(schedule, "isdefault"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValue(schedule, "IsDefault"), ERROR_FILE_NOT_FOUND);
    ReloadFromCopy();
    HKEY reread = Open(HKEY_LOCAL_MACHINE, "Software\\VARN\\Torvellan\\RateSchedule");
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueEx(reread, "IsDefault", nullptr, nullptr, nullptr, &size),
              ERROR_FILE_NOT_FOUND);
    HKEY gone = nullptr;
    EXPECT_EQ(RegOpenKeyEx(reread, "MP1", 0, KEY_READ, &gone), ERROR_FILE_NOT_FOUND);
}

TEST_F(Registry, HonoursAccessRightsAndHandles)
{
    Create(HKEY_CURRENT_USER, "Software\\Rights");
    HKEY readOnly = Open(HKEY_CURRENT_USER, "Software\\Rights", KEY_READ);
    const BYTE zero[] = {0};
    EXPECT_EQ(RegSetValueEx(readOnly, "X", 0, REG_SZ, zero, 1), ERROR_ACCESS_DENIED);
    HKEY child = nullptr;
    EXPECT_EQ(RegCreateKeyEx(readOnly, "New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &child,
                             nullptr),
              ERROR_ACCESS_DENIED);
    HKEY writeOnly = Open(HKEY_CURRENT_USER, "Software\\Rights", KEY_WRITE);
    ASSERT_EQ(RegSetValueEx(writeOnly, "X", 0, REG_SZ, zero, 1), ERROR_SUCCESS);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueEx(writeOnly, "X", nullptr, nullptr, nullptr, &size),
              ERROR_ACCESS_DENIED);

    HKEY closed = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Rights", 0, KEY_READ, &closed),
              ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(closed), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(closed), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegQueryValueEx(closed, "X", nullptr, nullptr, nullptr, &size),
              ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);    // roots stay usable
}

// Another process rewrites the file (a new file renamed over the old one): the next call sees it.
TEST_F(Registry, ReadsAFileChangedByAnotherProcess)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Shared");
    const BYTE mine[] = {'1', 0};
    ASSERT_EQ(RegSetValueEx(key, "V", 0, REG_SZ, mine, 2), ERROR_SUCCESS);
    const std::string file = m_dir.File("registry-user.ini");
    std::ofstream(file + ".other", std::ios::binary) << "[Software\\Shared]\n\"V\"=\"2\"\n";
    std::filesystem::rename(file + ".other", file);
    char text[4] = {};
    DWORD size = sizeof text;
    ASSERT_EQ(RegQueryValueEx(key, "V", nullptr, nullptr, reinterpret_cast<LPBYTE>(text), &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(text, "2");
}

// A settings folder that cannot be created (a file stands in its way): the write fails with
// ERROR_CANTWRITE and the change does not linger in memory.
TEST_F(Registry, FailedWriteIsReportedAndUndone)
{
    const std::string blocker = m_dir.File("blocker");
    std::ofstream(blocker) << "x";
    ::setenv("TORVELLAN_CONFIG_DIR", (blocker + "/settings").c_str(), 1);
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Never", 0, nullptr, 0, KEY_ALL_ACCESS,
                             nullptr, &key, nullptr),
              ERROR_CANTWRITE);
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Never", 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
}

}  // namespace

// Settings text handed over in memory reads as the same text in the root's file does, and
// the text the store gives back is the file it writes; the file itself is left alone.
TEST_F(Registry, TextInMemoryReadsAsTheFileDoes)
{
    const std::string text = "; hand-made\r\n"
                             "[Software\\VARN]\r\n"
                             "\"Name\"=\"a\\x09b\"\r\n"       // text with a tab
                             "\"Count\"=dword:0000002a\n"     // 42
                             "[Software\\VARN\\Sub]\n"
                             "@=hex(7):61,00,00\n";           // default value, REG_MULTI_SZ
    ASSERT_EQ(AfxReadSettingsText(HKEY_CURRENT_USER, text.data(), text.size()), ERROR_SUCCESS);
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("registry-user.ini")));
    const std::string fromMemory = AfxGetSettingsText(HKEY_CURRENT_USER);

    WriteFile("registry-user.ini", text);
    EXPECT_EQ(AfxGetSettingsText(HKEY_CURRENT_USER), fromMemory);
    HKEY key = Open(HKEY_CURRENT_USER, "Software\\VARN", KEY_ALL_ACCESS);
    DWORD value = 0;
    DWORD size = sizeof value;
    ASSERT_EQ(RegQueryValueEx(key, "count", nullptr, nullptr, reinterpret_cast<LPBYTE>(&value),
                              &size),
              ERROR_SUCCESS);
    EXPECT_EQ(value, 42u);

    // A change writes the file, and the text then is the file's bytes.
    const BYTE one[] = {'1', 0};
    ASSERT_EQ(RegSetValueEx(key, "New", 0, REG_SZ, one, 2), ERROR_SUCCESS);
    std::ifstream in(m_dir.File("registry-user.ini"), std::ios::binary);
    const std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(AfxGetSettingsText(HKEY_CURRENT_USER), file);

    // Text in memory replaces what the store held, without writing the file.
    ASSERT_EQ(AfxReadSettingsText(HKEY_CURRENT_USER, "", 0), ERROR_SUCCESS);
    HKEY gone = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\VARN", 0, KEY_READ, &gone),
              ERROR_FILE_NOT_FOUND);
    std::ifstream again(m_dir.File("registry-user.ini"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), std::istreambuf_iterator<char>()),
              file);

    EXPECT_EQ(AfxReadSettingsText(key, "", 0), ERROR_INVALID_PARAMETER);    // not a root
}

namespace {

std::size_t CountOf(const std::vector<EFileCall>& calls, EFileCall kind)
{
    return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), kind));
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// A thousand values, keys made and one value deleted in a batch: nothing reaches the disk until
// the batch ends, every call sees the changes meanwhile, and the end writes the file once.
TEST_F(Registry, BatchWritesTheChangedFileOnceAtItsEnd)
{
    HKEY key = Create(HKEY_LOCAL_MACHINE, "Software\\VARN\\Torvellan\\RateSchedule");
    const std::string file = m_dir.File("registry-machine.ini");
    const std::string before = ReadText(file);
    CFaultyFileSystemCalls calls;
    calls.Watch(m_dir.Path().string());

    CSettingsBatch batch;
    HKEY sub = Create(key, "MP0");
    for (int i = 0; i < 1000; ++i) {
        const std::string name = "mp" + std::to_string(i);
        const BYTE record[4] = {static_cast<BYTE>(i), static_cast<BYTE>(i >> 8), 0, 0};
        ASSERT_EQ(RegSetValueEx(sub, name.c_str(), 0, REG_BINARY, record, 4), ERROR_SUCCESS);
    }
    ASSERT_EQ(RegDeleteValue(sub, "MP500"), ERROR_SUCCESS);    // names fold to upper case
    EXPECT_TRUE(calls.Calls().empty());
    EXPECT_EQ(ReadText(file), before);
    BYTE record[4] = {};
    DWORD size = sizeof record;
    ASSERT_EQ(RegQueryValueEx(sub, "MP999", nullptr, nullptr, record, &size), ERROR_SUCCESS);
    EXPECT_EQ(record[0] | record[1] << 8, 999);
    char name[16] = {};
    DWORD length = sizeof name;
    ASSERT_EQ(RegEnumValue(sub, 500, name, &length, nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_STREQ(name, "mp501");    // the values after the deleted one moved up

    ASSERT_EQ(batch.End(), ERROR_SUCCESS);
    const std::vector<EFileCall> written = calls.Calls();
    EXPECT_EQ(CountOf(written, EFileCall::MakeTemp), 1u);
    EXPECT_EQ(CountOf(written, EFileCall::Sync), 1u);
    EXPECT_EQ(CountOf(written, EFileCall::Rename), 1u);
    ReloadFromCopy();
    HKEY reread = Open(HKEY_LOCAL_MACHINE, "Software\\VARN\\Torvellan\\RateSchedule\\MP0");
    DWORD values = 0;
    ASSERT_EQ(RegQueryInfoKey(reread, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                              &values, nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(values, 999u);
    EXPECT_EQ(RegQueryValueEx(reread, "mp500", nullptr, nullptr, nullptr, &size),
              ERROR_FILE_NOT_FOUND);
}

// The end's write fails: it says so, the file keeps its old bytes, and every change the batch
// held is undone, as one failed change is.
TEST_F(Registry, FailedBatchEndUndoesTheWholeBatch)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\VARN");
    const BYTE old[] = {'o', 'l', 'd', 0};
    ASSERT_EQ(RegSetValueEx(key, "V", 0, REG_SZ, old, sizeof old), ERROR_SUCCESS);
    const std::string file = m_dir.File("registry-user.ini");
    const std::string before = ReadText(file);
    CFaultyFileSystemCalls calls;
    calls.Watch(m_dir.Path().string());
    calls.FailNth(EFileCall::Rename, 0, ENOSPC);

    CSettingsBatch batch;
    const BYTE changed[] = {'n', 'e', 'w', 0};
    ASSERT_EQ(RegSetValueEx(key, "V", 0, REG_SZ, changed, sizeof changed), ERROR_SUCCESS);
    HKEY made = Create(key, "Made");
    EXPECT_EQ(batch.End(), ERROR_CANTWRITE);

    EXPECT_EQ(ReadText(file), before);
    char text[8] = {};
    DWORD size = sizeof text;
    ASSERT_EQ(RegQueryValueEx(key, "V", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(text, "old");
    EXPECT_EQ(RegSetValueEx(made, "X", 0, REG_SZ, old, sizeof old), ERROR_KEY_DELETED);
}

// Why a write failed is kept for the message: the file and the reason of the change or batch
// that failed, also when the batch wrote another root's file after it; a write that succeeds
// leaves nothing to tell.
TEST_F(Registry, TellsWhyTheLastWriteFailed)
{
    HKEY user = Create(HKEY_CURRENT_USER, "Software\\VARN");
    HKEY machine = Create(HKEY_LOCAL_MACHINE, "Software\\VARN");
    const std::string userFile = m_dir.File("registry-user.ini");
    const std::string machineFile = m_dir.File("registry-machine.ini");
    const BYTE value[] = {'v', 0};
    CFileException error;
    {
        CFaultyFileSystemCalls calls;
        calls.Watch(m_dir.Path().string());
        calls.FailNth(EFileCall::Rename, 0, EIO);
        EXPECT_EQ(RegSetValueEx(user, "A", 0, REG_SZ, value, sizeof value), ERROR_CANTWRITE);
    }
    ASSERT_TRUE(AfxGetSettingsWriteError(error));
    EXPECT_EQ(error.m_cause, CFileException::hardIO);
    EXPECT_EQ(error.m_lOsError, EIO);
    EXPECT_EQ(error.m_strFileName.str(), userFile);

    {
        CFaultyFileSystemCalls calls;
        calls.Watch(m_dir.Path().string());
        calls.FailNth(EFileCall::MakeTemp, 0, EACCES);
        CSettingsBatch batch;
        ASSERT_EQ(RegSetValueEx(user, "B", 0, REG_SZ, value, sizeof value), ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueEx(machine, "B", 0, REG_SZ, value, sizeof value), ERROR_SUCCESS);
        EXPECT_EQ(batch.End(), ERROR_CANTWRITE);
    }
    ASSERT_TRUE(AfxGetSettingsWriteError(error));
    EXPECT_EQ(error.m_cause, CFileException::folderRefusesNewFiles);
    const std::string failed = error.m_strFileName.str();
    const std::string written = failed == userFile ? machineFile : userFile;
    EXPECT_TRUE(failed == userFile || failed == machineFile) << failed;
    EXPECT_EQ(ReadText(failed).find("\"B\""), std::string::npos) << "the file told of was written";
    EXPECT_NE(ReadText(written).find("\"B\""), std::string::npos);

    EXPECT_EQ(RegSetValueEx(user, "C", 0, REG_SZ, value, sizeof value), ERROR_SUCCESS);
    EXPECT_FALSE(AfxGetSettingsWriteError(error));
}

// Only the outermost end writes; a flush inside writes the key's file at once; an end without
// a beginning is refused.
TEST_F(Registry, NestedBatchesWriteAtTheOutermostEndOrAtAFlush)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\VARN");
    CFaultyFileSystemCalls calls;
    calls.Watch(m_dir.Path().string());
    const BYTE one[] = {'1', 0};

    AfxBeginSettingsBatch();
    AfxBeginSettingsBatch();
    ASSERT_EQ(RegSetValueEx(key, "A", 0, REG_SZ, one, sizeof one), ERROR_SUCCESS);
    EXPECT_EQ(AfxEndSettingsBatch(), ERROR_SUCCESS);
    EXPECT_TRUE(calls.Calls().empty());
    EXPECT_EQ(RegFlushKey(key), ERROR_SUCCESS);
    EXPECT_EQ(CountOf(calls.Calls(), EFileCall::Rename), 1u);
    ASSERT_EQ(RegSetValueEx(key, "B", 0, REG_SZ, one, sizeof one), ERROR_SUCCESS);
    EXPECT_EQ(CountOf(calls.Calls(), EFileCall::Rename), 1u);
    EXPECT_EQ(AfxEndSettingsBatch(), ERROR_SUCCESS);
    EXPECT_EQ(CountOf(calls.Calls(), EFileCall::Rename), 2u);
    EXPECT_EQ(AfxEndSettingsBatch(), ERROR_INVALID_PARAMETER);

    ReloadFromCopy();
    HKEY reread = Open(HKEY_CURRENT_USER, "Software\\VARN");
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueEx(reread, "A", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueEx(reread, "B", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
}

// A batch reads the file once, at its first call: a rewrite by another process after that
// shows at the first call after the batch, not in the middle of what the batch reads.
TEST_F(Registry, BatchReadsTheFileAtItsFirstCallAndARewriteAfterIt)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Shared");
    const std::string file = m_dir.File("registry-user.ini");
    const auto rewrite = [&](const char* value) {
        std::ofstream(file + ".other", std::ios::binary)
            << "[Software\\Shared]\n\"V\"=\"" << value << "\"\n";
        std::filesystem::rename(file + ".other", file);
    };
    const auto read = [&] {
        char text[4] = {};
        DWORD size = sizeof text;
        EXPECT_EQ(RegQueryValueEx(key, "V", nullptr, nullptr, reinterpret_cast<LPBYTE>(text),
                                  &size),
                  ERROR_SUCCESS);
        return std::string(text);
    };
    rewrite("1");

    CSettingsBatch batch;
    rewrite("2");    // before the batch's first call: read
    EXPECT_EQ(read(), "2");
    rewrite("3");
    EXPECT_EQ(read(), "2");
    ASSERT_EQ(batch.End(), ERROR_SUCCESS);
    EXPECT_EQ(read(), "3");
    // A batch that changed nothing writes nothing.
    EXPECT_EQ(ReadText(file), "[Software\\Shared]\n\"V\"=\"3\"\n");
}

namespace {

// Hostile settings files within the limits: what a hand edit, damage or a planted file may
// hold. Each is read at the first call, as at start-up, and written back by one change.
struct HostileFileCase
{
    const char* name;
    std::function<std::string()> text;    // made when the case runs: megabytes
};

void PrintTo(const HostileFileCase& c, std::ostream* os) { *os << c.name; }

// `keys` keys, each `depth` levels of names `nameLength` long, with one value each; the
// first level tells the keys apart, so no two share a parent.
std::string DeepKeys(int keys, int depth, int nameLength)
{
    std::string text;
    for (int k = 0; k < keys; ++k) {
        text += '[';
        for (int level = 0; level < depth; ++level) {
            if (level > 0)
                text += '\\';
            text += std::string(static_cast<std::size_t>(nameLength),
                                level == 0 ? static_cast<char>('A' + k) : 'n');
        }
        text += "]\n\"v\"=dword:00000001\n";
    }
    return text;
}

// `keys` keys side by side under one parent, `nameLength` characters each, one value each.
std::string WideKeys(int keys, int nameLength)
{
    std::string text;
    for (int k = 0; k < keys; ++k) {
        std::string name = std::to_string(k);
        name.resize(static_cast<std::size_t>(nameLength), 'w');
        text += "[Software\\" + name + "]\n\"v\"=\"x\"\n";
    }
    return text;
}

std::string ManyValues(int values)
{
    std::string text = "[Software\\Values]\n";
    for (int v = 0; v < values; ++v)
        text += "\"mp" + std::to_string(v) + "\"=hex:01,02,03,04\n";
    return text;
}

const HostileFileCase kHostileFiles[] = {
    {"FourKeys500DeepLongNames", [] { return DeepKeys(4, 500, 255); }},       // 512 KB
    {"SixteenKeys500DeepLongNames", [] { return DeepKeys(16, 500, 255); }},   // 2 MB
    {"OneKey512DeepOneLetter", [] { return DeepKeys(1, 512, 1); }},            // 1 KB
    {"FiftyThousandKeysWide", [] { return WideKeys(50000, 8); }},
    {"TwoThousandLongNamesWide", [] { return WideKeys(2000, 255); }},
    {"HundredThousandValues", [] { return ManyValues(100000); }},
};

// Bytes the allocator holds for the program now. The address checker's allocator reports
// none: under it only time and size are checked.
std::size_t HeapInUse()
{
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

// A file of plain values in one key, at least `bytes` long: what every row's time is measured
// against.
std::string PlainValues(std::size_t bytes)
{
    std::string text = "[Software\\Values]\n";
    for (int v = 0; text.size() < bytes; ++v)
        text += "\"mp" + std::to_string(v) + "\"=hex:01,02,03,04\n";
    return text;
}

class RegistryHostileFile : public Registry, public testing::WithParamInterface<HostileFileCase>
{
protected:
    // The least time of three reads of `text` at the first call, each written back by one
    // change, in settings folders of their own: the least, as a busy machine only adds time.
    std::chrono::nanoseconds ReadAndWriteBackTime(const std::string& text)
    {
        auto best = std::chrono::nanoseconds::max();
        for (int run = 0; run < 3; ++run) {
            const std::filesystem::path folder = m_runs.Path() / std::to_string(m_runCount++);
            std::filesystem::create_directories(folder);
            std::ofstream(folder / "registry-user.ini", std::ios::binary) << text;
            ::setenv("TORVELLAN_CONFIG_DIR", folder.c_str(), 1);
            const auto start = std::chrono::steady_clock::now();
            HKEY key = Create(HKEY_CURRENT_USER, "Software\\VARN");
            const BYTE one[] = {'1', 0};
            EXPECT_EQ(RegSetValueEx(key, "Written", 0, REG_SZ, one, sizeof one), ERROR_SUCCESS);
            best = std::min(best, std::chrono::duration_cast<std::chrono::nanoseconds>(
                                      std::chrono::steady_clock::now() - start));
            AfxReadSettingsText(HKEY_CURRENT_USER, "", 0);    // lets go of the keys
        }
        ::setenv("TORVELLAN_CONFIG_DIR", m_dir.Path().c_str(), 1);
        return best;
    }

    CTempDir m_runs;
    int m_runCount = 0;
};

// Reading and writing cost in proportion to the file: keeping each key's whole path made the
// first 512 KB row take 6 s and 593 MB and come back as 128 MB, the 2 MB row 91 s, some
// three hundred times what a file of plain values as large takes. Time is measured against
// such a file, read in the same process just before, so a busy machine or a checker's build
// slows both alike; the bound is far above what a proportional cost needs and far below what
// that took. The written size and the memory catch the smaller rows.
TEST_P(RegistryHostileFile, ReadsAndWritesBackInProportionToItsSize)
{
    const std::string text = GetParam().text();
    WriteFile("registry-user.ini", text);
    const std::size_t heapBefore = HeapInUse();

    HKEY key = Create(HKEY_CURRENT_USER, "Software\\VARN");
    const std::size_t heapRead = HeapInUse();
    const BYTE one[] = {'1', 0};
    ASSERT_EQ(RegSetValueEx(key, "Written", 0, REG_SZ, one, sizeof one), ERROR_SUCCESS);
    const std::string written = ReadText(m_dir.File("registry-user.ini"));

    if (heapRead > heapBefore) {
        EXPECT_LT(heapRead - heapBefore, 48 * text.size() + (4u << 20));
    }
    // The comment line, the new key and its value are all the file gains.
    const std::size_t added = std::string("; Torvellan settings: [key path], then \"value\"=data\n"
                                          "[Software\\VARN]\n\"Written\"=\"1\"\n")
                                  .size();
    EXPECT_LE(written.size(), text.size() + added);
    // And every value the file held is in it, with the new one.
    const auto values = [](const std::string& lines) {
        std::size_t count = 0;    // lines that begin with a quoted name
        for (std::size_t at = lines.find("\n\""); at != std::string::npos;
             at = lines.find("\n\"", at + 1))
            ++count;
        return count;
    };
    EXPECT_EQ(values(written), values(text) + 1);

    // What was written reads back as itself: nothing was lost on the way.
    ReloadFromCopy();
    EXPECT_TRUE(AfxGetSettingsText(HKEY_CURRENT_USER) == written);    // megabytes: no print

    // Below a megabyte a read takes too little time to measure well: the baseline is no
    // smaller.
    const auto plain = ReadAndWriteBackTime(PlainValues(std::max<std::size_t>(text.size(), 1u << 20)));
    const auto hostile = ReadAndWriteBackTime(text);
    EXPECT_LT(hostile, 10 * plain) << "plain values: " << plain.count() / 1000 << " us, "
                                   << GetParam().name << ": " << hostile.count() / 1000 << " us";
}

INSTANTIATE_TEST_SUITE_P(Files, RegistryHostileFile, testing::ValuesIn(kHostileFiles),
                         [](const testing::TestParamInfo<HostileFileCase>& info) {
                             return std::string(info.param.name);
                         });

// Files the store refuses, and what the handler is told of each. Each case's text is followed
// by kKeptSection, which a refused file loses with the rest.
struct RefusedFileCase
{
    const char* name;
    std::function<std::string()> text;    // made when the case runs: some are large
    ESettingsRefusal reason;
    std::size_t line = 0;                 // the line told of an unreadable one
};

void PrintTo(const RefusedFileCase& c, std::ostream* os) { *os << c.name; }

const std::string kKeptSection = "[Software\\Kept]\n\"Found\"=dword:00000002\n";
constexpr std::size_t kKeptEntries = 3;    // Software, Kept and Found

struct CToldRefusal
{
    std::string file;
    ESettingsRefusal reason;
    std::size_t line;
    int nErrno;
};
std::vector<CToldRefusal> g_told;

void RecordRefusal(const char* file, ESettingsRefusal reason, std::size_t line, int nErrno)
{
    g_told.push_back({file, reason, line, nErrno});
    // The store's lock is let go before the handler runs: it may read settings again.
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
}

const RefusedFileCase kRefusedFiles[] = {
    {"NameOf256",
     [] { return "[Software\\" + std::string(256, 'n') + "]\n\"Lost\"=dword:00000001\n"; },
     ESettingsRefusal::KeyPathTooLong},
    {"DeeperThan512", [] { return "[" + PathOfDepth(513) + "]\n"; },
     ESettingsRefusal::KeyPathTooLong},
    // Past the size allowed in empty lines alone: its size refuses it.
    {"LargerThanAllowed", [] { return std::string(kSettingsMaxFileBytes + 1, '\n'); },
     ESettingsRefusal::FileTooLarge},
    // One key (and no value) past the allowance: a key per line, each its own.
    {"MoreKeysThanAllowed",
     [] {
         std::string text;
         for (std::size_t k = 0; k <= kSettingsMaxEntries; ++k)
             text += "[k" + std::to_string(k) + "]\n";
         return text;
     },
     ESettingsRefusal::TooManyEntries},
    // Exactly at the limits: accepted, no change could be saved.
    {"ExactlyTheMostEntries",
     [] {
         std::string text;
         for (std::size_t k = 0; k + kKeptEntries < kSettingsMaxEntries; ++k)
             text += "[k" + std::to_string(k) + "]\n";
         return text;
     },
     ESettingsRefusal::TooManyEntries},
    {"ExactlyTheMostBytes",
     [] {
         std::string text = "[Software\\Full]\n\"v\"=hex:ab";
         while (text.size() + 4 + kKeptSection.size() <= kSettingsMaxFileBytes)
             text += ",ab";
         text.resize(kSettingsMaxFileBytes - kKeptSection.size() - 1, ' ');    // blanks close it
         return text + "\n";
     },
     ESettingsRefusal::FileTooLarge},
    // A file at a limit leaves the program's settings no room: no change of them could be
    // saved into it.
    {"ExactlyTheLargestFile",
     [] { return std::string(kSettingsMaxFileBytes - kKeptSection.size(), '\n'); },
     ESettingsRefusal::FileTooLarge},
    // The program's share as written: the section line (26 bytes) and one text value of
    // 7 + n bytes, n its characters.
    {"OwnShareFullToTheLastByte",
     [] {
         const std::string section = "[Software\\VARN\\Torvellan]\n";
         return section + "\"v\"=\"" +
                std::string(kSettingsOwnBytes - section.size() - 7, 'a') + "\"\n";
     },
     ESettingsRefusal::FileTooLarge},
    // Software and VARN count among the program's own keys and values.
    {"OwnShareFullToTheLastEntry",
     [] {
         std::string text;
         for (std::size_t k = 0; k + 2 < kSettingsOwnEntries; ++k)
             text += "[Software\\VARN\\k" + std::to_string(k) + "]\n";
         return text;
     },
     ESettingsRefusal::TooManyEntries},
    // Past the share the program's own keys leave the others, by one key.
    {"OtherKeysPastTheirShare",
     [] {
         std::string text;
         // With Kept and Found; Software counts among the program's own keys' parents.
         for (std::size_t k = 0; k + 1 < kSettingsMaxEntries - kSettingsOwnEntries; ++k)
             text += "[k" + std::to_string(k) + "]\n";
         return text;
     },
     ESettingsRefusal::TooManyEntries},
    // Raw control bytes in quotes are written back as \xHH, four bytes for one: the file is
    // small, what the store would write is not.
    {"ControlBytesFourTimesTheShare",
     [] { return "[Software\\Raw]\n\"v\"=\"" + std::string(6u << 20, '\x01') + "\"\n"; },
     ESettingsRefusal::FileTooLarge},
    {"ControlBytesPastTheShareWrittenBack",
     [] {
         const std::size_t bytes = (kSettingsMaxFileBytes - kSettingsOwnBytes) / 4 + 1;
         return "[Software\\Raw]\n\"v\"=\"" + std::string(bytes, '\x02') + "\"\n";
     },
     ESettingsRefusal::FileTooLarge},
    {"OwnKeysPastTheirShare",
     [] {
         const std::size_t bytes = kSettingsOwnBytes / 3 + 1;    // hex: three characters a byte
         std::string text = "[Software\\VARN\\Torvellan]\n\"v\"=hex:00";
         for (std::size_t b = 1; b < bytes; ++b)
             text += ",00";
         return text + "\n";
     },
     ESettingsRefusal::FileTooLarge},
    // Lines the store cannot read: writing the file back without them would lose them.
    {"UnclosedSection", [] { return std::string("; settings\n[Software\\VARN\n"); },
     ESettingsRefusal::UnreadableLine, 2},
    {"TextAfterSection", [] { return std::string("[Software] old\n"); },
     ESettingsRefusal::UnreadableLine, 1},
    {"LineWithoutEquals", [] { return std::string("[A]\n\"v\"=dword:00000001\ngarbage\n"); },
     ESettingsRefusal::UnreadableLine, 3},
    {"DwordTooShort", [] { return std::string("[A]\r\n\"Broken\"=dword:12\r\n"); },
     ESettingsRefusal::UnreadableLine, 2},
    {"UnclosedQuoteAfterCarriageReturns",
     [] { return std::string("[A]\r\"v\"=\"1\"\r\r\"w\"=\"open\r"); },
     ESettingsRefusal::UnreadableLine, 4},
    {"RawCarriageReturnInQuotes",
     [] { return std::string("[A]\n\"v\"=\"two\rlines\"\n"); },
     ESettingsRefusal::UnreadableLine, 2},
    // Sections no call could name.
    {"SectionWithEmptyPart", [] { return std::string("[Software\\\\A]\n\"Lost\"=dword:00000001\n"); },
     ESettingsRefusal::UnreadableLine, 1},
    {"SectionWithLeadingBackslash", [] { return std::string("[\\Software]\n"); },
     ESettingsRefusal::UnreadableLine, 1},
    {"SectionWithTrailingBackslash", [] { return std::string("[Software\\]\n"); },
     ESettingsRefusal::UnreadableLine, 1},
    {"SectionWithNulByte", [] { return std::string("[Soft\0ware]\n", 12); },
     ESettingsRefusal::UnreadableLine, 1},
    {"SectionWithControlByte", [] { return std::string("[Soft\x01ware]\n"); },
     ESettingsRefusal::UnreadableLine, 1},
};

// The refusals the store tells, recorded in g_told.
class RegistryToldRefusals : public Registry
{
protected:
    void SetUp() override
    {
        Registry::SetUp();
        g_told.clear();
        AfxSetSettingsRefusedHandler(&RecordRefusal);
    }
    void TearDown() override
    {
        AfxSetSettingsRefusedHandler(nullptr);
        Registry::TearDown();
    }
    // A good file put in the place of the refused `file` (as a user would) is read and
    // written as usual, with nothing more told.
    void ExpectAFileInItsPlaceRead(const std::string& file)
    {
        const std::size_t told = g_told.size();
        std::filesystem::remove_all(file);
        std::ofstream(file + ".new", std::ios::binary) << kKeptSection;
        std::filesystem::rename(file + ".new", file);
        Open(HKEY_CURRENT_USER, "Software\\Kept");
        const BYTE one[] = {'1', 0};
        EXPECT_EQ(RegSetValueEx(HKEY_CURRENT_USER, "V", 0, REG_SZ, one, sizeof one),
                  ERROR_SUCCESS);
        EXPECT_EQ(g_told.size(), told);
    }
};

class RegistryRefusedFile : public RegistryToldRefusals,
                            public testing::WithParamInterface<RefusedFileCase>
{
};

// A file past a limit is refused whole, told once with its name and the limit, reads as empty
// (the program starts with its defaults) and is never written over; a file put in its place
// is read as usual.
TEST_P(RegistryRefusedFile, IsToldOnceReadsEmptyAndKeepsItsBytes)
{
    const std::string text = GetParam().text();
    const std::string file = m_dir.File("registry-user.ini");
    WriteFile("registry-user.ini", text + kKeptSection);
    const std::string before = ReadText(file);

    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Kept", 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(g_told.size(), 1u);
    EXPECT_EQ(g_told[0].file, file);
    EXPECT_EQ(g_told[0].reason, GetParam().reason);
    EXPECT_EQ(g_told[0].line, GetParam().line);

    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\VARN", 0, nullptr, 0, KEY_ALL_ACCESS,
                             nullptr, &key, nullptr),
              ERROR_CANTWRITE);
    const BYTE one[] = {'1', 0};
    EXPECT_EQ(RegSetValueEx(HKEY_CURRENT_USER, "V", 0, REG_SZ, one, sizeof one), ERROR_CANTWRITE);
    {
        CSettingsBatch batch;
        EXPECT_EQ(RegSetValueEx(HKEY_CURRENT_USER, "V", 0, REG_SZ, one, sizeof one),
                  ERROR_SUCCESS);
        EXPECT_EQ(batch.End(), ERROR_CANTWRITE);
    }
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueEx(HKEY_CURRENT_USER, "V", nullptr, nullptr, nullptr, &size),
              ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(ReadText(file) == before) << "the refused file was written over";
    EXPECT_EQ(g_told.size(), 1u);
    ExpectAFileInItsPlaceRead(file);
}

INSTANTIATE_TEST_SUITE_P(Files, RegistryRefusedFile, testing::ValuesIn(kRefusedFiles),
                         [](const testing::TestParamInfo<RefusedFileCase>& info) {
                             return std::string(info.param.name);
                         });

// Settings files that cannot be read: a folder in the file's place, a read error of the disk
// (once: the next read would work) and a file the system does not let the program read (as
// root every file reads, so the refusal comes through the file-system seam).
struct UnreadableFileCase
{
    const char* name;
    bool folder;    // a folder where the file should be; else a file with kKeptSection
    std::function<void(CFaultyFileSystemCalls&)> fault;
    int nErrno;
};

void PrintTo(const UnreadableFileCase& c, std::ostream* os) { *os << c.name; }

const UnreadableFileCase kUnreadableFiles[] = {
    {"Folder", true, [](CFaultyFileSystemCalls&) {}, EISDIR},
    {"ReadError", false, [](CFaultyFileSystemCalls& c) { c.FailRead(0, EIO); }, EIO},
    {"NoReadPermission", false,
     [](CFaultyFileSystemCalls& c) { c.FailNth(EFileCall::OpenToRead, 0, EACCES); }, EACCES},
};

class RegistryUnreadableFile : public RegistryToldRefusals,
                               public testing::WithParamInterface<UnreadableFileCase>
{
};

// Told once with the system's reason, read as empty, and never written over, also once a
// change undone has the store look at the file again and the read works then: the program
// has run on the defaults meanwhile. A file put in its place is read as usual.
TEST_P(RegistryUnreadableFile, IsToldOnceWithItsCauseAndNeverWrittenOver)
{
    const std::string file = m_dir.File("registry-user.ini");
    if (GetParam().folder)
        std::filesystem::create_directory(file);
    else
        WriteFile("registry-user.ini", kKeptSection);
    HKEY key = nullptr;
    {
        CFaultyFileSystemCalls calls;
        calls.Watch(m_dir.Path().string());
        GetParam().fault(calls);
        EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Kept", 0, KEY_READ, &key),
                  ERROR_FILE_NOT_FOUND);
    }
    ASSERT_EQ(g_told.size(), 1u);
    EXPECT_EQ(g_told[0].file, file);
    EXPECT_EQ(g_told[0].reason, ESettingsRefusal::Unreadable);
    EXPECT_EQ(g_told[0].line, 0u);
    EXPECT_EQ(g_told[0].nErrno, GetParam().nErrno);

    const BYTE one[] = {'1', 0};
    for (int tries = 0; tries < 2; ++tries) {
        EXPECT_EQ(RegSetValueEx(HKEY_CURRENT_USER, "V", 0, REG_SZ, one, sizeof one),
                  ERROR_CANTWRITE);
        EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Kept", 0, KEY_READ, &key),
                  ERROR_FILE_NOT_FOUND);
    }
    EXPECT_TRUE(AfxSettingsWriteFailedOnARefusedFile());
    if (GetParam().folder)
        EXPECT_TRUE(std::filesystem::is_directory(file));
    else
        EXPECT_EQ(ReadText(file), kKeptSection);
    EXPECT_EQ(g_told.size(), 1u);
    ExpectAFileInItsPlaceRead(file);
}

INSTANTIATE_TEST_SUITE_P(Files, RegistryUnreadableFile, testing::ValuesIn(kUnreadableFiles),
                         [](const testing::TestParamInfo<UnreadableFileCase>& info) {
                             return std::string(info.param.name);
                         });

// A file the store reads leaves room for a change of the program's settings: one entry short
// of the program's share, a new value is saved. That fills the share to its last entry, and
// the file written is refused at its next reading, as a hand-filled one is.
TEST_F(RegistryToldRefusals, FileOneEntryShortOfTheOwnShareTakesOneMore)
{
    std::string text;
    for (std::size_t k = 0; k + 3 < kSettingsOwnEntries; ++k)    // with Software and VARN
        text += "[Software\\VARN\\k" + std::to_string(k) + "]\n";
    WriteFile("registry-user.ini", text);
    HKEY own = Open(HKEY_CURRENT_USER, "Software\\VARN", KEY_ALL_ACCESS);
    const BYTE placement[44] = {44};
    ASSERT_EQ(RegSetValueEx(own, "Position", 0, REG_BINARY, placement, sizeof placement),
              ERROR_SUCCESS);

    ASSERT_TRUE(g_told.empty());
    ReloadFromCopy();
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\VARN", 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(g_told.size(), 1u);
    EXPECT_EQ(g_told[0].reason, ESettingsRefusal::TooManyEntries);
}

// The store writes no file it would refuse: a change that would take the file past the size
// allowed, or a key deeper than allowed below an open one, is refused and the file kept.
TEST_F(Registry, WritesNoFilePastTheLimits)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\VARN");
    const std::string file = m_dir.File("registry-user.ini");
    const std::string before = ReadText(file);

    // Binary bytes take three characters each in the file.
    const std::vector<BYTE> large(kSettingsMaxFileBytes / 3 + 1, 0xAB);
    EXPECT_EQ(RegSetValueEx(key, "Large", 0, REG_BINARY, large.data(),
                            static_cast<DWORD>(large.size())),
              ERROR_CANTWRITE);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueEx(key, "Large", nullptr, nullptr, nullptr, &size),
              ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(ReadText(file) == before) << "a file past the size allowed was written";
    ESettingsRefusal limit = ESettingsRefusal::KeyPathTooLong;
    ASSERT_TRUE(AfxSettingsWriteFailedOnALimit(limit));
    EXPECT_EQ(limit, ESettingsRefusal::FileTooLarge);
    CFileException error;
    ASSERT_TRUE(AfxGetSettingsWriteError(error));
    EXPECT_EQ(error.m_strFileName.str(), file);

    HKEY deep = Create(key, PathOfDepth(510).c_str());    // 512 levels below the root
    HKEY deeper = nullptr;
    EXPECT_EQ(RegCreateKeyEx(deep, "b", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &deeper, nullptr),
              ERROR_INVALID_PARAMETER);
    ReloadFromCopy();
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, ("Software\\VARN\\" + PathOfDepth(510)).c_str(), 0,
                           KEY_READ, &deeper),
              ERROR_SUCCESS);
    RegCloseKey(deeper);
}

// A file whose other keys fill their share to the last entry is read, and the program's own
// settings still fit in it; the file written then is read again as it was written. One more
// other key is refused as the share it would pass, and the file kept.
TEST_F(Registry, FileAtTheOtherKeysShareTakesTheProgramsSettings)
{
    std::string text;
    for (std::size_t k = 0; k < kSettingsMaxEntries - kSettingsOwnEntries; ++k)
        text += "[k" + std::to_string(k) + "]\n";
    WriteFile("registry-user.ini", text);
    HKEY own = Create(HKEY_CURRENT_USER, "Software\\VARN\\Torvellan\\Settings");
    const BYTE placement[44] = {44};
    ASSERT_EQ(RegSetValueEx(own, "Position", 0, REG_BINARY, placement, sizeof placement),
              ERROR_SUCCESS);
    HKEY other = nullptr;
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Other", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                             &other, nullptr),
              ERROR_CANTWRITE);
    ESettingsRefusal limit = ESettingsRefusal::KeyPathTooLong;
    ASSERT_TRUE(AfxSettingsWriteFailedOnALimit(limit));
    EXPECT_EQ(limit, ESettingsRefusal::TooManyEntries);

    const std::string written = ReadText(m_dir.File("registry-user.ini"));
    ReloadFromCopy();
    EXPECT_TRUE(AfxGetSettingsText(HKEY_CURRENT_USER) == written) << "not read as written";
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueEx(Open(HKEY_CURRENT_USER, "Software\\VARN\\Torvellan\\Settings"),
                              "Position", nullptr, nullptr, nullptr, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(size, sizeof placement);
}

// A deletion whose write fails is undone, and the handles open on the key work as before; a
// deletion that is written leaves them on a key that is gone, also when one of its name comes.
TEST_F(Registry, FailedDeletionLeavesItsHandlesWorking)
{
    HKEY parent = Create(HKEY_CURRENT_USER, "Software\\VARN");
    HKEY leaf = Create(parent, "Leaf");
    const BYTE one[] = {'1', 0};
    ASSERT_EQ(RegSetValueEx(leaf, "V", 0, REG_SZ, one, sizeof one), ERROR_SUCCESS);
    {
        CFaultyFileSystemCalls calls;
        calls.Watch(m_dir.Path().string());
        calls.FailNth(EFileCall::Rename, 0, ENOSPC);
        EXPECT_EQ(RegDeleteKey(parent, "Leaf"), ERROR_CANTWRITE);
    }
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueEx(leaf, "V", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueEx(leaf, "W", 0, REG_SZ, one, sizeof one), ERROR_SUCCESS);
    {
        CFaultyFileSystemCalls calls;
        calls.Watch(m_dir.Path().string());
        calls.FailNth(EFileCall::Rename, 0, ENOSPC);
        CSettingsBatch batch;
        EXPECT_EQ(RegDeleteKey(parent, "Leaf"), ERROR_SUCCESS);
        EXPECT_EQ(RegQueryValueEx(leaf, "V", nullptr, nullptr, nullptr, &size),
                  ERROR_KEY_DELETED);
        EXPECT_EQ(batch.End(), ERROR_CANTWRITE);
    }
    EXPECT_EQ(RegQueryValueEx(leaf, "W", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);

    ASSERT_EQ(RegDeleteKey(parent, "Leaf"), ERROR_SUCCESS);
    Create(parent, "Leaf");
    EXPECT_EQ(RegQueryValueEx(leaf, "V", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
}

// A handle follows its key's path into another settings folder; while the key is missing there
// it says so, and it names the key again once the key is made there or the folder changes back.
TEST_F(Registry, HandleFindsItsKeyAgainWhenTheKeyIsBack)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\VARN\\Torvellan");
    const BYTE one[] = {'1', 0};
    ASSERT_EQ(RegSetValueEx(key, "V", 0, REG_SZ, one, sizeof one), ERROR_SUCCESS);
    DWORD size = 0;
    ::setenv("TORVELLAN_CONFIG_DIR", m_copy.Path().c_str(), 1);    // empty
    EXPECT_EQ(RegQueryValueEx(key, "V", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
    Create(HKEY_CURRENT_USER, "Software\\VARN\\Torvellan");
    EXPECT_EQ(RegQueryValueEx(key, "V", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegSetValueEx(key, "W", 0, REG_SZ, one, sizeof one), ERROR_SUCCESS);

    ASSERT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "Software\\VARN\\Torvellan"), ERROR_SUCCESS);
    ::setenv("TORVELLAN_CONFIG_DIR", m_dir.Path().c_str(), 1);
    EXPECT_EQ(RegQueryValueEx(key, "V", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED)
        << "a deleted key's handle came back";

    HKEY other = Open(HKEY_CURRENT_USER, "Software\\VARN\\Torvellan");
    ::setenv("TORVELLAN_CONFIG_DIR", m_copy.Path().c_str(), 1);
    EXPECT_EQ(RegQueryValueEx(other, "V", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
    ::setenv("TORVELLAN_CONFIG_DIR", m_dir.Path().c_str(), 1);
    EXPECT_EQ(RegQueryValueEx(other, "V", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
}

// A save fails also when the new file is in place but its folder's sync failed: the store
// tells that apart from a failure that kept the old file, and reads what the file holds.
struct WriteFaultCase
{
    const char* name;
    EFileCall call;
    bool reached;    // the new file is on the disk
};

void PrintTo(const WriteFaultCase& c, std::ostream* os) { *os << c.name; }

const WriteFaultCase kWriteFaults[] = {
    {"RenameFails", EFileCall::Rename, false},
    {"SyncOfTheTemporaryFails", EFileCall::Sync, false},
    {"FolderSyncFails", EFileCall::SyncFolder, true},
};

class RegistryWriteFault : public Registry, public testing::WithParamInterface<WriteFaultCase>
{
};

TEST_P(RegistryWriteFault, TellsWhetherTheNewFileIsInPlace)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\VARN");
    const BYTE old[] = {'o', 0};
    ASSERT_EQ(RegSetValueEx(key, "V", 0, REG_SZ, old, sizeof old), ERROR_SUCCESS);
    const BYTE changed[] = {'n', 0};
    {
        CFaultyFileSystemCalls calls;
        calls.Watch(m_dir.Path().string());
        calls.FailNth(GetParam().call, 0, EIO);
        EXPECT_EQ(RegSetValueEx(key, "V", 0, REG_SZ, changed, sizeof changed), ERROR_CANTWRITE);
    }
    EXPECT_EQ(AfxSettingsWriteReachedTheFile() != FALSE, GetParam().reached);
    ESettingsRefusal limit{};
    EXPECT_FALSE(AfxSettingsWriteFailedOnALimit(limit));
    char text[4] = {};
    DWORD size = sizeof text;
    ASSERT_EQ(RegQueryValueEx(key, "V", nullptr, nullptr, reinterpret_cast<LPBYTE>(text), &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(text, GetParam().reached ? "n" : "o");
    EXPECT_EQ(ReadText(m_dir.File("registry-user.ini")).find(GetParam().reached ? "\"n\"" : "\"o\""),
              ReadText(m_dir.File("registry-user.ini")).find("\"V\"=") + 4);
}

INSTANTIATE_TEST_SUITE_P(Faults, RegistryWriteFault, testing::ValuesIn(kWriteFaults),
                         [](const testing::TestParamInfo<WriteFaultCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
