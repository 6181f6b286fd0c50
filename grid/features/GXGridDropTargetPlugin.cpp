#include "grid/features/GXGridDropTargetPlugin.h"

#include "grid/engine/GXAppData.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXProperties.h"
#include "grid/features/GXGridDropTarget.h"
#include "grid/features/GXOleDataObjectProxy.h"
#include "platform/core/Archive.h"
#include "platform/core/Clock.h"
#include "platform/core/Exception.h"
#include "platform/core/GlobalMemory.h"
#include "platform/core/SharedFile.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/MDIChildWnd.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

IMPLEMENT_DYNAMIC(CGXGridDropTargetPlugin, CGXPluginComponent)

BEGIN_MESSAGE_MAP(CGXGridDropTargetPlugin, CGXPluginComponent)
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

constexpr ROWCOL kNoCell = CGXGridCore::kDndNoCell;

// Drag-scroll codes, one bit a direction.
constexpr UINT kScrollLeft = 0x1;
constexpr UINT kScrollRight = 0x2;
constexpr UINT kScrollUp = 0x4;
constexpr UINT kScrollDown = 0x8;

DWORD EffectOfKeys(DWORD dwKeyState)
{
    return (dwKeyState & MK_CONTROL) != 0 ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

BOOL HasBlockSize(const CGXGridCore* pGrid)
{
    return pGrid->m_nDndRowExt != 0 && pGrid->m_nDndColExt != 0;
}

void ForgetBlockSize(CGXGridCore* pGrid)
{
    pGrid->m_nDndRowExt = 0;
    pGrid->m_nDndColExt = 0;
}

// The last cell of a block of `count` cells from `first`, at most `limit`; sizes from the
// dragged data may be anything, so the sum must not wrap.
ROWCOL LastOfBlock(ROWCOL first, ROWCOL count, ROWCOL limit)
{
    const std::uint64_t last = std::uint64_t{first} + count - 1;
    return static_cast<ROWCOL>(std::min<std::uint64_t>(last, limit));
}

// Lowers a target to the last one from which `count` cells still fit in `total`. FALSE when
// the block is longer than all of them: total + 1 - count is negative then and, taken as a
// cell number, would wrap to one far beyond the grid.
BOOL FitTarget(ROWCOL& target, ROWCOL count, ROWCOL total)
{
    const std::int64_t highest = std::int64_t{total} + 1 - std::int64_t{count};
    if (highest < 0)
        return FALSE;
    if (target >= highest)
        target = static_cast<ROWCOL>(highest);
    return TRUE;
}

// The text of CF_TEXT up to its terminating zero (or the block's end, should a source leave
// the zero out); FALSE when there is none or its block is empty.
BOOL ReadText(CGXNoOleDataObjectProxy& data, std::string& text)
{
    STGMEDIUM medium;
    if (!data.GetData(CF_TEXT, &medium))
        return FALSE;
    const SIZE_T size = GlobalSize(medium.hGlobal);
    const auto* bytes = static_cast<const char*>(GlobalLock(medium.hGlobal));
    const BOOL read = size != 0 && bytes != nullptr;
    if (read)
        text.assign(bytes, strnlen(bytes, size));
    if (bytes != nullptr)
        GlobalUnlock(medium.hGlobal);
    ReleaseStgMedium(&medium);
    return read;
}

// Runs `read` on a loading archive over the grid's style format; FALSE when the data does not
// offer it. The archive's exceptions reach the caller.
template <class Read>
BOOL ReadStyleFormat(CGXGridCore* pGrid, CGXNoOleDataObjectProxy& data, Read read)
{
    STGMEDIUM medium;
    if (!data.GetData(static_cast<CLIPFORMAT>(pGrid->m_pAppData->m_uiClipboardFormat), &medium))
        return FALSE;
    CSharedFile file;
    file.SetHandle(medium.hGlobal, FALSE);    // the file frees the block
    CArchive ar(&file, CArchive::load, 4096);
    const BOOL result = read(ar);
    ar.Close();
    return result;
}

} // namespace

