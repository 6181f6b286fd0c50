#include "services/DebugTrace.h"

#include "tests/support/CasePrinter.h"
#include "tests/support/TempDir.h"
#include "tests/support/VirtualClock.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using case_print::PrintTo;

// Every test traces into a folder of its own, for a program folder named "Torvellan", at the
// tick count 12005: the stamp then ends in ":  5" (milliseconds right-aligned in three places).
class DebugTrace : public testing::Test
{
protected:
    DebugTrace() : m_clock(12005), m_scope(&m_clock)
    {
        ODSLogSetFolder(m_dir.Path().c_str());
        ODSLogSetProgramFolder("/opt/VARN/Torvellan");
    }

    ~DebugTrace() override
    {
        ODSLogOff();
        ODSLogSetFolder("");
        ODSLogSetProgramFolder("");
    }

    std::string FilePath() const { return m_dir.File("ODSLogFileTorvellan.txt"); }
    bool FileExists() const { return std::filesystem::exists(FilePath()); }

    // The file's lines, without their line feeds; nullopt when the file does not exist.
    std::optional<std::vector<std::string>> Lines() const
    {
        std::ifstream in(FilePath(), std::ios::binary);
        if (!in)
            return std::nullopt;
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    // The messages of the file's lines, each line checked for its stamp
    // "Torvellan(HH:MM:SS:  5) " first.
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> messages;
        for (const std::string& line : Lines().value_or(std::vector<std::string>{})) {
            EXPECT_TRUE(IsStamped(line)) << line;
            messages.push_back(line.size() > kStampLength ? line.substr(kStampLength) : line);
        }
        return messages;
    }

    static constexpr std::size_t kStampLength = sizeof "Torvellan(HH:MM:SS:  5) " - 1;

    static bool IsStamped(const std::string& line)
    {
        const std::string pattern = "Torvellan(99:99:99:  5) ";    // 9: any digit
        if (line.size() < pattern.size())
            return false;
        for (std::size_t i = 0; i < pattern.size(); ++i) {
            const bool digit = line[i] >= '0' && line[i] <= '9';
            if (pattern[i] == '9' ? !digit : line[i] != pattern[i])
                return false;
        }
        return true;
    }

    CTempDir m_dir;
    CVirtualClock m_clock;
    CClockScope m_scope;
};

struct SwitchCase
{
    const char* name;
    bool switchOn;
    std::function<void()> call;
    bool writes;
};

// Only the switch or a forced call writes; the program never turns the switch on.
TEST_F(DebugTrace, WritesOnlyWhenSwitchedOnOrForced)
{
    const SwitchCase cases[] = {
        {"LogOff", false, [] { ODSLog("step %d", 1); }, false},
        {"StringOff", false, [] { ODSLogString("step"); }, false},
        {"TextOff", false, [] { ODSLog(CString("step")); }, false},
        {"WriteOff", false, [] { ODSLogWrite("step", FALSE); }, false},
        {"WriteForced", false, [] { ODSLogWrite("step", TRUE); }, true},
        {"StringForced", false, [] { ODSLogStringForced("step"); }, true},
        {"LogOn", true, [] { ODSLog("step %d", 1); }, true},
        {"StringOn", true, [] { ODSLogString("step"); }, true},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(FilePath());
        if (c.switchOn)
            ODSLogOn();
        else
            ODSLogOff();
        EXPECT_EQ(ODSLogIsOn(), c.switchOn ? TRUE : FALSE);
        c.call();
        EXPECT_EQ(FileExists(), c.writes);
    }
}

// The first line of a run replaces the previous run's file; the run's later lines append.
TEST_F(DebugTrace, FirstLineReplacesOldFileLaterLinesAppend)
{
    std::ofstream(FilePath()) << "a line of the previous run\n";
    ODSLogStringForced("first");
    ODSLogWrite("second %d", TRUE, 2);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"first", "second 2"}));
}

struct CutCase
{
    const char* name;
    std::string format;     // formatted with the one argument 7
    std::string message;
};

// At most 110 bytes of the format are used. A cut that would fall inside a conversion backs
// off to before it (its argument is then simply not used); one inside a UTF-8 character backs
// off to the character's start. The message always ends with exactly one line feed.
const CutCase kCutCases[] = {
    {"Short", "v=%d", "v=7"},
    {"OwnLineFeed", "v=%d\n", "v=7"},
    {"Cut200To110", std::string(200, 'x'), std::string(110, 'x')},
    {"ConversionInside", std::string(106, 'a') + "%5d" + std::string(10, 'b'),
     std::string(106, 'a') + "    7" + "b"},                          // 106 + 3 + 1 = 110
    {"ConversionStraddles", std::string(108, 'a') + "%5d", std::string(108, 'a')},
    {"PrecisionTorn", std::string(107, 'a') + "%5.2f", std::string(107, 'a')},
    {"LonePercentAtCut", std::string(109, 'a') + "%d", std::string(109, 'a')},
    {"PercentPairFits", std::string(108, 'a') + "%%zz", std::string(108, 'a') + "%"},
    {"PercentPairTorn", std::string(109, 'a') + "%%", std::string(109, 'a')},
    {"Utf8CharTorn", std::string(109, 'a') + "\xC3\xA9zz", std::string(109, 'a')},
    {"Utf8CharFits", std::string(108, 'a') + "\xC3\xA9zz", std::string(108, 'a') + "\xC3\xA9"},
};

