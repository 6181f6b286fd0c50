#include "platform/core/Archive.h"

#include "platform/core/MemFile.h"
#include "tests/support/CasePrinter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace archive_test {

using case_print::PrintTo;

using Bytes = std::vector<std::uint8_t>;

// A node of an object graph: a value, a label and a pointer it does not own.
class CTestNode : public CObject
{
    DECLARE_SERIAL(CTestNode)
public:
    DWORD m_value = 0;
    CString m_label;
    CTestNode* m_pNext = nullptr;

    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar << m_value << m_label;
            ar << m_pNext;
        } else {
            ar >> m_value >> m_label;
            ar >> m_pNext;
        }
    }
};
IMPLEMENT_SERIAL(CTestNode, CObject, 1)

// An object without data of its own: only its tags reach the archive.
class CTestLeaf : public CObject
{
    DECLARE_SERIAL(CTestLeaf)
};
IMPLEMENT_SERIAL(CTestLeaf, CObject, 1)

// Schema 2 added a WORD; schema-1 archives are still read.
class CTestVersioned : public CObject
{
    DECLARE_SERIAL(CTestVersioned)
public:
    DWORD m_first = 0;
    WORD m_added = 0xBEEF;    // stays when a schema-1 object is read
    UINT m_schemaSeen = 0;

    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar << m_first << m_added;
            return;
        }
        m_schemaSeen = ar.GetObjectSchema();
        ar >> m_first;
        if (m_schemaSeen >= 2)
            ar >> m_added;
    }
};
IMPLEMENT_SERIAL(CTestVersioned, CObject, VERSIONABLE_SCHEMA | 2)

// Counts the objects alive, so a test sees who deleted what.
class CTestCounted : public CObject
{
    DECLARE_SERIAL(CTestCounted)
public:
    static inline int s_live = 0;
    CTestCounted() { ++s_live; }
    ~CTestCounted() override { --s_live; }
};
IMPLEMENT_SERIAL(CTestCounted, CObject, 1)

// Owns the one object it holds, as a style owns its attribute map: reads nest.
class CTestBox : public CObject
{
    DECLARE_SERIAL(CTestBox)
public:
    CObject* m_pInner = nullptr;
    ~CTestBox() override { delete m_pInner; }
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << m_pInner;
        else
            m_pInner = ar.ReadObjectToOwn(RUNTIME_CLASS(CTestBox));
    }
};
IMPLEMENT_SERIAL(CTestBox, CObject, 1)

Bytes BytesOf(CMemFile& file)
{
    Bytes bytes(static_cast<std::size_t>(file.GetLength()));
    file.SeekToBegin();
    bytes.resize(file.Read(bytes.data(), static_cast<UINT>(bytes.size())));
    return bytes;
}

// A memory file over a copy of the bytes, for loading archives.
class CBytesFile : public CMemFile
{
public:
    explicit CBytesFile(Bytes bytes) : m_bytes(std::move(bytes))
    {
        Attach(m_bytes.data(), static_cast<UINT>(m_bytes.size()));
    }

private:
    Bytes m_bytes;
};

// A stream that cannot tell its length, like a pipe: readers meet its end instead.
class CStreamFile : public CBytesFile
{
public:
    using CBytesFile::CBytesFile;
    ULONGLONG GetLength() const override { AfxThrowNotSupportedException(); }
};

Bytes Store(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    write(ar);
    ar.Close();
    return BytesOf(file);
}

