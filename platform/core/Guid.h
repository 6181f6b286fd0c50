#pragma once

#include "platform/core/Types.h"

// Globally unique ids: the names of interfaces and object classes. Compared field by field;
// never read from or written to bytes here.
struct GUID
{
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;
using LPCLSID = CLSID*;

BOOL IsEqualGUID(REFGUID rguid1, REFGUID rguid2);
inline BOOL IsEqualIID(REFIID riid1, REFIID riid2) { return IsEqualGUID(riid1, riid2); }
inline BOOL IsEqualCLSID(REFCLSID rclsid1, REFCLSID rclsid2)
{
    return IsEqualGUID(rclsid1, rclsid2);
}
inline bool operator==(const GUID& a, const GUID& b) { return IsEqualGUID(a, b) != FALSE; }
inline bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }
// An order for maps keyed by id (field by field, no meaning beyond that).
bool operator<(const GUID& a, const GUID& b);

extern const GUID GUID_NULL;
extern const CLSID CLSID_NULL;
// The interfaces this program names, with their published ids.
extern const IID IID_IUnknown;
extern const IID IID_IStream;
extern const IID IID_IStorage;
extern const IID IID_IPersistStorage;
extern const IID IID_IDataObject;
extern const IID IID_IAdviseSink;
extern const IID IID_IOleObject;
extern const IID IID_IOleClientSite;
