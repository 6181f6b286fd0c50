#pragma once

#include "platform/ui/framework/TreeCtrl.h"

// A tree whose items the user cannot collapse: the rate-schedule trees keep every major
// period's minor periods in view. Expanding, by the user or by code, works as usual.
class CTreeCtrlNoCollapse : public CTreeCtrl
{
public:
    CTreeCtrlNoCollapse() = default;

protected:
    void OnItemexpanding(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};
