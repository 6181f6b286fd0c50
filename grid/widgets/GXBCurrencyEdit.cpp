/*
 * Implements a single-line currency edit as a window class of its own that stands in for a Windows
 * edit control. The window side here handles painting, clipboard, focus, mouse and the
 * edit-control messages, while text, caret, selection, value and undo state live in m_engine. The
 * engine reaches the window through m_host, and it passes its editing steps back through the
 * edit's own methods before the base engine carries them out. Most of the engine's settings can be
 * used before a window exists; Create and ReplaceDlgItem then format the current amount and
 * refresh the shown text.
 */
#include "grid/widgets/GXBCurrencyEdit.h"

#include "grid/engine/GXAppData.h"
#include "grid/engine/GXKeyState.h"
#include "grid/engine/GXSysColors.h"
#include "grid/widgets/GXBPopupCalculator.h"
#include "platform/core/Exception.h"
#include "platform/core/GlobalMemory.h"
#include "platform/ui/framework/Bitmap.h"
#include "platform/ui/framework/Brush.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/Font.h"
#include "platform/ui/framework/Menu.h"
#include "platform/ui/framework/MessageMap.h"
#include "platform/ui/framework/Pen.h"
#include "platform/ui/window/Clipboard.h"
#include "platform/ui/window/FrameworkIds.h"
#include "platform/ui/window/InstanceHandle.h"
#include "platform/win32/SysColors.h"

#include <algorithm>
#include <cstring>
#include <utility>

// The window class is backed by DefWindowProc, not by the system edit control, so selection, undo,
// margins, font and clipboard messages have no built-in behaviour. A caller that treats this
// window as an edit control depends on the entries in this map.
IMPLEMENT_DYNAMIC(CGXBCurrencyEdit, CGXBDropEdit)

BEGIN_MESSAGE_MAP(CGXBCurrencyEdit, CGXBDropEdit)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(WM_SETTEXT, OnSetText)
    ON_MESSAGE(WM_SETFONT, OnSetFont)
    ON_MESSAGE(WM_GETFONT, OnGetFont)
    ON_WM_GETDLGCODE()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_KEYDOWN()
    ON_WM_CHAR()
    ON_WM_SYSKEYDOWN()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONUP()
    ON_MESSAGE(EM_GETSEL, OnGetSel)
    ON_MESSAGE(EM_SETSEL, OnSetSel)
    ON_MESSAGE(EM_SETREADONLY, OnSetReadOnly)
    ON_MESSAGE(EM_SETMARGINS, OnSetMargins)
    ON_MESSAGE(EM_CANUNDO, OnCanUndo)
    ON_MESSAGE(EM_EMPTYUNDOBUFFER, OnEmptyUndoBuffer)
    ON_MESSAGE(EM_UNDO, OnUndoMessage)
    ON_MESSAGE(WM_UNDO, OnUndoMessage)
    ON_MESSAGE(WM_COPY, OnCopyMessage)
    ON_MESSAGE(WM_CUT, OnCutMessage)
    ON_MESSAGE(WM_PASTE, OnPasteMessage)
    ON_COMMAND(ID_EDIT_UNDO, OnEditUndo)
    ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
    ON_COMMAND(ID_EDIT_CUT, OnEditCut)
    ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
    ON_COMMAND(ID_EDIT_CLEAR, OnEditClear)
    ON_COMMAND(ID_EDIT_SELECT_ALL, OnEditSelectAll)
END_MESSAGE_MAP()

namespace {

// CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to arrive at all. The two redraw styles repaint the
// whole client area on a size change, because centred and right-aligned text moves with the width.
constexpr UINT kClassStyle = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
// What an edit control's style may carry that a single-line amount cannot use: multi-line,
// upper and lower case, password, vertical auto-scroll, want-return.
constexpr DWORD kDroppedEditStyles = 0x107C;
// Arrow keys and characters come to the edit. Tab is not asked for, so a dialog keeps using it to
// move the focus.
constexpr UINT kDialogCode = DLGC_WANTARROWS | DLGC_WANTCHARS;
// This value has both margin bits set, so it has to be compared as a whole before the bits are
// tested one by one.
constexpr WPARAM kUseFontInfo = 0xFFFF;
constexpr WPARAM kLeftMargin = 0x0001;
constexpr WPARAM kRightMargin = 0x0002;
// The calculator's style that makes its "=" key report and close.
constexpr DWORD kCalculatorCloseOnEquals = 0x10;

// Selects the edit's font into a DC for the life of the object (the DC's own without one).
class CFontInDC
{
public:
    // Keeps a reference to the DC, so the DC must outlive this object. In the callers the DC is
    // either passed in or declared just before it.
    CFontInDC(CDC& dc, HFONT hFont) : m_dc(dc)
    {
        if (hFont != nullptr)
            m_old = m_dc.SelectObject(CFont::FromHandle(hFont));
    }
    ~CFontInDC()
    {
        if (m_old != nullptr)
            m_dc.SelectObject(m_old);
    }
    // A copy would put the old font back twice.
    CFontInDC(const CFontInDC&) = delete;
    CFontInDC& operator=(const CFontInDC&) = delete;

private:
    CDC& m_dc;
    // Stays null when no font was given or the selection failed, and the destructor then leaves
    // the DC alone.
    CFont* m_old = nullptr;
};

} // namespace

// ---- the host ----

BOOL CGXBCurrencyEdit::CHost::HasWindow()
{
    return m_edit.m_hWnd != nullptr ? TRUE : FALSE;
}

BOOL CGXBCurrencyEdit::CHost::HasFocus()
{
    // The null test comes first because ::GetFocus returns null when no window of this thread has
    // the focus, and an edit without a window would then compare equal and seem focused.
    return m_edit.m_hWnd != nullptr && ::GetFocus() == m_edit.m_hWnd ? TRUE : FALSE;
}

