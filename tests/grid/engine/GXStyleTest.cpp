/*
 * Exercises CGXStyle through its public interface: what a new or freed style holds, how two styles
 * merge, how packed fields and colours read back, and how base styles and subset comparison work.
 * Subset comparison is a feature that must be installed first, so the main fixture does that
 * before each test, and the small suite at the end leaves it out to see the answer without it.
 * Merging gets the widest cover, with one table for the modes and another that gives the scalar
 * attributes a common set, drop and show form, so that one loop can check them against each other.
 * Styles are built afresh in the tests, while the font face table is shared by the process and is
 * therefore measured as a difference.
 */
#include "grid/engine/GXStyle.h"

#include "grid/engine/GXAppData.h"
#include "grid/engine/GXFont.h"
#include "grid/engine/GXFontFaceTable.h"
#include "grid/engine/GXStyleCompareSubsetImp.h"
#include "grid/engine/GXStylesMap.h"
#include "grid/engine/GXUserAttribute.h"
#include "grid/engine/GXUserAttributeMap.h"
#include "tests/grid/engine/AppDataScope.h"
#include "tests/grid/engine/UserLocaleTest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using grid_test::CAppDataScope;
using grid_test::CUserLocaleScope;

// These suites run in the environment's locale (the German run proves they ignore it).
class GXStyleWithoutFeatures : public grid_test::CUserLocaleTest {};

namespace {

// Equality of everything a style includes, by the comparison feature in both directions.
bool SameStyle(const CGXStyle& a, const CGXStyle& b)
{
    // IsSubsetOf reads the other way round from its name: whole.IsSubsetOf(part) is true when the
    // receiver has all that the argument includes, with equal values. One direction would let
    // extra attributes pass, so both are asked, and the masks are compared as well.
    return a.GetIncludeMask() == b.GetIncludeMask() && a.IsSubsetOf(b) && b.IsSubsetOf(a);
}

class GXStyleTest : public testing::Test
{
protected:
    // Runs after the fixture's members are constructed, so the application data scope already
    // exists when the feature is installed. Without this call IsSubsetOf answers FALSE even for
    // equal styles, and SameStyle would fail with it.
    void SetUp() override { GXInstallStyleCompareSubsetImp(); }
    // Declared before the locale scope, so it is constructed first and destroyed last.
    CAppDataScope m_appData;
    CUserLocaleScope m_userLocale;
};

// A style with attributes of different storage kinds: text, packed fields, a colour, a border
// side, a font and a user attribute. Merge tests call it again for the expected value instead of
// keeping a copy, so a merge that changed its source could not hide.
CGXStyle Rich()
{
    CGXStyle s;
    s.SetValue("abc")
        .SetHorizontalAlignment(2)
        .SetControl(kGXControlStatic)
        .SetTextColor(RGB(1, 2, 3));
    s.SetBorders(CGXStyle::sideTop, CGXPen(PS_SOLID, 2, RGB(9, 9, 9)));
    s.SetFont(CGXFont().SetBold(TRUE));
    s.SetUserAttribute(51011, "5");
    return s;
}

} // namespace

TEST_F(GXStyleTest, NewStyleHasEveryFieldZero)
{
    const CGXStyle a;
    CGXStyle b;
    // Gives b a font, colours and many set bits first, so that Free has something to clear; a
    // style that was never filled would prove nothing.
    b.SetStandardDefaults();
    b.Free();
    // A freed style is indistinguishable from a new one, field for field.
    EXPECT_EQ(a.GetStoredMask(), 0u);
    EXPECT_EQ(b.GetStoredMask(), 0u);
    EXPECT_EQ(a.GetControl(), 0);
    EXPECT_EQ(b.GetControl(), 0);
    EXPECT_TRUE(a.GetInterior() == b.GetInterior());
    EXPECT_EQ(a.GetInterior().GetWord(1), 0x00FFFFFFu);    // zeroed, white background
    EXPECT_EQ(b.GetTextColor(), a.GetTextColor());
    // The OR is zero only if both fields are zero.
    EXPECT_EQ(b.GetFormat() | b.GetPlaces(), 0u);
    EXPECT_EQ(b.GetBordersBlock(), nullptr);
    EXPECT_EQ(b.GetFontPtr(), nullptr);
    EXPECT_EQ(b.GetUserAttributeMap(), nullptr);
}

