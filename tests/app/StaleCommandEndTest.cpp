// A logger command's end message still queued when the user chooses the next logger command:
// the next command's dialog replaces the interface the end belongs to, and the end then
// reaches the frame inside that dialog's loop. It must do nothing there.

#include "app/MainFrm.h"

#include "comm/LoggerInterface.h"
#include "platform/core/Clock.h"
#include "platform/core/TimeZone.h"
#include "platform/ui/window/DialogTemplate.h"
#include "resources/resource.h"
#include "services/UserMessages.h"
#include "tests/app/FrameLoggerRig.h"
#include "tests/support/DialogScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Counts the status dialogs made, and those made while another dialog was still open (over
// it); every one but the first `kept` is closed once it shows the status (Close during its
// read would report the stopped read), as a user would close a window that came up over the
// one being worked in. Close runs from the dialog script's polls.
class CStatusDialogWatch
{
public:
    CStatusDialogWatch(CDialogScript& script, int kept)
        : m_script(script), m_kept(kept),
          m_watch([this](HWND hDlg, UINT nIDTemplate) { Seen(hDlg, nIDTemplate); })
    {
        m_script.onPoll = [this] { CloseShown(); };
    }
    ~CStatusDialogWatch() { m_script.onPoll = nullptr; }
    CStatusDialogWatch(const CStatusDialogWatch&) = delete;
    CStatusDialogWatch& operator=(const CStatusDialogWatch&) = delete;

    int made = 0;
    int over = 0;
    int closed = 0;

private:
    void CloseShown()
    {
        for (HWND& hDlg : m_toClose) {
            if (hDlg != nullptr && ::IsWindow(hDlg) &&
                !CDialogScript::ItemText(hDlg, IDC_LOGGER_SERIAL_NUMBER).IsEmpty()) {
                ::PostMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
                hDlg = nullptr;
                ++closed;
            }
        }
    }

    void Seen(HWND hDlg, UINT nIDTemplate)
    {
        if (nIDTemplate == IDD_LOGGER_STATUS) {
            over += std::any_of(m_open.begin(), m_open.end(), [hDlg](HWND open) {
                return open != hDlg && ::IsWindow(open) != FALSE;
            });
            if (++made > m_kept)
                m_toClose.push_back(hDlg);
        }
        m_open.push_back(hDlg);
    }

    CDialogScript& m_script;
    int m_kept;
    std::vector<HWND> m_toClose;
    std::vector<HWND> m_open;
    CInitDialogWatch m_watch;
};

// What is left queued for the frame: Synchronize Time's end, that of Quick Setup's clear, or
// the status display a finished description write asks for.
enum class Source
{
    Clock,
    QuickSetupClear,
    StatusDisplay,
};

// What the user does in the next command's dialog.
enum class Play
{
    None,               // lets it run to its end
    CancelWhileReading, // Cancel while the records stream in
    CloseStatus,        // Close once the status is shown
    Description,        // types a description and presses Apply
    CountsExit,         // Exit once the counts are shown
    Initialize,         // presses Initialize and lets the run end
    SetTime,            // OK in the time entry
};

struct StaleEndCase
{
    const char* name;
    Source source;
    UINT command;
    Play play;
    std::size_t documents;      // the retrieval made its document
    std::vector<std::string> changes;    // what the command wrote to the logger
    int statusDialogs;          // the command's own status display (it asks for one at its end)
};

void PrintTo(const StaleEndCase& c, std::ostream* os)
{
    *os << c.name;
}

class StaleCommandEnd : public testing::TestWithParam<StaleEndCase>
{
protected:
    StaleCommandEnd()
    {
        CLoggerSimulator& logger = m_rig.logger;
        logger.SetSerialNumber("SIM0001");
        logger.SetDescription("Pump 3");
        logger.SetClock(2021, 12, 24, 13, 5, 9);
        logger.SetSpecialCounts(7, 3);
        // Enough records, paced, for a Cancel to come while they stream in.
        for (int i = 0; i < 300; ++i)
            logger.AddRecord(1640322000 - 300 * 600 + i * 600, i % 2 == 0);
        logger.GetPacing().blockGapMs = 200;
        // A Cancel spins until its worker ends, which needs time to move meanwhile.
        m_rig.MoveTimeWhenIdle();
    }
    ~StaleCommandEnd() override { SelectTimeZone(TimeZone::Fixed); }

