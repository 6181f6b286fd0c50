/*
 * Creates, locks, copies and frees byte vectors, each made of a header and a separate data block.
 * SafeArrayCopy allocates through SafeArrayCreateVector, and SafeArrayDestroy frees both blocks.
 * Each successful SafeArrayAccessData needs its own SafeArrayUnaccessData, since destruction is
 * refused until the lock count is back to zero.
 */
#include "platform/core/SafeArray.h"

#include <cstring>
#include <limits>
#include <new>

namespace {

constexpr USHORT kFeatureStatic = 0;
constexpr VARTYPE kByte = 17;    // VT_UI1

} // namespace

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements)
{
    constexpr VARTYPE kByte = 17;    // VT_UI1
    if (vt != kByte)
        return nullptr;
    // The last index, lLbound + cElements - 1, must be a LONG too.
    if (cElements > 0 && static_cast<LONGLONG>(lLbound) + cElements - 1 >
                             std::numeric_limits<LONG>::max()) {
        // From lower bound 1, 2147483647 elements end exactly at LONG's maximum and pass; one more
        // is refused.
        return nullptr;
    }
    auto* psa = new (std::nothrow) SAFEARRAY{};
    if (psa == nullptr)
        return nullptr;
    psa->cDims = 1;
    psa->fFeatures = kFeatureStatic;
    psa->cbElements = 1;
    psa->rgsabound[0].cElements = cElements;
    psa->rgsabound[0].lLbound = lLbound;
    // An empty vector keeps the null pvData of its zeroed header, so code that copies bytes must
    // check the count first.
    if (cElements > 0) {
        psa->pvData = new (std::nothrow) BYTE[cElements]();
        if (psa->pvData == nullptr) {
            // The header is released too, so a failed creation leaves nothing behind.
            delete psa;
            return nullptr;
        }
    }
    return psa;
}

HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData)
{
    if (psa == nullptr || ppvData == nullptr)
        return E_INVALIDARG;
    ++psa->cLocks;
    *ppvData = psa->pvData;
    return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* psa)
{
    if (psa == nullptr)
        return E_INVALIDARG;
    if (psa->cLocks == 0)
        return E_UNEXPECTED;
    --psa->cLocks;
    return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound)
{
    if (psa == nullptr || plLbound == nullptr)
        return E_INVALIDARG;
    if (nDim != 1)
        return DISP_E_BADINDEX;
    *plLbound = psa->rgsabound[0].lLbound;
    return S_OK;
}

// The sum is done in LONGLONG: lower bound 0 with 5 elements gives 4, and with none gives -1.
HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound)
{
    if (psa == nullptr || plUbound == nullptr)
        return E_INVALIDARG;
    if (nDim != 1)
        return DISP_E_BADINDEX;
    *plUbound = static_cast<LONG>(static_cast<LONGLONG>(psa->rgsabound[0].lLbound) +
                                  psa->rgsabound[0].cElements - 1);
    return S_OK;
}

HRESULT SafeArrayDestroy(SAFEARRAY* psa)
{
    if (psa == nullptr)
        return S_OK;
    if (psa->cLocks != 0)
        return DISP_E_ARRAYISLOCKED;
    // The cast matches the BYTE array that was allocated; deleting through a void pointer would be
    // undefined.
    delete[] static_cast<BYTE*>(psa->pvData);
    delete psa;
    return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut)
{
    if (psa == nullptr || ppsaOut == nullptr)
        return E_INVALIDARG;
    *ppsaOut = nullptr;
    const ULONG count = psa->rgsabound[0].cElements;
    SAFEARRAY* copy = SafeArrayCreateVector(kByte, psa->rgsabound[0].lLbound, count);
    // The caller's pointer is already null here, so a failed copy never leaves a stale one.
    if (copy == nullptr)
        return E_OUTOFMEMORY;
    if (count > 0)
        std::memcpy(copy->pvData, psa->pvData, count);
    *ppsaOut = copy;
    return S_OK;
}
