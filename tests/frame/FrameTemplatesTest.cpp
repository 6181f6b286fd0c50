/*
 * Reads dialog templates as data, without opening a window, and checks their styles, captions,
 * control ids and texts. The templates are looked up by id and must be registered beforehand,
 * which the global test environment does before the first test runs.
 */
#include "platform/ui/window/DialogTemplate.h"
#include "platform/ui/window/WinDialog.h"
#include "resources/resource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

const CDialogTemplate* Template(UINT id)
{
    // Callers assert that the result is not null before they read from it.
    return AfxFindDialogTemplate(MAKEINTRESOURCE(id));
}

// Each bar's template is a child window holding only its drop-down lists, the analysis box
// first.
TEST(BarTemplates, HoldOnlyTheirDropDownLists)
{
    const struct
    {
        UINT id;
        // A set, so the ids are compared without regard to order; the place of the first box is
        // checked separately.
        std::set<UINT> boxes;
    } kCases[] = {
        {IDD_BAR_LOGGER, {1002}},
        {IDD_BAR_BUCKET, {1002, 1001}},
        {IDD_BAR_ZOOM, {1002, 1000}},
        {IDD_BAR_BLP, {1002, 1001, 1003, 1004}},
        {IDD_BAR_RATE_SCHEDULE, {1002, 1180}},
        {IDD_BAR_BUCKET_ZOOM, {1002, 1001, 1000}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.id);
        const CDialogTemplate* t = Template(c.id);
        ASSERT_NE(t, nullptr);
        EXPECT_NE(t->style & WS_CHILD, 0u);
        EXPECT_EQ(t->style & WS_CAPTION, 0u);
        std::set<UINT> ids;
        for (const CDialogItemTemplate& item : t->items) {
            EXPECT_STREQ(item.lpszClass, "combobox");
            // The two lowest style bits hold the kind of combo box. CBS_DROPDOWNLIST is 3, so a
            // box the user can type into, CBS_DROPDOWN with 2, fails here.
            EXPECT_EQ(item.style & 0x3u, static_cast<DWORD>(CBS_DROPDOWNLIST));
            ids.insert(item.nID);
        }
        EXPECT_EQ(ids, c.boxes);
        // Stops the test before front() is called on an empty list.
        ASSERT_FALSE(t->items.empty());
        EXPECT_EQ(t->items.front().nID, 1002u);
    }
}

// PC Setup: its caption and the texts of the controls the user reads.
TEST(PCSetupTemplate, HasItsCaptionButtonsAndGroups)
{
    const CDialogTemplate* t = Template(IDD_PC_SETUP);
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->lpszCaption, "PC Setup");
    const struct
    {
        UINT id;
        const char* text;
    } kTexts[] = {
        {IDOK, "&Save Changes"},
        {IDCANCEL, "&Cancel"},
        {IDC_PCS_BROWSE, "&Browse..."},
        {IDC_PCS_USB_LOGGER, "USB Logger"},
        {IDC_PCS_SERIAL_LOGGER, "Serial Logger"},
    };
    for (const auto& c : kTexts) {
        SCOPED_TRACE(c.id);
        const CDialogItemTemplate* found = nullptr;
        for (const CDialogItemTemplate& item : t->items)
            found = item.nID == c.id ? &item : found;
        ASSERT_NE(found, nullptr);
        EXPECT_STREQ(found->lpszText, c.text);
    }
    std::set<std::string> labels;
    for (const CDialogItemTemplate& item : t->items) {
        // Labels share the id IDC_STATIC and can be told apart by text alone. A null text is
        // skipped because a std::string cannot be built from it.
        if (item.nID == IDC_STATIC && item.lpszText != nullptr)
            labels.insert(item.lpszText);
    }
    // Leading and trailing blanks are part of a label and must match.
    for (const char* label :
         {"&Data Files Saved To:", "Comm Port:", " Default Logger Connection Type ",
          "Default Data View", "Analysis", "Default Display", "Time Series", "On-Time Graph",
          "Load Profile", "Load Profile Data"}) {
        SCOPED_TRACE(label);
        EXPECT_EQ(labels.count(label), 1u);
    }
}

} // namespace
