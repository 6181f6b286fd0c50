/*
 * Checks how a CGXPrintDevice keeps, stores, compares, copies and uses the two blocks that
 * describe its printer, m_hDN and m_hDM, and the device context made from them. The fixture starts
 * the grid library around every test; Fill gives a device blocks for a named printer, and Blocks
 * serializes a device to bytes, so two devices, or one device before and after a step, can be
 * compared whole. LoadBytes gives -1 for an accepted load and the archive exception's cause for a
 * refused one. The print feature hangs on the application data shared by the library, so a test
 * that takes it away has to put it back.
 */
#include "grid/features/GXPrintDeviceImp.h"

#include "grid/engine/GXAppData.h"
#include "grid/engine/GXPrintDevice.h"
#include "platform/core/ArchiveException.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/ui/gdi/WinGdi.h"
#include "platform/ui/gdi/WinPrint.h"
#include "tests/grid/engine/ArchiveBytes.h"
#include "tests/support/PrintTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using grid_test::Bytes;
using grid_test::LoadBytes;
using grid_test::StoreBytes;

namespace {

// The library started with its features, an application whose printer is the PDF writer.
class GXPrintDevice : public testing::Test
{
protected:
    void SetUp() override
    {
        InitGridLibrary();
        // A fatal failure here makes gtest skip the test body, so no test runs without the
        // feature; TearDown still runs.
        ASSERT_NE(GXGetAppData()->m_pPrintDeviceImp, nullptr);
    }
    void TearDown() override { TerminateGridLibrary(); }

    // A DEVNAMES block naming the device, and a DEVMODE block for it.
    static void Fill(CGXPrintDevice& device, const char* name, const char* output = "")
    {
        const std::vector<BYTE> names = AfxDevNamesBytes(kPrinterDriverName, name, output, 0);
        const std::vector<BYTE> mode = AfxDevModeBytes(AfxDefaultDevMode(name));
        device.SetDeviceBlocks(names.data(), static_cast<DWORD>(names.size()), mode.data(),
                               static_cast<DWORD>(mode.size()));
    }
    static Bytes Blocks(CGXPrintDevice& device)
    {
        return StoreBytes([&](CArchive& ar) { device.Serialize(ar); });
    }
    static CString DeviceName(CGXPrintDevice& device)
    {
        CString driver, name, output;
        AfxReadDevNames(device.m_hDN, driver, name, output);
        return name;
    }

