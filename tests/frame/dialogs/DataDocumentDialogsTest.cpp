/*
 * Drives a document's commands and checks both the questions they raise and the state they leave
 * behind. A fixture swaps its own dialog provider into the document code for the length of a test.
 * Each test first registers handlers by dialog template id, then calls a command; the handlers run
 * while the command waits in the modal dialog, and they type, click and copy texts out. After the
 * command returns, the test compares records, loads and flags, and looks at the message boxes the
 * scripted UI recorded. Handlers and scripted answers must therefore be in place before the
 * command starts.
 */
#include "frame/dialogs/DataDocumentDialogs.h"

#include "resources/resource.h"
#include "tests/frame/DataDocs.h"
#include "tests/frame/DialogDriver.h"
#include "tests/frame/LocaleItems.h"
#include "tests/support/ScriptedUiServices.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Binary mode keeps line endings untouched, and the stream buffer iterator, unlike formatted
// input, skips no whitespace, so the result matches the file byte for byte. A file that cannot be
// opened yields an empty vector.
std::vector<char> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

// The document's questions go to the real dialogs, which the test answers with clicks.
class InstalledDialogs : public testing::Test
{
protected:
    // The provider is installed while m_previous is being initialised. Members are built in
    // declaration order, so m_dialogs must stay declared ahead of m_previous to exist when its
    // address is handed over.
    InstalledDialogs() : m_previous(SetDataDocumentDialogs(&m_dialogs)) {}
    // The destructor body runs before the members are destroyed, so the old provider is back in
    // place before m_dialogs goes away.
    ~InstalledDialogs() override { SetDataDocumentDialogs(m_previous); }

    // The ASSERT ends this helper and not its caller: after a failed save the failure is recorded,
    // but the test carries on.
    void WriteLogFile(const std::string& path, CLoggerData* data)
    {
        auto doc = SingleDoc("x", data);
        ASSERT_TRUE(doc->SaveToFile(path.c_str()));
    }

    CDataDocumentDialogs m_dialogs;
    IDataDocumentDialogs* m_previous;
    CItemLocale m_locale{CItemLocale::EnUs()};
    // Takes the address of m_locale, so it is declared after it and destroyed before it. The fixed
    // US locale is what makes date texts such as "5/13/2015 11:00:00 AM" comparable on any
    // machine.
    CLocaleInfoScope m_scope{&m_locale};
    CScriptedUiServices m_ui;
    CDialogDriver m_driver;
    CTempDir m_dir;
};

