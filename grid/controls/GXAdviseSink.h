#pragma once

#include "platform/core/OleInterfaces.h"

class CGXGenericViewerImpl;

// The advise sink a viewer registers with its embedded object: when the object closes, the
// viewer closes its side. Made with a count of 1; the last Release deletes it. The viewer is
// not owned.
class CGXAdviseSink : public IAdviseSink
{
public:
    explicit CGXAdviseSink(CGXGenericViewerImpl* pViewer);
    virtual ~CGXAdviseSink();
    CGXAdviseSink(const CGXAdviseSink&) = delete;
    CGXAdviseSink& operator=(const CGXAdviseSink&) = delete;

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override;
    ULONG Release() override;

    void OnDataChange(FORMATETC* pFormatetc, STGMEDIUM* pStgmed) override;
    void OnViewChange(DWORD dwAspect, LONG lindex) override;
    void OnRename(IMoniker* pmk) override;
    void OnSave() override;
    void OnClose() override;

    ULONG GetRefCount() const { return m_nRef; }

private:
    ULONG m_nRef = 1;
    CGXGenericViewerImpl* m_pViewer;
};
