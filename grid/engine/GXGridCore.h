#pragma once

#include "grid/engine/GXGridDefs.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXHashMap.h"
#include "grid/engine/GXMapByte8ToPtr.h"
#include "grid/engine/GXMapCellToOb.h"
#include "grid/engine/GXRange.h"
#include "grid/engine/GXRangeList.h"
#include "grid/engine/GXStyle.h"
#include "platform/core/DWordArray.h"
#include "platform/core/GlobalMemory.h"
#include "platform/core/Map.h"
#include "platform/core/PtrList.h"
#include "platform/core/String.h"
#include "platform/core/Types.h"
#include "platform/ui/gdi/Rect.h"

#include <memory>
#include <utility>
#include <vector>

class CBrush;
class CCmdUI;
class CDC;
class CFont;
class CPen;
class CGXAbstractCalcSizeImp;
class CGXAbstractCommandFactory;
class CGXAbstractDrawSpannedCellsImp;
class CGXAbstractGridOldDrawingImp;
class CGXFormulaSheet;
class CGXOleViewer;
class CGXAbstractGridClearCellsImp;
class CGXAbstractGridCoveredCellsImp;
class CGXAbstractGridFindReplaceImp;
class CGXAbstractGridFreezeMenuHelperImp;
class CGXAbstractGridHideCellsImp;
class CGXAbstractGridCutPasteImp;
class CGXAbstractGridDirectCopyMoveCellsImp;
class CGXAbstractGridExcelLikeFillImp;
class CGXAbstractGridFloatCellsImp;
class CGXAbstractGridMergeCellsImp;
class CGXAbstractGridMoveRowsColsImp;
class CGXAbstractGridPrintImp;
class CGXAbstractGridStyleDataExchangeImp;
class CGXAbstractGridTextDataExchangeImp;
class CGXAbstractGridUserDragSelectRangeImp;
class CGXAbstractGridUserResizeCellsImp;
class CGXAbstractGridOptimizedUpdateImp;
class CGXAbstractGridUserSelectRangeImp;
class CGXAbstractGridSortImp;
class CGXAbstractGridResizeToFitImp;
class CGXAbstractGridExcelLikeFrameImp;
class CGXAbstractGridRangeNameImp;
class CGXAbstractGridDropTargetImp;
class CGXGridDropTarget;
class CGXAbstractGridOptionalCellImp;
class CGXAbstractGridUpdateHintImp;
class CGXAbstractGridMarkEditHeaderImp;
class CGXSortInfo;
class CGXSortInfoArray;
class COleDataObject;
class CPtrArray;
class CStringArray;
class CArchive;
class CFile;
class CDocument;
class CFindReplaceDialog;
class CGXAppData;
class CGXControl;
class CGXData;
class CGXGridParam;
class CGXLongOperation;
class CGXPluginComponent;
class CGXProperties;
class CGXStylesMap;
class CObArray;
class CObject;
class CPrintInfo;
class CToolTipCtrl;
class CView;
class CScrollBar;
class CWnd;

// The grid engine. Not a window: a second base of a host that is one (a view or a child
// window), which forwards its messages to the OnGrid operations and sets m_pGridWnd to itself.
// Everything runs through virtual operations so an application customises a grid by deriving
// from its host. Optional behaviour lives in feature objects reached through the m_p...Imp
// slots (NULL: the feature is off); the control factory installs them.
class CGXGridCore
{
public:
    // One drawing pass over a block of cells: its rows and columns with their numbers, sizes
    // and positions, and per cell a composed style and a flag word (kGXPaintSpanned …).
    struct DrawStruct
    {
        DrawStruct() = default;
        virtual ~DrawStruct() = default;
        DrawStruct(const DrawStruct&) = delete;
        DrawStruct& operator=(const DrawStruct&) = delete;

        CDC* pDC = nullptr;
        CRect rectClip;
        CPoint ptOrigin;    // top-left corner of the block's first cell
        int nRows = 0;
        int nCols = 0;
        // The block's display positions and the core's counts, read once per pass.
        ROWCOL nFirstRowIndex = 0, nFirstColIndex = 0, nLastRowIndex = 0, nLastColIndex = 0;
        ROWCOL nTopRow = 0, nLeftCol = 0, nFrozenRows = 0, nFrozenCols = 0;
        ROWCOL nHeaderRows = 0, nHeaderCols = 0;
        // The current cell's control when it drew inactive, and the frame inside its borders.
        CGXControl* pCurrentControl = nullptr;
        CRect rectFrame;
        BOOL bInvert = FALSE;        // selected cells are inverted (never on paper)
        BOOL bColorPrint = TRUE;     // FALSE when printing in black and white
        COLORREF rgbDefaultBack = 0;
        // The eight buffers: index i of a row (j of a column), cell (i, j) at i * nCols + j.
        std::vector<ROWCOL> anRows;
        std::vector<int> anHeights;
        std::vector<int> anYPos;
        std::vector<ROWCOL> anCols;
        std::vector<int> anWidths;
        std::vector<int> anXPos;
        std::vector<const CGXStyle*> apStyles;
        std::vector<WORD> awFlags;

        // Sizes the buffers for nRows x nCols cells, styles cleared and flags 0.
        void Allocate(int rows, int cols);
        void Free();
        WORD& Flags(int i, int j) { return awFlags[static_cast<size_t>(i * nCols + j)]; }
    };
    // The active drawing passes, innermost at the head.
    class CDrawStack : public CPtrList
    {
    public:
        CDrawStack() : CPtrList(10) {}
        void Push(DrawStruct* ds) { AddHead(ds); }
        DrawStruct* Pop() { return static_cast<DrawStruct*>(RemoveHead()); }
        DrawStruct* Top() const
        {
            return IsEmpty() ? nullptr : static_cast<DrawStruct*>(GetHead());
        }
    };

    CGXGridCore(CWnd* pGridWnd = nullptr, CDocument* pDocument = nullptr, BOOL bIsViewContext = FALSE);
    virtual ~CGXGridCore();
    CGXGridCore(const CGXGridCore&) = delete;
    CGXGridCore& operator=(const CGXGridCore&) = delete;

