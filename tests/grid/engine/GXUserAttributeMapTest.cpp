#include "grid/engine/GXUserAttributeMap.h"

#include "grid/engine/GXEllipseUserAttribute.h"
#include "grid/engine/GXUserAttribute.h"

#include "tests/grid/engine/ArchiveBytes.h"

#include "platform/core/MemFile.h"

#include "platform/ui/framework/WinApp.h"
#include "tests/grid/engine/UserLocaleTest.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

// These suites run in the environment's locale (the German run proves they ignore it).
class GXUserAttributeMapSet : public grid_test::CUserLocaleTest {};
class GXUserAttributeMapMerge : public grid_test::CUserLocaleTest {};
class GXUserAttributeMapArchive : public grid_test::CUserLocaleTest {};
class GXUserAttributeMapProfile : public grid_test::CUserLocaleTest {};

namespace {

using grid_test::Bytes;
using Entries = std::vector<std::pair<WORD, std::string>>;

Entries EntriesOf(const CGXUserAttributeMap& map)
{
    Entries out;
    for (INT_PTR i = 0; i < map.GetSize(); ++i) {
        const CGXAbstractUserAttribute* a = map.GetAttributeAt(i);
        out.emplace_back(a->m_nId, std::string(a->GetValue()));
    }
    return out;
}

void Put(CGXUserAttributeMap& map, WORD id, const char* text)
{
    map.SetAttribute(id, new CGXUserAttribute(text));
}

TEST_F(GXUserAttributeMapSet, KeepsIdOrderAndReplacesInPlace)
{
    CGXUserAttributeMap map;
    Put(map, 52797, "c");
    Put(map, 51022, "a");
    Put(map, 52792, "b");
    Put(map, 51022, "A");
    EXPECT_EQ(EntriesOf(map), (Entries{{51022, "A"}, {52792, "b"}, {52797, "c"}}));
    EXPECT_EQ(map.FindIndex(52792), 1);
    EXPECT_EQ(map.FindIndex(1), -1);
    EXPECT_EQ(map.GetAttribute(2), nullptr);
    EXPECT_EQ(map.RemoveAttribute(52792), 1);
    EXPECT_EQ(map.RemoveAttribute(52792), -1);
    EXPECT_EQ(EntriesOf(map), (Entries{{51022, "A"}, {52797, "c"}}));
}

TEST_F(GXUserAttributeMapSet, SettingTheHeldAttributeAgainKeepsIt)
{
    CGXUserAttributeMap map;
    auto* a = new CGXUserAttribute("kept");
    map.SetAttribute(5, a);
    map.SetAttribute(5, a);    // before: deleted, then stored dangling
    EXPECT_EQ(EntriesOf(map), (Entries{{5, "kept"}}));
}

// The map reuses the plain attributes it let go, and sets a held plain one in place: either
// way the attribute ends as a new one made from the text would be, kind and archived bytes
// alike, whatever it held before.
TEST_F(GXUserAttributeMapSet, ReusedAttributeHoldsOnlyItsNewValue)
{
    struct Case
    {
        const char* name;
        const char* before;
        const char* after;
    } const cases[] = {
        {"LongTextThenShort", "a text past eight bytes", "ab"},
        {"ShortTextThenLong", "ab", "a text past eight bytes"},
        {"NumberThenText", "0", "x"},
        {"TextThenNumber", "abcdefgh", "0"},
        {"TextThenEmpty", "abc", ""},
    };
    for (const Case& c : cases) {
        for (const bool recycled : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (recycled ? ", recycled" : ", in place"));
            CGXUserAttributeMap map;
            map.SetAttributeText(5, c.before);
            if (recycled) {
                map.Recycle();
                ASSERT_TRUE(map.IsEmpty());
            }
            map.SetAttributeText(5, c.after);
            ASSERT_EQ(map.GetSize(), 1);
            const auto* got = dynamic_cast<const CGXUserAttribute*>(map.GetAttributeAt(0));
            ASSERT_NE(got, nullptr);
            CGXUserAttribute want(c.after);
            want.m_nId = 5;
            EXPECT_TRUE(got->IsEqual(want));
            EXPECT_EQ(got->GetKind(), want.GetKind());
            EXPECT_EQ(Bytes(got->GetValueBytes(), got->GetValueBytes() + 8),
                      Bytes(want.GetValueBytes(), want.GetValueBytes() + 8));
        }
    }
}

// An attribute of another class is neither set through as text nor kept for reuse: the text
// replaces it with a plain attribute.
TEST_F(GXUserAttributeMapSet, TextReplacesAnAttributeOfAnotherClass)
{
    CGXUserAttributeMap map;
    map.SetAttribute(7, new CGXEllipseUserAttribute(4));
    map.SetAttributeText(7, "x");
    EXPECT_EQ(map.GetAttributeAt(0)->GetRuntimeClass(), RUNTIME_CLASS(CGXUserAttribute));
    map.SetAttribute(7, new CGXEllipseUserAttribute(4));
    map.Recycle();
    map.SetAttributeText(8, "y");
    EXPECT_EQ(map.GetAttributeAt(0)->GetRuntimeClass(), RUNTIME_CLASS(CGXUserAttribute));
    EXPECT_EQ(EntriesOf(map), (Entries{{8, "y"}}));
}

