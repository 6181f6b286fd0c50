#pragma once

#include "tests/support/RecordingDC.h"
#include "tests/support/SaveFaultMatrix.h"
#include "tests/views/common/ViewExportSave.h"
#include "tests/views/table/A123Fixture.h"
#include "tests/views/table/ProgressProbe.h"
#include "tests/views/table/TableTestSupport.h"

#include "services/UserMessages.h"
#include "data/LoggerData.h"
#include "data/LoggerDataDoc.h"
#include "grid/engine/GXStyle.h"
#include "resources/resource.h"

#include "platform/ui/window/DialogTemplate.h"
#include "platform/ui/window/WndQt.h"

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace data_tables {

// Record states.
constexpr BYTE kWasOff = 0x01;
constexpr BYTE kWasOn = 0x81;
constexpr BYTE kTurnedOn = 0x80;
constexpr BYTE kTurnedOff = 0x00;

// Wednesday 13 May 2015 00:00:00 in the loggers' fixed zone (UTC-5).
constexpr LONG kMay13 = 0x5552DA50;
constexpr LONG kHour = 3600;
constexpr LONG kDay = 24 * kHour;
// Monday 11 May 2015 00:00.
constexpr LONG kMay11 = kMay13 - 2 * kDay;

struct CRec
{
    LONG time;
    BYTE state;
};

// One logger's data: the records in the ".log" record form, a connected load (0: none).
inline CLoggerData Records(const std::vector<CRec>& records, float kW = 0.0f,
                           const CString& serial = "S1")
{
    CLoggerData data;
    std::vector<BYTE> bytes;
    for (const CRec& r : records) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<BYTE>(static_cast<std::uint32_t>(r.time) >> shift));
        bytes.push_back(r.state);
        bytes.push_back(0);
    }
    data.SetRecords(bytes.data(), static_cast<int>(records.size()));
    data.SetSerialNumber(serial);
    data.SetConnectedLoadKW(kW > 0.0f ? kW : -1.0f);
    data.RecomputeSummary();
    return data;
}

// ON from 08:00 to 17:00 on each of `days` days from `first` (a midnight), OFF otherwise; the
// last record turns the load on at the midnight after the last day.
inline std::vector<CRec> WorkingDays(LONG first, int days)
{
    std::vector<CRec> records{{first, kWasOff}};
    for (int d = 0; d < days; ++d) {
        records.push_back({first + d * kDay + 8 * kHour, kTurnedOn});
        records.push_back({first + d * kDay + 17 * kHour, kTurnedOff});
    }
    records.push_back({first + days * kDay, kTurnedOn});
    return records;
}

// A data table's CSV export through Save As over an earlier file, for the write-fault matrix.
class CDataTableExportSave final : public CViewExportSave
{
public:
    CDataTableExportSave(std::string folder, CScriptedUiServices& ui, CWnd* view,
                         std::string expected)
        : CViewExportSave("data table CSV export", std::move(folder), "table.csv", ui, view,
                          std::move(expected))
    {
    }
};

// The tables of this folder on documents of their own.
class DataTableTest : public TableViewTest
{
protected:
    // "A123.log" as the desktop test writes it, with a connected load when kW > 0, opened
    // from a file.
    CLoggerDataDoc* A123(float kW)
    {
        A123Options options;
        if (kW > 0.0f)
            options.connectedLoadKW = kW;
        return A123Doc(options);
    }
    // A single-file document of the data.
    static CLoggerDataDoc* Single(const CLoggerData& data)
    {
        auto* doc = new CLoggerDataDoc;
        doc->AddMember(new CLoggerData(data), "single.log");
        return doc;
    }
    static CParametersForView With(CParametersForView parameters, int bucket, int period = 0,
                                   int days = 0)
    {
        parameters.m_nBucketSizeID = bucket;
        parameters.m_nPeriodID = period;
        parameters.m_nDaysID = days;
        return parameters;
    }
    // Save As with the name typed in the file dialog.
    void SaveAs(CView* view, const std::string& path)
    {
        CScriptedUiServices::CFileAnswer answer;
        answer.paths.push_back(path.c_str());
        m_ui.AnswerFile(answer);
        view->SendMessage(WM_COMMAND, ID_FILE_SAVE_AS, 0);
    }
    // Save As to path writes the expected CSV under one progress window of the caption that
    // names the file, and tells nothing.
    void ExpectCsvExport(CView* view, const std::string& path, const std::string& expected,
                         const char* caption)
    {
        CProgressProbe probe(false);
        SaveAs(view, path);
        EXPECT_EQ(ReadWholeFile(path), expected);
        EXPECT_EQ(probe.shown, 1);
        EXPECT_EQ(probe.caption, caption);
        EXPECT_EQ(probe.text, path.c_str());
        EXPECT_TRUE(m_ui.Shown().empty());
    }
    // An export whose progress window is cancelled at once leaves no file and tells nothing.
    void ExpectCancelledExportLeavesNoFile(CView* view)
    {
        const std::string path = m_folder.File("cancelled.csv");
        CProgressProbe probe(true);
        SaveAs(view, path);
        EXPECT_EQ(probe.shown, 1);
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_TRUE(m_ui.Shown().empty());
    }
    // After a pump, the frame was asked for the Summary once, and only for it: the table's
    // box has told why.
    void ExpectHandedOverToTheSummary()
    {
        Pump();
        EXPECT_EQ(m_frame->m_posted, (std::vector<std::pair<UINT, WPARAM>>{
                                         {UM_SELECT_ANALYSIS, ID_ANALYSIS_SUMMARY}}));
    }
    // The columns the grid shows, from 1 to the column count.
    static std::vector<ROWCOL> ShownColumns(CGXGridCore& grid)
    {
        std::vector<ROWCOL> shown;
        for (ROWCOL col = 1; col <= grid.GetColCount(); ++col) {
            if (!grid.IsColHidden(col))
                shown.push_back(col);
        }
        return shown;
    }
    // The texts a paint of the whole grid writes, each in quotes, once the layout timer has
    // unlocked drawing.
    std::vector<std::string> DrawnTexts(CGXGridCore& grid, int width = 1280, int height = 800)
    {
        m_clock.Advance(100);
        Pump();
        CRecordingDC dc(width, height);
        dc.ClearLog();
        grid.OnGridDraw(&dc);
        std::vector<std::string> texts;
        for (const std::string& line : dc.Log()) {
            const std::size_t open = line.find('"');
            const std::size_t close = line.rfind('"');
            if (line.rfind("DrawText", 0) != 0 && line.rfind("TextOut", 0) != 0 &&
                line.rfind("ExtTextOut", 0) != 0)
                continue;
            if (open != std::string::npos && close > open)
                texts.push_back(line.substr(open, close - open + 1));
        }
        return texts;
    }
    // The text and alignment the grid draws a cell with.
    static std::pair<CString, DWORD> Shown(CGXGridCore& grid, ROWCOL row, ROWCOL col)
    {
        const CGXStyle& style = grid.GetComposedStyle(row, col);
        return {style.GetValue(), style.GetHorizontalAlignment()};
    }
};

} // namespace data_tables
