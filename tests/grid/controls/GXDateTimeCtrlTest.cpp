/*
 * Checks the date-time cell control in a live grid: how stored text becomes the editor's
 * date-time, how typed text becomes a stored number, and how keys, searches and read-only cells
 * act on it. Tests that need the editor bound to a cell go through Current, which leaves cell (1,
 * 1), rewrites its style and enters it again; others hand a style straight to the control. The
 * grid keeps one control object per id, so its state carries over from one table row to the next
 * unless the cell is entered anew. Values are day numbers counted from 1899-12-30 with the time as
 * the fraction: 40000 is July 6, 2009, and 40000.5 is noon that day. Texts are expected month
 * first.
 */
#include "grid/controls/GXDateTimeCtrl.h"

#include "grid/engine/GXAbstractGridFindReplaceImp.h"
#include "grid/engine/GXControlFactory.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXStyle.h"
#include "grid/engine/GXStylesMap.h"
#include "grid/widgets/GXCaptiveDateTimeCtrl.h"
#include "platform/core/OleDateTime.h"
#include "platform/ui/window/WinUserConstants.h"
#include "tests/grid/controls/EditVariantFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Attributes = std::vector<std::pair<WORD, const char*>>;

class GXDateTimeCtrlTest : public grid_test::EditVariantTest
{
protected:
    // The cast gives null when the id is unregistered or belongs to another kind of control, so
    // callers assert on the result before using it.
    CGXDateTimeCtrl* DateTime(WORD nId = 52543)
    {
        return dynamic_cast<CGXDateTimeCtrl*>(m_grid.GetRegisteredControl(nId));
    }

    // Cell (1, 1) as a date-time cell holding value under the attributes, made current.
    CGXDateTimeCtrl* Current(const char* value, const Attributes& attributes, WORD nId = 52543)
    {
        // In a loop, (1, 1) is still current from the row before. Leaving it first lets any
        // pending edit be stored before the style is replaced, and makes the later move a real
        // change of cell that binds the control to the new style.
        EXPECT_TRUE(m_grid.SetCurrentCell(3, 3));
        CGXStyle style;
        style.SetControl(nId).SetValue(value);
        for (const auto& [id, text] : attributes)
            style.SetUserAttribute(id, text);
        // A copy: attributes of the case before must not linger.
        EXPECT_TRUE(m_grid.SetStyleRange(CGXRange(1, 1), &style, CGXStyle::mergeCopy));
        EXPECT_TRUE(m_grid.SetCurrentCell(1, 1));
        // The editor is bound but not activated here; tests that need it active call SetActive
        // themselves.
        return DateTime(nId);
    }

    static std::string Ymdhms(const COleDateTime& dt)
    {
        return std::string(dt.Format("%Y-%m-%d %H:%M:%S"));
    }

    static std::string Today()
    {
        const COleDateTime now = COleDateTime::GetCurrentTime();
        return std::string(COleDateTime(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0)
                               .Format("%Y-%m-%d %H:%M:%S"));
    }
};

TEST_F(GXDateTimeCtrlTest, FactoryMakesTheControlWithItsWindows)
{
    for (WORD id : {WORD{52543}, WORD{52544}}) {
        SCOPED_TRACE(id);
        CGXDateTimeCtrl* control = DateTime(id);
        ASSERT_NE(control, nullptr);
        EXPECT_NE(control->GetSafeHwnd(), nullptr);
        ASSERT_NE(control->GetFormatter(), nullptr);
        EXPECT_NE(control->GetFormatter()->GetSafeHwnd(), nullptr);
        EXPECT_EQ(control->GetDlgCtrlID(), id);
        // The formatter window takes the id after its control's, so the formatter of 52543 carries
        // 52544, the very number under which the second control is registered.
        EXPECT_EQ(control->GetFormatter()->GetDlgCtrlID(), id + 1);
        // Only the two lowest style bits are compared: both are set for 52543, while 52544 has
        // just the upper one.
        const DWORD buttons = control->GetStyle() & 3;
        EXPECT_EQ(buttons, id == 52543 ? 3u : 2u);
        EXPECT_TRUE(control->GetValueForm());
    }
}

struct ValueCase
{
    const char* name;
    const char* value;
    Attributes attributes;
    std::string expected;    // "today": today at midnight
};

