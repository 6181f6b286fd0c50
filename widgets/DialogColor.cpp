#include "widgets/DialogColor.h"

CDialogColor::CDialogColor(UINT nIDCaption, COLORREF clrInit, CWnd* pParentWnd)
    : CColorDialog(clrInit, 0, pParentWnd), m_nIDCaption(nIDCaption)
{
    if (m_nIDCaption != 0)
        VERIFY(m_strCaption.LoadString(m_nIDCaption));
    // The chooser here has no initialisation step of ours to retitle it from; it takes the
    // title before it shows.
    SetTitle(m_strCaption);
}
