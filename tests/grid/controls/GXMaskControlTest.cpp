#include "grid/controls/GXMaskControl.h"

#include "grid/controls/GXCellControls.h"
#include "grid/controls/GXMaskData.h"
#include "grid/engine/GXAbstractGridFindReplaceImp.h"
#include "grid/engine/GXControlFactory.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXStyle.h"
#include "grid/engine/GXStylesMap.h"
#include "platform/core/GlobalMemory.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/window/Clipboard.h"
#include "platform/ui/window/WinUserConstants.h"
#include "tests/grid/engine/GridLibraryScope.h"
#include "tests/support/GridTestHost.h"
#include "tests/support/RecordingDC.h"
#include "tests/support/ScriptedUiServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace mask_test {

// Mask data that counts the masks it builds.
class CCountingMaskData : public CGXMaskData
{
    DECLARE_DYNCREATE(CCountingMaskData)
public:
    void SetMask(LPCSTR pszMask) override
    {
        ++s_built;
        CGXMaskData::SetMask(pszMask);
    }
    static inline int s_built = 0;
};
IMPLEMENT_DYNCREATE(CCountingMaskData, CGXMaskData)

// Mask data that shows every input character upper-cased, as a program's own class may.
class CUpperMaskData : public CGXMaskData
{
    DECLARE_DYNCREATE(CUpperMaskData)
public:
    void GetDataText(CString& strResult, int nFirst, int nLast) const override
    {
        CGXMaskData::GetDataText(strResult, nFirst, nLast);
        strResult.MakeUpper();
    }
};
IMPLEMENT_DYNCREATE(CUpperMaskData, CGXMaskData)

} // namespace mask_test

using mask_test::CCountingMaskData;
using mask_test::CUpperMaskData;

namespace {

// The real masked edit, noting the texts the mask refuses.
class CNotingMaskControl : public CGXMaskControl
{
public:
    using CGXMaskControl::CGXMaskControl;
    void OnInvalidText(LPCTSTR pszInvalid) override { m_invalid.push_back(pszInvalid); }
    std::vector<std::string> m_invalid;
};

CGXControl* CreateNotingMask(CGXGridCore* pGrid, const GXControlArgs& args)
{
    auto* mask = new CNotingMaskControl(pGrid, static_cast<UINT>(args.anArgs[0]),
                                        CRuntimeClass::FromName(args.pszArgClass));
    if (args.bCreateWnd)
        mask->CreateControl(args.dwWndStyle, CRect(0, 0, 0, 0));
    return mask;
}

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

CString ClipboardText(UINT format)
{
    CString text;
    if (!OpenClipboard(nullptr))
        return text;
    if (HANDLE data = GetClipboardData(format)) {
        text = static_cast<const char*>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

// The real controls on a shown 5 x 5 grid whose cell (1, 1) is a masked edit of a date
// ("##/##/####", prompt "_"); the grid has the focus.
class GXMaskControlTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_grid.Initialize());
        ASSERT_TRUE(m_grid.SetRowCount(5));
        ASSERT_TRUE(m_grid.SetColCount(5));
        m_grid.ShowWindow(SW_SHOW);
        m_grid.SetFocus();
        MaskCell(1, 1, "##/##/####");
    }

