#pragma once

#include "platform/core/MapPtrToPtr.h"
#include "platform/core/PtrList.h"
#include "platform/core/String.h"
#include "platform/core/Types.h"

#include <utility>
#include <vector>

class CGXAbstractControlFactory;
class CGXTabNameListener;
class CGXAbstractDataCopyMoveCellsImp;
class CGXAbstractDateTimeImp;
class CGXAbstractDelayedRangePoolImp;
class CGXAbstractCoveredCellPoolImp;
class CGXAbstractDrawRotatedTextImp;
class CGXAbstractGridDocSerializeImp;
class CGXAbstractGridParamCopyOperatorImp;
class CGXAbstractGridProfileImp;
class CGXAbstractGridSortMoveDataImp;
class CGXAbstractLongOperationImp;
class CGXAbstractNumberFormattingImp;
class CGXAbstractPrintDeviceImp;
class CGXAbstractSerializeV5CompatibleImp;
class CGXAbstractSpanCellPoolImp;
class CGXAbstractStyleCompareSubsetImp;
class CGXAbstractStyleSerializeImp;
class CGXGridCore;
class CObject;
struct CRuntimeClass;
class CView;
class CWnd;

// The grid library's one process-wide object (GXGetAppData): the application-level feature
// objects (a NULL slot means the feature is absent), the objects freed at exit, the look-and-
// feel values and the locale's number separators. Every grid, cell control and feature reaches
// it; the grid library's start-up fills it.
class CGXAppData
{
public:
    CGXAppData();
    virtual ~CGXAppData();
    CGXAppData(const CGXAppData&) = delete;
    CGXAppData& operator=(const CGXAppData&) = delete;

    // Takes an application-level feature object into the list freed at exit (or by
    // ReleaseAppFeatures). The object is deleted as the type it is handed in as.
    template <class T>
    void AddToDeleteList(T* object)
    {
        if (object != nullptr)
            m_deleteList.emplace_back(object, [](void* p) { delete static_cast<T*>(p); });
    }

    // Frees the control factory and every object of the delete-at-exit list and empties the
    // feature slots, as shut-down does. Tests use it to start again from an empty application data.
    void ReleaseAppFeatures();

    // ReleaseAppFeatures, then the listeners and the lazily made objects.
    void ReleaseAll();

    // The objects of the delete-at-exit list, in the order they were added.
    std::vector<const void*> GetDeleteListObjects() const;

    // Runs the start-up with this factory (taken over; NULL starts without one): clipboard
    // format, version flags, application features, texts, window classes, colours, dates.
    void InitData(CGXAbstractControlFactory* pFactory);

    // Window classes that act as grid parents (each at most once) and the search for one.
    void AddUniquePtr(CRuntimeClass* pClass);
    CWnd* FindRegisteredParent(CWnd* pWnd) const;

    // Which grids use a shared object (parameter object, properties, styles map, data).
    void AddGridForObject(const void* pObject, CGXGridCore* pGrid);
    CGXGridCore* GetFirstGridForObject(const void* pObject) const;
    CPtrList* GetGridsForObject(const void* pObject) const;
    void RemoveGrid(CGXGridCore* pGrid);

    // The system colour cached at the last colour refresh (CGXSysColors::UpdateSysColors)
    // when the index is below the cached count, else the live system colour.
    COLORREF GetSysColorCached(int index) const;

    // Replaces the first locale decimal separator in text by '.' when the locale separators
    // are in use and the decimal separator is not '.'; the table views call it before they
    // convert typed numbers.
    void NormalizeDecimalPoint(CString& text) const;

    // With the locale separators in use, reads the decimal and thousands separators from the
    // locale-information service (one character each). The C runtime's numeric locale stays
    // "C": numbers are always converted with '.', and the separators are exchanged in text.
    void ReadLocaleSeparators();

    static constexpr int kTextCount = 34;
    // Ids of the texts loaded at start-up, in member order; the library's strings are not in
    // this program's string table, so they stay empty.
    static const UINT kTextIds[kTextCount];

    int m_bInitDone = 0;
    UINT m_uiClipboardFormat = 0;
    CString m_strings[kTextCount];
    CString m_strPopupClass;
    int m_nWindowsVersion = 0;    // major * 256 + minor
    int m_bNotNT = 0;
    int m_bNewShell = 0;
    int m_bOldShell = 0;
    int m_bWin32s = 0;
    int m_bGridPopupActive = 0;
    // SetGridLookAndFeel: [0] grid-line position and, with [2], header borders of the
    // standard styles; [1] the grid-line pen style.
    int m_nLookAndFeel[3] = {0, 0, 0};
    int m_nDefaultStoredValueMode = 1;

