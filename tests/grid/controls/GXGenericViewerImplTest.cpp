/*
 * Pins down the byte layout of a stored embedded object and the way a viewer chooses and keeps
 * such bytes. The first group of tests compares written bytes with a literal image, feeds the
 * reader good and damaged headers, and then joins both in a round trip. The second group drives a
 * viewer through its own VARIANT and a cell style's user attribute, reading results back as plain
 * byte vectors. A scripted UI service stands in for message boxes there, so each test can tell a
 * silent refusal from a reported one.
 */
#include "grid/controls/GXGenericViewerImpl.h"

#include "grid/controls/GXOlePreview.h"
#include "grid/engine/GXStyle.h"
#include "tests/grid/controls/OleCellFixture.h"
#include "tests/support/ScriptedUiServices.h"

#include <gtest/gtest.h>

#include <string>

using grid_test::Bytes;
using grid_test::ByteVariant;
using grid_test::BytesOfVariant;
using grid_test::ObjectBytes;
using grid_test::SampleObject;

namespace {

CString Text(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// Copies the bytes out while the block is locked, so the result outlives the caller's GlobalFree.
// The length is all of GlobalSize, so surplus bytes in the block would make a comparison fail.
Bytes BytesOfBlock(HGLOBAL block)
{
    const auto* data = static_cast<const BYTE*>(GlobalLock(block));
    Bytes bytes(data, data + GlobalSize(block));
    GlobalUnlock(block);
    return bytes;
}

} // namespace

TEST(GXObjectData, WriterLaysTheObjectOutAsDocumented)
{
    const BYTE object[] = {0xA1, 0xB2, 0xC3};
    Bytes data;
    ASSERT_TRUE(CGXGenericViewerImpl::WriteObjectData("Sample Image", "Sample.Obj", object, 3,
                                                      data));
    const Bytes expected = {
        0x15, 0x1C,                    // signature 0x1C15
        0x14, 0x00,                    // header size 20
        0x02, 0x00, 0x00, 0x00,        // embedded
        0x0D, 0x00,                    // N = 13: "Sample Image" and its zero
        0x0B, 0x00,                    // C = 11: "Sample.Obj" and its zero
        0x14, 0x00,                    // name at 20
        0x21, 0x00,                    // class name at 20 + 13 = 33
        0xFF, 0xFF, 0xFF, 0xFF,        // the two unused words
        'S', 'a', 'm', 'p', 'l', 'e', ' ', 'I', 'm', 'a', 'g', 'e', 0,
        'S', 'a', 'm', 'p', 'l', 'e', '.', 'O', 'b', 'j', 0,
        0xA1, 0xB2, 0xC3,              // the object's stream, at 44
        0x00, 0x00, 0x00, 0x00,        // four zero bytes
    };
    // 20 header bytes + 13 for the name + 11 for the class name + 3 object bytes + 4 zeros = 51.
    EXPECT_EQ(data.size(), 51u);
    EXPECT_EQ(data, expected);
}

TEST(GXObjectData, WriterRefusesAClassNameTheReaderWouldRefuse)
{
    // Filled beforehand so that a refused write can be seen to leave the caller's bytes alone.
    Bytes data = {1, 2};
    // 127 characters and the zero make 128 bytes, the longest class name accepted; one character
    // more is refused below.
    EXPECT_TRUE(CGXGenericViewerImpl::WriteObjectData("x", std::string(127, 'c').c_str(),
                                                      nullptr, 0, data));
    data = {1, 2};
    EXPECT_FALSE(CGXGenericViewerImpl::WriteObjectData("x", std::string(128, 'c').c_str(),
                                                       nullptr, 0, data));
    EXPECT_EQ(data, (Bytes{1, 2}));
}

TEST(GXObjectData, ReaderFindsTheNamesAndTheObject)
{
    // The offset is 20 plus both strings with their zeros: 20 + 13 + 11 = 44, 20 + 1 + 2 = 23 and
    // 20 + 2 + 128 = 150. The length leaves out the four closing zeros, so the 51-byte sample
    // gives 51 - 44 - 4 = 3.
    const struct
    {
        const char* name;
        Bytes bytes;
        const char* userType;
        std::string className;
        DWORD offset;
        DWORD length;
    } cases[] = {
        {"Sample", SampleObject(), "Sample Image", "Sample.Obj", 44, 3},
        {"NoObject", ObjectBytes("", "A", {}), "", "A", 23, 0},
        {"LongestClass", ObjectBytes("t", std::string(127, 'c'), {7}), "t",
         std::string(127, 'c'), 150, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GXObjectDataHeader header;
        ASSERT_TRUE(CGXGenericViewerImpl::ReadObjectHeader(c.bytes.data(), c.bytes.size(),
                                                           header));
        EXPECT_EQ(std::string(header.sUserType), c.userType);
        EXPECT_EQ(std::string(header.sClassName), c.className);
        EXPECT_EQ(header.nObjectOffset, c.offset);
        EXPECT_EQ(header.nObjectLength, c.length);
    }
}

// Damaged bytes from a database field or the clipboard are refused, never read past.
TEST(GXObjectData, ReaderRefusesHeadersThatPointOutsideTheBytes)
{
    // Overwrites bytes in place and never lengthens the copy, so the patch must fit inside the
    // sample. Words are stored low byte first: {16, 0} is 16.
    const auto patched = [](std::size_t at, std::initializer_list<BYTE> with) {
        Bytes b = SampleObject();
        std::copy(with.begin(), with.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
        return b;
    };
    // Kept in a variable because both iterators of the truncated case must come from the same
    // vector.
    const Bytes sample = SampleObject();
    // Each case breaks one rule. Offset 19 falls inside the 20-byte header; byte 32 is the name's
    // zero (20 + 13 - 1) and byte 43 the class name's (33 + 11 - 1). Cut to 23 bytes, the header
    // is whole but its strings are not.
    const struct
    {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"Signature", patched(0, {0x16, 0x1C})},
        {"ClassOffset19", patched(14, {19, 0})},
        {"NameOffset19", patched(12, {19, 0})},
        // Class at 33 with 16 bytes would reach 49, past 51 - 4.
        {"ClassLengthPastSizeLess4", patched(10, {16, 0})},
        {"NameLengthPastTheEnd", patched(8, {0xFF, 0x7F})},
        {"ClassWithoutTerminator", patched(43, {'x'})},
        {"NameWithoutTerminator", patched(32, {'x'})},
        {"ZeroClassLength", patched(10, {0, 0})},
        {"Class128", ObjectBytes("t", std::string(128, 'c'), {7})},
        {"Truncated", Bytes(sample.begin(), sample.begin() + 23)},
        {"Empty", Bytes()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GXObjectDataHeader header;
        EXPECT_FALSE(
            CGXGenericViewerImpl::ReadObjectHeader(c.bytes.data(), c.bytes.size(), header));
    }
}

TEST(GXObjectData, WrittenBytesReadBack)
{
    const BYTE object[] = {9, 8, 7, 6, 5};
    Bytes data;
    ASSERT_TRUE(CGXGenericViewerImpl::WriteObjectData("Chart", "Sheet.Chart.8", object, 5,
                                                      data));
    GXObjectDataHeader header;
    ASSERT_TRUE(CGXGenericViewerImpl::ReadObjectHeader(data.data(), data.size(), header));
    EXPECT_EQ(std::string(header.sUserType), "Chart");
    EXPECT_EQ(std::string(header.sClassName), "Sheet.Chart.8");
    // The slice relies on the offset and length just read: 20 + 6 + 14 = 40, then 5 bytes, without
    // the closing zeros.
    EXPECT_EQ(Bytes(data.begin() + header.nObjectOffset,
                    data.begin() + header.nObjectOffset + header.nObjectLength),
              Bytes(object, object + 5));
}

// The bytes to open come from the viewer's own VARIANT first, else the cell's; a VARIANT that
// is not a byte vector is reported.
TEST(GXGenericViewer, DataHandleTakesTheViewersBytesBeforeTheCells)
{
    CScriptedUiServices ui;
    const Bytes cell = SampleObject();
    const Bytes own = ObjectBytes("Own", "Own.Obj", {1});
    CGXStyle style;
    style.SetUserAttribute(CGXOlePreview::kObjectAttribute,
                           CGXOleVarUserAttribute(ByteVariant(cell)));

    CGXGenericViewerImpl viewer;
    // The viewer's own VARIANT holds nothing yet, so the cell's bytes are the ones handed out. The
    // caller frees the block each time.
    HGLOBAL block = viewer.GetDataHandle(style);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(BytesOfBlock(block), cell);
    GlobalFree(block);

    const COleVariant ownVariant = ByteVariant(own);
    // VariantCopy duplicates the byte array, so the viewer and ownVariant each clear their own.
    ASSERT_EQ(VariantCopy(viewer.GetVariant(), &ownVariant), S_OK);
    EXPECT_TRUE(viewer.HasData());
    EXPECT_TRUE(viewer.CanCopy());
    block = viewer.GetDataHandle(style);
    EXPECT_EQ(BytesOfBlock(block), own);
    GlobalFree(block);

    viewer.ClearData();
    EXPECT_FALSE(viewer.HasData());
    EXPECT_FALSE(viewer.CanCut());
    // Nothing has been reported so far, so the single message counted at the end stems from the
    // two calls below.
    EXPECT_TRUE(ui.Shown().empty());

    CGXStyle number;
    number.SetUserAttribute(CGXOlePreview::kObjectAttribute,
                            CGXOleVarUserAttribute(COleVariant(LONG{5})));
    EXPECT_EQ(viewer.GetDataHandle(number), nullptr);
    // A style without the attribute gives null as well, yet the two failed calls together show
    // just one message: having no data is not an error to report.
    EXPECT_EQ(viewer.GetDataHandle(CGXStyle()), nullptr);
    ASSERT_EQ(ui.ShownTexts().size(), 1u);
    EXPECT_EQ(ui.ShownTexts()[0], Text(CGXOlePreview::kCannotOpenMessage));
}

// Without an embedded-object cell as owner there is nothing to open into; with none there is
// nothing to save.
TEST(GXGenericViewer, OpensNothingWithoutAnObjectCellAndSavesNothingWithoutAnObject)
{
    CScriptedUiServices ui;
    CGXGenericViewerImpl viewer;
    // A movable block of size zero is a valid handle without any bytes. It is still the test's to
    // free after the refused call.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 0);
    EXPECT_FALSE(viewer.CreateFromData(block, nullptr, TRUE));
    GlobalFree(block);
    EXPECT_FALSE(viewer.Activate());

    const COleVariant sample = ByteVariant(SampleObject());
    ASSERT_EQ(VariantCopy(viewer.GetVariant(), &sample), S_OK);
    // With no object open, saving must leave the VARIANT's bytes as they were rather than replace
    // them with an empty array.
    viewer.SaveToSafeArray();
    EXPECT_EQ(BytesOfVariant(viewer.GetVariant()), SampleObject());
    EXPECT_EQ(viewer.GetVerb(), 0);
    EXPECT_TRUE(ui.Shown().empty());
}