int CGXBCurrencyEdit::CHost::GetTextWidth(const CString& text)
{
    return m_edit.MeasureText(text, nullptr).cx;
}

int CGXBCurrencyEdit::CHost::GetFontHeight()
{
    int height = 0;
    // The empty text gives a zero extent, but the height is still measured and comes back through
    // the pointer.
    m_edit.MeasureText(CString(), &height);
    return height;
}

CRect CGXBCurrencyEdit::CHost::GetClientRect()
{
    CRect rect;
    if (m_edit.m_hWnd != nullptr)
        m_edit.CWnd::GetClientRect(&rect);
    return rect;
}

int CGXBCurrencyEdit::CHost::GetAlignment()
{
    return m_edit.GetAlignment();
}

BOOL CGXBCurrencyEdit::CHost::IsReadOnly()
{
    return m_edit.IsReadOnly();
}

BOOL CGXBCurrencyEdit::CHost::IsKeyDown(int nVirtKey)
{
    return KeyDown(nVirtKey);
}

BOOL CGXBCurrencyEdit::CHost::HasDropButton()
{
    return m_edit.GetButtonBitmap() != nullptr ? TRUE : FALSE;
}

void CGXBCurrencyEdit::CHost::InvalidateClient(BOOL bErase)
{
    if (m_edit.m_hWnd != nullptr)
        m_edit.InvalidateRect(nullptr, bErase);
}

void CGXBCurrencyEdit::CHost::NotifyParent(UINT nCode)
{
    m_edit.NotifyParent(nCode);
}

void CGXBCurrencyEdit::CHost::StoreWindowText(const CString& text)
{
    // Goes straight to the default procedure, which stores the window text. Sending WM_SETTEXT
    // instead would run OnSetText and enter the engine's SetWindowText again.
    if (m_edit.m_hWnd != nullptr)
        m_edit.DefWindowProc(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.GetString()));
}

void CGXBCurrencyEdit::CHost::CreateSystemCaret(int nWidth, int nHeight)
{
    m_edit.CreateSolidCaret(nWidth, nHeight);
}

void CGXBCurrencyEdit::CHost::ShowSystemCaret()
{
    m_edit.ShowCaret();
}

void CGXBCurrencyEdit::CHost::DestroySystemCaret()
{
    ::DestroyCaret();
}

void CGXBCurrencyEdit::CHost::SetSystemCaretPos(CPoint point)
{
    CWnd::SetCaretPos(point);
}

void CGXBCurrencyEdit::CHost::PostToSelf(UINT message)
{
    // Posted, not sent, so the message is handled only after the engine has finished the current
    // one.
    if (m_edit.m_hWnd != nullptr)
        m_edit.PostMessage(message);
}

void CGXBCurrencyEdit::CHost::ShowCalculator()
{
    m_edit.ShowCalculator();
}

// ---- the engine ----

CGXBCurrencyEdit::CEngine::CEngine(CGXBCurrencyEdit& edit, CGXBCurrencyFormat* pFormat)
    : CGXBCurrencyEditEngine(edit.m_host, pFormat != nullptr ? pFormat : new CGXBCurrencyFormat(TRUE)),
      m_edit(edit)
{
}

// This and the following overrides hand the engine's editing steps to the edit's method of the
// same name, which calls the base engine's version. A key press and a direct call on the edit thus
// take the same path.
void CGXBCurrencyEdit::CEngine::DoInsertText(LPCSTR pszText)
{
    m_edit.DoInsertText(pszText);
}

void CGXBCurrencyEdit::CEngine::DoBackspace()
{
    m_edit.DoBackspace();
}

void CGXBCurrencyEdit::CEngine::DoDelete()
{
    m_edit.DoDelete();
}

void CGXBCurrencyEdit::CEngine::ToggleSign()
{
    m_edit.ToggleSign();
}

void CGXBCurrencyEdit::CEngine::ToggleInsertMode()
{
    m_edit.ToggleInsertMode();
}

BOOL CGXBCurrencyEdit::CEngine::FilterPasteText(CString& strText) const
{
    return m_edit.FilterPasteText(strText);
}

void CGXBCurrencyEdit::CEngine::SaveUndoState(LPCSTR pszText, int nCaret)
{
    m_edit.SaveUndoState(pszText, nCaret);
}

// ---- the edit ----

void CGXBCurrencyEdit::RegisterWindowClass()
{
    const HINSTANCE instance = AfxGetInstanceHandle();
    // An existing registration ends the call, so Create and ReplaceDlgItem can both call this each
    // time.
    WNDCLASS existing{};
    if (GetClassInfo(instance, kClassName, &existing))
        return;
    WNDCLASS wc{};
    // The background brush stays null, since Draw fills the background itself. The framework's
    // creation hook puts the message map in front of DefWindowProc.
    wc.style = kClassStyle;
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hInstance = instance;
    wc.hCursor = ::LoadCursor(nullptr, IDC_IBEAM);
    wc.lpszClassName = kClassName;
    if (::RegisterClass(&wc) == 0)
        AfxThrowResourceException();
}

// The engine's constructor receives m_host, and C++ builds members in declaration order whatever
// this list says, so keep m_host declared ahead of m_engine. A null format makes the engine
// allocate a default one.
CGXBCurrencyEdit::CGXBCurrencyEdit() : m_host(*this), m_engine(*this, nullptr) {}

CGXBCurrencyEdit::CGXBCurrencyEdit(Format* pFormat) : m_host(*this), m_engine(*this, pFormat) {}

CGXBCurrencyEdit::~CGXBCurrencyEdit()
{
    // The window's last messages still reach this object's handlers.
    if (m_hWnd != nullptr)
        DestroyWindow();
}

