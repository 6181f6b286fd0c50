#pragma once

#include "platform/core/GlobalMemory.h"
#include "platform/core/Types.h"

struct IUnknown;

// Data described and handed over between a data object and its receiver: clipboard and
// drag-and-drop data as global memory blocks.
using CLIPFORMAT = WORD;

#define TYMED_NULL 0
#define TYMED_HGLOBAL 1
#define DVASPECT_CONTENT 1

// Which data, in which form.
struct FORMATETC
{
    CLIPFORMAT cfFormat = 0;
    void* ptd = nullptr;
    DWORD dwAspect = DVASPECT_CONTENT;
    LONG lindex = -1;
    DWORD tymed = TYMED_HGLOBAL;
};
using LPFORMATETC = FORMATETC*;

// Data handed over: a global memory block, the receiver's to free with ReleaseStgMedium.
struct STGMEDIUM
{
    DWORD tymed = TYMED_NULL;
    HGLOBAL hGlobal = nullptr;
    IUnknown* pUnkForRelease = nullptr;
};
using LPSTGMEDIUM = STGMEDIUM*;

// Frees the block, or releases pUnkForRelease instead when the giver keeps the block; the
// medium is left empty.
void ReleaseStgMedium(LPSTGMEDIUM lpMedium);
