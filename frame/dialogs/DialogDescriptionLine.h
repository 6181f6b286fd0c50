#pragma once

#include "platform/ui/framework/Dialog.h"

// Edits a data file's description line (at most 15 characters). After IDOK, IsChanged tells
// whether the text differs from the one given; the caller then sets it.
class CDialogDescriptionLine : public CDialog
{
public:
    CDialogDescriptionLine(const CString& description, BOOL combined, CWnd* pParent = nullptr);

    BOOL IsChanged() const { return m_changed; }
    const CString& GetDescription() const { return m_description; }

    static constexpr int kMaxChars = 15;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CString m_description;
    CString m_original;
    BOOL m_changed = FALSE;
    BOOL m_combined;
};