    // --- lifetime and host
    virtual void SetPrintMode(BOOL bPrint, BOOL bRemember = TRUE);
    virtual void SetModifiedFlag(BOOL bModified = TRUE);
    virtual void PrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr);
    virtual void UpdateAllViews(CView* pSender, LPARAM lHint = 0, CObject* pHint = nullptr);
    // Makes what the grid still lacks: parameter object, properties, styles map, standard
    // control and data object. Without the library's start-up it throws
    // CNotSupportedException.
    virtual void OnGridInitialUpdate();
    // A change another view of the document made: the update-hint feature replays it.
    virtual void OnGridUpdate(CView* pSender, LPARAM lHint, CObject* pHint);

    // --- cell styles
    virtual BOOL SetStyleRange(const CGXRange& range, const CGXStyle* pStyle, int mode,
                               int nType = 0, const CObArray* pCellsArray = nullptr,
                               UINT flags = kGXInvalidate, int ctCmd = kGXCmdDo);
    virtual BOOL QueryCellStyle(ROWCOL nRow, ROWCOL nCol, CGXStyle& style, int mode, int nType);
    virtual CObArray* CopyRangeStyles(const CGXRange& range, int nType,
                                      CGXLongOperation* pTheOp = nullptr);
    virtual const CGXStyle& GetComposedStyle(ROWCOL nRow, ROWCOL nCol);
    virtual void ComposeCellStyle(ROWCOL nRow, ROWCOL nCol, CGXStyle& style,
                                  BOOL bLoadBaseStyles = TRUE);
    virtual BOOL StoreCellStyle(ROWCOL nRow, ROWCOL nCol, const CGXStyle* pStyle, int mode,
                                int nType);
    virtual void RefreshRange(const CGXRange& range, const CGXStyle* pStyle, int mode,
                              int nType, UINT flags, BOOL bCreateHint);
    virtual CGXStyle* AllocStyle();
    virtual void FreeStyle(CGXStyle* pStyle);
    // Takes back a style of an undo record that was executed and is deleted; the copies of the
    // next undo record are made into such styles first. The grid owns it from now on.
    void KeepRecordStyle(CGXStyle* pStyle);
    virtual BOOL ChangeStylesMap(const CGXStylesMap& stylesMap, UINT flags = kGXInvalidate,
                                 int ctCmd = kGXCmdDo);
    virtual void UpdateStylesMap(UINT flags, BOOL bCreateHint);
    virtual BOOL ChangeProperties(const CGXProperties& properties, UINT flags = kGXInvalidate,
                                  int ctCmd = kGXCmdDo);
    virtual void UpdateProperties(UINT flags, BOOL bCreateHint);
    virtual BOOL ChangeBaseStyle(WORD wStyleId, const CGXStyle& style, int mode = 0,
                                 UINT flags = kGXInvalidate, int ctCmd = kGXCmdDo);
    virtual void UpdateBaseStyle(WORD wStyleId, UINT flags, BOOL bCreateHint);

    // --- rows and columns: counts live in the data object, sizes and frozen counts in the
    // parameter object, so every grid sharing them sees the same model
    virtual ROWCOL GetRowCount();
    virtual ROWCOL GetColCount();
    virtual BOOL SetRowCount(ROWCOL nRows, UINT flags = kGXInvalidate);
    virtual BOOL SetColCount(ROWCOL nCols, UINT flags = kGXInvalidate);
    virtual BOOL StoreRowCount(ROWCOL nRows);
    virtual BOOL StoreColCount(ROWCOL nCols);
    virtual void UpdateRowCount(ROWCOL nOldRows, UINT flags, BOOL bCreateHint);
    virtual void UpdateColCount(ROWCOL nOldCols, UINT flags, BOOL bCreateHint);
    virtual BOOL InsertRows(ROWCOL nRow, ROWCOL nCount, int* anHeightArray = nullptr,
                            CObArray* pCellsArray = nullptr, CObArray* pRowsArray = nullptr,
                            ROWCOL nColCount = 0, UINT flags = kGXInvalidate, int ctCmd = kGXCmdDo);
    virtual BOOL InsertCols(ROWCOL nCol, ROWCOL nCount, int* anWidthArray = nullptr,
                            CObArray* pCellsArray = nullptr, CObArray* pColsArray = nullptr,
                            ROWCOL nRowCount = 0, UINT flags = kGXInvalidate, int ctCmd = kGXCmdDo);
    virtual BOOL StoreInsertRows(ROWCOL nRow, ROWCOL nCount, BOOL bForce = FALSE);
    virtual BOOL StoreInsertCols(ROWCOL nCol, ROWCOL nCount, BOOL bForce = FALSE);
    virtual void UpdateInsertRows(ROWCOL nRow, ROWCOL nCount, UINT flags, BOOL bCreateHint);
    virtual void UpdateInsertCols(ROWCOL nCol, ROWCOL nCount, UINT flags, BOOL bCreateHint);
    virtual BOOL RemoveRows(ROWCOL nFromRow, ROWCOL nToRow, UINT flags = kGXInvalidate,
                            int ctCmd = kGXCmdDo);
    virtual BOOL RemoveCols(ROWCOL nFromCol, ROWCOL nToCol, UINT flags = kGXInvalidate,
                            int ctCmd = kGXCmdDo);
    virtual BOOL StoreRemoveRows(ROWCOL nFromRow, ROWCOL nToRow, BOOL bForce = FALSE);
    virtual BOOL StoreRemoveCols(ROWCOL nFromCol, ROWCOL nToCol, BOOL bForce = FALSE);
    virtual void UpdateRemoveRows(ROWCOL nFromRow, ROWCOL nToRow, int* anOldHeights,
                                  UINT flags, BOOL bCreateHint);
    virtual void UpdateRemoveCols(ROWCOL nFromCol, ROWCOL nToCol, int* anOldWidths,
                                  UINT flags, BOOL bCreateHint);
    // Row and column moving: forwarded to the move feature, which only grids that want it
    // install (InstallMoveRowsCols); without it all answer FALSE and nothing moves. The block
    // from..to begins at the destination afterwards. bAlreadyMoved: the data object's rows
    // (columns) were moved by the caller, the rest still follows.
    virtual BOOL MoveRows(ROWCOL nFromRow, ROWCOL nToRow, ROWCOL nDestRow,
                          UINT flags = kGXInvalidate, int ctCmd = kGXCmdDo);
    virtual BOOL MoveCols(ROWCOL nFromCol, ROWCOL nToCol, ROWCOL nDestCol,
                          UINT flags = kGXInvalidate, int ctCmd = kGXCmdDo);
    virtual BOOL StoreMoveRows(ROWCOL nFromRow, ROWCOL nToRow, ROWCOL nDestRow,
                               BOOL bAlreadyMoved = FALSE);
    virtual BOOL StoreMoveCols(ROWCOL nFromCol, ROWCOL nToCol, ROWCOL nDestCol,
                               BOOL bAlreadyMoved = FALSE);
    virtual void UpdateMoveRows(ROWCOL nFromRow, ROWCOL nToRow, ROWCOL nDestRow, UINT flags,
                                BOOL bCreateHint);
    virtual void UpdateMoveCols(ROWCOL nFromCol, ROWCOL nToCol, ROWCOL nDestCol, UINT flags,
                                BOOL bCreateHint);
    virtual BOOL SetFrozenRows(ROWCOL nFrozenRows, ROWCOL nHeaderRows = 0,
                               UINT flags = kGXInvalidate, int ctCmd = kGXCmdDo);
    virtual BOOL SetFrozenCols(ROWCOL nFrozenCols, ROWCOL nHeaderCols = 0,
                               UINT flags = kGXInvalidate, int ctCmd = kGXCmdDo);
    virtual ROWCOL GetFrozenRows();
    virtual ROWCOL GetFrozenCols();
    virtual ROWCOL GetHeaderRows();
    virtual ROWCOL GetHeaderCols();
    virtual BOOL StoreFrozenRows(ROWCOL nFrozenRows, ROWCOL nHeaderRows);
    virtual BOOL StoreFrozenCols(ROWCOL nFrozenCols, ROWCOL nHeaderCols);
    virtual void UpdateFrozenRows(ROWCOL nOldFrozenRows, ROWCOL nOldHeaderRows, UINT flags,
                                  BOOL bCreateHint);
    virtual void UpdateFrozenCols(ROWCOL nOldFrozenCols, ROWCOL nOldHeaderCols, UINT flags,
                                  BOOL bCreateHint);
    BOOL IsFrozenRow(ROWCOL nRow) { return nRow >= 1 && nRow <= GetFrozenRows(); }
    BOOL IsFrozenCol(ROWCOL nCol) { return nCol >= 1 && nCol <= GetFrozenCols(); }

    // --- row heights and column widths: stored in thousandths of the standard font's height
    // (rows) or average character width (columns), so sizes follow the font and the zoom
    virtual BOOL SetRowHeight(ROWCOL nFromRow, ROWCOL nToRow, int nHeight,
                              int* anHeightArray = nullptr, UINT flags = kGXInvalidate,
                              int ctCmd = kGXCmdDo);
    virtual BOOL SetColWidth(ROWCOL nFromCol, ROWCOL nToCol, int nWidth,
                             int* anWidthArray = nullptr, UINT flags = kGXInvalidate,
                             int ctCmd = kGXCmdDo);
    virtual BOOL SetDefaultRowHeight(int nHeight, UINT flags = kGXInvalidate, int ctCmd = kGXCmdDo);
    virtual BOOL SetDefaultColWidth(int nWidth, UINT flags = kGXInvalidate, int ctCmd = kGXCmdDo);
    virtual int GetRowHeight(ROWCOL nRow);
    virtual int GetColWidth(ROWCOL nCol);
    virtual int GetDefaultRowHeight();
    virtual int GetDefaultColWidth();
    virtual BOOL StoreDefaultRowHeight(int nHeight);
    virtual BOOL StoreDefaultColWidth(int nWidth);
    virtual BOOL StoreColWidth(ROWCOL nCol, int nWidth);
    virtual BOOL StoreRowHeight(ROWCOL nRow, int nHeight);
    virtual void UpdateColWidths(ROWCOL nFromCol, ROWCOL nToCol, int* anOldWidths, UINT flags,
                                 BOOL bCreateHint);
    virtual void UpdateRowHeights(ROWCOL nFromRow, ROWCOL nToRow, int* anOldHeights,
                                  UINT flags, BOOL bCreateHint);
    virtual int GetFontHeight();
    virtual int GetFontWidth();
    int HeightToUnits(int nHeight);
    int WidthToUnits(int nWidth);
    int UnitsToHeight(int nUnits);
    int UnitsToWidth(int nUnits);
    // array[i] = GetRowHeight(first + i) for i = 0 .. max(first, last) - first.
    void GetRowHeights(ROWCOL nFromRow, ROWCOL nToRow, int* anHeights);
    void GetColWidths(ROWCOL nFromCol, ROWCOL nToCol, int* anWidths);
    // Sum of the sizes of first..last; stops before adding once the sum passes a non-zero
    // limit.
    int SumRowHeights(ROWCOL nFromRow, ROWCOL nToRow, int nLimit = 0);
    int SumColWidths(ROWCOL nFromCol, ROWCOL nToCol, int nLimit = 0);

    // --- display positions and hit-testing. Positions 0 up to the frozen count are those
    // rows; later positions are the scrolling rows from the top row on. -1 (as ROWCOL): none.
    ROWCOL GetIndexFromRow(ROWCOL nRow);
    ROWCOL GetIndexFromCol(ROWCOL nCol);
    ROWCOL GetRowFromIndex(ROWCOL nIndex);
    ROWCOL GetColFromIndex(ROWCOL nIndex);
    // The position under the point (a point on a boundary belongs to the lower row), -1 below
    // the last row; pTop receives the row's top edge.
    ROWCOL GetRowIndexAtY(CPoint point, int* pTop = nullptr);
    ROWCOL GetColIndexAtX(CPoint point, int* pLeft = nullptr);
    int SumVisibleRowHeights(ROWCOL nFromIndex, ROWCOL nToIndex, int nLimit = 0);
    int SumVisibleColWidths(ROWCOL nFromIndex, ROWCOL nToIndex, int nLimit = 0);
    int GetRowTop(ROWCOL nIndex);
    int GetColLeft(ROWCOL nIndex);
    // The client rectangle of a block of cells; empty when the block lies wholly in the
    // scrolled-out part. Without bNoLimit the sums stop past twice the grid rectangle, so far
    // blocks are answered quickly with a clipped rectangle.
    CRect CalcRectFromRange(ROWCOL nTop, ROWCOL nLeft, ROWCOL nBottom, ROWCOL nRight,
                            BOOL bNoLimit = FALSE);
    CRect CalcRectFromRangeCovered(ROWCOL nTop, ROWCOL nLeft, ROWCOL nBottom, ROWCOL nRight);
    CRect CalcSpanRectFromRange(ROWCOL nTop, ROWCOL nLeft, ROWCOL nBottom, ROWCOL nRight);
    CRect CalcCellRectNoSpan(ROWCOL nRow, ROWCOL nCol);
    CRect CalcSpanRectFromCell(ROWCOL nRow, ROWCOL nCol);
    // The grid rectangle below the row (right of the column).
    CRect CalcRectBelowRow(CRect& rect, ROWCOL nRow);
    CRect CalcRectRightOfCol(CRect& rect, ROWCOL nCol);
    // The row (column) at the rectangle's bottom (right) edge; the row (column) count when
    // the edge lies below (right of) the last one, which bLast then reports.
    ROWCOL CalcLastRowInRect(const CRect& rect);
    ROWCOL CalcLastColInRect(const CRect& rect);
    ROWCOL CalcLastVisibleRow(const CRect& rect, BOOL& bLast);
    ROWCOL CalcLastVisibleCol(const CRect& rect, BOOL& bLast);
    void CalcLastRowCol(const CRect& rect, ROWCOL& nRow, ROWCOL& nCol);

    // What lies under the point (kGXHitNothing, kGXHitCell …).
    virtual int HitTest(CPoint point, ROWCOL* pnRow = nullptr, ROWCOL* pnCol = nullptr,
                        CRect* pRectHit = nullptr);
    virtual int HitTestRangeEdge(ROWCOL nRow, ROWCOL nCol, CPoint point, const CRect& rect);
    virtual BOOL CanResizeCols(ROWCOL nCol);
    virtual BOOL CanResizeRows(ROWCOL nRow);
    // The cursor for what lies under the point (resize arrows over resizable boundaries,
    // selection arrows over headers), or the forced cursor of SetCursorState.
    virtual BOOL UpdateCursorShape(CPoint point);
    // Shows cursor resource idcCursor of the grid's module, else the system cursor idcSystem;
    // 0 shows the default arrow. FALSE when neither loads.
    virtual BOOL SetGridCursor(UINT idcCursor, LPCTSTR idcSystem = nullptr);
    virtual void SetCursorState(UINT idcCursor);
    int m_nHitTestFrame = 8;          // pixels: half of it either side of a line hits the line
    BOOL m_bHitTestSelEdge = FALSE;   // range edges count even without the fill mode

    // --- zoom and text metrics
    virtual int GetZoom();
    virtual BOOL SetZoom(int nZoom, UINT flags = kGXInvalidate);
    virtual BOOL StoreZoom(int nZoom, BOOL bCreateHint = TRUE);
    virtual void UpdateZoom(int nOldZoom, UINT flags, BOOL bCreateHint);
    virtual void GetFontMetrics(CDC* pDC, int& dxWidth, int& dyHeight);
    // The standard style's font height and character width at the current zoom; 10 x 15 when
    // the standard style has no font.
    void ComputeTextMetrics(int& dxWidth, int& dyHeight);
    // Selects the style's font at the current zoom from the font cache and returns the font it
    // replaced; NULL (nothing selected) when the previous style has an equal font or the style
    // none.
    virtual CFont* GetFontForStyle(CDC* pDC, const CGXStyle& style, const CGXStyle* pOldStyle);
    // The cached GDI font of a description, made on first use; NULL when it cannot be made.
    CFont* LookupFont(const CGXFont& font);
    // Selects the font with its size at the current zoom; returns the previous font or NULL.
    CFont* GetZoomedFont(CDC* pDC, const CGXFont& font);
    // Selects the style's font, or the standard style's when the style has none.
    CFont* LoadFont(CDC* pDC, const CGXStyle& style, const CGXStyle* pStandardStyle = nullptr);

    // --- view position
    // While set, the next MakeCellVisible does nothing (and clears it); returns the old value.
    virtual BOOL SetSkipScrollInView(BOOL bSkip);
    virtual BOOL GetSkipScrollInView();
    virtual BOOL SetTopRow(ROWCOL nRow, UINT flags = kGXInvalidate, BOOL bUpdate = TRUE);
    virtual BOOL SetLeftCol(ROWCOL nCol, UINT flags = kGXInvalidate, BOOL bUpdate = TRUE);
    void SetTopLeftRowCol(ROWCOL nRow, ROWCOL nCol, UINT flags = kGXInvalidate)
    {
        SetTopRow(nRow, flags, TRUE);
        SetLeftCol(nCol, flags, TRUE);
    }
    virtual BOOL DoScroll(GXDirection direction, ROWCOL nCell);
    virtual void RecalcScrollBars(BOOL bNoRepaint = FALSE, BOOL bOnlyIfCountChanged = FALSE);
    virtual void SetScrollBarPolicy(int nBar, int nMode, BOOL bUpdate = TRUE);
    virtual BOOL Scroll(GXDirection direction, ROWCOL nCell);
    virtual void ScrollForCurrentCell(GXDirection direction, ROWCOL nCell);
    virtual void SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw = TRUE);
    virtual int SetScrollPos(int nBar, int nPos, BOOL bRedraw = TRUE);
    virtual int GetScrollPos(int nBar);
    virtual void GetScrollRange(int nBar, LPINT lpMinPos, LPINT lpMaxPos);
    virtual void ShowScrollBar(UINT nBar, BOOL bShow = TRUE);
    // Scroll-bar mode bits: 0 never shown, 1 always, 2 when needed, 4 kept in step but neither
    // shown nor hidden; 8 added gives a proportional thumb and no empty space after the end.
    // nBar 1 (SB_VERT) is the vertical bar, any other the horizontal one.
    int GetScrollBarMode(int nBar) const { return nBar == 1 ? m_nVScrollMode : m_nHScrollMode; }
    // While set, RecalcScrollBars does nothing; returns the previous value.
    BOOL SetScrollBarsLock(BOOL bLock);
    // Moves the window contents by (dx, dy) inside scroll, invalidating what was uncovered.
    void ScrollGridWindow(int dx, int dy, const RECT* lpRectScroll, const RECT* lpRectClip);
    // Starts timer 992 (10 ms) for the auto-scroll feature and posts its first tick at once.
    void StartAutoScroll(BOOL bCapture, BOOL bVertical, BOOL bHorizontal);
    virtual BOOL CanChangeTopRow(ROWCOL nNewTopRow);
    virtual BOOL CanChangeLeftCol(ROWCOL nNewLeftCol);
    virtual void OnTopRowChanged();
    virtual void OnLeftColChanged();

    // --- read-only
    virtual BOOL SetReadOnly(BOOL bReadOnly = TRUE);
    virtual BOOL IsReadOnly();
    virtual BOOL StoreReadOnly(BOOL bReadOnly);
    virtual void UpdateReadOnly(BOOL bOldReadOnly, BOOL bCreateHint);

    // --- selection
    virtual BOOL CopySelectionRangeList(CGXRangeList& list, BOOL bAddCurrentCell);
    virtual BOOL GetSelectedRows(CDWordArray& awFirst, CDWordArray& awLast,
                                 BOOL bWholeRowsOnly = FALSE, BOOL bAddCurrentCell = TRUE);
    virtual ROWCOL GetSelectedRowList(CDWordArray& awRows, BOOL bWholeRowsOnly = FALSE,
                                      BOOL bAddCurrentCell = TRUE);
    BOOL GetSelectedCols(CDWordArray& awFirst, CDWordArray& awLast, BOOL bWholeColsOnly = FALSE,
                         BOOL bAddCurrentCell = TRUE);
    ROWCOL GetSelectedColList(CDWordArray& awCols, BOOL bWholeColsOnly = FALSE,
                              BOOL bAddCurrentCell = TRUE);
    // Keeps a block that meets the current cell's covered range when the selection follows the
    // current cell; else the selection feature replaces the range at pos (NULL: clears all).
    virtual BOOL SelectRange(POSITION pos, ROWCOL nTop, ROWCOL nLeft, ROWCOL nBottom,
                             ROWCOL nRight);
    virtual void SetSelection(const CGXRange& range, BOOL bSelect = TRUE, BOOL bUpdate = TRUE);
    virtual BOOL StoreSelection(const CGXRange& range, BOOL bSelect);
    virtual void UpdateSelection(const CGXRange* pRange, const CGXRangeList& oldList,
                                 BOOL bCreateHint);
    virtual void UpdateRangeChange(POSITION pos, ROWCOL nTop, ROWCOL nLeft, ROWCOL nBottom,
                                   ROWCOL nRight, BOOL bCreateHint);
    virtual void InvertSelection(BOOL bCreateHint);

    // --- drag move and user resizing
    virtual void SetDragMoveBounds(ROWCOL nRow, ROWCOL nCol);
    virtual void DrawDragMoveLine(ROWCOL nLastRow, ROWCOL nLastCol, ROWCOL nRow, ROWCOL nCol);
    virtual BOOL DropDraggedRange(ROWCOL nTop, ROWCOL nLeft, ROWCOL nRow, ROWCOL nCol);
    virtual void CancelDragMove();
    virtual BOOL StartResizeTracking(ROWCOL nRow, ROWCOL nCol, int nWhat);
    virtual void MoveResizeTracking(ROWCOL nRow, ROWCOL nCol, int nWhat, int nSize);
    virtual void CancelResizeCells();
    virtual void EndResizeTracking(ROWCOL nRow, ROWCOL nCol, int nWhat, int nSize);

    // --- selection hooks
    virtual BOOL FindCellInRangeList(ROWCOL nRow, ROWCOL nCol, const CGXRangeList& list);
    // Asked before a click or key (nFlags: the key state) starts a new selection.
    virtual BOOL CanChangeSelection(ROWCOL nRow, ROWCOL nCol, UINT nFlags, CPoint point);
    // Asked before each change of the selection (no range: clearing it); tells OnSelectionHook.
    virtual BOOL CallSelectionHook(CGXRange* pRange, BOOL bIsDragging, BOOL bKey);
    virtual void OnSelectionHook(const CGXRange* pRange, BOOL bIsDragging, BOOL bKey);
    // After each change: repaints the header cells of all data rows and columns when selected
    // headers are highlighted.
    virtual void RedrawSelectionChange(const CGXRange* pRange, BOOL bIsDragging, BOOL bKey);
    virtual BOOL CanStartFill(const CGXRange& range);
    virtual BOOL CanEndFill(const CGXRange& range);

    // --- resizing hooks
    virtual BOOL OnStartResizeCol(ROWCOL nCol, CPoint point);
    virtual BOOL OnMoveResizeCol(ROWCOL nCol, int nWidth);
    virtual BOOL OnEndResizeCol(ROWCOL nCol, int nWidth);
    virtual BOOL OnStartResizeRow(ROWCOL nRow, CPoint point);
    virtual BOOL OnMoveResizeRow(ROWCOL nRow, int nHeight);
    virtual BOOL OnEndResizeRow(ROWCOL nRow, int nHeight);

    // --- current cell and editing
    // The current cell: (row, col) even when there is none; FALSE when there is none (also
    // once the counts shrank below it) or, unless bIgnorePrint, while printing.
    virtual BOOL GetCurrentCell(ROWCOL& nRow, ROWCOL& nCol, BOOL bIgnorePrint = TRUE);
    // Binds (bValid) the cell as current, its style composed once, and tells the parameter
    // object; FALSE only drops the current cell.
    void StoreCurrentCell(BOOL bValid, ROWCOL nRow = 0, ROWCOL nCol = 0);
    // Stores the edit (when bStore and it validates), then resets the current cell's control.
    virtual void TransferCurrentCell(BOOL bStore = TRUE);
    virtual void RefreshCurrentCellControl();
    // bEnter FALSE: may the current cell be left; TRUE: may (nRow, nCol) become current.
    virtual BOOL ValidateCurrentCell(BOOL bEnter, ROWCOL nRow, ROWCOL nCol, ROWCOL nOldRow,
                                     ROWCOL nOldCol);
    // Makes (nRow, nCol) the current cell. flags: 0x02 or 0x04 update the window at once,
    // 0x08 scroll the cell into view, 0x10 start editing, 0x20 leave the focus where it is,
    // 0x40 tell no other view, 0x80 leave the selection. FALSE when the old cell could not be
    // left or the new one not entered.
    virtual BOOL SetCurrentCell(ROWCOL nRow, ROWCOL nCol, UINT flags = kGXCCDefault);
    // Stores (bStore) or discards the current cell's edit without leaving the cell.
    virtual BOOL SaveCurrentCell(BOOL bStore = TRUE, UINT flags = kGXUpdateNow, BOOL bHint = TRUE);
    // Shows the waiting warning text in a message box and empties it.
    virtual void DisplayWarningText();
    // The current cell's control; NULL without a current cell.
    CGXControl* GetCurrentCellControl();
    BOOL IsCurrentCellActive();
    // TRUE when there is a current cell (and, unless bIgnorePrint, the grid is not printing)
    // at nRow and nCol; -1 (as ROWCOL) matches any row or column.
    BOOL IsCurrentCell(ROWCOL nRow, ROWCOL nCol, BOOL bIgnorePrint = TRUE);
    // Tells the header-marking feature which headers of the cell to repaint (nWhich: 0 both,
    // 1 the column's, 2 the row's); nothing without the feature.
    virtual void MarkEditHeader(ROWCOL nRow, ROWCOL nCol, int nWhich, UINT flags);
    // Editing-cycle state. No-deactivate: set while a cell is left and while a warning box is
    // up; activation changes are refused meanwhile. Warning-shown: a warning box was shown, or
    // the grid lost the focus while a cell was left; callers clear it before an action and stop
    // when it is set afterwards. Focus-lost: set by the kill-focus handler.
    BOOL m_bNoDeactivate = FALSE;
    BOOL m_bWarningShown = FALSE;
    BOOL m_bFocusLost = FALSE;
    // On: a cell that becomes current is redrawn through its control instead of getting only
    // its frame, and keyboard moves do not keep the current cell's style.
    BOOL m_bRefreshOnSetCurrentCell = FALSE;
    // The button hits' record: the last report was over the pressed cell (0x40); the pointer
    // reached another cell since the press.
    BOOL m_bHitOverPressedCell = FALSE;
    BOOL m_bHitMoved = FALSE;