    void MaskCell(ROWCOL nRow, ROWCOL nCol, const char* mask, const char* prompt = nullptr,
                  int maxLength = 0, const char* value = nullptr)
    {
        CGXStyle style;
        style.SetControl(kGXControlMaskEdit);
        style.SetUserAttribute(CGXMaskControl::kMaskAttribute, mask);
        if (prompt != nullptr)
            style.SetUserAttribute(CGXMaskControl::kPromptAttribute, prompt);
        if (maxLength > 0)
            style.SetMaxLength(maxLength);
        if (value != nullptr)
            style.SetValue(value);
        ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(nRow, nCol), &style, CGXStyle::mergeOverride));
    }

    CNotingMaskControl* Mask()
    {
        return dynamic_cast<CNotingMaskControl*>(
            static_cast<CWnd*>(m_grid.GetRegisteredControl(52535)->GetWndPtr()));
    }

    // What a paint of the current cell does: the active control lays its editor over it.
    void PaintCell(ROWCOL nRow, ROWCOL nCol)
    {
        CClientDC dc(&m_grid);
        const CRect rect = m_grid.CalcCellRectNoSpan(nRow, nCol);
        m_grid.GetCellControl(nRow, nCol)->Draw(&dc, rect, nRow, nCol,
                                                m_grid.GetComposedStyle(nRow, nCol), nullptr);
    }

    // Makes the cell current and starts editing, its whole text selected.
    void StartEditing(ROWCOL nRow = 1, ROWCOL nCol = 1)
    {
        ASSERT_TRUE(m_grid.SetCurrentCell(nRow, nCol));
        ASSERT_TRUE(Mask()->OnKeyDown(VK_HOME, 1, 0));
        PaintCell(nRow, nCol);
        ASSERT_TRUE(Mask()->IsWindowVisible());
        Mask()->CEdit::SetSel(0, -1);
    }

    void TypeIntoEditor(const char* text)
    {
        for (const char* p = text; *p != '\0'; ++p)
            Mask()->SendMessage(WM_CHAR, static_cast<BYTE>(*p), MAKELPARAM(1, 0));
    }

    void KeyIntoEditor(UINT nChar) { Mask()->SendMessage(WM_KEYDOWN, nChar, MAKELPARAM(1, 0)); }

    CString EditorText()
    {
        CString text;
        Mask()->GetWindowText(text);
        return text;
    }

    std::pair<DWORD, DWORD> Selection()
    {
        DWORD start = 99;
        DWORD end = 99;
        Mask()->SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                            reinterpret_cast<LPARAM>(&end));
        return {start, end};
    }

    // Leaves the cell, which stores what was edited, and reads what the cell holds.
    CString StoreAndRead(ROWCOL nRow = 1, ROWCOL nCol = 1)
    {
        EXPECT_TRUE(m_grid.SetCurrentCell(4, 4));
        return m_grid.GetStoredCellValue(nRow, nCol);
    }

    static UINT MaskFormat() { return RegisterClipboardFormat("GX_MASKDATA"); }

private:
    struct CRegistration
    {
        CRegistration()
        {
            GXRegisterCellControls();
            GXRegisterControlCreator("CGXMaskControl", &CreateNotingMask);
        }
    };
    CRegistration m_registration;
    grid_test::CGridLibraryScope m_library;

protected:
    CScriptedUiServices m_ui;
    CGridTestHost m_grid;
};

bool HasTextLine(const std::vector<std::string>& log)
{
    return std::any_of(log.begin(), log.end(), [](const std::string& line) {
        return line.find("Text") != std::string::npos && line.find("Set") != 0;
    });
}

} // namespace

// The factory's row makes the mask with its window at once; its class record is the static
// cell's, not the edit cell's.
TEST_F(GXMaskControlTest, FactoryMakesTheMaskWithItsWindow)
{
    CGXControl* control = m_grid.GetRegisteredControl(52535);
    ASSERT_NE(control, nullptr);
    EXPECT_STREQ(control->GetControlClass()->m_lpszClassName, "CGXMaskControl");
    EXPECT_TRUE(control->IsKindOfControl(&CGXStatic::classCGXStatic));
    EXPECT_FALSE(control->IsKindOfControl(&CGXEditControl::ctrlClassCGXEditControl));
    EXPECT_TRUE(control->IsWndKindOf(RUNTIME_CLASS(CEdit)));
    EXPECT_FALSE(control->IsWndKindOf(RUNTIME_CLASS(CGXEditControl)));
    EXPECT_NE(Mask()->GetSafeHwnd(), nullptr);
}