struct MergeCase
{
    const char* name;
    // A plain int, so that a row can pass a number such as 7 that stands for no known mode.
    int mode;
    // Expected value of this style's control id and alignment after merging.
    WORD control;
    // The same in all rows: only the other style sets an alignment, so there is no conflict for
    // the mode to decide.
    DWORD align;
    // False for copy alone. The other style has no value, so copying it whole loses "mine", while
    // override and fill leave an attribute alone when the other lacks it.
    bool hasValue;
};

// This: control 52513, value "mine". Other: control 52520, horizontal alignment right.
// Override replaces, fill keeps what this style has, copy replaces all, remove takes away what
// the other includes; unknown modes act as fill.
const MergeCase kMergeCases[] = {
    {"Override", 0, 52520, 2, true},
    {"Fill", 1, 52513, 2, true},
    {"Copy", 2, 52520, 2, false},
    {"UnknownActsAsFill", 7, 52513, 2, true},
};

// Both styles set the control, one sets the value and the other the alignment, which gives a
// conflict and a one-sided attribute in each direction. For fill, the control stays 52513 because
// it is already set, and the alignment goes from unset to 2.
TEST_F(GXStyleTest, MergeModes)
{
    for (const MergeCase& c : kMergeCases) {
        SCOPED_TRACE(c.name);
        CGXStyle mine;
        mine.SetControl(kGXControlStatic).SetValue("mine");
        CGXStyle other;
        other.SetControl(kGXControlHeader).SetHorizontalAlignment(2);
        mine.MergeStyle(other, c.mode);
        EXPECT_EQ(mine.GetControl(), c.control);
        EXPECT_EQ(mine.GetHorizontalAlignment(), c.align);
        // The comparison with FALSE turns the flag into a bool, so that it can be compared with
        // the bool in the table.
        EXPECT_EQ(mine.GetIncludeValue() != FALSE, c.hasValue);
    }
}

// An empty style is neutral for override and fill: merging it in changes nothing, and merging into
// it gives the other style in full.
TEST_F(GXStyleTest, MergeWithEmptyStyles)
{
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        CGXStyle target = Rich();
        target.MergeStyle(CGXStyle(), mode);
        EXPECT_TRUE(SameStyle(target, Rich()));
        CGXStyle empty;
        empty.MergeStyle(Rich(), mode);
        EXPECT_TRUE(SameStyle(empty, Rich()));
        // The type has to travel with the text, or a merged value could read as the wrong kind.
        EXPECT_EQ(empty.GetValueType(), static_cast<unsigned>(CGXStyle::valueText));
    }
}

// Removal goes by what the other style includes, not by its values: "x", control 1 and "9" all
// differ from what mine holds, and still take its value, control and attribute 51011 away.
TEST_F(GXStyleTest, RemoveModeTakesAttributesAway)
{
    CGXStyle mine = Rich();
    // A side the other style lacks. It must survive, and so keeps the borders bit set after the
    // top side is removed.
    mine.SetBorders(CGXStyle::sideLeft, CGXPen(PS_DOT, 1, 0));
    CGXStyle other;
    other.SetValue("x").SetControl(1);
    other.SetBorders(CGXStyle::sideTop, CGXPen(PS_SOLID, 1, 0));
    other.SetFont(CGXFont().SetBold(TRUE));
    other.SetUserAttribute(51011, "9");
    mine.MergeStyle(other, CGXStyle::mergeRemove);
    EXPECT_FALSE(mine.GetIncludeValue());
    EXPECT_TRUE(mine.GetValue().IsEmpty());    // the text goes with the bit
    EXPECT_FALSE(mine.GetIncludeControl());
    EXPECT_TRUE(mine.GetIncludeHorizontalAlignment());
    EXPECT_FALSE(mine.HasBorder(CGXStyle::sideTop));
    EXPECT_TRUE(mine.HasBorder(CGXStyle::sideLeft));
    EXPECT_TRUE(mine.GetIncludeBorders());
    EXPECT_TRUE(mine.GetIncludeFont());    // the font stays, without its weight
    EXPECT_FALSE(mine.GetFont().GetIncludeWeight());
    EXPECT_FALSE(mine.HasUserAttribute(51011));

    // The counterpart of the case above: when the last side is removed, the borders bit must go
    // too.
    CGXStyle onlyTop;
    onlyTop.SetBorders(CGXStyle::sideTop, CGXPen(PS_SOLID, 1, 0));
    onlyTop.MergeStyle(other, CGXStyle::mergeRemove);
    EXPECT_FALSE(onlyTop.GetIncludeBorders());    // no side left
}

