#include "platform/win32/Registry.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// The settings store's load and write-back of a settings file, by the file's shape, at two
// sizes four times apart, as the time per MB: a cost in proportion to the file gives the same
// figure at both, one that grows faster (as keeping each key's whole path did, the square of
// a key's depth) a larger one at the larger size. The sizes stay inside the store's allowance
// of keys and values (deep keys of one-letter names reach it at about 512 KB): a refused file
// would be measured half read. The text is read from memory, so no disk time is in the
// figure; a load's time includes letting go of the keys of the load before. Target on the CI
// machine class: under 200 ms per MB for every row (deep keys of one-letter names, a key for
// every two bytes, cost most; a path kept per key made one 512 KB file take 6 s).

namespace {

constexpr std::size_t kMegabyte = 1u << 20;

enum EShape
{
    kDeepLongNames,      // keys 500 levels deep of 255-character names
    kDeepOneLetter,      // keys 512 levels deep of one-letter names
    kWide,               // keys side by side under one parent, one value each
    kValues,             // one key holding value after value, as a rate schedule's periods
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

void SetPerMegabyte(benchmark::State& state, std::size_t bytes)
{
    // Seconds per MB of text, printed with a prefix: 20m is 20 ms.
    state.counters["per_MB"] = benchmark::Counter(
        static_cast<double>(bytes) / kMegabyte,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_LoadSettings(benchmark::State& state)
{
    const auto shape = static_cast<EShape>(state.range(0));
    const std::string text = FileOf(shape, static_cast<std::size_t>(state.range(1)) * 1024);
    for (auto _ : state) {
        if (AfxReadSettingsText(HKEY_CURRENT_USER, text.data(), text.size()) != ERROR_SUCCESS) {
            state.SkipWithError("refused: past the store's limits");
            break;
        }
    }
    SetPerMegabyte(state, text.size());
    AfxReadSettingsText(HKEY_CURRENT_USER, nullptr, 0);
}

void BM_WriteSettings(benchmark::State& state)
{
    const auto shape = static_cast<EShape>(state.range(0));
    const std::string text = FileOf(shape, static_cast<std::size_t>(state.range(1)) * 1024);
    if (AfxReadSettingsText(HKEY_CURRENT_USER, text.data(), text.size()) != ERROR_SUCCESS)
        state.SkipWithError("refused: past the store's limits");
    for (auto _ : state) {
        const std::string written = AfxGetSettingsText(HKEY_CURRENT_USER);
        benchmark::DoNotOptimize(written.data());
    }
    SetPerMegabyte(state, text.size());
    AfxReadSettingsText(HKEY_CURRENT_USER, nullptr, 0);
}

void Shapes(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"shape", "KB"});
    for (const int kilobytes : {1024, 4096})
        b->Args({kDeepLongNames, kilobytes});
    for (const int kilobytes : {128, 512})
        b->Args({kDeepOneLetter, kilobytes});
    for (const int kilobytes : {768, 3072})
        b->Args({kWide, kilobytes});
    for (const int kilobytes : {1024, 4096})
        b->Args({kValues, kilobytes});
    b->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_LoadSettings)->Apply(Shapes);
BENCHMARK(BM_WriteSettings)->Apply(Shapes);

int main(int argc, char** argv)
{
    // A folder of its own: the store looks for its file there, and nothing is written.
    char folder[] = "/tmp/torvellan-settings-bench-XXXXXX";
    if (::mkdtemp(folder) == nullptr)
        return 1;
    ::setenv("TORVELLAN_CONFIG_DIR", folder, 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(folder);
    return 0;
}
