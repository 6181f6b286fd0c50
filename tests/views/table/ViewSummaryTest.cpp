#include "views/table/ViewSummary.h"
#include "views/table/ViewSummaryAggregated.h"

#include "services/UserMessages.h"
#include "data/LoggerData.h"
#include "data/LoggerDataDoc.h"
#include "data/RecordTime.h"
#include "data/TimestampTOU.h"
#include "grid/engine/GXControl.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXProperties.h"
#include "grid/engine/GXStyle.h"
#include "resources/resource.h"
#include "tests/support/RecordingDC.h"
#include "tests/support/TempDir.h"
#include "tests/support/UserInput.h"
#include "tests/views/table/A123Fixture.h"
#include "tests/views/table/TableTestSupport.h"

#include "platform/core/GlobalMemory.h"
#include "platform/core/Time.h"
#include "platform/core/TimeZone.h"
#include "platform/ui/framework/CreateContext.h"
#include "platform/ui/window/Clipboard.h"
#include "platform/ui/window/CommonDialogs.h"
#include "platform/ui/window/FrameworkIds.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// Another view of the document, counting the updates it is sent.
class CCountingView : public CView
{
    DECLARE_DYNCREATE(CCountingView)

public:
    std::vector<LPARAM> m_hints;

protected:
    void OnDraw(CDC*) override {}
    void OnUpdate(CView*, LPARAM lHint, CObject*) override { m_hints.push_back(lHint); }
};

IMPLEMENT_DYNCREATE(CCountingView, CView)

namespace {

// Hours from 13 May 2015 00:00 in the loggers' zone.
CTime At(double hours)
{
    const CTime first(2015, 5, 13, 0, 0, 0, -1, TimeZone::Fixed);
    return CTime(first.GetTime() + static_cast<time_t>(hours * 3600.0));
}

// A data set of alternating records: a "Was" record at 0 h (OFF unless firstOn), then
// transitions at the given hours; reset a day before the first record unless given.
struct CDataSpec
{
    std::vector<double> hours;
    float kW = -1.0f;
    bool firstOn = false;
    double resetHours = -24;
};

CLoggerData Records(const CString& serial, const CDataSpec& spec)
{
    CLoggerData data;
    CTimestampTOU first;
    first.Set(At(0), spec.firstOn, FALSE);
    data.GetRecords().Add(first);
    for (std::size_t i = 0; i < spec.hours.size(); ++i) {
        CTimestampTOU record;
        record.Set(At(spec.hours[i]), (i % 2 == 0) != spec.firstOn, TRUE);
        data.GetRecords().Add(record);
    }
    data.SetSerialNumber(serial);
    data.SetResetTime(At(spec.resetHours));
    data.SetConnectedLoadKW(spec.kW);
    data.RecomputeSummary();
    return data;
}

class ViewSummaryTest : public TableViewTest
{
protected:
    CViewSummary* OpenSummary(CLoggerDataDoc* doc, std::vector<int> shown = {0})
    {
        return doc != nullptr ? Open<CViewSummary>(doc, Parameters(doc, std::move(shown)))
                              : nullptr;
    }

