#include "grid/features/GXSetStyleRangeCmd.h"

#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXStyle.h"
#include "platform/core/ObArray.h"

IMPLEMENT_DYNAMIC(CGXSetStyleRangeCmd, CGXCommand)

CGXSetStyleRangeCmd::CGXSetStyleRangeCmd(const CGXRange& range, int nType, CObArray* pStyles)
    : m_range(range), m_nType(nType), m_pStyles(pStyles)
{
}

CGXSetStyleRangeCmd::~CGXSetStyleRangeCmd()
{
    DeleteStyleArray(m_pStyles);
}

BOOL CGXSetStyleRangeCmd::Execute(CGXGridCore* pGrid, int ctCmd)
{
    return pGrid->SetStyleRange(m_range, nullptr, CGXStyle::mergeCopy, m_nType, m_pStyles, 2,
                                ctCmd);
}

CString CGXSetStyleRangeCmd::GetName()
{
    static const CString name = LoadName(20167);
    return name;
}
