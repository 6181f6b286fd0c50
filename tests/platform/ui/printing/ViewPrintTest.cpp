/*
 * Runs a view's printing and print preview from the menu commands through to what comes out of
 * them: the hook calls, the PDF on disk, the messages shown and the preview window. The test view
 * writes a line to its log from its printing hooks and draws as many black blocks as the page
 * number, so a test can tell from the log or the pixels which page was drawn. The fixture hosts
 * that view in a top-level window and sends it commands; these return after the work is done, so
 * results are read straight afterwards. Table-driven tests reuse one view for their cases, so they
 * clear the log and reset the view's settings before each command.
 */
#include "platform/ui/framework/View.h"

#include "tests/support/PrintTestSupport.h"
#include "platform/core/FileException.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/window/FrameworkIds.h"
#include "platform/ui/printing/PrintDialog.h"
#include "platform/ui/printing/PrintInfo.h"
#include "platform/ui/printing/PreviewPagesQt.h"
#include "platform/ui/gdi/PrinterQt.h"
#include "tests/support/FaultyFileSystemCalls.h"
#include "tests/support/SaveFaultMatrix.h"
#include "tests/support/ScriptedUiServices.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/ui/gdi/WinGdi.h"
#include "platform/ui/window/WndQt.h"
#include "tests/support/TempDir.h"

#include <QAction>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// A view that logs its printing hooks and prints `m_maxPage` pages (0xFFFF: a length it does
// not know, and then `m_unknownPages` pages), each with its page number in blocks.
class CPagesView : public CView
{
public:
    std::vector<std::string> m_log;
    // With 0xFFFF SetMaxPage is not called at all, so the print info keeps the length it was
    // created with.
    UINT m_maxPage = 2;
    UINT m_unknownPages = 1;
    // Null leaves the print info's own description in place.
    const char* m_pageDesc = nullptr;
    UINT m_beginOnPage = 0;        // the page OnBeginPrinting makes current, 0: leave it
    int m_mapMode = MM_TEXT;

    // The log line comes before DoPreparePrinting, so a cancelled dialog still leaves "Prepare" as
    // the one entry. The page limit has to be set before that call too, because the dialog is
    // shown from within it.
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override
    {
        Log("Prepare%s", pInfo->m_bPreview ? " preview" : "");
        if (m_maxPage != 0xFFFF)
            pInfo->SetMaxPage(m_maxPage);
        if (m_pageDesc != nullptr)
            pInfo->m_strPageDesc = m_pageDesc;
        return DoPreparePrinting(pInfo);
    }

    // The current page set here is where the job or preview starts. A preview is expected to log
    // printing=1 as well, since its DC also counts as a printing one.
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override
    {
        Log("Begin printing=%d", pDC->IsPrinting());
        if (m_beginOnPage != 0)
            pInfo->m_nCurPage = m_beginOnPage;
    }

    // The base class runs first, so that for an unknown length this override has the last word on
    // m_bContinuePrinting. For a known length the flag stays as the base left it, and the log
    // shows that value.
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) override
    {
        CView::OnPrepareDC(pDC, pInfo);
        if (pInfo == nullptr)
            return;
        // With m_unknownPages at 3, page 3 gives true and page 4 gives false, which ends the
        // document there.
        if (m_maxPage == 0xFFFF)
            pInfo->m_bContinuePrinting = pInfo->m_nCurPage <= m_unknownPages;
        // Set on every call and not just the first: the mode must be in force again after the page
        // start, or OnPrint would log map=1 for every case.
        pDC->SetMapMode(m_mapMode);
        Log("PrepareDC %u continue=%d", pInfo->m_nCurPage, pInfo->m_bContinuePrinting);
    }

    // Logs the rectangle and mapping mode it was handed, then draws the page number as a row of
    // blocks. The coordinates are logical: in MM_TEXT they equal device units, while in
    // MM_LOENGLISH a positive y lies above the page, so the case using that mode checks the log
    // alone.
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override
    {
        const CRect& r = pInfo->m_rectDraw;
        Log("Print %u %d,%d,%d,%d map=%d", pInfo->m_nCurPage, r.left, r.top, r.right, r.bottom,
            pDC->GetMapMode());
        // Page 1 gets a block at x 100, page 2 adds one at 300. On page 1000 the blocks from the
        // fourteenth on (x 2700) fall beyond the 2550 units of page width and leave no mark.
        for (UINT i = 0; i < pInfo->m_nCurPage; ++i)
            pDC->FillSolidRect(100 + 200 * static_cast<int>(i), 100, 100, 100, RGB(0, 0, 0));
    }

    // Tests count this entry to see that a begun job is ended exactly once.
    void OnEndPrinting(CDC*, CPrintInfo*) override { Log("End"); }
    // Empty because OnPrint draws the pages itself and does not pass through here.
    void OnDraw(CDC*) override {}

