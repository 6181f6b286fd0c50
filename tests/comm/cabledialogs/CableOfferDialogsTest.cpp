/*
 * Opens four two-button dialogs about firmware updates and compares caption, texts, sign and
 * answer with the expected ones. Three of them only answer with a button and share one table and
 * one test; the logger offer also takes in and changes two flags, so it has its own. The driver's
 * handler runs while DoModal is in progress: it copies what the dialog shows into locals and then
 * presses the button, and the checks follow when the dialog has ended.
 */
#include "comm/cabledialogs/CommCableFirmwareUpdateAvailableDlg.h"
#include "comm/cabledialogs/FirmwareCommCableUpdateDlg.h"
#include "comm/cabledialogs/FirmwareTOURetryDlg.h"
#include "comm/cabledialogs/TOUFirmwareUpdateAvailableDlg.h"

#include "resources/resource.h"
#include "tests/frame/DialogDriver.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/ScriptedUiServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using case_print::PrintTo;

CString Caption(HWND hDlg)
{
    // GetWindowText cuts at the buffer's size, so a longer caption would come back as its first
    // 127 bytes and fail the comparison.
    char text[128] = "";
    ::GetWindowText(hDlg, text, sizeof text);
    return text;
}

// The texts of every control of the dialog, in tab order, as the user reads them.
std::vector<CString> ControlTexts(HWND hDlg)
{
    std::vector<CString> texts;
    // GW_CHILD gives the first child and GW_HWNDNEXT its next sibling, so windows nested inside a
    // control are not visited.
    for (HWND child = ::GetWindow(hDlg, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        char text[512] = "";
        ::GetWindowText(child, text, sizeof text);
        // Controls without a text are left out, so the expected lists hold readable texts alone;
        // the sign has its own check.
        if (text[0] != '\0')
            texts.emplace_back(text);
    }
    return texts;
}

// STM_GETIMAGE answers with the handle of the control's bitmap, or 0 when it has none. A true
// result tells that some bitmap is set, not which one.
bool HasSign(HWND hDlg, UINT id)
{
    return ::SendDlgItemMessage(hDlg, static_cast<int>(id), STM_GETIMAGE, IMAGE_BITMAP, 0) != 0;
}

// ---- The questions: both buttons of each, with the dialog's caption, texts and sign.

struct QuestionCase
{
    const char* name;
    UINT templateId;
    const char* caption;
    UINT signId;                    // 0: none
    std::vector<CString> texts;     // every text shown, in the template's order
};

const char kCablePath[] = "/opt/torvellan/P13.iic";

// The retry dialog is the default, so a new row in kQuestions needs its own case here; without it
// the row would be tested against the retry dialog.
std::unique_ptr<CDialog> MakeQuestion(UINT templateId)
{
    switch (templateId) {
    case IDD_CABLE_UPDATE_AVAILABLE:
        return std::make_unique<CCommCableFirmwareUpdateAvailableDlg>();
    case IDD_CABLE_UPDATE_CONFIRM:
        return std::make_unique<CFirmwareCommCableUpdateDlg>(kCablePath);
    default:
        return std::make_unique<CFirmwareTOURetryDlg>();
    }
}

const QuestionCase kQuestions[] = {
    {"CableOffer",
     IDD_CABLE_UPDATE_AVAILABLE,
     "Communication Cable Firmware Update",
     IDC_INFORMATION_SIGN,
     {"An update is available for your Communication Cable. You can update now or later.",
      "If you choose to update now, Torvellan will update the firmware in the Communication "
      "Cable immediately. This process will take less than a minute to complete. After the "
      "update has completed, you will have to retry the Torvellan operation you requested.",
      "Update &Now", "Update &Later"}},
    {"CableConfirmation",
     IDD_CABLE_UPDATE_CONFIRM,
     "Communication Cable Firmware Update",
     IDC_WARNING_SIGN,
     {"Update the Communication Cable firmware using file:", kCablePath, "Update", "Cancel"}},
    {"LoggerRetry",
     IDD_LOGGER_UPDATE_RETRY,
     "Logger Firmware Update Failure",
     0,
     {"Logger firmware update failed.",
      "If repeated retries fail, disconnect the logger from the communication cable and "
      "disconnect the communication cable from the computer. Then reconnect and retry.",
      "&Retry", "&Cancel"}},
};

class QuestionDialog : public testing::TestWithParam<QuestionCase>
{
protected:
    CScriptedUiServices m_ui;
    CDialogDriver m_driver;
};

TEST_P(QuestionDialog, ShowsItsTextsAndAnswersWithTheButton)
{
    const QuestionCase& c = GetParam();
    // Each round builds a new dialog and registers a new handler, because the old handler refers
    // to locals of the round before, which no longer exist.
    for (const UINT button : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(button);
        CString caption;
        std::vector<CString> texts;
        bool sign = false;
        m_driver.On(c.templateId, [&](HWND hDlg) {
            caption = Caption(hDlg);
            texts = ControlTexts(hDlg);
            // With signId 0 no control is asked and sign stays false, which the check at the end
            // of the round expects.
            sign = c.signId != 0 && HasSign(hDlg, c.signId);
            CDialogDriver::Click(hDlg, button);
        });
        std::unique_ptr<CDialog> dlg = MakeQuestion(c.templateId);
        EXPECT_EQ(dlg->DoModal(), static_cast<INT_PTR>(button));
        EXPECT_EQ(caption, CString(c.caption));
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(sign, c.signId != 0);
    }
    EXPECT_TRUE(m_ui.Shown().empty());
}

INSTANTIATE_TEST_SUITE_P(Dialogs, QuestionDialog, testing::ValuesIn(kQuestions),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The logger firmware offer and its two flags

struct LoggerOfferCase
{
    const char* name;
    BYTE retrieveFirst;     // as the caller leaves it before showing the dialog
    BYTE putOff;
    bool clickBox;          // the user flips the check box
    UINT button;
    bool shownChecked;
    BYTE retrieveFirstAfter;
    BYTE putOffAfter;
};

// With the flag at 1 the box opens checked; a click clears it and Now stores 0. The same click
// followed by Later stores nothing from the box, so the flag is still 1, while m_bPutOff goes from
// 0 to 1. Now sets m_bPutOff to 0 even if it came in as 1.
const LoggerOfferCase kLoggerOffers[] = {
    {"NowRetrievesFirstByDefault", 1, 0, false, IDOK, true, 1, 0},
    {"NowWithTheBoxCleared", 1, 0, true, IDOK, true, 0, 0},
    // After a retrieval the caller clears the flag: the box starts unchecked.
    {"ClearedFlagStartsUnchecked", 0, 0, false, IDOK, false, 0, 0},
    {"ClearedFlagCheckedByTheUser", 0, 0, true, IDOK, false, 1, 0},
    // Later leaves the box's flag as it was, whatever the box shows.
    {"LaterPutsOff", 1, 0, true, IDCANCEL, true, 1, 1},
    {"NowClearsAnEarlierPutOff", 1, 1, false, IDOK, true, 1, 0},
};

class LoggerOfferDialog : public testing::TestWithParam<LoggerOfferCase>
{
protected:
    CScriptedUiServices m_ui;
    CDialogDriver m_driver;
};

TEST_P(LoggerOfferDialog, SetsItsFlags)
{
    const LoggerOfferCase& c = GetParam();
    bool checked = false;
    bool sign = false;
    CString caption;
    std::vector<CString> texts;
    m_driver.On(IDD_LOGGER_UPDATE_AVAILABLE, [&](HWND hDlg) {
        caption = Caption(hDlg);
        texts = ControlTexts(hDlg);
        sign = HasSign(hDlg, IDC_INFORMATION_SIGN);
        // Has to be read before the click below flips the box, since shownChecked is the state
        // that came from the flag.
        checked = ::IsDlgButtonChecked(hDlg, IDC_RETRIEVE_FIRST) == BST_CHECKED;
        if (c.clickBox)
            CDialogDriver::Click(hDlg, IDC_RETRIEVE_FIRST);
        CDialogDriver::Click(hDlg, c.button);
    });
    CTOUFirmwareUpdateAvailableDlg dlg;
    // Both flags must be set before DoModal, as the box takes its first state from
    // m_bRetrieveFirst when the dialog opens.
    dlg.m_bRetrieveFirst = c.retrieveFirst;
    dlg.m_bPutOff = c.putOff;
    EXPECT_EQ(dlg.DoModal(), static_cast<INT_PTR>(c.button));
    EXPECT_EQ(checked, c.shownChecked);
    EXPECT_EQ(dlg.m_bRetrieveFirst, c.retrieveFirstAfter);
    EXPECT_EQ(dlg.m_bPutOff, c.putOffAfter);
    EXPECT_EQ(caption, CString("VIZ Firmware Update"));
    EXPECT_TRUE(sign);
    // The parentheses around the vector keep the macro from taking the commas inside the braces as
    // separators between its arguments.
    EXPECT_EQ(texts,
              (std::vector<CString>{
                  "An update is available for the currently connected logger. You can update "
                  "now or later.",
                  "If you choose to update now, Torvellan will update the firmware in the VIZ "
                  "immediately. This process will take less than a minute to complete.",
                  "Note: Updating the logger firmware will reset the logger's data.",
                  "Download before updating", "Update &Now", "Update &Later"}));
}

INSTANTIATE_TEST_SUITE_P(Answers, LoggerOfferDialog, testing::ValuesIn(kLoggerOffers),
                         [](const auto& info) { return std::string(info.param.name); });

}
