/*
 * Turns an object's OnClose notice into a Close call on the viewer and ignores the other notices.
 * QueryInterface counts a reference for the caller, which a matching Release gives back.
 */
#include "grid/controls/GXAdviseSink.h"

#include "grid/controls/GXGenericViewerImpl.h"

CGXAdviseSink::CGXAdviseSink(CGXGenericViewerImpl* pViewer) : m_pViewer(pViewer) {}

CGXAdviseSink::~CGXAdviseSink() = default;

HRESULT CGXAdviseSink::QueryInterface(REFIID riid, void** ppvObject)
{
    if (ppvObject == nullptr)
        return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IAdviseSink)) {
        *ppvObject = static_cast<IAdviseSink*>(this);
        AddRef();
        return S_OK;
    }
    *ppvObject = nullptr;
    return E_NOINTERFACE;
}

ULONG CGXAdviseSink::AddRef()
{
    return ++m_nRef;
}

ULONG CGXAdviseSink::Release()
{
    // Kept in a local because m_nRef is gone once delete this has run.
    const ULONG count = --m_nRef;
    if (count == 0)
        delete this;
    return count;
}

void CGXAdviseSink::OnDataChange(FORMATETC*, STGMEDIUM*) {}

void CGXAdviseSink::OnViewChange(DWORD, LONG) {}

void CGXAdviseSink::OnRename(IMoniker*) {}

void CGXAdviseSink::OnSave() {}

void CGXAdviseSink::OnClose()
{
    if (m_pViewer != nullptr)
        m_pViewer->Close();
}
