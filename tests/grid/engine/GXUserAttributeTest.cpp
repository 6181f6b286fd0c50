/*
 * Checks the user attribute classes: a plain one that holds a number, a text or two words under a
 * kind tag, one that holds only an int, and one that holds a variant. The tests follow a value
 * from the constructor or SetValue, which choose the kind, through the conversions to text and
 * numbers, and on to comparing, cloning and archiving. Much of the checking is done on the raw
 * eight-byte value field and on exact archive bytes, so leftovers of a former value show up.
 * Turning a text into a number depends on a parser in the application data, which one fixture
 * installs and takes out again.
 */
#include "grid/engine/GXUserAttribute.h"

#include "grid/engine/GXAbstractNumberFormattingImp.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXEllipseUserAttribute.h"
#include "grid/engine/GXOleVarUserAttribute.h"
#include "platform/core/LocaleInfo.h"

#include "tests/grid/engine/ArchiveBytes.h"
#include "tests/grid/engine/UserLocaleTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

// These suites run in the environment's locale (the German run proves they ignore it).
class GXUserAttributeSetValue : public grid_test::CUserLocaleTest {};
class GXUserAttributeValues : public grid_test::CUserLocaleTest {};
class GXUserAttributeEqual : public grid_test::CUserLocaleTest {};
class GXUserAttributeClone : public grid_test::CUserLocaleTest {};
class GXUserAttributeArchive : public grid_test::CUserLocaleTest {};

namespace {

using grid_test::Bytes;

// A number parser standing in for the number-formatting feature: the whole text must be a
// C-locale floating-point number.
class CWholeTextParser : public CGXAbstractNumberFormattingImp
{
public:
    // Hands the text back unchanged; the tests here need only ParseNumber, but the interface asks
    // for both.
    CString& FormatValue(CString& strRet, const CGXStyle&, LPCTSTR pszValue, unsigned, int,
                         int) override
    {
        strRet = pszValue;
        return strRet;
    }
    // Succeeds only if the conversion used at least one character and stopped at the terminator:
    // "1x" stops at the x and fails, and an empty text fails because end never moves. The two
    // unnamed output pointers are left unwritten.
    BOOL ParseNumber(LPCTSTR pszValue, double& d, unsigned*, unsigned*) override
    {
        char* end = nullptr;
        d = StrToDoubleC(pszValue, &end);
        return end != pszValue && *end == '\0';
    }
};

// Installs the parser in the application data for one test.
class GXUserAttributeParsing : public grid_test::CUserLocaleTest
{
protected:
    // The application data gets the bare address of a member of this fixture, so TearDown must put
    // the former pointer back before the fixture is destroyed. The test that expects no parser
    // also relies on that.
    void SetUp() override
    {
        m_saved = GXGetAppData()->m_pNumberFormattingImp;
        GXGetAppData()->m_pNumberFormattingImp = &m_parser;
    }
    void TearDown() override { GXGetAppData()->m_pNumberFormattingImp = m_saved; }

