#pragma once

#include "platform/ui/framework/Edit.h"

class CGXTabbedComboBoxWnd;

// The edit part of the multi-column combo window: it shows only a row's display text, and
// typed characters complete the text from the rows; a character no row continues is refused.
class CGXTabbedCBEditWnd : public CEdit
{
    DECLARE_DYNAMIC(CGXTabbedCBEditWnd)

public:
    CGXTabbedCBEditWnd() = default;
    void SetCombo(CGXTabbedComboBoxWnd* pCombo) { m_pCombo = pCombo; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnTypedChar(WPARAM wParam, LPARAM lParam);

private:
    CGXTabbedComboBoxWnd* m_pCombo = nullptr;
};
