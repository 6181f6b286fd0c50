/*
 * Serves one byte vector as an OLE data object. GetData first lets QueryGetData judge the request,
 * then copies the bytes into a fresh global block, so the object keeps its own and can answer
 * again. The reference count decides its lifetime.
 */
#include "grid/controls/GXOleDataObject.h"

#include <cstring>
#include <utility>

CGXOleDataObject::CGXOleDataObject(UINT nFormat, std::vector<BYTE> bytes)
    : m_nFormat(nFormat), m_bytes(std::move(bytes))
{
}

CGXOleDataObject::~CGXOleDataObject() = default;

HRESULT CGXOleDataObject::QueryInterface(REFIID riid, void** ppvObject)
{
    if (ppvObject == nullptr)
        return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDataObject)) {
        *ppvObject = static_cast<IDataObject*>(this);
        AddRef();
        return S_OK;
    }
    *ppvObject = nullptr;
    return E_NOINTERFACE;
}

ULONG CGXOleDataObject::AddRef()
{
    return ++m_nRef;
}

ULONG CGXOleDataObject::Release()
{
    // The count is taken into a local because the object, m_nRef included, is gone after the
    // delete.
    const ULONG count = --m_nRef;
    if (count == 0)
        delete this;
    return count;
}

HRESULT CGXOleDataObject::QueryGetData(FORMATETC* pformatetc)
{
    if (pformatetc == nullptr)
        return E_INVALIDARG;
    // tymed is a set of bits: a request for TYMED_HGLOBAL | TYMED_ISTREAM passes, since one medium
    // on offer is enough.
    if (pformatetc->cfFormat != m_nFormat || (pformatetc->tymed & TYMED_HGLOBAL) == 0)
        return DV_E_FORMATETC;
    return S_OK;
}

HRESULT CGXOleDataObject::GetData(FORMATETC* pformatetcIn, STGMEDIUM* pmedium)
{
    if (pmedium == nullptr)
        return E_INVALIDARG;
    const HRESULT hr = QueryGetData(pformatetcIn);
    if (FAILED(hr))
        return hr;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, m_bytes.size());
    if (block == nullptr)
        return E_OUTOFMEMORY;
    if (!m_bytes.empty()) {
        void* data = GlobalLock(block);
        if (data == nullptr) {
            GlobalFree(block);
            return E_OUTOFMEMORY;
        }
        std::memcpy(data, m_bytes.data(), m_bytes.size());
        GlobalUnlock(block);
    }
    pmedium->tymed = TYMED_HGLOBAL;
    pmedium->hGlobal = block;
    // With no pUnkForRelease, ReleaseStgMedium frees the block itself.
    pmedium->pUnkForRelease = nullptr;
    return S_OK;
}