    // A cell's text as the table shows it, blanks and all: a blank after a right-aligned
    // figure moves it out of line.
    static std::string Shown(CViewSummary* view, ROWCOL row, ROWCOL col)
    {
        const CGXStyle& style = view->GetComposedStyle(row, col);
        CString text;
        view->GetRegisteredControl(style.GetControl())
            ->GetControlText(text, row, col, nullptr, style);
        return text.GetString();
    }
    static std::pair<std::string, std::string> Row(CViewSummary* view, ROWCOL row)
    {
        return {Shown(view, row, CViewSummary::kValueCol),
                Shown(view, row, CViewSummary::kUnitCol)};
    }
    std::string Formatted(CViewSummary* view, LONGLONG time)
    {
        COleDateTime when;
        RecordTimeToDateTime(time, when);
        CString text;
        view->GetDateTimeFormatter().FormatDateTime(when, text, TRUE);
        return text.GetString();
    }
    // Types text into a cell the way a user does: the cell made current, the keys, Enter.
    static void TypeInto(CViewSummary* view, ROWCOL row, ROWCOL col, const std::string& keys)
    {
        view->SetFocus();
        view->SetCurrentCell(row, col);
        Pump();
        user_input::Type(view->m_hWnd, keys + " Enter");
        Pump();
    }
    static std::string Spaced(const std::string& text)
    {
        std::string keys;
        for (char c : text) {
            if (!keys.empty())
                keys += ' ';
            keys += c == ' ' ? std::string("Space") : std::string(1, c);
        }
        return keys;
    }
};

using Rows = std::vector<std::pair<ROWCOL, std::pair<std::string, std::string>>>;

// Every value worked out by hand from the A123 file: reset 12 May 00:00, records 00:00 Was
// OFF, 08:00 Turned ON, 17:00 Turned OFF; 9.0 h on since reset; 2.0 kW at $0.10 per kWh.
TEST_F(ViewSummaryTest, A123ShowsTheHandDerivedValues)
{
    CViewSummary* view = OpenSummary(A123Doc(A123LoadAndCost()));
    ASSERT_NE(view, nullptr);
    const Rows expected = {
        {CViewSummary::kFileNameRow, {"A123.log", ""}},
        {CViewSummary::kLoggerRow, {"A123", ""}},
        {CViewSummary::kDescriptionRow, {"Desktop test", ""}},
        {CViewSummary::kSinceResetRow, {"41.00", "hrs"}},    // 12 May 00:00 to 13 May 17:00
        {CViewSummary::kOnSinceResetRow, {"9.00", "hrs  (18.0 kWh, $1.80)"}},
        {CViewSummary::kPercentOnSinceResetRow, {"21.95 %", ""}},    // 9 / 41
        {CViewSummary::kLoadRow, {"2.0", "kW"}},    // no blank after it: in line
        {CViewSummary::kCostRow, {"$ 0.10", "per kWh"}},
        {CViewSummary::kElapsedRow, {"17.00", "hrs"}},
        {CViewSummary::kAnnualOnRow,
         {"4638", "hrs  (9275.3 kWh, $927.53)"}},    // 9 / 17 x 8760 = 4637.6
        {CViewSummary::kTurnOnsRow, {"1", ""}},
        {CViewSummary::kPercentOnRow, {"52.94", "%"}},
        {CViewSummary::kOnTimeRow, {"9.00", "hrs  (18.0 kWh, $1.80)"}},
        {CViewSummary::kAverageOnRow, {"9.00", "hrs  (18.0 kWh, $1.80)"}},
        {CViewSummary::kLongestOnRow, {"9.00", "hrs  (18.0 kWh, $1.80)"}},
        {CViewSummary::kShortestOnRow, {"9.00", "hrs  (18.0 kWh, $1.80)"}},
        {CViewSummary::kTurnOffsRow, {"1", ""}},
        {CViewSummary::kPercentOffRow, {"47.06", "%"}},
        {CViewSummary::kOffTimeRow, {"8.00", "hrs"}},
        {CViewSummary::kAverageOffRow, {"8.00", "hrs"}},
        {CViewSummary::kLongestOffRow, {"8.00", "hrs"}},
        {CViewSummary::kShortestOffRow, {"8.00", "hrs"}},
    };
    for (const auto& [row, cells] : expected) {
        SCOPED_TRACE(row);
        EXPECT_EQ(Row(view, row), cells);
    }
    EXPECT_EQ(Shown(view, CViewSummary::kResetRow, CViewSummary::kValueCol),
              Formatted(view, 0x555188D0));
    EXPECT_EQ(Shown(view, CViewSummary::kStartRow, CViewSummary::kValueCol),
              Formatted(view, 0x5552DA50));
    EXPECT_EQ(Shown(view, CViewSummary::kEndRow, CViewSummary::kValueCol),
              Formatted(view, 0x5553C960));
}

TEST_F(ViewSummaryTest, WithoutLoadAndCostNoEnergyIsNamed)
{
    A123Options options;
    options.onTimeSinceReset = 90;
    CViewSummary* view = OpenSummary(A123Doc(options));
    ASSERT_NE(view, nullptr);
    const Rows expected = {
        {CViewSummary::kOnSinceResetRow, {"9.00", "hrs"}},
        {CViewSummary::kLoadRow, {"No Load Defined", " "}},
        {CViewSummary::kCostRow, {"Unknown", ""}},
        {CViewSummary::kAnnualOnRow, {"4638", "hrs"}},
        {CViewSummary::kOnTimeRow, {"9.00", "hrs"}},
    };
    for (const auto& [row, cells] : expected) {
        SCOPED_TRACE(row);
        EXPECT_EQ(Row(view, row), cells);
    }
}

TEST_F(ViewSummaryTest, LabelsNameEveryRow)
{
    CViewSummary* view = OpenSummary(A123Doc({}));
    ASSERT_NE(view, nullptr);
    const std::vector<std::pair<ROWCOL, std::string>> labels = {
        {CViewSummary::kFileNameRow, "Data File Name:"},
        {CViewSummary::kPercentOnSinceResetRow, "Percent On Since Reset:"},
        {8, ""},
        {CViewSummary::kLoadRow, "Connected Load:"},
        {CViewSummary::kAnnualOnRow, "Estimated Annual Hours On:"},
        {16, ""},
        {CViewSummary::kShortestOffRow, "Shortest Off-Time:"},
    };
    for (const auto& [row, label] : labels)
        EXPECT_EQ(Shown(view, row, CViewSummary::kLabelCol), label) << row;
    EXPECT_EQ(view->GetRowCount(), 29u);
    EXPECT_EQ(view->GetColCount(), 4u);
    CString out = "x";
    view->GetRowLabel(29, out);
    EXPECT_TRUE(out.IsEmpty());
    view->GetRowLabel(-1, out);
    EXPECT_TRUE(out.IsEmpty());
}

// Typed into the Connected Load cell: the document takes the load, the cell shows what was
// typed with as many decimals, in line with the figures above and below it; the data counts
// as edited and the title says so. Undo takes the document back with the cell.
TEST_F(ViewSummaryTest, TypingTheLoadReachesTheDocumentAndUndoTakesItBack)
{
    CLoggerDataDoc* doc = A123Doc(A123LoadAndCost());
    ASSERT_NE(doc, nullptr);
    doc->SetTitle("A123.log");
    CViewSummary* view = OpenSummary(doc);
    ASSERT_NE(view, nullptr);
    // Building the table, widths and all, is no step to take back.
    EXPECT_TRUE(view->GetParam()->GetUndoList().IsEmpty());

    TypeInto(view, CViewSummary::kLoadRow, CViewSummary::kValueCol, Spaced("2.125"));
    EXPECT_EQ(view->GetParam()->GetUndoList().GetCount(), 1);
    EXPECT_FLOAT_EQ(doc->GetConnectedLoadKW(0), 2.125f);
    EXPECT_EQ(Shown(view, CViewSummary::kLoadRow, CViewSummary::kValueCol), "2.125");
    EXPECT_EQ(Shown(view, CViewSummary::kOnSinceResetRow, CViewSummary::kUnitCol),
              "hrs  (19.1 kWh, $1.91)");
    EXPECT_TRUE(doc->IsDataEdited());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->GetTitle(), "A123.log (*modified*)");

    TypeInto(view, CViewSummary::kLoadRow, CViewSummary::kValueCol, "3");
    EXPECT_FLOAT_EQ(doc->GetConnectedLoadKW(0), 3.0f);
    EXPECT_EQ(Shown(view, CViewSummary::kLoadRow, CViewSummary::kValueCol), "3.0");

    view->SendMessage(WM_COMMAND, ID_EDIT_UNDO, 0);
    Pump();
    EXPECT_FLOAT_EQ(doc->GetConnectedLoadKW(0), 2.125f);
    EXPECT_EQ(Shown(view, CViewSummary::kLoadRow, CViewSummary::kValueCol), "2.125");

    view->SendMessage(WM_COMMAND, ID_EDIT_REDO, 0);
    Pump();
    EXPECT_FLOAT_EQ(doc->GetConnectedLoadKW(0), 3.0f);
    EXPECT_EQ(Shown(view, CViewSummary::kLoadRow, CViewSummary::kValueCol), "3.0");
}

} // namespace