BOOL CGXBCurrencyEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    RegisterWindowClass();
    GXGetSysColors()->UpdateSysColors();
    CString text;
    m_engine.Format().FormatValue(m_engine.GetAmount(), text, m_engine.IsNegative());
    if (!CWnd::CreateEx(0, kClassName, text, dwStyle, rect, pParentWnd, nID))
        return FALSE;
    // A value or format set before the window existed is shown now.
    m_engine.RefreshText();
    // With a button bitmap set, SWP_FRAMECHANGED makes Windows work out the window's frame again.
    // The other flags leave position, size, order and activation as they are.
    if (GetButtonBitmap() != nullptr)
        SetWindowPos(nullptr, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return TRUE;
}

// Puts this edit in the place of an existing plain edit item, taking over its id, position,
// styles, font and place in the tab order. It returns FALSE and leaves the item untouched when the
// parent or item is absent or the item's class is not "edit"; the comparison ignores case.
BOOL CGXBCurrencyEdit::ReplaceDlgItem(CWnd* pParent, UINT nID)
{
    if (pParent == nullptr || pParent->m_hWnd == nullptr)
        return FALSE;
    const HWND item = ::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID));
    if (item == nullptr)
        return FALSE;
    // A class name too long for the buffer is cut off, and the cut name is still too long to equal
    // "edit".
    char className[32] = {};
    if (::GetClassName(item, className, static_cast<int>(sizeof(className))) == 0 ||
        CString(className).CompareNoCase("edit") != 0)
        return FALSE;
    RegisterWindowClass();
    GXGetSysColors()->UpdateSysColors();

    // All that is needed from the old item is read before DestroyWindow, because its handle means
    // nothing afterwards. A null font is a valid answer: it is passed on below and leaves the DC's
    // own font in use.
    const HFONT font = reinterpret_cast<HFONT>(::SendMessage(item, WM_GETFONT, 0, 0));
    const HWND before = ::GetWindow(item, GW_HWNDPREV);
    const int id = ::GetDlgCtrlID(item);
    const DWORD style = static_cast<DWORD>(::GetWindowLongPtr(item, GWL_STYLE)) &
                        ~kDroppedEditStyles;
    const DWORD exStyle = static_cast<DWORD>(::GetWindowLongPtr(item, GWL_EXSTYLE));
    CRect rect;
    ::GetWindowRect(item, &rect);
    // GetWindowRect gives screen coordinates, while a child window is created in its parent's
    // client coordinates.
    pParent->ScreenToClient(&rect);
    ::DestroyWindow(item);

    CString text;
    m_engine.Format().FormatValue(m_engine.GetAmount(), text, m_engine.IsNegative());
    if (!CWnd::CreateEx(exStyle, kClassName, text, style, rect, pParent,
                        static_cast<UINT>(id)))
        return FALSE;
    m_engine.RefreshText();
    // Runs OnSetFont, which keeps the handle and, because of the TRUE, repaints with it.
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    // The tab order stays the dialog's: after the window that stood before the old item, or
    // first when it was first.
    ::SetWindowPos(m_hWnd, before != nullptr ? before : HWND_TOP, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE);
    return TRUE;
}

void CGXBCurrencyEdit::GetValue(double* pdValue) const
{
    m_engine.GetValue(pdValue);
}

double CGXBCurrencyEdit::GetValue() const
{
    double value = 0.0;
    m_engine.GetValue(&value);
    return value;
}

void CGXBCurrencyEdit::SetValue(double dMagnitude, BOOL bNegative, BOOL bRedraw)
{
    m_engine.SetValue(dMagnitude, bNegative, bRedraw);
}

void CGXBCurrencyEdit::SetValue(double dValue, BOOL bRedraw)
{
    m_engine.SetValue(dValue, bRedraw);
}

void CGXBCurrencyEdit::SetFormat(const Format& format)
{
    m_engine.SetFormat(format);
}

void CGXBCurrencyEdit::GetFormat(Format& format) const
{
    m_engine.GetFormat(format);
}

void CGXBCurrencyEdit::SetWindowTextDirect(LPCSTR pszText)
{
    m_engine.SetWindowTextDirect(pszText);
}

// Answers 0 for left, 1 for centre and 2 for right, the same numbers SetAlignment takes. Right
// wins if both style bits are set, and without a window the answer is 0.
int CGXBCurrencyEdit::GetAlignment() const
{
    if (m_hWnd == nullptr)
        return 0;
    const DWORD style = GetStyle();
    if ((style & ES_RIGHT) != 0)
        return 2;
    return (style & ES_CENTER) != 0 ? 1 : 0;
}

void CGXBCurrencyEdit::SetAlignment(int nAlignment)
{
    static constexpr DWORD kStyles[] = {ES_LEFT, ES_CENTER, ES_RIGHT};
    if (m_hWnd == nullptr || nAlignment < 0 || nAlignment > 2)
        return;
    // Both bits are removed before the new one is added. ES_LEFT is zero, so left alignment is
    // simply the absence of the other two.
    ModifyStyle(ES_CENTER | ES_RIGHT, kStyles[nAlignment]);
    m_engine.InvalidateIfRedraw(TRUE);
}

BOOL CGXBCurrencyEdit::IsReadOnly() const
{
    return m_hWnd != nullptr && (GetStyle() & ES_READONLY) != 0 ? TRUE : FALSE;
}

void CGXBCurrencyEdit::SetReadOnly(BOOL bReadOnly)
{
    // Any non-zero argument is reduced to TRUE before the comparison, so a value such as 2 counts
    // as read-only and an unchanged state causes no repaint.
    if (m_hWnd == nullptr || (bReadOnly ? TRUE : FALSE) == IsReadOnly())
        return;
    if (bReadOnly)
        ModifyStyle(0, ES_READONLY);
    else
        ModifyStyle(ES_READONLY, 0);
    m_engine.InvalidateIfRedraw(TRUE);
}

