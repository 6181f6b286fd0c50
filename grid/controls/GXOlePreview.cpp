/*
 * Runs a cell whose content is an object's bytes, not text. GetViewer finds the viewer for the
 * cell's key, and the button, Delete, Cut and Paste make it m_pActiveViewer, the object in hand;
 * while that is set, Delete and the clipboard commands are refused. A change is held by the viewer
 * until Store, if m_bModified is set, writes the viewer's variant into the cell's attribute.
 * OnLeftCell closes the viewer and lets go of it. Changing commands ask OnStartEditing first and
 * undo SetActive(TRUE) when their work fails.
 */
#include "grid/controls/GXOlePreview.h"

#include "grid/controls/GXGenericViewerImpl.h"
#include "grid/controls/GXHotSpotButton.h"
#include "grid/controls/GXViewerManager.h"
#include "grid/engine/GXAbstractUserAttribute.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXKeyState.h"
#include "grid/engine/GXOleVarUserAttribute.h"
#include "grid/engine/GXStyle.h"
#include "platform/core/ComCalls.h"
#include "platform/core/FormatMessage.h"
#include "platform/ui/framework/Wnd.h"
#include "platform/ui/window/Clipboard.h"
#include "platform/ui/window/UiServices.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"

const GXControlClass CGXOlePreview::classCGXOlePreview = {"CGXOlePreview",
                                                          &CGXStatic::classCGXStatic};

namespace {

// The object cell works on a record-browsing grid only (grid/features, above this library),
// known by class name.
BOOL IsBrowserGrid(CGXGridCore* pGrid)
{
    CRuntimeClass* browser = CRuntimeClass::FromName("CGXBrowserGrid");
    CWnd* wnd = pGrid != nullptr ? pGrid->GridWnd() : nullptr;
    return browser != nullptr && wnd != nullptr && wnd->IsKindOf(browser);
}

} // namespace

CGXOlePreview::CGXOlePreview(CGXGridCore* pGrid, void* pViewerData)
    : CGXStatic(pGrid), m_pViewerManager(new CGXViewerManager(pViewerData)),
      m_pButton(new CGXHotSpotButton(this))
{
    AddChild(m_pButton);
}

CGXOlePreview::~CGXOlePreview()
{
    delete m_pViewerManager;
}

void CGXOlePreview::Init(ROWCOL nRow, ROWCOL nCol)
{
    CGXStatic::Init(nRow, nCol);
    if (CWnd* grid = GridWnd(); grid != nullptr && grid->GetSafeHwnd() != nullptr) {
        const CRect button = m_pButton->GetRect();
        grid->InvalidateRect(&button, TRUE);
    }
    Refresh();
}

CRect CGXOlePreview::GetCellRect(ROWCOL nRow, ROWCOL nCol, LPCRECT rectItem,
                                 const CGXStyle* pStyle)
{
    CRect rect = CGXStatic::GetCellRect(nRow, nCol, rectItem, pStyle);
    // The text stops short of the button: a cell 100 wide leaves 87 for it. AddBorders adds the
    // same 13 to a size measured from the text, so the button has its room there too.
    rect.right -= kButtonRoom;
    return rect;
}

CSize CGXOlePreview::AddBorders(CSize size, const CGXStyle& style)
{
    return CGXStatic::AddBorders(CSize(size.cx + kButtonRoom, size.cy), style);
}

BOOL CGXOlePreview::CanFloatCell(ROWCOL, ROWCOL, const CGXStyle&, BOOL)
{
    return FALSE;
}

void CGXOlePreview::SetCurrentText(const CString&) {}

BOOL CGXOlePreview::SetControlText(ROWCOL, ROWCOL, const CString&, UINT, const CGXStyle*)
{
    return FALSE;
}

