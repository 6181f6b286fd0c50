#include "bench/support/Fastest.h"
#include "platform/win32/Registry.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// The settings store's load and write-back of a settings file, by the file's shape, at two
// sizes four times apart, as the time per MB; warm: the fastest of several runs after a first
// one. The baseline reads the same text into the tree a careful hand would build for it: each
// "[path]" walked from the root through a hash map of children named without case, each value
// line's data decoded to bytes and kept by its name without case, a later line replacing it.
// Prints the store's figure, the baseline's and their ratio (target at most 2: the store also
// checks names, depths, limits and escapes), then per shape how the time per MB grows from the
// smaller size to the larger, for the store and the baseline. A cost in proportion to the file
// keeps that near 1, caches missed by a larger tree take it up to about 1.7, and a cost of the
// square of the size makes it 4 (keeping each key's whole path did, with a key's depth: one
// 512 KB file took 6 s); target at most 2. The sizes stay inside the store's allowance of keys
// and values outside the program's own (deep keys of one-letter names reach it at about
// 380 KB). The text is read from memory, so no disk time is in the figures.

namespace {

constexpr double kMegabyte = 1024.0 * 1024.0;
constexpr int kRuns = 5;
constexpr double kGrowthTarget = 2.0;
constexpr double kBaselineTarget = 2.0;

enum EShape
{
    kDeepLongNames,      // keys 500 levels deep of 255-character names
    kDeepOneLetter,      // keys 512 levels deep of one-letter names
    kWide,               // keys side by side under one parent, one value each
    kValues,             // one key holding value after value, as a rate schedule's periods
};

struct CShapeRow
{
    EShape shape;
    const char* name;
    std::size_t smallKB;    // the larger size is four times it
};

const CShapeRow kShapes[] = {
    {kDeepLongNames, "deep keys, 255-character names", 1024},
    {kDeepOneLetter, "deep keys, one-letter names", 64},
    {kWide, "wide keys", 768},
    {kValues, "many values in one key", 1024},
};

// One section (and value) of a shape; `n` tells sections apart.
std::string Section(EShape shape, std::size_t n)
{
    const std::string unique = std::to_string(n);
    switch (shape) {
    case kDeepLongNames:
    case kDeepOneLetter: {
        const int depth = shape == kDeepLongNames ? 500 : 512;
        const std::size_t nameLength = shape == kDeepLongNames ? 255 : 1;
        std::string text = "[" + unique;
        for (int level = 1; level < depth; ++level)
            text.append("\\").append(nameLength, 'n');
        return text + "]\n\"v\"=dword:00000001\n";
    }
    case kWide:
        return "[Software\\Wide\\" + unique + "]\n\"v\"=\"text\"\n";
    case kValues:
        return "\"mp" + unique + "\"=hex:01,02,03,04,05,06,07,08,09,0a,0b,0c\n";
    }
    return {};
}

std::string FileOf(EShape shape, std::size_t bytes)
{
    std::string text = shape == kValues ? "[Software\\Values]\n" : "";
    for (std::size_t n = 0; text.size() < bytes; ++n)
        text += Section(shape, n);
    return text;
}

// The baseline's tree: children and values by folded name, each value's data as its bytes.
struct CBaselineKey
{
    std::unordered_map<std::string, std::unique_ptr<CBaselineKey>> children;
    std::unordered_map<std::string, std::vector<unsigned char>> values;
};

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// A value line's data as bytes: "text" (with \\ and \" escapes), dword:xxxxxxxx (little-endian)
// or hex:xx,xx,...; anything else as it stands.
std::vector<unsigned char> DataBytes(std::string_view data)
{
    std::vector<unsigned char> bytes;
    if (data.size() >= 2 && data.front() == '"' && data.back() == '"') {
        for (std::size_t i = 1; i + 1 < data.size(); ++i) {
            if (data[i] == '\\' && i + 2 < data.size())
                ++i;
            bytes.push_back(static_cast<unsigned char>(data[i]));
        }
        bytes.push_back(0);
    } else if (data.substr(0, 6) == "dword:" && data.size() == 14) {
        std::uint32_t value = 0;
        for (char c : data.substr(6))
            value = value << 4 | static_cast<std::uint32_t>(std::max(HexDigit(c), 0));
        for (int b = 0; b < 4; ++b)
            bytes.push_back(static_cast<unsigned char>(value >> (8 * b)));
    } else if (data.substr(0, 4) == "hex:") {
        for (std::size_t i = 4; i + 1 < data.size(); i += 3)
            bytes.push_back(
                static_cast<unsigned char>(HexDigit(data[i]) << 4 | HexDigit(data[i + 1])));
    } else {
        bytes.assign(data.begin(), data.end());
    }
    return bytes;
}

std::string Folded(std::string_view name)
{
    std::string folded(name);
    for (char& c : folded)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}

std::size_t BaselineRead(const std::string& text)
{
    CBaselineKey root;
    CBaselineKey* key = &root;
    std::size_t entries = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string_view line(text.data() + at, end - at);
        at = end + 1;
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            key = &root;
            std::string_view path = line.substr(1, line.size() - 2);
            while (!path.empty()) {
                const std::size_t slash = std::min(path.find('\\'), path.size());
                auto& child = key->children[Folded(path.substr(0, slash))];
                if (child == nullptr) {
                    child = std::make_unique<CBaselineKey>();
                    ++entries;
                }
                key = child.get();
                path.remove_prefix(std::min(slash + 1, path.size()));
            }
        } else if (const std::size_t equals = line.find("\"="); equals != std::string_view::npos) {
            const bool made = key->values
                                  .insert_or_assign(Folded(line.substr(1, equals - 1)),
                                                    DataBytes(line.substr(equals + 2)))
                                  .second;
            entries += made ? 1 : 0;
        }
    }
    return entries;
}

