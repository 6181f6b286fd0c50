#pragma once

#include "grid/formula/GXEngineTypes.h"

// Holds one compiled formula that a formula sheet compiles and evaluates for a caller
// (CGXFormulaSheet::CompileFormula, EvaluateFormula). Owns the record and its contents.
class CGXFormula
{
public:
    CGXFormula();
    virtual ~CGXFormula();
    CGXFormula(const CGXFormula&) = delete;
    CGXFormula& operator=(const CGXFormula&) = delete;

    GX_COMPILED_FORMULA* m_pFormula;
};
