#include "services/ValuesPCSetup.h"

#include "services/ApplicationServices.h"
#include "services/RegistryHelper.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/win32/Registry.h"
#include "platform/win32/SerialPorts.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/FaultyFileSystemCalls.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using case_print::PrintTo;

// The application as the settings see it: a program folder, a connection type, a cable that is
// there or not and a logger that answers on a port or not. Records what it was asked.
class CFakeApplicationServices final : public IApplicationServices
{
public:
    CFakeApplicationServices() : m_previous(SetApplicationServices(this)) {}
    ~CFakeApplicationServices() override { SetApplicationServices(m_previous); }

    CString GetProgramFolder() override { return programFolder; }
    int GetConnType() override { return connType; }
    void SetConnType(int nConnType) override { connTypesSet.push_back(nConnType); }
    CString GetRateSchedulePath() override { return CString(); }
    void SetRateSchedulePath(const CString&) override {}
    int FindUSBDevices(int productId, const CString& deviceName, CString& foundName,
                       int* loggerState, int checkLogger, int b, int c, int d) override
    {
        searches.push_back(deviceName.str() + " " + std::to_string(productId) + " " +
                           std::to_string(checkLogger) + std::to_string(b) + std::to_string(c) +
                           std::to_string(d));
        *loggerState = 2;
        if (cableName.IsEmpty() || cableName.Find(deviceName) != 0)
            return 0;
        foundName = cableName;
        *loggerState = 1;
        return 1;
    }
    int ProbeSerialLogger(const CString& portName) override
    {
        probed.push_back(portName.str());
        return probeAnswer;
    }

    CString programFolder;
    int connType = 1;
    CString cableName;          // empty: no cable
    int probeAnswer = 1;
    std::vector<int> connTypesSet;
    std::vector<std::string> searches;
    std::vector<std::string> probed;

private:
    IApplicationServices* m_previous;
};

// A settings folder, a home and a program folder of the test's own, and the application's
// registry key, so each test starts without a profile.
class PCSetup : public testing::Test
{
protected:
    void SetUp() override
    {
        Save("TORVELLAN_CONFIG_DIR", m_dir.File("settings"));
        Save("HOME", m_dir.File("home"));
        Save("XDG_CONFIG_HOME", m_dir.File("home/.config"));
        std::filesystem::create_directories(m_dir.Path() / "home");
        std::filesystem::create_directories(m_dir.Path() / "program");
        std::filesystem::create_directories(m_dir.Path() / "sys");
        AfxSetSerialSysfsRoot(m_dir.File("sys").c_str());
        ::unsetenv("TORVELLAN_SIMULATED_PORT");
        m_app.SetRegistryKey("VARN");
        m_services.programFolder = m_dir.File("program").c_str();
    }
    void TearDown() override
    {
        CValuesPCSetup::SetDataFolderProbe(nullptr);
        AfxSetSerialSysfsRoot(CString());
        for (const auto& [name, value] : m_saved)
            value.has_value() ? ::setenv(name.c_str(), value->c_str(), 1)
                              : ::unsetenv(name.c_str());
    }

    void Save(const std::string& name, const std::string& value)
    {
        const char* old = std::getenv(name.c_str());
        m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        ::setenv(name.c_str(), value.c_str(), 1);
    }

    static void WriteDword(const char* profile, const char* name, DWORD value)
    {
        HKEY key = nullptr;
        const std::string path = std::string("Software\\VARN\\") + profile + "\\Settings";
        ASSERT_EQ(::RegCreateKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0,
                                   KEY_ALL_ACCESS, nullptr, &key, nullptr), ERROR_SUCCESS);
        ::RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
        ::RegCloseKey(key);
    }
    static void WriteText(const char* profile, const char* name, const char* text)
    {
        HKEY key = nullptr;
        const std::string path = std::string("Software\\VARN\\") + profile + "\\Settings";
        ASSERT_EQ(::RegCreateKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0,
                                   KEY_ALL_ACCESS, nullptr, &key, nullptr), ERROR_SUCCESS);
        ::RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                        static_cast<DWORD>(std::strlen(text) + 1));
        ::RegCloseKey(key);
    }
    // The current profile's own value, without any fallback: -1 when it has none.
    static long long CurrentDword(const char* name)
    {
        HKEY key = nullptr;
        if (::RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\VARN\\Torvellan\\Settings", 0,
                           KEY_READ, &key) != ERROR_SUCCESS)
            return -1;
        DWORD value = 0;
        DWORD size = 4;
        const LSTATUS status = ::RegQueryValueEx(key, name, nullptr, nullptr,
                                                 reinterpret_cast<BYTE*>(&value), &size);
        ::RegCloseKey(key);
        return status == ERROR_SUCCESS ? static_cast<long long>(value) : -1;
    }

    void Tty(const char* name, const char* type)
    {
        std::filesystem::create_directories(m_dir.Path() / "sys" / name);
        if (type != nullptr)
            std::ofstream(m_dir.Path() / "sys" / name / "type") << type << "\n";
    }

    CTempDir m_dir;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
    CWinApp m_app{"Torvellan"};
    CFakeApplicationServices m_services;
};

