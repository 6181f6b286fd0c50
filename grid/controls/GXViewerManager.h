#pragma once

#include "grid/controls/GXNodeManager.h"
#include "grid/controls/GXOleViewer.h"

// The viewers of one embedded-object cell control, one per viewer key, each a generic viewer
// made on first demand. Also keeps a data block for derived managers (a new 1-byte block when
// none is given); the block is taken as made with new BYTE[] and freed with the manager.
class CGXViewerManager : public CGXNodeManager<CGXOleViewer>
{
public:
    explicit CGXViewerManager(void* pData = nullptr);
    ~CGXViewerManager() override;

    CGXOleViewer* GetNode(DWORD key) override;
    virtual CGXOleViewer* GetViewer(DWORD key) { return GetNode(key); }

    void* GetData() const { return m_pData; }

private:
    void* m_pData;
};
