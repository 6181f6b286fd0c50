#pragma once

#include "platform/ui/framework/CommonDialogs.h"

// The system colour chooser titled from the string table: graph colours and rate-period
// colours. It preselects the initial colour when that is not black and offers the program's
// one shared set of custom colours.
class CDialogColor : public CColorDialog
{
public:
    // nIDCaption 0: no title of our own (an empty one).
    CDialogColor(UINT nIDCaption, COLORREF clrInit = 0, CWnd* pParentWnd = nullptr);

    const CString& GetCaption() const { return m_strCaption; }

private:
    UINT m_nIDCaption = 0;
    CString m_strCaption;
};
