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
        return {Shown(view, row, 3), Shown(view, row, 4)};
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
        {1, {"A123.log", ""}},
        {2, {"A123", ""}},
        {3, {"Desktop test", ""}},
        {5, {"41.00", "hrs"}},                         // 12 May 00:00 to 13 May 17:00
        {6, {"9.00", "hrs  (18.0 kWh, $1.80)"}},
        {7, {"21.95 %", ""}},                          // 9 / 41
        {9, {"2.0", "kW"}},                            // no blank after it: in line
        {10, {"$ 0.10", "per kWh"}},
        {14, {"17.00", "hrs"}},
        {15, {"4638", "hrs  (9275.3 kWh, $927.53)"}},  // 9 / 17 x 8760 = 4637.6
        {17, {"1", ""}},
        {18, {"52.94", "%"}},
        {19, {"9.00", "hrs  (18.0 kWh, $1.80)"}},
        {20, {"9.00", "hrs  (18.0 kWh, $1.80)"}},
        {21, {"9.00", "hrs  (18.0 kWh, $1.80)"}},
        {22, {"9.00", "hrs  (18.0 kWh, $1.80)"}},
        {24, {"1", ""}},
        {25, {"47.06", "%"}},
        {26, {"8.00", "hrs"}},
        {27, {"8.00", "hrs"}},
        {28, {"8.00", "hrs"}},
        {29, {"8.00", "hrs"}},
    };
    for (const auto& [row, cells] : expected) {
        SCOPED_TRACE(row);
        EXPECT_EQ(Row(view, row), cells);
    }
    EXPECT_EQ(Shown(view, 4, 3), Formatted(view, 0x555188D0));
    EXPECT_EQ(Shown(view, 12, 3), Formatted(view, 0x5552DA50));
    EXPECT_EQ(Shown(view, 13, 3), Formatted(view, 0x5553C960));
}

TEST_F(ViewSummaryTest, WithoutLoadAndCostNoEnergyIsNamed)
{
    A123Options options;
    options.onTimeSinceReset = 90;
    CViewSummary* view = OpenSummary(A123Doc(options));
    ASSERT_NE(view, nullptr);
    const Rows expected = {
        {6, {"9.00", "hrs"}},
        {9, {"No Load Defined", " "}},
        {10, {"Unknown", ""}},
        {15, {"4638", "hrs"}},
        {19, {"9.00", "hrs"}},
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
        {1, "Data File Name:"}, {7, "Percent On Since Reset:"}, {8, ""},
        {9, "Connected Load:"}, {15, "Estimated Annual Hours On:"}, {16, ""},
        {29, "Shortest Off-Time:"},
    };
    for (const auto& [row, label] : labels)
        EXPECT_EQ(Shown(view, row, 1), label) << row;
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

    TypeInto(view, 9, 3, Spaced("2.125"));
    EXPECT_EQ(view->GetParam()->GetUndoList().GetCount(), 1);
    EXPECT_FLOAT_EQ(doc->GetConnectedLoadKW(0), 2.125f);
    EXPECT_EQ(Shown(view, 9, 3), "2.125");
    EXPECT_EQ(Shown(view, 6, 4), "hrs  (19.1 kWh, $1.91)");
    EXPECT_TRUE(doc->IsDataEdited());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->GetTitle(), "A123.log (*modified*)");

    TypeInto(view, 9, 3, "3");
    EXPECT_FLOAT_EQ(doc->GetConnectedLoadKW(0), 3.0f);
    EXPECT_EQ(Shown(view, 9, 3), "3.0");

    view->SendMessage(WM_COMMAND, ID_EDIT_UNDO, 0);
    Pump();
    EXPECT_FLOAT_EQ(doc->GetConnectedLoadKW(0), 2.125f);
    EXPECT_EQ(Shown(view, 9, 3), "2.125");

    view->SendMessage(WM_COMMAND, ID_EDIT_REDO, 0);
    Pump();
    EXPECT_FLOAT_EQ(doc->GetConnectedLoadKW(0), 3.0f);
    EXPECT_EQ(Shown(view, 9, 3), "3.0");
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
        {"ShortestOnUnderAHundredth", {{1, 1.005}}, {{22, {"< 0.01", "hrs"}}}},
        // Reset at the last record: no hours since the reset to take a percentage of.
        {"NoHoursSinceReset", {{1, 2}, -1.0f, false, 2}, {{5, {"0.00", "hrs"}},
                                                          {7, {"0.00 %", ""}}}},
        // Never turned off: there is no average off-time to divide out.
        {"NoTurnOff", {{1}, -1.0f, true}, {{24, {"0", ""}}, {27, {"none", "hrs"}}}},
        // Every record at one moment: no hours, so no share of them either.
        {"NoHours", {{0, 0}}, {{14, {"0.00", "hrs"}}, {15, {"Unknown", ""}},
                               {18, {"0.00", "%"}}, {25, {"0.00", "%"}}}},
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
// average, not an endless one.
TEST_F(ViewSummaryTest, OffTimeWithoutTurnOffsHasNoAverage)
{
    CViewSummary* view = OpenSummary(A123Doc({}, [](std::vector<BYTE>& bytes) {
        WriteU16LE(bytes.data() + 88, 0);    // OFF periods
    }));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Row(view, 24), (std::pair<std::string, std::string>{"0", ""}));
    EXPECT_EQ(Row(view, 26), (std::pair<std::string, std::string>{"8.00", "hrs"}));
    EXPECT_EQ(Row(view, 27), (std::pair<std::string, std::string>{"none", "hrs"}));
}