    // Runs the command whose end is to be left queued, until the end is in the frame's queue,
    // and leaves it there.
    void QueueEndOf(Source source)
    {
        if (source == Source::StatusDisplay) {
            m_rig.frame->PostMessage(WM_COMMAND, ID_DISPLAY_LOGGER_STATUS);
            return;
        }
        if (source == Source::Clock) {
            m_rig.ui.Answer(IDYES);
            m_rig.Command(ID_SYNCHRONIZE_TIME);
        } else {
            CDialogScript script;
            script.Then([&script] {
                const HWND hDlg = script.Dialog(IDD_LOGGER_DESCRIPTION);
                if (hDlg == nullptr ||
                    CDialogScript::ItemText(hDlg, IDC_LOGGER_DESCRIPTION) != "Pump 3")
                    return false;
                ::SetDlgItemText(hDlg, IDC_LOGGER_DESCRIPTION, "Boiler 2");
                CDialogScript::Press(hDlg, IDOK);
                return true;
            });
            m_rig.ui.Answer(IDOK);
            m_rig.Command(ID_QUICK_SETUP);
            ASSERT_TRUE(script.Finished());
        }
        MSG msg{};
        const HWND frame = m_rig.frame->GetSafeHwnd();
        for (int waited = 0;
             !::PeekMessage(&msg, frame, UM_CMD_END, UM_CMD_ERR, PM_NOREMOVE); ++waited) {
            ASSERT_LT(waited, 100000) << "the command never ended";
            GetClock()->Sleep(1);
        }
        ASSERT_EQ(msg.message, UM_CMD_END);
        m_rig.ClearReceived();
    }

    void Script(CDialogScript& script, Play play, const CStatusDialogWatch& watch)
    {
        const auto press = [&script](UINT dialog, UINT button,
                                     std::function<bool(HWND)> ready) {
            script.Then([&script, dialog, button, ready] {
                const HWND hDlg = script.Dialog(dialog);
                if (hDlg == nullptr || (ready && !ready(hDlg)))
                    return false;
                CDialogScript::Press(hDlg, button);
                return true;
            });
        };
        switch (play) {
        case Play::None:
            break;
        case Play::CancelWhileReading:
            // Or, once a status display that came over the dialog was closed, at once: the
            // retrieval would never read then.
            press(IDD_RETRIEVE_DATA, IDCANCEL, [&watch](HWND hDlg) {
                return !CDialogScript::ItemText(hDlg, IDC_LOGGER_RECORDS).IsEmpty() ||
                       watch.closed > 0;
            });
            break;
        case Play::CloseStatus:
            press(IDD_LOGGER_STATUS, IDCANCEL, [](HWND hDlg) {
                return CDialogScript::ItemText(hDlg, IDC_LOGGER_SERIAL_NUMBER) == "SIM0001";
            });
            break;
        case Play::Description:
            press(IDD_LOGGER_DESCRIPTION, IDOK, [](HWND hDlg) {
                if (CDialogScript::ItemText(hDlg, IDC_LOGGER_DESCRIPTION) != "Pump 3")
                    return false;
                ::SetDlgItemText(hDlg, IDC_LOGGER_DESCRIPTION, "Boiler 7");
                return true;
            });
            break;
        case Play::CountsExit:
            press(IDD_RESET_COUNTS, IDCANCEL, [](HWND hDlg) {
                return CDialogScript::ItemText(hDlg, IDC_RESET_COUNT) == "3";
            });
            break;
        case Play::Initialize:
            press(IDD_INIT_LOGGER, IDOK, {});
            break;
        case Play::SetTime:
            m_rig.ui.Answer(IDYES);
            press(IDD_SET_TIME, IDOK, {});
            break;
        }
    }

    // The commands that changed the logger, in the order it received them.
    std::vector<std::string> Changes() const
    {
        std::vector<std::string> changes;
        for (const std::string& e : m_rig.Exchanges())
            if (e == "clear" || e == "clock" || e == "description" || e == "counts")
                changes.push_back(e);
        return changes;
    }

    CFrameLoggerRig m_rig;
};

