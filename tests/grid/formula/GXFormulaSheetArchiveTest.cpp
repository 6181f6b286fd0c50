#include "grid/formula/GXFormulaSheet.h"

#include "grid/engine/GXAbstractGridDocSerializeImp.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXStyle.h"
#include "grid/formula/GXEngineCells.h"
#include "platform/core/ArchiveException.h"
#include "platform/core/StringArray.h"
#include "tests/grid/engine/ArchiveBytes.h"
#include "tests/grid/formula/SheetFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>

namespace formula_test {
namespace {

using grid_test::Bytes;

// Stands in for the document-serialisation feature's form of the CGXData base: a fixed
// marker, so the sheet's own bytes can be checked exactly.
class CMarkerDocSerialize : public CGXAbstractGridDocSerializeImp
{
public:
    void SerializeStylesMap(CGXStylesMap&, CArchive&) override {}
    void SerializeData(CGXData&, CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar << BYTE{'B'} << BYTE{'A'} << BYTE{'S'} << BYTE{'E'};
            return;
        }
        for (char expected : {'B', 'A', 'S', 'E'}) {
            BYTE b = 0;
            ar >> b;
            if (b != static_cast<BYTE>(expected))
                AfxThrowArchiveException(CArchiveException::genericException);
        }
    }
    void SerializeStyleRows(CGXStylePtrArrayPtrArray&, CArchive&) override {}
    void SerializeStyleArray(CGXStylePtrArray&, CArchive&) override {}
    void SerializeProperties(CGXProperties&, CArchive&) override {}
    void SerializeParam(CGXGridParam&, CArchive&) override {}
};

class FormulaSheetArchiveTest : public SheetTest
{
protected:
    FormulaSheetArchiveTest()
    {
        m_previous = GXGetAppData()->m_pDocSerializeImp;
        GXGetAppData()->m_pDocSerializeImp = &m_marker;
    }
    ~FormulaSheetArchiveTest() override { GXGetAppData()->m_pDocSerializeImp = m_previous; }

    static Bytes Store(CGXFormulaSheet& sheet)
    {
        return grid_test::StoreBytes([&](CArchive& ar) { sheet.Serialize(ar); });
    }
    static int Load(CGXFormulaSheet& sheet, const Bytes& bytes)
    {
        return grid_test::LoadBytes(bytes, [&](CArchive& ar) { sheet.Serialize(ar); });
    }

    GX_ENGINE_CELL* EngineCell(int row, int col)
    {
        return FindEngineCell(Sheet().GetEngineSheet(), row, col);
    }

