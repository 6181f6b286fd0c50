#include "platform/core/Archive.h"
#include "platform/core/Array.h"
#include "platform/core/DWordArray.h"
#include "platform/core/MapStringToString.h"
#include "platform/core/MemFile.h"
#include "platform/core/ObArray.h"
#include "platform/core/StringArray.h"
#include "platform/core/StringList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Store(CObject& collection)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        collection.Serialize(ar);
        ar.Close();
    }
    Bytes bytes(static_cast<std::size_t>(file.GetLength()));
    file.SeekToBegin();
    EXPECT_EQ(file.Read(bytes.data(), static_cast<UINT>(bytes.size())), bytes.size());
    return bytes;
}

// A file that cannot tell its length, as a pipe or socket would be.
class CLengthlessFile : public CMemFile
{
public:
    using CMemFile::CMemFile;
    ULONGLONG GetLength() const override { AfxThrowNotSupportedException(); }
};

void Load(const Bytes& bytes, CObject& collection, bool lengthless = false)
{
    Bytes copy = bytes;
    CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
    CLengthlessFile stream(copy.data(), static_cast<UINT>(copy.size()));
    CArchive ar(lengthless ? &stream : &file, CArchive::load);
    collection.Serialize(ar);
    ar.Close();
}

// The cause of the archive exception that loading throws, or -1 when it loads.
int LoadFailure(const Bytes& bytes, CObject& collection, bool lengthless = false)
{
    try {
        Load(bytes, collection, lengthless);
    } catch (CArchiveException* e) {
        const int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

std::vector<std::pair<std::string, std::string>> Pairs(const CMapStringToString& map)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    CString key;
    CString value;
    for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
        map.GetNextAssoc(pos, key, value);
        pairs.emplace_back(key.GetString(), value.GetString());
    }
    return pairs;
}

}  // namespace

// A small archived object for the object arrays: one DWORD. Outside the anonymous
// namespace: its archive operator and class record are used only through the registry.
class CCollectionItem : public CObject
{
    DECLARE_SERIAL(CCollectionItem)
public:
    CCollectionItem() = default;
    explicit CCollectionItem(DWORD value) : m_value(value) {}
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << m_value;
        else
            ar >> m_value;
    }
    DWORD m_value = 0;
};

IMPLEMENT_SERIAL(CCollectionItem, CObject, 1)

// A value type without an archive form of its own, given one next to it, as a caller would.
struct CGridPoint
{
    LONG x = 0;
    LONG y = 0;
    bool operator==(const CGridPoint&) const = default;
};

void SerializeElements(CArchive& ar, CGridPoint* pElements, INT_PTR nCount)
{
    for (INT_PTR i = 0; i < nCount; ++i) {
        if (ar.IsStoring())
            ar << pElements[i].x << pElements[i].y;
        else
            ar >> pElements[i].x >> pElements[i].y;
    }
}

TEST(CollectionArchive, DWordArrayRoundTrip)
{
    const Bytes expected = {
        0x03, 0x00,                 // count 3 as a WORD
        0x01, 0x00, 0x00, 0x00,     // 1
        0x78, 0x56, 0x34, 0x12,     // 0x12345678, low byte first
        0xFF, 0xFF, 0xFF, 0xFF,     // 0xFFFFFFFF
    };
    CDWordArray array;
    for (const DWORD value : {1u, 0x12345678u, 0xFFFFFFFFu})
        array.Add(value);
    EXPECT_EQ(Store(array), expected);

    CDWordArray loaded;
    for (int i = 0; i < 5; ++i)         // loading replaces what was there
        loaded.Add(99);
    Load(expected, loaded);
    ASSERT_EQ(loaded.GetSize(), 3);
    EXPECT_EQ(loaded[0], 1u);
    EXPECT_EQ(loaded[1], 0x12345678u);
    EXPECT_EQ(loaded[2], 0xFFFFFFFFu);
}

