/*
 * Opens the dialogs one by one through DoModal, without going through a document command, and
 * checks what they show, what they accept and what they hand back. A handler registered for the
 * template id runs while the dialog is up; it copies captions and control texts into locals,
 * because the window is gone once DoModal returns, and then presses a button. The result code and
 * the dialog object's getters are checked afterwards. A shared fixture supplies the locale, the
 * message box recorder and the driver, and parameterized fixtures built on it run the tables of
 * cases.
 */
#include "frame/dialogs/DialogAskDeleteDataFile.h"
#include "frame/dialogs/DialogAskSaveChangedData.h"
#include "frame/dialogs/DialogAskUseOpenFile.h"
#include "frame/dialogs/DialogDescriptionLine.h"
#include "frame/dialogs/DialogKW.h"
#include "frame/dialogs/DialogkWhCost.h"

#include "resources/resource.h"
#include "tests/frame/DataDocs.h"
#include "tests/frame/DialogDriver.h"
#include "tests/frame/LocaleItems.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/ScriptedUiServices.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using case_print::PrintTo;

// Captions longer than 127 characters come back cut, since the buffer also has to hold the
// terminator.
CString Caption(HWND hDlg)
{
    char text[128] = "";
    ::GetWindowText(hDlg, text, sizeof text);
    return text;
}

// Fixes the US locale for the date and number texts the tests compare. m_scope points at m_locale,
// so the order of these two members matters. It derives from testing::Test alone, so plain TEST_F
// tests can use it directly while the parameterized fixtures add WithParamInterface.
class DataFileDialog : public testing::Test
{
protected:
    CItemLocale m_locale{CItemLocale::EnUs()};
    CLocaleInfoScope m_scope{&m_locale};
    CScriptedUiServices m_ui;
    CDialogDriver m_driver;
};

// ---- Delete Data File

struct DeleteCase
{
    // Becomes the last part of the generated test name, so it has to be unique within its table
    // and made of characters a test name allows. The same goes for the other case structs here.
    const char* name;
    bool combined;
    // Given to the document as its path and expected back in full in the file name field.
    const char* path;
    // For a combined file this is a fixed phrase, as such a file has no single logger's serial
    // number to show.
    const char* serial;
    // Empty for a single file, where the line must stay blank.
    const char* combinedLine;
};

class AskDeleteDataFile : public DataFileDialog, public testing::WithParamInterface<DeleteCase>
{
};

// The file's facts in the read-only fields; only a combined file gets the line that all of
// its loggers' data goes.
TEST_P(AskDeleteDataFile, ShowsTheFileAndAsks)
{
    const DeleteCase& c = GetParam();
    // The first and last records supply the expected range: 10:20:30 and 13:05:00, shown as
    // 10:20:30 AM and 1:05:00 PM.
    CLoggerData* data = MakeData("A123", {{kMay13 + 10 * kHour + 20 * kMinute + 30, kWasOff},
                                          {kMay13 + 13 * kHour + 5 * kMinute, kTurnedOn}});
    data->SetDescription("Kitchen");
    auto doc = c.combined ? CombinedDoc({{"A123.log", data},
                                         {"B7.log", MakeData("B7", Minutes(3))}})
                          : SingleDoc("A123.log", data);
    // The logger's data and the document carry the same description, so one expected text serves
    // both cases.
    doc->SetDescription("Kitchen", -2);
    // FALSE keeps the path out of the recent file list. The test creates no file there.
    doc->SetPathName(c.path, FALSE);
    // The same document is shown twice, once for each way out, and must look the same both times.
    for (const int button : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(button);
        std::map<UINT, CString> texts;
        CString caption;
        m_driver.On(IDD_ASK_DELETE_DATA_FILE, [&](HWND hDlg) {
            caption = Caption(hDlg);
            for (const UINT id : {IDC_FILE_NAME, IDC_SERIAL_NUMBER, IDC_DESCRIPTION_TEXT,
                                  IDC_RANGE_START, IDC_RANGE_END, IDC_COMBINED_DELETE_LINE})
                texts[id] = CDialogDriver::Text(hDlg, id);
            CDialogDriver::Click(hDlg, static_cast<UINT>(button));
        });
        CDialogAskDeleteDataFile dlg(doc.get());
        EXPECT_EQ(dlg.DoModal(), button);
        EXPECT_EQ(caption, "Delete Data File");
        EXPECT_EQ(texts[IDC_FILE_NAME], c.path);
        EXPECT_EQ(texts[IDC_SERIAL_NUMBER], c.serial);
        EXPECT_EQ(texts[IDC_DESCRIPTION_TEXT], "Kitchen");
        // The two expected times come from A123's own records, so they are compared for the single
        // file.
        if (!c.combined) {
            EXPECT_EQ(texts[IDC_RANGE_START], "5/13/2015 10:20:30 AM");
            EXPECT_EQ(texts[IDC_RANGE_END], "5/13/2015 1:05:00 PM");
        }
        EXPECT_EQ(texts[IDC_COMBINED_DELETE_LINE], c.combinedLine);
    }
    EXPECT_TRUE(m_ui.Shown().empty());
}

