/*
 * Copies one grid parameter object into another, giving the target its own styles map, data store,
 * properties and print device. CopyParam first deletes what the target owns, then copies the plain
 * settings, builds the new objects and marks them owned, and finishes with selection, sizes and
 * cell pools. CopyProperties and CopyStylesMap refill an existing object and clone the styles it
 * holds, so source and target can be changed or deleted separately. The undo and redo lists,
 * lookup caches and serial number stay the target's own. The install function registers the
 * instance that CGXGridParam's assignment operator calls.
 */
#include "grid/engine/GXGridParamCopyOperatorImp.h"

#include "grid/engine/GXAbstractCellPoolImps.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXData.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXPrintDevice.h"
#include "grid/engine/GXProperties.h"
#include "grid/engine/GXStyle.h"
#include "grid/engine/GXStylesMap.h"

#include <memory>

namespace {

template <class T>
void DeleteIfOwned(T*& object, BOOL owned)
{
    // An object that is not owned stays alive and attached, since its owner elsewhere has to free
    // it.
    if (owned) {
        delete object;
        // Without this the target would be left with a dangling pointer whenever the source has no
        // object of this kind to replace it.
        object = nullptr;
    }
}

// A data object of the source's kind: a formula sheet for a formula sheet (recognised by
// name: the formula engine's library stands above this one), else the plain data store.
CGXData* NewDataLike(const CGXData& source)
{
    // The lookup gives null when no class of that name is registered in the program; the plain
    // store is then used.
    CRuntimeClass* formulaSheet = CRuntimeClass::FromName("CGXFormulaSheet");
    if (formulaSheet != nullptr && source.IsKindOf(formulaSheet)) {
        // A source of a class derived from the formula sheet also passes the test above, but what
        // is made is the formula sheet itself. If creation yields nothing, control falls through
        // to the plain store.
        if (auto* made = dynamic_cast<CGXData*>(formulaSheet->CreateObject()))
            return made;
    }
    return new CGXData;
}

} // namespace