TEST(CollectionArchive, StringArrayRoundTrip)
{
    const Bytes expected = {
        0x03, 0x00,                 // count 3 as a WORD
        0x00,                       // "" : length 0
        0x02, 'a', 'b',             // "ab"
        0x08, 'L', 'o', 'g', 'g', 'e', 'r', ' ', '7',   // "Logger 7"
    };
    CStringArray array;
    for (const char* text : {"", "ab", "Logger 7"})
        array.Add(text);
    EXPECT_EQ(Store(array), expected);

    CStringArray loaded;
    Load(expected, loaded);
    ASSERT_EQ(loaded.GetSize(), 3);
    EXPECT_EQ(loaded[0], "");
    EXPECT_EQ(loaded[1], "ab");
    EXPECT_EQ(loaded[2], "Logger 7");
}

TEST(CollectionArchive, CountOf65535TakesTheLongForm)
{
    CDWordArray array;
    array.SetSize(0xFFFF);
    array[0xFFFE] = 0x04030201;
    const Bytes bytes = Store(array);
    ASSERT_EQ(bytes.size(), 6u + 4u * 0xFFFF);
    // 0xFFFF escapes to a DWORD count: FF FF, then FF FF 00 00.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 6),
              (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}));
    EXPECT_EQ(Bytes(bytes.end() - 4, bytes.end()), (Bytes{0x01, 0x02, 0x03, 0x04}));

    CDWordArray loaded;
    Load(bytes, loaded);
    ASSERT_EQ(loaded.GetSize(), 0xFFFF);
    EXPECT_EQ(loaded[0xFFFE], 0x04030201u);
}

TEST(CollectionArchive, DamagedCountsEndTheRead)
{
    struct Case { const char* name; bool strings; Bytes bytes; };
    const Case cases[] = {
        // 0xFFFF escape, then a DWORD count of 0x7FFFFFFF: 8 GB of DWORDs (or 2 G strings of
        // at least one byte) for the 2 bytes left; refused before anything is allocated.
        {"HugeDWordCount",  false, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x01, 0x02}},
        {"HugeStringCount", true,  {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x01, 0x02}},
        // Count 3, but only two DWORDs follow.
        {"DWordsShortByOne", false, {0x03, 0x00, 1, 0, 0, 0, 2, 0, 0, 0}},
        // Count 2: "a", then a length of 5 with one byte left.
        {"StringCutShort", true, {0x02, 0x00, 0x01, 'a', 0x05, 'b'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDWordArray dwords;
        CStringArray strings;
        CObject& collection = c.strings ? static_cast<CObject&>(strings) : dwords;
        EXPECT_EQ(LoadFailure(c.bytes, collection), CArchiveException::endOfFile);
    }
}

TEST(CollectionArchive, WithoutAKnownLengthTheArrayGrowsAsElementsArrive)
{
    // Elements are allocated 4096 at a time at first, then the allocation doubles: these
    // counts stop below, at and past the first batch, and past the first doubling.
    for (const INT_PTR count : {INT_PTR{10}, INT_PTR{4096}, INT_PTR{10000}}) {
        SCOPED_TRACE(count);
        CDWordArray array;
        for (INT_PTR i = 0; i < count; ++i)
            array.Add(static_cast<DWORD>(i * 3 + 1));
        CDWordArray loaded;
        Load(Store(array), loaded, /*lengthless=*/true);
        ASSERT_EQ(loaded.GetSize(), count);
        for (INT_PTR i = 0; i < count; ++i)
            ASSERT_EQ(loaded[i], static_cast<DWORD>(i * 3 + 1)) << "index " << i;
    }

    // 0xFFFF escape, DWORD count 0x7FFFFFFF, two bytes: the read meets the end.
    const Bytes huge = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x01, 0x02};
    CDWordArray array;
    EXPECT_EQ(LoadFailure(huge, array, /*lengthless=*/true), CArchiveException::endOfFile);
}

