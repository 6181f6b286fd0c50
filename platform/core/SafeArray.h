#pragma once

#include "platform/core/Types.h"

// Automation arrays, as far as this program holds them: one-dimensional vectors of bytes (the
// picture data of cells). The bytes are the array's own; a locked array cannot be destroyed.
using VARTYPE = WORD;

struct SAFEARRAYBOUND
{
    ULONG cElements;
    LONG lLbound;
};

struct SAFEARRAY
{
    USHORT cDims;
    USHORT fFeatures;
    ULONG cbElements;
    ULONG cLocks;
    PVOID pvData;
    SAFEARRAYBOUND rgsabound[1];
};
using LPSAFEARRAY = SAFEARRAY*;

constexpr HRESULT S_OK = 0;
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT DISP_E_ARRAYISLOCKED = static_cast<HRESULT>(0x8002000Du);
constexpr HRESULT DISP_E_BADINDEX = static_cast<HRESULT>(0x8002000Bu);
constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);

// A zeroed vector of cElements bytes indexed from lLbound; nullptr for an element type other
// than VT_UI1, for a count whose last index would pass LONG's range, or when memory runs out.
SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements);
// Locks the array and gives its bytes (nullptr for an empty array).
HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData);
// E_UNEXPECTED when the array was not locked.
HRESULT SafeArrayUnaccessData(SAFEARRAY* psa);
// Dimension 1 only; DISP_E_BADINDEX for any other. The upper bound of an empty array is one
// below its lower bound.
HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound);
HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound);
// Frees the array and its bytes (a null array is S_OK); DISP_E_ARRAYISLOCKED, the array kept,
// while it is locked.
HRESULT SafeArrayDestroy(SAFEARRAY* psa);
// A copy with its own bytes, unlocked.
HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut);
