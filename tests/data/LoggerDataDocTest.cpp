#include "data/LoggerDataDoc.h"

#include "data/DataDocumentDialogs.h"
#include "data/DataErrorLog.h"
#include "data/FileSelectionList.h"
#include "data/LoggerData.h"
#include "data/RateSchedule.h"
#include "data/StatusCode.h"
#include "data/TimestampTOU.h"
#include "platform/core/OleDateTime.h"
#include "platform/core/TimeZone.h"
#include "platform/ui/framework/GuardedPtr.h"
#include "platform/ui/framework/MultiDocTemplate.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/win32/Shell.h"
#include "resources/resource.h"
#include "services/ApplicationServices.h"
#include "services/ValuesPCSetup.h"
#include "tests/support/FaultyFileSystemCalls.h"
#include "tests/support/ScriptedUiServices.h"
#include "tests/support/TempDir.h"
#include "tests/widgets/MainWindowScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

// These are state bytes in their stored form. MakeData hands them to SetFromRecord, and
// CutLogImage writes them straight into a file image, so they have to match what the file holds.
constexpr BYTE kWasOff = 0x01;
constexpr BYTE kTurnedOff = 0x00;
constexpr BYTE kTurnedOn = 0x80;

// 2020-06-01 00:00:00 in the loggers' fixed zone (UTC-5): 1590969600 (midnight UTC) + 5 h.
constexpr LONG kDay = 1590987600;
// Both lengths are in seconds, because record times count seconds. Mind the two similar names:
// kDay is a moment, kDays is the length of one day, 86,400.
constexpr LONG kHour = 3600;
constexpr LONG kDays = 24 * kHour;

// The time is in seconds since 1970 and the state is the stored byte, so a record can carry any
// time order and any state the test needs.
struct Rec
{
    LONG time;
    BYTE state;
};

// Returns a new object that the caller must place. The tests either hand the pointer to AddMember
// and do not delete it, or keep it in a unique_ptr and pass the object to SetLoggerData by
// reference.
CLoggerData* MakeData(const char* serial, const std::vector<Rec>& recs, float kW = -1.0f)
{
    auto* data = new CLoggerData;
    data->SetSerialNumber(serial);
    data->SetConnectedLoadKW(kW);
    for (const Rec& r : recs) {
        CTimestampTOU record;
        record.SetFromRecord(r.time, r.state);
        data->GetRecords().Add(record);
    }
    data->RecomputeSummary();
    return data;
}

// Alternating Turned ON / Turned OFF records, one an hour from a day of June 2020 (1-based).
std::vector<Rec> Hourly(int firstDay, int lastDay)
{
    std::vector<Rec> recs;
    const LONG end = kDay + (lastDay - 1) * kDays;
    int i = 0;
    // The step is 12 hours and the end is included, so the last day adds only its midnight. Days 1
    // to 3 give 5 records and days 1 to 5 give 9; the count is odd, so the series begins and ends
    // with Turned ON.
    for (LONG t = kDay + (firstDay - 1) * kDays; t <= end; t += 12 * kHour, ++i)
        recs.push_back({t, i % 2 == 0 ? kTurnedOn : kTurnedOff});
    return recs;
}

// Binary mode keeps each byte as it is on disk. A file that cannot be opened reads as an empty
// vector, so tests that index into the result assert its size first.
std::vector<BYTE> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

