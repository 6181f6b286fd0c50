// Numbers in text are read through the checked readers of platform/core/IntegerText.h (and the
// CSV import's own), never by a direct call of the C runtime's readers: those wrap or are
// undefined past the int range, so that a margin of "4294967306" read as 10. This test reads
// the program's sources and names every direct call that crept back.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kReaders[] = {"atoi", "atol", "sscanf", "strtol", "strtoul"};

bool IsNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '_';
}

// The line numbers (from 1) of the calls of a reader in a C++ text: the name as a whole word,
// then an opening parenthesis. Comments, string literals and character literals are skipped,
// so that a comment saying "as atoi reads" stands.
std::vector<int> DirectCalls(std::string_view text)
{
    std::vector<int> lines;
    int line = 1;
    std::size_t i = 0;
    const auto skipQuoted = [&](char quote) {
        for (++i; i < text.size() && text[i] != quote && text[i] != '\n'; ++i) {
            if (text[i] == '\\')
                ++i;
        }
        if (i < text.size() && text[i] == quote)
            ++i;
    };
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (text.substr(i, 2) == "//") {
            i = std::min(text.find('\n', i), text.size());
        } else if (text.substr(i, 2) == "/*") {
            const std::size_t end = std::min(text.find("*/", i + 2), text.size());
            line += static_cast<int>(std::count(text.begin() + static_cast<std::ptrdiff_t>(i),
                                                text.begin() + static_cast<std::ptrdiff_t>(end),
                                                '\n'));
            i = std::min(end + 2, text.size());
        } else if (c == '"' || c == '\'') {
            skipQuoted(c);
        } else if (IsNameChar(c)) {
            const std::size_t start = i;
            while (i < text.size() && IsNameChar(text[i]))
                ++i;
            const std::string_view word = text.substr(start, i - start);
            if (std::find(std::begin(kReaders), std::end(kReaders), word) == std::end(kReaders))
                continue;
            std::size_t next = i;
            while (next < text.size() && (text[next] == ' ' || text[next] == '\t'))
                ++next;
            if (next < text.size() && text[next] == '(' &&
                (lines.empty() || lines.back() != line))
                lines.push_back(line);
        } else {
            ++i;
        }
    }
    return lines;
}

struct CallCase
{
    const char* name;
    const char* text;
    std::vector<int> lines;
};

const CallCase kCallCases[] = {
    {"Plain", "int v = atoi(text);", {1}},
    {"Qualified", "const long v = std::strtol(p, &end, 10);", {1}},
    {"GlobalScope", "x = ::strtoul (p, nullptr, 16);", {1}},
    {"Scanf", "\n\nstd::sscanf(value, \"%d\", &n);", {3}},
    {"EachLineOnce", "atoi(a) + atol(b);\nstrtol(c, 0, 10);", {1, 2}},
    {"LineComment", "// as atoi(text) reads, but stopping at the limit", {}},
    {"BlockComment", "/* atoi(a)\n   sscanf(b) */ int n = atol(c);", {2}},
    {"StringLiteral", "Say(\"atoi(\\\"x\\\") wraps\"); int c = '\"'; strtol(p, 0, 10);", {1}},
    {"NotACall", "// atoi's result\nusing std::atoi;\nauto f = &atoi;", {}},
    {"LongerNames", "my_atoi(x); atoi_checked(y); strtoll(z, 0, 10); X.atoix(w);", {}},
};

TEST(DirectNumberReads, FindsCallsOutsideCommentsAndLiterals)
{
    for (const CallCase& c : kCallCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DirectCalls(c.text), c.lines);
    }
}

// The folders that are no part of the program (tests, benchmarks, fuzz targets, tools, build
// trees) and the checked readers' own files.
bool Skipped(const fs::path& relative)
{
    const std::string first = relative.begin()->string();
    if (first == "tests" || first == "bench" || first == "fuzz" || first == "tools" ||
        first.starts_with("build") || first.starts_with("."))
        return true;
    const std::string path = relative.generic_string();
    return path.starts_with("platform/core/IntegerText.") ||
           path.starts_with("data/CsvImportText.");
}

bool IsSource(const fs::path& path)
{
    const std::string ext = path.extension().string();
    return ext == ".cpp" || ext == ".h" || ext == ".hpp" || ext == ".cc" || ext == ".c";
}

TEST(DirectNumberReads, NoneInTheProgramsSources)
{
    const fs::path root = TORVELLAN_SOURCE_DIR;
    ASSERT_TRUE(fs::is_directory(root / "platform" / "core")) << root;
    std::vector<std::string> found;
    int files = 0;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        const fs::path relative = fs::relative(it->path(), root);
        if (Skipped(relative) || (it->is_directory() && fs::exists(it->path() / "CMakeCache.txt"))) {
            if (it->is_directory())
                it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file() || !IsSource(it->path()))
            continue;
        std::ifstream in(it->path(), std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        ++files;
        for (const int line : DirectCalls(text))
            found.push_back(relative.generic_string() + ":" + std::to_string(line));
    }
    EXPECT_GT(files, 100);    // the walk reached the sources
    std::sort(found.begin(), found.end());
    std::string list;
    for (const std::string& place : found)
        list += "\n  " + place;
    EXPECT_TRUE(found.empty())
        << "Direct calls of atoi, atol, sscanf, strtol or strtoul; read the number through "
           "platform/core/IntegerText.h instead:"
        << list;
}

} // namespace
