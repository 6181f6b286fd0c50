#include "grid/controls/GXRichEditCtrl.h"

#include "grid/controls/GXCellControls.h"
#include "grid/engine/GXAbstractGridFindReplaceImp.h"
#include "grid/engine/GXFont.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXGridWnd.h"
#include "grid/engine/GXProperties.h"
#include "grid/engine/GXStyle.h"
#include "platform/core/GlobalMemory.h"
#include "platform/ui/controls/Rtf.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/Clipboard.h"
#include "platform/ui/window/WinUserConstants.h"
#include "tests/grid/engine/GridLibraryScope.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/ScriptedUiServices.h"
#include "tests/support/UserInput.h"

#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <string>
#include <vector>

// For the case structs at file scope; the unnamed namespace brings the printer in too.
using case_print::PrintTo;

namespace {

using case_print::PrintTo;

constexpr WORD kRichId = 52534;
constexpr UINT kGridId = 1;

std::string PlainOf(const CString& rtf)
{
    return Rtf::PlainText(Rtf::Read(rtf.GetString(), static_cast<size_t>(rtf.GetLength())));
}

// The format of the first run holding the text, or nullptr.
const CRtfRun* RunWith(const CRtfDocument& doc, const std::u32string& text)
{
    for (const CRtfParagraph& p : doc.paragraphs)
        for (const CRtfRun& r : p.runs)
            if (r.text.find(text) != std::u32string::npos)
                return &r;
    return nullptr;
}

// The grid with its limit of row heights to the window reachable.
// It notes the keys it handles itself.
class CRichTestGrid : public CGXGridWnd
{
public:
    using CGXGridCore::m_bLimitRowHeight;
    BOOL OnGridKeyDown(UINT nChar, UINT nRepCnt, UINT flags) override
    {
        m_keys.push_back(nChar);
        return CGXGridWnd::OnGridKeyDown(nChar, nRepCnt, flags);
    }
    // A span a test gives one cell, as covering would; the grid's own answer otherwise.
    CGXRange* GetCellSpanRange(ROWCOL nRow, ROWCOL nCol, CGXRange& range) override
    {
        if (m_span.IsValid() && nRow >= m_span.top && nRow <= m_span.bottom &&
            nCol >= m_span.left && nCol <= m_span.right) {
            range = m_span;
            return &range;
        }
        return CGXGridWnd::GetCellSpanRange(nRow, nCol, range);
    }
    std::vector<UINT> m_keys;
    CGXRange m_span;
};

// A shown grid window with the focus: rich text cells in columns 1 and 2 of 6 rows, column 3
// plain.
class GXRichEditCtrlTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300,
                                      nullptr, nullptr));
        ASSERT_TRUE(m_grid.Create(WS_VISIBLE, CRect(0, 0, 400, 300), &m_parent, kGridId));
        m_grid.Initialize();
        ASSERT_TRUE(m_grid.SetRowCount(6));
        ASSERT_TRUE(m_grid.SetColCount(3));
        ASSERT_TRUE(m_grid.SetColWidth(1, 2, 120));
        CGXStyle style;
        style.SetControl(kRichId);
        ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(1, 1, 6, 2), &style, CGXStyle::mergeOverride));
        m_grid.SetFocus();
        AfxPumpPendingMessages();
    }

    void TearDown() override
    {
        m_grid.DestroyWindow();
        m_parent.DestroyWindow();
    }

    CGXRichEditCtrl* Rich()
    {
        return dynamic_cast<CGXRichEditCtrl*>(m_grid.GetRegisteredControl(kRichId));
    }

    void SetValue(ROWCOL nRow, ROWCOL nCol, LPCTSTR pszValue)
    {
        ASSERT_TRUE(m_grid.SetValueRange(CGXRange(nRow, nCol), pszValue));
    }

    CString PlainTextOfEditor()
    {
        CString text;
        Rich()->GetWindowText(text);
        return text;
    }

    ROWCOL CurrentCol()
    {
        ROWCOL row = 0;
        ROWCOL col = 0;
        m_grid.GetCurrentCell(row, col);
        return col;
    }

    // Makes the cell current and starts editing with the caret at nCaret (-1: the end).
    void Edit(ROWCOL nRow, ROWCOL nCol, LONG nCaret)
    {
        ASSERT_TRUE(m_grid.SetCurrentCell(nRow, nCol));
        AfxPumpPendingMessages();
        ASSERT_TRUE(Rich()->OnKeyDown(VK_END, 1, 0));
        m_grid.UpdateWindow();
        AfxPumpPendingMessages();
        ASSERT_TRUE(Rich()->IsActive());
        ASSERT_TRUE(Rich()->IsWindowVisible());
        const LONG caret = nCaret < 0 ? Rich()->GetTextLength() : nCaret;
        Rich()->SetSel(caret, caret);
        Rich()->SetFocus();
    }

private:
    struct CRegistration
    {
        CRegistration() { GXRegisterCellControls(); }
    };
    CRegistration m_registration;
    grid_test::CGridLibraryScope m_library;

protected:
    CScriptedUiServices m_ui;
    CWnd m_parent;
    CRichTestGrid m_grid;
};

} // namespace

