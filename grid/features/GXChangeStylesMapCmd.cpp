/*
 * Keeps its own copy of a styles map and, when undone or redone, hands that copy to
 * ChangeStylesMap with the context, so that the grid can record the opposite command.
 */
#include "grid/features/GXChangeStylesMapCmd.h"

#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXStylesMap.h"

IMPLEMENT_DYNAMIC(CGXChangeStylesMapCmd, CGXCommand)

CGXChangeStylesMapCmd::CGXChangeStylesMapCmd(const CGXStylesMap& stylesMap)
    : m_pStylesMap(new CGXStylesMap(stylesMap))
{
}

CGXChangeStylesMapCmd::~CGXChangeStylesMapCmd()
{
    delete m_pStylesMap;
}

BOOL CGXChangeStylesMapCmd::Execute(CGXGridCore* pGrid, int ctCmd)
{
    return pGrid->ChangeStylesMap(*m_pStylesMap, kGXUpdateNow, ctCmd);
}

CString CGXChangeStylesMapCmd::GetName()
{
    static const CString name = LoadName(20185);
    return name;
}