// A.log (3 kW), B.log (no load) and A.log again: B gets a load for the combined file only,
// the second A.log is skipped, and both members are cut to their common range.
TEST_F(InstalledDialogs, CombineAsksThroughTheDialogs)
{
    const LONG elevenAm = kMay13 + 11 * kHour;
    // Records are one minute apart, so a span of n minutes takes n + 1 of them: 241 records cover
    // 240 minutes from 10:00 to 14:00, and the 301 below cover 300 minutes from 11:00 to 16:00.
    // The overlap is 11:00 to 14:00.
    WriteLogFile(m_dir.File("A.log"), MakeData("A1", Minutes(241), 3.0f));    // 10:00 - 14:00
    WriteLogFile(m_dir.File("B.log"), MakeData("B2", Minutes(301, elevenAm)));  // 11:00 - 16:00
    // Taken before the combine, to show afterwards that the load entered for B.log did not reach
    // the file.
    const std::vector<char> bOnDisk = ReadBytes(m_dir.File("B.log"));

    CScriptedUiServices::CFileAnswer answer;
    // The order of the paths decides the order of the questions: B.log raises the missing load
    // before the repeated A.log raises the duplicate.
    answer.paths = {m_dir.File("A.log").c_str(), m_dir.File("B.log").c_str(),
                    m_dir.File("A.log").c_str()};
    m_ui.AnswerFile(answer);
    std::vector<UINT> asked;
    CString noLoadName, duplicateName, rangeStart, rangeEnd;
    // Setting the load from here opens the IDD_KW dialog next, which is why that one needs a
    // handler of its own. Every handler adds its id to asked, so the vector ends up holding the
    // sequence of dialogs.
    m_driver.On(IDD_AGGREGATION_NO_KW, [&](HWND hDlg) {
        asked.push_back(IDD_AGGREGATION_NO_KW);
        noLoadName = CDialogDriver::Text(hDlg, IDC_FILE_NAME);
        CDialogDriver::Click(hDlg, IDC_AGG_SET_LOAD);
    });
    m_driver.On(IDD_KW, [&](HWND hDlg) {
        asked.push_back(IDD_KW);
        CDialogDriver::Type(hDlg, IDC_DATA_TEXT, "2.5");
        CDialogDriver::Click(hDlg, IDOK);
    });
    m_driver.On(IDD_AGGREGATION_DUPLICATE, [&](HWND hDlg) {
        asked.push_back(IDD_AGGREGATION_DUPLICATE);
        duplicateName = CDialogDriver::Text(hDlg, IDC_AGG_DUPLICATE_NAME);
        CDialogDriver::Click(hDlg, IDC_AGG_SKIP_DUPLICATE);
    });
    m_driver.On(IDD_AGGREGATION_RANGE, [&](HWND hDlg) {
        asked.push_back(IDD_AGGREGATION_RANGE);
        rangeStart = CDialogDriver::Text(hDlg, IDC_RANGE_START);
        rangeEnd = CDialogDriver::Text(hDlg, IDC_RANGE_END);
        CDialogDriver::Click(hDlg, IDOK);
    });

    auto doc = MakeDoc();
    int count = 0;
    CString reported;
    ASSERT_TRUE(doc->CombineFiles(count, reported));
    // The range is asked for last, after the questions about single files are settled, and the
    // load and duplicate questions come once each.
    EXPECT_EQ(asked, (std::vector<UINT>{IDD_AGGREGATION_NO_KW, IDD_KW, IDD_AGGREGATION_DUPLICATE,
                                        IDD_AGGREGATION_RANGE}));
    // The dialogs show the bare file name although full paths were chosen.
    EXPECT_EQ(noLoadName, "B.log");
    EXPECT_EQ(duplicateName, "A.log");
    EXPECT_EQ(rangeStart, "5/13/2015 11:00:00 AM");
    EXPECT_EQ(rangeEnd, "5/13/2015 2:00:00 PM");
    // Three paths were picked and one was skipped as a duplicate.
    EXPECT_EQ(count, 2);
    ASSERT_EQ(doc->GetLoggerDataCount(), 2);
    // Record indexes start at 0, so the last record is at the count minus one. A.log loses its
    // first hour and B.log its last two, which leaves both running from 11:00 to 14:00.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        CTimestampTOU first, last;
        ASSERT_TRUE(doc->GetRecord(0, first, i));
        ASSERT_TRUE(doc->GetRecord(doc->GetRecordCount(i) - 1, last, i));
        EXPECT_EQ(first.GetTime().GetTime(), elevenAm);
        EXPECT_EQ(last.GetTime().GetTime(), kMay13 + 14 * kHour);
    }
    EXPECT_FLOAT_EQ(doc->GetConnectedLoadKW(0), 3.0f);
    EXPECT_FLOAT_EQ(doc->GetConnectedLoadKW(1), 2.5f);
    // The 2.5 kW lives in the combined document; the member file keeps its bytes.
    EXPECT_EQ(ReadBytes(m_dir.File("B.log")), bOnDisk);
    EXPECT_TRUE(m_ui.Shown().empty());
}

