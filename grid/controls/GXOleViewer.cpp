/*
 * Gives viewers their owner handling: after Close there is no owner, so NotifyModified does
 * nothing.
 */
#include "grid/controls/GXOleViewer.h"

#include "grid/engine/GXControl.h"

IMPLEMENT_DYNAMIC(CGXOleViewer, CObject)

void CGXOleViewer::Close()
{
    m_pOwner = nullptr;
}

void CGXOleViewer::NotifyModified()
{
    if (m_pOwner == nullptr)
        return;
    m_pOwner->OnModifyCell();
    m_pOwner->SetModify(TRUE);
}
