/*
 * Checks two COM callback objects, a client site and an advise sink, without running a real OLE
 * object. Subclasses that report their own destruction let one template follow the reference count
 * from creation to deletion. For saving, a fake viewer hands out a fake object, which in turn
 * hands out a fake persist interface; viewer and persist note their calls as text, so the tests
 * compare both the calls and their order. The last test joins a real viewer and cell to follow
 * OnClose through to the pop-up flag.
 */
#include "grid/controls/GXAdviseSink.h"
#include "grid/controls/GXClientSite.h"
#include "grid/controls/GXGenericViewerImpl.h"
#include "grid/controls/GXOlePreview.h"
#include "grid/engine/GXAppData.h"
#include "tests/grid/engine/GridLibraryScope.h"
#include "tests/support/GridTestHost.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Site and sink that say when they are gone.
class CWatchedSite : public CGXClientSite
{
public:
    CWatchedSite(CGXGenericViewerImpl* pViewer, bool* pGone)
        : CGXClientSite(pViewer), m_pGone(pGone)
    {
    }
    // Runs when the last Release deletes the object. The flag is only borrowed, so it must outlive
    // the object.
    ~CWatchedSite() override { *m_pGone = true; }
    bool* m_pGone;
};

class CWatchedSink : public CGXAdviseSink
{
public:
    CWatchedSink(CGXGenericViewerImpl* pViewer, bool* pGone)
        : CGXAdviseSink(pViewer), m_pGone(pGone)
    {
    }
    ~CWatchedSink() override { *m_pGone = true; }
    bool* m_pGone;
};

// Object must be constructible from a viewer pointer, null here, and a flag. The count starts at 1
// for the creator, and each successful QueryInterface adds one that has to be released.
template <class Object>
void CheckCounting(const IID& ownId)
{
    bool gone = false;
    // Held by a raw pointer because the object deletes itself; a smart pointer would delete it a
    // second time.
    auto* object = new Object(nullptr, &gone);
    void* asked = nullptr;
    EXPECT_EQ(object->QueryInterface(IID_IUnknown, &asked), S_OK);
    // COM identifies an object by its IUnknown pointer, so the comparison converts to IUnknown
    // first.
    EXPECT_EQ(asked, static_cast<void*>(static_cast<IUnknown*>(object)));
    EXPECT_EQ(object->GetRefCount(), 2u);
    EXPECT_EQ(object->QueryInterface(ownId, &asked), S_OK);
    EXPECT_EQ(object->GetRefCount(), 3u);
    // The pointer is set to something other than null beforehand, so the check below proves that a
    // refused query clears it.
    asked = object;
    EXPECT_EQ(object->QueryInterface(IID_IOleObject, &asked), E_NOINTERFACE);
    EXPECT_EQ(asked, nullptr);
    EXPECT_EQ(object->GetRefCount(), 3u);
    EXPECT_EQ(object->AddRef(), 4u);
    // These three releases pay back the AddRef and the two successful queries; the fourth gives up
    // the creator's reference, and the object may not be touched after it.
    EXPECT_EQ(object->Release(), 3u);
    EXPECT_EQ(object->Release(), 2u);
    EXPECT_EQ(object->Release(), 1u);
    EXPECT_FALSE(gone);
    EXPECT_EQ(object->Release(), 0u);
    EXPECT_TRUE(gone);
}

// A persist interface that says whether it has changes and notes what it was asked.
class CFakePersist : public IPersistStorage
{
public:
    HRESULT QueryInterface(REFIID, void** ppv) override
    {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_nRef; }
    // Only counts and does not delete, since the fake lives on the stack. The count starts at 1,
    // so a balanced caller leaves it at 1.
    ULONG Release() override { return --m_nRef; }
    HRESULT GetClassID(CLSID*) override { return E_NOTIMPL; }
    // S_FALSE is a success code as well, so a caller has to compare with S_OK; SUCCEEDED would
    // take a clean object for a dirty one.
    HRESULT IsDirty() override { return m_bDirty ? S_OK : S_FALSE; }
    HRESULT InitNew(IStorage*) override { return E_NOTIMPL; }
    HRESULT Load(IStorage*) override { return E_NOTIMPL; }
    HRESULT Save(IStorage*, BOOL fSameAsLoad) override
    {
        m_calls += fSameAsLoad ? "Save(same) " : "Save ";
        return S_OK;
    }
    HRESULT SaveCompleted(IStorage* pStgNew) override
    {
        m_calls += pStgNew == nullptr ? "SaveCompleted(NULL) " : "SaveCompleted ";
        return S_OK;
    }
    HRESULT HandsOffStorage() override { return E_NOTIMPL; }
    ULONG m_nRef = 1;
    bool m_bDirty = false;
    std::string m_calls;
};

