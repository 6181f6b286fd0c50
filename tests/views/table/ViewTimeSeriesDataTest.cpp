#include "views/table/ViewTimeSeriesData.h"

#include "services/UserMessages.h"
#include "grid/engine/GXGridParam.h"
#include "platform/ui/framework/GuardedPtr.h"
#include "tests/support/SaveFaultMatrix.h"
#include "tests/views/table/DataTableFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace data_tables;

// Bucket codes of the analysis parameters.
constexpr int k5Minutes = 0;
constexpr int k15Minutes = 2;
constexpr int kOneHour = 4;
constexpr int kOneDay = 5;
constexpr int kOneMinute = 6;
constexpr int k12Hours = 9;
constexpr int kUnknownCode = 10;

// The table, counting the rows its cells were asked for while its columns are fitted.
class CMeasuredTimeSeries : public CViewTimeSeriesData
{
    DECLARE_DYNCREATE(CMeasuredTimeSeries)

public:
    BOOL QueryCellStyle(ROWCOL nRow, ROWCOL nCol, CGXStyle& style, int mode, int nType) override
    {
        if (m_bFitting)
            m_fitRows.insert(nRow);
        return CViewTimeSeriesData::QueryCellStyle(nRow, nCol, style, mode, nType);
    }
    void ResizeColumnsToFit() override
    {
        m_bFitting = TRUE;
        CViewTimeSeriesData::ResizeColumnsToFit();
        m_bFitting = FALSE;
    }

    BOOL m_bFitting = FALSE;
    std::set<ROWCOL> m_fitRows;
};

IMPLEMENT_DYNCREATE(CMeasuredTimeSeries, CViewTimeSeriesData)

class TimeSeriesData : public DataTableTest
{
protected:
    CViewTimeSeriesData* OpenTable(CLoggerDataDoc* doc, std::vector<int> members, int bucket)
    {
        if (doc == nullptr)
            return nullptr;
        return Open<CViewTimeSeriesData>(doc, With(Parameters(doc, std::move(members)), bucket));
    }
    // Two members ON 08:00 to 17:00 for two days from 13 May, with 1 and 3 kW.
    static CLoggerDataDoc* TwoLoads()
    {
        return CombinedDoc({Records(WorkingDays(kMay13, 2), 1.0f, "S1"),
                            Records(WorkingDays(kMay13, 2), 3.0f, "S2")});
    }
};

TEST_F(TimeSeriesData, ShowsTheColumnsItsDataHas)
{
    struct Case
    {
        const char* name;
        std::function<CLoggerDataDoc*()> doc;
        std::vector<int> members;
        std::vector<ROWCOL> shown;
    };
    const Case cases[] = {
        {"SingleWithoutLoad", [this] { return A123(0.0f); }, {0},
         {1, 2, 3, 4}},
        {"SingleWithLoad", [this] { return A123(2.0f); }, {0},
         {1, 2, 3, 4, 6, 7}},
        {"SeveralWithLoads", [] { return TwoLoads(); }, {-1},
         {1, 2, 3, 4, 5, 6, 7}},
        {"OneMemberWithoutLoad",
         [] {
             return CombinedDoc({Records(WorkingDays(kMay13, 2)),
                                 Records(WorkingDays(kMay13, 2), 3.0f)});
         },
         {0}, {1, 2, 3, 4}},
    };
    const char* headers[] = {"Date", "Starting", "Ending", "Percent On", "Percent Load", "kWh",
                             "Ave. kW"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CViewTimeSeriesData* view = OpenTable(c.doc(), c.members, kOneHour);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->GetColCount(), 7u);
        EXPECT_EQ(ShownColumns(*view), c.shown);
        for (ROWCOL col = 1; col <= 7; ++col)
            EXPECT_EQ(Shown(*view, 0, col).first, headers[col - 1]) << col;
        EXPECT_TRUE(view->GetParam()->IsUndoEnabled());
        EXPECT_TRUE(m_ui.Shown().empty());
        CloseView();
    }
}

