/*
 * Tests what a table view gets from CViewGrid: the drawing lock and its timer, column fitting,
 * fonts, printing, Save and Save As, the load and cost commands, and the walk over a combined
 * file's members. CTestTable is a small concrete table steered by the global g_setup, which a test
 * must fill before it opens the view, since the table reads it while it is built. The fixture puts
 * g_setup back to its defaults around each test. A typical test opens a view, queues the answers
 * of the dialogs, sends a command and checks the boxes shown, the messages posted to the frame or
 * the files written.
 */
#include "views/table/ViewGrid.h"

#include "data/DataDocumentDialogs.h"
#include "data/LoggerData.h"
#include "data/LoggerDataDoc.h"
#include "data/StatusCode.h"
#include "data/TimestampTOU.h"
#include "grid/engine/GXData.h"
#include "grid/engine/GXFont.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXProperties.h"
#include "grid/engine/GXStyle.h"
#include "grid/features/GXMouseScrollLines.h"
#include "resources/resource.h"
#include "services/UserMessages.h"
#include "tests/support/PrintTestSupport.h"
#include "tests/support/SaveFaultMatrix.h"
#include "tests/support/UserInput.h"
#include "tests/views/common/RecordingDocumentDialogs.h"
#include "tests/views/common/ViewExportSave.h"
#include "tests/views/table/TableTestSupport.h"

#include "platform/core/StdioFile.h"
#include "platform/core/Time.h"
#include "platform/core/TimeZone.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/gdi/PrinterQt.h"
#include "platform/ui/printing/PrintDialog.h"
#include "platform/ui/printing/PrintInfo.h"
#include "platform/ui/window/WndQt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

// What the next test table is made with.
struct CTestTableSetup
{
    BOOL csv = FALSE;           // writes CSV
    BOOL csvResult = TRUE;      // what its writer answers
    ROWCOL rows = 3;
    BOOL complete = TRUE;       // finishes its initial update (FALSE: as a table whose data
                                // cannot be used)
    std::vector<std::string> firstColumn{"a", "b", "c"};
};
// Global because the table's constructor takes no arguments. A change to rows or firstColumn after
// the view is open does not reach the table, while csv and csvResult are read again in WriteCSV.
CTestTableSetup g_setup;

// The smallest table: three columns of short texts (row r, column c shows the first column's
// text, then "r.c"), named "Transition Data Points". Its CSV writer writes one line per row.
class CTestTable : public CViewGrid
{
    DECLARE_DYNCREATE(CTestTable)

public:
    using CViewGrid::BuildFromSelection;

    // Whether the table offers CSV is fixed here, so g_setup.csv must be set before the view is
    // opened. The name's string id is the source of "Transition Data Points" in the print header.
    CTestTable()
    {
        m_nViewNameId = IDS_ANALYSIS_TRANSITIONS;
        m_bCanExportCSV = g_setup.csv;
    }

    // Leaves early when complete is FALSE, before CompleteInitialUpdate, so that the view exists
    // but IsInitialised stays false. NoPrintHeaderBeforeTheTableIsSetUp needs that state.
    void OnInitialUpdate() override
    {
        CViewGrid::OnInitialUpdate();
        if (!g_setup.complete)
            return;
        {
            // Keeps the filling out of the undo list; the pause ends with this block, before
            // CompleteInitialUpdate runs.
            CUndoPause pause(*this);
            SetRowCount(g_setup.rows);
            SetColCount(3);
            for (ROWCOL row = 1; row <= g_setup.rows; ++row) {
                // Rows count from 1 and the texts from 0, so row 1 takes firstColumn[0]. Rows past
                // the end of the texts get an empty first cell: with three texts and 250 rows,
                // that is rows 4 to 250.
                const std::size_t at = row - 1;
                SetValueRange(CGXRange(row, 1), at < g_setup.firstColumn.size()
                                                    ? g_setup.firstColumn[at].c_str()
                                                    : "");
                for (ROWCOL col = 2; col <= 3; ++col) {
                    CString text;
                    text.Format("%u.%u", row, col);
                    SetValueRange(CGXRange(row, col), text);
                }
            }
        }
        CompleteInitialUpdate();
    }

