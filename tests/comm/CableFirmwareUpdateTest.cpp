#include "comm/CableFirmwareUpdate.h"

#include "comm/DevicePort.h"
#include "comm/USBComm.h"
#include "comm/USBHid.h"
#include "comm/UsbTransferEngine.h"
#include "platform/core/Clock.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/WinUser.h"
#include "resources/Dialogs.h"
#include "tests/support/CableClock.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/DriverCableSimulator.h"
#include "tests/support/FakeCableHost.h"
#include "tests/support/FakeFirmwareServices.h"
#include "tests/support/FaultyFileSystemCalls.h"
#include "tests/support/HidCableSimulator.h"
#include "tests/support/LoggerSimulator.h"
#include "tests/support/ScriptedCableDialogs.h"
#include "tests/support/ScriptedUiServices.h"
#include "tests/support/TempDir.h"
#include "tests/support/VirtualClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace {

using case_print::PrintTo;

// A cable image: the boot header (marker 0xB2, vendor 0x1234, product 0x0101, release 0x0001,
// 0x00) and then bytes counting up from 0x10, `size` bytes in all.
std::vector<BYTE> Image(std::size_t size)
{
    std::vector<BYTE> image{0xB2, 0x34, 0x12, 0x01, 0x01, 0x01, 0x00, 0x00};
    for (std::size_t i = image.size(); i < size; ++i)
        image.push_back(static_cast<BYTE>(0x10 + i));
    image.resize(size);
    return image;
}

// Cable commands 0x41 (EEPROM read) and 0x42 (EEPROM write) with their data.
using Commands = std::vector<std::vector<BYTE>>;

std::vector<BYTE> Write(int address, const std::vector<BYTE>& bytes)
{
    std::vector<BYTE> command(4 + bytes.size());
    command[0] = 0x42;
    command[1] = static_cast<BYTE>(address >> 8);
    command[2] = static_cast<BYTE>(address);
    command[3] = static_cast<BYTE>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), command.begin() + 4);
    return command;
}

std::vector<BYTE> Read(int address, int count)
{
    return {0x41, static_cast<BYTE>(address >> 8), static_cast<BYTE>(address),
            static_cast<BYTE>(count)};
}

std::vector<BYTE> Slice(const std::vector<BYTE>& bytes, std::size_t from, std::size_t count)
{
    return std::vector<BYTE>(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                             bytes.begin() + static_cast<std::ptrdiff_t>(from + count));
}

// The HID cable (or the driver cable) found by the device manager, a program folder and the
// facade over the cable. Operations run on this (the UI) thread while a helper moves virtual
// time whenever they and the HID reader wait, so calls to the UI thread run at once.
class CableUpdateRig
{
public:
    explicit CableUpdateRig(bool hidCable = true) : m_hidCable(hidCable)
    {
        AfxPumpPendingMessages();
        RegisterResourceDialogs();     // the warning window's template
        hid->SetModel(&logger);
        driver->SetModel(&logger);
        hid->SetReply(0x43, {1});
        hid->SetVersion("P05");
        if (hidCable)
            driver->Unplug();
        else
            hid->Unplug();
        host.found = 1;
        int state = 0;
        CString found;
        Drive([&] {
            return usb.FindMyUSBDevices(0x101, "VTOUusb", found, &state, 1, 0, 0, 0);
        });
        previous = SetUsbDeviceManager(&usb);
        port = std::make_unique<CDevicePort>(hidCable ? "VTOUHIDusb" : "VTOUusb-0");
        // A serial number the update must never reach.
        hid->FillEeprom(0x1FC0, {'S', 'N', '1', '2', '3', '4', '5', '6', '7', '8'});
    }

    ~CableUpdateRig()
    {
        port.reset();
        SetUsbDeviceManager(previous);
        LetHidReaderEnd(clock, [this] { return usb.GetHid()->IsReaderRunning(); });
    }

    template <class F>
    std::invoke_result_t<F> Drive(F operation)
    {
        std::atomic<bool> done{false};
        std::thread mover([&] {
            while (!done) {
                const int waiting = usb.GetHid()->IsReaderRunning() ? 2 : 1;
                if (!clock.WaitForBlocked(waiting, std::chrono::milliseconds(20)))
                    continue;
                CUsbTransferEngine::WaitForNoRunningWorkers(std::chrono::seconds(2));
                clock.Advance(10);
            }
        });
        struct CStop
        {
            std::atomic<bool>& done;
            std::thread& mover;
            ~CStop()
            {
                done = true;
                mover.join();
            }
        } stop{done, mover};
        return operation();
    }

