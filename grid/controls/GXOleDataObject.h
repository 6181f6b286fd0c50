#pragma once

#include "platform/core/OleInterfaces.h"

#include <vector>

// A data object holding an embedded object's cell bytes, offered in one form: a global block
// of the registered clipboard format of embedded objects. Made with a count of 1; the last
// Release deletes it.
class CGXOleDataObject : public IDataObject
{
public:
    CGXOleDataObject(UINT nFormat, std::vector<BYTE> bytes);
    virtual ~CGXOleDataObject();
    CGXOleDataObject(const CGXOleDataObject&) = delete;
    CGXOleDataObject& operator=(const CGXOleDataObject&) = delete;

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // A new block with a copy of the bytes, the receiver's to free; DV_E_FORMATETC for another
    // format or medium.
    HRESULT GetData(FORMATETC* pformatetcIn, STGMEDIUM* pmedium) override;
    HRESULT QueryGetData(FORMATETC* pformatetc) override;

private:
    ULONG m_nRef = 1;
    UINT m_nFormat;
    std::vector<BYTE> m_bytes;
};
