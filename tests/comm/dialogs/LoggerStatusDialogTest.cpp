#include "comm/dialogs/DialogLoggerStatus.h"

#include "platform/ui/framework/Bitmap.h"
#include "resources/Bitmaps.h"
#include "resources/resource.h"
#include "tests/comm/dialogs/LoggerDialogRig.h"
#include "tests/support/CasePrinter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using case_print::PrintTo;

constexpr const char* kPort = "/dev/ttyUSB0";
// 2021-12-14 08:30:00 in the loggers' zone: 2021-12-24 00:00 (1640322000, see the retrieve
// dialog's test) less ten days, plus 8.5 hours.
constexpr std::int64_t kReset = 1640322000 - 10 * 86400 + 8 * 3600 + 30 * 60;

class LoggerStatusDialog : public testing::Test
{
protected:
    void SetUp() override
    {
        // Update's pictures, registered as the program registers them at start-up.
        ASSERT_TRUE(RegisterResourceBitmaps());
        CLoggerSimulator& logger = m_world.rig.logger;
        logger.SetSerialNumber("SIM0001");
        logger.SetDescription("Pump 3");
        logger.SetClock(2021, 12, 24, 13, 5, 9);
        logger.FreezeClock(true);
        logger.SetResetTime(kReset);
    }
    // A step that waits until the first reading is shown, then runs `act`.
    CDialogScript::Step OnceShown(CDialogScript& script, std::function<void(HWND)> act)
    {
        return [&script, act = std::move(act)] {
            const HWND hDlg = script.Dialog(IDD_LOGGER_STATUS);
            if (hDlg == nullptr ||
                CDialogScript::ItemText(hDlg, IDC_LOGGER_SERIAL_NUMBER).IsEmpty())
                return false;
            act(hDlg);
            return true;
        };
    }
    // A step that lets `polls` timer rounds pass: time for a read that should not come.
    static CDialogScript::Step Settle(int polls)
    {
        auto left = std::make_shared<int>(polls);
        return [left] { return --*left <= 0; };
    }

    CLoggerDialogRig m_world;
};

struct ShownCase
{
    const char* name;
    bool on;
    std::uint32_t onTimeTenths;
    const char* state;
    const char* onTime;
};

class LoggerStatusTexts : public LoggerStatusDialog,
                          public testing::WithParamInterface<ShownCase>
{
};

// The decoded block in the user's formats (en-US: M/d/yyyy, h:mm:ss AM/PM); a serial logger
// has no record count to show.
TEST_P(LoggerStatusTexts, ShowsTheStatus)
{
    const ShownCase& c = GetParam();
    m_world.rig.logger.SetOn(c.on);
    m_world.rig.logger.SetOnTimeTenths(c.onTimeTenths);
    std::map<UINT, CString> shown;
    CDialogScript script;
    script.Then(OnceShown(script, [&](HWND hDlg) {
        for (const UINT id : {IDC_LOGGER_DESCRIPTION, IDC_LOGGER_SERIAL_NUMBER, IDC_LOGGER_DATE,
                              IDC_LOGGER_TIME, IDC_LOGGER_STATUS_TEXT, IDC_LOGGER_LAST_RESET,
                              IDC_LOGGER_ON_TIME, IDC_LOGGER_RECORD_COUNT})
            shown[id] = CDialogScript::ItemText(hDlg, id);
        CDialogScript::Press(hDlg, IDCANCEL);
    }));
    CDialogLoggerStatus dlg;
    dlg.SetPortName(kPort);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);

    const std::map<UINT, CString> expected = {
        {IDC_LOGGER_DESCRIPTION, "Pump 3"},
        {IDC_LOGGER_SERIAL_NUMBER, "SIM0001"},
        {IDC_LOGGER_DATE, "12/24/2021"},
        {IDC_LOGGER_TIME, "1:05:09 PM"},
        {IDC_LOGGER_STATUS_TEXT, c.state},
        {IDC_LOGGER_LAST_RESET, "12/14/2021    8:30:00 AM"},
        {IDC_LOGGER_ON_TIME, c.onTime},
        {IDC_LOGGER_RECORD_COUNT, "Not Available for Serial Kestrions"},
    };
    EXPECT_EQ(shown, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, LoggerStatusTexts,
                         testing::Values(ShownCase{"OffNoOnTime", false, 0, "Off", "0.0 hours"},
                                         ShownCase{"On", true, 125, "On", "12.5 hours"}),
                         [](const testing::TestParamInfo<ShownCase>& info) {
                             return info.param.name;
                         });

