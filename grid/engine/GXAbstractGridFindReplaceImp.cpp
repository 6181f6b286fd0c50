/*
 * Holds the process-wide search state and derives its comparison text from the search text and
 * case flag.
 */
#include "grid/engine/GXAbstractGridFindReplaceImp.h"

#include "grid/engine/GXFindText.h"

void GX_FR_STATE::PrepareSearchText()
{
    strFindUpper = bCase ? strFind : GXUpperCaseText(strFind);
}

void GX_FR_STATE::SetReplaceSearch(LPCTSTR pszFind, LPCTSTR pszReplace, BOOL bMatchCase,
                                   BOOL bDown)
{
    strFind = pszFind != nullptr ? pszFind : "";
    strReplace = pszReplace != nullptr ? pszReplace : "";
    bCase = bMatchCase;
    bNext = bDown;
    // Must come last: it reads strFind and bCase as just set.
    PrepareSearchText();
}

GX_FR_STATE& GXGetFindReplaceState()
{
    static GX_FR_STATE state;
    return state;
}

void GXResetFindReplaceState()
{
    // Assigns in place, so references handed out earlier stay valid.
    GXGetFindReplaceState() = GX_FR_STATE();
}
