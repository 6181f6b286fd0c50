#include "grid/engine/GXFont.h"

#include "grid/engine/GXFontFaceTable.h"
#include "tests/grid/engine/UserLocaleTest.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

// These suites run in the environment's locale (the German run proves they ignore it).
class GXFontFaceTable : public grid_test::CUserLocaleTest {};
class GXFontCache : public grid_test::CUserLocaleTest {};
class GXFontLogFont : public grid_test::CUserLocaleTest {};
class GXFontFields : public grid_test::CUserLocaleTest {};
class GXFontChange : public grid_test::CUserLocaleTest {};
class GXFontDescription : public grid_test::CUserLocaleTest {};

namespace {

INT_PTR CacheCount()
{
    return CGXFontFaceTable::GetInstance()->m_mapFontData.GetCount();
}

// A face no installed font has, unique per call so each test gets a fresh table entry.
std::string UnknownFace()
{
    static int serial = 0;
    return "Torvellan Nonesuch " + std::to_string(++serial);
}

} // namespace

TEST_F(GXFontFaceTable, ArialOwnsIndexZeroAndIsEnumerated)
{
    EXPECT_EQ(GXGetFaceIndex("Arial"), 0);
    EXPECT_STREQ(GXGetFaceName(0), "Arial");
    // Liberation Sans stands for Arial; the enumeration reports it as a TrueType family.
    EXPECT_EQ(CGXFontFaceTable::GetFontType(0), 0x1000);    // TRUETYPE_FONTTYPE in bits 10-12
    EXPECT_EQ(CGXFontFaceTable::GetInstance()->m_nLogPixelsY, 96);
    EXPECT_STREQ(CGXFontFaceTable::GetScriptName(161), "Greek");
}

TEST_F(GXFontFaceTable, UnassignedIndexesGiveNothing)
{
    EXPECT_EQ(GXGetFaceName(1023), nullptr);
    EXPECT_EQ(CGXFontFaceTable::GetFaceCharSet(1023), 0);
    EXPECT_EQ(GXGetFaceIndex(""), 1023);
}

TEST_F(GXFontFaceTable, UnknownFaceGetsNextIndexAndKeepsItsValues)
{
    const std::string face = UnknownFace();
    const int assigned = CGXFontFaceTable::GetInstance()->GetAssignedCount();
    const WORD index = CGXFontFaceTable::AddFaceName(face.c_str(), 0x31, 204);
    EXPECT_EQ(index, assigned);
    EXPECT_EQ(CGXFontFaceTable::AddFaceName(face.c_str(), 0, 0), index);    // once only

    CGXFont font;
    font.SetFaceNameId(index);
    const LOGFONT& lf = font.GetLogFont();
    EXPECT_STREQ(lf.lfFaceName, face.c_str());
    EXPECT_EQ(lf.lfPitchAndFamily, 0x31);
    EXPECT_EQ(lf.lfCharSet, 204);
}

TEST_F(GXFontCache, EqualFontsShareOneEntryUntilTheLastGoes)
{
    const INT_PTR before = CacheCount();
    {
        CGXFont a;
        a.SetFaceName(UnknownFace().c_str()).SetSize(10);
        CGXFont b;
        b.SetFaceNameId(a.GetFaceNameId()).SetSize(10);
        const LOGFONT* la = &a.GetLogFont();
        const LOGFONT* lb = &b.GetLogFont();
        EXPECT_EQ(la, lb);
        EXPECT_EQ(CacheCount(), before + 1);
        {
            CGXFont copy(a);    // inherits a reference
            EXPECT_TRUE(copy.HoldsCacheReference());
        }
        a.SetBold(TRUE);    // a change gives the reference back
        EXPECT_FALSE(a.HoldsCacheReference());
        EXPECT_EQ(CacheCount(), before + 1);    // b still holds it
    }
    EXPECT_EQ(CacheCount(), before);
}

TEST_F(GXFontCache, AssignmentMovesTheReference)
{
    const INT_PTR before = CacheCount();
    CGXFont a;
    a.SetFaceName(UnknownFace().c_str()).SetSize(9);
    a.GetLogFont();
    CGXFont b;
    b.SetSize(11);
    b.GetLogFont();
    EXPECT_EQ(CacheCount(), before + 2);
    b = a;    // b's old entry loses its only reference
    EXPECT_EQ(CacheCount(), before + 1);
    EXPECT_TRUE(b.HoldsCacheReference());
    a.Clear();
    b.Clear();
    EXPECT_EQ(CacheCount(), before);
}

