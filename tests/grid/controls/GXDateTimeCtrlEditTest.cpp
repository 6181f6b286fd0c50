#include "grid/controls/GXDateTimeCtrl.h"

#include "grid/engine/GXAbstractGridCutPasteImp.h"
#include "grid/engine/GXAbstractGridFindReplaceImp.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXRange.h"
#include "grid/engine/GXRangeList.h"
#include "grid/engine/GXStyle.h"
#include "platform/core/GlobalMemory.h"
#include "platform/core/OleDateTime.h"
#include "platform/ui/window/Clipboard.h"
#include "platform/ui/window/WinUserConstants.h"
#include "tests/grid/controls/EditVariantFixture.h"
#include "tests/support/HeldKeys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using Attributes = std::vector<std::pair<WORD, const char*>>;

// Puts one text under a clipboard format, replacing what was there.
void PutOnClipboard(UINT format, const char* text)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    const SIZE_T size = std::strlen(text) + 1;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(GlobalLock(block), text, size);
    GlobalUnlock(block);
    SetClipboardData(format, block);
    CloseClipboard();
}

void EmptyTheClipboard()
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
}

// The grid's copy as the cut-and-paste feature would receive it: the ranges asked for and
// what the first cell held at that moment.
class CNotingCutPaste : public CGXAbstractGridCutPasteImp
{
public:
    BOOL CanCopy(CGXGridCore*) override { return TRUE; }
    BOOL Copy(CGXGridCore*) override { return TRUE; }
    BOOL CopyRange(CGXGridCore* pGrid, const CGXRangeList& selList) override
    {
        const CGXRange* range = selList.GetHead();
        m_copied.push_back({range->top, range->left, range->bottom, range->right,
                            std::string(pGrid->GetStoredCellValue(range->top, range->left))});
        return m_bAnswer;
    }
    BOOL CopyTextToClipboard(CGXGridCore*, const CGXRangeList&) override { return TRUE; }
    BOOL CopyStylesToClipboard(CGXGridCore*, const CGXRangeList&, BOOL) override
    {
        return TRUE;
    }
    BOOL CanCut(CGXGridCore*) override { return TRUE; }
    BOOL Cut(CGXGridCore*) override { return TRUE; }
    BOOL CutRange(CGXGridCore*, const CGXRangeList&, BOOL) override { return TRUE; }
    BOOL CanPaste(CGXGridCore*) override { return TRUE; }
    BOOL CanPasteFormat(CGXGridCore*) override { return TRUE; }
    BOOL Paste(CGXGridCore*) override { return TRUE; }
    BOOL PasteCellsDirect(CGXGridCore*, const CGXRange&) override { return TRUE; }
    BOOL PasteClipboardData(CGXGridCore*, const CGXRange&) override { return TRUE; }
    BOOL ConfirmPaste(CGXGridCore*) override { return TRUE; }

    struct Copied
    {
        ROWCOL top, left, bottom, right;
        std::string value;
    };
    std::vector<Copied> m_copied;
    BOOL m_bAnswer = TRUE;
};

class GXDateTimeCtrlEditTest : public grid_test::EditVariantTest
{
protected:
    void TearDown() override
    {
        m_grid.m_pCutPasteImp = nullptr;
        EmptyTheClipboard();
    }

    CGXDateTimeCtrl* DateTime()
    {
        return dynamic_cast<CGXDateTimeCtrl*>(m_grid.GetRegisteredControl(52543));
    }

    // Cell (1, 1) as a date-time cell holding value under the attributes.
    void Put(const char* value, const Attributes& attributes, BOOL bReadOnly = FALSE)
    {
        CGXStyle style;
        style.SetControl(kGXControlDateTime).SetValue(value);
        for (const auto& [id, text] : attributes)
            style.SetUserAttribute(id, text);
        if (bReadOnly)
            style.SetReadOnly(TRUE);
        m_grid.GetParam()->m_bLockReadOnly = FALSE;
        // A copy: attributes of the case before must not linger.
        EXPECT_TRUE(m_grid.SetStyleRange(CGXRange(1, 1), &style, CGXStyle::mergeCopy));
        m_grid.GetParam()->m_bLockReadOnly = TRUE;
    }