    int m_nReserved = 0;

    // The installed control factory (owned; NULL before start-up).
    CGXAbstractControlFactory* m_pControlFactory = nullptr;

    // The tab-name listener (set by the tab window) and two grid listeners (current cell
    // changed, grid activated); owned, freed at start-up and shut-down.
    CGXTabNameListener* m_pTabNameListener = nullptr;
    CObject* m_pCurrentCellListener = nullptr;
    CObject* m_pActivateGridListener = nullptr;

    CPtrList m_parentClasses{10};
    CMapPtrToPtr m_mapGridsByObject{10};    // object -> CPtrList* of CGXGridCore*

    // Process-wide objects other parts make on first use; owned, deleted at shut-down.
    static constexpr int kLazyObjectCount = 7;
    CObject* m_apLazyObjects[kLazyObjectCount] = {};

    // Application-level feature slots (NULL: the feature is absent).
    CGXAbstractPrintDeviceImp* m_pPrintDeviceImp = nullptr;
    CGXAbstractStyleCompareSubsetImp* m_pStyleCompareSubsetImp = nullptr;
    CGXAbstractStyleSerializeImp* m_pStyleSerializeImp = nullptr;
    CGXAbstractSerializeV5CompatibleImp* m_pSerializeV5CompatibleImp = nullptr;
    CGXAbstractGridProfileImp* m_pGridProfileImp = nullptr;
    CGXAbstractGridDocSerializeImp* m_pDocSerializeImp = nullptr;
    CGXAbstractGridParamCopyOperatorImp* m_pParamCopyOperatorImp = nullptr;
    CGXAbstractDrawRotatedTextImp* m_pDrawRotatedTextImp = nullptr;
    CGXAbstractNumberFormattingImp* m_pNumberFormattingImp = nullptr;
    CGXAbstractDateTimeImp* m_pDateTimeImp = nullptr;
    CGXAbstractGridSortMoveDataImp* m_pSortMoveDataImp = nullptr;
    CGXAbstractDataCopyMoveCellsImp* m_pDataCopyMoveCellsImp = nullptr;
    CGXAbstractLongOperationImp* m_pLongOperationImp = nullptr;
    CGXAbstractCoveredCellPoolImp* m_pCoveredCellPoolImp = nullptr;
    CGXAbstractSpanCellPoolImp* m_pSpanCellPoolImp = nullptr;
    CGXAbstractDelayedRangePoolImp* m_pDelayedRangePoolImp = nullptr;

    // The locale's number separators, one character and its terminator each.
    char m_cDecimalSep[2] = {'.', '\0'};
    char m_cThousandSep[2] = {',', '\0'};
    int m_bUseLocaleSeparators = 0;
    int m_bFormulaSupport = 0;

private:
    void FreeListeners();

    std::vector<std::pair<void*, void (*)(void*)>> m_deleteList;
};

// The one application data of the process.
CGXAppData* GXGetAppData();

// Starts the grid library with the default control factory (CGXControlFactory). The three
// words are not read; the application passes 2048, 0, 0.
void InitGridLibrary(DWORD dw1 = 2048, DWORD dw2 = 0, DWORD dw3 = 0);

// Releases everything the start-up made (factory, features, listeners, window classes, lazily
// made objects) and puts the look and feel and the pop-up flag back to their defaults, so that
// nothing of the grid outlives the QApplication; a start-up after it works again, as the first
// did. The program calls it on its exit path.
void TerminateGridLibrary();

// Whether a drop-down or in-place pop-up of a cell control is open (a grid pop-up keeps the
// main frame's caption active).
int IsGridPopupActive();
void GXSetGridPopupActive(BOOL bActive);

// The direct parent of the window when it is of the class (or derived), else NULL; with
// bAnyState FALSE also NULL when an ancestor above the parent is iconic.
CWnd* FindParentOfClass(CWnd* pWnd, CRuntimeClass* pClass, BOOL bAnyState);

// The main window's active view, or that of its active frame.
CView* GetMainFrameActiveView();

// Loads a string resource; a missing one throws CResourceException.
void LoadResourceString(CString& strText, UINT nID);

// Stores the three look-and-feel values; the application passes 1, 2, 1 after start-up.
void SetGridLookAndFeel(int nLook1, int nLook2, int nLook3);

// Switches to the locale's separators and reads them, unless a formula sheet is set up
// (formulas keep '.' and ','). Nothing in this program calls it.
void EnableLocaleSeparators();
