#pragma once

#include "views/common/ParametersForView.h"

#include "data/LoggerData.h"
#include "data/LoggerDataDoc.h"
#include "tests/support/ScriptedUiServices.h"
#include "tests/support/VirtualClock.h"
#include "tests/views/common/ViewHostFrame.h"

#include "platform/core/Clock.h"
#include "platform/ui/framework/WinApp.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CView;

// How a fixture's host frame is made: its title and style, and whether the application is
// left without a main window once the frame exists.
struct CViewHostOptions
{
    const char* title;
    DWORD style;
    bool noMainWindow;
};

// One application (named after the fixture and the test), scripted UI services and virtual
// time per test; a view is made in a host frame for a document and given its parameters before
// its initial update, as the child frame does. The table and graph fixtures derive from it.
class AnalysisViewTest : public testing::Test
{
protected:
    AnalysisViewTest(const char* fixtureName, const CViewHostOptions& host);
    ~AnalysisViewTest() override;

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

    // A combined document of the members, named "member0.log", "member1.log", ...
    static CLoggerDataDoc* CombinedDoc(const std::vector<CLoggerData>& members);
    // The selection of the members given, every other parameter as PC Setup leaves it.
    static CParametersForView Parameters(CLoggerDataDoc* doc, std::vector<int> entries);

    std::string m_appName;
    std::unique_ptr<CWinApp> m_app;
    CScriptedUiServices m_ui;
    CVirtualClock m_clock;
    CClockScope m_clockScope{&m_clock};
    CViewHostFrame* m_frame = nullptr;

private:
    CViewHostOptions m_host;
};
