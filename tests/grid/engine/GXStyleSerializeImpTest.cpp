#include "grid/engine/GXStyleSerializeImp.h"

#include "grid/engine/GXAppData.h"
#include "grid/engine/GXBrush.h"
#include "grid/engine/GXFont.h"
#include "grid/engine/GXFontFaceTable.h"
#include "grid/engine/GXPen.h"
#include "grid/engine/GXSerializeV5CompatibleImp.h"
#include "grid/engine/GXStyle.h"
#include "grid/engine/GXStylesMap.h"
#include "grid/engine/GXUserAttribute.h"
#include "grid/engine/GXUserAttributeMap.h"
#include "platform/core/TextCodec.h"
#include "tests/grid/engine/AppDataScope.h"
#include "tests/grid/engine/ArchiveBytes.h"
#include "tests/grid/engine/UserLocaleTest.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

using grid_test::Bytes;
using grid_test::CAppDataScope;
using grid_test::CUserLocaleScope;
using grid_test::LoadBytes;
using grid_test::StoreBytes;

// These suites run in the environment's locale (the German run proves they ignore it).
class GXStyleArchiveWithoutFeature : public grid_test::CUserLocaleTest {};

namespace {

class GXStyleArchive : public testing::Test
{
protected:
    void SetUp() override { GXInstallStyleSerializeImp(); }

    static Bytes Store(CGXStyle& style, const CGXStylesMap* map = nullptr)
    {
        return StoreBytes([&](CArchive& ar) { style.SerializeEx(ar, map); });
    }

    // The cause of the archive exception, or -1; expects the whole fixture to be read.
    static int Load(const Bytes& bytes, CGXStyle& style, const CGXStylesMap* map = nullptr)
    {
        return LoadBytes(bytes, [&](CArchive& ar) {
            style.SerializeEx(ar, map);
            EXPECT_TRUE(ar.IsBufferEmpty()) << "bytes left after the style";
        });
    }

    CAppDataScope m_appData;
    CUserLocaleScope m_userLocale;
};

// The class record of the first CGXFont object in an archive.
#define FONT_CLASS_RECORD                                                          \
    0xFF, 0xFF,             /* a new class follows */                             \
        0x00, 0x00,         /* its schema 0 */                                    \
        0x07, 0x00,         /* name length 7 */                                   \
        'C', 'G', 'X', 'F', 'o', 'n', 't'

} // namespace

TEST_F(GXStyleArchive, EmptyStyle)
{
    CGXStyle style;
    const Bytes expected = {
        0x06, 0x00,              // schema 6
        0x00, 0x00, 0x00, 0x00,  // include mask: nothing
        0x00, 0x00,              // borders: none
        0x00, 0x00,              // user attributes: null object
    };
    EXPECT_EQ(Store(style), expected);
    CGXStyle back;
    back.SetValue("old");
    EXPECT_EQ(Load(expected, back), -1);
    EXPECT_TRUE(back.IsEmpty());
}

TEST_F(GXStyleArchive, FloodCellOnly)
{
    CGXStyle style;
    style.SetFloodCell(TRUE);
    const Bytes expected = {
        0x06, 0x00,              // schema 6
        0x00, 0x00, 0x40, 0x00,  // public mask 0x400000: flood cell (internal bit 21)
        0x00, 0x00,              // borders: none
        0x00, 0x00,              // user attributes: null object
        0x01,                    // flood cell TRUE
    };
    EXPECT_EQ(Store(style), expected);
    CGXStyle back;
    ASSERT_EQ(Load(expected, back), -1);
    EXPECT_TRUE(back.GetIncludeFloodCell() && back.GetFloodCell());
    EXPECT_FALSE(back.GetIncludeFloatCell());
}

TEST_F(GXStyleArchive, FontSizeInTenthsTruncated)
{
    CGXStyle style;
    style.SetFont(CGXFont().SetSize(8.25));
    const Bytes expected = {
        0x06, 0x00,              // schema 6
        0x00, 0x02, 0x00, 0x00,  // mask 0x200: font
        FONT_CLASS_RECORD,       // the font object: class CGXFont, then its own form
        0x02, 0x00,              // font schema 2
        0x80, 0x00, 0x00, 0x00,  // flags: size present
        0x52, 0x00,              // 82 tenths of a point (8.25 truncated)
        0x00, 0x00,              // borders: none
        0x00, 0x00,              // user attributes: null object
    };
    EXPECT_EQ(Store(style), expected);
    CGXStyle back;
    ASSERT_EQ(Load(expected, back), -1);
    EXPECT_DOUBLE_EQ(back.GetFont().GetSize(), 8.25);    // 82 tenths: the nearest quarter
}

// Every size a font can hold reads back as itself from the tenths it is written as, so a
// style written, read and written again gives the same bytes; tenths no size writes take
// the nearest quarter point.
TEST_F(GXStyleArchive, FontSizesSurviveBeingWrittenAgain)
{
    for (int quarters = 1; quarters <= 1023; ++quarters) {
        CGXStyle style;
        style.SetFont(CGXFont().SetSize(quarters / 4.0));
        const Bytes first = Store(style);
        CGXStyle back;
        ASSERT_EQ(Load(first, back), -1);
        ASSERT_DOUBLE_EQ(back.GetFont().GetSize(), quarters / 4.0) << quarters << " quarters";
        ASSERT_EQ(Store(back), first) << quarters << " quarters";
    }
    const struct
    {
        WORD tenths;
        double points;
    } read[] = {{81, 8.0}, {83, 8.25}, {84, 8.5}, {86, 8.5}, {88, 8.75}, {89, 9.0}};
    for (const auto& c : read) {
        CGXStyle style;
        style.SetFont(CGXFont().SetSize(8.0));
        Bytes bytes = Store(style);
        const std::size_t at = bytes.size() - 6;    // the size, before borders and attributes
        ASSERT_EQ(bytes[at], 80);
        bytes[at] = static_cast<BYTE>(c.tenths);
        CGXStyle back;
        ASSERT_EQ(Load(bytes, back), -1);
        EXPECT_DOUBLE_EQ(back.GetFont().GetSize(), c.points) << c.tenths << " tenths";
    }
}

TEST_F(GXStyleArchive, DefaultFontComesBackAsWritten)
{
    CGXStyle style;
    CGXFont font;
    font.SetDefaultFont();
    style.SetFont(font);
    const Bytes expected = {
        0x06, 0x00,              // schema 6
        0x00, 0x02, 0x00, 0x00,  // mask 0x200: font
        FONT_CLASS_RECORD,
        0x02, 0x00,              // font schema 2
        0xC7, 0x03, 0x00, 0x00,  // italic, underline, strike-out set (values 0); weight, size,
                                 // orientation and face present
        0x90, 0x01,              // weight 400
        0x52, 0x00,              // size 82 tenths
        0x00, 0x00,              // orientation 0
        0x05, 'A', 'r', 'i', 'a', 'l',  // face
        0x22,                    // pitch and family: variable pitch, Swiss
        0x00,                    // character set: ANSI
        0x00, 0x00,              // borders: none
        0x00, 0x00,              // user attributes: null object
    };
    EXPECT_EQ(Store(style), expected);
    CGXStyle back;
    ASSERT_EQ(Load(expected, back), -1);
    const CGXFont got = back.GetFont();
    EXPECT_DOUBLE_EQ(got.GetSize(), 8.25);
    EXPECT_EQ(got.GetWeight(), 400);
    EXPECT_STREQ(got.GetFaceName(), "Arial");
    EXPECT_TRUE(got.GetIncludeItalic());
    EXPECT_FALSE(got.GetItalic());
}

TEST_F(GXStyleArchive, BordersAsPenText)
{
    CGXStyle style;
    style.SetBorders(CGXStyle::sideTop, CGXPen(PS_SOLID, 1, RGB(255, 0, 0)));
    style.SetBorders(CGXStyle::sideLeft, CGXPen());    // style 7: not set
    const Bytes expected = {
        0x06, 0x00,              // schema 6
        0x00, 0x01, 0x00, 0x00,  // mask 0x100: borders
        0x01, 0x00,              // borders follow
        0x00, 0x00,              // left: not set
        0x00, 0x00,              // right: not set
        0x01, 0x00,              // top: set, its text form follows
        0x0D, '0', ' ', '1', ' ', '2', '5', '5', ' ', '0', ' ', '0', ' ', '0',
        0x00, 0x00,              // bottom: not set
        0x00, 0x00,              // user attributes: null object
    };
    EXPECT_EQ(Store(style), expected);
    CGXStyle back;
    ASSERT_EQ(Load(expected, back), -1);
    EXPECT_FALSE(back.HasBorder(CGXStyle::sideLeft));
    EXPECT_TRUE(back.GetBorders(CGXStyle::sideTop) == style.GetBorders(CGXStyle::sideTop));
}

