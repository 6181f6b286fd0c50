#include "grid/engine/GXAbstractGridFindReplaceImp.h"

#include "grid/engine/GXFindText.h"

void GX_FR_STATE::PrepareSearchText()
{
    strFindUpper = bCase ? strFind : GXUpperCaseText(strFind);
}

GX_FR_STATE& GXGetFindReplaceState()
{
    static GX_FR_STATE state;
    return state;
}

void GXResetFindReplaceState()
{
    GXGetFindReplaceState() = GX_FR_STATE();
}
