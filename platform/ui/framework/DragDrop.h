#pragma once

#include "platform/ui/gdi/WinDef.h"

struct HDROP__;
using HDROP = HDROP__*;

// Files dropped from the desktop: a window that accepts them (DragAcceptFiles,
// WS_EX_ACCEPTFILES) gets WM_DROPFILES with an HDROP that lists the paths; the receiver reads
// them with DragQueryFile and lets the list go with DragFinish.

void DragAcceptFiles(HWND hWnd, BOOL fAccept);
// iFile 0xFFFFFFFF: the number of files. Otherwise the length of path iFile (without the NUL),
// copied into lpszFile when it is given (cut to cch - 1 bytes).
UINT DragQueryFile(HDROP hDrop, UINT iFile, LPSTR lpszFile, UINT cch);
BOOL DragQueryPoint(HDROP hDrop, LPPOINT lppt);
void DragFinish(HDROP hDrop);
// Makes the list for a drop of these UTF-8 paths at a client point (the native widget's drop
// event, and tests).
HDROP AfxCreateDropFiles(const char* const* paths, UINT count, POINT pt);
