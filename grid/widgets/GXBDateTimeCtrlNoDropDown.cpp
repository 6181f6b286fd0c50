// The date-time control's drop-down while the library has no month calendar: nothing drops
// down, and the control says so.
#include "grid/widgets/GXBDateTimeCtrl.h"

BOOL CGXBDateTimeCtrl::ShowDropDownCalendar()
{
    // A numeric field commits its pending digits first, as before any drop-down.
    if (CGXBDTGadget* gadget = GetGadget(m_nCurGadget))
        gadget->OnCancelMode();
    m_pDropDown = CreateDropDownCalendar();
    return m_pDropDown != nullptr ? TRUE : FALSE;
}

CGXBPopupCalendar* CGXBDateTimeCtrl::CreateDropDownCalendar()
{
    return nullptr;
}

void CGXBDateTimeCtrl::OnCalendarPicked()
{
    DeleteDropDown();
}

void CGXBDateTimeCtrl::DeleteDropDown()
{
    // Only CreateDropDownCalendar makes one, and here it makes none.
    m_pDropDown = nullptr;
}