// The cause of the CArchiveException the reading throws, or -1 when it throws none.
int LoadCause(const Bytes& bytes, const std::function<void(CArchive&)>& read,
              bool streamOnly = false)
{
    std::unique_ptr<CMemFile> file = streamOnly ? std::make_unique<CStreamFile>(bytes)
                                                : std::make_unique<CBytesFile>(bytes);
    CArchive ar(file.get(), CArchive::load);
    try {
        read(ar);
    } catch (CArchiveException* e) {
        const int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

// ---- the object graph ----------------------------------------------------------------------

constexpr int kElementCount = 70000;

BYTE ElementByte(int i)
{
    return static_cast<BYTE>(i * 7);
}

// Two nodes that point at each other, the first stored again, a null and a counted block.
Bytes GraphFixture()
{
    Bytes bytes = {
        0xFF, 0xFF,                                      // a new class follows
        0x01, 0x00,                                      // its schema: 1
        0x09, 0x00,                                      // name length 9
        'C', 'T', 'e', 's', 't', 'N', 'o', 'd', 'e',     // class index 1; the first node: 2
        0x2A, 0x00, 0x00, 0x00,                          // first node's value: 42
        0xFF, 0x2C, 0x01,                                // label: 0xFF escape, WORD 300
    };
    bytes.insert(bytes.end(), 300, 'x');                 // the 300 label bytes
    const Bytes rest = {
        0x01, 0x80,                  // first's next: known class 0x8000 | 1; second node: 3
        0x07, 0x00, 0x00, 0x00,      // second node's value: 7
        0x01, 'B',                   // label length 1, "B"
        0x02, 0x00,                  // second's next: back-reference to the first node (2)
        0x02, 0x00,                  // top level: the first node again, a back-reference
        0x00, 0x00,                  // a null object
        0xFF, 0xFF,                  // count escape: a DWORD follows
        0x70, 0x11, 0x01, 0x00,      // 70,000 = 0x00011170
    };
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    for (int i = 0; i < kElementCount; ++i)
        bytes.push_back(ElementByte(i));                 // the elements: BYTE (7 * i) mod 256
    return bytes;
}

struct Graph
{
    std::unique_ptr<CTestNode> first;
    std::unique_ptr<CTestNode> second;
    CTestNode* again = nullptr;
    CObject* null = nullptr;
    std::vector<BYTE> elements;
};

void WriteGraph(CArchive& ar, CTestNode* first)
{
    ar << first;
    ar << first;
    ar << static_cast<CObject*>(nullptr);
    ar.WriteCount(kElementCount);
    for (int i = 0; i < kElementCount; ++i)
        ar << ElementByte(i);
}

void ReadGraph(CArchive& ar, Graph& graph)
{
    CTestNode* first = nullptr;
    ar >> first;
    graph.first.reset(first);
    if (first != nullptr && first->m_pNext != first)
        graph.second.reset(first->m_pNext);
    ar >> graph.again;
    ar >> graph.null;
    const DWORD_PTR count = ar.ReadCount();
    graph.elements.resize(count);
    for (BYTE& element : graph.elements)
        ar >> element;
}

TEST(ArchiveGraph, StoresHandDerivedBytes)
{
    CTestNode first;
    CTestNode second;
    first.m_value = 42;
    first.m_label = CString('x', 300);
    first.m_pNext = &second;
    second.m_value = 7;
    second.m_label = "B";
    second.m_pNext = &first;
    EXPECT_EQ(Store([&](CArchive& ar) { WriteGraph(ar, &first); }), GraphFixture());
}

TEST(ArchiveGraph, ReadsBackTheSameGraph)
{
    CBytesFile file(GraphFixture());
    CArchive ar(&file, CArchive::load);
    Graph graph;
    ReadGraph(ar, graph);
    ar.Close();

    ASSERT_NE(graph.first, nullptr);
    ASSERT_NE(graph.second, nullptr);
    EXPECT_EQ(graph.first->m_value, 42u);
    EXPECT_EQ(graph.first->m_label, CString('x', 300));
    EXPECT_EQ(graph.second->m_value, 7u);
    EXPECT_EQ(graph.second->m_label, "B");
    EXPECT_EQ(graph.second->m_pNext, graph.first.get());    // the cycle is one object
    EXPECT_EQ(graph.again, graph.first.get());
    EXPECT_EQ(graph.null, nullptr);
    ASSERT_EQ(graph.elements.size(), static_cast<std::size_t>(kElementCount));
    for (int i = 0; i < kElementCount; i += 997)
        EXPECT_EQ(graph.elements[static_cast<std::size_t>(i)], ElementByte(i));
    EXPECT_EQ(file.GetPosition(), file.GetLength());
}

struct Truncation
{
    const char* name;
    std::size_t keep;    // bytes of the fixture left
};

// Offsets in the fixture: class record 0-14, first value 15-18, label 19-321, second node
// 322-331, top-level reference 332-333, null 334-335, count 336-341, elements from 342.
const Truncation kTruncations[] = {
    {"InClassName", 10},
    {"InLabel", 100},
    {"InSecondValue", 326},
    {"InSecondNextTag", 331},
    {"BeforeNull", 334},
    {"InCount", 339},
    {"ElementsShortOfCount", 342 + 1000},
};

TEST(ArchiveGraph, TruncatedArchiveThrowsEndOfFile)
{
    const Bytes whole = GraphFixture();
    for (const Truncation& c : kTruncations) {
        SCOPED_TRACE(c.name);
        const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(c.keep));
        Graph graph;
        EXPECT_EQ(LoadCause(cut, [&](CArchive& ar) { ReadGraph(ar, graph); }),
                  CArchiveException::endOfFile);
    }
}

// ---- object and class tags -----------------------------------------------------------------

struct BadObject
{
    const char* name;
    Bytes bytes;
    int cause;
};

const BadObject kBadObjects[] = {
    {"UnknownClassName",
     {0xFF, 0xFF,                     // new class
      0x01, 0x00, 0x05, 0x00,         // schema 1, name length 5
      'C', 'G', 'o', 'n', 'e'},       // no class has this name
     CArchiveException::badClass},
    {"ClassNameTooLong",
     {0xFF, 0xFF, 0x01, 0x00,         // new class, schema 1
      0x40, 0x00},                    // name length 64: longer than any class name
     CArchiveException::badClass},
    {"SchemaNotTheRegisteredOne",
     {0xFF, 0xFF,                     // new class
      0x02, 0x00, 0x09, 0x00,         // schema 2 where CTestNode has 1 (and is not versionable)
      'C', 'T', 'e', 's', 't', 'N', 'o', 'd', 'e'},
     CArchiveException::badSchema},
    {"BackReferenceToUnknownIndex",
     {0x05, 0x00},                    // object index 5: nothing has been read
     CArchiveException::badIndex},
    {"UnknownClassIndex",
     {0x05, 0x80},                    // class index 5 (0x8000 | 5): no such class
     CArchiveException::badIndex},
    {"ClassIndexNamingAnObject",
     {0xFF, 0xFF, 0x01, 0x00, 0x09, 0x00,             // new class, schema 1, length 9
      'C', 'T', 'e', 's', 't', 'N', 'o', 'd', 'e',    // class index 1, object index 2
      0x00, 0x00, 0x00, 0x00, 0x00,                   // value 0, empty label
      0x02, 0x80},                    // its next: class 0x8000 | 2, but 2 is the object
     CArchiveException::badIndex},
    {"ObjectOfAnUnrelatedClass",
     {0xFF, 0xFF, 0x01, 0x00, 0x09, 0x00,             // new class, schema 1, length 9
      'C', 'T', 'e', 's', 't', 'L', 'e', 'a', 'f'},   // a leaf where a node is wanted
     CArchiveException::badClass},
    {"BigBackReferenceToUnknownIndex",
     {0xFF, 0x7F,                     // big tag: a DWORD follows
      0x00, 0x90, 0x00, 0x00},        // object index 0x9000
     CArchiveException::badIndex},
};

TEST(ArchiveObjects, MalformedTagsThrowTheirCause)
{
    for (const BadObject& c : kBadObjects) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LoadCause(c.bytes, [](CArchive& ar) {
                      CTestNode* node = nullptr;
                      ar >> node;
                      delete node;
                  }),
                  c.cause);
    }
}