TEST_F(TimeSeriesData, CellsOfA123ByTheHour)
{
    CViewTimeSeriesData* view = OpenTable(A123(2.0f), {0}, kOneHour);
    ASSERT_NE(view, nullptr);
    // 13 May 00:00 to 17:00, ON from 08:00.
    EXPECT_EQ(view->GetRowCount(), 17u);
    struct Case
    {
        ROWCOL row;
        ROWCOL col;
        const char* text;
        DWORD alignment;
    };
    const Case cases[] = {
        {1, 1, "5/13/2015", DT_CENTER},   {1, 2, "12:00:00 AM", DT_RIGHT},
        {1, 3, "12:59:59 AM", DT_RIGHT},  {1, 4, "0.0%", DT_RIGHT},
        {1, 6, "0.00", DT_RIGHT},         {1, 7, "0.00", DT_RIGHT},
        {8, 3, "7:59:59 AM", DT_RIGHT},   {8, 4, "0.0%", DT_RIGHT},
        {9, 2, "8:00:00 AM", DT_RIGHT},   {9, 4, "100.0%", DT_RIGHT},
        {9, 6, "2.00", DT_RIGHT},         {9, 7, "2.00", DT_RIGHT},
        {13, 2, "12:00:00 PM", DT_RIGHT}, {17, 1, "5/13/2015", DT_CENTER},
        {17, 3, "4:59:59 PM", DT_RIGHT},  {17, 4, "100.0%", DT_RIGHT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " col " << c.col);
        const auto [text, alignment] = Shown(*view, c.row, c.col);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(alignment, c.alignment);
        CString same;
        view->GetCellText(c.row, c.col, same);
        EXPECT_EQ(same, c.text);
    }
    const CGXStyle& style = view->GetComposedStyle(9, 4);
    EXPECT_EQ(style.GetControl(), kGXControlStatic);
    EXPECT_TRUE(style.GetReadOnly());
}

// What the window shows: the headers and intervals of the columns shown, nothing of the
// hidden ones.
TEST_F(TimeSeriesData, DrawsTheShownColumnsOnly)
{
    CViewTimeSeriesData* view = OpenTable(A123(0.0f), {0}, kOneHour);
    ASSERT_NE(view, nullptr);
    const std::vector<std::string> drawn = DrawnTexts(*view);
    auto has = [&drawn](const char* text) {
        return std::find(drawn.begin(), drawn.end(), std::string("\"") + text + "\"") !=
               drawn.end();
    };
    for (const char* text : {"Date", "Starting", "Ending", "Percent On", "5/13/2015",
                             "8:00:00 AM", "8:59:59 AM", "100.0%", "4:59:59 PM", "17"}) {
        EXPECT_TRUE(has(text)) << text;
    }
    for (const char* text : {"Percent Load", "kWh", "Ave. kW", "18"})
        EXPECT_FALSE(has(text)) << text;
}

TEST_F(TimeSeriesData, WithoutALoadTheEnergyCellsAreEmpty)
{
    CViewTimeSeriesData* view = OpenTable(A123(0.0f), {0}, kOneHour);
    ASSERT_NE(view, nullptr);
    for (ROWCOL col : {6u, 7u}) {
        CString text = "old";
        view->GetCellText(9, col, text);
        EXPECT_EQ(text, "") << col;
    }
    EXPECT_EQ(Shown(*view, 9, 4).first, "100.0%");
}

// An interval ends one second before the next begins, whatever its length.
TEST_F(TimeSeriesData, IntervalsEndOneSecondBeforeTheNext)
{
    struct Case
    {
        int bucket;
        ROWCOL rows;
        ROWCOL row;
        const char* start;
        const char* end;
    };
    const Case cases[] = {
        {k15Minutes, 68, 42, "10:15:00 AM", "10:29:59 AM"},
        {kOneMinute, 1020, 616, "10:15:00 AM", "10:15:59 AM"},
        {k5Minutes, 204, 204, "4:55:00 PM", "4:59:59 PM"},
        {kOneHour, 17, 11, "10:00:00 AM", "10:59:59 AM"},
        {k12Hours, 1, 1, "12:00:00 AM", "11:59:59 AM"},
        // A stored setting no size has is taken as 15 minutes, as the graphs take it.
        {kUnknownCode, 68, 42, "10:15:00 AM", "10:29:59 AM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bucket);
        CViewTimeSeriesData* view = OpenTable(A123(0.0f), {0}, c.bucket);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->GetRowCount(), c.rows);
        EXPECT_EQ(Shown(*view, c.row, 2).first, c.start);
        EXPECT_EQ(Shown(*view, c.row, 3).first, c.end);
        EXPECT_TRUE(m_ui.Shown().empty());
        CloseView();
    }
}

