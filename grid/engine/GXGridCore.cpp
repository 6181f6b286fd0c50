/*
 * Carries one grid window through setup and teardown and supplies the routines its other parts
 * share: redraw, printing geometry, read-only state and the installation of optional features.
 * OnGridInitialUpdate fills in whatever the parameter object lacks and then opens the message path
 * to the plugins. Optional features are made by name through registered makers and reached through
 * pointers, which callers test because a feature may be absent. A redraw invalidates this grid's
 * own window first and then passes a hint to the update-hint feature, if there is one to send it.
 */
#include "grid/engine/GXGridCore.h"

#include "grid/engine/GXAbstractControlFactory.h"
#include "grid/engine/GXAbstractDrawSpannedCellsImp.h"
#include "grid/engine/GXAbstractGridFloatCellsImp.h"
#include "grid/engine/GXAbstractGridOldDrawingImp.h"
#include "grid/engine/GXAbstractGridUpdateHintImp.h"
#include "grid/engine/GXAbstractGridProfileImp.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXControl.h"
#include "grid/engine/GXControlFactory.h"
#include "grid/engine/GXData.h"
#include "grid/engine/GXFontFaceTable.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXNumberFormattingImp.h"
#include "grid/engine/GXPluginComponent.h"
#include "grid/engine/GXPrintDevice.h"
#include "grid/engine/GXProperties.h"
#include "grid/engine/GXStylesMap.h"
#include "grid/engine/GXTabNameListener.h"
#include "platform/core/Exception.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/Document.h"
#include "platform/ui/window/InstanceHandle.h"
#include "platform/ui/printing/PrintInfo.h"
#include "platform/ui/gdi/WinGdi.h"
#include "platform/ui/framework/ToolTipCtrl.h"
#include "platform/ui/framework/Wnd.h"

// m_nDefaultStoredValueMode is read through m_pAppData, so m_pAppData must stay declared before it
// in the class. InstallGridFeatures receives the grid while its constructor still runs, so virtual
// calls made from there do not reach the overrides of a derived grid.
CGXGridCore::CGXGridCore(CWnd* pGridWnd, CDocument* pDocument, BOOL bIsViewContext)
    : m_pAppData(GXGetAppData()),
      m_pGridWnd(pGridWnd),
      m_pGridDoc(pDocument),
      m_bIsViewContext(bIsViewContext),
      m_nDefaultStoredValueMode(m_pAppData->m_nDefaultStoredValueMode)
{
    m_mapComposed.InitHashTable(257);
    m_fontCache.InitHashTable(257, FALSE);
    if (m_pAppData->m_pControlFactory != nullptr && !m_bInitDone)
        m_pAppData->m_pControlFactory->InstallGridFeatures(this);
}

CGXGridCore::~CGXGridCore()
{
    m_ResizeState.pDragLineWnd.reset();
    // The find and replace dialog must not search a grid that is gone.
    if (GetFindReplaceState().pLastActivatedGrid == this)
        GetFindReplaceState().pLastActivatedGrid = nullptr;
    // The default control may also sit in the map under its id: delete each control once.
    CGXControl* defaultControl = m_pDefaultControl;
    for (POSITION pos = m_mapControls.GetStartPosition(); pos != nullptr;) {
        WORD id = 0;
        CGXControl* control = nullptr;
        // GetNextAssoc moves pos on before the control is deleted. Clearing defaultControl once it
        // is met in the map leaves the later delete with a null pointer, which does nothing.
        m_mapControls.GetNextAssoc(pos, id, control);
        if (control == defaultControl)
            defaultControl = nullptr;
        delete control;
    }
    m_mapControls.RemoveAll();
    delete defaultControl;
    m_pDefaultControl = m_pLastControl = m_pCurrentCellControl = nullptr;

    FreeComposedStyles();
    DeleteGridDC();
    FreeFontCache();
    FreeBrushAndPenCaches();
    // A parameter object the grid does not own stays alive for its other users. The pointer is
    // cleared either way, so GetFrozenRows, GetHeaderRows and IsReadOnly answer zero or FALSE if
    // teardown code further down still asks.
    if (m_bOwnParam)
        delete m_pParam;
    m_pParam = nullptr;
    delete m_pStyleEdit;
    delete m_pStyleValue;
    delete m_pTooltipProxy;
    m_pTooltipProxy = nullptr;

    // Features may hold on to each other: free the newest first, as they were added.
    std::vector<std::pair<void*, void (*)(void*)>> owned;
    // The member list is emptied before a deleter runs, so code reached from a deleter finds no
    // half-freed entries in it.
    owned.swap(m_ownedObjects);
    for (auto& entry : owned)
        entry.second(entry.first);
    while (!m_pluginList.IsEmpty())
        delete static_cast<CGXPluginComponent*>(m_pluginList.RemoveHead());
    for (CGXStyle* style : m_styleFreeList)
        delete style;
    m_styleFreeList.clear();
    for (CGXStyle* style : m_recordStyleFreeList)
        delete style;
    m_recordStyleFreeList.clear();
    m_pAppData->RemoveGrid(this);
}