CGXGridDropTargetPlugin::CGXGridDropTargetPlugin(CGXGridCore* pGrid) : m_pGrid(pGrid) {}

CGXGridDropTargetPlugin::~CGXGridDropTargetPlugin()
{
    // The grid goes: a target registered for it (ours or one owned elsewhere) must not keep
    // pointing at it.
    if (m_pGrid->m_pRegisteredDropTarget != nullptr)
        m_pGrid->m_pRegisteredDropTarget->DetachGrid();
    m_pOwnTarget.reset();
    if (m_pGrid->m_pDropTargetImp == this)
        m_pGrid->m_pDropTargetImp = nullptr;
}

BOOL CGXGridDropTargetPlugin::PlugIn(CWnd* pParentWnd)
{
    if (pParentWnd != nullptr && pParentWnd->GetSafeHwnd() != nullptr &&
        m_pGrid->m_pRegisteredDropTarget == nullptr) {
        auto target = std::make_unique<CGXGridDropTarget>();
        if (target->Register(m_pGrid, m_pGrid->m_dwDndDropTargetFlags))
            m_pOwnTarget = std::move(target);
    }
    return CGXPluginComponent::PlugIn(pParentWnd);
}

void CGXGridDropTargetPlugin::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kScrollTimerId)
        return;
    CPoint cursor;
    if (GetCursorPos(&cursor))
        m_pGrid->DropTargetOp10(cursor);
    m_bExitMessage = TRUE;    // the grid has no use for this timer
}

void CGXGridDropTargetPlugin::OnDestroy()
{
    if (m_pGrid->m_pRegisteredDropTarget != nullptr)
        m_pGrid->m_pRegisteredDropTarget->DetachGrid();
    m_pOwnTarget.reset();
}

// --- what is dragged

BOOL CGXGridDropTargetPlugin::GetDropDataSize(CGXGridCore* pGrid, COleDataObject* pDataObject,
                                              ROWCOL& nRows, ROWCOL& nCols)
{
    nRows = 0;
    nCols = 0;
    CGXOleDataObjectProxy data(pDataObject, FALSE);
    const DWORD flags = pGrid->m_dwDndDropTargetFlags;
    if ((flags & CGXGridDropTarget::kAcceptStyles) != 0) {
        // The style format starts with the block's rows and columns.
        DWORD rows = 0;
        DWORD cols = 0;
        BOOL read = FALSE;
        try {
            read = ReadStyleFormat(pGrid, data, [&](CArchive& ar) {
                ar >> rows >> cols;
                return TRUE;
            });
        } catch (CException* e) {
            // Too short for its sizes: whatever it holds, it is not a block of styles.
            e->Delete();
            read = FALSE;
        }
        if (read) {
            nRows = rows;
            nCols = cols;
            return TRUE;
        }
    }
    std::string text;
    if ((flags & CGXGridDropTarget::kAcceptText) != 0 && ReadText(data, text) &&
        pGrid->CalcBufferDimension(text.c_str(), text.size(), nRows, nCols))
        return TRUE;
    nRows = 0;
    nCols = 0;
    return FALSE;
}

BOOL CGXGridDropTargetPlugin::CanDropData(CGXGridCore* pGrid, COleDataObject* pDataObject)
{
    CGXOleDataObjectProxy data(pDataObject, FALSE);
    const DWORD flags = pGrid->m_dwDndDropTargetFlags;
    return ((flags & CGXGridDropTarget::kAcceptText) != 0 && data.IsDataAvailable(CF_TEXT)) ||
           ((flags & CGXGridDropTarget::kAcceptStyles) != 0 &&
            data.IsDataAvailable(
                static_cast<CLIPFORMAT>(pGrid->m_pAppData->m_uiClipboardFormat)));
}

