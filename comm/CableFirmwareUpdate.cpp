#include "comm/CableFirmwareUpdate.h"

#include "comm/CableCommands.h"
#include "comm/CableDialogs.h"
#include "comm/FirmwareFiles.h"
#include "comm/FirmwareWrites.h"
#include "comm/LoggerCable.h"
#include "comm/SystemErrorMessage.h"
#include "platform/core/Clock.h"
#include "platform/core/File.h"
#include "platform/core/FileException.h"
#include "platform/core/WinThread.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/UiServices.h"
#include "platform/ui/window/WinUser.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kBlockBytes = 32;
constexpr int kHeldBackBytes = 5;
constexpr int kBootHeaderBytes = 8;
constexpr BYTE kBootMarker = 0xB2;
constexpr int kAttempts = 3;
constexpr DWORD kSettleMs = 10;

std::atomic<CablePaintPump> g_paintPump{&AfxPumpPaintOnly};

const char kReadBackFailed[] = "CMD_CC_READ_EEPROM command to read Comm. Cable EEPROM failed.";

// A cable step of the update: its waits run to their end even when the calling thread's
// owner has gone, because a cable left without its boot header can no longer be found. The
// token still reaches the link's boxes, which then give their default at once instead of
// waiting for a UI thread that may be joining this one.
template <class F>
auto Uncancelled(F step)
{
    CUninterruptibleWaitsScope wholeWaits;
    return step();
}

BOOL WriteEeprom(ILoggerCable* cable, int address, const BYTE* bytes, int count, int replyBytes)
{
    std::vector<BYTE> command{static_cast<BYTE>(address >> 8), static_cast<BYTE>(address),
                              static_cast<BYTE>(count)};
    command.insert(command.end(), bytes, bytes + count);
    BYTE reply[1] = {};
    int expected = replyBytes;   // the reply byte is not examined
    return Uncancelled([&] {
        return cable->SendTOUCommand(CMD_CC_WRITE_EEPROM,
                                     reinterpret_cast<const char*>(command.data()),
                                     static_cast<int>(command.size()), reply, &expected, TRUE);
    });
}

BOOL ReadEeprom(ILoggerCable* cable, int address, BYTE* out, int count)
{
    const BYTE command[3] = {static_cast<BYTE>(address >> 8), static_cast<BYTE>(address),
                             static_cast<BYTE>(count)};
    std::fill(out, out + count, BYTE{0});
    int expected = count;
    return Uncancelled([&] {
        return cable->SendTOUCommand(CMD_CC_READ_EEPROM, reinterpret_cast<const char*>(command),
                                     3, out, &expected, TRUE);
    });
}

void Settle(DWORD ms)
{
    Uncancelled([ms] {
        Sleep(ms);
        return 0;
    });
}

// The first differing byte, counted from 1; 0 when all match.
int FirstMismatch(const BYTE* a, const BYTE* b, int count)
{
    const auto at = std::mismatch(a, a + count, b).first - a;
    return at < count ? static_cast<int>(at) + 1 : 0;
}

// The image, read whole before anything is written: 10, 24 or 25.
int ReadImage(const char* path, std::vector<BYTE>& image)
{
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary))
        return kFirmwareUpdateFileUnreadable;
    try {
        // One byte more than the EEPROM takes shows an image that is too long.
        constexpr std::size_t kReadLimit = kCableImageMaxBytes + 1;
        BYTE block[kBlockBytes];
        while (image.size() < kReadLimit) {
            const UINT want = static_cast<UINT>(
                std::min<std::size_t>(kBlockBytes, kReadLimit - image.size()));
            const UINT got = file.Read(block, want);
            image.insert(image.end(), block, block + got);
            if (got < want)
                break;
        }
    } catch (CFileException* e) {
        const DWORD error = static_cast<DWORD>(e->m_lOsError);
        e->Delete();
        CString text;
        text.Format("Error reading download file: %s.", path);
        ShowSystemErrorMessage(error, text, "Communication Cable Update Error");
        return kFirmwareUpdateFileUnreadable;
    }
    // A file that is no cable image would leave a cable that no longer boots.
    if (image.size() < static_cast<std::size_t>(kBootHeaderBytes) || image[0] != kBootMarker ||
        image.size() > static_cast<std::size_t>(kCableImageMaxBytes))
        return kFirmwareUpdateFileInvalid;
    return kFirmwareUpdateDone;
}

