#pragma once

#include "grid/features/GXNoOleDataObjectProxy.h"

// The data of a COleDataObject for the grid's features. Made over a caller's data object it
// owns it only when told so; made without one it creates an empty one of its own and owns it.
class CGXOleDataObjectProxy : public CGXNoOleDataObjectProxy
{
public:
    CGXOleDataObjectProxy();
    explicit CGXOleDataObjectProxy(COleDataObject* pDataObject, BOOL bOwnDataObject = FALSE);
    ~CGXOleDataObjectProxy() override;
    CGXOleDataObjectProxy(const CGXOleDataObjectProxy&) = delete;
    CGXOleDataObjectProxy& operator=(const CGXOleDataObjectProxy&) = delete;

    BOOL GetData(CLIPFORMAT cfFormat, LPSTGMEDIUM lpStgMedium,
                 LPFORMATETC lpFormatEtc = nullptr) override;
    BOOL IsDataAvailable(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = nullptr) override;

    COleDataObject* GetDataObject() const { return m_pDataObject; }

private:
    COleDataObject* m_pDataObject;
    BOOL m_bOwnDataObject;
};
