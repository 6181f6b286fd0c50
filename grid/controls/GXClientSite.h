#pragma once

#include "platform/core/OleInterfaces.h"

class CGXGenericViewerImpl;

// The client site a viewer gives its embedded object: through SaveObject the object's server
// saves it, and the viewer turns its storage into the cell's bytes. Made with a count of 1;
// the last Release deletes it. The viewer is not owned.
class CGXClientSite : public IOleClientSite
{
public:
    explicit CGXClientSite(CGXGenericViewerImpl* pViewer);
    virtual ~CGXClientSite();
    CGXClientSite(const CGXClientSite&) = delete;
    CGXClientSite& operator=(const CGXClientSite&) = delete;

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // S_OK without a viewer; E_FAIL when the viewer's object cannot be saved.
    HRESULT SaveObject() override;
    HRESULT GetMoniker(DWORD dwAssign, DWORD dwWhichMoniker, IMoniker** ppmk) override;
    HRESULT GetContainer(IOleContainer** ppContainer) override;
    HRESULT ShowObject() override;
    HRESULT OnShowWindow(BOOL fShow) override;
    HRESULT RequestNewObjectLayout() override;

    ULONG GetRefCount() const { return m_nRef; }

private:
    ULONG m_nRef = 1;
    CGXGenericViewerImpl* m_pViewer;
};
