#pragma once

// The graph component: a child window that keeps numbered properties, draws a chart from them
// and reports the geometry the views' hit tests use. Views drive it only through these
// functions, on the UI thread. A call on 0 or on a handle that is gone does nothing and reads 0.

#include "platform/ui/gdi/WinDef.h"

#include <string>
#include <vector>

// Notification codes, sent to the parent as WM_COMMAND (id, code) with the handle in lParam.
inline constexpr int kGraphClick = 3955;
inline constexpr int kGraphMenuOpening = 3968;
inline constexpr int kGraphMenuChosen = 3980;

// 0 when the window cannot be made.
HWND GraphCreate(int type, DWORD style, const RECT* rect, HWND parent, UINT id);
void GraphDestroy(HWND hGraph);

// Setters only store; GraphReinitialize and GraphResetImage apply what was stored.
void GraphSetInt(HWND hGraph, int id, int value);
void GraphSetString(HWND hGraph, int id, LPCSTR text);
void GraphSetArray(HWND hGraph, int id, const void* first, int count);
void GraphSetElement(HWND hGraph, int id, int index, const void* value);
void GraphSetArrayRange(HWND hGraph, int id, int subset, int point, const void* value);

int GraphGetInt(HWND hGraph, int id);
// At most 255 bytes, cut on a character boundary, and a NUL.
void GraphGetString(HWND hGraph, int id, LPSTR buffer);
void GraphGetElement(HWND hGraph, int id, int index, void* buffer);
// Only the click point (2 ints), the plot rectangle (4) and the last plot click (2).
void GraphGetArray(HWND hGraph, int id, void* buffer);

// Prints one page through the application's print dialog; 0 when cancelled or failed.
int GraphPrint(HWND hGraph, int mode, int* reserved);
// Draws the chart on the current page of a printer DC exactly as GraphPrint prints it, for a
// print preview or a print job run by a view; 0 without a chart or a page.
int GraphPrintPage(HWND hGraph, HDC hdc);
// The chart laid out at `size` as CF_DIB; 0 when the clipboard cannot be opened.
int GraphCopyToClipboard(HWND hGraph, const POINT* size);
void GraphPlotClick(HWND hGraph, int hotSpot);
void GraphSpaceKey(HWND hGraph);
void GraphReinitialize(HWND hGraph);
void GraphResetImage(HWND hGraph, int, int);

// Tests: every Set… call ("SetInt 2115 2"), GraphReinitialize and GraphResetImage, in order,
// appended to `log` while it is set; nullptr stops logging.
void GraphSetCallLog(std::vector<std::string>* log);
