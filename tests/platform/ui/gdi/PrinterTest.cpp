/*
 * Checks the printing layer in two steps. The first tests treat DEVMODE and DEVNAMES as raw bytes
 * in global memory: they write a block and compare its layout, or hand-build one, sound or
 * damaged, and see what the reader makes of it. The later ones open printer DCs from such
 * settings, run jobs in the order StartDoc, StartPage, EndPage, EndDoc, and look at device caps,
 * page pixels and the PDF left on disk. Each of those sets up a CTestPrinters before its first
 * CreateDC. The tests that inspect a PDF's contents need the poppler tools installed.
 */
#include "platform/ui/gdi/WinPrint.h"

#include "tests/support/PrintTestSupport.h"
#include "platform/ui/framework/Brush.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/gdi/WinGdi.h"
#include "platform/ui/gdi/GdiQt.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Copies the whole block as GlobalSize reports it, so a size check on the result is a check on the
// allocation. The copy stays valid after the unlock and after the block is freed. `h` must be a
// live block.
std::vector<BYTE> BytesOf(HGLOBAL h)
{
    std::vector<BYTE> bytes(GlobalSize(h));
    const auto* data = static_cast<const BYTE*>(GlobalLock(h));
    std::memcpy(bytes.data(), data, bytes.size());
    GlobalUnlock(h);
    return bytes;
}

// The caller owns the returned handle and here passes it straight to a CBlock. Moveable memory has
// no fixed address, so the bytes go in through a lock.
HGLOBAL BlockOf(const std::vector<BYTE>& bytes)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
    GlobalUnlock(h);
    return h;
}

// Owns the handle and frees it at the end of the scope, also when an ASSERT leaves the test early.
// Don't copy one: both copies would free the same block.
struct CBlock
{
    HGLOBAL h;
    ~CBlock() { GlobalFree(h); }
};

// Multi-byte values such as 0x0401 and 0xA1B2C3D4 have differing bytes, so a swapped byte order or
// a shifted offset shows up. Copies and collate are filled in without their dmFields flag, and the
// tests still expect them in the block.
DEVMODE SampleDevMode()
{
    DEVMODE dm{};
    AfxSetDevModeDeviceName(dm, "Office");
    dm.dmSpecVersion = 0x0401;
    dm.dmDriverVersion = 0x0102;
    dm.dmSize = kDevModeSize;
    // Asks for 4 bytes of driver data behind the 156 public ones, which makes a block of 156 + 4 =
    // 160 bytes.
    dm.dmDriverExtra = 4;
    dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_TTOPTION;
    dm.dmOrientation = DMORIENT_LANDSCAPE;
    dm.dmPaperSize = DMPAPER_A4;
    dm.dmCopies = 3;
    dm.dmTTOption = DMTT_BITMAP;
    dm.dmCollate = -2;
    // Three bytes: the two characters and the terminator.
    std::memcpy(dm.dmFormName, "A4", 3);
    dm.dmLogPixels = 0x1234;
    dm.dmPanningHeight = 0xA1B2C3D4;
    return dm;
}

// `offset` counts from the start of the block. As many bytes are compared as the row lists, so for
// a longer field such as the device name the rest of the array goes unchecked.
struct CFieldBytes
{
    const char* name;
    std::size_t offset;
    std::vector<BYTE> bytes;
};

// The documented DEVMODE layout, little-endian, for SampleDevMode.
const CFieldBytes kSampleDevModeFields[] = {
    {"DeviceName", 0, {'O', 'f', 'f', 'i', 'c', 'e', 0x00}},
    {"SpecVersion", 32, {0x01, 0x04}},
    {"DriverVersion", 34, {0x02, 0x01}},
    {"Size", 36, {0x9C, 0x00}},                       // 156
    {"DriverExtra", 38, {0x04, 0x00}},
    {"Fields", 40, {0x03, 0x40, 0x00, 0x00}},         // orientation | paper size | TT option
    {"Orientation", 44, {0x02, 0x00}},                // landscape
    {"PaperSize", 46, {0x09, 0x00}},                  // A4
    {"Copies", 54, {0x03, 0x00}},
    {"TTOption", 66, {0x01, 0x00}},                   // as bitmaps
    {"CollateNegative", 68, {0xFE, 0xFF}},            // -2, two's complement
    {"FormName", 70, {'A', '4', 0x00}},
    {"LogPixels", 102, {0x34, 0x12}},
    {"PanningHeight", 152, {0xD4, 0xC3, 0xB2, 0xA1}},
    {"DriverExtraZeros", 156, {0x00, 0x00, 0x00, 0x00}},
};

} // namespace