// Boxes inside boxes: a file nested past the limit is refused before the reader's stack runs
// out; up to it, every level comes back.
struct Nesting
{
    const char* name;
    UINT depth;
    int cause;
};

const Nesting kNestings[] = {
    {"OneLevel", 1, -1},
    {"AtTheLimit", CArchive::kMaxObjectNesting, -1},
    {"OnePastTheLimit", CArchive::kMaxObjectNesting + 1, CArchiveException::generic},
    {"FarPastTheLimit", 100000, CArchiveException::generic},
};

TEST(ArchiveObjects, NestingPastTheLimitIsRefused)
{
    for (const Nesting& c : kNestings) {
        SCOPED_TRACE(c.name);
        Bytes bytes = {0xFF, 0xFF, 0x01, 0x00, 0x08, 0x00,    // new class, schema 1, length 8
                       'C', 'T', 'e', 's', 't', 'B', 'o', 'x'};    // class index 1
        for (UINT level = 1; level < c.depth; ++level)
            bytes.insert(bytes.end(), {0x01, 0x80});          // another box: class 0x8000 | 1
        bytes.insert(bytes.end(), {0x00, 0x00});              // the innermost holds nothing
        UINT levels = 0;
        EXPECT_EQ(LoadCause(bytes, [&](CArchive& ar) {
                      std::unique_ptr<CObject> box(ar.ReadObjectToOwn(RUNTIME_CLASS(CTestBox)));
                      for (CObject* at = box.get(); at != nullptr;
                           at = static_cast<CTestBox*>(at)->m_pInner)
                          ++levels;
                  }),
                  c.cause);
        if (c.cause == -1) {
            EXPECT_EQ(levels, c.depth);
        }
    }
}

TEST(ArchiveObjects, SelfReferenceComesBackAsTheSameObject)
{
    CTestNode node;
    node.m_value = 1;
    node.m_pNext = &node;
    const Bytes bytes = Store([&](CArchive& ar) { ar << &node; });
    const Bytes expected = {
        0xFF, 0xFF, 0x01, 0x00, 0x09, 0x00,             // new class, schema 1, length 9
        'C', 'T', 'e', 's', 't', 'N', 'o', 'd', 'e',    // class index 1, the node index 2
        0x01, 0x00, 0x00, 0x00,                         // value 1
        0x00,                                           // empty label
        0x02, 0x00,                                     // next: itself, index 2
    };
    ASSERT_EQ(bytes, expected);
    CBytesFile file(bytes);
    CArchive ar(&file, CArchive::load);
    CTestNode* read = nullptr;
    ar >> read;
    const std::unique_ptr<CTestNode> owner(read);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->m_pNext, read);
}

struct VersionCase
{
    const char* name;
    Bytes bytes;
    UINT schema;
    DWORD first;
    WORD added;
};

const VersionCase kVersionCases[] = {
    {"OlderSchema",
     {0xFF, 0xFF, 0x01, 0x00, 0x0E, 0x00,             // new class, schema 1, name length 14
      'C', 'T', 'e', 's', 't', 'V', 'e', 'r', 's', 'i', 'o', 'n', 'e', 'd',
      0x11, 0x00, 0x00, 0x00},                        // schema 1 holds only the DWORD 17
     1, 17, 0xBEEF},
    {"CurrentSchema",
     {0xFF, 0xFF, 0x02, 0x00, 0x0E, 0x00,             // new class, schema 2, name length 14
      'C', 'T', 'e', 's', 't', 'V', 'e', 'r', 's', 'i', 'o', 'n', 'e', 'd',
      0x11, 0x00, 0x00, 0x00,                         // DWORD 17
      0x34, 0x12},                                    // WORD 0x1234
     2, 17, 0x1234},
};

TEST(ArchiveObjects, VersionableClassReadsTheSchemaTheArchiveHolds)
{
    for (const VersionCase& c : kVersionCases) {
        SCOPED_TRACE(c.name);
        CBytesFile file(c.bytes);
        CArchive ar(&file, CArchive::load);
        CTestVersioned* read = nullptr;
        ar >> read;
        const std::unique_ptr<CTestVersioned> owner(read);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->m_schemaSeen, c.schema);
        EXPECT_EQ(read->m_first, c.first);
        EXPECT_EQ(read->m_added, c.added);
    }
    // Writing always gives the current schema, without the versionable mark.
    CTestVersioned current;
    const Bytes bytes = Store([&](CArchive& ar) { ar << &current; });
    EXPECT_EQ(Bytes(bytes.begin() + 2, bytes.begin() + 4), (Bytes{0x02, 0x00}));
}

// Indexes from 0x7FFF on no longer fit the WORD tag: 0x7FFF escapes to a DWORD index, with
// 0x80000000 marking a class.
// ---- who holds what was read ---------------------------------------------------------------

enum class ReadBy { plain, forValue, toOwn };

