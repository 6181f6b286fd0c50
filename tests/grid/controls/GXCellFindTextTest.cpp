// Find in the text cells goes by the locale's upper case, so a search ignoring case finds
// accented and other non-ASCII letters in every cell that edits text.

#include "grid/controls/GXCurrencyEdit.h"
#include "grid/controls/GXMaskControl.h"
#include "grid/engine/GXAbstractGridFindReplaceImp.h"
#include "grid/engine/GXStyle.h"
#include "platform/core/LocaleInfo.h"
#include "platform/win32/LocaleInformation.h"
#include "tests/grid/controls/CellControlsFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class GXCellFindText : public grid_test::CCellControlsTest
{
protected:
    CLocaleInformation m_locale;
    CLocaleInfoScope m_scope{&m_locale};
};

struct CellCase
{
    const char* name;
    WORD id;
    std::function<void(CGXStyle&)> setup;
};

const CellCase kCells[] = {
    {"Edit", 52512, [](CGXStyle& s) { s.SetValue("un été chaud"); }},
    {"Mask", 52535,
     [](CGXStyle& s) {
         s.SetUserAttribute(CGXMaskControl::kMaskAttribute, "&&&&&&&&&&&&");
         s.SetValue("un été chaud");
     }},
    {"Currency", 52545,
     [](CGXStyle& s) {
         s.SetUserAttribute(CGXCurrencyEdit::kSymbolAttribute, "été ");
         s.SetValue("12");
     }},
    {"ComboWindow", 52528,
     [](CGXStyle& s) { s.SetChoicesList("hiver\nun été chaud").SetValue("un été chaud"); }},
};

// "ÉTÉ" ignoring case finds "été" in the cell's text, and in the cell only once its case
// matches. An empty search text matches any cell with a text, as in the static cells.
TEST_F(GXCellFindText, NonAsciiLettersFoldToTheLocalesUpperCase)
{
    struct Search
    {
        const char* find;
        BOOL matchCase;
        BOOL found;
    };
    const Search searches[] = {
        {"ÉTÉ", FALSE, TRUE},
        {"été", FALSE, TRUE},
        {"ÉTÉ", TRUE, FALSE},
        {"été", TRUE, TRUE},
        {"HIVER", FALSE, FALSE},
        {"", FALSE, TRUE},
        {"", TRUE, TRUE},
    };
    for (const CellCase& cell : kCells) {
        SCOPED_TRACE(cell.name);
        CGXStyle style;
        style.SetControl(cell.id);
        cell.setup(style);
        ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(2, 2), &style, CGXStyle::mergeOverride));
        CGXControl* control = Control(cell.id);
        ASSERT_NE(control, nullptr);
        for (const Search& s : searches) {
            SCOPED_TRACE(s.find);
            SCOPED_TRACE(s.matchCase);
            GX_FR_STATE find;
            find.strFind = s.find;
            find.bCase = s.matchCase;
            find.PrepareSearchText();
            EXPECT_EQ(control->FindText(find, 2, 2, FALSE, FALSE), s.found);
        }
    }
}

// A replacement ignoring case takes exactly the characters the match covers in the cell,
// even where their upper case is longer ("ß" is "SS").
TEST_F(GXCellFindText, ReplaceTakesTheMatchedCharactersWhole)
{
    for (const CellCase& cell : {kCells[0], kCells[1], kCells[3]}) {
        SCOPED_TRACE(cell.name);
        CGXStyle style;
        style.SetControl(cell.id);
        cell.setup(style);
        style.SetChoicesList("große Straße").SetValue("große Straße");
        ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(2, 2), &style, CGXStyle::mergeOverride));
        GX_FR_STATE find;
        find.strFind = "SSE";
        find.strReplace = "-";
        find.PrepareSearchText();
        EXPECT_TRUE(Control(cell.id)->ReplaceText(find, 2, 2));
        EXPECT_STREQ(m_grid.GetStoredCellValue(2, 2), "gro- Stra-");
    }
}

} // namespace