    CMarkerDocSerialize m_marker;
    CGXAbstractGridDocSerializeImp* m_previous = nullptr;
};

// A sheet with settings 2, 1, 0, 1, 0, the name x on B3, and six cells: value-list records
// first, then the formula list, as the sheet stores them.
const Bytes kSheet = {
    0x01, 0x00,                                     // schema 1
    'B', 'A', 'S', 'E',                             // the base (the test's marker)
    0x02, 0x00,                                     // iteration limit 2
    0x01, 0x00,                                     // blanks are zeros
    0x00, 0x00,                                     // manual recalculation off
    0x01, 0x00,                                     // recalculation method 1
    0x00, 0x00,                                     // constraint checking off
    0x01, 0x00,                                     // names: count 1 (WORD)
    0x08, 'x', '=', 'B', '3', '.', '.', 'B', '3',   // "x=B3..B3", length BYTE 8
    // A1: the number 1.5
    0x01,                                           // a record follows
    0x01, 0x03, 0x00,                               // number cell, number value, no state
    0x01, 0x00, 0x00, 0x00,                         // row 1
    0x00, 0x00, 0x00, 0x00,                         // engine column 0 (A)
    0x00, 0x00,                                     // no own style (null reference)
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x3F, // 1.5 = 0x3FF8000000000000
    // A2: "ab", held in place
    0x01,
    0x02, 0x05, 0x00,                               // text cell, short text, no state
    0x02, 0x00, 0x00, 0x00,                         // row 2
    0x00, 0x00, 0x00, 0x00,                         // column A
    0x00, 0x00,                                     // no own style
    0x02, 'a', 'b',                                 // the text, length BYTE 2
    // A3: "0123456789", more than 8 bytes: a separate copy
    0x01,
    0x02, 0x04, 0x00,                               // text cell, text value, no state
    0x03, 0x00, 0x00, 0x00,                         // row 3
    0x00, 0x00, 0x00, 0x00,                         // column A
    0x00, 0x00,                                     // no own style
    0x0A, '0', '1', '2', '3', '4', '5', '6', '7', '8', '9',
    // A4: the constant formula =1/0 holding error 70 (divide by zero)
    0x01,
    0x04, 0x02, 0x00,                               // constant formula, error value
    0x04, 0x00, 0x00, 0x00,                         // row 4
    0x00, 0x00, 0x00, 0x00,                         // column A
    0x00, 0x00,                                     // no own style
    0x04, '=', '1', '/', '0',                       // formula text, length 4
    0x46, 0x00,                                     // error code 70 (WORD)
    // C2: the number 12.5 with an own style (number format 2, 2 places)
    0x01,
    0x01, 0x03, 0x08,                               // number cell, number, update mark (bit 3)
    0x02, 0x00, 0x00, 0x00,                         // row 2
    0x02, 0x00, 0x00, 0x00,                         // engine column 2 (C)
    0xFF, 0xFF,                                     // a new class follows
    0x00, 0x00,                                     // its schema 0
    0x08, 0x00, 'C', 'G', 'X', 'S', 't', 'y', 'l', 'e', // class name, length WORD 8
    0x06, 0x00,                                     // the style's schema 6
    0x00, 0x00, 0x00, 0x03,                         // include mask: format (24), places (25)
    0x00, 0x00,                                     // no borders
    0x00, 0x00,                                     // no user attributes (null object)
    0x02,                                           // format 2
    0x02,                                           // 2 places
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x29, 0x40, // 12.5 = 0x4029000000000000
    // B1: the formula =A1*2, computed, holding 3
    0x01,
    0x03, 0x03, 0x02,                               // formula, number, computed (bit 1)
    0x01, 0x00, 0x00, 0x00,                         // row 1
    0x01, 0x00, 0x00, 0x00,                         // engine column 1 (B)
    0x00, 0x00,                                     // no own style
    0x05, '=', 'A', '1', '*', '2',                  // formula text, length 5
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0x40, // 3.0 = 0x4008000000000000
    0x00,                                           // end of the records
};

TEST_F(FormulaSheetArchiveTest, LoadsTheHandDerivedSheet)
{
    ASSERT_EQ(Load(Sheet(), kSheet), -1);
    EXPECT_EQ(Sheet().GetIterationLimit(), 2);
    EXPECT_EQ(Sheet().GetBlanksAreZeros(), 1);
    EXPECT_EQ(Sheet().GetManualRecalc(), 0);
    EXPECT_EQ(Sheet().GetRecalcMethod(), 1);
    EXPECT_EQ(Sheet().GetConstraintCheck(), 0);
    CGXRange x;
    ASSERT_TRUE(Sheet().GetRangeName("x", x));
    EXPECT_EQ(x.top, 3u);
    EXPECT_EQ(x.left, 2u);

    struct Case { const char* cell; const char* value; const char* formula; DWORD state; };
    const Case cases[] = {
        {"A1", "1.5", "1.5", 0},
        {"A2", "ab", "'ab", 0},
        {"A3", "0123456789", "'0123456789", 0},
        {"A4", "Error!", "=1/0", 0},
        {"C2", "12.5", "12.5", GX_CELL_UPDATE},
        {"B1", "3", "=A1*2", GX_CELL_COMPUTED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        EXPECT_EQ(Value(c.cell), c.value);
        EXPECT_EQ(Formula(c.cell), c.formula);
        ROWCOL row = 0, col = 0;
        Pos(c.cell, row, col);
        GX_ENGINE_CELL* cell = EngineCell(static_cast<int>(row), static_cast<int>(col - 1));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->dwFlags & 0x3Fu << 15, c.state);
    }
    EXPECT_EQ(EngineCell(4, 0)->value.error.nCode, 70);
    unsigned places = 0;
    EXPECT_EQ(Sheet().GetNumberFormat(2, 3, &places), 2u);
    EXPECT_EQ(places, 2u);
    EXPECT_EQ(EngineCell(2, 2)->pStyle->GetIncludeValue(), FALSE);
}

TEST_F(FormulaSheetArchiveTest, StoreLoadStoreIsByteIdentical)
{
    ASSERT_EQ(Load(Sheet(), kSheet), -1);
    EXPECT_EQ(Store(Sheet()), kSheet);
    CGXFormulaSheet again;
    ASSERT_EQ(Load(again, Store(Sheet())), -1);
    EXPECT_EQ(Store(again), kSheet);
}

TEST_F(FormulaSheetArchiveTest, AnUncomputedFormulaStoresItsCurrentValue)
{
    ASSERT_EQ(Load(Sheet(), kSheet), -1);
    ASSERT_TRUE(Sheet().SetNumber(1, 1, 4.0));
    GX_ENGINE_CELL* b1 = EngineCell(1, 1);
    b1->dwFlags = (b1->dwFlags | GX_CELL_DIRTY) & ~GX_CELL_COMPUTED;
    CGXFormulaSheet loaded;
    ASSERT_EQ(Load(loaded, Store(Sheet())), -1);
    GX_ENGINE_CELL* stored = FindEngineCell(loaded.GetEngineSheet(), 1, 1);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->value.dNumber, 8.0);
}

