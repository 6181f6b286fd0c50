/*
 * Runs modal and modeless dialogs on top of the window layer: it builds them from templates,
 * steers the keyboard between their controls and gives typed access to single items. Creation
 * stores the dialog procedure in a per-handle state and hands over to the template code. After
 * that, messages reach DefDlgProc, which asks the stored procedure first and falls back to default
 * behaviour. A modal run pumps messages through IsDialogMessage until EndDialog marks the state as
 * ended, then reads the result and destroys the window, in that order. Tab, arrow and mnemonic
 * handling share one flattened control list and the codes that controls report through
 * WM_GETDLGCODE.
 */
#include "platform/ui/window/DialogManager.h"

#include "platform/ui/window/DialogTemplate.h"
#include "platform/ui/window/ModalLoop.h"
#include "platform/ui/window/UiServices.h"
#include "platform/ui/window/WinPaint.h"
#include "platform/ui/window/WndQt.h"
#include "platform/win32/SysColors.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

// The dialog manager: the dialog class's default procedure, the dialog keys and the dialog-item
// helpers. A dialog's state lives here, keyed by its handle, and goes with WM_NCDESTROY.

namespace {

// An entry appears on the first write through States()[hWnd], so a window that never had a dialog
// procedure may still own one, with proc left null.
struct CDialogState
{
    DLGPROC proc = nullptr;
    HFONT font = nullptr;
    CSize baseUnits{0, 0};
    UINT defId = 0;              // 0: none set by DM_SETDEFID
    HWND savedFocus = nullptr;   // the control that had the focus when the dialog lost it
    // Set by EndDialog and polled by the modal loop; the window itself still exists at that point.
    bool ended = false;
    INT_PTR result = 0;
};

// Map nodes stay put when others are inserted, so a reference to one dialog's state survives the
// creation of another. It does not survive the erase in WM_NCDESTROY.
std::map<HWND, CDialogState>& States()
{
    static std::map<HWND, CDialogState> states;
    return states;
}

// Looks up without inserting, so a mere query leaves no entry behind for a window that has none;
// callers must handle null.
CDialogState* FindDialog(HWND hWnd)
{
    const auto it = States().find(hWnd);
    return it == States().end() ? nullptr : &it->second;
}

// Passing the pending message lets a control decide for that very key whether it wants it; without
// one it reports only its general kind. A null control reports no codes.
UINT DlgCode(HWND hCtl, const MSG* msg)
{
    if (hCtl == nullptr)
        return 0;
    return static_cast<UINT>(SendMessage(hCtl, WM_GETDLGCODE, msg != nullptr ? msg->wParam : 0,
                                         reinterpret_cast<LPARAM>(msg)));
}

// Stricter than IsFocusable: mnemonics and arrow keys may land on a control without WS_TABSTOP,
// the Tab key may not.
bool IsTabStop(HWND hWnd)
{
    const DWORD style = static_cast<DWORD>(GetWindowLong(hWnd, GWL_STYLE));
    return (style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

bool IsFocusable(HWND hWnd)
{
    const DWORD style = static_cast<DWORD>(GetWindowLong(hWnd, GWL_STYLE));
    return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

// The direct children of the dialog, in tab order; a child dialog (DS_CONTROL) contributes
// its own controls in its place.
void CollectControls(HWND hDlg, std::vector<HWND>& out)
{
    for (HWND h = GetWindow(hDlg, GW_CHILD); h != nullptr; h = GetWindow(h, GW_HWNDNEXT)) {
        const DWORD exStyle = static_cast<DWORD>(GetWindowLong(h, GWL_EXSTYLE));
        // The container itself is left out of the list, so it is never a tab stop; its children
        // stand at its position. With siblings A, container(B, C), D the list is A, B, C, D.
        if (exStyle & WS_EX_CONTROLPARENT)
            CollectControls(h, out);
        else
            out.push_back(h);
    }
}

// The dialog's direct child that holds hWnd (hWnd itself for a control; the combo box for its
// edit field).
HWND ControlOf(HWND hDlg, HWND hWnd)
{
    // Climbs until the parent is the dialog or a WS_EX_CONTROLPARENT container, which gives the
    // same handles CollectControls lists. A window outside the dialog, or the dialog itself, comes
    // back unchanged.
    while (hWnd != nullptr && GetParent(hWnd) != hDlg && IsChild(hDlg, hWnd)) {
        const HWND parent = GetParent(hWnd);
        if (static_cast<DWORD>(GetWindowLong(parent, GWL_EXSTYLE)) & WS_EX_CONTROLPARENT)
            break;
        hWnd = parent;
    }
    return hWnd;
}

// True when the control reports at least one of the given codes, not necessarily all of them.
bool IsButtonKind(HWND hWnd, UINT codes)
{
    return (DlgCode(hWnd, nullptr) & codes) != 0;
}

// The character a control's text marks with '&' (an "&&" is a plain ampersand), or 0.
char MnemonicOf(HWND hWnd)
{
    char text[256];
    GetWindowText(hWnd, text, sizeof text);
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p != '&')
            continue;
        // Both ampersands of a pair are skipped, so "A && B &Copy" yields 'c'. A single '&' at the
        // very end yields the terminating zero, which reads as no mnemonic.
        if (p[1] == '&') {
            ++p;
            continue;
        }
        return static_cast<char>(std::tolower(static_cast<unsigned char>(p[1])));
    }
    return 0;
}

// Splits buttons by their reported code: push buttons send their command straight to the dialog,
// while check boxes, radio buttons and the like need BM_CLICK to change their own state.
void ClickButton(HWND hDlg, HWND hButton)
{
    const UINT code = DlgCode(hButton, nullptr);
    if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
        // A push button acts without taking the focus, as the Enter key would.
        SendMessage(hDlg, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hButton), BN_CLICKED),
                    reinterpret_cast<LPARAM>(hButton));
        return;
    }
    UiDialogs::FocusControl(hDlg, hButton);
    SendMessage(hButton, BM_CLICK, 0, 0);
}