// The stored text becomes the editor's date-time by the number-only flag and the format kind.
TEST_F(GXDateTimeCtrlTest, StoredValueRules)
{
    // With 52571 set to "1" the value is read as a number only; otherwise locale text is accepted
    // too. An empty or zero value becomes today for the date kinds shown, but in the time kind,
    // 51038 "0", empty or unreadable text becomes day number 0, which is 1899-12-30 at midnight.
    const ValueCase cases[] = {
        {"NumberOnlyNumber", "40000.5", {{52571, "1"}}, "2009-07-06 12:00:00"},
        {"PlainNumber", "40000.5", {}, "2009-07-06 12:00:00"},
        {"LocaleText", "7/6/2009 12:00 PM", {}, "2009-07-06 12:00:00"},
        {"NumberOnlyRefusesText", "7/6/2009", {{52571, "1"}}, "2009-07-07 00:00:00"},
        {"EmptyDateIsToday", "", {{51038, "1"}}, "today"},
        {"ZeroDateIsToday", "0", {}, "today"},
        {"EmptyTimeIsEpoch", "", {{51038, "0"}}, "1899-12-30 00:00:00"},
        {"GarbageTimeIsEpoch", "xyz", {{51038, "0"}}, "1899-12-30 00:00:00"},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.name);
        CGXDateTimeCtrl* control = Current(c.value, c.attributes);
        ASSERT_NE(control, nullptr);
        const std::string expected = c.expected == "today" ? Today() : c.expected;
        // "7/6/2009" read as a number is 7: 1900-01-06; the number-only flag must not parse.
        if (std::string(c.name) == "NumberOnlyRefusesText")
            EXPECT_EQ(Ymdhms(control->GetDateTime()), "1900-01-06 00:00:00");
        else
            EXPECT_EQ(Ymdhms(control->GetDateTime()), expected);
    }
}

struct AttributeCase
{
    const char* name;
    Attributes attributes;
    int kind;
    int digits;
};

TEST_F(GXDateTimeCtrlTest, AttributesAreClamped)
{
    // The kind in 51038 is capped at 4, so "7" acts as short date with time. The digits in 52572
    // are held between 13 and 15: "20" gives 15, "5" gives 13, and an absent attribute gives 13 as
    // well.
    const AttributeCase cases[] = {
        {"Defaults", {}, CGXBDateTimeCtrl::kFormatShortDate, 13},
        {"KindAboveFourIsFour", {{51038, "7"}}, CGXBDateTimeCtrl::kFormatShortDateTime, 13},
        {"BothFormatsEmptyIsShortDate", {{51038, ""}, {51039, ""}},
         CGXBDateTimeCtrl::kFormatShortDate, 13},
        {"DigitsAboveFifteen", {{52572, "20"}}, CGXBDateTimeCtrl::kFormatShortDate, 15},
        {"DigitsBelowThirteen", {{52572, "5"}}, CGXBDateTimeCtrl::kFormatShortDate, 13},
        {"TimeKind", {{51038, "0"}}, CGXBDateTimeCtrl::kFormatTime, 13},
    };
    for (const AttributeCase& c : cases) {
        SCOPED_TRACE(c.name);
        CGXDateTimeCtrl* control = Current("40000", c.attributes);
        ASSERT_NE(control, nullptr);
        int kind = -1;
        control->GetFormatType(kind);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(control->GetSignificantDigits(), c.digits);
    }
}

TEST_F(GXDateTimeCtrlTest, EmptyRangeAllowsTheWholeCalendar)
{
    // Without limit attributes the range falls back to the first and last day COleDateTime can
    // represent. The upper limit is midnight at the start of the last day, not its final second.
    CGXDateTimeCtrl* control = Current("40000", {});
    ASSERT_NE(control, nullptr);
    COleDateTime minimum, maximum;
    control->GetRange(minimum, maximum);
    EXPECT_EQ(Ymdhms(minimum), "0100-01-01 00:00:00");
    EXPECT_EQ(Ymdhms(maximum), "9999-12-31 00:00:00");
}

struct TextCase
{
    const char* name;
    const char* value;
    const char* kind;
    bool ok;
    const char* text;
};

