#include "grid/formula/GXEngineState.h"

#include "grid/formula/GXEngineCells.h"
#include "grid/formula/GXFormulaEval.h"
#include "grid/formula/GXFormulaScanner.h"
#include "grid/formula/GXWorksheetFunctions.h"
#include "platform/core/Exception.h"

#include <cstdlib>
#include <cstring>
#include <new>

IMPLEMENT_DYNAMIC(GX_ENGINE_STATE, CObject)
IMPLEMENT_DYNAMIC(GX_ENGINE_MEMOBJ_STATE, CObject)

namespace {

GX_ENGINE_STATE* g_engineState = nullptr;
GX_ENGINE_MEMOBJ_STATE* g_memState = nullptr;

} // namespace

GX_ENGINE_STATE::GX_ENGINE_STATE() = default;

GX_ENGINE_STATE::~GX_ENGINE_STATE()
{
    delete m_pFunctions;
}

void GX_ENGINE_STATE::SetWorksheetFunctions(CGXWorksheetFunctions* pFunctions)
{
    if (m_pFunctions != pFunctions)
        delete m_pFunctions;
    m_pFunctions = pFunctions;
}

GX_ENGINE_STATE* GetEngineState()
{
    if (g_engineState == nullptr)
        g_engineState = new GX_ENGINE_STATE;
    return g_engineState;
}

GX_ENGINE_MEMOBJ_STATE::~GX_ENGINE_MEMOBJ_STATE()
{
    for (void* p : m_blocks)
        std::free(p);
}

GX_ENGINE_MEMOBJ_STATE* GetEngineMemState()
{
    if (g_memState == nullptr)
        g_memState = new GX_ENGINE_MEMOBJ_STATE;
    return g_memState;
}

std::size_t GetEngineAllocationCount()
{
    return g_memState == nullptr ? 0 : g_memState->m_blocks.size();
}

void* EngineAlloc(std::size_t size)
{
    GX_ENGINE_MEMOBJ_STATE* state = GetEngineMemState();
    void* p = std::calloc(1, size == 0 ? 1 : size);
    if (p == nullptr)
        AfxThrowMemoryException();
    try {
        state->m_blocks.insert(p);
    } catch (const std::bad_alloc&) {
        std::free(p);
        AfxThrowMemoryException();
    }
    return p;
}

void EngineFree(void* p)
{
    if (p == nullptr)
        return;
    // A block the registry does not know was never ours (or is freed twice): leave it.
    if (g_memState == nullptr || g_memState->m_blocks.erase(p) == 0) {
        ASSERT(FALSE);
        return;
    }
    std::free(p);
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
    return EngineStrDupN(text, text == nullptr ? 0 : std::strlen(text));
}

void ReleaseFormulaEngine()
{
    if (g_engineState != nullptr) {
        for (INT_PTR i = 0; i < g_engineState->m_sheets.GetSize(); ++i)
            if (g_engineState->m_sheets[i] != nullptr)
                DestroyEngineSheet(static_cast<int>(i + 1));
        g_engineState->SetWorksheetFunctions(nullptr);
        delete g_engineState;
        g_engineState = nullptr;
    }
    ReleaseParseState();
    ReleaseEvalState();
    delete g_memState;
    g_memState = nullptr;
}
