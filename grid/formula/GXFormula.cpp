#include "grid/formula/GXFormula.h"

#include "grid/formula/GXEngineMemObjState.h"
#include "grid/formula/GXEngineState.h"
#include "grid/formula/GXFormulaParser.h"

CGXFormula::CGXFormula()
    : m_pFormula(static_cast<GX_COMPILED_FORMULA*>(EngineAlloc(sizeof(GX_COMPILED_FORMULA))))
{
    *m_pFormula = GX_COMPILED_FORMULA{};
}

CGXFormula::~CGXFormula()
{
    // After the engine's release the record went with every other engine block.
    if (PeekEngineState() != nullptr)
        FreeCompiledFormula(m_pFormula);
}
