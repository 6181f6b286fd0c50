#include "grid/engine/GXMapCellToOb.h"
#include "grid/engine/MapNdxToOb.h"

#include "tests/grid/engine/ArchiveBytes.h"

#include "platform/core/ArchiveException.h"
#include "platform/core/MemFile.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

namespace map_ndx_test {

using grid_test::Bytes;

// An object that records its deletion and carries a tag through archives.
class CTagged : public CObject
{
    DECLARE_SERIAL(CTagged)
public:
    CTagged() = default;
    CTagged(DWORD tag, int* pDeleted) : m_tag(tag), m_pDeleted(pDeleted) {}
    ~CTagged() override
    {
        if (m_pDeleted != nullptr)
            ++*m_pDeleted;
    }
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << m_tag;
        else
            ar >> m_tag;
    }

    DWORD m_tag = 0;
    int* m_pDeleted = nullptr;
};
IMPLEMENT_SERIAL(CTagged, CObject, 1)

using Cell = std::pair<ROWCOL, ROWCOL>;

// Cell -> tag of the object stored there.
std::map<Cell, DWORD> Tags(const CMapNdxToOb& map)
{
    std::map<Cell, DWORD> out;
    for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
        ROWCOL row = 0, col = 0;
        CObject* object = nullptr;
        map.GetNextAssoc(pos, row, col, object);
        out[{row, col}] = static_cast<CTagged*>(object)->m_tag;
    }
    return out;
}

// Owns the objects of a test map (the map itself never deletes them except on removals).
struct Fixture
{
    CMapNdxToOb map;
    std::vector<CObject*> owned;
    int deleted = 0;

    void Put(ROWCOL row, ROWCOL col, DWORD tag)
    {
        auto* object = new CTagged(tag, &deleted);
        map.SetAt(row, col, object);
        owned.push_back(object);
    }
    ~Fixture()
    {
        // Objects the map dropped were deleted by it; delete the rest.
        for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
            ROWCOL row = 0, col = 0;
            CObject* object = nullptr;
            map.GetNextAssoc(pos, row, col, object);
            delete object;
        }
    }
};

TEST(MapNdxToObHash, SpreadsRowsAndColumns)
{
    EXPECT_EQ(GXHashNdx({0, 0}), 0u);
    EXPECT_EQ(GXHashNdx({0x12345, 0}), 0x234u);            // low 16 bits of the row, >> 4
    EXPECT_EQ(GXHashNdx({0, 0x10003}), 0x3000u);            // low 16 bits of the column, << 12
    EXPECT_EQ(GXHashNdx({0x1F, 0xFFFF}), 0x0FFFF001u);
}

TEST(MapNdxToObRekey, MoveRowsPlacesBlockBeforeDestination)
{
    Fixture f;
    for (ROWCOL row = 1; row <= 7; ++row)
        f.Put(row, 2, row);
    f.map.MoveRows(2, 3, 6);
    const std::map<Cell, DWORD> expected = {{{1, 2}, 1}, {{4, 2}, 2}, {{5, 2}, 3}, {{2, 2}, 4},
                                            {{3, 2}, 5}, {{6, 2}, 6}, {{7, 2}, 7}};
    EXPECT_EQ(Tags(f.map), expected);
    EXPECT_EQ(f.deleted, 0);
}

TEST(MapNdxToObRekey, MoveColsUp)
{
    Fixture f;
    for (ROWCOL col = 1; col <= 6; ++col)
        f.Put(3, col, col);
    f.map.MoveCols(5, 6, 2);
    const std::map<Cell, DWORD> expected = {{{3, 1}, 1}, {{3, 2}, 5}, {{3, 3}, 6},
                                            {{3, 4}, 2}, {{3, 5}, 3}, {{3, 6}, 4}};
    EXPECT_EQ(Tags(f.map), expected);
}

TEST(MapNdxToObRekey, RemoveRowsDeletesTheirObjects)
{
    Fixture f;
    for (ROWCOL row = 1; row <= 5; ++row)
        f.Put(row, 1, row);
    f.map.RemoveRows(2, 3);
    EXPECT_EQ(f.deleted, 2);
    EXPECT_EQ(Tags(f.map), (std::map<Cell, DWORD>{{{1, 1}, 1}, {{2, 1}, 4}, {{3, 1}, 5}}));
}

