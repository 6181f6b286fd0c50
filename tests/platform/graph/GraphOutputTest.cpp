/*
 * Checks the two ways a graph leaves its window: as a bitmap on the clipboard and as a page
 * printed into a PDF. The clipboard tests read the raw bytes and compare them with the layout the
 * graph reports at the same size. The print tests script the answer of the print dialog, then
 * examine the PDF with the poppler tools. The last ones make file calls fail and check both the
 * file left behind and the message shown.
 */
#include "GraphHost.h"

#include "platform/graph/Graph.h"
#include "platform/ui/window/Clipboard.h"
#include "platform/core/FileException.h"
#include "tests/support/FaultyFileSystemCalls.h"
#include "tests/support/SaveFaultMatrix.h"
#include "tests/support/ScriptedUiServices.h"
#include "tests/support/PrintTestSupport.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/ui/gdi/WinGdi.h"
#include "platform/ui/gdi/WinPrint.h"
#include "platform/ui/window/WinUser.h"
#include "tests/support/TempDir.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// Joins four bytes, lowest first, so it needs no alignment and does not depend on the machine's
// byte order: 28 00 00 00 in hex gives 40.
std::uint32_t U32(const std::uint8_t* p)
{
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}

std::uint16_t U16(const std::uint8_t* p)
{
    // The bytes are widened to int before the shift, hence the cast back. 18 00 in hex gives 24.
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// A chart with a frame in pure blue on white, so the frame is easy to find.
void BlueFramedChart(HWND g)
{
    // Red is in the lowest byte and blue in the third, so 0xFF0000 is blue.
    GraphSetInt(g, 2335, 0xFF0000);
    GraphSetInt(g, 2340, 0xFFFFFF);
    GraphSetInt(g, 2115, 1);
    GraphSetInt(g, 2120, 3);
    const float values[] = {20, 60, 40};
    GraphSetArray(g, 2140, values, 3);
    // Done here so that callers can copy or print at once with the new data and colours.
    GraphReinitialize(g);
    GraphResetImage(g, 0, 0);
}

std::vector<std::uint8_t> ClipboardDib()
{
    std::vector<std::uint8_t> bytes;
    // An empty result means the clipboard could not be opened or holds no DIB. Callers check the
    // size before they index into the bytes.
    if (!OpenClipboard(nullptr))
        return bytes;
    if (const HANDLE block = GetClipboardData(CF_DIB)) {
        const auto* p = static_cast<const std::uint8_t*>(GlobalLock(block));
        // The block stays the clipboard's property, so its bytes are copied while it is locked and
        // the handle is not freed.
        bytes.assign(p, p + GlobalSize(block));
        GlobalUnlock(block);
    }
    CloseClipboard();
    return bytes;
}

TEST(GraphCopy, PutsABottomUpDibOfTheAskedSize)
{
    // Smaller than the first copy asked for and larger than the second, so the size must come from
    // the argument and not from the window.
    CGraphHost host(400, 300);
    const HWND g = host.Graph();
    BlueFramedChart(g);
    struct SizeCase { const char* name; int w, h; std::size_t stride; };
    const SizeCase cases[] = {
        {"ViewsSize", 2000, 1000, 6000},    // 2000 × 3 bytes, already a multiple of 4
        {"PaddedRows", 101, 50, 304},       // 303 bytes padded to 304
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const POINT size{c.w, c.h};
        ASSERT_EQ(GraphCopyToClipboard(g, &size), 1);
        const std::vector<std::uint8_t> dib = ClipboardDib();
        // A 24-bit DIB has no colour table, so the pixels follow the 40-byte header directly. The
        // padded case gives 40 + 304 * 50 = 15240 bytes. It is an ASSERT because the lines below
        // index into the bytes.
        ASSERT_EQ(dib.size(), 40 + c.stride * static_cast<std::size_t>(c.h));
        EXPECT_EQ(U32(&dib[0]), 40u);                                    // biSize
        EXPECT_EQ(U32(&dib[4]), static_cast<std::uint32_t>(c.w));        // biWidth
        EXPECT_EQ(U32(&dib[8]), static_cast<std::uint32_t>(c.h));        // biHeight > 0
        EXPECT_EQ(U16(&dib[12]), 1);                                     // biPlanes
        EXPECT_EQ(U16(&dib[14]), 24);                                    // biBitCount
        EXPECT_EQ(U32(&dib[16]), 0u);                                    // BI_RGB
        // Beyond the single header fields, the block as a whole must be accepted as a packed DIB
        // and give a bitmap of the same size.
        const HBITMAP bitmap =
            CreateBitmapFromPackedDib(dib.data(), static_cast<DWORD>(dib.size()));
        ASSERT_NE(bitmap, nullptr);
        BITMAP info{};
        GetObject(bitmap, sizeof info, &info);
        EXPECT_EQ(info.bmWidth, c.w);
        EXPECT_EQ(info.bmHeight, c.h);
        DeleteObject(bitmap);
        EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(c.w, c.h))
            << "the desktop is offered the picture as an image";
    }

    // Rows run bottom-up: the frame's top edge of a 2000 × 1000 layout is in row 999 − top.
    const POINT size{2000, 1000};
    // Copied again because the last case of the loop left the small picture on the clipboard.
    ASSERT_EQ(GraphCopyToClipboard(g, &size), 1);
    const std::vector<std::uint8_t> dib = ClipboardDib();
    // The window takes the size of the copy only now, to learn from PlotRect where the frame lies
    // in a layout of that size.
    MoveWindow(g, 0, 0, 2000, 1000, FALSE);
    const RECT r = host.PlotRect();
    const int midX = (r.left + r.right) / 2;
    // If the frame's top were at 30, its row would be 999 - 30 = 969, starting at byte 40 + 6000 *
    // 969 = 5814040; the column adds three bytes for each pixel.
    const std::uint8_t* pixel = &dib[40 + 6000 * static_cast<std::size_t>(999 - r.top) +
                                     3 * static_cast<std::size_t>(midX)];
    EXPECT_EQ(pixel[0], 0xFF);    // blue, green, red
    EXPECT_EQ(pixel[1], 0x00);
    EXPECT_EQ(pixel[2], 0x00);
}