// A mnemonic: the control whose text marks the character acts; a static label hands the
// focus to the next control that takes it.
bool HandleMnemonic(HWND hDlg, char ch)
{
    // Zero must be refused here, because MnemonicOf returns 0 for text without a mark and would
    // match every such control.
    if (ch == 0)
        return false;
    const char wanted = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    std::vector<HWND> controls;
    CollectControls(hDlg, controls);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const HWND h = controls[i];
        // Hidden and disabled controls are passed over, so of several controls with the same
        // letter the first usable one in tab order acts.
        if (!IsFocusable(h) || MnemonicOf(h) != wanted)
            continue;
        const UINT code = DlgCode(h, nullptr);
        if (code & DLGC_STATIC) {
            for (std::size_t j = i + 1; j < controls.size(); ++j) {
                if (IsFocusable(controls[j]) && !(DlgCode(controls[j], nullptr) & DLGC_STATIC)) {
                    UiDialogs::FocusControl(hDlg, controls[j]);
                    return true;
                }
            }
            // The label matched, so the key counts as used even though no control after it can
            // take the focus; the caller then does not beep.
            return true;
        }
        if (code & DLGC_BUTTON) {
            ClickButton(hDlg, h);
            return true;
        }
        UiDialogs::FocusControl(hDlg, h);
        return true;
    }
    return false;
}

// The default button's id: the focused push button, else DM_GETDEFID's, else IDOK.
UINT DefaultButtonId(HWND hDlg, HWND focus)
{
    // A focused push button wins over the dialog's default, so Enter presses the button the user
    // has moved to.
    if (focus != nullptr && IsButtonKind(focus, DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))
        return static_cast<UINT>(GetDlgCtrlID(focus));
    // The reply packs the id in the low word and DC_HASDEFID in the high word; without that mark
    // the low word means nothing.
    const LRESULT def = SendMessage(hDlg, DM_GETDEFID, 0, 0);
    if (HIWORD(def) == DC_HASDEFID)
        return LOWORD(def);
    return IDOK;
}