CObject* ReadWith(CArchive& ar, ReadBy how, const CRuntimeClass* pClass)
{
    switch (how) {
    case ReadBy::plain: return ar.ReadObject(pClass);
    case ReadBy::forValue: return const_cast<CObject*>(ar.ReadObjectForValue(pClass));
    case ReadBy::toOwn: return ar.ReadObjectToOwn(pClass);
    }
    return nullptr;
}

const Bytes kCountedTwice = {
    0xFF, 0xFF, 0x01, 0x00, 0x0C, 0x00,    // new class, schema 1, name length 12
    'C', 'T', 'e', 's', 't', 'C', 'o', 'u', 'n', 't', 'e', 'd',    // class index 1, object 2
    0x02, 0x00,                            // the same object again: back-reference to 2
};

struct SharingCase
{
    const char* name;
    ReadBy first;
    ReadBy second;
    int cause;    // of the second read; -1: it gives the first object
};

// Shared are only objects that stay alive until the archive ends: those callers hold (the
// framework's contract) and those the archive holds, and an owner shares nothing.
const SharingCase kSharingCases[] = {
    {"PlainThenPlain", ReadBy::plain, ReadBy::plain, -1},
    {"PlainThenValue", ReadBy::plain, ReadBy::forValue, -1},
    {"PlainThenOwn", ReadBy::plain, ReadBy::toOwn, CArchiveException::badIndex},
    {"ValueThenPlain", ReadBy::forValue, ReadBy::plain, CArchiveException::badIndex},
    {"ValueThenValue", ReadBy::forValue, ReadBy::forValue, -1},
    {"ValueThenOwn", ReadBy::forValue, ReadBy::toOwn, CArchiveException::badIndex},
    {"OwnThenPlain", ReadBy::toOwn, ReadBy::plain, CArchiveException::badIndex},
    {"OwnThenValue", ReadBy::toOwn, ReadBy::forValue, CArchiveException::badIndex},
    {"OwnThenOwn", ReadBy::toOwn, ReadBy::toOwn, CArchiveException::badIndex},
};

TEST(ArchiveHolders, BackReferenceIsGivenOnlyWhereNoOwnerCanBeHurt)
{
    for (const SharingCase& c : kSharingCases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CObject> mine;
        {
            CBytesFile file(kCountedTwice);
            CArchive ar(&file, CArchive::load);
            CObject* first = ReadWith(ar, c.first, RUNTIME_CLASS(CTestCounted));
            ASSERT_NE(first, nullptr);
            if (c.first != ReadBy::forValue)
                mine.reset(first);
            CObject* second = nullptr;
            int cause = -1;
            try {
                second = ReadWith(ar, c.second, RUNTIME_CLASS(CTestCounted));
            } catch (CArchiveException* e) {
                cause = e->m_cause;
                e->Delete();
            }
            EXPECT_EQ(cause, c.cause);
            if (cause == -1) {
                EXPECT_EQ(second, first);
            }
        }
        // The archive deleted what it held, and only that.
        EXPECT_EQ(CTestCounted::s_live, mine != nullptr ? 1 : 0);
        mine.reset();
    }
}

// The class is checked against the one recorded when the object was read: its owner may
// have deleted it since, and the archive must not call it.
TEST(ArchiveHolders, BackReferenceToAnOwnedObjectNeverTouchesIt)
{
    struct Case
    {
        const char* name;
        const CRuntimeClass* requested;
        int cause;
    };
    const Case cases[] = {
        {"OtherClass", RUNTIME_CLASS(CTestNode), CArchiveException::badClass},
        {"SameClass", RUNTIME_CLASS(CTestCounted), CArchiveException::badIndex},
        {"AnyClass", nullptr, CArchiveException::badIndex},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LoadCause(kCountedTwice,
                            [&](CArchive& ar) {
                                delete ar.ReadObjectToOwn(RUNTIME_CLASS(CTestCounted));
                                ar.ReadObject(c.requested);
                            }),
                  c.cause);
    }
    EXPECT_EQ(CTestCounted::s_live, 0);
}

TEST(ArchiveHolders, ObjectsReadForValueGoWhenTheArchiveEnds)
{
    const Bytes kTwo = {
        0xFF, 0xFF, 0x01, 0x00, 0x0C, 0x00,    // new class, schema 1, name length 12
        'C', 'T', 'e', 's', 't', 'C', 'o', 'u', 'n', 't', 'e', 'd',    // class 1, object 2
        0x01, 0x80,                            // class 1 again: a second object, index 3
        // a third object would follow: reading it meets the end
    };
    struct Case
    {
        const char* name;
        std::function<void(CArchive&)> end;
        bool atOnce;    // the objects are gone before the archive is destroyed
    };
    const Case cases[] = {
        {"Close", [](CArchive& ar) { ar.Close(); }, true},
        {"Abort", [](CArchive& ar) { ar.Abort(); }, true},
        {"Destroyed", [](CArchive&) {}, false},
        {"ReadingThrows", [](CArchive& ar) {
             try {
                 ar.ReadObjectForValue(RUNTIME_CLASS(CTestCounted));
                 ADD_FAILURE() << "read past the end";
             } catch (CArchiveException* e) {
                 EXPECT_EQ(e->m_cause, CArchiveException::endOfFile);
                 e->Delete();
             }
         }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            CBytesFile file(kTwo);
            CArchive ar(&file, CArchive::load);
            ar.ReadObjectForValue(RUNTIME_CLASS(CTestCounted));
            ar.ReadObjectForValue(RUNTIME_CLASS(CTestCounted));
            EXPECT_EQ(CTestCounted::s_live, 2);
            c.end(ar);
            if (c.atOnce) {
                EXPECT_EQ(CTestCounted::s_live, 0);
            }
        }
        EXPECT_EQ(CTestCounted::s_live, 0);
    }
}

