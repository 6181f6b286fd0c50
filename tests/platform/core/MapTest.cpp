/*
 * Pins down what callers can observe of the hash maps: hash values, iteration order, and the
 * effect of insertion, removal and lookup on that order and on the count. The expected orders rest
 * on one rule: an entry goes into bucket hash % table size, buckets are walked upwards, and the
 * newest entry sits at the head of its bucket. The helpers walk a map from GetStartPosition until
 * GetNextAssoc leaves a null position, and the tests compare the collected keys with orders worked
 * out by hand.
 */
#include "platform/core/Map.h"
#include "platform/core/MapPtrToPtr.h"
#include "platform/core/MapStringToPtr.h"
#include "platform/core/MapWordToPtr.h"
#include "platform/core/TypedPtrMap.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using CIntMap = CMap<int, int, int, int>;

// Returns the keys unsorted, exactly as iteration yields them, so a change to the hash, the
// default table size or the insertion point within a bucket shows up as a different vector.
std::vector<int> KeysInOrder(const CIntMap& map)
{
    std::vector<int> keys;
    int key = 0;
    int value = 0;
    // The loop has no step of its own: GetNextAssoc moves pos on and sets it to null after the
    // last entry.
    for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
        map.GetNextAssoc(pos, key, value);
        keys.push_back(key);
    }
    return keys;
}

template <class MAP>
std::vector<std::string> StringKeysInOrder(const MAP& map)
{
    std::vector<std::string> keys;
    CString key;
    // The value type comes from the map class, because GetNextAssoc writes through a reference to
    // exactly that type.
    typename MAP::BASE_VALUE value{};
    for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
        map.GetNextAssoc(pos, key, value);
        keys.push_back(key.GetString());
    }
    return keys;
}

// Builds pointers with chosen bits, so that their hashes can be computed by hand. The tests only
// compare them; none of them points to an object.
void* Address(UINT_PTR value)
{
    return reinterpret_cast<void*>(value);
}

}  // namespace

TEST(MapHash, FrameworkHashFunctions)
{
    struct Case { const char* name; UINT hash; UINT expected; };
    // Integer and pointer keys are shifted right by four bits, so 0x1234 gives 0x123 and 0 to 15
    // all give 0. Strings start from 0 and apply hash * 33 + character to each character.
    const Case cases[] = {
        {"IntDropsLowBits",   HashKey(0x1234),                     0x123},
        {"IntBelowSixteen",   HashKey(15),                         0},
        // -1 is 0xFFFFFFFF as a 32-bit key.
        {"NegativeInt",       HashKey(-1),                         0x0FFFFFFF},
        {"Word",              HashKey(static_cast<WORD>(0xFFFF)),  0x0FFF},
        {"Pointer",           HashKey(Address(0x1230)),            0x123},
        {"EmptyString",       HashKey(""),                         0},
        // 'a' = 97.
        {"OneChar",           HashKey("a"),                        97},
        // 97 * 33 + 98 = 3299.
        {"TwoChars",          HashKey("ab"),                       3299},
        {"CString",           HashKey(CString("ab")),              3299},
        // 0xC3 counts as the signed char -61: 0 * 33 - 61 wraps to 0xFFFFFFC3.
        {"HighByte",          HashKey("\xC3"),                     0xFFFFFFC3u},
        // (0xFFFFFFC3 * 33 + 0xA9 - 256) mod 2^32: 0xFFFFFFC3 * 33 = -61 * 33 = -2013,
        // -2013 - 87 = -2100 = 0xFFFFF7CC.
        {"TwoHighBytes",      HashKey("\xC3\xA9"),                 0xFFFFF7CCu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.hash, c.expected);
    }
}

