/*
 * Tells blank entries apart; trimming the left side alone empties all-blank text.
 */
#include "frame/dialogs/NumberEntry.h"

#include "platform/ui/framework/Wnd.h"

bool IsNumberEntryEmpty(const CWnd* dialog, int nID)
{
    CString text;
    dialog->GetDlgItemText(nID, text);
    text.TrimLeft();
    return text.IsEmpty();
}