BOOL CGXGridDropTargetPlugin::PasteStyles(CGXGridCore* pGrid, CGXNoOleDataObjectProxy& data,
                                          ROWCOL nRow, ROWCOL nCol)
{
    try {
        return ReadStyleFormat(pGrid, data, [&](CArchive& ar) {
            return pGrid->PasteStylesFromFile(ar, CGXRange(nRow, nCol), TRUE);
        });
    } catch (CException* e) {
        e->ReportError();
        e->Delete();
        return FALSE;
    }
}

BOOL CGXGridDropTargetPlugin::PasteText(CGXGridCore* pGrid, CGXNoOleDataObjectProxy& data,
                                        ROWCOL nRow, ROWCOL nCol)
{
    std::string text;
    return ReadText(data, text) &&
           pGrid->PasteTextRange(text.c_str(), text.size(), CGXRange(nRow, nCol));
}

BOOL CGXGridDropTargetPlugin::DropData(CGXGridCore* pGrid, COleDataObject* pDataObject,
                                       ROWCOL nRow, ROWCOL nCol)
{
    const CGXGridParam* param = pGrid->GetParam();
    if (param != nullptr && param->m_bLockReadOnly && pGrid->IsReadOnly())
        return FALSE;
    CGXOleDataObjectProxy data(pDataObject, FALSE);
    const DWORD flags = pGrid->m_dwDndDropTargetFlags;
    BOOL pasted = (flags & CGXGridDropTarget::kAcceptStyles) != 0 &&
                  PasteStyles(pGrid, data, nRow, nCol);
    if (!pasted && (flags & CGXGridDropTarget::kAcceptText) != 0)
        pasted = PasteText(pGrid, data, nRow, nCol);
    if (!pasted)
        return FALSE;

    pGrid->SelectRange(nullptr, nRow, nCol, nRow, nCol);
    pGrid->SetCurrentCell(nRow, nCol, kGXCCDefault);
    if (pGrid->m_nDndRowExt > 1 || pGrid->m_nDndColExt > 1) {
        const ROWCOL bottom = LastOfBlock(nRow, pGrid->m_nDndRowExt, pGrid->GetRowCount());
        const ROWCOL right = LastOfBlock(nCol, pGrid->m_nDndColExt, pGrid->GetColCount());
        pGrid->SetSelection(CGXRange(nRow, nCol, bottom, right), TRUE, TRUE);
    }
    return TRUE;
}

// --- the drag

DWORD CGXGridDropTargetPlugin::OnGridDragEnter(CGXGridCore* pGrid, COleDataObject* pDataObject,
                                               DWORD dwKeyState, CPoint point)
{
    if (!pGrid->CanDropData(pDataObject)) {
        // Until the drag leaves, every answer is "scroll": no copy, no move.
        pGrid->m_dwDndPresetEffect = DROPEFFECT_SCROLL;
        return DROPEFFECT_NONE;
    }
    pGrid->m_dwDndPresetEffect = 0;
    CWnd* wnd = pGrid->GridWnd();
    if (pGrid->m_bActiveFrame || !pGrid->m_bIsViewContext) {
        wnd->SetFocus();
    } else if (auto* child = dynamic_cast<CMDIChildWnd*>(wnd->GetParentFrame())) {
        child->MDIActivate();
    }

    ROWCOL rows = 0;
    ROWCOL cols = 0;
    pGrid->GetDropDataSize(pDataObject, rows, cols);
    if (rows == 0 || cols == 0) {
        ForgetBlockSize(pGrid);
        pGrid->m_dwDndPresetEffect = DROPEFFECT_SCROLL;
        return DROPEFFECT_NONE;
    }
    pGrid->m_nDndRowExt = rows;
    pGrid->m_nDndColExt = cols;
    // Every drag waits before it first scrolls, whatever the last one did.
    pGrid->m_nDndLastScrollCode = 0;
    if ((pGrid->m_dwDndDropTargetFlags & CGXGridDropTarget::kScrollTimer) != 0) {
        // Deliberate: without the timer the drag still drops; it only does not scroll.
        (void)wnd->SetTimer(kScrollTimerId, kScrollTimerMs, nullptr);
    }
    const DWORD effect = pGrid->OnGridDragOver(pDataObject, dwKeyState, point);
    pGrid->m_dwDndPresetEffect = 0;
    return effect;
}