// A new interval size keeps the same moment at the top of the table.
TEST_F(TimeSeriesData, NewIntervalSizeKeepsTheTopMoment)
{
    CViewTimeSeriesData* view =
        OpenTable(Single(Records(WorkingDays(kMay13, 5))), {0}, k15Minutes);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetRowCount(), 480u);
    view->SetTopRow(100);
    ASSERT_EQ(view->GetTopRow(), 100u);
    EXPECT_EQ(Shown(*view, 25, 1).first, "5/13/2015");
    EXPECT_EQ(Shown(*view, 25, 2).first, "6:00:00 AM");
    // Row 100 starts on 14 May at 00:45; the hour row 25 is 14 May 00:00.
    view->SendMessage(UM_BUCKET_SIZE, kOneHour, 0);
    EXPECT_EQ(view->GetRowCount(), 120u);
    EXPECT_EQ(view->GetTopRow(), 25u);
    EXPECT_EQ(Shown(*view, 25, 1).first, "5/14/2015");
    EXPECT_EQ(Shown(*view, 25, 2).first, "12:00:00 AM");
    EXPECT_EQ(Shown(*view, 25, 3).first, "12:59:59 AM");
    EXPECT_EQ(view->GetParameters().m_nBucketSizeID, kOneHour);

    // The same size again changes nothing, not even a row the user scrolled to.
    view->SetTopRow(30);
    view->SendMessage(UM_BUCKET_SIZE, kOneHour, 0);
    EXPECT_EQ(view->GetTopRow(), 30u);

    view->SendMessage(UM_BUCKET_SIZE, k15Minutes, 0);
    EXPECT_EQ(view->GetRowCount(), 480u);
    EXPECT_EQ(view->GetTopRow(), 120u);
    EXPECT_EQ(Shown(*view, 120, 2).first, "5:45:00 AM");
}

// Long series are not measured in full: the fit reads rows 0 to 20 only.
TEST_F(TimeSeriesData, ColumnFitMeasuresTheFirstTwentyRows)
{
    struct Case
    {
        int bucket;
        ROWCOL lastMeasured;
    };
    for (const Case& c : {Case{k15Minutes, 20}, Case{kOneHour, 17}}) {
        SCOPED_TRACE(c.bucket);
        CLoggerDataDoc* doc = A123(2.0f);
        ASSERT_NE(doc, nullptr);
        auto* view =
            Open<CMeasuredTimeSeries>(doc, With(Parameters(doc, {0}), c.bucket));
        ASSERT_NE(view, nullptr);
        view->m_fitRows.clear();
        view->ResizeColumnsToFit();
        ASSERT_FALSE(view->m_fitRows.empty());
        EXPECT_EQ(*view->m_fitRows.begin(), 0u);
        EXPECT_EQ(*view->m_fitRows.rbegin(), c.lastMeasured);
        EXPECT_EQ(view->m_fitRows.size(), c.lastMeasured + 1);
        // The fit shows no column the data hides.
        EXPECT_EQ(ShownColumns(*view), (std::vector<ROWCOL>{1, 2, 3, 4, 6, 7}));
        CloseView();
    }
}