namespace {

// The words a value that cannot be formed shows, and the percentages of nothing.
TEST_F(ViewSummaryTest, ValuesThatCannotBeFormedShowWords)
{
    struct Case
    {
        const char* name;
        CDataSpec spec;
        Rows rows;
    };
    const Case cases[] = {
        // ON for 18 seconds: under a hundredth of an hour.
        {"ShortestOnUnderAHundredth",
         {{1, 1.005}},
         {{CViewSummary::kShortestOnRow, {"< 0.01", "hrs"}}}},
        // Reset at the last record: no hours since the reset to take a percentage of.
        {"NoHoursSinceReset",
         {{1, 2}, -1.0f, false, 2},
         {{CViewSummary::kSinceResetRow, {"0.00", "hrs"}},
          {CViewSummary::kPercentOnSinceResetRow, {"0.00 %", ""}}}},
        // Never turned off: there is no average off-time to divide out.
        {"NoTurnOff",
         {{1}, -1.0f, true},
         {{CViewSummary::kTurnOffsRow, {"0", ""}},
          {CViewSummary::kAverageOffRow, {"none", ""}}}},
        // Every record at one moment: no hours, so no share of them either.
        {"NoHours",
         {{0, 0}},
         {{CViewSummary::kElapsedRow, {"0.00", "hrs"}},
          {CViewSummary::kAnnualOnRow, {"Unknown", ""}},
          {CViewSummary::kPercentOnRow, {"0.00", "%"}},
          {CViewSummary::kPercentOffRow, {"0.00", "%"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* doc = new CLoggerDataDoc;
        doc->SetLoggerData(Records("S1", c.spec));
        CViewSummary* view = OpenSummary(doc);
        ASSERT_NE(view, nullptr);
        for (const auto& [row, cells] : c.rows) {
            SCOPED_TRACE(row);
            EXPECT_EQ(Row(view, row), cells);
        }
        CloseView();
    }
}

// The summary as the file's header gives it: OFF time without a counted turn-off has no
// average, not an endless one, and "none" takes no unit.
TEST_F(ViewSummaryTest, OffTimeWithoutTurnOffsHasNoAverage)
{
    CViewSummary* view = OpenSummary(A123Doc({}, [](std::vector<BYTE>& bytes) {
        WriteU16LE(bytes.data() + 88, 0);    // OFF periods
    }));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Row(view, CViewSummary::kTurnOffsRow),
              (std::pair<std::string, std::string>{"0", ""}));
    EXPECT_EQ(Row(view, CViewSummary::kOffTimeRow),
              (std::pair<std::string, std::string>{"8.00", "hrs"}));
    EXPECT_EQ(Row(view, CViewSummary::kAverageOffRow),
              (std::pair<std::string, std::string>{"none", ""}));
}

// Too few records to summarise: the table stays as it was (empty at first), and no warning.
// The ".log" image of a logger read with no record: the 122-byte header (serial number at 0,
// description at 11, record count 0 at 70, reset time at 72, version 103 at 76, the summary's
// times 0) and the 70-byte extension (no load, -1.0 kW at 14; on-time since reset 15 tenths
// at 18), 192 bytes in all, as a retrieval of no record saves it.
std::string WriteEmptyLogFile(const CTempDir& dir)
{
    unsigned char bytes[192] = {};
    std::memcpy(bytes, "SIMB01", 6);
    std::memcpy(bytes + 11, "Cooler 3", 8);
    const auto put32 = [&](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    put32(72, 694242000u);                         // 1 January 1992 00:00 in the loggers' zone
    bytes[76] = 103;
    put32(122 + 14, 0xBF800000u);                  // -1.0f
    put32(122 + 18, 15u);
    const std::string path = dir.File("SIMB01.log");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes), 192);
    return path;
}

// A data set too short for the Summary's figures still shows what the file holds: its name,
// serial number, description, the logger's reset and on-time since it, load and cost. Where a
// figure needs data the file lacks its cell is blank: no record gives no time since the reset
// (a negative time before) and no data span, and too few records give no statistics. A reset
// after the last record gives no time since it either. The same file opened twice shows the
// same table, and no box comes up.
TEST_F(ViewSummaryTest, FiguresTheDataCannotGiveAreBlank)
{
    CTempDir dir;
    const std::string emptyFile = WriteEmptyLogFile(dir);
    struct Case
    {
        const char* name;
        std::function<CLoggerDataDoc*()> make;
        const char* serial;
        bool sinceReset;                           // rows 5 and 7
        bool span;                                 // rows 12 and 13
        bool figures;                              // rows 14 to 29
    };
    const auto opened = [&]() -> CLoggerDataDoc* {
        auto* doc = new CLoggerDataDoc;
        if (!doc->OnOpenDocument(emptyFile.c_str())) {
            delete doc;
            return nullptr;
        }
        return doc;
    };
    const auto made = [](CLoggerData data) {
        return [data]() {
            auto* doc = new CLoggerDataDoc;
            doc->SetLoggerData(data);
            return doc;
        };
    };
    const Case cases[] = {
        {"a file of no record", opened, "SIMB01", false, false, false},
        {"the same file opened again", opened, "SIMB01", false, false, false},
        {"one record", made(Records("S1", {{}})), "S1", true, true, false},
        {"a reset after the last record", made(Records("S2", {{1, 2}, 2.0f, false, 48})), "S2",
         false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CViewSummary* view = OpenSummary(c.make());
        ASSERT_NE(view, nullptr);
        EXPECT_NE(Shown(view, CViewSummary::kFileNameRow, CViewSummary::kValueCol), "");
        EXPECT_EQ(Shown(view, CViewSummary::kLoggerRow, CViewSummary::kValueCol), c.serial);
        EXPECT_NE(Shown(view, CViewSummary::kResetRow, CViewSummary::kValueCol), "");
        EXPECT_NE(Shown(view, CViewSummary::kOnSinceResetRow, CViewSummary::kValueCol), "");
        EXPECT_NE(Shown(view, CViewSummary::kCostRow, CViewSummary::kValueCol), "");
        EXPECT_NE(Shown(view, CViewSummary::kLoadRow, CViewSummary::kValueCol), "");
        for (ROWCOL row : {CViewSummary::kSinceResetRow, CViewSummary::kPercentOnSinceResetRow})
            EXPECT_EQ(Shown(view, row, CViewSummary::kValueCol) != "", c.sinceReset) << row;
        for (ROWCOL row : {CViewSummary::kStartRow, CViewSummary::kEndRow})
            EXPECT_EQ(Shown(view, row, CViewSummary::kValueCol) != "", c.span) << row;
        for (ROWCOL row = CViewSummary::kElapsedRow; row <= CViewSummary::kShortestOffRow;
             ++row) {
            if (row == 16 || row == 23)
                continue;                          // rows without a label
            EXPECT_EQ(Shown(view, row, CViewSummary::kValueCol) != "", c.figures) << row;
        }
        for (ROWCOL row = CViewSummary::kResetRow; row <= CViewSummary::kShortestOffRow; ++row)
            EXPECT_EQ(Shown(view, row, CViewSummary::kValueCol).find('-'), std::string::npos)
                << row;
        CloseView();
    }
    EXPECT_TRUE(m_ui.Shown().empty());
}

TEST_F(ViewSummaryTest, InconsistentDataIsExplained)
{
    CViewSummary* view = OpenSummary(A123Doc({}));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->SendMessage(UM_DATA_INCONSISTENT, 0, 0), 0);
    ASSERT_EQ(m_ui.Shown().size(), 1u);
    EXPECT_EQ(m_ui.Shown()[0].text,
              "Inconsistent file data or number of records too small \nto  process. Time Series "
              "period may be longer than\ndata. Cannot perform requested operation!");
    EXPECT_EQ(m_ui.Shown()[0].nType & MB_ICONMASK, MB_ICONEXCLAMATION);
}

// The data's first and last record are shown, never edited: typing there changes nothing.
TEST_F(ViewSummaryTest, DataStartAndEndCannotBeEdited)
{
    CLoggerDataDoc* doc = A123Doc(A123LoadAndCost());
    CViewSummary* view = OpenSummary(doc);
    ASSERT_NE(view, nullptr);
    for (ROWCOL row : {CViewSummary::kStartRow, CViewSummary::kEndRow}) {
        SCOPED_TRACE(row);
        const std::string shown = Shown(view, row, CViewSummary::kValueCol);
        TypeInto(view, row, CViewSummary::kValueCol, "1");
        EXPECT_EQ(Shown(view, row, CViewSummary::kValueCol), shown);
        EXPECT_EQ(view->GetComposedStyle(row, CViewSummary::kValueCol).GetHorizontalAlignment(),
                  0u);    // left
    }
    EXPECT_FALSE(doc->IsDataEdited());
}

// One member of a combined file shown alone: every value is that member's own, its records are
// the ones checked, and an edit goes to it.
TEST_F(ViewSummaryTest, AMemberShownAloneIsSummarisedOnItsOwn)
{
    CLoggerData quiet = Records("Q0", {{1, 2}, 1.0f});
    // Reset 10 h before its first record; ON 5 to 10 h; then ON twice over, a record error.
    CLoggerData busy = Records("B1", {{5, 10, 11, 12}, 1.5f, false, -10});
    busy.GetRecords().ElementAt(4).Set(At(12), TRUE, TRUE);
    busy.RecomputeSummary();
    busy.SetOnTimeSinceReset(40);
    CLoggerDataDoc* doc = CombinedDoc({quiet, busy});
    CViewSummary* view = OpenSummary(doc, {1});
    ASSERT_NE(view, nullptr);

    const LONGLONG first = At(0).GetTime();
    EXPECT_EQ(Shown(view, CViewSummary::kResetRow, CViewSummary::kValueCol),
              Formatted(view, first - 10 * 3600));
    EXPECT_EQ(Row(view, CViewSummary::kSinceResetRow),
              (std::pair<std::string, std::string>{"22.00", "hrs"}));
    EXPECT_EQ(Row(view, CViewSummary::kPercentOnSinceResetRow).first, "18.18 %");    // 4 of 22 h
    EXPECT_EQ(Shown(view, CViewSummary::kStartRow, CViewSummary::kValueCol),
              Formatted(view, first));
    EXPECT_EQ(Shown(view, CViewSummary::kEndRow, CViewSummary::kValueCol),
              Formatted(view, first + 12 * 3600));
    EXPECT_EQ(Row(view, CViewSummary::kElapsedRow),
              (std::pair<std::string, std::string>{"12.00", "hrs"}));
    EXPECT_EQ(Row(view, CViewSummary::kLoadRow),
              (std::pair<std::string, std::string>{"1.5", "kW"}));
    ASSERT_EQ(m_ui.Shown().size(), 1u);
    EXPECT_EQ(m_ui.Shown()[0].text.Left(19), "File: member1.log\n\n");

    TypeInto(view, CViewSummary::kLoadRow, CViewSummary::kValueCol, Spaced("2.5"));
    EXPECT_FLOAT_EQ(doc->GetConnectedLoadKW(1), 2.5f);
    EXPECT_FLOAT_EQ(doc->GetConnectedLoadKW(0), 1.0f);
    EXPECT_EQ(Shown(view, CViewSummary::kLoadRow, CViewSummary::kValueCol), "2.5");
}

// A load that is no number is refused, typed or pasted: the document keeps its load and the
// data stays unedited.
TEST_F(ViewSummaryTest, ALoadThatIsNoNumberIsRefused)
{
    CLoggerDataDoc* doc = A123Doc(A123LoadAndCost());
    CViewSummary* view = OpenSummary(doc);
    ASSERT_NE(view, nullptr);
    TypeInto(view, CViewSummary::kLoadRow, CViewSummary::kValueCol, Spaced("2x"));
    ASSERT_EQ(m_ui.Shown().size(), 1u);
    EXPECT_EQ(m_ui.Shown()[0].text, "Please enter a number.");
    EXPECT_FLOAT_EQ(doc->GetConnectedLoadKW(0), 2.0f);
    user_input::Type(view->m_hWnd, "Esc");
    Pump();
    EXPECT_EQ(Shown(view, CViewSummary::kLoadRow, CViewSummary::kValueCol), "2.0");

    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    const char pasted[] = "kW?";
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof pasted);
    std::memcpy(GlobalLock(block), pasted, sizeof pasted);
    GlobalUnlock(block);
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
    view->SetCurrentCell(CViewSummary::kLoadRow, CViewSummary::kValueCol);
    view->SendMessage(WM_COMMAND, ID_EDIT_PASTE, 0);
    Pump();
    EXPECT_FLOAT_EQ(doc->GetConnectedLoadKW(0), 2.0f);
    EXPECT_EQ(Shown(view, CViewSummary::kLoadRow, CViewSummary::kValueCol), "2.0");
    EXPECT_FALSE(doc->IsDataEdited());
    EXPECT_EQ(m_ui.Shown().size(), 1u);
}

TEST_F(ViewSummaryTest, TypingTheDescriptionReachesTheDocument)
{
    CLoggerDataDoc* doc = A123Doc({});
    CViewSummary* view = OpenSummary(doc);
    ASSERT_NE(view, nullptr);
    TypeInto(view, CViewSummary::kDescriptionRow, CViewSummary::kValueCol, Spaced("pump 2"));
    EXPECT_EQ(doc->GetDescription(0), "pump 2");
    EXPECT_EQ(Shown(view, CViewSummary::kDescriptionRow, CViewSummary::kValueCol), "pump 2");
    EXPECT_TRUE(doc->IsDataEdited());
    EXPECT_FALSE(doc->IsModified());
}

// The description cell holds what the data file keeps, 40 bytes of its written form: a
// longer description than the old 20-character cell shows and is stored whole, typing stops
// at 40 characters, and 25 characters of two bytes (outside Windows-1252) keep 20. A paste,
// which the grid cuts to 40 bytes inside a character, keeps the whole characters before it.
TEST_F(ViewSummaryTest, TheDescriptionCellHoldsWhatTheFileKeeps)
{
    CLoggerDataDoc* doc = A123Doc({});
    ASSERT_NE(doc, nullptr);
    doc->SetDescription("Walk-in cooler compressor", 0);
    doc->SetTitle("A123.log");
    CViewSummary* view = OpenSummary(doc);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Shown(view, CViewSummary::kDescriptionRow, CViewSummary::kValueCol),
              "Walk-in cooler compressor");

    const std::string forty = "freezer 2 north wall compressor and fans";
    ASSERT_EQ(forty.size(), 40u);
    TypeInto(view, CViewSummary::kDescriptionRow, CViewSummary::kValueCol, Spaced(forty + "x"));
    EXPECT_EQ(doc->GetDescription(0), forty.c_str());
    EXPECT_EQ(Shown(view, CViewSummary::kDescriptionRow, CViewSummary::kValueCol), forty);
    EXPECT_EQ(doc->GetTitle(), "A123.log (*modified*)");

    std::string omegas;
    for (int i = 0; i < 25; ++i)
        omegas += "\u03A9";
    view->SetFocus();
    view->SetCurrentCell(CViewSummary::kDescriptionRow, CViewSummary::kValueCol);
    Pump();
    CGXControl* control = view->GetCurrentCellControl();
    ASSERT_NE(control, nullptr);
    control->SetCurrentText(omegas.c_str());
    user_input::Type(view->m_hWnd, "Enter");
    Pump();
    EXPECT_EQ(doc->GetDescription(0), omegas.substr(0, 40).c_str());
    EXPECT_EQ(Shown(view, CViewSummary::kDescriptionRow, CViewSummary::kValueCol),
              omegas.substr(0, 40));

    std::string umlauts = "a";
    for (int i = 0; i < 25; ++i)
        umlauts += "\u00E4";
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, umlauts.size() + 1);
    std::memcpy(GlobalLock(block), umlauts.c_str(), umlauts.size() + 1);
    GlobalUnlock(block);
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
    view->SetCurrentCell(CViewSummary::kDescriptionRow, CViewSummary::kValueCol);
    view->SendMessage(WM_COMMAND, ID_EDIT_PASTE, 0);
    Pump();
    EXPECT_EQ(doc->GetDescription(0), umlauts.substr(0, 39).c_str());
    EXPECT_EQ(Shown(view, CViewSummary::kDescriptionRow, CViewSummary::kValueCol),
              umlauts.substr(0, 39));
}

