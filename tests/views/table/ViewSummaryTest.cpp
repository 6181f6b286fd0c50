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
#include "platform/ui/window/Clipboard.h"
#include "platform/ui/window/FrameworkIds.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Hours from 13 May 2015 00:00 in the loggers' zone.
CTime At(double hours)
{
    const CTime first(2015, 5, 13, 0, 0, 0, -1, TimeZone::Fixed);
    return CTime(first.GetTime() + static_cast<time_t>(hours * 3600.0));
}

// A data set from alternating records: "Was OFF" at 0 h, then ON and OFF at the given hours.
[[maybe_unused]] CLoggerData Records(const CString& serial, const std::vector<double>& hours, float kW = -1.0f)
{
    CLoggerData data;
    CTimestampTOU first;
    first.Set(At(0), FALSE, FALSE);
    data.GetRecords().Add(first);
    for (std::size_t i = 0; i < hours.size(); ++i) {
        CTimestampTOU record;
        record.Set(At(hours[i]), i % 2 == 0, TRUE);
        data.GetRecords().Add(record);
    }
    data.SetSerialNumber(serial);
    data.SetResetTime(At(-24));
    data.SetConnectedLoadKW(kW);
    data.RecomputeSummary();
    return data;
}

class ViewSummaryTest : public TableViewTest
{
protected:
    // A123 with the user values given, read from "A123.log" as File Open reads it.
    CLoggerDataDoc* A123With(const A123Options& options)
    {
        const std::string path = m_folder.File("A123.log");
        {
            const std::vector<BYTE> bytes = A123LogBytes(options);
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
        }
        auto* doc = new CLoggerDataDoc;
        if (!doc->OnOpenDocument(path.c_str())) {
            delete doc;
            return nullptr;
        }
        doc->SetPathName(path.c_str(), FALSE);
        return doc;
    }
    static A123Options LoadAndCost()
    {
        A123Options options;
        options.connectedLoadKW = 2.0f;
        options.costPerKWh = 0.10f;
        options.onTimeSinceReset = 90;
        return options;
    }
    CViewSummary* OpenSummary(CLoggerDataDoc* doc, std::vector<int> shown = {0})
    {
        return doc != nullptr ? Open<CViewSummary>(doc, Parameters(doc, std::move(shown)))
                              : nullptr;
    }

    // A cell's text as the table shows it.
    static std::string Shown(CViewSummary* view, ROWCOL row, ROWCOL col)
    {
        const CGXStyle& style = view->GetComposedStyle(row, col);
        CString text;
        view->GetRegisteredControl(style.GetControl())
            ->GetControlText(text, row, col, nullptr, style);
        // A masked cell fills its free positions with the blank prompt: nothing to see.
        if (style.GetControl() == CViewSummary::kMaskEditControl)
            text.TrimRight();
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
            keys += c;
        }
        return keys;
    }
};

using Rows = std::vector<std::pair<ROWCOL, std::pair<std::string, std::string>>>;

// Every value worked out by hand from the A123 file: reset 12 May 00:00, records 00:00 Was
// OFF, 08:00 Turned ON, 17:00 Turned OFF; 9.0 h on since reset; 2.0 kW at $0.10 per kWh.
TEST_F(ViewSummaryTest, A123ShowsTheHandDerivedValues)
{
    CViewSummary* view = OpenSummary(A123With(LoadAndCost()));
    ASSERT_NE(view, nullptr);
    const Rows expected = {
        {1, {"A123.log", ""}},
        {2, {"A123", ""}},
        {3, {"Desktop test", ""}},
        {5, {"41.00", "hrs"}},                         // 12 May 00:00 to 13 May 17:00
        {6, {"9.00", "hrs  (18.0 kWh, $1.80)"}},
        {7, {"21.95 %", ""}},                          // 9 / 41
        {9, {"2.0", "kW"}},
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
    CViewSummary* view = OpenSummary(A123With(options));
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
    CViewSummary* view = OpenSummary(A123With({}));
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
// typed with as many decimals; the title stays clean and the data counts as edited. Undo
// takes the document back with the cell.
TEST_F(ViewSummaryTest, TypingTheLoadReachesTheDocumentAndUndoTakesItBack)
{
    CLoggerDataDoc* doc = A123With(LoadAndCost());
    ASSERT_NE(doc, nullptr);
    doc->SetTitle("A123.log");
    CViewSummary* view = OpenSummary(doc);
    ASSERT_NE(view, nullptr);

    TypeInto(view, 9, 3, Spaced("2.125"));
    EXPECT_FLOAT_EQ(doc->GetConnectedLoadKW(0), 2.125f);
    EXPECT_EQ(Shown(view, 9, 3), "2.125");
    EXPECT_EQ(Shown(view, 6, 4), "hrs  (19.1 kWh, $1.91)");
    EXPECT_TRUE(doc->IsDataEdited());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->GetTitle(), "A123.log");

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