// Borders merge side by side and fonts attribute by attribute, not as whole blocks. The left side
// and the weight conflict, so the mode decides: override gives a solid pen and 700, fill keeps the
// dotted pen and 400. The bottom side and italic are missing from mine, so both modes take them.
TEST_F(GXStyleTest, MergeTakesBorderSidesAndFontAttributes)
{
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        CGXStyle mine;
        mine.SetBorders(CGXStyle::sideLeft, CGXPen(PS_DOT, 1, RGB(1, 1, 1)));
        mine.SetFont(CGXFont().SetWeight(400));
        CGXStyle other;
        other.SetBorders(CGXStyle::sideLeft, CGXPen(PS_SOLID, 3, RGB(2, 2, 2)));
        other.SetBorders(CGXStyle::sideBottom, CGXPen(PS_SOLID, 1, RGB(2, 2, 2)));
        other.SetIncludeBorders(CGXStyle::sideRight, FALSE);    // style 7: never taken
        other.SetFont(CGXFont().SetWeight(700).SetItalic(TRUE));
        mine.MergeStyle(other, mode);
        EXPECT_EQ(mine.GetBorders(CGXStyle::sideLeft).GetStyle(),
                  mode == 0 ? static_cast<UINT>(PS_SOLID) : static_cast<UINT>(PS_DOT));
        EXPECT_TRUE(mine.HasBorder(CGXStyle::sideBottom));
        EXPECT_FALSE(mine.HasBorder(CGXStyle::sideRight));
        EXPECT_EQ(mine.GetFont().GetWeight(), mode == 0 ? 700 : 400);
        EXPECT_TRUE(mine.GetFont().GetItalic());
    }
}

TEST_F(GXStyleTest, MergeKeepsSystemTextColourAndUserAttributesById)
{
    CGXStyle mine;
    mine.SetControl(1).SetUserAttribute(2, "mine");
    CGXStyle other;
    // Attribute 2 is in both styles and 3 only in this one, so fill must keep "mine" and still add
    // "new".
    other.SetTextColor(0xF9000000u).SetUserAttribute(2, "other").SetUserAttribute(3, "new");
    // Each merge works on its own copy, so the fill cannot affect the override that follows.
    CGXStyle fill(mine);
    fill.MergeStyle(other, CGXStyle::mergeFill);
    // Kind 3 with number 5 is the unresolved form of 0xF9000000. The merge must carry this
    // reference to system colour 5, not the RGB it stands for at the moment.
    EXPECT_EQ(fill.TextColor().kind, 3u);
    EXPECT_EQ(fill.TextColor().rgb, 5u);
    EXPECT_EQ(fill.GetUserAttribute(2).GetValue(), "mine");
    EXPECT_EQ(fill.GetUserAttribute(3).GetValue(), "new");
    CGXStyle over(mine);
    over.MergeStyle(other, CGXStyle::mergeOverride);
    EXPECT_EQ(over.GetUserAttribute(2).GetValue(), "other");
}

