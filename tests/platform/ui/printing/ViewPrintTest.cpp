#include "platform/ui/framework/View.h"

#include "tests/support/PrintTestSupport.h"
#include "platform/core/FileException.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/window/FrameworkIds.h"
#include "platform/ui/printing/PrintDialog.h"
#include "platform/ui/printing/PrintInfo.h"
#include "platform/ui/gdi/PrinterQt.h"
#include "tests/support/FaultyFileSystemCalls.h"
#include "tests/support/SaveFaultMatrix.h"
#include "tests/support/ScriptedUiServices.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/ui/gdi/WinGdi.h"
#include "tests/support/TempDir.h"

#include <QPrintPreviewWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// A view that logs its printing hooks and prints `m_maxPage` pages (0xFFFF: a length it does
// not know), each with its page number in blocks.
class CPagesView : public CView
{
public:
    std::vector<std::string> m_log;
    UINT m_maxPage = 2;
    UINT m_beginOnPage = 0;        // the page OnBeginPrinting makes current, 0: leave it
    int m_mapMode = MM_TEXT;

    BOOL OnPreparePrinting(CPrintInfo* pInfo) override
    {
        Log("Prepare%s", pInfo->m_bPreview ? " preview" : "");
        if (m_maxPage != 0xFFFF)
            pInfo->SetMaxPage(m_maxPage);
        return DoPreparePrinting(pInfo);
    }

    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override
    {
        Log("Begin printing=%d", pDC->IsPrinting());
        if (m_beginOnPage != 0)
            pInfo->m_nCurPage = m_beginOnPage;
    }

    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) override
    {
        CView::OnPrepareDC(pDC, pInfo);
        if (pInfo == nullptr)
            return;
        pDC->SetMapMode(m_mapMode);
        Log("PrepareDC %u continue=%d", pInfo->m_nCurPage, pInfo->m_bContinuePrinting);
    }

    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override
    {
        const CRect& r = pInfo->m_rectDraw;
        Log("Print %u %d,%d,%d,%d map=%d", pInfo->m_nCurPage, r.left, r.top, r.right, r.bottom,
            pDC->GetMapMode());
        for (UINT i = 0; i < pInfo->m_nCurPage; ++i)
            pDC->FillSolidRect(100 + 200 * static_cast<int>(i), 100, 100, 100, RGB(0, 0, 0));
    }

    void OnEndPrinting(CDC*, CPrintInfo*) override { Log("End"); }
    void OnDraw(CDC*) override {}

private:
    template <typename... Args>
    void Log(const char* format, Args... args)
    {
        char text[128];
        std::snprintf(text, sizeof text, format, args...);
        m_log.emplace_back(text);
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPagesView, CView)
    ON_COMMAND(ID_FILE_PRINT, CView::OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_DIRECT, CView::OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, CView::OnFilePrintPreview)
END_MESSAGE_MAP()

// An application, a top-level window and the view in it, with no system printer.
class ViewPrint : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_host.CreateEx(0, nullptr, "host", WS_POPUP, 0, 0, 300, 200, nullptr,
                                    nullptr));
        m_view = new CPagesView;    // deletes itself with its window
        ASSERT_TRUE(m_view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200),
                                   &m_host, AFX_IDW_PANE_FIRST));
    }

    void TearDown() override
    {
        AfxClosePrintPreview();
        m_host.DestroyWindow();
    }

    void Command(UINT id) { m_view->SendMessage(WM_COMMAND, id, 0); }

    // The application's printer: the PDF writer into `file`.
    void PrintInto(const std::string& file)
    {
        m_app.m_hDevNames =
            AfxCreateDevNamesBlock(kPrinterDriverName, kPdfPrinterName, file.c_str(), 0);
    }

    CTestPrinters m_printers;
    CScriptedUiServices m_ui;
    CWinApp m_app{"PrintTest"};
    CWnd m_host;
    CPagesView* m_view = nullptr;
    CTempDir m_dir;
};

struct CLoopCase
{
    const char* name;
    UINT maxPage;
    int mapMode;
    CScriptedUiServices::CPrintAnswer answer;
    std::vector<std::string> log;
};