// What the document changes elsewhere shows at once; an older edit of the table can then no
// longer be undone over it.
TEST_F(ViewSummaryTest, ChangesMadeElsewhereShowAndEndTheUndoSteps)
{
    CLoggerDataDoc* doc = A123Doc(A123LoadAndCost());
    CViewSummary* view = OpenSummary(doc);
    ASSERT_NE(view, nullptr);
    TypeInto(view, CViewSummary::kLoadRow, CViewSummary::kValueCol, "3");
    ASSERT_FLOAT_EQ(doc->GetConnectedLoadKW(0), 3.0f);

    doc->SetEnergyCost(0.2f, 0);
    EXPECT_EQ(Row(view, CViewSummary::kCostRow),
              (std::pair<std::string, std::string>{"$ 0.20", "per kWh"}));
    EXPECT_EQ(Shown(view, CViewSummary::kOnSinceResetRow, CViewSummary::kUnitCol),
              "hrs  (27.0 kWh, $5.40)");
    doc->SetDescription("Elsewhere", 0);
    EXPECT_EQ(Shown(view, CViewSummary::kDescriptionRow, CViewSummary::kValueCol), "Elsewhere");
    doc->SetSingleFileName("Renamed.log");
    doc->UpdateAllViews(nullptr, HINT_TITLE_CHANGED);
    EXPECT_EQ(Shown(view, CViewSummary::kFileNameRow, CViewSummary::kValueCol), "Renamed.log");

    view->SendMessage(WM_COMMAND, ID_EDIT_UNDO, 0);
    Pump();
    EXPECT_FLOAT_EQ(doc->GetConnectedLoadKW(0), 3.0f);
    EXPECT_EQ(Shown(view, CViewSummary::kLoadRow, CViewSummary::kValueCol), "3.0");
}