    // Cell (1, 1) made current, then its editor active.
    CGXDateTimeCtrl* Editing(const char* value, const Attributes& attributes,
                             BOOL bReadOnly = FALSE)
    {
        EXPECT_TRUE(m_grid.SetCurrentCell(3, 3));
        Put(value, attributes, bReadOnly);
        EXPECT_TRUE(m_grid.SetCurrentCell(1, 1));
        CGXDateTimeCtrl* control = DateTime();
        if (control != nullptr)
            control->SetActive(TRUE);
        return control;
    }

    // An edit as the fields make it: the widget asks, then takes the date-time.
    static void Edit(CGXDateTimeCtrl* control, const COleDateTime& dateTime)
    {
        ASSERT_TRUE(control->OnChangingDateTime(dateTime));
        ASSERT_TRUE(control->SetDateTime(dateTime));
    }

    // What cell (1, 1) holds once the current cell has been left.
    std::string StoredAfterLeaving()
    {
        EXPECT_TRUE(m_grid.SetCurrentCell(3, 3));
        return std::string(m_grid.GetStoredCellValue(1, 1));
    }

    // A stored value read back as a date-time, to compare the locale and number forms alike.
    static std::string AsDate(const std::string& value)
    {
        COleDateTime dateTime;
        if (!CGXDateTimeCtrl::ParseValue(value.c_str(), FALSE, dateTime))
            return "none: " + value;
        return std::string(dateTime.Format("%Y-%m-%d %H:%M:%S"));
    }

    static GX_FR_STATE Search(const char* pszFind, const char* pszReplace = "")
    {
        GX_FR_STATE find;
        find.strFind = pszFind;
        find.strReplace = pszReplace;
        find.PrepareSearchText();
        return find;
    }

    CNotingCutPaste m_cutPaste;
};

// --- copy

TEST_F(GXDateTimeCtrlEditTest, CopyHandsTheOneCellToTheGrid)
{
    m_grid.m_pCutPasteImp = &m_cutPaste;
    CGXDateTimeCtrl* control = Editing("40000", {});
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(control->Copy());
    ASSERT_EQ(m_cutPaste.m_copied.size(), 1u);
    const CNotingCutPaste::Copied& copied = m_cutPaste.m_copied[0];
    EXPECT_EQ(std::vector<ROWCOL>({copied.top, copied.left, copied.bottom, copied.right}),
              std::vector<ROWCOL>({1, 1, 1, 1}));

    // The grid's refusal is the answer.
    m_cutPaste.m_bAnswer = FALSE;
    EXPECT_FALSE(control->Copy());

    // Bound to a cell that is no longer current: nothing to copy.
    m_cutPaste.m_bAnswer = TRUE;
    m_cutPaste.m_copied.clear();
    ASSERT_TRUE(m_grid.SetCurrentCell(3, 3));
    control->Init(1, 1);
    EXPECT_FALSE(control->Copy());
    EXPECT_TRUE(m_cutPaste.m_copied.empty());
}

// The grid copies what the cell holds: a changed date not yet stored must be in the copy.
TEST_F(GXDateTimeCtrlEditTest, CopyStoresAnEditFirst)
{
    m_grid.m_pCutPasteImp = &m_cutPaste;
    CGXDateTimeCtrl* control = Editing("40000", {});
    ASSERT_NE(control, nullptr);
    Edit(control, COleDateTime(2010, 8, 1, 0, 0, 0));
    EXPECT_TRUE(control->Copy());
    ASSERT_EQ(m_cutPaste.m_copied.size(), 1u);
    EXPECT_EQ(AsDate(m_cutPaste.m_copied[0].value), "2010-08-01 00:00:00");
}

// --- paste

struct PasteCase
{
    const char* name;
    BOOL pasteStyles;
    BOOL active;
    BOOL readOnly;
    UINT format;    // 0: nothing on the clipboard
    const char* text;
    bool pasted;
    const char* stored;    // as a date
};

