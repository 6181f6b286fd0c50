/*
 * Answers a container's COM and OLE calls, checking the arguments first. The stream calls wrap a
 * global memory block in a CHGlobalStream and later hand that block back; class lookup and object
 * insertion just clear their outputs and report failure.
 */
#include "platform/core/ComCalls.h"

#include "platform/core/HGlobalStream.h"

#include <new>

HRESULT CLSIDFromProgID(LPCSTR lpszProgID, LPCLSID lpclsid)
{
    if (lpszProgID == nullptr || lpclsid == nullptr)
        return E_INVALIDARG;
    *lpclsid = CLSID_NULL;
    return REGDB_E_CLASSNOTREG;
}

HRESULT CreateStreamOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, IStream** ppstm)
{
    if (ppstm == nullptr)
        return E_INVALIDARG;
    *ppstm = nullptr;
    if (hGlobal != nullptr && GlobalFlags(hGlobal) == GMEM_INVALID_HANDLE)
        return E_INVALIDARG;
    HGLOBAL block = hGlobal;
    if (block == nullptr) {
        block = GlobalAlloc(GMEM_MOVEABLE | GMEM_NODISCARD, 0);
        if (block == nullptr)
            return E_OUTOFMEMORY;
    }
    auto* stream = new (std::nothrow) CHGlobalStream(block, fDeleteOnRelease);
    if (stream == nullptr) {
        // Frees just the block allocated here; a handle passed in stays with the caller when no
        // stream can be made.
        if (hGlobal == nullptr)
            GlobalFree(block);
        return E_OUTOFMEMORY;
    }
    *ppstm = stream;
    return S_OK;
}

HRESULT GetHGlobalFromStream(IStream* pstm, HGLOBAL* phglobal)
{
    // A null or foreign stream both leave the cast null, and *phglobal is then untouched.
    auto* stream = dynamic_cast<CHGlobalStream*>(pstm);
    if (stream == nullptr || phglobal == nullptr)
        return E_INVALIDARG;
    *phglobal = stream->GetHGlobal();
    return S_OK;
}

UINT OleUIInsertObject(OLEUIINSERTOBJECT* lpio)
{
    if (lpio == nullptr)
        return OLEUI_FALSE;
    if (lpio->ppvObj != nullptr)
        *lpio->ppvObj = nullptr;
    lpio->sc = E_FAIL;
    return OLEUI_FALSE;
}
