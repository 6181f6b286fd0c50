/*
 * Stores CGXProperties to bytes and loads them back whole, cut short or edited, which pins down
 * the stored layout and what a load does to values the target already holds. The fixture installs
 * the serialization implementation before each test. LoadBytes yields -1 for a load that succeeds
 * and otherwise the cause of the archive exception. Several tests store the object again and
 * compare bytes, so a change in any archived setting shows without a getter for it.
 */
#include "grid/engine/GXData.h"
#include "grid/engine/GXGridDocSerializeImp.h"
#include "grid/engine/GXProperties.h"
#include "grid/engine/GXStyle.h"
#include "platform/core/ArchiveException.h"
#include "platform/core/DWordArray.h"
#include "tests/grid/engine/AppDataScope.h"
#include "tests/grid/engine/ArchiveBytes.h"

#include <gtest/gtest.h>

using grid_test::Bytes;
using grid_test::CAppDataScope;
using grid_test::LoadBytes;
using grid_test::StoreBytes;

namespace {

constexpr WORD kLimitProperty = 61010;

class GXPropertiesArchive : public testing::Test
{
protected:
    void SetUp() override { GXInstallGridDocSerializeImp(); }

    // The parameter is not const because Serialize also loads, and so may change the object.
    static Bytes Store(CGXProperties& properties)
    {
        return StoreBytes([&](CArchive& ar) { properties.Serialize(ar); });
    }

    CAppDataScope m_appData;
};

// Every setting the form holds, away from its default.
void ChangeEverything(CGXProperties& p)
{
    p.SetColor(0, 0x00123456);
    // The last entry as well as the first, so both ends of the colour table are carried through
    // the archive.
    p.SetColor(p.GetColorCount() - 1, 0x00ABCDEF);
    p.SetDisplayVertLines(FALSE);
    p.SetDisplayHorzLines(FALSE);
    p.SetDisplay3dButtons(FALSE);
    p.SetMarkRowHeader(FALSE);
    p.SetMarkColHeader(FALSE);
    p.SetSection("Sheet");
    p.SetLastZoom(150);
    p.SetUserProperty(kLimitProperty, CGXStyle().SetValue("9"));
    p.SetPrintVertLines(FALSE);
    p.SetPrintHorzLines(FALSE);
    p.SetPageOrder(1);
    p.SetBlackWhite(FALSE);
    p.SetPrintRowHeaders(FALSE);
    p.SetCenterVertical(TRUE);
    p.SetCenterHorizontal(FALSE);
    // Four different values, so margins read back in another order would not match.
    p.SetMargins(11, 12, 13, 14);
    p.SetPrintFrame(FALSE);
    p.SetDistances(21, 22);
    p.SetFirstPage(3);
    p.m_wArchivedSetting1 = 7;
    p.m_wArchivedSetting2 = 8;
    // One column break against two row breaks: arrays swapped on loading would fail the size
    // check.
    p.GetColBreakArray().Add(4);
    p.GetRowBreakArray().Add(40);
    p.GetRowBreakArray().Add(80);
    p.GetDataHeader().SetCellValue(1, 2, "Head");
    p.GetDataFooter().SetCellValue(1, 1, "Foot");
    p.SetPrintColHeaders(FALSE);
}

}    // namespace

