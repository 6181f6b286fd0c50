#pragma once

#include "platform/ui/framework/OleDataObject.h"

// The dragged (or copied) data as the grid's features read it. This base stands for no data at
// all: it offers no format; CGXOleDataObjectProxy answers from a real data object.
class CGXNoOleDataObjectProxy
{
public:
    virtual ~CGXNoOleDataObjectProxy() = default;

    // The format's bytes in global memory, which the caller releases (ReleaseStgMedium).
    virtual BOOL GetData(CLIPFORMAT cfFormat, LPSTGMEDIUM lpStgMedium,
                         LPFORMATETC lpFormatEtc = nullptr);
    virtual BOOL IsDataAvailable(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = nullptr);
};