// Each page: OnPrepareDC decides whether to go on, the page starts, OnPrepareDC again (the
// page start reset the DC), OnPrint. Letter at 300 dpi is 2550 x 3300 device units.
const CLoopCase kLoopCases[] = {
    {"TwoKnownPages", 2, MM_TEXT, {},
     {"Prepare", "Begin printing=1",
      "PrepareDC 1 continue=1", "PrepareDC 1 continue=1", "Print 1 0,0,2550,3300 map=1",
      "PrepareDC 2 continue=1", "PrepareDC 2 continue=1", "Print 2 0,0,2550,3300 map=1",
      "End"}},
    {"UnknownLengthPrintsOnePage", 0xFFFF, MM_TEXT, {},
     {"Prepare", "Begin printing=1",
      "PrepareDC 1 continue=1", "PrepareDC 1 continue=1", "Print 1 0,0,2550,3300 map=1",
      "PrepareDC 2 continue=0", "End"}},
    {"ChosenRange", 3, MM_TEXT, {IDOK, "", "", PD_PAGENUMS, 2, 2},
     {"Prepare", "Begin printing=1",
      "PrepareDC 2 continue=1", "PrepareDC 2 continue=1", "Print 2 0,0,2550,3300 map=1",
      "End"}},
    {"RangeBeyondTheLastPageIsCut", 2, MM_TEXT, {IDOK, "", "", PD_PAGENUMS, 2, 9},
     {"Prepare", "Begin printing=1",
      "PrepareDC 2 continue=1", "PrepareDC 2 continue=1", "Print 2 0,0,2550,3300 map=1",
      "End"}},
    // The drawing rectangle is the page in the view's logical units: 0.01 inch, y up.
    {"RectInLogicalUnits", 1, MM_LOENGLISH, {},
     {"Prepare", "Begin printing=1",
      "PrepareDC 1 continue=1", "PrepareDC 1 continue=1", "Print 1 0,0,850,-1100 map=4",
      "End"}},
    {"CancelledDialog", 2, MM_TEXT, {IDCANCEL, "", "", PD_ALLPAGES, 0, 0}, {"Prepare"}},
};

TEST_F(ViewPrint, PageLoopCallsTheHooksInOrder)
{
    for (const CLoopCase& c : kLoopCases) {
        SCOPED_TRACE(c.name);
        const std::string file = m_dir.File(std::string(c.name) + ".pdf");
        PrintInto(file);
        m_view->m_log.clear();
        m_view->m_maxPage = c.maxPage;
        m_view->m_mapMode = c.mapMode;
        m_ui.AnswerPrint(c.answer);
        Command(ID_FILE_PRINT);
        EXPECT_EQ(m_view->m_log, c.log);
        GlobalFree(m_app.m_hDevNames);
        GlobalFree(m_app.m_hDevMode);
        m_app.m_hDevNames = m_app.m_hDevMode = nullptr;
    }
}

TEST_F(ViewPrint, TwoPagesReachThePdf)
{
    const std::string file = m_dir.File("two.pdf");
    m_ui.AnswerPrint({IDOK, kPdfPrinterName, file.c_str(), PD_ALLPAGES, 0, 0});
    Command(ID_FILE_PRINT);
    ASSERT_EQ(m_ui.PrintDialogs().size(), 1u);
    EXPECT_EQ(PdfPageCount(file), 2) << "pdfinfo (poppler-utils) must be installed";
}

TEST_F(ViewPrint, JobThatCannotStartIsReportedOnce)
{
    PrintInto(m_dir.File("missing/x.pdf"));
    Command(ID_FILE_PRINT);
    ASSERT_EQ(m_ui.Shown().size(), 1u);
    EXPECT_EQ(m_ui.Shown()[0].text, "Could not start print job.");
    const std::vector<std::string> expected = {"Prepare", "Begin printing=1", "End"};
    EXPECT_EQ(m_view->m_log, expected);
}