// Sends the command even when no control has this id, with a null handle in lParam, so Esc reaches
// a dialog that has no Cancel button. A button that exists but is disabled blocks the command with
// a beep.
void SendCommandOf(HWND hDlg, UINT id)
{
    const HWND button = GetDlgItem(hDlg, static_cast<int>(id));
    if (button != nullptr && !IsWindowEnabled(button)) {
        MessageBeep(0);
        return;
    }
    SendMessage(hDlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

// Adds nothing of its own: DefDlgProc calls the dialog procedure itself, so a window class with
// its own procedure gets the same behaviour by forwarding there.
LRESULT CALLBACK_DialogClassProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefDlgProc(hWnd, msg, wParam, lParam);
}

} // namespace

namespace UiDialogs {

void RegisterControlClasses();

void EnsureClasses()
{
    // A plain flag, not a function-local static: registering looks classes up, which comes
    // back here.
    static bool done = false;
    if (done)
        return;
    // Must be set before the first registration; a nested call then returns at once instead of
    // recursing.
    done = true;
    {
        WNDCLASS wc{};
        wc.style = CS_DBLCLKS | CS_SAVEBITS;
        wc.lpfnWndProc = &CALLBACK_DialogClassProc;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        wc.lpszClassName = WC_DIALOG;
        RegisterClass(&wc);
    }
    RegisterControlClasses();
}

// Stores the handle without taking ownership. Font and base units must belong together, since
// MapDialogRect scales by the units while WM_GETFONT reports the font.
void SetDialogFont(HWND hWnd, HFONT hFont, CSize baseUnits)
{
    CDialogState& s = States()[hWnd];
    s.font = hFont;
    s.baseUnits = baseUnits;
}

HFONT DialogFont(HWND hWnd)
{
    const CDialogState* s = FindDialog(hWnd);
    return s != nullptr ? s->font : nullptr;
}

void FocusControl(HWND hDlg, HWND hCtl)
{
    if (hCtl == nullptr)
        return;
    (void)hDlg;
    // The selection is set before the focus moves; 0 and -1 select the whole text, so typing
    // replaces it. Controls that do not report DLGC_HASSETSEL only get the focus.
    if (DlgCode(hCtl, nullptr) & DLGC_HASSETSEL)
        SendMessage(hCtl, EM_SETSEL, 0, -1);
    SetFocus(hCtl);
}

// A dialog without state counts as ended: WM_NCDESTROY erases the entry, so a dialog destroyed
// directly, without EndDialog, still stops its modal loop.
bool IsEnded(HWND hDlg)
{
    const CDialogState* s = FindDialog(hDlg);
    return s == nullptr || s->ended || !IsWindow(hDlg);
}

// Gives -1 once the state is gone, so it has to be read before the dialog is destroyed.
INT_PTR Result(HWND hDlg)
{
    const CDialogState* s = FindDialog(hDlg);
    return s != nullptr ? s->result : -1;
}

void MarkModal(HWND hDlg)
{
    // Qt's window modality: the desktop is told the dialog is modal for its owner (which it
    // then never focuses while the dialog is up) and Qt keeps input from the owner's windows.
    QWidget* widget = WidgetFromHandle(hDlg);
    // Qt applies a modality change only when a window is shown, so a visible one is left alone;
    // child widgets have no modality of their own.
    if (widget != nullptr && widget->isWindow() && !widget->isVisible())
        widget->setWindowModality(Qt::WindowModal);
}

} // namespace UiDialogs