TEST(MapOrder, BucketsInOrderNewestFirstWithinABucket)
{
    // Table size 17, hash = key >> 4: 1 -> 0 (bucket 0); 17 -> 1, 20 -> 1, 300 -> 18 % 17 = 1
    // (bucket 1); 33 -> 2 (bucket 2). Inserted 1, 17, 20, 33, 300, bucket 1 holds
    // 300, 20, 17 from its head.
    CIntMap map;
    // The default size can be read before anything has been inserted.
    EXPECT_EQ(map.GetHashTableSize(), 17u);
    for (const int key : {1, 17, 20, 33, 300})
        map[key] = key * 10;
    EXPECT_EQ(KeysInOrder(map), (std::vector<int>{1, 300, 20, 17, 33}));
}

TEST(MapOrder, TableSizeChosenBeforeTheFirstInsert)
{
    // Table size 3, keys 16, 32, 48, 64 hash to 1, 2, 3, 4: buckets 1, 2, 0, 1.
    // Bucket 0: 48; bucket 1: 64, 16; bucket 2: 32.
    CIntMap map;
    // The size has to be set while the map is empty, since entries already placed would sit in
    // buckets computed for another size.
    map.InitHashTable(3);
    for (const int key : {16, 32, 48, 64})
        map.SetAt(key, 0);
    EXPECT_EQ(map.GetHashTableSize(), 3u);
    EXPECT_EQ(KeysInOrder(map), (std::vector<int>{48, 64, 16, 32}));

    map.RemoveAll();                    // keeps the chosen size for the next table
    // 48 hashes to 3 and 16 to 1. With three buckets they land in 0 and 1, giving 48, 16; with the
    // default 17 buckets the order would be 16, 48.
    map.SetAt(48, 0);
    map.SetAt(16, 0);
    EXPECT_EQ(map.GetHashTableSize(), 3u);
    EXPECT_EQ(KeysInOrder(map), (std::vector<int>{48, 16}));
}

TEST(MapOrder, StringKeys)
{
    // One-letter keys hash to their code: 'a' 97 % 17 = 12, 'b' 98 % 17 = 13,
    // 'q' 113 % 17 = 11, 'r' 114 % 17 = 12. Inserted a, b, q, r: bucket 11 q; bucket 12 r, a;
    // bucket 13 b.
    CMapStringToPtr map;
    for (const char* key : {"a", "b", "q", "r"})
        map.SetAt(key, nullptr);
    EXPECT_EQ(StringKeysInOrder(map), (std::vector<std::string>{"q", "r", "a", "b"}));
}

TEST(MapOrder, PointerKeys)
{
    // Addresses 0x10, 0x120, 0x20 hash to 1, 18, 2: buckets 1, 1, 2.
    CMapPtrToPtr map;
    map.SetAt(Address(0x10), Address(1));
    map.SetAt(Address(0x120), Address(2));
    map.SetAt(Address(0x20), Address(3));
    // Key and value are recorded together, so a value handed out with the wrong key fails as well.
    std::vector<std::pair<void*, void*>> visited;
    void* key = nullptr;
    void* value = nullptr;
    for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
        map.GetNextAssoc(pos, key, value);
        visited.emplace_back(key, value);
    }
    const std::vector<std::pair<void*, void*>> expected = {
        {Address(0x120), Address(2)}, {Address(0x10), Address(1)}, {Address(0x20), Address(3)}};
    EXPECT_EQ(visited, expected);
}

TEST(MapRemove, ReinsertedKeyMovesToTheHeadOfItsBucket)
{
    // Bucket 1 after inserting 17, 20, 300: 300, 20, 17. Removing 20 and adding it again
    // puts it first.
    CIntMap map;
    // Key 1 is inserted last but hashes to 0, so it is still visited first, ahead of bucket 1.
    for (const int key : {17, 20, 300, 1})
        map[key] = key;
    EXPECT_TRUE(map.RemoveKey(20));
    EXPECT_FALSE(map.RemoveKey(20));
    EXPECT_EQ(KeysInOrder(map), (std::vector<int>{1, 300, 17}));
    // No entry holds -1, so the check below can tell an untouched output from a stored value.
    int value = -1;
    EXPECT_FALSE(map.Lookup(20, value));
    EXPECT_EQ(value, -1);               // a miss leaves the output alone

    map[20] = 5;
    EXPECT_EQ(KeysInOrder(map), (std::vector<int>{1, 20, 300, 17}));
    EXPECT_TRUE(map.Lookup(20, value));
    EXPECT_EQ(value, 5);
    EXPECT_EQ(map.GetCount(), 4);
}