// Printing straight into a file over an earlier one.
class CPrintSave final : public CSave
{
public:
    CPrintSave(std::string folder, CScriptedUiServices& ui,
               std::function<void(const std::string&)> printInto, std::function<void()> print)
        : m_folder(std::move(folder)), m_ui(ui), m_printInto(std::move(printInto)),
          m_print(std::move(print))
    {
    }
    const char* Name() const override { return "print to file"; }
    std::string Folder() const override { return m_folder; }
    std::string Target() const override { return m_folder + "/out.pdf"; }
    std::optional<std::string> OldBytes() const override { return "an earlier print"; }
    void Prepare() override
    {
        m_printInto(Target());
        m_shownBefore = m_ui.Shown().size();
    }
    bool Run() override
    {
        m_print();
        return m_ui.Shown().size() == m_shownBefore;
    }
    void ExpectSaved() override
    {
        EXPECT_EQ(ReadWholeFile(Target()).value_or("").rfind("%PDF", 0), 0u);
    }
    void ExpectFailureTold(EFileCall call, int error) override
    {
        ASSERT_EQ(m_ui.Shown().size(), m_shownBefore + 1);
        if (call == EFileCall::MakeTemp) {
            EXPECT_EQ(m_ui.Shown().back().text, "Could not start print job.");
            return;
        }
        EXPECT_EQ(m_ui.Shown().back().text, FileErrorText(error, Target()).c_str());
    }

private:
    std::string m_folder;
    CScriptedUiServices& m_ui;
    std::function<void(const std::string&)> m_printInto;
    std::function<void()> m_print;
    std::size_t m_shownBefore = 0;
};

// The printer wrote the PDF into the file as it went: a full disk left a cut file, and an
// aborted job deleted the file the user had.
TEST_F(ViewPrint, EveryFaultOfAPrintToFileLeavesTheOldFile)
{
    CFaultyFileSystemCalls calls;
    CPrintSave save(
        m_dir.File("prints"), m_ui,
        [this](const std::string& file) {
            GlobalFree(m_app.m_hDevNames);
            PrintInto(file);
        },
        [this] { Command(ID_FILE_PRINT_DIRECT); });
    ExpectEveryFaultLeavesTheOldFile(calls, save);
}

TEST_F(ViewPrint, DirectPrintingShowsNoDialog)
{
    const std::string file = m_dir.File("direct.pdf");
    PrintInto(file);
    Command(ID_FILE_PRINT_DIRECT);
    EXPECT_TRUE(m_ui.PrintDialogs().empty());
    EXPECT_EQ(PdfPageCount(file), 2);
}

TEST_F(ViewPrint, PreviewShowsEveryPageAndOpensOnTheChosenOne)
{
    m_view->m_beginOnPage = 2;
    Command(ID_FILE_PRINT_PREVIEW);
    QPrintPreviewWidget* preview = AfxGetPrintPreviewWidget();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->pageCount(), 2);
    EXPECT_EQ(preview->currentPage(), 2);
    EXPECT_TRUE(m_ui.PrintDialogs().empty());    // a preview asks nothing
    const std::vector<std::string> expected = {
        "Prepare preview", "Begin printing=1",
        "PrepareDC 1 continue=1", "PrepareDC 1 continue=1", "Print 1 0,0,2550,3300 map=1",
        "PrepareDC 2 continue=1", "PrepareDC 2 continue=1", "Print 2 0,0,2550,3300 map=1",
    };
    EXPECT_EQ(m_view->m_log, expected);
    AfxClosePrintPreview();
    EXPECT_EQ(AfxGetPrintPreviewWidget(), nullptr);
    ASSERT_FALSE(m_view->m_log.empty());
    EXPECT_EQ(m_view->m_log.back(), "End");
}

TEST_F(ViewPrint, PreviewOfUnknownLengthStopsWhereTheViewSays)
{
    m_view->m_maxPage = 0xFFFF;
    Command(ID_FILE_PRINT_PREVIEW);
    ASSERT_NE(AfxGetPrintPreviewWidget(), nullptr);
    EXPECT_EQ(AfxGetPrintPreviewWidget()->pageCount(), 1);
}

TEST_F(ViewPrint, PreviewEndsQuietlyWhenTheViewIsGone)
{
    Command(ID_FILE_PRINT_PREVIEW);
    ASSERT_NE(AfxGetPrintPreviewWidget(), nullptr);
    m_host.DestroyWindow();    // the view goes with its parent
    AfxClosePrintPreview();    // no hook of the dead view runs
    EXPECT_EQ(AfxGetPrintPreviewWidget(), nullptr);
}

} // namespace
