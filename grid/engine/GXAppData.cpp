/*
 * Holds the grid library's process-wide state and runs its start-up and shut-down. InitData takes
 * over a control factory, which installs the feature objects and registers window classes, then
 * loads texts and colours. Features stand in plain slots for callers to read, while a separate
 * delete list owns those handed to it and frees them in reverse order. TerminateGridLibrary undoes
 * the start-up and leaves the same object ready for another InitData. The rest keeps track of
 * which grids share an object, exchanges locale separators and finds parent windows and views.
 */
#include "grid/engine/GXAppData.h"

#include "grid/engine/GXAbstractControlFactory.h"
#include "grid/engine/GXControlFactory.h"
#include "grid/engine/GXDIBPool.h"
#include "grid/engine/GXDrawingAndFormatting.h"
#include "grid/engine/GXGridDefs.h"
#include "grid/engine/GXLongOperation.h"
#include "grid/engine/GXSysColors.h"
#include "grid/engine/GXTabNameListener.h"
#include "platform/core/Exception.h"
#include "platform/core/LocaleInfo.h"
#include "platform/ui/window/Clipboard.h"
#include "platform/ui/window/Environment.h"
#include "platform/ui/framework/FrameWnd.h"
#include "platform/ui/window/InstanceHandle.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/framework/View.h"
#include "platform/ui/framework/Wnd.h"
#include "platform/win32/SysColors.h"

#include <cstdint>

const UINT CGXAppData::kTextIds[kTextCount] = {
    20139, 20140, 20141, 20142, 20143, 20144, 20145, 20146, 20162, 20163,
    20164, 20165, 20147, 20148, 20150, 20180, 20151, 20152, 20154, 20155,
    20156, 20157, 20172, 20173, 20169, 20168, 20174, 20175, 20178, 20179,
    20181, 20182, 20183, 20184,
};

namespace {

// The library's classes registered by start-up, with their class styles.
struct LibraryClass
{
    const char* name;
    UINT style;
};
// The first two differ in CS_DBLCLKS alone: windows of a class without it get no double-click
// messages. The frame class leaves out the two redraw styles, so a size change does not invalidate
// its whole client area.
constexpr LibraryClass kLibraryClasses[] = {
    {"GXWND", CS_GLOBALCLASS | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW},
    {"GXNDBLCLKSWND", CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW},
    {"GxMdiFrame", CS_GLOBALCLASS | CS_DBLCLKS},
};

CString LoadTextOrEmpty(UINT nId)
{
    CString text;
    if (!text.LoadString(nId))
        text.Empty();    // the library's texts are not in this program's string table
    return text;
}

} // namespace

CGXAppData::CGXAppData() = default;

CGXAppData::~CGXAppData()
{
    // Harmless after TerminateGridLibrary, because the release steps reset the pointers and the
    // list they have freed.
    ReleaseAll();
    // The lists are owned here, the grids in them are not. ReleaseAll leaves this map alone, so
    // the registrations outlast a shut-down and are freed with the object itself.
    for (POSITION pos = m_mapGridsByObject.GetStartPosition(); pos != nullptr;) {
        void* key = nullptr;
        void* list = nullptr;
        m_mapGridsByObject.GetNextAssoc(pos, key, list);
        delete static_cast<CPtrList*>(list);
    }
    m_mapGridsByObject.RemoveAll();
}

std::vector<const void*> CGXAppData::GetDeleteListObjects() const
{
    std::vector<const void*> objects;
    for (const auto& entry : m_deleteList)
        objects.push_back(entry.first);
    return objects;
}

void CGXAppData::ReleaseAll()
{
    ReleaseAppFeatures();
    FreeListeners();
    // Taken by reference so that the reset reaches the array, and a later ReleaseAll does not
    // delete the object twice.
    for (CObject*& object : m_apLazyObjects) {
        delete object;
        object = nullptr;
    }
}

void CGXAppData::FreeListeners()
{
    delete m_pTabNameListener;
    m_pTabNameListener = nullptr;
    for (CObject** listener : {&m_pCurrentCellListener, &m_pActivateGridListener}) {
        delete *listener;
        *listener = nullptr;
    }
}