struct FolderCase
{
    const char* name;
    bool programData;    // "<program>/DATA" exists
    int probe;           // -1 the real probe, else what the injected one answers
    const char* expected;
    bool documentsMade;  // "<home>/Torvellan" made by Load
};

const FolderCase kFolderCases[] = {
    {"ProgramDataTakesFiles", true, 1, "program/DATA", false},
    {"ProgramDataRefusesFiles", true, 0, "home/Torvellan", true},
    {"NoProgramData", false, -1, "home/Torvellan", true},
    {"ProgramDataRealProbe", true, -1, "program/DATA", false},
};

class PCSetupDataFolder : public PCSetup, public testing::WithParamInterface<FolderCase> {};

// No profile at all: the Part's defaults, the data folder by the two branches.
TEST_P(PCSetupDataFolder, DefaultsWithoutAProfile)
{
    const FolderCase& c = GetParam();
    if (c.programData)
        std::filesystem::create_directories(m_dir.Path() / "program" / "DATA");
    if (c.probe >= 0)
        CValuesPCSetup::SetDataFolderProbe([&c](const CString&) { return c.probe ? TRUE : FALSE; });
    m_services.connType = 1;

    CValuesPCSetup values;
    EXPECT_EQ(values.GetDataDirectory(), CString(m_dir.File(c.expected).c_str()));
    EXPECT_EQ(std::filesystem::is_directory(m_dir.Path() / "home" / "Torvellan"), c.documentsMade);
    EXPECT_EQ(values.GetReportID(), 32790);
    EXPECT_EQ(values.GetBucketSizeID(), 2);
    EXPECT_EQ(values.GetPeriodID(), 0);
    EXPECT_EQ(values.GetDaysID(), 0);
    EXPECT_EQ(values.GetZoomID(), 0);
    EXPECT_EQ(values.m_nPort, 0);
    EXPECT_EQ(values.GetConnType(), 1);
}