TEST_F(GXStyleArchive, InteriorAndSystemTextColour)
{
    CGXStyle style;
    style.SetInterior(CGXBrush().SetColor(0xF9000000u)).SetTextColor(0xF6000000u);
    const COLORREF window = GXGetAppData()->GetSysColorCached(5) & 0xFFFFFF;
    const COLORREF text = GXGetAppData()->GetSysColorCached(8) & 0xFFFFFF;
    const Bytes bytes = Store(style);
    const Bytes expected = {
        0x06, 0x00,              // schema 6
        0x30, 0x00, 0x00, 0x00,  // mask 0x30: interior, text colour
        0x00, 0x00, 0x00, 0x00,  // brush style: solid
        static_cast<std::uint8_t>(window), static_cast<std::uint8_t>(window >> 8),
        static_cast<std::uint8_t>(window >> 16), 0xF9,  // current window colour, 254 - 5
        0x00, 0x00, 0x00, 0x00,  // hatch 0
        0x3F, 0x00, 0x00, 0x00,  // pattern index 63
        0xFF, 0xFF, 0xFF, 0x00,  // background white
        static_cast<std::uint8_t>(text), static_cast<std::uint8_t>(text >> 8),
        static_cast<std::uint8_t>(text >> 16), 0xF6,    // current window text colour, 254 - 8
        0x00, 0x00,              // borders: none
        0x00, 0x00,              // user attributes: null object
    };
    EXPECT_EQ(bytes, expected);
    CGXStyle back;
    ASSERT_EQ(Load(bytes, back), -1);
    // Read back as the system colours, not as their RGB values of today.
    EXPECT_EQ(back.TextColor().kind, 3u);
    EXPECT_EQ(back.TextColor().rgb, 8u);
    EXPECT_EQ(back.GetInterior().Fore().kind, 3u);
    EXPECT_EQ(back.GetInterior().Fore().rgb, 5u);
}

TEST_F(GXStyleArchive, ItemDataKeepsItsLow32Bits)
{
    CGXStyle style;
    style.SetItemDataPtr(reinterpret_cast<void*>(static_cast<std::uintptr_t>(0x89ABCDEFu)));
    const Bytes expected = {
        0x06, 0x00,              // schema 6
        0x00, 0x00, 0x10, 0x00,  // mask 0x100000: item data
        0x00, 0x00,              // borders: none
        0x00, 0x00,              // user attributes: null object
        0xEF, 0xCD, 0xAB, 0x89,  // item data
    };
    EXPECT_EQ(Store(style), expected);
    CGXStyle back;
    ASSERT_EQ(Load(expected, back), -1);
    // Zero-extended: no sign bits appear in a 64-bit pointer.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(back.GetItemDataPtr()), 0x89ABCDEFu);
}

TEST_F(GXStyleArchive, BaseStyleByNameOrResource)
{
    CGXStylesMap map;
    const WORD mine = map.AddBaseStyle("Mine", CGXStyle());
    const WORD fromResource = map.AddBaseStyleFromResource(52768, CGXStyle());
    CGXStyle style;
    style.SetBaseStyle(mine);
    const Bytes byName = {
        0x06, 0x00,              // schema 6
        0x00, 0x40, 0x00, 0x00,  // mask 0x4000: base style
        0x00, 0x00,              // borders: none
        0x00, 0x00, 0x00, 0x00,  // no string resource: the name follows
        0x04, 'M', 'i', 'n', 'e',
        0x00, 0x00,              // user attributes: null object
    };
    EXPECT_EQ(Store(style, &map), byName);
    CGXStyle back;
    back.SetBaseStyle(99);
    ASSERT_EQ(Load(byName, back, &map), -1);
    EXPECT_EQ(back.GetBaseStyle(), mine);

    style.SetBaseStyle(fromResource);
    const Bytes byResource = {
        0x06, 0x00,              // schema 6
        0x00, 0x40, 0x00, 0x00,  // mask 0x4000: base style
        0x00, 0x00,              // borders: none
        0x20, 0xCE, 0x00, 0x00,  // string resource 52768
        0x00, 0x00,              // user attributes: null object
    };
    EXPECT_EQ(Store(style, &map), byResource);
    ASSERT_EQ(Load(byResource, back, &map), -1);
    EXPECT_EQ(back.GetBaseStyle(), fromResource);

    // Without a map the name is empty, and an unknown name reads as id 0.
    const Bytes noMap = {
        0x06, 0x00, 0x00, 0x40, 0x00, 0x00,  // schema 6, mask: base style
        0x00, 0x00,                          // borders: none
        0x00, 0x00, 0x00, 0x00, 0x00,        // resource 0, empty name
        0x00, 0x00,                          // user attributes: null object
    };
    EXPECT_EQ(Store(style), noMap);
}