    CWholeTextParser m_parser;
    CGXAbstractNumberFormattingImp* m_saved = nullptr;
};

// The kind and valueText members are what SetValue must produce from text: the chosen kind and the
// text that GetValue gives back.
struct SetValueCase
{
    const char* name;
    const char* text;
    int kind;
    const char* valueText;
};

TEST_F(GXUserAttributeParsing, SetValueChoosesTheKind)
{
    // A number is kept as a double only where its text comes back unchanged. 012 would return as
    // 12, so it stays text. 12345678901234567 lies above 2^53, where doubles are 2 apart, and
    // would become 12345678901234568. Texts of up to eight bytes fit the value field and longer
    // ones go to the heap, so "abcdefgh" and "abcdefghi" fall on either side of the limit.
    const SetValueCase cases[] = {
        {"Empty", "", CGXUserAttribute::vtEmpty, ""},
        {"NumberPrintsBack", "12.5", CGXUserAttribute::vtDouble, "12.5"},
        {"Negative", "-3", CGXUserAttribute::vtDouble, "-3"},
        {"LeadingZeroStaysText", "012", CGXUserAttribute::vtShortString, "012"},
        {"ExponentStaysText", "1e3", CGXUserAttribute::vtShortString, "1e3"},
        {"EightBytesInside", "abcdefgh", CGXUserAttribute::vtShortString, "abcdefgh"},
        {"NineBytesOnHeap", "abcdefghi", CGXUserAttribute::vtString, "abcdefghi"},
        {"LongNumberText", "12345678901234567", CGXUserAttribute::vtString,
         "12345678901234567"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CGXUserAttribute a;
        a.SetValue(c.text);
        EXPECT_EQ(a.GetKind(), c.kind);
        EXPECT_STREQ(a.GetValue(), c.valueText);
    }
}

// Here kind is the one expected for the second text, whatever the first one was.
struct ResetCase
{
    const char* name;
    const char* first;
    const char* second;
    int kind;
};

// A value set over another is exactly what setting it alone gives, kind and value field
// alike, whether the texts are equal, one begins the other or they change place.
TEST_F(GXUserAttributeParsing, SetValueOverAnotherIsSetValueAlone)
{
    // The runs of ten, nine and eight characters cross the eight-byte limit in both directions, so
    // the switch from heap to value field and back is covered as well as staying on one side.
    const ResetCase cases[] = {
        {"SameShortText", "abc", "abc", CGXUserAttribute::vtShortString},
        {"ShorterPrefix", "abc", "ab", CGXUserAttribute::vtShortString},
        {"LongerText", "ab", "abc", CGXUserAttribute::vtShortString},
        {"SameHeapText", "&&&&&&&&&&", "&&&&&&&&&&", CGXUserAttribute::vtString},
        {"HeapPrefix", "&&&&&&&&&&", "&&&&&&&&&", CGXUserAttribute::vtString},
        {"HeapToEightBytes", "&&&&&&&&&&", "&&&&&&&&", CGXUserAttribute::vtShortString},
        {"EightBytesToHeap", "&&&&&&&&", "&&&&&&&&&", CGXUserAttribute::vtString},
        {"TextToNumber", "1x", "1", CGXUserAttribute::vtDouble},
        {"NumberToText", "1", "1x", CGXUserAttribute::vtShortString},
        {"SameNumber", "2.5", "2.5", CGXUserAttribute::vtDouble},
        {"TextToEmpty", " ", "", CGXUserAttribute::vtEmpty},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CGXUserAttribute twice(c.first);
        twice.SetValue(c.second);
        const CGXUserAttribute once(c.second);
        EXPECT_EQ(twice.GetKind(), c.kind);
        EXPECT_EQ(once.GetKind(), c.kind);
        EXPECT_STREQ(twice.GetValue(), c.second);
        // Equal texts are not enough: after "abc" is replaced by "ab", the third byte must be zero
        // again, or the field would differ from one that never held the longer text.
        EXPECT_EQ(std::memcmp(twice.GetValueBytes(), once.GetValueBytes(), 8), 0);
    }
}

// A text loaded from an archive with bytes after a zero is not the text before the zero.
TEST_F(GXUserAttributeArchive, LoadedTextWithAZeroIsReplacedWhole)
{
    // Kind 3, length 3, then a, zero, b. A check that stopped at the zero would take the value for
    // "a" already and leave the b in the field when "a" is set.
    const grid_test::Bytes bytes = {0x03, 0x03, 'a', 0x00, 'b'};
    CGXUserAttribute loaded;
    ASSERT_EQ(grid_test::LoadBytes(bytes, [&](CArchive& ar) { loaded.Serialize(ar); }), -1);
    loaded.SetValue("a");
    const CGXUserAttribute fresh("a");
    EXPECT_EQ(std::memcmp(loaded.GetValueBytes(), fresh.GetValueBytes(), 8), 0);
}

TEST_F(GXUserAttributeSetValue, WithoutTheFeatureOnlyZeroIsANumber)
{
    // Precondition of this test: with a parser installed, "12.5" would become a double.
    ASSERT_EQ(GXGetAppData()->m_pNumberFormattingImp, nullptr);
    EXPECT_EQ(CGXUserAttribute("0").GetKind(), CGXUserAttribute::vtDouble);
    EXPECT_EQ(CGXUserAttribute("12.5").GetKind(), CGXUserAttribute::vtShortString);
}

TEST_F(GXUserAttributeValues, TextAndNumbersByKind)
{
    // One attribute with the four answers it must give: as text, LONG, DWORD and double.
    struct Case
    {
        const char* name;
        CGXUserAttribute attribute;
        const char* text;
        LONG asLong;
        DWORD asDWord;
        double asDouble;
    };
    // Integers keep their bits across the signed and unsigned forms: 4000000000 reads as the LONG
    // -294967296, and -5 as the DWORD 4294967291. Doubles are cut toward zero and stop at the
    // limits of the target type. Two words print as sixteen lower-case hex digits, first word
    // first, and count as 0 in the numeric forms. Texts give the number they begin with, so " 7.5
    // apples" yields 7.5 as a double and 7 as an integer.
    const Case cases[] = {
        {"Unsigned", CGXUserAttribute(DWORD{4000000000u}), "4000000000",
         static_cast<LONG>(4000000000u), 4000000000u, 4e9},
        {"Signed", CGXUserAttribute(LONG{-5}), "-5", -5, 0xFFFFFFFBu, -5.0},
        {"Double", CGXUserAttribute(2.75), "2.75", 2, 2u, 2.75},
        {"DoubleNegativeTruncates", CGXUserAttribute(-2.75), "-2.75", -2, 0xFFFFFFFEu, -2.75},
        {"DoubleHugeStopsAtLimit", CGXUserAttribute(1e12), "1000000000000", INT32_MAX,
         0xFFFFFFFFu, 1e12},
        {"TwoWords", CGXUserAttribute(DWORD{0x12AB}, DWORD{0xFF}), "000012ab000000ff", 0, 0u,
         0.0},
        {"ShortText", CGXUserAttribute("42abc"), "42abc", 42, 42u, 42.0},
        {"LongTextNumberPrefix", CGXUserAttribute(" 7.5 apples"), " 7.5 apples", 7, 7u, 7.5},
        {"Empty", CGXUserAttribute(), "", 0, 0u, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(c.attribute.GetValue(), c.text);
        EXPECT_EQ(c.attribute.GetLongValue(), c.asLong);
        EXPECT_EQ(c.attribute.GetDWordValue(), c.asDWord);
        EXPECT_DOUBLE_EQ(c.attribute.GetDoubleValue(), c.asDouble);
    }
}

// Past the DWORD range a double gives the top; a negative one gives the bits of the LONG it
// gives, which stops at -2^31.
TEST_F(GXUserAttributeValues, DWordOfADoubleSaturates)
{
    struct Case
    {
        const char* name;
        double value;
        DWORD expected;
    };
    // 3e9 is too large for a LONG but must still come out exact, so positive values cannot take
    // the way through LONG. Negative ones do: -2.75 becomes -2, whose bits are 2^32 - 2 =
    // 4294967294, and -5e9 stops at -2^31, whose bits are 2147483648.
    const Case cases[] = {
        {"NotANumber", std::nan(""), 0u},
        {"Trillion", 1e12, 4294967295u},
        {"FiveBillion", 5e9, 4294967295u},
        {"TwoToThe32", 4294967296.0, 4294967295u},
        {"JustBelow2To32", 4294967295.5, 4294967295u},
        {"ThreeBillion", 3e9, 3000000000u},
        {"NegativeFraction", -2.75, 4294967294u},
        {"NegativeFiveBillion", -5e9, 2147483648u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CGXUserAttribute(c.value).GetDWordValue(), c.expected);
    }
}

TEST_F(GXUserAttributeEqual, NeedsSameIdKindAndValue)
{
    // Both attributes stand for the number 1, so only the kind can make them differ.
    CGXUserAttribute one(1.0);
    CGXUserAttribute oneUnsigned(DWORD{1});
    EXPECT_FALSE(one.IsEqual(oneUnsigned));    // kinds differ
    CGXUserAttribute text("Abc"), textUpper("ABC");
    EXPECT_FALSE(text.IsEqual(textUpper));
    CGXUserAttribute copy(text);
    EXPECT_TRUE(text.IsEqual(copy));
    copy.m_nId = 7;
    EXPECT_FALSE(text.IsEqual(copy));
    EXPECT_TRUE(CGXUserAttribute().IsEqual(CGXUserAttribute()));
    // An ellipse attribute also gives an empty text, so this shows that the class counts in the
    // comparison and not just the text.
    CGXEllipseUserAttribute ellipse(0);
    EXPECT_FALSE(CGXUserAttribute().IsEqual(ellipse));
}

TEST_F(GXUserAttributeClone, DuplicatesHeapText)
{
    CGXUserAttribute original("a text longer than eight bytes");
    original.m_nId = 51013;
    // Clone hands ownership to the caller. The original is changed only afterwards: if the two
    // shared the heap text, the clone would lose its value along with it.
    std::unique_ptr<CGXAbstractUserAttribute> clone(original.Clone());
    original.SetValue("changed");
    EXPECT_EQ(clone->m_nId, 51013);
    EXPECT_STREQ(clone->GetValue(), "a text longer than eight bytes");
}

// The bytes are used twice: as the expected result of storing the attribute and as the input for
// loading it back.
struct ArchiveCase
{
    const char* name;
    CGXUserAttribute attribute;
    Bytes bytes;
};

// The archive form is one kind byte, followed by a length byte and the characters for the text
// kinds 3 and 4, or by the whole eight-byte value field, low byte first, for the others. The id is
// not part of it.
TEST_F(GXUserAttributeArchive, KindThenTextOrEightBytes)
{
    CGXUserAttribute changedKind("a long text of many bytes");
    changedKind.SetValue("");    // back to empty: nothing of the text may remain
    const ArchiveCase cases[] = {
        {"Empty", CGXUserAttribute(), {
             0x00,                                              // kind 0
             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,    // value field: zeros
         }},
        {"EmptyAfterText", changedKind, {
             0x00,                                              // kind 0
             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,    // zeros, not old bytes
         }},
        {"Unsigned", CGXUserAttribute(DWORD{0x01020304}), {
             0x01,                                              // kind 1
             0x04, 0x03, 0x02, 0x01, 0x00, 0x00, 0x00, 0x00,    // the DWORD, then zeros
         }},
        {"Signed", CGXUserAttribute(LONG{-2}), {
             0x02,                                              // kind 2
             0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00,    // -2, then zeros
         }},
        {"Double", CGXUserAttribute(1.5), {
             0x05,                                              // kind 5
             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x3F,    // 1.5: 0x3FF8000000000000
         }},
        {"TwoWords", CGXUserAttribute(DWORD{1}, DWORD{2}), {
             0x06,                                              // kind 6
             0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,    // first word, second word
         }},
        {"ShortText", CGXUserAttribute("ab"), {
             0x03,                                              // kind 3
             0x02, 'a', 'b',                                    // the text as a string
         }},
        {"LongText", CGXUserAttribute("123456789x"), {
             0x04,                                              // kind 4
             0x0A, '1', '2', '3', '4', '5', '6', '7', '8', '9', 'x',
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Storing a copy also shows that the copy constructor carries over the kind and the value
        // field, zeros included.
        CGXUserAttribute a(c.attribute);
        EXPECT_EQ(grid_test::StoreBytes([&](CArchive& ar) { a.Serialize(ar); }), c.bytes);
        // Starts as a LONG of 99 so that loading has to replace both kind and value; anything it
        // left alone would show in the comparison.
        CGXUserAttribute loaded(LONG{99});
        EXPECT_EQ(grid_test::LoadBytes(c.bytes, [&](CArchive& ar) { loaded.Serialize(ar); }),
                  -1);
        EXPECT_EQ(loaded.GetKind(), c.attribute.GetKind());
        EXPECT_TRUE(loaded.IsEqual(c.attribute));
    }
}

// A new kind or value starts from a zeroed value field: no byte of the former one remains.
TEST_F(GXUserAttributeArchive, ShorterTextLeavesNothingOfTheLonger)
{
    // Eight characters fill the value field to its last byte, so whatever a later value fails to
    // clear would be stored with kind 0, where all eight bytes are written.
    CGXUserAttribute attribute("abcdefgh");
    attribute.SetValue("ab");
    EXPECT_STREQ(attribute.GetValue(), "ab");
    attribute.SetValue("");
    const Bytes expected = {
        0x00,                                              // kind 0
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,    // value field: zeros
    };
    EXPECT_EQ(grid_test::StoreBytes([&](CArchive& ar) { attribute.Serialize(ar); }), expected);
}

// The loader goes by the length and not just by the kind it reads: nine bytes do not fit the
// eight-byte field, so kind 3 turns into vtString instead of overrunning it.
TEST_F(GXUserAttributeArchive, ShortTextOfNineBytesIsReadAsHeapText)
{
    const Bytes bytes = {
        0x03,                                              // kind 3 written ...
        0x09, 'n', 'i', 'n', 'e', 'b', 'y', 't', 'e', 's',    // ... with nine bytes
    };
    CGXUserAttribute loaded;
    EXPECT_EQ(grid_test::LoadBytes(bytes, [&](CArchive& ar) { loaded.Serialize(ar); }), -1);
    EXPECT_EQ(loaded.GetKind(), CGXUserAttribute::vtString);
    EXPECT_STREQ(loaded.GetValue(), "ninebytes");
}

// Loading accepts a kind it does not know. The attribute then answers with a fixed text and the
// number 0, and since it is not even equal to itself, code that compares attributes will take it
// as changed.
TEST_F(GXUserAttributeArchive, UnknownKindReadsAsValueQuestion)
{
    const Bytes bytes = {
        0x09,                                              // kind 9: unknown
        0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,    // value bytes kept as they are
    };
    CGXUserAttribute loaded;
    EXPECT_EQ(grid_test::LoadBytes(bytes, [&](CArchive& ar) { loaded.Serialize(ar); }), -1);
    EXPECT_STREQ(loaded.GetValue(), "Value?");
    EXPECT_EQ(loaded.GetLongValue(), 0);
    EXPECT_FALSE(loaded.IsEqual(loaded));    // unknown kinds never compare equal
}

// IsValueText answers as comparing GetValue would, for every kind of value.
TEST_F(GXUserAttributeValues, ValueTextComparesAsTheValue)
{
    CGXUserAttribute loadedWithZero;
    ASSERT_EQ(grid_test::LoadBytes({0x03, 0x03, 'a', 0x00, 'b'},
                                   [&](CArchive& ar) { loadedWithZero.Serialize(ar); }),
              -1);
    // Points to the base class because the ellipse attribute is of another class than the rest;
    // the objects are locals declared before the table, so they outlive it.
    struct Case
    {
        const char* name;
        const CGXAbstractUserAttribute* attribute;
    };
    const CGXUserAttribute empty;
    const CGXUserAttribute shortText("ab");
    const CGXUserAttribute eightBytes("abcdefgh");
    const CGXUserAttribute heapText("abcdefghij");
    const CGXUserAttribute number(2.5);
    const CGXUserAttribute dword(DWORD{7});
    const CGXUserAttribute bytes8(DWORD{1}, DWORD{2});
    const CGXEllipseUserAttribute ellipse(3);
    const Case cases[] = {
        {"Empty", &empty},           {"ShortText", &shortText}, {"EightBytes", &eightBytes},
        {"HeapText", &heapText},     {"Number", &number},       {"DWord", &dword},
        {"Bytes8", &bytes8},         {"LoadedWithZero", &loadedWithZero},
        {"Ellipse", &ellipse},
    };
    // The probes include texts one character shorter and one longer than the stored ones, to catch
    // a comparison that stops at a common beginning or at the eight-byte limit. The last one is
    // the hex form of the words 1 and 2.
    const char* const probes[] = {"",           "a",          "ab",   "abc",
                                  "abcdefg",    "abcdefgh",   "abcdefghi", "abcdefghij",
                                  "abcdefghijk", "2.5",       "7",    "0000000100000002"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected answer is worked out from GetValue for each pair, so the test ties the two
        // methods together and needs no table of results.
        const CString value = c.attribute->GetValue();
        for (const char* probe : probes) {
            SCOPED_TRACE(probe);
            EXPECT_EQ(c.attribute->IsValueText(probe), value == probe);
        }
        EXPECT_TRUE(c.attribute->IsValueText(value));
    }
}

// The int shows only through GetLongValue, IsEqual and the archive; IsEmpty is true and the text
// is empty even with 3 inside, so neither tells whether a value is set.
TEST(GXEllipseUserAttribute, IntOnlyAndAlwaysEmpty)
{
    CGXEllipseUserAttribute a(3);
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_STREQ(a.GetValue(), "");
    EXPECT_EQ(a.GetLongValue(), 3);
    EXPECT_TRUE(a.IsEqual(CGXEllipseUserAttribute(3)));
    EXPECT_FALSE(a.IsEqual(CGXEllipseUserAttribute(4)));
    const Bytes bytes = {0x03, 0x00};    // the int as a WORD
    EXPECT_EQ(grid_test::StoreBytes([&](CArchive& ar) { a.Serialize(ar); }), bytes);
}

TEST(GXOleVarUserAttribute, HoldsACopyAndArchivesTheValue)
{
    CGXOleVarUserAttribute none;
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_EQ(none.GetVariant(), nullptr);
    // The variant's type comes first as a WORD, and a value follows only if there is one. An
    // attribute without a variant is written as VT_EMPTY, so it has the same form as an empty
    // value.
    const Bytes emptyForm = {0x00, 0x00};    // VT_EMPTY, no value
    EXPECT_EQ(grid_test::StoreBytes([&](CArchive& ar) { none.Serialize(ar); }), emptyForm);

    const COleVariant source(LONG{0x01020304});
    CGXOleVarUserAttribute held(source);
    // The id does not appear in the expected bytes below: Serialize writes the variant alone.
    held.m_nId = 52794;
    EXPECT_FALSE(held.IsEmpty());
    EXPECT_NE(static_cast<const VARIANT*>(held.GetVariant()), static_cast<const VARIANT*>(&source));
    const Bytes i4Form = {
        0x03, 0x00,                // VT_I4
        0x04, 0x03, 0x02, 0x01,    // the LONG
    };
    EXPECT_EQ(grid_test::StoreBytes([&](CArchive& ar) { held.Serialize(ar); }), i4Form);

    CGXOleVarUserAttribute loaded;
    EXPECT_EQ(grid_test::LoadBytes(i4Form, [&](CArchive& ar) { loaded.Serialize(ar); }), -1);
    ASSERT_NE(loaded.GetVariant(), nullptr);
    EXPECT_TRUE(COleVariant(*loaded.GetVariant()) == source);

    std::unique_ptr<CGXAbstractUserAttribute> clone(held.Clone());
    // IsSameVariant asks whether both attributes use the same holder, whereas IsEqual looks at id
    // and text. A clone therefore fails the first and passes the second.
    EXPECT_FALSE(held.IsSameVariant(*clone));    // an equal value in another holder
    EXPECT_TRUE(held.IsSameVariant(held));
    EXPECT_TRUE(held.IsEqual(*clone));           // same id, both texts empty
}

TEST(GXOleVarUserAttribute, HoldersGoBackToThePool)
{
    auto& pool = CGXOleVarUserAttribute::VariantPool();
    // Kept only to compare addresses later; once the block ends, the holder belongs to the pool
    // and must not be read through this pointer.
    VARIANT* first = nullptr;
    {
        CGXOleVarUserAttribute a(COleVariant(2.5));
        first = a.GetVariant();
    }
    // The pool is shared, and earlier attributes may have left holders in it, so the count is
    // taken as a starting point and not compared with a fixed number.
    const std::size_t freeAfter = pool.GetFreeCount();
    ASSERT_GE(freeAfter, 1u);
    // The next attribute reuses the returned holder, cleared and refilled.
    CGXOleVarUserAttribute b(COleVariant(short{7}));
    // The holder returned last is handed out first. It held a double before, so the type and value
    // checks below show that nothing of that remains in use.
    EXPECT_EQ(b.GetVariant(), first);
    EXPECT_EQ(b.GetVariant()->vt, VT_I2);
    EXPECT_EQ(b.GetVariant()->iVal, 7);
    EXPECT_EQ(pool.GetFreeCount(), freeAfter - 1);
}

}    // namespace
