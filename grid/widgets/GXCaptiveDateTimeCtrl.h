#pragma once

#include "grid/widgets/GXBDateTimeCtrl.h"
#include "platform/core/OleDateTime.h"
#include "platform/core/String.h"

// A date-time control whose host places the gadgets itself (the grid's date-time cell draws
// them inside the cell), so its own layout does nothing. It takes stored cell texts as its
// value.
class CGXCaptiveDateTimeCtrl : public CGXBDateTimeCtrl
{
    DECLARE_DYNAMIC(CGXCaptiveDateTimeCtrl)

public:
    void LayoutGadgets() override;

    // Stored texts are date numbers only: locale date text in them is not read.
    void SetNumberOnly(BOOL bNumberOnly) { m_bNumberOnly = bNumberOnly; }
    BOOL GetNumberOnly() const { return m_bNumberOnly; }

    // A stored text becomes the date-time as ParseValue reads it; any other text the default
    // of the format kind: 1899-12-30 for times and custom formats, else today at midnight.
    // Nothing happens without a window.
    void SetValue(const CString& text);

    // Reads a stored text: locale date-time text (unless bNumberOnly), else a non-zero date
    // number; FALSE for anything else.
    static BOOL ParseValue(const CString& text, BOOL bNumberOnly, COleDateTime& dateTime);

private:
    BOOL m_bNumberOnly = FALSE;
};