private:
    // SetCurrentCell's last step: binds the control and draws the frame or the cell.
    void EnterCurrentCell(ROWCOL nRow, ROWCOL nCol, UINT flags, BOOL bChanged);
    // The three button hits (0 left, 1 middle, 2 right).
    BOOL OnButtonHit(int nButton, ROWCOL nRow, ROWCOL nCol, ROWCOL nPointerRow,
                     ROWCOL nPointerCol, CPoint point, UINT nFlags, WORD nHitState);

public:
    // Mouse tracking's reports on the pressed cell (nRow, nCol) with the cell under the
    // pointer (nPointerRow, nPointerCol); nHitState: 0x04 press, 0x08 move, 0x10 release, 0x40
    // over the pressed cell, 0x100 keep the current cell.
    virtual BOOL OnCellLButtonHit(ROWCOL nRow, ROWCOL nCol, ROWCOL nPointerRow, ROWCOL nPointerCol,
                                  CPoint point, UINT nFlags, WORD nHitState);
    virtual BOOL OnCellMButtonHit(ROWCOL nRow, ROWCOL nCol, ROWCOL nPointerRow, ROWCOL nPointerCol,
                                  CPoint point, UINT nFlags, WORD nHitState);
    virtual BOOL OnCellRButtonHit(ROWCOL nRow, ROWCOL nCol, ROWCOL nPointerRow, ROWCOL nPointerCol,
                                  CPoint point, UINT nFlags, WORD nHitState);
    // Keyboard moves, in any of the directions (GXGridDefs.h).
    virtual BOOL MoveCurrentCellOrSelection(GXDirection direction, UINT nCell = 1);
    virtual BOOL MoveCurrentCell(GXDirection direction, UINT nCell = 1,
                                 BOOL bFollowSelection = TRUE);
    // From (nRow, nCol) itself on, the next enabled cell in the direction (kGXUp to kGXRight); writes the
    // found row (up, down) or column (left, right) back.
    virtual BOOL FindNextCell(GXDirection direction, ROWCOL& nRow, ROWCOL& nCol);
    virtual BOOL MakeCellVisible(ROWCOL nRow, ROWCOL nCol, UINT flags = kGXInvalidate,
                                 BOOL bSmart = FALSE);
    virtual void SetWarningText(LPCTSTR pszWarning);
    virtual BOOL OnCheckCellValue(ROWCOL nRow, ROWCOL nCol);
    virtual BOOL OnStartEditing(ROWCOL nRow, ROWCOL nCol);
    virtual BOOL OnModifyCell(ROWCOL nRow, ROWCOL nCol);
    virtual BOOL OnCancelEditing(ROWCOL nRow, ROWCOL nCol);
    virtual void OnEndEditing(ROWCOL nRow, ROWCOL nCol);
    virtual BOOL OnValidateCell(ROWCOL nRow, ROWCOL nCol);
    virtual BOOL OnLeftCell(ROWCOL nRow, ROWCOL nCol, ROWCOL nNewRow, ROWCOL nNewCol);
    virtual BOOL OnDeleteCell(ROWCOL nRow, ROWCOL nCol);
    virtual void NotifyCurrentCellChanged(ROWCOL nRow, ROWCOL nCol);
    virtual void OnCurrentCellChanged(ROWCOL nRow, ROWCOL nCol);

    // --- cell clicks and controls
    // Click hooks: a left click goes to the range selection, a left double click to the sort
    // feature (a header sorts); the others, and every hook without its feature, answer FALSE.
    virtual BOOL OnCellLClick(ROWCOL nRow, ROWCOL nCol, UINT nFlags, CPoint pt);
    virtual BOOL OnCellMClick(ROWCOL nRow, ROWCOL nCol, UINT nFlags, CPoint pt);
    virtual BOOL OnCellRClick(ROWCOL nRow, ROWCOL nCol, UINT nFlags, CPoint pt);
    virtual BOOL OnCellLDblClick(ROWCOL nRow, ROWCOL nCol, UINT nFlags, CPoint pt);
    virtual BOOL OnCellMDblClick(ROWCOL nRow, ROWCOL nCol, UINT nFlags, CPoint pt);
    virtual BOOL OnCellRDblClick(ROWCOL nRow, ROWCOL nCol, UINT nFlags, CPoint pt);
    virtual UINT OnMouseMoveOver(ROWCOL nRow, ROWCOL nCol, UINT flags, CPoint point);
    virtual void OnClickedButton(ROWCOL nRow, ROWCOL nCol);
    virtual CGXControl* GetRegisteredControl(WORD nID);
    virtual CGXControl* GetCellControl(ROWCOL nRow, ROWCOL nCol);

    // --- cell updates and recalculation (the data object's formula hooks)
    virtual BOOL SetCellTextViaControl(ROWCOL nRow, ROWCOL nCol, LPCTSTR pszText, UINT flags,
                                       const CGXStyle* pOldStyle);
    virtual BOOL GetCellUpdateFlag(ROWCOL nRow, ROWCOL nCol);
    virtual void SetCellUpdateFlag(ROWCOL nRow, ROWCOL nCol, BOOL bToggle);
    virtual void NotifyRangeChanged(const CGXRange& range);
    virtual BOOL RefreshUpdatedCells(BOOL bRecalc, CString* pStrMessage, BOOL bCreateHint);
    virtual void Recalc(BOOL bForceRecalc = FALSE);
    virtual void ResetFormulaState();
    virtual BOOL GetFormulaErrorText(CString& strError);

    // --- drawing
    // Paints the part of the grid inside the DC's clip box: directly into the DC, or with
    // offscreen drawing on through a bitmap of the clip box copied in one blit.
    virtual void OnGridDraw(CDC* pDC);
    // Paints the cells at display positions first..last (rows, then columns): backgrounds,
    // cells through their controls, grid lines and borders, the current-cell frame and the
    // inverted selection.
    virtual void DrawCellRange(ROWCOL nFromRowIndex, ROWCOL nFromColIndex, ROWCOL nToRowIndex,
                               ROWCOL nToColIndex, CDC* pDC);
    // Lets the style's control draw the cell (the current cell's control bound to it first);
    // 0 when no control answers the style's id.
    virtual int DrawCell(CDC* pDC, ROWCOL nRow, ROWCOL nCol, const CRect& rect,
                         const CGXStyle& style);
    // Inverts a selected cell; the current cell only as the frame mode asks.
    virtual void DrawInvertCell(CDC* pDC, ROWCOL nRow, ROWCOL nCol, CRect rectItem);
    // Printing: the page's drawing rectangle less the properties' margins, and the
    // properties' header and footer.
    virtual void SubtractPrintMargins(CDC* pDC, CPrintInfo* pInfo);
    virtual void PrintHeaderAndFooter(CDC* pDC, CPrintInfo* pInfo);
    // Lets the spanned-cell drawing feature settle the spans of a block before it is painted,
    // in the panes of the given scroll position and frozen counts; TRUE when a span changed.
    virtual BOOL DrawSpannedCells(ROWCOL nFirstRow, ROWCOL nFirstCol, ROWCOL nLastRow,
                                  ROWCOL nLastCol, ROWCOL nTopRow, ROWCOL nLeftCol,
                                  ROWCOL nFrozenRows, ROWCOL nFrozenCols);
    virtual void RedrawCellRange(ROWCOL nTopRow, ROWCOL nLeftCol, ROWCOL nBottomRow,
                                 ROWCOL nRightCol, UINT flags = kGXInvalidate,
                                 BOOL bCreateHint = FALSE);
    virtual void Redraw(UINT flags = kGXInvalidate, BOOL bCreateHint = FALSE);
    virtual void PreloadCells(CGXRange& range);
    virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo);
    virtual void FreeGdiCache();
    // A content size grown by the style's 3-D frame and borders and by the grid lines the cell
    // owns.
    virtual CSize AddBorders(CSize size, const CGXStyle& style);
    // The rectangle inside the style's borders and 3-D frame and, with bGridLines, inside the
    // grid lines the cell owns.
    virtual CRect& SubtractBorders(CRect& rectResult, const CRect& rect, const CGXStyle& style,
                                   BOOL bGridLines = TRUE);
    // A grid line band (kGXLineVert or kGXLineHorz), filled as its kGXLine… flags say.
    virtual void DrawGridLines(CDC* pDC, int x, int y, int dx, int dy, int nDirection,
                               ROWCOL nIndex, UINT flags);
    // The picture cache of bitmap cells. This grid keeps none: GetCachedDib leaves the handle
    // as it is (the caller passes NULL) and CacheDib answers TRUE, so the caller frees the
    // picture it just drew. A grid that keeps pictures answers FALSE and owns the handle.
    virtual void GetCachedDib(ROWCOL nRow, ROWCOL nCol, HGLOBAL* phDib);
    virtual BOOL CacheDib(ROWCOL nRow, ROWCOL nCol, HGLOBAL hDib);
    // The embedded-object cell asks after it has the viewer for a key: a derived grid may put
    // another viewer in its place. This grid leaves it.
    virtual void BrowserHook(ROWCOL nRow, ROWCOL nCol, LONG nKey, CGXOleViewer** ppViewer);

    // Grid lines, borders and the GDI caches.
    void DrawBorder(const CGXPen& pen, const CRect& rect, int side, CDC* pDC,
                    const CGXBrush* pInterior);
    void DrawCellBorders(CDC* pDC, const CRect& rect, const CGXStyle& style);
    void DrawBrushRect(CDC* pDC, const CRect& rect, const CGXBrush& brush);
    // The one-pixel band of the grid line before display position nIndex (kGXLineVert or
    // kGXLineHorz) across the displayed cells, and drawing it.
    CRect CalcLinesRect(CRect& rect, int nDirection, ROWCOL nIndex);
    void DrawLinesInRange(CDC* pDC, int nDirection, ROWCOL nIndex, UINT flags);
    // The passes over row i (column j) of a drawing pass: equal neighbouring interiors filled
    // as one rectangle (cells left alone keep kGXPaintOwnInterior and fill their own), and the
    // borders and grid lines of the row (column), equal neighbours joined into one band.
    void DrawRowBackgrounds(DrawStruct& ds, int i);
    void DrawRowLines(DrawStruct& ds, int i);
    void DrawColumnLines(DrawStruct& ds, int j);
    // The GDI object made for a brush or pen, cached until FreeGdiCache; NULL when it cannot
    // be made.
    CBrush* LookupBrush(const CGXBrush& brush);
    CPen* LookupPen(const CGXPen& pen);
    // The DC to measure and draw with: the innermost paint's while one runs, else a client DC
    // of the grid window kept until ReleaseGridDC, with the standard font at the zoom selected
    // (NULL without a window).
    CDC* GetGridDC();
    // Deletes the kept client DC, unless a paint or a long operation still uses it.
    void ReleaseGridDC();
    // Paints in progress (DrawCellRange may nest); the GDI caches stay while it is above 0.
    int m_nDrawNesting = 0;
    // Set by a paint while it draws a cell that fills its own background
    // (kGXPaintOwnInterior): the row pass did not fill it, so the control's DrawBackground does.
    BOOL m_bDrawCellBackground = FALSE;
    // Makes the next inversion include the current cell.
    BOOL m_bInvertCurrentCellOnce = FALSE;
    // A paint asked for while printing: the printing feature redraws after the page.
    BOOL m_bRepaintAfterPrint = FALSE;
    // Turns painting through an offscreen bitmap on or off; returns the old setting.
    BOOL SetOffscreenDrawing(BOOL bOffscreen);
    // The last row (column) the grid rectangle shows, worked out again only after the top
    // row (left column) changed or a Redraw.
    ROWCOL GetLastVisibleRow();
    ROWCOL GetLastVisibleCol();
    // The display positions of the cell under the point, each -1 (as ROWCOL) when the point
    // lies outside the rows (columns); TRUE when both were found, pRect then receives the cell.
    BOOL GetCellAtPoint(CPoint point, ROWCOL& nRowIndex, ROWCOL& nColIndex,
                        CRect* pRect = nullptr);
    // The same with -1 replaced by the position of the last row (column).
    void GetCellAtPointClamped(CPoint point, ROWCOL& nRowIndex, ROWCOL& nColIndex);
    // The rectangle of the cell at display positions (row, column), counted from the grid
    // rectangle's top-left corner. The first sums from position 0; the second goes on from
    // the positions it reached last unless asked for one before them. Both stop adding past
    // twice the grid rectangle's right and bottom edges.
    CRect CalcCellRectFromIndex(ROWCOL nRowIndex, ROWCOL nColIndex);
    CRect CalcCellRectFromIndexCached(ROWCOL nRowIndex, ROWCOL nColIndex);
    // The style of the dashed lines drawn by DrawGridLines with kGXLinePrint.
    UINT m_nPrintLineStyle = PS_DASH;

    // --- features: each forwards to its feature with the grid first and answers 0, FALSE or
    // NULL without it
    // covered, floating and merged cells
    virtual BOOL SetCoveredCells(ROWCOL nRow, ROWCOL nCol, ROWCOL nToRow, ROWCOL nToCol,
                                 UINT flags = kGXInvalidate, int ctCmd = kGXCmdDo);
    virtual CGXRange* GetCoveredRange(ROWCOL nRow, ROWCOL nCol, CGXRange& range);
    virtual BOOL StoreCoveredCells(ROWCOL nRow, ROWCOL nCol, ROWCOL nToRow, ROWCOL nToCol,
                                   BOOL bSet);
    virtual void UpdateCoveredCells(ROWCOL nRow, ROWCOL nCol, ROWCOL nToRow, ROWCOL nToCol,
                                    UINT flags, BOOL bCreateHint);
    virtual void ExpandRangeToCoveredCells(CGXRange& range);
    virtual void SetFloatCellsMode(WORD wMode, BOOL bRedraw = TRUE);
    virtual void DeferFloatCellsUpdate(const CGXRange& range, ROWCOL nColLimit);
    virtual BOOL EvaluateFloatCells(const CGXRange& range, CGXRange& changed, BOOL bFlag1,
                                    BOOL bFlag2);
    virtual CGXRange* GetFloatedCellRange(ROWCOL nRow, ROWCOL nCol, CGXRange& range);
    virtual BOOL CanFloatCell(CGXControl* pControl, ROWCOL nRow, ROWCOL nCol,
                              const CGXStyle& style, BOOL bFloat);
    virtual BOOL SetFloatedCells(ROWCOL nRow, ROWCOL nCol, ROWCOL nToRow, ROWCOL nToCol,
                                 UINT flags = kGXInvalidate);
    virtual void UpdateFloatedCells(ROWCOL nRow, ROWCOL nCol, ROWCOL nToRow, ROWCOL nToCol,
                                    UINT flags, BOOL bCreateHint);
    virtual void ExpandRangeToFloatedCells(CGXRange& range);
    virtual void SetMergeCellsMode(WORD wMode, BOOL bRedraw = TRUE);
    virtual void DeferMergeCellsUpdate(const CGXRange& range, ROWCOL nRowLimit,
                                       ROWCOL nColLimit);
    virtual BOOL EvaluateMergeCells(const CGXRange& range, CGXRange& changed, BOOL bFlag1,
                                    BOOL bFlag2);
    virtual CGXRange* GetMergedCellRange(ROWCOL nRow, ROWCOL nCol, CGXRange& range,
                                         int nDirection = -1);
    virtual BOOL CanMergeCell(CGXControl* pControl, ROWCOL nRow, ROWCOL nCol,
                              const CGXStyle& style, int nDirection);
    virtual BOOL CanMergeStyles(const CGXStyle& style1, const CGXStyle& style2);
    virtual BOOL SetMergedCells(int nDirection, ROWCOL nRow, ROWCOL nCol, ROWCOL nToRow,
                                ROWCOL nToCol, UINT flags = kGXInvalidate);
    virtual void UpdateMergedCells(ROWCOL nRow, ROWCOL nCol, ROWCOL nToRow, ROWCOL nToCol,
                                   UINT flags, BOOL bCreateHint);
    virtual void ExpandRangeToMergedCells(CGXRange& range);
    // Widens a cell range by the covered, merged and floated blocks that touch it, so a redraw
    // of the range repaints those blocks whole; TRUE when it grew.
    BOOL ExpandRangeToSpans(CGXRange& range);
    // The covered range of the cell, else its merged block, else its floated block.
    virtual CGXRange* GetCellSpanRange(ROWCOL nRow, ROWCOL nCol, CGXRange& range);
    // The param's float and merge mode words (0 without a param), and the span pool of
    // floated cells: the print copy while printing.
    WORD GetFloatCellsMode() const;
    WORD GetMergeCellsMode() const;
    CObject* GetFloatSpanPool() const;
    // The merged block stored last (valid flag set), so evaluation can follow a chain.
    CGXRange m_rgLastMergedSpan;
    // The spanned-cell drawing (maker "DrawSpannedCells"), which the covered, floating and
    // merged features install.
    void InstallDrawSpannedCells();
    // Paints blocks through the compatibility-drawing feature, row by row (when installed).
    BOOL m_bOldDrawing = FALSE;

    // undo and redo
    virtual BOOL EnableDataUndoInfo(BOOL bEnable);
    virtual CObject* TakeDataUndoInfo();
    virtual BOOL ApplyDataUndoInfo(CObject* pInfo, BOOL bCreateRedo, BOOL bOnlyRecalc);
    virtual void DiscardDataUndoInfo();
    virtual BOOL ExecuteCommand(CObject* pCmd, int ctCmd);
    virtual void AddCommand(CObject* pCmd, int ctCmd);
    virtual void RemoveCommand(int ctCmd);
    virtual BOOL Undo();
    virtual BOOL Redo();
    virtual void BeginTrans(LPCTSTR pszDescription);
    virtual void CommitTrans();
    virtual void Rollback();
    virtual void SetCurrentCellAfterUndo(ROWCOL nRow, ROWCOL nCol, BOOL bFlag = TRUE);
    // Without the undo feature the command is disabled.
    virtual BOOL OnUpdateEditUndo(CCmdUI* pCmdUI);
    virtual BOOL OnUpdateEditRedo(CCmdUI* pCmdUI);
    // The undo feature's state in this grid: set while a block command executes (recorded
    // commands then go into the block at the head of their list, and current-cell moves wait
    // for the block's end); the waiting move; the open transaction's name; the Edit menu's
    // Undo and Redo formats, empty until first needed.
    BOOL m_bBlockCmd = FALSE;
    BOOL m_bDeferredCurrentCell = FALSE;
    ROWCOL m_nDeferredRow = 0;
    ROWCOL m_nDeferredCol = 0;
    BOOL m_bDeferredFlag = FALSE;
    CString m_sTransactionName;
    CString m_sUndoMenuFormat;
    CString m_sRedoMenuFormat;

    // cut, copy and paste
    virtual BOOL CanCopy();
    virtual BOOL Copy();
    virtual BOOL CopyRange(const CGXRangeList& selList);
    virtual BOOL CanCut();
    virtual BOOL Cut();
    virtual BOOL CutRange(const CGXRangeList& selList, BOOL bStyleOrValue = TRUE);
    virtual BOOL CanPaste();
    virtual BOOL IsTextOnClipboard();
    virtual BOOL Paste();
    virtual BOOL PasteCellsDirect(const CGXRange& range);
    virtual BOOL PasteClipboardData(const CGXRange& range);
    virtual BOOL ConfirmPaste();

    // printing
    virtual void OnGridBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnGridPrint(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnGridEndPrinting(CDC* pDC, CPrintInfo* pInfo);
    // Lets a grid that supplies rows or columns on demand load them up to (row, column);
    // -2 asks for all of them. The base has everything already.
    virtual void ProbeGridDimension(ROWCOL nRow, ROWCOL nCol);
    // The print job, kept by the printing feature: the first row (column) of each row
    // (column) page, closed by one past the last printed; the pages holding the window's top
    // row and left column (-1: none); the print rectangle while printing.
    CDWordArray m_awPageFirstRow;
    CDWordArray m_awPageFirstCol;
    int m_nTopRowPage = -1;
    int m_nLeftColPage = -1;
    void SetPrintRect(const CRect& rect) { m_rectPrintClient = rect; }
    // The standard font's metrics on the printer DC, which size rows and columns in print.
    void TakePrintFontMetrics(CDC* pDC) { GetFontMetrics(pDC, m_dxPrintWidth, m_dyPrintHeight); }
    // Before pages are counted, 1: the grid loads all its rows and columns
    // (ProbeGridDimension); 2: only for printing, not for a preview; 0: never.
    int m_nProbeDimensionOnPrint = 0;

    // text and style exchange
    virtual BOOL CopyTextToFile(CFile& file, const CGXRangeList& selList);
    // Empty without the text-exchange feature.
    virtual void GetCellCopyText(CString& strText, ROWCOL nRow, ROWCOL nCol);
    virtual BOOL PasteTextRange(LPCTSTR pszText, size_t size, const CGXRange& range);
    virtual BOOL PasteTextToCell(ROWCOL nRow, ROWCOL nCol, LPCTSTR pszText, UINT flags,
                                 const CGXStyle* pOldStyle);
    virtual BOOL CalcBufferDimension(LPCTSTR pszText, size_t size, ROWCOL& nRows,
                                     ROWCOL& nCols);
    virtual BOOL CopyStylesToFile(CArchive& ar, const CGXRangeList& selList,
                                  BOOL bLoadBaseStyles = FALSE);
    virtual BOOL GetClipboardStyleRowCol(ROWCOL nRow, ROWCOL nCol, CGXStyle& style,
                                         BOOL bLoadBaseStyles);
    virtual BOOL PasteStylesFromFile(CArchive& ar, const CGXRange& range,
                                     BOOL bNoSizeCheck = FALSE);
    // Clipboard flags: 0x0001 (0x0002) whole rows, columns and the table copy from row
    // (column) 0; 0x0008 the text format; 0x0010 the styles format; 0x0020 composed styles
    // instead of the cells' own; 0x0100 confirm a styles block of another size than the target;
    // 0x0200 (0x0400) pasting adds no rows (columns); 0x0800 own styles with the default style
    // type; 0x1000 CR, LF and TAB inside cell texts travel as "\r", "\n" and "\t".
    DWORD m_nClipboardFlags = 0x38;
    // Written between two copied cells of a line (empty: a tab); every character of the paste
    // separators ends a pasted cell (empty: a tab alone).
    CString m_sCopySeparator;
    CString m_sPasteSeparators;
    // The last copy's size: the rows it wrote and the cells of its last row.
    ROWCOL m_nCopiedRows = 0;
    ROWCOL m_nCopiedCols = 0;

    // clearing cells
    virtual BOOL CanClear();
    virtual BOOL ClearCells(BOOL bStyleOrValue = TRUE);
    virtual BOOL ClearRange(const CGXRangeList& selList, BOOL bStyleOrValue = TRUE);
    virtual BOOL ClearSingleRange(const CGXRange& range, BOOL bStyleOrValue = TRUE);

    // find and replace
    virtual void ShowFindReplaceDialog(BOOL bFindOnly);
    virtual void FindText(LPCTSTR pszFind, BOOL bNext, BOOL bCase);
    virtual BOOL FindNextMatch(ROWCOL& nRow, ROWCOL nCol, BOOL bSetCell);
    virtual BOOL RepeatLastFind(BOOL bSetCell);
    virtual void ReplaceText(LPCTSTR pszFind, BOOL bNext, BOOL bCase, LPCTSTR pszReplace);
    virtual void ReplaceAll(LPCTSTR pszFind, LPCTSTR pszReplace, BOOL bCase);
    virtual void OnFindReplace(CFindReplaceDialog* pDialog);

    // freezing
    virtual BOOL CanFreezeCols();
    virtual BOOL CanUnfreezeCols();
    virtual void FreezeCols();
    virtual void UnfreezeCols();
    virtual BOOL CanFreezeRows();
    virtual BOOL CanUnfreezeRows();
    virtual void FreezeRows();
    virtual void UnfreezeRows();

    // hidden rows and columns
    virtual BOOL HideRows(ROWCOL nFromRow, ROWCOL nToRow, BOOL bHide = TRUE,
                          BOOL* abHideArray = nullptr, UINT flags = kGXInvalidate,
                          int ctCmd = kGXCmdDo);
    virtual BOOL IsRowHidden(ROWCOL nRow);
    virtual BOOL StoreHideRow(ROWCOL nRow, BOOL bHide);
    virtual BOOL HideCols(ROWCOL nFromCol, ROWCOL nToCol, BOOL bHide = TRUE,
                          BOOL* abHideArray = nullptr, UINT flags = kGXInvalidate,
                          int ctCmd = kGXCmdDo);
    virtual BOOL IsColHidden(ROWCOL nCol);
    virtual BOOL StoreHideCol(ROWCOL nCol, BOOL bHide);

    // direct copy and move (the source range is cut to what fits at the destination)
    virtual BOOL CopyCells(CGXRange rg, ROWCOL nRow, ROWCOL nCol, UINT flags = kGXInvalidate);
    virtual BOOL StoreCopyCells(CGXRange rg, ROWCOL nRow, ROWCOL nCol);
    virtual BOOL MoveCells(CGXRange rg, ROWCOL nRow, ROWCOL nCol, CObject*& pUndoInfo,
                           UINT flags = kGXInvalidate, int ctCmd = kGXCmdDo);
    virtual BOOL StoreMoveCells(CGXRange rg, ROWCOL nRow, ROWCOL nCol, CObject** ppUndoInfo,
                                BOOL bCreateUndoInfo, int ctCmd);

    // spreadsheet-style fill
    // Puts the fill feature in its slot; with bOwn it is also freed with the grid.
    void SetExcelLikeFillImp(CGXAbstractGridExcelLikeFillImp* pImp, BOOL bOwn);
    virtual void FillRange(const CGXRange& rgProposed, const CGXRange& rgStart);
    virtual void SelectFilledRange(const CGXRange& range);

    // sorting
    virtual void SortKeyArray(const CGXSortInfoArray& sortInfo, CPtrArray& sortKeys);
    // A plain callback for sorting: the given grid's SortKeyArray.
    static void CallSortKeyArray(CGXGridCore* pGrid, const CGXSortInfoArray& sortInfo,
                                 CPtrArray& sortKeys);
    virtual void SortRows(CGXRange sortRange, CGXSortInfoArray& sortInfo,
                          UINT flags = kGXInvalidate);
    virtual BOOL MoveDataRows(const CGXRange& sortRange, const CDWordArray& awRowIndex,
                              UINT flags = kGXInvalidate, int ctCmd = kGXCmdDo);
    virtual BOOL StoreMoveDataRows(const CGXRange& sortRange, const CDWordArray& awRowIndex);
    virtual void UpdateMoveDataRows(const CGXRange& sortRange, UINT flags, BOOL bCreateHint);
    virtual void GetRowSortKeys(ROWCOL nRow, const CGXSortInfoArray& sortInfo,
                                CStringArray& keys);
    virtual void SortCols(CGXRange sortRange, CGXSortInfoArray& sortInfo,
                          UINT flags = kGXInvalidate);
    virtual BOOL MoveDataCols(const CGXRange& sortRange, const CDWordArray& awColIndex,
                              UINT flags = kGXInvalidate, int ctCmd = kGXCmdDo);
    virtual BOOL StoreMoveDataCols(const CGXRange& sortRange, const CDWordArray& awColIndex);
    virtual void UpdateMoveDataCols(const CGXRange& sortRange, UINT flags, BOOL bCreateHint);
    virtual void GetColSortKeys(ROWCOL nCol, const CGXSortInfoArray& sortInfo,
                                CStringArray& keys);
    // The text a cell sorts by: its control's sort key (the value unless the control converts).
    virtual void GetSortKey(CGXControl* pControl, ROWCOL nRow, ROWCOL nCol,
                            const CGXSortInfo& sortInfo, const CGXStyle& style, CString& sKey);

    // resize to fit (FALSE when cancelled or without the feature)
    virtual BOOL ResizeRowHeightsToFit(CGXRange range, BOOL bResizeCoveredCells = TRUE,
                                       UINT flags = kGXInvalidate);
    virtual BOOL ResizeColWidthsToFit(CGXRange range, BOOL bResizeCoveredCells = TRUE,
                                      UINT flags = kGXInvalidate);

    // spreadsheet-style selection frame
    virtual void SelectionFrameOp0(CDC* pDC, const CRect& rectPiece, const CRect& rectClip,
                                   BOOL bDrawTop, BOOL bDrawLeft, int nKind, BOOL bHandleOnly);
    // Only while a window has the keyboard focus: without it no frame shows.
    void RefreshSelectionFrame(CDC* pDC, const CGXRange& range, int nKind, BOOL bHandleOnly);
    void DrawSelectionFrame(CDC* pDC, BOOL bHide, const CGXRange* pRange);
    void SelectionFrameOp3();
    // Returns the previous lock; FALSE without the feature.
    BOOL LockSelectionFrame(BOOL bLock, BOOL bCreateHint = TRUE);

    // named ranges (kept by the data object; the formula sheet installs the feature)
    virtual BOOL SetRangeName(LPCTSTR pszName, const CGXRange& range, CObject* pUndoInfo = nullptr,
                              UINT flags = kGXInvalidate, int ctCmd = kGXCmdDo);
    virtual BOOL GetRangeName(LPCTSTR pszName, CGXRange& range);
    virtual BOOL DeleteRangeName(LPCTSTR pszName, CObject* pUndoInfo = nullptr,
                                 int ctCmd = kGXCmdDo);

    // drop target (drop effects are DROPEFFECT words; 0 without the feature)
    virtual BOOL GetDropDataSize(COleDataObject* pDataObject, ROWCOL& nRows, ROWCOL& nCols);
    virtual BOOL CanDropData(COleDataObject* pDataObject);
    virtual BOOL DropData(COleDataObject* pDataObject, ROWCOL nRow, ROWCOL nCol);
    virtual DWORD OnGridDragEnter(COleDataObject* pDataObject, DWORD dwKeyState,
                                  CPoint point);
    virtual DWORD OnGridDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual void OnGridDragLeave();
    virtual DWORD OnGridDrop(COleDataObject* pDataObject, DWORD dropEffect, CPoint point);
    virtual DWORD OnGridDropEx(COleDataObject* pDataObject, DWORD dropDefault,
                               DWORD dropList, CPoint point);
    virtual DWORD OnGridDragScroll(DWORD dwKeyState, CPoint point);
    virtual void DrawDropMarker(CPoint point, BOOL bErase, BOOL bDraw);
    BOOL DropTargetOp10(CPoint ptScreen);
    BOOL DropTargetOp11(CPoint ptScreen);

    // the optional cell feature (never installed by this program's factory)
    virtual BOOL OptionalFeatureOp4(ROWCOL nRow, ROWCOL nCol);
    virtual BOOL OptionalFeatureOp5(ROWCOL nRow, ROWCOL nCol);

    // drag move of rows and columns
    virtual BOOL CanBeginDragRows();
    virtual BOOL CanBeginDragCols();
    virtual BOOL CanDragMoveRows(const CGXRange& range);
    virtual BOOL CanDragMoveCols(const CGXRange& range);
    virtual BOOL CanDropMovedRows(ROWCOL nRow);
    virtual BOOL CanDropMovedCols(ROWCOL nCol);
    virtual void OnTextNotFound(LPCTSTR pszFind);

    // --- window messages
    // Offers the message to the plug-ins in order; TRUE when one handled it.
    virtual BOOL OnGridWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // Key handlers (TRUE: handled); a character typed as several WM_CHARs reaches
    // OnGridCharHook once, whole.
    virtual BOOL OnGridKeyDown(UINT nChar, UINT nRepCnt, UINT flags);
    virtual BOOL OnGridKeyUp(UINT nChar, UINT nRepCnt, UINT flags);
    virtual BOOL OnGridChar(UINT nChar, UINT nRepCnt, UINT flags);
    virtual BOOL OnGridCharHook(const CString& sChar, UINT nRepCnt, UINT flags);
    virtual BOOL OnGridDeadChar(UINT nChar, UINT nRepCnt, UINT flags);
    virtual BOOL OnGridSysKeyDown(UINT nChar, UINT nRepCnt, UINT flags);
    virtual BOOL OnGridSysKeyUp(UINT nChar, UINT nRepCnt, UINT flags);
    virtual BOOL OnGridSysChar(UINT nChar, UINT nRepCnt, UINT flags);
    virtual BOOL OnGridSysDeadChar(UINT nChar, UINT nRepCnt, UINT flags);
    virtual void OnGridTimer(UINT_PTR nIDEvent);
    // The messages the view and window hosts hand the core before their own handling. A
    // BOOL answer TRUE (a brush or cursor, for those) means handled: the host then skips its
    // default.
    virtual BOOL OnActivateGrid(BOOL bActivate);
    virtual BOOL OnGridSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    virtual BOOL OnGridVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    virtual BOOL OnGridHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    virtual BOOL OnGridSize(UINT nType, int cx, int cy);
    virtual BOOL OnGridShowWindow(BOOL bShow, UINT nStatus);
    virtual BOOL OnGridMouseMove(UINT nFlags, CPoint point);
    virtual BOOL OnGridLButtonDblClk(UINT nFlags, CPoint point);
    virtual BOOL OnGridLButtonDown(UINT nFlags, CPoint point);
    virtual BOOL OnGridLButtonUp(UINT nFlags, CPoint point);
    virtual BOOL OnGridMButtonDblClk(UINT nFlags, CPoint point);
    virtual BOOL OnGridMButtonDown(UINT nFlags, CPoint point);
    virtual BOOL OnGridMButtonUp(UINT nFlags, CPoint point);
    virtual BOOL OnGridRButtonDblClk(UINT nFlags, CPoint point);
    virtual BOOL OnGridRButtonDown(UINT nFlags, CPoint point);
    virtual BOOL OnGridRButtonUp(UINT nFlags, CPoint point);
    virtual HBRUSH OnGridCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    // 0 lets the host run its own destroy handling.
    virtual int OnGridDestroy();
    virtual void OnGridCancelMode();
    // The grid window takes the mouse capture.
    void SetCapture();
    // TRUE with the answer in nResult, else the host's default answers.
    virtual BOOL OnGridMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message,
                                     int& nResult);
    virtual BOOL OnGridCommand(WPARAM wParam, LPARAM lParam);
    virtual void OnGridSettingChange(LPCTSTR lpszSection);
    virtual void OnGridSysColorChange();
    // The clipboard no longer holds what this grid put there (WM_DESTROYCLIPBOARD): cells
    // marked by a cut stop being marked, and the move they wait for is off.
    virtual void OnGridDestroyClipboard();
    // The default dialog code with the arrows, Tab and characters added: the grid takes them
    // in a dialog too.
    virtual UINT OnGridGetDlgCode(UINT nDefaultCode);
    // NULL when the grid window has its own bar of that direction; else the bar a registered
    // grid parent (the tab window) lends it, else NULL.
    virtual CScrollBar* GetScrollBarCtrl(int nBar) const;
    virtual void OnGridKillFocus(CWnd* pNewWnd);
    virtual void OnGridSetFocus(CWnd* pOldWnd);
    virtual BOOL OnGridPreTranslateMessage(MSG* pMsg);
    virtual BOOL ProcessKeyMessage(CWnd* pWnd, UINT message, UINT nChar, UINT nRepCnt,
                                   UINT flags);
    // The tab window's messages: may the sheet be activated; it was; may it be left (FALSE
    // refuses); a navigation code and its value.
    virtual BOOL OnTabWndCanActivate();
    virtual void OnTabWndActivate(BOOL bActivate);
    virtual BOOL OnTabWndCanDeactivate(BOOL bFlag);
    virtual void OnTabWndNotify(WPARAM nCode, LPARAM lValue);
    // Tells the application's grid listeners (when installed) about this grid's current cell.
    void NotifyGridListeners();
    // Process-wide: the grid activated last and the open find and replace dialog with the
    // window that owns it (the find and replace feature records the dialog).
    struct FindReplaceState
    {
        CGXGridCore* pLastActivatedGrid = nullptr;
        CFindReplaceDialog* pDialog = nullptr;
        CWnd* pDialogOwner = nullptr;
    };
    static FindReplaceState& GetFindReplaceState();
    // Find and replace in this grid: the row the last search or replace started at, and
    // whether the user cancelled the last search or replace-all.
    ROWCOL m_nLastSearchRow = 0;
    BOOL m_bFindCanceled = FALSE;

    // Non-virtual operations.
    BOOL CopyTextToClipboard(const CGXRangeList& selList);
    BOOL CopyStylesToClipboard(const CGXRangeList& selList, BOOL bLoadBaseStyles = FALSE);
    BOOL CopySingleRange(const CGXRange& range);
    BOOL CutRangeOnly(const CGXRange& range, BOOL bStyleOrValue = TRUE);
    BOOL ClearRangeOnly(const CGXRange& range, BOOL bStyleOrValue = TRUE);
    BOOL CopyTextToFileRangeOnly(CFile& file, const CGXRange& range);
    BOOL CopyStylesToFileRangeOnly(CArchive& ar, const CGXRange& range,
                                   BOOL bLoadBaseStyles = FALSE);
    // The current cell's text through its control; empty without a current cell.
    CString GetCurrentCellText();
    void SetParam(CGXGridParam* pParam, BOOL bMustDelete = TRUE);
    CGXGridParam* GetParam() const { return m_pParam; }
    // Asked for in every cell operation: inline.
    CGXProperties* GetParamProperties() const
    {
        return m_pParam != nullptr ? m_pParam->GetProperties() : nullptr;
    }
    CGXStylesMap* GetParamStylesMap() const
    {
        return m_pParam != nullptr ? m_pParam->GetStylesMap() : nullptr;
    }
    CGXData* GetParamData() const { return m_pParam != nullptr ? m_pParam->GetData() : nullptr; }
    // Makes this a formula grid: the data object made at the first initial update is a
    // formula sheet, stored values are read as formula text, and the range-name and
    // number-formatting features are installed. Throws CNotSupportedException when the
    // formula library has not registered itself.
    void EnableFormulaEngine();
    // The data object when it is a formula sheet, else NULL (defined by the formula library).
    CGXFormulaSheet* GetFormulaSheet();
    BOOL IsInitialized() const { return m_bInitDone; }
    CWnd* GridWnd() const { return m_pGridWnd; }

    // Takes a feature object into the list freed with the grid (through T's destructor).
    template <class T>
    void AddToDeleteList(T* pObject)
    {
        if (pObject != nullptr)
            m_ownedObjects.emplace(m_ownedObjects.begin(), pObject,
                                   [](void* p) { delete static_cast<T*>(p); });
    }

    // Walks the pass's rows and columns from its origin, setting their positions, and inverts
    // every cell flagged kGXPaintInverted.
    void CalcDrawPositions(DrawStruct& ds);
    // The spanned cells of the pass's block.
    void DrawSpannedCellsOfStruct(DrawStruct& ds);
    // Hands a prepared block to the compatibility-drawing feature; TRUE when it painted it.
    BOOL OldDrawingImpDraw(DrawStruct& ds);
    void FreeDrawStruct(DrawStruct& ds);
    CDrawStack m_drawStack;

    // Appends a plug-in (owned) and plugs it into the grid window.
    void AddPlugin(CGXPluginComponent* pPlugin);

    void EnableHints(BOOL bEnable = TRUE) { m_bHintsEnabled = bEnable; }
    void GetGridRect(LPRECT lpRect);
    void SetGridRect(BOOL bSet, LPCRECT lpRect = nullptr);
    ROWCOL GetTopRow() const { return m_bPrint ? m_nPrintTopRow : m_nTopRow; }
    ROWCOL GetLeftCol() const { return m_bPrint ? m_nPrintLeftCol : m_nLeftCol; }
    BOOL IsPrinting() const { return m_bPrint; }
    BOOL IsPrintingBlackWhite() const;
    void RedrawRange(const CGXRange& range, UINT flags = kGXInvalidate, BOOL bCreateHint = FALSE);
    void RedrawRowCol(ROWCOL nRow, ROWCOL nCol, UINT flags = kGXInvalidate,
                      BOOL bCreateHint = FALSE);

    const CGXStyle* GetStandardStyle();
    const CGXStyle* GetRowHeaderStyle();
    const CGXStyle* GetColHeaderStyle();
    BOOL ChangeStandardStyle(const CGXStyle& style, int mode = 0, UINT flags = kGXInvalidate,
                             int ctCmd = kGXCmdDo);
    BOOL ChangeRowHeaderStyle(const CGXStyle& style, int mode = 0, UINT flags = kGXInvalidate,
                              int ctCmd = kGXCmdDo);
    BOOL ChangeColHeaderStyle(const CGXStyle& style, int mode = 0, UINT flags = kGXInvalidate,
                              int ctCmd = kGXCmdDo);
    const CString& GetCellValue(ROWCOL nRow, ROWCOL nCol);
    const CString& GetStoredCellValue(ROWCOL nRow, ROWCOL nCol);
    BOOL SetValueRange(const CGXRange& range, LPCTSTR pszValue, int mode = 0, int nType = 0,
                       UINT flags = kGXInvalidate);
    BOOL SetValueRowCol(ROWCOL nRow, ROWCOL nCol, LPCTSTR pszValue, UINT flags = kGXInvalidate);
    // Replaces the control under the id (deleting the old one); the first control, or one
    // registered with bDefault, answers every id without a control of its own.
    void RegisterControl(WORD nID, CGXControl* pControl, BOOL bDefault = FALSE,
                         BOOL bAddName = FALSE);
    CGXControl* GetDefaultControl() const { return m_pDefaultControl; }
    const CString& GetWarningText() const { return m_sWarningText; }

    // The column name in letters: 1 A, 26 Z, 27 AA, 703 AAA.
    static CString GetColumnLetters(ROWCOL nCol);
    // Percent done of index of total, computed in 64 bits.
    static int PercentDone(DWORD index, DWORD total);

    // Grid-level installers, each through the maker its library registered (nothing when none
    // is registered, so the slot stays NULL as for an absent feature).
    void InstallFindReplace();
    void InstallHideCells();
    // The autoscroll plug-in (maker "AutoScroll"), kept in m_pAutoScrollImp; FALSE when the
    // grid has one already or none can be made.
    BOOL InstallAutoScroll();
    // The grid's wheel and panning plug-in (maker "IntelliMouse"), kept in m_pWheelPlugin;
    // nothing when the grid has one already.
    void InstallIntelliMouse();
    // Its maker installs the size calculation too (InstallCalcSize).
    void InstallResizeToFit();
    // The size calculation the static text control asks (maker "CalcSize").
    void InstallCalcSize();
    void InstallUpdateHint();
    void InstallUndoRedo();
    void InstallSort();
    void InstallOldDrawing();
    void InstallCoveredCells();
    void InstallMergeCells();
    void InstallFloatCells();
    void InstallPrint();
    void InstallUserSelectRange();
    void InstallExcelLikeFrame();
    void InstallUserDragSelectRange();
    void InstallUserResizeCells();
    void InstallOptimizedUpdate();
    void InstallMarkEditHeader();
    void InstallFreezeMenuHelper();
    // Not run by the default control factory (maker "MoveRowsCols").
    void InstallMoveRowsCols();
    void InstallDirectCopyMoveCells();
    void InstallTextDataExchange();
    void InstallStyleDataExchange();
    void InstallCutPaste();
    void InstallClearCells();
    void InstallExcelLikeFill();

    // Feature slots, in the order of the design (NULL: the feature is off). Slots still typed
    // void* get their abstract classes with the features that use them.
    void* m_pReservedImp = nullptr;
    CGXAbstractGridPrintImp* m_pPrintImp = nullptr;
    CGXAbstractGridSortImp* m_pSortImp = nullptr;
    CGXAbstractGridOldDrawingImp* m_pOldDrawingImp = nullptr;
    CGXAbstractGridCoveredCellsImp* m_pCoveredCellsImp = nullptr;
    CGXAbstractDrawSpannedCellsImp* m_pDrawSpannedCellsImp = nullptr;
    CGXAbstractGridFloatCellsImp* m_pFloatCellsImp = nullptr;
    CGXAbstractGridMergeCellsImp* m_pMergeCellsImp = nullptr;
    CGXAbstractCommandFactory* m_pUndoImp = nullptr;
    CGXAbstractCalcSizeImp* m_pCalcSizeImp = nullptr;
    CGXAbstractGridUpdateHintImp* m_pUpdateHintImp = nullptr;
    CGXAbstractGridResizeToFitImp* m_pResizeToFitImp = nullptr;
    CGXAbstractGridHideCellsImp* m_pHideCellsImp = nullptr;
    CGXAbstractGridFindReplaceImp* m_pFindReplaceImp = nullptr;
    CGXAbstractGridUserSelectRangeImp* m_pUserSelectRangeImp = nullptr;
    CGXAbstractGridExcelLikeFrameImp* m_pExcelLikeFrameImp = nullptr;
    CGXAbstractGridExcelLikeFillImp* m_pExcelLikeFillImp = nullptr;
    CGXAbstractGridUserDragSelectRangeImp* m_pUserDragSelectRangeImp = nullptr;
    CGXAbstractGridMoveRowsColsImp* m_pMoveRowsColsImp = nullptr;
    CGXAbstractGridUserResizeCellsImp* m_pUserResizeCellsImp = nullptr;
    CGXAbstractGridOptimizedUpdateImp* m_pOptimizedUpdateImp = nullptr;
    CGXAbstractGridMarkEditHeaderImp* m_pMarkEditHeaderImp = nullptr;
    CGXAbstractGridFreezeMenuHelperImp* m_pFreezeMenuHelperImp = nullptr;
    CGXAbstractGridDirectCopyMoveCellsImp* m_pDirectCopyMoveCellsImp = nullptr;
    CGXAbstractGridTextDataExchangeImp* m_pTextDataExchangeImp = nullptr;
    CGXAbstractGridStyleDataExchangeImp* m_pStyleDataExchangeImp = nullptr;
    CGXAbstractGridCutPasteImp* m_pCutPasteImp = nullptr;
    CGXAbstractGridClearCellsImp* m_pClearCellsImp = nullptr;
    CGXAbstractGridRangeNameImp* m_pRangeNameImp = nullptr;
    CGXAbstractGridDropTargetImp* m_pDropTargetImp = nullptr;
    // Drag and drop onto the grid, kept by the drop-target feature: the registered target and
    // its flags, the dragged block's size (0: unknown), the marker's top-left cell (none:
    // kDndNoCell) and client rectangle, an effect that stands instead of the computed one, the
    // drag-scroll settings copied at registration (milliseconds, pixels) and the state of the
    // drag-scroll step.
    static constexpr ROWCOL kDndNoCell = static_cast<ROWCOL>(-1);
    CGXGridDropTarget* m_pRegisteredDropTarget = nullptr;
    DWORD m_dwDndDropTargetFlags = 0;
    ROWCOL m_nDndRowExt = 0;
    ROWCOL m_nDndColExt = 0;
    ROWCOL m_nDndLastRow = kDndNoCell;
    ROWCOL m_nDndLastCol = kDndNoCell;
    CRect m_rectDndMarker;
    DWORD m_dwDndPresetEffect = 0;
    int m_nDndScrollInset = 0;
    UINT m_nDndScrollDelay = 0;
    UINT m_nDndScrollInterval = 0;
    UINT m_nDndOutsideDelay = 0;
    int m_nDndHorzFactor = 1;
    int m_nDndVertFactor = 1;
    UINT m_nDndLastScrollCode = 0;
    BOOL m_bDndLastInside = FALSE;
    DWORD m_dwDndLastScrollTick = 0;
    UINT m_nDndScrollWait = 0;
    CGXAbstractGridOptionalCellImp* m_pOptionalCellImp = nullptr;
    void* m_apReservedImp[3] = {};
    CGXPluginComponent* m_pAutoScrollImp = nullptr;    // owned by the plug-in list

    CGXAppData* m_pAppData;
    CWnd* m_pGridWnd;
    CDocument* m_pGridDoc;
    BOOL m_bIsViewContext;
    BOOL m_bHintsEnabled = FALSE;    // while FALSE, SetModifiedFlag and UpdateAllViews do nothing
    int m_nGridId = 0;               // views of one document replay only hints of their id
    CToolTipCtrl* m_pTooltipProxy = nullptr;
    // The splitter the grid's view sits in (set by the view host) and whether its pane is in the
    // first pane row and column: other panes show no frozen rows or columns.
    CWnd* m_pSplitterWnd = nullptr;
    BOOL m_bFirstRowPane = TRUE;
    BOOL m_bFirstColPane = TRUE;
    // Set by the printing feature when a printout keeps the screen's frozen counts.
    BOOL m_bPrintScreenFrozen = FALSE;
    int m_nTooltipEnabled = 0;
    int m_nDefaultStoredValueMode;
    BOOL m_bLockLongOperation = FALSE;
    // Host state: the grid is the active one; set by the view host while it passes
    // WM_KILLFOCUS (a view loses its activation only through view activation); the paint
    // lock of the tab window's message; the client size at the last size change less the
    // scroll bars (0 x 0: none, the next size change repaints everything).
    BOOL m_bActiveFrame = FALSE;
    BOOL m_bLockKillFocus = FALSE;
    WPARAM m_nLockPaint = 0;
    CSize m_sizeLastClient{0, 0};
    // A second lock that keeps the activation as it is (m_bNoDeactivate is the first).
    BOOL m_bLockActivateGrid = FALSE;
    // Set while a combo cell's list is being dropped down, until it is taken or closed.
    BOOL m_bDropDownPending = FALSE;
    // The current cell's control is refreshed when the focus comes back (after a refused tab
    // switch); the window that had the focus before the grid.
    BOOL m_bRefreshOnSetFocus = FALSE;
    HWND m_hWndLastFocus = nullptr;
    // The window rectangle at the last size change (a moved window repaints whole) and whether
    // the parent frame was maximised then.
    CRect m_rectLastWindow;
    BOOL m_bParentZoomed = FALSE;
    // Mouse tracking (0: none): 0x01 running, 0x80 Ctrl at the press, 0x100 the press hit the
    // active current cell, 0x200 a fill drag runs (the fill feature sets and clears it).
    WORD m_nTrackingFlags = 0;
    // The rest of the mouse state: the key flags of the press (which button tracks), the
    // pressed cell and the cell last reported to the button hits.
    UINT m_nMouseFlags = 0;
    ROWCOL m_nHitRow = 0;
    ROWCOL m_nHitCol = 0;
    ROWCOL m_nLastHitRow = 0;
    ROWCOL m_nLastHitCol = 0;
    // Set by the resizing and drag-move features while their gesture runs.
    BOOL m_bResizeRunning = FALSE;
    // The user-resizing feature's gesture, written by it from the press to the release; the
    // header marking reads it to mark the resized header.
    struct ResizeState
    {
        int nWhat = 0;                // 1 rows, 2 columns
        ROWCOL nRow = 0;
        ROWCOL nCol = 0;
        BOOL bMoved = FALSE;          // the mouse moved since the start
        CPoint ptOrigin;              // the resized cell's left and top edge: sizes count from it
        CRect rectStartLine;          // the tracking line at the start and as last drawn
        CRect rectLastLine;
        CRect rectLimit;              // the line never goes left of (above) this
        int nStartSize = 0;           // pixels
        BOOL bHadStoredSize = FALSE;  // the param held the row's (column's) own size
        LONG nStoredUnits = 0;        // and this was it
        BOOL bWasHidden = FALSE;
        // The modes chosen at the start from the resize word.
        BOOL bLive = FALSE;
        BOOL bHeaderLive = FALSE;
        BOOL bDragWnd = FALSE;
        BOOL bInvert = FALSE;
        BOOL bMarkHeader = FALSE;
        std::unique_ptr<CWnd> pDragLineWnd;    // while shown
    };
    ResizeState m_ResizeState;
    ResizeState& GetResizeState() { return m_ResizeState; }
    BOOL m_bDragMoveRunning = FALSE;
    // While set, a move over the cells without a button only sets the cursor: the controls'
    // MouseMoveOver is not asked.
    BOOL m_bCursorOnlyMove = TRUE;
    // Set by the auto-scroll plug-in: a left press on a cell starts auto-scrolling.
    BOOL m_bAutoScrollOnPress = FALSE;
    // Set by every left release (auto-scrolling stops on it), cleared by every press.
    BOOL m_bButtonReleased = FALSE;
    // The window that had the focus before the grid took it (mouse activation reads it).
    CWnd* m_pLastFocusWnd = nullptr;
    // The optional cell feature's option: a press on a selected block's edge is offered to
    // it. Nothing in this program sets it, so such a press counts as one on the cell.
    int m_nOptionalCellOption = 0;
    // Auto-scroll state, read and stopped by the auto-scroll feature's timer handler.
    static constexpr UINT_PTR kAutoScrollTimer = 992;
    BOOL m_bAutoScroll = FALSE;
    BOOL m_bAutoScrollVert = FALSE;
    BOOL m_bAutoScrollHorz = FALSE;
    int m_nAutoScrollStep = 0;
    UINT_PTR m_nAutoScrollTimer = 0;
    // Key autoscroll (off unless a grid turns it on): a navigation key that moved the current
    // cell starts the autoscroll, which repeats the key with its flags (the high word of the
    // key's lParam) until it stops and clears the running flag.
    BOOL m_bKeyAutoScroll = FALSE;
    BOOL m_bKeyAutoScrollRunning = FALSE;
    UINT m_nKeyAutoScrollKey = 0;
    UINT m_nKeyAutoScrollFlags = 0;
    // Wheel, panning and autoscroll: the autoscroll stops at its next tick; its direction (-1
    // follows the pointer, else 1 up, 2 left, 3 down, 4 right); a held scroll-bar arrow starts
    // an autoscroll in its direction (off unless a grid turns it on); the wheel plug-in (owned
    // by the plug-in list).
    BOOL m_bAutoScrollStop = FALSE;
    int m_nAutoScrollDirection = -1;
    BOOL m_bScrollBarAutoScroll = FALSE;
    CGXPluginComponent* m_pWheelPlugin = nullptr;
    // The bytes of a character typed as several WM_CHARs, as GetMultiByteChar keeps them.
    BOOL m_bLeadByte = FALSE;
    BYTE m_nLeadByte[4] = {};
    // The selection range a mouse or keyboard gesture is extending (NULL: none); kept by the
    // user-selection feature, dropped by a key move without it.
    POSITION m_posSelecting = nullptr;
    // The rest of a selection gesture, kept by the user-selection feature: the cell where it
    // began (the anchor), the cell it last reached, and whether a left-button gesture runs
    // (Ctrl at its press is bit 0x80 of m_nTrackingFlags).
    ROWCOL m_nSelAnchorRow = 0;
    ROWCOL m_nSelAnchorCol = 0;
    ROWCOL m_nSelLastRow = 0;
    ROWCOL m_nSelLastCol = 0;
    BOOL m_bSelecting = FALSE;
    // The spreadsheet-style frame as the frame feature drew it: whether it shows, the cell
    // range it surrounds (headers left out), its kind (2 whole rows, 7 whole columns, 0
    // cells) and the lock that keeps it hidden while many cells change.
    BOOL m_bFrameShown = FALSE;
    CGXRange m_rgFrame;
    int m_nFrameKind = 0;
    BOOL m_bFrameLocked = FALSE;
    // Set while the header-marking feature repaints headers: only headers are being drawn.
    BOOL m_bDrawHeadersOnly = FALSE;
    // Scroll hints: rows and columns whose composed styles a cache flush during a scroll or a
    // current-cell move keeps (0: none; -2 matches nothing).
    ROWCOL m_nHintRow = 0;
    ROWCOL m_nHintCol = 0;
    ROWCOL m_nHintRow2 = 0;
    ROWCOL m_nHintCol2 = 0;
    // Set while DoScroll (or a current-cell move) runs.
    BOOL m_bScrolling = FALSE;
    // The class of the data object the first initial update makes (NULL: CGXData).
    CRuntimeClass* m_pDataRuntimeClass = nullptr;
    // The change-preparation lock: while set, NotifyRangeChanged does nothing. A feature that
    // prepares a whole block itself (the clearing) sets it around the block's stores.
    BOOL m_bInStore = FALSE;

