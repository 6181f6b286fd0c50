// Mouse input: presses, moves and releases tracked across cells, mouse activation and the
// cursor.

#include "grid/engine/GXGridCore.h"

// INTERIM: each declines, so the host's default handling runs.
BOOL CGXGridCore::OnGridSetCursor(CWnd*, UINT, UINT) { return FALSE; }
BOOL CGXGridCore::OnGridMouseMove(UINT, CPoint) { return FALSE; }
BOOL CGXGridCore::OnGridLButtonDblClk(UINT, CPoint) { return FALSE; }
BOOL CGXGridCore::OnGridLButtonDown(UINT, CPoint) { return FALSE; }
BOOL CGXGridCore::OnGridLButtonUp(UINT, CPoint) { return FALSE; }
BOOL CGXGridCore::OnGridMButtonDblClk(UINT, CPoint) { return FALSE; }
BOOL CGXGridCore::OnGridMButtonDown(UINT, CPoint) { return FALSE; }
BOOL CGXGridCore::OnGridMButtonUp(UINT, CPoint) { return FALSE; }
BOOL CGXGridCore::OnGridRButtonDblClk(UINT, CPoint) { return FALSE; }
BOOL CGXGridCore::OnGridRButtonDown(UINT, CPoint) { return FALSE; }
BOOL CGXGridCore::OnGridRButtonUp(UINT, CPoint) { return FALSE; }
void CGXGridCore::OnGridCancelMode() {}
BOOL CGXGridCore::OnGridMouseActivate(CWnd*, UINT, UINT, int&) { return FALSE; }
