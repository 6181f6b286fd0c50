#pragma once

#include "grid/engine/ByteArray64.h"
#include "grid/engine/GXGridDefs.h"
#include "grid/engine/GXMapDWordToLong.h"
#include "grid/engine/GXRange.h"
#include "grid/engine/GXRangeList.h"
#include "platform/core/MapPtrToPtr.h"
#include "platform/core/ObList.h"
#include "platform/core/Object.h"
#include "platform/core/PtrArray.h"
#include "platform/core/PtrList.h"
#include "platform/core/String.h"
#include "platform/core/Types.h"

class CGXAppData;
class CGXData;
class CGXPrintDevice;
class CGXProperties;
class CGXStylesMap;
class CMapStringToString;

// The shared data model of a grid: what belongs to the table rather than to one window showing
// it. Several grid cores (views of one document, splitter panes) may point to one parameter
// object; it holds the styles map, properties, data store and print device (each owned only
// when its flag says so), selection, sizes, undo history and the permission words the engine
// reads directly.
class CGXGridParam : public CObject
{
    DECLARE_SERIAL(CGXGridParam)
public:
    CGXGridParam();
    ~CGXGridParam() override;
    CGXGridParam(const CGXGridParam&) = delete;

    void Serialize(CArchive& ar) override;
    // Through the parameter-copy feature; nothing without it.
    virtual CGXGridParam& operator=(const CGXGridParam& src);

    CObject* CreateCoveredCellPool();
    void UpdateCoveredCellPool();

    // Attaching deletes the previous object when it was owned; attaching the object already
    // held keeps it and takes only the new ownership flag.
    void SetProperties(CGXProperties* pProperties, BOOL bMustDelete = TRUE);
    void SetStylesMap(CGXStylesMap* pStylesMap, BOOL bMustDelete = TRUE);
    void SetData(CGXData* pData, BOOL bMustDelete = TRUE);
    void SetPrintDevice(CGXPrintDevice* pPrintDevice, BOOL bMustDelete = TRUE);
    CGXProperties* GetProperties() const { return m_pProperties; }
    CGXStylesMap* GetStylesMap() const { return m_pStylesMap; }
    CGXData* GetData() const { return m_pData; }
    CGXPrintDevice* GetPrintDevice() const { return m_pPD; }

    CObList& GetUndoList() { return m_UndoList; }
    CObList& GetRedoList() { return m_RedoList; }
    void EmptyUndoList();
    void EmptyRedoList();
    void EnableUndo(BOOL bEnable) { m_bUndoEnabled = bEnable; }
    BOOL IsUndoEnabled() const { return m_bUndoEnabled; }

    // Permission words: a test is TRUE when any asked bit is set.
    void SetSelectionFlags(WORD wFlags) { m_wAllowSelection = wFlags; }
    BOOL TestSelectionFlags(WORD wFlags) const { return (m_wAllowSelection & wFlags) != 0; }
    void SetRowResizeFlags(WORD wFlags) { m_wAllowTrackRowHeight = wFlags; }
    BOOL TestRowResizeFlags(WORD wFlags) const { return (m_wAllowTrackRowHeight & wFlags) != 0; }
    void SetColResizeFlags(WORD wFlags) { m_wAllowTrackColWidth = wFlags; }
    BOOL TestColResizeFlags(WORD wFlags) const { return (m_wAllowTrackColWidth & wFlags) != 0; }
    void SetCurrentCellSelectFlags(WORD wFlags) { m_wCurrentCellSelect = wFlags; }
    BOOL TestCurrentCellSelectFlags(WORD wFlags) const
    {
        return (m_wCurrentCellSelect & wFlags) != 0;
    }
    void SetAllowDragRows(BOOL b) { m_bAllowDragRows = b; }
    BOOL GetAllowDragRows() const { return m_bAllowDragRows; }
    void SetAllowDragCols(BOOL b) { m_bAllowDragCols = b; }
    BOOL GetAllowDragCols() const { return m_bAllowDragCols; }
    void SetThumbTrack(BOOL b) { m_bThumbTrack = b; }
    BOOL GetThumbTrack() const { return m_bThumbTrack; }
    void SetUserActionsAllowed(BOOL bAllow);
    void SetTabActivation(BOOL b) { m_bAllowTabActivation = b; }
    BOOL GetTabActivation() const { return m_bAllowTabActivation; }
    void SetSelectionFollowsCurrentCell(BOOL b) { m_bSelectionFollowsCurrentCell = b; }
    void SetSpreadsheetLikeFrame(BOOL b) { m_bSpreadsheetLikeFrame = b; }
    void SetSpreadsheetFillMode(int nMode);
    // Fill by dragging the frame's handle: bit 1 fills values, bit 2 styles (styles win); 0
    // turns it off. Non-zero also turns on the frame and the selection that follows the
    // current cell, which the fill starts from.
    void SetExcelLikeFillFlags(int nFlags);
    int GetExcelLikeFillFlags() const { return m_nSpreadsheetFillMode; }
    BOOL GetHighlightSelectedHeaders() const { return m_bHighlightSelectedHeaders; }
    // The grid cores that use this parameter object, or NULL.
    CPtrList* GetSharingGrids() const;