struct UpdateCase
{
    const char* name;
    int presses;      // of Update, one right after the other
    int reads;        // status requests in all, the opening read included
    char picture;     // Update's picture after the presses: 'G' start sign, 'r' stop sign
};

// Update's picture by the colour of its middle pixel: green for the start sign, red for the
// stop sign, '?' for anything else.
char UpdatePicture(HWND hDlg)
{
    const auto hBitmap = reinterpret_cast<HBITMAP>(
        ::SendDlgItemMessage(hDlg, IDC_LOGGER_UPDATE, BM_GETIMAGE, IMAGE_BITMAP, 0));
    CBitmap* bitmap = CBitmap::FromHandle(hBitmap);
    BITMAP info{};
    if (hBitmap == nullptr || bitmap->GetBitmap(&info) == 0 || info.bmBitsPixel != 32)
        return '?';
    std::vector<std::uint32_t> bits(static_cast<std::size_t>(info.bmWidth * info.bmHeight));
    bitmap->GetBitmapBits(static_cast<DWORD>(bits.size() * 4), bits.data());
    switch (bits[static_cast<std::size_t>(7 * info.bmWidth + 8)] & 0xFFFFFFu) {
    case 0x008000u: return 'G';
    case 0xFF0000u: return 'r';
    default: return '?';
    }
}

class LoggerStatusUpdate : public LoggerStatusDialog,
                           public testing::WithParamInterface<UpdateCase>
{
};

// A serial logger is read once on opening; Update reads it eleven times more, and a second
// press stops the repetition after the read under way. Update shows the stop sign while it
// reads again and again, else the start sign.
TEST_P(LoggerStatusUpdate, RepeatsTheReading)
{
    const UpdateCase& c = GetParam();
    CDialogScript script;
    std::string pictures;
    script.Then(OnceShown(script, [&](HWND hDlg) {
        pictures += UpdatePicture(hDlg);
        for (int i = 0; i < c.presses; ++i)
            CDialogScript::Press(hDlg, IDC_LOGGER_UPDATE);
        pictures += UpdatePicture(hDlg);
    }));
    script.Then([&] { return m_world.rig.logger.StatusRequests() >= c.reads; });
    script.Then(Settle(100));
    int settled = 0;
    script.Then([&] {
        settled = m_world.rig.logger.StatusRequests();
        pictures += UpdatePicture(script.Dialog(IDD_LOGGER_STATUS));
        CDialogScript::Press(script.Dialog(IDD_LOGGER_STATUS), IDCANCEL);
        return true;
    });
    CDialogLoggerStatus dlg;
    dlg.SetPortName(kPort);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);

    EXPECT_EQ(settled, c.reads);
    EXPECT_EQ(pictures, (std::string{'G', c.picture, 'G'}));
}

INSTANTIATE_TEST_SUITE_P(Cases, LoggerStatusUpdate,
                         testing::Values(UpdateCase{"None", 0, 1, 'G'},
                                         UpdateCase{"Once", 1, 12, 'r'},
                                         UpdateCase{"Twice", 2, 2, 'G'}),
                         [](const testing::TestParamInfo<UpdateCase>& info) {
                             return info.param.name;
                         });

// A status read that fails shows the serial line's error and closes the dialog.
TEST_F(LoggerStatusDialog, FailedReadClosesWithTheError)
{
    m_world.rig.logger.GetFaults().noStatusReplyTimes = 100;
    CDialogScript script;
    CDialogLoggerStatus dlg;
    dlg.SetPortName(kPort);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);

    ASSERT_FALSE(m_world.Boxes().empty());
    EXPECT_EQ(m_world.Boxes().back(), CLoggerDialogRig::Text(IDS_LOGGER_COMM_ERROR));
}

} // namespace
