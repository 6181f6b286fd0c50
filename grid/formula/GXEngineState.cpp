/*
 * Holds the one engine state of the process, which GetEngineState makes on first use and
 * ReleaseFormulaEngine tears down together with its sheets and function object.
 */
#include "grid/formula/GXEngineState.h"

#include "grid/formula/GXEngineCells.h"
#include "grid/formula/GXFormulaEval.h"
#include "grid/formula/GXFormulaScanner.h"
#include "grid/formula/GXWorksheetFunctions.h"
#include "platform/core/Exception.h"


IMPLEMENT_DYNAMIC(GX_ENGINE_STATE, CObject)

namespace {

GX_ENGINE_STATE* g_engineState = nullptr;

} // namespace

GX_ENGINE_STATE::GX_ENGINE_STATE() = default;

GX_ENGINE_STATE::~GX_ENGINE_STATE()
{
    delete m_pFunctions;
}

void GX_ENGINE_STATE::SetWorksheetFunctions(CGXWorksheetFunctions* pFunctions)
{
    // Registering the same object again must not delete it, or m_pFunctions would point to freed
    // memory.
    if (m_pFunctions != pFunctions)
        delete m_pFunctions;
    m_pFunctions = pFunctions;
}

GX_ENGINE_STATE* PeekEngineState()
{
    return g_engineState;
}

GX_ENGINE_STATE* GetEngineState()
{
    if (g_engineState == nullptr)
        g_engineState = new GX_ENGINE_STATE;
    return g_engineState;
}

void ReleaseFormulaEngine()
{
    if (g_engineState != nullptr) {
        // Sheet handles count from 1, so slot 0 is destroyed as sheet 1; empty slots are skipped.
        for (INT_PTR i = 0; i < g_engineState->m_sheets.GetSize(); ++i)
            if (g_engineState->m_sheets[i] != nullptr)
                DestroyEngineSheet(static_cast<int>(i + 1));
        g_engineState->SetWorksheetFunctions(nullptr);
        delete g_engineState;
        g_engineState = nullptr;
    }
    ReleaseParseState();
    ReleaseEvalState();
    ReleaseEngineMemState();
}