TEST(DevModeBlock, WritesDocumentedLayout)
{
    CBlock block{AfxCreateDevModeBlock(SampleDevMode())};
    const std::vector<BYTE> bytes = BytesOf(block.h);
    // Has to stop the test on failure: the last row reads bytes 156 to 159, and a shorter block
    // would send its iterators past the end.
    ASSERT_EQ(bytes.size(), 160u);
    for (const CFieldBytes& field : kSampleDevModeFields) {
        SCOPED_TRACE(field.name);
        EXPECT_EQ(std::vector<BYTE>(bytes.begin() + field.offset,
                                    bytes.begin() + field.offset + field.bytes.size()),
                  field.bytes);
    }
}

TEST(DevModeBlock, ReadsBackEveryField)
{
    const DEVMODE original = SampleDevMode();
    CBlock block{AfxCreateDevModeBlock(original)};
    // Starts zeroed, so the non-zero values checked below can only have come out of the block.
    DEVMODE read{};
    ASSERT_TRUE(AfxReadDevMode(block.h, read));
    EXPECT_EQ(AfxDevModeDeviceName(read), "Office");
    EXPECT_EQ(read.dmFields, original.dmFields);
    EXPECT_EQ(read.dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(read.dmPaperSize, DMPAPER_A4);
    EXPECT_EQ(read.dmCopies, 3);
    EXPECT_EQ(read.dmTTOption, DMTT_BITMAP);
    EXPECT_EQ(read.dmCollate, -2);
    EXPECT_STREQ(reinterpret_cast<const char*>(read.dmFormName), "A4");
    EXPECT_EQ(read.dmLogPixels, 0x1234);
    EXPECT_EQ(read.dmPanningHeight, 0xA1B2C3D4u);
}

TEST(DevModeBlock, RewriteInPlaceKeepsHandleAndDriverBytes)
{
    DEVMODE dm = SampleDevMode();
    CBlock block{AfxCreateDevModeBlock(dm)};
    auto* data = static_cast<BYTE*>(GlobalLock(block.h));
    // Second of the four driver bytes, 156 to 159. They start as zeros, so a non-zero mark shows
    // whether the rewrite clears or replaces them.
    data[157] = 0x5A;    // the driver's private data after the public part
    GlobalUnlock(block.h);
    dm.dmTTOption = DMTT_DOWNLOAD;
    // The handle is passed by value and the result only tells success, so the block must be
    // updated where it is. The checks below read through the same handle.
    ASSERT_TRUE(AfxWriteDevModeBlock(block.h, dm));
    const std::vector<BYTE> bytes = BytesOf(block.h);
    ASSERT_EQ(bytes.size(), 160u);
    EXPECT_EQ(bytes[66], DMTT_DOWNLOAD);
    EXPECT_EQ(bytes[157], 0x5A);
}

TEST(DevModeBlock, ShortOlderLayoutReadsItsOwnPart)
{
    // An older, 68-byte layout: everything up to dmTTOption. dmCollate and later read as 0.
    std::vector<BYTE> bytes(68, 0);
    // The zeros that fill the rest of the block end this one-letter name.
    bytes[0] = 'P';
    // Low byte of the size. The last field kept, dmTTOption, takes bytes 66 and 67, hence 68.
    bytes[36] = 68;       // dmSize
    bytes[44] = 0x01;     // portrait
    bytes[46] = 0x05;     // Legal
    bytes[66] = 0x03;     // dmTTOption: substitute device fonts
    CBlock block{BlockOf(bytes)};
    DEVMODE dm{};
    // Junk in the first field past the short layout. It must come back as 0, which shows that the
    // reader clears what the block does not supply and does not merely leave it.
    dm.dmCollate = 7;
    ASSERT_TRUE(AfxReadDevMode(block.h, dm));
    EXPECT_EQ(AfxDevModeDeviceName(dm), "P");
    EXPECT_EQ(dm.dmPaperSize, DMPAPER_LEGAL);
    EXPECT_EQ(dm.dmTTOption, DMTT_SUBDEV);
    EXPECT_EQ(dm.dmCollate, 0);
}

TEST(DevModeBlock, RefusesBlocksTooShortOrDead)
{
    CBlock tiny{BlockOf(std::vector<BYTE>(40, 0))};    // ends before dmFields
    DEVMODE dm{};
    EXPECT_FALSE(AfxReadDevMode(tiny.h, dm));
    // Held as a bare handle, since it is freed right here and a CBlock would free it again.
    HGLOBAL freed = AfxCreateDevModeBlock(SampleDevMode());
    GlobalFree(freed);
    EXPECT_FALSE(AfxReadDevMode(freed, dm));
}

TEST(DevModeBlock, LongDeviceNameIsCutOnACharacterBoundary)
{
    DEVMODE dm{};
    // 30 ASCII bytes, then "é" (2 bytes) would end at byte 32, past the 31 that fit.
    AfxSetDevModeDeviceName(dm, CString('x', 30) + "\xC3\xA9");
    // Cutting at 31 bytes would keep 0xC3 alone, half of a UTF-8 character. The whole character
    // has to go, which leaves the 30 letters.
    EXPECT_EQ(AfxDevModeDeviceName(dm), CString('x', 30));
}

TEST(DevNamesBlock, WritesOffsetsThenStrings)
{
    const std::vector<BYTE> expected = {
        0x08, 0x00,              // driver at 8, right after the four WORDs
        0x0C, 0x00,              // device at 12
        0x10, 0x00,              // output at 16
        0x01, 0x00,              // the default printer
        'd', 'r', 'v', 0x00,
        'D', 'e', 'v', 0x00,
        'o', 'u', 't', 0x00,
    };
    // The vectors are compared whole, so a stray byte after the last terminator fails too: 8 bytes
    // of head and three strings of 4 make 20.
    EXPECT_EQ(AfxDevNamesBytes("drv", "Dev", "out", DN_DEFAULTPRN), expected);
}

// `bytes` is a complete block; `ok` tells whether the reader must accept it.
struct CDevNamesCase
{
    const char* name;
    std::vector<BYTE> bytes;
    bool ok;
};

// The head is four WORDs, so a valid string offset is at least 8. In the sound row output points
// at byte 12, a lone terminator, which reads as an empty string. The bad rows have 5 bytes in all,
// an offset of 2, an offset of 64 in a block of 10, and a last string that starts at byte 10 of 11
// and never ends.
const CDevNamesCase kDevNamesCases[] = {
    {"WellFormed", {0x08, 0x00, 0x0A, 0x00, 0x0C, 0x00, 0x00, 0x00, 'a', 0, 'b', 0, 0}, true},
    {"ShorterThanHead", {0x08, 0x00, 0x08, 0x00, 0x08}, false},
    {"OffsetIntoHead", {0x02, 0x00, 0x08, 0x00, 0x08, 0x00, 0x00, 0x00, 'a', 0}, false},
    {"OffsetPastEnd", {0x08, 0x00, 0x08, 0x00, 0x40, 0x00, 0x00, 0x00, 'a', 0}, false},
    {"NoTerminator", {0x08, 0x00, 0x08, 0x00, 0x0A, 0x00, 0x00, 0x00, 'a', 0, 'b'}, false},
};

TEST(DevNamesBlock, ReaderChecksOffsetsAndTerminators)
{
    for (const CDevNamesCase& c : kDevNamesCases) {
        SCOPED_TRACE(c.name);
        CBlock block{BlockOf(c.bytes)};
        // The "x" is a marker that shows whether the reader wrote to an output.
        CString driver = "x", device = "x", output = "x";
        EXPECT_EQ(AfxReadDevNames(block.h, driver, device, output) != FALSE, c.ok);
        if (c.ok) {
            EXPECT_EQ(driver, "a");
            EXPECT_EQ(device, "b");
            EXPECT_EQ(output, "");
        } else {
            // In the last two rows the device offset is good and only the output string is bad, so
            // the reader must check all three strings before it stores the first.
            EXPECT_EQ(device, "x");    // untouched on failure
        }
    }
}

// A zero width means that the paper code decides the size; the length is then ignored.
struct CPaperCase
{
    const char* name;
    short paper;
    short orientation;
    short widthTenthMm, lengthTenthMm;    // both set: an explicit size
    int horzRes, vertRes;                 // at 300 dots per inch
};

// Letter 8.5 x 11 in; Legal 8.5 x 14 in; A4 210 x 297 mm = 8.268 x 11.693 in.
const CPaperCase kPaperCases[] = {
    {"LetterPortrait", DMPAPER_LETTER, DMORIENT_PORTRAIT, 0, 0, 2550, 3300},
    {"LetterLandscape", DMPAPER_LETTER, DMORIENT_LANDSCAPE, 0, 0, 3300, 2550},
    {"Legal", DMPAPER_LEGAL, DMORIENT_PORTRAIT, 0, 0, 2550, 4200},
    {"A4", DMPAPER_A4, DMORIENT_PORTRAIT, 0, 0, 2480, 3508},
    {"ExplicitSize", DMPAPER_A4, DMORIENT_PORTRAIT, 1000, 2000, 1181, 2362},    // 100x200 mm
};

TEST(PrinterDC, PageSizeFollowsDevMode)
{
    CTestPrinters printers;
    for (const CPaperCase& c : kPaperCases) {
        SCOPED_TRACE(c.name);
        DEVMODE dm = AfxDefaultDevMode(kPdfPrinterName);
        dm.dmPaperSize = c.paper;
        dm.dmOrientation = c.orientation;
        if (c.widthTenthMm != 0) {
            // The flags are added to the default ones. With them set the explicit size wins over
            // the paper code, which still says A4 in that row.
            dm.dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
            dm.dmPaperWidth = c.widthTenthMm;
            dm.dmPaperLength = c.lengthTenthMm;
        }
        HDC hdc = CreateDC(kPrinterDriverName, kPdfPrinterName, nullptr, &dm);
        ASSERT_NE(hdc, nullptr);
        EXPECT_EQ(GetDeviceCaps(hdc, HORZRES), c.horzRes);
        EXPECT_EQ(GetDeviceCaps(hdc, VERTRES), c.vertRes);
        EXPECT_EQ(GetDeviceCaps(hdc, LOGPIXELSX), kPrinterDpi);
        EXPECT_EQ(GetDeviceCaps(hdc, LOGPIXELSY), kPrinterDpi);
        EXPECT_EQ(GetDeviceCaps(hdc, TECHNOLOGY), DT_RASPRINTER);
        DeleteDC(hdc);
    }
}

TEST(PrinterDC, UnknownDeviceGivesNoDC)
{
    CTestPrinters printers;
    EXPECT_EQ(CreateDC(kPrinterDriverName, "No Such Printer", nullptr, nullptr), nullptr);
    // An empty name is refused as well; it does not mean the default printer.
    EXPECT_EQ(CreateDC(kPrinterDriverName, "", nullptr, nullptr), nullptr);
    // A printer the system offers is accepted.
    CTestPrinters::s_printers.names = {"Office"};
    HDC hdc = CreateDC(kPrinterDriverName, "Office", nullptr, nullptr);
    EXPECT_NE(hdc, nullptr);
    DeleteDC(hdc);
}

TEST(PrinterDC, AfxCreateDCReadsBothBlocks)
{
    CTestPrinters printers;
    DEVMODE dm = AfxDefaultDevMode(kPdfPrinterName);
    dm.dmOrientation = DMORIENT_LANDSCAPE;
    // The device is named only in this block and the orientation is set only in the other, so a DC
    // that is 3300 wide (11 in x 300) proves that both were read.
    CBlock names{AfxCreateDevNamesBlock(kPrinterDriverName, kPdfPrinterName, "", 0)};
    CBlock mode{AfxCreateDevModeBlock(dm)};
    HDC hdc = AfxCreateDC(names.h, mode.h);
    ASSERT_NE(hdc, nullptr);
    EXPECT_EQ(GetDeviceCaps(hdc, HORZRES), 3300);    // Letter, landscape
    DeleteDC(hdc);
    // Without a names block there is no device to open, however good the settings are.
    EXPECT_EQ(AfxCreateDC(nullptr, mode.h), nullptr);
}

TEST(PrinterDC, PrintsPagesIntoPdf)
{
    CTestPrinters printers;
    CTempDir dir;
    const std::string file = dir.File("out.pdf");
    HDC hdc = CreateDC(kPrinterDriverName, kPdfPrinterName, file.c_str(), nullptr);
    ASSERT_NE(hdc, nullptr);
    DOCINFO di;
    di.lpszDocName = "Test";
    ASSERT_GT(StartDoc(hdc, &di), 0);
    for (int page = 0; page < 3; ++page) {
        ASSERT_GT(StartPage(hdc), 0);
        CDC* dc = CDC::FromHandle(hdc);
        dc->FillSolidRect(100, 100, 300, 300, RGB(0, 0, 0));
        ASSERT_GT(EndPage(hdc), 0);
    }
    ASSERT_GT(EndDoc(hdc), 0);
    DeleteDC(hdc);
    // FromHandle keeps a temporary wrapper for the handle. The DC is gone, so the wrapper is
    // dropped before the handle value could turn up again.
    CDC::DeleteTempMap();
    std::string pageSize;
    EXPECT_EQ(PdfPageCount(file, &pageSize), 3) << "pdfinfo (poppler-utils) must be installed";
    // rfind with position 0 tests for a prefix, so text after the size is allowed. 8.5 x 72 = 612
    // and 11 x 72 = 792.
    EXPECT_EQ(pageSize.rfind("612 x 792 pts", 0), 0u) << pageSize;    // Letter in points
}

TEST(PrinterDC, PageStartResetsTheDC)
{
    CTestPrinters printers;
    CTempDir dir;
    HDC hdc = CreateDC(kPrinterDriverName, kPdfPrinterName, dir.File("r.pdf").c_str(), nullptr);
    ASSERT_NE(hdc, nullptr);
    ASSERT_GT(StartDoc(hdc, nullptr), 0);
    ASSERT_GT(StartPage(hdc), 0);
    SetMapMode(hdc, MM_LOENGLISH);
    SetTextColor(hdc, RGB(255, 0, 0));
    SaveDC(hdc);
    // In MM_LOENGLISH a unit is a hundredth of an inch and y grows upwards, so at 300 dpi the 10
    // by -10 units cover 30 x 30 device pixels from the top left corner. Device pixel (5, 5), read
    // below, lies inside.
    CDC::FromHandle(hdc)->FillSolidRect(0, 0, 10, -10, RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(hdc, 5, -5), CLR_INVALID);    // a printer's page is not read back
    EXPECT_EQ(ImageOfDC(hdc)->pixel(5, 5), qRgb(0, 0, 0));
    ASSERT_GT(EndPage(hdc), 0);
    // The second page start is what resets the DC: the map mode, text colour, saved state and ink
    // set up on the first page must all be gone.
    ASSERT_GT(StartPage(hdc), 0);
    EXPECT_EQ(GetMapMode(hdc), MM_TEXT);
    EXPECT_EQ(GetTextColor(hdc), RGB(0, 0, 0));
    EXPECT_FALSE(RestoreDC(hdc, -1));               // the saved state went with the reset
    EXPECT_EQ(ImageOfDC(hdc)->pixel(5, 5), qRgb(255, 255, 255));    // a clean sheet
    ASSERT_GT(EndPage(hdc), 0);
    ASSERT_GT(EndDoc(hdc), 0);
    DeleteDC(hdc);
    CDC::DeleteTempMap();
}

// Each wrong call is followed by the right one, which must still succeed: a refused call may not
// disturb the job in progress.
TEST(PrinterDC, CallsOutOfOrderFail)
{
    CTestPrinters printers;
    CTempDir dir;
    HDC hdc = CreateDC(kPrinterDriverName, kPdfPrinterName, dir.File("o.pdf").c_str(), nullptr);
    ASSERT_NE(hdc, nullptr);
    EXPECT_EQ(StartPage(hdc), SP_ERROR);     // no document yet
    EXPECT_EQ(EndDoc(hdc), SP_ERROR);
    ASSERT_GT(StartDoc(hdc, nullptr), 0);
    EXPECT_EQ(StartDoc(hdc, nullptr), SP_ERROR);    // one job at a time
    EXPECT_EQ(EndPage(hdc), SP_ERROR);       // no page started
    ASSERT_GT(StartPage(hdc), 0);
    EXPECT_EQ(StartPage(hdc), SP_ERROR);
    ASSERT_GT(EndPage(hdc), 0);
    ASSERT_GT(EndDoc(hdc), 0);
    DeleteDC(hdc);
    EXPECT_EQ(StartDoc(hdc, nullptr), SP_ERROR);    // a deleted DC
}

TEST(PrinterDC, AbortRemovesThePartialFile)
{
    CTestPrinters printers;
    CTempDir dir;
    const std::string file = dir.File("a.pdf");
    HDC hdc = CreateDC(kPrinterDriverName, kPdfPrinterName, file.c_str(), nullptr);
    ASSERT_GT(StartDoc(hdc, nullptr), 0);
    ASSERT_GT(StartPage(hdc), 0);
    ASSERT_GT(EndPage(hdc), 0);
    // Takes the place of EndDoc. One page was already finished, and even so no file may remain.
    ASSERT_GT(AbortDoc(hdc), 0);
    EXPECT_FALSE(std::filesystem::exists(file));
    DeleteDC(hdc);
}

// A job given up leaves the file that was there before it, and nothing beside it.
TEST(PrinterDC, AbortKeepsTheFileThatWasThere)
{
    CTestPrinters printers;
    CTempDir dir;
    const std::string file = dir.File("kept.pdf");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // job starts.
    std::ofstream(file, std::ios::binary) << "an earlier print";
    HDC hdc = CreateDC(kPrinterDriverName, kPdfPrinterName, file.c_str(), nullptr);
    ASSERT_GT(StartDoc(hdc, nullptr), 0);
    ASSERT_GT(StartPage(hdc), 0);
    ASSERT_GT(EndPage(hdc), 0);
    ASSERT_GT(AbortDoc(hdc), 0);
    DeleteDC(hdc);
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "an earlier print");
    // Counts the folder's entries: kept.pdf alone makes 1, and a leftover working file would make
    // it 2.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(PrinterDC, OutputIntoMissingFolderFailsToStart)
{
    CTestPrinters printers;
    CTempDir dir;
    const std::string file = dir.File("missing/x.pdf");
    HDC hdc = CreateDC(kPrinterDriverName, kPdfPrinterName, file.c_str(), nullptr);
    ASSERT_NE(hdc, nullptr);
    // The bad path is no obstacle to creating the DC; it comes to light when the job starts.
    EXPECT_EQ(StartDoc(hdc, nullptr), SP_ERROR);
    DeleteDC(hdc);
}

// Fills on a printer page take the scan-line forms: the page's pixels are the reference's, and
// the PDF still gets every fill.
TEST(PrinterDC, FillsMatchTheReferenceAndReachThePdf)
{
    CTestPrinters printers;
    CTempDir dir;
    struct Run
    {
        QImage page;
        QImage pdf;
    };
    // Prints the same page with the reference raster on or off and returns both views of it. The
    // checks inside are EXPECTs because an ASSERT returns without a value, which a function
    // returning a Run cannot do.
    const auto run = [&](bool reference, const std::string& name) {
        // The switch outlives this DC, so the old value is kept and put back once the job is done.
        const bool was = Gdi::ReferenceRaster();
        Gdi::SetReferenceRaster(reference);
        const std::string file = dir.File(name);
        HDC hdc = CreateDC(kPrinterDriverName, kPdfPrinterName, file.c_str(), nullptr);
        EXPECT_NE(hdc, nullptr);
        EXPECT_GT(StartDoc(hdc, nullptr), 0);
        EXPECT_GT(StartPage(hdc), 0);
        HBRUSH solid = CreateSolidBrush(RGB(0x20, 0x40, 0x60));
        HGDIOBJ old = SelectObject(hdc, solid);
        PatBlt(hdc, 300, 300, 600, 300, PATCOPY);
        PatBlt(hdc, 300, 900, 600, 300, BLACKNESS);
        // Lies inside the black bar drawn just before, so the order of the fills matters.
        PatBlt(hdc, 350, 950, 100, 100, WHITENESS);
        // Inverts blank white paper, which gives black.
        PatBlt(hdc, 1200, 300, 300, 300, DSTINVERT);
        SelectObject(hdc, old);
        DeleteObject(solid);
        Run result;
        // A deep copy, taken while the DC that owns the image still exists.
        result.page = ImageOfDC(hdc)->copy();
        EXPECT_GT(EndPage(hdc), 0);
        EXPECT_GT(EndDoc(hdc), 0);
        DeleteDC(hdc);
        CDC::DeleteTempMap();
        Gdi::SetReferenceRaster(was);
        // Comes after EndDoc, when the PDF is complete. 30 is the resolution in dpi.
        result.pdf = RasterisePdf(file, 30);
        return result;
    };
    const Run reference = run(true, "reference.pdf");
    const Run scanLines = run(false, "scanlines.pdf");
    EXPECT_EQ(scanLines.page, reference.page);
    // Checked before the comparison, since two null images would compare equal.
    ASSERT_FALSE(scanLines.pdf.isNull()) << "pdftoppm (poppler-utils) must be installed";
    EXPECT_EQ(scanLines.pdf, reference.pdf);
    // At 30 dpi a device pixel at 300 dpi is a tenth: the solid fill and the black one show.
    EXPECT_EQ(qGray(scanLines.pdf.pixel(60, 45)), qGray(qRgb(0x20, 0x40, 0x60)));
    // (80, 110) stands for device pixel (800, 1100), in the black bar that spans x 300 to 900 and
    // y 900 to 1200 and below the white square, which ends at y 1050.
    EXPECT_EQ(scanLines.pdf.pixel(80, 110), qRgb(0, 0, 0));
}
