#pragma once

#include "platform/core/GlobalMemory.h"
#include "platform/core/StgMedium.h"
#include "platform/core/Unknown.h"
#include "platform/core/ComResult.h"

// The OLE interfaces an embedded-object cell talks through, declared as far as it uses them.
// No object server runs on this platform: nothing here creates objects of another program; the
// declarations let containers hold, count and release what they would be given.

struct IMoniker;
struct IOleContainer;

struct LARGE_INTEGER
{
    LONGLONG QuadPart;
};
struct ULARGE_INTEGER
{
    ULONGLONG QuadPart;
};

#define STREAM_SEEK_SET 0
#define STREAM_SEEK_CUR 1
#define STREAM_SEEK_END 2

// A byte stream with a seek position.
struct IStream : IUnknown
{
    virtual HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) = 0;
    virtual HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) = 0;
    virtual HRESULT Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin,
                         ULARGE_INTEGER* plibNewPosition) = 0;
    virtual HRESULT SetSize(ULARGE_INTEGER libNewSize) = 0;

protected:
    ~IStream() = default;
};
using LPSTREAM = IStream*;

// A structured storage (none can be made here).
struct IStorage : IUnknown
{
    virtual HRESULT Commit(DWORD grfCommitFlags) = 0;

protected:
    ~IStorage() = default;
};
using LPSTORAGE = IStorage*;

struct IPersistStorage : IUnknown
{
    virtual HRESULT GetClassID(CLSID* pClassID) = 0;
    virtual HRESULT IsDirty() = 0;
    virtual HRESULT InitNew(IStorage* pStg) = 0;
    virtual HRESULT Load(IStorage* pStg) = 0;
    virtual HRESULT Save(IStorage* pStgSave, BOOL fSameAsLoad) = 0;
    virtual HRESULT SaveCompleted(IStorage* pStgNew) = 0;
    virtual HRESULT HandsOffStorage() = 0;

protected:
    ~IPersistStorage() = default;
};

struct IDataObject : IUnknown
{
    virtual HRESULT GetData(FORMATETC* pformatetcIn, STGMEDIUM* pmedium) = 0;
    virtual HRESULT QueryGetData(FORMATETC* pformatetc) = 0;

protected:
    ~IDataObject() = default;
};
using LPDATAOBJECT = IDataObject*;

// The container's side of an embedded object.
struct IOleClientSite : IUnknown
{
    virtual HRESULT SaveObject() = 0;
    virtual HRESULT GetMoniker(DWORD dwAssign, DWORD dwWhichMoniker, IMoniker** ppmk) = 0;
    virtual HRESULT GetContainer(IOleContainer** ppContainer) = 0;
    virtual HRESULT ShowObject() = 0;
    virtual HRESULT OnShowWindow(BOOL fShow) = 0;
    virtual HRESULT RequestNewObjectLayout() = 0;

protected:
    ~IOleClientSite() = default;
};
using LPOLECLIENTSITE = IOleClientSite*;

// What an object tells the container it is advised to.
struct IAdviseSink : IUnknown
{
    virtual void OnDataChange(FORMATETC* pFormatetc, STGMEDIUM* pStgmed) = 0;
    virtual void OnViewChange(DWORD dwAspect, LONG lindex) = 0;
    virtual void OnRename(IMoniker* pmk) = 0;
    virtual void OnSave() = 0;
    virtual void OnClose() = 0;

protected:
    ~IAdviseSink() = default;
};

#define OLECLOSE_SAVEIFDIRTY 0
#define OLECLOSE_NOSAVE 1
#define USERCLASSTYPE_FULL 1
#define USERCLASSTYPE_SHORT 2

// An embedded object as its container drives it.
struct IOleObject : IUnknown
{
    virtual HRESULT SetClientSite(IOleClientSite* pClientSite) = 0;
    virtual HRESULT Close(DWORD dwSaveOption) = 0;
    virtual HRESULT GetClipboardData(DWORD dwReserved, IDataObject** ppDataObject) = 0;
    virtual HRESULT DoVerb(LONG iVerb, void* lpmsg, IOleClientSite* pActiveSite, LONG lindex,
                           HANDLE hwndParent, const void* lprcPosRect) = 0;
    virtual HRESULT GetUserClassID(CLSID* pClsid) = 0;
    virtual HRESULT GetUserType(DWORD dwFormOfType, LPSTR* pszUserType) = 0;
    virtual HRESULT Advise(IAdviseSink* pAdvSink, DWORD* pdwConnection) = 0;
    virtual HRESULT Unadvise(DWORD dwConnection) = 0;

protected:
    ~IOleObject() = default;
};
using LPOLEOBJECT = IOleObject*;

// An OLE 1 stream: a method table of Get and Put that the conversion calls move bytes with.
struct OLESTREAM;
struct OLESTREAMVTBL
{
    DWORD (*Get)(OLESTREAM* lpoleStr, void* pv, DWORD cb);
    DWORD (*Put)(OLESTREAM* lpoleStr, const void* pv, DWORD cb);
};
struct OLESTREAM
{
    OLESTREAMVTBL* lpstbl;
};
using LPOLESTREAM = OLESTREAM*;
