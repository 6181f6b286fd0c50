#pragma once

#include "platform/ui/framework/Edit.h"

class CGXComboBoxWnd;

// The edit part of an editable combo cell: its keys pass the combo's key filter first, and
// losing the focus to a window outside the combo is the combo losing it.
class CGXComboEditPart : public CEdit
{
    DECLARE_DYNAMIC(CGXComboEditPart)

public:
    CGXComboEditPart() = default;
    void SetCombo(CGXComboBoxWnd* pCombo) { m_pCombo = pCombo; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CGXComboBoxWnd* m_pCombo = nullptr;
};