private:
    template <typename... Args>
    void Log(const char* format, Args... args)
    {
        // A line longer than 127 characters would be cut, not overflow. The format reaches
        // snprintf as a parameter, so the arguments have to match it by the caller's care.
        char text[128];
        std::snprintf(text, sizeof text, format, args...);
        m_log.emplace_back(text);
    }

    DECLARE_MESSAGE_MAP()
};

// Two command ids share OnFilePrint, yet the direct one is expected to print without a dialog; the
// tests therefore have to send the real command and not call the handler.
BEGIN_MESSAGE_MAP(CPagesView, CView)
    ON_COMMAND(ID_FILE_PRINT, CView::OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_DIRECT, CView::OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, CView::OnFilePrintPreview)
END_MESSAGE_MAP()

// An application, a top-level window and the view in it, with no system printer.
class ViewPrint : public testing::Test
{
protected:
    // The host must exist before the view, which is created as its child. A failed assertion here
    // skips the test body, but TearDown still runs.
    void SetUp() override
    {
        ASSERT_TRUE(m_host.CreateEx(0, nullptr, "host", WS_POPUP, 0, 0, 300, 200, nullptr,
                                    nullptr));
        m_view = new CPagesView;    // deletes itself with its window
        ASSERT_TRUE(m_view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200),
                                   &m_host, AFX_IDW_PANE_FIRST));
    }

    // The preview is closed while the view is still alive, so that its OnEndPrinting can run. This
    // is called whether or not the test opened a preview.
    void TearDown() override
    {
        AfxClosePrintPreview();
        m_host.DestroyWindow();
    }

    // SendMessage returns only when the handler has finished, so the log, messages and files can
    // be checked on the next line.
    void Command(UINT id) { m_view->SendMessage(WM_COMMAND, id, 0); }

    // The application's printer: the PDF writer into `file`.
    void PrintInto(const std::string& file)
    {
        // The previous handle is overwritten, not freed: a caller that prints more than once frees
        // it first.
        m_app.m_hDevNames =
            AfxCreateDevNamesBlock(kPrinterDriverName, kPdfPrinterName, file.c_str(), 0);
    }

    // Members are built in this order, so the test printers and scripted dialogs are in place
    // before the application and the windows, and outlive them.
    CTestPrinters m_printers;
    CScriptedUiServices m_ui;
    CWinApp m_app{"PrintTest"};
    CWnd m_host;
    // Owned by its window. Once m_host is destroyed this pointer dangles and must not be used.
    CPagesView* m_view = nullptr;
    CTempDir m_dir;
};

struct CLoopCase
{
    const char* name;
    // Also the upper bound for a chosen range: with 2 here and an answer of pages 2 to 9, page 2
    // is printed and the job ends.
    UINT maxPage;
    // Decides the units of the logged rectangle. In MM_LOENGLISH 2550 / 300 is 8.5 inches, or 850,
    // and 3300 / 300 is 11 inches, or -1100 because y grows upwards.
    int mapMode;
    // An answer of {} accepts the dialog, as the expected logs that go on to the pages show.
    CScriptedUiServices::CPrintAnswer answer;
    // The complete log, compared for equality: an extra, lacking or reordered hook call fails the
    // case.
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
        // m_unknownPages is left at 1 here, so a document of unknown length prints page 1 and is
        // refused at page 2.
        m_view->m_maxPage = c.maxPage;
        m_view->m_mapMode = c.mapMode;
        // The answer has to be queued before the command, which shows the dialog and returns only
        // after the whole job.
        m_ui.AnswerPrint(c.answer);
        Command(ID_FILE_PRINT);
        EXPECT_EQ(m_view->m_log, c.log);
        // Each case starts without printer blocks. The handles must be nulled as well as freed, or
        // the next command would work with freed memory.
        GlobalFree(m_app.m_hDevNames);
        GlobalFree(m_app.m_hDevMode);
        m_app.m_hDevNames = m_app.m_hDevMode = nullptr;
    }
}

