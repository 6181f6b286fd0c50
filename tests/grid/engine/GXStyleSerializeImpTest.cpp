#include "grid/engine/GXStyleSerializeImp.h"

#include "grid/engine/GXAppData.h"
#include "grid/engine/GXBrush.h"
#include "grid/engine/GXFont.h"
#include "grid/engine/GXPen.h"
#include "grid/engine/GXSerializeV5CompatibleImp.h"
#include "grid/engine/GXStyle.h"
#include "grid/engine/GXStylesMap.h"
#include "grid/engine/GXUserAttribute.h"
#include "tests/grid/engine/AppDataScope.h"
#include "tests/grid/engine/ArchiveBytes.h"
#include "tests/grid/engine/UserLocaleTest.h"

#include <gtest/gtest.h>

#include <cstdint>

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
    EXPECT_DOUBLE_EQ(back.GetFont().GetSize(), 8.0);    // 8.2 points keep 32 quarter points
}

TEST_F(GXStyleArchive, DefaultFontComesBackAt8Points)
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
    EXPECT_DOUBLE_EQ(got.GetSize(), 8.0);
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
    style.SetControl(52513);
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
    EXPECT_EQ(back.GetControl(), 52513);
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
    style.SetControl(52513).SetTextColor(0xF6000000u).SetWrapText(TRUE).SetAllowEnter(TRUE);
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