void CGXGridParamCopyOperatorImp::CopyParam(CGXGridParam& t, const CGXGridParam& s)
{
    // Copying an object onto itself would delete its own styles map, data and properties before
    // they could be read.
    if (&t == &s)
        return;
    // These calls must come before the ownership flags are cleared further down, because the flags
    // still describe the old objects here. Pointers to the target's former objects that were kept
    // elsewhere are invalid from this point on.
    DeleteIfOwned(t.m_pStylesMap, t.m_bOwnStylesMap);
    DeleteIfOwned(t.m_pData, t.m_bOwnData);
    DeleteIfOwned(t.m_pProperties, t.m_bOwnProperties);
    DeleteIfOwned(t.m_pPD, t.m_bOwnPD);

    t.m_bThumbTrack = s.m_bThumbTrack;
    t.m_bAllowTabActivation = s.m_bAllowTabActivation;
    t.m_bReadOnly = s.m_bReadOnly;
    t.m_bUndoEnabled = s.m_bUndoEnabled;
    t.m_bNumberedRowHeaders = s.m_bNumberedRowHeaders;
    t.m_bNumberedColHeaders = s.m_bNumberedColHeaders;
    t.m_bAllowDragRows = s.m_bAllowDragRows;
    t.m_bAllowDragCols = s.m_bAllowDragCols;
    t.m_bEatFirstMouseClick = s.m_bEatFirstMouseClick;
    t.m_bNoFillBeyondLastCell = s.m_bNoFillBeyondLastCell;
    t.m_bLockReadOnly = s.m_bLockReadOnly;
    t.m_bSmartResize = s.m_bSmartResize;
    t.m_wAllowSelection = s.m_wAllowSelection;
    t.m_wAllowTrackRowHeight = s.m_wAllowTrackRowHeight;
    t.m_wAllowTrackColWidth = s.m_wAllowTrackColWidth;
    t.m_nFrozenRows = s.m_nFrozenRows;
    t.m_nFrozenCols = s.m_nFrozenCols;
    t.m_nDefaultColWidth = s.m_nDefaultColWidth;
    t.m_nDefaultRowHeight = s.m_nDefaultRowHeight;
    t.m_sSheetName = s.m_sSheetName;
    t.m_wActivateCell = s.m_wActivateCell;
    t.m_wHideCurrentCell = s.m_wHideCurrentCell;
    t.m_nMinTrackRowHeight = s.m_nMinTrackRowHeight;
    t.m_nMinTrackColWidth = s.m_nMinTrackColWidth;
    t.m_wDrawOrder = s.m_wDrawOrder;
    t.m_nHeaderRows = s.m_nHeaderRows;
    t.m_nHeaderCols = s.m_nHeaderCols;
    t.m_bPasteStyles = s.m_bPasteStyles;
    t.m_bDirectCopyPaste = s.m_bDirectCopyPaste;
    t.m_bDirectCutPaste = s.m_bDirectCutPaste;
    t.m_bDirectDragDrop = s.m_bDirectDragDrop;
    t.m_wDisplayOptions = s.m_wDisplayOptions;

    // The target owns exactly what the copy makes. Taking the source's flags instead left a
    // copy of an unowned object unfreed and let the target own an object it had not made.
    t.m_bOwnStylesMap = t.m_bOwnData = t.m_bOwnProperties = t.m_bOwnPD = FALSE;
    if (s.m_pStylesMap != nullptr) {
        // The new map is built for the source's style class, so that styles it makes later are of
        // the same class as those copied into it.
        t.m_pStylesMap = new CGXStylesMap(s.m_pStylesMap->GetStyleClass());
        CopyStylesMap(*t.m_pStylesMap, *s.m_pStylesMap);
        t.m_bOwnStylesMap = TRUE;
    }
    if (s.m_pData != nullptr) {
        // The kind is settled before the assignment below, because assigning content cannot change
        // the class of an existing object: a plain store would stay one even when filled from a
        // formula sheet.
        t.m_pData = NewDataLike(*s.m_pData);
        *t.m_pData = *s.m_pData;
        t.m_bOwnData = TRUE;
    }
    if (s.m_pProperties != nullptr) {
        t.m_pProperties = new CGXProperties;
        CopyProperties(*t.m_pProperties, *s.m_pProperties);
        t.m_bOwnProperties = TRUE;
    }
    if (s.m_pPD != nullptr) {
        t.m_pPD = new CGXPrintDevice;
        *t.m_pPD = *s.m_pPD;
        t.m_bOwnPD = TRUE;
    }

    t.m_SelRects = s.m_SelRects;
    t.m_CoveredCellsList = s.m_CoveredCellsList;
    // The covered-cell pool is worked out from the list just copied and not cloned from the
    // source's pool, so this has to follow the list's assignment.
    t.UpdateCoveredCellPool();

    t.m_RowHeights = s.m_RowHeights;
    t.m_ColWidths = s.m_ColWidths;
    t.m_abRowHidden.Copy(s.m_abRowHidden);
    t.m_abColHidden.Copy(s.m_abColHidden);

    t.m_bScrollLikeExcel = s.m_bScrollLikeExcel;
    for (int i = 0; i < 3; ++i)
        t.m_anFreezeMenu[i] = s.m_anFreezeMenu[i];
    t.m_wCurrentCellSelect = s.m_wCurrentCellSelect;
    t.m_bDisableZoom = s.m_bDisableZoom;
    t.m_wEnterKeyAction = s.m_wEnterKeyAction;
    t.m_nMaxUndoOp = s.m_nMaxUndoOp;
    t.m_anSortPair[0] = s.m_anSortPair[0];
    t.m_anSortPair[1] = s.m_anSortPair[1];
    t.m_bSelectionFollowsCurrentCell = s.m_bSelectionFollowsCurrentCell;
    t.m_bHighlightSelectedHeaders = s.m_bHighlightSelectedHeaders;
    t.m_bSpreadsheetLikeFrame = s.m_bSpreadsheetLikeFrame;
    t.m_nGridLineStyle = s.m_nGridLineStyle;
    t.m_wFloatCellsMode = s.m_wFloatCellsMode;

    // Screen pools only; the printing pools belong to a running print job.
    CGXAppData* appData = GXGetAppData();
    // Replaces one pool of the target. The old pool is deleted in every case, so with no source
    // pool or no installed feature the target ends up with null and not with a stale pool. The
    // feature parameter is generic because span and delayed-range pools are copied by features of
    // different types.
    auto copyPool = [](CObject*& target, const CObject* source, auto* imp) {
        delete target;
        target = source != nullptr && imp != nullptr ? imp->CopyPool(source) : nullptr;
    };
    // Each pool must go to the feature of its own kind. All are held as plain CObject pointers, so
    // the compiler would not notice a span pool handed to the delayed-range feature.
    copyPool(t.m_pFloatSpanPool, s.m_pFloatSpanPool, appData->m_pSpanCellPoolImp);
    copyPool(t.m_pFloatDelayedPool, s.m_pFloatDelayedPool, appData->m_pDelayedRangePoolImp);
    t.m_wMergeCellsMode = s.m_wMergeCellsMode;
    copyPool(t.m_pMergeDelayedPool, s.m_pMergeDelayedPool, appData->m_pDelayedRangePoolImp);
    copyPool(t.m_pMergeRowSpanPool, s.m_pMergeRowSpanPool, appData->m_pSpanCellPoolImp);
    copyPool(t.m_pMergeColSpanPool, s.m_pMergeColSpanPool, appData->m_pSpanCellPoolImp);

    t.m_wLookAndFeel2 = s.m_wLookAndFeel2;
    for (int i = 0; i < 3; ++i)
        t.m_anClipboardState[i] = s.m_anClipboardState[i];
}