// The factory makes the rich text cell for 52534 with its five windows at once: the editor
// hidden over the grid, the four helpers inside it far off its client area.
TEST_F(GXRichEditCtrlTest, FactoryMakesTheFiveWindows)
{
    CGXControl* control = m_grid.GetRegisteredControl(kRichId);
    ASSERT_NE(control, nullptr);
    EXPECT_STREQ(control->GetControlClass()->m_lpszClassName, "CGXRichEditCtrl");
    EXPECT_TRUE(control->IsWndKindOf(RUNTIME_CLASS(CRichEditCtrl)));
    CGXRichEditCtrl* rich = Rich();
    ASSERT_NE(rich->GetSafeHwnd(), nullptr);
    EXPECT_EQ(rich->GetParent(), static_cast<CWnd*>(&m_grid));
    EXPECT_EQ(rich->GetDlgCtrlID(), static_cast<int>(kRichId));
    EXPECT_NE(rich->GetStyle() & ES_MULTILINE, 0u);
    EXPECT_FALSE(rich->IsWindowVisible());
    for (CRichEditCtrl* helper :
         {&rich->m_wndText, &rich->m_wndPlain, &rich->m_wndMeasure, &rich->m_wndFormat}) {
        ASSERT_NE(helper->GetSafeHwnd(), nullptr);
        EXPECT_EQ(helper->GetParent(), static_cast<CWnd*>(rich));
        EXPECT_FALSE(helper->IsWindowVisible());
    }
    EXPECT_EQ(rich->m_wndMeasure.GetDlgCtrlID(), 0);
    EXPECT_EQ(rich->m_wndText.GetDlgCtrlID(), static_cast<int>(kRichId));
    EXPECT_EQ(rich->SendMessage(WM_GETDLGCODE) & 0x83, 0x83);
}

struct PlainTextCase
{
    const char* name;
    const char* text;
};

// Text from outside the cell is kept as it was typed: backslashes, braces, line breaks and
// characters beyond ASCII are no RTF of their own.
const PlainTextCase kPlainTextCases[] = {
    {"BackslashAndBraces", "a\\b{c}"},
    {"ControlWordLookalike", "\\par \\b0 x"},
    {"LineBreak", "one\r\ntwo"},
    {"NonAscii", "caf\xc3\xa9 \xe2\x82\xac"},
    {"Plain", "hello"},
    {"UnbalancedBrace", "}{{"},
};

class GXRichEditCtrlPlainText : public GXRichEditCtrlTest,
                                public testing::WithParamInterface<PlainTextCase>
{
};

TEST_P(GXRichEditCtrlPlainText, ConvertedTextReadsBackUnchanged)
{
    const PlainTextCase& c = GetParam();
    CString value = c.text;
    ASSERT_TRUE(Rich()->ConvertControlTextToValue(value, 2, 1, nullptr));
    EXPECT_EQ(value.Left(1), "{");
    EXPECT_EQ(value.Right(1), "}");
    EXPECT_EQ(PlainOf(value), c.text);
    // The cell shows the same through its window, and SetControlText stores the same.
    ASSERT_TRUE(Rich()->SetControlText(2, 1, c.text));
    CString shown;
    ASSERT_TRUE(Rich()->GetControlText(shown, 2, 1, nullptr, m_grid.GetComposedStyle(2, 1)));
    EXPECT_STREQ(shown, c.text);
}

INSTANTIATE_TEST_SUITE_P(Texts, GXRichEditCtrlPlainText, testing::ValuesIn(kPlainTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A set maximum length cuts the text before it is wrapped.
TEST_F(GXRichEditCtrlTest, ConvertCutsToTheMaximumLength)
{
    CGXStyle style;
    style.SetMaxLength(3);
    CString value = "abcdef";
    ASSERT_TRUE(Rich()->ConvertControlTextToValue(value, 2, 1, &style));
    EXPECT_EQ(PlainOf(value), "abc");
}

// Empty and missing values have no text.
TEST_F(GXRichEditCtrlTest, NoValueHasNoControlText)
{
    CString text = "x";
    CGXStyle none;
    EXPECT_FALSE(Rich()->GetControlText(text, 2, 1, nullptr, none));
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_FALSE(Rich()->GetControlText(text, 2, 1, "", none));
}

// Read-only cells refuse a text set from outside when the grid locks them.
TEST_F(GXRichEditCtrlTest, SetControlTextRespectsTheReadOnlyLock)
{
    CGXStyle style;
    style.SetReadOnly(TRUE);
    ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(3, 1), &style, CGXStyle::mergeOverride));
    m_grid.GetParam()->m_bLockReadOnly = TRUE;
    EXPECT_FALSE(Rich()->SetControlText(3, 1, "new"));
    EXPECT_TRUE(m_grid.GetCellValue(3, 1).IsEmpty());
}

// Typing into an empty inactive cell starts editing, and leaving the cell stores an RTF
// document of the typed text.
TEST_F(GXRichEditCtrlTest, TypingIntoAnEmptyCellStoresRtf)
{
    ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
    AfxPumpPendingMessages();
    ASSERT_FALSE(Rich()->IsActive());
    user_input::Type(m_grid.GetSafeHwnd(), "h e l l o");
    AfxPumpPendingMessages();
    EXPECT_TRUE(Rich()->IsActive());
    EXPECT_TRUE(Rich()->GetModify());
    ASSERT_TRUE(m_grid.SetCurrentCell(2, 1));
    const CString value = m_grid.GetCellValue(1, 1);
    EXPECT_EQ(value.Left(5), "{\\rtf");
    EXPECT_EQ(PlainOf(value), "hello");
}

