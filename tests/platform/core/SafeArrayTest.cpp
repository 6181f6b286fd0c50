/*
 * Checks byte arrays held in variants, from the bare SAFEARRAY calls up to copying, comparing,
 * clearing and archiving. ByteVector builds the variants and BytesOf reads them back under a lock.
 * Store turns a variant into archive bytes, and Load feeds such bytes to a new archive, so the
 * stored form can be checked or damaged in between. Load can also read from a file without a
 * length, which must give the same results.
 */
#include "platform/core/Archive.h"
#include "platform/core/ArchiveException.h"
#include "platform/core/MemFile.h"
#include "platform/core/OleVariant.h"
#include "platform/core/SafeArray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A variant holding a fresh byte vector with `bytes`.
COleVariant ByteVector(const Bytes& bytes, LONG lowerBound = 0)
{
    COleVariant var;
    var.parray = SafeArrayCreateVector(VT_UI1, lowerBound, static_cast<ULONG>(bytes.size()));
    EXPECT_NE(var.parray, nullptr);
    // The type is set by hand, since only the array was created; it must match the element type
    // given to SafeArrayCreateVector.
    var.vt = VT_ARRAY | VT_UI1;
    // The data pointer of an empty vector may be null, which memcpy does not allow even for zero
    // bytes.
    if (!bytes.empty())
        std::memcpy(var.parray->pvData, bytes.data(), bytes.size());
    return var;
}

Bytes BytesOf(const VARIANT& var)
{
    EXPECT_EQ(var.vt, VT_ARRAY | VT_UI1);
    void* data = nullptr;
    EXPECT_EQ(SafeArrayAccessData(var.parray, &data), S_OK);
    const auto* begin = static_cast<const std::uint8_t*>(data);
    Bytes bytes(begin, begin + var.parray->rgsabound[0].cElements);
    // The lock must be given back, or the variant could not clear its array later.
    EXPECT_EQ(SafeArrayUnaccessData(var.parray), S_OK);
    return bytes;
}

Bytes Store(const COleVariant& var)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << var;
        // Closing flushes the archive's buffer into the file; the length taken below would
        // otherwise miss bytes.
        ar.Close();
    }
    Bytes bytes(static_cast<std::size_t>(file.GetLength()));
    // Storing left the position at the end, where a read would return nothing.
    file.SeekToBegin();
    EXPECT_EQ(file.Read(bytes.data(), static_cast<UINT>(bytes.size())), bytes.size());
    return bytes;
}

// A file that cannot tell its length, as a pipe would be.
class CLengthlessFile : public CMemFile
{
public:
    using CMemFile::CMemFile;
    // Loading cannot compare a count with the bytes left here; it has to notice the shortage while
    // reading.
    ULONGLONG GetLength() const override { AfxThrowNotSupportedException(); }
};

