// Keyboard input: moving the current cell, editing keys, clipboard and undo shortcuts.

#include "grid/engine/GXGridCore.h"

// INTERIM: each declines, so the host's default handling runs.
BOOL CGXGridCore::ProcessKeyMessage(CWnd*, UINT, UINT, UINT, UINT) { return FALSE; }
BOOL CGXGridCore::OnGridKeyDown(UINT, UINT, UINT) { return FALSE; }
BOOL CGXGridCore::OnGridKeyUp(UINT, UINT, UINT) { return FALSE; }
BOOL CGXGridCore::OnGridChar(UINT, UINT, UINT) { return FALSE; }
BOOL CGXGridCore::OnGridCharHook(const CString&, UINT, UINT) { return FALSE; }
BOOL CGXGridCore::OnGridDeadChar(UINT, UINT, UINT) { return FALSE; }
BOOL CGXGridCore::OnGridSysKeyDown(UINT, UINT, UINT) { return FALSE; }
BOOL CGXGridCore::OnGridSysKeyUp(UINT, UINT, UINT) { return FALSE; }
BOOL CGXGridCore::OnGridSysChar(UINT, UINT, UINT) { return FALSE; }
BOOL CGXGridCore::OnGridSysDeadChar(UINT, UINT, UINT) { return FALSE; }
BOOL CGXGridCore::MoveCurrentCellOrSelection(int direction, UINT nCell)
{
    return MoveCurrentCell(direction, nCell, TRUE);
}
BOOL CGXGridCore::MoveCurrentCell(int, UINT, BOOL) { return FALSE; }
BOOL CGXGridCore::FindNextCell(int, ROWCOL&, ROWCOL&) { return FALSE; }