// `afterBlock` runs once each block (the boot header last) is written and checked.
int WriteImage(ILoggerCable* cable, const std::vector<BYTE>& image,
               const std::function<void()>& afterBlock)
{
    const int size = static_cast<int>(image.size());
    BYTE heldBack[kHeldBackBytes];
    std::copy_n(image.begin(), kHeldBackBytes, heldBack);
    BYTE readBack[kBlockBytes];
    for (int address = 0, blockNumber = 1; address < size; address += kBlockBytes, ++blockNumber) {
        const int count = std::min(kBlockBytes, size - address);
        BYTE block[kBlockBytes];
        std::copy_n(image.begin() + address, count, block);
        if (address == 0)
            std::fill_n(block, kHeldBackBytes, BYTE{0xFF});
        for (int attempts = 0;;) {
            if (!WriteEeprom(cable, address, block, count, 1))
                return kFirmwareUpdateSendFailed;
            Settle(kSettleMs);
            if (!ReadEeprom(cable, address, readBack, count)) {
                AfxMessageBox(kReadBackFailed, MB_OK);
                return kFirmwareUpdateSendFailed;
            }
            const int mismatch = FirstMismatch(block, readBack, count);
            if (mismatch == 0) {
                afterBlock();
                break;
            }
            if (++attempts == kAttempts) {
                CString text;
                text.Format("Communication Cable firmware verification failed (Byte %d of "
                            "block %d mismatch).",
                            mismatch, blockNumber);
                CableMessageBox(FALSE, text, "Firmware Update Error", MB_OK | MB_ICONWARNING);
                return kFirmwareUpdateVerifyFailed;
            }
        }
    }

    // The boot header last: until it is written the cable boots nothing half-written.
    if (!WriteEeprom(cable, 0, heldBack, kHeldBackBytes, 0))
        return kFirmwareUpdateSendFailed;
    Settle(kSettleMs);
    int mismatches = 0;
    int mismatch = 0;
    for (int read = 1; read <= kAttempts; ++read) {
        if (!ReadEeprom(cable, 0, readBack, kHeldBackBytes)) {
            AfxMessageBox(kReadBackFailed, MB_OK);
            return kFirmwareUpdateSendFailed;
        }
        const int at = FirstMismatch(heldBack, readBack, kHeldBackBytes);
        if (at == 0 && read == 1)
            break;
        if (at != 0) {
            ++mismatches;
            mismatch = at;
        }
    }
    if (mismatches == kAttempts) {
        CString text;
        text.Format("Communication Cable firmware final verification failed (Byte %d of block "
                    "1 mismatch).",
                    mismatch);
        CableMessageBox(FALSE, text, "Firmware Update Error", MB_OK | MB_ICONWARNING);
        return kFirmwareUpdateVerifyFailed;
    }
    afterBlock();
    return kFirmwareUpdateDone;
}

int WriteOverHid(ILoggerCable* cable, const char* path, const std::function<void()>& afterBlock)
{
    std::vector<BYTE> image;
    const int read = ReadImage(path, image);
    if (read != kFirmwareUpdateDone)
        return read;
    IUiServices* ui = AfxGetUiServices();
    ui->SetStatusText("Writing software to the Communication Cable ... please wait");
    const int result = WriteImage(cable, image, afterBlock);
    ui->SetStatusText("Ready");
    return result;
}

}

CablePaintPump SetCableUpdatePaintPump(CablePaintPump pump)
{
    return g_paintPump.exchange(pump != nullptr ? pump : &AfxPumpPaintOnly);
}

int WriteCommCableEEPROMOverHID(ILoggerCable* cable, const char* path)
{
    return WriteOverHid(cable, path, [] {});
}

int UpdateCommCableFirmware(int cableKind, ILoggerCable* cable, const char* path)
{
    if (cableKind != 1 || cable == nullptr)
        return kFirmwareUpdateUnexpected;
    // A close of the main window asked for meanwhile waits until the cable is written.
    CFirmwareWriteScope writing;
    // The warning window belongs to the UI thread. A caller whose owner has gone cannot wait
    // for that thread: its window is closed by a posted WM_CLOSE instead.
    auto shown = std::make_shared<std::atomic<HWND>>(nullptr);
    // Shared like `shown`: a task the token dropped may still run after this returns.
    const DWORD caller = GetCurrentThreadId();
    auto onUiThread = std::make_shared<std::atomic<bool>>(false);
    AfxCallOnUiThread(
        [shown, caller, onUiThread]() -> LRESULT {
            *onUiThread = GetCurrentThreadId() == caller;
            ICableDialogs* dialogs = GetCableDialogs();
            if (dialogs != nullptr)
                *shown = dialogs->OpenUpdateWarning(
                    "Updating the Communication Cable firmware. Please wait ...",
                    "WARNING! Do not disconnect the Communication Cable during the update. "
                    "Doing so may render the device useless.",
                    "Communication Cable Firmware Update");
            return 0;
        },
        0);
    // The UI thread's loop does not run while it writes: without these paints the warning
    // would never reach the screen. Nothing else is handled, so no command can start.
    const auto keepPainted = [onUi = onUiThread->load()] {
        if (onUi)
            g_paintPump.load()();
    };
    keepPainted();
    const int result = WriteOverHid(cable, path, keepPainted);
    if (HWND hwnd = shown->load()) {
        const LRESULT closed = AfxCallOnUiThread(
            [hwnd]() -> LRESULT {
                ::SendMessage(hwnd, WM_CLOSE, 0, 0);
                return 1;
            },
            0);
        if (closed == 0)
            ::PostMessage(hwnd, WM_CLOSE, 0, 0);
    }
    return result;
}

BOOL RunCommCableFirmwareDownload(ILoggerCable* cable, const char* path)
{
    const int code = UpdateCommCableFirmware(cable->GetCableKind(), cable, path);
    if (code == kFirmwareUpdateDone)
        Settle(250);
    ShowFirmwareUpdateError(kFirmwareKindCable, code, path);
    return code == kFirmwareUpdateDone ? TRUE : FALSE;
}

BOOL ILoggerCable::DownloadCommCableFirmware(const char* path, const char*)
{
    return RunCommCableFirmwareDownload(this, path);
}