TEST_F(GXDateTimeCtrlTest, ControlTextShowsTheFields)
{
    // The kind decides which part is shown: 40000.5 reads as the date alone under "1" and as noon
    // alone under "0". An empty value yields no text here, although an editor bound to such a cell
    // would start at today.
    const TextCase cases[] = {
        {"ShortDate", "40000.5", "1", true, "7/6/2009"},
        {"Time", "40000.5", "0", true, "12:00:00 PM"},
        {"LocaleTextInput", "7/6/2009 12:00 PM", "1", true, "7/6/2009"},
        {"Empty", "", "1", false, ""},
        {"Garbage", "abc", "1", false, ""},
    };
    CGXDateTimeCtrl* control = DateTime();
    ASSERT_NE(control, nullptr);
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        CGXStyle style;
        style.SetControl(kGXControlDateTime).SetValue(c.value).SetUserAttribute(51038, c.kind);
        // The text starts out filled so that the failing rows prove the call clears it rather than
        // leaving the old content behind.
        CString text = "unchanged";
        EXPECT_EQ(control->GetControlText(text, 1, 1, nullptr, style), c.ok ? TRUE : FALSE);
        EXPECT_EQ(std::string(text), c.text);
    }
}

struct ConvertCase
{
    const char* name;
    const char* text;
    const char* digits;    // nullptr: not set
    bool ok;
    const char* stored;
};

TEST_F(GXDateTimeCtrlTest, TypedTextBecomesTheValueNumber)
{
    // Text that is no locale date is split into parts, which fill the format's fields in order: "7
    // 6 2009" gives month 7, day 6, year 2009, hence 40000. The time survives although kind "1"
    // does not show it, so noon is stored as .5. Empty text succeeds and stays empty, whereas a
    // failed conversion returns the text exactly as typed.
    const ConvertCase cases[] = {
        {"LocaleText", "7/6/2009 12:00 PM", nullptr, true, "40000.5"},
        {"Empty", "", nullptr, true, ""},
        {"FieldByField", "7 6 2009", nullptr, true, "40000"},
        {"CommaSeparated", "7,6,2009", nullptr, true, "40000"},
        {"ImpossibleDay", "2 31 2009", nullptr, false, "2 31 2009"},
        {"OnlySeparators", " , ", nullptr, false, " , "},
        {"FifteenDigits", "7/6/2009 8:00 AM", "20", true, "40000.3333333333"},
    };
    CGXDateTimeCtrl* control = DateTime();
    ASSERT_NE(control, nullptr);
    for (const ConvertCase& c : cases) {
        SCOPED_TRACE(c.name);
        CGXStyle style;
        style.SetControl(kGXControlDateTime).SetUserAttribute(51038, "1");
        if (c.digits != nullptr)
            style.SetUserAttribute(52572, c.digits);
        CString text = c.text;
        EXPECT_EQ(control->ConvertControlTextToValue(text, 1, 1, &style), c.ok ? TRUE : FALSE);
        // 8:00 AM is a third of a day, so its decimals never end. The "20" is held to 15
        // significant digits: five before the point and ten after, which with the point make the
        // 16 characters compared. Anything beyond them is left open.
        if (std::string(c.name) == "FifteenDigits")
            EXPECT_EQ(std::string(text).substr(0, 16), c.stored);
        else
            EXPECT_EQ(std::string(text), c.stored);
    }
}

TEST_F(GXDateTimeCtrlTest, SplitTextEndsPartsAtSeparatorsBlanksAndLineEnds)
{
    CGXDateTimeCtrl* control = DateTime();
    ASSERT_NE(control, nullptr);
    // A run of separators counts as one, so "\r\n" or a double blank yields no empty part, and
    // leading or trailing blanks add nothing. The result is FALSE exactly when no part was found.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"7,6 2009", {"7", "6", "2009"}},
        {"7\r\n6\r8\n9", {"7", "6", "8", "9"}},
        {"  a  b  ", {"a", "b"}},
        {"", {}},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        CStringArray parts;
        EXPECT_EQ(control->SplitText(text, parts), expected.empty() ? FALSE : TRUE);
        std::vector<std::string> got;
        for (int i = 0; i < parts.GetSize(); ++i)
            got.emplace_back(parts[i]);
        EXPECT_EQ(got, expected);
    }
}

TEST_F(GXDateTimeCtrlTest, SortKeyIsTheDateNumber)
{
    CGXDateTimeCtrl* control = DateTime();
    ASSERT_NE(control, nullptr);
    // A readable date becomes its number with six fixed decimals, fine enough to tell seconds
    // apart, since one step is 0.0864 seconds. Unreadable text is its own key, and an empty value
    // stays empty instead of turning into today.
    const std::pair<const char*, const char*> cases[] = {
        {"7/6/2009 12:00 PM", "40000.500000"},
        {"not a date", "not a date"},
        {"", ""},
    };
    for (const auto& [value, key] : cases) {
        SCOPED_TRACE(value);
        CGXStyle style;
        style.SetControl(kGXControlDateTime).SetValue(value);
        CString out;
        control->GetSortKey(1, 1, 0, style, out);
        EXPECT_EQ(std::string(out), key);
    }
}