TEST(MapRemove, LastKeyEmptiesAndTheMapStaysUsable)
{
    CIntMap map;
    EXPECT_FALSE(map.RemoveKey(3));     // before any table exists
    map[3] = 1;
    EXPECT_TRUE(map.RemoveKey(3));
    EXPECT_TRUE(map.IsEmpty());
    // A null start position is what lets the iteration loops end at once on an empty map.
    EXPECT_EQ(map.GetStartPosition(), nullptr);
    map.InitHashTable(5);               // allowed again once empty
    map[3] = 2;
    EXPECT_EQ(KeysInOrder(map), (std::vector<int>{3}));
}

TEST(MapRemove, RemovingEachVisitedKeyWhileIterating)
{
    CIntMap map;
    // The keys 0, 3, ..., 57 hash to 0..3, so twenty entries share four buckets and the removals
    // below also hit entries inside a chain.
    for (int key = 0; key < 60; key += 3)
        map[key] = key;
    int key = 0;
    int value = 0;
    for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
        // pos has already moved past the returned entry here, which is why that entry may be
        // removed below. Removing the entry pos now refers to would break the walk.
        map.GetNextAssoc(pos, key, value);
        if (key % 2 == 0) {
            EXPECT_TRUE(map.RemoveKey(key));
        }
    }
    EXPECT_EQ(map.GetCount(), 10);      // 3, 9, ..., 57 remain
    for (int k = 0; k < 60; k += 3)
        EXPECT_EQ(map.Lookup(k, value), k % 2 != 0 ? TRUE : FALSE) << "key " << k;
}

TEST(MapValues, IndexCreatesZeroAndSetAtReplaces)
{
    CMapWordToPtr map;
    // Merely reading through the index inserts the key, so a test for presence has to use Lookup.
    EXPECT_EQ(map[7], nullptr);         // created, value-initialised
    EXPECT_EQ(map.GetCount(), 1);
    map.SetAt(7, Address(0x40));
    map.SetAt(7, Address(0x80));
    EXPECT_EQ(map.GetCount(), 1);
    void* value = nullptr;
    EXPECT_TRUE(map.Lookup(7, value));
    EXPECT_EQ(value, Address(0x80));
}

TEST(MapValues, StringKeysCompareText)
{
    CMapStringToPtr map;
    char first[] = "key";
    char second[] = "key";              // same text, another buffer
    // The two arrays have different addresses. A map comparing pointers instead of text would end
    // up with two entries.
    map.SetAt(first, Address(1));
    map.SetAt(second, Address(2));
    EXPECT_EQ(map.GetCount(), 1);
    void* value = nullptr;
    EXPECT_TRUE(map.Lookup(CString("key"), value));
    EXPECT_EQ(value, Address(2));
    EXPECT_FALSE(map.Lookup("Key", value));
}

TEST(TypedPtrMap, HandsOutTypedValues)
{
    int a = 1;
    int b = 2;
    CTypedPtrMap<CMapStringToPtr, CString, int*> map;
    map.SetAt("a", &a);
    map["b"] = &b;
    // The output is an int*, not a void*: the typed wrapper does the conversion, so callers need
    // no cast.
    int* found = nullptr;
    EXPECT_TRUE(map.Lookup("b", found));
    EXPECT_EQ(found, &b);
    EXPECT_FALSE(map.Lookup("c", found));

    POSITION pos = map.GetStartPosition();
    CString key;
    int* value = nullptr;
    map.GetNextAssoc(pos, key, value);  // 'a' 97 % 17 = 12 comes before 'b' in 13
    EXPECT_EQ(key, "a");
    EXPECT_EQ(value, &a);
}