TEST_F(ViewPrint, TwoPagesReachThePdf)
{
    // No printer block is set beforehand, so the file name can reach the job only through the
    // dialog's answer.
    const std::string file = m_dir.File("two.pdf");
    m_ui.AnswerPrint({IDOK, kPdfPrinterName, file.c_str(), PD_ALLPAGES, 0, 0});
    Command(ID_FILE_PRINT);
    ASSERT_EQ(m_ui.PrintDialogs().size(), 1u);
    EXPECT_EQ(PdfPageCount(file), 2) << "pdfinfo (poppler-utils) must be installed";
}

// Told once, naming the file and why: "Could not start print job." alone gave neither.
TEST_F(ViewPrint, JobThatCannotStartIsReportedOnce)
{
    const std::string file = m_dir.File("missing/x.pdf");
    PrintInto(file);
    Command(ID_FILE_PRINT);
    ASSERT_EQ(m_ui.Shown().size(), 1u);
    EXPECT_EQ(m_ui.Shown()[0].text, (file + " was not found.").c_str());
    // OnEndPrinting follows OnBeginPrinting even though the job never started; no page was
    // prepared in between.
    const std::vector<std::string> expected = {"Prepare", "Begin printing=1", "End"};
    EXPECT_EQ(m_view->m_log, expected);
}

// A folder that takes no new files (read-only, immutable) refuses the job's temporary.
TEST_F(ViewPrint, FolderThatTakesNoFilesIsNamedWithTheFile)
{
    const std::string file = m_dir.File("x.pdf");
    PrintInto(file);
    CFaultyFileSystemCalls calls;
    // Installed after the printer has been set up, so that the refusal hits the print command
    // alone.
    calls.FailEvery(EFileCall::MakeTemp, EACCES);
    Command(ID_FILE_PRINT);
    ASSERT_EQ(m_ui.Shown().size(), 1u);
    EXPECT_EQ(m_ui.Shown()[0].text,
              (file + " could not be saved: its folder cannot take new files.").c_str());
    // A refused job must not leave an empty or partial file under the chosen name.
    EXPECT_FALSE(std::filesystem::exists(file));
}

