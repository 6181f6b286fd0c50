/*
 * Manages the lifetime of the state that several grids can share. The styles map, properties, data
 * store and print device are attached through one helper, and an ownership flag beside each
 * pointer decides whether replacing it or destroying the parameter object deletes it. Serialising,
 * assignment and the covered-cell pool are handed to feature objects found in the application
 * data, and do nothing when the feature is not installed. Lookup caches are made on demand, live
 * until they are dropped or the object dies, and carry a version number that tells users to
 * refill.
 */
#include "grid/engine/GXGridParam.h"

#include "grid/engine/GXAbstractCellPoolImps.h"
#include "grid/engine/GXAbstractGridDocSerializeImp.h"
#include "grid/engine/GXAbstractGridParamCopyOperatorImp.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXData.h"
#include "grid/engine/GXPrintDevice.h"
#include "grid/engine/GXProperties.h"
#include "grid/engine/GXStylesMap.h"
#include "platform/core/MapStringToString.h"

#include <functional>

IMPLEMENT_SERIAL(CGXGridParam, CObject, 1)

namespace {

void DeleteObjects(CObList& list)
{
    // Each command leaves the list before it is deleted, so the list never holds a pointer to a
    // dead object.
    while (!list.IsEmpty())
        delete list.RemoveHead();
}

// Attaches an object to a holder: a different object replaces (and, when owned, deletes) the
// one held. Re-attaching the object already held must not delete it, or the holder would keep
// a dangling pointer: it stays and takes only the new flag.
template <class T>
void Attach(T*& held, BOOL& owned, T* object, BOOL bMustDelete)
{
    if (held != object) {
        // The flag still describes the old object here, so it has to be tested before it is
        // overwritten below. Attaching null is a way to detach: an owned object is deleted and
        // nothing takes its place.
        if (owned)
            delete held;
        held = object;
    }
    owned = bMustDelete;
}

// UI thread only, as every grid; 0 stays unused so that a zeroed marker names no grid.
DWORD NextParamSerial()
{
    static DWORD last = 0;
    // After 0xFFFFFFFF the first increment wraps to 0 and the second gives 1.
    if (++last == 0)
        ++last;
    return last;
}

} // namespace

// m_pAppData is declared ahead of the members whose initialisers read through it, and members are
// initialised in declaration order. Moving its declaration below them would make them use an unset
// pointer.
CGXGridParam::CGXGridParam()
    : m_pAppData(GXGetAppData()),
      m_nGridLineStyle(m_pAppData->m_nLookAndFeel[0]),
      m_wLookAndFeel2(static_cast<WORD>(m_pAppData->m_nLookAndFeel[1])),
      m_dwSerial(NextParamSerial())
{
    m_RowHeights.InitHashTable(1021);
    // Row 0 starts at 1.4 standard font heights, against the default of 1.2; column 0 below gets 6
    // font widths, against 10.
    m_RowHeights.SetAt(0, 1400);
    m_ColWidths.InitHashTable(257);
    m_ColWidths.SetAt(0, 6000);
    m_mapObjects.InitHashTable(17);
    CreateCoveredCellPool();
    m_nSpare = 0;
}

CGXGridParam::~CGXGridParam()
{
    // The commands go first, so their destructors run while the pools and attached objects still
    // exist.
    EmptyUndoList();
    EmptyRedoList();
    // The references make the loop variable the member itself, so setting it to null clears the
    // member and not a copy.
    for (CObject*& pool : {std::ref(m_pCoveredCellPool), std::ref(m_pFloatSpanPool),
                           std::ref(m_pFloatDelayedPool), std::ref(m_pPrintFloatSpanPool),
                           std::ref(m_pPrintFloatDelayedPool), std::ref(m_pMergeRowSpanPool),
                           std::ref(m_pMergeColSpanPool), std::ref(m_pMergeDelayedPool)}) {
        delete pool;
        pool = nullptr;
    }
    for (CPtrArray& table : m_apControlTables) {
        // The array holds untyped pointers, so the cast is needed for the map's destructor to run.
        // Unused slots are null, which delete accepts.
        for (INT_PTR i = 0; i < table.GetSize(); ++i)
            delete static_cast<CMapStringToString*>(table[i]);
        table.RemoveAll();
    }
    if (m_bOwnStylesMap)
        delete m_pStylesMap;
    if (m_bOwnProperties)
        delete m_pProperties;
    if (m_bOwnData)
        delete m_pData;
    if (m_bOwnPD)
        delete m_pPD;
    m_pPD = nullptr;
    m_sSheetName.Empty();
    m_mapObjects.RemoveAll();
}

void CGXGridParam::Serialize(CArchive& ar)
{
    if (CGXAbstractGridDocSerializeImp* imp = m_pAppData->m_pDocSerializeImp)
        imp->SerializeParam(*this, ar);
}

