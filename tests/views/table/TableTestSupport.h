#pragma once

#include "views/common/ParametersForView.h"

#include "tests/views/table/A123Fixture.h"

#include "data/LoggerDataDoc.h"
#include "tests/grid/engine/AppDataScope.h"
#include "tests/support/TempDir.h"
#include "tests/views/common/AnalysisViewTest.h"
#include "tests/views/common/ViewTestServices.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// The bytes of "A123.log" as the file reads and the tests compare them.
inline std::string A123LogString(const A123Options& options = {})
{
    const std::vector<BYTE> bytes = A123LogBytes(options);
    return std::string(bytes.begin(), bytes.end());
}

// A123 with 2.0 kW at $0.10, 9.0 h on since its reset.
inline A123Options A123LoadAndCost()
{
    A123Options options;
    options.connectedLoadKW = 2.0f;
    options.costPerKWh = 0.10f;
    options.onTimeSinceReset = 90;
    return options;
}

// What the tables reach of the application besides the views' own: the rate schedule's name
// and the main window's Open Rate Schedule, which is counted.
class CTableTestServices : public CViewTestServices
{
public:
    CString GetRateScheduleName() const override { return m_rateScheduleName; }
    void OpenRateSchedule() override { ++m_rateScheduleOpens; }

    CString m_rateScheduleName = "None";
    int m_rateScheduleOpens = 0;
};

// The views' fixture with the grid library started with the program's cell controls and
// features and the program's en-US locale; tables are made in a visible host frame.
class TableViewTest : public AnalysisViewTest
{
protected:
    TableViewTest();
    ~TableViewTest() override;

    // A123 with the user values given, read from a file "A123.log" in the test's folder as
    // File Open reads it; change edits the file's bytes before.
    CLoggerDataDoc* A123Doc(const A123Options& options = {},
                            const std::function<void(std::vector<BYTE>&)>& change = {});

    grid_test::CAppDataScope m_appData;
    CTableTestServices m_services;
    CTempDir m_folder;
};
