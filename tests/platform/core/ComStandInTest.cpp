/*
 * Checks the COM calls against fixed expectations: interface ids, result codes and their texts,
 * class lookup, object insertion, streams over global memory and the release of storage media.
 * Each test builds what it needs and shares no state with the others. Two helpers turn a result
 * code and a memory block into strings that compare directly. The stream and medium tests turn on
 * ownership: reference counts and block handles show who frees the memory, and when.
 */
#include "platform/core/ComCalls.h"

#include "platform/core/FormatMessage.h"
#include "platform/core/HGlobalStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// FormatMessage returns the number of characters without the closing null, or 0 on failure, so an
// unknown code gives an empty string and fails the caller's comparison.
std::string TextFor(HRESULT hr)
{
    char buffer[256] = {};
    const DWORD length = FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                       nullptr, static_cast<DWORD>(hr),
                                       MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), buffer,
                                       sizeof buffer, nullptr);
    return std::string(buffer, length);
}

// Copies by the block's size, not up to a null, while the lock keeps the pointer valid; a block
// grown or cut by a stream therefore shows its exact length.
std::string BytesOf(HGLOBAL block)
{
    const auto* data = static_cast<const char*>(GlobalLock(block));
    std::string bytes(data, GlobalSize(block));
    GlobalUnlock(block);
    return bytes;
}

} // namespace

