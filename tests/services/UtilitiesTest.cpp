#include "services/Utilities.h"

#include "tests/support/CasePrinter.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>

TEST(RoundedDivide, RoundsHalfUpWithCDivision)
{
    struct Case { int a, b, expected; };
    const Case cases[] = {
        {5, 2, 3}, {4, 2, 2}, {1, 3, 0}, {2, 3, 1}, {7, 0, 0}, {7, -1, 0}, {-5, 2, -2},
        {INT_MAX, 2, 1073741824},    // INT_MAX + 1 must not overflow on the way
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " / " << c.b);
        EXPECT_EQ(RoundedDivide(c.a, c.b), c.expected);
    }
}

using case_print::PrintTo;

struct HexCase { const char* name; const char* text; BOOL result; int value; };

// The value is rebuilt from the last digit backwards; a non-digit stops it with what lies to
// its right. Digits past the eighth wrap out of 32 bits (no signed overflow on the way).
const HexCase kHexCases[] = {
    {"MixedCase", "1A2b", TRUE, 0x1A2B},              // 1*4096 + 10*256 + 2*16 + 11 = 6699
    {"StopsAtNonDigit", "12G4", FALSE, 4},            // only the 4 right of the G counts
    {"TrailingBlank", "ff ", FALSE, 0},               // stops at once: nothing to its right
    {"LeadingBlank", " ff", FALSE, 0xFF},
    {"Zero", "0", TRUE, 0},
    {"IntMax", "7fffffff", TRUE, INT_MAX},
    {"IntMin", "80000000", TRUE, INT_MIN},
    {"AllOnes", "FFFFFFFF", TRUE, -1},
    {"NineDigits", "123456789", TRUE, 0x23456789},    // the 1 weighs 16^8: wraps out
    {"NineDigitsAllF", "1FFFFFFFF", TRUE, -1},
    {"SeventeenDigits", "FFFFFFFFF00000001", TRUE, 1},
};

class HexTextToIntCases : public testing::TestWithParam<HexCase> {};

TEST_P(HexTextToIntCases, ParsesFromTheEnd)
{
    const HexCase& c = GetParam();
    int value = 12345;
    EXPECT_EQ(HexTextToInt(c.text, value), c.result);
    EXPECT_EQ(value, c.value);
}

INSTANTIATE_TEST_SUITE_P(Texts, HexTextToIntCases, testing::ValuesIn(kHexCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HexTextToInt, EmptyTextLeavesTheValueAlone)
{
    for (const char* text : {"", static_cast<const char*>(nullptr)}) {
        int value = 77;
        EXPECT_FALSE(HexTextToInt(text, value));
        EXPECT_EQ(value, 77);
    }
}

// Folders count as existing files; a file is no folder; the path is taken whole, however long,
// and never cut to a shorter name that happens to exist.
TEST(FileExists, TellsFilesFromFoldersAndTakesThePathWhole)
{
    CTempDir dir;
    const std::string file = dir.File("data.log");
    std::ofstream(file) << "x";
    const std::string folder = dir.File("sub");
    std::filesystem::create_directory(folder);

    // Three nested folders of 100 characters put a file far past 260 characters.
    std::string deep = dir.Path().string();
    for (int i = 0; i < 3; ++i) {
        deep += "/" + std::string(100, static_cast<char>('a' + i));
        std::filesystem::create_directory(deep);
    }
    const std::string deepFile = deep + "/deep.log";
    std::ofstream(deepFile) << "x";

    // A file whose path is exactly 259 characters; the same path with one more character does
    // not exist, though a copy cut to 259 characters would name the first.
    const std::size_t nameLength = 259 - dir.Path().string().size() - 1;
    const std::string cutName = dir.File(std::string(nameLength, 'n'));
    ASSERT_EQ(cutName.size(), 259u);
    std::ofstream(cutName) << "x";
    const std::string longerName = cutName + "n";

    struct Case { const char* name; std::string path; BOOL file, directory; };
    const Case cases[] = {
        {"File", file, TRUE, FALSE},
        {"Folder", folder, TRUE, TRUE},
        {"Missing", dir.File("missing.log"), FALSE, FALSE},
        {"EmptyPath", "", FALSE, FALSE},
        {"DeepFile", deepFile, TRUE, FALSE},
        {"DeepFolder", deep, TRUE, TRUE},
        {"LongerThanAFileThatExists", longerName, FALSE, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FileExists(c.path.c_str()), c.file);
        EXPECT_EQ(FileExists(CString(c.path.c_str())), c.file);
        EXPECT_EQ(DirectoryExists(c.path.c_str()), c.directory);
        EXPECT_EQ(DirectoryExists(CString(c.path.c_str())), c.directory);
    }
}

TEST(ShellExecuteErrorText, GivesTheTextOfEachCode)
{
    struct Case { int code; const char* text; };
    const Case cases[] = {
        {0, "The operating system is out of memory or resources."},
        {2, "The specified file was not found."},
        {3, "The specified path was not found."},
        {5, "The operating system denied access to the specified file."},
        {8, "There was not enough memory to complete the operation."},
        {11, "The .exe file is invalid (non-Microsoft Win32 .exe or error in .exe image)."},
        {26, "A sharing violation occurred."},
        {27, "The file name association is incomplete or invalid."},
        {28, "The DDE transaction could not be completed because the request timed out."},
        {29, "The DDE transaction failed."},
        {30, "The Dynamic Data Exchange (DDE) transaction could not be completed\n"
             "because other DDE transactions were being processed."},
        {31, "There is no application associated with the given file name extension."},
        {32, "The specified dynamic-link library (DLL) was not found."},
        {1, "Unknown ShellExecute error."},
        {33, "Unknown ShellExecute error."},
        {-1, "Unknown ShellExecute error."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        CString text = "previous";
        ShellExecuteErrorText(c.code, text);
        EXPECT_STREQ(text, c.text);
    }
}