// The first character typed into an inactive cell starts its text, whatever it is.
TEST_F(GXRichEditCtrlTest, FirstTypedCharacterIsText)
{
    for (const char* typed : {"\\", "{", "}", "\xc3\xa9"}) {
        SCOPED_TRACE(typed);
        ASSERT_TRUE(m_grid.SetCurrentCell(3, 1));
        ASSERT_FALSE(Rich()->IsActive());
        ASSERT_TRUE(Rich()->OnCharString(typed, 1, 0));
        EXPECT_STREQ(PlainTextOfEditor(), typed);
        ASSERT_TRUE(m_grid.SetCurrentCell(4, 1));
        EXPECT_EQ(PlainOf(m_grid.GetCellValue(3, 1)), typed);
    }
}

struct FormatCase
{
    const char* name;
    void (*apply)(CGXStyle& style);
    bool (*check)(const CRtfDocument& doc);
};

const FormatCase kFormatCases[] = {
    {"Bold", [](CGXStyle& s) { s.SetFont(CGXFont().SetBold(TRUE)); },
     [](const CRtfDocument& d) { return RunWith(d, U"plain")->format.bold; }},
    {"Italic", [](CGXStyle& s) { s.SetFont(CGXFont().SetItalic(TRUE)); },
     [](const CRtfDocument& d) { return RunWith(d, U"plain")->format.italic; }},
    {"Underline", [](CGXStyle& s) { s.SetFont(CGXFont().SetUnderline(TRUE)); },
     [](const CRtfDocument& d) { return RunWith(d, U"plain")->format.underline; }},
    {"Size", [](CGXStyle& s) { s.SetFont(CGXFont().SetSize(12)); },
     [](const CRtfDocument& d) { return RunWith(d, U"plain")->format.halfPoints == 24; }},
    {"Face", [](CGXStyle& s) { s.SetFont(CGXFont().SetFaceName("Courier New")); },
     [](const CRtfDocument& d) { return RunWith(d, U"plain")->format.face == "Courier New"; }},
    {"TextColor", [](CGXStyle& s) { s.SetTextColor(RGB(255, 0, 0)); },
     [](const CRtfDocument& d) {
         const CRtfCharFormat& f = RunWith(d, U"plain")->format;
         return !f.autoColor && f.color == RGB(255, 0, 0);
     }},
    {"RightAligned", [](CGXStyle& s) { s.SetHorizontalAlignment(DT_RIGHT); },
     [](const CRtfDocument& d) { return d.paragraphs.at(0).align == RtfAlign::Right; }},
    {"Centred", [](CGXStyle& s) { s.SetHorizontalAlignment(DT_CENTER); },
     [](const CRtfDocument& d) { return d.paragraphs.at(0).align == RtfAlign::Center; }},
};

class GXRichEditCtrlFormats : public GXRichEditCtrlTest,
                              public testing::WithParamInterface<FormatCase>
{
};

// Formatting given to an inactive cell goes into its RTF; the cell's style keeps no font,
// text colour or alignment.
TEST_P(GXRichEditCtrlFormats, GoIntoTheRtfNotTheStyle)
{
    const FormatCase& c = GetParam();
    SetValue(4, 1, "{\\rtf1 plain}");
    CGXStyle style;
    c.apply(style);
    ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(4, 1), &style, CGXStyle::mergeOverride));
    const CString value = m_grid.GetCellValue(4, 1);
    const CRtfDocument doc = Rtf::Read(value.GetString(), static_cast<size_t>(value.GetLength()));
    EXPECT_EQ(Rtf::PlainText(doc), "plain");
    ASSERT_NE(RunWith(doc, U"plain"), nullptr);
    EXPECT_TRUE(c.check(doc)) << value.GetString();
    CGXStyle stored;
    ASSERT_TRUE(m_grid.QueryCellStyle(4, 1, stored, CGXStyle::mergeCopy, 0));
    EXPECT_FALSE(stored.GetIncludeFont());
    EXPECT_FALSE(stored.GetIncludeTextColor());
    EXPECT_FALSE(stored.GetIncludeHorizontalAlignment());
    EXPECT_EQ(stored.GetControl(), kRichId);
}

INSTANTIATE_TEST_SUITE_P(Formats, GXRichEditCtrlFormats, testing::ValuesIn(kFormatCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Bold as the acceptance wants it seen: "\b" in the stored value.
TEST_F(GXRichEditCtrlTest, BoldOnAnInactiveCellAddsTheControlWord)
{
    SetValue(4, 2, "{\\rtf1 plain}");
    CGXStyle bold;
    bold.SetFont(CGXFont().SetBold(TRUE));
    ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(4, 2), &bold, CGXStyle::mergeOverride));
    EXPECT_NE(std::string(m_grid.GetCellValue(4, 2)).find("\\b"), std::string::npos);
    // The formatting reads back from the RTF into a style.
    CGXStyle read;
    Rich()->StoreValueToStyle(4, 2, read);
    ASSERT_TRUE(read.GetIncludeFont());
    EXPECT_TRUE(read.GetFont().GetBold());
}