TEST(GraphCopy, FailsWhileAnotherWindowHoldsTheClipboard)
{
    CGraphHost host(300, 200);
    // The parent holds the clipboard open, so the copy has to return 0. The same call succeeds
    // after the close, which shows that the arguments were not the cause.
    ASSERT_TRUE(OpenClipboard(host.Parent()));
    const POINT size{2000, 1000};
    EXPECT_EQ(GraphCopyToClipboard(host.Graph(), &size), 0);
    CloseClipboard();
    EXPECT_EQ(GraphCopyToClipboard(host.Graph(), &size), 1);
}

// ---- printing ----

CSystemPrinters NoPrinters()
{
    // An empty list keeps the tests independent of the printers installed on the machine.
    return CSystemPrinters{};
}

// Returns true only if the program started, ended by itself within 60 seconds and returned 0. The
// output is written only then, so after a failure the caller's array is as it was.
bool RunTool(const QString& program, const QStringList& arguments, QByteArray* out = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return false;
    if (out != nullptr)
        *out = process.readAllStandardOutput();
    return true;
}

// The page as a 96-dpi screen shows it (poppler-utils).
QImage Rasterise(const std::string& pdf, const std::string& stem)
{
    // With -singlefile the tool adds no page number, so the picture is found at the stem plus
    // ".png". If the tool fails, the result is a null image, which the callers' size check
    // catches.
    if (!RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("96"),
                                          QStringLiteral("-png"), QStringLiteral("-singlefile"),
                                          QString::fromStdString(pdf),
                                          QString::fromStdString(stem)}))
        return {};
    return QImage(QString::fromStdString(stem + ".png")).convertToFormat(QImage::Format_RGB32);
}

class GraphPrintJob : public testing::Test
{
protected:
    // Swaps the source of system printers for the length of one test; the destructor puts the
    // earlier one back.
    GraphPrintJob() : m_previous(AfxSetSystemPrintersSource(&NoPrinters)) {}
    ~GraphPrintJob() override { AfxSetSystemPrintersSource(m_previous); }

    int PrintTo(const std::string& file, int answer = IDOK)
    {
        // The dialog opens inside GraphPrint, so its answer has to be waiting before that call.
        // Each print uses one answer, which also names the output file.
        m_ui.AnswerPrint({answer, kPdfPrinterName, file.c_str(), PD_ALLPAGES, 0, 0});
        int reserved = 0;
        return GraphPrint(g, 1, &reserved);
    }

