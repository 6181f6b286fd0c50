#include "grid/features/GXGridSortMoveDataImp.h"

#include "grid/engine/GXAppData.h"
#include "grid/engine/GXData.h"
#include "grid/engine/GXStylePtrArray.h"
#include "platform/core/DWordArray.h"

#include <vector>

namespace {

// Each line is taken once: an order naming a line twice would give one stored row (or style)
// two owners.
bool IsPermutation(const CDWordArray& order)
{
    const INT_PTR n = order.GetSize();
    std::vector<bool> seen(static_cast<std::size_t>(n), false);
    for (INT_PTR i = 0; i < n; ++i) {
        const DWORD from = order.GetAt(i);
        if (static_cast<INT_PTR>(from) >= n || seen[from])
            return false;
        seen[from] = true;
    }
    return true;
}

// Entry first + i receives what stood at first + order[i]. An array that had to grow for the
// range is cut back after its last stored entry; what lies below first stays.
void Reorder(CPtrArray& array, INT_PTR first, const CDWordArray& order)
{
    const INT_PTR n = order.GetSize();
    const INT_PTR end = first + n;
    std::vector<void*> moved(static_cast<std::size_t>(n), nullptr);
    for (INT_PTR i = 0; i < n; ++i) {
        const INT_PTR from = first + static_cast<INT_PTR>(order.GetAt(i));
        if (from < array.GetSize())
            moved[static_cast<std::size_t>(i)] = array.GetAt(from);
    }
    if (array.GetSize() < end)
        array.SetSize(end);
    INT_PTR highest = first;
    for (INT_PTR i = 0; i < n; ++i) {
        void* entry = moved[static_cast<std::size_t>(i)];
        array.SetAt(first + i, entry);
        if (entry != nullptr)
            highest = first + i;
    }
    if (array.GetSize() == end && highest + 1 != end)
        array.SetSize(highest + 1);
}

} // namespace

BOOL CGXGridSortMoveDataImp::ApplyRowOrder(CGXData& data, const CGXRange& range,
                                           const CDWordArray& order)
{
    if (!IsPermutation(order))
        return FALSE;
    Reorder(data.m_apapCellStyle, range.top, order);
    Reorder(data.m_apRowBaseStyles, range.top, order);
    return TRUE;
}

BOOL CGXGridSortMoveDataImp::ApplyColOrder(CGXData& data, const CGXRange& range,
                                           const CDWordArray& order)
{
    if (!IsPermutation(order))
        return FALSE;
    Reorder(data.m_apColBaseStyles, range.left, order);
    // Stored rows only: rows without cells cost nothing, however far apart the stored ones lie.
    const CGXStylePtrArrayPtrArray& rows = data.m_apapCellStyle;
    for (INT_PTR row = rows.FindNextSet(0); row < rows.GetSize(); row = rows.FindNextSet(row + 1))
        Reorder(*data.m_apapCellStyle.GetRow(row), range.left, order);
    return TRUE;
}

void GXInstallGridSortMoveDataImp()
{
    CGXAppData* appData = GXGetAppData();
    if (appData->m_pSortMoveDataImp == nullptr) {
        auto* imp = new CGXGridSortMoveDataImp;
        appData->m_pSortMoveDataImp = imp;
        appData->AddToDeleteList(imp);
    }
}