    // Has three outcomes: the base's refusal without csv, FALSE before a line is written when
    // csvResult is FALSE, and otherwise one line per row made of columns 1 and 2. Row 2 of the
    // default table gives "b,2.2"; the "\n" reaches the file as CR LF, as SaveAsByExtension
    // expects.
    BOOL WriteCSV(CStdioFile& file, const CString& path) override
    {
        if (!g_setup.csv)
            return CViewGrid::WriteCSV(file, path);    // as the tables that write no CSV
        if (!g_setup.csvResult)
            return FALSE;
        for (ROWCOL row = 1; row <= GetRowCount(); ++row) {
            const CString first = GetCellValue(row, 1);    // the grid's text is a scratch
            file.WriteString(first + "," + GetCellValue(row, 2) + "\n");
        }
        return TRUE;
    }

protected:
    // wParam carries a pointer to the new parameters. They are copied, so the table does not
    // depend on the sender's object after this returns.
    afx_msg LRESULT OnParametersChanged(WPARAM wParam, LPARAM)
    {
        m_parameters = *reinterpret_cast<CParametersForView*>(wParam);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CTestTable, CViewGrid)

BEGIN_MESSAGE_MAP(CTestTable, CViewGrid)
    ON_MESSAGE(UM_PARAMETERS_CHANGED, OnParametersChanged)
END_MESSAGE_MAP()

// Rows of the test table that print on five letter pages.
constexpr ROWCOL kFivePageRows = 250;

// Two records an hour apart, from midnight of 13 May 2015 in the fixed zone: i = 0 gives a "Was
// OFF", i = 1 a Turned ON at 01:00. The summary is computed last, when the records are in.
CLoggerData TwoRecords(const CString& serial)
{
    CLoggerData data;
    const CTime first(2015, 5, 13, 0, 0, 0, -1, TimeZone::Fixed);
    for (int i = 0; i < 2; ++i) {
        CTimestampTOU record;
        record.Set(CTime(first.GetTime() + static_cast<time_t>(i) * 3600), i == 1, i > 0);
        data.GetRecords().Add(record);
    }
    data.SetSerialNumber(serial);
    data.RecomputeSummary();
    return data;
}

// Records a fixed zone apart by an hour: 0 "Was OFF", 1 "Was ON", 2 Turned OFF, 3 Turned ON.
CLoggerData Records(const std::vector<int>& states)
{
    CLoggerData data;
    const CTime first(2015, 5, 13, 0, 0, 0, -1, TimeZone::Fixed);
    for (std::size_t i = 0; i < states.size(); ++i) {
        CTimestampTOU record;
        // Splits the state number into the two flags that Set takes: on for 1 and 3, a transition
        // for 2 and 3. So 2 is a transition to off and 3 a transition to on.
        record.Set(CTime(first.GetTime() + static_cast<time_t>(i) * 3600),
                   states[i] == 1 || states[i] == 3, states[i] >= 2);
        data.GetRecords().Add(record);
    }
    data.RecomputeSummary();
    return data;
}

// Resets g_setup on both sides of a test, so that a setup such as 250 rows or a cancelling writer
// does not reach the next one.
class ViewGridTest : public TableViewTest
{
protected:
    ViewGridTest() { g_setup = CTestTableSetup(); }
    ~ViewGridTest() override { g_setup = CTestTableSetup(); }

    // Opens a table on member 0 of "A123.log", or returns nullptr when the file could not be read,
    // which the tests assert on before they use the view. beforeUpdate is handed the view when it
    // has a window but before its initial update, the place to arrange failures that the build is
    // to meet.
    CTestTable* OpenA123(const std::function<void(CView*)>& beforeUpdate = {})
    {
        CLoggerDataDoc* doc = A123Doc();
        if (doc == nullptr)
            return nullptr;
        return Open<CTestTable>(doc, Parameters(doc, {0}), 1280, 800, beforeUpdate);
    }
    // shown holds the indexes of the members the table covers, with -1 for the whole combined
    // file. The path is given to the document without a file being written, so "combined.log"
    // appears on disk once a save has made it.
    CTestTable* OpenCombined(std::vector<int> shown)
    {
        CLoggerDataDoc* doc =
            CombinedDoc({TwoRecords("S1"), TwoRecords("S2"), TwoRecords("S3")});
        doc->SetPathName(m_folder.File("combined.log").c_str(), FALSE);
        return Open<CTestTable>(doc, Parameters(doc, std::move(shown)));
    }
    // Queues the path with which the next file dialog is answered, so it has to come before the
    // command that opens the dialog.
    void AnswerPath(const std::string& path)
    {
        CScriptedUiServices::CFileAnswer answer;
        answer.paths.push_back(path.c_str());
        m_ui.AnswerFile(answer);
    }
};

TEST_F(ViewGridTest, StartsUnnamedWithoutCsvAndWithEveryRateSchedulePeriod)
{
    // Made directly, with no window and no document, so the checks see what the base class's
    // constructor leaves.
    CViewGrid view;
    CString name;
    view.GetViewName(name);
    CString none;
    none.LoadString(IDS_GRAPH_NO_NAME);
    EXPECT_EQ(name, none);
    EXPECT_FALSE(view.CanExportCSV());
    EXPECT_FALSE(view.IsInitialised());
    EXPECT_EQ(view.GetLayoutTimer(), 0u);
    EXPECT_EQ(view.GetParameters().m_nRSPeriodID, -1);
    CString base;
    // No table yet: the CSV is refused without touching the file, here one never opened.
    CStdioFile unopened;
    EXPECT_FALSE(view.WriteCSV(unopened, base));
}

// Built with drawing locked; the layout timer (id 1) unlocks it 100 ms after the build.
TEST_F(ViewGridTest, DrawingStaysLockedUntilTheLayoutTimer)
{
    CTestTable* view = OpenA123();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsInitialised());
    EXPECT_EQ(view->GetLayoutTimer(), CViewGrid::kLayoutTimer);
    EXPECT_TRUE(view->GetParam()->m_bLockUpdate);
    // 99 ms is one short of the timer's 100, so the lock must still hold; the next millisecond
    // makes the timer due. Pump follows each step so that a due timer is handled before the check.
    m_clock.Advance(99);
    Pump();
    EXPECT_TRUE(view->GetParam()->m_bLockUpdate);
    m_clock.Advance(1);
    Pump();
    EXPECT_FALSE(view->GetParam()->m_bLockUpdate);
    EXPECT_EQ(view->GetLayoutTimer(), 0u);
}

TEST_F(ViewGridTest, WithoutATimerTheTableIsDrawnAtOnce)
{
    // Two failures are queued because the view asks for a timer twice while it opens. With one
    // queued, the second request would succeed and the drawing would stay locked until that timer
    // fired.
    CTestTable* view = OpenA123([](CView* v) {
        FailNextSetTimer(v->m_hWnd);    // the initial update's
        FailNextSetTimer(v->m_hWnd);    // and the one the finished build starts
    });
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsInitialised());
    EXPECT_FALSE(view->GetParam()->m_bLockUpdate);
    EXPECT_EQ(view->GetLayoutTimer(), 0u);
}