// Printing straight into a file over an earlier one.
class CPrintSave final : public CSave
{
public:
    // The actions come in as callables because PrintInto and Command are protected members of the
    // fixture. The callables and the UI reference must stay valid as long as this object is used.
    CPrintSave(std::string folder, CScriptedUiServices& ui,
               std::function<void(const std::string&)> printInto, std::function<void()> print)
        : m_folder(std::move(folder)), m_ui(ui), m_printInto(std::move(printInto)),
          m_print(std::move(print))
    {
    }
    const char* Name() const override { return "print to file"; }
    std::string Folder() const override { return m_folder; }
    std::string Target() const override { return m_folder + "/out.pdf"; }
    // Deliberately not a PDF, so the "%PDF" test in ExpectSaved cannot be met by the old contents.
    std::optional<std::string> OldBytes() const override { return "an earlier print"; }
    // Must come before Run: the message count taken here is the baseline for Run and for the
    // checks after it, since m_ui keeps the messages of earlier runs.
    void Prepare() override
    {
        m_printInto(Target());
        m_shownBefore = m_ui.Shown().size();
    }
    // The print command returns no result, so success is read from the absence of a new message.
    bool Run() override
    {
        m_print();
        return m_ui.Shown().size() == m_shownBefore;
    }
    void ExpectSaved() override
    {
        // Searching backwards from position 0 can match only at the start, so this is a
        // starts-with test. An unreadable file becomes an empty string and fails it.
        EXPECT_EQ(ReadWholeFile(Target()).value_or("").rfind("%PDF", 0), 0u);
    }
    void ExpectFailureTold(EFileCall call, int error) override
    {
        // The file and why, also for a temporary its folder refuses at the start.
        ASSERT_EQ(m_ui.Shown().size(), m_shownBefore + 1);
        EXPECT_EQ(m_ui.Shown().back().text, FileErrorText(call, error, Target()).c_str());
    }
    // A message is shown in this case too, so Run has returned false although the wording differs
    // from that of a failed save.
    void ExpectUnconfirmedTold(int error) override
    {
        ASSERT_EQ(m_ui.Shown().size(), m_shownBefore + 1);
        EXPECT_EQ(m_ui.Shown().back().text, UnconfirmedText(error, Target()).c_str());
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
            // The save is repeated for many faults, and PrintInto would otherwise drop the handle
            // of the run before.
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
    // The view's default length of 2 pages applies.
    EXPECT_EQ(PdfPageCount(file), 2);
}

TEST_F(ViewPrint, PreviewOpensOnTheChosenPageAndDrawsOnlyIt)
{
    // OnBeginPrinting moves the start to page 2, so the log expected below holds nothing about
    // page 1.
    m_view->m_beginOnPage = 2;
    Command(ID_FILE_PRINT_PREVIEW);
    CPreviewPages* preview = AfxGetPrintPreviewPages();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->PageCount(), 2u);
    EXPECT_EQ(preview->CurrentPage(), 2u);
    EXPECT_TRUE(m_ui.PrintDialogs().empty());    // a preview asks nothing
    const std::vector<std::string> expected = {
        "Prepare preview", "Begin printing=1",
        "PrepareDC 2 continue=1", "PrepareDC 2 continue=1", "Print 2 0,0,2550,3300 map=1",
    };
    // Compared before closing: an open preview keeps the job going, so "End" is not there yet and
    // appears only after the close.
    EXPECT_EQ(m_view->m_log, expected);
    AfxClosePrintPreview();
    EXPECT_EQ(AfxGetPrintPreviewPages(), nullptr);
    ASSERT_FALSE(m_view->m_log.empty());
    EXPECT_EQ(m_view->m_log.back(), "End");
}

// The pages the view drew, in the order it drew them.
std::vector<UINT> PrintedPages(const std::vector<std::string>& log)
{
    std::vector<UINT> pages;
    for (const std::string& line : log) {
        unsigned page = 0;
        // "PrepareDC 2" and "Prepare" differ from the pattern at their third letter and convert
        // nothing, so only OnPrint's lines count.
        if (std::sscanf(line.c_str(), "Print %u", &page) == 1)
            pages.push_back(page);
    }
    return pages;
}

enum class EStep { Next, Prev, First, Last, KeyNext, KeyPrev, KeyHome, KeyEnd };

// Goes through either the page functions or the keyboard. keyClick delivers the key before it
// returns, so both kinds have taken effect when the next step runs.
void Step(CPreviewPages& preview, EStep step)
{
    switch (step) {
    case EStep::Next: preview.NextPage(); break;
    case EStep::Prev: preview.PrevPage(); break;
    case EStep::First: preview.FirstPage(); break;
    case EStep::Last: preview.LastPage(); break;
    case EStep::KeyNext: QTest::keyClick(&preview, Qt::Key_PageDown); break;
    case EStep::KeyPrev: QTest::keyClick(&preview, Qt::Key_PageUp); break;
    case EStep::KeyHome: QTest::keyClick(&preview, Qt::Key_Home); break;
    case EStep::KeyEnd: QTest::keyClick(&preview, Qt::Key_End); break;
    }
}