// The frame's parameters as it sends them at the start (copied only) and relays them later
// (the table recomputes).
TEST_F(TimeSeriesData, RelayedParametersRecompute)
{
    struct Case
    {
        const char* name;
        int bucket;
        LPARAM relayed;
        ROWCOL rows;
    };
    const Case cases[] = {
        {"Unchanged", kOneHour, 1, 17},
        {"SentOnly", k15Minutes, 0, 17},
        {"Relayed", k15Minutes, 1, 68},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLoggerDataDoc* doc = A123(0.0f);
        CViewTimeSeriesData* view = OpenTable(doc, {0}, kOneHour);
        ASSERT_NE(view, nullptr);
        CParametersForView parameters = With(Parameters(doc, {0}), c.bucket);
        view->SendMessage(UM_PARAMETERS_CHANGED, reinterpret_cast<WPARAM>(&parameters),
                          c.relayed);
        EXPECT_EQ(view->GetParameters().m_nBucketSizeID, c.bucket);
        EXPECT_EQ(view->GetRowCount(), c.rows);
        CloseView();
    }
}

// A change another view made reaches the table: a connected load shows the energy columns.
TEST_F(TimeSeriesData, DocumentChangeRecomputes)
{
    CLoggerDataDoc* doc = A123(0.0f);
    CViewTimeSeriesData* view = OpenTable(doc, {0}, kOneHour);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(ShownColumns(*view), (std::vector<ROWCOL>{1, 2, 3, 4}));
    const INT_PTR undoSteps = view->GetParam()->GetUndoList().GetCount();

    // The document tells its views.
    doc->SetConnectedLoadKW(2.0f, 0);
    EXPECT_EQ(ShownColumns(*view), (std::vector<ROWCOL>{1, 2, 3, 4, 6, 7}));
    EXPECT_EQ(Shown(*view, 9, 6).first, "2.00");
    // Showing them is no edit of the user's: Edit > Undo must not hide them again.
    EXPECT_EQ(view->GetParam()->GetUndoList().GetCount(), undoSteps);

    // The table's own hint is not one from another view.
    doc->GetLoggerData(0)->SetConnectedLoadKW(-1.0f);
    view->OnUpdate(view, 0, nullptr);
    EXPECT_EQ(Shown(*view, 9, 6).first, "2.00");
    doc->UpdateAllViews(nullptr);
    EXPECT_EQ(ShownColumns(*view), (std::vector<ROWCOL>{1, 2, 3, 4}));
    EXPECT_EQ(view->GetParam()->GetUndoList().GetCount(), undoSteps);
}