    // The multi-column combo's shared lookup caches: per cache number (1 and up) one map from
    // value-column text and one from display-column text to the whole row. A map is made
    // empty on first use (bCreate), the value map with 257 buckets; NULL for a number below 1.
    enum { lookupValue = 0, lookupDisplay = 1 };
    CMapStringToString* GetLookupCache(int nCacheId, int nKind, BOOL bCreate = TRUE);
    // Drops the caches of one number (-1: all of them) and counts the version on, so that
    // lists filled from a dropped cache are filled again.
    void DropLookupCaches(int nCacheId);
    int GetLookupCacheVersion() const { return m_nControlTableFlag; }

    CGXAppData* m_pAppData;
    BOOL m_bNumberedRowHeaders = TRUE;
    BOOL m_bNumberedColHeaders = TRUE;
    int m_nDropDownHeight = 100;
    BOOL m_bEatFirstMouseClick = FALSE;
    // Read when the grid's mouse mode is cancelled (nothing in this program sets them): a
    // redraw is waiting for it; a cancelled press leaves no current cell.
    BOOL m_bRedrawOnCancelMode = FALSE;
    BOOL m_bNoCurrentCellOnCancelMode = FALSE;
    BOOL m_bNoFillBeyondLastCell = FALSE;
    WORD m_wRemoveRowsUndo = kGXRemoveUndoOwnStyles | kGXRemoveUndoCellStyles;
    WORD m_wRemoveColsUndo = kGXRemoveUndoOwnStyles | kGXRemoveUndoCellStyles;
    int m_nMinTrackRowHeight = 0;
    int m_nMinTrackColWidth = 0;
    WORD m_wActivateCell = kGXActivateClickText;
    WORD m_wAllowSelection = kGXSelectAny;
    BOOL m_bAllowDragCols = TRUE;
    BOOL m_bAllowDragRows = TRUE;
    WORD m_wAllowTrackRowHeight = kGXTrackDefault;
    WORD m_wAllowTrackColWidth = kGXTrackDefault;
    WORD m_wCurrentCellSelect = 0;
    BOOL m_bThumbTrack = TRUE;
    BOOL m_bLockReadOnly = TRUE;    // read-only also blocks programmatic changes
    BOOL m_bSmartResize = TRUE;
    WORD m_wFloatCellsMode = 0;
    WORD m_wMergeCellsMode = 0;
    BOOL m_bDisableZoom = FALSE;
    // Non-zero: every view of the data follows a zoom; 0: only panes of the same splitter.
    WORD m_wSharedZoom = 0;
    WORD m_wHideCurrentCell = kGXFrameWhileActive;
    WORD m_wDrawOrder = kGXDrawCellByCell;
    ROWCOL m_nHeaderRows = 0;
    ROWCOL m_nHeaderCols = 0;
    BOOL m_bScrollLikeExcel = TRUE;
    CString m_sSheetName;
    ROWCOL m_nFrozenRows = 0;
    ROWCOL m_nFrozenCols = 0;
    int m_anFreezeMenu[6] = {};     // three for columns, then three for rows
    BOOL m_bSyncCurrentCell = FALSE;
    // The current cell as kept with the shared data, so that views can restore it.
    ROWCOL m_nCurrentRow = 1;
    ROWCOL m_nCurrentCol = 1;
    ROWCOL m_nLastSyncEditRow = 1;
    ROWCOL m_nLastSyncEditCol = 1;
    int m_nMaxUndoOp = 512;
    WORD m_wEnterKeyAction = kGXRight;
    CGXRangeList m_SelRects;
    CGXRangeList m_CoveredCellsList;
    CObject* m_pCoveredCellPool = nullptr;
    CObject* m_pFloatSpanPool = nullptr;
    CObject* m_pFloatDelayedPool = nullptr;
    CObject* m_pPrintFloatSpanPool = nullptr;
    CObject* m_pPrintFloatDelayedPool = nullptr;
    CObject* m_pMergeRowSpanPool = nullptr;
    CObject* m_pMergeColSpanPool = nullptr;
    CObject* m_pMergeDelayedPool = nullptr;
    BOOL m_bOwnProperties = FALSE;
    CGXProperties* m_pProperties = nullptr;
    BOOL m_bOwnStylesMap = FALSE;
    CGXStylesMap* m_pStylesMap = nullptr;
    BOOL m_bOwnData = FALSE;
    CGXData* m_pData = nullptr;
    BOOL m_bOwnPD = FALSE;
    CGXPrintDevice* m_pPD = nullptr;
    BOOL m_bReadOnly = FALSE;
    BOOL m_bAllowTabActivation = TRUE;
    CObList m_UndoList;             // commands, newest at the head; owned
    CObList m_RedoList;
    int m_nUndoFreeze = 0;          // depth of open transactions
    BOOL m_bUndoEnabled = TRUE;
    CByteArray64 m_abRowHidden;
    CByteArray64 m_abColHidden;
    CGXMapDWordToLong m_RowHeights;    // thousandths of the standard font height
    CGXMapDWordToLong m_ColWidths;     // thousandths of the standard font width
    int m_nDefaultRowHeight = 1200;
    int m_nDefaultColWidth = 10000;
    BOOL m_bLockUpdate = FALSE;
    int m_nGridLineStyle;           // the application's first look-and-feel value
    WORD m_wLookAndFeel2;           // the application's second look-and-feel value
    BOOL m_bSelectionFollowsCurrentCell = FALSE;
    BOOL m_bSpreadsheetLikeFrame = FALSE;
    BOOL m_bHighlightSelectedHeaders = FALSE;
    int m_nSpreadsheetFillMode = 0;
    int m_anSortState[2] = {0, 0};
    int m_anSortPair[2] = {-1, -1};
    int m_nSortState = 0;
    int m_nSpare = 0;
    int m_anDropTarget[10] = {};
    int m_anClipboardState[4] = {};    // while [1] and [3] are set, m_ClipboardRanges show grey
    CGXRangeList m_ClipboardRanges;
    WORD m_wCalcSizeFlags = 0;
    CGXRangeList m_DelayedCellUpdates;
    // The lookup caches (CMapStringToString, owned), value maps then display maps, indexed by
    // cache number, and their version.
    CPtrArray m_apControlTables[2];
    int m_nControlTableFlag = 0;
    CMapPtrToPtr m_mapObjects;
    // Whether style pasting is on: a control refuses text while grid styles are on the
    // clipboard (the styles are pasted instead).
    BOOL m_bPasteStyles = TRUE;
    // In-grid copy and move of cells without clipboard data (a formula sheet turns these on
    // so that its references follow the cells).
    BOOL m_bDirectCopyPaste = FALSE;
    BOOL m_bDirectCutPaste = FALSE;
    BOOL m_bDirectDragDrop = FALSE;
    // This object's number among the process's parameter objects, from 1 in construction
    // order, never reused: a clipboard marker names its copying grid by the process id and
    // this number (an address may be reused, and the clipboard is shared with the desktop).
    const DWORD m_dwSerial;
    WORD m_wDisplayOptions = 0;    // kGXDisplayStoredInEdit, kGXDisplayStoredInStatic
    // Whether a tab window lets the user rename this sheet.
    BOOL m_bAllowRenameSheet = TRUE;
    // A value the document form carries that no setting here stands for: kept so that a
    // loaded document writes back as it was read.
    DWORD m_dwArchivedValue = 0;
};