// Removing a font attribute from a cell formats none of its text.
TEST_F(GXRichEditCtrlTest, RemovingAFontAddsNoFormatting)
{
    SetValue(4, 2, "{\\rtf1 plain}");
    CGXStyle bold;
    bold.SetFont(CGXFont().SetBold(TRUE));
    m_grid.SetStyleRange(CGXRange(4, 2), &bold, CGXStyle::mergeRemove);
    const CString value = m_grid.GetCellValue(4, 2);
    const CRtfDocument doc = Rtf::Read(value.GetString(), static_cast<size_t>(value.GetLength()));
    ASSERT_NE(RunWith(doc, U"plain"), nullptr);
    EXPECT_FALSE(RunWith(doc, U"plain")->format.bold);
}

// A style with a value and formats: the new value is formatted and stored.
TEST_F(GXRichEditCtrlTest, FormatsApplyToANewValueGivenWithThem)
{
    CGXStyle style;
    style.SetValue("{\\rtf1 fresh}").SetFont(CGXFont().SetItalic(TRUE));
    ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(5, 1), &style, CGXStyle::mergeOverride));
    const CString value = m_grid.GetCellValue(5, 1);
    const CRtfDocument doc = Rtf::Read(value.GetString(), static_cast<size_t>(value.GetLength()));
    ASSERT_NE(RunWith(doc, U"fresh"), nullptr);
    EXPECT_TRUE(RunWith(doc, U"fresh")->format.italic);
}

// On the active current cell formatting applies to the selection only.
TEST_F(GXRichEditCtrlTest, FormatsOnTheActiveCellApplyToTheSelection)
{
    SetValue(1, 1, "{\\rtf1 one two}");
    Edit(1, 1, 0);
    Rich()->SetSel(0, 3);
    CGXStyle bold;
    bold.SetFont(CGXFont().SetBold(TRUE));
    ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(1, 1), &bold, CGXStyle::mergeOverride));
    EXPECT_TRUE(Rich()->GetModify());
    ASSERT_TRUE(m_grid.SetCurrentCell(2, 1));
    const CString value = m_grid.GetCellValue(1, 1);
    const CRtfDocument doc = Rtf::Read(value.GetString(), static_cast<size_t>(value.GetLength()));
    EXPECT_EQ(Rtf::PlainText(doc), "one two");
    ASSERT_NE(RunWith(doc, U"one"), nullptr);
    EXPECT_TRUE(RunWith(doc, U"one")->format.bold);
    ASSERT_NE(RunWith(doc, U" two"), nullptr);
    EXPECT_FALSE(RunWith(doc, U" two")->format.bold);
}

struct ArrowCase
{
    const char* name;
    int key;
    LONG caret;          // -1: the end of the text
    ROWCOL expectedCol;  // the current column afterwards
    LONG expectedCaret;  // where the caret is when the cell stays current (-2: not checked)
};

// The text is "abcd" in cell (2, 2).
const ArrowCase kArrowCases[] = {
    {"RightAtTheEndMovesTheCell", VK_RIGHT, -1, 3, -2},
    {"RightInTheMiddleMovesTheCaret", VK_RIGHT, 2, 2, 3},
    {"LeftAtTheStartMovesTheCell", VK_LEFT, 0, 1, -2},
    {"LeftInTheMiddleMovesTheCaret", VK_LEFT, 2, 2, 1},
};

class GXRichEditCtrlArrows : public GXRichEditCtrlTest,
                             public testing::WithParamInterface<ArrowCase>
{
};

TEST_P(GXRichEditCtrlArrows, MoveTheCaretOrTheCurrentCell)
{
    const ArrowCase& c = GetParam();
    SetValue(2, 2, "{\\rtf1 abcd}");
    Edit(2, 2, c.caret);
    user_input::Key(m_grid.GetSafeHwnd(), c.key);
    AfxPumpPendingMessages();
    EXPECT_EQ(CurrentCol(), c.expectedCol);
    if (c.expectedCaret != -2) {
        LONG start = 0;
        LONG end = 0;
        Rich()->GetSel(start, end);
        EXPECT_EQ(start, c.expectedCaret);
        EXPECT_EQ(end, c.expectedCaret);
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, GXRichEditCtrlArrows, testing::ValuesIn(kArrowCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Delete on an inactive cell empties it once the cell is left.
TEST_F(GXRichEditCtrlTest, DeleteOnAnInactiveCellEmptiesIt)
{
    m_grid.GetParam()->m_bPasteStyles = FALSE;
    SetValue(3, 2, "{\\rtf1 gone}");
    ASSERT_TRUE(m_grid.SetCurrentCell(3, 2));
    ASSERT_TRUE(Rich()->OnKeyDown(VK_DELETE, 1, 0));
    EXPECT_TRUE(Rich()->IsActive());
    ASSERT_TRUE(m_grid.SetCurrentCell(4, 2));
    EXPECT_EQ(PlainOf(m_grid.GetCellValue(3, 2)), "");
}

// Rich text on the clipboard is pasted into the cell as it is, formatting and all, whichever
// window put it there.
TEST_F(GXRichEditCtrlTest, PastingRichTextMakesTheValue)
{
    const char rtf[] = "{\\rtf1\\ansi {\\b strong} words}";
    ASSERT_TRUE(OpenClipboard(m_parent.GetSafeHwnd()));
    ASSERT_TRUE(EmptyClipboard());
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(rtf));
    ASSERT_NE(block, nullptr);
    std::memcpy(GlobalLock(block), rtf, sizeof(rtf));
    GlobalUnlock(block);
    ASSERT_NE(SetClipboardData(CGXRichEditCtrl::ClipboardFormat(), block), nullptr);
    CloseClipboard();

    SetValue(5, 2, "{\\rtf1 old}");
    ASSERT_TRUE(m_grid.SetCurrentCell(5, 2));
    EXPECT_TRUE(Rich()->CanPaste());
    ASSERT_TRUE(Rich()->Paste());
    ASSERT_TRUE(m_grid.SetCurrentCell(6, 2));
    const CString value = m_grid.GetCellValue(5, 2);
    const CRtfDocument doc = Rtf::Read(value.GetString(), static_cast<size_t>(value.GetLength()));
    EXPECT_EQ(Rtf::PlainText(doc), "strong words");
    ASSERT_NE(RunWith(doc, U"strong"), nullptr);
    EXPECT_TRUE(RunWith(doc, U"strong")->format.bold);
    EXPECT_FALSE(RunWith(doc, U" words")->format.bold);
}

// A read-only cell takes no paste.
TEST_F(GXRichEditCtrlTest, ReadOnlyCellCannotPaste)
{
    CGXStyle style;
    style.SetReadOnly(TRUE);
    ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(6, 1), &style, CGXStyle::mergeOverride));
    ASSERT_TRUE(m_grid.SetCurrentCell(6, 1));
    EXPECT_FALSE(Rich()->CanPaste());
}

