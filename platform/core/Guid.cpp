/*
 * Defines the ids the header declares and the two comparisons behind its operators: equality, and
 * an order for map keys. Both go through the same fields, so of two equal ids neither sorts before
 * the other.
 */
#include "platform/core/Guid.h"

#include <tuple>

namespace {

// The COM interfaces' ids share the tail C000-000000000046.
constexpr GUID OleId(DWORD data1)
{
    return GUID{data1, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
}

} // namespace

const GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
const CLSID CLSID_NULL = GUID_NULL;
const IID IID_IUnknown = OleId(0x00000000);
const IID IID_IStream = OleId(0x0000000C);
const IID IID_IStorage = OleId(0x0000000B);
const IID IID_IPersistStorage = OleId(0x0000010A);
const IID IID_IDataObject = OleId(0x0000010E);
const IID IID_IAdviseSink = OleId(0x0000010F);
const IID IID_IOleObject = OleId(0x00000112);
const IID IID_IOleClientSite = OleId(0x00000118);

BOOL IsEqualGUID(REFGUID rguid1, REFGUID rguid2)
{
    if (rguid1.Data1 != rguid2.Data1 || rguid1.Data2 != rguid2.Data2 ||
        rguid1.Data3 != rguid2.Data3)
        return FALSE;
    for (int i = 0; i < 8; ++i) {
        if (rguid1.Data4[i] != rguid2.Data4[i])
            return FALSE;
    }
    return TRUE;
}

// The first differing field decides, starting with Data1: IID_IStorage (0x0B) sorts before
// IID_IStream (0x0C).
bool operator<(const GUID& a, const GUID& b)
{
    const auto key = [](const GUID& g) {
        // std::tie holds references to the fields, which is valid here because both ids outlive
        // the comparison.
        return std::tie(g.Data1, g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2],
                        g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    };
    return key(a) < key(b);
}