// The example of extraction through the document's command: 09:30 to 11:30 typed in.
TEST_F(InstalledDialogs, ExtractByDateCommandCutsTheExample)
{
    auto doc = SingleDoc("A.log", MakeData("A123", {{kMay13 + 8 * kHour, kWasOff},
                                                    {kMay13 + 9 * kHour, kTurnedOn},
                                                    {kMay13 + 10 * kHour, kTurnedOff},
                                                    {kMay13 + 11 * kHour, kTurnedOn},
                                                    {kMay13 + 12 * kHour, kTurnedOff}}));
    // Just hours and minutes are typed. The day and the seconds stay as the dialog opened them,
    // and the expected times below depend on that.
    m_driver.On(IDD_EXTRACT_BY_DATE, [](HWND hDlg) {
        CDialogDriver::Type(hDlg, IDC_START_HOUR, "9");
        CDialogDriver::Type(hDlg, IDC_START_MINUTE, "30");
        CDialogDriver::Type(hDlg, IDC_END_HOUR, "11");
        CDialogDriver::Type(hDlg, IDC_END_MINUTE, "30");
        CDialogDriver::Click(hDlg, IDOK);
    });
    // A true result means that the document handled the command, not that anything was extracted;
    // the cancelled extraction in the next test returns true as well.
    ASSERT_TRUE(doc->OnCmdMsg(ID_EXTRACT_BY_DATE, CN_COMMAND, nullptr, nullptr));
    const LONG expectedTimes[] = {kMay13 + 9 * kHour + 30 * kMinute, kMay13 + 10 * kHour,
                                  kMay13 + 11 * kHour, kMay13 + 11 * kHour + 30 * kMinute};
    // The cut falls inside two running periods. At 09:30 the load has been on since 09:00, and at
    // 11:30 since 11:00, so both ends get an added record with the state kWasOn. The real changes
    // at 10:00 and 11:00 are kept between them, which makes four records.
    const BYTE expectedStates[] = {kWasOn, kTurnedOff, kTurnedOn, kWasOn};
    ASSERT_EQ(doc->GetRecordCount(0), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        CTimestampTOU record;
        ASSERT_TRUE(doc->GetRecord(i, record, 0));
        EXPECT_EQ(record.GetTime().GetTime(), expectedTimes[i]);
        EXPECT_EQ(record.GetStateByte(), expectedStates[i]);
    }
    EXPECT_TRUE(doc->IsDataEdited());
    EXPECT_TRUE(m_ui.Shown().empty());
}

// Edits that Cancel discarded leave the document's data unedited.
TEST_F(InstalledDialogs, ExtractByDateCancelledLeavesTheDataUnedited)
{
    auto doc = SingleDoc("A.log", MakeData("A123", Minutes(5)));
    // Queued ahead of the command, because the question comes up while Cancel is being handled.
    m_ui.Answer(IDYES);
    m_driver.On(IDD_EXTRACT_BY_DATE, [](HWND hDlg) {
        // The data starts at 10:00, so minute 01 is a real edit. Without one Cancel has nothing to
        // ask about, as the by-date cases of the next test show.
        CDialogDriver::Type(hDlg, IDC_START_MINUTE, "01");
        CDialogDriver::Click(hDlg, IDCANCEL);
    });
    ASSERT_TRUE(doc->OnCmdMsg(ID_EXTRACT_BY_DATE, CN_COMMAND, nullptr, nullptr));
    EXPECT_FALSE(doc->IsDataEdited());
    EXPECT_EQ(doc->GetRecordCount(0), 5);
    ASSERT_EQ(m_ui.Shown().size(), 1u);
    EXPECT_EQ(m_ui.Shown()[0].text, "Do you want to discard the changes you made?");
}