// Cell sizes: more lines need a taller cell, a longer line a wider one.
TEST_F(GXRichEditCtrlTest, CalcSizeFollowsTheText)
{
    SetValue(2, 1, "{\\rtf1 x}");
    SetValue(3, 1, "{\\rtf1 x\\par y\\par z}");
    SetValue(4, 1, "{\\rtf1 a much longer line of text}");
    CClientDC dc(&m_grid);
    const CSize one = Rich()->CalcSize(&dc, 2, 1, m_grid.GetComposedStyle(2, 1), nullptr, TRUE);
    const CSize three =
        Rich()->CalcSize(&dc, 3, 1, m_grid.GetComposedStyle(3, 1), nullptr, TRUE);
    const CSize wide = Rich()->CalcSize(&dc, 4, 1, m_grid.GetComposedStyle(4, 1), nullptr, FALSE);
    const CSize narrow =
        Rich()->CalcSize(&dc, 2, 1, m_grid.GetComposedStyle(2, 1), nullptr, FALSE);
    EXPECT_GT(one.cy, 5);
    EXPECT_GT(three.cy, 2 * one.cy - 10);
    EXPECT_GT(wide.cx, narrow.cx + 50);
    EXPECT_FALSE(Rich()->m_bMeasuring);
}

// With the auto-size attribute the row grows with the text up to the grid's bottom and
// shrinks back, not below the height it had when editing began.
TEST_F(GXRichEditCtrlTest, AutoSizeRowGrowsToTheGridBottomAndShrinksBack)
{
    CGXStyle style;
    style.SetAutoSize(TRUE).SetWrapText(TRUE);
    ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(4, 1), &style, CGXStyle::mergeOverride));
    SetValue(2, 1, "{\\rtf1 x}");
    // The grid's own limit to its window's height stays out of the way.
    m_grid.m_bLimitRowHeight = FALSE;
    // Taller than one line needs: shrinking stops here, not at the text's height.
    ASSERT_TRUE(m_grid.SetRowHeight(4, 4, 50));
    Edit(4, 1, -1);
    const int initial = m_grid.GetRowHeight(4);
    EXPECT_EQ(Rich()->m_nInitRowHeight, initial);

    CString lines;
    for (int i = 0; i < 6; ++i)
        lines += "line\r\n";
    Rich()->ReplaceSel(lines);
    AfxPumpPendingMessages();
    const int grown = m_grid.GetRowHeight(4);
    EXPECT_GT(grown, initial);

    for (int i = 0; i < 40; ++i)
        Rich()->ReplaceSel("line\r\n");
    AfxPumpPendingMessages();
    CRect grid;
    m_grid.GetGridRect(&grid);
    const int top = m_grid.CalcCellRectNoSpan(4, 1).top;
    EXPECT_GT(m_grid.GetRowHeight(4), grown);
    EXPECT_LE(top + m_grid.GetRowHeight(4), grid.bottom);

    Rich()->SetSel(0, -1);
    Rich()->ReplaceSel("");
    AfxPumpPendingMessages();
    EXPECT_EQ(m_grid.GetRowHeight(4), initial);
}

// Without the attribute the row keeps its height.
TEST_F(GXRichEditCtrlTest, RowKeepsItsHeightWithoutAutoSize)
{
    SetValue(2, 1, "{\\rtf1 x}");
    Edit(2, 1, -1);
    const int initial = m_grid.GetRowHeight(2);
    Rich()->ReplaceSel("a\r\nb\r\nc\r\nd\r\ne\r\n");
    AfxPumpPendingMessages();
    EXPECT_EQ(m_grid.GetRowHeight(2), initial);
}

