/*
 * Checks how CAppIniInfo parses TorvellanAppInfo.ini, merges the program folder's file with the
 * user's copy, and saves the result to the user's copy. The AppIni fixture gives each test
 * temporary folders, application services that hold the program folder and the rate-schedule path,
 * and a recorder of message boxes. Tests write raw bytes, call Read, ParseLine or Write, and then
 * compare the getters, the file bytes and the boxes. Write takes the rate-schedule path from the
 * services, so a test that expects a path in the saved file sets it there first. Save failures run
 * through the shared fault matrix, to which CAppIniSave describes one save.
 */
#include "app/AppIniInfo.h"

#include "services/ApplicationServices.h"
#include "services/DebugTrace.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/FaultyFileSystemCalls.h"
#include "tests/support/SaveFaultMatrix.h"
#include "tests/support/ScriptedUiServices.h"
#include "tests/support/TempDir.h"
#include "tests/app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>

namespace {

using case_print::PrintTo;

// The application as the installation settings see it: a program folder and the current
// rate-schedule path.
class CIniServices final : public IApplicationServices
{
public:
    // Installs itself and keeps the services it displaced, which the destructor puts back. Objects
    // of this class must therefore end in the reverse order of their creation. The two strings are
    // declared before m_previous, so they already exist when the object is installed.
    CIniServices() : m_previous(SetApplicationServices(this)) {}
    ~CIniServices() override { SetApplicationServices(m_previous); }
    CString GetProgramFolder() override { return programFolder; }
    int GetConnType() override { return 0; }
    void SetConnType(int) override {}
    CString GetRateSchedulePath() override { return rateSchedulePath; }
    void SetRateSchedulePath(const CString& path) override { rateSchedulePath = path; }
    int FindUSBDevices(int, const CString&, CString&, int*, int, int, int, int) override
    {
        return 0;
    }
    int ProbeSerialLogger(const CString&) override { return -1; }

