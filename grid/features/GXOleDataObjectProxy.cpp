/*
 * Forwards both data queries to the wrapped COleDataObject; its ownership is settled in the
 * constructor and acted on in the destructor.
 */
#include "grid/features/GXOleDataObjectProxy.h"

CGXOleDataObjectProxy::CGXOleDataObjectProxy()
    : m_pDataObject(new COleDataObject), m_bOwnDataObject(TRUE)
{
}

CGXOleDataObjectProxy::CGXOleDataObjectProxy(COleDataObject* pDataObject, BOOL bOwnDataObject)
    : m_pDataObject(pDataObject), m_bOwnDataObject(bOwnDataObject)
{
}

CGXOleDataObjectProxy::~CGXOleDataObjectProxy()
{
    // A borrowed object must outlive this proxy, which keeps only its pointer.
    if (m_bOwnDataObject)
        delete m_pDataObject;
}

BOOL CGXOleDataObjectProxy::GetData(CLIPFORMAT cfFormat, LPSTGMEDIUM lpStgMedium,
                                    LPFORMATETC lpFormatEtc)
{
    // No data object counts as no data.
    return m_pDataObject != nullptr && m_pDataObject->GetData(cfFormat, lpStgMedium, lpFormatEtc);
}

BOOL CGXOleDataObjectProxy::IsDataAvailable(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc)
{
    return m_pDataObject != nullptr && m_pDataObject->IsDataAvailable(cfFormat, lpFormatEtc);
}
