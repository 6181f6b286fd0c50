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

std::mutex g_mutex;
std::unordered_map<std::uintptr_t, CBlock> g_blocks;
// Handles are never reused, so a freed handle stays dead. Steps of 8 keep them looking like
// aligned pointers to code that only compares them.
std::uintptr_t g_nextHandle = 0x4000000;

std::uintptr_t Key(HGLOBAL hMem)
{
    return reinterpret_cast<std::uintptr_t>(hMem);
}

// The block of a live handle, or NULL with ERROR_INVALID_HANDLE. Called under g_mutex.
CBlock* Find(HGLOBAL hMem)
{
    const auto it = g_blocks.find(Key(hMem));
    if (it == g_blocks.end()) {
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
    std::lock_guard lock(g_mutex);
    const std::uintptr_t handle = g_nextHandle;
    g_nextHandle += 8;
    g_blocks.emplace(handle, CBlock{data, dwBytes, uFlags & ~UINT{GMEM_MODIFY}, 0});
    return reinterpret_cast<HGLOBAL>(handle);
}

HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags)
{
    std::lock_guard lock(g_mutex);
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
    std::lock_guard lock(g_mutex);
    CBlock* block = Find(hMem);
    if (block == nullptr)
        return nullptr;
    ++block->locks;
    return block->data;
}

BOOL GlobalUnlock(HGLOBAL hMem)
{
    std::lock_guard lock(g_mutex);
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
    std::lock_guard lock(g_mutex);
    const CBlock* block = Find(hMem);
    return block != nullptr ? block->size : 0;
}

UINT GlobalFlags(HGLOBAL hMem)
{
    std::lock_guard lock(g_mutex);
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
        std::lock_guard lock(g_mutex);
        const auto it = g_blocks.find(Key(hMem));
        if (it == g_blocks.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return hMem;
        }
        data = it->second.data;
        g_blocks.erase(it);
    }
    std::free(data);
    return nullptr;
}
