#include "grid/engine/GXData.h"
#include "grid/engine/GXGridDocSerializeImp.h"
#include "grid/engine/GXProperties.h"
#include "grid/engine/GXStyle.h"
#include "grid/engine/GXStylePtrArray.h"
#include "grid/engine/GXStylePtrArrayPtrArray.h"
#include "platform/core/ArchiveException.h"
#include "platform/core/DWordArray.h"
#include "tests/grid/engine/AppDataScope.h"
#include "tests/grid/engine/ArchiveBytes.h"
#include "tests/support/UnreadablePages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

using grid_test::Bytes;
using grid_test::CAppDataScope;
using grid_test::LoadBytes;
using grid_test::StoreBytes;

namespace {

// WORD 1, DWORD length 0, DWORD end mark.
#define EMPTY_ARRAY 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF
// A style without attributes: WORD schema 6, then eight bytes of empty attribute words,
// borders and a null user-attribute object.
#define EMPTY_STYLE 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00
// The first object of class CGXStyle: new-class tag, schema 0, the name.
#define NEW_STYLE_CLASS \
    0xFF, 0xFF, 0x00, 0x00, 0x08, 0x00, 'C', 'G', 'X', 'S', 't', 'y', 'l', 'e'
// Later objects of it: the class's index (1) with the class bit.
#define KNOWN_STYLE_CLASS 0x01, 0x80

const Bytes kEmptyArray = {EMPTY_ARRAY};

// Rows 1..5, columns 1..2 with styles stored only in (1, 2) and (5, 1).
const Bytes kTwoRows = {
    0x01, 0x00,                // WORD data schema 1
    0x05, 0x00, 0x00, 0x00,    // DWORD 5 rows
    0x02, 0x00, 0x00, 0x00,    // DWORD 2 columns
    0x01, 0x00,                // rows of cell styles: WORD schema 1
    0x06, 0x00, 0x00, 0x00,    //   DWORD length 6 (rows 0..5)
    0x01, 0x00, 0x00, 0x00,    //   DWORD row 1
    0x01, 0x00,                //     WORD schema 1
    0x03, 0x00, 0x00, 0x00,    //     DWORD length 3 (columns 0..2)
    0x02, 0x00, 0x00, 0x00,    //     DWORD column 2
    NEW_STYLE_CLASS, EMPTY_STYLE,
    0xFF, 0xFF, 0xFF, 0xFF,    //     end of row 1
    0x05, 0x00, 0x00, 0x00,    //   DWORD row 5
    0x01, 0x00,                //     WORD schema 1
    0x02, 0x00, 0x00, 0x00,    //     DWORD length 2: up to the last stored style
    0x01, 0x00, 0x00, 0x00,    //     DWORD column 1
    KNOWN_STYLE_CLASS, EMPTY_STYLE,
    0xFF, 0xFF, 0xFF, 0xFF,    //     end of row 5
    0xFF, 0xFF, 0xFF, 0xFF,    //   end of the rows
    EMPTY_ARRAY,               // row styles
    EMPTY_ARRAY,               // column styles
};

class GXDataArchive : public testing::Test
{
protected:
    void SetUp() override { GXInstallGridDocSerializeImp(); }

    CAppDataScope m_appData;
};

void FillTwoRows(CGXData& data)
{
    const CGXStyle empty;
    data.SetCellStyle(1, 2, &empty, 0, 0);
    data.SetCellStyle(5, 1, &empty, 0, 0);
}

}    // namespace

TEST_F(GXDataArchive, EmptyFormsAreTheFixtures)
{
    CGXStylePtrArray styles;
    EXPECT_EQ(StoreBytes([&](CArchive& ar) { styles.Serialize(ar); }), kEmptyArray);

    CGXData data;
    const Bytes emptyData = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                             EMPTY_ARRAY, EMPTY_ARRAY, EMPTY_ARRAY};
    EXPECT_EQ(emptyData.size(), 40u);
    EXPECT_EQ(StoreBytes([&](CArchive& ar) { data.Serialize(ar); }), emptyData);
}