INSTANTIATE_TEST_SUITE_P(Branches, PCSetupDataFolder, testing::ValuesIn(kFolderCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A user of the older product only: the first read gives the old values and copies them; the
// older profile is never changed.
TEST_F(PCSetup, LegacyOnlyProfileIsReadAndCopied)
{
    WriteDword("Torvellan 2000", "ZoomID", 1);
    WriteDword("Torvellan 2000", "ReportID", 32795);
    WriteText("Torvellan 2000", "Directory", "/srv/loggers");

    CValuesPCSetup values;
    EXPECT_EQ(values.GetZoomID(), 1);
    EXPECT_EQ(values.GetReportID(), 32795);
    EXPECT_EQ(values.GetDataDirectory(), "/srv/loggers");
    EXPECT_EQ(CurrentDword("ZoomID"), 1);
    EXPECT_EQ(CurrentDword("ReportID"), 32795);
    EXPECT_EQ(CurrentDword("DaysID"), -1);    // a default is no value found: nothing copied
    CRegistryHelper registry;
    EXPECT_EQ(registry.GetProfileString("Settings", "Directory", "none"), "/srv/loggers");
}

// The current profile has the section but not the value: the older one's value is used.
TEST_F(PCSetup, MissingValueFallsBackToTheLegacyProfile)
{
    WriteDword("Torvellan", "ReportID", 32791);
    WriteDword("Torvellan 2000", "ZoomID", 1);
    WriteDword("Torvellan 2000", "ReportID", 32799);

    CValuesPCSetup values;
    EXPECT_EQ(values.GetReportID(), 32791);    // the current profile wins where it has one
    EXPECT_EQ(values.GetZoomID(), 1);
    EXPECT_EQ(CurrentDword("ZoomID"), 1);
}

TEST_F(PCSetup, SaveWritesTheCurrentProfile)
{
    CValuesPCSetup values;
    values.m_nPort = 4;
    values.m_nZoomID = 1;
    values.m_strDataDirectory = "/srv/data";
    EXPECT_TRUE(values.Save());
    EXPECT_EQ(CurrentDword("Port"), 4);
    CValuesPCSetup again;
    EXPECT_EQ(again.GetZoomID(), 1);
    EXPECT_EQ(again.GetDataDirectory(), "/srv/data");
}

// The seven values a save stores, as one text.
std::string Described(CValuesPCSetup& values)
{
    return std::string(values.GetDataDirectory().GetString()) + " " +
           std::to_string(values.GetReportID()) + " " + std::to_string(values.GetBucketSizeID()) +
           " " + std::to_string(values.GetPeriodID()) + " " + std::to_string(values.GetDaysID()) +
           " " + std::to_string(values.GetZoomID()) + " " + std::to_string(values.m_nPort);
}

// A save stores all its values or none, in one rewrite of the settings file: rewritten once per
// value, a failure part-way (a size limit the file grows past) kept the first values new and
// the rest old, while the user was told that the settings saved before stay.
TEST_F(PCSetup, SaveStoresEveryValueOrNone)
{
    CValuesPCSetup before;
    before.m_strDataDirectory = "/srv/before";
    CValuesPCSetup after;
    after.m_strDataDirectory = "/srv/after";
    after.m_nReportID = 32795;
    after.m_nBucketSizeID = 3;
    after.m_nPeriodID = 1;
    after.m_nDaysID = 2;
    after.m_nZoomID = 1;
    after.m_nPort = 5;
    ASSERT_TRUE(before.Save());
    {
        CFaultyFileSystemCalls calls;
        ASSERT_TRUE(after.Save());
        const std::vector<EFileCall> made = calls.Calls();
        EXPECT_EQ(std::count(made.begin(), made.end(), EFileCall::Rename), 1) << "one rewrite";
    }
    // Each rewrite a save made value by value (up to nine) fails in turn.
    for (std::size_t nth = 0; nth < 9; ++nth) {
        SCOPED_TRACE(testing::Message() << "rename " << nth << " fails");
        ASSERT_TRUE(before.Save());
        BOOL saved = FALSE;
        {
            CFaultyFileSystemCalls calls;
            calls.FailNth(EFileCall::Rename, nth, EFBIG);
            saved = after.Save();
        }
        CValuesPCSetup stored;
        EXPECT_EQ(Described(stored), Described(saved ? after : before));
    }
}

struct PortCase
{
    const char* name;
    int connType;        // the saved connection type (the application's)
    const char* cable;   // the cable's device name, or "" for none
    bool ports;          // ttyS0 (a UART), ttyS1 (no UART), ttyUSB0
    int port;            // saved index
    int probe;           // the wake-up: -1 port does not open, 0 silent, 1 answers
    int result;
    const char* portName;
    std::vector<int> connTypesSet;
    std::vector<std::string> probed;
};

const PortCase kPortCases[] = {
    {"UsbCableWinsOverSerial", 1, "VTOUusb0", true, 0, 1, 1, "VTOUusb0", {2}, {}},
    {"GenericDriverName", 2, "ezusb-3", true, 0, 1, 1, "ezusb-3", {2}, {}},
    {"UsbTypeWithoutCable", 2, "", true, 0, 1, 0, "before", {}, {}},
    {"SavedPortAnswers", 1, "", true, 1, 1, 1, "/dev/ttyUSB0", {1}, {"/dev/ttyUSB0"}},
    {"SavedPortSilent", 1, "", true, 1, 0, 0, "/dev/ttyUSB0", {}, {"/dev/ttyUSB0"}},
    {"SavedPortDoesNotOpen", 1, "", true, 0, -1, 1, "/dev/ttyS0", {1}, {"/dev/ttyS0"}},
    {"IndexPastTheEnd", 1, "", true, 3, 1, 1, "before", {1}, {}},
    {"NoSerialPort", 1, "", false, 0, 1, 0, "COM1", {}, {}},
};

class PCSetupPorts : public PCSetup, public testing::WithParamInterface<PortCase> {};

TEST_P(PCSetupPorts, ResolvePortName)
{
    const PortCase& c = GetParam();
    if (c.ports) {
        Tty("ttyS0", "4");
        Tty("ttyS1", "0");
        Tty("ttyUSB0", nullptr);
    }
    WriteDword("Torvellan", "Port", static_cast<DWORD>(c.port));
    m_services.connType = c.connType;
    m_services.cableName = c.cable;
    m_services.probeAnswer = c.probe;

    CValuesPCSetup values;
    CString name = "before";
    int loggerState = 0;
    EXPECT_EQ(values.ResolvePortName(name, &loggerState, 1), c.result);
    EXPECT_EQ(name, c.portName);
    EXPECT_EQ(m_services.connTypesSet, c.connTypesSet);
    EXPECT_EQ(m_services.probed, c.probed);
    // The driver cable's name is searched first, then the generic driver's, with the option as
    // the check-logger word and 0 for the rest.
    ASSERT_GE(m_services.searches.size(), 1u);
    EXPECT_EQ(m_services.searches[0], "VTOUusb 257 1000");
    if (std::string(c.cable).rfind("VTOUusb", 0) != 0) {
        ASSERT_EQ(m_services.searches.size(), 2u);
        EXPECT_EQ(m_services.searches[1], "ezusb 257 1000");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PCSetupPorts, testing::ValuesIn(kPortCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