TEST_F(GXFontLogFont, GreekArialKeepsFaceAndCharset)
{
    LOGFONT in{};
    std::strcpy(in.lfFaceName, "Arial");
    in.lfCharSet = 161;
    in.lfHeight = -16;
    CGXFont font(in);
    EXPECT_STREQ(font.GetFaceName(), "Arial (Greek)");
    const LOGFONT& out = font.GetLogFont();
    EXPECT_STREQ(out.lfFaceName, "Arial");
    EXPECT_EQ(out.lfCharSet, 161);
    EXPECT_EQ(out.lfHeight, -16);    // 16 px at 96 dpi = 48 quarter points = 12 pt
    EXPECT_DOUBLE_EQ(font.GetSize(), 12.0);
}

// A character set for which the enumeration recorded no script: a "face ()" entry would name
// no installed face, so the face stays as it is.
TEST_F(GXFontLogFont, CharsetWithoutScriptKeepsTheFace)
{
    int charset = 2;
    while (charset < 256 && *CGXFontFaceTable::GetScriptName(static_cast<BYTE>(charset)) != 0)
        ++charset;
    ASSERT_LT(charset, 256) << "every character set has a script";
    LOGFONT in{};
    std::strcpy(in.lfFaceName, "Arial");
    in.lfCharSet = static_cast<BYTE>(charset);
    CGXFont font(in);
    EXPECT_STREQ(font.GetFaceName(), "Arial");
}

// MulDiv(|lfHeight|, 288, 96) quarter points, at most 1023, without overflow: |INT_MIN| has
// no int form and 715,827,883 × 288 passes the int range.
TEST_F(GXFontLogFont, HugeHeightsGiveTheLargestSize)
{
    ASSERT_EQ(CGXFontFaceTable::GetInstance()->m_nLogPixelsY, 96);
    struct Case
    {
        const char* name;
        LONG height;
        double points;
    };
    const Case cases[] = {
        {"IntMin", INT32_MIN, 255.75},
        {"ProductJustPastInt", 715827883, 255.75},           // × 288 / 96 = 2^31 + 1
        {"ProductPastTwiceInt", 1431655766, 255.75},
        {"LargestThatFits", -341, 255.75},                   // 341 × 3 = 1023 quarter points
        {"OnePixel", -1, 0.75},                              // 3 quarter points
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LOGFONT in{};
        in.lfHeight = c.height;
        EXPECT_DOUBLE_EQ(CGXFont(in).GetSize(), c.points);
    }
}