TEST_F(GXDataArchive, CellsInRowsOneAndFiveKeepTheirGaps)
{
    CGXData data;
    FillTwoRows(data);
    ASSERT_EQ(StoreBytes([&](CArchive& ar) { data.Serialize(ar); }), kTwoRows);

    // What the target held goes.
    CGXData loaded;
    const CGXStyle stale;
    loaded.SetCellStyle(3, 3, &stale, 0, 0);
    loaded.SetCellStyle(2, 0, &stale, 0, kGXStoreRowColStyle);
    ASSERT_EQ(LoadBytes(kTwoRows, [&](CArchive& ar) { loaded.Serialize(ar); }), -1);
    EXPECT_EQ(loaded.m_nRows, 5u);
    EXPECT_EQ(loaded.m_nCols, 2u);
    ASSERT_EQ(loaded.m_apapCellStyle.GetSize(), 6);
    for (INT_PTR row = 0; row < 6; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(loaded.m_apapCellStyle.GetRow(row) != nullptr, row == 1 || row == 5);
    }
    EXPECT_NE(loaded.m_apapCellStyle.GetRow(1)->GetStyle(2), nullptr);
    EXPECT_EQ(loaded.m_apapCellStyle.GetRow(1)->GetStyle(1), nullptr);
    EXPECT_NE(loaded.m_apapCellStyle.GetRow(5)->GetStyle(1), nullptr);
    EXPECT_EQ(loaded.m_apRowBaseStyles.GetSize(), 0);
    EXPECT_EQ(StoreBytes([&](CArchive& ar) { loaded.Serialize(ar); }), kTwoRows);
}

TEST_F(GXDataArchive, RowAndColumnStylesRoundTripWithValues)
{
    CGXData data;
    data.SetCellValue(2, 3, "cell");
    CGXStyle row;
    row.SetValue("row");
    data.SetCellStyle(4, 0, &row, 0, kGXStoreRowColStyle);
    CGXStyle col;
    col.SetValue("col");
    data.SetCellStyle(0, 7, &col, 0, kGXStoreRowColStyle);
    const Bytes bytes = StoreBytes([&](CArchive& ar) { data.Serialize(ar); });

    CGXData loaded;
    ASSERT_EQ(LoadBytes(bytes, [&](CArchive& ar) { loaded.Serialize(ar); }), -1);
    EXPECT_EQ(loaded.GetCellValue(2, 3), "cell");
    ASSERT_NE(loaded.m_apRowBaseStyles.GetStyle(4), nullptr);
    EXPECT_EQ(loaded.m_apRowBaseStyles.GetStyle(4)->GetValue(), "row");
    ASSERT_NE(loaded.m_apColBaseStyles.GetStyle(7), nullptr);
    EXPECT_EQ(loaded.m_apColBaseStyles.GetStyle(7)->GetValue(), "col");
    EXPECT_EQ(StoreBytes([&](CArchive& ar) { loaded.Serialize(ar); }), bytes);
}