// Too few records to summarise: the table stays as it was (empty at first), and no warning.
TEST_F(ViewSummaryTest, TooFewRecordsLeaveTheTableEmpty)
{
    auto* doc = new CLoggerDataDoc;
    doc->SetLoggerData(Records("S1", {{}}));
    CViewSummary* view = OpenSummary(doc);
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->IsComputed());
    for (ROWCOL row : {1u, 5u, 14u, 29u})
        EXPECT_EQ(Row(view, row), (std::pair<std::string, std::string>{"", ""})) << row;
    EXPECT_EQ(Shown(view, 1, 1), "Data File Name:");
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
    for (ROWCOL row : {12u, 13u}) {
        SCOPED_TRACE(row);
        const std::string shown = Shown(view, row, 3);
        TypeInto(view, row, 3, "1");
        EXPECT_EQ(Shown(view, row, 3), shown);
        EXPECT_EQ(view->GetComposedStyle(row, 3).GetHorizontalAlignment(), 0u);    // left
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
    EXPECT_EQ(Shown(view, 4, 3), Formatted(view, first - 10 * 3600));
    EXPECT_EQ(Row(view, 5), (std::pair<std::string, std::string>{"22.00", "hrs"}));
    EXPECT_EQ(Row(view, 7).first, "18.18 %");    // 4 of 22 h
    EXPECT_EQ(Shown(view, 12, 3), Formatted(view, first));
    EXPECT_EQ(Shown(view, 13, 3), Formatted(view, first + 12 * 3600));
    EXPECT_EQ(Row(view, 14), (std::pair<std::string, std::string>{"12.00", "hrs"}));
    EXPECT_EQ(Row(view, 9), (std::pair<std::string, std::string>{"1.5", "kW"}));
    ASSERT_EQ(m_ui.Shown().size(), 1u);
    EXPECT_EQ(m_ui.Shown()[0].text.Left(19), "File: member1.log\n\n");

    TypeInto(view, 9, 3, Spaced("2.5"));
    EXPECT_FLOAT_EQ(doc->GetConnectedLoadKW(1), 2.5f);
    EXPECT_FLOAT_EQ(doc->GetConnectedLoadKW(0), 1.0f);
    EXPECT_EQ(Shown(view, 9, 3), "2.5");
}

// A load that is no number is refused, typed or pasted: the document keeps its load and the
// data stays unedited.
TEST_F(ViewSummaryTest, ALoadThatIsNoNumberIsRefused)
{
    CLoggerDataDoc* doc = A123Doc(A123LoadAndCost());
    CViewSummary* view = OpenSummary(doc);
    ASSERT_NE(view, nullptr);
    TypeInto(view, 9, 3, Spaced("2x"));
    ASSERT_EQ(m_ui.Shown().size(), 1u);
    EXPECT_EQ(m_ui.Shown()[0].text, "Please enter a number.");
    EXPECT_FLOAT_EQ(doc->GetConnectedLoadKW(0), 2.0f);
    user_input::Type(view->m_hWnd, "Esc");
    Pump();
    EXPECT_EQ(Shown(view, 9, 3), "2.0");

    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    const char pasted[] = "kW?";
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof pasted);
    std::memcpy(GlobalLock(block), pasted, sizeof pasted);
    GlobalUnlock(block);
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
    view->SetCurrentCell(9, 3);
    view->SendMessage(WM_COMMAND, ID_EDIT_PASTE, 0);
    Pump();
    EXPECT_FLOAT_EQ(doc->GetConnectedLoadKW(0), 2.0f);
    EXPECT_EQ(Shown(view, 9, 3), "2.0");
    EXPECT_FALSE(doc->IsDataEdited());
    EXPECT_EQ(m_ui.Shown().size(), 1u);
}