TEST_F(GXDateTimeCtrlEditTest, PasteStoresClipboardTextThroughTheConversion)
{
    const PasteCase cases[] = {
        {"Text", FALSE, TRUE, FALSE, CF_TEXT, "8/1/2010", true, "2010-08-01 00:00:00"},
        {"OemText", FALSE, TRUE, FALSE, CF_OEMTEXT, "8/1/2010", true, "2010-08-01 00:00:00"},
        {"Fields", FALSE, TRUE, FALSE, CF_TEXT, "8 1 2010", true, "2010-08-01 00:00:00"},
        {"NoDateKeepsTheValue", FALSE, TRUE, FALSE, CF_TEXT, "soon", true,
         "2009-07-06 00:00:00"},
        {"NothingThere", FALSE, TRUE, FALSE, 0, "", false, "2009-07-06 00:00:00"},
        {"StylesSwitchOn", TRUE, TRUE, FALSE, CF_TEXT, "8/1/2010", false,
         "2009-07-06 00:00:00"},
        {"Inactive", FALSE, FALSE, FALSE, CF_TEXT, "8/1/2010", false, "2009-07-06 00:00:00"},
        {"ReadOnly", FALSE, TRUE, TRUE, CF_TEXT, "8/1/2010", false, "2009-07-06 00:00:00"},
    };
    for (const PasteCase& c : cases) {
        SCOPED_TRACE(c.name);
        CGXDateTimeCtrl* control = Editing("40000", {}, c.readOnly);
        ASSERT_NE(control, nullptr);
        control->SetActive(c.active);
        m_grid.GetParam()->m_bPasteStyles = c.pasteStyles;
        if (c.format != 0)
            PutOnClipboard(c.format, c.text);
        else
            EmptyTheClipboard();
        EXPECT_EQ(control->Paste(), c.pasted ? TRUE : FALSE);
        EXPECT_EQ(AsDate(StoredAfterLeaving()), c.stored);
    }
}

// Ctrl+V, Ctrl+C and Ctrl+X typed into the editor reach the cell's clipboard operations.
TEST_F(GXDateTimeCtrlEditTest, ClipboardKeysInTheEditor)
{
    m_grid.m_pCutPasteImp = &m_cutPaste;
    m_grid.GetParam()->m_bPasteStyles = FALSE;
    CHeldKeys keys;
    keys.Press(VK_CONTROL);

    CGXDateTimeCtrl* control = Editing("40000", {});
    ASSERT_NE(control, nullptr);
    PutOnClipboard(CF_TEXT, "8/1/2010");
    control->SendMessage(WM_CHAR, 22, 0);
    // Stored at once, and still there after leaving.
    EXPECT_EQ(AsDate(std::string(m_grid.GetStoredCellValue(1, 1))), "2010-08-01 00:00:00");
    EXPECT_EQ(AsDate(StoredAfterLeaving()), "2010-08-01 00:00:00");

    // A read-only cell still copies.
    control = Editing("40000", {}, TRUE);
    control->SendMessage(WM_CHAR, 3, 0);
    ASSERT_EQ(m_cutPaste.m_copied.size(), 1u);
    EXPECT_FALSE(control->GetModify());

    // Cut copies, then empties the cell; the edit does not come back when the cell is left.
    control = Editing("40000", {});
    Edit(control, COleDateTime(2010, 8, 1, 0, 0, 0));
    control->SendMessage(WM_CHAR, 24, 0);
    ASSERT_EQ(m_cutPaste.m_copied.size(), 2u);
    EXPECT_EQ(AsDate(m_cutPaste.m_copied[1].value), "2010-08-01 00:00:00");
    EXPECT_EQ(StoredAfterLeaving(), "");
}

// --- replacing the selection

TEST_F(GXDateTimeCtrlEditTest, ReplaceSelStoresTheTextAndDropsTheEdit)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"7/8/2009", "2009-07-08 00:00:00"},
        {"8 1 2010", "2010-08-01 00:00:00"},
    };
    for (const auto& [text, stored] : cases) {
        SCOPED_TRACE(text);
        CGXDateTimeCtrl* control = Editing("40000", {});
        ASSERT_NE(control, nullptr);
        Edit(control, COleDateTime(2011, 2, 3, 0, 0, 0));
        control->ReplaceSel(text);
        const std::string value = StoredAfterLeaving();
        EXPECT_EQ(*stored == '\0' ? value : AsDate(value), stored);
    }
}

