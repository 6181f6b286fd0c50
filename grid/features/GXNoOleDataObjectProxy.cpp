/*
 * Refuses each request, leaving the caller's storage medium as it was.
 */
#include "grid/features/GXNoOleDataObjectProxy.h"

BOOL CGXNoOleDataObjectProxy::GetData(CLIPFORMAT, LPSTGMEDIUM, LPFORMATETC)
{
    return FALSE;
}

BOOL CGXNoOleDataObjectProxy::IsDataAvailable(CLIPFORMAT, LPFORMATETC)
{
    return FALSE;
}