struct CBrowseCase
{
    const char* name;
    UINT maxPage;              // 0xFFFF: unknown, the view then has `unknownPages`
    UINT unknownPages;
    // Taken in order from page 1, where each preview opens.
    std::vector<EStep> steps;
    UINT current;
    // Stays 0 until the view refuses a page: with 3 unknown pages, being on page 2 leaves it at 0,
    // and asking for page 4 settles it at 3.
    UINT count;                // 0: not known yet
    // Pages in drawing order, including the one drawn on opening; a page shown again from the kept
    // ones adds nothing. The cases bound how many are kept: "Keys" returns to page 1 after 2, 3
    // and 1000 without a redraw, so at least four, while page 1 is drawn again after seven pages,
    // so at most six.
    std::vector<UINT> printed;
};

constexpr UINT kUnknown = 0xFFFF;
using enum EStep;

// A page is drawn when it is shown and not before; the last few shown are kept, so a step
// back draws nothing, but the document is not kept whole.
const CBrowseCase kBrowseCases[] = {
    {"OpeningDrawsTheFirstPageOnly", 1000, 0, {}, 1, 1000, {1}},
    {"Next", 1000, 0, {Next, Next}, 3, 1000, {1, 2, 3}},
    {"BackToAKeptPage", 1000, 0, {Next, Prev}, 1, 1000, {1, 2}},
    {"EndDrawsTheLastPageOnly", 1000, 0, {Last}, 1000, 1000, {1, 1000}},
    {"PrevFromTheEnd", 1000, 0, {Last, Prev}, 999, 1000, {1, 1000, 999}},
    {"NoPageBeforeTheFirst", 1000, 0, {Prev, First}, 1, 1000, {1}},
    {"NoPageAfterTheLast", 1000, 0, {Last, Next}, 1000, 1000, {1, 1000}},
    {"PagesLongAgoAreDrawnAgain", 1000, 0, {Next, Next, Next, Next, Next, Next, First}, 1, 1000,
     {1, 2, 3, 4, 5, 6, 7, 1}},
    {"Keys", 1000, 0, {KeyNext, KeyNext, KeyPrev, KeyEnd, KeyHome}, 1, 1000, {1, 2, 3, 1000}},
    // Without a known length the first page the view refuses ends the document.
    {"UnknownLengthStopsAtTheRefusedPage", kUnknown, 3, {Next, Next, Next, Next}, 3, 3,
     {1, 2, 3}},
    {"UnknownLengthIsNotGuessed", kUnknown, 3, {Next}, 2, 0, {1, 2}},
    {"EndOfUnknownLengthDrawsOnlyTheLastPage", kUnknown, 3, {Last, Next}, 3, 3, {1, 3}},
    {"OnePageOfUnknownLength", kUnknown, 1, {Next, Last}, 1, 1, {1}},
};

TEST_F(ViewPrint, PreviewDrawsThePagesItShows)
{
    for (const CBrowseCase& c : kBrowseCases) {
        SCOPED_TRACE(c.name);
        // Cleared before the preview opens, so that the drawing done on opening is counted.
        m_view->m_log.clear();
        m_view->m_maxPage = c.maxPage;
        m_view->m_unknownPages = c.unknownPages;
        Command(ID_FILE_PRINT_PREVIEW);
        CPreviewPages* preview = AfxGetPrintPreviewPages();
        ASSERT_NE(preview, nullptr);
        for (EStep step : c.steps)
            Step(*preview, step);
        EXPECT_EQ(preview->CurrentPage(), c.current);
        EXPECT_EQ(preview->PageCount(), c.count);
        EXPECT_EQ(PrintedPages(m_view->m_log), c.printed);
        AfxClosePrintPreview();
        // However many pages were browsed, the preview is one job with one end.
        EXPECT_EQ(std::count(m_view->m_log.begin(), m_view->m_log.end(), "End"), 1);
    }
}

TEST_F(ViewPrint, PreviewOfUnknownLengthStopsWhereTheViewSays)
{
    m_view->m_maxPage = 0xFFFF;
    Command(ID_FILE_PRINT_PREVIEW);
    CPreviewPages* preview = AfxGetPrintPreviewPages();
    ASSERT_NE(preview, nullptr);
    // m_unknownPages is 1, so page 2 is refused: the step fails, the current page stays, and the
    // refusal makes the page count known.
    EXPECT_FALSE(preview->NextPage());
    EXPECT_EQ(preview->CurrentPage(), 1u);
    EXPECT_EQ(preview->PageCount(), 1u);
    // The view was asked for page 2 and refused it: nothing of it was drawn.
    const std::vector<std::string> expected = {
        "Prepare preview", "Begin printing=1",
        "PrepareDC 1 continue=1", "PrepareDC 1 continue=1", "Print 1 0,0,2550,3300 map=1",
        "PrepareDC 2 continue=0",
    };
    EXPECT_EQ(m_view->m_log, expected);
}

