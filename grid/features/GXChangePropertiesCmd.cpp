/*
 * Keeps its own copy of the grid's properties and, when undone or redone, hands that copy to
 * ChangeProperties with the context, so that the grid can record the opposite command.
 */
#include "grid/features/GXChangePropertiesCmd.h"

#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXProperties.h"

IMPLEMENT_DYNAMIC(CGXChangePropertiesCmd, CGXCommand)

CGXChangePropertiesCmd::CGXChangePropertiesCmd(const CGXProperties& properties)
    : m_pProperties(new CGXProperties(properties))
{
}

CGXChangePropertiesCmd::~CGXChangePropertiesCmd()
{
    delete m_pProperties;
}

BOOL CGXChangePropertiesCmd::Execute(CGXGridCore* pGrid, int ctCmd)
{
    return pGrid->ChangeProperties(*m_pProperties, kGXUpdateNow, ctCmd);
}

CString CGXChangePropertiesCmd::GetName()
{
    static const CString name = LoadName(20186);
    return name;
}
