#include "services/EnumSerialPorts.h"

#include "platform/win32/SerialPorts.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using case_print::PrintTo;

struct PortsCase
{
    const char* name;
    std::vector<std::pair<const char*, const char*>> ttys;    // entry, its "type" or nullptr
    const char* simulated;                                    // TORVELLAN_SIMULATED_PORT
    const char* list;
    int count;
};

// A ttyS entry of type 0 is left out, while ttyUSB0 is listed without a type file. The output
// order does not follow the order of creation: ttyUSB0 is made first but listed after ttyS1.
const PortsCase kPortsCases[] = {
    {"None", {{"ttyS0", "0"}, {"tty1", nullptr}}, nullptr, "", 0},
    {"OneUart", {{"ttyS0", "4"}}, nullptr, "/dev/ttyS0", 1},
    {"UartAndUsb", {{"ttyUSB0", nullptr}, {"ttyS1", "4"}, {"ttyS0", "0"}}, nullptr,
     "/dev/ttyS1,/dev/ttyUSB0", 2},
    {"SimulatorLast", {{"ttyS0", "4"}}, "/dev/null", "/dev/ttyS0,/dev/null", 2},
    {"SimulatorAlone", {}, "/dev/null", "/dev/null", 1},
};

class EnumSerialPortsTest : public testing::TestWithParam<PortsCase> {};

TEST_P(EnumSerialPortsTest, JoinsThePlatformListWithCommas)
{
    const PortsCase& c = GetParam();
    CTempDir sys;
    for (const auto& [entry, type] : c.ttys) {
        std::filesystem::create_directory(sys.Path() / entry);
        if (type != nullptr)
            std::ofstream(sys.Path() / entry / "type") << type << "\n";
    }
    AfxSetSerialSysfsRoot(sys.Path().string().c_str());
    if (c.simulated != nullptr)
        ::setenv("TORVELLAN_SIMULATED_PORT", c.simulated, 1);
    else
        ::unsetenv("TORVELLAN_SIMULATED_PORT");

    CString list = "COM9";    // whatever the caller held is replaced
    int count = 7;
    // The result is 1 even for the case with no ports, so the number of ports is only in count.
    // EXPECT carries on after a failure; an ASSERT here would skip the resets below.
    EXPECT_EQ(EnumSerialPorts(list, count), 1);
    EXPECT_EQ(list, c.list);
    EXPECT_EQ(count, c.count);

    ::unsetenv("TORVELLAN_SIMULATED_PORT");
    AfxSetSerialSysfsRoot(CString());
}

INSTANTIATE_TEST_SUITE_P(Pcs, EnumSerialPortsTest, testing::ValuesIn(kPortsCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