// Two Summaries of one document and a third view: a change ends with both summaries showing
// it.
TEST_F(ViewSummaryTest, TwoSummariesOfOneDocumentBothFollowIt)
{
    CLoggerDataDoc* doc = A123Doc(A123LoadAndCost());
    CViewSummary* first = OpenSummary(doc);
    ASSERT_NE(first, nullptr);
    CCreateContext context;
    context.m_pCurrentDoc = doc;
    context.m_pNewViewClass = RUNTIME_CLASS(CViewSummary);
    auto* frame = new CViewHostFrame;
    ASSERT_TRUE(frame->Create(nullptr, "Second", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                              CRect(0, 0, 640, 480), nullptr, nullptr, 0, &context));
    auto* second =
        dynamic_cast<CViewSummary*>(frame->GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE));
    ASSERT_NE(second, nullptr);
    CParametersForView parameters = Parameters(doc, {0});
    second->SendMessage(UM_PARAMETERS_CHANGED, reinterpret_cast<WPARAM>(&parameters), 0);
    frame->InitialUpdateFrame(doc, TRUE);
    auto* countingFrame = new CViewHostFrame;
    context.m_pNewViewClass = RUNTIME_CLASS(CCountingView);
    ASSERT_TRUE(countingFrame->Create(nullptr, "Counting", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                      CRect(0, 0, 320, 240), nullptr, nullptr, 0, &context));
    auto* counting =
        dynamic_cast<CCountingView*>(countingFrame->GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE));
    ASSERT_NE(counting, nullptr);
    counting->m_hints.clear();

    doc->SetEnergyCost(0.2f, 0);
    for (CViewSummary* view : {first, second})
        EXPECT_EQ(Row(view, CViewSummary::kCostRow),
                  (std::pair<std::string, std::string>{"$ 0.20", "per kWh"}));
    // The summaries' fills are nothing for the document's other views: they hear of the
    // change once.
    EXPECT_EQ(counting->m_hints, (std::vector<LPARAM>{HINT_LOAD_COST_CHANGED}));
    TypeInto(second, CViewSummary::kLoadRow, CViewSummary::kValueCol, "4");
    for (CViewSummary* view : {first, second})
        EXPECT_EQ(Shown(view, CViewSummary::kOnSinceResetRow, CViewSummary::kUnitCol),
                  "hrs  (36.0 kWh, $7.20)");
    countingFrame->DestroyWindow();
    frame->DestroyWindow();
    Pump();
}

