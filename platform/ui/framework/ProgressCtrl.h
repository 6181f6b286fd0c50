#pragma once

#include "platform/ui/controls/CommCtrl.h"
#include "platform/ui/framework/Wnd.h"

// A progress bar ("msctls_progress32" window) on a native progress bar: a range (0-100 at
// first), a position kept inside it and a step (10 at first) that wraps round past the end.
class CProgressCtrl : public CWnd
{
    DECLARE_DYNAMIC(CProgressCtrl)

public:
    CProgressCtrl() = default;
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    void SetRange(short nLower, short nUpper);
    void SetRange32(int nLower, int nUpper);
    void GetRange(int& nLower, int& nUpper) const;
    int GetPos() const;
    int SetPos(int nPos);
    int OffsetPos(int nPos);
    int SetStep(int nStep);
    int StepIt();

private:
    // Made by its own Create; the plain window's overloads stay out of reach.
    using CWnd::Create;
};