// The texts are compared exactly, including the double space in the combined line.
INSTANTIATE_TEST_SUITE_P(
    Documents, AskDeleteDataFile,
    testing::Values(DeleteCase{"SingleLogger", false, "/data/A123.log", "A123", ""},
                    DeleteCase{"Combined", true, "/data/Both.log", "Combined Data File",
                               "Deleting ALL the  data in the combined file..."}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Data has changed

struct SaveCase
{
    const char* name;
    UINT button;
    INT_PTR result;
    // Needed next to the result, because Save As and No both end the dialog with IDOK; this flag
    // alone tells them apart.
    BOOL saveAs;
};

class AskSaveChangedData : public DataFileDialog, public testing::WithParamInterface<SaveCase>
{
};

TEST_P(AskSaveChangedData, ButtonGivesResultAndFlag)
{
    const SaveCase& c = GetParam();
    CString caption;
    m_driver.On(IDD_ASK_SAVE_CHANGED_DATA, [&](HWND hDlg) {
        caption = Caption(hDlg);
        CDialogDriver::Click(hDlg, c.button);
    });
    CDialogAskSaveChangedData dlg;
    EXPECT_EQ(dlg.DoModal(), c.result);
    EXPECT_EQ(dlg.GetSaveAs(), c.saveAs);
    EXPECT_EQ(caption, "Data has changed");
}

// The No button carries the id IDOK, so declining to save is a normal ending with the flag FALSE.
// Cancel leaves the flag FALSE too, and a caller has to look at the result first.
INSTANTIATE_TEST_SUITE_P(
    Buttons, AskSaveChangedData,
    testing::Values(SaveCase{"SaveAs", IDC_SAVE_AS_BUTTON, IDOK, TRUE},
                    SaveCase{"No", IDOK, IDOK, FALSE},
                    SaveCase{"Cancel", IDCANCEL, IDCANCEL, FALSE}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Use the open file

struct UseOpenCase
{
    const char* name;
    // A load of zero or below is shown as "none"; the table has 0.0 for the disk and -1.0 for the
    // open file.
    float disk;
    float open;
    const char* diskText;
    const char* openText;
    UINT button;
    INT_PTR result;
    // As with saving, both choices return IDOK and the flag carries the decision.
    BOOL useOpen;
};

class AskUseOpenFile : public DataFileDialog, public testing::WithParamInterface<UseOpenCase>
{
};

TEST_P(AskUseOpenFile, ShowsBothLoadsAndTheChoice)
{
    const UseOpenCase& c = GetParam();
    CString name, disk, open;
    m_driver.On(IDD_ASK_USE_OPEN_FILE, [&](HWND hDlg) {
        name = CDialogDriver::Text(hDlg, IDC_FILE_NAME);
        disk = CDialogDriver::Text(hDlg, IDC_DISK_LOAD);
        // In this dialog the control with the id IDC_DESCRIPTION_TEXT holds the open file's load.
        open = CDialogDriver::Text(hDlg, IDC_DESCRIPTION_TEXT);
        CDialogDriver::Click(hDlg, c.button);
    });
    CDialogAskUseOpenFile dlg("A.log", c.disk, c.open);
    EXPECT_EQ(dlg.DoModal(), c.result);
    EXPECT_EQ(dlg.GetUseOpenFile(), c.useOpen);
    EXPECT_EQ(name, "A.log");
    EXPECT_EQ(disk, c.diskText);
    EXPECT_EQ(open, c.openText);
}

// Loads are shown with two decimals: 2.5 becomes "2.50" and 1.234 becomes "1.23". Across the three
// cases "none" appears once on each side.
INSTANTIATE_TEST_SUITE_P(
    Cases, AskUseOpenFile,
    testing::Values(
        UseOpenCase{"NoLoadOnDiskUseOpen", 0.0f, 2.5f, "none", "2.50", IDOK, IDOK, TRUE},
        UseOpenCase{"NoLoadOpenDontUse", 3.0f, -1.0f, "3.00", "none", IDC_DONT_USE_OPEN_FILE,
                    IDOK, FALSE},
        UseOpenCase{"Cancel", 1.234f, 5.0f, "1.23", "5.00", IDCANCEL, IDCANCEL, FALSE}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Description line

TEST_F(DataFileDialog, DescriptionTakesFifteenCharactersAndReportsTheChange)
{
    CString shown;
    m_driver.On(IDD_DESCRIPTION_LINE, [&](HWND hDlg) {
        // Sixteen letters, one more than fits: the final P is dropped.
        CDialogDriver::Type(hDlg, IDC_DESCRIPTION_EDIT, "ABCDEFGHIJKLMNOP");
        // Read before OK is pressed, which shows that the edit itself holds the limit and that the
        // text is not cut later on closing.
        shown = CDialogDriver::Text(hDlg, IDC_DESCRIPTION_EDIT);
        CDialogDriver::Click(hDlg, IDOK);
    });
    CDialogDescriptionLine dlg("Kitchen", FALSE);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(shown, "ABCDEFGHIJKLMNO");
    EXPECT_TRUE(dlg.IsChanged());
    EXPECT_EQ(dlg.GetDescription(), "ABCDEFGHIJKLMNO");
}

struct DescriptionCase
{
    const char* name;
    // Selects the caption and the prompt; the rest of the dialog is checked alike for both kinds.
    BOOL combined;
    const char* caption;
    const char* prompt;
};

class DescriptionTexts : public DataFileDialog,
                         public testing::WithParamInterface<DescriptionCase>
{
};

// OK on the text given ends the dialog and reports no change.
TEST_P(DescriptionTexts, FitTheDocumentAndUnchangedIsNoChange)
{
    const DescriptionCase& c = GetParam();
    CString caption, prompt, text;
    m_driver.On(IDD_DESCRIPTION_LINE, [&](HWND hDlg) {
        caption = Caption(hDlg);
        prompt = CDialogDriver::Text(hDlg, IDC_DESCRIPTION_PROMPT);
        text = CDialogDriver::Text(hDlg, IDC_DESCRIPTION_EDIT);
        CDialogDriver::Click(hDlg, IDOK);
    });
    CDialogDescriptionLine dlg("Kitchen", c.combined);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // OK alone does not count as a change. A caller can tell from this flag that there is nothing
    // to store, even though the result is IDOK.
    EXPECT_FALSE(dlg.IsChanged());
    EXPECT_EQ(caption, c.caption);
    EXPECT_EQ(prompt, c.prompt);
    EXPECT_EQ(text, "Kitchen");
    EXPECT_TRUE(m_ui.Shown().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Documents, DescriptionTexts,
    testing::Values(DescriptionCase{"Single", FALSE, "Data File Description Line",
                                    "Enter a description for the data file"},
                    DescriptionCase{"Combined", TRUE, "Description for Combined data file",
                                    "Enter a description for the Combined data file"}),
    [](const auto& info) { return std::string(info.param.name); });

// A blank description is asked about: No goes back to the edit, Yes takes it.
TEST_F(DataFileDialog, BlankDescriptionIsAskedAbout)
{
    bool stayedOpen = false;
    UINT focused = 0;
    // Answers are used up in order: No meets the first click on OK and Yes the second.
    m_ui.Answer(IDNO);
    m_ui.Answer(IDYES);
    m_driver.On(IDD_DESCRIPTION_LINE, [&](HWND hDlg) {
        CDialogDriver::ShowNow(hDlg);
        CDialogDriver::Type(hDlg, IDC_DESCRIPTION_EDIT, "");
        ::SetFocus(::GetDlgItem(hDlg, IDOK));
        // The focus has just been put on OK, so finding it in the edit after this click proves
        // that the dialog moved it there when the answer was No.
        CDialogDriver::Click(hDlg, IDOK);
        stayedOpen = CDialogDriver::StillOpen(hDlg);
        focused = static_cast<UINT>(::GetDlgCtrlID(::GetFocus()));
        // The edit is still blank, so the question comes a second time, and Yes now lets the
        // dialog end.
        CDialogDriver::Click(hDlg, IDOK);
    });
    CDialogDescriptionLine dlg("Kitchen", FALSE);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(focused, UINT{IDC_DESCRIPTION_EDIT});
    EXPECT_TRUE(dlg.IsChanged());
    // An accepted blank counts as a change from "Kitchen", so IsChanged is what separates it from
    // no edit at all.
    EXPECT_EQ(dlg.GetDescription(), "");
    const auto shown = m_ui.Shown();
    ASSERT_EQ(shown.size(), 2u);
    for (const auto& box : shown) {
        EXPECT_EQ(box.text,
                  "Warning: The new File Description is blank!\n\n Do you want a blank "
                  "description?");
        EXPECT_EQ(box.caption, "");    // no application object here to lend its title
        EXPECT_EQ(box.nType, UINT(MB_YESNO | MB_ICONQUESTION));
    }
}

// ---- Connected load and kWh cost

enum class NumberDialog { kW, Cost };

struct NumberCase
{
    const char* name;
    NumberDialog dialog;
    // A value of -1 stands for none set, and the two dialogs open differently on it: the load edit
    // is empty, the cost edit reads "0.00".
    float given;
    const char* opens;     // the edit's text when the dialog opens
    const char* keys;      // typed over it; nullptr leaves it
    float result;
};

// Runs the dialog; returns its result and the value it hands back.
INT_PTR RunNumberDialog(NumberDialog which, float given, float& value)
{
    // The dialog object lives in this function, so its value is copied out before returning. That
    // happens whatever the result, so after Cancel the caller gets whatever the getter then holds.
    if (which == NumberDialog::kW) {
        CDialogKW dlg(given);
        const INT_PTR result = dlg.DoModal();
        value = dlg.GetKW();
        return result;
    }
    CDialogkWhCost dlg(given);
    const INT_PTR result = dlg.DoModal();
    value = dlg.GetCost();
    return result;
}

// Must name the template of the dialog that RunNumberDialog builds for the same value; otherwise
// the handler would wait for a dialog that never opens.
UINT NumberTemplate(NumberDialog which)
{
    return which == NumberDialog::kW ? IDD_KW : IDD_KWH_COST;
}

class NumberEntry : public DataFileDialog, public testing::WithParamInterface<NumberCase>
{
};

TEST_P(NumberEntry, OpensAndReadsTheNumber)
{
    const NumberCase& c = GetParam();
    CString opened;
    m_driver.On(NumberTemplate(c.dialog), [&](HWND hDlg) {
        opened = CDialogDriver::Text(hDlg, IDC_DATA_TEXT);
        if (c.keys != nullptr)
            CDialogDriver::Type(hDlg, IDC_DATA_TEXT, c.keys);
        CDialogDriver::Click(hDlg, IDOK);
    });
    // No case expects -99, so a value that was never written cannot pass for a result.
    float value = -99.0f;
    EXPECT_EQ(RunNumberDialog(c.dialog, c.given, value), IDOK);
    EXPECT_EQ(opened, c.opens);
    EXPECT_FLOAT_EQ(value, c.result);
    EXPECT_TRUE(m_ui.Shown().empty());
}

// Opening texts use the short form of the float, so 0.085f reads "0.085" without the extra digits
// of its binary value. Leading spaces are skipped, spaces alone read as 0, and a minus sign is
// taken as typed: "-2" gives -2 with no message.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberEntry,
    testing::Values(
        NumberCase{"LoadNoneOpensEmptyAndGivesZero", NumberDialog::kW, -1.0f, "", nullptr, 0.0f},
        NumberCase{"CostNoneOpensZeroAndGivesZero", NumberDialog::Cost, -1.0f, "0.00", nullptr,
                   0.0f},
        NumberCase{"LoadShowsShortFloat", NumberDialog::kW, 2.5f, "2.5", nullptr, 2.5f},
        NumberCase{"CostShowsShortFloat", NumberDialog::Cost, 0.085f, "0.085", nullptr, 0.085f},
        NumberCase{"LeadingSpaces", NumberDialog::kW, 1.0f, "1", "  3.5", 3.5f},
        NumberCase{"OnlySpacesIsZero", NumberDialog::Cost, 0.1f, "0.1", "   ", 0.0f},
        NumberCase{"NegativeAsTyped", NumberDialog::Cost, 0.1f, "0.1", "-2", -2.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// Letters are reported once with the framework's message; the dialog keeps them.
TEST_F(DataFileDialog, NumberDialogsReportLettersOnceAndKeepThem)
{
    for (const NumberDialog which : {NumberDialog::kW, NumberDialog::Cost}) {
        SCOPED_TRACE(which == NumberDialog::kW ? "kW" : "cost");
        // A separate recorder for each dialog, so that the count of one message below applies to
        // this pass.
        CScriptedUiServices ui;
        CString kept;
        bool stayedOpen = false;
        m_driver.On(NumberTemplate(which), [&](HWND hDlg) {
            CDialogDriver::ShowNow(hDlg);
            CDialogDriver::Type(hDlg, IDC_DATA_TEXT, "abc");
            // OK is refused and the window stays open with "abc" in it, so the handler has to
            // leave through Cancel.
            CDialogDriver::Click(hDlg, IDOK);
            stayedOpen = CDialogDriver::StillOpen(hDlg);
            kept = CDialogDriver::Text(hDlg, IDC_DATA_TEXT);
            CDialogDriver::Click(hDlg, IDCANCEL);
        });
        float value = 0.0f;
        EXPECT_EQ(RunNumberDialog(which, 1.0f, value), IDCANCEL);
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(kept, "abc");
        const auto shown = ui.Shown();
        // The count also covers the Cancel that follows: leaving with the letters still in the
        // edit raises no second message.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, "Please enter a number.");
        EXPECT_EQ(shown[0].caption, "");
        EXPECT_EQ(shown[0].nType, UINT(MB_OK | MB_ICONEXCLAMATION));
    }
}

} // namespace