// With bMustDelete TRUE the grid takes ownership and deletes the object on replacement or in the
// destructor. Passing the current object again keeps it and only changes the ownership flag.
// Nothing the grid has already derived from the old object is refreshed here.
void CGXGridCore::SetParam(CGXGridParam* pParam, BOOL bMustDelete)
{
    if (pParam == nullptr)
        pParam = new CGXGridParam;    // the framework's memory exception when it fails
    if (m_pParam != pParam && m_bOwnParam)
        delete m_pParam;
    m_pParam = pParam;
    m_bOwnParam = bMustDelete;
}

// The order matters: properties and styles come before the default control, whose id is read from
// the standard style, and the data comes before the steps that count rows and columns. Properties,
// styles map and data already present in a shared parameter object are left as they are.
void CGXGridCore::OnGridInitialUpdate()
{
    WNDCLASS wc{};
    if (!GetClassInfo(AfxGetInstanceHandle(), "GXWND", &wc))
        AfxThrowNotSupportedException();    // the library was not started
    m_pAppData->m_bGridPopupActive = 0;
    // Plugins added earlier through AddPlugin get their second PlugIn call here, so PlugIn has to
    // cope with being called twice.
    for (POSITION pos = m_pluginList.GetHeadPosition(); pos != nullptr;)
        static_cast<CGXPluginComponent*>(m_pluginList.GetNext(pos))->PlugIn(m_pGridWnd);
    if (m_pTooltipProxy != nullptr && m_pTooltipProxy->GetSafeHwnd() == nullptr &&
        m_pTooltipProxy->Create(m_pGridWnd))
        m_pTooltipProxy->Activate(m_nTooltipEnabled != 0);

    if (m_pStyleEdit == nullptr)
        m_pStyleEdit = AllocStyle();
    if (m_pStyleValue == nullptr)
        m_pStyleValue = AllocStyle();

    if (m_pParam == nullptr)
        SetParam(new CGXGridParam, TRUE);
    m_pAppData->AddGridForObject(m_pParam, this);
    FreeGdiCache();

    if (m_pParam->GetProperties() == nullptr) {
        auto* properties = new CGXProperties;
        properties->AddDefaultUserProperties();
        if (m_pAppData->m_pGridProfileImp != nullptr)
            properties->ReadProfile();
        m_pParam->SetProperties(properties, TRUE);
        m_pAppData->AddGridForObject(properties, this);
    }
    if (m_pParam->GetStylesMap() == nullptr) {
        auto* stylesMap = new CGXStylesMap;
        stylesMap->CreateDefaultBaseStyles();
        if (m_pAppData->m_pGridProfileImp != nullptr)
            stylesMap->ReadProfile();
        m_pParam->SetStylesMap(stylesMap, TRUE);
        m_pAppData->AddGridForObject(stylesMap, this);
    }
    // The base styles are looked up only now that a styles map is in place, and before the
    // standard style is asked for its control id.
    LookupBaseStyles();

    // The standard style's control answers every cell whose control cannot be made.
    const WORD standardId = GetStandardStyle()->GetControl();
    CGXControl* standard = nullptr;
    if (m_pAppData->m_pControlFactory != nullptr)
        standard = m_pAppData->m_pControlFactory->CreateControl(standardId, this);
    // A grid whose factory makes nothing for it (or that has none) would otherwise meet a NULL
    // control at its first cell: it falls back to the plain base control.
    if (standard == nullptr)
        standard = new CGXControl(this);
    RegisterControl(standardId, standard, TRUE);

    if (m_pParam->GetData() == nullptr) {
        CGXData* data = nullptr;
        // EnableFormulaEngine sets this class, so it must run before this point to have an effect
        // on the data object. When the class yields no CGXData, a plain one is used.
        if (m_pDataRuntimeClass != nullptr)
            data = dynamic_cast<CGXData*>(m_pDataRuntimeClass->CreateObject());
        if (data == nullptr)
            data = new CGXData;
        m_pParam->SetData(data, TRUE);
        data->InitParam(m_pParam);
        m_pAppData->AddGridForObject(data, this);
    }
    m_nZoom = m_pParam->GetProperties()->GetLastZoom();
    ComputeTextMetrics(m_dxWidth, m_dyHeight);
    // OnGridWndMsg passes nothing to the plugins until this is set.
    m_bInitDone = TRUE;
    // The scroll origin starts behind the frozen rows: with 2 frozen rows the top row is at least
    // 3.
    m_nTopRow = std::max(m_nTopRow, GetFrozenRows() + 1);
    m_nLeftCol = std::max(m_nLeftCol, GetFrozenCols() + 1);

    // A sheet of a tab window shows its name on the tab.
    if (m_pAppData->m_pTabNameListener != nullptr)
        m_pAppData->m_pTabNameListener->SetSheetName(m_pGridWnd, m_pParam->m_sSheetName,
                                                      !m_pParam->m_sSheetName.IsEmpty());
    // A view of shared data takes up the cell the other views left current.
    if (m_pParam->m_nCurrentRow <= GetRowCount() && m_pParam->m_nCurrentCol <= GetColCount()) {
        // The shared position is used only while it lies inside the sheet. The cell is stored
        // before the notification, so that handlers find it already current.
        StoreCurrentCell(TRUE, m_pParam->m_nCurrentRow, m_pParam->m_nCurrentCol);
        NotifyCurrentCellChanged(m_pParam->m_nCurrentRow, m_pParam->m_nCurrentCol);
    }

    // The range is copied out of the selection list, so later changes to the list do not affect
    // it; an empty list gives a default range.
    m_lastRange = m_pParam->m_SelRects.IsEmpty() ? CGXRange() : *m_pParam->m_SelRects.GetHead();
    m_pCurrentCellControl = nullptr;
    ComputeTextMetrics(m_dxWidth, m_dyHeight);
    RecalcScrollBars();
    if (m_pFloatCellsImp != nullptr)
        m_pFloatCellsImp->InitFloatCells(this);
}