// Text stored into another date-time cell (a paste of several cells) leaves the edit of the
// current one as it is.
TEST_F(GXDateTimeCtrlEditTest, TextForAnotherCellLeavesTheEditAlone)
{
    CGXDateTimeCtrl* control = Editing("40000", {});
    ASSERT_NE(control, nullptr);
    Edit(control, COleDateTime(2011, 2, 3, 0, 0, 0));
    CGXStyle other;
    other.SetControl(kGXControlDateTime);
    ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(2, 2), &other, CGXStyle::mergeOverride));
    ASSERT_TRUE(m_grid.SetCellTextViaControl(2, 2, "8/1/2010", 1, nullptr));
    EXPECT_EQ(AsDate(std::string(m_grid.GetStoredCellValue(2, 2))), "2010-08-01 00:00:00");
    EXPECT_EQ(AsDate(StoredAfterLeaving()), "2011-02-03 00:00:00");
}

// Text the cell cannot read changes nothing, and the edit is kept.
TEST_F(GXDateTimeCtrlEditTest, RefusedReplacementKeepsTheEdit)
{
    CGXDateTimeCtrl* control = Editing("40000", {});
    ASSERT_NE(control, nullptr);
    Edit(control, COleDateTime(2011, 2, 3, 0, 0, 0));
    control->ReplaceSel("2 31 2009");
    EXPECT_TRUE(control->GetModify());
    EXPECT_EQ(AsDate(StoredAfterLeaving()), "2011-02-03 00:00:00");
}

// --- the current text

struct CurrentTextCase
{
    const char* name;
    Attributes attributes;
    BOOL readOnly;
    const char* text;
    const char* shown;    // the editor's date-time afterwards
    bool modified;
};

TEST_F(GXDateTimeCtrlEditTest, SetCurrentTextReadsLocaleTextFieldsOrNumbers)
{
    const CurrentTextCase cases[] = {
        {"LocaleText", {}, FALSE, "8/1/2010", "2010-08-01 00:00:00", true},
        {"FieldsAsTyped", {}, FALSE, "8 1 2010", "2010-08-01 00:00:00", true},
        // The long date's display text is no locale text: its fields are read in order.
        {"LongDateDisplay", {{51038, "2"}}, FALSE, "Sunday, August 01, 2010",
         "2010-08-01 00:00:00", true},
        {"StoredNumber", {}, FALSE, "40391.5", "2010-08-01 12:00:00", true},
        {"NoDate", {}, FALSE, "soon", "2009-07-06 00:00:00", false},
        {"ImpossibleDay", {}, FALSE, "2 31 2009", "2009-07-06 00:00:00", false},
        {"AboveTheMaximum", {{51036, "1/1/2010"}}, FALSE, "8/1/2010", "2009-07-06 00:00:00",
         false},
        {"ReadOnly", {}, TRUE, "8/1/2010", "2009-07-06 00:00:00", false},
    };
    for (const CurrentTextCase& c : cases) {
        SCOPED_TRACE(c.name);
        CGXDateTimeCtrl* control = Editing("40000", c.attributes, c.readOnly);
        ASSERT_NE(control, nullptr);
        control->SetActive(FALSE);
        control->SetCurrentText(c.text);
        EXPECT_EQ(std::string(control->GetDateTime().Format("%Y-%m-%d %H:%M:%S")), c.shown);
        EXPECT_EQ(control->GetModify(), c.modified ? TRUE : FALSE);
        if (c.modified) {
            EXPECT_TRUE(control->IsActive());
            EXPECT_EQ(AsDate(StoredAfterLeaving()), c.shown);
        }
    }
}

// The maximum holds for every range kind but times alone, also when the kind is not set.
TEST_F(GXDateTimeCtrlEditTest, MaximumHoldsWhateverTheRangeKind)
{
    const std::pair<const char*, bool> cases[] = {
        {nullptr, false}, {"", false}, {"3", false}, {"9", false}, {"2", false},
        // Times alone: 00:00 lies between the limits' times of day.
        {"1", true},
    };
    for (const auto& [kind, taken] : cases) {
        SCOPED_TRACE(kind == nullptr ? "absent" : kind);
        Attributes attributes = {{51036, "1/1/2010"}};
        if (kind != nullptr)
            attributes.emplace_back(51037, kind);
        CGXDateTimeCtrl* control = Editing("40000", attributes);
        ASSERT_NE(control, nullptr);
        control->SetCurrentText("8/1/2010");
        EXPECT_EQ(std::string(control->GetDateTime().Format("%Y-%m-%d")),
                  taken ? "2010-08-01" : "2009-07-06");
    }
}

