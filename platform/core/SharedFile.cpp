#include "platform/core/SharedFile.h"

#include <algorithm>
#include <cstdlib>

IMPLEMENT_DYNAMIC(CSharedFile, CMemFile)

namespace {

// The stand-in memory block: bytes from malloc, as the memory file's own buffers are.
struct SharedBlock
{
    BYTE* data = nullptr;
    SIZE_T size = 0;
};

SharedBlock* BlockOf(HGLOBAL hGlobalMemory)
{
    return static_cast<SharedBlock*>(hGlobalMemory);
}

} // namespace

CSharedFile::CSharedFile(UINT nAllocFlags, UINT nGrowBytes)
    : CMemFile(nGrowBytes), m_nAllocFlags(nAllocFlags)
{
}

CSharedFile::~CSharedFile()
{
    delete BlockOf(m_hGlobalMemory);    // its bytes go with the memory file's buffer
}

void CSharedFile::Close()
{
    CMemFile::Close();
    delete BlockOf(m_hGlobalMemory);
    m_hGlobalMemory = nullptr;
}

HGLOBAL CSharedFile::Detach()
{
    // A block received through SetHandle goes back under its own handle: its holder (the
    // clipboard) still refers to it.
    SharedBlock* block = m_hGlobalMemory != nullptr ? BlockOf(m_hGlobalMemory) : new SharedBlock;
    m_hGlobalMemory = nullptr;
    block->size = m_nFileSize;
    if (m_lpBuffer != nullptr && !m_bAutoDelete) {
        // An attached caller's buffer stays the caller's: the block gets a copy.
        block->data = Alloc(m_nFileSize != 0 ? m_nFileSize : 1);
        if (block->data == nullptr) {
            delete block;
            AfxThrowMemoryException();
        }
        std::copy(m_lpBuffer, m_lpBuffer + m_nFileSize, block->data);
        CMemFile::Detach();
    } else {
        block->data = CMemFile::Detach();
    }
    return block;
}

void CSharedFile::SetHandle(HGLOBAL hGlobalMemory, BOOL bAllowGrow)
{
    ASSERT(m_lpBuffer == nullptr);
    SharedBlock* block = BlockOf(hGlobalMemory);
    ASSERT(block != nullptr);
    m_lpBuffer = block->data;
    m_nBufferSize = block->size;
    m_nFileSize = block->size;
    m_nPosition = 0;
    m_bAutoDelete = TRUE;
    if (!bAllowGrow)
        m_nGrowBytes = 0;
    m_hGlobalMemory = hGlobalMemory;
}

SIZE_T CSharedFile::HandleSize(HGLOBAL hGlobalMemory)
{
    const SharedBlock* block = BlockOf(hGlobalMemory);
    return block != nullptr ? block->size : 0;
}

const BYTE* CSharedFile::HandleData(HGLOBAL hGlobalMemory)
{
    const SharedBlock* block = BlockOf(hGlobalMemory);
    return block != nullptr ? block->data : nullptr;
}

void CSharedFile::FreeHandle(HGLOBAL hGlobalMemory)
{
    SharedBlock* block = BlockOf(hGlobalMemory);
    if (block == nullptr)
        return;
    std::free(block->data);
    delete block;
}
