// Printing a grid view as the user does: File Print, the print dialog answered with the PDF
// writer, and the pages read back from the file.

#include "grid/engine/GXGridView.h"

#include "grid/engine/GXPrintDevice.h"
#include "platform/ui/framework/FrameWnd.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/ui/window/FrameworkIds.h"
#include "platform/ui/window/WinUser.h"
#include "tests/grid/features/PrintGridFixture.h"
#include "tests/support/ScriptedUiServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// One page of a PDF drawn at 96 dpi (pdftoppm, PPM), as rows of RGB bytes.
class CPageImage
{
public:
    bool Load(const std::string& pdf, int page, const std::string& stem, int dpi = 96)
    {
        const std::string n = std::to_string(page);
        if (!RunPdfTool("pdftoppm", {"-r", std::to_string(dpi), "-f", n, "-l", n, "-singlefile",
                                     pdf, stem}))
            return false;
        std::ifstream in(stem + ".ppm", std::ios::binary);
        std::string magic;
        int maxValue = 0;
        in >> magic >> m_width >> m_height >> maxValue;
        in.get();
        if (magic != "P6" || maxValue != 255 || m_width <= 0 || m_height <= 0)
            return false;
        m_rgb.resize(static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 3);
        in.read(reinterpret_cast<char*>(m_rgb.data()), static_cast<std::streamsize>(m_rgb.size()));
        return static_cast<size_t>(in.gcount()) == m_rgb.size();
    }
    bool Ink(int x, int y) const
    {
        const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(m_width) +
                           static_cast<size_t>(x)) * 3;
        return m_rgb[at] < 128 && m_rgb[at + 1] < 128 && m_rgb[at + 2] < 128;
    }
    bool White(int x, int y) const
    {
        const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(m_width) +
                           static_cast<size_t>(x)) * 3;
        return m_rgb[at] > 240 && m_rgb[at + 1] > 240 && m_rgb[at + 2] > 240;
    }
    bool InkIn(int left, int top, int right, int bottom) const
    {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                if (Ink(x, y))
                    return true;
        return false;
    }
    int m_width = 0;
    int m_height = 0;
    std::vector<unsigned char> m_rgb;
};

class GXGridPrintEndToEnd : public testing::Test
{
protected:
    void SetUp() override
    {
        InitGridLibrary();
        m_frame = new CFrameWnd;
        ASSERT_TRUE(m_frame->Create(nullptr, "Grid", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                    CRect(0, 0, 520, 400)));
        m_app.m_pMainWnd = m_frame;
        m_view = NewView(AFX_IDW_PANE_FIRST);
        grid_features_test::FillPrintTable(*m_view);
        m_view->Redraw();
        AfxPumpPendingMessages();
    }
    void TearDown() override
    {
        m_app.m_pMainWnd = nullptr;
        if (m_frame != nullptr && m_frame->GetSafeHwnd() != nullptr)
            m_frame->DestroyWindow();
        AfxPumpPendingMessages();
        TerminateGridLibrary();
    }
    CGXGridView* NewView(UINT id)
    {
        auto* view = new CGXGridView;
        EXPECT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL,
                                 CRect(0, 0, 500, 340), m_frame, id, nullptr));
        m_frame->RecalcLayout();
        view->OnInitialUpdate();
        CGridTestControl::RegisterOn(*view);
        return view;
    }
    void Print(CGXGridView* view) { view->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0); }
    static CString Output(CGXPrintDevice* device)
    {
        CString driver, name, output;
        AfxReadDevNames(device->m_hDN, driver, name, output);
        return output;
    }

    CTestPrinters m_printers;
    CScriptedUiServices m_ui;
    CWinApp m_app{"GridPrint"};
    CTempDir m_dir;
    CFrameWnd* m_frame = nullptr;
    CGXGridView* m_view = nullptr;
};

TEST_F(GXGridPrintEndToEnd, TheTablePrintsEighteenFramedPages)
{
    const std::string file = m_dir.File("table.pdf");
    m_ui.AnswerPrint({IDOK, kPdfPrinterName, file.c_str(), PD_ALLPAGES, 0, 0});
    Print(m_view);
    std::string size;
    ASSERT_EQ(PdfPageCount(file, &size), 18) << "pdfinfo (poppler-utils) must be installed";
    EXPECT_EQ(size.rfind("612 x 792 pts", 0), 0u) << size;

    struct Case
    {
        int page;
        int right;     // the frame's right line: x right, right + 1
        int bottom;    // its bottom line
    };
    for (const Case& c : {Case{1, 496, 904}, Case{2, 696, 904}, Case{18, 496, 344}}) {
        SCOPED_TRACE("page " + std::to_string(c.page));
        CPageImage image;
        ASSERT_TRUE(image.Load(file, c.page, m_dir.File("p" + std::to_string(c.page))));
        ASSERT_EQ(image.m_width, 816);
        ASSERT_EQ(image.m_height, 1056);
        const int midY = (144 + c.bottom) / 2;
        EXPECT_TRUE(image.InkIn(94, midY, 96, midY + 1)) << "left";
        EXPECT_TRUE(image.InkIn(300, 142, 301, 144)) << "top";
        EXPECT_TRUE(image.InkIn(c.right, midY, c.right + 2, midY + 1)) << "right";
        EXPECT_TRUE(image.InkIn(300, c.bottom, 301, c.bottom + 2)) << "bottom";
        // Nothing further out than two pixels from the cells.
        EXPECT_FALSE(image.InkIn(88, 140, 93, c.bottom + 4)) << "left of the frame";
        EXPECT_FALSE(image.InkIn(90, 136, c.right + 4, 141)) << "above the frame";
        EXPECT_FALSE(image.InkIn(c.right + 3, 140, c.right + 8, c.bottom + 4)) << "right of it";
        EXPECT_FALSE(image.InkIn(90, c.bottom + 3, c.right + 4, c.bottom + 8)) << "below it";
        EXPECT_TRUE(image.White(90, 500));
        // "Page n/18" on the right of the header.
        EXPECT_TRUE(image.InkIn(544, 0, 816, 140)) << "header";
    }
}