DWORD CGXGridDropTargetPlugin::OnGridDragOver(CGXGridCore* pGrid, COleDataObject*,
                                              DWORD dwKeyState, CPoint point)
{
    CRect grid;
    pGrid->GetGridRect(&grid);
    if (!grid.PtInRect(point))
        return DROPEFFECT_NONE;
    if (pGrid->m_dwDndPresetEffect != 0)
        return pGrid->m_dwDndPresetEffect;
    pGrid->DrawDropMarker(point, TRUE, TRUE);
    if (pGrid->m_nDndLastRow == kNoCell)
        return DROPEFFECT_NONE;
    return EffectOfKeys(dwKeyState);
}

void CGXGridDropTargetPlugin::EndDragFeedback(CGXGridCore* pGrid)
{
    if ((pGrid->m_dwDndDropTargetFlags & CGXGridDropTarget::kScrollTimer) != 0) {
        if (CWnd* wnd = pGrid->GridWnd(); wnd != nullptr && wnd->GetSafeHwnd() != nullptr)
            wnd->KillTimer(kScrollTimerId);
    }
    pGrid->DrawDropMarker(CPoint(0, 0), TRUE, FALSE);
}

void CGXGridDropTargetPlugin::OnGridDragLeave(CGXGridCore* pGrid)
{
    EndDragFeedback(pGrid);
    pGrid->m_dwDndPresetEffect = 0;
    ForgetBlockSize(pGrid);
}

DWORD CGXGridDropTargetPlugin::OnGridDrop(CGXGridCore* pGrid, COleDataObject* pDataObject,
                                          DWORD dropEffect, CPoint point)
{
    const BOOL ready = HasBlockSize(pGrid) && pGrid->m_nDndLastRow != kNoCell;
    pGrid->m_dwDndPresetEffect = 0;
    // The drag is over whatever happens: no timer and no marker outlive it.
    EndDragFeedback(pGrid);
    DWORD result = DROPEFFECT_NONE;
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (ready && dropEffect != DROPEFFECT_NONE && GetTargetCell(pGrid, point, row, col)) {
        // The grid's drop operation may ask whether the data is copied or moved.
        pGrid->m_dwDndPresetEffect = dropEffect;
        const BOOL pasted = pGrid->DropData(pDataObject, row, col);
        pGrid->m_dwDndPresetEffect = 0;
        // A move reported for data that never arrived would let the source delete it.
        if (pasted)
            result = dropEffect;
    }
    ForgetBlockSize(pGrid);
    return result;
}

DWORD CGXGridDropTargetPlugin::OnGridDropEx(CGXGridCore* pGrid, COleDataObject*, DWORD, DWORD,
                                            CPoint)
{
    pGrid->m_dwDndPresetEffect = 0;
    return static_cast<DWORD>(-1);
}

DWORD CGXGridDropTargetPlugin::OnGridDragScroll(CGXGridCore* pGrid, DWORD dwKeyState, CPoint)
{
    // Scrolling is the timer's; this only keeps the effect the drag shows.
    if (pGrid->m_dwDndPresetEffect != 0)
        return pGrid->m_dwDndPresetEffect;
    return EffectOfKeys(dwKeyState);
}

// --- the marker

