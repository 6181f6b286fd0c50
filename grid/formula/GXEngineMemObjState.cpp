/*
 * Registers heap blocks in a doubly linked list whose entries sit directly in front of the
 * payloads. EngineAlloc creates the state object on first use, links the new block behind the list
 * head and returns the address after the entry; EngineFree steps back by the same distance to
 * unlink and free it. Deleting the state frees whatever is still linked, so payload pointers are
 * dead after a release.
 */
#include "grid/formula/GXEngineMemObjState.h"

#include "platform/core/Exception.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

IMPLEMENT_DYNAMIC(GX_ENGINE_MEMOBJ_STATE, CObject)

namespace {

GX_ENGINE_MEMOBJ_STATE* g_memState = nullptr;
// SIZE_MAX means no limit; ReleaseEngineMemState leaves this setting as it is.
std::size_t g_succeeding = SIZE_MAX;

} // namespace

namespace {

using Entry = GX_ENGINE_MEMOBJ_STATE::Entry;
// The entry keeps the payload aligned as malloc aligns it.
constexpr std::size_t kEntrySize = (sizeof(Entry) + alignof(std::max_align_t) - 1)
                                 / alignof(std::max_align_t) * alignof(std::max_align_t);

} // namespace

GX_ENGINE_MEMOBJ_STATE::~GX_ENGINE_MEMOBJ_STATE()
{
    Entry* e = m_head.pNext;
    while (e != &m_head) {
        Entry* next = e->pNext;
        std::free(e);
        e = next;
    }
}

GX_ENGINE_MEMOBJ_STATE* GetEngineMemState()
{
    if (g_memState == nullptr)
        g_memState = new GX_ENGINE_MEMOBJ_STATE;
    return g_memState;
}

std::size_t GetEngineAllocationCount()
{
    return g_memState == nullptr ? 0 : g_memState->m_nCount;
}

void* EngineAlloc(std::size_t size)
{
    GX_ENGINE_MEMOBJ_STATE* state = GetEngineMemState();
    if (g_succeeding != SIZE_MAX) {
        if (g_succeeding == 0)
            AfxThrowMemoryException();
        // With a start value of 2, two calls pass and the third throws.
        --g_succeeding;
    }
    // Tested before the sum below, which could otherwise wrap to a small block.
    if (size > SIZE_MAX - kEntrySize)
        AfxThrowMemoryException();
    auto* e = static_cast<Entry*>(std::calloc(1, kEntrySize + (size == 0 ? 1 : size)));
    if (e == nullptr)
        AfxThrowMemoryException();
    e->pPrev = &state->m_head;
    e->pNext = state->m_head.pNext;
    state->m_head.pNext->pPrev = e;
    state->m_head.pNext = e;
    ++state->m_nCount;
    return reinterpret_cast<char*>(e) + kEntrySize;
}

void EngineFree(void* p)
{
    if (p == nullptr)
        return;
    ASSERT(g_memState != nullptr);
    auto* e = reinterpret_cast<Entry*>(static_cast<char*>(p) - kEntrySize);
    ASSERT(e->pPrev->pNext == e && e->pNext->pPrev == e);
    e->pPrev->pNext = e->pNext;
    e->pNext->pPrev = e->pPrev;
    --g_memState->m_nCount;
    std::free(e);
}

char* EngineStrDupN(const char* text, std::size_t length)
{
    char* copy = static_cast<char*>(EngineAlloc(length + 1));
    if (length > 0)
        std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

char* EngineStrDup(const char* text)
{
    // A null text yields an allocated empty string, which the caller must free too.
    return EngineStrDupN(text, text == nullptr ? 0 : std::strlen(text));
}

void SetEngineAllocationFailure(std::size_t succeeding)
{
    g_succeeding = succeeding;
}

void ReleaseEngineMemState()
{
    delete g_memState;
    g_memState = nullptr;
}