// Inactive cells are rendered from their RTF: ink inside the cell; an empty value leaves
// the background alone.
TEST_F(GXRichEditCtrlTest, InactiveCellRendersItsText)
{
    SetValue(3, 2, "{\\rtf1 {\\b WWWW}}");
    CClientDC screen(&m_grid);
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(&screen));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 200, 60));
    CBitmap* old = dc.SelectObject(&bitmap);
    const auto inked = [&dc](const CRect& r) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if ((dc.GetPixel(x, y) & 0xFFFFFF) != RGB(255, 255, 255))
                    ++n;
        return n;
    };
    const CRect cell(0, 0, 120, 30);
    dc.FillSolidRect(CRect(0, 0, 200, 60), RGB(255, 255, 255));
    Rich()->Draw(&dc, cell, 3, 2, m_grid.GetComposedStyle(3, 2), nullptr);
    EXPECT_GT(inked(cell), 20);

    dc.FillSolidRect(CRect(0, 0, 200, 60), RGB(255, 255, 255));
    Rich()->Draw(&dc, cell, 4, 2, m_grid.GetComposedStyle(4, 2), nullptr);
    EXPECT_EQ(inked(cell), 0);
    dc.SelectObject(old);
}

// Find and replace in an inactive cell work on its text and store formatted RTF.
TEST_F(GXRichEditCtrlTest, FindAndReplaceInAnInactiveCell)
{
    SetValue(5, 1, "{\\rtf1 {\\b red} apple, red}");
    GX_FR_STATE find;
    find.strFind = "red";
    find.strReplace = "green";
    EXPECT_TRUE(Rich()->FindText(find, 5, 1, TRUE, FALSE));
    find.strFind = "blue";
    EXPECT_FALSE(Rich()->FindText(find, 5, 1, TRUE, FALSE));
    find.strFind = "";    // matches every cell, as in the static cells
    EXPECT_TRUE(Rich()->FindText(find, 5, 1, TRUE, FALSE));
    find.strFind = "red";
    ASSERT_TRUE(Rich()->ReplaceText(find, 5, 1));
    const CString value = m_grid.GetCellValue(5, 1);
    const CRtfDocument doc = Rtf::Read(value.GetString(), static_cast<size_t>(value.GetLength()));
    EXPECT_EQ(Rtf::PlainText(doc), "green apple, green");
}

struct ClickCase
{
    const char* name;
    WORD activate;    // the grid parameter's activation options
    BOOL activeAfterClick;
    BOOL activeAfterDoubleClick;
};

const ClickCase kClickCases[] = {
    {"ClickOnText", 0x01, TRUE, FALSE},
    {"AnyClick", 0x02, TRUE, FALSE},
    {"DoubleClickOnly", 0x08, FALSE, TRUE},
    {"Neither", 0x00, FALSE, FALSE},
};

class GXRichEditCtrlClicks : public GXRichEditCtrlTest,
                             public testing::WithParamInterface<ClickCase>
{
};

TEST_P(GXRichEditCtrlClicks, FollowTheGridsActivationOptions)
{
    const ClickCase& c = GetParam();
    m_grid.GetParam()->m_wActivateCell = c.activate;
    SetValue(1, 1, "{\\rtf1 abc}");
    SetValue(2, 1, "{\\rtf1 abc}");
    ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
    const CPoint inText = Rich()->GetCellRect(1, 1).TopLeft() + CPoint(2, 4);
    Rich()->LButtonUp(MK_LBUTTON, inText, 0x10 | 0x40);
    EXPECT_EQ(Rich()->IsActive(), c.activeAfterClick);

    ASSERT_TRUE(m_grid.SetCurrentCell(2, 1));
    ASSERT_FALSE(Rich()->IsActive());
    Rich()->LButtonDblClk(MK_LBUTTON, Rich()->GetCellRect(2, 1).TopLeft() + CPoint(2, 4));
    EXPECT_EQ(Rich()->IsActive(), c.activeAfterDoubleClick);
}