// Every cut, a wrong schema and absurd lengths or indexes: the read throws and the data keeps
// what it held.
TEST_F(GXDataArchive, DamageLeavesTheDataAsItWas)
{
    struct Case
    {
        const char* name;
        Bytes bytes;
        int cause;
    };
    std::vector<Case> cases;
    for (std::size_t length = 0; length < kTwoRows.size(); ++length)
        cases.push_back({"cut", Bytes(kTwoRows.begin(), kTwoRows.begin() + long(length)),
                         CArchiveException::endOfFile});
    const auto patched = [](std::size_t at, std::initializer_list<std::uint8_t> with) {
        Bytes bytes = kTwoRows;
        std::copy(with.begin(), with.end(), bytes.begin() + long(at));
        return bytes;
    };
    cases.push_back({"data schema 2", patched(0, {0x02}), CArchiveException::badSchema});
    cases.push_back({"data schema 0", patched(0, {0x00}), CArchiveException::badSchema});
    cases.push_back({"rows schema 2", patched(10, {0x02}), CArchiveException::badSchema});
    cases.push_back({"row schema 0", patched(20, {0x00}), CArchiveException::badSchema});
    cases.push_back(
        {"length 0xFFFFFFFE", patched(12, {0xFE, 0xFF, 0xFF, 0xFF}), CArchiveException::endOfFile});
    cases.push_back(
        {"index 0x7FFFFFFF", patched(16, {0xFF, 0xFF, 0xFF, 0x7F}), CArchiveException::endOfFile});
    cases.push_back(
        {"cell length huge", patched(22, {0x00, 0x00, 0x00, 0x10}), CArchiveException::endOfFile});
    // Counts past the last row or column a style array can reach (0x3FFFFF) are no grid's
    // size.
    cases.push_back(
        {"rows 0xFFFFFFFF", patched(2, {0xFF, 0xFF, 0xFF, 0xFF}), CArchiveException::badIndex});
    cases.push_back(
        {"columns 0xFFFFFFFF", patched(6, {0xFF, 0xFF, 0xFF, 0xFF}), CArchiveException::badIndex});
    cases.push_back(
        {"rows 0x400000", patched(2, {0x00, 0x00, 0x40, 0x00}), CArchiveException::badIndex});

    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.bytes.size());
        CGXData data;
        data.SetCellValue(2, 2, "kept");
        CGXStyle row;
        row.SetValue("row");
        data.SetCellStyle(1, 0, &row, 0, kGXStoreRowColStyle);
        const Bytes before = StoreBytes([&](CArchive& ar) { data.Serialize(ar); });
        EXPECT_EQ(LoadBytes(c.bytes, [&](CArchive& ar) { data.Serialize(ar); }), c.cause);
        EXPECT_EQ(StoreBytes([&](CArchive& ar) { data.Serialize(ar); }), before);
        EXPECT_EQ(data.GetCellValue(2, 2), "kept");
    }
}

TEST_F(GXDataArchive, CountsUpToTheLastIndexLoad)
{
    Bytes bytes = kTwoRows;
    const Bytes largest = {0xFF, 0xFF, 0x3F, 0x00};    // 0x3FFFFF
    std::copy(largest.begin(), largest.end(), bytes.begin() + 2);
    std::copy(largest.begin(), largest.end(), bytes.begin() + 6);
    CGXData data;
    EXPECT_EQ(LoadBytes(bytes, [&](CArchive& ar) { data.Serialize(ar); }), -1);
    EXPECT_EQ(data.GetRowCount(), ROWCOL{0x3FFFFF});
    EXPECT_EQ(data.GetColCount(), ROWCOL{0x3FFFFF});
}

// The array is sized by the entries read: an index beyond the length grows it, a length
// beyond the last entry adds nothing.
TEST_F(GXDataArchive, StyleArraySizedByItsEntries)
{
    struct Case
    {
        const char* name;
        std::uint8_t length;
        INT_PTR size;
    };
    for (const Case& c : {Case{"index beyond the length", 1, 3}, Case{"exact", 3, 3},
                          Case{"trailing empty entries", 200, 3}}) {
        SCOPED_TRACE(c.name);
        const Bytes bytes = {0x01, 0x00, c.length, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,
                             NEW_STYLE_CLASS, EMPTY_STYLE, 0xFF, 0xFF, 0xFF, 0xFF};
        CGXStylePtrArray styles;
        ASSERT_EQ(LoadBytes(bytes, [&](CArchive& ar) { styles.Serialize(ar); }), -1);
        ASSERT_EQ(styles.GetSize(), c.size);
        EXPECT_EQ(styles.GetStyle(0), nullptr);
        EXPECT_NE(styles.GetStyle(2), nullptr);
    }
}

// A style far down a table takes a few bytes however large its row number: it loads.
TEST_F(GXDataArchive, DistantRowRoundTrips)
{
    CGXData data;
    data.SetCellValue(100000, 3, "far");
    const Bytes bytes = StoreBytes([&](CArchive& ar) { data.Serialize(ar); });
    ASSERT_LT(bytes.size(), 200u);
    CGXData loaded;
    ASSERT_EQ(LoadBytes(bytes, [&](CArchive& ar) { loaded.Serialize(ar); }), -1);
    EXPECT_EQ(loaded.GetCellValue(100000, 3), "far");
    EXPECT_EQ(StoreBytes([&](CArchive& ar) { loaded.Serialize(ar); }), bytes);
}

