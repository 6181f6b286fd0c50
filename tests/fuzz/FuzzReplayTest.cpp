#include "fuzz/FuzzTarget.h"

#include "grid/engine/GXAppData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A check of a target that did not hold.
class CFuzzCheckFailed : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

std::vector<std::filesystem::path> KeptInputs(const std::string& target)
{
    std::vector<std::filesystem::path> inputs;
    for (const char* folder : {"corpus", "crashes"}) {
        const auto dir = std::filesystem::path(TORVELLAN_FUZZ_DIR) / folder / target;
        if (!std::filesystem::is_directory(dir))
            continue;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            if (entry.is_regular_file())
                inputs.push_back(entry.path());
    }
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The grid targets start the grid library; it ends before the QApplication does.
class CGridLibraryEnvironment : public testing::Environment
{
public:
    void TearDown() override { TerminateGridLibrary(); }
};

testing::Environment* const kGridLibraryEnvironment =
    testing::AddGlobalTestEnvironment(new CGridLibraryEnvironment);

} // namespace

void FuzzFail(const char* what, const char* file, int line)
{
    throw CFuzzCheckFailed(std::string(file) + ":" + std::to_string(line) +
                           ": does not hold: " + what);
}

// Every kept input of a target goes through it again: its corpus, and each input that once
// made it fail. An exception the target lets out fails the test as a crash would.
void FuzzReplayKeptInputs(const char* name, FuzzTargetFunction function)
{
    const std::vector<std::filesystem::path> inputs = KeptInputs(name);
    ASSERT_FALSE(inputs.empty()) << "no kept input for " << name;
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.string());
        const std::vector<std::uint8_t> bytes = ReadBytes(input);
        try {
            function(bytes.data(), bytes.size());
        } catch (const CFuzzCheckFailed& failed) {
            ADD_FAILURE() << failed.what();
        } catch (...) {
            ADD_FAILURE() << "an exception left the reader";
        }
    }
}
