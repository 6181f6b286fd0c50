#pragma once

#include "views/common/ParametersForView.h"

#include "widgets/ModelessMessageDateRangeBox.h"
#include "data/LoggerData.h"
#include "data/LoggerDataDoc.h"
#include "tests/views/common/AnalysisViewTest.h"
#include "tests/views/common/ViewTestServices.h"

#include "platform/graph/GraphRenderer.h"
#include "platform/core/Time.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

// Records in the loggers' fixed zone: count records from `first`, `stepSeconds` apart,
// alternating OFF and ON ("Was OFF", then Turned ON, Turned OFF, ...).
CLoggerData MakeAlternating(const CTime& first, int stepSeconds, int count, float kW = -1.0f);
// Records `stepSeconds` apart with the given states: 0 "Was OFF", 1 "Was ON", 2 Turned OFF,
// 3 Turned ON.
CLoggerData MakeRecords(const CTime& first, int stepSeconds, const std::vector<int>& states,
                        float kW = -1.0f);
CTime FixedTime(int year, int month, int day, int hour = 0, int minute = 0);

// The texts every render of a graph component draws while this lives, one list per render.
class CGraphTextLog
{
public:
    CGraphTextLog() { CGraphRenderer::SetTextLog(&m_renders); }
    ~CGraphTextLog() { CGraphRenderer::SetTextLog(nullptr); }
    CGraphTextLog(const CGraphTextLog&) = delete;
    CGraphTextLog& operator=(const CGraphTextLog&) = delete;

    const std::vector<std::vector<CGraphDrawnText>>& Renders() const { return m_renders; }
    // The right axis's value labels in the last render of the graph, lowest first.
    std::vector<std::string> RightAxisLabels(HWND graph) const;

private:
    std::vector<std::vector<CGraphDrawnText>> m_renders;
};

// The kW axis a connected load gives the time-series, load-profile and rate-schedule graphs
// (0 to the load), derived by hand: steps of 1, 2, 2.5 or 5 × 10^k, at most 12 intervals,
// each label with at least the decimals its step needs.
struct CKilowattAxisCase
{
    const char* name;
    float kW;
    std::vector<std::string> labels;
};
extern const std::vector<CKilowattAxisCase> kKilowattAxisCases;

// What the graphs reach of the application besides the views' own: the date-range box.
class CGraphTestServices : public CViewTestServices
{
public:
    CModelessMessageDateRangeBox* GetDateRangeBox() const override { return m_box; }
    void SetDateRangeBox(CModelessMessageDateRangeBox* box) { m_box = box; }

private:
    CModelessMessageDateRangeBox* m_box = nullptr;
};

// The views' fixture with fresh attribute files per test; graphs are made in a hidden host
// frame that is not the main window.
class GraphViewTest : public AnalysisViewTest
{
protected:
    GraphViewTest();
    ~GraphViewTest() override;

    // A single-file document over the data; member selection {0}.
    static CLoggerDataDoc* SingleDoc(const CLoggerData& data, const CString& description = "");
    static CParametersForView Parameters(CLoggerDataDoc* doc, std::vector<int> entries,
                                         int bucket, int zoom = 0, int period = 0, int days = 0);

    CGraphTestServices m_services;
    std::vector<std::string> m_callLog;
};