TEST_F(GXStyleArchive, Schema7IsRefused)
{
    const Bytes bytes = {0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    CGXStyle style;
    EXPECT_EQ(LoadBytes(bytes, [&](CArchive& ar) { style.SerializeEx(ar, nullptr); }),
              CArchiveException::badSchema);
}

TEST_F(GXStyleArchive, OldSchemaNeedsTheCompatibilityFeature)
{
    const Bytes bytes = {
        0x04, 0x00, 0x00, 0x00, 0x00, 0x00,  // schema 4, empty mask
        0x00, 0x00,                          // borders: none
        0x00, 0x00,                          // old user attributes: null object
    };
    CGXStyle style;
    EXPECT_EQ(LoadBytes(bytes, [&](CArchive& ar) { style.SerializeEx(ar, nullptr); }),
              CArchiveException::badSchema);
    GXInstallSerializeV5CompatibleImp();
    EXPECT_EQ(Load(bytes, style), -1);
}

TEST_F(GXStyleArchive, Schema3ReadsNoFormatPlacesOrValueType)
{
    GXInstallSerializeV5CompatibleImp();
    const Bytes bytes = {
        0x03, 0x00,              // schema 3
        0x00, 0x04, 0x00, 0x01,  // mask: value (bit 10), format (bit 24)
        0x02, '1', '2',          // value
        0x00, 0x00,              // borders: none
        0x00, 0x00,              // old user attributes: null object
        // schema 3 ends here: nothing of format, places or value type
    };
    CGXStyle style;
    ASSERT_EQ(Load(bytes, style), -1);
    EXPECT_EQ(style.GetValue(), "12");
    EXPECT_EQ(style.GetValueType(), static_cast<unsigned>(CGXStyle::valueText));
}

// Float, flood and merge came with schema 2 and item data with schema 3: an older archive
// holds none of their bytes, even when its mask names them.
TEST_F(GXStyleArchive, Schemas1And2ReadNoItemData)
{
    GXInstallSerializeV5CompatibleImp();
    struct Case
    {
        const char* name;
        Bytes bytes;
        BOOL floatCell;
        BOOL floodCell;
        unsigned mergeCell;
    };
    const Case cases[] = {
        {"Schema1", {
             0x01, 0x00,              // schema 1
             0x00, 0x00, 0xF0, 0x00,  // mask: item data, float, flood, merge (0x100000 ..
                                      // 0x800000)
             0x00, 0x00,              // borders: none
             0x00, 0x00,              // old user attributes: null object
             // schema 1 ends here
         }, FALSE, FALSE, 0},
        {"Schema2", {
             0x02, 0x00,              // schema 2
             0x00, 0x00, 0xF0, 0x00,  // mask: item data, float, flood, merge
             0x00, 0x00,              // borders: none
             0x00, 0x00,              // old user attributes: null object
             0x01,                    // float cell
             0x00,                    // flood cell: FALSE
             0x03,                    // merge cell mode 3
             // no item data before schema 3
         }, TRUE, FALSE, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CGXStyle style;
        style.SetItemDataPtr(reinterpret_cast<void*>(std::uintptr_t{0x99}));
        ASSERT_EQ(Load(c.bytes, style), -1);
        EXPECT_TRUE(style.GetIncludeFloatCell() && style.GetIncludeFloodCell());
        EXPECT_TRUE(style.GetIncludeMergeCell());
        EXPECT_EQ(style.GetFloatCell(), c.floatCell);
        EXPECT_EQ(style.GetFloodCell(), c.floodCell);
        EXPECT_EQ(style.GetMergeCell(), c.mergeCell);
        EXPECT_EQ(style.GetItemDataPtr(), nullptr);
    }
}

// Schema 5 keeps user attributes in the present map form, but its places still travel with
// the format: a BYTE each when the format is included, nothing for places alone.
TEST_F(GXStyleArchive, Schema5ReadsPlacesWithTheFormat)
{
    const Bytes withFormat = {
        0x05, 0x00,              // schema 5
        0x00, 0x04, 0x10, 0x01,  // mask: value (0x400), item data (0x100000), format
                                 // (0x1000000); places not included
        0x02, '4', '2',          // value
        0x00, 0x00,              // borders: none
        0xFF, 0xFF,              // user attributes: a new class
        0x00, 0x00,              //   schema 0
        0x13, 0x00,              //   name length 19
        'C', 'G', 'X', 'U', 's', 'e', 'r', 'A', 't', 't', 'r', 'i', 'b', 'u', 't', 'e', 'M',
        'a', 'p',
        0x01, 0x00,              //   one attribute
        0xFF, 0xFF,              //   a new class
        0x00, 0x00,              //   schema 0
        0x10, 0x00,              //   name length 16
        'C', 'G', 'X', 'U', 's', 'e', 'r', 'A', 't', 't', 'r', 'i', 'b', 'u', 't', 'e',
        0x03,                    //   kind 3: short text
        0x02, 'h', 'i',          //   "hi"
        0x4E, 0xC7,              //   id 51022
        0x78, 0x56, 0x34, 0x12,  // item data
        0x02,                    // format 2
        0x04,                    // places 4
        0x01,                    // value type: number
    };
    CGXStyle style;
    ASSERT_EQ(Load(withFormat, style), -1);
    EXPECT_EQ(style.GetValue(), "42");
    EXPECT_EQ(style.GetValueType(), static_cast<unsigned>(CGXStyle::valueNumber));
    EXPECT_EQ(style.GetUserAttribute(51022).GetValue(), "hi");
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(style.GetItemDataPtr()), 0x12345678u);
    EXPECT_EQ(style.GetFormat(), 2u);
    EXPECT_TRUE(style.GetIncludePlaces());    // set by the format's second byte
    EXPECT_EQ(style.GetPlaces(), 4u);

    const Bytes placesAlone = {
        0x05, 0x00,              // schema 5
        0x00, 0x00, 0x00, 0x02,  // mask: places (0x2000000) only
        0x00, 0x00,              // borders: none
        0x00, 0x00,              // user attributes: null object
        // places alone has no byte in schema 5
    };
    CGXStyle alone;
    ASSERT_EQ(Load(placesAlone, alone), -1);
    EXPECT_TRUE(alone.GetIncludePlaces());
    EXPECT_EQ(alone.GetPlaces(), 0u);
}

TEST_F(GXStyleArchive, Schema4ReadsOldUserAttributesAndFormatWithPlaces)
{
    GXInstallSerializeV5CompatibleImp();
    const Bytes bytes = {
        0x04, 0x00,              // schema 4
        0x00, 0x04, 0x00, 0x01,  // mask: value (bit 10), format (bit 24)
        0x02, '1', '2',          // value
        0x00, 0x00,              // borders: none
        0xFF, 0xFF, 0x00, 0x00,  // a new class, schema 0,
        0x17, 0x00,              // name length 23
        'C', 'G', 'X', 'C', 'o', 'l', 'l', 'M', 'a', 'p', 'D', 'W', 'o', 'r', 'd', 'T', 'o',
        'S', 't', 'r', 'i', 'n', 'g',
        0x01, 0x00,              // one entry
        0x4E, 0xC7, 0x00, 0x00,  // key 51022
        0x01, '5',               // its text
        0x02,                    // format 2
        0x03,                    // places 3
        0x01,                    // value type: number
    };
    CGXStyle style;
    ASSERT_EQ(Load(bytes, style), -1);
    EXPECT_EQ(style.GetValue(), "12");
    EXPECT_EQ(style.GetValueType(), static_cast<unsigned>(CGXStyle::valueNumber));
    EXPECT_EQ(style.GetFormat(), 2u);
    EXPECT_TRUE(style.GetIncludePlaces());
    EXPECT_EQ(style.GetPlaces(), 3u);
    EXPECT_EQ(style.GetUserAttribute(51022).GetValue(), "5");
    EXPECT_TRUE(style.GetIncludeUserAttributes());
}

TEST_F(GXStyleArchive, FontSchemaAbove2IsRefused)
{
    const Bytes bytes = {0x03, 0x00, 0x00, 0x00, 0x00, 0x00};
    CGXFont font;
    EXPECT_EQ(LoadBytes(bytes, [&](CArchive& ar) { font.Serialize(ar); }),
              CArchiveException::badSchema);
}

TEST_F(GXStyleArchive, FontSchema1)
{
    const Bytes bytes = {
        0x01, 0x00,              // schema 1
        0xF0, 0xFF, 0xFF, 0xFF,  // lfHeight -16 (12 points at 96 dpi)
        0xBC, 0x02, 0x00, 0x00,  // lfWeight 700
        0x01,                    // italic
        0x00,                    // not underlined
        0x22,                    // pitch and family
        0x05, 'A', 'r', 'i', 'a', 'l',
        0x33, 0x00, 0x00, 0x00,  // flags: weight, italic, size, face (not underline, strike)
    };
    CGXFont font;
    ASSERT_EQ(LoadBytes(bytes, [&](CArchive& ar) { font.Serialize(ar); }), -1);
    EXPECT_EQ(font.GetWeight(), 700);
    EXPECT_TRUE(font.GetIncludeItalic() && font.GetItalic());
    EXPECT_FALSE(font.GetIncludeUnderline());
    EXPECT_FALSE(font.GetIncludeStrikeOut());
    EXPECT_DOUBLE_EQ(font.GetSize(), 12.0);
    EXPECT_STREQ(font.GetFaceName(), "Arial");
    EXPECT_EQ(font.GetOrientation(), 0);    // no orientation: 0, set
}

TEST_F(GXStyleArchive, UnknownPatternReadsHollow)
{
    const Bytes bytes = {
        0x03, 0x00, 0x00, 0x00,  // style: pattern
        0x00, 0x00, 0x00, 0x00,  // foreground black
        0x00, 0x00, 0x00, 0x00,  // hatch 0
        0x29, 0x00, 0x00, 0x00,  // pattern 41: there are 41 (0..40)
        0xFF, 0xFF, 0xFF, 0x00,  // background white
    };
    CGXBrush brush;
    ASSERT_EQ(LoadBytes(bytes, [&](CArchive& ar) { ar >> brush; }), -1);
    EXPECT_EQ(brush.GetStyle(), static_cast<UINT>(BS_HOLLOW));
}

TEST_F(GXStyleArchive, PenFormAndUnsetSide)
{
    CGXPen pen(PS_DASH, 3, RGB(1, 2, 3));
    const Bytes expected = {
        0x01, 0x00, 0x00, 0x00,  // style: dash
        0x03, 0x00,              // width 3
        0x01, 0x00,              // set
        0x01, 0x02, 0x03, 0x00,  // colour
    };
    EXPECT_EQ(StoreBytes([&](CArchive& ar) { ar << pen; }), expected);
    Bytes unset = expected;
    unset[6] = 0x00;             // the set flag cleared
    CGXPen back;
    ASSERT_EQ(LoadBytes(unset, [&](CArchive& ar) { ar >> back; }), -1);
    EXPECT_FALSE(back.GetInclude());
}

// A style that sets every attribute, written field by field in the order of the form: the
// attributes by include bit, then borders, base style and user attributes, then float, flood,
// merge, item data, format, places and the value type.
TEST_F(GXStyleArchive, EveryAttributeInFormOrder)
{
    CGXStylesMap map;
    const WORD base = map.AddBaseStyle("Base", CGXStyle().SetControl(1));
    CGXStyle style;
    style.SetHorizontalAlignment(1).SetVerticalAlignment(8).SetReadOnly(TRUE);    // centre, bottom
    style.SetControl(kGXControlStatic);
    CGXBrush interior;
    interior.SetPattern(12);
    interior.SetColor(RGB(10, 20, 30)).SetBkColor(RGB(40, 50, 60));
    style.SetInterior(interior).SetTextColor(0x02010203u);    // palette-relative RGB
    style.SetWrapText(TRUE).SetAllowEnter(TRUE);
    CGXFont font;
    font.SetSize(10.5).SetWeight(700).SetItalic(TRUE).SetUnderline(FALSE).SetStrikeOut(TRUE);
    font.SetOrientation(900).SetFaceName("Arial");
    style.SetFont(font);
    style.SetValue("12.5").SetValueType(CGXStyle::valueNumber).SetChoicesList("a\nb");
    style.SetVerticalScrollbar(TRUE).SetMaxLength(300).SetEnabled(FALSE).SetTriState(TRUE);
    style.SetDraw3dFrame(2).SetAutoSize(TRUE);
    style.SetBorders(CGXStyle::sideLeft, CGXPen(PS_DASH, 2, RGB(0, 0, 255)));
    style.SetBorders(CGXStyle::sideBottom, CGXPen(PS_SOLID, 1, RGB(255, 0, 0)));
    style.SetBaseStyle(base);
    style.SetUserAttribute(51011, CGXUserAttribute(LONG{-2}));
    style.SetUserAttribute(52792, CGXUserAttribute("a longer text"));
    style.SetFloatCell(FALSE).SetFloodCell(TRUE).SetMergeCell(5);
    style.SetItemDataPtr(reinterpret_cast<void*>(std::uintptr_t{0x1234}));
    style.SetFormat(24).SetPlaces(3);

    const Bytes expected = {
        0x06, 0x00,              // schema 6
        0xFF, 0xFF, 0xFF, 0x03,  // include mask: bits 0..25
        0x01, 0x00, 0x00, 0x00,  //  1 horizontal alignment: DT_CENTER
        0x08, 0x00, 0x00, 0x00,  //  2 vertical alignment: DT_BOTTOM
        0x01,                    //  3 read-only
        0x21, 0xCD, 0x00, 0x00,  //  4 control 52513 as a DWORD
        0x03, 0x00, 0x00, 0x00,  //  5 interior: brush style 3 (pattern)
        0x0A, 0x14, 0x1E, 0x00,  //    foreground RGB(10, 20, 30)
        0x00, 0x00, 0x00, 0x00,  //    hatch 0
        0x0C, 0x00, 0x00, 0x00,  //    pattern index 12
        0x28, 0x32, 0x3C, 0x00,  //    background RGB(40, 50, 60)
        0x03, 0x02, 0x01, 0x02,  //  6 text colour: RGB(3, 2, 1), kind 2 in the top byte
        0x01,                    //  7 word wrap
        0x01,                    //  8 allow enter
        FONT_CLASS_RECORD,       //  9 font: class CGXFont (map index 1; the object is 2)
        0x02, 0x00,              //    font schema 2
        0xEF, 0x03, 0x00, 0x00,  //    flags: italic, underline, strike-out set (0x07); italic
                                 //    and strike-out on (0x08, 0x20); weight, size,
                                 //    orientation, face present (0x40, 0x80, 0x100, 0x200)
        0xBC, 0x02,              //    weight 700
        0x69, 0x00,              //    size 105 tenths
        0x84, 0x03,              //    orientation 900 tenths of a degree
        0x05, 'A', 'r', 'i', 'a', 'l',  // face
        0x22,                    //    pitch and family: variable pitch, Swiss
        0x00,                    //    character set: ANSI
        0x04, '1', '2', '.', '5',       // 10 value
        0x03, 'a', '\n', 'b',           // 11 choices list
        0x01,                    // 12 vertical scroll bar
        0x2C, 0x01,              // 13 max length 300 as a WORD
        0x00,                    // 14 enabled: FALSE
        0x01,                    // 15 tri-state
        0x02,                    // 16 3-D frame kind 2
        0x01,                    // 17 auto size
        0x01, 0x00,              // 18 borders follow
        0x01, 0x00,              //    left: set, pen text "style width red green blue top"
        0x0D, '1', ' ', '2', ' ', '0', ' ', '0', ' ', '2', '5', '5', ' ', '0',
        0x00, 0x00,              //    right: not set
        0x00, 0x00,              //    top: not set
        0x01, 0x00,              //    bottom: set
        0x0D, '0', ' ', '1', ' ', '2', '5', '5', ' ', '0', ' ', '0', ' ', '0',
        0x00, 0x00, 0x00, 0x00,  // 19 base style: no string resource, so the name follows
        0x04, 'B', 'a', 's', 'e',
        0xFF, 0xFF,              // 20 user attributes: a new class (map index 3; object 4)
        0x00, 0x00,              //    schema 0
        0x13, 0x00,              //    name length 19
        'C', 'G', 'X', 'U', 's', 'e', 'r', 'A', 't', 't', 'r', 'i', 'b', 'u', 't', 'e', 'M',
        'a', 'p',
        0x02, 0x00,              //    two attributes, in id order
        0xFF, 0xFF,              //    a new class (map index 5; the object is 6)
        0x00, 0x00,              //    schema 0
        0x10, 0x00,              //    name length 16
        'C', 'G', 'X', 'U', 's', 'e', 'r', 'A', 't', 't', 'r', 'i', 'b', 'u', 't', 'e',
        0x02,                    //    kind 2: signed number
        0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00,  // -2, then zeros
        0x43, 0xC7,              //    id 51011
        0x05, 0x80,              //    the class of map index 5 again (the object is 7)
        0x04,                    //    kind 4: text on the heap
        0x0D, 'a', ' ', 'l', 'o', 'n', 'g', 'e', 'r', ' ', 't', 'e', 'x', 't',
        0x38, 0xCE,              //    id 52792
        0x00,                    // 21 float cell: FALSE
        0x01,                    // 22 flood cell
        0x05,                    // 23 merge cell mode 5
        0x34, 0x12, 0x00, 0x00,  // 24 item data
        0x18,                    // 25 format 24
        0x03,                    // 26 places 3
        0x01,                    // 27 value type: number
    };
    EXPECT_EQ(Store(style, &map), expected);

    CGXStyle back;
    back.SetValue("old").SetUserAttribute(1, "old");
    ASSERT_EQ(Load(expected, back, &map), -1);
    EXPECT_EQ(back.GetIncludeMask(), 0x03FFFFFFu);
    EXPECT_EQ(back.GetHorizontalAlignment(), 1u);    // DT_CENTER
    EXPECT_EQ(back.GetVerticalAlignment(), 8u);      // DT_BOTTOM
    EXPECT_TRUE(back.GetReadOnly());
    EXPECT_EQ(back.GetControl(), kGXControlStatic);
    EXPECT_TRUE(back.GetInterior() == style.GetInterior());
    EXPECT_EQ(back.GetTextColor(), 0x02010203u);
    EXPECT_TRUE(back.GetWrapText() && back.GetAllowEnter());
    const CGXFont gotFont = back.GetFont();
    EXPECT_DOUBLE_EQ(gotFont.GetSize(), 10.5);
    EXPECT_EQ(gotFont.GetWeight(), 700);
    EXPECT_TRUE(gotFont.GetItalic() && gotFont.GetStrikeOut());
    EXPECT_TRUE(gotFont.GetIncludeUnderline());
    EXPECT_FALSE(gotFont.GetUnderline());
    EXPECT_EQ(gotFont.GetOrientation(), 900);
    EXPECT_STREQ(gotFont.GetFaceName(), "Arial");
    EXPECT_EQ(back.GetValue(), "12.5");
    EXPECT_EQ(back.GetValueType(), static_cast<unsigned>(CGXStyle::valueNumber));
    EXPECT_EQ(back.GetChoicesList(), "a\nb");
    EXPECT_TRUE(back.GetVerticalScrollbar());
    EXPECT_EQ(back.GetMaxLength(), 300);
    EXPECT_FALSE(back.GetEnabled());
    EXPECT_TRUE(back.GetTriState());
    EXPECT_EQ(back.GetDraw3dFrame(), 2u);
    EXPECT_TRUE(back.GetAutoSize());
    EXPECT_TRUE(back.GetBorders(CGXStyle::sideLeft) == style.GetBorders(CGXStyle::sideLeft));
    EXPECT_FALSE(back.HasBorder(CGXStyle::sideRight));
    EXPECT_FALSE(back.HasBorder(CGXStyle::sideTop));
    EXPECT_TRUE(back.GetBorders(CGXStyle::sideBottom) ==
                style.GetBorders(CGXStyle::sideBottom));
    EXPECT_EQ(back.GetBaseStyle(), base);
    EXPECT_FALSE(back.HasUserAttribute(1));    // nothing of the style it was before
    EXPECT_EQ(back.GetUserAttribute(51011).GetLongValue(), -2);
    EXPECT_EQ(back.GetUserAttribute(52792).GetValue(), "a longer text");
    EXPECT_FALSE(back.GetFloatCell());
    EXPECT_TRUE(back.GetFloodCell());
    EXPECT_EQ(back.GetMergeCell(), 5u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(back.GetItemDataPtr()), 0x1234u);
    EXPECT_EQ(back.GetFormat(), 24u);
    EXPECT_EQ(back.GetPlaces(), 3u);
    EXPECT_EQ(Store(back, &map), expected);
}

TEST_F(GXStyleArchive, EveryAttributeSurvivesStoreLoadStore)
{
    CGXStylesMap map;
    const WORD base = map.AddBaseStyle("Base", CGXStyle().SetControl(1));
    CGXStyle style;
    style.SetHorizontalAlignment(1).SetVerticalAlignment(8).SetReadOnly(TRUE);
    style.SetControl(kGXControlStatic)
        .SetTextColor(0xF6000000u)
        .SetWrapText(TRUE)
        .SetAllowEnter(TRUE);
    CGXBrush interior;
    interior.SetPattern(12);
    interior.SetColor(RGB(10, 20, 30)).SetBkColor(RGB(40, 50, 60));
    style.SetInterior(interior);
    CGXFont font;
    font.SetSize(10.5).SetWeight(700).SetItalic(TRUE).SetUnderline(FALSE).SetStrikeOut(TRUE);
    font.SetOrientation(900).SetFaceName("Courier New");
    style.SetFont(font);
    style.SetValue("12.5").SetValueType(CGXStyle::valueNumber);
    style.SetChoicesList("a\nb").SetVerticalScrollbar(TRUE).SetMaxLength(300);
    style.SetBaseStyle(base).SetEnabled(FALSE).SetTriState(TRUE).SetDraw3dFrame(2);
    style.SetAutoSize(TRUE).SetFloodCell(TRUE).SetFloatCell(FALSE).SetMergeCell(5);
    style.SetItemDataPtr(reinterpret_cast<void*>(std::uintptr_t{0x1234}));
    style.SetBorders(CGXStyle::sideLeft, CGXPen(PS_DASH, 2, 0xEF000000u));
    style.SetBorders(CGXStyle::sideBottom, CGXPen(PS_SOLID, 1, RGB(255, 0, 0)));
    style.SetUserAttribute(51011, "7").SetUserAttribute(52792, "a longer text");
    style.SetFormat(24).SetPlaces(3);
    ASSERT_EQ(style.GetIncludeMask(), 0x03FFFFFFu);

    const Bytes first = Store(style, &map);
    CGXStyle back;
    ASSERT_EQ(Load(first, back, &map), -1);
    EXPECT_EQ(Store(back, &map), first);
    EXPECT_EQ(back.GetBaseStyle(), base);
    EXPECT_EQ(back.GetUserAttribute(52792).GetValue(), "a longer text");
}

TEST_F(GXStyleArchiveWithoutFeature, WritesNothing)
{
    CAppDataScope appData;
    CGXStyle style;
    style.SetValue("x");
    EXPECT_TRUE(StoreBytes([&](CArchive& ar) { style.Serialize(ar); }).empty());
}

// ---- a style's font and user attributes are values ------------------------------------------

namespace {

#define USER_ATTRIBUTE_MAP_CLASS_RECORD                                                  \
    0xFF, 0xFF,             /* a new class follows */                                   \
        0x00, 0x00,         /* its schema 0 */                                          \
        0x13, 0x00,         /* name length 19 */                                        \
        'C', 'G', 'X', 'U', 's', 'e', 'r', 'A', 't', 't', 'r', 'i', 'b', 'u', 't', 'e', \
        'M', 'a', 'p'

#define USER_ATTRIBUTE_CLASS_RECORD                                                      \
    0xFF, 0xFF,             /* a new class follows */                                   \
        0x00, 0x00,         /* its schema 0 */                                          \
        0x10, 0x00,         /* name length 16 */                                        \
        'C', 'G', 'X', 'U', 's', 'e', 'r', 'A', 't', 't', 'r', 'i', 'b', 'u', 't', 'e'

// A style that sets only a font of weight 700; the font class takes index 1, the font 2.
#define STYLE_WITH_FONT_700                                                              \
    0x06, 0x00,                 /* schema 6 */                                          \
        0x00, 0x02, 0x00, 0x00, /* mask 0x200: font */                                  \
        FONT_CLASS_RECORD,      /* the font: class CGXFont (index 1), the object 2 */   \
        0x02, 0x00,             /* font schema 2 */                                     \
        0x40, 0x00, 0x00, 0x00, /* flags: weight present */                             \
        0xBC, 0x02,             /* weight 700 */                                        \
        0x00, 0x00,             /* borders: none */                                     \
        0x00, 0x00              /* user attributes: null object */

// A style that sets only user attribute 5 = LONG 7: the map class takes index 1, the map 2,
// the attribute class 3 and the attribute 4.
#define STYLE_WITH_ATTRIBUTE_5_IS_7                                                      \
    0x06, 0x00,                 /* schema 6 */                                          \
        0x00, 0x00, 0x04, 0x00, /* mask 0x40000: user attributes */                     \
        0x00, 0x00,             /* borders: none */                                     \
        USER_ATTRIBUTE_MAP_CLASS_RECORD, /* the map (index 2) */                        \
        0x01, 0x00,             /* one attribute */                                     \
        USER_ATTRIBUTE_CLASS_RECORD,     /* the attribute (index 4) */                  \
        0x02,                   /* kind 2: signed number */                             \
        0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, /* 7, then zeros */             \
        0x05, 0x00              /* id 5 */

// Two styles: weight 700, then weight 400 in a font object of its own.
const Bytes kFonts700Then400 = {
    STYLE_WITH_FONT_700,     // 31 bytes
    0x06, 0x00,              // second style: schema 6
    0x00, 0x02, 0x00, 0x00,  //   mask 0x200: font
    0x01, 0x80,              //   font: known class 1, a new object (index 3)
    0x02, 0x00,              //   font schema 2
    0x40, 0x00, 0x00, 0x00,  //   flags: weight present
    0x90, 0x01,              //   weight 400
    0x00, 0x00,              //   borders: none
    0x00, 0x00,              //   user attributes: null object
};

// Two styles: attribute 5 = 7, then attribute `secondId` = 8 in a map of its own.
Bytes Attributes7Then8(std::uint8_t secondId)
{
    return {
        STYLE_WITH_ATTRIBUTE_5_IS_7,    // 68 bytes
        0x06, 0x00,              // second style: schema 6
        0x00, 0x00, 0x04, 0x00,  //   mask 0x40000: user attributes
        0x00, 0x00,              //   borders: none
        0x01, 0x80,              //   map: known class 1, a new object (index 5)
        0x01, 0x00,              //   one attribute
        0x03, 0x80,              //   known class 3, a new attribute (index 6)
        0x02,                    //   kind 2: signed number
        0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,    // 8, then zeros
        secondId, 0x00,          //   its id
    };
}

// Reads styles one after another from one archive (no styles map) until `count` are read.
std::vector<CGXStyle> LoadStyles(const Bytes& bytes, int count, int* cause = nullptr)
{
    std::vector<CGXStyle> styles(static_cast<std::size_t>(count));
    const int got = LoadBytes(bytes, [&](CArchive& ar) {
        for (CGXStyle& style : styles)
            style.SerializeEx(ar, nullptr);
        EXPECT_TRUE(ar.IsBufferEmpty()) << "bytes left after the styles";
    });
    if (cause != nullptr)
        *cause = got;
    else
        EXPECT_EQ(got, -1);
    return styles;
}

CGXStyle StyleWithWeight(int weight)
{
    CGXStyle style;
    style.SetFont(CGXFont().SetWeight(weight));
    return style;
}

struct PartWriter
{
    const char* name;
    std::function<void(CArchive&)> write;
};

}    // namespace

// One style object reused, or temporaries freed one after the other, must not turn a later
// font into a back-reference to an earlier one at the same address.
TEST_F(GXStyleArchive, EveryStyleWritesItsOwnFont)
{
    const PartWriter writers[] = {
        {"ReusedBySetFont", [](CArchive& ar) {
             CGXStyle style;
             style.SetFont(CGXFont().SetWeight(700));
             style.SerializeEx(ar, nullptr);
             style.SetFont(CGXFont().SetWeight(400));
             style.SerializeEx(ar, nullptr);
         }},
        {"ReusedByAssignment", [](CArchive& ar) {
             const CGXStyle bold = StyleWithWeight(700);
             const CGXStyle normal = StyleWithWeight(400);
             CGXStyle style;
             style = bold;
             style.SerializeEx(ar, nullptr);
             style = normal;
             style.SerializeEx(ar, nullptr);
         }},
        {"Temporaries", [](CArchive& ar) {
             for (int weight : {700, 400}) {
                 auto temporary = std::make_unique<CGXStyle>(StyleWithWeight(weight));
                 temporary->SerializeEx(ar, nullptr);
             }
         }},
    };
    for (const PartWriter& w : writers) {
        SCOPED_TRACE(w.name);
        const Bytes bytes = StoreBytes(w.write);
        EXPECT_EQ(bytes, kFonts700Then400);
        const std::vector<CGXStyle> back = LoadStyles(bytes, 2);
        EXPECT_EQ(back[0].GetFont().GetWeight(), 700);
        EXPECT_EQ(back[1].GetFont().GetWeight(), 400);
    }
}

TEST_F(GXStyleArchive, EveryStyleWritesItsOwnUserAttributes)
{
    struct Case
    {
        PartWriter writer;
        std::uint8_t secondId;
    };
    const Case cases[] = {
        {{"ReusedStyle", [](CArchive& ar) {
              CGXStyle style;
              style.SetUserAttribute(5, CGXUserAttribute(LONG{7}));
              style.SerializeEx(ar, nullptr);
              style.SetUserAttribute(5, CGXUserAttribute(LONG{8}));
              style.SerializeEx(ar, nullptr);
          }}, 5},
        {{"Temporaries", [](CArchive& ar) {
              for (auto [id, value] : {std::pair<WORD, LONG>{5, 7}, {6, 8}}) {
                  auto temporary = std::make_unique<CGXStyle>();
                  temporary->SetUserAttribute(id, CGXUserAttribute(value));
                  temporary->SerializeEx(ar, nullptr);
              }
          }}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.writer.name);
        const Bytes bytes = StoreBytes(c.writer.write);
        EXPECT_EQ(bytes, Attributes7Then8(c.secondId));
        const std::vector<CGXStyle> back = LoadStyles(bytes, 2);
        EXPECT_EQ(back[0].GetUserAttribute(5).GetLongValue(), 7);
        EXPECT_EQ(back[1].GetUserAttribute(c.secondId).GetLongValue(), 8);
    }
}

TEST_F(GXStyleArchive, ThousandTemporariesEachWriteTheirFont)
{
    auto weightOf = [](int i) { return 100 * (i % 9 + 1); };
    const Bytes bytes = StoreBytes([&](CArchive& ar) {
        for (int i = 0; i < 1000; ++i) {
            auto temporary = std::make_unique<CGXStyle>(StyleWithWeight(weightOf(i)));
            temporary->SerializeEx(ar, nullptr);
        }
    });
    // The first style with the font class record (31 bytes), each later one 20 bytes.
    EXPECT_EQ(bytes.size(), 31u + 999u * 20u);
    const std::vector<CGXStyle> back = LoadStyles(bytes, 1000);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(back[static_cast<std::size_t>(i)].GetFont().GetWeight(), weightOf(i)) << i;
}

// Archives may share one font object between styles (what the former writer made): every
// style reads the font the archive holds.
TEST_F(GXStyleArchive, SharedFontReadsIntoEveryStyle)
{
    const Bytes bytes = {
        STYLE_WITH_FONT_700,     // 31 bytes
        0x06, 0x00,              // second style: schema 6
        0x00, 0x02, 0x00, 0x00,  //   mask 0x200: font
        0x02, 0x00,              //   font: the first style's font object (index 2) again
        0x00, 0x00,              //   borders: none
        0x00, 0x00,              //   user attributes: null object
    };
    const std::vector<CGXStyle> back = LoadStyles(bytes, 2);
    EXPECT_EQ(back[0].GetFont().GetWeight(), 700);
    EXPECT_EQ(back[1].GetFont().GetWeight(), 700);
    EXPECT_NE(back[0].GetFontPtr(), back[1].GetFontPtr());    // each owns a copy
}

TEST_F(GXStyleArchive, StyleObjectsShareAFontByBackReference)
{
    const Bytes bytes = {
        0xFF, 0xFF,              // a new class follows
        0x00, 0x00,              // its schema 0
        0x08, 0x00,              // name length 8
        'C', 'G', 'X', 'S', 't', 'y', 'l', 'e',    // class index 1, the first style 2
        0x06, 0x00,              // style schema 6
        0x00, 0x02, 0x00, 0x00,  // mask 0x200: font
        FONT_CLASS_RECORD,       // the font: class CGXFont (index 3), the object 4
        0x02, 0x00,              // font schema 2
        0x40, 0x00, 0x00, 0x00,  // flags: weight present
        0xBC, 0x02,              // weight 700
        0x00, 0x00,              // borders: none
        0x00, 0x00,              // user attributes: null object
        0x01, 0x80,              // known class 1: the second style (index 5)
        0x06, 0x00,              // style schema 6
        0x00, 0x02, 0x00, 0x00,  // mask 0x200: font
        0x04, 0x00,              // font: the first style's font (index 4) again
        0x00, 0x00,              // borders: none
        0x00, 0x00,              // user attributes: null object
    };
    std::unique_ptr<CObject> first;
    std::unique_ptr<CObject> second;
    ASSERT_EQ(LoadBytes(bytes, [&](CArchive& ar) {
                  first.reset(ar.ReadObject(RUNTIME_CLASS(CGXStyle)));
                  second.reset(ar.ReadObject(RUNTIME_CLASS(CGXStyle)));
              }),
              -1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(static_cast<CGXStyle*>(first.get())->GetFont().GetWeight(), 700);
    EXPECT_EQ(static_cast<CGXStyle*>(second.get())->GetFont().GetWeight(), 700);
}

// Bucket = (key >> 4) mod 17: key 272 is in bucket 0 and key 16 in bucket 1, so the old map
// iterates 272 first; the styles still get their attributes in id order.
TEST_F(GXStyleArchive, Schema4StylesShareAnOldAttributeMap)
{
    GXInstallSerializeV5CompatibleImp();
    const Bytes bytes = {
        0x04, 0x00,              // first style: schema 4
        0x00, 0x00, 0x00, 0x00,  //   mask: nothing
        0x00, 0x00,              //   borders: none
        0xFF, 0xFF,              //   old user attributes: a new class follows
        0x00, 0x00,              //   its schema 0
        0x17, 0x00,              //   name length 23
        'C', 'G', 'X', 'C', 'o', 'l', 'l', 'M', 'a', 'p', 'D', 'W', 'o', 'r', 'd', 'T', 'o',
        'S', 't', 'r', 'i', 'n', 'g',    // class index 1, the map 2
        0x02, 0x00,              //   two entries
        0x10, 0x00, 0x00, 0x00,  //   key 16
        0x01, 'a',               //   its text "a"
        0x10, 0x01, 0x00, 0x00,  //   key 272
        0x01, 'b',               //   its text "b"
        0x04, 0x00,              // second style: schema 4
        0x00, 0x00, 0x00, 0x00,  //   mask: nothing
        0x00, 0x00,              //   borders: none
        0x02, 0x00,              //   old user attributes: the first style's map (index 2)
    };
    const std::vector<CGXStyle> back = LoadStyles(bytes, 2);
    for (const CGXStyle& style : back) {
        ASSERT_TRUE(style.GetIncludeUserAttributes());
        const CGXUserAttributeMap* map = style.GetUserAttributeMap();
        ASSERT_NE(map, nullptr);
        ASSERT_EQ(map->GetSize(), 2);
        EXPECT_EQ(map->GetAttributeAt(0)->m_nId, 16);
        EXPECT_EQ(map->GetAttributeAt(0)->GetValue(), "a");
        EXPECT_EQ(map->GetAttributeAt(1)->m_nId, 272);
        EXPECT_EQ(map->GetAttributeAt(1)->GetValue(), "b");
    }
}

// What a map or attribute owns cannot be named twice: a back-reference to it is refused
// before anything could own it twice or reach it after its owner freed it.
TEST_F(GXStyleArchive, OwnedPartsNamedTwiceAreRefused)
{
    struct Case
    {
        const char* name;
        Bytes bytes;
        std::function<void(CArchive&)> read;
        int cause;
    };
    auto twoStyles = [](CArchive& ar) {
        CGXStyle first;
        CGXStyle second;
        first.SerializeEx(ar, nullptr);
        second.SerializeEx(ar, nullptr);
    };
    const Case cases[] = {
        {"AttributeTwiceInAStyle", {
             0x06, 0x00,              // schema 6
             0x00, 0x00, 0x04, 0x00,  // mask 0x40000: user attributes
             0x00, 0x00,              // borders: none
             USER_ATTRIBUTE_MAP_CLASS_RECORD,    // the map (class 1, object 2)
             0x02, 0x00,              // two attributes
             USER_ATTRIBUTE_CLASS_RECORD,        // the first (class 3, object 4)
             0x02,                    // kind 2: signed number
             0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,    // 7, then zeros
             0x05, 0x00,              // id 5
             0x04, 0x00,              // the second: the first again (index 4)
             0x06, 0x00,              // id 6
         },
         [](CArchive& ar) { CGXStyle().SerializeEx(ar, nullptr); },
         CArchiveException::badIndex},
        {"AttributeTwiceInABareMap", {
             0x02, 0x00,              // two attributes
             USER_ATTRIBUTE_CLASS_RECORD,        // the first (class 1, object 2)
             0x02,                    // kind 2: signed number
             0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,    // 7, then zeros
             0x05, 0x00,              // id 5
             0x02, 0x00,              // the second: the first again (index 2)
             0x06, 0x00,              // id 6
         },
         [](CArchive& ar) { CGXUserAttributeMap().Serialize(ar); },
         CArchiveException::badIndex},
        {"MapSharedByTwoStyles", {
             STYLE_WITH_ATTRIBUTE_5_IS_7,        // 68 bytes; the map is index 2
             0x06, 0x00,              // second style: schema 6
             0x00, 0x00, 0x04, 0x00,  //   mask 0x40000: user attributes
             0x00, 0x00,              //   borders: none
             0x02, 0x00,              //   the first style's map (index 2) again
         },
         twoStyles, CArchiveException::badIndex},
        // The first style is gone before the second names its map (index 2) as a font: the
        // class recorded for index 2 refuses it without touching the freed map.
        {"FontNamingAFreedMap", {
             STYLE_WITH_ATTRIBUTE_5_IS_7,        // 68 bytes; the map is index 2
             0x06, 0x00,              // second style: schema 6
             0x00, 0x02, 0x00, 0x00,  //   mask 0x200: font
             0x02, 0x00,              //   font: index 2, which is the map
             0x00, 0x00,              //   borders: none
             0x00, 0x00,              //   user attributes: null object
         },
         [](CArchive& ar) {
             auto first = std::make_unique<CGXStyle>();
             first->SerializeEx(ar, nullptr);
             ASSERT_EQ(first->GetUserAttribute(5).GetLongValue(), 7);
             first.reset();
             CGXStyle().SerializeEx(ar, nullptr);
         },
         CArchiveException::badClass},
        {"FontNamingALiveMap", {
             STYLE_WITH_ATTRIBUTE_5_IS_7,
             0x06, 0x00, 0x00, 0x02, 0x00, 0x00,    // schema 6, mask: font
             0x02, 0x00,              //   font: index 2, which is the map
             0x00, 0x00, 0x00, 0x00,  //   borders: none; null user attributes
         },
         twoStyles, CArchiveException::badClass},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LoadBytes(c.bytes, c.read), c.cause);
    }
}

// A null font object leaves the style without a font.
TEST_F(GXStyleArchive, NullFontClearsTheFontBit)
{
    const Bytes bytes = {
        0x06, 0x00,              // schema 6
        0x00, 0x02, 0x00, 0x00,  // mask 0x200: font
        0x00, 0x00,              // font: null object
        0x00, 0x00,              // borders: none
        0x00, 0x00,              // user attributes: null object
    };
    CGXStyle style;
    ASSERT_EQ(Load(bytes, style), -1);
    EXPECT_EQ(style.GetIncludeMask(), 0u);
}

// Each flag byte means its bit 0, as the flag does in the style.
TEST_F(GXStyleArchive, FlagBytesKeepBit0)
{
    struct Case
    {
        const char* name;
        DWORD mask;                  // public order
        bool afterUserAttributes;    // float and flood cell come after the user attributes
        BOOL (CGXStyle::*get)() const;
        BOOL (CGXStyle::*include)() const;
    };
    const Case cases[] = {
        {"ReadOnly", 0x4, false, &CGXStyle::GetReadOnly, &CGXStyle::GetIncludeReadOnly},
        {"WrapText", 0x40, false, &CGXStyle::GetWrapText, &CGXStyle::GetIncludeWrapText},
        {"AllowEnter", 0x80, false, &CGXStyle::GetAllowEnter, &CGXStyle::GetIncludeAllowEnter},
        {"VerticalScrollbar", 0x1000, false, &CGXStyle::GetVerticalScrollbar,
         &CGXStyle::GetIncludeVerticalScrollbar},
        {"Enabled", 0x8000, false, &CGXStyle::GetEnabled, &CGXStyle::GetIncludeEnabled},
        {"TriState", 0x10000, false, &CGXStyle::GetTriState, &CGXStyle::GetIncludeTriState},
        {"AutoSize", 0x80000, false, &CGXStyle::GetAutoSize, &CGXStyle::GetIncludeAutoSize},
        {"FloatCell", 0x200000, true, &CGXStyle::GetFloatCell,
         &CGXStyle::GetIncludeFloatCell},
        {"FloodCell", 0x400000, true, &CGXStyle::GetFloodCell,
         &CGXStyle::GetIncludeFloodCell},
    };
    for (const Case& c : cases) {
        for (const std::uint8_t flag : {std::uint8_t{0x02}, std::uint8_t{0x03}}) {
            SCOPED_TRACE(std::string(c.name) + (flag == 0x02 ? " 02" : " 03"));
            Bytes bytes = {
                0x06, 0x00,    // schema 6
                static_cast<std::uint8_t>(c.mask), static_cast<std::uint8_t>(c.mask >> 8),
                static_cast<std::uint8_t>(c.mask >> 16), 0x00,    // the flag alone
            };
            const Bytes rest = {0x00, 0x00, 0x00, 0x00};    // no borders, null attributes
            if (!c.afterUserAttributes)
                bytes.push_back(flag);
            bytes.insert(bytes.end(), rest.begin(), rest.end());
            if (c.afterUserAttributes)
                bytes.push_back(flag);
            CGXStyle style;
            ASSERT_EQ(Load(bytes, style), -1);
            EXPECT_TRUE((style.*c.include)());
            EXPECT_EQ((style.*c.get)(), flag == 0x03 ? TRUE : FALSE);
        }
    }
}

// A schema-1 face holds 32 bytes of Windows-1252 text; no face cut leaves half a character
// in the face table.
TEST_F(GXStyleArchive, Schema1FaceIsCutToWholeCharacters)
{
    Bytes bytes = {
        0x01, 0x00,              // schema 1
        0x00, 0x00, 0x00, 0x00,  // lfHeight 0
        0x00, 0x00, 0x00, 0x00,  // lfWeight 0
        0x00,                    // not italic
        0x00,                    // not underlined
        0x00,                    // pitch and family
        0x28,                    // face: 40 bytes, each 0xE9 ("é" in Windows-1252)
    };
    bytes.insert(bytes.end(), 40, 0xE9);
    const Bytes flags = {0x20, 0x00, 0x00, 0x00};    // flags: face set (nothing else)
    bytes.insert(bytes.end(), flags.begin(), flags.end());
    CGXFont font;
    ASSERT_EQ(LoadBytes(bytes, [&](CArchive& ar) { font.Serialize(ar); }), -1);
    std::string expected;
    for (int i = 0; i < 32; ++i)
        expected += "\xC3\xA9";    // "é" in UTF-8
    EXPECT_EQ(std::string(font.GetFaceName()), expected);
    for (WORD index = 0; const char* name = GXGetFaceName(index); ++index) {
        SCOPED_TRACE(index);
        EXPECT_TRUE(IsValidUtf8(CString(name)));
    }
}

// ---- random style sets --------------------------------------------------------------------

namespace {

// Colours the form carries exactly: RGB, or a system colour 0..30 (254 - index on top).
COLORREF RandomColour(std::mt19937& rng)
{
    if (rng() % 2 == 0)
        return static_cast<COLORREF>((254u - rng() % 31u) << 24);
    return rng() & 0xFFFFFFu;
}

CGXPen RandomPen(std::mt19937& rng)
{
    return CGXPen(static_cast<UINT>(rng() % 7), static_cast<int>(rng() % 20 + 1),
                  RandomColour(rng));
}

CGXStyle RandomStyle(std::mt19937& rng, const std::vector<WORD>& baseStyles)
{
    auto maybe = [&rng] { return rng() % 2 == 0; };
    auto flag = [&rng] { return static_cast<BOOL>(rng() % 2); };
    CGXStyle style;
    if (maybe())
        style.SetHorizontalAlignment(rng() % 3);
    if (maybe())
        style.SetVerticalAlignment(std::array<DWORD, 3>{0, 4, 8}[rng() % 3]);
    if (maybe())
        style.SetReadOnly(flag());
    if (maybe())
        style.SetControl(static_cast<WORD>(rng()));
    if (maybe()) {
        CGXBrush brush;
        const UINT kind = rng() % 4;
        if (kind == BS_PATTERN) {
            brush.SetPattern(static_cast<int>(rng() % 41));
        } else {
            brush.SetStyle(kind);
            brush.SetHatch(static_cast<LONG>(rng() % 8));
        }
        brush.SetColor(RandomColour(rng)).SetBkColor(RandomColour(rng));
        style.SetInterior(brush);
    }
    if (maybe())
        style.SetTextColor(RandomColour(rng));
    if (maybe())
        style.SetWrapText(flag());
    if (maybe())
        style.SetAllowEnter(flag());
    if (maybe()) {
        CGXFont font;
        if (maybe())
            font.SetWeight(static_cast<int>(100 * (rng() % 14 + 1)));
        if (maybe())
            font.SetSize(0.5 * (rng() % 511 + 1));
        if (maybe())
            font.SetItalic(flag());
        if (maybe())
            font.SetUnderline(flag());
        if (maybe())
            font.SetStrikeOut(flag());
        if (maybe())
            font.SetOrientation(static_cast<int>(10 * (rng() % 360)));
        if (maybe())
            font.SetFaceName(
                std::array<const char*, 3>{"Arial", "Courier New", "Symbol"}[rng() % 3]);
        style.SetFont(font);
    }
    if (maybe()) {
        style.SetValue(std::to_string(rng() % 100000).c_str());
        style.SetValueType(rng() % 4);
    }
    if (maybe())
        style.SetChoicesList(rng() % 2 == 0 ? "one\ntwo" : "");
    if (maybe())
        style.SetVerticalScrollbar(flag());
    if (maybe())
        style.SetMaxLength(static_cast<WORD>(rng()));
    if (maybe())
        style.SetEnabled(flag());
    if (maybe())
        style.SetTriState(flag());
    if (maybe())
        style.SetDraw3dFrame(static_cast<WORD>(rng() % 3));
    if (maybe())
        style.SetAutoSize(flag());
    if (maybe()) {
        for (int side = 0; side < CGXStyle::kSideCount; ++side) {
            if (maybe())
                style.SetBorders(side, RandomPen(rng));
        }
        if (!style.GetIncludeBorders())
            style.SetBorders(CGXStyle::sideTop, RandomPen(rng));
    }
    if (maybe())
        style.SetBaseStyle(baseStyles[rng() % baseStyles.size()]);
    const int attributes = static_cast<int>(rng() % 4);
    for (int i = 0; i < attributes; ++i) {
        const auto id = static_cast<WORD>(rng() % 60000 + 1);
        switch (rng() % 4) {
        case 0: style.SetUserAttribute(id, CGXUserAttribute(static_cast<LONG>(rng()))); break;
        case 1: style.SetUserAttribute(id, CGXUserAttribute(static_cast<DWORD>(rng()))); break;
        case 2: style.SetUserAttribute(id, CGXUserAttribute("short")); break;
        default: style.SetUserAttribute(id, CGXUserAttribute("a longer text")); break;
        }
    }
    if (maybe())
        style.SetFloatCell(flag());
    if (maybe())
        style.SetFloodCell(flag());
    if (maybe())
        style.SetMergeCell(static_cast<WORD>(rng() % 8));
    if (maybe())
        style.SetItemDataPtr(reinterpret_cast<void*>(static_cast<std::uintptr_t>(rng())));
    if (maybe())
        style.SetFormat(rng() % 32);
    if (maybe())
        style.SetPlaces(rng() % 16);
    return style;
}

void ExpectSameStyle(const CGXStyle& got, const CGXStyle& want)
{
    ASSERT_EQ(got.GetIncludeMask(), want.GetIncludeMask());
    auto same = [](BOOL a, BOOL b) { return (a != 0) == (b != 0); };
#define EXPECT_SAME_FIELD(Name)                                          \
    if (want.GetInclude##Name()) {                                       \
        EXPECT_EQ(got.Get##Name(), want.Get##Name()) << #Name;            \
    }
#define EXPECT_SAME_FLAG(Name)                                           \
    if (want.GetInclude##Name()) {                                       \
        EXPECT_TRUE(same(got.Get##Name(), want.Get##Name())) << #Name;    \
    }
    EXPECT_SAME_FIELD(HorizontalAlignment)
    EXPECT_SAME_FIELD(VerticalAlignment)
    EXPECT_SAME_FLAG(ReadOnly)
    EXPECT_SAME_FIELD(Control)
    EXPECT_SAME_FIELD(TextColor)
    EXPECT_SAME_FLAG(WrapText)
    EXPECT_SAME_FLAG(AllowEnter)
    EXPECT_SAME_FIELD(ChoicesList)
    EXPECT_SAME_FLAG(VerticalScrollbar)
    EXPECT_SAME_FIELD(MaxLength)
    EXPECT_SAME_FIELD(BaseStyle)
    EXPECT_SAME_FLAG(Enabled)
    EXPECT_SAME_FLAG(TriState)
    EXPECT_SAME_FIELD(Draw3dFrame)
    EXPECT_SAME_FLAG(AutoSize)
    EXPECT_SAME_FLAG(FloatCell)
    EXPECT_SAME_FLAG(FloodCell)
    EXPECT_SAME_FIELD(MergeCell)
    EXPECT_SAME_FIELD(ItemDataPtr)
    EXPECT_SAME_FIELD(Format)
    EXPECT_SAME_FIELD(Places)
#undef EXPECT_SAME_FIELD
#undef EXPECT_SAME_FLAG
    if (want.GetIncludeValue()) {
        EXPECT_EQ(got.GetValue(), want.GetValue());
        EXPECT_EQ(got.GetValueType(), want.GetValueType());
    }
    if (want.GetIncludeInterior()) {
        EXPECT_TRUE(got.GetInterior() == want.GetInterior()) << "Interior";
    }
    for (int side = 0; side < CGXStyle::kSideCount; ++side) {
        EXPECT_EQ(got.HasBorder(side), want.HasBorder(side)) << "side " << side;
        if (want.HasBorder(side)) {
            EXPECT_TRUE(got.GetBorders(side) == want.GetBorders(side)) << "side " << side;
        }
    }
    if (want.GetIncludeFont()) {
        // The packed descriptions, without the cache-reference bit.
        const CGXFont a = got.GetFont();
        const CGXFont b = want.GetFont();
        EXPECT_EQ(a.GetDescWord(0) >> 1, b.GetDescWord(0) >> 1) << "Font";
        EXPECT_EQ(a.GetDescWord(1), b.GetDescWord(1)) << "Font face";
    }
    const CGXUserAttributeMap* gotMap = got.GetUserAttributeMap();
    const CGXUserAttributeMap* wantMap = want.GetUserAttributeMap();
    ASSERT_EQ(gotMap != nullptr, wantMap != nullptr);
    if (wantMap != nullptr) {
        ASSERT_EQ(gotMap->GetSize(), wantMap->GetSize());
        for (INT_PTR i = 0; i < wantMap->GetSize(); ++i) {
            EXPECT_TRUE(gotMap->GetAttributeAt(i)->IsEqual(*wantMap->GetAttributeAt(i)))
                << "attribute " << i;
        }
    }
}

}    // namespace

// Random sets of styles through one archive, each stored through a temporary or through one
// reused style, read back field-equal; storing what was read gives the same bytes.
TEST_F(GXStyleArchive, RandomStyleSetsRoundTrip)
{
    const unsigned seed = 20261212u;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::cout << "random style sets: seed " << seed << '\n';
    std::mt19937 rng(seed);

    CGXStylesMap map;
    std::vector<WORD> baseStyles;
    for (const char* name : {"First", "Second", "Third"})
        baseStyles.push_back(map.AddBaseStyle(name, CGXStyle()));

    for (int set = 0; set < 20; ++set) {
        SCOPED_TRACE(testing::Message() << "set " << set);
        std::vector<CGXStyle> styles;
        std::vector<bool> throughTemporary;
        const int count = static_cast<int>(rng() % 30 + 1);
        for (int i = 0; i < count; ++i) {
            styles.push_back(RandomStyle(rng, baseStyles));
            throughTemporary.push_back(rng() % 2 == 0);
        }
        auto store = [&](const std::vector<CGXStyle>& source) {
            return StoreBytes([&](CArchive& ar) {
                CGXStyle reused;
                for (std::size_t i = 0; i < source.size(); ++i) {
                    if (throughTemporary[i]) {
                        auto temporary = std::make_unique<CGXStyle>(source[i]);
                        temporary->SerializeEx(ar, &map);
                    } else {
                        reused = source[i];
                        reused.SerializeEx(ar, &map);
                    }
                }
            });
        };
        const Bytes first = store(styles);
        std::vector<CGXStyle> back(styles.size());
        ASSERT_EQ(LoadBytes(first, [&](CArchive& ar) {
                      for (CGXStyle& style : back)
                          style.SerializeEx(ar, &map);
                      EXPECT_TRUE(ar.IsBufferEmpty());
                  }),
                  -1);
        for (std::size_t i = 0; i < styles.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "style " << i);
            ExpectSameStyle(back[i], styles[i]);
        }
        EXPECT_EQ(store(back), first);
    }
}