void CGXAppData::InitData(CGXAbstractControlFactory* pFactory)
{
    const HINSTANCE hInstance = AfxGetInstanceHandle();
    CString format;
    // Registered formats are shared by name across processes, so the instance handle becomes part
    // of the name: a handle of 0x00400000 gives "Grid Styles 00400000". The cast keeps the low 32
    // bits of a wider handle.
    format.Format("Grid Styles %08x",
                  static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(hInstance)));
    m_uiClipboardFormat = RegisterClipboardFormatA(format);

    // Passing the factory that is already installed keeps it; a different one replaces and deletes
    // the old one.
    if (m_pControlFactory != pFactory)
        delete m_pControlFactory;
    m_pControlFactory = pFactory;
    FreeListeners();

    // The low byte holds the major version, the next byte the minor one, and the top bit is set on
    // systems outside the NT line. Version 4.10 has the bytes 4 and 10 and gives 4 * 256 + 10 =
    // 1034.
    const DWORD version = GetVersion();
    const int major = static_cast<int>(version & 0xFF);
    const int minor = static_cast<int>((version >> 8) & 0xFF);
    m_nWindowsVersion = major * 256 + minor;
    m_bNotNT = (version & 0x80000000u) != 0;
    m_bNewShell = major >= 4;
    m_bOldShell = major < 4;
    m_bWin32s = m_bNotNT && major < 4;

    // A NULL factory skips this step and the class registration below; the rest of the start-up
    // still runs.
    if (m_pControlFactory != nullptr)
        m_pControlFactory->InstallAppFeatures();

    for (int i = 0; i < kTextCount; ++i)
        m_strings[i] = LoadTextOrEmpty(kTextIds[i]);
    CGXLongOperation::SharedState& longOp = CGXLongOperation::s_state;
    longOp.strDefaultText = LoadTextOrEmpty(kGXLongOpDefaultString);
    longOp.strIdleText = LoadTextOrEmpty(kGXLongOpIdleString);
    longOp.strCancelHint = LoadTextOrEmpty(kGXLongOpCancelHintString);
    longOp.strCancelQuestion = LoadTextOrEmpty(kGXLongOpCancelQuestionString);

    m_strPopupClass = AfxRegisterWndClass(CS_SAVEBITS, nullptr, nullptr, nullptr);

    // "Edit", "ListBox" and "ComboBox" need no copies: the platform's one class registry
    // finds them case-insensitively.
    if (m_pControlFactory != nullptr)
        m_pControlFactory->RegisterWndClasses(hInstance);
    for (const LibraryClass& library : kLibraryClasses) {
        WNDCLASS existing{};
        // A class that is already known, for example from an earlier start-up, is kept, since
        // registering the same name again would fail.
        if (GetClassInfo(hInstance, library.name, &existing))
            continue;
        WNDCLASS wc{};
        wc.style = library.style;
        wc.lpfnWndProc = DefWindowProc;
        wc.hInstance = hInstance;
        wc.lpszClassName = library.name;
        // A failed registration is not tested, as in the design: the grid's initial update
        // reports the missing "GXWND" instead.
        static_cast<void>(RegisterClass(&wc));
    }

    GXGetSysColors()->UpdateSysColors();
    GXDateTimeInit();
    // Set last, so during a first start-up it still reads 0 while the steps above run.
    m_bInitDone = 1;
}

void CGXAppData::ReleaseAppFeatures()
{
    // Later objects may have been installed on top of earlier ones: free in reverse order.
    std::vector<std::pair<void*, void (*)(void*)>> objects;
    // The list is emptied before the first destructor runs, so a nested call cannot free the same
    // objects again.
    objects.swap(m_deleteList);
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        it->second(it->first);
    // The factory goes after the features it installed.
    delete m_pControlFactory;
    m_pControlFactory = nullptr;

    // The slots own nothing. They are cleared so that callers see the features as absent and not
    // as pointers to freed objects.
    m_pPrintDeviceImp = nullptr;
    m_pStyleCompareSubsetImp = nullptr;
    m_pStyleSerializeImp = nullptr;
    m_pSerializeV5CompatibleImp = nullptr;
    m_pGridProfileImp = nullptr;
    m_pDocSerializeImp = nullptr;
    m_pParamCopyOperatorImp = nullptr;
    m_pDrawRotatedTextImp = nullptr;
    m_pNumberFormattingImp = nullptr;
    m_pDateTimeImp = nullptr;
    m_pSortMoveDataImp = nullptr;
    m_pDataCopyMoveCellsImp = nullptr;
    m_pLongOperationImp = nullptr;
    m_pCoveredCellPoolImp = nullptr;
    m_pSpanCellPoolImp = nullptr;
    m_pDelayedRangePoolImp = nullptr;
}