namespace {

// One scalar attribute: sets it to one of two values (0 or 1), drops it, and shows it.
struct ScalarAttribute
{
    const char* name;
    // Captureless lambdas convert to these plain function pointers. Both choices must show
    // differently, or a merge that did nothing would go unnoticed.
    void (*set)(CGXStyle&, int which);
    void (*drop)(CGXStyle&);
    // Text, so that one comparison serves attributes of any type. Attributes with several parts
    // join them with slashes, and a change in one part then shows. It reads the value without
    // asking whether the attribute is included.
    std::string (*show)(const CGXStyle&);
};

// The wide parameter takes flags, words, colours and pointer-sized numbers alike. A negative
// number would turn into a large one, but in the same way on both sides of a comparison.
std::string Num(unsigned long long n)
{
    return std::to_string(n);
}

// Every field at its widest value in one of the two sets, so that a merge taking a neighbour's
// bits shows in the neighbour.
const ScalarAttribute kScalarAttributes[] = {
    {"HorizontalAlignment", [](CGXStyle& s, int w) { s.SetHorizontalAlignment(w ? 2 : 1); },
     [](CGXStyle& s) { s.SetIncludeHorizontalAlignment(FALSE); },
     [](const CGXStyle& s) { return Num(s.GetHorizontalAlignment()); }},
    {"VerticalAlignment", [](CGXStyle& s, int w) { s.SetVerticalAlignment(w ? 8 : 4); },
     [](CGXStyle& s) { s.SetIncludeVerticalAlignment(FALSE); },
     [](const CGXStyle& s) { return Num(s.GetVerticalAlignment()); }},
    {"ReadOnly", [](CGXStyle& s, int w) { s.SetReadOnly(w); },
     [](CGXStyle& s) { s.SetIncludeReadOnly(FALSE); },
     [](const CGXStyle& s) { return Num(s.GetReadOnly()); }},
    {"Control", [](CGXStyle& s, int w) { s.SetControl(w ? 52520 : 52513); },
     [](CGXStyle& s) { s.SetIncludeControl(FALSE); },
     [](const CGXStyle& s) { return Num(s.GetControl()); }},
    {"Interior",
     [](CGXStyle& s, int w) {
         // The two brushes differ in pattern as well as colour, so taking over just one of them
         // would be noticed.
         s.SetInterior(w ? CGXBrush().SetPattern(17).SetColor(RGB(1, 2, 3))
                         : CGXBrush().SetColor(RGB(4, 5, 6)));
     },
     [](CGXStyle& s) { s.SetIncludeInterior(FALSE); },
     [](const CGXStyle& s) {
         return Num(s.GetInterior().GetStyle()) + "/" + Num(s.GetInterior().GetPattern()) + "/" +
                Num(s.GetInterior().GetColor());
     }},
    {"TextColor", [](CGXStyle& s, int w) { s.SetTextColor(w ? 0xF6000000u : RGB(7, 8, 9)); },
     [](CGXStyle& s) { s.SetIncludeTextColor(FALSE); },
     [](const CGXStyle& s) {
         // Shows the stored number and kind instead of GetTextColor, whose result for 0xF6000000
         // would depend on the system colours of the machine.
         return Num(s.TextColor().rgb) + "/" + Num(s.TextColor().kind);
     }},
    {"WrapText", [](CGXStyle& s, int w) { s.SetWrapText(w); },
     [](CGXStyle& s) { s.SetIncludeWrapText(FALSE); },
     [](const CGXStyle& s) { return Num(s.GetWrapText()); }},
    {"AllowEnter", [](CGXStyle& s, int w) { s.SetAllowEnter(w); },
     [](CGXStyle& s) { s.SetIncludeAllowEnter(FALSE); },
     [](const CGXStyle& s) { return Num(s.GetAllowEnter()); }},
    {"Value",
     [](CGXStyle& s, int w) {
         // The two choices also differ in type, a number and a text, so the type has to follow the
         // value. LONG{-12} picks the integer overload.
         if (w)
             s.SetValue(LONG{-12});
         else
             s.SetValue("text");
     },
     [](CGXStyle& s) { s.SetIncludeValue(FALSE); },
     [](const CGXStyle& s) {
         return std::string(s.GetValue().GetString()) + "/" + Num(s.GetValueType());
     }},
    {"ChoicesList", [](CGXStyle& s, int w) { s.SetChoicesList(w ? "a\nb" : "c"); },
     [](CGXStyle& s) { s.SetIncludeChoicesList(FALSE); },
     [](const CGXStyle& s) { return std::string(s.GetChoicesList().GetString()); }},
    {"VerticalScrollbar", [](CGXStyle& s, int w) { s.SetVerticalScrollbar(w); },
     [](CGXStyle& s) { s.SetIncludeVerticalScrollbar(FALSE); },
     [](const CGXStyle& s) { return Num(s.GetVerticalScrollbar()); }},
    {"MaxLength", [](CGXStyle& s, int w) { s.SetMaxLength(w ? 0xFFFF : 3); },
     [](CGXStyle& s) { s.SetIncludeMaxLength(FALSE); },
     [](const CGXStyle& s) { return Num(s.GetMaxLength()); }},
    {"BaseStyle", [](CGXStyle& s, int w) { s.SetBaseStyle(w ? 0xFF : 2); },
     [](CGXStyle& s) { s.SetIncludeBaseStyle(FALSE); },
     [](const CGXStyle& s) { return Num(s.GetBaseStyle()); }},
    {"Enabled", [](CGXStyle& s, int w) { s.SetEnabled(w); },
     [](CGXStyle& s) { s.SetIncludeEnabled(FALSE); },
     [](const CGXStyle& s) { return Num(s.GetEnabled()); }},
    {"TriState", [](CGXStyle& s, int w) { s.SetTriState(w); },
     [](CGXStyle& s) { s.SetIncludeTriState(FALSE); },
     [](const CGXStyle& s) { return Num(s.GetTriState()); }},
    {"Draw3dFrame", [](CGXStyle& s, int w) { s.SetDraw3dFrame(w ? 3 : 1); },
     [](CGXStyle& s) { s.SetIncludeDraw3dFrame(FALSE); },
     [](const CGXStyle& s) { return Num(s.GetDraw3dFrame()); }},
    {"AutoSize", [](CGXStyle& s, int w) { s.SetAutoSize(w); },
     [](CGXStyle& s) { s.SetIncludeAutoSize(FALSE); },
     [](const CGXStyle& s) { return Num(s.GetAutoSize()); }},
    {"ItemData",
     [](CGXStyle& s, int w) { s.SetItemDataPtr(reinterpret_cast<void*>(w ? 0x1234 : 0x10)); },
     [](CGXStyle& s) { s.SetIncludeItemDataPtr(FALSE); },
     [](const CGXStyle& s) { return Num(reinterpret_cast<std::uintptr_t>(s.GetItemDataPtr())); }},
    {"FloodCell", [](CGXStyle& s, int w) { s.SetFloodCell(w); },
     [](CGXStyle& s) { s.SetIncludeFloodCell(FALSE); },
     [](const CGXStyle& s) { return Num(s.GetFloodCell()); }},
    {"FloatCell", [](CGXStyle& s, int w) { s.SetFloatCell(w); },
     [](CGXStyle& s) { s.SetIncludeFloatCell(FALSE); },
     [](const CGXStyle& s) { return Num(s.GetFloatCell()); }},
    {"MergeCell", [](CGXStyle& s, int w) { s.SetMergeCell(w ? 7 : 2); },
     [](CGXStyle& s) { s.SetIncludeMergeCell(FALSE); },
     [](const CGXStyle& s) { return Num(s.GetMergeCell()); }},
    {"Format", [](CGXStyle& s, int w) { s.SetFormat(w ? 0x1F : 4); },
     [](CGXStyle& s) { s.SetIncludeFormat(FALSE); },
     [](const CGXStyle& s) { return Num(s.GetFormat()); }},
    {"Places", [](CGXStyle& s, int w) { s.SetPlaces(w ? 15 : 2); },
     [](CGXStyle& s) { s.SetIncludePlaces(FALSE); },
     [](const CGXStyle& s) { return Num(s.GetPlaces()); }},
};

// Every scalar attribute set from one of the two value sets.
CGXStyle AllScalars(int which)
{
    // Borders, font and user attributes are left out, as they merge part by part and have tests of
    // their own.
    CGXStyle s;
    for (const ScalarAttribute& a : kScalarAttributes)
        a.set(s, which);
    return s;
}

} // namespace