// A part written as a new object each time takes an index, so later back-references count
// it, but is never the target of one, not even when the same object is written again.
TEST(ArchiveHolders, WriteNewObjectAlwaysWritesTheObject)
{
    CTestLeaf leaf;
    CTestNode node;
    const Bytes bytes = Store([&](CArchive& ar) {
        ar.WriteNewObject(&leaf);
        ar.WriteNewObject(&leaf);
        ar.WriteObject(&node);
        ar.WriteObject(&node);
        ar.WriteObject(&leaf);
        ar.WriteNewObject(nullptr);
    });
    const Bytes expected = {
        0xFF, 0xFF, 0x01, 0x00, 0x09, 0x00,             // new class, schema 1, length 9
        'C', 'T', 'e', 's', 't', 'L', 'e', 'a', 'f',    // class index 1, the leaf index 2
        0x01, 0x80,                                     // class 1: the leaf again, index 3
        0xFF, 0xFF, 0x01, 0x00, 0x09, 0x00,             // new class, schema 1, length 9
        'C', 'T', 'e', 's', 't', 'N', 'o', 'd', 'e',    // class index 4, the node index 5
        0x00, 0x00, 0x00, 0x00,                         // node value 0
        0x00,                                           // empty label
        0x00, 0x00,                                     // next: null
        0x05, 0x00,                                     // the node again: back-reference
        0x01, 0x80,                                     // the leaf by WriteObject: index 6
        0x00, 0x00,                                     // null
    };
    ASSERT_EQ(bytes, expected);

    CBytesFile file(bytes);
    CArchive ar(&file, CArchive::load);
    const CObject* leaf1 = ar.ReadObjectForValue(RUNTIME_CLASS(CTestLeaf));
    const CObject* leaf2 = ar.ReadObjectForValue(RUNTIME_CLASS(CTestLeaf));
    const std::unique_ptr<CObject> node1(ar.ReadObject(RUNTIME_CLASS(CTestNode)));
    EXPECT_EQ(ar.ReadObject(RUNTIME_CLASS(CTestNode)), node1.get());
    const std::unique_ptr<CObject> leaf3(ar.ReadObject(RUNTIME_CLASS(CTestLeaf)));
    EXPECT_EQ(ar.ReadObjectForValue(RUNTIME_CLASS(CTestLeaf)), nullptr);
    EXPECT_NE(leaf1, leaf2);
    EXPECT_NE(leaf3.get(), leaf1);
    EXPECT_TRUE(ar.IsBufferEmpty());
}

// A writer streaming objects through one scratch object: each takes its index, so later
// back-references count them, but the scratch address is never a back-reference.
TEST(ArchiveHolders, MapNewObjectCountsTheObjectButForgetsIt)
{
    CTestLeaf scratch;
    CTestNode node;
    const Bytes bytes = Store([&](CArchive& ar) {
        for (int i = 0; i < 2; ++i) {
            ar.WriteClass(RUNTIME_CLASS(CTestLeaf));
            ar.MapNewObject();
            scratch.Serialize(ar);
        }
        ar.WriteObject(&node);
        ar.WriteObject(&node);
        ar.WriteObject(&scratch);
    });
    const Bytes expected = {
        0xFF, 0xFF, 0x01, 0x00, 0x09, 0x00,             // new class, schema 1, length 9
        'C', 'T', 'e', 's', 't', 'L', 'e', 'a', 'f',    // class index 1, the first leaf 2
        0x01, 0x80,                                     // class 1: the second leaf, index 3
        0xFF, 0xFF, 0x01, 0x00, 0x09, 0x00,             // new class, schema 1, length 9
        'C', 'T', 'e', 's', 't', 'N', 'o', 'd', 'e',    // class index 4, the node index 5
        0x00, 0x00, 0x00, 0x00,                         // node value 0
        0x00,                                           // empty label
        0x00, 0x00,                                     // next: null
        0x05, 0x00,                                     // the node again: back-reference
        0x01, 0x80,                                     // the scratch leaf, new: index 6
    };
    ASSERT_EQ(bytes, expected);

    CBytesFile file(bytes);
    CArchive ar(&file, CArchive::load);
    const std::unique_ptr<CObject> leaf1(ar.ReadObject(RUNTIME_CLASS(CTestLeaf)));
    const std::unique_ptr<CObject> leaf2(ar.ReadObject(RUNTIME_CLASS(CTestLeaf)));
    const std::unique_ptr<CObject> node1(ar.ReadObject(RUNTIME_CLASS(CTestNode)));
    EXPECT_EQ(ar.ReadObject(RUNTIME_CLASS(CTestNode)), node1.get());
    const std::unique_ptr<CObject> leaf3(ar.ReadObject(RUNTIME_CLASS(CTestLeaf)));
    EXPECT_NE(leaf3.get(), leaf1.get());
    EXPECT_TRUE(ar.IsBufferEmpty());
}