// Face names in the table are UTF-8, and a LOGFONT's 31 bytes hold whole characters only.
TEST_F(GXFontLogFont, FaceNamesKeepWholeCharacters)
{
    const std::string thirty(30, 'a');
    CGXFont longFace;
    longFace.SetFaceName((thirty + "\xC3\xA9").c_str());    // 32 bytes: "é" at bytes 31-32
    EXPECT_EQ(std::string(longFace.GetLogFont().lfFaceName), thirty);

    struct Case
    {
        const char* name;
        std::string face;     // as the LOGFONT holds it
        std::string stored;
    };
    const Case cases[] = {
        {"CutInsideACharacter", thirty + "\xC3", thirty},
        {"Windows1252", "Caf\xE9 Nonesuch", "Caf\xC3\xA9 Nonesuch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LOGFONT in{};
        std::memcpy(in.lfFaceName, c.face.data(), c.face.size());
        EXPECT_EQ(std::string(CGXFont(in).GetFaceName()), c.stored);
    }
}

TEST_F(GXFontLogFont, DefaultFontIsArialAt825Points)
{
    CGXFont font;
    font.SetDefaultFont();
    EXPECT_DOUBLE_EQ(font.GetSize(), 8.25);    // 11 px × 288 / 96 = 33 quarter points
    EXPECT_EQ(font.GetWeight(), 400);
    EXPECT_STREQ(font.GetFaceName(), "Arial");
    EXPECT_EQ(font.GetOrientation(), 0);
    EXPECT_TRUE(font.GetIncludeItalic() && font.GetIncludeUnderline() &&
                font.GetIncludeStrikeOut());
    EXPECT_FALSE(font.GetItalic() || font.GetUnderline() || font.GetStrikeOut());
    const LOGFONT& lf = font.GetLogFont();
    EXPECT_EQ(lf.lfHeight, -11);
    EXPECT_EQ(lf.lfPitchAndFamily, 34);    // Arial's variable pitch, Swiss family
}

TEST_F(GXFontLogFont, ZoomScalesTheHeight)
{
    CGXFont font;
    font.SetSize(12);
    LOGFONT lf{};
    font.GetZoomedLogFont(&lf, 150);
    EXPECT_EQ(lf.lfHeight, -24);    // -16 × 150 / 100
}

struct FieldCase
{
    const char* name;
    void (*apply)(CGXFont&);
    bool (*check)(const CGXFont&);
};

// Sizes keep |trunc(points × 4)| quarter points up to 1023; orientations bring negative angles
// into 0..3599 and keep whole degrees in 9 bits; weights keep weight / 100 in 4 bits.
const FieldCase kFieldCases[] = {
    {"SizeTenthIsNotSet", [](CGXFont& f) { f.SetSize(0.1); },
     [](const CGXFont& f) { return !f.GetIncludeSize(); }},
    {"SizeCapped", [](CGXFont& f) { f.SetSize(300); },
     [](const CGXFont& f) { return f.GetSize() == 255.75; }},
    {"SizeNegativeMagnitude", [](CGXFont& f) { f.SetSize(-8.5); },
     [](const CGXFont& f) { return f.GetSize() == 8.5; }},
    {"OrientationNegative", [](CGXFont& f) { f.SetOrientation(-10); },
     [](const CGXFont& f) { return f.GetOrientation() == 3590; }},
    {"OrientationFullTurn", [](CGXFont& f) { f.SetOrientation(3600); },
     [](const CGXFont& f) { return f.GetOrientation() == 3600 && f.GetIncludeOrientation(); }},
    {"Weight1500IsNotSet", [](CGXFont& f) { f.SetWeight(1500); },
     [](const CGXFont& f) { return !f.GetIncludeWeight() && f.GetWeight() == 1500; }},
    {"WeightZeroIsSet", [](CGXFont& f) { f.SetWeight(0); },
     [](const CGXFont& f) { return f.GetIncludeWeight() && f.GetWeight() == 0; }},
    {"BoldIs700", [](CGXFont& f) { f.SetBold(TRUE); },
     [](const CGXFont& f) { return f.GetWeight() == 700 && f.GetBold(); }},
};

TEST_F(GXFontFields, KeepTheirPackedRanges)
{
    for (const FieldCase& c : kFieldCases) {
        SCOPED_TRACE(c.name);
        CGXFont font;
        c.apply(font);
        EXPECT_TRUE(c.check(font)) << font.GetDescription().GetString();
    }
}

TEST_F(GXFontChange, ModesTakeAttributesAsTheyShould)
{
    CGXFont mine;
    mine.SetWeight(400).SetSize(10);
    CGXFont other;
    other.SetWeight(700).SetItalic(TRUE).SetFaceName("Arial");

    CGXFont fill(mine);
    fill.ChangeFont(other, 1);
    EXPECT_EQ(fill.GetWeight(), 400);    // kept
    EXPECT_TRUE(fill.GetItalic());       // taken: not set before
    EXPECT_EQ(fill.GetFaceNameId(), 0u);
    EXPECT_DOUBLE_EQ(fill.GetSize(), 10.0);

    CGXFont over(mine);
    over.ChangeFont(other, 0);
    EXPECT_EQ(over.GetWeight(), 700);
    EXPECT_DOUBLE_EQ(over.GetSize(), 10.0);    // other does not set it

    CGXFont unknownMode(mine);
    unknownMode.ChangeFont(other, 9);    // acts as fill
    EXPECT_EQ(unknownMode.GetWeight(), 400);

    CGXFont removed(fill);
    removed.ChangeFont(other, 3);
    EXPECT_FALSE(removed.GetIncludeWeight());
    EXPECT_FALSE(removed.GetIncludeItalic());
    EXPECT_FALSE(removed.GetIncludeFaceName());
    EXPECT_DOUBLE_EQ(removed.GetSize(), 10.0);

    CGXFont copied(mine);
    copied.ChangeFont(other, 2);
    EXPECT_FALSE(copied.GetIncludeSize());
    EXPECT_TRUE(copied.IsSubSet(other) && other.IsSubSet(copied));
}

struct DescriptionCase
{
    const char* name;
    const char* text;       // parsed
    const char* written;    // written back
};

// Face, whole points, weight, italic, underline, strike-out, tenths of a degree; six commas.
const DescriptionCase kDescriptionCases[] = {
    {"WeightOnly", ",,700,,,,", ",,700,,,,"},
    {"Empty", "", ",,,,,,"},
    {"Everything", "Arial,12,400,1,0,1,450", "Arial,12,400,1,0,1,450"},
    {"SizeReadAsInteger", ",8.5,,,,,", ",8,,,,,"},
    {"MissingTrailingFields", "Arial,10", "Arial,10,,,,,"},
    // 2^32 stops at 2,147,483,647, whose hundreds keep 4 in the weight's four bits; cut to 32
    // bits it was 0.
    {"WeightPast32Bits", "Arial,,4294967296", "Arial,,400,,,,"},
};

TEST_F(GXFontDescription, ReadsAndWritesTheTextForm)
{
    for (const DescriptionCase& c : kDescriptionCases) {
        SCOPED_TRACE(c.name);
        CGXFont font(c.text);
        EXPECT_EQ(font.GetDescription(), c.written);
    }
}

TEST_F(GXFontDescription, ParsingClearsFirst)
{
    CGXFont font;
    font.SetBold(TRUE).SetSize(20);
    font.SetDescription(",9,,,,,");
    EXPECT_FALSE(font.GetIncludeWeight());
    EXPECT_DOUBLE_EQ(font.GetSize(), 9.0);
}