// Finds an action of the preview window by its exact text. Gives null when there is no window or
// no such action, so callers check for null before using the result.
QAction* PreviewButton(const char* text)
{
    QWidget* window = AfxGetPrintPreviewWindow();
    if (window == nullptr)
        return nullptr;
    for (QAction* action : window->findChildren<QAction*>())
        if (action->text() == QString::fromLatin1(text))
            return action;
    return nullptr;
}

// Takes the first label found in the window, which relies on the page text being that label. The
// fallback text makes a failed comparison readable where a null pointer would crash.
QString PreviewPageText()
{
    QWidget* window = AfxGetPrintPreviewWindow();
    QLabel* label = window != nullptr ? window->findChild<QLabel*>() : nullptr;
    return label != nullptr ? label->text() : QStringLiteral("(no page text)");
}

// The window's buttons browse the pages; the page text is the view's page description with the
// page number put in (a percent sign beyond the first %u is text, not a format).
TEST_F(ViewPrint, PreviewButtonsBrowseAndThePageTextFollows)
{
    m_view->m_maxPage = 3;
    // Only the part before the line break is expected on screen. Its %s must come through
    // literally: used as a printf format, it would read an argument that was never passed.
    m_view->m_pageDesc = "Page %u / 3 %s\nPages %u-%u\n";
    Command(ID_FILE_PRINT_PREVIEW);
    for (const char* text : {"Print...", "Next Page", "Prev Page", "Zoom In", "Zoom Out", "Close"})
        ASSERT_NE(PreviewButton(text), nullptr) << text;
    // The steps build on one another. The first presses nothing and checks the opening state; at
    // page 1 and page 3 the button leading out of the document has to be disabled.
    struct
    {
        const char* button;
        UINT page;
        const char* pageText;
        bool nextEnabled;
        bool prevEnabled;
    } const steps[] = {
        {nullptr, 1, "Page 1 / 3 %s", true, false},
        {"Next Page", 2, "Page 2 / 3 %s", true, true},
        {"Next Page", 3, "Page 3 / 3 %s", false, true},
        {"Prev Page", 2, "Page 2 / 3 %s", true, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.page);
        if (step.button != nullptr)
            PreviewButton(step.button)->trigger();
        EXPECT_EQ(AfxGetPrintPreviewPages()->CurrentPage(), step.page);
        EXPECT_EQ(PreviewPageText().toStdString(), step.pageText);
        EXPECT_EQ(PreviewButton("Next Page")->isEnabled(), step.nextEnabled);
        EXPECT_EQ(PreviewButton("Prev Page")->isEnabled(), step.prevEnabled);
    }
    PreviewButton("Close")->trigger();
    // Closing by the button hides the window but must leave it reachable here, while the job has
    // already ended.
    EXPECT_FALSE(AfxGetPrintPreviewWindow()->isVisible());
    EXPECT_EQ(std::count(m_view->m_log.begin(), m_view->m_log.end(), "End"), 1);
}

// A start page past the end of a document of unknown length shows the first page.
TEST_F(ViewPrint, PreviewStartingPastTheEndShowsTheFirstPage)
{
    m_view->m_maxPage = 0xFFFF;
    m_view->m_unknownPages = 3;
    // Page 5 of 3 is refused by OnPrepareDC, so the preview falls back to page 1 and draws nothing
    // else.
    m_view->m_beginOnPage = 5;
    Command(ID_FILE_PRINT_PREVIEW);
    CPreviewPages* preview = AfxGetPrintPreviewPages();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->CurrentPage(), 1u);
    EXPECT_EQ(PrintedPages(m_view->m_log), std::vector<UINT>{1});
}