// Each scalar attribute merges alone: filling takes it only where the style lacks it, overriding
// always, and neither touches any other attribute, whichever bits the two share a word with.
TEST_F(GXStyleTest, MergeTakesEachScalarAttributeAlone)
{
    for (const ScalarAttribute& a : kScalarAttributes) {
        // Both directions are needed: wide over narrow shows bits that fail to be set, narrow over
        // wide shows bits that fail to be cleared.
        for (int which : {0, 1}) {
            SCOPED_TRACE(std::string(a.name) + (which ? " wide" : " narrow"));
            // Fill: the style lacks only this attribute; the other has all of them.
            CGXStyle lacking = AllScalars(1 - which);
            a.drop(lacking);
            // Taken after the drop and before the merge, this is what the neighbours must still
            // show afterwards.
            const CGXStyle before(lacking);
            lacking.MergeStyle(AllScalars(which), CGXStyle::mergeFill);
            // Serves twice: as the expected value of the attribute under test, and as the source
            // of the override and of the second fill.
            CGXStyle only;
            a.set(only, which);
            for (const ScalarAttribute& b : kScalarAttributes) {
                SCOPED_TRACE(b.name);
                // Both loops refer to rows of the same table, so equal addresses mean the same
                // attribute. For MaxLength with which at 1, lacking must now show 65535, while
                // Places still shows 2 although the merged style has 15.
                EXPECT_EQ(b.show(lacking), &b == &a ? b.show(only) : b.show(before));
            }
            // The drop cleared one include bit and the fill must bring back just that one, which
            // makes the mask complete again.
            EXPECT_EQ(lacking.GetIncludeMask(), AllScalars(which).GetIncludeMask());

            // Override: the other has only this attribute.
            CGXStyle full = AllScalars(1 - which);
            // With which at 0 a flag such as WrapText is FALSE but included, so it must still
            // override the TRUE in full. Whether an attribute is taken depends on its include bit,
            // not on a nonzero value.
            full.MergeStyle(only, CGXStyle::mergeOverride);
            const CGXStyle kept = AllScalars(1 - which);
            for (const ScalarAttribute& b : kScalarAttributes) {
                SCOPED_TRACE(b.name);
                EXPECT_EQ(b.show(full), &b == &a ? b.show(only) : b.show(kept));
            }

            // Fill where the style has it: nothing changes.
            CGXStyle has = AllScalars(1 - which);
            has.MergeStyle(only, CGXStyle::mergeFill);
            EXPECT_EQ(a.show(has), a.show(kept));
        }
    }
}

