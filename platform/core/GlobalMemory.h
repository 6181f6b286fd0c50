#pragma once

// Global memory blocks: the byte blocks that the clipboard, printer set-up and cached pictures
// hand from one owner to another. A handle is an id in a process-wide registry, never reused,
// so a handle kept after its block was freed is detected instead of reaching freed memory.
// Safe from any thread; the bytes themselves belong to whoever holds the block.

#include "platform/core/LastError.h"
#include "platform/core/Types.h"

using HGLOBAL = HANDLE;

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_NOCOMPACT 0x0010
#define GMEM_NODISCARD 0x0020
#define GMEM_ZEROINIT 0x0040
#define GMEM_MODIFY 0x0080
#define GMEM_DISCARDABLE 0x0100
#define GMEM_SHARE 0x2000
#define GMEM_DDESHARE 0x2000
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)
#define GMEM_LOCKCOUNT 0x00FF
#define GMEM_INVALID_HANDLE 0x8000

// A block of dwBytes bytes, or NULL (ERROR_NOT_ENOUGH_MEMORY). Every block starts zeroed,
// with or without GMEM_ZEROINIT. Deliberate: a GMEM_FIXED block's handle is not its address
// either; it is locked like any other block.
HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes);
// Resizes a block and keeps its handle (growth zeroed with GMEM_ZEROINIT); with GMEM_MODIFY
// only the flags change. A locked block is resized only when uFlags allows it to move
// (GMEM_MOVEABLE). NULL on failure, the block unchanged.
HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags);
// The block's bytes, with its lock count raised; NULL for a dead handle (ERROR_INVALID_HANDLE).
LPVOID GlobalLock(HGLOBAL hMem);
// Lowers the lock count: TRUE while the block stays locked; FALSE with NO_ERROR once it is
// unlocked, with ERROR_NOT_LOCKED when it was not locked.
BOOL GlobalUnlock(HGLOBAL hMem);
// The block's size in bytes; 0 for a dead handle.
SIZE_T GlobalSize(HGLOBAL hMem);
// The lock count in the low byte; GMEM_INVALID_HANDLE for a dead handle.
UINT GlobalFlags(HGLOBAL hMem);
// Frees a block, locked or not: NULL on success, the handle back when it was dead.
HGLOBAL GlobalFree(HGLOBAL hMem);
