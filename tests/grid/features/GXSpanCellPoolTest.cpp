#include "grid/features/GXSpanCellPool.h"

#include "grid/engine/GXAppData.h"
#include "grid/engine/GXGridDocSerializeImp.h"
#include "grid/features/GXDWordArrayPtrArray.h"
#include "grid/features/GXDelayedRangePool.h"
#include "grid/features/GXSpanCellPoolImp.h"
#include "tests/grid/engine/AppDataScope.h"
#include "tests/grid/engine/ArchiveBytes.h"
#include "tests/support/CasePrinter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace span_pool_test {

using case_print::PrintTo;

using grid_test::Bytes;

constexpr DWORD kNone = 0xFFFFFFFF;

// What Lookup tells for a cell: the range it fills in from the cell itself, or "none".
std::string SpanAt(const CGXSpanCellPool& pool, ROWCOL row, ROWCOL col)
{
    CGXRange range(row, col);
    if (!pool.Lookup(row, col, range))
        return "none";
    return std::to_string(range.top) + ',' + std::to_string(range.left) + ".." +
           std::to_string(range.bottom) + ',' + std::to_string(range.right);
}

struct Probe
{
    ROWCOL row, col;
    const char* expected;
};

struct PoolCase
{
    const char* name;
    std::function<void(CGXSpanCellPool&)> steps;
    std::vector<Probe> probes;
};

// Horizontal spans live in the row index, vertical ones in the column index; a one-row span
// is never entered in the column index, so its cells report their own rows.
const PoolCase kPoolCases[] = {
    {"EmptyPoolKnowsNoSpan", [](CGXSpanCellPool&) {},
     {{0, 0, "none"}, {3, 2, "none"}, {100000, 7, "none"}}},
    {"HorizontalSpanFromEveryCell",
     [](CGXSpanCellPool& p) { EXPECT_TRUE(p.SetSpan(3, 2, 3, 5, TRUE)); },
     {{3, 1, "none"}, {3, 2, "3,2..3,5"}, {3, 4, "3,2..3,5"}, {3, 6, "none"}, {2, 3, "none"}}},
    {"ShorterSpanClearsTheRestOfTheLongerOne",
     [](CGXSpanCellPool& p) {
         p.SetSpan(3, 2, 3, 5, TRUE);
         EXPECT_TRUE(p.SetSpan(3, 2, 3, 3, TRUE));
     },
     {{3, 3, "3,2..3,3"}, {3, 4, "none"}, {3, 5, "none"}}},
    {"VerticalSpan", [](CGXSpanCellPool& p) { EXPECT_TRUE(p.SetSpan(2, 4, 5, 4, TRUE)); },
     {{2, 4, "2,4..5,4"}, {5, 4, "2,4..5,4"}, {6, 4, "none"}, {3, 5, "none"}}},
    {"BlockFillsBothDirections", [](CGXSpanCellPool& p) { p.SetSpan(2, 2, 3, 4, TRUE); },
     {{3, 3, "2,2..3,4"}}},
    {"ClearingRemovesTheWholeSpan",
     [](CGXSpanCellPool& p) {
         p.SetSpan(3, 2, 3, 5, TRUE);
         EXPECT_TRUE(p.SetSpan(3, 2, 3, 5, FALSE));
         EXPECT_FALSE(p.SetSpan(3, 2, 3, 5, FALSE));    // nothing left to clear
     },
     {{3, 2, "none"}, {3, 5, "none"}}},
    {"NeighbourSpansStayApart",
     [](CGXSpanCellPool& p) {
         p.SetSpan(1, 1, 1, 2, TRUE);
         p.SetSpan(1, 3, 1, 4, TRUE);
     },
     {{1, 2, "1,1..1,2"}, {1, 3, "1,3..1,4"}}},
    {"RowsInsertedAboveMoveTheSpan",
     [](CGXSpanCellPool& p) {
         p.SetSpan(3, 2, 3, 5, TRUE);
         p.SetSpan(2, 7, 4, 7, TRUE);
         p.InsertRows(2, 2);
     },
     {{3, 3, "none"}, {5, 3, "5,2..5,5"}, {4, 7, "4,7..6,7"}, {2, 7, "none"}}},
    {"RowsInsertedInsideAVerticalSpanCutIt",
     [](CGXSpanCellPool& p) {
         p.SetSpan(2, 4, 5, 4, TRUE);
         p.InsertRows(4, 2);
     },
     {{3, 4, "2,4..3,4"}, {4, 4, "none"}, {6, 4, "6,4..7,4"}}},
    {"ColumnsRemovedInsideASpanShrinkIt",
     [](CGXSpanCellPool& p) {
         p.SetSpan(3, 2, 3, 6, TRUE);
         p.RemoveCols(3, 4);
     },
     {{3, 2, "3,2..3,4"}, {3, 5, "none"}}},
    {"RemovalLeavingOneCellEndsTheSpan",
     [](CGXSpanCellPool& p) {
         p.SetSpan(2, 4, 4, 4, TRUE);
         p.RemoveRows(3, 4);
     },
     {{2, 4, "none"}}},
    {"MovedRowsTakeTheirSpans",
     [](CGXSpanCellPool& p) {
         p.SetSpan(3, 2, 3, 5, TRUE);
         p.SetSpan(4, 6, 6, 6, TRUE);
         p.MoveRows(3, 3, 1);    // row 3 becomes row 1, rows 1..2 become 2..3
     },
     {{1, 3, "1,2..1,5"}, {3, 3, "none"}, {5, 6, "4,6..6,6"}}},
    {"MovedColumnsTakeTheirSpans",
     [](CGXSpanCellPool& p) {
         p.SetSpan(3, 2, 3, 3, TRUE);
         p.MoveCols(2, 3, 5);    // columns 2..3 become 5..6
     },
     {{3, 2, "none"}, {3, 5, "3,5..3,6"}, {3, 6, "3,5..3,6"}}},
};