TEST(MapNdxToObRekey, InsertAndRemoveColumns)
{
    Fixture f;
    f.Put(1, 1, 11);
    f.Put(1, 4, 14);
    f.Put(2, 6, 26);
    f.map.InsertCols(4, 2);
    EXPECT_EQ(Tags(f.map), (std::map<Cell, DWORD>{{{1, 1}, 11}, {{1, 6}, 14}, {{2, 8}, 26}}));
    f.map.RemoveCols(6, 6);
    EXPECT_EQ(f.deleted, 1);
    EXPECT_EQ(Tags(f.map), (std::map<Cell, DWORD>{{{1, 1}, 11}, {{2, 7}, 26}}));
}

// Moves re-key through a second map and back, so a bucket keeps the order it iterated in.
// Cells of column 1 hash to 1 << 12 = 4096, bucket 16; of column 2 to 8192, bucket 15.
TEST(MapNdxToObRekey, MovesKeepTheIterationOrder)
{
    using Order = std::vector<std::pair<Cell, DWORD>>;
    struct Case
    {
        const char* name;
        void (*change)(CMapNdxToOb&);
        Order order;
    };
    // Set in the order (1, 1), (2, 1), (3, 1), (1, 2), tagged 1 to 4: bucket 15 holds (1, 2);
    // bucket 16 iterates (3, 1), (2, 1), (1, 1).
    const Case cases[] = {
        // Row 1 goes before row 4: to row 3 (in both columns); rows 2 and 3 close up to 1
        // and 2.
        {"MoveRows", [](CMapNdxToOb& m) { m.MoveRows(1, 1, 4); },
         {{{3, 2}, 4}, {{2, 1}, 3}, {{1, 1}, 2}, {{3, 1}, 1}}},
        // Column 1 goes before column 3: to column 2, and column 2 to 1.
        {"MoveCols", [](CMapNdxToOb& m) { m.MoveCols(1, 1, 3); },
         {{{3, 2}, 3}, {{2, 2}, 2}, {{1, 2}, 1}, {{1, 1}, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.Put(1, 1, 1);
        f.Put(2, 1, 2);
        f.Put(3, 1, 3);
        f.Put(1, 2, 4);
        c.change(f.map);
        Order order;
        for (POSITION pos = f.map.GetStartPosition(); pos != nullptr;) {
            ROWCOL row = 0, col = 0;
            CObject* object = nullptr;
            f.map.GetNextAssoc(pos, row, col, object);
            order.push_back({{row, col}, static_cast<CTagged*>(object)->m_tag});
        }
        EXPECT_EQ(order, c.order);
    }
}

TEST(MapNdxToObRemoveKey, LeavesTheObjectToItsOwner)
{
    int deleted = 0;
    CTagged object(1, &deleted);
    {
        CGXMapCellToOb map;
        map.SetAt(4, 5, &object);
        EXPECT_TRUE(map.RemoveKey(4, 5));
        EXPECT_FALSE(map.RemoveKey(4, 5));
        map.SetAt(4, 5, &object);
    }
    EXPECT_EQ(deleted, 0);
}

TEST(MapNdxToObArchive, RowColumnThenObject)
{
    int deleted = 0;
    CTagged object(0x2A, &deleted);
    CMapNdxToOb map;
    map.SetAt(3, 1, &object);
    const Bytes expected = {
        0x01, 0x00,                  // count 1 as a WORD
        0x03, 0x00, 0x00, 0x00,      // row 3
        0x01, 0x00, 0x00, 0x00,      // column 1
        0xFF, 0xFF,                  // a new class follows
        0x01, 0x00, 0x07, 0x00,      // schema 1, name length 7
        'C', 'T', 'a', 'g', 'g', 'e', 'd',
        0x2A, 0x00, 0x00, 0x00,      // the object's tag
    };
    EXPECT_EQ(grid_test::StoreBytes([&](CArchive& ar) { map.Serialize(ar); }), expected);

    CMapNdxToOb loaded;
    EXPECT_EQ(grid_test::LoadBytes(expected, [&](CArchive& ar) { loaded.Serialize(ar); }), -1);
    EXPECT_EQ(Tags(loaded), (std::map<Cell, DWORD>{{{3, 1}, 0x2A}}));
    CObject* read = nullptr;
    ASSERT_TRUE(loaded.Lookup(3, 1, read));
    delete read;
}

// The map owns what it reads (removing rows deletes the objects), so an archive that names
// one object for two cells is refused instead of handing the same object to both.
TEST(MapNdxToObArchive, RefusesAnObjectNamedTwice)
{
    const Bytes hostile = {
        0x02, 0x00,                  // count 2 as a WORD
        0x01, 0x00, 0x00, 0x00,      // row 1
        0x01, 0x00, 0x00, 0x00,      // column 1
        0xFF, 0xFF,                  // a new class follows (map index 1; the object is 2)
        0x01, 0x00, 0x07, 0x00,      // schema 1, name length 7
        'C', 'T', 'a', 'g', 'g', 'e', 'd',
        0x2A, 0x00, 0x00, 0x00,      // the object's tag
        0x02, 0x00, 0x00, 0x00,      // row 2
        0x01, 0x00, 0x00, 0x00,      // column 1
        0x02, 0x00,                  // the object of map index 2 again
    };
    Fixture loaded;
    EXPECT_EQ(grid_test::LoadBytes(hostile, [&](CArchive& ar) { loaded.map.Serialize(ar); }),
              CArchiveException::badIndex);
    // What was read before the refusal belongs to the map alone.
    EXPECT_EQ(Tags(loaded.map), (std::map<Cell, DWORD>{{{1, 1}, 0x2A}}));
}

// The cell map archives bucket by bucket and, inside a bucket, newest first. Cells (1, 1) and
// (2, 1) both hash to (1 << 12) | (row >> 4) = 4096, bucket 4096 % 17 = 16; cell (16, 0)
// hashes to 16 >> 4 = 1, bucket 1, so it comes first although it was set last.
TEST(MapNdxToObArchive, BucketOrderThenNewestFirstInAChain)
{
    CTagged a(0x11, nullptr), b(0x21, nullptr), c(0xA0, nullptr);
    CGXMapCellToOb map;
    map.SetAt(1, 1, &a);
    map.SetAt(2, 1, &b);
    map.SetAt(16, 0, &c);
    const Bytes expected = {
        0x03, 0x00,                  // count 3 as a WORD
        0x10, 0x00, 0x00, 0x00,      // bucket 1: row 16
        0x00, 0x00, 0x00, 0x00,      //   column 0
        0xFF, 0xFF,                  //   a new class follows (map index 1; the object is 2)
        0x01, 0x00, 0x07, 0x00,      //   schema 1, name length 7
        'C', 'T', 'a', 'g', 'g', 'e', 'd',
        0xA0, 0x00, 0x00, 0x00,      //   tag
        0x02, 0x00, 0x00, 0x00,      // bucket 16, newest: row 2
        0x01, 0x00, 0x00, 0x00,      //   column 1
        0x01, 0x80,                  //   the class of map index 1 again
        0x21, 0x00, 0x00, 0x00,      //   tag
        0x01, 0x00, 0x00, 0x00,      // bucket 16, older: row 1
        0x01, 0x00, 0x00, 0x00,      //   column 1
        0x01, 0x80,                  //   the class of map index 1
        0x11, 0x00, 0x00, 0x00,      //   tag
    };
    EXPECT_EQ(grid_test::StoreBytes([&](CArchive& ar) { map.Serialize(ar); }), expected);

    // Loading sets the entries in archive order, so the shared chain comes back reversed.
    CGXMapCellToOb loaded;
    ASSERT_EQ(grid_test::LoadBytes(expected, [&](CArchive& ar) { loaded.Serialize(ar); }), -1);
    std::vector<std::pair<Cell, DWORD>> order;
    for (POSITION pos = loaded.GetStartPosition(); pos != nullptr;) {
        ROWCOL row = 0, col = 0;
        CObject* object = nullptr;
        loaded.GetNextAssoc(pos, row, col, object);
        order.push_back({{row, col}, static_cast<CTagged*>(object)->m_tag});
        delete object;
    }
    EXPECT_EQ(order, (std::vector<std::pair<Cell, DWORD>>{
                         {{16, 0}, 0xA0}, {{1, 1}, 0x11}, {{2, 1}, 0x21}}));
}

// The count is a WORD: 65,535 entries are the most an archive can hold.
TEST(MapNdxToObArchive, MoreThanAWordOfEntriesIsRefused)
{
    CGXMapCellToOb map;
    map.InitHashTable(4099);    // short chains: rows 0..65535 of column 0 use 4096 buckets
    for (ROWCOL row = 0; row < 0xFFFF; ++row)
        map.SetAt(row, 0, nullptr);
    const Bytes bytes = grid_test::StoreBytes([&](CArchive& ar) { map.Serialize(ar); });
    ASSERT_EQ(bytes.size(), 2u + 0xFFFFu * 10);    // count, then row, column and null tag
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xFF);

    map.SetAt(0xFFFF, 0, nullptr);
    CMemFile file;
    const int cause = grid_test::StoreCause(file, [&](CArchive& ar) { map.Serialize(ar); });
    EXPECT_EQ(cause, CArchiveException::genericException);
    EXPECT_EQ(file.GetLength(), 0u);    // nothing written
}

}    // namespace map_ndx_test