void CGXOlePreview::OnInitChildren(ROWCOL, ROWCOL, const CRect& rect)
{
    // 13 by 13 at the top right, clipped to small cells and moved down 1 where the height allows:
    // in a rect from 0,0 to 100,20 it is 86,0 to 99,13, then 86,1 to 99,14. At a height of 14 or
    // less it stays at the top.
    CRect button(rect.right - 14, rect.top, rect.right - 1, rect.top + 13);
    button.IntersectRect(&button, &rect);
    if (button.Height() < rect.Height() - 1)
        button.OffsetRect(0, 1);
    m_pButton->SetRect(button);
}

BOOL CGXOlePreview::HasObjectData()
{
    const CGXStyle* style = IsInit() ? LoadStyle() : nullptr;
    if (style == nullptr || !style->HasUserAttribute(kObjectAttribute))
        return FALSE;
    const auto* attribute =
        dynamic_cast<const CGXOleVarUserAttribute*>(&style->GetUserAttribute(kObjectAttribute));
    // Just a byte array counts as an object; an attribute of another class, or a variant of
    // another type, reads as an empty cell.
    return attribute != nullptr && attribute->GetVariant() != nullptr &&
           attribute->GetVariant()->vt == (VT_ARRAY | VT_UI1);
}

CGXOleViewer* CGXOlePreview::GetViewer()
{
    const CGXStyle* style = IsInit() ? LoadStyle() : nullptr;
    if (style == nullptr || !IsBrowserGrid(m_pGrid))
        return nullptr;
    // A cell with no key, or an empty one, asks for -1, which becomes 4294967295 as a DWORD, so
    // such cells share one key. The text "17" asks for viewer 17.
    LONG key = -1;
    if (style->HasUserAttribute(kViewerKeyAttribute)) {
        const CString text = style->GetUserAttribute(kViewerKeyAttribute).GetValue();
        if (!text.IsEmpty())
            key = GXAtoLong(text);
    }
    CGXOleViewer* viewer = m_pViewerManager->GetViewer(static_cast<DWORD>(key));
    // The grid gets the address of the local pointer and can overwrite it, so the result can
    // differ from the manager's; callers must test it for NULL.
    m_pGrid->BrowserHook(m_nRow, m_nCol, key, &viewer);
    return viewer;
}

