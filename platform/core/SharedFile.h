#pragma once

#include "platform/core/MemFile.h"

using HGLOBAL = HANDLE;

// A memory file whose contents can be handed over as a memory block, for the clipboard: the
// file is written, its block detached and given away, or a received block is read through it.
// TODO(Platform UI layer, part 1): global memory blocks replace the stand-in block behind
// HGLOBAL; until then a handle is a heap block that only this class makes and reads.
class CSharedFile : public CMemFile
{
    DECLARE_DYNAMIC(CSharedFile)
public:
    // nAllocFlags: the global-memory flags of the block (GMEM_DDESHARE | GMEM_MOVEABLE).
    explicit CSharedFile(UINT nAllocFlags = 0x2002, UINT nGrowBytes = 4096);
    ~CSharedFile() override;

    // The file's contents as a block the caller owns; the file is empty afterwards.
    HGLOBAL Detach();
    // Makes the block the file's contents (the file owns it until Detach, which hands back
    // the same handle); with bAllowGrow FALSE the file cannot grow past the block's size.
    void SetHandle(HGLOBAL hGlobalMemory, BOOL bAllowGrow = TRUE);

    // Stand-ins for the block functions of the TODO above.
    static SIZE_T HandleSize(HGLOBAL hGlobalMemory);
    static const BYTE* HandleData(HGLOBAL hGlobalMemory);
    static void FreeHandle(HGLOBAL hGlobalMemory);

    void Close() override;

    UINT m_nAllocFlags;

private:
    HGLOBAL m_hGlobalMemory = nullptr;    // the block given to SetHandle, handed back by Detach
};