// A cell shows its typed characters with the literals; an empty one shows nothing at all,
// while its editor shows the prompts.
TEST_F(GXMaskControlTest, EmptyCellDrawsNoTextButTheEditorShowsThePrompts)
{
    MaskCell(2, 1, "##/##/####", nullptr, 0, "12312024");
    CGXControl* control = m_grid.GetRegisteredControl(52535);
    struct Case
    {
        ROWCOL row;
        bool drawsText;
    } const cases[] = {{1, false}, {2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        CRecordingDC dc(200, 40);
        control->Draw(&dc, CRect(0, 0, 200, 20), c.row, 1, m_grid.GetComposedStyle(c.row, 1),
                      nullptr);
        EXPECT_EQ(HasTextLine(dc.Log()), c.drawsText) << testing::PrintToString(dc.Log());
    }
    CString shown;
    control->GetControlText(shown, 2, 1, nullptr, m_grid.GetComposedStyle(2, 1));
    EXPECT_EQ(shown, "12/31/2024");

    ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
    EXPECT_EQ(EditorText(), "__/__/____");
}

// Typed digits fill the input positions and the caret skips the literal after them.
TEST_F(GXMaskControlTest, TypingFillsPositionsAndTheCaretSkipsLiterals)
{
    ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
    m_grid.ProcessKeyMessage(&m_grid, WM_CHAR, '1', 1, 0);
    EXPECT_TRUE(Mask()->IsActive());
    PaintCell(1, 1);
    TypeIntoEditor("2");
    EXPECT_EQ(EditorText(), "12/__/____");
    EXPECT_EQ(Selection(), std::make_pair(DWORD{3}, DWORD{3}));
    EXPECT_EQ(StoreAndRead(), "12");
}

// A refused character changes nothing and is handed on; one with no position left beeps.
TEST_F(GXMaskControlTest, RefusedCharactersAndTheEndOfTheMask)
{
    StartEditing();
    TypeIntoEditor("1a");
    EXPECT_EQ(EditorText(), "1_/__/____");
    ASSERT_EQ(Mask()->m_invalid.size(), 1u);
    EXPECT_EQ(Mask()->m_invalid[0], "a");
    EXPECT_TRUE(m_ui.Beeps().empty());

    TypeIntoEditor("2312024");
    EXPECT_EQ(EditorText(), "12/31/2024");
    TypeIntoEditor("9");
    EXPECT_EQ(EditorText(), "12/31/2024");
    const std::vector<UINT> beeps = m_ui.Beeps();
    ASSERT_EQ(beeps.size(), 1u);
    EXPECT_EQ(beeps[0], static_cast<UINT>(MB_ICONEXCLAMATION));
}

// A pasted date is taken with its literals or as its digits alone, and stored as the digits;
// a text that fits neither way leaves the cell as it was.
TEST_F(GXMaskControlTest, PastedTextIsStoredAsTheTypedCharacters)
{
    struct Case
    {
        const char* pasted;
        const char* shown;
        const char* stored;
    } const cases[] = {
        {"12/31/2024", "12/31/2024", "12312024"},
        {"12312024", "12/31/2024", "12312024"},
        {"ab/cd", "__/__/____", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pasted);
        ASSERT_TRUE(m_grid.SetValueRange(CGXRange(1, 1), ""));
        StartEditing();
        PutOnClipboard(CF_TEXT, c.pasted);
        EXPECT_TRUE(Mask()->CanPaste());
        Mask()->Paste();
        EXPECT_EQ(EditorText(), c.shown);
        EXPECT_EQ(StoreAndRead(), c.stored);
    }
}

// A copied selection goes out twice: its typed characters for another masked cell and the
// displayed text for everyone else; the typed form pastes without its literals.
TEST_F(GXMaskControlTest, CopyPutsTypedAndDisplayedText)
{
    ASSERT_TRUE(m_grid.SetValueRange(CGXRange(1, 1), "12312024"));
    StartEditing();
    Mask()->CEdit::SetSel(0, 5);
    ASSERT_TRUE(Mask()->Copy());
    EXPECT_EQ(ClipboardText(MaskFormat()), "1231");
    EXPECT_EQ(ClipboardText(CF_TEXT), "12/31");

    MaskCell(2, 1, "##-##");
    StartEditing(2, 1);
    ASSERT_TRUE(Mask()->Paste());
    EXPECT_EQ(EditorText(), "12-31");
}

// Insert toggles overwrite: in insert mode a full mask takes nothing more, in overwrite mode
// the typed character replaces the one at the caret.
TEST_F(GXMaskControlTest, InsertTogglesOverwrite)
{
    ASSERT_TRUE(m_grid.SetValueRange(CGXRange(1, 1), "12312024"));
    StartEditing();
    EXPECT_TRUE(Mask()->IsInsertMode());
    Mask()->CEdit::SetSel(0, 0);
    TypeIntoEditor("9");
    EXPECT_EQ(EditorText(), "12/31/2024");
    KeyIntoEditor(VK_INSERT);
    EXPECT_FALSE(Mask()->IsInsertMode());
    TypeIntoEditor("9");
    EXPECT_EQ(EditorText(), "92/31/2024");
    KeyIntoEditor(VK_INSERT);
    EXPECT_TRUE(Mask()->IsInsertMode());
}

// Backspace and Delete remove input positions only, pulling the later typed characters left;
// the arrows move over the input positions and hand the ends to the grid.
TEST_F(GXMaskControlTest, KeysWorkOnInputPositions)
{
    struct Case
    {
        const char* name;
        int caret;
        UINT key;
        const char* shown;
        int newCaret;    // -1: the current cell moved
    } const cases[] = {
        {"BackspaceOverLiteral", 3, VK_BACK, "13/12/024_", 1},
        {"DeleteAtLiteral", 2, VK_DELETE, "12/12/024_", 2},
        {"LeftOverLiteral", 3, VK_LEFT, "12/31/2024", 1},
        {"RightOverLiteral", 1, VK_RIGHT, "12/31/2024", 3},
        {"LeftAtStart", 0, VK_LEFT, nullptr, -1},
        {"RightAtEnd", 10, VK_RIGHT, nullptr, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_grid.SetValueRange(CGXRange(1, 2), "12312024"));
        MaskCell(1, 2, "##/##/####");
        StartEditing(1, 2);
        Mask()->CEdit::SetSel(c.caret, c.caret);
        KeyIntoEditor(c.key);
        ROWCOL row = 0;
        ROWCOL col = 0;
        m_grid.GetCurrentCell(row, col);
        if (c.newCaret < 0) {
            EXPECT_NE(col, 2u);
            continue;
        }
        EXPECT_EQ(col, 2u);
        EXPECT_EQ(EditorText(), c.shown);
        EXPECT_EQ(Selection(), std::make_pair(static_cast<DWORD>(c.newCaret),
                                              static_cast<DWORD>(c.newCaret)));
    }
}

// Typing into other masks: the letter cases, free text limited by MaxLength, and the
// Transition table's form of twelve "&" with a blank prompt, whose blanks are kept inside and
// dropped at the end.
TEST_F(GXMaskControlTest, TypedTextIsStoredThroughTheMask)
{
    struct Case
    {
        const char* name;
        const char* mask;
        const char* prompt;
        int maxLength;
        const char* typed;
        const char* shown;
        const char* stored;
    } const cases[] = {
        {"UpperCase", "UU", nullptr, 0, "ab", "AB", "AB"},
        {"LowerCase", "LL?", nullptr, 0, "AB1", "ab_", "ab"},
        {"FreeTextLimit", "", nullptr, 3, "abcd", "abc", "abc"},
        {"BlankPrompt", "&&&&&&&&&&&&", " ", 0, "a b", "a b         ", "a b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_grid.SetValueRange(CGXRange(2, 2), ""));
        MaskCell(2, 2, c.mask, c.prompt, c.maxLength);
        StartEditing(2, 2);
        TypeIntoEditor(c.typed);
        EXPECT_EQ(EditorText(), c.shown);
        EXPECT_EQ(StoreAndRead(2, 2), c.stored);
    }
}

// Replace through the find feature's state reaches the mask's own replace: the displayed
// text is searched and the typed characters of the result are stored.
TEST_F(GXMaskControlTest, ReplaceThroughTheFindStateGoesThroughTheMask)
{
    MaskCell(2, 2, "##/##/####", nullptr, 0, "12312024");
    ASSERT_TRUE(m_grid.SetCurrentCell(3, 3));
    GX_FR_STATE find;
    find.strFind = "31";
    find.strReplace = "30";
    find.PrepareSearchText();
    EXPECT_TRUE(m_grid.GetRegisteredControl(52535)->ReplaceText(find, 2, 2));
    EXPECT_EQ(m_grid.GetComposedStyle(2, 2).GetValue(), "12302024");
}

// Each match in the displayed text is replaced through the mask: as displayed text, else as
// typed characters; a replacement the mask does not take whole leaves its match as it was.
TEST_F(GXMaskControlTest, ReplaceGoesPositionByPositionThroughTheMask)
{
    struct Case
    {
        const char* name;
        const char* mask;
        const char* prompt;
        const char* value;
        const char* find;
        const char* replace;
        BOOL matchCase;
        bool replaced;
        const char* stored;
    } const cases[] = {
        {"AcrossALiteral", "##/##/####", nullptr, "12312024", "2/3", "5/6", TRUE, true,
         "15612024"},
        {"TypedForDisplayed", "##/##/####", nullptr, "12312024", "12/31", "0101", TRUE, true,
         "01012024"},
        {"EveryMatch", "##/##/####", nullptr, "11112011", "1", "2", TRUE, true, "22222022"},
        {"ShorterLeavesPrompts", "##/##/####", nullptr, "12312024", "2024", "99", TRUE, true,
         "123199"},
        {"CaseFolded", "UU-##", nullptr, "AB12", "b", "c", FALSE, true, "AC12"},
        {"CaseMatched", "UU-##", nullptr, "AB12", "b", "c", TRUE, false, "AB12"},
        {"Refused", "##/##/####", nullptr, "12312024", "31", "ab", TRUE, false, "12312024"},
        {"PartlyRefused", "##/##/####", nullptr, "12312024", "31", "4x", TRUE, false,
         "12312024"},
        {"EveryMatchRefused", "##/##/####", nullptr, "12312024", "2", "a", TRUE, false,
         "12312024"},
        {"BlankPromptTime", "&&&&&&&&&&&&", " ", "1:05:00 PM", "PM", "AM", TRUE, true,
         "1:05:00 AM"},
        {"NoMatch", "##/##/####", nullptr, "12312024", "99", "11", TRUE, false, "12312024"},
    };
    ASSERT_TRUE(m_grid.SetCurrentCell(3, 3));
    CGXControl* control = m_grid.GetRegisteredControl(52535);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MaskCell(2, 2, c.mask, c.prompt, 0, c.value);
        GX_FR_STATE find;
        find.strFind = c.find;
        find.strReplace = c.replace;
        find.bCase = c.matchCase;
        find.PrepareSearchText();
        EXPECT_EQ(control->ReplaceText(find, 2, 2) != FALSE, c.replaced);
        EXPECT_EQ(m_grid.GetStoredCellValue(2, 2), c.stored);
    }
}

// In the cell being edited the search starts at the caret, works on the editor's text and
// stores the result.
TEST_F(GXMaskControlTest, ReplaceInTheEditedCellStartsAtTheCaret)
{
    ASSERT_TRUE(m_grid.SetValueRange(CGXRange(1, 1), "11112011"));
    StartEditing();
    Mask()->CEdit::SetSel(6, 6);
    GX_FR_STATE find;
    find.strFind = "1";
    find.strReplace = "2";
    find.PrepareSearchText();
    EXPECT_TRUE(m_grid.GetRegisteredControl(52535)->ReplaceText(find, 1, 1));
    EXPECT_EQ(EditorText(), "11/11/2022");
    EXPECT_EQ(StoreAndRead(), "11112022");
}

// A prompt of two characters is refused: the prompt set before stays.
TEST_F(GXMaskControlTest, PromptOfTwoCharactersKeepsThePreviousPrompt)
{
    MaskCell(2, 2, "##", "*");
    MaskCell(2, 3, "##", "ab");
    StartEditing(2, 2);
    EXPECT_EQ(EditorText(), "**");
    StartEditing(2, 3);
    EXPECT_EQ(EditorText(), "**");
}

// The Transition table's time cell: right-aligned, twelve "&" and a blank prompt. The value
// shows padded to the mask and is stored without the padding, also when set from outside.
TEST_F(GXMaskControlTest, TransitionFormShowsPaddedAndStoresTrimmed)
{
    MaskCell(2, 3, "&&&&&&&&&&&&", " ", 0, "1:05:00 PM");
    CGXStyle right;
    right.SetHorizontalAlignment(DT_RIGHT);
    ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(2, 3), &right, CGXStyle::mergeOverride));
    CGXControl* control = m_grid.GetRegisteredControl(52535);
    CString shown;
    ASSERT_TRUE(control->GetControlText(shown, 2, 3, nullptr, m_grid.GetComposedStyle(2, 3)));
    EXPECT_EQ(shown, "1:05:00 PM  ");

    ASSERT_TRUE(control->SetControlText(2, 3, "1:05:00 PM  "));
    EXPECT_EQ(m_grid.GetStoredCellValue(2, 3), "1:05:00 PM");

    StartEditing(2, 3);
    EXPECT_EQ(EditorText(), "1:05:00 PM  ");
    Mask()->CEdit::SetSel(10, 10);
    TypeIntoEditor("x");
    EXPECT_EQ(StoreAndRead(2, 3), "1:05:00 PMx");
}