void CGXBCurrencyEdit::SetMargins(int nLeft, int nRight)
{
    m_engine.SetMargins(nLeft, nRight);
}

int CGXBCurrencyEdit::SetRedraw(BOOL bRedraw, int /*nIgnored*/)
{
    m_engine.SetRedraw(bRedraw ? TRUE : FALSE);
    return 0;
}

BOOL CGXBCurrencyEdit::IsNegative() const
{
    return m_engine.IsNegative();
}

BOOL CGXBCurrencyEdit::IsOverwriteMode() const
{
    return m_engine.IsOverwriteMode();
}

BOOL CGXBCurrencyEdit::IsMouseSelecting() const
{
    return m_engine.IsMouseSelecting();
}

BOOL CGXBCurrencyEdit::CanUndo() const
{
    return m_engine.CanUndo();
}

void CGXBCurrencyEdit::NotifyParent(UINT nCode)
{
    if (m_hWnd == nullptr)
        return;
    CWnd* parent = GetParent();
    if (parent == nullptr)
        return;
    // Sent in the form a standard edit uses: the control id in the low word, the notification code
    // in the high word, and the window handle in lParam. The parent's handler has run by the time
    // this call returns.
    parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), nCode),
                        reinterpret_cast<LPARAM>(m_hWnd));
}

int CGXBCurrencyEdit::GetCaret() const
{
    return m_engine.GetCaret();
}

void CGXBCurrencyEdit::GetSel(int& nStart, int& nEnd) const
{
    m_engine.GetSel(nStart, nEnd);
}

BOOL CGXBCurrencyEdit::SetSel(int nStart, int nEnd)
{
    return m_engine.SetSel(nStart, nEnd);
}

BOOL CGXBCurrencyEdit::HasSelection() const
{
    return m_engine.HasSelection();
}

const CString& CGXBCurrencyEdit::GetText() const
{
    return m_engine.GetText();
}

void CGXBCurrencyEdit::OnButtonClicked()
{
    ShowCalculator();
}

// Opens the calculator below this edit's window rectangle and gives it the current value. The
// popup-active flag is raised only while the window is being created, and both ways out put back
// the state found on entry, so a flag that was already set stays set.
BOOL CGXBCurrencyEdit::ShowCalculator()
{
    // The frame must not deactivate its look while the drop-down has the focus.
    const int wasActive = IsGridPopupActive();
    GXSetGridPopupActive(TRUE);
    CRect rect;
    GetWindowRect(&rect);
    auto* calculator = new CGXBPopupCalculator;
    // Once it has a window the calculator deletes itself, so the pointer must not be kept or
    // deleted after a successful CreatePopup.
    calculator->m_bAutoDelete = TRUE;
    calculator->SetValue(m_engine.GetAmount());
    if (!calculator->CreatePopup(WS_POPUP | WS_VISIBLE | kCalculatorCloseOnEquals, rect, this)) {
        // Without a window nothing deletes it itself.
        delete calculator;
        GXSetGridPopupActive(wasActive);
        return FALSE;
    }
    calculator->SetOwner(this);
    // The signed value replaces the amount set before creation.
    calculator->SetValue(GetValue());
    GXSetGridPopupActive(wasActive);
    return TRUE;
}

// The explicit base-class name is essential here and in the editing methods below. A plain
// m_engine.FilterPasteText would pick the CEngine override, which calls this method again, and the
// two would recurse without end.
BOOL CGXBCurrencyEdit::FilterPasteText(CString& strText)
{
    return m_engine.CGXBCurrencyEditEngine::FilterPasteText(strText);
}

// Builds the menu for the state at this moment, and returns null if the menu cannot be created.
// The caller owns the result and hands it to DestroyContextMenu. For a read-only edit with
// selected text, only Copy and Select All are enabled.
CMenu* CGXBCurrencyEdit::CreateContextMenu()
{
    auto* menu = new CMenu;
    if (!menu->CreatePopupMenu()) {
        delete menu;
        return nullptr;
    }
    const BOOL readOnly = IsReadOnly();
    const BOOL empty = m_engine.GetText().IsEmpty();
    const BOOL selection = HasSelection();
    CString clipboard;
    double value = 0.0;
    BOOL negative = FALSE;
    // Paste is offered only if the clipboard holds text that the format can parse as a value; the
    // parsed value itself is not used.
    const BOOL pastable = ReadClipboardText(clipboard) &&
                          m_engine.Format().ParseValue(clipboard, &value, &negative);
    const auto state = [](BOOL grayed) { return MF_STRING | (grayed ? MF_GRAYED : 0u); };
    menu->AppendMenu(state(!CanUndo() || readOnly), ID_EDIT_UNDO, "&Undo\tCtrl+Z");
    menu->AppendMenu(MF_SEPARATOR);
    menu->AppendMenu(state(empty || !selection || readOnly), ID_EDIT_CUT, "Cu&t\tCtrl+X");
    menu->AppendMenu(state(empty || !selection), ID_EDIT_COPY, "&Copy\tCtrl+C");
    menu->AppendMenu(state(!pastable || readOnly), ID_EDIT_PASTE, "&Paste\tCtrl+V");
    menu->AppendMenu(state(empty || !selection || readOnly), ID_EDIT_CLEAR, "&Delete\tDelete");
    menu->AppendMenu(MF_SEPARATOR);
    menu->AppendMenu(state(empty), ID_EDIT_SELECT_ALL, "Select &All");
    return menu;
}

void CGXBCurrencyEdit::DestroyContextMenu(CMenu* pMenu)
{
    if (pMenu == nullptr)
        return;
    // Destroys the menu handle first, then the C++ object that CreateContextMenu allocated.
    pMenu->DestroyMenu();
    delete pMenu;
}

void CGXBCurrencyEdit::DoBackspace()
{
    m_engine.CGXBCurrencyEditEngine::DoBackspace();
}

