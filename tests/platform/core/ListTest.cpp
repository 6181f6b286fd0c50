/*
 * Exercises the linked list template and the object, string and typed pointer lists: order,
 * removal, insertion, search and the storage of elements. The integer tests compare a list with a
 * plain vector through a helper that walks it in both directions, so a broken link shows after
 * whichever operation caused it. The storage tests use an element type that counts its live copies
 * in a static, which makes leaked or twice destroyed elements visible and lets a copy fail on
 * request. That static state is shared, so each of these tests resets it first.
 */
#include "platform/core/List.h"
#include "platform/core/AddressChecker.h"
#include "platform/core/ObList.h"
#include "platform/core/PtrList.h"
#include "platform/core/String.h"
#include "platform/core/StringList.h"
#include "platform/core/TypedPtrList.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

namespace {

using CIntList = CList<int, int>;

// Walks forwards and backwards; the two must agree, which checks both link directions.
std::vector<int> Forward(const CIntList& list)
{
    std::vector<int> values;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        values.push_back(list.GetNext(pos));
    // Each value goes in at the front, which turns the tail-to-head walk into head-to-tail order
    // and lets the two vectors be compared directly.
    std::vector<int> backwards;
    for (POSITION pos = list.GetTailPosition(); pos != nullptr;)
        backwards.insert(backwards.begin(), list.GetPrev(pos));
    EXPECT_EQ(values, backwards) << "the backward links disagree with the forward ones";
    EXPECT_EQ(list.GetCount(), static_cast<INT_PTR>(values.size()));
    return values;
}

void Fill(CIntList& list, const std::vector<int>& values)
{
    for (const int value : values)
        list.AddTail(value);
}

}  // namespace

