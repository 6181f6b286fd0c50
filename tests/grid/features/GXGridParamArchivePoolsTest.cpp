/*
 * Checks that the float and merge span pools survive being written with the grid's parameters, and
 * that older data without them still loads into usable pools. Fill builds a parameter object with
 * one pending cell, the test stores it to bytes, loads those bytes again and stores the result for
 * comparison. The same bytes, cut down to an older schema, are then loaded, and PendingRow shows
 * which cells each pool still has to evaluate.
 */
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXData.h"
#include "grid/engine/GXGridDocSerializeImp.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXAbstractCellPoolImps.h"
#include "grid/features/GXDelayedRangePool.h"
#include "grid/features/GXSpanCellPool.h"
#include "grid/features/GXSpanCellPoolImp.h"
#include "tests/grid/engine/AppDataScope.h"
#include "tests/grid/engine/ArchiveBytes.h"

#include <gtest/gtest.h>

using grid_test::Bytes;
using grid_test::CAppDataScope;
using grid_test::LoadBytes;
using grid_test::StoreBytes;

namespace {

// The pending columns of one row, "first..last" or "-"; the query marks them done.
std::string PendingRow(CObject* pool, ROWCOL row, ROWCOL cols)
{
    CDWordArray first, last;
    static_cast<CGXDelayedRangePool*>(pool)->EvalRows(row, 0, row, cols, first, last);
    // No pending columns can show as an empty array or as all ones in the first slot, so both are
    // tested before last[0] is read.
    if (first.GetSize() == 0 || first[0] == 0xFFFFFFFF)
        return "-";
    return std::to_string(first[0]) + ".." + std::to_string(last[0]);
}

class GXGridParamArchivePools : public testing::Test
{
protected:
    void SetUp() override
    {
        GXInstallSpanCellPoolImp();
        GXInstallDelayedRangePoolImp();
        GXInstallGridDocSerializeImp();
    }

    // A 4 x 3 grid whose float and merge pools hold a pending cell (2, 2).
    static void Fill(CGXGridParam& p)
    {
        CGXAppData* app = GXGetAppData();
        p.SetData(new CGXData);
        p.GetData()->SetRowCount(4);
        p.GetData()->SetColCount(3);
        p.m_wFloatCellsMode = 1;
        p.m_wMergeCellsMode = 1;
        for (CObject** delayed : {&p.m_pFloatDelayedPool, &p.m_pMergeDelayedPool}) {
            // The parameter object may already hold a pool here, so the old one is deleted before
            // its pointer is overwritten.
            delete *delayed;
            *delayed = app->m_pDelayedRangePoolImp->CreatePool();
            static_cast<CGXDelayedRangePool*>(*delayed)->AddRange(CGXRange(2, 2, 2, 2));
        }
        for (CObject** spans :
             {&p.m_pFloatSpanPool, &p.m_pMergeRowSpanPool, &p.m_pMergeColSpanPool}) {
            delete *spans;
            *spans = app->m_pSpanCellPoolImp->CreatePool();
        }
        p.m_CoveredCellsList.AddTail(new CGXRange(1, 1, 2, 2));
    }

    // As a member it exists before SetUp installs into the application data, and it outlives the
    // parameter objects local to the test.
    CAppDataScope m_appData;
};

}    // namespace

TEST_F(GXGridParamArchivePools, PoolsRoundTripAndSchemaSixMarksTheWholeTable)
{
    CGXGridParam param;
    Fill(param);
    const Bytes eleven = StoreBytes([&](CArchive& ar) { param.Serialize(ar); });

    CGXGridParam loaded;
    ASSERT_EQ(LoadBytes(eleven, [&](CArchive& ar) { loaded.Serialize(ar); }), -1);
    EXPECT_EQ(StoreBytes([&](CArchive& ar) { loaded.Serialize(ar); }), eleven);

    // Schema 6 ends after the merged-cells word: 3 + 2 + 1 + 9 bytes fewer.
    Bytes six(eleven.begin(), eleven.end() - 15);
    // The first byte carries the schema number, so it has to change together with the shortened
    // length.
    six[0] = 6;
    struct Case
    {
        const char* name;
        const Bytes* bytes;
        std::vector<std::string> rows;    // pending columns of rows 1..3 afterwards
    };
    for (const Case& c : {Case{"schema 11 keeps the pending cell", &eleven, {"-", "2..2", "-"}},
                          Case{"schema 6 recomputes all", &six, {"0..3", "0..3", "0..3"}}}) {
        SCOPED_TRACE(c.name);
        // Each case loads a fresh target, because PendingRow uses up the pending cells it reports.
        CGXGridParam target;
        ASSERT_EQ(LoadBytes(*c.bytes, [&](CArchive& ar) { target.Serialize(ar); }), -1);
        for (CObject* pool : {target.m_pFloatDelayedPool, target.m_pMergeDelayedPool}) {
            ASSERT_NE(pool, nullptr);
            std::vector<std::string> rows;
            for (ROWCOL row = 1; row <= 3; ++row)
                rows.push_back(PendingRow(pool, row, 3));
            EXPECT_EQ(rows, c.rows);
        }
        EXPECT_NE(target.m_pMergeColSpanPool, nullptr);
    }
}