BOOL CGXGridDropTargetPlugin::GetTargetCell(CGXGridCore* pGrid, CPoint point, ROWCOL& nRow,
                                            ROWCOL& nCol)
{
    ROWCOL row = kNoCell;
    ROWCOL col = kNoCell;
    pGrid->HitTest(point, &row, &col);
    if (row == kNoCell || col == kNoCell)
        return FALSE;
    const DWORD flags = pGrid->m_dwDndDropTargetFlags;
    row = std::max(row, (flags & CGXGridDropTarget::kOnHeaderRows) != 0
                            ? ROWCOL{0}
                            : pGrid->GetHeaderRows() + 1);
    col = std::max(col, (flags & CGXGridDropTarget::kOnHeaderCols) != 0
                            ? ROWCOL{0}
                            : pGrid->GetHeaderCols() + 1);
    if ((flags & CGXGridDropTarget::kFitRows) != 0 &&
        !FitTarget(row, pGrid->m_nDndRowExt, pGrid->GetRowCount()))
        return FALSE;
    if ((flags & CGXGridDropTarget::kFitCols) != 0 &&
        !FitTarget(col, pGrid->m_nDndColExt, pGrid->GetColCount()))
        return FALSE;
    nRow = row;
    nCol = col;
    return TRUE;
}

void CGXGridDropTargetPlugin::DrawDropMarker(CGXGridCore* pGrid, CPoint point, BOOL bErase,
                                             BOOL bDraw)
{
    if (!HasBlockSize(pGrid))
        return;
    const BOOL shown = pGrid->m_nDndLastRow != kNoCell;
    if (bErase && !bDraw && !shown)
        return;
    ROWCOL row = kNoCell;
    ROWCOL col = kNoCell;
    if (bDraw && !GetTargetCell(pGrid, point, row, col))
        bDraw = FALSE;
    const BOOL same = shown && row == pGrid->m_nDndLastRow && col == pGrid->m_nDndLastCol;
    const BOOL erase = bErase && shown && !(bDraw && same);
    const BOOL draw = bDraw && !same;
    if (!erase && !draw)
        return;

    CWnd* wnd = pGrid->GridWnd();
    if (wnd == nullptr || wnd->GetSafeHwnd() == nullptr)
        return;
    CClientDC dc(wnd);
    pGrid->PrepareDC(&dc);
    CRect grid;
    pGrid->GetGridRect(&grid);
    dc.IntersectClipRect(&grid);
    // Focus rectangles invert: drawing the same pair again takes them away.
    auto invert = [&dc](const CRect& rect) {
        dc.DrawFocusRect(&rect);
        CRect inner = rect;
        inner.DeflateRect(1, 1);
        dc.DrawFocusRect(&inner);
    };

    if (erase) {
        invert(pGrid->m_rectDndMarker);
        pGrid->m_rectDndMarker.SetRectEmpty();
        pGrid->m_nDndLastRow = kNoCell;
        pGrid->m_nDndLastCol = kNoCell;
    }
    if (draw) {
        const ROWCOL bottom = LastOfBlock(row, pGrid->m_nDndRowExt, pGrid->GetRowCount() + 1);
        const ROWCOL right = LastOfBlock(col, pGrid->m_nDndColExt, pGrid->GetColCount() + 1);
        CRect rect = pGrid->CalcRectFromRange(row, col, bottom, right);
        // Keep the marker off the grid line that belongs to the cell beside it.
        const CGXGridParam* param = pGrid->GetParam();
        const CGXProperties* properties = pGrid->GetParamProperties();
        const BOOL linesAfter = param != nullptr && param->m_nGridLineStyle != 0;
        if (properties != nullptr && properties->GetDisplayVertLines()) {
            if (linesAfter)
                --rect.right;
            else
                ++rect.left;
        }
        if (properties != nullptr && properties->GetDisplayHorzLines()) {
            if (linesAfter)
                --rect.bottom;
            else
                ++rect.top;
        }
        invert(rect);
        pGrid->m_rectDndMarker = rect;
        pGrid->m_nDndLastRow = row;
        pGrid->m_nDndLastCol = col;
    }
}

// --- drag scrolling