// The grid takes ownership: its destructor deletes whatever is in the list, so a plugin must be
// allocated with new and added only once.
void CGXGridCore::AddPlugin(CGXPluginComponent* pPlugin)
{
    m_pluginList.AddTail(pPlugin);
    pPlugin->PlugIn(m_pGridWnd);
}

// Offers the message to the plugins in list order. m_bExitMessage ends the handling and returns
// TRUE; m_bSkipOtherPlugins only ends the loop, and the FALSE result tells the caller that the
// message is still open.
BOOL CGXGridCore::OnGridWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (!m_bInitDone)
        return FALSE;
    for (POSITION pos = m_pluginList.GetHeadPosition(); pos != nullptr;) {
        auto* plugin = static_cast<CGXPluginComponent*>(m_pluginList.GetNext(pos));
        plugin->m_bExitMessage = FALSE;
        plugin->m_bSkipOtherPlugins = FALSE;
        plugin->OnWndMsg(message, wParam, lParam, pResult);
        if (plugin->m_bExitMessage)
            return TRUE;
        if (plugin->m_bSkipOtherPlugins)
            break;
    }
    return FALSE;
}

void CGXGridCore::SetPrintMode(BOOL bPrint, BOOL bRemember)
{
    // Has to be set first, because GetFrozenRows and GetFrozenCols read it. With 2 frozen rows the
    // remembered first print row is 3.
    m_bPrint = bPrint;
    if (bPrint && bRemember) {
        // The client rectangle kept here is what GetGridRect returns for as long as m_bPrint is
        // set.
        if (m_pGridWnd != nullptr && m_pGridWnd->GetSafeHwnd() != nullptr)
            m_pGridWnd->GetClientRect(&m_rectPrintClient);
        m_nPrintTopRow = GetFrozenRows() + 1;
        m_nPrintLeftCol = GetFrozenCols() + 1;
    }
    if (CGXProperties* properties = GetParamProperties())
        properties->SetPrinting(bPrint);
}

