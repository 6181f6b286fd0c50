#pragma once

#include "platform/core/OleInterfaces.h"

// The COM and OLE calls a container makes, as far as this platform has them. There is no
// registry of object classes and no Insert Object dialog: both answer that nothing is there.

// REGDB_E_CLASSNOTREG for every name (no class is registered here); E_INVALIDARG for NULL
// arguments. *lpclsid becomes CLSID_NULL.
HRESULT CLSIDFromProgID(LPCSTR lpszProgID, LPCLSID lpclsid);

// A stream over a global memory block: hGlobal, or a new empty block when NULL. The stream
// grows the block as it is written; fDeleteOnRelease frees the block with the last Release.
// E_INVALIDARG for a NULL ppstm or a dead handle, E_OUTOFMEMORY when no block can be made.
HRESULT CreateStreamOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, IStream** ppstm);
// The block under a stream made by CreateStreamOnHGlobal; E_INVALIDARG for any other.
HRESULT GetHGlobalFromStream(IStream* pstm, HGLOBAL* phglobal);

#define OLEUI_FALSE 0
#define OLEUI_OK 1
#define OLEUI_CANCEL 2
#define IOF_SELECTCREATENEW 0x00000002
#define IOF_CREATENEWOBJECT 0x00000020
#define OLERENDER_NONE 0

// The Insert Object dialog's arguments, as far as a container fills them.
struct OLEUIINSERTOBJECT
{
    DWORD cbStruct;
    DWORD dwFlags;
    HANDLE hWndOwner;
    LPCSTR lpszCaption;
    IID iid;
    DWORD oleRender;
    IOleClientSite* lpIOleClientSite;
    IStorage* lpIStorage;
    void** ppvObj;
    HRESULT sc;
    LPSTR lpszFile;
    UINT cchFile;
};

// No object class can be offered here: OLEUI_FALSE without a dialog, nothing created
// (*ppvObj stays NULL, sc E_FAIL).
UINT OleUIInsertObject(OLEUIINSERTOBJECT* lpio);
