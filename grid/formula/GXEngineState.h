#pragma once

#include "grid/formula/GXEngineTypes.h"
#include "platform/core/Object.h"
#include "platform/core/PtrArray.h"
#include "platform/core/String.h"

#include <cstddef>

class CGXWorksheetFunctions;

// The process-wide engine state: last compile or evaluation outcome, error reports, the shared
// text buffer, the sheet table and the worksheet-function object.
class GX_ENGINE_STATE : public CObject
{
    DECLARE_DYNAMIC(GX_ENGINE_STATE)
public:
    GX_ENGINE_STATE();
    ~GX_ENGINE_STATE() override;

    // Deletes the registered object, if any, and takes ownership of the new one.
    void SetWorksheetFunctions(CGXWorksheetFunctions* pFunctions);

    int m_bFailed = 0;
    int m_nErrorCode = 0;
    int m_nErrorPos = 0;

    BOOL m_bReportSuppressed = FALSE;
    BOOL m_bReported = FALSE;
    int m_nReportedCode = 0;
    void* m_pReportContext = nullptr;

    char m_szText[64] = {};                 // column letters, cell names, reference texts
    CString m_strFormattedValue;
    CPtrArray m_sheets;
    CGXWorksheetFunctions* m_pFunctions = nullptr;
};

GX_ENGINE_STATE* GetEngineState();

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

// Frees the process-wide states: sheets and the function object first, the registry last.
// The next use starts afresh.
void ReleaseFormulaEngine();
