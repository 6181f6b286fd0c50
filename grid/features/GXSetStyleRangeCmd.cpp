/*
 * Executing the command passes the saved style array and its range to the grid in one call. The
 * command owns the array and deletes it when destroyed, unless GiveStylesBack has handed the plain
 * styles to the grid before.
 */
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
    return pGrid->SetStyleRange(m_range, nullptr, CGXStyle::mergeCopy, m_nType, m_pStyles,
                                kGXUpdateNow, ctCmd);
}

void CGXSetStyleRangeCmd::GiveStylesBack(CGXGridCore* pGrid)
{
    if (m_pStyles == nullptr)
        return;
    // Only plain styles: the data store's record after them is deleted with the array.
    for (INT_PTR i = 0; i < m_pStyles->GetSize(); ++i) {
        CObject* element = m_pStyles->GetAt(i);
        // The class must match exactly, so an object of a class derived from CGXStyle stays in the
        // array.
        if (element != nullptr && element->GetRuntimeClass() == RUNTIME_CLASS(CGXStyle)) {
            // The slot is emptied first, so the destructor cannot delete a style that the grid now
            // has.
            m_pStyles->SetAt(i, nullptr);
            pGrid->KeepRecordStyle(static_cast<CGXStyle*>(element));
        }
    }
}

CString CGXSetStyleRangeCmd::GetName()
{
    static const CString name = LoadName(20167);
    return name;
}
