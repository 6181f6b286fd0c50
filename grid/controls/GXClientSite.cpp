/*
 * Answers the calls an embedded OLE object makes on its container. Apart from the reference
 * counting, SaveObject does the work: it brings the viewer's storage up to date, has the viewer
 * turn it into bytes and then reports the change. The remaining calls do nothing or decline, with
 * null in their out pointers.
 */
#include "grid/controls/GXClientSite.h"

#include "grid/controls/GXGenericViewerImpl.h"

CGXClientSite::CGXClientSite(CGXGenericViewerImpl* pViewer) : m_pViewer(pViewer) {}

CGXClientSite::~CGXClientSite() = default;

HRESULT CGXClientSite::QueryInterface(REFIID riid, void** ppvObject)
{
    if (ppvObject == nullptr)
        return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IOleClientSite)) {
        *ppvObject = static_cast<IOleClientSite*>(this);
        AddRef();
        return S_OK;
    }
    *ppvObject = nullptr;
    return E_NOINTERFACE;
}

ULONG CGXClientSite::AddRef()
{
    return ++m_nRef;
}

ULONG CGXClientSite::Release()
{
    // The count is kept in a local because the member is gone after the delete.
    const ULONG count = --m_nRef;
    if (count == 0)
        delete this;
    return count;
}

HRESULT CGXClientSite::SaveObject()
{
    if (m_pViewer == nullptr)
        return S_OK;
    IOleObject* object = m_pViewer->GetOleObject();
    IPersistStorage* persist = nullptr;
    if (object == nullptr ||
        FAILED(object->QueryInterface(IID_IPersistStorage, reinterpret_cast<void**>(&persist))) ||
        persist == nullptr)
        return E_FAIL;
    // S_OK means changed and S_FALSE unchanged; an unchanged object skips the save, but its
    // storage is still turned into bytes below.
    if (persist->IsDirty() == S_OK) {
        if (FAILED(persist->Save(m_pViewer->GetStorage(), TRUE))) {
            persist->Release();
            return E_FAIL;
        }
        // After Save the object may not write to its storage until SaveCompleted; null lets it go
        // on with the same one.
        persist->SaveCompleted(nullptr);
    }
    m_pViewer->SaveToSafeArray();
    persist->Release();
    m_pViewer->NotifyModified();
    return S_OK;
}

HRESULT CGXClientSite::GetMoniker(DWORD, DWORD, IMoniker** ppmk)
{
    if (ppmk != nullptr)
        *ppmk = nullptr;
    return E_NOTIMPL;
}

HRESULT CGXClientSite::GetContainer(IOleContainer** ppContainer)
{
    if (ppContainer != nullptr)
        *ppContainer = nullptr;
    return E_NOTIMPL;
}

HRESULT CGXClientSite::ShowObject()
{
    return S_OK;
}

HRESULT CGXClientSite::OnShowWindow(BOOL)
{
    return E_NOTIMPL;
}

HRESULT CGXClientSite::RequestNewObjectLayout()
{
    return E_NOTIMPL;
}