// One control formats every cell of a column, keeping the mask it built for the cell before:
// it builds a mask only when the mask, prompt or MaxLength differs from that cell's, and a
// cell like the one before shows none of that cell's characters.
TEST_F(GXMaskControlTest, EachCellIsFormattedByItsOwnMaskPromptAndLimit)
{
    struct Step
    {
        const char* name;
        const char* mask;
        const char* prompt;    // nullptr: none set
        int maxLength;         // 0: none set
        const char* value;
        const char* shown;
        bool built;            // a mask built for this cell
    };
    const Step steps[] = {
        {"date", "##/##", nullptr, 0, "12", "12/__", true},
        {"same mask, shorter value", "##/##", nullptr, 0, "3", "3_/__", false},
        {"other mask", "##-##", nullptr, 0, "3", "3_-__", true},
        {"other prompt", "##-##", "*", 0, "3", "3*-**", true},
        {"same prompt", "##-##", "*", 0, "45", "45-**", false},
        {"prompt back to the default", "##-##", nullptr, 0, "3", "3_-__", true},
        {"free text", "", nullptr, 0, "abcd", "abcd", true},
        {"free text limited", "", nullptr, 3, "abcd", "abc", true},
        {"same limit", "", nullptr, 3, "xy", "xy", false},
        {"other limit", "", nullptr, 2, "abcd", "ab", true},
        {"limit removed", "", nullptr, 0, "abcd", "abcd", true},
        {"mask again", "##-##", nullptr, 0, "3", "3_-__", true},
        {"same value again", "##-##", nullptr, 0, "3", "3_-__", false},
        {"another value", "##-##", nullptr, 0, "45", "45-__", false},
        {"the first value between", "##-##", nullptr, 0, "3", "3_-__", false},
        {"a third value", "##-##", nullptr, 0, "6", "6_-__", false},
        {"same value, other prompt", "##-##", "*", 0, "6", "6*-**", true},
    };
    ASSERT_TRUE(m_grid.SetRowCount(static_cast<ROWCOL>(1 + std::size(steps))));
    ASSERT_TRUE(Mask()->SetMaskDataClass(RUNTIME_CLASS(CCountingMaskData)));
    CGXControl* control = m_grid.GetRegisteredControl(52535);
    ROWCOL row = 1;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        ++row;
        MaskCell(row, 2, s.mask, s.prompt, s.maxLength, s.value);
        const int before = CCountingMaskData::s_built;
        CString shown;
        ASSERT_TRUE(control->GetControlText(shown, row, 2, nullptr,
                                            m_grid.GetComposedStyle(row, 2)));
        EXPECT_EQ(shown, s.shown);
        EXPECT_EQ(CCountingMaskData::s_built > before, s.built);
    }
}