INSTANTIATE_TEST_SUITE_P(Options, GXRichEditCtrlClicks, testing::ValuesIn(kClickCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The click that starts editing puts the caret where the user clicked: before the first
// character at the cell's left, after the last one right of the text.
TEST_F(GXRichEditCtrlTest, ClickPutsTheCaretAtThePoint)
{
    SetValue(2, 1, "{\\rtf1 abcdefghij}");
    for (const bool atEnd : {false, true}) {
        SCOPED_TRACE(atEnd ? "right of the text" : "at the left");
        ASSERT_TRUE(m_grid.SetCurrentCell(3, 1));
        ASSERT_TRUE(m_grid.SetCurrentCell(2, 1));
        AfxPumpPendingMessages();
        const CRect text = Rich()->GetCellRect(2, 1);
        const CPoint point(atEnd ? text.right - 3 : text.left + 1, text.top + 4);
        ASSERT_TRUE(Rich()->LButtonUp(MK_LBUTTON, point, 0x10 | 0x40));
        AfxPumpPendingMessages();
        ASSERT_TRUE(Rich()->IsActive());
        LONG start = -1;
        LONG end = -1;
        Rich()->GetSel(start, end);
        EXPECT_EQ(start, end);
        EXPECT_EQ(start, atEnd ? 10 : 0);
    }
}

struct EditKeyCase
{
    const char* name;
    int key;
    BOOL allowEnter;    // the cell's allow-enter attribute
    BOOL toGrid;        // the grid's own key handling gets it; else the window keeps it
    const char* typed = nullptr;    // typed as this stroke instead (keys Key does not press)
};

// The caret stands in the middle line of three.
const EditKeyCase kEditKeyCases[] = {
    {"Escape", VK_ESCAPE, FALSE, TRUE},
    {"Tab", VK_TAB, FALSE, TRUE},
    {"PageDown", VK_NEXT, FALSE, TRUE},
    {"F2", VK_F2, FALSE, TRUE, "F2"},
    {"EnterWithoutAllowEnter", VK_RETURN, FALSE, TRUE},
    {"EnterWithAllowEnter", VK_RETURN, TRUE, FALSE},
    {"UpFromTheMiddleLine", VK_UP, FALSE, FALSE},
    {"DownFromTheMiddleLine", VK_DOWN, FALSE, FALSE},
    {"Home", VK_HOME, FALSE, FALSE},
};

class GXRichEditCtrlEditKeys : public GXRichEditCtrlTest,
                               public testing::WithParamInterface<EditKeyCase>
{
};

TEST_P(GXRichEditCtrlEditKeys, GoToTheGridOrStayInTheWindow)
{
    const EditKeyCase& c = GetParam();
    CGXStyle style;
    style.SetAllowEnter(c.allowEnter);
    ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(3, 2), &style, CGXStyle::mergeOverride));
    SetValue(3, 2, "{\\rtf1 one\\par two\\par three}");
    Edit(3, 2, 5);    // "t|wo"
    m_grid.m_keys.clear();
    const CString before = PlainTextOfEditor();
    if (c.typed != nullptr)
        user_input::Type(m_grid.GetSafeHwnd(), c.typed);
    else
        user_input::Key(m_grid.GetSafeHwnd(), c.key);
    AfxPumpPendingMessages();
    const bool noted = std::find(m_grid.m_keys.begin(), m_grid.m_keys.end(),
                                 static_cast<UINT>(c.key)) != m_grid.m_keys.end();
    EXPECT_EQ(noted, c.toGrid != FALSE);
    if (c.key == VK_RETURN && !c.toGrid) {
        EXPECT_STREQ(PlainTextOfEditor(), "one\r\nt\r\nwo\r\nthree") << before.GetString();
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, GXRichEditCtrlEditKeys, testing::ValuesIn(kEditKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The selected text while editing (TRUE), else the whole text (FALSE); the formatting read
// back follows the selection too.
TEST_F(GXRichEditCtrlTest, SelectionGivesTextAndFormat)
{
    SetValue(5, 2, "{\\rtf1 {\\b bold} {\\i slanted}}");
    ASSERT_TRUE(m_grid.SetCurrentCell(5, 2));
    CString text;
    EXPECT_FALSE(Rich()->GetSelectedText(text));
    EXPECT_STREQ(text, "bold slanted");

    Edit(5, 2, 0);
    Rich()->SetSel(5, 12);
    EXPECT_TRUE(Rich()->GetSelectedText(text));
    EXPECT_STREQ(text, "slanted");
    CGXStyle read;
    Rich()->StoreValueToStyle(5, 2, read);
    ASSERT_TRUE(read.GetIncludeFont());
    EXPECT_TRUE(read.GetFont().GetItalic());
    EXPECT_FALSE(read.GetFont().GetBold());

    Rich()->SetSel(2, 2);
    EXPECT_FALSE(Rich()->GetSelectedText(text));
    EXPECT_STREQ(text, "bold slanted");
}

namespace {

// A white memory bitmap to draw cells into, and what was drawn there.
class CCellCanvas
{
public:
    explicit CCellCanvas(CWnd* pWnd)
    {
        CClientDC screen(pWnd);
        EXPECT_TRUE(m_dc.CreateCompatibleDC(&screen));
        EXPECT_TRUE(m_bitmap.CreateCompatibleBitmap(&screen, 200, 60));
        m_old = m_dc.SelectObject(&m_bitmap);
        m_dc.FillSolidRect(CRect(0, 0, 200, 60), RGB(255, 255, 255));
    }
    ~CCellCanvas() { m_dc.SelectObject(m_old); }
    CCellCanvas(const CCellCanvas&) = delete;
    CCellCanvas& operator=(const CCellCanvas&) = delete;

    // Pixels in the rectangle that are not white, and of those the ones that are coloured.
    int Inked(const CRect& r) { return Count(r, false); }
    int Coloured(const CRect& r) { return Count(r, true); }
    // One past the rightmost pixel that is not white; 0 when there is none.
    int InkRight(const CRect& r)
    {
        int right = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if ((m_dc.GetPixel(x, y) & 0xFFFFFF) != RGB(255, 255, 255))
                    right = std::max(right, x + 1);
        return right;
    }

    CDC m_dc;

private:
    int Count(const CRect& r, bool colouredOnly)
    {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                const COLORREF c = m_dc.GetPixel(x, y) & 0xFFFFFF;
                if (c == RGB(255, 255, 255))
                    continue;
                if (!colouredOnly || GetRValue(c) != GetGValue(c) || GetGValue(c) != GetBValue(c))
                    ++n;
            }
        return n;
    }
    CBitmap m_bitmap;
    CBitmap* m_old = nullptr;
};

} // namespace

// Printing renders every cell from its RTF, the current cell being edited too (its editor is
// no part of the page); black-and-white output leaves the pink interior white.
TEST_F(GXRichEditCtrlTest, PrintingRendersTheCellsText)
{
    SetValue(3, 2, "{\\rtf1 WWWW}");
    CGXStyle red;
    red.SetInterior(RGB(255, 200, 200));
    ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(3, 2), &red, CGXStyle::mergeOverride));
    Edit(3, 2, -1);
    CRect editor;
    Rich()->GetWindowRect(&editor);
    const struct
    {
        const char* name;
        BOOL blackWhite;
        bool coloured;
    } cases[] = {{"Colour", FALSE, true}, {"BlackWhite", TRUE, false}};
    CGXProperties* properties = m_grid.GetParam()->GetProperties();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        properties->SetBlackWhite(c.blackWhite);
        m_grid.SetPrintMode(TRUE, FALSE);
        CCellCanvas canvas(&m_grid);
        const CRect cell(0, 0, 120, 30);
        // As inside the grid's paint, which leaves the background to the cell.
        m_grid.m_nDrawNesting = 1;
        m_grid.m_bDrawCellBackground = TRUE;
        Rich()->Draw(&canvas.m_dc, cell, 3, 2, m_grid.GetComposedStyle(3, 2), nullptr);
        m_grid.m_nDrawNesting = 0;
        m_grid.m_bDrawCellBackground = FALSE;
        m_grid.SetPrintMode(FALSE, FALSE);
        properties->SetBlackWhite(FALSE);
        EXPECT_GT(canvas.Inked(cell), 20);
        EXPECT_EQ(canvas.Coloured(cell) > 0, c.coloured);
        // The editor stayed where it was.
        CRect now;
        Rich()->GetWindowRect(&now);
        EXPECT_EQ(now, editor);
    }
}

