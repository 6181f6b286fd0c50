/*
 * Inspects the registered dialog templates as plain data, without creating a window. A template is
 * looked up by id, its items are searched by control id or walked in order, and captions, classes,
 * sizes and style bits are compared. A mismatch here points to the resources and not to the dialog
 * classes that use them. Both lookups can return null, so the tests assert on the pointer before
 * they read through it.
 */
#include "platform/ui/controls/CommCtrl.h"
#include "platform/ui/window/DialogTemplate.h"
#include "resources/resource.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The template id is a number, and MAKEINTRESOURCE packs it into the pointer-sized name that the
// lookup takes.
const CDialogTemplate* Template(UINT id)
{
    return AfxFindDialogTemplate(MAKEINTRESOURCE(id));
}

// Returns the first item with the id, or null. The loop runs by reference, so the pointer leads to
// the template's own item and stays good as long as the template does.
const CDialogItemTemplate* Item(const CDialogTemplate& t, UINT id)
{
    for (const CDialogItemTemplate& item : t.items) {
        if (item.nID == id)
            return &item;
    }
    return nullptr;
}

struct CaptionCase
{
    UINT id;
    const char* caption;
};

// Every data-file dialog is registered under its id with its caption.
TEST(DataFileTemplates, AreRegisteredWithTheirCaptions)
{
    // The id and not the caption identifies a dialog: both extract dialogs share one caption.
    // Texts are compared exactly, down to the double space in "Range of  Data for the Combine".
    const CaptionCase cases[] = {
        {IDD_KW, "Connected Load kW"},
        {IDD_DESCRIPTION_LINE, "Data File Description Line"},
        {IDD_EXTRACT_BY_DATE, "Extract a Range of Data"},
        {IDD_EXTRACT_BY_RECORD, "Extract a Range of Data"},
        {IDD_ASK_SAVE_CHANGED_DATA, "Data has changed"},
        {IDD_AGGREGATION_PROGRESS, "Combine Data Files"},
        {IDD_AGGREGATION_DUPLICATE, "Duplicate File Detected"},
        {IDD_AGGREGATION_ASK_CREATE, "No File Combine Is Available"},
        {IDD_AGGREGATION_RANGE, "Range of  Data for the Combine"},
        {IDD_ASK_REMOVE_FROM_AGGREGATION, "Remove From Combined Data File"},
        {IDD_ASK_DELETE_DATA_FILE, "Delete Data File"},
        {IDD_REMOVE_FROM_AGGREGATION, "Remove Data Files"},
        {IDD_ASK_USE_OPEN_FILE, "Connected Load kW Not Defined"},
        {IDD_AGGREGATION_NO_KW, "No Connected Load kW Defined"},
        {IDD_AGGREGATION_BAD_FILE, "Errors in Data File"},
        {IDD_KWH_COST, "kWh Cost"},
    };
    for (const CaptionCase& c : cases) {
        SCOPED_TRACE(c.id);
        const CDialogTemplate* t = Template(c.id);
        // The ASSERT ends the whole test at the first unregistered id, while a wrong caption is
        // reported and the loop goes on.
        ASSERT_NE(t, nullptr);
        EXPECT_STREQ(t->lpszCaption, c.caption);
        // OK and Cancel end every one of them.
        EXPECT_NE(Item(*t, IDOK), nullptr);
        EXPECT_NE(Item(*t, IDCANCEL), nullptr);
    }
}