// A mask of "&" positions only shows the value as typed there: each character in its
// position, a blank as the prompt, the positions beyond it as the prompt, what does not fit
// cut off; characters of more than one byte and other masks keep the general rules.
TEST_F(GXMaskControlTest, AnyCharacterMaskShowsTheValuePadded)
{
    struct Case
    {
        const char* mask;
        const char* prompt;    // nullptr: none set
        const char* value;
        const char* shown;
    };
    const Case cases[] = {
        {"&&&&", " ", "ab", "ab  "},
        {"&&&&", nullptr, "ab", "ab__"},
        {"&&&&", "*", "a b", "a*b*"},
        {"&&&&", "*", "a*b", "a*b*"},
        {"&&&", "*", "abcdef", "abc"},
        {"&&&", "*", "abc", "abc"},
        {"&&&", "*", "_#\\", "_#\\"},
        {"&&&&", "*", "\xC3\xA9 b", "\xC3\xA9*b*"},
        {"&&&&", "\xC3\xA9", "a b", "a\xC3\xA9" "b\xC3\xA9"},
        {"&-&&", "*", "abc", "a-bc"},
        {"&\\&&", "*", "xy", "x&y"},
        {"&&#", "*", "ab1", "ab1"},
        {"&&#", "*", "abc", "ab*"},
    };
    ASSERT_TRUE(m_grid.SetRowCount(static_cast<ROWCOL>(1 + std::size(cases))));
    CGXControl* control = m_grid.GetRegisteredControl(52535);
    ROWCOL row = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " / " + c.value);
        ++row;
        MaskCell(row, 2, c.mask, c.prompt, 0, c.value);
        CString shown;
        ASSERT_TRUE(control->GetControlText(shown, row, 2, nullptr,
                                            m_grid.GetComposedStyle(row, 2)));
        EXPECT_EQ(shown, c.shown);
    }
    // A program's own data class formats in its own way, any-character masks too.
    ASSERT_TRUE(Mask()->SetMaskDataClass(RUNTIME_CLASS(CUpperMaskData)));
    CString shown;
    ASSERT_TRUE(control->GetControlText(shown, 2, 2, nullptr, m_grid.GetComposedStyle(2, 2)));
    EXPECT_EQ(shown, "AB  ");
}