void CGXBCurrencyEdit::DoDelete()
{
    m_engine.CGXBCurrencyEditEngine::DoDelete();
}

void CGXBCurrencyEdit::DoInsertText(LPCSTR pszText)
{
    m_engine.CGXBCurrencyEditEngine::DoInsertText(pszText);
}

void CGXBCurrencyEdit::EraseBackground(CDC* pDC)
{
    CRect rect;
    CWnd::GetClientRect(&rect);
    // Rectangle also draws an outline with the current pen, and growing by one pixel puts it
    // outside the visible area. A client of 0, 0, 100, 20 becomes -1, -1, 101, 21, so the outline
    // lies on columns -1 and 100 and rows -1 and 20, while the fill covers the whole client.
    rect.InflateRect(1, 1);
    CBrush brush;
    if (!brush.CreateSolidBrush(GetBackgroundColor()))
        return;
    // The old brush must go back before the local one is destroyed, since a GDI object still
    // selected into a DC cannot be deleted properly.
    CBrush* old = pDC->SelectObject(&brush);
    pDC->Rectangle(&rect);
    pDC->SelectObject(old);
}

void CGXBCurrencyEdit::SaveUndoState(LPCSTR pszText, int nCaret)
{
    m_engine.CGXBCurrencyEditEngine::SaveUndoState(pszText, nCaret);
}

void CGXBCurrencyEdit::CreateAndShowCaret(int nPosition)
{
    m_engine.CreateAndShowCaret(nPosition);
}

void CGXBCurrencyEdit::HideCaretAndSelection()
{
    m_engine.HideCaretAndSelection();
}

void CGXBCurrencyEdit::DrawDecimalLine(CDC* pDC, int x)
{
    CRect client;
    CWnd::GetClientRect(&client);
    CPen pen;
    const COLORREF color =
        IsReadOnly() ? ::GetSysColor(COLOR_BTNSHADOW) : m_engine.Format().GetLineColor();
    if (!pen.CreatePen(PS_SOLID, 1, color))
        return;
    CPen* old = pDC->SelectObject(&pen);
    pDC->MoveTo(x, 0);
    // LineTo leaves out its end point, so the extra pixel makes the line run past the last client
    // row.
    pDC->LineTo(x, client.bottom + 1);
    pDC->SelectObject(old);
}

void CGXBCurrencyEdit::ToggleSign()
{
    m_engine.CGXBCurrencyEditEngine::ToggleSign();
}

void CGXBCurrencyEdit::ToggleInsertMode()
{
    m_engine.CGXBCurrencyEditEngine::ToggleInsertMode();
}

// The first rule that applies wins: a disabled window is grey, then comes the format's own colour
// if it has one, and only then the system colour for read-only or editable. A format colour
// therefore also hides the read-only grey.
COLORREF CGXBCurrencyEdit::GetBackgroundColor() const
{
    if (m_hWnd != nullptr && !IsWindowEnabled())
        return ::GetSysColor(COLOR_BTNFACE);
    COLORREF color = 0;
    if (m_engine.Format().GetBackgroundColor(color))
        return color;
    return ::GetSysColor(IsReadOnly() ? COLOR_BTNFACE : COLOR_WINDOW);
}

COLORREF CGXBCurrencyEdit::GetTextColor() const
{
    // When disabled, a window with any extended style gets the shadow colour, and one without gets
    // the grey text colour.
    if (m_hWnd != nullptr && !IsWindowEnabled())
        return ::GetSysColor(GetExStyle() != 0 ? COLOR_BTNSHADOW : COLOR_GRAYTEXT);
    COLORREF color = 0;
    // Zero takes the positive colour. If the format has no colour for that sign, the system's
    // window text colour is used.
    const BOOL set = GetValue() < 0.0 ? m_engine.Format().GetNegativeColor(color)
                                      : m_engine.Format().GetPositiveColor(color);
    return set ? color : ::GetSysColor(COLOR_WINDOWTEXT);
}

// Measures in the edit's font. Without a window both the size and the height are zero; the height
// is cleared first so that each return leaves it defined.
CSize CGXBCurrencyEdit::MeasureText(const CString& text, int* pnHeight)
{
    if (pnHeight != nullptr)
        *pnHeight = 0;
    if (m_hWnd == nullptr)
        return CSize(0, 0);
    CClientDC dc(this);
    const CFontInDC font(dc, m_hFont);
    if (pnHeight != nullptr) {
        TEXTMETRIC metrics{};
        if (dc.GetTextMetrics(&metrics))
            *pnHeight = metrics.tmHeight;
    }
    return text.IsEmpty() ? CSize(0, 0) : dc.GetTextExtent(text);
}