COLORREF CGXAppData::GetSysColorCached(int index) const
{
    const CGXSysColors* colors = GXGetSysColors();
    // Both the count and the array size are tested, so a count larger than the array cannot cause
    // a read past its end. Negative indexes also go to the live call.
    if (index >= 0 && index < colors->m_nCount && index < colors->m_arrColors.GetSize())
        return colors->m_arrColors[index];
    return GetSysColor(index);
}

void CGXAppData::NormalizeDecimalPoint(CString& text) const
{
    if (!m_bUseLocaleSeparators || m_cDecimalSep[0] == '.')
        return;
    // Just the first separator is exchanged: with ',' as separator "1,5" becomes "1.5", and
    // "1,2,3" becomes "1.2,3". Thousands separators are not removed.
    const int at = text.Find(m_cDecimalSep[0]);
    if (at >= 0)
        text.SetAt(at, '.');
}

void CGXAppData::ReadLocaleSeparators()
{
    if (!m_bUseLocaleSeparators)
        return;
    // Deliberate: no setlocale(LC_NUMERIC, ""): the runtime's conversions stay in the "C"
    // locale for the whole program, and the grid exchanges the separators in text itself.
    char separator[2] = {'\0', '\0'};
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, 2) > 0)
        m_cDecimalSep[0] = separator[0];
    separator[0] = '\0';
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, separator, 2) > 0)
        m_cThousandSep[0] = separator[0];
}

void CGXAppData::AddUniquePtr(CRuntimeClass* pClass)
{
    if (m_parentClasses.Find(pClass) == nullptr)
        m_parentClasses.AddTail(pClass);
}

CWnd* CGXAppData::FindRegisteredParent(CWnd* pWnd) const
{
    // Classes are tried in the order of registration, and each try looks at the direct parent of
    // pWnd alone. TRUE accepts the parent even under an iconic ancestor.
    for (POSITION pos = m_parentClasses.GetHeadPosition(); pos != nullptr;) {
        auto* pClass = static_cast<CRuntimeClass*>(m_parentClasses.GetNext(pos));
        if (CWnd* parent = FindParentOfClass(pWnd, pClass, TRUE))
            return parent;
    }
    return nullptr;
}

void CGXAppData::AddGridForObject(const void* pObject, CGXGridCore* pGrid)
{
    void* list = nullptr;
    // The first grid of an object creates its list; RemoveGrid deletes the list with the last one.
    // A grid added twice stands in the list twice.
    if (!m_mapGridsByObject.Lookup(const_cast<void*>(pObject), list)) {
        list = new CPtrList(10);
        m_mapGridsByObject.SetAt(const_cast<void*>(pObject), list);
    }
    static_cast<CPtrList*>(list)->AddTail(pGrid);
}

CGXGridCore* CGXAppData::GetFirstGridForObject(const void* pObject) const
{
    CPtrList* list = GetGridsForObject(pObject);
    return list != nullptr && !list->IsEmpty() ? static_cast<CGXGridCore*>(list->GetHead())
                                               : nullptr;
}

CPtrList* CGXAppData::GetGridsForObject(const void* pObject) const
{
    void* list = nullptr;
    if (!m_mapGridsByObject.Lookup(const_cast<void*>(pObject), list))
        return nullptr;
    // This is the map's own list, not a copy. The caller must not delete it, and a RemoveGrid that
    // empties it makes the pointer invalid.
    return static_cast<CPtrList*>(list);
}