// Every table scrolls with the wheel: the grid core alone does not.
TEST_F(ViewGridTest, TheWheelScrollsTheTable)
{
    g_setup.rows = kFivePageRows;
    CTestTable* view = OpenA123();
    ASSERT_NE(view, nullptr);
    // Lets the layout timer fire first, so that the table is no longer locked when the wheel
    // turns.
    m_clock.Advance(CViewGrid::kLayoutTimerMs);
    Pump();
    // Fixes a wheel notch at three lines and has the grid take up the new count. -120 is one notch
    // towards the user, so the top row goes from 1 to 1 + 3 = 4.
    SetWheelScrollLinesAnswer(3);
    GXGetMouseScrollLines(TRUE);
    CPoint point(100, 100);
    view->ClientToScreen(&point);
    user_input::Wheel(view->m_hWnd, point, -120);
    Pump();
    // The line count is shared beyond this test, so the desktop's value is put back for the tests
    // that follow.
    SetWheelScrollLinesAnswer(kDesktopWheelScrollLines);
    GXGetMouseScrollLines(TRUE);
    EXPECT_EQ(view->GetTopRow(), 4u);
}

// The fit only widens: a column wider than its texts keeps its width, a narrow one grows to
// its text. A larger font widens what needs it, again narrowing nothing.
TEST_F(ViewGridTest, ColumnsFitTheirTextsAndNeverNarrow)
{
    g_setup.firstColumn = {"a text much wider than the column", "b", "c"};
    CTestTable* view = OpenA123();
    ASSERT_NE(view, nullptr);
    const int fitted = view->GetColWidth(1);
    // Column 1 is made too narrow for its text, column 2 far wider than "1.2" needs. The fit must
    // give column 1 exactly the width it had after opening and leave the 400 alone.
    view->SetColWidth(1, 1, 20);
    view->SetColWidth(2, 2, 400);
    view->ResizeColumnsToFit();
    EXPECT_EQ(view->GetColWidth(1), fitted);
    EXPECT_EQ(view->GetColWidth(2), 400);
    EXPECT_GT(fitted, view->GetColWidth(3));

    // Taken after the fit, as the widths against which the effect of the larger font is measured.
    const int widths[] = {view->GetColWidth(1), view->GetColWidth(2), view->GetColWidth(3)};
    const LOGFONT current = view->GetStandardStyle()->GetFont().GetLogFont();
    CScriptedUiServices::CFontAnswer font;
    font.faceName = "DejaVu Sans";
    // In tenths of a point: 240 comes back as 24.0 from GetSize below.
    font.pointSize = 240;
    font.weight = FW_BOLD;
    m_ui.AnswerFont(font);
    view->SendMessage(WM_COMMAND, CViewGrid::kViewFontCommand, 0);
    ASSERT_EQ(m_ui.FontDialogs().size(), 1u);
    // The dialog starts from the table's font.
    EXPECT_EQ(m_ui.FontDialogs()[0].lfHeight, current.lfHeight);
    EXPECT_STREQ(m_ui.FontDialogs()[0].lfFaceName, current.lfFaceName);
    const CGXFont standard = view->GetStandardStyle()->GetFont();
    EXPECT_EQ(CString(standard.GetFaceName()), "DejaVu Sans");
    EXPECT_EQ(standard.GetSize(), 24.0);
    EXPECT_TRUE(standard.GetBold());
    EXPECT_GT(view->GetColWidth(1), widths[0]);
    // At 400 the column may already hold the larger text, so it need not grow and must just not
    // shrink. Columns 1 and 3 have to widen.
    EXPECT_GE(view->GetColWidth(2), widths[1]);
    EXPECT_GT(view->GetColWidth(3), widths[2]);
}

// A table opens with nothing to undo: its first widths are its own, even with recording on.
TEST_F(ViewGridTest, OpeningLeavesNothingToUndo)
{
    // The long text makes the opening widen column 1, a change that would show up in the undo list
    // if it were recorded.
    g_setup.firstColumn = {"a text much wider than the column", "b", "c"};
    CTestTable* view = OpenA123();
    ASSERT_NE(view, nullptr);
    // Asserted first, since an empty list would prove nothing with recording switched off.
    ASSERT_TRUE(view->GetParam()->IsUndoEnabled());
    EXPECT_TRUE(view->GetParam()->GetUndoList().IsEmpty());
}

TEST_F(ViewGridTest, CancelledFontDialogChangesNothing)
{
    CTestTable* view = OpenA123();
    ASSERT_NE(view, nullptr);
    const CGXFont before = view->GetStandardStyle()->GetFont();
    CScriptedUiServices::CFontAnswer cancel;
    cancel.nResult = IDCANCEL;
    // A size is set although the answer is a cancel, so a view that ignored the result would
    // change to 24 points and fail the last check.
    cancel.pointSize = 240;
    m_ui.AnswerFont(cancel);
    view->SendMessage(WM_COMMAND, CViewGrid::kViewFontCommand, 0);
    ASSERT_EQ(m_ui.FontDialogs().size(), 1u);
    EXPECT_EQ(view->GetStandardStyle()->GetFont().GetSize(), before.GetSize());
}

// Each header cell as "row,col text size bold".
std::vector<std::string> HeaderCells(CGXData& data)
{
    // Walks the rows and, within each, the columns, both from 1, so the expected lists must be in
    // that order. Cells for which GetCellStyle finds nothing are left out, and %g prints a size of
    // 10.0 as "10".
    std::vector<std::string> cells;
    for (ROWCOL row = 1; row <= data.GetRowCount(); ++row) {
        for (ROWCOL col = 1; col <= data.GetColCount(); ++col) {
            CGXStyle style;
            if (!data.GetCellStyle(row, col, style, CGXStyle::mergeCopy, 0))
                continue;
            const CGXFont font = style.GetFont();
            CString cell;
            cell.Format("%u,%u %s %g%s", row, col, static_cast<LPCSTR>(style.GetValue()),
                        font.GetSize(), font.GetBold() ? " bold" : "");
            cells.emplace_back(cell.GetString());
        }
    }
    return cells;
}