// The cause of the archive exception that loading throws, or -1 when it loads into `var`.
int Load(const Bytes& bytes, COleVariant& var, bool lengthless)
{
    // CMemFile takes a writable buffer, so the files attach to a copy that outlives the archive.
    // Both share it, but only one is read per call.
    Bytes copy = bytes;
    CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
    CLengthlessFile stream(copy.data(), static_cast<UINT>(copy.size()));
    try {
        CArchive ar(lengthless ? static_cast<CFile*>(&stream) : &file, CArchive::load);
        ar >> var;
        ar.Close();
    } catch (CArchiveException* e) {
        // The cause is taken first because Delete frees the exception. Other exception types are
        // not caught and fail the calling test.
        const int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

TEST(SafeArray, VectorBoundsAndLocks)
{
    SAFEARRAY* psa = SafeArrayCreateVector(VT_UI1, 5, 3);
    ASSERT_NE(psa, nullptr);
    LONG lower = 0;
    LONG upper = 0;
    EXPECT_EQ(SafeArrayGetLBound(psa, 1, &lower), S_OK);
    EXPECT_EQ(SafeArrayGetUBound(psa, 1, &upper), S_OK);
    EXPECT_EQ(lower, 5);
    // The upper bound is inclusive: 5 + 3 - 1 = 7. Dimensions count from 1, so asking a vector for
    // dimension 2 is a bad index.
    EXPECT_EQ(upper, 7);
    EXPECT_EQ(SafeArrayGetUBound(psa, 2, &upper), DISP_E_BADINDEX);

    void* data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(psa, &data), S_OK);
    EXPECT_EQ(Bytes(static_cast<BYTE*>(data), static_cast<BYTE*>(data) + 3), (Bytes{0, 0, 0}));
    // The refused destroy leaves the array usable, so the unlock that follows still works. One
    // more unlock has no lock to match and fails.
    EXPECT_EQ(SafeArrayDestroy(psa), DISP_E_ARRAYISLOCKED);
    EXPECT_EQ(SafeArrayUnaccessData(psa), S_OK);
    EXPECT_EQ(SafeArrayUnaccessData(psa), E_UNEXPECTED);
    EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
}

TEST(SafeArray, RefusesWhatItCannotHold)
{
    EXPECT_EQ(SafeArrayCreateVector(VT_I4, 0, 4), nullptr);
    // The last index would pass LONG's range.
    EXPECT_EQ(SafeArrayCreateVector(VT_UI1, 0x7FFFFFFF, 2), nullptr);

    SAFEARRAY* empty = SafeArrayCreateVector(VT_UI1, 0, 0);
    ASSERT_NE(empty, nullptr);
    LONG upper = 0;
    EXPECT_EQ(SafeArrayGetUBound(empty, 1, &upper), S_OK);
    // With no elements the upper bound lies one below the lower: 0 + 0 - 1 = -1.
    EXPECT_EQ(upper, -1);
    EXPECT_EQ(SafeArrayDestroy(empty), S_OK);
}

TEST(ByteVectorVariant, CopyOwnsItsBytes)
{
    COleVariant source = ByteVector({1, 2, 3});
    COleVariant copy(source);
    ASSERT_NE(copy.parray, source.parray);
    // Writing through the source shows that the copy has bytes of its own, not merely another
    // pointer.
    static_cast<BYTE*>(source.parray->pvData)[0] = 9;
    EXPECT_EQ(BytesOf(copy), (Bytes{1, 2, 3}));
    EXPECT_TRUE(copy != source);

    // Copying a variant onto itself keeps its array.
    SAFEARRAY* held = source.parray;
    EXPECT_EQ(VariantCopy(&source, &source), S_OK);
    EXPECT_EQ(source.parray, held);

    copy = COleVariant(LONG{7});
    EXPECT_EQ(copy.vt, VT_I4);
}

TEST(ByteVectorVariant, ClearRefusedWhileLocked)
{
    COleVariant var = ByteVector({4, 5});
    void* data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(var.parray, &data), S_OK);
    // A refused clear must leave type and array in place, so that the owner can unlock and try
    // again.
    EXPECT_EQ(VariantClear(&var), DISP_E_ARRAYISLOCKED);
    EXPECT_EQ(var.vt, VT_ARRAY | VT_UI1);
    EXPECT_EQ(SafeArrayUnaccessData(var.parray), S_OK);
    EXPECT_EQ(VariantClear(&var), S_OK);
    EXPECT_EQ(var.vt, VT_EMPTY);
}

TEST(ByteVectorVariant, Equality)
{
    EXPECT_TRUE(ByteVector({1, 2}) == ByteVector({1, 2}));
    EXPECT_FALSE(ByteVector({1, 2}) == ByteVector({1, 3}));
    // Lengths count, even when the extra byte is zero, and so does the lower bound in the case
    // below.
    EXPECT_FALSE(ByteVector({1, 2}) == ByteVector({1, 2, 0}));
    EXPECT_FALSE(ByteVector({1, 2}) == ByteVector({1, 2}, 1));
}

TEST(ByteVectorVariant, ArchiveForm)
{
    const Bytes stored = Store(ByteVector({0xAB, 0xCD, 0xEF}, 4));
    // The type comes first, low byte first: 0x2011 is VT_ARRAY (0x2000) with VT_UI1 (0x11). A
    // four-byte count of 3 and the bytes follow. The lower bound 4 is not stored, so the array
    // loads with bound 0.
    EXPECT_EQ(stored, (Bytes{0x11, 0x20, 3, 0, 0, 0, 0xAB, 0xCD, 0xEF}));
    for (const bool lengthless : {false, true}) {
        COleVariant loaded;
        EXPECT_EQ(Load(stored, loaded, lengthless), -1);
        EXPECT_EQ(BytesOf(loaded), (Bytes{0xAB, 0xCD, 0xEF}));
        EXPECT_EQ(loaded.parray->rgsabound[0].lLbound, 0);
    }
    COleVariant empty;
    EXPECT_EQ(Load(Store(ByteVector({})), empty, false), -1);
    EXPECT_EQ(BytesOf(empty), Bytes{});
}

TEST(ByteVectorVariant, CountBeyondTheArchiveFails)
{
    struct Case
    {
        Bytes bytes;
        bool lengthless;
    };
    // The first pair claims 4 bytes and has 3; the second claims 0xFFFFFFFF and has 1. Each runs
    // with and without a known length, and both ways must end as endOfFile.
    const Case cases[] = {
        {{0x11, 0x20, 4, 0, 0, 0, 1, 2, 3}, false},
        {{0x11, 0x20, 4, 0, 0, 0, 1, 2, 3}, true},
        {{0x11, 0x20, 0xFF, 0xFF, 0xFF, 0xFF, 1}, false},
        {{0x11, 0x20, 0xFF, 0xFF, 0xFF, 0xFF, 1}, true},
    };
    for (const Case& c : cases) {
        COleVariant var(LONG{5});
        EXPECT_EQ(Load(c.bytes, var, c.lengthless), CArchiveException::endOfFile)
            << "lengthless " << c.lengthless;
        // The variant keeps what it held.
        EXPECT_EQ(var.vt, VT_I4);
    }
}

} // namespace
