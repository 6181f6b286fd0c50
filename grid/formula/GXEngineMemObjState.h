#pragma once

#include "platform/core/Object.h"

#include <cstddef>

// Every block the engine allocates, so that nothing survives the release. Each block carries
// its entry in front of it (a doubly linked list), so entering and removing take constant time
// at any size and need no allocation of their own.
class GX_ENGINE_MEMOBJ_STATE : public CObject
{
    DECLARE_DYNAMIC(GX_ENGINE_MEMOBJ_STATE)
public:
    struct Entry
    {
        Entry* pPrev;
        Entry* pNext;
    };

    ~GX_ENGINE_MEMOBJ_STATE() override;

    Entry m_head{&m_head, &m_head};
    std::size_t m_nCount = 0;
};

GX_ENGINE_MEMOBJ_STATE* GetEngineMemState();
// Number of blocks entered now; 0 when the registry does not exist.
std::size_t GetEngineAllocationCount();

// Zero-filled allocation entered in the registry; raises CMemoryException on exhaustion.
void* EngineAlloc(std::size_t size);
void EngineFree(void* p);
char* EngineStrDup(const char* text);
char* EngineStrDupN(const char* text, std::size_t length);
// Frees whatever is still entered; the next allocation starts a new registry.
void ReleaseEngineMemState();
// For tests of failure paths: after `succeeding` more allocations every engine allocation fails
// with CMemoryException, until this is called with SIZE_MAX (the start state).
void SetEngineAllocationFailure(std::size_t succeeding);