// An edited value is stored in the locale form when the cell is left; an unedited one stays.
TEST_F(GXDateTimeCtrlTest, EditedValueIsStoredWhenTheCellIsLeft)
{
    CGXDateTimeCtrl* control = Current("40000.5", {{51038, "4"}});
    ASSERT_NE(control, nullptr);
    // Leaving without an edit must not rewrite the value: it stays "40000.5" rather than being
    // converted to locale text.
    ASSERT_TRUE(m_grid.SetCurrentCell(3, 3));
    EXPECT_EQ(std::string(m_grid.GetCellValue(1, 1)), "40000.5");

    control = Current("40000.5", {{51038, "4"}});
    ASSERT_TRUE(control->SetDateTime(COleDateTime(2010, 1, 2, 3, 4, 5)));
    // The widget asks before changing; the cell then counts as modified.
    EXPECT_TRUE(control->OnChangingDateTime(COleDateTime(2010, 1, 2, 3, 4, 5)));
    ASSERT_TRUE(m_grid.SetCurrentCell(3, 3));
    COleDateTime stored;
    // Parsing the stored text back compares the moment itself, so the test does not depend on how
    // the locale writes it.
    ASSERT_TRUE(stored.ParseDateTime(m_grid.GetCellValue(1, 1)));
    EXPECT_EQ(Ymdhms(stored), "2010-01-02 03:04:05");
}

TEST_F(GXDateTimeCtrlTest, ReadOnlyCellRefusesChanges)
{
    CGXDateTimeCtrl* control = Current("40000.5", {});
    ASSERT_NE(control, nullptr);
    CGXStyle readOnly;
    readOnly.SetReadOnly(TRUE);
    m_grid.GetParam()->m_bLockReadOnly = FALSE;
    // The cell is left before the style is stored and entered again afterwards, so the control
    // binds to the read-only state. The merge lays only that attribute over the cell; its control
    // and value remain.
    ASSERT_TRUE(m_grid.SetCurrentCell(3, 3));
    ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(1, 1), &readOnly, CGXStyle::mergeOverride));
    // The lock is off only while the style is written. It has to be on again before the check,
    // which relies on read-only being enforced.
    m_grid.GetParam()->m_bLockReadOnly = TRUE;
    ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
    EXPECT_FALSE(control->OnChangingDateTime(COleDateTime(2010, 1, 2, 0, 0, 0)));
    EXPECT_FALSE(control->GetModify());
}

TEST_F(GXDateTimeCtrlTest, DeleteEmptiesTheCell)
{
    CGXDateTimeCtrl* control = Current("40000.5", {});
    ASSERT_NE(control, nullptr);
    m_grid.GetParam()->m_bPasteStyles = FALSE;
    // The key goes to the bound control without activating its editor first. The value is read
    // while the cell is still current, so Delete has to store at once and not wait for the cell to
    // be left.
    EXPECT_TRUE(control->OnKeyDown(VK_DELETE, 1, 0));
    EXPECT_EQ(std::string(m_grid.GetCellValue(1, 1)), "");
}

TEST_F(GXDateTimeCtrlTest, PasteRefusedWhileStylesArePasted)
{
    CGXDateTimeCtrl* control = Current("40000.5", {});
    ASSERT_NE(control, nullptr);
    // An inactive editor refuses to paste as well, so it is activated to rule that reason out.
    control->SetActive(TRUE);
    m_grid.GetParam()->m_bPasteStyles = TRUE;
    EXPECT_FALSE(control->CanPaste());
}

TEST_F(GXDateTimeCtrlTest, UserAttributesRegisterTheirEditors)
{
    CGXStylesMap map;
    CGXControlFactory factory;
    factory.RegisterAllUserAttributes(&map);
    // 0: registered without an editing style.
    const std::pair<WORD, WORD> expected[] = {
        {51034, 52542}, {51035, 0}, {51036, 0}, {51037, 52541}, {51038, 52541},
        {51039, 0},     {51044, 52523}, {52571, 0}, {52572, 0},
    };
    for (const auto& [id, control] : expected) {
        SCOPED_TRACE(id);
        CGXUserAttributeInfo* info = nullptr;
        // A failed lookup ends the test here, before the null pointer could be read below.
        ASSERT_TRUE(map.GetUserAttributeInfoMap().Lookup(id, info));
        if (control == 0)
            EXPECT_EQ(info->m_pStyle, nullptr);
        else {
            ASSERT_NE(info->m_pStyle, nullptr);
            EXPECT_EQ(info->m_pStyle->GetControl(), control);
        }
    }
}