// The end does nothing inside the next command's dialog: no status display opens over the
// dialog, the dialog keeps its interface, and the command works as it does on its own. A
// status display asked for comes after the dialog instead.
TEST_P(StaleCommandEnd, DoesNothingInTheNextCommandsDialog)
{
    const StaleEndCase& c = GetParam();
    ASSERT_NE(m_rig.frame, nullptr);
    QueueEndOf(c.source);
    // The records come paced only for a Cancel to come while they stream in; unpaced, Retrieve
    // ALL's whole memory is read in seconds also under valgrind.
    if (c.play != Play::CancelWhileReading)
        m_rig.logger.GetPacing().blockGapMs = 0;
    const std::size_t boxesBefore = m_rig.Boxes().size();
    {
        CDialogScript script;
        CStatusDialogWatch watch(script, c.command == ID_DISPLAY_LOGGER_STATUS ? 1 : 0);
        Script(script, c.play, watch);
        m_rig.Command(c.command);
        // The command's own status display, asked for at its end, comes after its dialog;
        // the script's timer closes it.
        EXPECT_TRUE(m_rig.PumpUntil([&] { return watch.made >= c.statusDialogs; }));
        m_rig.Settle();
        EXPECT_TRUE(script.Finished());
        EXPECT_EQ(watch.made, c.statusDialogs);
        EXPECT_EQ(watch.over, 0) << "a status display came over another dialog";
    }

    EXPECT_EQ(m_rig.DocumentTitles().size(), c.documents);
    EXPECT_EQ(Changes(), c.changes);
    const std::vector<CString> boxes = m_rig.Boxes();
    const std::vector<CString> after(boxes.begin() + static_cast<std::ptrdiff_t>(boxesBefore),
                                     boxes.end());
    const std::vector<CString> asked =
        c.play == Play::SetTime
            ? std::vector<CString>{CFrameLoggerRig::Text(IDS_ASK_CHANGE_LOGGER_TIME)}
            : std::vector<CString>{};
    EXPECT_EQ(after, asked) << "no error, nor the stale end's own box";
    EXPECT_EQ(GetCurrentTimeZone(), TimeZone::Fixed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StaleCommandEnd,
    testing::Values(
        StaleEndCase{"ClockThenRetrieve", Source::Clock, ID_RETRIEVE_DATA, Play::None, 1,
                     {}, 0},
        StaleEndCase{"ClockThenRetrieveCancelled", Source::Clock, ID_RETRIEVE_DATA,
                     Play::CancelWhileReading, 0, {}, 0},
        StaleEndCase{"ClockThenRetrieveAll", Source::Clock, ID_RETRIEVE_ALL_DATA, Play::None,
                     1, {}, 0},
        StaleEndCase{"ClockThenStatus", Source::Clock, ID_DISPLAY_LOGGER_STATUS,
                     Play::CloseStatus, 0, {}, 1},
        StaleEndCase{"ClockThenDescription", Source::Clock, ID_EDIT_LOGGER_DESCRIPTION,
                     Play::Description, 0, {"description"}, 1},
        StaleEndCase{"ClockThenCounts", Source::Clock, ID_SPECIAL_COUNTS, Play::CountsExit, 0,
                     {}, 0},
        StaleEndCase{"ClockThenInitialize", Source::Clock, ID_INITIALIZE_LOGGER,
                     Play::Initialize, 0,
                     {"clock", "description", "clear", "counts"}, 1},
        StaleEndCase{"ClockThenManualClock", Source::Clock, ID_MANUALLY_SET_LOGGER_TIME,
                     Play::SetTime, 0, {"clock"}, 1},
        StaleEndCase{"StatusDisplayThenRetrieve", Source::StatusDisplay, ID_RETRIEVE_DATA,
                     Play::None, 1, {}, 1},
        StaleEndCase{"ClearThenRetrieve", Source::QuickSetupClear, ID_RETRIEVE_DATA,
                     Play::None, 1, {}, 0},
        // The clear left nothing for Retrieve Data to read: Retrieve ALL reads the records
        // kept from before it.
        StaleEndCase{"ClearThenRetrieveAllCancelled", Source::QuickSetupClear,
                     ID_RETRIEVE_ALL_DATA, Play::CancelWhileReading, 0, {}, 0}),
    [](const testing::TestParamInfo<StaleEndCase>& info) { return info.param.name; });

} // namespace