protected:
    // A control binds to the current cell: it empties the grid's current-cell style and drops
    // the cached current-cell control when a stored style changes the control.
    friend class CGXControl;
    CString m_sWarningText;
    ROWCOL m_nCurrentRow = 0;
    ROWCOL m_nCurrentCol = 0;
    BOOL m_bCurrentCellValid = FALSE;
    ROWCOL m_nLastNotifiedRow = static_cast<ROWCOL>(-1);
    ROWCOL m_nLastNotifiedCol = static_cast<ROWCOL>(-1);
    // Text metrics of the standard font in pixels, for the screen and for printing.
    int m_dxWidth = 0;
    int m_dyHeight = 0;
    int m_dxPrintWidth = 0;
    int m_dyPrintHeight = 0;
    // While set, a scrolling row (column) is never reported taller (wider) than the area
    // beside the frozen ones.
    BOOL m_bLimitRowHeight = TRUE;
    BOOL m_bLimitColWidth = TRUE;
    // The last visible row and column; kNotComputed until drawing works them out again.
    static constexpr ROWCOL kNotComputed = static_cast<ROWCOL>(-1);
    ROWCOL m_nLastVisibleRow = kNotComputed;
    ROWCOL m_nLastVisibleCol = kNotComputed;
    CGXStyle* m_pStyleEdit = nullptr;       // the current cell's style
    CGXStyle* m_pStyleValue = nullptr;      // scratch of GetCellValue and GetStoredCellValue
    BOOL m_bValueOnly = FALSE;
    const CGXStyle* m_pPresetStyle = nullptr;
    CGXControl* m_pCurrentCellControl = nullptr;
    // GetComposedStyle answers the current cell from m_pStyleEdit while this is set.
    BOOL m_bUseCurrentCellStyle = TRUE;
    // Set while the current cell is left or moved, so its control and style survive a cache
    // flush; StoreCellStyle clears it.
    BOOL m_bKeepCurrentCellStyle = FALSE;
    // Set while a scroll, a current-cell move or a partial redraw runs: the GDI caches stay.
    BOOL m_bLockGDIObjects = FALSE;
    // While set, drawing paints only the cells whose update mark is set.
    BOOL m_bDrawUpdatedCellsOnly = FALSE;
    // The cells a partial paint left out; a bitmap paint keeps the window's pixels there.
    std::vector<CRect> m_skippedRects;
    // The parameter object's first selected range, as it was at the initial update.
    CGXRange m_lastRange;
    void ForgetLastRange();
    void MoveCurrentCellTo(ROWCOL nRow, ROWCOL nCol);
    void ResetToolTip();
    UINT m_nCursorState = 0;            // a forced cursor id (0: none)
    UINT m_nLastCursorId = 0;           // the cursor SetGridCursor loaded last
    HCURSOR m_hLastCursor = nullptr;
    // A numeric value below zero takes the text colour this user attribute holds.
    static constexpr WORD kNegativeColorAttribute = 52797;