TEST_F(ViewSummaryTest, TypingTheDescriptionReachesTheDocument)
{
    CLoggerDataDoc* doc = A123Doc({});
    CViewSummary* view = OpenSummary(doc);
    ASSERT_NE(view, nullptr);
    TypeInto(view, 3, 3, Spaced("pump 2"));
    EXPECT_EQ(doc->GetDescription(0), "pump 2");
    EXPECT_EQ(Shown(view, 3, 3), "pump 2");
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
    EXPECT_EQ(Shown(view, 3, 3), "Walk-in cooler compressor");

    const std::string forty = "freezer 2 north wall compressor and fans";
    ASSERT_EQ(forty.size(), 40u);
    TypeInto(view, 3, 3, Spaced(forty + "x"));
    EXPECT_EQ(doc->GetDescription(0), forty.c_str());
    EXPECT_EQ(Shown(view, 3, 3), forty);
    EXPECT_EQ(doc->GetTitle(), "A123.log (*modified*)");

    std::string omegas;
    for (int i = 0; i < 25; ++i)
        omegas += "\u03A9";
    view->SetFocus();
    view->SetCurrentCell(3, 3);
    Pump();
    CGXControl* control = view->GetCurrentCellControl();
    ASSERT_NE(control, nullptr);
    control->SetCurrentText(omegas.c_str());
    user_input::Type(view->m_hWnd, "Enter");
    Pump();
    EXPECT_EQ(doc->GetDescription(0), omegas.substr(0, 40).c_str());
    EXPECT_EQ(Shown(view, 3, 3), omegas.substr(0, 40));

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
    view->SetCurrentCell(3, 3);
    view->SendMessage(WM_COMMAND, ID_EDIT_PASTE, 0);
    Pump();
    EXPECT_EQ(doc->GetDescription(0), umlauts.substr(0, 39).c_str());
    EXPECT_EQ(Shown(view, 3, 3), umlauts.substr(0, 39));
}

