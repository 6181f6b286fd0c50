/*
 * Defines HRESULT values and the two tests on them, which look at the sign: codes from 0x80000000
 * up turn negative in the cast and count as failures. Each code is guarded so that an earlier
 * definition wins.
 */
#pragma once

#include "platform/core/SafeArray.h"
#include "platform/core/Types.h"

// COM result codes the program meets. Macros, as other headers test for them with #ifndef.
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)

#ifndef S_FALSE
// Positive, so SUCCEEDED accepts it; code that must tell it from S_OK has to compare the value.
#define S_FALSE static_cast<HRESULT>(1)
#endif
#ifndef E_NOTIMPL
#define E_NOTIMPL static_cast<HRESULT>(0x80004001u)
#endif
#ifndef E_NOINTERFACE
#define E_NOINTERFACE static_cast<HRESULT>(0x80004002u)
#endif
#ifndef E_POINTER
#define E_POINTER static_cast<HRESULT>(0x80004003u)
#endif
#ifndef E_FAIL
#define E_FAIL static_cast<HRESULT>(0x80004005u)
#endif
#ifndef REGDB_E_CLASSNOTREG
#define REGDB_E_CLASSNOTREG static_cast<HRESULT>(0x80040154u)
#endif
#ifndef CLIPBRD_E_CANT_OPEN
#define CLIPBRD_E_CANT_OPEN static_cast<HRESULT>(0x800401D0u)
#endif
#ifndef DV_E_FORMATETC
#define DV_E_FORMATETC static_cast<HRESULT>(0x80040064u)
#endif
#ifndef STG_E_INVALIDFUNCTION
#define STG_E_INVALIDFUNCTION static_cast<HRESULT>(0x80030001u)
#endif