// Cells formatted in turn, as a paint goes along a row, each show their own mask, prompt and
// value: what the cell before left in the control never shows through.
TEST_F(GXMaskControlTest, CellsFormattedInTurnShowTheirOwn)
{
    struct Cell
    {
        const char* mask;
        const char* prompt;    // nullptr: none set
        int maxLength;         // 0: none set
        const char* value;
        const char* shown;
    };
    const Cell cells[] = {
        {"&&&&", " ", 4, "ab", "ab  "},
        {"&&&&&&", " ", 6, "a b", "a b   "},
        {"&&&&&&", " ", 3, "abcdefgh", "abcdef"},
        {"&&&&", " ", 4, "abcdef", "abcd"},
        {"&&&&&&", "*", 0, "a b", "a*b***"},
        {"&&&&", "*", 0, "", ""},
        {"&&&&", " ", 0, "x", "x   "},
        {"&&&&", nullptr, 0, "x", "x___"},
        {"&&&&", " ", 0, "\xC3\xA9", "\xC3\xA9   "},
        {"&-&&", " ", 0, "abc", "a-bc"},
        {"&&&&", " ", 0, "ab", "ab  "},
        {"&&&&", "xy", 0, "ab", "ab  "},    // two characters: the prompt before stays
        {"&&&&", "*", 0, "ab", "ab**"},
        {"&&&&", "xy", 0, "ab", "ab**"},
        {"&&#", " ", 0, "abc", "ab "},
        {"&&&", " ", 0, "abc", "abc"},
    };
    ASSERT_TRUE(m_grid.SetRowCount(static_cast<ROWCOL>(1 + std::size(cells))));
    CGXControl* control = m_grid.GetRegisteredControl(52535);
    for (int round = 0; round < 2; ++round) {
        ROWCOL row = 1;
        for (const Cell& c : cells) {
            ++row;
            SCOPED_TRACE(testing::Message() << "round " << round << ", row " << row);
            if (round == 0)
                MaskCell(row, 2, c.mask, c.prompt, c.maxLength, c.value);
            CString shown;
            ASSERT_TRUE(control->GetControlText(shown, row, 2, nullptr,
                                                m_grid.GetComposedStyle(row, 2)));
            EXPECT_EQ(shown, c.shown);
        }
    }
}