class CFakeObject : public IOleObject
{
public:
    explicit CFakeObject(CFakePersist* pPersist) : m_pPersist(pPersist) {}
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (IsEqualIID(riid, IID_IPersistStorage)) {
            // The reference is added before the pointer goes out, as COM requires, so whoever
            // asked must release it. The save test checks this by the count.
            m_pPersist->AddRef();
            *ppv = m_pPersist;
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_nRef; }
    ULONG Release() override { return --m_nRef; }
    HRESULT SetClientSite(IOleClientSite*) override { return S_OK; }
    HRESULT Close(DWORD) override { return S_OK; }
    HRESULT GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
    HRESULT DoVerb(LONG, void*, IOleClientSite*, LONG, HANDLE, const void*) override
    {
        return S_OK;
    }
    HRESULT GetUserClassID(CLSID*) override { return E_NOTIMPL; }
    HRESULT GetUserType(DWORD, LPSTR*) override { return E_NOTIMPL; }
    HRESULT Advise(IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    HRESULT Unadvise(DWORD) override { return S_OK; }
    ULONG m_nRef = 1;
    CFakePersist* m_pPersist;
};

// A viewer whose object is a fake (no object runs here) and which notes saves and notices.
class CFakeObjectViewer : public CGXGenericViewerImpl
{
public:
    // Returns the pointer without adding a reference. Left null, it stands for a viewer that has
    // no object.
    IOleObject* GetOleObject() override { return m_pObject; }
    void SaveToSafeArray() override { m_calls += "SaveToSafeArray "; }
    void NotifyModified() override { m_calls += "NotifyModified "; }
    IOleObject* m_pObject = nullptr;
    std::string m_calls;
};

} // namespace

TEST(GXClientSite, CountsReferencesAndDeletesItselfOnTheLastRelease)
{
    CheckCounting<CWatchedSite>(IID_IOleClientSite);
}

TEST(GXAdviseSink, CountsReferencesAndDeletesItselfOnTheLastRelease)
{
    CheckCounting<CWatchedSink>(IID_IAdviseSink);
}

TEST(GXClientSite, AnswersWhatAContainerWithoutMonikersAnswers)
{
    auto* site = new CGXClientSite(nullptr);
    EXPECT_EQ(site->SaveObject(), S_OK);    // no viewer: nothing to save
    // A value other than null that is not dereferenced; it shows that GetMoniker clears its output
    // even though it fails.
    IMoniker* moniker = reinterpret_cast<IMoniker*>(site);
    EXPECT_EQ(site->GetMoniker(0, 0, &moniker), E_NOTIMPL);
    EXPECT_EQ(moniker, nullptr);
    // The output pointer itself is null here, so the call must not write through it.
    EXPECT_EQ(site->GetContainer(nullptr), E_NOTIMPL);
    EXPECT_EQ(site->ShowObject(), S_OK);
    EXPECT_EQ(site->OnShowWindow(TRUE), E_NOTIMPL);
    EXPECT_EQ(site->RequestNewObjectLayout(), E_NOTIMPL);
    EXPECT_EQ(site->Release(), 0u);
}

// A dirty object is saved into the storage before its bytes are rewritten; a clean one is not
// saved, and the bytes are rewritten and the cell told all the same.
TEST(GXClientSite, SaveObjectSavesOnlyADirtyObjectAndAlwaysRewritesTheCell)
{
    const struct
    {
        bool dirty;
        const char* persistCalls;
    } cases[] = {
        {true, "Save(same) SaveCompleted(NULL) "},
        {false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dirty ? "dirty" : "clean");
        CFakePersist persist;
        persist.m_bDirty = c.dirty;
        CFakeObject object(&persist);
        CFakeObjectViewer viewer;
        viewer.m_pObject = &object;
        auto* site = new CGXClientSite(&viewer);
        EXPECT_EQ(site->SaveObject(), S_OK);
        EXPECT_EQ(persist.m_calls, c.persistCalls);
        // The bytes are rewritten before the cell is told, so whoever reacts to the notice finds
        // the new content.
        EXPECT_EQ(viewer.m_calls, "SaveToSafeArray NotifyModified ");
        EXPECT_EQ(persist.m_nRef, 1u);    // the persist interface was given back
        // Gives up the only reference, so the site is gone before the viewer it points to leaves
        // scope.
        site->Release();
    }

    CFakeObjectViewer noObject;
    auto* site = new CGXClientSite(&noObject);
    // Without an object the call fails early: no bytes are rewritten and no notice is sent.
    EXPECT_EQ(site->SaveObject(), E_FAIL);
    EXPECT_EQ(noObject.m_calls, "");
    site->Release();
}

// The object closing closes the viewer, which gives the library's pop-up flag its value back.
TEST(GXAdviseSink, OnCloseRestoresTheOwnersPopupFlag)
{
    // Declared first so that it is destroyed last, after the grid, the cell and the viewer.
    grid_test::CGridLibraryScope library;
    CGridTestHost grid;
    ASSERT_TRUE(grid.Initialize());
    CGXOlePreview cell(&grid);
    CGXGenericViewerImpl viewer;
    viewer.m_pOwner = &cell;
    auto* sink = new CGXAdviseSink(&viewer);

    // Gives the flag a known value of FALSE before SetPopupFlag raises it, so the value to be
    // restored is FALSE.
    GXSetGridPopupActive(FALSE);
    cell.SetPopupFlag();
    EXPECT_TRUE(IsGridPopupActive());
    // Saving and view changes must leave the flag raised; only the close below lowers it.
    sink->OnSave();
    sink->OnViewChange(DVASPECT_CONTENT, -1);
    EXPECT_TRUE(IsGridPopupActive());
    sink->OnClose();
    EXPECT_FALSE(IsGridPopupActive());
    sink->Release();
}