struct CFigures
{
    double loadPerMB = 0;        // ms
    double baselinePerMB = 0;    // ms
    double writePerMB = 0;       // ms
    bool refused = false;
};

CFigures Measure(EShape shape, std::size_t kilobytes)
{
    const std::string text = FileOf(shape, kilobytes * 1024);
    const double megabytes = static_cast<double>(text.size()) / kMegabyte;
    CFigures f;
    f.loadPerMB = bench::FastestMs(kRuns, [&] {
        if (AfxReadSettingsText(HKEY_CURRENT_USER, text.data(), text.size()) != ERROR_SUCCESS)
            f.refused = true;
    }) / megabytes;
    f.writePerMB = bench::FastestMs(kRuns, [&] {
        bench::g_kept += AfxGetSettingsText(HKEY_CURRENT_USER).size();
    }) / megabytes;
    AfxReadSettingsText(HKEY_CURRENT_USER, nullptr, 0);
    f.baselinePerMB =
        bench::FastestMs(kRuns, [&] { bench::g_kept += BaselineRead(text); }) / megabytes;
    return f;
}

bool Row(const char* name, std::size_t kilobytes, const CFigures& f)
{
    const double ratio = f.baselinePerMB > 0 ? f.loadPerMB / f.baselinePerMB : 0;
    const bool met = !f.refused && ratio <= kBaselineTarget;
    std::printf("%-32s %6zu KB %10.2f %10.2f %7.2f %12.2f  %s\n", name, kilobytes, f.loadPerMB,
                f.baselinePerMB, ratio, f.writePerMB,
                f.refused ? "REFUSED" : met ? "met" : "MISSED");
    return met;
}

} // namespace

int main()
{
    // A folder of its own: the store looks for its file there, and nothing is written.
    char folder[] = "/tmp/torvellan-settings-bench-XXXXXX";
    if (::mkdtemp(folder) == nullptr)
        return 1;
    ::setenv("TORVELLAN_CONFIG_DIR", folder, 1);
    std::printf("settings file load, warm, ms per MB\n%-32s %9s %10s %10s %7s %12s  target <= "
                "%.1f\n",
                "", "size", "store", "baseline", "ratio", "write-back", kBaselineTarget);
    bool ok = true;
    struct CGrowth
    {
        const char* name;
        double store;
        double baseline;
    };
    std::vector<CGrowth> growth;
    const auto grown = [](double from, double to) { return from > 0 ? to / from : 0; };
    for (const CShapeRow& row : kShapes) {
        const CFigures small = Measure(row.shape, row.smallKB);
        const CFigures large = Measure(row.shape, row.smallKB * 4);
        ok = Row(row.name, row.smallKB, small) && ok;
        ok = Row(row.name, row.smallKB * 4, large) && ok;
        growth.push_back({row.name, grown(small.loadPerMB, large.loadPerMB),
                          grown(small.baselinePerMB, large.baselinePerMB)});
    }
    std::printf("\nload per MB, four times the size over the size %7s %10s  target <= %.1f\n",
                "store", "baseline", kGrowthTarget);
    for (const CGrowth& g : growth) {
        const bool met = g.store > 0 && g.store <= kGrowthTarget;
        std::printf("%-46s %7.2f %10.2f  %s\n", g.name, g.store, g.baseline,
                    met ? "met" : "MISSED");
        ok = met && ok;
    }
    std::printf("(%zu kept)\n", bench::g_kept);
    std::filesystem::remove_all(folder);
    return ok ? 0 : 1;
}