TEST(CollectionArchive, ObjectArrayWritesEachObjectOnce)
{
    const Bytes expected = {
        0x03, 0x00,                             // count 3
        0xFF, 0xFF,                             // a new class follows
        0x01, 0x00, 0x0F, 0x00,                 // schema 1, name length 15
        'C', 'C', 'o', 'l', 'l', 'e', 'c', 't', 'i', 'o', 'n',   // class index 1, object 2
        'I', 't', 'e', 'm',
        0x2A, 0x00, 0x00, 0x00,                 // the object's DWORD: 42
        0x00, 0x00,                             // a null element
        0x02, 0x00,                             // the first object again: index 2
    };
    CCollectionItem item(42);
    CObArray array;
    array.Add(&item);
    array.Add(nullptr);
    array.Add(&item);
    EXPECT_EQ(Store(array), expected);

    CObArray loaded;
    Load(expected, loaded);
    ASSERT_EQ(loaded.GetSize(), 3);
    ASSERT_NE(loaded[0], nullptr);
    EXPECT_TRUE(loaded[0]->IsKindOf(RUNTIME_CLASS(CCollectionItem)));
    EXPECT_EQ(static_cast<CCollectionItem*>(loaded[0])->m_value, 42u);
    EXPECT_EQ(loaded[1], nullptr);
    EXPECT_EQ(loaded[2], loaded[0]);
    delete loaded[0];
}

TEST(CollectionArchive, StringListKeepsHeadFirstOrder)
{
    const Bytes expected = {
        0x02, 0x00,                 // count 2
        0x01, 'x',                  // head
        0x02, 'y', 'z',             // tail
    };
    CStringList list;
    list.AddTail(CString("yz"));
    list.AddHead(CString("x"));
    EXPECT_EQ(Store(list), expected);

    CStringList loaded;
    Load(expected, loaded);
    ASSERT_EQ(loaded.GetCount(), 2);
    EXPECT_EQ(loaded.GetHead(), "x");
    EXPECT_EQ(loaded.GetTail(), "yz");
}

TEST(CollectionArchive, StringMapWritesInIterationOrder)
{
    // One-letter keys hash to their code, table size 17: 'a' and 'r' share bucket 12 (r, the
    // newer, first), 'q' is in 11, 'b' in 13. Written order: q, r, a, b.
    const Bytes expected = {
        0x04, 0x00,                 // count 4
        0x01, 'q', 0x01, '4',       // bucket 11
        0x01, 'r', 0x01, '3',       // bucket 12, head of the chain
        0x01, 'a', 0x01, '1',       // bucket 12, next
        0x01, 'b', 0x02, '2', '2',  // bucket 13
    };
    CMapStringToString map;
    map.SetAt("a", "1");
    map.SetAt("b", "22");
    map.SetAt("r", "3");
    map.SetAt("q", "4");
    EXPECT_EQ(Store(map), expected);

    // Loading inserts in the written order, so a shared bucket comes back reversed: a map read
    // and written again swaps r and a.
    CMapStringToString loaded;
    Load(expected, loaded);
    const std::vector<std::pair<std::string, std::string>> order = {
        {"q", "4"}, {"a", "1"}, {"r", "3"}, {"b", "22"}};
    EXPECT_EQ(Pairs(loaded), order);
}

TEST(CollectionArchive, ElementTypeWithItsOwnForm)
{
    const Bytes expected = {
        0x02, 0x00,                 // count 2
        0x01, 0x00, 0x00, 0x00,     // x = 1
        0xFE, 0xFF, 0xFF, 0xFF,     // y = -2
        0x00, 0x01, 0x00, 0x00,     // x = 256
        0x00, 0x00, 0x00, 0x80,     // y = INT32_MIN
    };
    CArray<CGridPoint> points;
    points.Add(CGridPoint{1, -2});
    points.Add(CGridPoint{256, INT32_MIN});
    EXPECT_EQ(Store(points), expected);

    CArray<CGridPoint> loaded;
    Load(expected, loaded);
    ASSERT_EQ(loaded.GetSize(), 2);
    EXPECT_EQ(loaded[0], (CGridPoint{1, -2}));
    EXPECT_EQ(loaded[1], (CGridPoint{256, INT32_MIN}));
}