// Disabling hints also cuts off the document: neither this flag nor UpdateAllViews gets through
// then.
void CGXGridCore::SetModifiedFlag(BOOL bModified)
{
    if (m_bHintsEnabled && m_pGridDoc != nullptr)
        m_pGridDoc->SetModifiedFlag(bModified);
}

void CGXGridCore::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint)
{
    if (m_bHintsEnabled && m_pGridDoc != nullptr)
        m_pGridDoc->UpdateAllViews(pSender, lHint, pHint);
}

void CGXGridCore::PrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    // One screen pixel keeps its physical size on paper, also between the pages of a job.
    const CGXFontFaceTable* faces = CGXFontFaceTable::GetInstance();
    if (pDC != nullptr && (m_bPrint || pDC->IsPrinting())) {
        // Windows ignores the extents in the fixed mapping modes, so the mode is set first. With a
        // 96-dpi screen and a 600-dpi printer, 96 logical units map to 600 device pixels, one inch
        // on both. The face table replaces a missing screen resolution with 96, so the window
        // extents are never zero.
        pDC->SetMapMode(MM_ANISOTROPIC);
        pDC->SetWindowExt(faces->m_nLogPixelsX, faces->m_nLogPixelsY);
        pDC->SetViewportExt(pDC->GetDeviceCaps(LOGPIXELSX), pDC->GetDeviceCaps(LOGPIXELSY));
    }
    // The design also maps a screen DC's attribute context this way when the parameter
    // object's print device holds a printer DC; that is not done here, so a screen DC
    // measures as the screen does.
    OnPrepareDC(pDC, pInfo);
}

// The printing rectangle wins over one set through SetGridRect, and that one over the window's
// client area. With none of them, or when the edges are crossed, the result is an empty rectangle.
void CGXGridCore::GetGridRect(LPRECT lpRect)
{
    CRect rect;
    if (m_bPrint)
        rect = m_rectPrintClient;
    else if (m_bGridRect)
        rect = m_rectGrid;
    else if (m_pGridWnd != nullptr && m_pGridWnd->GetSafeHwnd() != nullptr)
        m_pGridWnd->GetClientRect(&rect);
    if (rect.right < rect.left || rect.bottom < rect.top)
        rect.SetRectEmpty();
    *lpRect = rect;
}

// Switching off leaves the stored rectangle in place, so a later call with bSet TRUE and a null
// pointer uses it again.
void CGXGridCore::SetGridRect(BOOL bSet, LPCRECT lpRect)
{
    m_bGridRect = bSet;
    if (bSet && lpRect != nullptr)
        m_rectGrid = *lpRect;
}

BOOL CGXGridCore::IsPrintingBlackWhite() const
{
    const CGXProperties* properties = GetParamProperties();
    return properties != nullptr && properties->GetPrinting() && properties->GetBlackWhite();
}

// Turns whole rows, whole columns or the whole table into cell coordinates. Row and column 0 are
// included: rows 3 to 5 of a grid with 10 columns become the cells (3,0) to (5,10). Other range
// types redraw nothing.
void CGXGridCore::RedrawRange(const CGXRange& range, UINT flags, BOOL bCreateHint)
{
    const ROWCOL rows = GetRowCount();
    const ROWCOL cols = GetColCount();
    switch (range.rtType) {
    case CGXRange::rtCells:
        RedrawCellRange(range.top, range.left, range.bottom, range.right, flags, bCreateHint);
        break;
    case CGXRange::rtRows:
        RedrawCellRange(range.top, 0, range.bottom, cols, flags, bCreateHint);
        break;
    case CGXRange::rtCols:
        RedrawCellRange(0, range.left, rows, range.right, flags, bCreateHint);
        break;
    case CGXRange::rtTable:
        RedrawCellRange(0, 0, rows, cols, flags, bCreateHint);
        break;
    default:
        break;
    }
}

void CGXGridCore::RedrawRowCol(ROWCOL nRow, ROWCOL nCol, UINT flags, BOOL bCreateHint)
{
    RedrawCellRange(nRow, nCol, nRow, nCol, flags, bCreateHint);
}

// The count is also the number of the last row, because row 0 comes on top of it. Without a data
// object the answer is 0.
ROWCOL CGXGridCore::GetRowCount()
{
    CGXData* data = GetParamData();
    return data != nullptr ? data->GetRowCount() : 0;
}

ROWCOL CGXGridCore::GetColCount()
{
    CGXData* data = GetParamData();
    return data != nullptr ? data->GetColCount() : 0;
}

