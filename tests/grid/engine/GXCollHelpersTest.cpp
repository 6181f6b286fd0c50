/*
 * Checks that the owning containers and the GXDeleteAllObjects helpers delete what they hold and
 * end up empty. The elements add to a counter in their destructors, so a missed or repeated
 * deletion shows as a wrong total. The counter is held by reference and is declared before the
 * containers, so it still exists when their destructors run.
 */
#include "grid/engine/GXAutoDeleteObList.h"
#include "grid/engine/GXCollHelpers.h"
#include "grid/engine/GXPtrArrayPtrArray.h"

#include "platform/core/MapPtrToPtr.h"
#include "platform/core/ObArray.h"
#include "platform/core/ObList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Counts its deletions, so that owning containers can be checked.
class CCounted : public CObject
{
public:
    explicit CCounted(int& deleted) : m_deleted(deleted) {}
    ~CCounted() override { ++m_deleted; }

private:
    int& m_deleted;
};

// An element array of the kind the covered-cell pool keeps per row.
class CCountedArray : public CPtrArray
{
public:
    explicit CCountedArray(int& deleted) : m_deleted(deleted) {}
    ~CCountedArray() override { ++m_deleted; }

private:
    int& m_deleted;
};

TEST(GXOwningContainers, DeleteTheirElements)
{
    int deleted = 0;
    {
        CGXPtrArrayPtrArray arrays;
        arrays.Add(static_cast<CObject*>(new CCountedArray(deleted)));
        arrays.Add(nullptr);    // rows without an array stay null
        arrays.Add(static_cast<CObject*>(new CCountedArray(deleted)));
        arrays.DeleteAll();
        EXPECT_EQ(deleted, 2);
        EXPECT_EQ(arrays.GetSize(), 0);
        // Added after DeleteAll and left there, so the third deletion can only come from the
        // container's destructor at the end of the block.
        arrays.Add(static_cast<CObject*>(new CCountedArray(deleted)));
    }
    EXPECT_EQ(deleted, 3);

    deleted = 0;
    {
        CGXAutoDeleteObList list;
        list.AddTail(new CCounted(deleted));
        list.AddTail(new CCounted(deleted));
    }
    EXPECT_EQ(deleted, 2);
}

TEST(GXCollHelpers, DeleteEveryObjectAndEmpty)
{
    int deleted = 0;
    CMapPtrToPtr map;
    int keys[2];
    // The map stores void*, which loses the type; the value goes in as CObject*, whose virtual
    // destructor leads to the one that counts.
    map[&keys[0]] = static_cast<CObject*>(new CCounted(deleted));
    map[&keys[1]] = static_cast<CObject*>(new CCounted(deleted));
    GXDeleteAllObjects(map);
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(map.GetCount(), 0);

    CObList list;
    list.AddTail(new CCounted(deleted));
    GXDeleteAllObjects(list);
    EXPECT_EQ(deleted, 3);
    EXPECT_TRUE(list.IsEmpty());

    CObArray array;
    array.Add(new CCounted(deleted));
    array.Add(nullptr);
    array.Add(new CCounted(deleted));
    // The counter runs on from the map and the list: 3 plus two objects gives 5, and the null
    // element adds nothing.
    GXDeleteAllObjects(array);
    EXPECT_EQ(deleted, 5);
    EXPECT_EQ(array.GetSize(), 0);
}

}    // namespace
