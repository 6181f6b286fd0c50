#pragma once

#include "platform/core/GlobalMemory.h"
#include "platform/core/MemFile.h"

// A memory file kept in a global memory block, for the clipboard: the file is written, its
// block detached and handed over (SetClipboardData takes it), or a received block is read
// through it (SetHandle, then Detach so that its holder keeps it).
class CSharedFile : public CMemFile
{
    DECLARE_DYNAMIC(CSharedFile)
public:
    // nAllocFlags: the global-memory flags of the block (GMEM_DDESHARE | GMEM_MOVEABLE).
    explicit CSharedFile(UINT nAllocFlags = GMEM_DDESHARE | GMEM_MOVEABLE,
                         UINT nGrowBytes = 4096);
    ~CSharedFile() override;

    // The file's contents as an unlocked block of exactly GetLength() bytes that the caller
    // owns; the file is empty afterwards. NULL when the file never held any memory.
    HGLOBAL Detach();
    // Makes the block the file's contents: the file owns it (Close frees it) until Detach,
    // which hands back the same handle. With bAllowGrow FALSE the file cannot grow past the
    // block's size. A handle that does not lock leaves the file empty.
    void SetHandle(HGLOBAL hGlobalMemory, BOOL bAllowGrow = TRUE);

    void Close() override;

    UINT m_nAllocFlags;

protected:
    BYTE* Alloc(SIZE_T nBytes) override;
    BYTE* Realloc(BYTE* lpMem, SIZE_T nBytes) override;
    void Free(BYTE* lpMem) override;

    HGLOBAL m_hGlobalMemory = nullptr;    // the block behind m_lpBuffer, locked once
};