CGXGridParam& CGXGridParam::operator=(const CGXGridParam& src)
{
    if (this != &src && m_pAppData->m_pParamCopyOperatorImp != nullptr)
        m_pAppData->m_pParamCopyOperatorImp->CopyParam(*this, src);
    return *this;
}

CObject* CGXGridParam::CreateCoveredCellPool()
{
    if (m_pCoveredCellPool == nullptr && m_pAppData->m_pCoveredCellPoolImp != nullptr)
        m_pCoveredCellPool = m_pAppData->m_pCoveredCellPoolImp->CreatePool();
    return m_pCoveredCellPool;
}

// Brings the pool into line with m_CoveredCellsList. Call it after changing the list, as CopyParam
// does.
void CGXGridParam::UpdateCoveredCellPool()
{
    if (m_pAppData->m_pCoveredCellPoolImp != nullptr && m_pCoveredCellPool != nullptr)
        m_pAppData->m_pCoveredCellPoolImp->UpdatePool(m_pCoveredCellPool, m_CoveredCellsList);
}

void CGXGridParam::SetProperties(CGXProperties* pProperties, BOOL bMustDelete)
{
    Attach(m_pProperties, m_bOwnProperties, pProperties, bMustDelete);
}

void CGXGridParam::SetStylesMap(CGXStylesMap* pStylesMap, BOOL bMustDelete)
{
    Attach(m_pStylesMap, m_bOwnStylesMap, pStylesMap, bMustDelete);
}

void CGXGridParam::SetData(CGXData* pData, BOOL bMustDelete)
{
    Attach(m_pData, m_bOwnData, pData, bMustDelete);
}

void CGXGridParam::SetPrintDevice(CGXPrintDevice* pPrintDevice, BOOL bMustDelete)
{
    Attach(m_pPD, m_bOwnPD, pPrintDevice, bMustDelete);
}

void CGXGridParam::EmptyUndoList()
{
    DeleteObjects(m_UndoList);
    // The transaction depth is reset with the list, so an open transaction does not outlast the
    // commands it recorded.
    m_nUndoFreeze = 0;
}

void CGXGridParam::EmptyRedoList()
{
    DeleteObjects(m_RedoList);
}

void CGXGridParam::SetUserActionsAllowed(BOOL bAllow)
{
    if (bAllow)
        m_wAllowSelection = kGXSelectAny;
    m_bAllowDragRows = m_bAllowDragCols = bAllow;
    m_wAllowTrackRowHeight = m_wAllowTrackColWidth = bAllow ? kGXTrackDefault : 0;
}

void CGXGridParam::SetSpreadsheetFillMode(int nMode)
{
    SetExcelLikeFillFlags(nMode);
}

void CGXGridParam::SetExcelLikeFillFlags(int nFlags)
{
    m_nSpreadsheetFillMode = nFlags;
    // Passing 0 turns off the fill alone: the frame and the following selection stay as they were.
    if (nFlags != 0)
        m_bSelectionFollowsCurrentCell = m_bSpreadsheetLikeFrame = TRUE;
}

CPtrList* CGXGridParam::GetSharingGrids() const
{
    return m_pAppData->GetGridsForObject(this);
}

CMapStringToString* CGXGridParam::GetLookupCache(int nCacheId, int nKind, BOOL bCreate)
{
    if (nCacheId < 1 || (nKind != lookupValue && nKind != lookupDisplay))
        return nullptr;
    CPtrArray& table = m_apControlTables[nKind];
    if (nCacheId >= table.GetSize()) {
        if (!bCreate)
            return nullptr;
        // The table grows to the number asked for: cache 5 in an empty table gives six slots, of
        // which 0 is never used and 1 to 4 stay null until asked for.
        table.SetSize(nCacheId + 1);
    }
    auto* map = static_cast<CMapStringToString*>(table[nCacheId]);
    if (map == nullptr && bCreate) {
        map = new CMapStringToString;
        if (nKind == lookupValue)
            map->InitHashTable(257);
        table[nCacheId] = map;
    }
    return map;
}

// Deletes the maps but keeps the table's size, so the slots can be filled again. A pointer
// obtained earlier from GetLookupCache dangles after this and must be fetched anew.
void CGXGridParam::DropLookupCaches(int nCacheId)
{
    for (CPtrArray& table : m_apControlTables) {
        for (INT_PTR i = 0; i < table.GetSize(); ++i) {
            if (nCacheId != -1 && i != nCacheId)
                continue;
            delete static_cast<CMapStringToString*>(table[i]);
            table[i] = nullptr;
        }
    }
    // Counted even when no map was there to delete, so a changed version does not prove that a
    // cache existed.
    ++m_nControlTableFlag;
}
