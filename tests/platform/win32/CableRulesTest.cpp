/*
 * Runs the CMake script that writes the udev rules for the cables and checks the rule lines it
 * produces. WriteRules starts a separate CMake process that writes into a temporary directory, and
 * RuleLines reads the result back.
 */
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The rule lines of a written file, comments and blank lines left out.
std::vector<std::string> RuleLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] != '#')
            lines.push_back(line);
    }
    return lines;
}

bool WriteRules(const std::string& args, const std::string& output)
{
    // The -D definitions must precede -P, or the script would not see them. The paths are quoted
    // to allow spaces.
    const std::string command = std::string("\"") + TORVELLAN_CMAKE_COMMAND + "\" " + args +
                                " -DOUTPUT=\"" + output + "\" -P \"" +
                                TORVELLAN_CABLE_RULES_SCRIPT + "\"";
    return std::system(command.c_str()) == 0;
}

TEST(CableRules, GiveTheUserTheCableNodes)
{
    CTempDir dir;
    const std::string output = dir.File("70-torvellan-cables.rules");
    ASSERT_TRUE(WriteRules("-DVENDOR_ID=0x1234 -DDRIVER_CABLE_IDS=1234:0100", output));
    const std::string access = R"(TAG+="uaccess", GROUP="plugdev", MODE="0660")";
    // The one id pair 1234:0100 yields two rules: hidraw with product 0101 and usb with 0100.
    EXPECT_EQ(RuleLines(output),
              (std::vector<std::string>{
                  R"(SUBSYSTEM=="hidraw", ATTRS{idVendor}=="1234", ATTRS{idProduct}=="0101", )" +
                      access,
                  R"(SUBSYSTEM=="usb", ATTR{idVendor}=="1234", ATTR{idProduct}=="0100", )" +
                      access,
              }));
}

TEST(CableRules, VendorZeroWritesCommentsOnly)
{
    CTempDir dir;
    const std::string output = dir.File("70-torvellan-cables.rules");
    ASSERT_TRUE(WriteRules("-DVENDOR_ID=0 -DDRIVER_CABLE_IDS=0000:0100", output));
    std::ifstream in(output);
    // RuleLines also returns an empty list for a file it cannot open, so the file's existence is
    // checked separately.
    ASSERT_TRUE(in.good());
    EXPECT_TRUE(RuleLines(output).empty());
}

} // namespace