BOOL CGXGridDropTargetPlugin::DropTargetOp10(CGXGridCore* pGrid, CPoint ptScreen)
{
    CWnd* wnd = pGrid->GridWnd();
    if (wnd == nullptr || wnd->GetSafeHwnd() == nullptr)
        return FALSE;
    CPoint point = ptScreen;
    wnd->ScreenToClient(&point);
    CRect grid;
    pGrid->GetGridRect(&grid);
    CRect inner = grid;
    inner.DeflateRect(pGrid->m_nDndScrollInset, pGrid->m_nDndScrollInset);
    const BOOL inside = grid.PtInRect(point);

    UINT code = 0;
    if ((inside && !inner.PtInRect(point)) ||
        (!inside && (pGrid->m_dwDndDropTargetFlags & CGXGridDropTarget::kScrollOutside) != 0)) {
        if (point.x < inner.left)
            code |= kScrollLeft;
        else if (point.x >= inner.right)
            code |= kScrollRight;
        if (point.y < inner.top)
            code |= kScrollUp;
        else if (point.y >= inner.bottom)
            code |= kScrollDown;
    }

    // Outside the grid the pointer's distance speeds the scrolling up, a line of text a step.
    ROWCOL stepX = 1;
    ROWCOL stepY = 1;
    if (!inside) {
        const int unit = std::max(pGrid->GetFontHeight(), 0) + 1;
        const int dx = point.x < inner.left    ? inner.left - point.x
                       : point.x >= inner.right ? point.x - inner.right
                                                : 0;
        const int dy = point.y < inner.top      ? inner.top - point.y
                       : point.y >= inner.bottom ? point.y - inner.bottom
                                                 : 0;
        stepX = static_cast<ROWCOL>(std::max(1, dx / unit * pGrid->m_nDndHorzFactor));
        stepY = static_cast<ROWCOL>(std::max(1, dy / unit * pGrid->m_nDndVertFactor));
    }

    if (code != 0) {
        const DWORD now = GetTickCount();
        if (code != pGrid->m_nDndLastScrollCode || inside != pGrid->m_bDndLastInside) {
            // A pointer passing through the band on its way elsewhere must not scroll: wait.
            pGrid->m_dwDndLastScrollTick = now;
            pGrid->m_nDndScrollWait =
                inside ? pGrid->m_nDndScrollDelay : pGrid->m_nDndOutsideDelay;
        }
        if (now - pGrid->m_dwDndLastScrollTick > pGrid->m_nDndScrollWait) {
            pGrid->m_dwDndLastScrollTick = now;
            pGrid->m_nDndScrollWait = pGrid->m_nDndScrollInterval;
            // The marker goes first: scrolling moves the window's pixels, marker and all, and
            // it could not be inverted away where it was drawn any more.
            pGrid->DrawDropMarker(point, TRUE, FALSE);
            if ((code & (kScrollLeft | kScrollRight)) != 0) {
                pGrid->Scroll((code & kScrollLeft) != 0 ? kGXLeft : kGXRight, stepX);
                wnd->UpdateWindow();
            }
            if ((code & (kScrollUp | kScrollDown)) != 0) {
                pGrid->Scroll((code & kScrollUp) != 0 ? kGXUp : kGXDown, stepY);
                wnd->UpdateWindow();
            }
            pGrid->DrawDropMarker(point, FALSE, TRUE);
        }
    }
    pGrid->m_nDndLastScrollCode = code;
    pGrid->m_bDndLastInside = inside;
    return code != 0;
}

BOOL CGXGridDropTargetPlugin::DropTargetOp11(CGXGridCore* pGrid, CPoint ptScreen)
{
    CWnd* wnd = pGrid->GridWnd();
    if (wnd == nullptr || wnd->GetSafeHwnd() == nullptr)
        return TRUE;
    CRect window;
    wnd->GetWindowRect(&window);
    return !window.PtInRect(ptScreen);
}