TEST(ArchiveObjects, LargeIndexesUseTheBigTag)
{
    // The leaf class takes index 1 and leaf k index k + 2, so the last of 0x7FFE leaves has
    // index 0x7FFF; the node class then takes 0x8000 and the first node 0x8001.
    constexpr int kLeaves = 0x7FFE;
    std::vector<std::unique_ptr<CTestLeaf>> leaves;
    for (int i = 0; i < kLeaves; ++i)
        leaves.push_back(std::make_unique<CTestLeaf>());
    CTestNode firstNode;
    CTestNode secondNode;
    const Bytes bytes = Store([&](CArchive& ar) {
        for (const auto& leaf : leaves)
            ar << leaf.get();
        ar << leaves.back().get();
        ar << &firstNode;
        ar << &secondNode;
    });
    const Bytes tail = {
        0xFF, 0x7F, 0xFF, 0x7F, 0x00, 0x00,             // the last leaf again: DWORD 0x7FFF
        0xFF, 0xFF, 0x01, 0x00, 0x09, 0x00,             // new class, schema 1, length 9
        'C', 'T', 'e', 's', 't', 'N', 'o', 'd', 'e',    // class 0x8000, first node 0x8001
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,       // value 0, empty label, null next
        0xFF, 0x7F, 0x00, 0x80, 0x00, 0x80,             // class 0x8000: DWORD 0x80008000
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,       // second node: value, label, next
    };
    ASSERT_GT(bytes.size(), tail.size());
    EXPECT_EQ(Bytes(bytes.end() - static_cast<std::ptrdiff_t>(tail.size()), bytes.end()), tail);

    CBytesFile file(bytes);
    CArchive ar(&file, CArchive::load);
    std::vector<std::unique_ptr<CObject>> read;
    CObject* object = nullptr;
    for (int i = 0; i < kLeaves; ++i) {
        ar >> object;
        read.emplace_back(object);
    }
    ar >> object;
    EXPECT_EQ(object, read.back().get());
    CTestNode* node = nullptr;
    ar >> node;
    read.emplace_back(node);
    ar >> node;
    read.emplace_back(node);
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->IsKindOf(RUNTIME_CLASS(CTestNode)));
    EXPECT_NE(read[kLeaves].get(), read[kLeaves + 1].get());
}

// ---- strings -------------------------------------------------------------------------------

struct PrefixCase
{
    const char* name;
    std::size_t length;
    Bytes prefix;
};

// Lengths below 255 take one BYTE; 255 escapes to a WORD, which holds lengths below 0xFFFE;
// 0xFFFF escapes again to a DWORD. All little-endian.
const PrefixCase kPrefixCases[] = {
    {"Empty", 0, {0x00}},
    {"Byte254", 254, {0xFE}},
    {"Word255", 255, {0xFF, 0xFF, 0x00}},
    {"WordFFFD", 0xFFFD, {0xFF, 0xFD, 0xFF}},
    {"DwordFFFE", 0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
};

class ArchiveStringPrefix : public testing::TestWithParam<PrefixCase>
{
};

TEST_P(ArchiveStringPrefix, WritesShortestFormAndReadsItBack)
{
    const PrefixCase& c = GetParam();
    const CString text('x', static_cast<int>(c.length));
    const Bytes bytes = Store([&](CArchive& ar) { ar << text; });
    ASSERT_EQ(bytes.size(), c.prefix.size() + c.length);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(c.prefix.size())),
              c.prefix);

    CBytesFile file(bytes);
    CArchive ar(&file, CArchive::load);
    CString read;
    ar >> read;
    EXPECT_EQ(read, text);
}