// The four choices of the errors and no-load dialogs are two-line buttons 105 x 22 units,
// the default one (leaving the file out) first in the tab order.
TEST(DataFileTemplates, ChoiceButtonsAreMultiLine)
{
    struct Case
    {
        UINT dialog;
        UINT buttons[4];
        UINT defaultButton;
    };
    // The default button is not tied to IDOK: in the errors dialog it is IDC_AGG_EXCLUDE_FILE, in
    // the no-load dialog it is IDOK itself.
    const Case cases[] = {
        {IDD_AGGREGATION_BAD_FILE,
         {IDOK, IDC_AGG_EXCLUDE_FILE, IDC_AGG_VIEW_ERRORS, IDCANCEL},
         IDC_AGG_EXCLUDE_FILE},
        {IDD_AGGREGATION_NO_KW, {IDC_AGG_SET_LOAD, IDOK, IDC_AGG_NO_LOAD, IDCANCEL}, IDOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        const CDialogTemplate* t = Template(c.dialog);
        ASSERT_NE(t, nullptr);
        for (const UINT id : c.buttons) {
            SCOPED_TRACE(id);
            const CDialogItemTemplate* b = Item(*t, id);
            ASSERT_NE(b, nullptr);
            EXPECT_STREQ(b->lpszClass, "button");
            EXPECT_EQ(b->cx, 105);
            EXPECT_EQ(b->cy, 22);
            EXPECT_NE(b->style & BS_MULTILINE, 0u);
            // The kind of a button is a number in the low style bits, not a flag, so it is masked
            // out before comparing. The equality works both ways: the expected button must be the
            // default and the other three must not be.
            EXPECT_EQ((b->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON, id == c.defaultButton);
        }
        // Tab order follows the order of the items in the template, so the first button with
        // WS_TABSTOP is the first one Tab can reach. The class name is compared as a string
        // because it is a plain char pointer.
        const CDialogItemTemplate* firstButton = nullptr;
        for (const CDialogItemTemplate& item : t->items) {
            if (std::string(item.lpszClass) == "button" && (item.style & WS_TABSTOP) != 0) {
                firstButton = &item;
                break;
            }
        }
        ASSERT_NE(firstButton, nullptr);
        EXPECT_EQ(firstButton->nID, c.defaultButton);
    }
}

TEST(DataFileTemplates, ControlsHaveTheKindsTheDialogsRelyOn)
{
    const CDialogTemplate* remove = Template(IDD_REMOVE_FROM_AGGREGATION);
    ASSERT_NE(remove, nullptr);
    const CDialogItemTemplate* list = Item(*remove, IDC_MEMBER_LIST);
    ASSERT_NE(list, nullptr);
    EXPECT_STREQ(list->lpszClass, "listbox");
    // Several members can be picked for removal at once.
    EXPECT_NE(list->style & LBS_MULTIPLESEL, 0u);
    EXPECT_EQ(list->style & LBS_SORT, 0u);    // members stay in their order

    const CDialogTemplate* save = Template(IDD_ASK_SAVE_CHANGED_DATA);
    ASSERT_NE(save, nullptr);
    // No button in this dialog may have the default kind. The id is streamed into the message
    // because a failure would otherwise not tell which button it was.
    for (const CDialogItemTemplate& item : save->items) {
        if (std::string(item.lpszClass) == "button") {
            EXPECT_NE(item.style & BS_TYPEMASK, DWORD{BS_DEFPUSHBUTTON}) << item.nID;
        }
    }

    const CDialogTemplate* byDate = Template(IDD_EXTRACT_BY_DATE);
    ASSERT_NE(byDate, nullptr);
    for (const UINT spin : {IDC_START_DATE_SPIN, IDC_END_DATE_SPIN, IDC_START_TIME_SPIN,
                            IDC_END_TIME_SPIN}) {
        SCOPED_TRACE(spin);
        const CDialogItemTemplate* s = Item(*byDate, spin);
        ASSERT_NE(s, nullptr);
        EXPECT_STREQ(s->lpszClass, UPDOWN_CLASS);
        // All four bits must be set, and further style bits are allowed. UDS_SETBUDDYINT writes
        // the position into the neighbouring edit, UDS_WRAP runs on from one end of the range to
        // the other, and UDS_NOTHOUSANDS keeps a year as 2015 instead of 2,015.
        const DWORD wanted = UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_WRAP | UDS_NOTHOUSANDS;
        EXPECT_EQ(s->style & wanted, wanted);
    }
    for (const UINT field : {IDC_START_MONTH, IDC_START_DAY, IDC_START_YEAR, IDC_END_HOUR,
                             IDC_END_MINUTE, IDC_END_SECOND}) {
        SCOPED_TRACE(field);
        const CDialogItemTemplate* f = Item(*byDate, field);
        ASSERT_NE(f, nullptr);
        // WS_BORDER is in the mask but not in the expected value, so the fields must have no
        // border, while right alignment and digits-only input are both required.
        EXPECT_EQ(f->style & (WS_BORDER | ES_RIGHT | ES_NUMBER), DWORD{ES_RIGHT | ES_NUMBER});
    }
}

} // namespace
