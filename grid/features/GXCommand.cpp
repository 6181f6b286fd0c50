#include "grid/features/GXCommand.h"

#include "grid/engine/GXStyle.h"
#include "platform/core/ObArray.h"
#include "platform/core/ObList.h"

IMPLEMENT_DYNAMIC(CGXCommand, CObject)

CGXCommand::~CGXCommand()
{
    delete m_pDataUndoInfo;
}

// Commands live only in memory: nothing is stored.
void CGXCommand::Serialize(CArchive& /*ar*/)
{
}

BOOL CGXCommand::Execute(CGXGridCore* /*pGrid*/, int /*ctCmd*/)
{
    return FALSE;
}

void CGXCommand::GiveStylesBack(CGXGridCore* /*pGrid*/)
{
}

CString CGXCommand::GetName()
{
    return LoadName(0);
}

CString CGXCommand::LoadName(UINT nId)
{
    CString name;
    if (nId == 0 || !name.LoadString(nId) || name.IsEmpty())
        name = " ";
    return name;
}

void CGXCommand::DeleteStyleArray(CObArray* pArray)
{
    if (pArray == nullptr)
        return;
    for (INT_PTR i = 0; i < pArray->GetSize(); ++i) {
        CObject* element = pArray->GetAt(i);
        // Nearly every element is a style: its class answers without a walk up the chain.
        if (element != nullptr && element->GetRuntimeClass() != RUNTIME_CLASS(CGXStyle) &&
            element->IsKindOf(RUNTIME_CLASS(CObList))) {
            auto* list = static_cast<CObList*>(element);
            while (!list->IsEmpty())
                delete list->RemoveHead();
        }
        delete element;
    }
    delete pArray;
}