// A new selection of members fills the table again; the same one leaves it alone.
TEST_F(ViewSummaryTest, OnlyAnotherSelectionFillsTheTableAgain)
{
    CLoggerDataDoc* doc = CombinedDoc({Records("S0", {{1, 2}}), Records("S1", {{1, 2}})});
    CViewSummary* view = OpenSummary(doc, {0});
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(Shown(view, CViewSummary::kLoggerRow, CViewSummary::kValueCol), "S0");
    doc->GetLoggerData(0)->SetSerialNumber("changed quietly");
    for (const auto& [shown, serial] : std::vector<std::pair<int, std::string>>{
             {0, "S0"}, {1, "S1"}, {1, "S1"}}) {
        CParametersForView parameters = Parameters(doc, {shown});
        EXPECT_EQ(view->SendMessage(UM_PARAMETERS_CHANGED,
                                    reinterpret_cast<WPARAM>(&parameters), 0),
                  0);
        EXPECT_EQ(Shown(view, CViewSummary::kLoggerRow, CViewSummary::kValueCol), serial) << shown;
    }
}

// The Summary writes no CSV: Save As offers none, and a ".csv" name there makes no file and
// says nothing. Any other name saves the data file.
TEST_F(ViewSummaryTest, SaveAsOffersNoCsv)
{
    CViewSummary* view = OpenSummary(A123Doc({}));
    ASSERT_NE(view, nullptr);
    for (const char* name : {"table.csv", "copy.log"}) {
        SCOPED_TRACE(name);
        CScriptedUiServices::CFileAnswer answer;
        answer.paths.push_back(m_folder.File(name).c_str());
        m_ui.AnswerFile(answer);
        view->SendMessage(WM_COMMAND, ID_FILE_SAVE_AS, 0);
        // Held here: FileDialogs() returns a copy, and a loop over the filters of its
        // temporary read them after it was freed.
        const std::vector<CScriptedUiServices::CShownFileDialog> dialogs = m_ui.FileDialogs();
        ASSERT_FALSE(dialogs.empty());
        std::vector<std::string> filters;
        for (const CFileFilter& filter : dialogs.back().filters)
            filters.emplace_back(filter.patterns.GetString());
        EXPECT_EQ(filters, (std::vector<std::string>{"*.log", "*.*"}));
        EXPECT_TRUE(m_ui.Shown().empty());
    }
    EXPECT_FALSE(std::filesystem::exists(m_folder.File("table.csv")));
    EXPECT_TRUE(std::filesystem::exists(m_folder.File("copy.log")));
}

// Edit > Copy takes the texts as the table shows them, tab-separated, CR LF line ends.
TEST_F(ViewSummaryTest, CopyTakesTheShownTexts)
{
    CViewSummary* view = OpenSummary(A123Doc(A123LoadAndCost()));
    ASSERT_NE(view, nullptr);
    view->SetSelection(CGXRange().SetWholeRows(CViewSummary::kSinceResetRow,
                                               CViewSummary::kPercentOnSinceResetRow));
    view->SendMessage(WM_COMMAND, ID_EDIT_COPY, 0);
    ASSERT_TRUE(OpenClipboard(nullptr));
    std::string text;
    if (HANDLE block = GetClipboardData(CF_TEXT)) {
        text.assign(static_cast<const char*>(GlobalLock(block)));
        GlobalUnlock(block);
    }
    CloseClipboard();
    EXPECT_EQ(text, "Elapsed Time Since Reset:\t\t41.00\thrs\r\n"
                    "On-Time Since Reset:\t\t9.00\thrs  (18.0 kWh, $1.80)\r\n"
                    "Percent On Since Reset:\t\t21.95 %\t\r\n");
}

// Drawn once the layout timer has run: labels, values and units as the table shows them.
TEST_F(ViewSummaryTest, TheTableDrawsItsTexts)
{
    CViewSummary* view = OpenSummary(A123Doc(A123LoadAndCost()));
    ASSERT_NE(view, nullptr);
    m_clock.Advance(CViewGrid::kLayoutTimerMs);
    Pump();
    ASSERT_FALSE(view->GetParam()->m_bLockUpdate);
    CRecordingDC dc(1280, 800);
    view->OnDraw(&dc);
    std::string drawn;
    for (const std::string& line : dc.Log())
        drawn += line + "\n";
    for (const char* text : {"\"Elapsed Time Since Reset:\"", "\"41.00\"", "\"21.95 %\"",
                             "\"hrs  (9275.3 kWh, $927.53)\"", "\"A123.log\"", "\"No Load"}) {
        if (std::string(text) == "\"No Load")
            EXPECT_EQ(drawn.find(text), std::string::npos);
        else
            EXPECT_NE(drawn.find(text), std::string::npos) << text;
    }
}

} // namespace