    std::string ImageFile(const std::vector<BYTE>& bytes,
                          const std::string& name = "VARNcommcable_P120.iic")
    {
        std::ofstream(dir.File(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return dir.File(name);
    }

    // The EEPROM commands the cable received.
    Commands EepromCommands() const
    {
        Commands out;
        for (const auto& command : hid->Commands())
            if (command[0] == 0x41 || command[0] == 0x42)
                out.push_back(command);
        return out;
    }

    std::vector<BYTE> WholeEeprom() const { return hid->Eeprom(0, 8192); }

    CTempDir dir;
    CVirtualClock clock;
    CClockScope clockScope{&clock};
    CScriptedUiServices ui;
    CScriptedCableDialogs dialogs;
    CFakeFirmwareServices app{CString(dir.Path().c_str())};
    CFakeCableHost host;
    CLoggerSimulator logger{8000};
    std::shared_ptr<CDriverCableSimulator> driver =
        std::make_shared<CDriverCableSimulator>(0x1234, 0x0100, 0);
    std::shared_ptr<CHidCableSimulator> hid = std::make_shared<CHidCableSimulator>(0x1234);
    CUSBComm usb{driver, hid, SimulatedCableIds(), &host};
    IUsbDeviceManager* previous = nullptr;
    std::unique_ptr<CDevicePort> port;

private:
    bool m_hidCable;
};

ILoggerCable* HidCable()
{
    return GetUsbDeviceManager()->FindDeviceByName("VTOUHIDusb");
}

// Block by block, each read back, block 1 with its first five bytes as 0xFF; the held-back
// five bytes alone at the end, then read back once.
TEST(CableFirmwareUpdate, WritesBlocksThenTheHeader)
{
    struct Case
    {
        std::size_t size;
        std::vector<std::size_t> blocks;   // block lengths, at 0, 32, 64, ...
    };
    const Case cases[] = {
        {100, {32, 32, 32, 4}},
        // A multiple of 32 ends with the empty read: no third write.
        {64, {32, 32}},
        {8, {8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        CableUpdateRig rig;
        const std::vector<BYTE> image = Image(c.size);
        const std::string path = rig.ImageFile(image);
        const std::vector<BYTE> serialBefore = rig.hid->Eeprom(0x1FC0, 10);
        EXPECT_EQ(rig.Drive([&] { return WriteCommCableEEPROMOverHID(HidCable(), path.c_str()); }),
                  kFirmwareUpdateDone);
        Commands expected;
        std::size_t at = 0;
        for (const std::size_t length : c.blocks) {
            std::vector<BYTE> block = Slice(image, at, length);
            if (at == 0)
                std::fill_n(block.begin(), 5, BYTE{0xFF});
            expected.push_back(Write(static_cast<int>(at), block));
            expected.push_back(Read(static_cast<int>(at), static_cast<int>(length)));
            at += length;
        }
        expected.push_back(Write(0, Slice(image, 0, 5)));
        expected.push_back(Read(0, 5));
        EXPECT_EQ(rig.EepromCommands(), expected);
        EXPECT_EQ(rig.hid->Eeprom(0, static_cast<int>(c.size)), image);
        EXPECT_EQ(rig.hid->Eeprom(0x1FC0, 10), serialBefore);
        EXPECT_TRUE(rig.ui.Shown().empty());
        EXPECT_EQ(rig.ui.StatusTexts(),
                  (std::vector<CString>{"Writing software to the Communication Cable ... please "
                                        "wait",
                                        "Ready"}));
    }
}

// Each image the update refuses ends before anything reaches the cable.
TEST(CableFirmwareUpdate, RefusedImagesLeaveTheEepromUnchanged)
{
    struct Case
    {
        const char* name;
        std::vector<BYTE> image;
        bool exists;
        int failRead;          // the read (32 bytes each) that fails, -1 none
        int result;
        std::size_t boxes;     // the read error's own box
    };
    std::vector<BYTE> colon = Image(64);
    colon[0] = 0x3A;           // an Intel HEX file's first character
    const Case cases[] = {
        {"Missing", Image(64), false, -1, kFirmwareUpdateFileUnreadable, 0},
        {"ReadErrorInThirdBlock", Image(100), true, 2, kFirmwareUpdateFileUnreadable, 1},
        {"Empty", {}, true, -1, kFirmwareUpdateFileInvalid, 0},
        {"ShorterThanTheBootHeader", Image(7), true, -1, kFirmwareUpdateFileInvalid, 0},
        {"NoBootMarker", colon, true, -1, kFirmwareUpdateFileInvalid, 0},
        {"ReachesTheSerialNumber", Image(0x1FC1), true, -1, kFirmwareUpdateFileInvalid, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CableUpdateRig rig;
        const std::string path =
            c.exists ? rig.ImageFile(c.image) : rig.dir.File("VARNcommcable_P990.iic");
        CFaultyFileSystemCalls files;
        files.Watch(rig.dir.Path().string());
        files.FailRead(static_cast<std::size_t>(c.failRead), EIO);
        const std::vector<BYTE> before = rig.WholeEeprom();
        const std::size_t commandsBefore = rig.hid->Commands().size();
        EXPECT_EQ(rig.Drive([&] {
                      return UpdateCommCableFirmware(1, HidCable(), path.c_str());
                  }),
                  c.result);
        EXPECT_EQ(rig.hid->Commands().size(), commandsBefore);
        EXPECT_EQ(rig.WholeEeprom(), before);
        const auto shown = rig.ui.Shown();
        ASSERT_EQ(shown.size(), c.boxes);
        if (c.boxes != 0) {
            EXPECT_EQ(shown[0].caption, CString("Communication Cable Update Error"));
            EXPECT_NE(shown[0].text.Find(CString("Error reading download file: " + path + ".")),
                      -1);
        }
    }
}

// The largest image the EEPROM takes below the serial number goes through whole.
TEST(CableFirmwareUpdate, ImageUpToTheSerialNumberIsWritten)
{
    CableUpdateRig rig;
    const std::vector<BYTE> image = Image(0x1FC0);
    const std::string path = rig.ImageFile(image);
    EXPECT_EQ(rig.Drive([&] { return WriteCommCableEEPROMOverHID(HidCable(), path.c_str()); }),
              kFirmwareUpdateDone);
    EXPECT_EQ(rig.hid->Eeprom(0, 0x1FC0), image);
    EXPECT_EQ(rig.hid->Eeprom(0x1FC0, 10),
              (std::vector<BYTE>{'S', 'N', '1', '2', '3', '4', '5', '6', '7', '8'}));
}

// A block that reads back wrong is written again, up to three times in all.
TEST(CableFirmwareUpdate, BlockReadBackMismatchRetries)
{
    struct Case
    {
        int corrupted;           // writes of block 2 that do not take
        int result;
        std::size_t block2Writes;
    };
    for (const Case& c : {Case{1, kFirmwareUpdateDone, 2}, Case{2, kFirmwareUpdateDone, 3},
                          Case{3, kFirmwareUpdateVerifyFailed, 3}}) {
        SCOPED_TRACE(c.corrupted);
        CableUpdateRig rig;
        const std::vector<BYTE> image = Image(100);
        const std::string path = rig.ImageFile(image);
        rig.hid->CorruptEepromWrites(32, c.corrupted, 3);
        EXPECT_EQ(rig.Drive([&] { return WriteCommCableEEPROMOverHID(HidCable(), path.c_str()); }),
                  c.result);
        std::size_t writes = 0;
        for (const auto& command : rig.EepromCommands())
            writes += command == Write(32, Slice(image, 32, 32)) ? 1 : 0;
        EXPECT_EQ(writes, c.block2Writes);
        if (c.result == kFirmwareUpdateDone) {
            EXPECT_EQ(rig.hid->Eeprom(0, 100), image);
            EXPECT_TRUE(rig.ui.Shown().empty());
            continue;
        }
        // Ended at block 2: the cable still has no boot header.
        EXPECT_EQ(rig.hid->Eeprom(0, 5), std::vector<BYTE>(5, 0xFF));
        EXPECT_EQ(rig.EepromCommands().back(), Read(32, 32));
        const auto shown = rig.ui.Shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, CString("Communication Cable firmware verification failed "
                                         "(Byte 4 of block 2 mismatch)."));
        EXPECT_EQ(shown[0].caption, CString("Firmware Update Error"));
        EXPECT_EQ(shown[0].hWndOwner, nullptr);
        EXPECT_EQ(shown[0].nType, MB_OK | MB_ICONWARNING);
    }
}

// The header is read back up to three times: a first match ends the check, one mismatch then
// a match reads a third time and passes, three mismatches fail. It is never written again.
TEST(CableFirmwareUpdate, HeaderCheckReadsUpToThreeTimes)
{
    struct Case
    {
        int corruptedReads;
        std::size_t reads;
        int result;
    };
    for (const Case& c : {Case{0, 1, kFirmwareUpdateDone}, Case{1, 3, kFirmwareUpdateDone},
                          Case{2, 3, kFirmwareUpdateDone},
                          Case{3, 3, kFirmwareUpdateVerifyFailed}}) {
        SCOPED_TRACE(c.corruptedReads);
        CableUpdateRig rig;
        const std::vector<BYTE> image = Image(64);
        const std::string path = rig.ImageFile(image);
        rig.hid->CorruptEepromReads(0, 5, c.corruptedReads);
        EXPECT_EQ(rig.Drive([&] { return WriteCommCableEEPROMOverHID(HidCable(), path.c_str()); }),
                  c.result);
        const Commands commands = rig.EepromCommands();
        std::size_t headerReads = 0;
        std::size_t headerWrites = 0;
        for (const auto& command : commands) {
            headerReads += command == Read(0, 5) ? 1 : 0;
            headerWrites += command == Write(0, Slice(image, 0, 5)) ? 1 : 0;
        }
        EXPECT_EQ(headerReads, c.reads);
        EXPECT_EQ(headerWrites, 1u);
        const auto texts = rig.ui.ShownTexts();
        if (c.result == kFirmwareUpdateDone) {
            EXPECT_TRUE(texts.empty());
        } else {
            // The first byte read back inverted: byte 1.
            EXPECT_EQ(texts, (std::vector<CString>{"Communication Cable firmware final "
                                                   "verification failed (Byte 1 of block 1 "
                                                   "mismatch)."}));
        }
    }
}

// The update's cable waits run to their end even for a worker whose owner has gone; only its
// boxes and windows give way.
TEST(CableFirmwareUpdate, RunsToItsEndWhenTheWorkersTokenHasFired)
{
    CableUpdateRig rig;
    const std::vector<BYTE> image = Image(100);
    const std::string path = rig.ImageFile(image);
    CCancelToken token;
    token.Cancel();
    const int result = rig.Drive([&] {
        int code = 0;
        std::thread worker([&] {
            CCancelTokenScope carry(&token);
            code = UpdateCommCableFirmware(1, HidCable(), path.c_str());
        });
        worker.join();
        return code;
    });
    EXPECT_EQ(result, kFirmwareUpdateDone);
    EXPECT_EQ(rig.hid->Eeprom(0, 100), image);
}

// Each paint the update asks of the UI thread, with the block writes the cable had got by then
// and whether the warning was up.
struct CPumpCall
{
    std::size_t writes;
    bool warningShown;
    bool operator==(const CPumpCall&) const = default;
};
std::vector<CPumpCall> g_pumpCalls;
CableUpdateRig* g_pumpRig = nullptr;

void CountingPump()
{
    std::size_t writes = 0;
    for (const auto& command : g_pumpRig->hid->Commands())
        writes += command[0] == 0x42;
    g_pumpCalls.push_back(
        {writes, ::FindWindow(nullptr, "Communication Cable Firmware Update") != nullptr});
}

// On the UI thread the warning is kept painted: once shown, then after each of the four blocks
// and after the boot header. A worker leaves the UI thread's paints to its own loop.
TEST(CableFirmwareUpdate, KeepsTheWarningPaintedOnTheUiThread)
{
    struct Case
    {
        const char* name;
        bool onWorker;
        std::vector<CPumpCall> calls;
    };
    const Case cases[] = {
        {"UiThread", false, {{0, true}, {1, true}, {2, true}, {3, true}, {4, true}, {5, true}}},
        {"Worker", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CableUpdateRig rig;
        const std::vector<BYTE> image = Image(100);
        const std::string path = rig.ImageFile(image);
        g_pumpCalls.clear();
        g_pumpRig = &rig;
        const CablePaintPump previous = SetCableUpdatePaintPump(&CountingPump);
        const int result = rig.Drive([&] {
            if (!c.onWorker)
                return UpdateCommCableFirmware(1, HidCable(), path.c_str());
            std::atomic<int> code{0};
            std::thread worker([&] { code = UpdateCommCableFirmware(1, HidCable(), path.c_str()); });
            // The worker's warning window and its close come through this thread's queue.
            while (code == 0) {
                AfxPumpPendingMessages();
                std::this_thread::yield();
            }
            worker.join();
            return code.load();
        });
        SetCableUpdatePaintPump(previous);
        g_pumpRig = nullptr;
        EXPECT_EQ(result, kFirmwareUpdateDone);
        EXPECT_EQ(g_pumpCalls, c.calls);
        EXPECT_EQ(rig.hid->Eeprom(0, 100), image);
    }
}

// The facade: confirmation first when asked; the bridge reports the outcome.
TEST(CableFirmwareUpdate, FacadeConfirmsAndReports)
{
    struct Case
    {
        const char* name;
        bool confirm;
        int answer;
        bool valid;
        BOOL result;
        bool written;
        std::vector<CString> boxes;
    };
    const Case cases[] = {
        {"Cancelled", true, IDCANCEL, true, FALSE, false, {}},
        {"Confirmed", true, IDOK, true, TRUE, true, {}},
        {"Unconfirmed", false, IDCANCEL, true, TRUE, true, {}},
        {"InvalidImage", false, IDCANCEL, false, FALSE, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CableUpdateRig rig;
        std::vector<BYTE> image = Image(64);
        if (!c.valid)
            image[0] = 0x00;
        const std::string path = rig.ImageFile(image);
        rig.dialogs.AnswerConfirm(c.answer);
        const std::vector<BYTE> before = rig.WholeEeprom();
        EXPECT_EQ(rig.Drive([&] { return rig.port->UpdateCommCableFirmware(path.c_str(),
                                                                           c.confirm); }),
                  c.result);
        const auto calls = rig.dialogs.Calls();
        ASSERT_EQ(calls.size(), c.confirm ? 1u : 0u);
        if (c.confirm) {
            EXPECT_EQ(calls[0].kind, CScriptedCableDialogs::EKind::Confirm);
            EXPECT_EQ(calls[0].text, CString(path.c_str()));
            EXPECT_EQ(rig.ui.Beeps(), std::vector<UINT>{MB_ICONEXCLAMATION});
        }
        if (c.written)
            EXPECT_EQ(rig.hid->Eeprom(0, 64), image);
        else
            EXPECT_EQ(rig.WholeEeprom(), before);
        const auto shown = rig.ui.Shown();
        if (!c.valid) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].text, CString("Could not complete the update of Communication "
                                             "Cable firmware using file:\n\n    " + path +
                                             "\n\nInvalid firmware update file."));
        } else {
            EXPECT_TRUE(shown.empty());
        }
        EXPECT_EQ(rig.ui.WaitCursorDepth(), 0);
        // The warning window has gone with the update.
        EXPECT_EQ(::FindWindow(nullptr, "Communication Cable Firmware Update"), nullptr);
    }
}

// The driver cable cannot be updated: 20 before anything moves.
TEST(CableFirmwareUpdate, DriverCableIsRefused)
{
    CableUpdateRig rig(false);
    ASSERT_EQ(rig.port->GetPortType(), PORT_TYPE_USB);
    const std::string path = rig.ImageFile(Image(64));
    const std::size_t packets = rig.driver->Packets().size();
    const std::vector<BYTE> before = rig.driver->Eeprom(0, 8192);
    EXPECT_FALSE(rig.Drive([&] { return rig.port->UpdateCommCableFirmware(path.c_str(), FALSE); }));
    EXPECT_EQ(rig.driver->Packets().size(), packets);
    EXPECT_EQ(rig.driver->Eeprom(0, 8192), before);
    const auto texts = rig.ui.ShownTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].Find("Unexpected firmware download failure."), -1);
}

// The cable check's offer, scripted: a cable P05 and a newer file P12 beside the program.
struct OfferCase
{
    const char* name;
    const char* cableVersion;
    int suppressed;
    std::vector<int> answers;   // one per check made
    bool validImage;
    std::vector<int> results;
    std::vector<int> updated;
    std::size_t offers;
    int suppressedAfter;
};

class CableOffer : public testing::TestWithParam<OfferCase> {};

TEST_P(CableOffer, FollowsTheAnswer)
{
    const OfferCase& c = GetParam();
    CableUpdateRig rig;
    rig.hid->SetVersion(c.cableVersion);
    rig.app.cableSuppressed = c.suppressed;
    std::vector<BYTE> image = Image(100);
    if (!c.validImage)
        image[0] = 0x3A;
    rig.ImageFile(image, "VARNcommcable_P120.iic");
    rig.ImageFile(Image(100), "VARNcommcableHID.iic");
    for (int answer : c.answers)
        rig.dialogs.AnswerOffer(answer);
    const std::vector<BYTE> before = rig.WholeEeprom();
    for (std::size_t i = 0; i < c.results.size(); ++i) {
        SCOPED_TRACE(i);
        CString version;
        int updated = -1;
        EXPECT_EQ(rig.Drive([&] {
                      return rig.port->CheckCommCableFirmwareVersion(version, &updated, TRUE);
                  }),
                  c.results[i]);
        EXPECT_EQ(updated, c.updated[i]);
        EXPECT_EQ(version, CString(c.cableVersion));
    }
    EXPECT_EQ(rig.dialogs.Calls().size(), c.offers);
    for (const auto& call : rig.dialogs.Calls())
        EXPECT_EQ(call.kind, CScriptedCableDialogs::EKind::Offer);   // never a confirmation
    EXPECT_EQ(rig.app.cableSuppressed, c.suppressedAfter);
    const bool wrote = c.validImage && !c.answers.empty() && c.answers[0] == IDOK;
    if (wrote)
        EXPECT_EQ(rig.hid->Eeprom(0, 100), image);
    else
        EXPECT_EQ(rig.WholeEeprom(), before);
    const auto shown = rig.ui.Shown();
    if (c.answers.empty() || c.answers[0] != IDOK) {
        EXPECT_TRUE(shown.empty());
        return;
    }
    ASSERT_FALSE(shown.empty());
    if (c.validImage) {
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text,
                  CString("The Communication Cable firmware was updated successfully.\n\nUnplug "
                          "the logger (if any) from the cable, then momentarily disconnect the "
                          "Communication Cable from the computer to activate the new "
                          "firmware.\n\nPlease retry the Torvellan operation you requested."));
        EXPECT_EQ(shown[0].caption, CString("Communication Cable Firmware Update"));
        EXPECT_EQ(shown[0].nType, static_cast<UINT>(MB_OK));
    } else {
        // The update's report, then the check's failure box.
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_NE(shown[0].text.Find("Invalid firmware update file."), -1);
        EXPECT_EQ(shown[1].text, CString("The Communication Cable firmware could not be "
                                         "updated."));
        EXPECT_EQ(shown[1].caption, CString("Communication Cable Firmware Update Error"));
        EXPECT_EQ(shown[1].nType, MB_OK | MB_ICONWARNING);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, CableOffer,
    testing::Values(
        // Later: no second offer while the program runs.
        OfferCase{"Later", "P05", 0, {IDCANCEL}, true, {1, 1}, {0, 0}, 1, 1},
        // Now: updated without confirmation; the operation that asked does not go on.
        OfferCase{"Now", "P05", 0, {IDOK}, true, {0}, {1}, 1, 0},
        OfferCase{"NowFails", "P05", 0, {IDOK}, false, {0}, {0}, 1, 0},
        OfferCase{"AlreadySuppressed", "P05", 1, {}, true, {1}, {0}, 0, 1},
        OfferCase{"SameVersion", "P12", 0, {}, true, {1}, {0}, 0, 0},
        // The letter is not upper-cased: "p" (0x70) is above "P" (0x50).
        OfferCase{"LowerCaseLetterIsNewer", "p05", 0, {}, true, {1}, {0}, 0, 0},
        OfferCase{"OlderLetter", "O99", 0, {IDCANCEL}, true, {1}, {0}, 1, 1}),
    [](const testing::TestParamInfo<OfferCase>& info) { return std::string(info.param.name); });

}