// What the document changes elsewhere shows at once; an older edit of the table can then no
// longer be undone over it.
TEST_F(ViewSummaryTest, ChangesMadeElsewhereShowAndEndTheUndoSteps)
{
    CLoggerDataDoc* doc = A123Doc(A123LoadAndCost());
    CViewSummary* view = OpenSummary(doc);
    ASSERT_NE(view, nullptr);
    TypeInto(view, 9, 3, "3");
    ASSERT_FLOAT_EQ(doc->GetConnectedLoadKW(0), 3.0f);

    doc->SetEnergyCost(0.2f, 0);
    EXPECT_EQ(Row(view, 10), (std::pair<std::string, std::string>{"$ 0.20", "per kWh"}));
    EXPECT_EQ(Shown(view, 6, 4), "hrs  (27.0 kWh, $5.40)");
    doc->SetDescription("Elsewhere", 0);
    EXPECT_EQ(Shown(view, 3, 3), "Elsewhere");
    doc->SetSingleFileName("Renamed.log");
    doc->UpdateAllViews(nullptr, HINT_TITLE_CHANGED);
    EXPECT_EQ(Shown(view, 1, 3), "Renamed.log");

    view->SendMessage(WM_COMMAND, ID_EDIT_UNDO, 0);
    Pump();
    EXPECT_FLOAT_EQ(doc->GetConnectedLoadKW(0), 3.0f);
    EXPECT_EQ(Shown(view, 9, 3), "3.0");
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
        EXPECT_EQ(Row(view, 10), (std::pair<std::string, std::string>{"$ 0.20", "per kWh"}));
    // The summaries' fills are nothing for the document's other views: they hear of the
    // change once.
    EXPECT_EQ(counting->m_hints, (std::vector<LPARAM>{HINT_LOAD_COST_CHANGED}));
    TypeInto(second, 9, 3, "4");
    for (CViewSummary* view : {first, second})
        EXPECT_EQ(Shown(view, 6, 4), "hrs  (36.0 kWh, $7.20)");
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
    ASSERT_EQ(Shown(view, 2, 3), "S0");
    doc->GetLoggerData(0)->SetSerialNumber("changed quietly");
    for (const auto& [shown, serial] : std::vector<std::pair<int, std::string>>{
             {0, "S0"}, {1, "S1"}, {1, "S1"}}) {
        CParametersForView parameters = Parameters(doc, {shown});
        EXPECT_EQ(view->SendMessage(UM_PARAMETERS_CHANGED,
                                    reinterpret_cast<WPARAM>(&parameters), 0),
                  0);
        EXPECT_EQ(Shown(view, 2, 3), serial) << shown;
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
    view->SetSelection(CGXRange().SetWholeRows(5, 7));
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
        {2, {"member1.log, member0.log", ""}},
        {6, {"3.5", "kW"}},
        {7, {"9.00", "hrs"}},
        {8, {"2", ""}},
        {9, {"3.50", "kW   (5/13/2015  3:00:00 AM)"}},      // both ON
        {10, {"3.50", "kW   (5/13/2015  3:00:00 AM)"}},
        {12, {"2", ""}},
        {13, {"50.0", "%"}},                                  // 9 of 18 member hours
        {14, {"9.00", "hrs  (16.0 kWh)"}},                    // 4 h x 1.5 + 5 h x 2
        {15, {"4.50", "hrs  (8.0 kWh)"}},
        {16, {"5.00", "hrs  (10.0 kWh)"}},
        {17, {"4.00", "hrs  (6.0 kWh)"}},
        {19, {"4", ""}},
        {20, {"50.0", "%"}},
        {21, {"9.00", "hrs"}},
        {22, {"2.25", "hrs"}},
        {23, {"4.00", "hrs"}},
        {24, {"1.00", "hrs"}},
    };
    for (const auto& [row, cells] : expected) {
        SCOPED_TRACE(row);
        EXPECT_EQ(Row(view, row), cells);
    }
    EXPECT_EQ(Shown(view, 4, 3), Formatted(view, first));
    EXPECT_EQ(Shown(view, 5, 3), Formatted(view, first + 9 * 3600));
    for (const auto& [row, label] : std::vector<std::pair<ROWCOL, std::string>>{
             {2, "Included Files:"}, {8, "Number of Cycles:"}, {11, ""}, {18, ""},
             {22, "Average of All Off Times:"}, {24, "Shortest Off-Time:"}}) {
        EXPECT_EQ(Shown(view, row, 1), label) << row;
    }
    // The names and the dates span both columns; nothing in the table is editable.
    for (ROWCOL row = 1; row <= 24; ++row) {
        CGXRange covered;
        EXPECT_EQ(view->GetCoveredRange(row, 3, covered) != nullptr, row <= 5) << row;
        EXPECT_NE(view->GetComposedStyle(row, 3).GetControl(), CViewSummary::kMaskEditControl)
            << row;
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
        {"LoadNotUsed", Overlapping(), {-1}, TRUE,
         {{6, {"Load Not Used", ""}}, {9, {"Load Not Used", ""}}, {10, {"Load Not Used", ""}},
          {14, {"9.00", "hrs"}}, {16, {"5.00", "hrs"}}}},
        // Ten turn-ons and nine turn-offs make nine cycles.
        {"Cycles",
         {Records("C0", {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19},
                         -1.0f, true}),
          Records("C1", {{1, 2}})},
         {0}, FALSE, {{8, {"9", ""}}, {12, {"10", ""}}, {19, {"9", ""}}}},
        {"TwoOfThree",
         {Records("T0", {{1, 2}}), Records("T1", {{1, 2}}), Records("T2", {{1, 2}})},
         {0, 2}, FALSE,
         {{1, {"** Partial Combined File **", ""}}, {2, {"member2.log, member0.log", ""}}}},
        // Six minutes of data hold no 15-minute interval: no peak to show or date.
        {"NoQuarterHour", {Records("N0", {{0.05, 0.1}, 1.0f}), Records("N1", {{0.05, 0.1}})},
         {-1}, FALSE, {{10, {"", ""}}}},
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
