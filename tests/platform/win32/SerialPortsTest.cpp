#include "platform/win32/SerialPorts.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A /sys/class/tty of our own: entries in an unsorted order, legacy ttyS slots without a UART,
// virtual consoles, and one entry reached through a link as the kernel presents them all.
class SerialPorts : public testing::Test
{
protected:
    void SetUp() override
    {
        ::unsetenv("TORVELLAN_SIMULATED_PORT");
        AfxSetSerialSysfsRoot(CString(m_sys.Path().string().c_str()));
    }
    void TearDown() override
    {
        AfxSetSerialSysfsRoot(CString());
        ::unsetenv("TORVELLAN_SIMULATED_PORT");
    }

    void Tty(const std::string& name, const char* type = nullptr)
    {
        std::filesystem::create_directories(m_devices.Path() / name);
        std::filesystem::create_directory_symlink(m_devices.Path() / name, m_sys.Path() / name);
        if (type != nullptr)
            std::ofstream(m_devices.Path() / name / "type") << type << "\n";
    }

    static std::vector<std::string> Paths()
    {
        std::vector<std::string> out;
        for (const CString& p : AfxGetSerialPortPaths())
            out.emplace_back(p.GetString());
        return out;
    }

    CTempDir m_sys;
    CTempDir m_devices;
};

TEST_F(SerialPorts, UartsThenUsbThenAcmByNumber)
{
    Tty("ttyUSB1");
    Tty("ttyS10", "4");
    Tty("ttyACM0");
    Tty("ttyS1", "0");      // a legacy slot with no UART behind it
    Tty("ttyS2", "4");
    Tty("tty0");            // a console, no serial port
    Tty("ttyS0", "4");
    Tty("ttyUSB0");
    Tty("ttySAC");          // no number: not one of ours
    EXPECT_EQ(Paths(), (std::vector<std::string>{"/dev/ttyS0", "/dev/ttyS2", "/dev/ttyS10",
                                                 "/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyACM0"}));
}

TEST_F(SerialPorts, NoPortsGiveAnEmptyList)
{
    Tty("ttyS0", "0");
    Tty("tty1");
    EXPECT_TRUE(Paths().empty());
}

// The simulator's path comes after every real port, once, and only when it is a device.
TEST_F(SerialPorts, SimulatedPortFollowsTheRealOnes)
{
    Tty("ttyS0", "4");
    std::ofstream(m_devices.File("plain")) << "not a device";
    struct Case { const char* name; const char* value; std::vector<std::string> expected; };
    const Case cases[] = {
        {"Device", "/dev/null", {"/dev/ttyS0", "/dev/null"}},
        {"RegularFile", nullptr, {"/dev/ttyS0"}},
        {"Missing", "/dev/no-such-port", {"/dev/ttyS0"}},
        {"Empty", "", {"/dev/ttyS0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string value = c.value != nullptr ? c.value : m_devices.File("plain");
        ::setenv("TORVELLAN_SIMULATED_PORT", value.c_str(), 1);
        EXPECT_EQ(Paths(), c.expected);
    }
}

} // namespace