void CGXGridParamCopyOperatorImp::CopyProperties(CGXProperties& t, const CGXProperties& s)
{
    // The clearing step below would otherwise empty the source as well.
    if (&t == &s)
        return;
    t.m_b3dButtons = s.m_b3dButtons;
    t.m_bDisplayVertLines = s.m_bDisplayVertLines;
    t.m_bDisplayHorzLines = s.m_bDisplayHorzLines;
    t.m_bMarkRowHeader = s.m_bMarkRowHeader;
    t.m_bMarkColHeader = s.m_bMarkColHeader;
    t.m_bPrinting = s.m_bPrinting;
    t.m_sSection = s.m_sSection;
    t.m_nZoom = s.m_nZoom;

    // Clearing comes first because the loop only adds entries: old ones would stay mixed in with
    // the source's, and one under the same id would have its pointer overwritten.
    t.ClearColorsAndUserProperties();
    t.m_ColorNameArray.Copy(s.m_ColorNameArray);
    t.m_ColorArray.Copy(s.m_ColorArray);
    // GetNextAssoc moves the position on and sets it to null after the last entry, which is why
    // the loop has no step of its own.
    for (POSITION pos = s.m_UserPropertyInfoMap.GetStartPosition(); pos != nullptr;) {
        WORD id = 0;
        CGXUserPropertyInfo* info = nullptr;
        s.m_UserPropertyInfoMap.GetNextAssoc(pos, id, info);
        // Until it is released into the map, the smart pointer frees the new record if cloning the
        // style throws.
        auto copy = std::make_unique<CGXUserPropertyInfo>(*info);
        // The record gets a style of its own; sharing the source's would leave two properties
        // objects pointing to one style.
        copy->m_pStyle = info->m_pStyle != nullptr ? info->m_pStyle->Clone() : nullptr;
        t.m_UserPropertyInfoMap[id] = copy.release();
    }

    t.m_nTopMargin = s.m_nTopMargin;
    t.m_nLeftMargin = s.m_nLeftMargin;
    t.m_nBottomMargin = s.m_nBottomMargin;
    t.m_nRightMargin = s.m_nRightMargin;
    t.m_bCenterHorizontal = s.m_bCenterHorizontal;
    t.m_bCenterVertical = s.m_bCenterVertical;
    t.m_bPrintColHeaders = s.m_bPrintColHeaders;
    t.m_bPrintHorzLines = s.m_bPrintHorzLines;
    t.m_bPrintRowHeaders = s.m_bPrintRowHeaders;
    t.m_bPrintVertLines = s.m_bPrintVertLines;
    t.m_nPageOrder = s.m_nPageOrder;
    t.m_bBlackWhite = s.m_bBlackWhite;
    t.m_bPrintFrame = s.m_bPrintFrame;
    t.m_nDistTop = s.m_nDistTop;
    t.m_nDistBottom = s.m_nDistBottom;
    t.m_nFirstPage = s.m_nFirstPage;
    t.m_awColBreaks.Copy(s.m_awColBreaks);
    t.m_awRowBreaks.Copy(s.m_awRowBreaks);
    t.m_dataHeader = s.m_dataHeader;
    t.m_dataFooter = s.m_dataFooter;
}

