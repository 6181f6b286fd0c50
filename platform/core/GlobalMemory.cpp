#include "platform/core/GlobalMemory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace {

// Readers of these blocks count in UINT and DWORD (memory files, archives, GlobalSize callers
// that store the size in a DWORD): a larger block could not be read back whole.
constexpr SIZE_T kMaxBlockBytes = 0xFFFFFFFFu;

struct CBlock
{
    BYTE* data = nullptr;    // from calloc/realloc; never NULL, even for a block of 0 bytes
    SIZE_T size = 0;
    UINT flags = 0;
    UINT locks = 0;
};

// The live blocks. Blocks still held when the process ends (the clipboard's) go with the
// registry; it is made on first use, so statics that free blocks later are gone before it.
struct CRegistry
{
    std::mutex mutex;
    std::unordered_map<std::uintptr_t, CBlock> blocks;
    // Handles are never reused, so a freed handle stays dead. Steps of 8 keep them looking
    // like aligned pointers to code that only compares them.
    std::uintptr_t nextHandle = 0x4000000;

    ~CRegistry()
    {
        for (auto& [handle, block] : blocks)
            std::free(block.data);
    }
};

CRegistry& Registry()
{
    static CRegistry registry;
    return registry;
}

std::uintptr_t Key(HGLOBAL hMem)
{
    return reinterpret_cast<std::uintptr_t>(hMem);
}

// The block of a live handle, or NULL with ERROR_INVALID_HANDLE. Called under the mutex.
CBlock* Find(HGLOBAL hMem)
{
    const auto it = Registry().blocks.find(Key(hMem));
    if (it == Registry().blocks.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return &it->second;
}

} // namespace

HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes)
{
    if (dwBytes > kMaxBlockBytes) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto* data = static_cast<BYTE*>(std::calloc(std::max<SIZE_T>(dwBytes, 1), 1));
    if (data == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    CRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    const std::uintptr_t handle = registry.nextHandle;
    registry.nextHandle += 8;
    registry.blocks.emplace(handle, CBlock{data, dwBytes, uFlags & ~UINT{GMEM_MODIFY}, 0});
    return reinterpret_cast<HGLOBAL>(handle);
}

HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags)
{
    std::lock_guard lock(Registry().mutex);
    CBlock* block = Find(hMem);
    if (block == nullptr)
        return nullptr;
    if ((uFlags & GMEM_MODIFY) != 0) {
        block->flags = (block->flags & ~UINT{GMEM_MOVEABLE | GMEM_DISCARDABLE}) |
                       (uFlags & (GMEM_MOVEABLE | GMEM_DISCARDABLE));
        return hMem;
    }
    if (dwBytes == block->size)
        return hMem;
    // A locked block's holder may still use its address: it moves only when the caller says
    // it may.
    if (dwBytes > kMaxBlockBytes || (block->locks > 0 && (uFlags & GMEM_MOVEABLE) == 0)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto* data = static_cast<BYTE*>(std::realloc(block->data, std::max<SIZE_T>(dwBytes, 1)));
    if (data == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // Growth is zeroed whatever the flags, so no reader ever sees stale heap bytes.
    if (dwBytes > block->size)
        std::memset(data + block->size, 0, dwBytes - block->size);
    block->data = data;
    block->size = dwBytes;
    return hMem;
}

LPVOID GlobalLock(HGLOBAL hMem)
{
    std::lock_guard lock(Registry().mutex);
    CBlock* block = Find(hMem);
    if (block == nullptr)
        return nullptr;
    ++block->locks;
    return block->data;
}

BOOL GlobalUnlock(HGLOBAL hMem)
{
    std::lock_guard lock(Registry().mutex);
    CBlock* block = Find(hMem);
    if (block == nullptr)
        return FALSE;
    if (block->locks == 0) {
        SetLastError(ERROR_NOT_LOCKED);
        return FALSE;
    }
    if (--block->locks > 0)
        return TRUE;
    SetLastError(NO_ERROR);
    return FALSE;
}

SIZE_T GlobalSize(HGLOBAL hMem)
{
    std::lock_guard lock(Registry().mutex);
    const CBlock* block = Find(hMem);
    return block != nullptr ? block->size : 0;
}

UINT GlobalFlags(HGLOBAL hMem)
{
    std::lock_guard lock(Registry().mutex);
    const CBlock* block = Find(hMem);
    if (block == nullptr)
        return GMEM_INVALID_HANDLE;
    return (block->flags & GMEM_DISCARDABLE) | std::min<UINT>(block->locks, GMEM_LOCKCOUNT);
}

HGLOBAL GlobalFree(HGLOBAL hMem)
{
    if (hMem == nullptr)
        return nullptr;
    BYTE* data = nullptr;
    {
        CRegistry& registry = Registry();
        std::lock_guard lock(registry.mutex);
        const auto it = registry.blocks.find(Key(hMem));
        if (it == registry.blocks.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return hMem;
        }
        data = it->second.data;
        registry.blocks.erase(it);
    }
    std::free(data);
    return nullptr;
}