// Stored and public masks have bits 21 and 22 exchanged. Flood is stored as 1 << 21, which is
// 0x200000, but is reported as 0x400000. The setter exchanges them too, so a stored mask must not
// be passed to SetIncludeMask.
TEST_F(GXStyleTest, PublicMaskExchangesFloodAndFloat)
{
    CGXStyle flood;
    flood.SetFloodCell(TRUE);
    EXPECT_EQ(flood.GetStoredMask(), 1u << 21);
    EXPECT_EQ(flood.GetIncludeMask(), 0x400000u);
    CGXStyle floatCell;
    floatCell.SetIncludeMask(0x200000);
    EXPECT_TRUE(floatCell.GetIncludeFloatCell());
    EXPECT_FALSE(floatCell.GetIncludeFloodCell());
    floatCell.SetIncludeMask(0);
    EXPECT_TRUE(floatCell.IsEmpty());
}

TEST_F(GXStyleTest, BitFieldsKeepTheirLowBits)
{
    CGXStyle s;
    // Each number is too large for its field and loses its high bits: 16 in four bits gives 0, 9
    // in three gives 1, 33 in five gives 1, 6 in two gives 2, and 0x1FF in eight gives 0xFF. None
    // may spill into a neighbour.
    s.SetPlaces(16).SetMergeCell(9).SetFormat(33).SetDraw3dFrame(6).SetBaseStyle(0x1FF);
    EXPECT_EQ(s.GetPlaces(), 0u);
    EXPECT_EQ(s.GetMergeCell(), 1);
    EXPECT_EQ(s.GetFormat(), 1u);
    EXPECT_EQ(s.GetDraw3dFrame(), 2);
    EXPECT_EQ(s.GetBaseStyle(), 0xFF);
    // Horizontal alignment is not simply cut: 7 reads back as 0, although 1 and 2 are both valid.
    // The vertical 8 is kept whole.
    s.SetHorizontalAlignment(7).SetVerticalAlignment(8);
    EXPECT_EQ(s.GetHorizontalAlignment(), 0u);
    EXPECT_EQ(s.GetVerticalAlignment(), 8u);
}

TEST_F(GXStyleTest, TextColourEncoding)
{
    CGXStyle s;
    s.SetTextColor(0xF9000000u);
    // Read through the same cache as the style uses, so the expected value does not depend on the
    // machine's colours.
    const COLORREF window = GXGetAppData()->GetSysColorCached(5);
    // A system colour comes back resolved but still marked in the top byte. If the window colour
    // were 0x00FFFFFF, this would be 0xF9FFFFFF, and GetTextColorValue would give 0x00FFFFFF.
    EXPECT_EQ(s.GetTextColor(), (window & 0xFFFFFF) | 0xF9000000u);
    EXPECT_EQ(s.GetTextColorValue(), window);
    // A top byte of 2 marks no system colour here, so both getters return the number unchanged.
    s.SetTextColor(0x02102030u);
    EXPECT_EQ(s.GetTextColor(), 0x02102030u);
    EXPECT_EQ(s.GetTextColorValue(), 0x02102030u);
}

TEST_F(GXStyleTest, ValueSettersSetTheType)
{
    CGXStyle s;
    s.SetValue(LONG{-5});
    EXPECT_EQ(s.GetValue(), "-5");
    EXPECT_EQ(s.GetValueType(), static_cast<unsigned>(CGXStyle::valueNumber));
    // Above the LONG maximum of 2147483647, so formatting it as a signed number would give a
    // negative text.
    s.SetValue(DWORD{4000000000u});
    EXPECT_EQ(s.GetValue(), "4000000000");
    s.SetValue(1.5f);
    EXPECT_EQ(s.GetValue(), "1.5");
    // The same characters as the float just before, but the overload decides the type: text that
    // looks like a number stays text.
    s.SetValue("1.5");
    EXPECT_EQ(s.GetValueType(), static_cast<unsigned>(CGXStyle::valueText));
    s.SetIncludeValue(FALSE);
    EXPECT_TRUE(s.GetValue().IsEmpty());
}