TEST_F(FormulaSheetArchiveTest, AnArchiveMakesTheSheetByItsClass)
{
    ASSERT_EQ(Load(Sheet(), kSheet), -1);
    const Bytes bytes = grid_test::StoreBytes([&](CArchive& ar) { ar.WriteObject(&Sheet()); });
    std::unique_ptr<CObject> read;
    ASSERT_EQ(grid_test::LoadBytes(bytes, [&](CArchive& ar) {
                  read.reset(ar.ReadObject(RUNTIME_CLASS(CGXData)));
              }),
              -1);
    ASSERT_NE(read, nullptr);
    ASSERT_TRUE(read->IsKindOf(RUNTIME_CLASS(CGXFormulaSheet)));
    auto* sheet = static_cast<CGXFormulaSheet*>(read.get());
    CString text;
    sheet->GetFormulaTextRowCol(1, 2, text);
    EXPECT_EQ(std::string(text.GetString()), "=A1*2");
    EXPECT_EQ(Store(*sheet), kSheet);
}

// The start of a sheet with no settings and no names; records follow.
Bytes EmptySheetHead()
{
    return {
        0x01, 0x00,                     // schema 1
        'B', 'A', 'S', 'E',             // the base
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,    // five settings 0
        0x00, 0x00,                     // no names
    };
}

Bytes With(Bytes head, const Bytes& records)
{
    head.insert(head.end(), records.begin(), records.end());
    return head;
}