// Opening for output empties an existing file first, so tests can reuse one path for several
// images. An empty vector leaves a file of no bytes.
void WriteBytes(const std::string& path, const std::vector<BYTE>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Gives fixed answers for the program's services. The program folder is the one value the fixture
// sets, and the DATA folder the tests work in lies below it.
class CFakeServices final : public IApplicationServices
{
public:
    CString GetProgramFolder() override { return programFolder; }
    int GetConnType() override { return 1; }
    void SetConnType(int) override {}
    CString GetRateSchedulePath() override { return CString(); }
    void SetRateSchedulePath(const CString&) override {}
    int FindUSBDevices(int, const CString&, CString&, int* state, int, int, int, int) override
    {
        *state = 2;
        return 0;
    }
    int ProbeSerialLogger(const CString&) override { return 0; }
    CString programFolder;
};

// Answers the document's questions from queues; an empty queue answers Cancel.
class CScriptedDialogs final : public IDataDocumentDialogs
{
public:
    // Installs itself as the document's dialogs and remembers the previous ones, which the
    // destructor puts back. Two such objects alive at once must therefore end in reverse order,
    // which local variables inside a test do.
    CScriptedDialogs() : m_previous(SetDataDocumentDialogs(this)) {}
    ~CScriptedDialogs() override { SetDataDocumentDialogs(m_previous); }

    // The meaning of the flags depends on the question. The first is "save as", "use the open
    // copy", "view the list", "use no loads" or "include the duplicate"; the second is "leave the
    // file out" or "set the load". The value serves only the kW question.
    struct Answer
    {
        int result = IDOK;
        BOOL flag1 = FALSE;
        BOOL flag2 = FALSE;
        float value = 0.0f;
    };
    std::deque<Answer> answers;
    // The questions in the order asked, each with the name it was given. Tests that run several
    // cases on one fixture clear it between cases.
    std::vector<std::string> asked;
    // Runs inside the open-copy question, as its loop runs what waits.
    std::function<void()> whileAskingUseOpen;

    int AskSaveChangedData(const CString& title, BOOL& saveAs) override
    {
        const Answer a = Next("save changed " + title.str());
        saveAs = a.flag1;
        return a.result;
    }
    int EditKW(float, float& kW) override
    {
        const Answer a = Next("kW");
        kW = a.value;
        return a.result;
    }
    int AskUseOpenFile(const CString& name, float, float, BOOL& useOpenFile) override
    {
        // Runs before the answer is taken, so whatever it does to the open document has already
        // happened when the combine receives the answer.
        if (whileAskingUseOpen)
            whileAskingUseOpen();
        const Answer a = Next("use open " + name.str());
        useOpenFile = a.flag1;
        return a.result;
    }
    int AggregationProgress(const CString& text, const CString&) override
    {
        return Next("progress " + text.str()).result;
    }
    int AggregationBadFile(const CString& name, const COleDateTime&, BOOL canView, BOOL& view,
                           BOOL& exclude) override
    {
        // The text gains ", no list" when the dialog was told that it cannot offer the error list,
        // so a test can see that argument by comparing strings.
        const Answer a = Next("bad file " + name.str() + (canView ? "" : ", no list"));
        view = a.flag1;
        exclude = a.flag2;
        return a.result;
    }
    int AggregationNoKW(const CString& name, BOOL& noLoad, BOOL& setLoad) override
    {
        const Answer a = Next("no kW " + name.str());
        noLoad = a.flag1;
        setLoad = a.flag2;
        return a.result;
    }
    int AggregationDuplicate(const CString& name, BOOL& include) override
    {
        const Answer a = Next("duplicate " + name.str());
        include = a.flag1;
        return a.result;
    }
    int AggregationRange(const COleDateTime&, const COleDateTime&) override
    {
        return Next("range").result;
    }

private:
    // Notes the question even if no answer is queued. The Cancel given then has both flags FALSE.
    // Answers left over stay in the queue for the next question, so tests with several cases
    // assign a new queue each time.
    Answer Next(const std::string& what)
    {
        asked.push_back(what);
        if (answers.empty())
            return Answer{IDCANCEL};
        const Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    IDataDocumentDialogs* m_previous;
};

// A document whose closing can be seen: the framework's close empties it.
class CProbeDoc : public CLoggerDataDoc
{
public:
    // Only counts and does not call the base class, so the members stay in place and a test can
    // still read the records after the document has closed.
    void DeleteContents() override { ++closed; }
    int closed = 0;
};

class DataDoc : public testing::Test
{
protected:
    // Points the settings folder, the program folder and the data folder into the temporary
    // directory before any document exists. The folder probe accepts every folder, so the data
    // folder is judged usable without looking at the disk.
    void SetUp() override
    {
        Save("TORVELLAN_CONFIG_DIR", m_dir.File("settings"));
        std::filesystem::create_directories(m_dir.Path() / "program" / "DATA");
        m_services.programFolder = m_dir.File("program").c_str();
        m_previousServices = SetApplicationServices(&m_services);
        CValuesPCSetup::SetDataFolderProbe([](const CString&) { return TRUE; });
        m_dataFolder = m_dir.File("program/DATA");
    }
    // Probes, services and environment variables belong to the whole process. Left in place they
    // would reach into the next test, so they are put back even where a test never touched them.
    void TearDown() override
    {
        CDataErrorLog::SetOpenProbe(nullptr);
        CValuesPCSetup::SetDataFolderProbe(nullptr);
        SetApplicationServices(m_previousServices);
        // A variable that did not exist before is removed again. Setting it to an empty string
        // would leave it defined.
        for (const auto& [name, value] : m_saved)
            value.has_value() ? ::setenv(name.c_str(), value->c_str(), 1)
                              : ::unsetenv(name.c_str());
    }
    void Save(const std::string& name, const std::string& value)
    {
        // The old value is copied into a string before setenv runs, because the pointer from
        // getenv may no longer be good once the variable has changed.
        const char* old = std::getenv(name.c_str());
        m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    std::string Data(const std::string& name) const { return m_dataFolder + "/" + name; }

    // A single-logger file saved through a document.
    void WriteLogFile(const std::string& path, CLoggerData* data)
    {
        // The document lives on the stack, so automatic deletion is switched off; closing it would
        // otherwise delete an object that was never allocated with new. The tests do this for each
        // of their stack documents. The ASSERT below ends only this helper, and the calling test
        // goes on.
        CLoggerDataDoc doc;
        doc.m_bAutoDelete = FALSE;
        doc.AddMember(data, "x");
        ASSERT_TRUE(doc.SaveToFile(path.c_str()));
    }

    // Members are destroyed in reverse order, so the folder goes last, after the dialogs, the
    // scripted user interface and the application object.
    CTempDir m_dir;
    CWinApp m_app{"DataDocTest"};
    CFakeServices m_services;
    IApplicationServices* m_previousServices = nullptr;
    CScriptedUiServices m_ui;
    CScriptedDialogs m_dialogs;
    std::string m_dataFolder;
    // Name and former value of each variable changed by Save, with nothing as the value where it
    // was not set.
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

} // namespace

// --- the combined layout ----------------------------------------------------------------------

TEST_F(DataDoc, CombinedFileHasTheHandDerivedLayoutAndRereadsByteIdentical)
{
    // 300 characters do not fit a one-byte length, so this name makes the file use the longer
    // string form for one member between two with the short form.
    const std::string longName(300, 'n');
    CLoggerDataDoc doc;
    doc.m_bAutoDelete = FALSE;
    // The document is made combined before the first member is added, so all three are members of
    // a combined file from the start.
    doc.SetCombined();
    doc.AddMember(MakeData("A1", {{kDay, kTurnedOn}, {kDay + kHour, kTurnedOff}}, 2.5f), "a.log");
    doc.AddMember(MakeData("B2", {{kDay, kWasOff}, {kDay + kHour, kTurnedOn},
                                  {kDay + 2 * kHour, kTurnedOff}}),
                  longName.c_str());
    doc.AddMember(MakeData("C3", {{kDay, kTurnedOn}, {kDay + kHour, kTurnedOff}}), "c.log");
    doc.SetDescription("Building 7", -1);
    const std::string path = Data("combined.log");
    ASSERT_TRUE(doc.SaveToFile(path.c_str()));
    const std::vector<BYTE> bytes = ReadBytes(path);

    // Header: zeros but the description at 11, the count 3 at 70 and 30000 (0x7530) at 76.
    std::vector<BYTE> header(122, 0);
    const char description[] = "Building 7";
    std::copy(description, description + 10, header.begin() + 11);
    header[70] = 0x03;    // member count, low byte
    header[76] = 0x30;    // 30000 = 0x7530, little-endian
    header[77] = 0x75;
    // The size is checked before the slices below are taken, since forming a range past the end of
    // the vector would be undefined.
    ASSERT_GE(bytes.size(), 122u);
    EXPECT_EQ(std::vector<BYTE>(bytes.begin(), bytes.begin() + 122), header);

    // Each member: its name in the archive's string form, then a 122 + 70 byte header and six
    // bytes a record.
    std::size_t at = 122;
    std::vector<BYTE> name1 = {0x05, 'a', '.', 'l', 'o', 'g'};
    EXPECT_EQ(std::vector<BYTE>(bytes.begin() + at, bytes.begin() + at + 6), name1);
    // The offset walks from member to member: 122 + 6 + 192 + 12 = 332 is where the second name
    // begins, and 332 + 303 + 192 + 18 = 845 is where the third begins. The file then ends at 845
    // + 210 = 1055.
    at += 6 + 192 + 2 * 6;
    // 300 characters: 0xFF, then the length as a WORD (0x012C), then the characters.
    ASSERT_GE(bytes.size(), at + 3 + 300);
    EXPECT_EQ(bytes[at], 0xFF);
    EXPECT_EQ(bytes[at + 1], 0x2C);
    EXPECT_EQ(bytes[at + 2], 0x01);
    EXPECT_EQ(std::string(bytes.begin() + at + 3, bytes.begin() + at + 303), longName);
    at += 303 + 192 + 3 * 6;
    std::vector<BYTE> name3 = {0x05, 'c', '.', 'l', 'o', 'g'};
    EXPECT_EQ(std::vector<BYTE>(bytes.begin() + at, bytes.begin() + at + 6), name3);
    EXPECT_EQ(bytes.size(), at + 6 + 192 + 2 * 6);

    CLoggerDataDoc again;
    again.m_bAutoDelete = FALSE;
    ASSERT_TRUE(again.LoadFile(path.c_str()));
    EXPECT_TRUE(again.IsCombined());
    EXPECT_EQ(again.GetLoggerDataCount(), 3);
    EXPECT_EQ(again.GetDescription(-1), "Building 7");
    CString name;
    again.GetMemberFileName(name, 1);
    EXPECT_EQ(name.str(), longName);
    EXPECT_EQ(again.GetLoggerData(2)->GetSerialNumber(), "C3");
    EXPECT_FLOAT_EQ(again.GetLoggerData(0)->GetConnectedLoadKW(), 2.5f);
    // Saving the reread document under another name must give the same bytes. This shows that
    // reading lost nothing and that the file does not hold its own name.
    const std::string copy = Data("copy.log");
    ASSERT_TRUE(again.SaveToFile(copy.c_str()));
    EXPECT_EQ(ReadBytes(copy), bytes);
}

TEST_F(DataDoc, CombinedDescriptionKeepsFortyBytesAndReadsAtMostFortyOne)
{
    CLoggerDataDoc doc;
    doc.m_bAutoDelete = FALSE;
    doc.SetCombined();
    doc.AddMember(MakeData("A1", {{kDay, kTurnedOn}, {kDay + kHour, kTurnedOff}}), "a.log");
    // "ł" has no Windows-1252 form: the text is written in UTF-8 and the two-byte character
    // does not fit after 39 ASCII bytes in 40.
    doc.SetDescription(CString(std::string(39, 'd').c_str()) + "\xC5\x82", -1);
    const std::string path = Data("d.log");
    ASSERT_TRUE(doc.SaveToFile(path.c_str()));
    std::vector<BYTE> bytes = ReadBytes(path);
    // The field covers bytes 11 to 51. The 39 letters end at byte 49, and the dropped character
    // leaves bytes 50 and 51 as zeros, so half a UTF-8 character never gets into the file.
    EXPECT_EQ(std::string(bytes.begin() + 11, bytes.begin() + 50), std::string(39, 'd'));
    EXPECT_EQ(bytes[50], 0);
    EXPECT_EQ(bytes[51], 0);

    // A field without a NUL is read as its 41 bytes, never into byte 52.
    std::fill(bytes.begin() + 11, bytes.begin() + 52, 'e');
    bytes[52] = 'X';
    WriteBytes(path, bytes);
    CLoggerDataDoc again;
    again.m_bAutoDelete = FALSE;
    ASSERT_TRUE(again.LoadFile(path.c_str()));
    EXPECT_EQ(again.GetDescription(-1).str(), std::string(41, 'e'));
}

TEST_F(DataDoc, TooManyRecordsShowsTheCountAndLeavesTheFile)
{
    // One good member is saved first. The target file then has content that the refused save could
    // damage, and the byte comparison at the end proves that it did not.
    CLoggerDataDoc doc;
    doc.m_bAutoDelete = FALSE;
    doc.SetCombined();
    doc.AddMember(MakeData("A1", {{kDay, kTurnedOn}, {kDay + kHour, kTurnedOff}}), "a.log");
    const std::string path = Data("big.log");
    ASSERT_TRUE(doc.SaveToFile(path.c_str()));
    const std::vector<BYTE> before = ReadBytes(path);

    std::vector<Rec> many;
    // 65,536 records are one more than an unsigned 16-bit count can hold. Cut to 16 bits the count
    // would be 0, so the save has to refuse.
    for (int i = 0; i < 65536; ++i)
        many.push_back({kDay + i * 60, i % 2 == 0 ? kTurnedOn : kTurnedOff});
    doc.AddMember(MakeData("B2", many), "b.log");
    EXPECT_FALSE(doc.SaveToFile(path.c_str()));
    const auto shown = m_ui.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.Find("65536 transition records"), -1) << shown[0].text.str();
    EXPECT_EQ(ReadBytes(path), before);
}


// --- titles and saving ------------------------------------------------------------------------

TEST_F(DataDoc, RetrievedDataIsTitledProposedSavedAndMarked)
{
    WriteBytes(Data("A12301.log"), {});    // the first proposal is taken
    CLoggerDataDoc doc;
    doc.m_bAutoDelete = FALSE;
    std::unique_ptr<CLoggerData> data(
        MakeData("A123", {{kDay, kTurnedOn}, {kDay + kHour, kTurnedOff}}));
    doc.SetLoggerData(*data);
    EXPECT_EQ(doc.GetTitle(), "A123 (*unsaved*)");
    EXPECT_TRUE(doc.IsModified());

    CScriptedUiServices::CFileAnswer answer;
    answer.paths = {Data("A12302.log").c_str()};
    m_ui.AnswerFile(answer);
    doc.OnFileSave();
    const auto dialogs = m_ui.FileDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    // The dialog must open with the number 02 already proposed, because A12301.log exists in the
    // folder.
    EXPECT_EQ(dialogs[0].fileName.str(), Data("A12302.log"));
    EXPECT_EQ(doc.GetTitle(), "A12302.log");
    EXPECT_FALSE(doc.IsNewData());

    doc.SetDescription("first", -2);
    // Two changes in a row must leave one marker in the title, not two.
    doc.SetDescription("second", -2);
    EXPECT_EQ(doc.GetTitle(), "A12302.log (*modified*)");
    doc.OnFileSave();
    EXPECT_EQ(doc.GetTitle(), "A12302.log");
    EXPECT_FALSE(doc.IsModified());
}

// Saving under a new name renames the document; a single file's one member is that file, while
// a combined file's members keep the names they were combined under, in the document and in
// every later save.
TEST_F(DataDoc, SavingUnderANewNameRenamesOnlyASingleFilesMember)
{
    // A local reference lets the command lambdas below capture the scripted user interface without
    // capturing the whole fixture.
    CScriptedUiServices& ui = m_ui;
    struct Command
    {
        const char* name;
        std::function<void(CLoggerDataDoc&, const std::string& path)> save;
    };
    const Command commands[] = {
        {"File Save As",
         [&ui](CLoggerDataDoc& doc, const std::string& path) {
             CScriptedUiServices::CFileAnswer answer;
             answer.paths = {path.c_str()};
             ui.AnswerFile(answer);
             doc.OnFileSaveAs();
         }},
        {"a view's Save As",
         [](CLoggerDataDoc& doc, const std::string& path) {
             ASSERT_TRUE(doc.SaveToFile(path.c_str()));
         }},
        {"File Save",
         [&ui](CLoggerDataDoc& doc, const std::string& path) {
             CScriptedUiServices::CFileAnswer answer;
             answer.paths = {path.c_str()};
             ui.AnswerFile(answer);
             doc.OnFileSave();
         }},
    };
    const std::vector<Rec> two = {{kDay, kTurnedOn}, {kDay + kHour, kTurnedOff}};
    for (const Command& command : commands) {
        for (const BOOL combined : {TRUE, FALSE}) {
            SCOPED_TRACE(std::string(command.name) + (combined ? ", combined" : ", single"));
            const std::string path = Data(combined ? "COMB.log" : "ONE.log");
            // The file is removed before each run, so its existence after the command proves that
            // this command wrote it and not an earlier one.
            std::filesystem::remove(path);
            CLoggerDataDoc doc;
            doc.m_bAutoDelete = FALSE;
            if (combined)
                doc.SetCombined();
            doc.AddMember(MakeData("SIM0001", two), "SIM0001.log");
            if (combined)
                doc.AddMember(MakeData("SIM0002", two), "SIM0002.log");
            doc.SetModifiedFlag(TRUE);
            command.save(doc, path);
            ASSERT_TRUE(std::filesystem::exists(path));

            const std::vector<CString> expected =
                combined ? std::vector<CString>{"SIM0001.log", "SIM0002.log"}
                         : std::vector<CString>{"ONE.log"};
            CString name;
            // Index -2 stands for the document as a whole and gives the name it was saved under,
            // while 0 and up give the members. For a single file both names are the same.
            doc.GetMemberFileName(name, -2);
            EXPECT_EQ(name, combined ? "COMB.log" : "ONE.log");
            for (int i = 0; i < static_cast<int>(expected.size()); ++i) {
                doc.GetMemberFileName(name, i);
                EXPECT_EQ(name, expected[static_cast<std::size_t>(i)]) << i;
            }
            // The next File Save writes the names the document now holds.
            doc.SetDescription("again", 0);
            // The document has a path by now, so File Save writes without asking and no answer is
            // queued for it.
            doc.OnFileSave();
            CLoggerDataDoc reread;
            reread.m_bAutoDelete = FALSE;
            ASSERT_TRUE(reread.LoadFile(path.c_str()));
            EXPECT_EQ(reread.GetDescription(0), "again");
            // Only a combined file stores member names. A single file has its header and records
            // and nothing to read a name from, so the check ends here.
            if (!combined)
                continue;
            for (int i = 0; i < 2; ++i) {
                reread.GetMemberFileName(name, i);
                EXPECT_EQ(name, expected[static_cast<std::size_t>(i)]) << i;
            }
        }
    }
}

// Every command that saves the document, after every kind of change: the file holds the change,
// and the document is left unmodified: no marker, no question when it closes.
TEST_F(DataDoc, EverySaveCommandLeavesTheDocumentUnmodified)
{
    // Each edit pairs a change with a check on the data read back from the file. The title and
    // flags alone would not show that the change reached the disk.
    struct Edit
    {
        const char* name;
        std::function<void(CLoggerDataDoc&)> change;
        std::function<void(const CLoggerData&)> expectSaved;
    };
    const Edit edits[] = {
        // The Summary's description and load cells: the setter, then the view turns the
        // framework's flag into edited data.
        {"summary description",
         [](CLoggerDataDoc& doc) {
             doc.SetDescription("typed", -2);
             doc.SetModifiedFlag(FALSE);
             doc.SetDataEdited();
         },
         [](const CLoggerData& data) { EXPECT_EQ(data.GetDescription(), "typed"); }},
        {"summary load",
         [](CLoggerDataDoc& doc) {
             doc.SetConnectedLoadKW(2.5f, -2);
             doc.SetModifiedFlag(FALSE);
             doc.SetDataEdited();
         },
         [](const CLoggerData& data) { EXPECT_EQ(data.GetConnectedLoadKW(), 2.5f); }},
        {"Set the Connected Load",
         [](CLoggerDataDoc& doc) { doc.SetConnectedLoadKW(3.5f, -2); },
         [](const CLoggerData& data) { EXPECT_EQ(data.GetConnectedLoadKW(), 3.5f); }},
        {"record deleted", [](CLoggerDataDoc& doc) { ASSERT_TRUE(doc.DeleteRecords(2, 1)); },
         [](const CLoggerData& data) { EXPECT_EQ(data.GetRecordCount(), 2); }},
        {"record edited",
         [](CLoggerDataDoc& doc) {
             CString state = "Turned ON";
             ASSERT_TRUE(doc.EditRecord(1, "6/1/2020", "1:30:00 AM", state, 0));
         },
         [](const CLoggerData& data) {
             CTimestampTOU record;
             ASSERT_TRUE(data.GetRecord(1, record));
             EXPECT_EQ(record.GetTime().GetTime(), kDay + kHour + 30 * 60);
         }},
    };
    struct Command
    {
        const char* name;
        // The Save As dialog, where the command asks for a name, answers with `path`.
        std::function<BOOL(CLoggerDataDoc&, const std::string& path)> save;
        // Closing offers to save through the framework's question for the framework's flag,
        // through the changed-data question for edited data: each only where it is asked.
        enum { always, modified, edited } when = always;
    };
    CScriptedUiServices& ui = m_ui;
    const Command commands[] = {
        {"File Save", [](CLoggerDataDoc& doc, const std::string&) {
             doc.OnFileSave();
             return TRUE;
         }},
        {"a table's Save", [](CLoggerDataDoc& doc, const std::string& path) {
             return doc.OnSaveDocument(path.c_str());
         }},
        {"a graph's Save", [](CLoggerDataDoc& doc, const std::string&) {
             return doc.DoFileSave();
         }},
        {"File Save As", [&ui](CLoggerDataDoc& doc, const std::string& path) {
             CScriptedUiServices::CFileAnswer answer;
             answer.paths = {path.c_str()};
             ui.AnswerFile(answer);
             doc.OnFileSaveAs();
             return TRUE;
         }},
        {"a view's Save As", [](CLoggerDataDoc& doc, const std::string& path) {
             return doc.SaveToFile(path.c_str());
         }},
        {"Yes to the save question",
         [&ui](CLoggerDataDoc& doc, const std::string&) {
             ui.Answer(IDYES);
             return doc.SaveModified();
         },
         Command::modified},
        {"Save As in the changed-data question",
         [this](CLoggerDataDoc& doc, const std::string& path) {
             CScriptedUiServices::CFileAnswer answer;
             answer.paths = {path.c_str()};
             m_ui.AnswerFile(answer);
             m_dialogs.answers = {{IDOK, TRUE}};
             // The document closes after the save; the views that would delete it are none.
             doc.OnCloseDocument();
             return TRUE;
         },
         Command::edited},
    };
    const std::string path = Data("saved.log");
    for (const Edit& edit : edits) {
        for (const Command& command : commands) {
            SCOPED_TRACE(std::string(edit.name) + ", " + command.name);
            // The file is written anew for each pair, because the pair before has saved its own
            // change into it.
            WriteLogFile(path, MakeData("A1", {{kDay, kWasOff}, {kDay + kHour, kTurnedOn},
                                               {kDay + 2 * kHour, kTurnedOff}}));
            CLoggerDataDoc doc;
            doc.m_bAutoDelete = FALSE;
            ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
            edit.change(doc);
            ASSERT_EQ(doc.GetTitle(), "saved.log (*modified*)");
            ASSERT_TRUE(doc.IsModified() || doc.IsDataEdited());
            // Skips a command whose question would not come up, since nothing would then be saved.
            // Of the five edits only "Set the Connected Load" sets the framework's flag and the
            // other four leave edited data. The two conditional commands thus run once and four
            // times, and 30 of the 35 pairs are tested.
            if ((command.when == Command::modified && !doc.IsModified()) ||
                (command.when == Command::edited && !doc.IsDataEdited()))
                continue;

            EXPECT_TRUE(command.save(doc, path));
            EXPECT_EQ(doc.GetTitle(), "saved.log");
            EXPECT_FALSE(doc.IsModified());
            EXPECT_FALSE(doc.IsDataEdited());
            // Closing asks nothing: neither the framework's question nor the changed-data one.
            const std::size_t shown = m_ui.Shown().size();
            EXPECT_TRUE(doc.SaveModified());
            EXPECT_EQ(m_ui.Shown().size(), shown);
            // The save command itself may have asked the changed-data question, so the list is
            // emptied before the second close, which must ask nothing.
            m_dialogs.asked.clear();
            doc.OnCloseDocument();
            EXPECT_TRUE(m_dialogs.asked.empty());

            CLoggerDataDoc reread;
            reread.m_bAutoDelete = FALSE;
            ASSERT_TRUE(reread.LoadFile(path.c_str()));
            edit.expectSaved(*reread.GetLoggerData(0));
        }
    }
}

// A save that fails keeps the document as modified as it was: the marker, the framework's
// question or the changed-data one, and the file as it was.
TEST_F(DataDoc, FailedSaveLeavesTheDocumentModified)
{
    const std::string path = Data("kept.log");
    struct Case
    {
        const char* name;
        // Decides which of the two flags the document carries into the failing save, and so which
        // one must still be set, and set alone, afterwards.
        bool framework;    // the framework's flag (a setter) rather than edited data
    };
    const Case cases[] = {{"Set the Connected Load", true}, {"summary load", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteLogFile(path, MakeData("A1", {{kDay, kWasOff}, {kDay + kHour, kTurnedOn}}));
        const std::vector<BYTE> before = ReadBytes(path);
        CLoggerDataDoc doc;
        doc.m_bAutoDelete = FALSE;
        ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
        doc.SetConnectedLoadKW(2.5f, -2);
        if (!c.framework) {
            doc.SetModifiedFlag(FALSE);
            doc.SetDataEdited();
        }
        {
            // The faults last only as long as this block, so the reads that follow see an ordinary
            // file system.
            CFaultyFileSystemCalls calls;
            calls.Watch(m_dataFolder);
            // The first rename in the data folder fails as if the disk were full. The new content
            // must therefore never have been written over the old file in place, and the byte
            // comparison below confirms it.
            calls.FailNth(EFileCall::Rename, 0, ENOSPC);
            EXPECT_FALSE(doc.OnSaveDocument(path.c_str()));
        }
        EXPECT_EQ(ReadBytes(path), before);
        EXPECT_EQ(doc.GetTitle(), "kept.log (*modified*)");
        EXPECT_EQ(doc.IsModified(), c.framework ? TRUE : FALSE);
        EXPECT_EQ(doc.IsDataEdited(), c.framework ? FALSE : TRUE);
    }
}

// Retrieved data whose first save fails is still unsaved data: File Save asks for a name again
// rather than writing the name it proposed without asking.
TEST_F(DataDoc, FailedFirstSaveKeepsTheDataNew)
{
    CLoggerDataDoc doc;
    doc.m_bAutoDelete = FALSE;
    std::unique_ptr<CLoggerData> data(
        MakeData("A123", {{kDay, kTurnedOn}, {kDay + kHour, kTurnedOff}}));
    doc.SetLoggerData(*data);
    CScriptedUiServices::CFileAnswer answer;
    answer.paths = {Data("A12301.log").c_str()};
    m_ui.AnswerFile(answer);
    {
        CFaultyFileSystemCalls calls;
        calls.Watch(m_dataFolder);
        // Here the flush to disk fails, before the new file can count as saved. Neither the file
        // nor a path in the document may be left behind.
        calls.FailNth(EFileCall::Sync, 0, EIO);
        doc.OnFileSave();
    }
    EXPECT_FALSE(std::filesystem::exists(Data("A12301.log")));
    EXPECT_TRUE(doc.IsNewData());
    EXPECT_TRUE(doc.IsModified());
    // The path must stay empty. If the chosen name were kept after the failure, the next File Save
    // would write to it without asking.
    EXPECT_TRUE(doc.GetPathName().IsEmpty());
    EXPECT_EQ(doc.GetTitle(), "A123 (*unsaved*)");

    // New data wears no marker, whatever changes.
    doc.SetConnectedLoadKW(2.5f, -2);
    EXPECT_EQ(doc.GetTitle(), "A123 (*unsaved*)");
    m_ui.AnswerFile(answer);
    doc.OnFileSave();
    // Two dialogs in all, one for the failed save and one for the repeated one, show that File
    // Save asked for the name a second time.
    EXPECT_EQ(m_ui.FileDialogs().size(), 2u);
    EXPECT_EQ(doc.GetTitle(), "A12301.log");
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(DataDoc, SaveQuestionsNameTheFileWithoutTheMarker)
{
    const std::string path = Data("SIMB.log");
    WriteLogFile(path, MakeData("A1", {{kDay, kWasOff}, {kDay + kHour, kTurnedOn}}));
    CLoggerDataDoc doc;
    doc.m_bAutoDelete = FALSE;
    ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
    doc.SetConnectedLoadKW(2.5f, -2);
    ASSERT_EQ(doc.GetTitle(), "SIMB.log (*modified*)");
    m_ui.Answer(IDNO);
    // TRUE means that the close may go on, which No permits just as a finished save does.
    EXPECT_TRUE(doc.SaveModified());
    const auto shown = m_ui.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Save changes to SIMB.log?");

    // Turns the same change into edited data, so the second half reaches the document's own
    // question. That question must name the file without the marker as well.
    doc.SetModifiedFlag(FALSE);
    doc.SetDataEdited();
    m_dialogs.answers = {{IDCANCEL}};
    doc.OnCloseDocument();
    EXPECT_EQ(m_dialogs.asked, std::vector<std::string>{"save changed SIMB.log"});
}

// New data is asked about by what it holds, without the "unsaved" marker of its title: every
// new combined file is titled alike, so its members tell two of them apart.
TEST_F(DataDoc, SaveQuestionsOfNewDataNameItWithoutTheMarker)
{
    struct Case
    {
        const char* name;
        // An empty list makes the test take retrieved data through SetLoggerData. Otherwise each
        // pair becomes one member of a combined document, and the question lists the files in the
        // order they were added, not sorted.
        std::vector<std::pair<const char*, const char*>> members;    // serial, file; none: retrieved
        const char* question;
    };
    const Case cases[] = {
        {"Retrieved", {}, "Save changes to A123?"},
        {"CombinedOfTwo", {{"A1", "a.log"}, {"B2", "b.log"}},
         "Save changes to Combined Data File of a.log, b.log?"},
        {"CombinedOfOthers", {{"C3", "c.log"}, {"A1", "a.log"}},
         "Save changes to Combined Data File of c.log, a.log?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh scripted user interface takes the boxes while it lives, so the texts shown
        // belong to this case alone.
        CScriptedUiServices ui;
        CLoggerDataDoc doc;
        doc.m_bAutoDelete = FALSE;
        if (c.members.empty()) {
            std::unique_ptr<CLoggerData> data(MakeData("A123", {{kDay, kTurnedOn}}));
            doc.SetLoggerData(*data);
        } else {
            doc.SetCombined();
            for (const auto& [serial, file] : c.members)
                doc.AddMember(MakeData(serial, {{kDay, kTurnedOn}}), file);
            doc.SetModifiedFlag(TRUE);
        }
        ASSERT_NE(doc.GetTitle().Find("(*unsaved*)"), -1);
        ui.Answer(IDNO);
        EXPECT_TRUE(doc.SaveModified());
        EXPECT_EQ(ui.ShownTexts(), std::vector<CString>{c.question});
    }
}

TEST_F(DataDoc, DefaultNameKeepsTheSerialNumberInTheDataFolder)
{
    struct Case
    {
        const char* serial;
        const char* file;
    };
    // The slash, the tab and the DEL character each become an underscore. Without that, the serial
    // number "A/B" would name a file in a folder "A". The data folder is empty, so the counter
    // starts at 01 in each case.
    const Case cases[] = {{"A123", "A12301.log"}, {"A/B", "A_B01.log"}, {"A\tB\x7F", "A_B_01.log"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        CLoggerDataDoc doc;
        doc.m_bAutoDelete = FALSE;
        std::unique_ptr<CLoggerData> data(MakeData(c.serial, {}));
        doc.SetLoggerData(*data);
        CString path;
        doc.MakeDefaultFileName(path);
        EXPECT_EQ(path.str(), Data(c.file));
    }
}

TEST_F(DataDoc, ClosingEditedRecordsAsksAndKeepsTheDocumentUnlessSaved)
{
    struct Case
    {
        const char* name;
        CScriptedDialogs::Answer answer;
        bool saveAnswered;    // the Save As dialog answers with a path
        int closed;
    };
    // Only a finished save or a plain No lets the document close. Cancel in the question and
    // Cancel in the Save As dialog behind it both keep it open with its changes.
    const Case cases[] = {
        {"cancel", {IDCANCEL}, false, 0},
        {"save as cancelled", {IDOK, TRUE}, false, 0},
        {"save as saved", {IDOK, TRUE}, true, 1},
        {"no", {IDOK, FALSE}, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CProbeDoc doc;
        doc.m_bAutoDelete = FALSE;
        doc.AddMember(MakeData("A1", {{kDay, kWasOff}, {kDay + kHour, kTurnedOn},
                                      {kDay + 2 * kHour, kTurnedOff}}),
                      "a.log");
        ASSERT_TRUE(doc.DeleteRecords(2, 1));
        m_dialogs.answers = {c.answer};
        if (c.saveAnswered) {
            CScriptedUiServices::CFileAnswer answer;
            answer.paths = {Data(std::string(c.name) + ".log").c_str()};
            m_ui.AnswerFile(answer);
        }
        doc.OnCloseDocument();
        EXPECT_EQ(doc.closed, c.closed);
        // Only the save clears the flag. After No the document closes with the change still
        // marked, because nothing was written.
        EXPECT_EQ(doc.IsDataEdited(), c.saveAnswered ? FALSE : TRUE);
        // The two records can still be read after a close because CProbeDoc leaves the members in
        // place.
        EXPECT_EQ(doc.GetRecordCount(0), 2);
    }
}

// --- totals and the peak ----------------------------------------------------------------------

TEST_F(DataDoc, CombinedLoadCountsOnlyLoadsAboveZero)
{
    struct Case
    {
        const char* name;
        float a, b;
        float expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A total of -1 means that no member has a load, which is not the same as 0 kW. NaN is treated
    // as no load and must not spoil the sum, so NaN with 2 gives 2.
    const Case cases[] = {
        {"2.5 and none", 2.5f, -1.0f, 2.5f},
        {"none and none", -1.0f, -1.0f, -1.0f},
        {"NaN and 2", nan, 2.0f, 2.0f},
        {"NaN and none", nan, -1.0f, -1.0f},
        {"1 and 2", 1.0f, 2.0f, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLoggerDataDoc doc;
        doc.m_bAutoDelete = FALSE;
        doc.SetCombined();
        doc.AddMember(MakeData("A", {}, c.a), "a.log");
        doc.AddMember(MakeData("B", {}, c.b), "b.log");
        EXPECT_FLOAT_EQ(doc.GetConnectedLoadKW(-1), c.expected);
        EXPECT_EQ(doc.HasConnectedLoad(-2), c.expected > 0.0f);
    }
}

TEST_F(DataDoc, PeakCombinedLoadWalksEveryMember)
{
    struct Case
    {
        const char* name;
        std::vector<Rec> a, b;
        float loadB;
        float peak;
        // The expected moment is the start of the stretch with the largest sum, not its middle or
        // end.
        LONG at;
    };
    const LONG h = kHour;
    const std::vector<Rec> a = {{kDay + 10 * h, kTurnedOn}, {kDay + 12 * h, kTurnedOff},
                                {kDay + 13 * h, kWasOff}};
    // Member A draws 3 kW from 10:00 to 12:00. In the first case B adds 2 kW from 11:00, so the
    // sum is 3, then 5 from 11:00 to 12:00, then 2, and the peak is 5 at 11:00. In the second case
    // B's OFF record at 10:00 lasts no time, so both loads are ON from 10:00.
    const Case cases[] = {
        {"overlap", a,
         {{kDay + 10 * h, kWasOff}, {kDay + 11 * h, kTurnedOn}, {kDay + 13 * h, kTurnedOff}},
         2.0f, 5.0f, kDay + 11 * h},
        {"on at the start", a,
         {{kDay + 10 * h, kWasOff}, {kDay + 10 * h, kTurnedOn}, {kDay + 13 * h, kTurnedOff}},
         2.0f, 5.0f, kDay + 10 * h},
        {"B without load", a,
         {{kDay + 10 * h, kWasOff}, {kDay + 11 * h, kTurnedOn}, {kDay + 13 * h, kTurnedOff}},
         -1.0f, 3.0f, kDay + 10 * h},
        {"backwards in time", a,
         {{kDay + 10 * h, kTurnedOn}, {kDay + 15 * h, kTurnedOff}, {kDay + 12 * h, kTurnedOn}},
         2.0f, 5.0f, kDay + 10 * h},
        // ON at the data's last instant holds no load for any time: no peak there.
        {"on at the last instant", a,
         {{kDay + 10 * h, kWasOff}, {kDay + 13 * h, kTurnedOn}},
         4.0f, 3.0f, kDay + 10 * h},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLoggerDataDoc doc;
        doc.m_bAutoDelete = FALSE;
        doc.SetCombined();
        doc.AddMember(MakeData("A", c.a, 3.0f), "a.log");
        doc.AddMember(MakeData("B", c.b, c.loadB), "b.log");
        COleDateTime when;
        EXPECT_FLOAT_EQ(doc.GetPeakCombinedKW(when), c.peak);
        time_t t = 0;
        // The OLE date is turned back into seconds in the same fixed zone in which kDay was worked
        // out. Another zone would shift the result by whole hours.
        ASSERT_TRUE(when.GetAsTime(t, TimeZone::Fixed));
        EXPECT_EQ(t, c.at);
    }
}

// A combined load that is not used, not there or never ON for any time has no peak and no
// moment that holds one: 0 at a null time, as each rate-schedule period finds none, not 0 at
// the data's start.
TEST_F(DataDoc, PeakCombinedLoadWithoutALoadHasNoTime)
{
    const std::vector<Rec> on = {{kDay + 10 * kHour, kTurnedOn}, {kDay + 12 * kHour, kTurnedOff}};
    const std::vector<Rec> onAtTheEnd = {{kDay + 10 * kHour, kWasOff},
                                         {kDay + 12 * kHour, kTurnedOn}};
    struct Case
    {
        const char* name;
        const std::vector<Rec>& recs;
        // Both members get the same records and the same load, so in each row the two agree on why
        // there is no peak.
        float kW;
        BOOL loadNotUsed;
    };
    const Case cases[] = {{"load not used", on, 3.0f, TRUE},
                          {"no load", on, -1.0f, FALSE},
                          {"ON only at the last instant", onAtTheEnd, 3.0f, FALSE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLoggerDataDoc doc;
        doc.m_bAutoDelete = FALSE;
        doc.SetCombined();
        doc.AddMember(MakeData("A", c.recs, c.kW), "a.log");
        doc.AddMember(MakeData("B", c.recs, c.kW), "b.log");
        doc.SetLoadNotUsed(c.loadNotUsed);
        COleDateTime when;
        EXPECT_FLOAT_EQ(doc.GetPeakCombinedKW(when), 0.0f);
        EXPECT_EQ(when.GetStatus(), COleDateTime::null);
    }
}

// A schedule of weekday windows, one major period each: {start hour, end hour (inclusive, :59)}.
CRateSchedule WeekdayWindows(const std::vector<std::pair<int, int>>& windows)
{
    CRateSchedule schedule;
    for (const auto& [from, to] : windows) {
        CMajorPeriod major;
        CMinorPeriod minor;
        minor.SetDayType(CMinorPeriod::Weekdays);
        // The closing minute is included, so {14, 15} covers 14:00 to 15:59, two full hours.
        minor.SetTimes(from, 0, to, 59);
        minor.Validate();
        major.AddMinorPeriod(minor);
        // The order in which the windows are given is the order of the periods in the schedule,
        // and so of the peaks in the results.
        schedule.AddMajorPeriod(major);
    }
    return schedule;
}

TEST_F(DataDoc, PeakCombinedLoadByPeriodFollowsTheStepFunction)
{
    struct Peak
    {
        float kW;
        LONG at;
    };
    struct Case
    {
        const char* name;
        std::vector<Rec> a, b;                     // b empty: A alone
        float loadA;
        std::vector<Peak> peaks;                   // per period: 14:00-15:59, 10:00-12:59,
                                                   // 20:00-21:59; at 0: no peak
    };
    const LONG h = kHour;
    const LONG d = kDay;                           // a Monday
    // A peak of 0 kW and no peak differ. In the second case the load is OFF during 14:00 to 15:59
    // but the data cover that window, so it peaks at 0 kW at 14:00. The window from 20:00 lies
    // past the last record and has -1 with a null time.
    const Case cases[] = {
        {"window opening inside a stretch takes its sum",
         {{d + 10 * h, kTurnedOn}, {d + 12 * h, kTurnedOff}, {d + 18 * h, kWasOff}},
         {{d + 10 * h, kTurnedOn}, {d + 18 * h, kTurnedOff}}, 3.0f,
         {{2.0f, d + 14 * h}, {5.0f, d + 10 * h}, {-1.0f, 0}}},
        {"opening at a stretch's end takes the next stretch's sum, OFF is 0 kW in the period",
         {{d + 10 * h, kTurnedOn}, {d + 14 * h, kTurnedOff}, {d + 18 * h, kWasOff}}, {}, 3.0f,
         {{0.0f, d + 14 * h}, {3.0f, d + 10 * h}, {-1.0f, 0}}},
        {"a tie keeps the earlier time",
         {{d + 10 * h, kTurnedOn}, {d + 11 * h, kTurnedOff}, {d + 12 * h, kTurnedOn},
          {d + 13 * h, kTurnedOff}, {d + 18 * h, kWasOff}}, {}, 3.0f,
         {{0.0f, d + 14 * h}, {3.0f, d + 10 * h}, {-1.0f, 0}}},
        {"the last record ends the data, even inside a window",
         {{d + 10 * h, kTurnedOn}, {d + 20 * h, kTurnedOff}}, {}, 3.0f,
         {{3.0f, d + 14 * h}, {3.0f, d + 10 * h}, {-1.0f, 0}}},
        {"no load", {{d + 10 * h, kTurnedOn}, {d + 18 * h, kTurnedOff}}, {}, -1.0f,
         {{-1.0f, 0}, {-1.0f, 0}, {-1.0f, 0}}},
    };
    // The 14:00 window stands before the 10:00 one on purpose, so the results must follow the
    // order of the schedule and not the time of day.
    const CRateSchedule schedule = WeekdayWindows({{14, 15}, {10, 12}, {20, 21}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLoggerDataDoc doc;
        doc.m_bAutoDelete = FALSE;
        doc.AddMember(MakeData("A", c.a, c.loadA), "a.log");
        // With B the document becomes combined after its first member is already in place, and the
        // sum must still include both.
        if (!c.b.empty()) {
            doc.SetCombined();
            doc.AddMember(MakeData("B", c.b, 2.0f), "b.log");
        }
        CArray<COleDateTime> times;
        CArray<float> values;
        doc.GetPeakCombinedKWByPeriod(schedule, times, values);
        ASSERT_EQ(values.GetSize(), 3);
        ASSERT_EQ(times.GetSize(), 3);
        for (int p = 0; p < 3; ++p) {
            SCOPED_TRACE(p);
            const Peak& peak = c.peaks[static_cast<std::size_t>(p)];
            EXPECT_FLOAT_EQ(values[p], peak.kW);
            if (peak.at == 0) {
                EXPECT_EQ(times[p].GetStatus(), COleDateTime::null);
                continue;
            }
            time_t t = 0;
            ASSERT_TRUE(times[p].GetAsTime(t, TimeZone::Fixed));
            EXPECT_EQ(t, peak.at);
        }
    }

    CLoggerDataDoc doc;
    doc.m_bAutoDelete = FALSE;
    doc.AddMember(MakeData("A", cases[0].a, 3.0f), "a.log");
    CArray<COleDateTime> times;
    CArray<float> values;
    // The arrays are given three elements beforehand, so the size of 0 after the call shows that
    // old results are dropped and not left standing.
    times.SetSize(3);
    values.SetSize(3);
    doc.GetPeakCombinedKWByPeriod(CRateSchedule(), times, values);
    EXPECT_EQ(times.GetSize(), 0);
    EXPECT_EQ(values.GetSize(), 0);

    // A data set without records has no time at which a period could peak.
    CLoggerDataDoc empty;
    empty.m_bAutoDelete = FALSE;
    empty.AddMember(MakeData("A", {}, 3.0f), "a.log");
    empty.GetPeakCombinedKWByPeriod(schedule, times, values);
    EXPECT_EQ(times.GetSize(), 0);
    EXPECT_EQ(values.GetSize(), 0);
}

// --- member records ---------------------------------------------------------------------------

TEST_F(DataDoc, DeleteRecordsTakesTheTablesMemberIndex)
{
    const std::vector<Rec> four = {{kDay, kTurnedOn}, {kDay + kHour, kTurnedOff},
                                   {kDay + 2 * kHour, kTurnedOn}, {kDay + 3 * kHour, kTurnedOff}};
    CLoggerDataDoc doc;
    doc.m_bAutoDelete = FALSE;
    doc.SetCombined();
    doc.AddMember(MakeData("A", four), "a.log");
    doc.AddMember(MakeData("B", four), "b.log");
    EXPECT_FALSE(doc.DeleteRecords(2, 2, -1));
    EXPECT_FALSE(doc.DeleteRecords(2, 2, -2));    // a combined document's default is -1
    EXPECT_FALSE(doc.IsDataEdited());
    // Records 2 and 3 of the second member go. The first member keeps its four, and the end time
    // stays at the fourth record, three hours after the start, because the cut was in the middle.
    EXPECT_TRUE(doc.DeleteRecords(2, 2, 1));
    EXPECT_EQ(doc.GetRecordCount(0), 4);
    EXPECT_EQ(doc.GetRecordCount(1), 2);
    EXPECT_EQ(doc.GetLoggerData(1)->GetEndTime().GetTime(), kDay + 3 * kHour);
    EXPECT_TRUE(doc.IsDataEdited());
}

TEST_F(DataDoc, ScanOfRemainingErrorsConcernsTheMemberAsked)
{
    CLoggerDataDoc doc;
    doc.m_bAutoDelete = FALSE;
    doc.SetCombined();
    doc.AddMember(MakeData("A", Hourly(1, 2)), "a.log");
    // Member 1: record 3 (index 2) earlier than record 2.
    doc.AddMember(MakeData("B", {{kDay, kTurnedOn}, {kDay + 2 * kHour, kTurnedOff},
                                 {kDay + kHour, kTurnedOn}, {kDay + 3 * kHour, kTurnedOff}}),
                  "b.log");
    // One answer is enough: the scan of the faultless member must not ask anything, and the scan
    // of the other one asks once.
    m_ui.Answer(IDNO);
    EXPECT_EQ(doc.ScanRemainingDataErrors(0), 0);
    EXPECT_TRUE(m_ui.Shown().empty());
    EXPECT_EQ(doc.ScanRemainingDataErrors(1), 1);
    const auto shown = m_ui.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Warning: 1 error(s) were encountered in the remaining data. \n\n"
                             "Do you want to view the list of errors before continuing?");
    EXPECT_EQ(shown[0].caption, "Torvellan Data Errors");
    // -1 means the combined document as a whole and not one member, so there is nothing to scan
    // and the count is 0.
    EXPECT_EQ(doc.ScanRemainingDataErrors(-1), 0);
}

TEST_F(DataDoc, RecordEditMarksTheTitleButLeavesTheCloseToTheChangedDataQuestion)
{
    const std::string path = Data("edit.log");
    WriteLogFile(path, MakeData("A1", {{kDay, kWasOff}, {kDay + kHour, kTurnedOn},
                                       {kDay + 2 * kHour, kTurnedOff}}));
    CLoggerDataDoc doc;
    doc.m_bAutoDelete = FALSE;
    ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
    EXPECT_EQ(doc.GetTitle(), "edit.log");
    EXPECT_EQ(doc.GetRecordCount(-2), 3);
    CString state = "turned on";
    // The state goes in and comes out through the same string: "turned on" is accepted and
    // returned in the spelling the program uses. The time is given without AM or PM and is read as
    // 01:30.
    EXPECT_TRUE(doc.EditRecord(1, "6/1/2020", "1:30", state, 0));
    EXPECT_EQ(state, "Turned ON");
    EXPECT_EQ(doc.GetTitle(), "edit.log (*modified*)");
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(doc.IsDataEdited());
    // The framework's question stays silent because its flag is not set. A record edit sets only
    // the edited-data flag, so the user is asked once at closing, not twice.
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_TRUE(m_ui.Shown().empty());
    CTimestampTOU record;
    ASSERT_TRUE(doc.GetRecord(1, record, -2));
    EXPECT_EQ(record.GetTime().GetTime(), kDay + kHour + 30 * 60);
}

// The extract dialogs as the user answers them: the records kept given, the dialog's own
// extraction run.
class CExtractingDialogs final : public IDataDocumentDialogs
{
public:
    // Replaces the fixture's scripted dialogs while it lives and puts them back afterwards. The
    // two questions it answers call the document's real extraction, so the test runs the same path
    // as the real dialogs do.
    CExtractingDialogs() : m_previous(SetDataDocumentDialogs(this)) {}
    ~CExtractingDialogs() override { SetDataDocumentDialogs(m_previous); }

    int ExtractByDate(CLoggerDataDoc& doc, BOOL& changed) override
    {
        // The range from 00:00 to 02:00 takes in the first three of the four records, so the data
        // really become shorter and count as edited.
        changed = doc.ExtractByDate(COleDateTime(static_cast<time_t>(kDay), TimeZone::Fixed),
                                    COleDateTime(static_cast<time_t>(kDay + 2 * kHour),
                                                 TimeZone::Fixed));
        return IDOK;
    }
    int ExtractByRecord(CLoggerDataDoc& doc, BOOL& validRange) override
    {
        validRange = doc.ExtractByRecord(0, 1);
        return IDOK;
    }

private:
    IDataDocumentDialogs* m_previous;
};

// Every change that leaves closing to the changed-data question marks the title, as a record
// edit does; the framework's own question stays out of it.
TEST_F(DataDoc, EditedDataMarksTheTitle)
{
    struct Case
    {
        const char* name;
        std::function<void(CLoggerDataDoc&)> change;
    };
    // The four ways that set the edited-data flag without the framework's flag. Each opens the
    // file afresh, and nothing is saved, so all four start from the same content.
    const Case cases[] = {
        {"records deleted", [](CLoggerDataDoc& doc) { EXPECT_TRUE(doc.DeleteRecords(2, 1, 0)); }},
        {"extracted by date", [](CLoggerDataDoc& doc) { doc.OnExtractByDate(); }},
        {"extracted by record number", [](CLoggerDataDoc& doc) { doc.OnExtractByRecordNumber(); }},
        {"a table's settings cell", [](CLoggerDataDoc& doc) { doc.SetDataEdited(); }},
    };
    CExtractingDialogs dialogs;
    const std::string path = Data("edited.log");
    WriteLogFile(path, MakeData("A1", {{kDay, kWasOff}, {kDay + kHour, kTurnedOn},
                                       {kDay + 2 * kHour, kTurnedOff},
                                       {kDay + 3 * kHour, kTurnedOn}}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLoggerDataDoc doc;
        doc.m_bAutoDelete = FALSE;
        ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
        ASSERT_EQ(doc.GetTitle(), "edited.log");
        c.change(doc);
        EXPECT_TRUE(doc.IsDataEdited());
        EXPECT_EQ(doc.GetTitle(), "edited.log (*modified*)");
        EXPECT_FALSE(doc.IsModified());
        // Marked once, however often the data changes.
        doc.SetDataEdited();
        EXPECT_EQ(doc.GetTitle(), "edited.log (*modified*)");
    }
}

TEST_F(DataDoc, CombinedDocumentsRefuseRecordNumbersAndShrinkToSingle)
{
    const std::vector<Rec> four = {{kDay, kTurnedOn}, {kDay + kHour, kTurnedOff},
                                   {kDay + 2 * kHour, kTurnedOn}, {kDay + 3 * kHour, kTurnedOff}};
    CLoggerDataDoc doc;
    doc.m_bAutoDelete = FALSE;
    doc.SetCombined();
    EXPECT_EQ(doc.GetTitle(), "Combined Data File (*unsaved*)");
    doc.AddMember(MakeData("A", four), "a.log");
    doc.AddMember(MakeData("B", four), "b.log");
    // A record number does not say which member it belongs to, so a combined document refuses
    // ranges and extraction by number and points to extraction by date.
    EXPECT_FALSE(doc.IsValidRecordRange(1, 2));
    EXPECT_FALSE(doc.ExtractByRecord(1, 2));
    doc.OnExtractByRecordNumber();
    const auto shown = m_ui.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "A Combined Data file cannot be accessed by record number.  Data "
                             "can be extracted by DATE.");
    EXPECT_EQ(doc.GetRecordCount(-1), 8);
    // With one member left the document turns into a single one. The remaining member keeps its
    // file name, and ranges by record number become valid again.
    doc.RemoveMember(0, TRUE);
    EXPECT_FALSE(doc.IsCombined());
    CString name;
    doc.GetMemberFileName(name, 0);
    EXPECT_EQ(name, "b.log");
    EXPECT_TRUE(doc.IsValidRecordRange(1, 2));
    EXPECT_FALSE(doc.IsValidRecordRange(0, 3));    // the whole set
    // Both ends are indexes and both are kept, so 1 to 3 leaves three of the four records.
    EXPECT_TRUE(doc.ExtractByRecord(1, 3));
    EXPECT_EQ(doc.GetRecordCount(-2), 3);
}

// --- the data-error list ----------------------------------------------------------------------

TEST_F(DataDoc, ErrorListNamesFollowTheFileNameOnly)
{
    struct Case
    {
        const char* data;
        const char* list;
    };
    // The ending is cut at the last dot of the file name only: the dot in "my.dir" belongs to a
    // folder and must stay. A name of nothing but blanks becomes "Data".
    const Case cases[] = {
        {"/data/my.dir/file", "/data/my.dir/file - Errors.txt"},
        {"a.b.log", "a.b - Errors.txt"},
        {"/data/A1.log", "/data/A1 - Errors.txt"},
        {"  ", "Data - Errors.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        EXPECT_EQ(CDataErrorLog::GetLogFileName(c.data), c.list);
    }
}

TEST_F(DataDoc, ErrorListSkipsTheRecordAfterEachWrittenOne)
{
    // Records 5, 6 and 10 (indexes 4, 5, 9) are each earlier than the one before.
    const LONG m = 60;
    std::vector<Rec> recs;
    // Index 4 (350 after 400), index 5 (340 after 350) and index 9 (650 after 700) step back in
    // time. Index 5 follows one already written and is skipped, so two lines remain, for records 5
    // and 10.
    const LONG minutes[] = {100, 200, 300, 400, 350, 340, 500, 600, 700, 650, 800};
    for (int i = 0; i < 11; ++i)
        recs.push_back({kDay + minutes[i] * m, i % 2 == 0 ? kTurnedOn : kTurnedOff});
    std::unique_ptr<CLoggerData> data(MakeData("A", recs));

    CLoggerDataDoc doc;
    doc.m_bAutoDelete = FALSE;
    const std::string path = Data("faults.log");
    doc.SetPathName(path.c_str(), FALSE);
    CString reported;
    EXPECT_EQ(doc.WriteDataErrorLog(*data, reported), 2);
    EXPECT_EQ(reported.str(), path);
    const std::string expected = "Torvellan Data Errors -\r\n\r\n"
                                 "Data File: " + path + "\r\n\r\n"
                                 "The following data discontinuities exist:\r\n\r\n"
                                 "Record 5: An invalid time or date value was found.\r\n\r\n"
                                 "Record 10: An invalid time or date value was found.\r\n\r\n";
    EXPECT_EQ(ReadText(Data("faults - Errors.txt")), expected);

    // Written again, the list holds one scan.
    EXPECT_EQ(doc.WriteDataErrorLog(*data, reported), 2);
    EXPECT_EQ(ReadText(Data("faults - Errors.txt")), expected);

    // Without a path the list goes to the data folder.
    CLoggerDataDoc unsaved;
    unsaved.m_bAutoDelete = FALSE;
    EXPECT_EQ(unsaved.WriteDataErrorLog(*data, reported), 2);
    EXPECT_TRUE(std::filesystem::exists(Data("Data - Errors.txt")));
}

TEST_F(DataDoc, ErrorListThatCannotBeOpenedIsReported)
{
    std::vector<Rec> recs = {{kDay, kTurnedOn}, {kDay + 2 * kHour, kTurnedOff},
                             {kDay + kHour, kTurnedOn}, {kDay + 3 * kHour, kTurnedOff}};
    std::unique_ptr<CLoggerData> data(MakeData("A", recs));
    CLoggerDataDoc doc;
    doc.m_bAutoDelete = FALSE;
    const std::string path = Data("busy.log");
    doc.SetPathName(path.c_str(), FALSE);
    // The probe answers that the list file cannot be opened, as if another program held it. The
    // fixture's TearDown removes the probe, so the next test is not affected.
    CDataErrorLog::SetOpenProbe([](const CString&) { return FALSE; });
    CString reported;
    EXPECT_EQ(doc.WriteDataErrorLog(*data, reported), 1);    // the line not written counts
    const auto shown = m_ui.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text.str(), Data("busy - Errors.txt") +
                                       " is currently open.\nFile must be closed before the "
                                       "operation can be completed.");
}

TEST_F(DataDoc, DataErrorQuestionJoinsTheExtraTextWithOneBlankLine)
{
    struct Case
    {
        const char* extra;
        const char* joined;    // between the warning and the question
    };
    // The extra text may bring no line break, one or two, and the result must still have exactly
    // one blank line before it. The last row fixes what happens when the second character is a
    // line break: only a single break is put in front.
    const Case cases[] = {
        {"", ""},
        {"More.", "\n\nMore."},
        {"\nMore.", "\n\nMore."},
        {"\n\nMore.", "\n\nMore."},
        {"M\nore.", "\nM\nore."},
    };
    CLoggerDataDoc doc;
    doc.m_bAutoDelete = FALSE;
    doc.AddMember(MakeData("A", {{kDay, kTurnedOn}, {kDay + 2 * kHour, kTurnedOff},
                                 {kDay + kHour, kTurnedOn}}),
                  "q.log");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra);
        CScriptedUiServices ui;
        ui.Answer(IDNO);
        // No leads to 0, with no scan made. The expected text also shows that the extra text
        // stands between the warning and the question.
        EXPECT_EQ(doc.CheckDataErrors(0, c.extra), 0);
        const auto shown = ui.Shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text.str(),
                  std::string("File: q.log\n\nWarning: Data errors were encountered in this "
                              "file.") +
                      c.joined +
                      "\n\nDo you want to scan for all data errors in this file and view "
                      "\nthe list of errors before continuing?");
        EXPECT_EQ(shown[0].nType, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
    }
    EXPECT_EQ(doc.CheckDataErrors(5, "x"), 0);    // no such member: nothing asked
}

TEST_F(DataDoc, LoadAndCostOfACombinedFileAreEditedPerMember)
{
    CLoggerDataDoc doc;
    doc.m_bAutoDelete = FALSE;
    doc.SetCombined();
    doc.AddMember(MakeData("A", {}, 1.0f), "a.log");
    doc.AddMember(MakeData("B", {}, 2.0f), "b.log");
    // Neither -2 nor -1 names a member, and a combined file has no load or cost of its own to
    // edit. Each call shows a message and asks no kW question.
    doc.EditConnectedLoad(-2);
    doc.EditEnergyCost(-1);
    const auto shown = m_ui.Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].text, "The Connected Load kW cannot be edited for a combined data file.  "
                             "Edit the Scale Factors for the individual sub-files.");
    m_dialogs.answers = {{IDOK, FALSE, FALSE, 4.5f}};
    doc.EditConnectedLoad(1);
    EXPECT_FLOAT_EQ(doc.GetConnectedLoadKW(1), 4.5f);
    // The total follows the edit of the one member: 1.0 + 4.5 = 5.5.
    EXPECT_FLOAT_EQ(doc.GetConnectedLoadKW(-1), 5.5f);
    doc.EditConnectedLoad(0);    // the default answer is Cancel
    EXPECT_FLOAT_EQ(doc.GetConnectedLoadKW(0), 1.0f);
}

// A list that could not be written is reported once and never offered: Yes to viewing it used
// to answer that the list "is currently open". Where the list was written, it is offered.
TEST_F(DataDoc, ErrorListIsOfferedOnlyWhenWritten)
{
    const std::string path = Data("ro.log");
    const std::string list = Data("ro - Errors.txt");
    const std::string notWritten = "The list of data errors could not be written to " + list +
                                   ".\n\n" + list +
                                   " could not be saved: its folder cannot take new files.";
    struct Case
    {
        const char* name;
        bool folderRefuses;
        std::function<void(CLoggerDataDoc&)> ask;
        std::vector<std::string> texts;    // the boxes shown, in order
        std::vector<UINT> types;
    };
    const std::string scanned = "Warning: 1 error(s) were encountered in the remaining data.";
    const std::string offer = " \n\nDo you want to view the list of errors before continuing?";
    const std::string check = "File: ro.log\n\nWarning: Data errors were encountered in this "
                              "file.\n\nDo you want to scan for all data errors in this file "
                              "and view \nthe list of errors before continuing?";
    const UINT question = MB_YESNO | MB_ICONQUESTION;
    const UINT told = MB_OK | MB_ICONEXCLAMATION;
    // The two paths tell of a failure in different order. A scan writes the list first, so a
    // refused folder is reported before the warning, which then loses its question. A check asks
    // first and writes only after Yes, so there the failure comes second.
    const Case cases[] = {
        {"scan, list written", false, [](CLoggerDataDoc& doc) { doc.ScanRemainingDataErrors(); },
         {scanned + offer}, {question}},
        {"scan, folder refuses", true, [](CLoggerDataDoc& doc) { doc.ScanRemainingDataErrors(); },
         {notWritten, scanned}, {told, told}},
        {"check, list written", false,
         [](CLoggerDataDoc& doc) { doc.CheckDataErrors(0, CString()); }, {check}, {question}},
        {"check, folder refuses", true,
         [](CLoggerDataDoc& doc) { doc.CheckDataErrors(0, CString()); }, {check, notWritten},
         {question, told}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the list of the case before, so the later check for the file concerns this run
        // only.
        std::filesystem::remove(list);
        CScriptedUiServices ui;
        // Two answers of Yes are queued, more than one run needs, so a list offered by mistake
        // would be accepted and would show up in the boxes or in the viewer.
        ui.Answer(IDYES);
        ui.Answer(IDYES);
        CLoggerDataDoc doc;
        doc.m_bAutoDelete = FALSE;
        doc.AddMember(MakeData("A", {{kDay, kTurnedOn}, {kDay + 2 * kHour, kTurnedOff},
                                     {kDay + kHour, kTurnedOn}}),
                      "ro.log");
        doc.SetPathName(path.c_str(), FALSE);
        {
            CFaultyFileSystemCalls calls;
            calls.Watch(m_dataFolder);
            if (c.folderRefuses)
                calls.FailNth(EFileCall::MakeTemp, 0, EACCES);
            c.ask(doc);
        }
        const auto shown = ui.Shown();
        EXPECT_EQ(shown.size(), c.texts.size());
        // The loop stops at the shorter of the two lists. A wrong number of boxes is then reported
        // by the size check, without reading past the end here.
        for (std::size_t i = 0; i < std::min(shown.size(), c.texts.size()); ++i) {
            EXPECT_EQ(shown[i].text.str(), c.texts[i]);
            EXPECT_EQ(shown[i].nType & (MB_TYPEMASK | MB_ICONMASK), c.types[i]);
        }
        EXPECT_EQ(doc.IsDataErrorLogWritten(), c.folderRefuses ? FALSE : TRUE);
        EXPECT_EQ(std::filesystem::exists(list), !c.folderRefuses);
        // Yes to a written list shows it.
        EXPECT_EQ(doc.GetErrorLog().IsViewerRunning(), c.folderRefuses ? FALSE : TRUE);
        doc.GetErrorLog().CloseViewer();
    }
}

TEST_F(DataDoc, ShowingTheListTwiceKeepsOneViewerAndClosingEndsIt)
{
    std::vector<Rec> recs = {{kDay, kTurnedOn}, {kDay + 2 * kHour, kTurnedOff},
                             {kDay + kHour, kTurnedOn}, {kDay + 3 * kHour, kTurnedOff}};
    // This document is on the heap and keeps automatic deletion, so closing it deletes it. The
    // pointer must not be used after OnCloseDocument, and only the viewer's number is checked from
    // there on.
    CProbeDoc* doc = new CProbeDoc;
    doc->AddMember(MakeData("A", recs), "v.log");
    const std::string path = Data("v.log");
    doc->SetPathName(path.c_str(), FALSE);
    CString reported;
    ASSERT_EQ(doc->WriteDataErrorLog(*doc->GetLoggerData(0), reported), 1);
    doc->ShowDataErrorLog(reported);
    const DWORD first = doc->GetErrorLog().GetViewerId();
    ASSERT_NE(first, 0u);
    EXPECT_TRUE(AfxIsTextViewerOpen(first));
    // Showing the list again closes the first viewer and opens another one, so the number changes
    // and only one window is left.
    doc->ShowDataErrorLog(reported);
    const DWORD second = doc->GetErrorLog().GetViewerId();
    EXPECT_FALSE(AfxIsTextViewerOpen(first));
    EXPECT_TRUE(AfxIsTextViewerOpen(second));
    doc->OnCloseDocument();    // deletes the document
    EXPECT_FALSE(AfxIsTextViewerOpen(second));
    EXPECT_TRUE(m_ui.Shown().empty());
}

// The list opens centred over the program's main window, wherever that is; while no main
// window shows, centred on the screen (the tests' screen is 800 x 800). The list is 420
// pixels square, wider where its lines need it; it grows to the right and down.
TEST_F(DataDoc, ErrorListOpensOverTheProgram)
{
    struct Case
    {
        const char* name;
        CRect main;
        bool shown;
        CPoint at;    // the main window's centre less 210 each way
    };
    // The first window spans 100 to 700 and 80 to 560, so its centre is (400, 320) and the list
    // starts at (190, 110). For the second the centre is (490, 360), giving (280, 150). Without a
    // visible window the centre of the 800 pixel screen gives 400 - 210 = 190 both ways.
    const Case cases[] = {
        {"ProgramLeft", CRect(100, 80, 700, 560), true, CPoint(190, 110)},
        {"ProgramRight", CRect(250, 140, 730, 580), true, CPoint(280, 150)},
        {"NoProgramShown", CRect(250, 140, 730, 580), false, CPoint(190, 190)},
    };
    CProbeDoc doc;
    doc.m_bAutoDelete = FALSE;
    doc.AddMember(MakeData("A", {{kDay, kTurnedOn}, {kDay + 2 * kHour, kTurnedOff},
                                 {kDay + kHour, kTurnedOn}}),
                  "p.log");
    doc.SetPathName(Data("p.log").c_str(), FALSE);
    CString reported;
    ASSERT_EQ(doc.WriteDataErrorLog(*doc.GetLoggerData(0), reported), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWnd main;
        ASSERT_TRUE(main.CreateEx(0, AfxRegisterWndClass(0), "Torvellan", WS_OVERLAPPEDWINDOW,
                                  c.main.left, c.main.top, c.main.Width(), c.main.Height(),
                                  nullptr, nullptr));
        if (c.shown)
            main.ShowWindow(SW_SHOWNORMAL);
        // Makes the window count as the program's main window until the end of this pass. In the
        // last case it is registered but not shown, so being registered is not enough to centre on
        // it.
        CMainWindowScope scope(&main);
        doc.ShowDataErrorLog(reported);
        int x = 0, y = 0, cx = 0, cy = 0;
        ASSERT_TRUE(AfxGetTextViewerPlace(doc.GetErrorLog().GetViewerId(), x, y, cx, cy));
        EXPECT_EQ(CPoint(x, y), c.at);
        // The width is only a lower bound, since long lines such as the path may widen the list.
        // The height has to be exact.
        EXPECT_GE(cx, 420);
        EXPECT_EQ(cy, 420);
        doc.GetErrorLog().CloseViewer();
        main.DestroyWindow();
    }
}

// --- combining --------------------------------------------------------------------------------

TEST_F(DataDoc, CombineCutsEveryMemberToTheCommonRange)
{
    // The files cover days 1 to 10, 5 to 20 and 8 to 30. The range common to all three is day 8 to
    // day 10, which is 7 and 9 days after kDay, and each member has to be cut to it at both ends.
    WriteLogFile(Data("one.log"), MakeData("S1", Hourly(1, 10), 1.0f));
    WriteLogFile(Data("two.log"), MakeData("S2", Hourly(5, 20), 2.0f));
    WriteLogFile(Data("three.log"), MakeData("S3", Hourly(8, 30), 3.0f));
    CScriptedUiServices::CFileAnswer answer;
    answer.paths = {Data("one.log").c_str(), Data("two.log").c_str(), Data("three.log").c_str()};
    m_ui.AnswerFile(answer);
    m_dialogs.answers = {{IDOK}};    // the common range

    CLoggerDataDoc doc;
    doc.m_bAutoDelete = FALSE;
    int count = 0;
    CString reported;
    ASSERT_TRUE(doc.CombineFiles(count, reported));
    EXPECT_EQ(count, 3);
    ASSERT_EQ(doc.GetLoggerDataCount(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(doc.GetLoggerData(i)->GetStartTime().GetTime(), kDay + 7 * kDays);
        EXPECT_EQ(doc.GetLoggerData(i)->GetEndTime().GetTime(), kDay + 9 * kDays);
    }
    CString name;
    doc.GetMemberFileName(name, 2);
    EXPECT_EQ(name, "three.log");

    const std::string path = Data("combined.log");
    ASSERT_TRUE(doc.SaveToFile(path.c_str()));
    CLoggerDataDoc again;
    again.m_bAutoDelete = FALSE;
    ASSERT_TRUE(again.LoadFile(path.c_str()));
    ASSERT_EQ(again.GetLoggerDataCount(), 3);
    for (int i = 0; i < 3; ++i) {
        // The reread members are compared record by record, time and state byte, so the cut data
        // and not the original files must be what was saved.
        const CTimestampTOUArray& a = doc.GetLoggerData(i)->GetRecords();
        const CTimestampTOUArray& b = again.GetLoggerData(i)->GetRecords();
        ASSERT_EQ(a.GetCount(), b.GetCount());
        for (int r = 0; r < a.GetCount(); ++r) {
            EXPECT_EQ(a.GetAt(r).GetTime(), b.GetAt(r).GetTime());
            EXPECT_EQ(a.GetAt(r).GetStateByte(), b.GetAt(r).GetStateByte());
        }
    }
}

TEST_F(DataDoc, CombineAsksAboutEachFileThatCannotJoinAsItIs)
{
    WriteLogFile(Data("one.log"), MakeData("S1", Hourly(1, 3), 1.0f));
    WriteLogFile(Data("far.log"), MakeData("S2", Hourly(10, 12), 1.0f));
    WriteLogFile(Data("noload.log"), MakeData("S3", Hourly(2, 4)));
    struct Case
    {
        const char* name;
        std::vector<std::string> chosen;
        // The queue holds the answers in the order the questions are expected. A spare answer at
        // the end does no harm, because the next case assigns a new queue.
        std::deque<CScriptedDialogs::Answer> answers;
        BOOL result;
        int count;
        std::vector<std::string> asked;    // the start of each question, in order
        BOOL loadNotUsed;
    };
    // A file that does not fit is dropped and the combine goes on with the rest, unless the user
    // cancels, which ends it with no members. In the last row two questions belong to one file:
    // first that it has no load, then the value to set.
    const Case cases[] = {
        {"ranges apart", {"one.log", "far.log"}, {{IDOK}}, TRUE, 1,
         {"progress The range of dates in the  following file do not intersect"}, FALSE},
        {"chosen twice", {"one.log", "one.log"}, {{IDOK, FALSE}, {IDOK}}, TRUE, 1,
         {"duplicate one.log"}, FALSE},
        {"twice, included", {"one.log", "one.log"}, {{IDOK, TRUE}, {IDOK}}, TRUE, 2,
         {"duplicate one.log", "range"}, FALSE},
        {"unreadable", {"missing.log", "one.log"}, {{IDOK}}, TRUE, 1,
         {"progress The following file could not be read: "}, FALSE},
        {"unreadable, cancelled", {"missing.log", "one.log"}, {{IDCANCEL}}, FALSE, 0,
         {"progress The following file could not be read: "}, FALSE},
        {"no load, none used", {"noload.log", "one.log"}, {{IDOK, TRUE}, {IDOK}}, TRUE, 2,
         {"no kW noload.log", "range"}, TRUE},
        {"no load, dropped", {"noload.log", "one.log"}, {{IDOK, FALSE, FALSE}}, TRUE, 1,
         {"no kW noload.log"}, FALSE},
        {"no load, set", {"noload.log"}, {{IDOK, FALSE, TRUE}, {IDOK, FALSE, FALSE, 7.0f}},
         TRUE, 1, {"no kW noload.log", "kW"}, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CScriptedUiServices::CFileAnswer answer;
        for (const std::string& file : c.chosen)
            answer.paths.push_back(Data(file).c_str());
        m_ui.AnswerFile(answer);
        m_dialogs.answers = c.answers;
        m_dialogs.asked.clear();
        CLoggerDataDoc doc;
        doc.m_bAutoDelete = FALSE;
        int count = 0;
        CString reported;
        EXPECT_EQ(doc.CombineFiles(count, reported), c.result);
        EXPECT_EQ(count, c.count);
        // A cancelled combine must leave the document without members, even if some files had
        // already been read.
        EXPECT_EQ(doc.GetLoggerDataCount(), c.result ? c.count : 0);
        EXPECT_EQ(doc.IsLoadNotUsed(), c.loadNotUsed);
        ASSERT_EQ(m_dialogs.asked.size(), c.asked.size());
        // Finding the text at position 0 checks only how the question begins, since the rest may
        // hold a path in the temporary folder.
        for (std::size_t i = 0; i < c.asked.size(); ++i)
            EXPECT_EQ(m_dialogs.asked[i].rfind(c.asked[i], 0), 0u) << m_dialogs.asked[i];
    }
}

TEST_F(DataDoc, CombineDropsAFileThatTruncationLeavesTooShort)
{
    // The good file overlaps the bad one in time, so the ranges give no reason to drop anything.
    // Only the missing records can be why the bad file is left out.
    WriteLogFile(Data("good.log"), MakeData("S1", Hourly(1, 3), 1.0f));
    WriteLogFile(Data("bad.log"), MakeData("S2", {{kDay, kTurnedOn}, {kDay + kHour, kTurnedOff},
                                                  {kDay + 2 * kHour, kTurnedOn}},
                                           1.0f));
    // Record 2 (index 1) gets a state byte outside the four values: a single-logger file has a
    // 122-byte header and a 70-byte extension, then 6 bytes a record (time, state, zero), so
    // its state byte is at 122 + 70 + 6 + 4 = 202.
    std::vector<BYTE> bytes = ReadBytes(Data("bad.log"));
    // The size and the old state byte are checked first. If the layout ever changed, the test
    // would stop here and not overwrite some other field.
    ASSERT_EQ(bytes.size(), 192u + 3 * 6);
    ASSERT_EQ(bytes[202], kTurnedOff);
    bytes[202] = 0x42;
    WriteBytes(Data("bad.log"), bytes);
    CScriptedUiServices::CFileAnswer answer;
    answer.paths = {Data("bad.log").c_str(), Data("good.log").c_str()};
    m_ui.AnswerFile(answer);
    // Cutting before the bad record at index 1 leaves one record. One record forms no period, so
    // the file is dropped with a message while the combine still succeeds with the other file.
    m_dialogs.answers = {{IDOK}};    // the bad-file dialog: truncate

    CLoggerDataDoc doc;
    doc.m_bAutoDelete = FALSE;
    int count = 0;
    CString reported;
    ASSERT_TRUE(doc.CombineFiles(count, reported));
    EXPECT_EQ(count, 1);
    ASSERT_EQ(doc.GetLoggerDataCount(), 1);
    EXPECT_EQ(doc.GetLoggerData(0)->GetSerialNumber(), "S1");
    const auto shown = m_ui.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "File: bad.log\n\nThere are too few transition records\n\n"
                             "Data file was not used. ");
    EXPECT_EQ(shown[0].caption, "Torvellan Data Errors");
}

// A faulty file whose error list the folder would not take: the list's failure is told, and the
// question about the file does not offer the list.
TEST_F(DataDoc, CombineOffersTheErrorListOnlyWhenWritten)
{
    WriteLogFile(Data("good.log"), MakeData("S1", Hourly(1, 3), 1.0f));
    // Records 3 and 4 out of order: a discontinuity the combine asks about.
    WriteLogFile(Data("late.log"),
                 MakeData("S2", {{kDay, kTurnedOn}, {kDay + 2 * kHour, kTurnedOff},
                                 {kDay + kHour, kTurnedOn}, {kDay + 3 * kHour, kTurnedOff},
                                 {kDay + 4 * kHour, kTurnedOn}},
                          1.0f));
    for (const bool refuses : {false, true}) {
        SCOPED_TRACE(refuses ? "folder refuses" : "list written");
        std::filesystem::remove(Data("late - Errors.txt"));
        CScriptedUiServices::CFileAnswer answer;
        answer.paths = {Data("late.log").c_str(), Data("good.log").c_str()};
        m_ui.AnswerFile(answer);
        // The second flag leaves the file out, so the dialog is left with OK and the combine can
        // go on to the next file.
        m_dialogs.answers = {{IDOK, FALSE, TRUE}};    // leave the file out
        m_dialogs.asked.clear();
        // The fixture's user interface keeps its boxes over both passes, so the count before the
        // combine is needed to tell how many it added.
        const std::size_t shown = m_ui.Shown().size();
        CLoggerDataDoc doc;
        doc.m_bAutoDelete = FALSE;
        int count = 0;
        CString reported;
        {
            CFaultyFileSystemCalls calls;
            calls.Watch(m_dataFolder);
            if (refuses)
                calls.FailNth(EFileCall::MakeTemp, 0, EACCES);
            doc.CombineFiles(count, reported);
        }
        ASSERT_FALSE(m_dialogs.asked.empty());
        EXPECT_EQ(m_dialogs.asked[0], refuses ? "bad file late.log, no list" : "bad file late.log");
        EXPECT_EQ(m_ui.Shown().size(), shown + (refuses ? 1 : 0));
        EXPECT_EQ(std::filesystem::exists(Data("late - Errors.txt")), !refuses);
    }
}

TEST_F(DataDoc, CombineAsksAboutAModifiedOpenCopy)
{
    // The document is created through a template registered with the application, so it is one of
    // the program's open documents and the combine can find it by its path.
    CMultiDocTemplate* docTemplate = new CMultiDocTemplate(
        IDR_TORVANEX_TYPE, RUNTIME_CLASS(CLoggerDataDoc), nullptr, nullptr);
    m_app.AddDocTemplate(docTemplate);
    WriteLogFile(Data("open.log"), MakeData("S1", Hourly(1, 3), 2.0f));
    auto* open = static_cast<CLoggerDataDoc*>(docTemplate->CreateNewDocument());
    open->m_bAutoDelete = FALSE;
    ASSERT_TRUE(open->LoadFile(Data("open.log").c_str()));
    // Marks the open copy as changed. It then differs from the file on disk, and that is what the
    // question is about.
    open->SetModifiedFlag(TRUE);

    CScriptedUiServices::CFileAnswer answer;
    answer.paths = {Data("open.log").c_str()};
    m_ui.AnswerFile(answer);
    m_dialogs.answers = {{IDCANCEL}};
    CLoggerDataDoc doc;
    doc.m_bAutoDelete = FALSE;
    int count = 0;
    CString reported;
    EXPECT_FALSE(doc.CombineFiles(count, reported));
    ASSERT_EQ(m_dialogs.asked.size(), 1u);
    EXPECT_EQ(m_dialogs.asked[0], "use open open.log");
    EXPECT_EQ(doc.GetLoggerDataCount(), 0);
    // Automatic deletion was switched off for this document, so the test takes it out of the
    // template's list and then deletes it itself.
    docTemplate->RemoveDocument(open);
    delete open;
}

// The open copy closed by the question's loop (its frame closed meanwhile): the answer "use the
// open copy" finds none, and the file is combined as it was read.
TEST_F(DataDoc, CombineWithTheOpenCopyClosedInTheQuestionUsesTheFile)
{
    CMultiDocTemplate* docTemplate = new CMultiDocTemplate(
        IDR_TORVANEX_TYPE, RUNTIME_CLASS(CLoggerDataDoc), nullptr, nullptr);
    m_app.AddDocTemplate(docTemplate);
    WriteLogFile(Data("open.log"), MakeData("S1", Hourly(1, 3), 2.0f));
    // Unlike the test before, automatic deletion stays on here, so closing the document inside the
    // question really deletes it.
    auto* open = static_cast<CLoggerDataDoc*>(docTemplate->CreateNewDocument());
    ASSERT_TRUE(open->LoadFile(Data("open.log").c_str()));
    open->SetModifiedFlag(TRUE);
    // The guarded pointer becomes null when the document goes. The raw pointer would keep its old
    // value and could not tell that the object is gone.
    const CGuardedPtr<CLoggerDataDoc> liveOpen(open);

    CScriptedUiServices::CFileAnswer answer;
    answer.paths = {Data("open.log").c_str()};
    m_ui.AnswerFile(answer);
    m_dialogs.whileAskingUseOpen = [open] { open->OnCloseDocument(); };
    m_dialogs.answers = {{IDOK, TRUE}};
    CLoggerDataDoc doc;
    doc.m_bAutoDelete = FALSE;
    int count = 0;
    CString reported;
    doc.CombineFiles(count, reported);
    // The function holds the pointer of a document that no longer exists, so it is removed as soon
    // as the combine returns.
    m_dialogs.whileAskingUseOpen = nullptr;
    ASSERT_FALSE(m_dialogs.asked.empty());
    EXPECT_EQ(m_dialogs.asked[0], "use open open.log");
    EXPECT_EQ(liveOpen.Get(), nullptr);
    EXPECT_EQ(count, 1);
}

TEST_F(DataDoc, TooManyFilesForTheNameBufferAreReported)
{
    CScriptedUiServices::CFileAnswer answer;
    // The 400 names come to more than 14,000 characters even without their folder. None of these
    // files exists, so the single box shows that the choice is turned down before any file is
    // read.
    for (int i = 0; i < 400; ++i)
        answer.paths.push_back(CString(Data("file-with-a-rather-long-name-" + std::to_string(i) +
                                            ".log").c_str()));
    m_ui.AnswerFile(answer);
    CLoggerDataDoc doc;
    doc.m_bAutoDelete = FALSE;
    int count = 0;
    CString reported;
    EXPECT_FALSE(doc.CombineFiles(count, reported));
    const auto shown = m_ui.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text,
              "Too many files were chosen at once. Choose fewer files and try again.");
    EXPECT_EQ(shown[0].nType, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
}

// --- the selection list -----------------------------------------------------------------------

TEST(FileSelectionList, AnswersForRootsMembersAndNothing)
{
    struct Case
    {
        const char* name;
        std::vector<int> entries;
        int members;
        BOOL combined;
        BOOL multiple, partial;
        std::vector<int> selected;
    };
    // -1 is the root of a combined file and -2 the whole document, and both select all members.
    // Entries from 0 up name members. An empty list selects nothing, yet counts as partial, since
    // it does not cover the document.
    const Case cases[] = {
        {"combined root", {-1}, 3, TRUE, TRUE, FALSE, {0, 1, 2}},
        {"a member", {1}, 3, TRUE, FALSE, TRUE, {1}},
        {"whole document", {-2}, 3, TRUE, TRUE, TRUE, {0, 1, 2}},
        {"single root", {0}, 1, FALSE, FALSE, FALSE, {0}},
        {"two members", {0, 2}, 3, TRUE, TRUE, TRUE, {0, 2}},
        {"empty", {}, 3, TRUE, FALSE, TRUE, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CArray<int, int> entries;
        for (int e : c.entries)
            entries.Add(e);
        CFileSelectionList list;
        list.Set(entries, c.members, c.combined);
        EXPECT_EQ(list.IsMultipleSelection(), c.multiple);
        EXPECT_EQ(list.IsPartialSelection(), c.partial);
        // The loop goes one step below the first member and one past the last, so the root's own
        // -1 and an index out of range must both answer FALSE.
        for (int m = -1; m <= c.members; ++m) {
            const bool expected =
                std::find(c.selected.begin(), c.selected.end(), m) != c.selected.end();
            EXPECT_EQ(list.IsSelected(m) != FALSE, expected) << m;
        }
        // Starts at a value that no case uses, so the expected -1 shows that the call also writes
        // it when there is no single selection.
        int single = 99;
        const BOOL isSingle = list.GetSingleSelection(single);
        EXPECT_EQ(isSingle, !c.multiple && c.entries.size() == 1);
        EXPECT_EQ(single, isSingle ? c.entries[0] : -1);
        const CFileSelectionList copy(list);
        EXPECT_TRUE(copy == list);
    }
}

// --- files cut short ---------------------------------------------------------------------------

namespace {

// Writes the lowest byte first over bytes already in the vector, so the four positions from the
// offset on must exist. The cast to an unsigned type comes before the shift, which keeps the sign
// bit from spreading.
void PutLE32(std::vector<BYTE>& b, std::size_t at, LONG value)
{
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<std::size_t>(i)] =
            static_cast<BYTE>(static_cast<DWORD>(value) >> (8 * i));
}

// A single-logger ".log" image of version 103 whose header announces `announced` records, of
// which the first `whole` follow complete and then `partial` bytes of the next. The records
// alternate "Turned ON" and "Turned OFF" a minute apart from kDay; the stored summary spans
// every announced record, as the file had it before it was cut.
std::vector<BYTE> CutLogImage(int announced, int whole, int partial)
{
    std::vector<BYTE> b(122 + 70, 0);                    // header and extension, zero-filled
    const char serial[] = "CUT01";
    std::copy(serial, serial + 5, b.begin());            // 0: serial number, NUL after it
    b[70] = LOBYTE(announced);                           // 70: record count, unsigned 16-bit
    b[71] = HIBYTE(announced);
    b[76] = 0x67;                                        // 76: version 103 = 0x0067
    PutLE32(b, 78, kDay);                                // 78: first record time
    // The last time comes from the announced count, not from the records that follow. For 1,000
    // announced and 400 present, it lies 600 minutes after the last record that is there.
    PutLE32(b, 82, kDay + (announced - 1) * 60);         // 82: last record time
    // 86-121: the stored counts and period lengths stay 0.
    PutLE32(b, 122 + 14, 0x3F800000);                    // extension 14: load 1.0 kW (float)
    // The loop makes one pass more than there are whole records. That last pass adds only the
    // partial bytes, and with 0 it adds none. For 400 whole records and 3 bytes the image has 192
    // + 2400 + 3 = 2595 bytes.
    for (int i = 0; i <= whole; ++i) {
        const LONG t = kDay + i * 60;
        const BYTE form[6] = {static_cast<BYTE>(t), static_cast<BYTE>(t >> 8),
                              static_cast<BYTE>(t >> 16), static_cast<BYTE>(t >> 24),
                              i % 2 == 0 ? kTurnedOn : kTurnedOff,    // state byte
                              0x00};                                  // a byte of no meaning
        b.insert(b.end(), form, form + (i < whole ? 6 : partial));
    }
    return b;
}

// Builds the text the document is expected to show. The counts come in as finished text with a
// comma between thousands, such as "400 of the 1,000", so the number format is tested as well.
std::string CutText(const std::string& file, const char* counts)
{
    return file + " holds " + counts +
           " records its header announces; the rest of the file is missing.";
}

} // namespace

// Cut inside record 401 of 1,000 (three of its six bytes arrived), and a header announcing
// 65,535 records with ten present: each opens with the records that arrived and one box, is
// edited and saved, and the saved file holds those records and reads back clean.
TEST_F(DataDoc, CutShortFileOpensWithTheRecordsThatArrivedAndSavesOnlyThose)
{
    struct Case
    {
        const char* name;
        int announced, whole, partial;
        const char* counts;
    };
    const Case cases[] = {
        {"inside record 401", 1000, 400, 3, "400 of the 1,000"},
        {"count far past the end", 65535, 10, 0, "10 of the 65,535"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Data("cut.log");
        const std::vector<BYTE> image = CutLogImage(c.announced, c.whole, c.partial);
        // Checks the handmade image itself first, so that a mistake in the builder is not taken
        // for one in the document.
        ASSERT_EQ(image.size(), 192u + 6u * static_cast<unsigned>(c.whole) +
                                    static_cast<unsigned>(c.partial));
        WriteBytes(path, image);
        const std::size_t shownBefore = m_ui.Shown().size();

        CLoggerDataDoc doc;
        doc.m_bAutoDelete = FALSE;
        ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
        const auto shown = m_ui.Shown();
        ASSERT_EQ(shown.size(), shownBefore + 1);
        EXPECT_EQ(shown.back().text.str(), CutText(path, c.counts));
        EXPECT_EQ(ReadBytes(path), image);            // opening leaves the file as it was

        ASSERT_EQ(doc.GetRecordCount(0), c.whole);
        CStatusCode status;
        int index = -1;
        // No half record may have come in: the bytes after the last whole one must not show up as
        // a record with an invalid state or time.
        doc.GetLoggerData(0)->ValidateRecords(status, index);
        EXPECT_EQ(status.GetCode(), CStatusCode::kNoError);
        COleDateTime end;
        ASSERT_TRUE(doc.GetEndTime(end));
        COleDateTime lastArrived;
        CTimestampTOU last;
        // The end time has to match the last record present. The header still holds the time of
        // the last announced record, so a range taken from there would be too long.
        ASSERT_TRUE(doc.GetRecord(c.whole - 1, last, 0));
        last.GetDateTime(lastArrived);
        EXPECT_EQ(end, lastArrived);                  // the range ends where the records do

        doc.SetDescription("edited", -2);
        EXPECT_TRUE(doc.IsModified());
        const std::string saved = Data("saved.log");
        ASSERT_TRUE(doc.SaveToFile(saved.c_str()));
        const std::vector<BYTE> bytes = ReadBytes(saved);
        ASSERT_EQ(bytes.size(), 192u + 6u * static_cast<unsigned>(c.whole));
        // The saved header must carry the new count. In the first case the bytes change from 0xE8
        // 0x03 for 1,000 to 0x90 0x01 for 400. With the old count the saved file would be taken
        // for cut short again.
        EXPECT_EQ(bytes[70] | bytes[71] << 8, c.whole);
        EXPECT_TRUE(std::equal(image.begin() + 192, image.begin() + 192 + 6 * c.whole,
                               bytes.begin() + 192));

        CLoggerDataDoc again;
        again.m_bAutoDelete = FALSE;
        ASSERT_TRUE(again.OnOpenDocument(saved.c_str()));
        EXPECT_EQ(m_ui.Shown().size(), shownBefore + 1);    // whole now: no second box
        EXPECT_EQ(again.GetRecordCount(0), c.whole);
        EXPECT_EQ(again.GetDescription(0), "edited");
        std::filesystem::remove(saved);
    }
}

// Files refused on their own bytes name the file and say what is wrong with it; each is left
// as it was. An empty file does not open as an empty document (which Save would write over
// with a data set of no records); none says "An unknown error occurred while accessing ...".
TEST_F(DataDoc, BadFileIsRefusedWithWhatIsWrong)
{
    const std::string damaged =
        " is damaged or cut short: the file ends before its header and records are complete, "
        "so it cannot be opened.";
    const std::string notData = " is not a Torvellan data file, so it cannot be opened.";
    // Takes the image by value, so shortening it leaves the original whole.
    const auto prefix = [](std::vector<BYTE> b, std::size_t size) {
        b.resize(size);
        return b;
    };
    std::vector<BYTE> version99 = CutLogImage(2, 2, 0);
    version99[76] = 99;                                  // 76: version word 99, unknown
    struct Case
    {
        const char* name;
        std::vector<BYTE> bytes;
        // A reference to one of the message texts above, which therefore have to outlive the
        // table.
        const std::string& says;
    };
    // The full image of four records has 216 bytes. Cut at 100 it ends inside the 122-byte header,
    // and cut at 122 the header is whole but the 70-byte extension is missing. A file with no
    // bytes is called no data file, not a damaged one.
    const Case cases[] = {
        {"no bytes", {}, notData},
        {"cut inside the header", prefix(CutLogImage(4, 4, 0), 100), damaged},
        {"header without its extension", prefix(CutLogImage(4, 4, 0), 122), damaged},
        // Header and extension whole, four records announced, none there.
        {"no record of four", CutLogImage(4, 0, 0), damaged},
        {"unknown version", version99, notData},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Data("bad.log");
        WriteBytes(path, c.bytes);
        const std::size_t shownBefore = m_ui.Shown().size();
        CLoggerDataDoc doc;
        doc.m_bAutoDelete = FALSE;
        EXPECT_FALSE(doc.OnOpenDocument(path.c_str()));
        ASSERT_EQ(m_ui.Shown().size(), shownBefore + 1);
        EXPECT_EQ(m_ui.Shown().back().text.str(), path + c.says);
        EXPECT_EQ(m_ui.Shown().back().nType & MB_ICONMASK, UINT{MB_ICONEXCLAMATION});
        // A refused file must leave no member behind, not even an empty one that could later be
        // saved over the file.
        EXPECT_EQ(doc.GetLoggerDataCount(), 0);
        EXPECT_EQ(ReadBytes(path), c.bytes);
    }
}

// A record the file marks invalid (a state byte of none of the four) cannot be written: the
// save is refused with a message and the target is left as it was, so no save turns a damaged
// file into one that reads back clean. Records that only fail the check still save as they
// are.
TEST_F(DataDoc, InvalidRecordIsNeverSavedAndCheckErrorsSaveAsTheyAre)
{
    // Five records, "Turned ON" and "Turned OFF" an hour apart; then record 3's state byte
    // (file offset 192 + 2 * 6 + 4) becomes 0x42.
    WriteLogFile(Data("bad.log"), MakeData("S1", Hourly(1, 3), 1.0f));
    std::vector<BYTE> image = ReadBytes(Data("bad.log"));
    ASSERT_EQ(image.size(), 192u + 5 * 6);
    image[192 + 2 * 6 + 4] = 0x42;
    WriteBytes(Data("bad.log"), image);
    const std::size_t shownBefore = m_ui.Shown().size();

    CLoggerDataDoc doc;
    doc.m_bAutoDelete = FALSE;
    // The file still opens, because its length fits its record count. The bad state byte matters
    // only when the data are to be written.
    ASSERT_TRUE(doc.OnOpenDocument(Data("bad.log").c_str()));
    EXPECT_EQ(m_ui.Shown().size(), shownBefore);    // a whole file: not cut short
    ASSERT_EQ(doc.GetRecordCount(0), 5);

    const std::string other = Data("other.log");
    // Tries a new file and the file the data came from. The first must not come into being and the
    // second must keep its bytes, so the refusal has to come before the target is touched.
    for (const std::string& target : {other, Data("bad.log")}) {
        SCOPED_TRACE(target);
        EXPECT_FALSE(doc.SaveToFile(target.c_str()));
        const auto shown = m_ui.Shown();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back().text.str(),
                  "Record 3 of bad.log has an invalid state (ON/OFF) value, which a data file "
                  "cannot hold. Nothing was saved: edit or delete the record, then save again.");
    }
    EXPECT_FALSE(std::filesystem::exists(other));
    EXPECT_EQ(ReadBytes(Data("bad.log")), image);

    // Without the record the set has a repeated state (code 2); that saves record for record.
    ASSERT_TRUE(doc.DeleteRecords(3, 1));
    CStatusCode status;
    int index = -1;
    doc.GetLoggerData(0)->ValidateRecords(status, index);
    EXPECT_EQ(status.GetCode(), CStatusCode::kRepeatedState);
    ASSERT_TRUE(doc.SaveToFile(other.c_str()));
    const std::vector<BYTE> bytes = ReadBytes(other);
    ASSERT_EQ(bytes.size(), 192u + 4 * 6);
    // The expected records are bytes 192 to 203, the first two, followed by everything from byte
    // 210 on, the fourth and fifth.
    std::vector<BYTE> expected(image.begin() + 192, image.begin() + 192 + 2 * 6);
    expected.insert(expected.end(), image.begin() + 192 + 3 * 6, image.end());
    EXPECT_EQ(std::vector<BYTE>(bytes.begin() + 192, bytes.end()), expected);
}

// A combined file holds whole member images. The file ending inside its last member's records
// keeps that member's whole records, with the box naming the member; ending before the last
// member leaves members without even a name, and the open fails as before.
TEST_F(DataDoc, CombinedFileCutShortKeepsTheLastMembersRecordsOrFails)
{
    CLoggerDataDoc doc;
    doc.m_bAutoDelete = FALSE;
    doc.SetCombined();
    doc.AddMember(MakeData("A1", Hourly(1, 3), 1.0f), "a.log");
    doc.AddMember(MakeData("B2", Hourly(1, 5), 2.0f), "b.log");
    const std::string path = Data("combined.log");
    ASSERT_TRUE(doc.SaveToFile(path.c_str()));
    const std::vector<BYTE> whole = ReadBytes(path);
    // 122 header; "a.log" 6 + 192 + 5 records; "b.log" 6 + 192 + 9 records.
    const std::size_t second = 122 + 6 + 192 + 5 * 6;
    ASSERT_EQ(whole.size(), second + 6 + 192 + 9 * 6);

    // Cut inside b.log's seventh record: six of its nine records arrived.
    std::vector<BYTE> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(
                                                            second + 6 + 192 + 6 * 6 + 2));
    WriteBytes(path, cut);
    std::size_t shownBefore = m_ui.Shown().size();
    CLoggerDataDoc opened;
    opened.m_bAutoDelete = FALSE;
    ASSERT_TRUE(opened.OnOpenDocument(path.c_str()));
    ASSERT_EQ(m_ui.Shown().size(), shownBefore + 1);
    EXPECT_EQ(m_ui.Shown().back().text.str(), CutText(path + " (b.log)", "6 of the 9"));
    ASSERT_EQ(opened.GetLoggerDataCount(), 2);
    EXPECT_EQ(opened.GetRecordCount(0), 5);
    EXPECT_EQ(opened.GetRecordCount(1), 6);
    EXPECT_EQ(ReadBytes(path), cut);

    // Cut inside a.log's records: b.log is gone whole, and its missing name fails the open
    // as a file cut short.
    cut.assign(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(second - 4));
    WriteBytes(path, cut);
    shownBefore = m_ui.Shown().size();
    CLoggerDataDoc failed;
    failed.m_bAutoDelete = FALSE;
    EXPECT_FALSE(failed.OnOpenDocument(path.c_str()));
    ASSERT_EQ(m_ui.Shown().size(), shownBefore + 1);
    EXPECT_EQ(m_ui.Shown().back().text.str(),
              path + " is damaged or cut short: the file ends before its header and records "
                     "are complete, so it cannot be opened.");
}

// A file cut short that joins a combine brings only the records that arrived, and the user
// hears of it with the same box.
TEST_F(DataDoc, CombineTakesTheRecordsThatArrivedFromAFileCutShort)
{
    WriteBytes(Data("cut.log"), CutLogImage(1000, 400, 3));
    CScriptedUiServices::CFileAnswer answer;
    answer.paths = {Data("cut.log").c_str()};
    m_ui.AnswerFile(answer);
    const std::size_t shownBefore = m_ui.Shown().size();

    // No dialog answers are queued, and an unexpected question would get Cancel. The success of
    // the combine therefore also shows that one readable file with a load needs no question.
    CLoggerDataDoc doc;
    doc.m_bAutoDelete = FALSE;
    int count = 0;
    CString reported;
    ASSERT_TRUE(doc.CombineFiles(count, reported));
    EXPECT_EQ(count, 1);
    ASSERT_EQ(doc.GetLoggerDataCount(), 1);
    EXPECT_EQ(doc.GetRecordCount(0), 400);
    // -1 means that no record is marked invalid, so the three loose bytes at the end of the file
    // did not become a record.
    EXPECT_EQ(doc.GetLoggerData(0)->GetRecords().FindFirstInvalid(), -1);
    ASSERT_EQ(m_ui.Shown().size(), shownBefore + 1);
    EXPECT_EQ(m_ui.Shown().back().text.str(), CutText(Data("cut.log"), "400 of the 1,000"));
}

// The data-error question is asked from a view's showing, where nothing holds the document. A
// close that runs in the question's loop ends it: Yes then writes and shows no list, and the
// document is deleted once the question's caller has returned.
namespace {

// Reports its own deletion through a flag that the test owns. The flag has to outlive the
// document, so the test declares it before creating the object.
class CCountedDataDoc : public CLoggerDataDoc
{
public:
    explicit CCountedDataDoc(bool* deleted) : m_deleted(deleted) {}
    ~CCountedDataDoc() override { *m_deleted = true; }

private:
    bool* m_deleted;
};

} // namespace

TEST_F(DataDoc, DataErrorQuestionClosingTheDocumentWritesNoList)
{
    bool deleted = false;
    bool deletedUnderQuestion = false;
    // On the heap with automatic deletion on, so the close inside the question is one that really
    // deletes the document.
    auto* doc = new CCountedDataDoc(&deleted);
    doc->AddMember(MakeData("A", {{kDay, kTurnedOn}, {kDay + 2 * kHour, kTurnedOff},
                                  {kDay + kHour, kTurnedOn}}),
                   "q.log");
    CScriptedUiServices ui;
    ui.Answer(IDYES);
    // The witness runs while the box is on the screen. It closes the document and notes whether it
    // was deleted at that very moment, which must not happen, because CheckDataErrors is still
    // running on that object.
    ui.SetWitness([&](const CScriptedUiServices::CShownBox&) {
        doc->OnCloseDocument();
        deletedUnderQuestion = deleted;
    });

    EXPECT_EQ(doc->CheckDataErrors(0, ""), 0);

    EXPECT_FALSE(deletedUnderQuestion);
    // The deletion was put off, not dropped: by the time the call has returned to the test, the
    // document is gone and must not be touched.
    EXPECT_TRUE(deleted);
    EXPECT_EQ(ui.Shown().size(), 1u);
    // Yes would normally write a list, and for a document without a path it would go to the data
    // folder. The empty folder proves that none was written after the close.
    EXPECT_TRUE(std::filesystem::is_empty(m_dataFolder));
}