// The search looks at the fields, not at the text: "2009" is the year, "6" the day. An empty
// search text matches the first field.
TEST_F(GXDateTimeCtrlTest, FindLooksAtFieldsOfInactiveCells)
{
    CGXDateTimeCtrl* control = DateTime();
    ASSERT_NE(control, nullptr);
    CGXStyle style;
    style.SetControl(kGXControlDateTime).SetValue("40000").SetUserAttribute(51038, "1");
    // July 6, 2009 has the fields 7, 6 and 2009, and the search text must equal a whole field:
    // "200" is only part of the year and does not match.
    const std::pair<const char*, bool> cases[] = {
        {"2009", true}, {"6", true}, {"7", true}, {"200", false}, {"8", false}, {"", true}};
    for (const auto& [text, found] : cases) {
        SCOPED_TRACE(text);
        GX_FR_STATE find;
        find.strFind = text;
        // This has to follow the assignment of strFind, because it prepares the search from that
        // text.
        find.PrepareSearchText();
        // The style travels with the search, so cell (2, 2) need not hold the date itself.
        find.pStyle = &style;
        EXPECT_EQ(control->FindText(find, 2, 2, FALSE, FALSE), found ? TRUE : FALSE);
    }
}

TEST_F(GXDateTimeCtrlTest, FindInTheActiveCellEndsAfterItsLastMatch)
{
    CGXDateTimeCtrl* control = Current("40000", {{51038, "1"}});
    ASSERT_NE(control, nullptr);
    control->SetActive(TRUE);
    GX_FR_STATE find;
    find.strFind = "2009";
    find.PrepareSearchText();
    EXPECT_TRUE(control->FindText(find, 1, 1, TRUE, FALSE));
    EXPECT_EQ(control->GetSearchRow(), 1u);
    // The same text is searched again in the same cell. The search goes on behind the year, which
    // is the last field, so it fails and resets the remembered row and column to kNoMatch instead
    // of finding the year a second time.
    EXPECT_FALSE(control->FindText(find, 1, 1, TRUE, FALSE));
    EXPECT_EQ(control->GetSearchRow(), CGXDateTimeCtrl::kNoMatch);
    EXPECT_EQ(control->GetSearchCol(), CGXDateTimeCtrl::kNoMatch);
}

// A typed character starts editing at the first field; a read-only cell stays as it is.
TEST_F(GXDateTimeCtrlTest, TypingActivatesUnlessReadOnly)
{
    CGXDateTimeCtrl* control = Current("40000", {{51038, "1"}});
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(control->OnCharString("5", 1, 0));
    EXPECT_TRUE(control->IsActive());

    // Leaving the cell ends the editing begun above, so the last check can tell whether the second
    // character activated the editor again.
    ASSERT_TRUE(m_grid.SetCurrentCell(3, 3));
    CGXStyle readOnly;
    readOnly.SetReadOnly(TRUE);
    m_grid.GetParam()->m_bLockReadOnly = FALSE;
    ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(1, 1), &readOnly, CGXStyle::mergeOverride));
    m_grid.GetParam()->m_bLockReadOnly = TRUE;
    ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
    EXPECT_FALSE(control->OnCharString("5", 1, 0));
    EXPECT_FALSE(control->IsActive());
}

TEST_F(GXDateTimeCtrlTest, EditorKeys)
{
    CGXDateTimeCtrl* control = Current("40000", {{51038, "1"}});
    ASSERT_NE(control, nullptr);
    m_grid.GetParam()->m_bPasteStyles = FALSE;
    control->SetActive(TRUE);
    // Backspace neither changes a field nor marks the cell as modified.
    control->SendMessage(WM_CHAR, VK_BACK, 0);
    EXPECT_FALSE(control->GetModify());
    EXPECT_EQ(std::string(control->GetDateTime().Format("%Y-%m-%d")), "2009-07-06");

    // Delete sent to the active editor's window empties the whole cell, not just the focused
    // field, and ends the editing. The empty value is stored at once, before the cell is left.
    control->SendMessage(WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_FALSE(control->IsActive());
    EXPECT_EQ(std::string(m_grid.GetCellValue(1, 1)), "");
}

} // namespace
