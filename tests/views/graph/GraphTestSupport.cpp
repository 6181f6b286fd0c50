/*
 * Builds the inputs the graph tests share and reads back what a graph drew. Dialogs and menus are
 * registered once, before the first test. Records made from a start time and a step go into a
 * document through SingleDoc, and Parameters pairs that document with the display choices a view
 * is opened with. The fixture clears attribute files and the graph call log, which would otherwise
 * carry over between tests.
 */
#include "tests/views/graph/GraphTestSupport.h"

#include "views/graph/GraphObjectAttributes.h"

#include "data/TimestampTOU.h"
#include "resources/Dialogs.h"
#include "resources/Menus.h"

#include "platform/core/TimeZone.h"
#include "platform/graph/Graph.h"

#include <filesystem>
#include <utility>

namespace {

// Dialog templates and menus once per test program, as the application registers them.
class CGraphEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        RegisterResourceDialogs();
        RegisterResourceMenus();
    }
};

// Initialising this global registers the environment before main runs; googletest takes ownership
// and deletes it, so nothing here may.
const testing::Environment* const g_environment =
    testing::AddGlobalTestEnvironment(new CGraphEnvironment);

} // namespace

// The plot area and title are read from the graph now, but the texts come from the last render of
// any graph. Pass the graph that rendered last, or the positions do not match. Empty when nothing
// was rendered.
std::vector<std::string> CGraphTextLog::RightAxisLabels(HWND graph) const
{
    std::vector<std::string> labels;
    if (m_renders.empty())
        return labels;
    int plot[4] = {};
    GraphGetArray(graph, 3049, plot);
    char title[256] = "";
    GraphGetString(graph, 3255, title);
    // Drawn right of the plot, lowest first; the axis title is drawn there too, turned.
    for (const CGraphDrawnText& t : m_renders.back())
        if (t.box.left > plot[2] && t.text != title)
            labels.push_back(t.text);
    return labels;
}

// 12 kW at step 1 uses exactly the 12 intervals allowed, hence 13 labels.
const std::vector<CKilowattAxisCase> kKilowattAxisCases = {
    // 0.05 gives 10 intervals; "|.2|" below 1 kW.
    {"HalfKilowatt", 0.5f,
     {"0.00", "0.05", "0.10", "0.15", "0.20", "0.25", "0.30", "0.35", "0.40", "0.45", "0.50"}},
    // 0.1 gives 15, 0.2 gives 8 (0 to 1.4): "|.0|" alone would read 0 0 0 1 1 1 1 1.
    {"OneAndAHalf", 1.5f, {"0.0", "0.2", "0.4", "0.6", "0.8", "1.0", "1.2", "1.4"}},
    // 0.2 gives 13, 0.25 gives 10: two decimals.
    {"TwoAndAHalf", 2.5f,
     {"0.00", "0.25", "0.50", "0.75", "1.00", "1.25", "1.50", "1.75", "2.00", "2.25",
      "2.50"}},
    // A whole step keeps "|.0|".
    {"Twelve", 12.0f, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}},
};

CTime FixedTime(int year, int month, int day, int hour, int minute)
{
    return CTime(year, month, day, hour, minute, 0, -1, TimeZone::Fixed);
}

CLoggerData MakeAlternating(const CTime& first, int stepSeconds, int count, float kW)
{
    CLoggerData data;
    for (int i = 0; i < count; ++i) {
        CTimestampTOU record;
        // The index is widened before multiplying, so long series cannot overflow int. Index 0 is
        // OFF without a change, index 1 turned ON.
        record.Set(CTime(first.GetTime() + static_cast<time_t>(i) * stepSeconds), i % 2 == 1,
                   i > 0);
        data.GetRecords().Add(record);
    }
    data.SetConnectedLoadKW(kW);
    data.RecomputeSummary();
    return data;
}

CLoggerData MakeRecords(const CTime& first, int stepSeconds, const std::vector<int>& states,
                        float kW)
{
    CLoggerData data;
    for (std::size_t i = 0; i < states.size(); ++i) {
        CTimestampTOU record;
        // The first flag is the on state, the second whether it changed here: 2 gives off and
        // changed, 1 gives on and unchanged.
        record.Set(CTime(first.GetTime() + static_cast<time_t>(i) * stepSeconds),
                   states[i] == 1 || states[i] == 3, states[i] >= 2);
        data.GetRecords().Add(record);
    }
    data.SetConnectedLoadKW(kW);
    data.RecomputeSummary();
    return data;
}

GraphViewTest::GraphViewTest()
    : AnalysisViewTest("GraphViewTest", {"Graph", WS_OVERLAPPEDWINDOW, true})
{
    // Attribute files of earlier tests are in the shared settings folder.
    for (int kind = 1; kind <= 4; ++kind) {
        // The error_code overload does not throw, so a file that cannot be removed does not stop
        // the test.
        std::error_code ignored;
        std::filesystem::remove(CGraphObjectAttributes::GetUserFilePath(kind).str(), ignored);
    }
    GraphSetCallLog(nullptr);
}

GraphViewTest::~GraphViewTest()
{
    // Detached before closing, so the calls CloseView makes are not logged, and before m_callLog
    // is destroyed.
    GraphSetCallLog(nullptr);
    CloseView();
}

CLoggerDataDoc* GraphViewTest::SingleDoc(const CLoggerData& data, const CString& description)
{
    auto* doc = new CLoggerDataDoc;
    doc->SetLoggerData(data);
    if (!description.IsEmpty())
        doc->SetDescription(description, 0);
    doc->SetSingleFileName("site.log");
    return doc;
}

CParametersForView GraphViewTest::Parameters(CLoggerDataDoc* doc, std::vector<int> entries,
                                             int bucket, int zoom, int period, int days)
{
    CParametersForView parameters = AnalysisViewTest::Parameters(doc, std::move(entries));
    parameters.m_nBucketSizeID = bucket;
    parameters.m_nZoomID = zoom;
    parameters.m_nPeriodID = period;
    parameters.m_nDaysID = days;
    return parameters;
}