// Splitter panes below the first row (right of the first column) scroll their frozen rows
// (columns) with the rest; a printout keeps them unless printing asks for the screen's rule.
ROWCOL CGXGridCore::GetFrozenRows()
{
    if (m_pParam == nullptr)
        return 0;
    // With 2 frozen rows, a lower splitter pane reports 0 on screen and 2 while printing, unless
    // m_bPrintScreenFrozen is set.
    const BOOL screenRule = !m_bPrint || m_bPrintScreenFrozen;
    if (screenRule && m_pSplitterWnd != nullptr && !m_bFirstRowPane)
        return 0;
    return m_pParam->m_nFrozenRows;
}

ROWCOL CGXGridCore::GetFrozenCols()
{
    if (m_pParam == nullptr)
        return 0;
    const BOOL screenRule = !m_bPrint || m_bPrintScreenFrozen;
    if (screenRule && m_pSplitterWnd != nullptr && !m_bFirstColPane)
        return 0;
    return m_pParam->m_nFrozenCols;
}

ROWCOL CGXGridCore::GetHeaderRows()
{
    return m_pParam != nullptr ? m_pParam->m_nHeaderRows : 0;
}

ROWCOL CGXGridCore::GetHeaderCols()
{
    return m_pParam != nullptr ? m_pParam->m_nHeaderCols : 0;
}

// The old state is read before the store, because UpdateReadOnly passes it on with the hint.
// Without a parameter object nothing is stored and no update follows.
BOOL CGXGridCore::SetReadOnly(BOOL bReadOnly)
{
    const BOOL old = IsReadOnly();
    if (!StoreReadOnly(bReadOnly))
        return FALSE;
    UpdateReadOnly(old, TRUE);
    return TRUE;
}

BOOL CGXGridCore::IsReadOnly()
{
    return m_pParam != nullptr && m_pParam->m_bReadOnly;
}

BOOL CGXGridCore::StoreReadOnly(BOOL bReadOnly)
{
    if (m_pParam == nullptr)
        return FALSE;
    m_pParam->m_bReadOnly = bReadOnly;
    return TRUE;
}

void CGXGridCore::UpdateReadOnly(BOOL bOldReadOnly, BOOL bCreateHint)
{
    // An edit in progress goes back to the stored value.
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (GetCurrentCell(row, col)) {
        CGXControl* control = GetCellControl(row, col);
        // Called from SetReadOnly, this runs after the new state is stored, so Init sets the
        // control up again under the new rule.
        if (control->IsActive()) {
            control->Reset();
            control->Init(row, col);
        }
    }
    if (CGXAbstractGridUpdateHintImp* hints = HintSender(bCreateHint))
        hints->HintUpdateReadOnly(this, bOldReadOnly);
}

void CGXGridCore::OnGridUpdate(CView*, LPARAM, CObject* pHint)
{
    if (m_pUpdateHintImp != nullptr)
        m_pUpdateHintImp->OnGridUpdate(this, pHint);
}

// Hooks that allow, or do nothing, until a derived grid says otherwise.
BOOL CGXGridCore::CanChangeSelection(ROWCOL, ROWCOL, UINT, CPoint) { return TRUE; }
void CGXGridCore::OnSelectionHook(const CGXRange*, BOOL, BOOL) {}
BOOL CGXGridCore::CanStartFill(const CGXRange&) { return TRUE; }
BOOL CGXGridCore::CanEndFill(const CGXRange&) { return TRUE; }
BOOL CGXGridCore::OnStartResizeCol(ROWCOL, CPoint) { return TRUE; }
BOOL CGXGridCore::OnMoveResizeCol(ROWCOL, int) { return TRUE; }
BOOL CGXGridCore::OnEndResizeCol(ROWCOL, int) { return TRUE; }
BOOL CGXGridCore::OnStartResizeRow(ROWCOL, CPoint) { return TRUE; }
BOOL CGXGridCore::OnMoveResizeRow(ROWCOL, int) { return TRUE; }
BOOL CGXGridCore::OnEndResizeRow(ROWCOL, int) { return TRUE; }
BOOL CGXGridCore::OnCheckCellValue(ROWCOL, ROWCOL) { return TRUE; }
BOOL CGXGridCore::OnStartEditing(ROWCOL, ROWCOL) { return TRUE; }
BOOL CGXGridCore::OnCancelEditing(ROWCOL, ROWCOL) { return TRUE; }
void CGXGridCore::OnEndEditing(ROWCOL, ROWCOL) {}
BOOL CGXGridCore::OnValidateCell(ROWCOL, ROWCOL) { return TRUE; }
BOOL CGXGridCore::OnLeftCell(ROWCOL, ROWCOL, ROWCOL, ROWCOL) { return TRUE; }
BOOL CGXGridCore::OnDeleteCell(ROWCOL, ROWCOL) { return TRUE; }
void CGXGridCore::OnCurrentCellChanged(ROWCOL, ROWCOL) {}
UINT CGXGridCore::OnMouseMoveOver(ROWCOL, ROWCOL, UINT, CPoint) { return 0; }
void CGXGridCore::OnClickedButton(ROWCOL, ROWCOL) {}
void CGXGridCore::PreloadCells(CGXRange&) {}
void CGXGridCore::OnPrepareDC(CDC*, CPrintInfo*) {}
void CGXGridCore::OnGridTimer(UINT_PTR) {}