// A file without records has no range for either extract command: one message says so and
// no dialog opens (the record dialog offered "1 to 0" and refused it, the date dialog sent
// the user to record numbers). One record or two open the dialogs on the file's limits.
TEST_F(InstalledDialogs, ExtractCommandsOnFilesOfNoneOneAndTwoRecords)
{
    struct Case
    {
        const char* name;
        UINT command;
        int records;
        UINT dialog;                               // 0: none opens
        const char* lastRecord;                    // the record dialog's last, as shown
    };
    const Case cases[] = {
        {"no record, by number", ID_EXTRACT_BY_RECORD_NUMBER, 0, 0, nullptr},
        {"no record, by date", ID_EXTRACT_BY_DATE, 0, 0, nullptr},
        {"one record, by number", ID_EXTRACT_BY_RECORD_NUMBER, 1, IDD_EXTRACT_BY_RECORD, "1"},
        {"one record, by date", ID_EXTRACT_BY_DATE, 1, IDD_EXTRACT_BY_DATE, nullptr},
        {"two records, by number", ID_EXTRACT_BY_RECORD_NUMBER, 2, IDD_EXTRACT_BY_RECORD, "2"},
        {"two records, by date", ID_EXTRACT_BY_DATE, 2, IDD_EXTRACT_BY_DATE, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new recorder for each case, so that the count of boxes starts at zero.
        CScriptedUiServices ui;
        auto doc = SingleDoc("A.log", MakeData("A123", Minutes(c.records)));
        std::vector<UINT> opened;
        CString fileLast;
        CString newLast;
        // Both dialogs get a handler in every case, so a command that opens the wrong one, or
        // opens one for an empty file, is noticed through opened. The handlers refer to this
        // pass's locals and are registered anew each time; dialog is captured by value because the
        // loop variable is gone by the time a handler runs.
        for (const UINT dialog : {IDD_EXTRACT_BY_RECORD, IDD_EXTRACT_BY_DATE}) {
            m_driver.On(dialog, [&, dialog](HWND hDlg) {
                opened.push_back(dialog);
                if (dialog == IDD_EXTRACT_BY_RECORD) {
                    fileLast = CDialogDriver::Text(hDlg, IDC_RECORD_FILE_LAST);
                    newLast = CDialogDriver::Text(hDlg, IDC_RECORD_NEW_LAST);
                }
                CDialogDriver::Click(hDlg, IDCANCEL);
            });
        }
        ASSERT_TRUE(doc->OnCmdMsg(c.command, CN_COMMAND, nullptr, nullptr));
        EXPECT_EQ(doc->GetRecordCount(0), c.records);
        EXPECT_FALSE(doc->IsDataEdited());
        const auto shown = ui.Shown();
        if (c.dialog == 0) {
            EXPECT_TRUE(opened.empty());
            EXPECT_EQ(shown.size(), 1u);
            // EXPECT_EQ does not stop the test, so the size is checked again before the first
            // element is touched.
            if (!shown.empty()) {
                EXPECT_EQ(shown[0].text, "The file has no records to extract.");
                EXPECT_EQ(shown[0].nType, UINT(MB_OK));
            }
            continue;
        }
        EXPECT_EQ(opened, std::vector<UINT>{c.dialog});
        EXPECT_TRUE(shown.empty());
        // Set for the by-number cases. The new range opens on the whole file, so its last record
        // equals the file's last.
        if (c.lastRecord != nullptr) {
            EXPECT_EQ(fileLast, c.lastRecord);
            EXPECT_EQ(newLast, c.lastRecord);
        }
    }
}

// The other questions hand back what the dialog ended with.
TEST_F(InstalledDialogs, DocumentCommandsTakeTheDialogsAnswers)
{
    auto doc = SingleDoc("A.log", MakeData("A123", Minutes(500), 1.0f));
    m_driver.On(IDD_DESCRIPTION_LINE, [](HWND hDlg) {
        CDialogDriver::Type(hDlg, IDC_DESCRIPTION_EDIT, "Pump");
        CDialogDriver::Click(hDlg, IDOK);
    });
    ASSERT_TRUE(doc->OnCmdMsg(ID_EDIT_FILE_DESCRIPTION, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(doc->GetDescription(-2), "Pump");

    m_driver.On(IDD_EXTRACT_BY_RECORD, [](HWND hDlg) {
        CDialogDriver::Type(hDlg, IDC_RECORD_NEW_FIRST, "10");
        CDialogDriver::Type(hDlg, IDC_RECORD_NEW_LAST, "20");
        CDialogDriver::Click(hDlg, IDOK);
    });
    ASSERT_TRUE(doc->OnCmdMsg(ID_EXTRACT_BY_RECORD_NUMBER, CN_COMMAND, nullptr, nullptr));
    // Both ends belong to the range: 20 - 10 + 1 = 11 records.
    EXPECT_EQ(doc->GetRecordCount(0), 11);
    EXPECT_TRUE(doc->IsDataEdited());

    m_driver.On(IDD_KW, [](HWND hDlg) {
        CDialogDriver::Type(hDlg, IDC_DATA_TEXT, "4.25");
        CDialogDriver::Click(hDlg, IDOK);
    });
    doc->EditConnectedLoad(0);
    EXPECT_FLOAT_EQ(doc->GetConnectedLoadKW(0), 4.25f);

    m_driver.On(IDD_KWH_COST, [](HWND hDlg) {
        CDialogDriver::Type(hDlg, IDC_DATA_TEXT, "0.12");
        CDialogDriver::Click(hDlg, IDCANCEL);
    });
    // The cost is read first, so the check that Cancel keeps it does not depend on what a new
    // document's cost is.
    const float cost = doc->GetEnergyCost(0);
    doc->EditEnergyCost(0);
    EXPECT_FLOAT_EQ(doc->GetEnergyCost(0), cost);
    EXPECT_TRUE(m_ui.Shown().empty());
}

} // namespace