INSTANTIATE_TEST_SUITE_P(Lengths, ArchiveStringPrefix, testing::ValuesIn(kPrefixCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ArchiveString, TextCrossesTheFileTextCodec)
{
    // "Café" is written in Windows-1252: its length counts the written bytes.
    const Bytes bytes = Store([](CArchive& ar) { ar << CString("Caf\xC3\xA9"); });
    EXPECT_EQ(bytes, (Bytes{0x04, 'C', 'a', 'f', 0xE9}));
    CBytesFile file(bytes);
    CArchive ar(&file, CArchive::load);
    CString read;
    ar >> read;
    EXPECT_EQ(read, "Caf\xC3\xA9");
}

struct PlacedCharacterCase
{
    const char* name;
    std::size_t position;    // where in 40 'a's the character stands
    std::string utf8;        // the character in memory
    BYTE written;            // its one written byte
};

// ASCII is written as it stands; one character above 0x7F anywhere in a long ASCII text
// sends the whole text through the codec, so it takes its Windows-1252 byte.
const PlacedCharacterCase kPlacedCharacterCases[] = {
    {"AccentFirst", 0, "\xC3\xA9", 0xE9},
    {"AccentAfterSixteen", 16, "\xC3\xA9", 0xE9},
    {"AccentLast", 39, "\xC3\xA9", 0xE9},
    {"EuroInTheMiddle", 21, "\xE2\x82\xAC", 0x80},
    {"StrayByteIsWindows1252Already", 33, "\xFF", 0xFF},
    {"DeleteIsAscii", 7, "\x7F", 0x7F},
};

TEST(ArchiveString, OneCharacterAboveAsciiAnywhereTakesTheCodec)
{
    for (const PlacedCharacterCase& c : kPlacedCharacterCases) {
        SCOPED_TRACE(c.name);
        const std::string text = std::string(c.position, 'a') + c.utf8 +
                                 std::string(39 - c.position, 'a');
        const Bytes bytes = Store([&](CArchive& ar) { ar << CString(text); });
        Bytes expected(41, 'a');
        expected[0] = 40;    // the written length
        expected[1 + c.position] = c.written;
        EXPECT_EQ(bytes, expected);
    }
}

TEST(ArchiveString, LiteralIsWrittenAsAString)
{
    EXPECT_EQ(Store([](CArchive& ar) { ar << "ab"; }), (Bytes{0x02, 'a', 'b'}));
}

struct UnicodeCase
{
    const char* name;
    Bytes bytes;
    std::string expected;    // UTF-8
};

Bytes UnicodeOf300A()
{
    Bytes bytes = {0xFF, 0xFE, 0xFF,    // the Unicode marker: 0xFF, WORD 0xFFFE
                   0xFF, 0x2C, 0x01};   // length again: 0xFF escape, WORD 300 code units
    for (int i = 0; i < 300; ++i) {
        bytes.push_back('A');           // U+0041, little-endian
        bytes.push_back(0x00);
    }
    return bytes;
}

const UnicodeCase kUnicodeCases[] = {
    {"ShortLength",
     {0xFF, 0xFE, 0xFF,                 // the Unicode marker
      0x03,                             // 3 code units
      0x41, 0x00,                       // U+0041 "A"
      0xE9, 0x00,                       // U+00E9 "é"
      0xAC, 0x20},                      // U+20AC "€"
     "A\xC3\xA9\xE2\x82\xAC"},
    {"SurrogatePair",
     {0xFF, 0xFE, 0xFF, 0x02,           // marker, 2 code units
      0x3D, 0xD8, 0x00, 0xDE},          // U+D83D U+DE00: U+1F600
     "\xF0\x9F\x98\x80"},
    {"LoneSurrogate",
     {0xFF, 0xFE, 0xFF, 0x01,           // marker, 1 code unit
      0x3D, 0xD8},                      // U+D83D without its partner
     "\xEF\xBF\xBD"},
    {"WordLength", UnicodeOf300A(), std::string(300, 'A')},
    {"Empty", {0xFF, 0xFE, 0xFF, 0x00}, ""},
};

TEST(ArchiveString, UnicodeFormIsReadAsUtf8)
{
    for (const UnicodeCase& c : kUnicodeCases) {
        SCOPED_TRACE(c.name);
        CBytesFile file(c.bytes);
        CArchive ar(&file, CArchive::load);
        CString read("old");
        ar >> read;
        EXPECT_EQ(read.str(), c.expected);
        EXPECT_EQ(file.GetPosition(), c.bytes.size());
    }
}

// ---- primitives, counts and limits ---------------------------------------------------------

struct PrimitiveCase
{
    const char* name;
    std::function<void(CArchive&)> write;
    Bytes bytes;
    std::function<bool(CArchive&)> readsBack;
};

template <typename T>
std::function<bool(CArchive&)> ReadsBack(T expected)
{
    return [expected](CArchive& ar) {
        T value{};
        ar >> value;
        return value == expected;
    };
}

const PrimitiveCase kPrimitiveCases[] = {
    {"Byte", [](CArchive& ar) { ar << BYTE{0xAB}; }, {0xAB}, ReadsBack(BYTE{0xAB})},
    {"Word", [](CArchive& ar) { ar << WORD{0x1234}; }, {0x34, 0x12}, ReadsBack(WORD{0x1234})},
    {"NegativeLong", [](CArchive& ar) { ar << LONG{-2}; }, {0xFE, 0xFF, 0xFF, 0xFF},
     ReadsBack(LONG{-2})},
    {"Dword", [](CArchive& ar) { ar << DWORD{0x89ABCDEF}; }, {0xEF, 0xCD, 0xAB, 0x89},
     ReadsBack(DWORD{0x89ABCDEF})},
    {"NegativeShort", [](CArchive& ar) { ar << short{-3}; }, {0xFD, 0xFF},
     ReadsBack(short{-3})},
    {"Char", [](CArchive& ar) { ar << 'q'; }, {'q'}, ReadsBack('q')},
    {"BoolTrue", [](CArchive& ar) { ar << true; }, {0x01}, ReadsBack(true)},
    {"LongLong", [](CArchive& ar) { ar << LONGLONG{-0x0102030405060708}; },
     {0xF8, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE},      // two's complement
     ReadsBack(LONGLONG{-0x0102030405060708})},
    {"Float", [](CArchive& ar) { ar << 1.5f; }, {0x00, 0x00, 0xC0, 0x3F},   // 0x3FC00000
     ReadsBack(1.5f)},
    {"Double", [](CArchive& ar) { ar << -2.0; },
     {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0},      // 0xC000000000000000
     ReadsBack(-2.0)},
};

TEST(ArchivePrimitives, AreLittleEndianAndReadBack)
{
    for (const PrimitiveCase& c : kPrimitiveCases) {
        SCOPED_TRACE(c.name);
        const Bytes bytes = Store(c.write);
        EXPECT_EQ(bytes, c.bytes);
        CBytesFile file(bytes);
        CArchive ar(&file, CArchive::load);
        EXPECT_TRUE(c.readsBack(ar));
    }
}

struct CountCase
{
    const char* name;
    DWORD_PTR count;
    Bytes bytes;
};

// Counts below 0xFFFF are a WORD; 0xFFFF escapes to a DWORD.
const CountCase kCountCases[] = {
    {"Zero", 0, {0x00, 0x00}},
    {"WordFFFE", 0xFFFE, {0xFE, 0xFF}},
    {"DwordFFFF", 0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
    {"Dword70000", 70000, {0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
};

TEST(ArchiveCount, UsesDwordAfterMarker)
{
    for (const CountCase& c : kCountCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Store([&](CArchive& ar) { ar.WriteCount(c.count); }), c.bytes);
        // A count is believed only when the elements can follow: give them a byte each.
        Bytes withElements = c.bytes;
        withElements.resize(withElements.size() + c.count);
        CBytesFile file(withElements);
        CArchive ar(&file, CArchive::load);
        EXPECT_EQ(ar.ReadCount(), c.count);
    }
}

struct LimitCase
{
    const char* name;
    Bytes bytes;
    std::function<void(CArchive&)> read;
    bool streamOnly;
};

const LimitCase kLimitCases[] = {
    {"CountPastTheEnd",
     {0xFF, 0xFF, 0x00, 0x00, 0x00, 0x40,   // count 0x40000000
      0x01, 0x02},                          // two bytes follow
     [](CArchive& ar) { ar.ReadCount(); }, false},
    {"StringPastTheEnd",
     {0xFF, 0xFF, 0xFF,                     // DWORD length follows
      0xFE, 0xFF, 0xFF, 0x7F,               // 0x7FFFFFFE bytes
      'a', 'b', 'c'},
     [](CArchive& ar) { CString s; ar >> s; }, false},
    {"StringPastTheEndOfAStream",
     {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0x7F, 'a', 'b', 'c'},   // as above, length unknown
     [](CArchive& ar) { CString s; ar >> s; }, true},
    {"UnicodeStringPastTheEnd",
     {0xFF, 0xFE, 0xFF,                     // the Unicode marker
      0xFF, 0xFF, 0xFF,                     // 0xFF escape, WORD 0xFFFF: a DWORD follows
      0x00, 0x00, 0x00, 0x80,               // 0x80000000 code units
      'a', 0x00},
     [](CArchive& ar) { CString s; ar >> s; }, false},
    {"DwordPastTheEnd", {0x01, 0x02},
     [](CArchive& ar) { DWORD d = 0; ar >> d; }, false},
    {"ClassNamePastTheEnd",
     {0xFF, 0xFF, 0x01, 0x00, 0x09, 0x00,   // new class, schema 1, name length 9
      'C', 'T', 'e', 's', 't'},             // only five bytes of it
     [](CArchive& ar) { CObject* o = nullptr; ar >> o; delete o; }, false},
};

TEST(ArchiveLimits, LengthsAndCountsBeyondTheDataThrowEndOfFile)
{
    for (const LimitCase& c : kLimitCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LoadCause(c.bytes, c.read, c.streamOnly), CArchiveException::endOfFile);
    }
}

TEST(ArchiveRead, RawReadReturnsTheBytesThatRemain)
{
    CBytesFile file({1, 2, 3, 4, 5});
    CArchive ar(&file, CArchive::load);
    BYTE buffer[8] = {};
    EXPECT_EQ(ar.Read(buffer, 2), 2u);
    EXPECT_EQ(ar.Read(buffer, sizeof buffer), 3u);
    EXPECT_EQ(buffer[2], 5);
    EXPECT_EQ(ar.Read(buffer, sizeof buffer), 0u);
}

TEST(ArchiveRead, CloseLeavesTheFileWhereReadingStopped)
{
    CBytesFile file({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    {
        CArchive ar(&file, CArchive::load);
        DWORD value = 0;
        ar >> value;
        ar.Close();
    }
    EXPECT_EQ(file.GetPosition(), 4u);
}

TEST(ArchiveRead, ReadStringTakesLfAndCrLf)
{
    CBytesFile file({'a', '\r', '\n', 'b', '\n', '\n', 'c', 0xE9});
    CArchive ar(&file, CArchive::load);
    const char* expected[] = {"a", "b", "", "c\xC3\xA9"};
    CString line;
    for (const char* text : expected) {
        ASSERT_TRUE(ar.ReadString(line));
        EXPECT_EQ(line, text);
    }
    EXPECT_FALSE(ar.ReadString(line));
}

TEST(ArchiveRead, BufferReadStringSplitsLongLinesWithoutLosingText)
{
    // Windows-1252 "crème brûlée" and a second line; each accent decodes to two bytes.
    const std::string text = "cr\xE8me br\xFBl\xE9" "e\r\nend\n";
    CBytesFile file(Bytes(text.begin(), text.end()));
    CArchive ar(&file, CArchive::load);
    char buffer[7];    // six bytes of text per call
    std::string joined;
    while (ar.ReadString(buffer, sizeof buffer - 1) != nullptr) {
        EXPECT_LE(std::string(buffer).size(), sizeof buffer - 1);
        joined += buffer;
    }
    // Where a line is cut is the reader's choice; together the pieces are the whole text.
    EXPECT_EQ(joined, "cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "eend");
}

TEST(ArchiveDirection, WrongDirectionThrows)
{
    CBytesFile input({1, 2, 3, 4});
    CArchive loading(&input, CArchive::load);
    try {
        loading << DWORD{1};
        FAIL() << "wrote to a loading archive";
    } catch (CArchiveException* e) {
        EXPECT_EQ(e->m_cause, CArchiveException::readOnly);
        e->Delete();
    }
    CMemFile output;
    CArchive storing(&output, CArchive::store);
    try {
        DWORD value = 0;
        storing >> value;
        FAIL() << "read from a storing archive";
    } catch (CArchiveException* e) {
        EXPECT_EQ(e->m_cause, CArchiveException::writeOnly);
        e->Delete();
    }
}

TEST(ArchiveDirection, UnclosedStoringArchiveFlushesOnDestruction)
{
    CMemFile flushed;
    CMemFile dropped;
    {
        CArchive ar(&flushed, CArchive::store);
        ar << WORD{0x0102};
        CArchive noFlush(&dropped, CArchive::store | CArchive::bNoFlushOnDelete);
        noFlush << WORD{0x0102};
    }
    EXPECT_EQ(BytesOf(flushed), (Bytes{0x02, 0x01}));
    EXPECT_EQ(dropped.GetLength(), 0u);
}

} // namespace archive_test
