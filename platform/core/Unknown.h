#pragma once

#include "platform/core/Guid.h"
#include "platform/core/Types.h"

// The root of every COM interface: reference counting and asking for another interface of the
// same object. An object deletes itself when its count falls to 0.
struct IUnknown
{
    virtual HRESULT QueryInterface(REFIID riid, void** ppvObject) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};
using LPUNKNOWN = IUnknown*;
