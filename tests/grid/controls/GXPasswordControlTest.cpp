/*
 * Tests the password cell from three sides: the text shown in the grid, the text held by the open
 * editor and what reaches the clipboard. Each test starts with "abc" in cell (1, 1). The editor
 * tests select all of it, send window messages to the control and then move to cell (3, 3), which
 * ends the edit and stores the text.
 */
#include "grid/controls/GXPasswordControl.h"

#include "platform/core/GlobalMemory.h"
#include "platform/ui/window/Clipboard.h"
#include "tests/grid/controls/EditVariantFixture.h"
#include "tests/support/HeldKeys.h"

#include <cstring>
#include <string>

using grid_test::EditVariantTest;

namespace {

class GXPasswordControlTest : public EditVariantTest
{
protected:
    void SetUp() override
    {
        EditVariantTest::SetUp();
        CGXStyle style;
        style.SetControl(kGXControlPassword).SetValue("abc");
        Style(1, 1, style);
    }

    CGXPasswordControl* Password()
    {
        // The control is reached through its window, and the dynamic_cast gives null if the id is
        // served by another class.
        return dynamic_cast<CGXPasswordControl*>(
            static_cast<CWnd*>(m_grid.GetRegisteredControl(52537)->GetWndPtr()));
    }

    // Makes (1, 1) current and opens its editor with the whole text selected.
    void EditWithAllSelected()
    {
        ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
        CGXPasswordControl* password = Password();
        ASSERT_TRUE(password->OnKeyDown(VK_HOME, 1, 0));
        PaintCell(1, 1);
        ASSERT_TRUE(password->IsWindowVisible());
        // 0 to -1 selects everything, so typing replaces the old text and a copy or cut has
        // something to take.
        password->CEdit::SetSel(0, -1);
    }

    CString EditorText()
    {
        CString text;
        // Reads the real characters, not the marks that the field displays.
        Password()->GetWindowText(text);
        return text;
    }

    void PutOnClipboard(const char* text)
    {
        ASSERT_TRUE(OpenClipboard(m_grid.GetSafeHwnd()));
        ASSERT_TRUE(EmptyClipboard());
        // CF_TEXT ends at a zero byte, so the terminator is copied too.
        const SIZE_T size = std::strlen(text) + 1;
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
        std::memcpy(GlobalLock(block), text, size);
        GlobalUnlock(block);
        // Once this succeeds the system owns the block, hence no GlobalFree.
        ASSERT_NE(SetClipboardData(CF_TEXT, block), nullptr);
        ASSERT_TRUE(CloseClipboard());
    }

    std::string ClipboardText()
    {
        EXPECT_TRUE(OpenClipboard(m_grid.GetSafeHwnd()));
        std::string text;
        if (HANDLE data = GetClipboardData(CF_TEXT)) {
            const char* bytes = static_cast<const char*>(GlobalLock(data));
            // A block may be larger than its text, so the length stops at the terminator or,
            // failing that, at the block's end.
            text.assign(bytes, strnlen(bytes, GlobalSize(data)));
            GlobalUnlock(data);
        }
        EXPECT_TRUE(CloseClipboard());
        return text;
    }
};

} // namespace

// The cell shows one mark per character, however many bytes the character takes.
TEST_F(GXPasswordControlTest, CellShowsOneMarkPerCharacter)
{
    struct Case
    {
        const char* value;
        const char* shown;
    };
    // In UTF-8 the third value is 6 bytes but 5 characters, and the last is 3 bytes for one
    // character.
    const Case cases[] = {{"abc", "***"}, {"", ""}, {"h\xC3\xA9llo", "*****"}, {"\xE2\x82\xAC", "*"}};
    CGXPasswordControl* password = Password();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        CGXStyle style;
        style.SetValue(c.value);
        CString shown;
        // The value comes from the style passed in, not from the "abc" stored in the cell.
        password->GetControlText(shown, 1, 1, nullptr, style);
        EXPECT_EQ(std::string(shown), c.shown);
    }
    EXPECT_TRUE(password->m_bRefreshOnSetCurrentCell);
    EXPECT_FALSE(password->CanFloatCell(1, 1, m_grid.GetComposedStyle(1, 1), TRUE));
}

// The editor holds the real text as a single-line password field, and what is typed is
// stored as typed, not as its marks.
TEST_F(GXPasswordControlTest, EditorHoldsTheRealTextMasked)
{
    EditWithAllSelected();
    CGXPasswordControl* password = Password();
    EXPECT_EQ(std::string(EditorText()), "abc");
    password->UpdateEditStyle();
    EXPECT_NE(password->GetStyle() & ES_PASSWORD, 0u);
    EXPECT_EQ(password->GetStyle() & ES_MULTILINE, 0u);

    // The whole text is selected, so the three characters replace "abc" instead of joining it.
    for (const char ch : std::string("xyz"))
        password->SendMessage(WM_CHAR, static_cast<BYTE>(ch), MAKELPARAM(1, 0));
    ASSERT_TRUE(m_grid.SetCurrentCell(3, 3));
    EXPECT_EQ(std::string(m_grid.GetCellValue(1, 1)), "xyz");
}

// Copying or cutting in the editor leaves the clipboard as the user had it and the text in
// the editor.
TEST_F(GXPasswordControlTest, CopyAndCutLeaveTheClipboard)
{
    struct Case
    {
        const char* name;
        int modifier;
        UINT message;
        UINT key;
    };
    // Ctrl with a letter arrives as a character numbered by its place in the alphabet: C is 3, X
    // is 24. Shift+Delete, the older cut key, arrives as a key press instead.
    const Case cases[] = {
        {"CtrlC", VK_CONTROL, WM_CHAR, 3},
        {"CtrlX", VK_CONTROL, WM_CHAR, 24},
        {"ShiftDelete", VK_SHIFT, WM_KEYDOWN, VK_DELETE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_grid.SetValueRange(CGXRange(1, 1), "abc"));
        // Differs from the cell's text, so a copy that got through would show.
        PutOnClipboard("former");
        EditWithAllSelected();
        {
            // The inner scope limits the held modifier to this one message.
            CHeldKeys held;
            held.Press(c.modifier);
            Password()->SendMessage(c.message, c.key, MAKELPARAM(1, 0));
        }
        EXPECT_EQ(ClipboardText(), "former");
        EXPECT_EQ(std::string(EditorText()), "abc");
        ASSERT_TRUE(m_grid.SetCurrentCell(3, 3));
    }
}
