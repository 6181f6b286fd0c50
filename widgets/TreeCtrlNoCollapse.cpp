#include "widgets/TreeCtrlNoCollapse.h"

#include "platform/ui/framework/MessageMap.h"

BEGIN_MESSAGE_MAP(CTreeCtrlNoCollapse, CTreeCtrl)
    ON_NOTIFY_REFLECT(TVN_ITEMEXPANDING, OnItemexpanding)
END_MESSAGE_MAP()

void CTreeCtrlNoCollapse::OnItemexpanding(NMHDR* pNMHDR, LRESULT* pResult)
{
    // TVE_TOGGLE carries the collapse bit too: a toggle of an open item is refused as well.
    const auto* tv = reinterpret_cast<const NMTREEVIEW*>(pNMHDR);
    *pResult = (tv->action & TVE_COLLAPSE) != 0 ? TRUE : FALSE;
}