// The editor takes each cell's mask and prompt when it moves from cell to cell.
TEST_F(GXMaskControlTest, EditorTakesEachCellsMaskAndPrompt)
{
    MaskCell(2, 2, "##/##", "*");
    MaskCell(2, 3, "##/##");
    MaskCell(2, 4, "##-##");
    StartEditing(2, 2);
    EXPECT_EQ(EditorText(), "**/**");
    StartEditing(2, 3);
    EXPECT_EQ(EditorText(), "__/__");
    StartEditing(2, 4);
    EXPECT_EQ(EditorText(), "__-__");
}

// The control's user attributes: the mask edited wrapping and auto-sizing, and the prompt.
TEST_F(GXMaskControlTest, RegistrarAddsMaskAndPromptAttributes)
{
    CGXStylesMap map;
    CGXMaskControl::AddUserAttributes(&map);
    CGXUserAttributeInfo* mask = nullptr;
    ASSERT_TRUE(map.GetUserAttributeInfoMap().Lookup(CGXMaskControl::kMaskAttribute, mask));
    ASSERT_NE(mask->m_pStyle, nullptr);
    EXPECT_TRUE(mask->m_pStyle->GetWrapText());
    EXPECT_TRUE(mask->m_pStyle->GetAutoSize());
    CGXUserAttributeInfo* prompt = nullptr;
    ASSERT_TRUE(map.GetUserAttributeInfoMap().Lookup(CGXMaskControl::kPromptAttribute, prompt));
    EXPECT_EQ(prompt->m_pStyle, nullptr);
}