TEST_F(GXPropertiesArchive, EverySettingRoundTrips)
{
    CGXProperties changed;
    ChangeEverything(changed);
    const Bytes bytes = Store(changed);
    // The bytes begin with the schema number, low byte first: 4, 0.
    ASSERT_EQ(bytes[0], 4);
    ASSERT_EQ(bytes[1], 0);

    CGXProperties loaded;
    ASSERT_EQ(LoadBytes(bytes, [&](CArchive& ar) { loaded.Serialize(ar); }), -1);
    EXPECT_EQ(loaded.GetColor(0), 0x00123456u);
    EXPECT_EQ(loaded.GetColor(loaded.GetColorCount() - 1), 0x00ABCDEFu);
    EXPECT_FALSE(loaded.GetDisplayVertLinesSetting());
    EXPECT_FALSE(loaded.GetMarkColHeader());
    EXPECT_EQ(loaded.GetSection(), "Sheet");
    EXPECT_EQ(loaded.GetLastZoom(), 150);
    EXPECT_EQ(loaded.GetUserProperty(kLimitProperty).GetValue(), "9");
    int top = 0, left = 0, bottom = 0, right = 0;
    loaded.GetMargins(top, left, bottom, right);
    EXPECT_EQ((std::vector<int>{top, left, bottom, right}), (std::vector<int>{11, 12, 13, 14}));
    int distTop = 0, distBottom = 0;
    loaded.GetDistances(distTop, distBottom);
    EXPECT_EQ(distTop, 21);
    EXPECT_EQ(distBottom, 22);
    EXPECT_EQ(loaded.GetFirstPage(), 3);
    EXPECT_EQ(loaded.GetPageOrder(), 1);
    EXPECT_TRUE(loaded.GetCenterVertical());
    ASSERT_EQ(loaded.GetRowBreakArray().GetSize(), 2);
    EXPECT_EQ(loaded.GetRowBreakArray()[1], 80u);
    EXPECT_EQ(loaded.GetDataHeader().GetCellValue(1, 2), "Head");
    EXPECT_EQ(loaded.GetDataFooter().GetCellValue(1, 1), "Foot");
    EXPECT_FALSE(loaded.GetPrintColHeaders());
    // Storing the loaded object again covers the settings that have no line of their own above,
    // such as the two m_wArchivedSetting members.
    EXPECT_EQ(Store(loaded), bytes);
}

// Schema 3 holds no print-column-headers value; schema 2 holds it but no page breaks.
TEST_F(GXPropertiesArchive, OlderSchemasLoad)
{
    CGXProperties source;    // print column headers on, no page breaks
    // Emptied so that header and footer have a known stored size and the tail can be measured from
    // the end.
    source.GetDataHeader().DeleteContents();
    source.GetDataFooter().DeleteContents();
    const Bytes four = Store(source);
    // The tail: two empty DWORD arrays (WORD count 0 each), the empty header and footer (40
    // bytes each), LONG print column headers.
    const std::size_t breaks = four.size() - 4 - 80 - 4;
    // Four zero bytes here are the two empty counts. This confirms the computed offset before the
    // arrays below are cut at it.
    ASSERT_EQ(Bytes(four.begin() + long(breaks), four.begin() + long(breaks) + 4), Bytes(4, 0));

    // Schema 3 is schema 4 without the final LONG, so cutting the last four bytes and changing the
    // number is enough.
    Bytes three(four.begin(), four.end() - 4);
    three[0] = 3;
    // Schema 2 loses the two break counts from the middle and keeps the final LONG.
    Bytes two = four;
    two.erase(two.begin() + long(breaks), two.begin() + long(breaks) + 4);
    two[0] = 2;

    struct Case
    {
        const char* name;
        Bytes bytes;
        BOOL printColHeaders;
    };
    for (const Case& c : {Case{"schema 2", two, TRUE}, Case{"schema 3", three, FALSE},
                          Case{"schema 4", four, TRUE}}) {
        SCOPED_TRACE(c.name);
        CGXProperties target;
        // The target starts with values unlike the stored ones, so a value missing from the
        // archive can be told from one that was read.
        target.SetPrintColHeaders(FALSE);
        target.GetColBreakArray().Add(9);
        ASSERT_EQ(LoadBytes(c.bytes, [&](CArchive& ar) { target.Serialize(ar); }), -1);
        // Schema 3 expects FALSE because nothing is read and the target keeps its own setting; the
        // other two read TRUE from the archive.
        EXPECT_EQ(target.GetPrintColHeaders(), c.printColHeaders);
        // Schema 2 leaves the added break in place, size 1. Schemas 3 and 4 read an empty array,
        // which replaces it, size 0.
        EXPECT_EQ(target.GetColBreakArray().GetSize(), c.bytes[0] == 2 ? 1 : 0);
    }
}

