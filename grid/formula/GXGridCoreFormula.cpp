/*
 * Converts between grid ranges and the engine's reference text, and builds the text shown for an
 * engine cell. Rows carry over unchanged while columns shift by one, so the formatter and the
 * parser must apply opposite shifts. Cell text passes through one string in the engine state,
 * which each call overwrites. GetFormulaSheet yields null unless the grid's data object really is
 * a formula sheet.
 */
#include "grid/formula/GXGridCoreFormula.h"

#include "grid/engine/GXControlFactory.h"
#include "grid/engine/GXDrawingAndFormatting.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXStyle.h"
#include "grid/formula/GXEngineCells.h"
#include "grid/formula/GXEngineState.h"
#include "grid/formula/GXFormulaSheet.h"
#include "grid/formula/GXGridRangeNameImp.h"

#include <algorithm>
#include <cstring>

CGXFormulaSheet* CGXGridCore::GetFormulaSheet()
{
    CGXGridParam* param = GetParam();
    CGXData* data = param != nullptr ? param->GetData() : nullptr;
    return data != nullptr && data->IsKindOf(RUNTIME_CLASS(CGXFormulaSheet))
               ? static_cast<CGXFormulaSheet*>(data)
               : nullptr;
}

void FormatRangeText(const CGXRange& range, LPTSTR pszBuffer, int nLength, BOOL bNoSingle)
{
    // With no room there is not even space for the terminator (length - 1 would be -1).
    if (pszBuffer == nullptr || nLength == 0 || nLength < -1)
        return;
    auto row = [](ROWCOL r) { return static_cast<int>(std::clamp<ROWCOL>(r, 1, GX_ENGINE_MAX_ROW)); };
    auto col = [](ROWCOL c) {
        // Clamping comes before the subtraction, so grid column 0 becomes 1 and then engine column
        // 0, not -1; grid column 3 becomes 2.
        return static_cast<int>(std::clamp<ROWCOL>(c, 1, GX_ENGINE_MAX_COL + 1) - 1);
    };
    GX_ENGINE_RANGE r;
    if (range.top == range.bottom && range.left == range.right && !bNoSingle)
        r = MakeEngineCell(row(range.top), col(range.left));
    else
        r = MakeEngineRange(row(range.top), col(range.left), row(range.bottom), col(range.right));
    const char* text = FormatCellReference(r);
    std::size_t count = std::strlen(text);
    // nLength includes the terminator: with 3, "B3..C4" is cut to "B3". With -1 the caller must
    // have room for the whole text.
    if (nLength != -1)
        count = std::min(count, static_cast<std::size_t>(nLength - 1));
    std::memcpy(pszBuffer, text, count);
    pszBuffer[count] = '\0';
}

BOOL ParseRangeText(LPCTSTR pszText, CGXRange& range)
{
    GX_ENGINE_RANGE r;
    if (pszText == nullptr || !ParseCellReference(pszText, r))
        return FALSE;
    range.SetCellRange(static_cast<ROWCOL>(RangeRow1(r)), static_cast<ROWCOL>(RangeCol1(r)) + 1,
                       static_cast<ROWCOL>(RangeRow2(r)), static_cast<ROWCOL>(RangeCol2(r)) + 1);
    return TRUE;
}

const char* FormatEngineCellValue(int hSheet, GX_ENGINE_CELL* pCell)
{
    GX_ENGINE_STATE* state = GetEngineState();
    // Emptied first, so that a missing sheet or cell gives an empty string and not the text of the
    // previous call.
    state->m_strFormattedValue.Empty();
    CGXFormulaSheet* sheet = GetEngineSheet(hSheet)->pFormulaSheet;
    if (sheet == nullptr || pCell == nullptr)
        return state->m_strFormattedValue;
    sheet->GetValueText(pCell, state->m_strFormattedValue);
    if (ValueKind(pCell) == GX_VALUE_NUMBER && pCell->pStyle != nullptr &&
        pCell->pStyle->GetIncludeFormat()) {
        // The state's string is the input of the formatting call, so the result is collected
        // separately and assigned afterwards.
        CString out;
        GetDrawingAndFormatting()->FormatValue(out, *pCell->pStyle, state->m_strFormattedValue,
                                               CGXStyle::valueNumber);
        state->m_strFormattedValue = out;
    }
    return state->m_strFormattedValue;
}

void GXRegisterFormulaEngine()
{
    GXRegisterGridFeatureMaker("RangeName", &InstallGridRangeNameImp);
    GXRegisterReleaseHook("FormulaEngine", &ReleaseFormulaEngine);
}