// Opens a bracket that EndActivation must close: the lock set here is lifted there, and the
// returned window is the one to get the focus back.
HWND CGXOlePreview::BeginActivation()
{
    m_pGrid->m_bLockActivateGrid = TRUE;
    HWND focus = ::GetFocus();
    if (focus != nullptr) {
        // Keys typed meanwhile must not reach the object's window.
        MSG msg;
        while (::PeekMessage(&msg, focus, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
        }
    }
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (m_pGrid->GetCurrentCell(row, col))
        m_pGrid->MakeCellVisible(row, col);
    return focus;
}

void CGXOlePreview::EndActivation(HWND hwndFocus)
{
    if (hwndFocus != nullptr && ::IsWindow(hwndFocus))
        ::SetFocus(hwndFocus);
    m_pGrid->m_bLockActivateGrid = FALSE;
}

void CGXOlePreview::SetPopupFlag()
{
    // There is one saved slot: a second call before RestorePopupFlag would save TRUE over the
    // earlier state.
    m_bSavedPopupFlag = IsGridPopupActive();
    GXSetGridPopupActive(TRUE);
}

void CGXOlePreview::RestorePopupFlag()
{
    GXSetGridPopupActive(m_bSavedPopupFlag);
    m_bSavedPopupFlag = FALSE;
}

BOOL CGXOlePreview::ShowBusyObject()
{
    const int answer = AfxMessageBox(kBusyMessage);
    if (m_pActiveViewer != nullptr)
        return m_pActiveViewer->Activate();
    return answer;
}

void CGXOlePreview::OnClickedButton(CGXChild* pChild)
{
    CGXStatic::OnClickedButton(pChild);
    if (!OnStartEditing())
        return;
    if (m_pActiveViewer != nullptr && m_pActiveViewer->GetOleObject() != nullptr) {
        m_pActiveViewer->Activate();
        return;
    }
    const CGXStyle* style = LoadStyle();
    CGXOleViewer* viewer = GetViewer();
    if (style == nullptr || viewer == nullptr)
        return;
    const HWND focus = BeginActivation();
    SetActive(TRUE);
    SetPopupFlag();
    const BOOL opened = viewer->Open(*style, m_pGrid, this, TRUE);
    // Runs whether or not Open succeeded, so the grid's lock does not stay on after a failure.
    EndActivation(focus);
    if (opened) {
        m_pActiveViewer = viewer;
        return;
    }
    // Nothing was opened: nothing is in hand, and no pop-up is up.
    SetActive(FALSE);
    RestorePopupFlag();
}

void CGXOlePreview::CloseActiveViewer()
{
    if (m_pActiveViewer == nullptr)
        return;
    // Close comes first because the base viewer drops its owner there: a NotifyModified during
    // ClearData then has nobody to reach and cannot mark the cell as changed.
    m_pActiveViewer->Close();
    m_pActiveViewer->ClearData();
}

BOOL CGXOlePreview::OnLeftCell(ROWCOL nNewRow, ROWCOL nNewCol)
{
    // Bytes not yet stored are lost here, as ClearData drops them and Store reads them through
    // m_pActiveViewer; storing has to come before.
    CloseActiveViewer();
    m_pActiveViewer = nullptr;
    return CGXStatic::OnLeftCell(nNewRow, nNewCol);
}

BOOL CGXOlePreview::OnCancelEditing()
{
    CloseActiveViewer();
    return CGXStatic::OnCancelEditing();
}

BOOL CGXOlePreview::Store()
{
    CGXStyle* style = IsInit() ? LoadStyle() : nullptr;
    if (style == nullptr || !m_bModified)
        return TRUE;
    SetActive(FALSE);
    // Stored from a copy: storing frees the control's own style.
    CGXStyle stored(*style);
    if (m_pActiveViewer != nullptr)
        stored.SetUserAttribute(kObjectAttribute,
                                CGXOleVarUserAttribute(*m_pActiveViewer->GetVariant()));
    return m_pGrid->SetStyleRange(CGXRange(m_nRow, m_nCol), &stored, CGXStyle::mergeOverride);
}

BOOL CGXOlePreview::OnKeyDown(UINT nChar, UINT nRepCnt, UINT flags)
{
    if (nChar != VK_DELETE || KeyDown(VK_CONTROL))
        return CGXStatic::OnKeyDown(nChar, nRepCnt, flags);
    if (m_pActiveViewer != nullptr) {
        ShowBusyObject();
        return FALSE;
    }
    CGXOleViewer* viewer = GetViewer();
    if (viewer == nullptr || !OnStartEditing())
        return FALSE;
    SetActive(TRUE);
    viewer->ClearData();
    // Set before SaveCurrentCell, since Store takes the emptied variant from m_pActiveViewer and
    // does nothing unless m_bModified is set.
    m_pActiveViewer = viewer;
    m_bModified = TRUE;
    m_pGrid->SaveCurrentCell();
    return TRUE;
}

HRESULT CGXOlePreview::SetClipboardObject(IDataObject* pDataObject)
{
    FORMATETC format{static_cast<WORD>(CGXGenericViewerImpl::GetClipboardFormat()), nullptr,
                     DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    // The block is fetched before the clipboard is opened, so a refused request leaves the user's
    // clipboard as it was.
    HRESULT hr = pDataObject->GetData(&format, &medium);
    if (FAILED(hr))
        return hr;
    CWnd* grid = GridWnd();
    if (!OpenClipboard(grid != nullptr ? grid->GetSafeHwnd() : nullptr)) {
        ReleaseStgMedium(&medium);
        return CLIPBRD_E_CANT_OPEN;
    }
    EmptyClipboard();
    // Once SetClipboardData succeeds the system owns the block, so it is released here on failure
    // only.
    if (SetClipboardData(format.cfFormat, medium.hGlobal) == nullptr) {
        hr = E_FAIL;
        ReleaseStgMedium(&medium);
    }
    CloseClipboard();
    return hr;
}

BOOL CGXOlePreview::Copy()
{
    if (m_pActiveViewer != nullptr) {
        ShowBusyObject();
        return FALSE;
    }
    const CGXStyle* style = IsInit() ? LoadStyle() : nullptr;
    CGXOleViewer* viewer = GetViewer();
    if (style == nullptr || viewer == nullptr)
        return FALSE;
    IDataObject* data = viewer->GetClipboardData(*style, m_pGrid, this);
    if (data == nullptr) {
        AfxMessageBox(kCopyFailedMessage);
        return FALSE;
    }
    const HRESULT hr = SetClipboardObject(data);
    data->Release();
    if (FAILED(hr)) {
        GXShowSystemText(hr);
        AfxMessageBox(kCopyFailedMessage);
        return FALSE;
    }
    // The viewer was borrowed for the copy and does not become m_pActiveViewer, so the cell is not
    // left busy.
    viewer->Close();
    viewer->ClearData();
    return TRUE;
}

BOOL CGXOlePreview::Cut()
{
    if (m_pActiveViewer != nullptr) {
        ShowBusyObject();
        return FALSE;
    }
    const CGXStyle* style = IsInit() ? LoadStyle() : nullptr;
    CGXOleViewer* viewer = GetViewer();
    if (style == nullptr || viewer == nullptr || !OnStartEditing())
        return FALSE;
    SetActive(TRUE);
    IDataObject* data = viewer->CutToDataObject(*style, m_pGrid, this);
    if (data == nullptr) {
        SetActive(FALSE);
        AfxMessageBox(kCutFailedMessage);
        return FALSE;
    }
    const HRESULT hr = SetClipboardObject(data);
    data->Release();
    if (FAILED(hr)) {
        // The cell keeps its object: nothing reached the clipboard.
        viewer->ClearData();
        // With the flag down, Store returns at once and leaves the cell's attribute alone.
        m_bModified = FALSE;
        SetActive(FALSE);
        AfxMessageBox(kCutFailedMessage);
        return FALSE;
    }
    viewer->Close();
    // The viewer stays in hand: Store reads the variant from it, and until OnLeftCell further
    // commands find the cell busy.
    m_pActiveViewer = viewer;
    return TRUE;
}

BOOL CGXOlePreview::Paste()
{
    if (m_pActiveViewer != nullptr) {
        ShowBusyObject();
        return FALSE;
    }
    CGXOleViewer* viewer = GetViewer();
    if (viewer == nullptr || !OnStartEditing())
        return FALSE;
    SetActive(TRUE);
    if (viewer->PasteFromClipboard(m_pGrid) == nullptr) {
        // The viewer has said why.
        viewer->ClearData();
        SetActive(FALSE);
        return FALSE;
    }
    // The pasted bytes live in the viewer until Store; without this line Store would write back
    // the old attribute.
    m_pActiveViewer = viewer;
    OnModifyCell();
    m_bModified = TRUE;
    return TRUE;
}

BOOL CGXOlePreview::CanPaste()
{
    if (m_pActiveViewer != nullptr)
        return FALSE;
    CGXOleViewer* viewer = GetViewer();
    return viewer != nullptr && viewer->CanPasteFromClipboard();
}

BOOL CGXOlePreview::CanCopy()
{
    if (m_pActiveViewer != nullptr)
        return FALSE;
    CGXOleViewer* viewer = GetViewer();
    if (viewer != nullptr && viewer->CanCopy())
        return TRUE;
    // The viewer has no bytes of its own to copy, so what counts is the cell's stored attribute,
    // which Copy hands to it in the style.
    return HasObjectData();
}

BOOL CGXOlePreview::CanCut()
{
    if (m_pActiveViewer != nullptr)
        return FALSE;
    CGXOleViewer* viewer = GetViewer();
    if (viewer != nullptr && viewer->CanCut())
        return TRUE;
    return HasObjectData();
}
