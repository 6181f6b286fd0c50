/*
 * Loads a sign bitmap on first use, reuses it on later calls with the same object, and hands its
 * handle to a picture control.
 */
#include "comm/cabledialogs/DialogSigns.h"

#include "platform/ui/framework/Bitmap.h"
#include "platform/ui/framework/Wnd.h"
#include "platform/ui/window/WinDialog.h"

void PutDialogSign(CWnd* dialog, UINT controlId, UINT bitmapId, CBitmap& sign)
{
    if (sign.GetSafeHandle() == nullptr && !sign.LoadBitmap(bitmapId))
        return;
    dialog->SendDlgItemMessage(static_cast<int>(controlId), STM_SETIMAGE, IMAGE_BITMAP,
                               reinterpret_cast<LPARAM>(static_cast<HBITMAP>(sign)));
}