    // Both members are built before SetUp and destroyed after TearDown, so the printers and the
    // application outlive the started library. The printers come first and so also outlive the
    // application.
    CTestPrinters m_printers;
    CWinApp m_app{"PrintDeviceTest"};
};

TEST_F(GXPrintDevice, EmptyDeviceStoresVersionAndTwoZeroSizes)
{
    CGXPrintDevice empty;
    const Bytes bytes = Blocks(empty);
    // Two bytes of version, low byte first, then a four-byte size for each block: 2 + 4 + 4 = 10
    // bytes, with no data after a size of zero.
    EXPECT_EQ(bytes, (Bytes{1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    CGXPrintDevice device;
    Fill(device, kPdfPrinterName);
    // Loading into a filled device shows that a zero size drops the block already held instead of
    // leaving it.
    EXPECT_EQ(LoadBytes(bytes, [&](CArchive& ar) { device.Serialize(ar); }), -1);
    EXPECT_EQ(device.m_hDN, nullptr);
    EXPECT_EQ(device.m_hDM, nullptr);
}

TEST_F(GXPrintDevice, BlocksRoundTripByteForByte)
{
    CGXPrintDevice device;
    Fill(device, kPdfPrinterName, "/tmp/out.pdf");
    const Bytes stored = Blocks(device);
    const DWORD namesSize = static_cast<DWORD>(GlobalSize(device.m_hDN));
    ASSERT_EQ(stored.size(), 2 + 4 + namesSize + 4 + GlobalSize(device.m_hDM));
    EXPECT_EQ(stored[2], namesSize & 0xFF);

    CGXPrintDevice loaded;
    EXPECT_EQ(LoadBytes(stored, [&](CArchive& ar) { loaded.Serialize(ar); }), -1);
    EXPECT_EQ(Blocks(loaded), stored);
    EXPECT_EQ(DeviceName(loaded), kPdfPrinterName);
    // The loaded device must hold a block of its own, not the handle of the device that was
    // stored.
    EXPECT_NE(loaded.m_hDN, device.m_hDN);
}

TEST_F(GXPrintDevice, RefusedLoadKeepsTheDevice)
{
    CGXPrintDevice source;
    Fill(source, "Office");
    const Bytes good = Blocks(source);
    const size_t namesSize = GlobalSize(source.m_hDN);

    struct Case
    {
        const char* name;
        Bytes bytes;
        int cause;
    };
    Bytes version2 = good;
    version2[0] = 2;
    Bytes namesTooLong = good;
    namesTooLong[2] = static_cast<BYTE>(good.size());    // past the end of the archive
    Bytes modeTooLong = good;
    // The mode's size follows the version, the names' size and the names, so with 30 bytes of
    // names it starts at 2 + 4 + 30 = 36. One more than the true size asks for a byte the archive
    // does not have.
    modeTooLong[6 + namesSize] += 1;
    Bytes hugeNames(good.begin(), good.begin() + 2);
    for (BYTE b : {0xFF, 0xFF, 0xFF, 0xFF})
        hugeNames.push_back(b);
    const Case cases[] = {
        {"Version2", version2, CArchiveException::badSchema},
        {"NamesPastTheEnd", namesTooLong, CArchiveException::endOfFile},
        {"ModePastTheEnd", modeTooLong, CArchiveException::endOfFile},
        {"FourGigabytesOfNames", hugeNames, CArchiveException::endOfFile},
        {"CutInTheMode", Bytes(good.begin(), good.end() - 1), CArchiveException::endOfFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGXPrintDevice device;
        Fill(device, kPdfPrinterName, "/tmp/kept.pdf");
        const Bytes before = Blocks(device);
        // The two mode cases fail only after the names were read in full. A load that replaced the
        // names block before the mode had arrived would therefore change the bytes compared next.
        EXPECT_EQ(LoadBytes(c.bytes, [&](CArchive& ar) { device.Serialize(ar); }), c.cause);
        EXPECT_EQ(Blocks(device), before);
    }
}

TEST_F(GXPrintDevice, MissingBlockEqualsOnlyAnEmptyOne)
{
    const BYTE names[] = {8, 0, 9, 0, 10, 0, 0, 0, 0, 0, 0};
    const BYTE mode[] = {1, 2, 3};
    const BYTE other[] = {1, 2, 4};
    CGXPrintDevice withNames;
    withNames.SetDeviceBlocks(names, sizeof names, nullptr, 0);
    CGXPrintDevice empty;
    struct Case
    {
        const char* name;
        CGXPrintDevice* device;
        const BYTE* names;
        DWORD namesSize;
        const BYTE* mode;
        DWORD modeSize;
        BOOL same;
    };
    // A size of zero counts as a missing block even when the pointer is set. ShorterNames passes
    // 10 of the 11 bytes, all equal, so the sizes must be compared as well as the contents.
    const Case cases[] = {
        {"EmptyAndNull", &empty, nullptr, 0, nullptr, 0, TRUE},
        {"EmptyAndZeroSize", &empty, names, 0, mode, 0, TRUE},
        {"EmptyAndBlocks", &empty, names, sizeof names, nullptr, 0, FALSE},
        {"SameNamesNoMode", &withNames, names, sizeof names, nullptr, 0, TRUE},
        {"ModeAgainstMissing", &withNames, names, sizeof names, mode, sizeof mode, FALSE},
        {"ShorterNames", &withNames, names, sizeof names - 1, nullptr, 0, FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.device->IsSameAsBlocks(c.names, c.namesSize, c.mode, c.modeSize), c.same)
            << c.name;

    CGXPrintDevice both;
    both.SetDeviceBlocks(names, sizeof names, mode, sizeof mode);
    EXPECT_TRUE(both.IsSameAsBlocks(names, sizeof names, mode, sizeof mode));
    // Same size, different last byte: the mode's contents count too.
    EXPECT_FALSE(both.IsSameAsBlocks(names, sizeof names, other, sizeof other));
}

TEST_F(GXPrintDevice, DefaultPrinterPrintsTrueTypeAsGraphics)
{
    CGXPrintDevice device;
    device.EnsureDevice();
    ASSERT_NE(device.m_hDN, nullptr);
    EXPECT_EQ(DeviceName(device), kPdfPrinterName);
    DEVMODE dm{};
    ASSERT_TRUE(AfxReadDevMode(device.m_hDM, dm));
    EXPECT_EQ(dm.dmTTOption, DMTT_BITMAP);
    // The application's own printer is not changed.
    DEVMODE app{};
    // Read after EnsureDevice, so a device that shared the application's DEVMODE instead of
    // copying it would show its bitmap setting here.
    ASSERT_TRUE(AfxReadDevMode(m_app.m_hDevMode, app));
    EXPECT_NE(app.dmTTOption, DMTT_BITMAP);
}

TEST_F(GXPrintDevice, CopiesHaveBlocksOfTheirOwn)
{
    CGXPrintDevice source;
    Fill(source, "Office");
    CGXPrintDevice copy(source);
    CGXPrintDevice assigned;
    assigned = source;
    for (CGXPrintDevice* device : {&copy, &assigned}) {
        EXPECT_EQ(Blocks(*device), Blocks(source));
        EXPECT_NE(device->m_hDN, source.m_hDN);
    }
    // With the source's blocks gone, a copy that only shared the handle could no longer give its
    // name.
    source.Free();
    EXPECT_EQ(DeviceName(copy), "Office");
}

TEST_F(GXPrintDevice, PrinterThisSystemDoesNotOfferKeepsItsBytesAndHasNoDC)
{
    CGXPrintDevice device;
    Fill(device, "Printer Elsewhere");
    const Bytes before = Blocks(device);
    // An unknown printer gives no device context, and no other printer is written into the blocks
    // in its place.
    EXPECT_EQ(device.GetPrinterDC(), nullptr);
    EXPECT_EQ(Blocks(device), before);

    CGXPrintDevice pdf;
    Fill(pdf, kPdfPrinterName);
    HDC dc = pdf.GetPrinterDC();
    EXPECT_NE(dc, nullptr);
    EXPECT_EQ(pdf.GetPrinterDC(), dc);    // kept
    pdf.ResetPrinterDC();
    EXPECT_EQ(pdf.m_hPrtDC, nullptr);
}

TEST_F(GXPrintDevice, WithoutTheFeatureNothingHappens)
{
    // Kept so that it can be put back before TearDown ends the library. The checks in between are
    // EXPECTs, which carry on after a failure; an ASSERT would return early and leave the pointer
    // null.
    CGXAbstractPrintDeviceImp* feature = GXGetAppData()->m_pPrintDeviceImp;
    GXGetAppData()->m_pPrintDeviceImp = nullptr;
    {
        // The inner scope ends the device while the feature is still missing, so its destructor is
        // run without it too.
        CGXPrintDevice device;
        Fill(device, kPdfPrinterName);
        device.EnsureDevice();
        EXPECT_EQ(device.m_hDN, nullptr);
        EXPECT_EQ(device.GetPrinterDC(), nullptr);
        EXPECT_EQ(Blocks(device), (Bytes{1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    }
    GXGetAppData()->m_pPrintDeviceImp = feature;
}

} // namespace