// Data that makes no whole interval: the box says so, and the Summary takes over.
TEST_F(TimeSeriesData, UnusableDataHandsOverToTheSummary)
{
    CViewTimeSeriesData* view = OpenTable(A123(0.0f), {0}, kOneDay);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(m_ui.Shown().size(), 1u);
    EXPECT_EQ(m_ui.Shown()[0].text,
              "File: A123.log\n\n"
              "The data are too short for the chosen time step: they do not hold one whole "
              "interval of it."
              "\n\nData file was not used. Returning to Summary view.");
    EXPECT_EQ(m_ui.Shown()[0].caption, "Torvellan Data Errors");
    EXPECT_EQ(m_ui.Shown()[0].nType, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
    EXPECT_FALSE(view->IsInitialised());
    EXPECT_EQ(view->GetColCount(), 0u);
    ExpectHandedOverToTheSummary();
}

// The document tells its views of a change directly (UpdateAllViews), and the table, finding its
// data unusable, asks in a box. A close request that comes while the box is up runs in its
// loop: the frame, the table and the document go, and each is released only once the update
// that held it has returned.
TEST_F(TimeSeriesData, CloseUnderTheUpdatesBoxReleasesAfterTheUpdate)
{
    CLoggerDataDoc* doc = A123(0.0f);
    CViewTimeSeriesData* view = OpenTable(doc, {0}, kOneHour);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(m_ui.Shown().empty());
    const CGuardedPtr<CView> liveView(view);
    const CGuardedPtr<CLoggerDataDoc> liveDoc(doc);
    const CGuardedPtr<CFrameWnd> liveFrame(m_frame);
    // One record holds no period: the next build refuses the member with a box.
    CLoggerData* data = doc->GetLoggerData(0);
    ASSERT_TRUE(data->DeleteRecords(2, data->GetRecordCount() - 1));
    const HWND frame = m_frame->m_hWnd;
    m_ui.SetWitness([frame](const CScriptedUiServices::CShownBox&) {
        ::PostMessage(frame, WM_CLOSE, 0, 0);
    });
    m_ui.RunNestedLoop(true);

    doc->UpdateAllViews(nullptr, HINT_DATA_EXTRACTED);

    EXPECT_EQ(m_ui.Shown().size(), 1u);
    EXPECT_EQ(liveView.Get(), nullptr);
    EXPECT_EQ(liveDoc.Get(), nullptr);
    ASSERT_EQ(liveFrame.Get(), nullptr);
    m_frame = nullptr;
}

// One member that cannot be used (half an hour holds no hour) is told once and left out; the
// table shows the other.
TEST_F(TimeSeriesData, UnusableMemberIsLeftOut)
{
    CLoggerDataDoc* doc =
        CombinedDoc({Records(WorkingDays(kMay13, 2), 1.0f),
                     Records({{kMay13, kWasOff}, {kMay13 + kHour / 2, kTurnedOn}}, 3.0f)});
    CViewTimeSeriesData* view = OpenTable(doc, {-1}, kOneHour);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(m_ui.Shown().size(), 1u);
    EXPECT_EQ(m_ui.Shown()[0].text.Left(19), "File: member1.log\n\n");
    EXPECT_NE(m_ui.Shown()[0].text.Find("Data file was not used."), -1);
    EXPECT_TRUE(view->IsInitialised());
    EXPECT_EQ(view->GetRowCount(), 48u);
    EXPECT_EQ(Shown(*view, 9, 5).first, "100.0%");
    Pump();
    EXPECT_TRUE(m_frame->m_posted.empty());
}

// Records with an error further on: the data before it is used, and the document offers its
// error list.
TEST_F(TimeSeriesData, DataBeforeARecordErrorIsUsed)
{
    m_ui.Answer(IDNO);
    CViewTimeSeriesData* view = OpenTable(
        Single(Records({{kMay13, kWasOff},
                        {kMay13 + 8 * kHour, kTurnedOn},
                        {kMay13 + 10 * kHour, kTurnedOn},
                        {kMay13 + 17 * kHour, kTurnedOff}})),
        {0}, kOneHour);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(m_ui.Shown().size(), 1u);
    EXPECT_NE(m_ui.Shown()[0].text.Find("\nData was truncated at the discontinuity.\n"), -1);
    EXPECT_EQ(m_ui.Shown()[0].nType & MB_TYPEMASK, static_cast<UINT>(MB_YESNO));
    // 00:00 to the last good record, 08:00.
    EXPECT_EQ(view->GetRowCount(), 8u);
    EXPECT_EQ(Shown(*view, 8, 3).first, "7:59:59 AM");
}

std::string A123HourlyCsv()
{
    return "Serial Number: A123,,,,,,,\r\n"
           "Description: Desktop test,,,,,,,\r\n"
           "Connected Load: 2.00 kW,,,,,,,\r\n"
           "Energy Cost: $0.00 per kWh,,,,,,,\r\n"
           "Logger Reset: 05/12/15 00:00:00,,,,,,,\r\n"
           "Total Time Since Reset: 41.00 hrs,,,,,,,\r\n"
           "On-Time Since Reset: 0.00 hrs,,,,,,,\r\n"
           "\r\n\r\n\r\n"
           "5/13/2015,12:00:00 AM,12:59:59 AM,0.0%,0.00,0.00\r\n"
           "5/13/2015,1:00:00 AM,1:59:59 AM,0.0%,0.00,0.00\r\n"
           "5/13/2015,2:00:00 AM,2:59:59 AM,0.0%,0.00,0.00\r\n"
           "5/13/2015,3:00:00 AM,3:59:59 AM,0.0%,0.00,0.00\r\n"
           "5/13/2015,4:00:00 AM,4:59:59 AM,0.0%,0.00,0.00\r\n"
           "5/13/2015,5:00:00 AM,5:59:59 AM,0.0%,0.00,0.00\r\n"
           "5/13/2015,6:00:00 AM,6:59:59 AM,0.0%,0.00,0.00\r\n"
           "5/13/2015,7:00:00 AM,7:59:59 AM,0.0%,0.00,0.00\r\n"
           "5/13/2015,8:00:00 AM,8:59:59 AM,100.0%,2.00,2.00\r\n"
           "5/13/2015,9:00:00 AM,9:59:59 AM,100.0%,2.00,2.00\r\n"
           "5/13/2015,10:00:00 AM,10:59:59 AM,100.0%,2.00,2.00\r\n"
           "5/13/2015,11:00:00 AM,11:59:59 AM,100.0%,2.00,2.00\r\n"
           "5/13/2015,12:00:00 PM,12:59:59 PM,100.0%,2.00,2.00\r\n"
           "5/13/2015,1:00:00 PM,1:59:59 PM,100.0%,2.00,2.00\r\n"
           "5/13/2015,2:00:00 PM,2:59:59 PM,100.0%,2.00,2.00\r\n"
           "5/13/2015,3:00:00 PM,3:59:59 PM,100.0%,2.00,2.00\r\n"
           "5/13/2015,4:00:00 PM,4:59:59 PM,100.0%,2.00,2.00\r\n";
}

TEST_F(TimeSeriesData, CsvOfA123ByTheHour)
{
    CViewTimeSeriesData* view = OpenTable(A123(2.0f), {0}, kOneHour);
    ASSERT_NE(view, nullptr);
    ExpectCsvExport(view, m_folder.File("A123 hourly.csv"), A123HourlyCsv(),
                    "Export Time Series Data");
}

// With several members the load-weighted share is a field of its own; without a load the
// energy fields are there, empty.
TEST_F(TimeSeriesData, CsvLinesHoldTheShownColumns)
{
    struct Case
    {
        const char* name;
        std::function<CLoggerDataDoc*()> doc;
        std::vector<int> members;
        const char* ninthLine;
    };
    const Case cases[] = {
        {"Several", [] { return TwoLoads(); }, {-1},
         "5/13/2015,8:00:00 AM,8:59:59 AM,100.0%,100.0%,4.00,4.00\r\n"},
        {"WithoutLoad", [this] { return A123(0.0f); }, {0},
         "5/13/2015,8:00:00 AM,8:59:59 AM,100.0%,,\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CViewTimeSeriesData* view = OpenTable(c.doc(), c.members, kOneHour);
        ASSERT_NE(view, nullptr);
        const std::string path = m_folder.File("out.csv");
        SaveAs(view, path);
        const std::optional<std::string> csv = ReadWholeFile(path);
        ASSERT_TRUE(csv.has_value());
        std::size_t at = 0;
        for (int line = 0; line < 10 + 8; ++line)
            at = csv->find("\r\n", at) + 2;
        EXPECT_EQ(csv->substr(at, csv->find("\r\n", at) + 2 - at), c.ninthLine);
        EXPECT_EQ(csv->substr(0, csv->find("\r\n") + 2).find(",,,,,,,\r\n") != std::string::npos,
                  true);
        CloseView();
    }
}

// A failing write is told with its reason and leaves the earlier file as it was.
TEST_F(TimeSeriesData, EveryFaultOfTheExportLeavesTheOldFile)
{
    CViewTimeSeriesData* view = OpenTable(A123(2.0f), {0}, kOneHour);
    ASSERT_NE(view, nullptr);
    CFaultyFileSystemCalls calls;
    CDataTableExportSave save(m_folder.File("exports"), m_ui, view, A123HourlyCsv());
    ExpectEveryFaultLeavesTheOldFile(calls, save);
}

TEST_F(TimeSeriesData, CancelledExportLeavesNoFile)
{
    CViewTimeSeriesData* view =
        OpenTable(Single(Records(WorkingDays(kMay13, 5))), {0}, kOneMinute);
    ASSERT_NE(view, nullptr);
    ExpectCancelledExportLeavesNoFile(view);
}

} // namespace
