#pragma once

#include "grid/formula/GXEngineTypes.h"
#include "platform/core/Object.h"

#include <vector>

struct GX_ARG_FRAME;

constexpr int GX_MAX_EVAL_NESTING = 256;

// The evaluator's state, one per process; saved and restored around every evaluation.
class GX_EVAL_STATE : public CObject
{
    DECLARE_DYNAMIC(GX_EVAL_STATE)
public:
    int m_hSheet = 0;
    const char* m_pszFunction = nullptr;
    char* m_pWorkArea = nullptr;
    int m_nRow = 0;
    int m_nCol = 0;
    int m_nErrorCode = 0;
    const char* m_pszErrorContext = nullptr;
    GX_ARG_FRAME* m_pFrame = nullptr;
    std::vector<void*> m_temporaries;       // any number, not only eight
    int m_nErrorMode = 0;
    int m_nDepth = 0;                       // nested evaluations running
};

GX_EVAL_STATE* GetEvalState();
void ReleaseEvalState();

// A value returned by EvaluateCellFormula, EvaluateExpressionText or (outside an evaluation)
// GetEngineCellValue owns its text; free it with this.
void FreeEvalValue(GX_EVAL_VALUE& value);

GX_EVAL_VALUE EvaluateCellFormula(int hSheet, int row, int col, const GX_NODE* nodes, int root);
GX_EVAL_VALUE EvaluateNode(const GX_NODE* nodes, int index, BOOL bTemporary);
// In error mode 255 ends the current evaluation; otherwise records and returns.
void EngineRaiseError(int code, const char* context);
BOOL DereferenceValue(GX_EVAL_VALUE& value);
double ValueToNumber(GX_EVAL_VALUE& value);
std::int32_t ValueToInteger(GX_EVAL_VALUE& value);
GX_EVAL_VALUE EvalResultToCellValue(int hSheet, const GX_EVAL_VALUE& value);
void ComputeEngineCell(int hSheet, GX_ENGINE_CELL* cell);
BOOL CheckCellConstraint(int hSheet, GX_ENGINE_CELL* cell);
// No signal handler: non-finite arithmetic results raise 86 where they arise.
void InstallFloatingPointHandler();
BOOL EvaluateExpressionText(int hSheet, const char* text, int row, int col, GX_EVAL_VALUE* value);
GX_ENGINE_CELL* GetEngineCellValue(int hSheet, int row, int col, GX_EVAL_VALUE* value);

// A temporary block of the running evaluation, freed when it ends.
void* AllocEvalTemporary(std::size_t size);
char* DupEvalText(const char* text);
// The evaluation's 512-byte text work area, made on first use.
char* GetEvalWorkArea();
