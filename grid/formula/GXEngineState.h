#pragma once

#include "grid/formula/GXEngineMemObjState.h"
#include "grid/formula/GXEngineTypes.h"
#include "platform/core/Object.h"
#include "platform/core/PtrArray.h"
#include "platform/core/String.h"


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
// The state when it exists, else nullptr (nothing is made).
GX_ENGINE_STATE* PeekEngineState();

// Frees the process-wide states: sheets and the function object first, the registry last.
// The next use starts afresh.
void ReleaseFormulaEngine();