TEST_F(GXDateTimeCtrlEditTest, EmptyCurrentTextEmptiesTheCell)
{
    CGXDateTimeCtrl* control = Editing("40000", {});
    ASSERT_NE(control, nullptr);
    Edit(control, COleDateTime(2011, 2, 3, 0, 0, 0));
    control->SetCurrentText("");
    EXPECT_FALSE(control->IsActive());
    EXPECT_EQ(std::string(m_grid.GetStoredCellValue(1, 1)), "");
    EXPECT_EQ(StoredAfterLeaving(), "");
}

// --- the selected text

TEST_F(GXDateTimeCtrlEditTest, SelectedTextIsTheFocusedField)
{
    struct Case
    {
        const char* name;
        const char* kind;
        int field;    // counted among the fields; -1: editor inactive
        bool ok;
        const char* text;
    };
    // Short date "M/d/yyyy", long date "dddd, MMMM dd, yyyy", time "h:mm:ss tt".
    const Case cases[] = {
        {"Month", "1", 0, true, "7"},
        {"Year", "1", 2, true, "2009"},
        {"DayOfWeek", "2", 0, true, "Monday"},
        {"MonthName", "2", 1, true, "July"},
        {"PaddedDayAsNumber", "2", 2, true, "6"},
        {"AmPm", "0", 3, true, "PM"},
        {"Inactive", "1", -1, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGXDateTimeCtrl* control = Editing("40000.5", {{51038, c.kind}});
        ASSERT_NE(control, nullptr);
        if (c.field < 0) {
            control->SetActive(FALSE);
        } else {
            // Right arrows walk from the first field to the one asked for.
            control->OnStartEditing();
            for (int i = 0; i < c.field; ++i)
                control->SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
        }
        CString text = "unchanged";
        EXPECT_EQ(control->GetSelectedText(text), c.ok ? TRUE : FALSE);
        EXPECT_EQ(std::string(text), c.text);
    }
}

// --- styles stored into the current cell

TEST_F(GXDateTimeCtrlEditTest, StoredValueRebindsAnUneditedCell)
{
    CGXDateTimeCtrl* control = Editing("40000", {});
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(m_grid.SetValueRange(CGXRange(1, 1), "40391"));
    EXPECT_FALSE(control->IsActive());
    EXPECT_FALSE(control->GetModify());
    EXPECT_EQ(AsDate(StoredAfterLeaving()), "2010-08-01 00:00:00");
}

TEST_F(GXDateTimeCtrlEditTest, FormatChangeKeepsTheEditGoing)
{
    CGXDateTimeCtrl* control = Editing("40000.5", {{51038, "1"}});
    ASSERT_NE(control, nullptr);
    Edit(control, COleDateTime(2011, 2, 3, 12, 0, 0));
    CGXStyle style;
    style.SetUserAttribute(51038, "0").SetUserAttribute(51034, "8");
    ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(1, 1), &style, CGXStyle::mergeOverride));
    EXPECT_TRUE(control->IsActive());
    EXPECT_TRUE(control->GetModify());
    int kind = -1;
    control->GetFormatType(kind);
    EXPECT_EQ(kind, CGXBDateTimeCtrl::kFormatTime);
    EXPECT_EQ(control->GetReadOnlyFields(), 8u);
    // The hour is read-only now: the minute, the first field that takes the focus, has it.
    CString text;
    EXPECT_TRUE(control->GetSelectedText(text));
    EXPECT_EQ(std::string(text), "0");
    EXPECT_EQ(AsDate(StoredAfterLeaving()), "2011-02-03 12:00:00");
}

// --- find and replace

// "2009" is found in the year of an inactive cell, which then is edited with the year
// focused; the next search in it finds nothing more and forgets the search.
TEST_F(GXDateTimeCtrlEditTest, FindGoesOnInTheCellItMadeCurrent)
{
    ASSERT_TRUE(m_grid.SetCurrentCell(3, 3));
    Put("40000", {{51038, "1"}});
    CGXDateTimeCtrl* control = DateTime();
    ASSERT_NE(control, nullptr);
    GX_FR_STATE find = Search("2009");
    ASSERT_TRUE(control->FindText(find, 1, 1, TRUE, TRUE));
    ROWCOL row = 0, col = 0;
    ASSERT_TRUE(m_grid.GetCurrentCell(row, col));
    EXPECT_EQ(std::make_pair(row, col), std::make_pair(ROWCOL{1}, ROWCOL{1}));
    EXPECT_TRUE(control->IsActive());
    CString selected;
    EXPECT_TRUE(control->GetSelectedText(selected));
    EXPECT_EQ(std::string(selected), "2009");

    EXPECT_FALSE(control->FindText(find, 1, 1, TRUE, TRUE));
    EXPECT_EQ(control->GetSearchRow(), CGXDateTimeCtrl::kNoMatch);
    EXPECT_EQ(control->GetSearchCol(), CGXDateTimeCtrl::kNoMatch);
}