// Makes the target's content match the source's, keeping the id of every base style and user
// attribute. The two indexes, by name and by resource, store those ids, so they can be copied
// unchanged once the styles are in.
void CGXGridParamCopyOperatorImp::CopyStylesMap(CGXStylesMap& target, const CGXStylesMap& source)
{
    if (&target == &source)
        return;
    target.RemoveAll();
    target.m_pStyleClass = source.m_pStyleClass;
    // Since the ids are kept, the counter must come along too. If the source has used ids up to 20
    // and its counter stands at 21, a target that counted from a lower number could give a new
    // style an id already taken.
    target.m_nNextStyleId = source.m_nNextStyleId;

    for (POSITION pos = source.m_mapStyles.GetStartPosition(); pos != nullptr;) {
        WORD id = 0;
        CGXStyleEntry* entry = nullptr;
        source.m_mapStyles.GetNextAssoc(pos, id, entry);
        auto copy = std::make_unique<CGXStyleEntry>(*entry);
        copy->m_pStyle = entry->m_pStyle != nullptr ? entry->m_pStyle->Clone() : nullptr;
        // Filed under the source's id: a name that leads to 7 in the source then leads to the
        // clone of style 7 here.
        target.m_mapStyles[id] = copy.release();
    }
    for (POSITION pos = source.m_mapNames.GetStartPosition(); pos != nullptr;) {
        CString name;
        WORD id = 0;
        source.m_mapNames.GetNextAssoc(pos, name, id);
        target.m_mapNames[name] = id;
    }
    for (POSITION pos = source.m_mapResources.GetStartPosition(); pos != nullptr;) {
        UINT resource = 0;
        WORD id = 0;
        source.m_mapResources.GetNextAssoc(pos, resource, id);
        target.m_mapResources[resource] = id;
    }
    for (POSITION pos = source.m_mapControlNames.GetStartPosition(); pos != nullptr;) {
        WORD id = 0;
        CString* name = nullptr;
        source.m_mapControlNames.GetNextAssoc(pos, id, name);
        // The map holds pointers to strings, so each name is allocated again; copying the pointer
        // would make both maps refer to one string.
        target.m_mapControlNames[id] = new CString(*name);
    }
    for (POSITION pos = source.m_mapUserAttributes.GetStartPosition(); pos != nullptr;) {
        WORD id = 0;
        CGXUserAttributeInfo* info = nullptr;
        source.m_mapUserAttributes.GetNextAssoc(pos, id, info);
        auto copy = std::make_unique<CGXUserAttributeInfo>(*info);
        // As with base styles, the edit style is cloned and may be null, in which case the
        // attribute is kept without one.
        copy->m_pStyle = info->m_pStyle != nullptr ? info->m_pStyle->Clone() : nullptr;
        target.m_mapUserAttributes[id] = copy.release();
    }
    target.m_sSection = source.m_sSection;

    // The source may have registered the standard styles in another order: ask by resource.
    using Map = CGXStylesMap;
    // These lookups have to follow the loops above, since they can find a style only after the
    // target's maps are filled.
    target.m_wStyleStandard = target.GetBaseStyleIdByResource(Map::kStandardStyleResource);
    target.m_wStyleColHeader = target.GetBaseStyleIdByResource(Map::kColHeaderStyleResource);
    target.m_wStyleRowHeader = target.GetBaseStyleIdByResource(Map::kRowHeaderStyleResource);
}

void GXInstallGridParamCopyOperatorImp()
{
    CGXAppData* appData = GXGetAppData();
    // A copy feature that is already there is kept, so calling this again is harmless and an
    // application may install its own beforehand.
    if (appData->m_pParamCopyOperatorImp != nullptr)
        return;
    auto* imp = new CGXGridParamCopyOperatorImp;
    appData->m_pParamCopyOperatorImp = imp;
    appData->AddToDeleteList(imp);
}