TEST_F(GXStyleTest, UserAttributesAndTheSharedEmptyOne)
{
    CGXStyle s;
    // Asking for an attribute that is not there gives one with an empty value, so callers need no
    // check first.
    EXPECT_TRUE(s.GetUserAttribute(51011).GetValue().IsEmpty());
    // Including an absent id creates an entry without a value. Removing it again leaves no entry,
    // and the include bit for user attributes must follow.
    s.SetIncludeUserAttribute(51011, TRUE);
    EXPECT_TRUE(s.HasUserAttribute(51011));
    EXPECT_TRUE(s.GetIncludeUserAttributes());
    s.SetIncludeUserAttribute(51011, FALSE);
    EXPECT_FALSE(s.GetIncludeUserAttributes());
    s.SetUserAttribute(1, "a");
    s.SetUserAttributes(nullptr);
    EXPECT_EQ(s.GetUserAttributeMap(), nullptr);
}

// Styles freed and set again, cell after cell, reuse their font objects: what a freed style
// had must neither keep its font-table entry alive nor show through the next font.
TEST_F(GXStyleTest, FreedFontsHoldNoEntryAndCarryNothingOver)
{
    CGXFontFaceTable* table = CGXFontFaceTable::GetInstance();
    // The table is shared with whatever ran before, so the counts below are relative to this one.
    const INT_PTR before = table->m_mapFontData.GetCount();
    {
        CGXFont rare;
        rare.SetFaceName("Torvellan Freed Face").SetSize(13).SetBold(TRUE);
        rare.GetLogFont();    // an entry with a reference
        CGXStyle set;
        set.SetFont(rare);
        CGXStyle copied;
        // Assignment to an existing style, a different path from SetFont, must also leave no
        // reference behind after Free.
        copied = set;
        set.Free();
        copied.Free();
        EXPECT_EQ(set.GetFontPtr(), nullptr);
        // One entry serves the local font and both styles, and the local font still holds it, so
        // the count is one higher and not three.
        EXPECT_EQ(table->m_mapFontData.GetCount(), before + 1);
    }
    // The last holder has gone with the block. A freed font object kept for reuse that still held
    // its reference would leave the count one too high.
    EXPECT_EQ(table->m_mapFontData.GetCount(), before);

    struct Case
    {
        const char* name;
        void (*setAgain)(CGXStyle&);
    };
    const Case cases[] = {
        {"Set", [](CGXStyle& s) { s.SetFont(CGXFont().SetItalic(TRUE)); }},
        {"Filled", [](CGXStyle& s) { s.SetFont(CGXFont().SetItalic(TRUE), CGXStyle::mergeFill); }},
        {"Assigned",
         [](CGXStyle& s) {
             CGXStyle italic;
             italic.SetFont(CGXFont().SetItalic(TRUE));
             s = italic;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGXStyle s;
        // Bold and size 20 are what a reused font object could leak. The next font sets italic
        // alone, so weight and size must read as not included.
        s.SetFont(CGXFont().SetBold(TRUE).SetSize(20));
        s.Free();
        c.setAgain(s);
        const CGXFont font = s.GetFont();
        EXPECT_TRUE(font.GetItalic());
        EXPECT_FALSE(font.GetIncludeWeight());
        EXPECT_FALSE(font.GetIncludeSize());
    }
}

TEST_F(GXStyleTest, BorderIncludeFollowsTheSides)
{
    CGXStyle s;
    s.SetBorders(CGXStyle::sideAll, CGXPen(PS_SOLID, 1, 0));
    // Dropping one side of several keeps the borders bit; it is cleared when no side is left.
    s.SetIncludeBorders(CGXStyle::sideLeft, FALSE);
    EXPECT_TRUE(s.GetIncludeBorders());
    s.SetIncludeBorders(CGXStyle::sideAll, FALSE);
    EXPECT_FALSE(s.GetIncludeBorders());
    EXPECT_FALSE(s.HasBorder(CGXStyle::sideTop));
    // Sides dropped with the mask do not come back with the next side.
    s.SetBorders(CGXStyle::sideAll, CGXPen(PS_SOLID, 1, 0));
    // Clears the borders bit through the mask and not side by side, which could leave old sides in
    // the block for the next SetBorders to bring back.
    s.SetIncludeMask(0);
    s.SetBorders(CGXStyle::sideTop, CGXPen(PS_DOT, 1, 0));
    EXPECT_FALSE(s.HasBorder(CGXStyle::sideLeft));
    s.SetBorders(nullptr);
    EXPECT_EQ(s.GetBordersBlock(), nullptr);
}

TEST_F(GXStyleTest, StandardDefaults)
{
    CGXStyle s;
    s.SetStandardDefaults();
    // Every bit 0..25 but borders (8), base style (14) and user attributes (18).
    EXPECT_EQ(s.GetStoredMask(), 0x03FFFFFFu & ~((1u << 8) | (1u << 14) | (1u << 18)));
    EXPECT_EQ(s.GetControl(), kGXControlEdit);
    EXPECT_EQ(s.GetInterior().Fore().kind, 3u);
    EXPECT_EQ(s.GetInterior().Fore().rgb, 5u);
    EXPECT_EQ(s.TextColor().rgb, 8u);
    EXPECT_EQ(s.GetPlaces(), 13u);
    EXPECT_TRUE(s.GetWrapText() && s.GetEnabled() && s.GetFloodCell() && s.GetFloatCell());
    // 8.25 has an exact binary form, so the size must come back without rounding.
    EXPECT_DOUBLE_EQ(s.GetFont().GetSize(), 8.25);
}

TEST_F(GXStyleTest, LoadBaseStylesFollowsTheChain)
{
    CGXStylesMap map;
    CGXStyle base1;
    base1.SetControl(1).SetMaxLength(5);
    // The base at the end of the chain is added first, because its id is needed to link base0 to
    // it.
    const WORD id1 = map.AddBaseStyle("base1", base1);
    CGXStyle base0;
    base0.SetControl(2).SetValue("from 0").SetBaseStyle(id1);
    const WORD id0 = map.AddBaseStyle("base0", base0);

    CGXStyle cell;
    cell.SetBaseStyle(id0);
    // Goes from cell to base0 to base1 and fills what is still missing. Control 2 from base0
    // blocks the 1 in base1, while MaxLength is absent until base1 supplies 5.
    cell.LoadBaseStyles(map);
    EXPECT_EQ(cell.GetControl(), 2);    // the nearest base wins
    EXPECT_EQ(cell.GetValue(), "from 0");
    EXPECT_EQ(cell.GetMaxLength(), 5);

    CGXStyle broken;
    broken.SetBaseStyle(77);    // unknown: nothing to fill
    broken.LoadBaseStyles(map);
    EXPECT_FALSE(broken.GetIncludeControl());

    // A chain that comes back to itself ends.
    map.AddBaseStyle("base1", CGXStyle(base1).SetBaseStyle(id0));
    CGXStyle cell2;
    cell2.SetBaseStyle(id0);
    // Must return instead of circling between the two bases, and must still have reached base1,
    // the source of the 5.
    cell2.LoadBaseStyles(map);
    EXPECT_EQ(cell2.GetMaxLength(), 5);
}

TEST_F(GXStyleTest, SubsetComparison)
{
    const CGXStyle whole = Rich();
    CGXStyle part;
    part.SetValue("abc").SetUserAttribute(51011, "5");
    // True because whole contains all that part includes. The extra attributes of whole do not
    // matter in this direction, but they make the reverse call fail.
    EXPECT_TRUE(whole.IsSubsetOf(part));
    EXPECT_FALSE(part.IsSubsetOf(whole));
    part.SetValue("ABC");    // case matters
    EXPECT_FALSE(whole.IsSubsetOf(part));
    CGXStyle font;
    // Fonts compare by the attributes they include: bold alone matches the bold in whole, while
    // italic, which whole does not include, makes the answer false.
    font.SetFont(CGXFont().SetBold(TRUE));
    EXPECT_TRUE(whole.IsSubsetOf(font));
    font.SetFont(CGXFont().SetItalic(TRUE));
    EXPECT_FALSE(whole.IsSubsetOf(font));
}

TEST_F(GXStyleWithoutFeatures, CompareAnswersFalse)
{
    // This suite's fixture brings no application data, so the test makes its own and leaves the
    // comparison feature uninstalled. Even a style compared with itself then gives FALSE, so that
    // answer does not prove a difference.
    CAppDataScope appData;
    const CGXStyle a;
    EXPECT_FALSE(a.IsSubsetOf(a));
}
