/*
 * Empties a medium by one of two routes, pUnkForRelease taking precedence over the global block,
 * then resets it so a second call frees nothing.
 */
#include "platform/core/StgMedium.h"

#include "platform/core/Unknown.h"

void ReleaseStgMedium(LPSTGMEDIUM lpMedium)
{
    if (lpMedium == nullptr)
        return;
    if (lpMedium->pUnkForRelease != nullptr)
        lpMedium->pUnkForRelease->Release();
    else if (lpMedium->tymed == TYMED_HGLOBAL && lpMedium->hGlobal != nullptr)
        GlobalFree(lpMedium->hGlobal);
    lpMedium->tymed = TYMED_NULL;
    lpMedium->hGlobal = nullptr;
    lpMedium->pUnkForRelease = nullptr;
}
