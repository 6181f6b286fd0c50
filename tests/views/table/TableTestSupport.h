#pragma once

#include "views/common/ParametersForView.h"

#include "tests/views/table/A123Fixture.h"

#include "services/ApplicationServices.h"
#include "data/LoggerDataDoc.h"
#include "tests/grid/engine/AppDataScope.h"
#include "tests/support/ScriptedUiServices.h"
#include "tests/support/TempDir.h"
#include "tests/support/VirtualClock.h"

#include "platform/core/Clock.h"
#include "platform/ui/framework/FrameWnd.h"
#include "platform/ui/framework/WinApp.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CView;

// The bytes of "A123.log" as the file reads and the tests compare them.
inline std::string A123LogString(const A123Options& options = {})
{
    const std::vector<BYTE> bytes = A123LogBytes(options);
    return std::string(bytes.begin(), bytes.end());
}

// What the tables reach of the application: a program folder of the test's own, the rate
// schedule's name and the main window's Open Rate Schedule, which is counted.
class CTableTestServices : public IApplicationServices
{
public:
    CTableTestServices();
    ~CTableTestServices() override;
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
    CString GetRateScheduleName() const override { return m_rateScheduleName; }
    void OpenRateSchedule() override { ++m_rateScheduleOpens; }

    CString m_rateScheduleName = "None";
    int m_rateScheduleOpens = 0;

private:
    CTempDir m_programFolder;
    IApplicationServices* m_previous;
};

// The child frame's stand-in: the parent frame of the table under test, recording the private
// messages a table posts to its frame (analysis switch, relays, bars).
class CTableHostFrame : public CFrameWnd
{
public:
    std::vector<std::pair<UINT, WPARAM>> m_posted;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// One application, the grid library started with the program's cell controls and features,
// the program's en-US locale, scripted UI services and virtual time per test; a table is made
// in a host frame for a document and given its parameters before its initial update, as the
// child frame does.
class TableViewTest : public testing::Test
{
protected:
    TableViewTest();
    ~TableViewTest() override;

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

    // A123 read from a file "A123.log" in the test's folder, as File Open reads it.
    CLoggerDataDoc* A123Doc();
    // A combined document of the members, named "member0.log", "member1.log", ...
    static CLoggerDataDoc* CombinedDoc(const std::vector<CLoggerData>& members);
    // The selection of the members given, every other parameter as PC Setup leaves it.
    static CParametersForView Parameters(CLoggerDataDoc* doc, std::vector<int> entries);

    grid_test::CAppDataScope m_appData;
    std::string m_appName;
    std::unique_ptr<CWinApp> m_app;
    CScriptedUiServices m_ui;
    CVirtualClock m_clock;
    CClockScope m_clockScope{&m_clock};
    CTableTestServices m_services;
    CTempDir m_folder;
    CTableHostFrame* m_frame = nullptr;
};