namespace {

class ViewSummaryAggregatedTest : public ViewSummaryTest
{
protected:
    CViewSummaryAggregated* OpenAggregated(CLoggerDataDoc* doc, std::vector<int> shown = {-1})
    {
        return Open<CViewSummaryAggregated>(doc, Parameters(doc, std::move(shown)));
    }
};

// Two members ON together: 1.5 kW from 1 h to 5 h, 2 kW from 3 h to 8 h.
std::vector<CLoggerData> Overlapping()
{
    return {Records("P0", {{1, 5, 9}, 1.5f}), Records("P1", {{3, 8, 9}, 2.0f})};
}

TEST_F(ViewSummaryAggregatedTest, SummedLoadsAndTheirPeaks)
{
    CViewSummaryAggregated* view = OpenAggregated(CombinedDoc(Overlapping()));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetRowCount(), 24u);
    const LONGLONG first = At(0).GetTime();
    const Rows expected = {
        {CViewSummaryAggregated::kIncludedFilesRow, {"member1.log, member0.log", ""}},
        {CViewSummaryAggregated::kLoadRow, {"3.5", "kW"}},
        {CViewSummaryAggregated::kElapsedRow, {"9.00", "hrs"}},
        {CViewSummaryAggregated::kCyclesRow, {"2", ""}},
        {CViewSummaryAggregated::kPeakLoadRow,
         {"3.50", "kW   (5/13/2015  3:00:00 AM)"}},    // both ON
        {CViewSummaryAggregated::kPeak15MinuteLoadRow, {"3.50", "kW   (5/13/2015  3:00:00 AM)"}},
        {CViewSummaryAggregated::kTurnOnsRow, {"2", ""}},
        {CViewSummaryAggregated::kPercentOnRow, {"50.0", "%"}},    // 9 of 18 member hours
        {CViewSummaryAggregated::kOnTimeRow, {"9.00", "hrs  (16.0 kWh)"}},    // 4 h x 1.5 + 5 h x 2
        {CViewSummaryAggregated::kAverageOnRow, {"4.50", "hrs  (8.0 kWh)"}},
        {CViewSummaryAggregated::kLongestOnRow, {"5.00", "hrs  (10.0 kWh)"}},
        {CViewSummaryAggregated::kShortestOnRow, {"4.00", "hrs  (6.0 kWh)"}},
        {CViewSummaryAggregated::kTurnOffsRow, {"4", ""}},
        {CViewSummaryAggregated::kPercentOffRow, {"50.0", "%"}},
        {CViewSummaryAggregated::kOffTimeRow, {"9.00", "hrs"}},
        {CViewSummaryAggregated::kAverageOffRow, {"2.25", "hrs"}},
        {CViewSummaryAggregated::kLongestOffRow, {"4.00", "hrs"}},
        {CViewSummaryAggregated::kShortestOffRow, {"1.00", "hrs"}},
    };
    for (const auto& [row, cells] : expected) {
        SCOPED_TRACE(row);
        EXPECT_EQ(Row(view, row), cells);
    }
    EXPECT_EQ(Shown(view, CViewSummaryAggregated::kStartRow, CViewSummary::kValueCol),
              Formatted(view, first));
    EXPECT_EQ(Shown(view, CViewSummaryAggregated::kEndRow, CViewSummary::kValueCol),
              Formatted(view, first + 9 * 3600));
    for (const auto &[row, label] : std::vector<std::pair<ROWCOL, std::string>>{
             {CViewSummaryAggregated::kIncludedFilesRow, "Included Files:"},
             {CViewSummaryAggregated::kCyclesRow, "Number of Cycles:"},
             {11, ""},
             {18, ""},
             {CViewSummaryAggregated::kAverageOffRow, "Average of All Off Times:"},
             {CViewSummaryAggregated::kShortestOffRow, "Shortest Off-Time:"}}) {
        EXPECT_EQ(Shown(view, row, CViewSummary::kLabelCol), label) << row;
    }
    // The names and the dates span both columns; nothing in the table is editable.
    for (ROWCOL row = 1; row <= 24; ++row) {
        CGXRange covered;
        EXPECT_EQ(view->GetCoveredRange(row, CViewSummary::kValueCol, covered) != nullptr,
                  row <= CViewSummaryAggregated::kEndRow)
            << row;
        EXPECT_NE(view->GetComposedStyle(row, CViewSummary::kValueCol).GetControl(),
                  kGXControlMaskEdit)
            << row;
    }
}

// The combined file is named as everywhere else: its file name, without its folder, whether it
// was just saved or opened; the members keep their own names through the save.
TEST_F(ViewSummaryAggregatedTest, TheFileIsNamedWithoutItsFolder)
{
    const Rows unsaved = {{CViewSummaryAggregated::kFileNameRow, {"unsaved", ""}},
                          {CViewSummaryAggregated::kIncludedFilesRow,
                           {"member1.log, member0.log", ""}}};
    const Rows saved = {{CViewSummaryAggregated::kFileNameRow, {"COMB.log", ""}},
                        {CViewSummaryAggregated::kIncludedFilesRow,
                         {"member1.log, member0.log", ""}}};
    const std::string path = m_folder.File("COMB.log");

    CLoggerDataDoc* doc = CombinedDoc(Overlapping());
    CViewSummaryAggregated* view = OpenAggregated(doc);
    ASSERT_NE(view, nullptr);
    for (const auto& [row, cells] : unsaved)
        EXPECT_EQ(Row(view, row), cells) << "new, row " << row;
    ASSERT_TRUE(doc->SaveToFile(path.c_str()));
    Pump();
    for (const auto& [row, cells] : saved)
        EXPECT_EQ(Row(view, row), cells) << "saved, row " << row;
    // A member chosen in the tree and then the whole file again: the table is filled anew.
    for (const std::vector<int>& shown : {std::vector<int>{1}, std::vector<int>{-1}}) {
        CParametersForView parameters = Parameters(doc, shown);
        view->SendMessage(UM_PARAMETERS_CHANGED, reinterpret_cast<WPARAM>(&parameters), 0);
        Pump();
    }
    for (const auto& [row, cells] : saved)
        EXPECT_EQ(Row(view, row), cells) << "filled again, row " << row;
    CloseView();

    auto* opened = new CLoggerDataDoc;
    ASSERT_TRUE(opened->OnOpenDocument(path.c_str()));
    ASSERT_STREQ(opened->GetPathName().GetString(), path.c_str());
    view = OpenAggregated(opened);
    ASSERT_NE(view, nullptr);
    for (const auto& [row, cells] : saved)
        EXPECT_EQ(Row(view, row), cells) << "opened, row " << row;
}