// Paints background, text, selection and decimal line, in that order, into whichever DC it gets;
// OnPaint passes the off-screen one when it can. The text rectangle comes from the engine and
// already reflects the alignment, which is why unselected text is drawn with DT_LEFT.
void CGXBCurrencyEdit::Draw(CDC* pDC)
{
    EraseBackground(pDC);
    const CFontInDC font(*pDC, m_hFont);
    pDC->SetTextColor(GetTextColor());
    pDC->SetBkMode(TRANSPARENT);

    CRect rect;
    m_engine.GetTextRect(rect);
    // A copy, because the separator may be blanked below for drawing only; the engine's text must
    // keep it.
    CString text = m_engine.GetText();
    int lineX = -1;
    if (m_engine.Format().GetDecimalLine()) {
        const int decimal = m_engine.Format().FindDecimalSeparator(text);
        if (decimal >= 0) {
            // The line runs through the middle of the blank that replaces the separator. With
            // rect.left at 10, 30 pixels of text before the separator and a blank 6 wide, it
            // stands at 10 + 30 + 3 = 43.
            lineX = rect.left + pDC->GetTextExtent(text.Left(decimal)).cx +
                    pDC->GetTextExtent(CString(" ")).cx / 2;
            // Has to be measured before the next step overwrites the separator with a blank.
            const int separatorWidth = pDC->GetTextExtent(text.Mid(decimal, 1)).cx;
            text.SetAt(decimal, ' ');
            // The rectangle fits the text with its separator: a wider blank would push the
            // last digit out of it, cut off. It grows away from the aligned edge.
            const int grow = pDC->GetTextExtent(CString(" ")).cx - separatorWidth;
            if (grow > 0) {
                const int alignment = GetAlignment();
                // Continuing that example with right alignment and a separator 4 wide, grow is 2:
                // rect.left moves from 10 to 8 and the line is worked out again as 8 + 30 + 3 =
                // 41. When centred, an odd grow of 3 is split into 1 on the left and 2 on the
                // right.
                if (alignment == 2)
                    rect.left -= grow;
                else if (alignment == 1)
                    rect.InflateRect(grow / 2, 0, grow - grow / 2, 0);
                else
                    rect.right += grow;
                // Left-aligned text keeps its left edge, so the position found above still holds.
                if (alignment != 0)
                    lineX = rect.left + pDC->GetTextExtent(text.Left(decimal)).cx +
                            pDC->GetTextExtent(CString(" ")).cx / 2;
            }
        }
    }

    constexpr UINT kFlags = DT_NOPREFIX | DT_SINGLELINE;
    int start = 0;
    int end = 0;
    m_engine.GetSel(start, end);
    if (!m_engine.HasSelection()) {
        pDC->DrawText(text, &rect, kFlags | DT_LEFT);
    } else {
        // An end of -1 means the end of the text and must be resolved before the swap. In a text
        // of 5 characters, a selection from 3 to -1 becomes 3 to 5; swapped first, it would end up
        // as 0 to 3 after clamping.
        if (end == -1)
            end = text.GetLength();
        if (start > end)
            std::swap(start, end);
        // A selection made backwards has been put in order above. Clamping keeps the offsets
        // inside the text, and end uses start as its lower bound so that the length passed to Mid
        // cannot be negative.
        start = std::clamp(start, 0, text.GetLength());
        end = std::clamp(end, start, text.GetLength());
        const CString before = text.Left(start);
        const CString selected = text.Mid(start, end - start);
        const CString after = text.Mid(end);
        // The part before the selection is set against the left edge and the part after it against
        // the right edge, and the selected part fills what remains between their widths. Both
        // outer parts are drawn before the colours change, so they keep the normal text colour and
        // a transparent background.
        pDC->DrawText(before, rect, kFlags | DT_LEFT);
        pDC->DrawText(after, rect, kFlags | DT_RIGHT);
        CRect middle = rect;
        middle.left += before.IsEmpty() ? 0 : pDC->GetTextExtent(before).cx;
        middle.right -= after.IsEmpty() ? 0 : pDC->GetTextExtent(after).cx;
        pDC->SetBkMode(OPAQUE);
        pDC->SetBkColor(::GetSysColor(COLOR_HIGHLIGHT));
        pDC->SetTextColor(::GetSysColor(COLOR_HIGHLIGHTTEXT));
        pDC->DrawText(selected, &middle, kFlags | DT_LEFT);
    }
    // Drawn last, because the opaque highlight would otherwise cover the line where it crosses the
    // selection.
    if (lineX >= 0)
        DrawDecimalLine(pDC, lineX);
}

void CGXBCurrencyEdit::CopyToClipboard(const CString& text)
{
    if (text.IsEmpty())
        return;
    // One byte more than the text for the closing zero. GMEM_ZEROINIT supplies that zero, so only
    // the characters themselves are copied.
    const SIZE_T size = static_cast<SIZE_T>(text.GetLength()) + 1;
    const HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, size);
    if (block == nullptr)
        return;
    if (auto* bytes = static_cast<char*>(::GlobalLock(block))) {
        std::memcpy(bytes, text.GetString(), size - 1);
        ::GlobalUnlock(block);
    }
    if (!::OpenClipboard(nullptr)) {
        ::GlobalFree(block);
        return;
    }
    // A successful SetClipboardData gives the block to the system, and it must not be freed after
    // that. Only the failing paths release it here.
    if (!::EmptyClipboard() || ::SetClipboardData(CF_TEXT, block) == nullptr)
        ::GlobalFree(block);
    ::CloseClipboard();
}

// Returns TRUE when a text block could be read, even if the text in it is empty. On FALSE the
// string is empty, whatever it held before.
BOOL CGXBCurrencyEdit::ReadClipboardText(CString& strText)
{
    strText.Empty();
    if (!::IsClipboardFormatAvailable(CF_TEXT) || !::OpenClipboard(nullptr))
        return FALSE;
    BOOL found = FALSE;
    if (const HANDLE block = ::GetClipboardData(CF_TEXT)) {
        // The block belongs to the clipboard: it is copied and unlocked before CloseClipboard, and
        // never freed here.
        const SIZE_T size = ::GlobalSize(block);
        if (const auto* bytes = static_cast<const char*>(::GlobalLock(block))) {
            // The block need not end in a zero: the text stops at the first one or its end.
            strText = CString(bytes, static_cast<int>(strnlen(bytes, size)));
            ::GlobalUnlock(block);
            found = TRUE;
        }
    }
    ::CloseClipboard();
    return found;
}

// ---- messages ----