// Unlike the hooks above, this default has an effect: an override that does not call it must set
// the document's modified flag itself if it wants it set.
BOOL CGXGridCore::OnModifyCell(ROWCOL, ROWCOL)
{
    SetModifiedFlag(TRUE);
    return TRUE;
}

void CGXGridCore::RedrawCellRange(ROWCOL nTopRow, ROWCOL nLeftCol, ROWCOL nBottomRow,
                                  ROWCOL nRightCol, UINT flags, BOOL bCreateHint)
{
    // A hidden or locked grid returns before the end of the method, so no hint goes out either.
    if (flags == 0 || m_pGridWnd == nullptr || m_pGridWnd->GetSafeHwnd() == nullptr ||
        !m_pGridWnd->IsWindowVisible() || (m_pParam != nullptr && m_pParam->m_bLockUpdate))
        return;
    // The rectangle takes in the spans that reach into the range's border cells.
    const CRect rect = CalcSpanRectFromRange(nTopRow, nLeftCol, nBottomRow, nRightCol);
    // Invalidating only queues the paint; kGXUpdateNow forces it at once, before the hint is sent.
    m_pGridWnd->InvalidateRect(&rect, TRUE);
    if (flags & kGXUpdateNow)
        m_pGridWnd->UpdateWindow();
    if (CGXAbstractGridUpdateHintImp* hints = HintSender(bCreateHint))
        hints->HintRedrawCellRange(this, nTopRow, nLeftCol, nBottomRow, nRightCol, flags);
}

void CGXGridCore::Redraw(UINT flags, BOOL bCreateHint)
{
    // Reset even when the update is locked, so that the last visible row and column are worked out
    // afresh instead of being taken from before the change.
    m_nLastVisibleRow = m_nLastVisibleCol = kNotComputed;
    if (flags == 0 || (m_pParam != nullptr && m_pParam->m_bLockUpdate))
        return;
    // Rows or columns removed below the scroll origin: show the last ones.
    if (GetRowCount() < GetTopRow())
        SetTopRow(GetRowCount(), kGXUpdateNone, TRUE);
    if (GetColCount() < GetLeftCol())
        SetLeftCol(GetColCount(), kGXUpdateNone, TRUE);
    FreeGdiCache();
    if (m_pGridWnd != nullptr && m_pGridWnd->GetSafeHwnd() != nullptr) {
        CRect rect;
        GetGridRect(&rect);
        m_pGridWnd->InvalidateRect(&rect, TRUE);
    }
    RecalcScrollBars(TRUE, FALSE);
    if ((flags & kGXUpdateNow) && m_pGridWnd != nullptr && m_pGridWnd->GetSafeHwnd() != nullptr)
        m_pGridWnd->UpdateWindow();
    // Unlike RedrawCellRange, this reaches the hint even when the grid's own window is missing or
    // hidden.
    if (CGXAbstractGridUpdateHintImp* hints = HintSender(bCreateHint))
        hints->HintRedraw(this, flags);
}

// A name without a registered maker is ignored, so the plain Install calls give no sign that a
// feature is missing. Code that depends on one must test the feature's pointer, as
// InstallAutoScroll does.
void CGXGridCore::CallGridMaker(const char* name)
{
    if (GXGridFeatureMaker maker = GXGetGridFeatureMaker(name))
        maker(this);
}