// Combined files cut to a shared range of 2:00 to 3:00 AM, as combining cuts them. Member F
// (2 kW) is OFF throughout and turns ON at the range's last instant, a period the cut leaves
// no length; member M (1.6 kW) has 0, 1 or 2 ON periods in the range. Only periods of some
// length count: the shortest is never below the longest, a state without a period shows
// "none", and a peak needs time on.
TEST_F(ViewSummaryAggregatedTest, ARangeCountsOnlyThePeriodsItHolds)
{
    struct Case
    {
        const char* name;
        std::vector<double> m;    // M's transitions in hours, from OFF at 0
        Rows rows;
    };
    using C = CViewSummaryAggregated;
    const Case cases[] = {
        {"NoOnPeriod",
         {3, 4},
         {{C::kPeakLoadRow, {"none", ""}},
          {C::kPeak15MinuteLoadRow, {"none", ""}},
          {C::kTurnOnsRow, {"0", ""}},
          {C::kAverageOnRow, {"none", ""}},
          {C::kLongestOnRow, {"none", ""}},
          {C::kShortestOnRow, {"none", ""}},
          {C::kTurnOffsRow, {"2", ""}},
          {C::kLongestOffRow, {"1.00", "hrs"}},
          {C::kShortestOffRow, {"1.00", "hrs"}}}},
        {"OneOnPeriod",
         {1, 4},
         {{C::kPeakLoadRow, {"1.60", "kW   (5/13/2015  2:00:00 AM)"}},
          {C::kTurnOnsRow, {"1", ""}},
          {C::kAverageOnRow, {"1.00", "hrs  (1.6 kWh)"}},
          {C::kLongestOnRow, {"1.00", "hrs  (1.6 kWh)"}},
          {C::kShortestOnRow, {"1.00", "hrs  (1.6 kWh)"}},
          {C::kTurnOffsRow, {"1", ""}},
          {C::kAverageOffRow, {"1.00", "hrs"}},
          {C::kLongestOffRow, {"1.00", "hrs"}},
          {C::kShortestOffRow, {"1.00", "hrs"}}}},
        {"TwoOnPeriods",
         {1, 2.25, 2.5, 4},
         {{C::kPeakLoadRow, {"1.60", "kW   (5/13/2015  2:00:00 AM)"}},
          {C::kTurnOnsRow, {"2", ""}},
          {C::kLongestOnRow, {"0.50", "hrs  (0.8 kWh)"}},
          {C::kShortestOnRow, {"0.25", "hrs  (0.4 kWh)"}},
          {C::kTurnOffsRow, {"2", ""}},
          {C::kLongestOffRow, {"1.00", "hrs"}},
          {C::kShortestOffRow, {"0.25", "hrs"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLoggerDataDoc* doc =
            CombinedDoc({Records("F", {{1, 1.5, 3, 4}, 2.0f}), Records("M", {c.m, 1.6f})});
        COleDateTime start;
        COleDateTime end;
        RecordTimeToDateTime(At(2).GetTime(), start);
        RecordTimeToDateTime(At(3).GetTime(), end);
        ASSERT_TRUE(doc->ExtractByDate(start, end));
        CViewSummaryAggregated* view = OpenAggregated(doc);
        ASSERT_NE(view, nullptr);
        for (const auto& [row, cells] : c.rows) {
            SCOPED_TRACE(row);
            EXPECT_EQ(Row(view, row), cells);
        }
        CloseView();
    }
}

TEST_F(ViewSummaryAggregatedTest, EdgeCases)
{
    struct Case
    {
        const char* name;
        std::vector<CLoggerData> members;
        std::vector<int> shown;
        BOOL loadNotUsed;
        Rows rows;
    };
    const Case cases[] = {
        {"LoadNotUsed",
         Overlapping(),
         {-1},
         TRUE,
         {{CViewSummaryAggregated::kLoadRow, {"Load Not Used", ""}},
          {CViewSummaryAggregated::kPeakLoadRow, {"Load Not Used", ""}},
          {CViewSummaryAggregated::kPeak15MinuteLoadRow, {"Load Not Used", ""}},
          {CViewSummaryAggregated::kOnTimeRow, {"9.00", "hrs"}},
          {CViewSummaryAggregated::kLongestOnRow, {"5.00", "hrs"}}}},
        // Ten turn-ons and nine turn-offs make nine cycles.
        {"Cycles",
         {Records(
              "C0",
              {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}, -1.0f, true}),
          Records("C1", {{1, 2}})},
         {0},
         FALSE,
         {{CViewSummaryAggregated::kCyclesRow, {"9", ""}},
          {CViewSummaryAggregated::kTurnOnsRow, {"10", ""}},
          {CViewSummaryAggregated::kTurnOffsRow, {"9", ""}}}},
        {"TwoOfThree",
         {Records("T0", {{1, 2}}), Records("T1", {{1, 2}}), Records("T2", {{1, 2}})},
         {0, 2},
         FALSE,
         {{CViewSummaryAggregated::kFileNameRow, {"** Partial Combined File **", ""}},
          {CViewSummaryAggregated::kIncludedFilesRow, {"member2.log, member0.log", ""}}}},
        // Members without a load have no combined load to peak: no 0 at the data's start.
        {"NoLoads",
         {Records("L0", {{1, 5, 9}}), Records("L1", {{3, 8, 9}})},
         {-1},
         FALSE,
         {{CViewSummaryAggregated::kPeakLoadRow, {"", ""}},
          {CViewSummaryAggregated::kPeak15MinuteLoadRow, {"", ""}}}},
        // Six minutes of data hold no 15-minute interval: there was no such interval.
        {"NoQuarterHour",
         {Records("N0", {{0.05, 0.1}, 1.0f}), Records("N1", {{0.05, 0.1}})},
         {-1},
         FALSE,
         {{CViewSummaryAggregated::kPeak15MinuteLoadRow, {"none", ""}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLoggerDataDoc* doc = CombinedDoc(c.members);
        doc->SetLoadNotUsed(c.loadNotUsed);
        CViewSummaryAggregated* view = OpenAggregated(doc, c.shown);
        ASSERT_NE(view, nullptr);
        for (const auto& [row, cells] : c.rows) {
            SCOPED_TRACE(row);
            EXPECT_EQ(Row(view, row), cells);
        }
        CloseView();
    }
}

} // namespace