TEST(ComIds, InterfaceIdsAreThePublishedOnesAndCompareByValue)
{
    // {00000118-0000-0000-C000-000000000046} and {0000010F-...}, as the interfaces publish.
    const GUID site = {0x00000118, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
    const GUID sink = {0x0000010F, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
    EXPECT_TRUE(IsEqualGUID(IID_IOleClientSite, site));
    EXPECT_TRUE(IsEqualGUID(IID_IAdviseSink, sink));
    EXPECT_FALSE(IsEqualGUID(IID_IOleObject, IID_IUnknown));
    // Differs from site only in the last byte, 0x47 against 0x46, so a comparison that stops early
    // would fail here.
    GUID lastByte = site;
    lastByte.Data4[7] = 0x47;
    EXPECT_FALSE(IsEqualGUID(site, lastByte));
    EXPECT_TRUE(site < lastByte);
    EXPECT_FALSE(lastByte < site);
}

TEST(ComResults, EachCodeHasTheSystemsText)
{
    const struct
    {
        HRESULT hr;
        const char* text;
    } cases[] = {
        {E_NOINTERFACE, "No such interface supported\r\n"},
        {E_NOTIMPL, "Not implemented\r\n"},
        {E_FAIL, "Unspecified error\r\n"},
        {REGDB_E_CLASSNOTREG, "Class not registered\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextFor(c.hr), c.text);
        EXPECT_TRUE(FAILED(c.hr));
    }
    EXPECT_EQ(static_cast<DWORD>(REGDB_E_CLASSNOTREG), 0x80040154u);
    EXPECT_TRUE(SUCCEEDED(S_FALSE));
}

TEST(ComCalls, NoClassIsRegisteredAndNoObjectCanBeInserted)
{
    // Starts as a non-null id, so the CLSID_NULL check below proves that the failed lookup
    // overwrote it.
    CLSID clsid = IID_IUnknown;
    EXPECT_EQ(CLSIDFromProgID("Sample.Obj", &clsid), REGDB_E_CLASSNOTREG);
    EXPECT_TRUE(IsEqualCLSID(clsid, CLSID_NULL));
    EXPECT_EQ(CLSIDFromProgID(nullptr, &clsid), E_INVALIDARG);

    // Starts non-null for the same reason: the call has to clear it when it fails.
    void* object = &clsid;
    char file[256] = "untouched";
    OLEUIINSERTOBJECT io{};
    io.cbStruct = 112;
    io.dwFlags = IOF_SELECTCREATENEW | IOF_CREATENEWOBJECT;
    io.iid = IID_IOleObject;
    io.ppvObj = &object;
    io.lpszFile = file;
    io.cchFile = 255;
    EXPECT_EQ(OleUIInsertObject(&io), static_cast<UINT>(OLEUI_FALSE));
    EXPECT_EQ(object, nullptr);
    EXPECT_TRUE(FAILED(io.sc));
    EXPECT_EQ(OleUIInsertObject(nullptr), static_cast<UINT>(OLEUI_FALSE));
}

TEST(StreamOnGlobalMemory, ReadsTheBlockAndGrowsItWhenWritten)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4);
    std::memcpy(GlobalLock(block), "abcd", 4);
    GlobalUnlock(block);
    IStream* stream = nullptr;
    ASSERT_EQ(CreateStreamOnHGlobal(block, FALSE, &stream), S_OK);

    char read[8] = {};
    ULONG count = 0;
    EXPECT_EQ(stream->Read(read, 3, &count), S_OK);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(std::string(read, 3), "abc");
    // Past the end: what is left, no failure.
    EXPECT_EQ(stream->Read(read, 8, &count), S_OK);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(stream->Read(read, 8, &count), S_OK);
    EXPECT_EQ(count, 0u);

    // The reads left the position at 4, the end of the block, so three more bytes grow it to 7.
    EXPECT_EQ(stream->Write("XYZ", 3, &count), S_OK);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(BytesOf(block), "abcdXYZ");

    ULARGE_INTEGER position{};
    // Two back from the end at 7 gives 5; nine back from there would be -4, before the start, and
    // is refused.
    EXPECT_EQ(stream->Seek(LARGE_INTEGER{-2}, STREAM_SEEK_END, &position), S_OK);
    EXPECT_EQ(position.QuadPart, 5u);
    EXPECT_EQ(stream->Seek(LARGE_INTEGER{-9}, STREAM_SEEK_CUR, &position),
              STG_E_INVALIDFUNCTION);
    EXPECT_EQ(stream->SetSize(ULARGE_INTEGER{2}), S_OK);
    EXPECT_EQ(BytesOf(block), "ab");

    HGLOBAL under = nullptr;
    EXPECT_EQ(GetHGlobalFromStream(stream, &under), S_OK);
    EXPECT_EQ(under, block);
    EXPECT_EQ(stream->Release(), 0u);
    // Not the stream's to free.
    EXPECT_EQ(GlobalSize(block), 2u);
    GlobalFree(block);
}

TEST(StreamOnGlobalMemory, CountsReferencesAndFreesItsBlockWhenAsked)
{
    // With no block given, the stream makes an empty one, and TRUE has the last Release free it.
    IStream* stream = nullptr;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
    HGLOBAL block = nullptr;
    ASSERT_EQ(GetHGlobalFromStream(stream, &block), S_OK);
    EXPECT_EQ(GlobalSize(block), 0u);

    void* same = nullptr;
    EXPECT_EQ(stream->QueryInterface(IID_IUnknown, &same), S_OK);
    EXPECT_EQ(same, static_cast<void*>(stream));
    void* other = &same;
    EXPECT_EQ(stream->QueryInterface(IID_IOleObject, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    // The successful QueryInterface added a reference and the failed one did not, so the count
    // goes from 2 to 1 to 0.
    EXPECT_EQ(stream->Release(), 1u);
    EXPECT_EQ(stream->Release(), 0u);
    EXPECT_EQ(GlobalFlags(block), static_cast<UINT>(GMEM_INVALID_HANDLE));

    HGLOBAL dead = GlobalAlloc(GMEM_MOVEABLE, 1);
    GlobalFree(dead);
    // stream still holds the released pointer, so the null check below shows that the failed call
    // cleared it.
    EXPECT_EQ(CreateStreamOnHGlobal(dead, FALSE, &stream), E_INVALIDARG);
    EXPECT_EQ(stream, nullptr);
}

TEST(StgMedium, ReleaseFreesTheBlockOrHandsItToItsOwner)
{
    STGMEDIUM medium{TYMED_HGLOBAL, GlobalAlloc(GMEM_MOVEABLE, 3), nullptr};
    HGLOBAL block = medium.hGlobal;
    ReleaseStgMedium(&medium);
    EXPECT_EQ(GlobalFlags(block), static_cast<UINT>(GMEM_INVALID_HANDLE));
    EXPECT_EQ(medium.hGlobal, nullptr);

    IStream* owner = nullptr;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &owner), S_OK);
    // The second reference is the medium's. ReleaseStgMedium gives back that one and leaves the
    // block alone, so the test's own Release reaches 0 and the block is still there to free.
    owner->AddRef();
    HGLOBAL kept = GlobalAlloc(GMEM_MOVEABLE, 3);
    STGMEDIUM borrowed{TYMED_HGLOBAL, kept, owner};
    ReleaseStgMedium(&borrowed);
    EXPECT_EQ(GlobalSize(kept), 3u);
    EXPECT_EQ(owner->Release(), 0u);
    GlobalFree(kept);
}