// The program's tables have dotted grid lines. On paper they are dashed strokes: the page is
// text and paths. Each line once reached the PDF file as a picture strip of its own.
TEST_F(GXGridPrintEndToEnd, DottedGridLinesPrintAsStrokesNotPictures)
{
    m_view->GetParam()->m_wLookAndFeel2 = PS_DOT;
    const std::string file = m_dir.File("dotted.pdf");
    m_ui.AnswerPrint({IDOK, kPdfPrinterName, file.c_str(), PD_PAGENUMS, 1, 1});
    Print(m_view);
    ASSERT_EQ(PdfPageCount(file), 1) << "pdfinfo (poppler-utils) must be installed";
    // pdfimages -list: two heading lines, then one line per picture.
    std::string images;
    ASSERT_TRUE(RunPdfTool("pdfimages", {"-list", file}, &images));
    EXPECT_EQ(std::count(images.begin(), images.end(), '\n'), 2) << images;

    // Still dotted on paper: at 300 dpi, between columns 1 and 4 (x 300 to 1550), some row of
    // the page is a line broken into many short runs of ink. A row through text has far fewer.
    CPageImage page;
    ASSERT_TRUE(page.Load(file, 1, m_dir.File("dotted"), 300));
    int mostRuns = 0;
    for (int y = 450; y < 2800; ++y) {
        int runs = 0;
        for (int x = 400; x < 1400; ++x)
            if (!page.White(x, y) && page.White(x - 1, y))
                ++runs;
        mostRuns = std::max(mostRuns, runs);
    }
    EXPECT_GT(mostRuns, 100);
}

TEST_F(GXGridPrintEndToEnd, CancelledPrintWritesNothing)
{
    const std::string file = m_dir.File("cancelled.pdf");
    m_ui.AnswerPrint({IDCANCEL, kPdfPrinterName, file.c_str(), PD_ALLPAGES, 0, 0});
    Print(m_view);
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(GXGridPrintEndToEnd, PrinterChosenInPrintSetupIsThatViewsOnly)
{
    // A second table of its own; both views have their printers before the choice.
    CGXGridView* other = NewView(AFX_IDW_PANE_FIRST + 1);
    ASSERT_NE(other->GetPrintDevice(), m_view->GetPrintDevice());
    m_view->GetPrintDevice()->EnsureDevice();
    other->GetPrintDevice()->EnsureDevice();

    const std::string chosen = m_dir.File("chosen.pdf");
    m_ui.AnswerPrint({IDOK, kPdfPrinterName, chosen.c_str(), PD_ALLPAGES, 0, 0});
    m_view->SendMessage(WM_COMMAND, ID_FILE_PRINT_SETUP, 0);
    EXPECT_EQ(Output(m_view->GetPrintDevice()), chosen.c_str());
    EXPECT_NE(Output(other->GetPrintDevice()), chosen.c_str());

    // The other view's print dialog starts from its own printer.
    m_ui.AnswerPrint({IDCANCEL, "", "", PD_ALLPAGES, 0, 0});
    Print(other);
    ASSERT_FALSE(m_ui.PrintDialogs().empty());
    CString driver, name, output;
    ASSERT_TRUE(AfxReadDevNames(m_ui.PrintDialogs().back().hDevNames, driver, name, output));
    EXPECT_NE(output, chosen.c_str());

    // The view's own next print goes where its setup chose, the dialog left as it is.
    m_ui.AnswerPrint({IDOK, "", "", PD_PAGENUMS, 1, 1});
    Print(m_view);
    EXPECT_EQ(PdfPageCount(chosen), 1);
}

TEST_F(GXGridPrintEndToEnd, PrinterFromElsewhereFallsBackToTheApplicationsPrinter)
{
    CGXPrintDevice* device = m_view->GetPrintDevice();
    const std::vector<BYTE> names =
        AfxDevNamesBytes(kPrinterDriverName, "Printer Elsewhere", "", 0);
    const std::vector<BYTE> mode = AfxDevModeBytes(AfxDefaultDevMode("Printer Elsewhere"));
    device->SetDeviceBlocks(names.data(), static_cast<DWORD>(names.size()), mode.data(),
                            static_cast<DWORD>(mode.size()));
    EXPECT_EQ(device->GetPrinterDC(), nullptr);

    m_ui.AnswerPrint({IDCANCEL, "", "", PD_ALLPAGES, 0, 0});
    Print(m_view);
    CString driver, name, output;
    ASSERT_TRUE(AfxReadDevNames(m_ui.PrintDialogs().back().hDevNames, driver, name, output));
    EXPECT_EQ(name, kPdfPrinterName);

    // Printing takes the printer the dialog ends with.
    const std::string file = m_dir.File("fallback.pdf");
    m_ui.AnswerPrint({IDOK, "", file.c_str(), PD_PAGENUMS, 1, 1});
    m_ui.AnswerPrint({IDOK, kPdfPrinterName, file.c_str(), PD_PAGENUMS, 1, 1});
    Print(m_view);
    AfxReadDevNames(device->m_hDN, driver, name, output);
    EXPECT_EQ(name, kPdfPrinterName);
}

} // namespace
