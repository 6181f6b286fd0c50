#include "grid/features/GXTabInfo.h"

#include "platform/ui/framework/Wnd.h"

IMPLEMENT_DYNAMIC(CGXTabInfo, CObject)

CGXTabInfo::CGXTabInfo() = default;

CGXTabInfo::~CGXTabInfo()
{
    // The window object takes its window along when it goes.
    if (bDeleteExtra)
        delete pExtra;
}

void CGXTabInfo::SetBkColor(COLORREF color)
{
    clrBk = color;
    brBk.DeleteObject();
    brBk.CreateSolidBrush(color);
}

void CGXTabInfo::SetSelColor(COLORREF color)
{
    clrSel = color;
    brSel.DeleteObject();
    brSel.CreateSolidBrush(color);
}
