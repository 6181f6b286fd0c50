/*
 * Hands out one viewer per key, creating it on first request and keeping it for later ones;
 * GetNode returns null when allocation fails.
 */
#include "grid/controls/GXViewerManager.h"

#include "grid/controls/GXGenericViewerImpl.h"

#include <new>

CGXViewerManager::CGXViewerManager(void* pData)
    : CGXNodeManager<CGXOleViewer>(RUNTIME_CLASS(CGXGenericViewerImpl)),
      m_pData(pData != nullptr ? pData : new BYTE[1]())
{
}

CGXViewerManager::~CGXViewerManager()
{
    // The manager owns this buffer, so a caller's pData must come from new BYTE[].
    delete[] static_cast<BYTE*>(m_pData);
}

CGXOleViewer* CGXViewerManager::GetNode(DWORD key)
{
    if (CGXOleViewer* viewer = Find(key))
        return viewer;
    auto* viewer = new (std::nothrow) CGXGenericViewerImpl();
    return viewer != nullptr ? Keep(key, viewer) : nullptr;
}