void CGXAppData::RemoveGrid(CGXGridCore* pGrid)
{
    // Keys of emptied lists are collected and removed after the walk, so that the map does not
    // change under the running position.
    std::vector<void*> emptied;
    for (POSITION pos = m_mapGridsByObject.GetStartPosition(); pos != nullptr;) {
        void* key = nullptr;
        void* value = nullptr;
        m_mapGridsByObject.GetNextAssoc(pos, key, value);
        auto* list = static_cast<CPtrList*>(value);
        // Repeats until no entry is left, because AddGridForObject does not filter duplicates.
        while (POSITION at = list->Find(pGrid))
            list->RemoveAt(at);
        if (list->IsEmpty()) {
            delete list;
            emptied.push_back(key);
        }
    }
    for (void* key : emptied)
        m_mapGridsByObject.RemoveKey(key);
}

CGXAppData* GXGetAppData()
{
    // Built on the first call and destroyed at program exit, where its destructor releases what is
    // left.
    static CGXAppData appData;
    return &appData;
}

void SetGridLookAndFeel(int nLook1, int nLook2, int nLook3)
{
    CGXAppData* appData = GXGetAppData();
    appData->m_nLookAndFeel[0] = nLook1;
    appData->m_nLookAndFeel[1] = nLook2;
    appData->m_nLookAndFeel[2] = nLook3;
}

void EnableLocaleSeparators()
{
    CGXAppData* appData = GXGetAppData();
    // With formula support on, nothing changes, not even the flag.
    if (appData->m_bFormulaSupport)
        return;
    appData->m_bUseLocaleSeparators = 1;
    appData->ReadLocaleSeparators();
}

void TerminateGridLibrary()
{
    CGXAppData* appData = GXGetAppData();
    const HINSTANCE hInstance = AfxGetInstanceHandle();
    // The emptied name keeps a second shut-down from unregistering the class again.
    if (!appData->m_strPopupClass.IsEmpty()) {
        static_cast<void>(UnregisterClass(appData->m_strPopupClass, hInstance));
        appData->m_strPopupClass.Empty();
    }
    // Must come before ReleaseAll, which deletes the factory that knows these classes.
    if (appData->m_pControlFactory != nullptr)
        appData->m_pControlFactory->UnregisterWndClasses(hInstance);
    appData->ReleaseAll();
    GXRunReleaseHooks();
    SetDrawingAndFormatting(nullptr);
    GXFreePatternBitmaps();
    GXFreeButtonStripBitmap();
    GXGetSysColors()->FreeBitmaps();
    GXFreeDIBPool();
    // The look and feel is set after start-up; kept, it reached the next start-up's grids
    // (header borders, line position) although that start-up never asked for it.
    for (int& look : appData->m_nLookAndFeel)
        look = 0;
    appData->m_bGridPopupActive = 0;
    appData->m_bInitDone = 0;
}

int IsGridPopupActive()
{
    return GXGetAppData()->m_bGridPopupActive;
}

void GXSetGridPopupActive(BOOL bActive)
{
    GXGetAppData()->m_bGridPopupActive = bActive ? 1 : 0;
}

CWnd* FindParentOfClass(CWnd* pWnd, CRuntimeClass* pClass, BOOL bAnyState)
{
    if (pWnd == nullptr || pClass == nullptr)
        return nullptr;
    CWnd* parent = pWnd->GetParent();
    if (parent == nullptr || !parent->IsKindOf(pClass))
        return nullptr;
    // The walk starts above the parent, so an iconic parent is still returned; an iconic window
    // further up gives NULL.
    if (!bAnyState)
        for (CWnd* above = parent->GetParent(); above != nullptr; above = above->GetParent())
            if (above->IsIconic())
                return nullptr;
    return parent;
}

CView* GetMainFrameActiveView()
{
    // The cast gives NULL both without a main window and for one that is not a frame.
    auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    if (frame == nullptr)
        return nullptr;
    if (CView* view = frame->GetActiveView())
        return view;
    // The frame has no active view of its own, so its active frame is asked, such as the active
    // child of an MDI frame.
    CFrameWnd* active = frame->GetActiveFrame();
    return active != nullptr ? active->GetActiveView() : nullptr;
}

void LoadResourceString(CString& strText, UINT nID)
{
    if (!strText.LoadString(nID))
        AfxThrowResourceException();
}