struct MergeCase
{
    const char* name;
    int mode;
    Entries expected;
};

TEST_F(GXUserAttributeMapMerge, ByMode)
{
    // This map: 1 "one", 3 "three". The other: 3 "THREE", 2 "TWO".
    const MergeCase cases[] = {
        {"Override", CGXUserAttributeMap::mergeOverride, {{1, "one"}, {2, "TWO"}, {3, "THREE"}}},
        {"Fill", CGXUserAttributeMap::mergeFill, {{1, "one"}, {2, "TWO"}, {3, "three"}}},
        {"Copy", CGXUserAttributeMap::mergeCopy, {{2, "TWO"}, {3, "THREE"}}},
        {"Remove", CGXUserAttributeMap::mergeRemove, {{1, "one"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CGXUserAttributeMap map, other;
        Put(map, 1, "one");
        Put(map, 3, "three");
        Put(other, 3, "THREE");
        Put(other, 2, "TWO");
        map.MergeMap(other, c.mode);
        EXPECT_EQ(EntriesOf(map), c.expected);
        // The merged attributes are clones: the other map keeps its own.
        EXPECT_EQ(EntriesOf(other), (Entries{{2, "TWO"}, {3, "THREE"}}));
    }
}

// Two attributes: an ellipsis (id 7) and a short text (id 0xC350), with their classes.
const Bytes kTwoAttributes = {
    0x02, 0x00,                        // count 2
    0xFF, 0xFF,                        // a new class follows
    0x00, 0x00, 0x17, 0x00,            // schema 0, name length 23
    'C', 'G', 'X', 'E', 'l', 'l', 'i', 'p', 's', 'e', 'U', 's', 'e', 'r',
    'A', 't', 't', 'r', 'i', 'b', 'u', 't', 'e',
    0x04, 0x00,                        // the ellipsis int 4 as a WORD
    0x07, 0x00,                        // id 7
    0xFF, 0xFF,                        // a new class follows
    0x00, 0x00, 0x10, 0x00,            // schema 0, name length 16
    'C', 'G', 'X', 'U', 's', 'e', 'r', 'A', 't', 't', 'r', 'i', 'b', 'u', 't', 'e',
    0x03,                              // kind 3: short text
    0x02, 'h', 'i',                    // "hi"
    0x50, 0xC3,                        // id 50000
};

TEST_F(GXUserAttributeMapArchive, ObjectThenIdInArrayOrder)
{
    CGXUserAttributeMap map;
    map.SetAttribute(50000, new CGXUserAttribute("hi"));
    map.SetAttribute(7, new CGXEllipseUserAttribute(4));
    EXPECT_EQ(grid_test::StoreBytes([&](CArchive& ar) { map.Serialize(ar); }), kTwoAttributes);

    CGXUserAttributeMap loaded;
    Put(loaded, 1, "replaced");
    EXPECT_EQ(grid_test::LoadBytes(kTwoAttributes, [&](CArchive& ar) { loaded.Serialize(ar); }),
              -1);
    EXPECT_EQ(EntriesOf(loaded), (Entries{{7, ""}, {50000, "hi"}}));
    EXPECT_EQ(static_cast<CGXEllipseUserAttribute*>(loaded.GetAttribute(7))->GetEllipseValue(),
              4);
}

TEST_F(GXUserAttributeMapArchive, NullEntryIsRefused)
{
    const Bytes bytes = {
        0x01, 0x00,    // count 1
        0x00, 0x00,    // a null object where an attribute belongs
        0x05, 0x00,    // id 5
    };
    CGXUserAttributeMap loaded;
    EXPECT_EQ(grid_test::LoadBytes(bytes, [&](CArchive& ar) { loaded.Serialize(ar); }),
              CArchiveException::genericException);
    EXPECT_TRUE(loaded.IsEmpty());
}

// The count is a WORD: a map of 65,536 attributes cannot be written.
TEST_F(GXUserAttributeMapArchive, MoreThanAWordOfAttributesIsRefused)
{
    CGXUserAttributeMap map;
    for (DWORD id = 0; id <= 0xFFFF; ++id) {
        auto* attribute = new CGXUserAttribute(LONG{1});
        attribute->m_nId = static_cast<WORD>(id);
        map.Add(attribute);    // already in id order: no sort per attribute
    }
    CMemFile file;
    const int cause = grid_test::StoreCause(file, [&](CArchive& ar) { map.Serialize(ar); });
    EXPECT_EQ(cause, CArchiveException::genericException);
    EXPECT_EQ(file.GetLength(), 0u);    // nothing written
}

// The entries land in the application's profile (here its .ini file), one per attribute.
TEST_F(GXUserAttributeMapProfile, OneEntryPerAttribute)
{
    CGXUserAttributeMap map;
    Put(map, 51013, "Too big");
    map.SetAttribute(51011, new CGXUserAttribute(LONG{-1}));
    map.WriteProfile("Style");    // no application object: nothing, no crash

    CWinApp app("UserAttributeMapProfile");
    map.WriteProfile("Style");
    EXPECT_EQ(app.GetProfileString("Style", "UA51011"), "-1");
    EXPECT_EQ(app.GetProfileString("Style", "UA51013"), "Too big");
    EXPECT_EQ(app.GetProfileString("Style", "UA51012", "<none>"), "<none>");
}

}    // namespace
