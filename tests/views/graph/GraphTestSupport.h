#pragma once

#include "views/common/ParametersForView.h"

#include "services/ApplicationServices.h"
#include "widgets/ModelessMessageDateRangeBox.h"
#include "data/LoggerData.h"
#include "data/LoggerDataDoc.h"
#include "tests/support/ScriptedUiServices.h"
#include "tests/support/TempDir.h"
#include "tests/support/VirtualClock.h"

#include "platform/core/Clock.h"
#include "platform/graph/GraphRenderer.h"
#include "platform/core/Time.h"
#include "platform/ui/framework/FrameWnd.h"
#include "platform/ui/framework/WinApp.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CView;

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

// What the views reach of the application: a program folder of the test's own and the
// date-range box.
class CGraphTestServices : public IApplicationServices
{
public:
    CGraphTestServices();
    ~CGraphTestServices() override;
    CString GetProgramFolder() override { return m_programFolder.Path().c_str(); }
    int GetConnType() override { return 1; }
    void SetConnType(int) override {}
    CString GetRateSchedulePath() override { return CString(); }
    void SetRateSchedulePath(const CString&) override {}
    int FindUSBDevices(int, const CString&, CString&, int*, int, int, int, int) override
    {
        return 0;
    }
    int ProbeSerialLogger(const CString&) override { return -1; }
    CModelessMessageDateRangeBox* GetDateRangeBox() const override { return m_box; }

    void SetDateRangeBox(CModelessMessageDateRangeBox* box) { m_box = box; }
    const std::filesystem::path& ProgramFolder() const { return m_programFolder.Path(); }

private:
    CTempDir m_programFolder;
    CModelessMessageDateRangeBox* m_box = nullptr;
    IApplicationServices* m_previous;
};

// The child frame's stand-in: the parent frame of the view under test, recording the private
// messages a graph posts to its frame (analysis switch, relays, bars).
class CGraphHostFrame : public CFrameWnd
{
public:
    std::vector<std::pair<UINT, WPARAM>> m_posted;
    // Command ids that reached the frame as the main window's commands.
    std::vector<UINT> m_commands;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// One application, scripted UI services, virtual time and fresh attribute files per test; a
// view is made in a host frame for a document, given its parameters before its initial update
// as the child frame does.
class GraphViewTest : public testing::Test
{
protected:
    GraphViewTest();
    ~GraphViewTest() override;

    // Makes the view of the class in a new host frame for the document (which the frame's
    // view then owns) and runs its initial update; nullptr when the frame could not be made.
    // beforeUpdate runs once the view exists, before its initial update.
    CView* OpenView(CRuntimeClass* viewClass, CLoggerDataDoc* doc,
                    const CParametersForView& parameters, int width = 1280, int height = 800,
                    const std::function<void(CView*)>& beforeUpdate = {});
    template <class V>
    V* Open(CLoggerDataDoc* doc, const CParametersForView& parameters, int width = 1280,
            int height = 800, const std::function<void(CView*)>& beforeUpdate = {})
    {
        return dynamic_cast<V*>(
            OpenView(V::GetThisClass(), doc, parameters, width, height, beforeUpdate));
    }
    void CloseView();
    static void Pump();

    // A single-file document over the data; member selection {0}.
    static CLoggerDataDoc* SingleDoc(const CLoggerData& data, const CString& description = "");
    // A combined document of the members.
    static CLoggerDataDoc* CombinedDoc(const std::vector<CLoggerData>& members);
    static CParametersForView Parameters(CLoggerDataDoc* doc, std::vector<int> entries,
                                         int bucket, int zoom = 0, int period = 0, int days = 0);

    std::string m_appName;
    std::unique_ptr<CWinApp> m_app;
    CScriptedUiServices m_ui;
    CVirtualClock m_clock;
    CClockScope m_clockScope{&m_clock};
    CGraphTestServices m_services;
    CGraphHostFrame* m_frame = nullptr;
    std::vector<std::string> m_callLog;
};