TEST_F(GXPropertiesArchive, DamageLeavesThePropertiesAsTheyWere)
{
    CGXProperties changed;
    ChangeEverything(changed);
    const Bytes bytes = Store(changed);
    std::vector<std::pair<Bytes, int>> cases;
    // Takes every proper prefix, from no bytes to all but the last one, so the data ends at each
    // possible point in the load. The full length is left out because it loads.
    for (std::size_t length = 0; length < bytes.size(); ++length)
        cases.emplace_back(Bytes(bytes.begin(), bytes.begin() + long(length)),
                           CArchiveException::endOfFile);
    Bytes newer = bytes;
    // One above the schema that Store writes.
    newer[0] = 5;
    cases.emplace_back(newer, CArchiveException::badSchema);

    for (const auto& [damaged, cause] : cases) {
        SCOPED_TRACE(damaged.size());
        CGXProperties target;
        // Differs from the archived "9" under the same id, so a load that replaced the style
        // before failing would change the stored bytes.
        target.SetUserProperty(kLimitProperty, CGXStyle().SetValue("1"));
        const Bytes before = Store(target);
        EXPECT_EQ(LoadBytes(damaged, [&](CArchive& ar) { target.Serialize(ar); }), cause);
        EXPECT_EQ(Store(target), before);
    }
}

// A user property read for a known id replaces its style and keeps its name; a new id comes
// with the archive's name. The colours follow the registered names.
TEST_F(GXPropertiesArchive, UserPropertiesAndColoursMerge)
{
    CGXProperties source;
    source.SetUserProperty(kLimitProperty, CGXStyle().SetValue("5"));
    // A colour name that only the source has registered.
    source.AddColorByName("Extra", 0x00010203);
    const Bytes bytes = Store(source);

    CGXProperties target;
    target.SetUserProperty(kLimitProperty, CGXStyle().SetValue("old"));
    const int colours = target.GetColorCount();
    ASSERT_EQ(LoadBytes(bytes, [&](CArchive& ar) { target.Serialize(ar); }), -1);
    EXPECT_EQ(target.GetUserProperty(kLimitProperty).GetValue(), "5");
    // An unchanged count shows that "Extra" was not added: loading does not extend the target's
    // colour table.
    EXPECT_EQ(target.GetColorCount(), colours);
}

// The header and the footer are one load: a few bytes naming a cell far out in both would
// make two tables of millions of entries, so they share one allowance; one such table loads.
TEST_F(GXPropertiesArchive, HeaderAndFooterShareOneLoadsAllowance)
{
    constexpr ROWCOL kFar = 3000000;
    struct Case
    {
        const char* name;
        bool footerToo;
        int cause;
    };
    for (const Case& c : {Case{"header only", false, -1},
                          Case{"header and footer", true, CArchiveException::badIndex}}) {
        SCOPED_TRACE(c.name);
        CGXProperties stored;
        stored.GetDataHeader().SetCellValue(1, kFar, "far");
        if (c.footerToo)
            stored.GetDataFooter().SetCellValue(1, kFar, "far");
        const Bytes bytes = Store(stored);
        // The stored form stays small however far out the cell lies, so the size of the archive
        // says nothing about the table it asks for.
        ASSERT_LT(bytes.size(), 1000u);
        CGXProperties loaded;
        EXPECT_EQ(LoadBytes(bytes, [&](CArchive& ar) { loaded.Serialize(ar); }), c.cause);
        // When the footer exceeds the allowance the header is not kept either, although the same
        // header loads when it stands alone.
        EXPECT_EQ(loaded.GetDataHeader().GetCellValue(1, kFar), c.cause == -1 ? "far" : "");
    }
}