class DebugTraceCut : public DebugTrace, public testing::WithParamInterface<CutCase> {};

TEST_P(DebugTraceCut, UsesAtMost110BytesOfTheFormat)
{
    const CutCase& c = GetParam();
    ODSLogWrite(c.format.c_str(), TRUE, 7);
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
}

INSTANTIATE_TEST_SUITE_P(Formats, DebugTraceCut, testing::ValuesIn(kCutCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Texts pass through unchanged: no conversion is applied, no cut, whatever the length (the
// line's fixed room of the old program does not apply).
TEST_F(DebugTrace, TextsAreWrittenWhole)
{
    const std::string percent = "100% sure: %s %d %%";
    const std::string longText(400, 'L');
    ODSLogOn();
    ODSLogString(percent.c_str());
    ODSLogStringForced(longText.c_str());
    ODSLog("%s", longText.c_str());
    EXPECT_EQ(Messages(), (std::vector<std::string>{percent, longText, longText}));
}

// A single text given as the format: "%%" gives "%", other conversions read no argument.
TEST_F(DebugTrace, SingleTextFormatReadsNoArguments)
{
    ODSLogOn();
    ODSLog(CString("50%% done, %d left, %s"));
    EXPECT_EQ(Messages(), std::vector<std::string>{"50% done, %d left, %s"});
}

// Without its folder, every call is a silent no-op; the folder is not created.
TEST_F(DebugTrace, MissingFolderWritesNothing)
{
    const std::string missing = m_dir.File("missing");
    ODSLogSetFolder(missing.c_str());
    ODSLogStringForced("lost");
    ODSLogWrite("lost %d", TRUE, 1);
    EXPECT_FALSE(std::filesystem::exists(missing));
}

// A link planted at the file's name is not followed, so the trace cannot be turned against
// another file; the file it makes is the user's alone.
TEST_F(DebugTrace, NeverFollowsALinkAndKeepsTheFilePrivate)
{
    const std::string victim = m_dir.File("victim.txt");
    std::ofstream(victim) << "keep";
    std::filesystem::create_symlink(victim, FilePath());
    ODSLogStringForced("through the link");
    std::ifstream in(victim);
    const std::string content((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(content, "keep");

    std::filesystem::remove(FilePath());
    ODSLogStringForced("own file");
    struct stat status {};
    ASSERT_EQ(::stat(FilePath().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

// Without a folder of its own, the trace goes to the user's runtime folder, else the cache
// folder.
TEST_F(DebugTrace, DefaultFolderIsTheUsersRuntimeThenCacheFolder)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const std::string savedRuntime = runtime != nullptr ? runtime : "";
    const std::string savedCache = cache != nullptr ? cache : "";
    CTempDir runtimeDir;
    CTempDir cacheDir;

    struct Case { const char* name; bool runtimeSet; const CTempDir* expected; };
    const Case cases[] = {
        {"Runtime", true, &runtimeDir},
        {"CacheWithoutRuntime", false, &cacheDir},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.runtimeSet)
            ::setenv("XDG_RUNTIME_DIR", runtimeDir.Path().c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
        ::setenv("XDG_CACHE_HOME", cacheDir.Path().c_str(), 1);
        ODSLogSetFolder("");
        ODSLogStringForced("default");
        EXPECT_TRUE(std::filesystem::exists(c.expected->File("ODSLogFileTorvellan.txt")));
        std::filesystem::remove(c.expected->File("ODSLogFileTorvellan.txt"));
    }

    if (runtime != nullptr)
        ::setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
    else
        ::unsetenv("XDG_RUNTIME_DIR");
    if (cache != nullptr)
        ::setenv("XDG_CACHE_HOME", savedCache.c_str(), 1);
    else
        ::unsetenv("XDG_CACHE_HOME");
}

// Worker threads trace at the same time: every line arrives whole.
TEST_F(DebugTrace, LinesOfConcurrentThreadsStayWhole)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 25; ++i)
                ODSLogWrite("thread %d line %02d of the transfer", TRUE, t, i);
        });
    for (std::thread& thread : threads)
        thread.join();
    std::vector<std::string> expected;
    for (int t = 0; t < 4; ++t) {
        for (int i = 0; i < 25; ++i) {
            char message[64];
            std::snprintf(message, sizeof message, "thread %d line %02d of the transfer", t, i);
            expected.push_back(message);
        }
    }
    std::vector<std::string> messages = Messages();
    std::sort(messages.begin(), messages.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(messages, expected);
}

}    // namespace
