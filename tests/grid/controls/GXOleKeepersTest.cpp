#include "grid/controls/GXGenericViewerImpl.h"
#include "grid/controls/GXHandleManager.h"
#include "grid/controls/GXInterfaceManager.h"
#include "grid/controls/GXOleStream.h"
#include "grid/controls/GXViewerManager.h"
#include "platform/core/ComCalls.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

namespace {

// An interface that only counts: the keeper's releases show in its count.
class CCountingUnknown : public IUnknown
{
public:
    // Refuses each id, so the keeper has to file the pointer under the id given to Set.
    HRESULT QueryInterface(REFIID, void** ppv) override
    {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_nRef; }
    ULONG Release() override { return --m_nRef; }
    // Starts at the one reference that Set takes over. Release deletes nothing at zero, so the
    // objects can live on the stack and be read afterwards.
    ULONG m_nRef = 1;
};

BOOL IsLive(HGLOBAL block)
{
    return GlobalFlags(block) != GMEM_INVALID_HANDLE;
}

} // namespace

TEST(GXInterfaceManager, KeepsOneReferencePerIdAndReleasesWhatItDrops)
{
    CCountingUnknown first;
    CCountingUnknown second;
    CCountingUnknown kept;
    {
        CGXInterfaceManager<IUnknown> keeper;
        keeper.Set(&first, IID_IStorage);
        EXPECT_EQ(keeper.Get(IID_IStorage), &first);
        EXPECT_EQ(first.m_nRef, 1u);    // Get hands out no reference
        // An occupied id: the old interface is released.
        keeper.Set(&second, IID_IStorage);
        EXPECT_EQ(first.m_nRef, 0u);
        EXPECT_EQ(keeper.Get(IID_IStorage), &second);
        EXPECT_EQ(keeper.Get(IID_IOleObject), nullptr);

        keeper.Set(&kept, IID_IOleObject);
        // FALSE forgets the interface without releasing it, so the reference is the test's again
        // and can be set a second time below.
        keeper.Remove(IID_IOleObject, FALSE);
        EXPECT_EQ(kept.m_nRef, 1u);
        EXPECT_EQ(keeper.Get(IID_IOleObject), nullptr);
        keeper.Set(&kept, IID_IOleObject);
        keeper.Remove(IID_IOleObject, TRUE);
        EXPECT_EQ(kept.m_nRef, 0u);
    }
    // What it still held goes with it.
    EXPECT_EQ(second.m_nRef, 0u);
}

TEST(GXHandleManager, GuardLeftByAnExceptionFreesItsBlocksButNotOnesHandedOn)
{
    HGLOBAL a = GlobalAlloc(GMEM_MOVEABLE, 4);
    HGLOBAL b = GlobalAlloc(GMEM_MOVEABLE, 4);
    HGLOBAL handedOn = GlobalAlloc(GMEM_MOVEABLE, 4);
    HGLOBAL freedEarly = GlobalAlloc(GMEM_MOVEABLE, 4);
    try {
        // Local to the try block: unwinding destroys the guard before the checks that follow the
        // handler.
        CGXHandleManager<HGLOBAL> guard;
        guard.Add(a);
        guard.Add(b);
        guard.Add(handedOn);
        guard.Add(freedEarly);
        guard.Remove(handedOn, FALSE);
        guard.Remove(freedEarly, TRUE);
        EXPECT_FALSE(IsLive(freedEarly));
        EXPECT_EQ(guard.GetCount(), 2);
        throw std::runtime_error("failed half-way");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(IsLive(a));
    EXPECT_FALSE(IsLive(b));
    EXPECT_TRUE(IsLive(handedOn));
    // Removed with FALSE, this block is no longer the guard's to free.
    GlobalFree(handedOn);
}

TEST(GXViewerManager, OneGenericViewerPerKey)
{
    CGXViewerManager manager;
    CGXOleViewer* minusOne = manager.GetViewer(static_cast<DWORD>(-1));
    ASSERT_NE(minusOne, nullptr);
    EXPECT_NE(dynamic_cast<CGXGenericViewerImpl*>(minusOne), nullptr);
    EXPECT_EQ(manager.GetViewer(static_cast<DWORD>(-1)), minusOne);
    CGXOleViewer* seven = manager.GetViewer(7);
    EXPECT_NE(seven, minusOne);
    EXPECT_EQ(manager.GetNode(7), seven);
    EXPECT_EQ(manager.GetCount(), 2);
    EXPECT_NE(manager.GetData(), nullptr);
}

// The adapter reads the object's bytes and no more: a request beyond what is left of its
// budget gets nothing, however many bytes the stream still has.
TEST(GXOleStream, GetStaysWithinItsBudgetAndPutCountsWhatItWrote)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 8);
    std::memcpy(GlobalLock(block), "abcdefgh", 8);
    GlobalUnlock(block);
    IStream* stream = nullptr;
    // TRUE ties the block to the stream, so the last Release frees it and the test must not.
    ASSERT_EQ(CreateStreamOnHGlobal(block, TRUE, &stream), S_OK);
    CGXOleStream* ole = CGXOleStream::Create(stream, 5);
    stream->Release();    // the adapter holds its own reference
    ASSERT_NE(ole, nullptr);

    char buffer[8] = {};
    EXPECT_EQ(ole->lpstbl->Get(ole, buffer, 3), 3u);
    EXPECT_EQ(std::string(buffer, 3), "abc");
    EXPECT_EQ(ole->GetBudget(), 2u);
    // 5 - 3 leaves 2, and a request for 3 is refused whole rather than cut to 2. The next read
    // still yields "de", so the refusal did not move the stream.
    EXPECT_EQ(ole->lpstbl->Get(ole, buffer, 3), 0u);
    EXPECT_EQ(ole->GetBudget(), 2u);
    EXPECT_EQ(ole->lpstbl->Get(ole, buffer, 2), 2u);
    EXPECT_EQ(std::string(buffer, 2), "de");
    EXPECT_EQ(ole->lpstbl->Get(ole, nullptr, 0), 0u);

    // The read budget is 0 by now, yet Put succeeds: writing is not charged to it.
    EXPECT_EQ(ole->lpstbl->Put(ole, "XY", 2), 2u);
    EXPECT_EQ(ole->lpstbl->Put(ole, nullptr, 2), 0u);
    EXPECT_EQ(ole->GetWritten(), 2u);
    // Freeing releases the last reference: the stream frees its block (ASan sees the rest).
    CGXOleStream::Free(ole);
    EXPECT_FALSE(IsLive(block));

    // Without a stream there is still an adapter to free, whose Get and Put transfer nothing.
    CGXOleStream* none = CGXOleStream::Create(nullptr, 10);
    EXPECT_EQ(none->lpstbl->Get(none, buffer, 1), 0u);
    EXPECT_EQ(none->lpstbl->Put(none, "a", 1), 0u);
    CGXOleStream::Free(none);
}