class SpanCellPool : public testing::TestWithParam<PoolCase> {};

TEST_P(SpanCellPool, AnswersEachCellsSpan)
{
    const PoolCase& c = GetParam();
    CGXSpanCellPool pool;
    c.steps(pool);
    for (const Probe& probe : c.probes) {
        SCOPED_TRACE(std::to_string(probe.row) + ',' + std::to_string(probe.col));
        EXPECT_EQ(SpanAt(pool, probe.row, probe.col), probe.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SpanCellPool, testing::ValuesIn(kPoolCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Rows and columns past 0x7FFFFFFF are no cells of a grid: refused, never grown into.
TEST(SpanCellPoolLimits, RefusesIndexesPastTheSignedRange)
{
    CGXSpanCellPool pool;
    EXPECT_FALSE(pool.SetSpan(1, 1, 0x80000000u, 2, TRUE));
    EXPECT_FALSE(pool.SetSpan(1, 1, 1, 0x80000000u, TRUE));
    EXPECT_EQ(pool.m_RowIndex.GetSize(), 0);
    CGXRange range(0x80000000u, 1);
    EXPECT_FALSE(pool.Lookup(0x80000000u, 1, range));
}

// A copy owns its arrays: changing it leaves the original as it was.
TEST(SpanCellPoolCopy, IsDeep)
{
    CGXSpanCellPool pool;
    pool.SetSpan(3, 2, 3, 5, TRUE);
    CGXSpanCellPool copy;
    copy = pool;
    copy.SetSpan(3, 2, 3, 5, FALSE);
    EXPECT_EQ(SpanAt(copy, 3, 3), "none");
    EXPECT_EQ(SpanAt(pool, 3, 3), "3,2..3,5");
}

// Derived by hand: the row index holds rows 0..3, only row 3 has an array, covering columns
// 0..5 (-1, -1, then the span's first column 2 four times); the one-row span is not in the
// column index.
TEST(SpanCellPoolArchive, WritesBothIndexesFieldByField)
{
    CGXSpanCellPool pool;
    pool.SetSpan(3, 2, 3, 5, TRUE);
    const Bytes expected = {
        0x01, 0x00,                         // row index: version 1
        0x04, 0x00, 0x00, 0x00,             // 4 elements (rows 0..3)
        0x03, 0x00, 0x00, 0x00,             // row 3 follows
        0x06, 0x00,                         // its DWORD array: count 6
        0xFF, 0xFF, 0xFF, 0xFF,             // column 0: no span
        0xFF, 0xFF, 0xFF, 0xFF,             // column 1: no span
        0x02, 0x00, 0x00, 0x00,             // columns 2..5: span from column 2
        0x02, 0x00, 0x00, 0x00,             //
        0x02, 0x00, 0x00, 0x00,             //
        0x02, 0x00, 0x00, 0x00,             //
        0xFF, 0xFF, 0xFF, 0xFF,             // end of the row index
        0x01, 0x00,                         // column index: version 1
        0x00, 0x00, 0x00, 0x00,             // no elements
        0xFF, 0xFF, 0xFF, 0xFF,             // end of the column index
    };
    EXPECT_EQ(grid_test::StoreBytes([&](CArchive& ar) { pool.Serialize(ar); }), expected);

    CGXSpanCellPool loaded;
    loaded.SetSpan(9, 1, 9, 2, TRUE);    // replaced by what is read
    EXPECT_EQ(grid_test::LoadBytes(expected, [&](CArchive& ar) { loaded.Serialize(ar); }), -1);
    EXPECT_EQ(SpanAt(loaded, 3, 4), "3,2..3,5");
    EXPECT_EQ(SpanAt(loaded, 9, 1), "none");
    EXPECT_EQ(loaded.m_RowIndex.GetSize(), 4);
}

TEST(SpanCellPoolArchive, RoundTripsVerticalSpans)
{
    CGXSpanCellPool pool;
    pool.SetSpan(2, 4, 6, 4, TRUE);
    pool.SetSpan(1, 1, 2, 3, TRUE);
    const Bytes bytes = grid_test::StoreBytes([&](CArchive& ar) { pool.Serialize(ar); });
    CGXSpanCellPool loaded;
    EXPECT_EQ(grid_test::LoadBytes(bytes, [&](CArchive& ar) { loaded.Serialize(ar); }), -1);
    EXPECT_EQ(SpanAt(loaded, 5, 4), "2,4..6,4");
    EXPECT_EQ(SpanAt(loaded, 2, 2), "1,1..2,3");
}

struct BadIndexCase
{
    const char* name;
    Bytes bytes;
    int cause;
};

const BadIndexCase kBadIndexCases[] = {
    {"VersionTwo", {0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF},
     CArchiveException::badSchema},
    {"IndexPastTheCount",
     {0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF,
      0xFF, 0xFF},
     CArchiveException::generic},
    {"CountOfGigabytes", {0x01, 0x00, 0x00, 0x00, 0x00, 0x40, 0xFF, 0xFF, 0xFF, 0xFF},
     CArchiveException::generic},
    {"NoEndMark", {0x01, 0x00, 0x01, 0x00, 0x00, 0x00}, CArchiveException::endOfFile},
};

class DWordArrayPtrArrayLoad : public testing::TestWithParam<BadIndexCase> {};

TEST_P(DWordArrayPtrArrayLoad, RefusesDamagedIndexes)
{
    const BadIndexCase& c = GetParam();
    CGXDWordArrayPtrArray index;
    EXPECT_EQ(grid_test::LoadBytes(c.bytes, [&](CArchive& ar) { index.Serialize(ar); }),
              c.cause);
}

INSTANTIATE_TEST_SUITE_P(Cases, DWordArrayPtrArrayLoad, testing::ValuesIn(kBadIndexCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace span_pool_test

namespace span_pool_feature_test {

// Loading a document needs the pools' classes: the document-serialisation installer, in the
// engine, reaches the pool features through their registered makers.
TEST(SpanPoolFeatures, DocumentSerialisationInstallsThePoolFeatures)
{
    grid_test::CAppDataScope appData;
    CGXAppData* data = GXGetAppData();
    ASSERT_EQ(data->m_pSpanCellPoolImp, nullptr);
    GXInstallGridDocSerializeImp();
    EXPECT_NE(data->m_pCoveredCellPoolImp, nullptr);
    EXPECT_NE(data->m_pSpanCellPoolImp, nullptr);
    EXPECT_NE(data->m_pDelayedRangePoolImp, nullptr);
}

// The feature's copies are deep, assignment replaces, and the structural forms pass a
// missing pool by.
TEST(SpanPoolFeatures, CopyAssignAndMoveThroughTheFeature)
{
    CGXSpanCellPoolImp imp;
    std::unique_ptr<CObject> pool(imp.CreatePool());
    auto& spans = *static_cast<CGXSpanCellPool*>(pool.get());
    spans.SetSpan(3, 2, 3, 5, TRUE);
    std::unique_ptr<CObject> copy(imp.CopyPool(pool.get()));
    spans.SetSpan(3, 2, 3, 5, FALSE);
    EXPECT_EQ(span_pool_test::SpanAt(*static_cast<CGXSpanCellPool*>(copy.get()), 3, 4),
              "3,2..3,5");
    imp.Assign(pool.get(), copy.get());
    imp.MoveRows(pool.get(), 3, 3, 1);
    imp.MoveRows(nullptr, 3, 3, 1);
    imp.MoveCols(nullptr, 3, 3, 1);
    EXPECT_EQ(span_pool_test::SpanAt(spans, 1, 4), "1,2..1,5");

    CGXDelayedRangePoolImp delayedImp;
    std::unique_ptr<CObject> delayed(delayedImp.CreatePool());
    static_cast<CGXDelayedRangePool*>(delayed.get())->AddRange(CGXRange(1, 1, 5, 5));
    std::unique_ptr<CObject> delayedCopy(delayedImp.CopyPool(delayed.get()));
    EXPECT_EQ(static_cast<CGXDelayedRangePool*>(delayedCopy.get())->GetCount(), 1);
}

} // namespace span_pool_feature_test