void CGXGridCore::EnableFormulaEngine()
{
    // The formula library registers both the sheet's class and the range-name maker; the
    // engine cannot name either, so a program without that library is refused.
    CRuntimeClass* sheetClass = CRuntimeClass::FromName("CGXFormulaSheet");
    GXGridFeatureMaker rangeNames = GXGetGridFeatureMaker("RangeName");
    if (sheetClass == nullptr || rangeNames == nullptr)
        AfxThrowNotSupportedException();
    // Changes start only after both lookups have succeeded, so the exception leaves the grid and
    // the application data as they were. The support flag goes into the application data, while
    // the class and the stored-value mode belong to this grid.
    m_pAppData->m_bFormulaSupport = 1;
    m_pDataRuntimeClass = sheetClass;
    m_nDefaultStoredValueMode = 1;
    rangeNames(this);
    if (m_pAppData->m_pNumberFormattingImp == nullptr)
        GXInstallNumberFormattingImp();
}

// The strings here and below are lookup keys and must match the names under which the makers are
// registered.
void CGXGridCore::InstallFindReplace() { CallGridMaker("FindReplace"); }
void CGXGridCore::InstallHideCells() { CallGridMaker("HideCells"); }
// TRUE only if this call brought the feature in; FALSE both when it was there already and when no
// maker supplied it.
BOOL CGXGridCore::InstallAutoScroll()
{
    if (m_pAutoScrollImp != nullptr)
        return FALSE;
    CallGridMaker("AutoScroll");
    return m_pAutoScrollImp != nullptr;
}

void CGXGridCore::InstallIntelliMouse()
{
    // One per grid: the first takes every wheel message, so a second would only sit there.
    if (m_pWheelPlugin == nullptr)
        CallGridMaker("IntelliMouse");
}
void CGXGridCore::InstallResizeToFit() { CallGridMaker("ResizeToFit"); }
void CGXGridCore::InstallCalcSize() { CallGridMaker("CalcSize"); }
void CGXGridCore::InstallUpdateHint() { CallGridMaker("UpdateHint"); }
void CGXGridCore::InstallUndoRedo() { CallGridMaker("UndoRedo"); }
void CGXGridCore::InstallSort() { CallGridMaker("Sort"); }
void CGXGridCore::InstallOldDrawing() { CallGridMaker("OldDrawing"); }
void CGXGridCore::InstallCoveredCells() { CallGridMaker("CoveredCells"); }
void CGXGridCore::InstallMergeCells() { CallGridMaker("MergeCells"); }
void CGXGridCore::InstallFloatCells() { CallGridMaker("FloatCells"); }
void CGXGridCore::InstallPrint() { CallGridMaker("Print"); }
void CGXGridCore::InstallUserSelectRange() { CallGridMaker("UserSelectRange"); }
void CGXGridCore::InstallExcelLikeFrame() { CallGridMaker("ExcelLikeFrame"); }
void CGXGridCore::InstallUserDragSelectRange() { CallGridMaker("UserDragSelectRange"); }
void CGXGridCore::InstallUserResizeCells() { CallGridMaker("UserResizeCells"); }
void CGXGridCore::InstallOptimizedUpdate() { CallGridMaker("OptimizedUpdate"); }
void CGXGridCore::InstallMarkEditHeader() { CallGridMaker("MarkEditHeader"); }
void CGXGridCore::InstallFreezeMenuHelper() { CallGridMaker("FreezeMenuHelper"); }
void CGXGridCore::InstallMoveRowsCols() { CallGridMaker("MoveRowsCols"); }
void CGXGridCore::InstallDirectCopyMoveCells() { CallGridMaker("DirectCopyMoveCells"); }
void CGXGridCore::InstallTextDataExchange() { CallGridMaker("TextDataExchange"); }
void CGXGridCore::InstallStyleDataExchange() { CallGridMaker("StyleDataExchange"); }
void CGXGridCore::InstallCutPaste() { CallGridMaker("CutPaste"); }
void CGXGridCore::InstallClearCells() { CallGridMaker("ClearCells"); }
void CGXGridCore::InstallExcelLikeFill() { CallGridMaker("ExcelLikeFill"); }

// Sizes and clears the buffers for one block of cells. For 2 rows and 3 columns the row arrays get
// 3 elements, the column arrays 4, and the styles and flags 6 each.
void CGXGridCore::DrawStruct::Allocate(int rows, int cols)
{
    nRows = rows;
    nCols = cols;
    const auto r = static_cast<size_t>(rows);
    const auto c = static_cast<size_t>(cols);
    anRows.assign(r + 1, 0);    // one more: the row after the block
    anHeights.assign(r + 1, 0);
    anYPos.assign(r + 1, 0);
    anCols.assign(c + 1, 0);
    anWidths.assign(c + 1, 0);
    anXPos.assign(c + 1, 0);
    apStyles.assign(r * c, nullptr);
    awFlags.assign(r * c, 0);
}