// Page 3 has three blocks: device x 100-200, 300-400 and 500-600 at y 100-200 (300 dpi).
bool BlackAt(const QImage& page, int dpi, int deviceX, int deviceY)
{
    // Multiplying before dividing keeps the precision: at 100 dpi, x 150 gives 50, whereas 150 /
    // 300 alone would give 0. Callers sample the middle of a block or gap, away from edges moved
    // by rounding.
    return page.pixelColor(deviceX * dpi / kPrinterDpi, deviceY * dpi / kPrinterDpi) ==
           QColor(Qt::black);
}

TEST_F(ViewPrint, PreviewPageAfterAZoomIsDrawnAtTheNewScale)
{
    m_view->m_beginOnPage = 3;
    m_view->m_maxPage = 3;
    Command(ID_FILE_PRINT_PREVIEW);
    CPreviewPages* preview = AfxGetPrintPreviewPages();
    ASSERT_NE(preview, nullptr);
    for (int i = 0; i < 2; ++i) {
        const int dpiBefore = preview->Dpi();
        // Cleared before zooming, so the {3} expected below means exactly one redraw, also when
        // the scale goes two steps down.
        m_view->m_log.clear();
        if (i == 0) {
            preview->ZoomIn();
        } else {
            preview->ZoomOut();
            preview->ZoomOut();
        }
        SCOPED_TRACE(preview->Dpi());
        ASSERT_NE(preview->Dpi(), dpiBefore);
        EXPECT_EQ(PrintedPages(m_view->m_log), std::vector<UINT>{3});
        const QImage& page = preview->PageImage();
        const int dpi = preview->Dpi();
        // At 100 dpi, for example, the page would be 850 by 1100 pixels.
        EXPECT_EQ(page.width(), 2550 * dpi / kPrinterDpi);
        EXPECT_EQ(page.height(), 3300 * dpi / kPrinterDpi);
        // Samples the block centres at x 150, 350 and 550 and the gaps at 250, 450 and 650. An old
        // image merely stretched or left as it was would not meet both the size and the redraw
        // checks.
        for (int block = 0; block < 3; ++block) {
            EXPECT_TRUE(BlackAt(page, dpi, 150 + 200 * block, 150)) << block;
            EXPECT_FALSE(BlackAt(page, dpi, 250 + 200 * block, 150)) << block;
        }
        EXPECT_FALSE(BlackAt(page, dpi, 150, 250));
    }
}

// The preview opens where the program is, wherever that is on the screen, not in a corner.
TEST_F(ViewPrint, PreviewOpensOverTheProgram)
{
    // Two different places, so a fixed position or one remembered from the first opening cannot
    // pass.
    const QRect places[] = {QRect(60, 40, 500, 300), QRect(250, 200, 400, 350)};
    for (const QRect& place : places) {
        SCOPED_TRACE(place.x());
        // The host is created without WS_VISIBLE, so it has to be shown here for its place on the
        // screen to count.
        m_host.SetWindowPos(nullptr, place.x(), place.y(), place.width(), place.height(),
                            SWP_NOZORDER | SWP_SHOWWINDOW);
        const QWidget* host = WidgetFromHandle(m_host.GetSafeHwnd());
        ASSERT_NE(host, nullptr);
        ASSERT_TRUE(host->isVisible());
        Command(ID_FILE_PRINT_PREVIEW);
        const QWidget* preview = AfxGetPrintPreviewWindow();
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->geometry(), host->geometry());
        AfxClosePrintPreview();
    }
}

TEST_F(ViewPrint, PreviewEndsQuietlyWhenTheViewIsGone)
{
    Command(ID_FILE_PRINT_PREVIEW);
    ASSERT_NE(AfxGetPrintPreviewPages(), nullptr);
    // m_view is deleted by this call, so the log cannot be checked afterwards. TearDown repeats
    // both calls, which therefore have to tolerate a closed preview and a destroyed host.
    m_host.DestroyWindow();    // the view goes with its parent
    AfxClosePrintPreview();    // no hook of the dead view runs
    EXPECT_EQ(AfxGetPrintPreviewPages(), nullptr);
}

} // namespace