    // Public so that tests can set them directly; SetRateSchedulePath changes the same string that
    // a test reads or sets here.
    CString programFolder;
    CString rateSchedulePath;

private:
    IApplicationServices* m_previous;
};

class AppIni : public testing::Test
{
protected:
    void SetUp() override { m_services.programFolder = m_folders.Program().c_str(); }
    std::string ProgramFile() const { return m_folders.Program() + "/TorvellanAppInfo.ini"; }
    std::string UserFile() const { return m_folders.Settings() + "/TorvellanAppInfo.ini"; }
    // Binary mode keeps line ends exactly as given, which the tests of CR LF and bare LF depend
    // on. The temporary stream closes at the end of the statement, so a Read that follows sees all
    // the bytes.
    static void WriteBytes(const std::string& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // Declared first, so the environment points at the temporary folders before the services and
    // the recorder are built, and is put back after both are gone.
    CAppFolders m_folders;
    CIniServices m_services;
    CScriptedUiServices m_ui;
};

struct ParseCase
{
    // Also becomes the last part of the test's name, so it must be unique in the table and hold
    // only characters that GoogleTest accepts there.
    const char* name;
    const char* file;    // the user's copy
    // The values expected after Read. A key the file lacks keeps its default, while a number that
    // cannot be used differs by key: letters for the connection type give 0, a revision of
    // 99999999999 stops at 2147483647, and a vendor id of 65536 is ignored.
    int connType, vendor, product, revision;
    const char* path;
};

// 65535 is the build's placeholder vendor id, 256 the product id, 2 the USB connection type.
const ParseCase kParseCases[] = {
    {"Empty", "", 2, 65535, 256, 0, ""},
    {"CommentAndProduct", "# a note\r\nVarnTOU3GPID: 300\r\n", 2, 65535, 300, 0, ""},
    {"ConnTypeOne", "DefaultConnType: 1\r\n", 1, 65535, 256, 0, ""},
    {"ConnTypeLetters", "DefaultConnType: serial\r\n", 0, 65535, 256, 0, ""},
    {"BlanksBeforeKey", "   DefaultConnType: 1\r\n", 1, 65535, 256, 0, ""},
    {"PathSet", "RateSchedulePathName: /r/A.vrs\r\n", 2, 65535, 256, 0, "/r/A.vrs"},
    {"PathKeepsTrailingBlanks", "RateSchedulePathName: /r/A.vrs  \r\n", 2, 65535, 256, 0,
     "/r/A.vrs  "},
    {"PathKeyAlone", "RateSchedulePathName: /r/A.vrs\r\nRateSchedulePathName: \r\n", 2, 65535,
     256, 0, ""},
    {"LastLineWins", "VarnVID: 10\r\nVarnVID: 11\r\n", 2, 11, 256, 0, ""},
    {"LineFeedsOnly", "ProductRevision: 7\nVarnVID: 4660\n", 2, 4660, 256, 7, ""},
    {"NumberPastIntRange", "ProductRevision: 99999999999\r\n", 2, 65535, 256, 2147483647, ""},
    {"NegativeNumber", "ProductRevision: -99999999999\r\n", 2, 65535, 256,
     -2147483647 - 1, ""},
    // The ids are 16 bits: one that does not fit leaves the value before it.
    {"VendorIdLargest", "VarnVID: 65535\r\nVarnTOU3GPID: 0\r\n", 2, 65535, 0, 0, ""},
    {"VendorIdPastIntRange", "VarnVID: 4660\r\nVarnVID: 99999999999\r\n", 2, 4660, 256, 0,
     ""},
    {"VendorIdPast16Bits", "VarnVID: 65536\r\n", 2, 65535, 256, 0, ""},
    {"ProductIdNegative", "VarnTOU3GPID: 300\r\nVarnTOU3GPID: -1\r\n", 2, 65535, 300, 0,
     ""},
};

class AppIniParse : public AppIni, public testing::WithParamInterface<ParseCase> {};

TEST_P(AppIniParse, ReadsKeysAsTheProgramDid)
{
    const ParseCase& c = GetParam();
    // No file is written to the program folder, so whatever this copy does not set must come from
    // the defaults.
    WriteBytes(UserFile(), c.file);
    CAppIniInfo ini;
    ini.Read();
    // No case expects -1, so a getter that failed to store a value would show up here.
    int connType = -1;
    ini.GetDefaultConnType(connType);
    EXPECT_EQ(connType, c.connType);
    EXPECT_EQ(ini.GetVendorID(), c.vendor);
    EXPECT_EQ(ini.GetProductID(), c.product);
    EXPECT_EQ(ini.GetProductRevision(), c.revision);
    EXPECT_EQ(ini.GetRateSchedulePath(), c.path);
    // Neither the absent program file nor an ignored line may raise a message box.
    EXPECT_TRUE(m_ui.Shown().empty());
}

INSTANTIATE_TEST_SUITE_P(Files, AppIniParse, testing::ValuesIn(kParseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppIni, ParseLineSaysWhetherTheLineCounted)
{
    CAppIniInfo ini;
    EXPECT_EQ(ini.ParseLine("# DefaultConnType: 1"), 1);    // a comment sets nothing
    int connType = -1;
    ini.GetDefaultConnType(connType);
    // Parsing the comment as a key would give 1. The value is 0 and not the default 2 because
    // neither Read nor SetDefaults has run on this object.
    EXPECT_EQ(connType, 0);
    EXPECT_EQ(ini.ParseLine("Vendor 12"), 0);
    EXPECT_EQ(ini.ParseLine("x VarnVID: 12"), 1);           // a key anywhere in the line
    EXPECT_EQ(ini.GetVendorID(), 12);
}

// The user's copy wins per key over the program folder's file; only the user's is written.
TEST_F(AppIni, IdPast16BitsIsNamedInTheTrace)
{
    CTempDir traceFolder;
    ODSLogSetFolder(traceFolder.Path().c_str());
    ODSLogSetProgramFolder("/opt/VARN/Torvellan");
    ODSLogOn();
    CAppIniInfo ini;
    ini.SetDefaults();
    // An id out of range returns 0, just as a line without a key does; the trace is what tells the
    // two apart.
    EXPECT_EQ(ini.ParseLine("VarnVID: 99999999999"), 0);
    EXPECT_EQ(ini.ParseLine("VarnVID: 4660"), 1);
    // The trace settings outlive this object, so they are reset before the first ASSERT, which
    // could leave the test early with the trace still aimed at a deleted folder.
    ODSLogOff();
    ODSLogSetFolder("");
    ODSLogSetProgramFolder("");
    EXPECT_EQ(ini.GetVendorID(), 4660);
    std::ifstream in(traceFolder.File("ODSLogFileTorvellan.txt"), std::ios::binary);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    const std::string expected =
        ") TorvellanAppInfo.ini: id out of 16-bit range, line ignored: VarnVID: 99999999999";
    EXPECT_NE(line.find(expected), std::string::npos) << line;
    // The trace must end after one line: the accepted id 4660 leaves no entry.
    EXPECT_FALSE(std::getline(in, line)) << line;
}

TEST_F(AppIni, UserCopyOverridesAndIsTheOnlyOneWritten)
{
    // Each key tests one side of the merge: the connection type is in both files and the user's 2
    // beats this 1, vendor id 1234 is only here and survives, and product id 300 is only in the
    // user's copy. The line without a key must not stop the reading.
    const std::string installed = "DefaultConnType: 1\r\nVarnVID: 1234\r\nnot a key\r\n";
    WriteBytes(ProgramFile(), installed);
    WriteBytes(UserFile(), "VarnTOU3GPID: 300\r\nDefaultConnType: 2\r\n");
    m_services.rateSchedulePath = "/r/Summer.vrs";

    CAppIniInfo ini;
    ini.Read();
    int connType = 0;
    ini.GetDefaultConnType(connType);
    EXPECT_EQ(connType, 2);
    EXPECT_EQ(ini.GetVendorID(), 1234);
    EXPECT_EQ(ini.GetProductID(), 300);
    EXPECT_EQ(ini.GetFilePath(), CString(UserFile().c_str()));

    ini.Write();
    EXPECT_EQ(ReadFileBytes(ProgramFile()), installed);
    // The saved copy holds the full set of keys, not just the two it had: 1234 is carried over
    // from the program folder's file, the revision is the default 0, and the path comes from the
    // services.
    EXPECT_EQ(ReadFileBytes(UserFile()), "# Torvellan Initialization Information -\r\n"
                                         "DefaultConnType: 2\r\n"
                                         "VarnVID: 1234\r\n"
                                         "VarnTOU3GPID: 300\r\n"
                                         "ProductRevision: 0\r\n"
                                         "RateSchedulePathName: /r/Summer.vrs\r\n");
}

// A path written by the Windows program in Windows-1252 reads as text and re-saves to the
// same bytes.
TEST_F(AppIni, Windows1252PathResavesToTheSameBytes)
{
    // The blank after \xE9 also ends the escape; a hexadecimal digit there would be taken as part
    // of it.
    const std::string pathLine = "RateSchedulePathName: /r/Caf\xE9 Tarif.vrs\r\n";  // é is 0xE9
    WriteBytes(UserFile(), pathLine);
    CAppIniInfo ini;
    ini.Read();
    EXPECT_EQ(ini.GetRateSchedulePath(), "/r/Caf\xC3\xA9 Tarif.vrs");    // UTF-8 in memory
    // Write takes the path from the services, so without this line the saved key would have an
    // empty path.
    m_services.rateSchedulePath = ini.GetRateSchedulePath();
    ini.Write();
    const std::string written = ReadFileBytes(UserFile()).value_or("");
    EXPECT_NE(written.find(pathLine), std::string::npos);
}

// A user's copy that cannot be read (a folder in its place; a read error of the disk, which
// used to keep the lines read before it unsaid) is named once with the reason and skipped:
// the program folder's values hold, and the write at exit leaves the copy as it was, since
// it would lose the values the copy holds.
struct UnreadableIniCase
{
    const char* name;
    bool folder;
    // Applied to the watched file just before Read. The folder case does nothing here, since
    // reading a directory fails with EISDIR by itself.
    std::function<void(CFaultyFileSystemCalls&)> fault;
    int nErrno;
};

// Lets GoogleTest print the case's name in place of a dump of the struct's bytes.
void PrintTo(const UnreadableIniCase& c, std::ostream* os) { *os << c.name; }

const UnreadableIniCase kUnreadableInis[] = {
    {"Folder", true, [](CFaultyFileSystemCalls&) {}, EISDIR},
    {"ReadError", false, [](CFaultyFileSystemCalls& c) { c.FailRead(0, EIO); }, EIO},
};

class AppIniUnreadable : public AppIni, public testing::WithParamInterface<UnreadableIniCase>
{
};

TEST_P(AppIniUnreadable, UserCopyIsNamedSkippedAndKept)
{
    // The three possible sources differ: 3 in the user's copy, 1 in the program folder's file and
    // 2 as the default. Reading 1 below thus proves which one was used.
    const std::string userCopy = "DefaultConnType: 3\r\n";
    if (GetParam().folder)
        std::filesystem::create_directories(UserFile());
    else
        WriteBytes(UserFile(), userCopy);
    WriteBytes(ProgramFile(), "DefaultConnType: 1\r\n");
    CAppIniInfo ini;
    {
        // The faults end with this block, before Write runs. The copy is then kept because Read
        // failed on it, not because writing was made to fail.
        CFaultyFileSystemCalls calls;
        calls.Watch(UserFile());
        GetParam().fault(calls);
        ini.Read();
    }
    int connType = 0;
    ini.GetDefaultConnType(connType);
    EXPECT_EQ(connType, 1);
    ini.Write();
    // Counted after both Read and Write, so the skipped write must not add a second box.
    ASSERT_EQ(m_ui.Shown().size(), 1u);
    const std::string expected = "Error opening Torvellan .ini file: " + UserFile() + ".\n\n" +
                                 FileErrorText(GetParam().nErrno, UserFile());
    EXPECT_EQ(m_ui.Shown()[0].text, expected.c_str());
    EXPECT_EQ(m_ui.Shown()[0].nType & MB_ICONMASK, UINT{MB_ICONEXCLAMATION});
    if (GetParam().folder)
        EXPECT_TRUE(std::filesystem::is_directory(UserFile()));
    else
        EXPECT_EQ(ReadFileBytes(UserFile()), userCopy);
}

INSTANTIATE_TEST_SUITE_P(Files, AppIniUnreadable, testing::ValuesIn(kUnreadableInis),
                         [](const auto& info) { return std::string(info.param.name); });

// The user's copy saved over an older one, as at exit.
class CAppIniSave final : public CSave
{
public:
    // Keeps references to the services and the recorder, so both must outlive this object.
    CAppIniSave(const std::string& folder, CIniServices& services, CScriptedUiServices& ui)
        : m_folder(folder), m_services(services), m_ui(ui)
    {
    }
    const char* Name() const override { return "installation settings"; }
    std::string Folder() const override { return m_folder; }
    std::string Target() const override { return m_folder + "/TorvellanAppInfo.ini"; }
    // Every value but the revision differs from what Run saves, for example 1234 against 4321, so
    // a mix of old and new content matches neither text.
    std::optional<std::string> OldBytes() const override
    {
        return "# Torvellan Initialization Information -\r\nDefaultConnType: 1\r\n"
               "VarnVID: 1234\r\nVarnTOU3GPID: 300\r\nProductRevision: 0\r\n"
               "RateSchedulePathName: /r/Winter.vrs\r\n";
    }
    void Prepare() override
    {
        m_services.rateSchedulePath = "/r/Summer.vrs";
        // The recorder keeps boxes from earlier runs, so later checks count from this mark instead
        // of from zero.
        m_shownBefore = m_ui.Shown().size();
    }
    bool Run() override
    {
        // A fresh object that never calls Read, so the old file's values cannot leak into the
        // result. Success is judged by the absence of a new box.
        CAppIniInfo ini;
        ini.SetDefaultConnType(3);
        ini.SetVendorID(4321);
        ini.SetProductID(301);
        ini.Write();
        return m_ui.Shown().size() == m_shownBefore;
    }
    void ExpectSaved() override
    {
        EXPECT_EQ(ReadWholeFile(Target()), "# Torvellan Initialization Information -\r\n"
                                           "DefaultConnType: 3\r\n"
                                           "VarnVID: 4321\r\n"
                                           "VarnTOU3GPID: 301\r\n"
                                           "ProductRevision: 0\r\n"
                                           "RateSchedulePathName: /r/Summer.vrs\r\n");
    }
    void ExpectFailureTold(EFileCall call, int error) override
    {
        // The file is checked and its temporary made where it is opened; every later step is
        // the writing. Either way the system's reason follows, in a box with an icon.
        const bool opening = call == EFileCall::Stat || call == EFileCall::MakeTemp;
        const std::string text =
            (opening ? "Error opening Torvellan .ini file: " + Target() + "."
                     : "Error writing to Torvellan .ini file " + Target() + ".") +
            "\n\n" + FileErrorText(call, error, Target());
        // Exactly one new box; as an ASSERT it also keeps back() from running on an empty list.
        ASSERT_EQ(m_ui.Shown().size(), m_shownBefore + 1);
        EXPECT_EQ(m_ui.Shown().back().text, text.c_str());
        EXPECT_EQ(m_ui.Shown().back().nType & MB_ICONMASK, UINT{MB_ICONEXCLAMATION});
    }
    void ExpectUnconfirmedTold(int error) override
    {
        ASSERT_EQ(m_ui.Shown().size(), m_shownBefore + 1);
        EXPECT_EQ(m_ui.Shown().back().text, UnconfirmedText(error, Target()).c_str());
    }

private:
    std::string m_folder;
    CIniServices& m_services;
    CScriptedUiServices& m_ui;
    std::size_t m_shownBefore = 0;
};

// Written in place, a full disk left the file cut after its first line and the vendor id read
// back as the default, with one message per line.
TEST_F(AppIni, EveryFaultOfTheSaveLeavesTheOldFileAndOneMessage)
{
    CFaultyFileSystemCalls calls;
    // Shares the fixture's recorder, so the boxes that Write raises are the ones this object
    // counts.
    CAppIniSave save(m_folders.Settings(), m_services, m_ui);
    ExpectEveryFaultLeavesTheOldFile(calls, save);
}

TEST_F(AppIni, IdsAreCutTo16Bits)
{
    CAppIniInfo ini;
    // The setters keep the low 16 bits, 0x12345 becoming 0x2345 and -1 becoming 0xFFFF, whereas
    // ParseLine refuses such a value and leaves the earlier id.
    ini.SetVendorID(0x12345);
    ini.SetProductID(-1);
    EXPECT_EQ(ini.GetVendorID(), 0x2345);
    EXPECT_EQ(ini.GetProductID(), 0xFFFF);
}

} // namespace