// Swapping with an empty vector gives the memory back, which clear would not do. The style
// pointers are dropped without deleting the styles, and the zero counts make
// DrawSpannedCellsOfStruct do nothing.
void CGXGridCore::DrawStruct::Free()
{
    for (auto* buffer : {&anRows, &anCols})
        std::vector<ROWCOL>().swap(*buffer);
    for (auto* buffer : {&anHeights, &anYPos, &anWidths, &anXPos})
        std::vector<int>().swap(*buffer);
    std::vector<const CGXStyle*>().swap(apStyles);
    std::vector<WORD>().swap(awFlags);
    nRows = nCols = 0;
}

// Needs the origin, heights and widths filled in. An origin y of 10 with heights 20 and 30 gives
// the positions 10, 30 and 60, the last being the edge after the block. The loops therefore run
// one past the count, which the extra element from Allocate allows.
void CGXGridCore::CalcDrawPositions(DrawStruct& ds)
{
    int y = ds.ptOrigin.y;
    for (int i = 0; i <= ds.nRows; ++i) {
        ds.anYPos[static_cast<size_t>(i)] = y;
        y += ds.anHeights[static_cast<size_t>(i)];
    }
    int x = ds.ptOrigin.x;
    for (int j = 0; j <= ds.nCols; ++j) {
        ds.anXPos[static_cast<size_t>(j)] = x;
        x += ds.anWidths[static_cast<size_t>(j)];
    }
    // Runs after both position arrays are complete, because a cell's rectangle needs an x and a y.
    for (int i = 0; i < ds.nRows; ++i) {
        for (int j = 0; j < ds.nCols; ++j) {
            if ((ds.Flags(i, j) & kGXPaintInverted) == 0)
                continue;
            const auto ii = static_cast<size_t>(i);
            const auto jj = static_cast<size_t>(j);
            DrawInvertCell(ds.pDC, ds.anRows[ii], ds.anCols[jj],
                           CRect(ds.anXPos[jj], ds.anYPos[ii], ds.anXPos[jj] + ds.anWidths[jj],
                                 ds.anYPos[ii] + ds.anHeights[ii]));
        }
    }
}

void CGXGridCore::DrawSpannedCellsOfStruct(DrawStruct& ds)
{
    // An empty block has no last row, and nRows - 1 would turn into a huge index. The last cell is
    // taken from the counts and not from the end of the arrays, where the extra element sits.
    if (ds.nRows > 0 && ds.nCols > 0)
        DrawSpannedCells(ds.anRows.front(), ds.anCols.front(),
                         ds.anRows[static_cast<size_t>(ds.nRows - 1)],
                         ds.anCols[static_cast<size_t>(ds.nCols - 1)], ds.nTopRow, ds.nLeftCol,
                         ds.nFrozenRows, ds.nFrozenCols);
}

BOOL CGXGridCore::OldDrawingImpDraw(DrawStruct& ds)
{
    return m_pOldDrawingImp != nullptr && m_pOldDrawingImp->DrawCells(this, ds.pDC, ds);
}

void CGXGridCore::FreeDrawStruct(DrawStruct& ds)
{
    ds.Free();
}

// The spanned-cell drawing feature comes with the grid features; without it spans are drawn
// cell by cell.
BOOL CGXGridCore::DrawSpannedCells(ROWCOL nFirstRow, ROWCOL nFirstCol, ROWCOL nLastRow,
                                   ROWCOL nLastCol, ROWCOL nTopRow, ROWCOL nLeftCol,
                                   ROWCOL nFrozenRows, ROWCOL nFrozenCols)
{
    if (m_pDrawSpannedCellsImp == nullptr)
        return FALSE;
    // EvaluateSpans needs a range to write to; its content is not used here, and only the return
    // value is passed on.
    CGXRange changed;
    return m_pDrawSpannedCellsImp->EvaluateSpans(
        this, CGXRange(nFirstRow, nFirstCol, nLastRow, nLastCol), nTopRow, nLeftCol, nFrozenRows,
        nFrozenCols, changed);
}
