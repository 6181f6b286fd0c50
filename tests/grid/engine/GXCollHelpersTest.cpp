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
    GXDeleteAllObjects(array);
    EXPECT_EQ(deleted, 5);
    EXPECT_EQ(array.GetSize(), 0);
}

}    // namespace

// Walking a sparse table from set entry to set entry finds each one, wherever it lies against
// the blocks the walk passes at once, and nothing else.
TEST(GXCollHelpers, NextSetSlotFindsEverySetEntryAndNothingElse)
{
    const std::vector<std::vector<INT_PTR>> cases = {
        {}, {0}, {511}, {512}, {0, 511, 512, 1023, 1024, 1499}, {3, 700, 1498, 1499}};
    for (const INT_PTR size : {INT_PTR{0}, INT_PTR{1}, INT_PTR{1500}}) {
        for (const std::vector<INT_PTR>& set : cases) {
            SCOPED_TRACE(testing::Message() << "size " << size << ", " << set.size() << " set");
            std::vector<void*> slots(static_cast<std::size_t>(size), nullptr);
            std::vector<INT_PTR> expected;
            for (const INT_PTR index : set) {
                if (index < size) {
                    slots[static_cast<std::size_t>(index)] = &slots;
                    expected.push_back(index);
                }
            }
            std::vector<INT_PTR> found;
            for (INT_PTR i = GXNextSetSlot(slots.data(), 0, size); i < size;
                 i = GXNextSetSlot(slots.data(), i + 1, size))
                found.push_back(i);
            EXPECT_EQ(found, expected);
        }
    }
}
