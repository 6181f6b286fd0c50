/*
 * Loads the input into a print device that already holds two blocks, using its stored bytes to
 * compare states. If the load throws, those bytes must equal the ones taken beforehand. Otherwise
 * they are read into a second device, which must store the same bytes.
 */
#include "fuzz/FuzzGrid.h"
#include "fuzz/FuzzTarget.h"

#include "grid/engine/GXPrintDevice.h"
#include "grid/features/GXPrintDeviceImp.h"
#include "platform/core/Exception.h"

// A printer choice stored with a grid: a device that reads stores the same bytes; one that
// refuses keeps the blocks it had.
TORVELLAN_FUZZ_TARGET(printdevice)
{
    FuzzGridSetUp();
    GXInstallPrintDeviceImp();
    static const BYTE kNames[] = {8, 0, 9, 0, 10, 0, 0, 0, 'd', 0, 'p', 0};
    static const BYTE kMode[] = {1, 2, 3, 4};
    CGXPrintDevice device;
    // Set before the load, so that a refused load which cleared or half replaced the blocks shows
    // in the comparison.
    device.SetDeviceBlocks(kNames, sizeof kNames, kMode, sizeof kMode);
    const std::vector<BYTE> before =
        FuzzStoredBytes([&](CArchive& out) { device.Serialize(out); });
    try {
        CFuzzLoadingArchive in(data, size);
        device.Serialize(in.Archive());
    } catch (CException* e) {
        e->Delete();
        const std::vector<BYTE> kept =
            FuzzStoredBytes([&](CArchive& out) { device.Serialize(out); });
        FUZZ_CHECK(kept == before);
        return 0;
    }
    const std::vector<BYTE> first =
        FuzzStoredBytes([&](CArchive& out) { device.Serialize(out); });
    CGXPrintDevice again;
    CFuzzLoadingArchive in(first.data(), first.size());
    // Outside the try: an exception while reading the device's own output does not count as a
    // refusal.
    again.Serialize(in.Archive());
    const std::vector<BYTE> second =
        FuzzStoredBytes([&](CArchive& out) { again.Serialize(out); });
    FUZZ_CHECK(second == first);
    return 0;
}