TEST_F(FormulaSheetArchiveTest, AFormulaThatDoesNotCompileLoadsAsItsText)
{
    const Bytes bytes = With(EmptySheetHead(), {
        0x01,
        0x03, 0x03, 0x02,               // formula, number, computed
        0x01, 0x00, 0x00, 0x00,         // row 1
        0x01, 0x00, 0x00, 0x00,         // column B
        0x00, 0x00,                     // no own style
        0x04, '=', 'A', '1', '*',       // "=A1*": no operand after "*"
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F,    // 1.0
        0x00,
    });
    ASSERT_EQ(Load(Sheet(), bytes), -1);
    GX_ENGINE_CELL* cell = EngineCell(1, 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(CellKind(cell), GX_CELL_TEXT);
    EXPECT_EQ(Value("B1"), "=A1*");
}

TEST_F(FormulaSheetArchiveTest, RefusesBadRecordsAndLeavesTheSheetEmpty)
{
    // A valid record first, so a half-read sheet would show.
    const Bytes good = {
        0x01, 0x01, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F,    // A1: 1.0
    };
    struct Case { const char* name; Bytes record; };
    const Case cases[] = {
        {"RowZero", {0x01, 0x01, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {"RowPastTheSheet",                                 // 8388608 = 0x800000
         {0x01, 0x01, 0x03, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {"ColumnPastTheSheet",                              // 4096 = 0x1000
         {0x01, 0x01, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00}},
        {"CellKind5", {0x01, 0x05, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {"ValueKind6", {0x01, 0x01, 0x06, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes records = good;
        records.insert(records.end(), c.record.begin(), c.record.end());
        records.insert(records.end(), 8 + 1, 0x00);      // room for a value and the end
        EXPECT_EQ(Load(Sheet(), With(EmptySheetHead(), records)), CArchiveException::badIndex);
        EXPECT_EQ(GetEngineSheet(Sheet().GetEngineSheet())->nEntered, 0);
    }
}

TEST_F(FormulaSheetArchiveTest, ACutArchiveEndsAtTheEndOfFileAndLeavesTheSheetEmpty)
{
    for (std::size_t length : {kSheet.size() - 1, kSheet.size() - 9, std::size_t{70}, std::size_t{30}}) {
        SCOPED_TRACE(length);
        const Bytes cut(kSheet.begin(), kSheet.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_EQ(Load(Sheet(), cut), CArchiveException::endOfFile);
        GX_ENGINE_SHEET* sheet = GetEngineSheet(Sheet().GetEngineSheet());
        EXPECT_EQ(sheet->nEntered, 0);
        EXPECT_EQ(sheet->pNames, nullptr);
    }
}

TEST_F(FormulaSheetArchiveTest, RefusesAnotherSchema)
{
    Bytes bytes = kSheet;
    bytes[0] = 0x02;                    // schema 2
    EXPECT_EQ(Load(Sheet(), bytes), CArchiveException::badSchema);
}

TEST_F(FormulaSheetArchiveTest, LongTextsAreCutAtACharacterBoundary)
{
    // 255 two-byte characters (510 bytes), then one more: 512 bytes, cut to 510, not 511.
    std::string text;
    for (int i = 0; i < 256; ++i)
        text += "\xC3\xA9";             // U+00E9
    Bytes records = {0x01, 0x02, 0x04, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                     0x00, 0x00,
                     0xFF, 0x00, 0x02};  // string length escape: WORD 512
    records.insert(records.end(), text.begin(), text.end());
    records.push_back(0x00);
    ASSERT_EQ(Load(Sheet(), With(EmptySheetHead(), records)), -1);
    EXPECT_EQ(Value("A1"), text.substr(0, 510));
}

TEST_F(FormulaSheetArchiveTest, LongFormulaTextsAreCutBeforeTheyCompile)
{
    // ="<300 times U+00E9>": 603 bytes. Cut to 511 between characters it keeps 510 bytes,
    // loses its closing quote and no longer compiles, so it loads as its (cut) text.
    std::string formula = "=\"";
    for (int i = 0; i < 300; ++i)
        formula += "\xC3\xA9";
    formula += "\"";
    ASSERT_EQ(formula.size(), 603u);
    Bytes records = {0x01, 0x04, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                     0x00, 0x00,                     // constant formula at A1, empty value
                     0xFF, 0x5B, 0x02};              // string length escape: WORD 603
    records.insert(records.end(), formula.begin(), formula.end());
    records.push_back(0x00);
    ASSERT_EQ(Load(Sheet(), With(EmptySheetHead(), records)), -1);
    GX_ENGINE_CELL* cell = EngineCell(1, 0);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(CellKind(cell), GX_CELL_TEXT);
    EXPECT_EQ(Value("A1"), formula.substr(0, 510));
}

TEST_F(FormulaSheetArchiveTest, RandomSheetsStoreIdentically)
{
    const unsigned seed = SheetTestSeed();
    SCOPED_TRACE("seed " + std::to_string(seed) + " (TORVELLAN_FORMULA_SEED)");
    std::mt19937 random(seed);
    const char* const inputs[] = {"1", "-2.5", "abc", "a longer text value", "=A1+B2",
                                  "=1/0", "=A1..B2", "'=quoted", "=3*4", ""};
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        CGXFormulaSheet sheet;
        for (int i = 0; i < 30; ++i) {
            const ROWCOL row = 1 + random() % 6;
            const ROWCOL col = 1 + random() % 6;
            sheet.SetValueText(row, col, inputs[random() % std::size(inputs)]);
            if (random() % 5 == 0)
                sheet.SetNumberFormat(row, col, random() % 20, random() % 16);
        }
        if (random() % 2 == 0)
            sheet.SetRangeName("n", CGXRange(1 + random() % 6, 1, 2, 2), nullptr);
        const Bytes first = Store(sheet);
        CGXFormulaSheet loaded;
        ASSERT_EQ(Load(loaded, first), -1);
        EXPECT_EQ(Store(loaded), first);
    }
}

} // namespace
} // namespace formula_test