// The dialog procedure sees each message first, and a zero answer falls through to the defaults
// below. WM_INITDIALOG is the exception: its zero is returned as it is, because
// AfxInitDialogWindow reads it as "leave the focus alone". The procedure may destroy the dialog,
// so the cases below look the state up again instead of reusing the pointer.
LRESULT DefDlgProc(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    if (CDialogState* s = FindDialog(hDlg); s != nullptr && s->proc != nullptr) {
        // A dialog procedure's non-zero answer is the message's result (its WM_INITDIALOG,
        // WM_CTLCOLOR* or TRUE for "handled").
        if (const INT_PTR r = s->proc(hDlg, Msg, wParam, lParam); r != 0 || Msg == WM_INITDIALOG)
            return r;
    }
    switch (Msg) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_CLOSE: {
        // The close box asks as Esc does; a disabled Cancel button refuses.
        SendCommandOf(hDlg, IDCANCEL);
        return 0;
    }
    // An id set by DM_SETDEFID wins; otherwise the first control that reports itself as default
    // push button supplies it. The plain 0 carries no DC_HASDEFID, which makes DefaultButtonId
    // fall back to IDOK.
    case DM_GETDEFID: {
        const CDialogState* s = FindDialog(hDlg);
        if (s != nullptr && s->defId != 0)
            return MAKELONG(s->defId, DC_HASDEFID);
        std::vector<HWND> controls;
        CollectControls(hDlg, controls);
        for (const HWND h : controls)
            if (DlgCode(h, nullptr) & DLGC_DEFPUSHBUTTON)
                return MAKELONG(GetDlgCtrlID(h), DC_HASDEFID);
        return 0;
    }
    // Records the id and brings the buttons in line with it, restyling only those whose look
    // differs. Moving the default from button 5 to button 7 sends two BM_SETSTYLE messages: 5
    // becomes plain, 7 becomes default.
    case DM_SETDEFID: {
        CDialogState& s = States()[hDlg];
        const UINT old = s.defId;
        s.defId = static_cast<UINT>(wParam);
        std::vector<HWND> controls;
        CollectControls(hDlg, controls);
        for (const HWND h : controls) {
            const UINT code = DlgCode(h, nullptr);
            if (!(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
                continue;
            const bool isDefault = static_cast<UINT>(GetDlgCtrlID(h)) == s.defId;
            if (isDefault != ((code & DLGC_DEFPUSHBUTTON) != 0))
                SendMessage(h, BM_SETSTYLE, isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
        }
        (void)old;
        return TRUE;
    }
    // The low word of lParam selects the meaning of wParam: non-zero makes it the handle to focus,
    // zero makes it a direction, where non-zero wParam goes back.
    case WM_NEXTDLGCTL: {
        HWND next = nullptr;
        if (LOWORD(lParam) != 0)
            next = reinterpret_cast<HWND>(wParam);
        else
            next = GetNextDlgTabItem(hDlg, GetFocus(), wParam != 0);
        UiDialogs::FocusControl(hDlg, next);
        return 0;
    }
    // The dialog passes the focus on to a control. The saved handle may be stale, because the
    // control can be gone or moved elsewhere since, so it is checked before use; the first tab
    // stop stands in for it.
    case WM_SETFOCUS: {
        CDialogState* s = FindDialog(hDlg);
        HWND target = s != nullptr ? s->savedFocus : nullptr;
        if (target == nullptr || !IsWindow(target) || !IsChild(hDlg, target))
            target = GetNextDlgTabItem(hDlg, nullptr, FALSE);
        if (target != nullptr)
            SetFocus(target);
        return 0;
    }
    // Remembers the focus only when it is inside the dialog, so a deactivation that arrives after
    // the focus has left keeps the control saved earlier. WM_SETFOCUS uses it on return.
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            const HWND focus = GetFocus();
            if (focus != nullptr && IsChild(hDlg, focus))
                States()[hDlg].savedFocus = focus;
            return 0;
        }
        return DefWindowProc(hDlg, Msg, wParam, lParam);
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(UiDialogs::DialogFont(hDlg));
    // Measures again only for a different font. AfxCreateDialogControls has already stored font
    // and units by the time AfxInitDialogWindow sends this message, so that one changes nothing.
    case WM_SETFONT: {
        CDialogState& s = States()[hDlg];
        if (s.font != reinterpret_cast<HFONT>(wParam)) {
            s.font = reinterpret_cast<HFONT>(wParam);
            s.baseUnits = AfxGetDialogBaseUnits(s.font);
        }
        return 0;
    }
    // The state goes last, after default processing, so that anything the default handling asks of
    // it still finds it.
    case WM_NCDESTROY: {
        const LRESULT r = DefWindowProc(hDlg, Msg, wParam, lParam);
        States().erase(hDlg);
        return r;
    }
    default:
        return DefWindowProc(hDlg, Msg, wParam, lParam);
    }
}

// Creates the window hidden, fills it and initializes it; a template that has WS_VISIBLE is shown
// at the end by AfxInitDialogWindow. Returns null if any of these steps fails or the dialog is
// destroyed during its initialization.
HWND CreateDialogIndirectParam(HINSTANCE hInstance, const CDialogTemplate* lpTemplate,
                               HWND hWndParent, DLGPROC lpDialogFunc, LPARAM lParamInit)
{
    if (lpTemplate == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    UiDialogs::EnsureClasses();
    const CDialogPlacement p = AfxGetDialogPlacement(*lpTemplate, hWndParent);
    const HWND hDlg = CreateWindowEx(
        p.exStyle, lpTemplate->lpszClass != nullptr ? lpTemplate->lpszClass : WC_DIALOG,
        lpTemplate->lpszCaption, p.style & ~WS_VISIBLE, p.rect.left, p.rect.top, p.rect.Width(),
        p.rect.Height(), hWndParent, nullptr, hInstance, nullptr);
    if (hDlg == nullptr)
        return nullptr;
    // The procedure is known only from here on, so it does not see the messages sent while the
    // window was being created. It has to be in place before AfxInitDialogWindow sends
    // WM_INITDIALOG.
    States()[hDlg].proc = lpDialogFunc;
    if (!AfxInitDialogWindow(hDlg, *lpTemplate, lParamInit, TRUE)) {
        // The failure may mean that the dialog's own initialization destroyed it, so the handle is
        // tested before destroying it.
        if (IsWindow(hDlg))
            DestroyWindow(hDlg);
        return nullptr;
    }
    return hDlg;
}

HWND CreateDialogParam(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent,
                       DLGPROC lpDialogFunc, LPARAM dwInitParam)
{
    const CDialogTemplate* t = AfxFindDialogTemplate(lpTemplateName);
    if (t == nullptr) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return CreateDialogIndirectParam(hInstance, t, hWndParent, lpDialogFunc, dwInitParam);
}

// Runs a dialog to its end and returns the value given to EndDialog, or -1 if it could not be
// created. A dialog that calls EndDialog in WM_INITDIALOG never enters the loop, yet its result is
// still returned.
INT_PTR DialogBoxParam(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent,
                       DLGPROC lpDialogFunc, LPARAM dwInitParam)
{
    const CDialogTemplate* t = AfxFindDialogTemplate(lpTemplateName);
    if (t == nullptr) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return -1;
    }
    // The top-level window is disabled, not the child that may have been passed. Its earlier state
    // is kept so that an owner already disabled by an outer modal dialog stays disabled
    // afterwards.
    const HWND owner = hWndParent != nullptr ? GetAncestor(hWndParent, GA_ROOT) : nullptr;
    const bool ownerWasEnabled = owner != nullptr && IsWindowEnabled(owner);
    const HWND hDlg = CreateDialogIndirectParam(hInstance, t, hWndParent, lpDialogFunc,
                                                dwInitParam);
    if (hDlg == nullptr)
        return -1;
    // Comes after creation has succeeded, so the failure return above has nothing to undo.
    if (ownerWasEnabled)
        EnableWindow(owner, FALSE);
    const CModalLoopScope loop;
    UiDialogs::MarkModal(hDlg);
    ShowWindow(hDlg, SW_SHOW);
    while (!UiDialogs::IsEnded(hDlg)) {
        MSG msg;
        if (!GetMessage(&msg, nullptr, 0, 0)) {
            // WM_QUIT ends this loop but is meant for the outer one too, so it is posted again
            // with its exit code.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (!IsDialogMessage(hDlg, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    // Read before DestroyWindow, which erases the state. The owner is enabled before the dialog
    // goes, so that it is able to take the activation.
    const INT_PTR result = UiDialogs::Result(hDlg);
    if (ownerWasEnabled)
        EnableWindow(owner, TRUE);
    if (IsWindow(hDlg))
        DestroyWindow(hDlg);
    return result;
}

// Only marks and hides the dialog: DialogBoxParam destroys it after the current message returns,
// so a handler can go on using its controls after this call. A modeless dialog stays hidden until
// its owner destroys it.
BOOL EndDialog(HWND hDlg, INT_PTR nResult)
{
    if (!IsWindow(hDlg)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    CDialogState& s = States()[hDlg];
    s.ended = true;
    s.result = nResult;
    // The owner takes the activation back before the dialog goes.
    ShowWindow(hDlg, SW_HIDE);
    return TRUE;
}

// Works only for a window whose base units were measured; a width of 0 means they never were. With
// units of 6 by 13, the rectangle (4, 8, 44, 24) becomes (6, 13, 66, 39).
BOOL MapDialogRect(HWND hDlg, LPRECT lpRect)
{
    const CDialogState* s = FindDialog(hDlg);
    if (s == nullptr || lpRect == nullptr || s->baseUnits.cx == 0) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    *lpRect = AfxDialogUnitsToPixels(CRect(*lpRect), s->baseUnits);
    return TRUE;
}

LONG GetDialogBaseUnits()
{
    // A template with no items, built only to fetch the font through the shared cache.
    CDialogTemplate system{0, 0, 0, 0, 0, 0, 0, nullptr, "System", 10, {}};
    const CSize base = AfxGetDialogBaseUnits(AfxGetDialogTemplateFont(system));
    return MAKELONG(base.cx, base.cy);
}

// Walks the flattened list in a circle from hCtl and returns the next tab stop. A child inside a
// control, such as a combo box's edit field, counts as that control.
HWND GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious)
{
    std::vector<HWND> controls;
    CollectControls(hDlg, controls);
    if (controls.empty())
        return nullptr;
    const auto n = static_cast<std::ptrdiff_t>(controls.size());
    std::ptrdiff_t start = -1;
    const HWND current = hCtl != nullptr ? ControlOf(hDlg, hCtl) : nullptr;
    for (std::ptrdiff_t i = 0; i < n; ++i)
        if (controls[static_cast<std::size_t>(i)] == current)
            start = i;
    if (start < 0)
        start = bPrevious ? 0 : n - 1;    // from no control: the first (or last) tab stop
    for (std::ptrdiff_t step = 1; step <= n; ++step) {
        // The second "+ n" keeps the index positive when going back: with 4 controls and start 0,
        // step 1 gives -1, then 3. Step n returns to the start, so a lone tab stop finds itself.
        const std::ptrdiff_t i = ((start + (bPrevious ? -step : step)) % n + n) % n;
        if (IsTabStop(controls[static_cast<std::size_t>(i)]))
            return controls[static_cast<std::size_t>(i)];
    }
    return current;
}

HWND GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious)
{
    std::vector<HWND> controls;
    CollectControls(hDlg, controls);
    const HWND current = hCtl != nullptr ? ControlOf(hDlg, hCtl) : nullptr;
    std::size_t at = controls.size();
    for (std::size_t i = 0; i < controls.size(); ++i)
        if (controls[i] == current)
            at = i;
    // The control is not in the list, or none was given, so there is no group to move in.
    if (at == controls.size())
        return current;
    // The group runs from a WS_GROUP control up to the next one.
    auto isGroupStart = [&](std::size_t i) {
        return (static_cast<DWORD>(GetWindowLong(controls[i], GWL_STYLE)) & WS_GROUP) != 0;
    };
    std::size_t first = at;
    // A list whose first control lacks WS_GROUP still forms a group from index 0.
    while (first > 0 && !isGroupStart(first))
        --first;
    std::size_t last = at;
    while (last + 1 < controls.size() && !isGroupStart(last + 1))
        ++last;
    const std::size_t size = last - first + 1;
    for (std::size_t step = 1; step <= size; ++step) {
        // Offsets wrap within the group. For indexes 2 to 4, going forward from 4 gives (2 + 1) %
        // 3 = 0, index 2; going back from 2 gives (0 + 2) % 3 = 2, index 4. Adding size - step
        // avoids a negative value in unsigned arithmetic.
        const std::size_t offset = (at - first + (bPrevious ? size - step : step)) % size;
        const HWND h = controls[first + offset];
        if (IsFocusable(h))
            return h;
    }
    return current;
}

// TRUE means the message is used up, either as a dialog key or by being dispatched here, so the
// caller must not dispatch it again. FALSE is returned for messages of windows outside the dialog.
BOOL IsDialogMessage(HWND hDlg, LPMSG lpMsg)
{
    if (lpMsg == nullptr || hDlg == nullptr || !IsWindow(hDlg))
        return FALSE;
    if (lpMsg->hwnd != hDlg && !IsChild(hDlg, lpMsg->hwnd))
        return FALSE;
    const HWND target = lpMsg->hwnd;
    const UINT code = target != hDlg ? DlgCode(target, lpMsg) : 0;
    switch (lpMsg->message) {
    case WM_KEYDOWN: {
        // The control claimed this very key, so it is dispatched to it untouched; this is also the
        // only way for a control to keep Enter or Esc.
        if (code & DLGC_WANTMESSAGE)
            break;
        const int vk = static_cast<int>(lpMsg->wParam);
        if (vk == VK_TAB && !(code & DLGC_WANTTAB)) {
            const HWND next = GetNextDlgTabItem(hDlg, GetFocus(), GetKeyState(VK_SHIFT) < 0);
            UiDialogs::FocusControl(hDlg, next);
            return TRUE;
        }
        if ((vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN) &&
            !(code & DLGC_WANTARROWS)) {
            const HWND next =
                GetNextDlgGroupItem(hDlg, GetFocus(), vk == VK_LEFT || vk == VK_UP);
            if (next != nullptr && next != ControlOf(hDlg, GetFocus())) {
                // Plain SetFocus, unlike the Tab key: arrows do not select an edit's text. The key
                // is used up even when the group offers nowhere to go.
                SetFocus(next);
                // Moving onto an automatic radio button checks it.
                if ((DlgCode(next, nullptr) & DLGC_RADIOBUTTON) &&
                    (static_cast<DWORD>(GetWindowLong(next, GWL_STYLE)) & BS_TYPEMASK) ==
                        BS_AUTORADIOBUTTON)
                    SendMessage(next, BM_CLICK, 0, 0);
            }
            return TRUE;
        }
        if (vk == VK_RETURN) {
            SendCommandOf(hDlg, DefaultButtonId(hDlg, GetFocus()));
            return TRUE;
        }
        if (vk == VK_ESCAPE) {
            SendCommandOf(hDlg, IDCANCEL);
            return TRUE;
        }
        break;
    }
    case WM_CHAR: {
        if (code & DLGC_WANTMESSAGE)
            break;
        const auto ch = static_cast<char>(lpMsg->wParam);
        // The characters of the keys the dialog took have nothing left to do.
        if (ch == '\t' && !(code & DLGC_WANTTAB))
            return TRUE;
        if (ch == '\r' || ch == '\x1b')
            return TRUE;
        // Space is excluded so that it still reaches the focused control, which may be a button to
        // press. Controls that take characters, such as edits, get their letters through the
        // dispatch below.
        if (!(code & DLGC_WANTCHARS) && static_cast<BYTE>(ch) > ' ' &&
            static_cast<BYTE>(ch) < 0x80) {
            if (!HandleMnemonic(hDlg, ch) && (code & DLGC_BUTTON) == 0)
                MessageBeep(0);
            return TRUE;
        }
        break;
    }
    // Alt with a letter works from controls that take characters as well, so the codes are not
    // consulted. An unmatched character is dispatched on for default handling.
    case WM_SYSCHAR: {
        const auto ch = static_cast<char>(lpMsg->wParam);
        if (HandleMnemonic(hDlg, ch))
            return TRUE;
        break;
    }
    default:
        break;
    }
    TranslateMessage(lpMsg);
    DispatchMessage(lpMsg);
    return TRUE;
}

// A missing item gives 0, which cannot be told from a control that answered 0.
LRESULT SendDlgItemMessage(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    const HWND h = GetDlgItem(hDlg, nIDDlgItem);
    return h != nullptr ? SendMessage(h, Msg, wParam, lParam) : 0;
}

BOOL SetDlgItemText(HWND hDlg, int nIDDlgItem, LPCSTR lpString)
{
    const HWND h = GetDlgItem(hDlg, nIDDlgItem);
    return h != nullptr ? SetWindowText(h, lpString) : FALSE;
}

UINT GetDlgItemText(HWND hDlg, int nIDDlgItem, LPSTR lpString, int cchMax)
{
    const HWND h = GetDlgItem(hDlg, nIDDlgItem);
    if (h == nullptr) {
        // The buffer is emptied for a missing item, so callers such as GetDlgItemInt can read it
        // without checking the result.
        if (lpString != nullptr && cchMax > 0)
            lpString[0] = '\0';
        return 0;
    }
    return static_cast<UINT>(GetWindowText(h, lpString, cchMax));
}

BOOL SetDlgItemInt(HWND hDlg, int nIDDlgItem, UINT uValue, BOOL bSigned)
{
    // The longest text, "-2147483648", takes 12 bytes with its terminator.
    char text[16];
    if (bSigned)
        std::snprintf(text, sizeof text, "%d", static_cast<int>(uValue));
    else
        std::snprintf(text, sizeof text, "%u", uValue);
    return SetDlgItemText(hDlg, nIDDlgItem, text);
}

// Accepts one decimal number with blanks around it and nothing else: " 42 " gives 42, while "12a"
// and an empty text fail. Failure returns 0, so only lpTranslated tells it from a real zero. A
// signed -1 comes back as 4294967295 for the caller to cast.
UINT GetDlgItemInt(HWND hDlg, int nIDDlgItem, BOOL* lpTranslated, BOOL bSigned)
{
    char text[64];
    GetDlgItemText(hDlg, nIDDlgItem, text, sizeof text);
    const char* p = text;
    while (*p == ' ' || *p == '\t')
        ++p;
    char* end = nullptr;
    // Cleared first, because strtoll sets errno on overflow but does not reset it on success.
    errno = 0;
    const long long value = std::strtoll(p, &end, 10);
    while (end != nullptr && (*end == ' ' || *end == '\t'))
        ++end;
    const bool inRange = bSigned ? value >= INT32_MIN && value <= INT32_MAX
                                 : value >= 0 && value <= UINT32_MAX;
    // The sign test rejects "-0" for unsigned reading, which the range check alone would accept.
    const bool ok = end != p && end != nullptr && *end == '\0' && errno == 0 && inRange &&
                    (bSigned || *p != '-');
    if (lpTranslated != nullptr)
        *lpTranslated = ok ? TRUE : FALSE;
    return ok ? static_cast<UINT>(value) : 0;
}

BOOL CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck)
{
    const HWND h = GetDlgItem(hDlg, nIDButton);
    if (h == nullptr)
        return FALSE;
    SendMessage(h, BM_SETCHECK, uCheck, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND hDlg, int nIDButton)
{
    return static_cast<UINT>(SendDlgItemMessage(hDlg, nIDButton, BM_GETCHECK, 0, 0));
}

// Both ends of the id range are included and ids without a control are skipped. If nIDCheckButton
// lies outside the range, all buttons in it end up unchecked.
BOOL CheckRadioButton(HWND hDlg, int nIDFirstButton, int nIDLastButton, int nIDCheckButton)
{
    if (!IsWindow(hDlg)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
        SendDlgItemMessage(hDlg, id, BM_SETCHECK, id == nIDCheckButton ? BST_CHECKED : 0, 0);
    return TRUE;
}