void CGXBCurrencyEdit::OnPaint()
{
    // Created even when redraw is off, because its constructor validates the update region.
    // Without that, Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    if (!m_engine.GetRedraw())
        return;
    CRect client;
    CWnd::GetClientRect(&client);
    CDC memory;
    CBitmap picture;
    // With an empty client area, or if the memory DC or bitmap cannot be made, the edit is drawn
    // straight to the screen. Otherwise it is composed off screen and copied in one step, which
    // avoids flicker.
    if (client.IsRectEmpty() || !memory.CreateCompatibleDC(&dc) ||
        !picture.CreateCompatibleBitmap(&dc, client.Width(), client.Height())) {
        Draw(&dc);
        return;
    }
    CBitmap* old = memory.SelectObject(&picture);
    Draw(&memory);
    dc.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
    // Frees the bitmap from the memory DC before both are destroyed; picture is declared after
    // memory and so goes first.
    memory.SelectObject(old);
}

BOOL CGXBCurrencyEdit::OnEraseBkgnd(CDC* /*pDC*/)
{
    // The paint fills the whole client area itself.
    return TRUE;
}

LRESULT CGXBCurrencyEdit::OnSetText(WPARAM /*wParam*/, LPARAM lParam)
{
    const auto* text = reinterpret_cast<LPCSTR>(lParam);
    // A null text is treated as an empty one. The text goes through the engine, not directly to
    // the window.
    return m_engine.SetWindowText(text != nullptr ? text : "") ? 1 : 0;
}

LRESULT CGXBCurrencyEdit::OnSetFont(WPARAM wParam, LPARAM lParam)
{
    // Only the handle is kept and nothing here deletes it, so the sender must keep the font alive
    // while the edit uses it.
    m_hFont = reinterpret_cast<HFONT>(wParam);
    if (lParam != 0)
        m_engine.InvalidateIfRedraw(TRUE);
    return 0;
}

LRESULT CGXBCurrencyEdit::OnGetFont(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    return reinterpret_cast<LRESULT>(m_hFont);
}

UINT CGXBCurrencyEdit::OnGetDlgCode()
{
    return kDialogCode;
}

// The caret is created before everything is selected, and the parent is told last, so its
// EN_SETFOCUS handler finds caret and selection in place.
void CGXBCurrencyEdit::OnSetFocus(CWnd* pOldWnd)
{
    CGXBDropEdit::OnSetFocus(pOldWnd);
    CreateAndShowCaret(-1);
    m_engine.SelectAll();
    // Selecting everything moves the caret to the end: the system caret follows it there.
    m_engine.SetCaretPosition(m_engine.GetCaret(), FALSE);
    NotifyParent(EN_SETFOCUS);
}

void CGXBCurrencyEdit::OnKillFocus(CWnd* pNewWnd)
{
    CGXBDropEdit::OnKillFocus(pNewWnd);
    // Done before the notification, so the parent's EN_KILLFOCUS handler sees the edit with its
    // caret and selection already hidden.
    HideCaretAndSelection();
    NotifyParent(EN_KILLFOCUS);
}

void CGXBCurrencyEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    m_engine.OnKeyDown(nChar);
    CGXBDropEdit::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CGXBCurrencyEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    m_engine.OnChar(nChar);
    CGXBDropEdit::OnChar(nChar, nRepCnt, nFlags);
}

// Shift+F10 opens the context menu by posting a right-button release at the centre of the client
// area, for example at 50, 10 in a client of 100 by 20. Alt+Backspace posts WM_UNDO, which the
// message map sends to OnUndoMessage. Both run after this handler has returned.
void CGXBCurrencyEdit::OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_F10 && KeyDown(VK_SHIFT)) {
        CRect client;
        CWnd::GetClientRect(&client);
        PostMessage(WM_RBUTTONUP, 0, MAKELPARAM(client.Width() / 2, client.Height() / 2));
    } else if (nChar == VK_BACK) {
        PostMessage(WM_UNDO);
    }
    CGXBDropEdit::OnSysKeyDown(nChar, nRepCnt, nFlags);
}

void CGXBCurrencyEdit::OnLButtonDown(UINT nFlags, CPoint point)
{
    // SetFocus runs OnSetFocus, which selects the whole text. Redraw is off around it so that this
    // passing selection is not painted, and ClearSel then drops it before the caret goes to the
    // clicked character.
    SendMessage(WM_SETREDRAW, FALSE);
    SetFocus();
    SendMessage(WM_SETREDRAW, TRUE);
    m_engine.ClearSel();
    m_engine.SetCaretPosition(m_engine.CharFromPoint(point), FALSE);
    m_engine.SetMouseSelecting(TRUE);
    // With the mouse captured, moves and the button release still arrive when the pointer leaves
    // the window, so the drag can end properly.
    SetCapture();
    CGXBDropEdit::OnLButtonDown(nFlags, point);
}

void CGXBCurrencyEdit::OnMouseMove(UINT nFlags, CPoint point)
{
    // The TRUE extends the selection to the pointer, where the button press passes FALSE just to
    // place the caret.
    if (m_engine.IsMouseSelecting())
        m_engine.SetCaretPosition(m_engine.CharFromPoint(point), TRUE);
    CGXBDropEdit::OnMouseMove(nFlags, point);
}

void CGXBCurrencyEdit::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_engine.IsMouseSelecting()) {
        m_engine.SetMouseSelecting(FALSE);
        // Another window may have taken the capture meanwhile, and its capture must not be
        // released from here.
        if (GetCapture() == this)
            ::ReleaseCapture();
        // A click without a drag leaves the caret alone only if it lies within the number or
        // directly at either end; elsewhere it selects everything. With a span from 2 to 6, where
        // 6 is the last character, caret positions 2 through 7 stay and 0, 1 or 8 select all. A
        // text without a number is selected whole too.
        if (!m_engine.HasSelection()) {
            int spanStart = -1;
            int spanEnd = -1;
            const BOOL digits =
                m_engine.Format().FindNumberSpan(m_engine.GetText(), spanStart, spanEnd);
            const int caret = m_engine.GetCaret();
            if (!digits || caret < spanStart || caret > spanEnd + 1)
                m_engine.SelectAll();
        }
    }
    CGXBDropEdit::OnLButtonUp(nFlags, point);
}