// A DC in a scaled mapping, as a printer's is, renders at its own resolution one to one (the
// text as wide as on a plain DC), and gets its mapping back afterwards.
TEST_F(GXRichEditCtrlTest, ScaledMappingIsPutBackAfterRendering)
{
    SetValue(3, 2, "{\\rtf1 WWWW}");
    const CRect cell(0, 0, 120, 30);
    CCellCanvas plain(&m_grid);
    Rich()->Draw(&plain.m_dc, cell, 3, 2, m_grid.GetComposedStyle(3, 2), nullptr);
    const int width = plain.InkRight(CRect(0, 0, 200, 60));
    ASSERT_GT(width, 10);

    CCellCanvas scaled(&m_grid);
    scaled.m_dc.SetMapMode(MM_ANISOTROPIC);
    scaled.m_dc.SetWindowExt(1, 1);
    scaled.m_dc.SetViewportExt(2, 2);
    Rich()->Draw(&scaled.m_dc, cell, 3, 2, m_grid.GetComposedStyle(3, 2), nullptr);
    EXPECT_EQ(scaled.m_dc.GetMapMode(), MM_ANISOTROPIC);
    EXPECT_EQ(scaled.m_dc.GetWindowExt(), CSize(1, 1));
    EXPECT_EQ(scaled.m_dc.GetViewportExt(), CSize(2, 2));
    scaled.m_dc.SetMapMode(MM_TEXT);
    EXPECT_EQ(scaled.InkRight(CRect(0, 0, 200, 60)), width);
}

// A covered cell is measured at the covered range's width: text that wraps in one column
// fits one line over two.
TEST_F(GXRichEditCtrlTest, CoveredCellIsMeasuredAcrossItsRange)
{
    SetValue(5, 1, "{\\rtf1 wwww wwww wwww wwww}");
    CGXStyle wrap;
    wrap.SetWrapText(TRUE);
    ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(5, 1), &wrap, CGXStyle::mergeOverride));
    CClientDC dc(&m_grid);
    const CGXStyle& style = m_grid.GetComposedStyle(5, 1);
    const CSize alone = Rich()->CalcSize(&dc, 5, 1, style, nullptr, TRUE);
    m_grid.m_span = CGXRange(5, 1, 5, 3);
    const CSize covered = Rich()->CalcSize(&dc, 5, 1, m_grid.GetComposedStyle(5, 1), nullptr, TRUE);
    m_grid.m_span = CGXRange();
    EXPECT_GT(alone.cy, covered.cy + 5);
}

// The row of a covered cell grows by what its text needs beyond the other rows of the range.
TEST_F(GXRichEditCtrlTest, AutoSizeOfACoveredCellCountsItsOtherRows)
{
    CGXStyle style;
    style.SetAutoSize(TRUE).SetWrapText(TRUE);
    ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(2, 1), &style, CGXStyle::mergeOverride));
    m_grid.m_bLimitRowHeight = FALSE;
    ASSERT_TRUE(m_grid.SetRowHeight(3, 3, 40));
    std::vector<int> heights;
    for (const bool covered : {true, false}) {
        SCOPED_TRACE(covered);
        m_grid.m_span = covered ? CGXRange(2, 1, 3, 1) : CGXRange();
        ASSERT_TRUE(m_grid.SetRowHeight(2, 2, 20));
        SetValue(2, 1, "{\\rtf1 x}");
        Edit(2, 1, -1);
        Rich()->ReplaceSel("a\r\nb\r\nc\r\nd\r\ne\r\nf\r\n");
        AfxPumpPendingMessages();
        heights.push_back(m_grid.GetRowHeight(2));
        // Emptied again, so that the next case's text is a change the editor reports.
        Rich()->SetSel(0, -1);
        Rich()->ReplaceSel("");
        AfxPumpPendingMessages();
        ASSERT_TRUE(m_grid.SetCurrentCell(6, 3));
        AfxPumpPendingMessages();
    }
    m_grid.m_span = CGXRange();
    // heights[0] covered, heights[1] alone.
    EXPECT_GT(heights[0], 20);
    EXPECT_EQ(heights[1] - heights[0], 40);
}