private:
    // The update-hint feature to tell the other views through, when there is one, the caller
    // asks for a hint and hints are on; else NULL.
    CGXAbstractGridUpdateHintImp* HintSender(BOOL bCreateHint) const
    {
        return bCreateHint && m_bHintsEnabled ? m_pUpdateHintImp : nullptr;
    }
    void LookupBaseStyles();
    void FreeComposedStyles();
    void FreeFontCache();
    void FreeBrushAndPenCaches();
    void DeleteGridDC();
    CDC* m_pGridDC = nullptr;             // GetGridDC's client DC (owned)
    HGDIOBJ m_hOldGridFont = nullptr;     // the font the standard font replaced in it
    BOOL m_bGridDCFontSelected = FALSE;
    // The row and column twins of the row and column model run one body, written over an axis.
    template <bool kRows>
    friend class CGXGridCoreAxis;
    // An undo command is recorded for this command type (not for a roll-back).
    BOOL RecordsUndo(int ctCmd) const;
    static CObject* TrailingDataUndoInfo(CObArray* pCellsArray, ROWCOL nCount, ROWCOL nCells);
    void CallGridMaker(const char* name);
    // Mouse tracking steps shared by the button handlers.
    BOOL GridHasCapture() const;
    void SendCancelMode();
    BOOL MousePressCheck(UINT nFlags, CPoint point, UINT nOtherButtons, int& nHit,
                         ROWCOL& nRow, ROWCOL& nCol);
    void StartMouseTracking(UINT nFlags, ROWCOL nRow, ROWCOL nCol);
    BOOL CaptureMouseForPress(ROWCOL nRow, ROWCOL nCol);
    WORD MouseReportFlags(ROWCOL nRow, ROWCOL nCol, WORD nWhat) const;
    void ClampToCellCounts(ROWCOL& nRow, ROWCOL& nCol, BOOL bBelowHeaders);
    BOOL ButtonHit(UINT nButton, ROWCOL nPointerRow, ROWCOL nPointerCol, CPoint point,
                   UINT nFlags, WORD nHitState);
    BOOL ButtonDown(UINT nButton, UINT nFlags, CPoint point);
    BOOL ButtonUp(UINT nButton, UINT nFlags, CPoint point);
    BOOL ButtonDblClk(UINT nButton, UINT nFlags, CPoint point);
    BOOL PressLeftButton(UINT nFlags, CPoint point);
    BOOL TrackMouseMove(UINT nFlags, CPoint point);

    std::vector<std::pair<void*, void (*)(void*)>> m_ownedObjects;
    // Emptied styles for AllocStyle, the head at the back: a style is taken and given back on
    // every stored cell, so the list keeps no nodes of its own.
    std::vector<CGXStyle*> m_styleFreeList;
    // Emptied styles of executed undo records, for the copies of the next ones.
    std::vector<CGXStyle*> m_recordStyleFreeList;
    CPtrList m_pluginList{10};    // CGXPluginComponent*, owned
    CGXMapCellToOb m_mapComposed{10};    // composed styles by cell; owned
    CPtrList m_currentCellStyles{10};    // composed styles of the current cell; owned
    CMap<WORD, WORD, CGXControl*, CGXControl*> m_mapControls;
    CGXMapByte8ToPtr m_fontCache{10};    // CFont* by font description; owned
    // The font cache's last answer: the description (without the cache-reference bit) and
    // zoom it was asked for, and its font (NULL: none). Cleared with the cache.
    DWORD m_lastFontKey[2] = {};
    int m_nLastFontZoom = 0;
    CFont* m_pLastFont = nullptr;
    // CBrush* by all three words of a CGXBrush (the style is in the third), CPen* by both
    // words of a CGXPen; owned.
    struct GXBrushKey
    {
        DWORD dw[3];
        bool operator==(const GXBrushKey&) const = default;
    };
    CGXHashMap<GXBrushKey, CBrush*> m_brushCache{257, 10};
    CGXMapByte8ToPtr m_penCache{10};
    CGXControl* m_pDefaultControl = nullptr;
    CGXControl* m_pLastControl = nullptr;
    WORD m_nLastControlId = 0;
    const CGXStyle* m_pStyleStandard = nullptr;
    const CGXStyle* m_pStyleRowHeader = nullptr;
    const CGXStyle* m_pStyleColHeader = nullptr;
    CGXGridParam* m_pParam = nullptr;
    BOOL m_bOwnParam = FALSE;
    BOOL m_bInitDone = FALSE;
    BOOL m_bPrint = FALSE;
    CRect m_rectPrintClient;
    ROWCOL m_nTopRow = 1;
    ROWCOL m_nLeftCol = 1;
    ROWCOL m_nPrintTopRow = 1;
    ROWCOL m_nPrintLeftCol = 1;
    BOOL m_bGridRect = FALSE;
    BOOL m_bSkipScrollInView = FALSE;
    // Scroll bars: modes, the factor that maps rows (columns) to 16-bit bar positions, the
    // lock, the counts at the last recalculation and its re-entry guard.
    int m_nVScrollMode = 0;
    int m_nHScrollMode = 0;
    int m_nVScrollFactor = 2;
    int m_nHScrollFactor = 2;
    BOOL m_bLockScrollBars = FALSE;
    BOOL m_bScrollRangeSet = FALSE;
    ROWCOL m_nLastRecalcRows = 0;
    ROWCOL m_nLastRecalcCols = 0;
    BOOL m_bInRecalcScrollBars = FALSE;
    int& ScrollFactor(int nBar) { return nBar == 1 ? m_nVScrollFactor : m_nHScrollFactor; }
    ROWCOL LargestUsefulTopRow(int nHeight);
    ROWCOL LargestUsefulLeftCol(int nWidth);
    // DoScroll along one axis: rows (bVertical) or columns, back (up, left) or forward.
    BOOL ScrollAlong(BOOL bVertical, BOOL bBack, ROWCOL nCount);
    BOOL OnScrollBarMessage(int nBar, UINT nSBCode, UINT nPos);
    CRect m_rectGrid;
    int m_nZoom = 100;
    int m_nPaintMode = 0;    // 1: through a bitmap of the clip box, else directly
    // Where CalcCellRectFromIndexCached stopped: positions and their offsets in the grid.
    ROWCOL m_nRectCacheRow = 0;
    ROWCOL m_nRectCacheCol = 0;
    int m_nRectCacheY = 0;
    int m_nRectCacheX = 0;
    ROWCOL m_nLastVisibleTopRow = 0;     // the top row and left column the last visible
    ROWCOL m_nLastVisibleLeftCol = 0;    // row and column were worked out for

    void PaintGrid(CDC* pDC, BOOL bOffscreen);
    void PaintDirect(CDC* pDC);
    void PaintThroughBitmap(CDC* pDC);
    // Steps shared by both paints: font, clip to the grid, the cells under the clip box.
    void PaintClippedCells(CDC* pDC, BOOL bDirectFrame);
    void PrepareDrawCell(DrawStruct& ds, int i, int j);
    void DrawPreparedCell(DrawStruct& ds, int i, int j);
    void DrawCurrentCellFrame(DrawStruct& ds, BOOL& bFrameDrawn);
    void FillBeyondLastCell(DrawStruct& ds);
    CRect CalcCellRectFrom(ROWCOL nRowIndex, ROWCOL nColIndex, ROWCOL nFromRow, int y0,
                           ROWCOL nFromCol, int x0, BOOL bRemember);
};