    SystemPrintersSource m_previous;
    CScriptedUiServices m_ui;
    CWinApp m_app{"GraphPrint"};
    CTempDir m_dir;
    CGraphHost m_host{500, 400};
    HWND g = m_host.Graph();
};

TEST_F(GraphPrintJob, PrintsOneLetterPageLaidOutAsA96DpiWindow)
{
    BlueFramedChart(g);
    const std::string plain = m_dir.File("plain.pdf");
    // Printed once without and once with the title and otherwise alike, so that any clear
    // difference between the pages is the title.
    ASSERT_EQ(PrintTo(plain), 1);
    GraphSetString(g, 2105, "Printed Title");
    const std::string titled = m_dir.File("titled.pdf");
    ASSERT_EQ(PrintTo(titled), 1);
    ASSERT_EQ(m_ui.PrintDialogs().size(), 2u);

    QByteArray info;
    ASSERT_TRUE(RunTool(QStringLiteral("pdfinfo"), {QString::fromStdString(titled)}, &info))
        << "pdfinfo (poppler-utils) must be installed";
    // simplified() turns each run of white space into one blank, line ends included. The blank
    // after the 1 keeps page counts such as 10 from matching.
    EXPECT_TRUE(info.simplified().contains("Pages: 1 ")) << info.constData();
    // Letter is 8.5 by 11 inches, at 72 points an inch 612 by 792. At 96 dpi the same page has 816
    // by 1056 pixels.
    EXPECT_TRUE(info.contains("612 x 792 pts")) << info.constData();

    const QImage without = Rasterise(plain, m_dir.File("plain"));
    const QImage with = Rasterise(titled, m_dir.File("titled"));
    ASSERT_EQ(with.size(), QSize(816, 1056));
    ASSERT_EQ(without.size(), QSize(816, 1056));

    // The title's ink is what the title changed; rasterising smooths, so a change counts
    // only when it is clear.
    int left = 1 << 30, right = -1, bottom = -1;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x) {
            const QRgb a = with.pixel(x, y), b = without.pixel(x, y);
            if (std::abs(qGray(a) - qGray(b)) > 64) {
                left = std::min(left, x);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
        }
    // right is still -1 if no pixel differed clearly, and the bounds below would then mean
    // nothing.
    ASSERT_GE(right, 0);
    EXPECT_LT(bottom, 20);
    // 408 is half of 816. The title has 13 characters, so the slack is 13 * 5 + 20 = 85 and its
    // middle may lie between 323 and 493.
    EXPECT_NEAR((left + right) / 2.0, 408, 13 * 5 + 20);

    // The frame lies where the same component lays it out at 816 × 1056.
    MoveWindow(g, 0, 0, 816, 1056, FALSE);
    const RECT r = m_host.PlotRect();
    // Looks at the 3 by 3 pixels around a point and accepts a fairly clear blue, since rasterising
    // may shift the line by a pixel or blend it with the white beside it.
    const auto blueNear = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const QRgb c = with.pixel(x + dx, y + dy);
                if (qBlue(c) > 160 && qRed(c) < 100 && qGreen(c) < 100)
                    return true;
            }
        return false;
    };
    const int midX = (r.left + r.right) / 2;
    const int midY = (r.top + r.bottom) / 2;
    EXPECT_TRUE(blueNear(r.left, midY));
    EXPECT_TRUE(blueNear(r.right, midY));
    EXPECT_TRUE(blueNear(midX, r.top));
    EXPECT_TRUE(blueNear(midX, r.bottom));
}

// A printed graph's texts are text on the page: a PDF of it can be searched and copied.
TEST_F(GraphPrintJob, PdfHoldsTheTitleAndAxisTitlesAsText)
{
    BlueFramedChart(g);
    GraphSetString(g, 2105, "Printed Title");
    GraphSetString(g, 3005, "Kilowatts");
    GraphSetString(g, 3000, "Hour of Day");
    const std::string file = m_dir.File("text.pdf");
    ASSERT_EQ(PrintTo(file), 1);
    const std::string text = PdfText(file);
    // Letters drawn as shapes or as an image would look the same on the page but give no text
    // here.
    for (const char* expected : {"Printed Title", "Kilowatts", "Hour of Day"})
        EXPECT_NE(text.find(expected), std::string::npos)
            << expected << " in pdftotext (poppler-utils): " << text;
}