// Rows far apart each grow their own array: a few bytes naming many distant cells would make
// one load allocate without end, so the entries of one load are bounded.
TEST_F(GXDataArchive, ManyDistantCellsInAFewBytesAreRefused)
{
    struct Case
    {
        int rows;
        int cause;
    };
    for (const Case& c : {Case{1, -1}, Case{3, CArchiveException::badIndex}}) {
        SCOPED_TRACE(c.rows);
        // Rows of cell styles, each row holding one style at column 3,000,000.
        Bytes bytes = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00};
        for (int row = 1; row <= c.rows; ++row) {
            const Bytes entry = {static_cast<std::uint8_t>(row), 0x00, 0x00, 0x00, 0x01, 0x00,
                                 0x00, 0x00, 0x00, 0x00, 0xC0, 0xC6, 0x2D, 0x00,
                                 KNOWN_STYLE_CLASS, EMPTY_STYLE, 0xFF, 0xFF, 0xFF, 0xFF};
            bytes.insert(bytes.end(), entry.begin(), entry.end());
        }
        bytes.insert(bytes.end(), {0xFF, 0xFF, 0xFF, 0xFF});
        // The first style names its class in full.
        const Bytes full = {NEW_STYLE_CLASS};
        const auto at = bytes.begin() + 6 + 14;
        bytes.erase(at, at + 2);
        bytes.insert(bytes.begin() + 6 + 14, full.begin(), full.end());
        CGXStylePtrArrayPtrArray rows;
        EXPECT_EQ(LoadBytes(bytes, [&](CArchive& ar) { rows.Serialize(ar); }), c.cause);
        EXPECT_EQ(rows.GetSize(), c.cause == -1 ? 2 : 0);
    }
}

// Storing, copying and deleting a loaded sparse table of rows cost its stored rows, not its
// range: in a child process every page of the rows' block but those of the two stored rows
// is unreadable while the table is stored, copied and deleted. A scan over the whole range
// read all 8,192 pages, and a few hundred bytes of archive took seconds in the checking
// builds.
TEST_F(GXDataArchive, SparseRowsAreStoredCopiedAndDeletedByTheirStoredRowsOnly)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr DWORD kLast = CGXGridDocSerializeImp::kMaxArrayIndex;
    const Bytes sparse = {
        0x01, 0x00,                // WORD schema 1
        0x00, 0x00, 0x40, 0x00,    // DWORD length: rows 0..kLast
        0x03, 0x00, 0x00, 0x00,    // DWORD row 3
        0x01, 0x00,                //   WORD schema 1
        0x02, 0x00, 0x00, 0x00,    //   DWORD length 2
        0x01, 0x00, 0x00, 0x00,    //   DWORD column 1
        NEW_STYLE_CLASS, EMPTY_STYLE,
        0xFF, 0xFF, 0xFF, 0xFF,    //   end of row 3
        0xFF, 0xFF, 0x3F, 0x00,    // DWORD row kLast
        0x01, 0x00,                //   WORD schema 1
        0x03, 0x00, 0x00, 0x00,    //   DWORD length 3
        0x02, 0x00, 0x00, 0x00,    //   DWORD column 2
        KNOWN_STYLE_CLASS, EMPTY_STYLE,
        0xFF, 0xFF, 0xFF, 0xFF,    //   end of row kLast
        0xFF, 0xFF, 0xFF, 0xFF,    // end of the rows
    };
    const auto run = [&] {
        CGXStylePtrArrayPtrArray rows;
        if (LoadBytes(sparse, [&](CArchive& ar) { rows.Serialize(ar); }) != -1 ||
            rows.GetSize() != INT_PTR{kLast} + 1)
            std::_Exit(2);
        const CUnreadablePages guard(std::as_const(rows).GetData(),
                                     static_cast<std::size_t>(rows.GetSize()) * sizeof(void*),
                                     CUnreadablePages::StretchesOf({3, kLast}));
        if (guard.Pages() < 8000)
            std::_Exit(3);
        if (StoreBytes([&](CArchive& ar) { rows.Serialize(ar); }) != sparse)
            std::_Exit(4);
        const CGXStylePtrArrayPtrArray copy(rows);
        if (copy.GetRow(kLast) == nullptr || copy.GetRow(kLast)->GetStyle(2) == nullptr)
            std::_Exit(5);
        rows.DeleteAll();
        std::_Exit(0);
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(0), "");
}