TEST(ListOrder, HeadAndTailAdditions)
{
    CIntList list;
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
    EXPECT_EQ(list.GetTailPosition(), nullptr);
    list.AddTail(2);
    list.AddHead(1);
    list.AddTail(3);
    EXPECT_EQ(Forward(list), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(list.GetHead(), 1);
    EXPECT_EQ(list.GetTail(), 3);
}

TEST(ListOrder, AddingAListKeepsItsOrder)
{
    struct Case { const char* name; bool atHead; bool self; std::vector<int> expected; };
    const Case cases[] = {
        {"TailOther", false, false, {1, 2, 8, 9}},
        {"HeadOther", true,  false, {8, 9, 1, 2}},
        // A list added to itself adds its original elements once.
        {"TailSelf",  false, true,  {1, 2, 1, 2}},
        {"HeadSelf",  true,  true,  {1, 2, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CIntList list;
        CIntList other;
        Fill(list, {1, 2});
        Fill(other, {8, 9});
        // For the self rows the list is both source and target, so the addition must stop at the
        // two elements present at the start, although the list grows while they are copied.
        const CIntList* added = c.self ? &list : &other;
        if (c.atHead)
            list.AddHead(added);
        else
            list.AddTail(added);
        EXPECT_EQ(Forward(list), c.expected);
        // The source keeps its elements: they are copied, not moved over.
        EXPECT_EQ(Forward(other), (std::vector<int>{8, 9}));
    }
}

TEST(ListRemove, RemovingTheVisitedElementWhileWalking)
{
    // The framework's idiom: keep the position GetNext was called with, remove it afterwards.
    struct Case { const char* name; std::vector<int> initial; std::vector<int> expected; };
    const Case cases[] = {
        {"Alternating", {1, 2, 3, 4, 5, 6}, {1, 3, 5}},
        {"HeadAndTail", {2, 3, 4},          {3}},
        {"Everything",  {2, 4, 6},          {}},
        {"Nothing",     {1, 3},             {1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CIntList list;
        Fill(list, c.initial);
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
            // GetNext moves pos to the successor before anything is removed, so removing current
            // does not cut off the walk. In Alternating, 2 is removed when pos already stands on
            // 3.
            const POSITION current = pos;
            if (list.GetNext(pos) % 2 == 0)
                list.RemoveAt(current);
        }
        EXPECT_EQ(Forward(list), c.expected);
        // Removing the last element has to clear both ends as well as the count; an end left
        // behind would point to an element that is gone.
        if (c.expected.empty()) {
            EXPECT_TRUE(list.IsEmpty());
            EXPECT_EQ(list.GetHeadPosition(), nullptr);
            EXPECT_EQ(list.GetTailPosition(), nullptr);
        }
    }
}

TEST(ListRemove, HeadAndTailReturnTheElement)
{
    CIntList list;
    Fill(list, {1, 2, 3});
    EXPECT_EQ(list.RemoveHead(), 1);
    EXPECT_EQ(list.RemoveTail(), 3);
    EXPECT_EQ(Forward(list), (std::vector<int>{2}));
    EXPECT_EQ(list.RemoveTail(), 2);
    EXPECT_TRUE(list.IsEmpty());
    list.AddTail(4);                    // the emptied list must be usable again
    EXPECT_EQ(Forward(list), (std::vector<int>{4}));
    list.RemoveAll();
    EXPECT_EQ(Forward(list), (std::vector<int>{}));
}

TEST(ListInsert, BeforeAndAfterPositions)
{
    struct Case { const char* name; int at; bool after; std::vector<int> expected; };
    // at: index of the position to insert next to, -1 for a null position.
    const Case cases[] = {
        {"BeforeHead",   0,  false, {9, 1, 2, 3}},
        {"BeforeMiddle", 1,  false, {1, 9, 2, 3}},
        {"BeforeTail",   2,  false, {1, 2, 9, 3}},
        {"AfterHead",    0,  true,  {1, 9, 2, 3}},
        {"AfterTail",    2,  true,  {1, 2, 3, 9}},
        {"BeforeNull",   -1, false, {9, 1, 2, 3}},
        {"AfterNull",    -1, true,  {1, 2, 3, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CIntList list;
        Fill(list, {1, 2, 3});
        // A null position stands for the outer end on the side asked for: before null is the new
        // head, after null the new tail.
        const POSITION at = c.at < 0 ? nullptr : list.FindIndex(c.at);
        const POSITION added = c.after ? list.InsertAfter(at, 9) : list.InsertBefore(at, 9);
        // The position returned is that of the new element, not of the neighbour passed in.
        EXPECT_EQ(list.GetAt(added), 9);
        EXPECT_EQ(Forward(list), c.expected);
    }
}

namespace {

// An element that counts the live copies, and can refuse to be copied.
struct CCounted
{
    static int s_live;
    static bool s_refuseCopy;
    int value = 0;
    explicit CCounted(int v = 0) : value(v) { ++s_live; }
    CCounted(const CCounted& other) : value(other.value)
    {
        // Throws before the count goes up. No destructor runs for an object whose constructor
        // threw, so counting first would leave s_live one too high for good.
        if (s_refuseCopy)
            throw std::bad_alloc();
        ++s_live;
    }
    // Assignment overwrites an object that is already counted, so it leaves s_live alone.
    CCounted& operator=(const CCounted&) = default;
    ~CCounted() { --s_live; }
    bool operator==(const CCounted& other) const { return value == other.value; }
};
int CCounted::s_live = 0;
bool CCounted::s_refuseCopy = false;

using CCountedList = CList<CCounted, const CCounted&>;

// At most one element more than the count: links made into a ring show as a wrong list
// instead of a walk that never ends.
std::vector<int> Values(const CCountedList& list)
{
    std::vector<int> values;
    // The comparison is <= so that one surplus element gets in: a ring of three gives four values
    // and fails the caller's comparison, where < would cut it to a correct-looking three.
    for (POSITION pos = list.GetHeadPosition();
         pos != nullptr && static_cast<INT_PTR>(values.size()) <= list.GetCount();)
        values.push_back(list.GetNext(pos).value);
    return values;
}

}  // namespace

TEST(ListStorage, ElementsOutliveReusedPlacesAndAreDestroyedOnce)
{
    // Block size 3: the removals and additions below reuse places inside and across blocks.
    struct Case { const char* name; int removeEvery; int added; };
    // RemoveEveryThird takes out indexes 0, 3, 6 and 9 and keeps six; seven additions make 13
    // elements, more than the 12 places of the four blocks that held the first ten. So that row
    // needs both reused places and a new block.
    const Case cases[] = {
        {"RemoveNone",    0, 0},
        {"RemoveEachOther", 2, 4},
        {"RemoveEveryThird", 3, 7},
        {"RemoveAllThenAdd", 1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCounted::s_live = 0;
        {
            CCountedList list(3);
            std::vector<int> expected;
            for (int i = 0; i < 10; ++i)
                list.AddTail(CCounted(i));
            for (int i = 0; i < 10; ++i)
                expected.push_back(i);
            if (c.removeEvery > 0) {
                int index = 0;
                std::vector<int> kept;
                for (POSITION pos = list.GetHeadPosition(); pos != nullptr; ++index) {
                    // As the index counts visited elements and not those left, the removals do not
                    // shift which ones are chosen.
                    const POSITION current = pos;
                    const int value = list.GetNext(pos).value;
                    if (index % c.removeEvery == 0)
                        list.RemoveAt(current);
                    else
                        kept.push_back(value);
                }
                expected = kept;
            }
            for (int i = 0; i < c.added; ++i) {
                // The temporary dies at the end of this statement, so only the copy inside the
                // list stays in s_live.
                list.AddHead(CCounted(100 + i));
                expected.insert(expected.begin(), 100 + i);
            }
            EXPECT_EQ(Values(list), expected);
            // One live object for each element: a higher count means a removed element was not
            // destroyed, a lower one that a place was destroyed too often.
            EXPECT_EQ(CCounted::s_live, static_cast<int>(expected.size()));
            // Each row leaves at least one element, so there is a tail to take. The returned copy
            // is gone when the statement ends.
            EXPECT_EQ(list.RemoveTail().value, expected.empty() ? -1 : expected.back());
        }
        // The list has gone out of scope here, so its destructor must have destroyed what
        // RemoveTail left.
        EXPECT_EQ(CCounted::s_live, 0) << "an element was destroyed twice or never";
    }
}

TEST(ListStorage, AFailedCopyLeavesTheListAsItWas)
{
    CCounted::s_live = 0;
    {
        CCountedList list(2);
        list.AddTail(CCounted(1));
        list.AddTail(CCounted(2));    // the block is full: the next addition needs a new one
        CCounted::s_refuseCopy = true;
        bool thrown = false;
        // The element throws std::bad_alloc, but the failure has to arrive as a CMemoryException
        // pointer, the form in which callers of the list catch it. Building the temporary still
        // works; only copying it into the list is refused.
        try {
            list.AddHead(CCounted(3));
        } catch (CMemoryException* e) {
            e->Delete();
            thrown = true;
        }
        // Copies must succeed again before the additions below, which use both ends to show that
        // the failed AddHead left neither link damaged.
        CCounted::s_refuseCopy = false;
        EXPECT_TRUE(thrown);
        EXPECT_EQ(Values(list), (std::vector<int>{1, 2}));
        list.AddTail(CCounted(4));
        list.AddHead(CCounted(0));
        EXPECT_EQ(Values(list), (std::vector<int>{0, 1, 2, 4}));
        // Four elements and nothing else: the temporary 3 was destroyed while the exception
        // unwound.
        EXPECT_EQ(CCounted::s_live, 4);
    }
    EXPECT_EQ(CCounted::s_live, 0);
}

TEST(ListStorage, ARemovedElementIsPoisonedForTheAddressChecker)
{
#if !defined(TORVELLAN_ADDRESS_CHECKER)
    GTEST_SKIP() << "only a sanitizer build has the address checker";
#else
    CIntList list(4);
    Fill(list, {1, 2, 3});
    // Both positions are taken before the removal, since afterwards index 1 would name the element
    // 3.
    const POSITION removed = list.FindIndex(1);
    const POSITION kept = list.FindIndex(2);
    list.RemoveAt(removed);
    EXPECT_TRUE(IsPoisonedMemory(removed));
    // The neighbour lies in the same block, so poisoning must cover just the removed place.
    EXPECT_FALSE(IsPoisonedMemory(kept));
    // Places not yet handed out are poisoned too; a reused one is usable again.
    const POSITION added = list.AddTail(4);
    EXPECT_FALSE(IsPoisonedMemory(added));
    EXPECT_EQ(Forward(list), (std::vector<int>{1, 3, 4}));
#endif
}

TEST(ListSearch, FindAndFindIndex)
{
    CIntList list;
    Fill(list, {5, 7, 5, 8});

    const POSITION first = list.Find(5);
    // A search with a start position begins behind it. Otherwise it would find first again, and a
    // loop over all matches would not advance.
    const POSITION second = list.Find(5, first);
    EXPECT_EQ(first, list.FindIndex(0));
    EXPECT_EQ(second, list.FindIndex(2));
    EXPECT_EQ(list.Find(5, second), nullptr);
    EXPECT_EQ(list.Find(6), nullptr);
    // Nothing follows the tail, so even the tail's own value is not found.
    EXPECT_EQ(list.Find(8, list.GetTailPosition()), nullptr);

    EXPECT_EQ(list.GetAt(list.FindIndex(3)), 8);
    // One past the last index and a negative index both give null instead of a position.
    EXPECT_EQ(list.FindIndex(4), nullptr);
    EXPECT_EQ(list.FindIndex(-1), nullptr);

    list.SetAt(second, 6);
    EXPECT_EQ(Forward(list), (std::vector<int>{5, 7, 6, 8}));
}

TEST(ListSearch, StringListComparesText)
{
    CStringList list;
    list.AddTail("alpha");
    list.AddTail("beta");
    char buffer[] = "beta";             // another buffer with the same text
    EXPECT_EQ(list.Find(buffer), list.GetTailPosition());
    // The comparison is case sensitive.
    EXPECT_EQ(list.Find("Beta"), nullptr);
}

TEST(ListOrder, ObjectListTakesAListAsAList)
{
    // A CObList is itself a CObject: adding one must add its elements, not the list object.
    class CItem : public CObject {};
    CItem first;
    CItem second;
    CObList source;
    source.AddTail(&first);
    source.AddTail(&second);
    CObList list;
    list.AddTail(&source);
    list.AddHead(&source);
    // Two elements added twice. Had the source been taken as a single object, the count would be
    // 2.
    ASSERT_EQ(list.GetCount(), 4);
    EXPECT_EQ(list.GetHead(), &first);
    EXPECT_EQ(list.GetTail(), &second);
}

TEST(TypedPtrList, HandsOutTypedPointers)
{
    int a = 1;
    int b = 2;
    CTypedPtrList<CPtrList, int*> list;
    list.AddTail(&a);
    list.AddTail(&b);
    POSITION pos = list.GetHeadPosition();
    int* first = list.GetNext(pos);
    EXPECT_EQ(first, &a);
    // GetNext has moved pos to the second element, so this replaces &b; GetAt must therefore
    // return a reference, not a copy.
    list.GetAt(pos) = &a;               // writes through to the element
    EXPECT_EQ(list.GetTail(), &a);
    EXPECT_EQ(list.RemoveHead(), &a);
    EXPECT_EQ(list.GetCount(), 1);
}
