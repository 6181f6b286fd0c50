#pragma once

#include "platform/core/Types.h"

class CBitmap;
class CWnd;

// Puts one of our sign pictures (information or warning) into a picture control of a dialog;
// `sign` keeps the picture while the dialog shows it. A picture that does not load leaves the
// control empty: the dialog's text says everything the sign does.
void PutDialogSign(CWnd* dialog, UINT controlId, UINT bitmapId, CBitmap& sign);