struct ReplaceCase
{
    const char* name;
    const char* value;
    const char* kind;
    const char* find;
    const char* replace;
    bool replaced;
    const char* stored;    // as a date
};

TEST_F(GXDateTimeCtrlEditTest, ReplaceChangesOneFieldOfAnInactiveCell)
{
    const ReplaceCase cases[] = {
        {"Year", "40000", "1", "2009", "2010", true, "2010-07-06 00:00:00"},
        {"Month", "40000", "1", "7", "12", true, "2009-12-06 00:00:00"},
        {"Day", "40000", "1", "6", "31", true, "2009-07-31 00:00:00"},
        {"MonthNameAnyCase", "40000", "2", "july", "june", true, "2009-06-06 00:00:00"},
        {"AmPm", "40000.5", "0", "PM", "AM", true, "2009-07-06 00:00:00"},
        {"PartOfAFieldIsNoMatch", "40000", "1", "200", "201", false, "2009-07-06 00:00:00"},
        {"ImpossibleDay", "40000", "1", "6", "32", false, "2009-07-06 00:00:00"},
        {"LettersForANumber", "40000.5", "0", "12", "abc", false, "2009-07-06 12:00:00"},
        {"NoSuchListText", "40000.5", "0", "PM", "XM", false, "2009-07-06 12:00:00"},
    };
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_grid.SetCurrentCell(3, 3));
        Put(c.value, {{51038, c.kind}});
        CGXDateTimeCtrl* control = DateTime();
        ASSERT_NE(control, nullptr);
        GX_FR_STATE find = Search(c.find, c.replace);
        EXPECT_EQ(control->ReplaceText(find, 1, 1), c.replaced ? TRUE : FALSE);
        EXPECT_EQ(AsDate(StoredAfterLeaving()), c.stored);
    }
}

// In the cell being edited the fields are searched in turn, and the date-time edited so far
// is the one a field is replaced in.
TEST_F(GXDateTimeCtrlEditTest, ReplaceInTheActiveCellTakesTheFieldsInTurn)
{
    // 7/7/2009: the month and the day both match "7".
    CGXDateTimeCtrl* control = Editing("40001", {{51038, "1"}});
    ASSERT_NE(control, nullptr);
    Edit(control, COleDateTime(2011, 7, 7, 0, 0, 0));
    GX_FR_STATE find = Search("7", "8");
    EXPECT_TRUE(control->ReplaceText(find, 1, 1));
    EXPECT_EQ(AsDate(std::string(m_grid.GetStoredCellValue(1, 1))), "2011-08-07 00:00:00");
    control->Init(1, 1);
    control->SetActive(TRUE);
    EXPECT_TRUE(control->ReplaceText(find, 1, 1));
    EXPECT_EQ(AsDate(std::string(m_grid.GetStoredCellValue(1, 1))), "2011-08-08 00:00:00");
    EXPECT_FALSE(control->ReplaceText(find, 1, 1));
}

TEST_F(GXDateTimeCtrlEditTest, ReplaceLeavesReadOnlyCellsAlone)
{
    ASSERT_TRUE(m_grid.SetCurrentCell(3, 3));
    Put("40000", {{51038, "1"}}, TRUE);
    CGXDateTimeCtrl* control = DateTime();
    ASSERT_NE(control, nullptr);
    GX_FR_STATE find = Search("2009", "2010");
    EXPECT_FALSE(control->ReplaceText(find, 1, 1));
    EXPECT_EQ(std::string(m_grid.GetStoredCellValue(1, 1)), "40000");
    ROWCOL row = 0, col = 0;
    ASSERT_TRUE(m_grid.GetCurrentCell(row, col));
    EXPECT_EQ(row, 3u);
}

} // namespace