TEST_F(GraphPrintJob, CancelPrintsNothing)
{
    const std::string file = m_dir.File("cancelled.pdf");
    EXPECT_EQ(PrintTo(file, IDCANCEL), 0);
    // Cancelling is not an error: no file may appear, not even an empty one, and no message is
    // shown.
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(m_ui.Shown().empty());
}

// The graph printed into a file over an earlier one.
class CGraphPrintSave final : public CSave
{
public:
    // Printing comes in as a function because PrintTo belongs to the fixture. The services are
    // held by reference and must outlive this object.
    CGraphPrintSave(std::string folder, CScriptedUiServices& ui,
                    std::function<int(const std::string&)> printTo)
        : m_folder(std::move(folder)), m_ui(ui), m_printTo(std::move(printTo))
    {
    }
    const char* Name() const override { return "graph print to file"; }
    std::string Folder() const override { return m_folder; }
    std::string Target() const override { return m_folder + "/graph.pdf"; }
    std::optional<std::string> OldBytes() const override { return "an earlier print"; }
    // Messages pile up in the services over all runs, so each run is judged by how many were added
    // since this count.
    void Prepare() override { m_shownBefore = m_ui.Shown().size(); }
    bool Run() override
    {
        // A print that returns 1 but shows a message does not count as saved.
        return m_printTo(Target()) == 1 && m_ui.Shown().size() == m_shownBefore;
    }
    void ExpectSaved() override
    {
        // rfind from position 0 matches only at the start. A file that cannot be read gives an
        // empty string, so it fails here as well.
        EXPECT_EQ(ReadWholeFile(Target()).value_or("").rfind("%PDF", 0), 0u);
    }
    void ExpectFailureTold(EFileCall call, int error) override
    {
        // The file and why, also for a temporary its folder refuses at the start.
        ASSERT_EQ(m_ui.Shown().size(), m_shownBefore + 1);
        EXPECT_EQ(m_ui.Shown().back().text, FileErrorText(call, error, Target()).c_str());
    }
    void ExpectUnconfirmedTold(int error) override
    {
        ASSERT_EQ(m_ui.Shown().size(), m_shownBefore + 1);
        EXPECT_EQ(m_ui.Shown().back().text, UnconfirmedText(error, Target()).c_str());
    }

private:
    std::string m_folder;
    CScriptedUiServices& m_ui;
    std::function<int(const std::string&)> m_printTo;
    std::size_t m_shownBefore = 0;
};

// A failed end of the print is told, not dropped without a word after a cut file.
TEST_F(GraphPrintJob, EveryFaultOfAPrintToFileLeavesTheOldFile)
{
    CFaultyFileSystemCalls calls;
    // The callback runs the fixture's own PrintTo, so every run scripts its own dialog answer
    // first.
    CGraphPrintSave save(m_dir.File("prints"), m_ui,
                         [this](const std::string& file) { return PrintTo(file); });
    ExpectEveryFaultLeavesTheOldFile(calls, save);
}

// A job into a file that cannot start names the file and why: its folder is not there, or
// takes no new files. "Could not start print job." alone gave neither.
TEST_F(GraphPrintJob, JobThatCannotStartNamesTheFileAndWhy)
{
    // Nothing creates the folder "missing", so the job fails without any simulated fault.
    const std::string missing = m_dir.File("missing/x.pdf");
    EXPECT_EQ(PrintTo(missing), 0);
    const std::string refused = m_dir.File("x.pdf");
    {
        CFaultyFileSystemCalls calls;
        // EROFS is the error of a read-only file system. Here it meets each attempt to make a
        // temporary file, while the folder itself exists.
        calls.FailEvery(EFileCall::MakeTemp, EROFS);
        EXPECT_EQ(PrintTo(refused), 0);
    }
    // One message for each failed job, in the order of the jobs. It is an ASSERT because both
    // entries are indexed below.
    ASSERT_EQ(m_ui.Shown().size(), 2u);
    EXPECT_EQ(m_ui.Shown()[0].text, (missing + " was not found.").c_str());
    EXPECT_EQ(m_ui.Shown()[1].text,
              (refused + " could not be saved: its folder cannot take new files.").c_str());
}

} // namespace