void CGXBCurrencyEdit::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    m_engine.SelectAll();
    CGXBDropEdit::OnLButtonDblClk(nFlags, point);
}

void CGXBCurrencyEdit::OnRButtonUp(UINT nFlags, CPoint point)
{
    // The message carries client coordinates, but TrackPopupMenu expects screen coordinates. The
    // base class still gets the original point.
    CPoint screen = point;
    ClientToScreen(&screen);
    if (CMenu* menu = CreateContextMenu()) {
        // The chosen command comes back to this window as WM_COMMAND and reaches the ON_COMMAND
        // handlers, so the menu object can be destroyed right after this call.
        menu->TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON, screen.x, screen.y, this);
        DestroyContextMenu(menu);
    }
    CGXBDropEdit::OnRButtonUp(nFlags, point);
}

LRESULT CGXBCurrencyEdit::OnGetSel(WPARAM wParam, LPARAM lParam)
{
    int start = 0;
    int end = 0;
    m_engine.GetSel(start, end);
    // Either pointer may be null, as with a standard edit; the packed return value is given in any
    // case.
    if (auto* pStart = reinterpret_cast<DWORD*>(wParam))
        *pStart = static_cast<DWORD>(start);
    if (auto* pEnd = reinterpret_cast<DWORD*>(lParam))
        *pEnd = static_cast<DWORD>(end);
    // The return value has only 16 bits for each offset, so larger ones yield -1. An end of -1
    // becomes 0xFFFFFFFF as a DWORD and takes this path as well. A selection from 2 to 5 is packed
    // as 0x00050002.
    if (static_cast<DWORD>(start) >= 0xFFFF || static_cast<DWORD>(end) >= 0xFFFF)
        return -1;
    return static_cast<LRESULT>((static_cast<DWORD>(end) << 16) | static_cast<DWORD>(start));
}

LRESULT CGXBCurrencyEdit::OnSetSel(WPARAM wParam, LPARAM lParam)
{
    m_engine.SetSel(static_cast<int>(static_cast<INT_PTR>(wParam)), static_cast<int>(lParam));
    return 0;
}

LRESULT CGXBCurrencyEdit::OnSetReadOnly(WPARAM wParam, LPARAM /*lParam*/)
{
    if ((wParam != 0 ? TRUE : FALSE) != IsReadOnly())
        SetReadOnly(wParam != 0 ? TRUE : FALSE);
    return 1;
}

LRESULT CGXBCurrencyEdit::OnSetMargins(WPARAM wParam, LPARAM lParam)
{
    // Both margins become the average character width of the edit's font, or zero when there is no
    // window to measure in.
    if (wParam == kUseFontInfo) {
        int width = 0;
        if (m_hWnd != nullptr) {
            CClientDC dc(this);
            const CFontInDC font(dc, m_hFont);
            TEXTMETRIC metrics{};
            if (dc.GetTextMetrics(&metrics))
                width = metrics.tmAveCharWidth;
        }
        SetMargins(width, width);
        return 0;
    }
    // A margin whose bit is not set keeps its present value. With only the right bit set and
    // lParam 0x00050003, the right margin becomes 5 and the 3 is ignored.
    int left = m_engine.GetLeftMargin();
    int right = m_engine.GetRightMargin();
    if ((wParam & kLeftMargin) != 0)
        left = LOWORD(lParam);
    if ((wParam & kRightMargin) != 0)
        right = HIWORD(lParam);
    SetMargins(left, right);
    return 0;
}

LRESULT CGXBCurrencyEdit::OnCanUndo(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    return CanUndo();
}

LRESULT CGXBCurrencyEdit::OnEmptyUndoBuffer(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    m_engine.EmptyUndoBuffer();
    return 0;
}

LRESULT CGXBCurrencyEdit::OnUndoMessage(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    m_engine.Undo();
    return 0;
}

LRESULT CGXBCurrencyEdit::OnCopyMessage(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    OnEditCopy();
    return 0;
}

LRESULT CGXBCurrencyEdit::OnCutMessage(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    OnEditCut();
    return 0;
}

LRESULT CGXBCurrencyEdit::OnPasteMessage(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    OnEditPaste();
    return 0;
}

void CGXBCurrencyEdit::OnEditUndo()
{
    m_engine.Undo();
}

void CGXBCurrencyEdit::OnEditCopy()
{
    if (!HasSelection())
        return;
    CString text;
    m_engine.GetSelText(text);
    CopyToClipboard(text);
}

void CGXBCurrencyEdit::OnEditCut()
{
    if (IsReadOnly() || !HasSelection())
        return;
    // The copy must come first, since DoDelete removes the selection it reads.
    OnEditCopy();
    DoDelete();
}

void CGXBCurrencyEdit::OnEditPaste()
{
    if (IsReadOnly())
        return;
    CString text;
    // The filter takes the string by reference, so what is inserted is the text as the filter
    // leaves it. Nothing changes if the clipboard has no text or the filter rejects it.
    if (ReadClipboardText(text) && FilterPasteText(text))
        DoInsertText(text);
}

void CGXBCurrencyEdit::OnEditClear()
{
    if (IsReadOnly())
        return;
    // With a selection, the text is rebuilt without the selected part and set as a whole, and the
    // now outdated selection is cleared. Without one, the entire value is reset to zero.
    if (HasSelection()) {
        CString rest;
        m_engine.BuildReplacedText("", rest);
        m_engine.SetWindowText(rest);
        m_engine.ClearSel();
    } else {
        SetValue(0.0, FALSE, TRUE);
    }
    if (m_host.HasFocus())
        m_engine.SetCaretPosition(0, FALSE);
}

void CGXBCurrencyEdit::OnEditSelectAll()
{
    m_engine.SelectAll();
}