TEST_F(ViewGridTest, PrintHeaderNamesTheViewTheFileAndTheMember)
{
    struct Case
    {
        const char* name;
        bool combined;
        std::vector<int> shown;
        std::vector<std::string> cells;
    };
    // The cells that come before each case's own. "$P/$N" is still a placeholder at this point; in
    // print it turns into figures, such as the "Page 5/5" that the page range test looks for.
    const std::vector<std::string> top = {"1,1 $D 10 bold", "1,3 Page $P/$N 10 bold",
                                          "2,2 Transition Data Points 12 bold"};
    auto with = [&top](std::vector<std::string> more) {
        std::vector<std::string> all = top;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    // A single file is named in row 3 alone. A combined file adds row 4, which says "(Combined
    // Data File)" for all or several members and names the member when exactly one is shown.
    const Case cases[] = {
        {"SingleFile", false, {0}, with({"3,2 A123.log 12 bold"})},
        {"Combined", true, {-1}, with({"3,2 combined.log 12 bold",
                                       "4,2 (Combined Data File) 12 bold"})},
        {"TwoMembers", true, {0, 2}, with({"3,2 combined.log 12 bold",
                                           "4,2 (Combined Data File) 12 bold"})},
        {"OneMember", true, {1}, with({"3,2 combined.log 12 bold",
                                       "4,2 (sub-file: member1.log) 12 bold"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTestTable* view = c.combined ? OpenCombined(c.shown) : OpenA123();
        ASSERT_NE(view, nullptr);
        CGXProperties* properties = view->GetParam()->GetProperties();
        // Leftovers are planted in the footer and in header row 5, a row that no case fills. They
        // show whether the setup clears the old contents or merely writes over some of the cells.
        properties->GetDataFooter().SetCellValue(1, 1, "old footer");
        properties->GetDataHeader().SetCellValue(5, 1, "old header");
        view->SetupPrintHeaderFooter();
        EXPECT_EQ(HeaderCells(properties->GetDataHeader()), c.cells);
        EXPECT_TRUE(HeaderCells(properties->GetDataFooter()).empty());
        // Closes the view within the loop, so that the next case starts with a view and a document
        // of its own.
        CloseView();
    }
}

TEST_F(ViewGridTest, NoPrintHeaderBeforeTheTableIsSetUp)
{
    g_setup.complete = FALSE;
    CTestTable* view = OpenA123();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->IsInitialised());
    CGXProperties* properties = view->GetParam()->GetProperties();
    // The state before the call is the measure, not an empty header, so the test holds whatever
    // the opening has put there.
    const std::vector<std::string> header = HeaderCells(properties->GetDataHeader());
    const std::vector<std::string> footer = HeaderCells(properties->GetDataFooter());
    view->SetupPrintHeaderFooter();
    EXPECT_EQ(HeaderCells(properties->GetDataHeader()), header);
    EXPECT_EQ(HeaderCells(properties->GetDataFooter()), footer);
}

// A preview hides the frame's bars; the end of printing shows the current one again.
TEST_F(ViewGridTest, PrintingHidesAndShowsTheFramesBars)
{
    CTestTable* view = OpenA123();
    ASSERT_NE(view, nullptr);
    // Handles what the opening posted and then drops the record of it, so that m_posted holds just
    // what printing posts.
    Pump();
    m_frame->m_posted.clear();
    // The two printing steps are called directly, without a print dialog answer or a device
    // context, so what is posted comes from the view's own handling of a preview.
    CPrintInfo preview;
    preview.m_bPreview = TRUE;
    view->OnPreparePrinting(&preview);
    view->OnEndPrinting(nullptr, &preview);
    Pump();
    const std::vector<std::pair<UINT, WPARAM>> expected = {{UM_HIDE_BARS, 0}, {UM_SHOW_BAR, 0}};
    EXPECT_EQ(m_frame->m_posted, expected);
}

TEST_F(ViewGridTest, PreviewSetsUpTheHeaderAndHidesTheBarsWhileItShows)
{
    CTestPrinters printers;
    CTestTable* view = OpenA123();
    ASSERT_NE(view, nullptr);
    Pump();
    m_frame->m_posted.clear();
    // The answer for the print dialog has to be queued before the command is sent.
    m_ui.AnswerPrint({IDOK, kPdfPrinterName, "", PD_ALLPAGES, 0, 0});
    view->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW, 0);
    Pump();
    const std::vector<std::string> header =
        HeaderCells(view->GetParam()->GetProperties()->GetDataHeader());
    // The three cells common to the headers plus the file's name. Index 2 is the third of them in
    // reading order, the view's name in row 2, column 2.
    ASSERT_EQ(header.size(), 4u);
    EXPECT_EQ(header[2], "2,2 Transition Data Points 12 bold");
    // While the preview is open just the hiding may have been posted; the bar comes back after
    // AfxClosePrintPreview.
    EXPECT_EQ(m_frame->m_posted, (std::vector<std::pair<UINT, WPARAM>>{{UM_HIDE_BARS, 0}}));
    AfxClosePrintPreview();
    Pump();
    EXPECT_EQ(m_frame->m_posted,
              (std::vector<std::pair<UINT, WPARAM>>{{UM_HIDE_BARS, 0}, {UM_SHOW_BAR, 0}}));
}

// The dialog's "to" page caps the page count the grid worked out (five pages here).
TEST_F(ViewGridTest, BeginPrintingCapsThePagesAtTheChosenLastPage)
{
    CTestPrinters printers;
    g_setup.rows = kFivePageRows;
    g_setup.firstColumn.clear();
    CTestTable* view = OpenA123();
    ASSERT_NE(view, nullptr);
    struct Case
    {
        const char* name;
        WORD toPage;
        UINT pages;
    };
    // The chosen last page lies before the end, on it and past it. The smaller of that page and
    // the five there are must win: 3, 5 and 5.
    for (const Case& c : {Case{"ToPage3", 3, 3}, Case{"ToPage5", 5, 5}, Case{"PastTheEnd", 9, 5}}) {
        SCOPED_TRACE(c.name);
        m_ui.AnswerPrint({IDOK, kPdfPrinterName, m_folder.File("caps.pdf").c_str(), PD_PAGENUMS,
                          2, c.toPage});
        CPrintInfo info;
        ASSERT_TRUE(view->OnPreparePrinting(&info));
        CDC dc;
        // The view gets the printer's device context from the print info, marked as printing, in
        // place of the one a full print run would pass.
        dc.Attach(info.m_pPD->m_pd.hDC);
        dc.m_bPrinting = TRUE;
        view->OnBeginPrinting(&dc, &info);
        EXPECT_EQ(info.GetMaxPage(), c.pages);
        // The handle came from the print info, so dc lets go of it before dc is destroyed at the
        // end of the pass.
        dc.Detach();
    }
}

TEST_F(ViewGridTest, PrintingPagesTwoToThreeOfFivePrintsNoFourthPage)
{
    CTestPrinters printers;
    g_setup.firstColumn.clear();
    g_setup.rows = kFivePageRows;
    CTestTable* view = OpenA123();
    ASSERT_NE(view, nullptr);
    // The whole table is printed first to establish that it has five pages. Without that, two
    // pages in the second file would not show that the range left anything out.
    const std::string all = m_folder.File("all.pdf");
    m_ui.AnswerPrint({IDOK, kPdfPrinterName, all.c_str(), PD_ALLPAGES, 0, 0});
    view->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
    ASSERT_EQ(PdfPageCount(all), 5);
    EXPECT_NE(PdfText(all).find("Page 5/5"), std::string::npos);

    const std::string some = m_folder.File("some.pdf");
    m_ui.AnswerPrint({IDOK, kPdfPrinterName, some.c_str(), PD_PAGENUMS, 2, 3});
    view->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
    ASSERT_EQ(PdfPageCount(some), 2);
    const std::string text = PdfText(some);
    // Searched up to the slash, so the check does not depend on the total printed when a part of
    // the pages is chosen.
    EXPECT_NE(text.find("Page 2/"), std::string::npos) << text;
    EXPECT_NE(text.find("Page 3/"), std::string::npos);
    EXPECT_EQ(text.find("Page 4/"), std::string::npos);
    // The header the print set up.
    EXPECT_NE(text.find("Transition Data Points"), std::string::npos);
    EXPECT_NE(text.find("A123.log"), std::string::npos);
}

// The filter as the program passed it: "name|patterns|" per pair, then "|".
CString JoinedFilter(const std::vector<CFileFilter>& filters)
{
    // Flattens the pairs into one string that can be compared at once: the All Files pair alone
    // gives "All Files (*.*)|*.*||".
    CString joined;
    for (const CFileFilter& filter : filters)
        joined += filter.name + "|" + filter.patterns + "|";
    return joined + "|";
}

// Save As on a table: ".csv" in any case exports when the table writes CSV; any other name
// saves the data file in the ".log" format; a table without CSV treats ".csv" as the CSV it
// does not write: no file, no message.
TEST_F(ViewGridTest, SaveAsByExtension)
{
    struct Case
    {
        const char* name;
        BOOL csv;
        const char* file;
        const char* expected;    // nullptr: no file
    };
    // Two cases point into this string, so it must stay alive and unchanged for as long as they
    // are used.
    const std::string log = A123LogString();
    const Case cases[] = {
        {"CsvInCapitals", TRUE, "X.CSV", "a,1.2\r\nb,2.2\r\nc,3.2\r\n"},
        {"Csv", TRUE, "y.csv", "a,1.2\r\nb,2.2\r\nc,3.2\r\n"},
        {"Txt", TRUE, "x.txt", log.c_str()},
        {"Log", FALSE, "z.log", log.c_str()},
        {"CsvWithoutCsv", FALSE, "s.csv", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_setup.csv = c.csv;
        CTestTable* view = OpenA123();
        ASSERT_NE(view, nullptr);
        const std::string path = m_folder.File(c.file);
        AnswerPath(path);
        // m_ui also remembers the dialogs of the earlier cases, so the check is for one more than
        // before the command.
        const std::size_t dialogs = m_ui.FileDialogs().size();
        view->SendMessage(WM_COMMAND, ID_FILE_SAVE_AS, 0);
        ASSERT_EQ(m_ui.FileDialogs().size(), dialogs + 1);
        const auto shown = m_ui.FileDialogs().back();
        EXPECT_FALSE(shown.bOpenFileDialog);
        EXPECT_EQ(shown.defExt, "log");
        // The dialog proposes the document's path without its extension: "A123" for "A123.log", in
        // the same folder.
        EXPECT_EQ(shown.fileName, m_folder.File("A123").c_str());
        EXPECT_EQ(JoinedFilter(shown.filters),
                  c.csv ? "Data File (*.log)|*.log|MS Excel CSV Files (*.csv)|*.csv|"
                          "All Files (*.*)|*.*||"
                        : "Data File (*.log)|*.log|All Files (*.*)|*.*||");
        EXPECT_EQ(shown.flags & (OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_ENABLESIZING),
                  static_cast<DWORD>(OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_ENABLESIZING));
        // The log's expected text is recognised by its pointer and built with log.size(), since
        // strlen would stop at a zero byte in the binary data. The CSV texts are plain literals,
        // for which strlen gives the full length.
        if (c.expected == nullptr)
            EXPECT_FALSE(std::filesystem::exists(path));
        else
            EXPECT_EQ(ReadWholeFile(path), std::string(c.expected, c.expected == log.c_str()
                                                                       ? log.size()
                                                                       : std::strlen(c.expected)));
        EXPECT_TRUE(m_ui.Shown().empty());
        CloseView();
    }
}

// A writer that gives up (the user cancelled) leaves no file and says nothing. A file the
// name held before stays as it was, neither emptied on opening nor deleted.
TEST_F(ViewGridTest, CancelledCsvLeavesNoFileAndTheOldOneAsItWas)
{
    g_setup.csv = TRUE;
    g_setup.csvResult = FALSE;
    CTestTable* view = OpenA123();
    ASSERT_NE(view, nullptr);
    struct Case
    {
        const char* name;
        std::optional<std::string> before;
    };
    for (const Case& c : {Case{"New", std::nullopt}, Case{"Existing", "an earlier export"}}) {
        SCOPED_TRACE(c.name);
        const std::string path = m_folder.File("out.csv");
        // Both cases use the same name, so whatever an earlier pass left there is removed before
        // the case sets its own starting state.
        std::filesystem::remove(path);
        if (c.before)
            WriteWholeFile(path, *c.before);
        AnswerPath(path);
        view->SendMessage(WM_COMMAND, ID_FILE_SAVE_AS, 0);
        // ReadWholeFile gives no value when there is no file, so one comparison serves both cases:
        // nothing for New, the old text for Existing.
        EXPECT_EQ(ReadWholeFile(path), c.before);
        EXPECT_TRUE(m_ui.Shown().empty());
    }
    // With the earlier export out of the way, the log written for the document must be the one
    // file left. A temporary file from a cancelled export would show up here.
    std::filesystem::remove(m_folder.File("out.csv"));
    EXPECT_EQ(FilesIn(m_folder.Path().string()), std::vector<std::string>{"A123.log"});
}

TEST_F(ViewGridTest, CsvIntoAMissingFolderTellsTheReason)
{
    g_setup.csv = TRUE;
    CTestTable* view = OpenA123();
    ASSERT_NE(view, nullptr);
    // The parent folder does not exist, so the file cannot be created and the reason is ENOENT.
    // The box has the fixed first line, then the system's text, and no icon.
    const std::string path = m_folder.File("missing/out.csv");
    AnswerPath(path);
    view->SendMessage(WM_COMMAND, ID_FILE_SAVE_AS, 0);
    ASSERT_EQ(m_ui.Shown().size(), 1u);
    EXPECT_EQ(m_ui.Shown()[0].text,
              CString("Error writing to export file\r\n") + FileErrorText(ENOENT, path).c_str());
    EXPECT_EQ(m_ui.Shown()[0].nType & MB_ICONMASK, 0u);
}

TEST_F(ViewGridTest, EveryFaultOfTheExportLeavesTheOldFile)
{
    g_setup.csv = TRUE;
    CTestTable* view = OpenA123();
    ASSERT_NE(view, nullptr);
    // calls is what the matrix uses to make file operations fail during the export. save describes
    // that export: the view it runs on, a target in a folder of its own, and the text of a
    // complete file, here columns 1 and 2 of the three rows.
    CFaultyFileSystemCalls calls;
    CViewExportSave save("table CSV export", m_folder.File("exports"), "out.csv", m_ui, view,
                         "a,1.2\r\nb,2.2\r\nc,3.2\r\n");
    ExpectEveryFaultLeavesTheOldFile(calls, save);
}

TEST_F(ViewGridTest, PartOfACombinedFileIsNeverSaved)
{
    CTestTable* view = OpenCombined({1});
    ASSERT_NE(view, nullptr);
    for (UINT command : {static_cast<UINT>(ID_FILE_SAVE), static_cast<UINT>(ID_FILE_SAVE_AS)}) {
        SCOPED_TRACE(command);
        // New for each command, so that the counts below start from zero: one box and no file
        // dialog for Save as well as for Save As.
        CScriptedUiServices ui;
        view->SendMessage(WM_COMMAND, command, 0);
        ASSERT_EQ(ui.Shown().size(), 1u);
        CString refused;
        refused.LoadString(IDS_PARTIAL_SAVE_REFUSED);
        EXPECT_EQ(ui.Shown()[0].text, refused);
        EXPECT_EQ(ui.Shown()[0].nType, static_cast<UINT>(MB_OK));
        EXPECT_TRUE(ui.FileDialogs().empty());
    }
    // OpenCombined gave the document this path without writing it, so a save that went through
    // would be seen as a file here.
    EXPECT_FALSE(std::filesystem::exists(m_folder.File("combined.log")));
}

TEST_F(ViewGridTest, EveryMemberOfACombinedFileSaves)
{
    CTestTable* view = OpenCombined({-1});
    ASSERT_NE(view, nullptr);
    // With all members shown the save is allowed, and since the document has a path already, no
    // dialog is needed.
    view->SendMessage(WM_COMMAND, ID_FILE_SAVE, 0);
    EXPECT_TRUE(m_ui.Shown().empty());
    EXPECT_TRUE(m_ui.FileDialogs().empty());
    EXPECT_TRUE(std::filesystem::exists(m_folder.File("combined.log")));
}

TEST_F(ViewGridTest, SaveWritesTheDocumentToItsPath)
{
    CTestTable* view = OpenA123();
    ASSERT_NE(view, nullptr);
    const std::string path = m_folder.File("A123.log");
    // Cuts the file to 3 bytes, so that the comparison can succeed only if the save wrote the
    // whole file anew, although nothing in the document was edited.
    std::filesystem::resize_file(path, 3);
    view->SendMessage(WM_COMMAND, ID_FILE_SAVE, 0);
    EXPECT_TRUE(m_ui.FileDialogs().empty());
    EXPECT_EQ(ReadWholeFile(path), A123LogString());
}

// File Save goes through the document's own save, which refuses a record it cannot write; the
// framework's save alone would have written it as a valid "Was OFF".
TEST_F(ViewGridTest, SaveKeepsTheDocumentsRefusals)
{
    CTestTable* view = OpenA123();
    ASSERT_NE(view, nullptr);
    // Index 1 is the second record, and the message counts from 1, hence "Record 2 ". The space at
    // the end of the nine characters compared rules out a number such as 20.
    view->GetDocument()->GetLoggerData(0)->GetRecords().ElementAt(1).Invalidate();
    view->SendMessage(WM_COMMAND, ID_FILE_SAVE, 0);
    ASSERT_EQ(m_ui.Shown().size(), 1u);
    EXPECT_EQ(m_ui.Shown()[0].text.Left(9), "Record 2 ");
    EXPECT_EQ(ReadWholeFile(m_folder.File("A123.log")), A123LogString());
}

TEST_F(ViewGridTest, SaveOfANewDocumentAsksForAName)
{
    auto* doc = new CLoggerDataDoc;
    // Gives the document data but no path, so Save has nowhere to write and must ask for a name.
    doc->SetLoggerData(TwoRecords("N1"));
    CTestTable* view = Open<CTestTable>(doc, Parameters(doc, {0}));
    ASSERT_NE(view, nullptr);
    const std::string path = m_folder.File("new.log");
    AnswerPath(path);
    view->SendMessage(WM_COMMAND, ID_FILE_SAVE, 0);
    ASSERT_EQ(m_ui.FileDialogs().size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(path));
}

// The editors open on the one member shown; several shown is the combined file's refusal.
TEST_F(ViewGridTest, LoadAndCostCommandsEditTheMemberShown)
{
    // The members carry different figures, so the values with which the editors open tell which
    // member was picked: 4.0 and 0.5 belong to the second, index 1.
    CLoggerData first = TwoRecords("S1");
    first.SetConnectedLoadKW(1.5f);
    first.SetEnergyCost(0.25f);
    CLoggerData second = TwoRecords("S2");
    second.SetConnectedLoadKW(4.0f);
    second.SetEnergyCost(0.5f);
    CLoggerDataDoc* doc = CombinedDoc({first, second});
    CTestTable* view = Open<CTestTable>(doc, Parameters(doc, {1}));
    ASSERT_NE(view, nullptr);
    CRecordingDocumentDialogs dialogs;
    view->SendMessage(WM_COMMAND, ID_SET_CONNECTED_LOAD, 0);
    view->SendMessage(WM_COMMAND, ID_SET_KWH_COST, 0);
    EXPECT_EQ(dialogs.m_opened, (std::vector<float>{4.0f, 0.5f}));
    EXPECT_TRUE(m_ui.Shown().empty());

    CloseView();
    CLoggerDataDoc* both = CombinedDoc({first, second});
    view = Open<CTestTable>(both, Parameters(both, {0, 1}));
    ASSERT_NE(view, nullptr);
    view->SendMessage(WM_COMMAND, ID_SET_CONNECTED_LOAD, 0);
    // Still the two from the first view: the refusal comes without an editor being opened.
    EXPECT_EQ(dialogs.m_opened.size(), 2u);
    ASSERT_EQ(m_ui.Shown().size(), 1u);
    CString refused;
    refused.LoadString(IDS_COMBINED_LOAD_NOT_EDITABLE);
    EXPECT_EQ(m_ui.Shown()[0].text, refused);
}

// What a member's build answers: its status code and whether it gave the table anything.
struct CMemberResult
{
    // In the tests below 0 is usable data, 2 data cut at a discontinuity, 6 and 7 unusable data,
    // and 10 data shorter than the time step.
    int code;
    // Set apart from the code, as both decide whether a member counts: code 6 with TRUE is not
    // used, and neither is code 0 with FALSE.
    BOOL taken;
};

// Makes a member build that answers from results, indexed by member and not by the order of the
// walk. results is copied into the closure, but walked is held by reference and must outlive it.
CMemberBuild Answering(std::vector<CMemberResult> results, std::vector<int>& walked)
{
    return [results, &walked](int member, CLoggerData*, int* errorIndex, BOOL multiple,
                              BOOL* taken) {
        walked.push_back(member);
        EXPECT_TRUE(multiple);
        *errorIndex = 1;
        *taken = results[static_cast<std::size_t>(member)].taken;
        return CStatusCode(results[static_cast<std::size_t>(member)].code);
    };
}

// The last member first. Unusable data (code 6) is told and not counted; data cut at a
// discontinuity (code 2) gets the document's check, which notes the cut.
TEST_F(ViewGridTest, MemberWalkTellsUnusableAndCutMembers)
{
    // Member 0 goes from off to off (states 0 and 2), which is a discontinuity; the other two go
    // from off to on. The build's answers are scripted separately: member 2 gives code 0, member 1
    // code 6 and member 0 code 2.
    CLoggerDataDoc* doc = CombinedDoc({Records({0, 2}), Records({0, 3}), Records({0, 3})});
    CTestTable* view = Open<CTestTable>(doc, Parameters(doc, {-1}));
    ASSERT_NE(view, nullptr);
    Pump();
    m_frame->m_posted.clear();
    std::vector<int> walked;
    m_ui.Answer(IDNO);
    EXPECT_TRUE(view->BuildFromSelection(
        Answering({{2, TRUE}, {6, TRUE}, {0, TRUE}}, walked), TRUE));
    EXPECT_EQ(walked, (std::vector<int>{2, 1, 0}));
    const auto shown = m_ui.Shown();
    // One box each for members 1 and 0, in the order of the walk; member 2 has nothing to tell.
    // The start and the end of the first text are compared, not the reason between them.
    ASSERT_EQ(shown.size(), 2u);
    const CString unusable = "File: member1.log\n\n";
    const CString notUsed = "\n\nData file was not used. Returning to Summary view.";
    EXPECT_EQ(shown[0].text.Left(unusable.GetLength()), unusable);
    EXPECT_EQ(shown[0].text.Right(notUsed.GetLength()), notUsed);
    EXPECT_EQ(shown[0].caption, CString("Torvellan Data Errors"));
    EXPECT_EQ(shown[0].nType, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
    const CString cut = "File: member0.log\n\nWarning: Data errors were encountered in this "
                        "file.\n\nData was truncated at the discontinuity.\n\n";
    EXPECT_EQ(shown[1].text.Left(cut.GetLength()), cut);
    EXPECT_EQ(shown[1].caption, CString("Torvellan Data Errors"));
    EXPECT_EQ(shown[1].nType, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
    Pump();
    // Members 2 and 0 were used, so the frame is not asked for the Summary.
    EXPECT_TRUE(m_frame->m_posted.empty());
}

// With no member used the table asks its frame for the Summary; the Summary tells why only
// when no box has told it already.
TEST_F(ViewGridTest, NoMemberUsedSendsTheFrameBackToTheSummary)
{
    using Posted = std::vector<std::pair<UINT, WPARAM>>;
    const Posted summaryOnly = {{UM_SELECT_ANALYSIS, ID_ANALYSIS_SUMMARY}};
    const Posted summaryTellingWhy = {{UM_SELECT_ANALYSIS, ID_ANALYSIS_SUMMARY},
                                      {UM_RELAY_TO_VIEW, UM_DATA_INCONSISTENT}};
    struct Case
    {
        const char* name;
        BOOL report;
        std::vector<CMemberResult> results;
        std::size_t boxes;
        const Posted& posted;
        LPARAM reason;    // the frame puts a refused time step back, and only then
    };
    // One member with code 10 is enough to make the time step the reason, even beside a code 7.
    // When report is TRUE each refused member gets a box; in NothingTaken both codes are 0, so no
    // box appears and the Summary has to explain.
    const Case cases[] = {
        {"Unusable", TRUE, {{6, TRUE}, {7, FALSE}}, 2, summaryOnly, kAnalysisRefusedData},
        {"ShorterThanTheStep", TRUE, {{10, FALSE}, {10, FALSE}}, 2, summaryOnly,
         kAnalysisRefusedStep},
        {"OneShorterThanTheStep", TRUE, {{7, FALSE}, {10, FALSE}}, 2, summaryOnly,
         kAnalysisRefusedStep},
        {"UnusableSilent", FALSE, {{6, FALSE}, {7, FALSE}}, 0, summaryTellingWhy,
         kAnalysisRefusedData},
        {"NothingTaken", TRUE, {{0, FALSE}, {0, FALSE}}, 0, summaryTellingWhy,
         kAnalysisRefusedData},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLoggerDataDoc* doc = CombinedDoc({Records({0, 3}), Records({0, 3})});
        CTestTable* view = Open<CTestTable>(doc, Parameters(doc, {-1}));
        ASSERT_NE(view, nullptr);
        Pump();
        m_frame->m_posted.clear();
        m_frame->m_switchReasons.clear();
        // The boxes of earlier cases stay in m_ui, so a case is judged by the difference.
        const std::size_t before = m_ui.Shown().size();
        std::vector<int> walked;
        EXPECT_FALSE(view->BuildFromSelection(Answering(c.results, walked), c.report));
        EXPECT_EQ(m_ui.Shown().size() - before, c.boxes);
        Pump();
        EXPECT_EQ(m_frame->m_posted, c.posted);
        EXPECT_EQ(m_frame->m_switchReasons, std::vector<LPARAM>{c.reason});
        CloseView();
    }
}

TEST(PumpPendingMessages, HandlesWhatWaitsAndStopsForAQuit)
{
    CWnd window;
    ASSERT_TRUE(window.CreateEx(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    ::SetWindowText(window.m_hWnd, "before");
    // Posted, so it waits in the queue until the pump handles it. The text is a literal and
    // therefore still valid at that time.
    window.PostMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("after"));
    EXPECT_TRUE(PumpPendingMessages());
    CString text;
    window.GetWindowText(text);
    EXPECT_EQ(text, "after");
    window.DestroyWindow();

    ::PostQuitMessage(0);
    EXPECT_FALSE(PumpPendingMessages());
    // The quit stays for the loop to end on.
    EXPECT_FALSE(PumpPendingMessages());
    MSG quit;
    // Takes the quit out of the queue by hand. After that the pump answers TRUE again, and the
    // quit cannot end a message loop in a later test.
    EXPECT_TRUE(::PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_TRUE(PumpPendingMessages());
}

} // namespace
