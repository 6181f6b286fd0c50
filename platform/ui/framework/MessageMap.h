/*
 * Builds one static table per class that ties messages, commands and notifications to member
 * functions. BEGIN_MESSAGE_MAP opens the table, the ON_ macros add rows, and END_MESSAGE_MAP
 * closes it and links it to the base class's map, so the three must appear in that order.
 * Window-message rows unpack wParam and lParam and, where the message has an answer, write it
 * through pResult; command and notification rows work with the id and pExtra. The BOOL a row
 * returns is separate from that answer: TRUE means the message was taken, FALSE lets it go on.
 */
#pragma once

// The framework's message-map macros. Each entry carries a captureless lambda that unpacks
// the message and calls the handler of the class named in BEGIN_MESSAGE_MAP with its exact
// signature, so a handler with the wrong signature fails to compile. Handlers that take a
// device context or a control pointer need that class's header where the map is written.

#include "platform/ui/framework/CmdTarget.h"
#include "platform/ui/framework/CmdUI.h"

// The static function lets a derived map refer to this class's table without an object, while the
// virtual one finds the table of the object's real class. The macro leaves the access level at
// protected, so members declared after it need their own specifier.
#define DECLARE_MESSAGE_MAP()                                \
protected:                                                   \
    static const AFX_MSGMAP* GetThisMessageMap();            \
    const AFX_MSGMAP* GetMessageMap() const override;

// Leaves the second function open inside the array initializer, so only entry macros may follow
// until END_MESSAGE_MAP. The aliases are local to that function, and the entry lambdas rely on
// ThisClass. Because the lambdas sit inside a member function, they can call protected and private
// handlers. The table is a local static, so it does not depend on the initialization order of
// other source files.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                               \
    const AFX_MSGMAP* theClass::GetMessageMap() const                        \
    {                                                                        \
        return GetThisMessageMap();                                          \
    }                                                                        \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                          \
    {                                                                        \
        using ThisClass = theClass;                                          \
        using TheBaseClass = baseClass;                                      \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

// The AfxSig_end row is the only mark of the table's length, as no count is stored; it also keeps
// the array valid when a map has no entries. The base map is stored as a function address and not
// called here, so the base class must have an accessible GetThisMessageMap.
#define END_MESSAGE_MAP()                                                              \
    {0, 0, 0, 0, AfxSig_end, nullptr, nullptr}};                                       \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap,            \
                                          &_messageEntries[0]};                        \
    return &messageMap;                                                                \
    }

// An entry for a window message; the body sees the object as p_ and the call as c_.
#define AFX_MSG_ENTRY(msg, ...)                                                   \
    {static_cast<UINT>(msg), 0, 0, 0, AfxSig_msg,                                 \
     [](CCmdTarget* pTarget_, AFX_MSGCALL& c_) -> BOOL {                          \
         auto* p_ = static_cast<ThisClass*>(pTarget_);                            \
         (void)c_;                                                                \
         __VA_ARGS__                                                              \
     },                                                                           \
     nullptr},

// An entry for a command, control notification or notification.
#define AFX_CMD_ENTRY(msg, code, id, lastId, ...)                                     \
    {static_cast<UINT>(msg), static_cast<UINT>(code), static_cast<UINT>(id),          \
     static_cast<UINT>(lastId), AfxSig_cmd,                                           \
     [](CCmdTarget* pTarget_, AFX_MSGCALL& c_) -> BOOL {                              \
         auto* p_ = static_cast<ThisClass*>(pTarget_);                                \
         (void)c_;                                                                    \
         __VA_ARGS__                                                                  \
     },                                                                               \
     nullptr},

// Each 16-bit half is sign-extended, which keeps points left of or above the origin negative. For
// example, lParam 0x0010FFF6 gives (-10, 16), where a plain LOWORD would give x = 65526.
#define AFX_POINT_OF(lp) CPoint(GET_X_LPARAM(lp), GET_Y_LPARAM(lp))
// The handle may come from either parameter, depending on the message: WM_SETFOCUS has it in
// wParam, WM_ACTIVATE in lParam. CWnd must be a complete type where the map is written.
#define AFX_WND_OF(h) CWnd::FromHandle(reinterpret_cast<HWND>(h))
// Usable only inside an entry body, where c_ is in scope, and pResult must point to storage. The
// static_cast takes integers only, so a handle such as a brush has to be cast to LRESULT first.
// Entries that do not use this leave the result as the caller set it.
#define AFX_RESULT(value) *c_.pResult = static_cast<LRESULT>(value)

// Window messages.
#define ON_MESSAGE(message, memberFxn) \
    AFX_MSG_ENTRY(message, AFX_RESULT(p_->memberFxn(c_.wParam, c_.lParam)); return TRUE;)
// A registered message gets its number at run time, so the row keeps the address of the variable
// that holds it instead of a constant. The 0xC000 is the same in each such row and cannot identify
// the message. The variable must outlive the table, which means static storage.
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn)                              \
    {0xC000, 0, 0, 0, AfxSig_registered,                                                \
     [](CCmdTarget* pTarget_, AFX_MSGCALL& c_) -> BOOL {                                \
         AFX_RESULT(static_cast<ThisClass*>(pTarget_)->memberFxn(c_.wParam, c_.lParam)); \
         return TRUE;                                                                   \
     },                                                                                 \
     &nMessageVariable},
// Messages posted to a thread (hwnd NULL), for the message-loop host's map.
#define ON_THREAD_MESSAGE(message, memberFxn) \
    AFX_MSG_ENTRY(message, p_->memberFxn(c_.wParam, c_.lParam); return TRUE;)
// Unlike the window form, this drops the handler's return value and leaves pResult alone, since
// nobody waits for the answer to a posted message.
#define ON_REGISTERED_THREAD_MESSAGE(nMessageVariable, memberFxn)          \
    {0xC000, 0, 0, 0, AfxSig_registered,                                   \
     [](CCmdTarget* pTarget_, AFX_MSGCALL& c_) -> BOOL {                   \
         static_cast<ThisClass*>(pTarget_)->memberFxn(c_.wParam, c_.lParam); \
         return TRUE;                                                      \
     },                                                                    \
     &nMessageVariable},

// The handler's return value decides whether the window survives: 0 continues the creation, -1
// makes Windows destroy the window.
#define ON_WM_CREATE() \
    AFX_MSG_ENTRY(WM_CREATE, AFX_RESULT(p_->OnCreate(reinterpret_cast<LPCREATESTRUCT>(c_.lParam))); return TRUE;)
// The convention differs from WM_CREATE: here 0 (FALSE) stops the creation and TRUE continues it.
#define ON_WM_NCCREATE() \
    AFX_MSG_ENTRY(WM_NCCREATE, AFX_RESULT(p_->OnNcCreate(reinterpret_cast<LPCREATESTRUCT>(c_.lParam))); return TRUE;)
#define ON_WM_DESTROY() AFX_MSG_ENTRY(WM_DESTROY, p_->OnDestroy(); return TRUE;)
#define ON_WM_NCDESTROY() AFX_MSG_ENTRY(WM_NCDESTROY, p_->OnNcDestroy(); return TRUE;)
#define ON_WM_CLOSE() AFX_MSG_ENTRY(WM_CLOSE, p_->OnClose(); return TRUE;)
#define ON_WM_MOVE() \
    AFX_MSG_ENTRY(WM_MOVE, p_->OnMove(GET_X_LPARAM(c_.lParam), GET_Y_LPARAM(c_.lParam)); return TRUE;)
// The client size is unsigned, unlike the position in WM_MOVE: lParam 0x02D00500 gives a width of
// 1280 and a height of 720.
#define ON_WM_SIZE()                                                                   \
    AFX_MSG_ENTRY(WM_SIZE, p_->OnSize(static_cast<UINT>(c_.wParam), LOWORD(c_.lParam), \
                                      HIWORD(c_.lParam)); return TRUE;)
// The handler changes the drag rectangle in place through the pointer. The result is set to TRUE
// after it returns, so its own return value plays no part; WM_MOVING works the same way.
#define ON_WM_SIZING() \
    AFX_MSG_ENTRY(WM_SIZING, p_->OnSizing(static_cast<UINT>(c_.wParam), reinterpret_cast<LPRECT>(c_.lParam)); AFX_RESULT(TRUE); return TRUE;)
#define ON_WM_MOVING() \
    AFX_MSG_ENTRY(WM_MOVING, p_->OnMoving(static_cast<UINT>(c_.wParam), reinterpret_cast<LPRECT>(c_.lParam)); AFX_RESULT(TRUE); return TRUE;)
// The low word of wParam is the activation state and the high word is non-zero for a minimized
// window, so 0x00200001 gives state 1 and minimized true.
#define ON_WM_ACTIVATE()                                                              \
    AFX_MSG_ENTRY(WM_ACTIVATE, p_->OnActivate(LOWORD(c_.wParam), AFX_WND_OF(c_.lParam), \
                                              HIWORD(c_.wParam) != 0); return TRUE;)
#define ON_WM_ACTIVATEAPP() \
    AFX_MSG_ENTRY(WM_ACTIVATEAPP, p_->OnActivateApp(static_cast<BOOL>(c_.wParam), static_cast<DWORD>(c_.lParam)); return TRUE;)
#define ON_WM_NCACTIVATE() \
    AFX_MSG_ENTRY(WM_NCACTIVATE, AFX_RESULT(p_->OnNcActivate(static_cast<BOOL>(c_.wParam))); return TRUE;)
#define ON_WM_SETFOCUS() AFX_MSG_ENTRY(WM_SETFOCUS, p_->OnSetFocus(AFX_WND_OF(c_.wParam)); return TRUE;)
#define ON_WM_KILLFOCUS() AFX_MSG_ENTRY(WM_KILLFOCUS, p_->OnKillFocus(AFX_WND_OF(c_.wParam)); return TRUE;)
#define ON_WM_ENABLE() AFX_MSG_ENTRY(WM_ENABLE, p_->OnEnable(static_cast<BOOL>(c_.wParam)); return TRUE;)
#define ON_WM_SHOWWINDOW() \
    AFX_MSG_ENTRY(WM_SHOWWINDOW, p_->OnShowWindow(static_cast<BOOL>(c_.wParam), static_cast<UINT>(c_.lParam)); return TRUE;)
#define ON_WM_PAINT() AFX_MSG_ENTRY(WM_PAINT, p_->OnPaint(); return TRUE;)
#define ON_WM_NCPAINT() AFX_MSG_ENTRY(WM_NCPAINT, p_->OnNcPaint(); return TRUE;)
// A non-zero result tells Windows that the background is done; zero leaves it marked for erasing
// at the next paint.
#define ON_WM_ERASEBKGND() \
    AFX_MSG_ENTRY(WM_ERASEBKGND, AFX_RESULT(p_->OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(c_.wParam)))); return TRUE;)
// One row serves the whole family of WM_CTLCOLOR... messages, and the control type is the distance
// from WM_CTLCOLORMSGBOX. WM_CTLCOLORSTATIC, 0x0138 - 0x0132, gives 6, which is CTLCOLOR_STATIC.
// This needs c_.message to hold the message as Windows sent it, not the WM_CTLCOLOR number of the
// row.
#define ON_WM_CTLCOLOR()                                                                      \
    AFX_MSG_ENTRY(WM_CTLCOLOR,                                                                \
                  AFX_RESULT(reinterpret_cast<LRESULT>(p_->OnCtlColor(                         \
                      CDC::FromHandle(reinterpret_cast<HDC>(c_.wParam)), AFX_WND_OF(c_.lParam), \
                      c_.message - WM_CTLCOLORMSGBOX)));                                      \
                  return TRUE;)
// Hit codes can be negative, hence the cast: HTERROR is -2 and would otherwise arrive as 65534.
// The high word is the mouse message that caused the call.
#define ON_WM_SETCURSOR()                                                                  \
    AFX_MSG_ENTRY(WM_SETCURSOR, AFX_RESULT(p_->OnSetCursor(AFX_WND_OF(c_.wParam),           \
                                                           static_cast<SHORT>(LOWORD(c_.lParam)), \
                                                           HIWORD(c_.lParam))); return TRUE;)
// The result tells Windows both whether to activate the window and whether to discard the click,
// so the handler must return one of the MA_ values.
#define ON_WM_MOUSEACTIVATE()                                                                  \
    AFX_MSG_ENTRY(WM_MOUSEACTIVATE, AFX_RESULT(p_->OnMouseActivate(AFX_WND_OF(c_.wParam),       \
                                                                   static_cast<SHORT>(LOWORD(c_.lParam)), \
                                                                   HIWORD(c_.lParam))); return TRUE;)
#define ON_WM_GETMINMAXINFO() \
    AFX_MSG_ENTRY(WM_GETMINMAXINFO, p_->OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(c_.lParam)); return TRUE;)
#define ON_WM_DRAWITEM() \
    AFX_MSG_ENTRY(WM_DRAWITEM, p_->OnDrawItem(static_cast<int>(c_.wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(c_.lParam)); AFX_RESULT(TRUE); return TRUE;)
// The handler answers by filling in the item size in the structure; the TRUE result only says that
// the message was processed.
#define ON_WM_MEASUREITEM() \
    AFX_MSG_ENTRY(WM_MEASUREITEM, p_->OnMeasureItem(static_cast<int>(c_.wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(c_.lParam)); AFX_RESULT(TRUE); return TRUE;)
#define ON_WM_DELETEITEM() \
    AFX_MSG_ENTRY(WM_DELETEITEM, p_->OnDeleteItem(static_cast<int>(c_.wParam), reinterpret_cast<LPDELETEITEMSTRUCT>(c_.lParam)); AFX_RESULT(TRUE); return TRUE;)
// Here the handler's return value is the answer itself, the sort order as -1, 0 or 1, so it is
// passed on and not replaced by TRUE.
#define ON_WM_COMPAREITEM() \
    AFX_MSG_ENTRY(WM_COMPAREITEM, AFX_RESULT(p_->OnCompareItem(static_cast<int>(c_.wParam), reinterpret_cast<LPCOMPAREITEMSTRUCT>(c_.lParam))); return TRUE;)
// Changes the handler makes to the structure take effect, because the move has not happened yet.
// In WM_WINDOWPOSCHANGED the same structure only reports what was done.
#define ON_WM_WINDOWPOSCHANGING() \
    AFX_MSG_ENTRY(WM_WINDOWPOSCHANGING, p_->OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(c_.lParam)); return TRUE;)
#define ON_WM_WINDOWPOSCHANGED() \
    AFX_MSG_ENTRY(WM_WINDOWPOSCHANGED, p_->OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(c_.lParam)); return TRUE;)
// The cast to int keeps the style index negative, so the handler can compare it with GWL_STYLE
// (-16) or GWL_EXSTYLE (-20).
#define ON_WM_STYLECHANGED() \
    AFX_MSG_ENTRY(WM_STYLECHANGED, p_->OnStyleChanged(static_cast<int>(c_.wParam), reinterpret_cast<STYLESTRUCT*>(c_.lParam)); return TRUE;)
// The point is in screen coordinates. A menu asked for from the keyboard has lParam -1, which
// arrives as (-1, -1), so the handler must choose a position itself.
#define ON_WM_CONTEXTMENU() \
    AFX_MSG_ENTRY(WM_CONTEXTMENU, p_->OnContextMenu(AFX_WND_OF(c_.wParam), AFX_POINT_OF(c_.lParam)); return TRUE;)
// With wParam FALSE, Windows passes a single RECT and not the full structure. Only rgrc[0], which
// lies at the same address, may be used then. The row does not write a result.
#define ON_WM_NCCALCSIZE() \
    AFX_MSG_ENTRY(WM_NCCALCSIZE, p_->OnNcCalcSize(static_cast<BOOL>(c_.wParam), reinterpret_cast<NCCALCSIZE_PARAMS*>(c_.lParam)); return TRUE;)
#define ON_WM_NCHITTEST() \
    AFX_MSG_ENTRY(WM_NCHITTEST, AFX_RESULT(p_->OnNcHitTest(AFX_POINT_OF(c_.lParam))); return TRUE;)
#define ON_WM_GETDLGCODE() AFX_MSG_ENTRY(WM_GETDLGCODE, AFX_RESULT(p_->OnGetDlgCode()); return TRUE;)
#define ON_WM_CANCELMODE() AFX_MSG_ENTRY(WM_CANCELMODE, p_->OnCancelMode(); return TRUE;)
#define ON_WM_CAPTURECHANGED() \
    AFX_MSG_ENTRY(WM_CAPTURECHANGED, p_->OnCaptureChanged(AFX_WND_OF(c_.lParam)); return TRUE;)
#define ON_WM_CHILDACTIVATE() AFX_MSG_ENTRY(WM_CHILDACTIVATE, p_->OnChildActivate(); return TRUE;)
#define ON_WM_PARENTNOTIFY() \
    AFX_MSG_ENTRY(WM_PARENTNOTIFY, p_->OnParentNotify(static_cast<UINT>(c_.wParam), c_.lParam); return TRUE;)
#define ON_WM_SYSCOLORCHANGE() AFX_MSG_ENTRY(WM_SYSCOLORCHANGE, p_->OnSysColorChange(); return TRUE;)
#define ON_WM_SETTINGCHANGE() \
    AFX_MSG_ENTRY(WM_SETTINGCHANGE, p_->OnSettingChange(static_cast<UINT>(c_.wParam), reinterpret_cast<LPCSTR>(c_.lParam)); return TRUE;)
#define ON_WM_ENTERIDLE() \
    AFX_MSG_ENTRY(WM_ENTERIDLE, p_->OnEnterIdle(static_cast<UINT>(c_.wParam), AFX_WND_OF(c_.lParam)); return TRUE;)
// Windows uses the low four bits of the command itself, and they are passed on unmasked. The
// handler must compare nID & 0xFFF0: 0xF012 becomes 0xF010, SC_MOVE.
#define ON_WM_SYSCOMMAND() \
    AFX_MSG_ENTRY(WM_SYSCOMMAND, p_->OnSysCommand(static_cast<UINT>(c_.wParam), c_.lParam); return TRUE;)
#define ON_WM_TIMER() AFX_MSG_ENTRY(WM_TIMER, p_->OnTimer(static_cast<UINT_PTR>(c_.wParam)); return TRUE;)
// The position has meaning only for the thumb codes and is cut to a signed 16-bit value, so 40000
// would arrive as -25536; GetScrollInfo gives the full range. The handle in lParam is null when
// the window's own scroll bar sends the message.
#define ON_WM_HSCROLL()                                                                    \
    AFX_MSG_ENTRY(WM_HSCROLL, p_->OnHScroll(LOWORD(c_.wParam), static_cast<SHORT>(HIWORD(c_.wParam)), \
                                            AfxScrollBarFromHandle(reinterpret_cast<HWND>(c_.lParam))); return TRUE;)
#define ON_WM_VSCROLL()                                                                    \
    AFX_MSG_ENTRY(WM_VSCROLL, p_->OnVScroll(LOWORD(c_.wParam), static_cast<SHORT>(HIWORD(c_.wParam)), \
                                            AfxScrollBarFromHandle(reinterpret_cast<HWND>(c_.lParam))); return TRUE;)
#define ON_WM_INITMENUPOPUP()                                                               \
    AFX_MSG_ENTRY(WM_INITMENUPOPUP, p_->OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(c_.wParam)), \
                                                        LOWORD(c_.lParam), HIWORD(c_.lParam) != 0); return TRUE;)
#define ON_WM_INITMENU() \
    AFX_MSG_ENTRY(WM_INITMENU, p_->OnInitMenu(CMenu::FromHandle(reinterpret_cast<HMENU>(c_.wParam))); return TRUE;)
// The menu is passed as a raw handle, unlike in the entries for WM_INITMENU and WM_MENUCHAR. Flags
// of 0xFFFF with a null handle mean that the menu was closed.
#define ON_WM_MENUSELECT()                                                                  \
    AFX_MSG_ENTRY(WM_MENUSELECT, p_->OnMenuSelect(LOWORD(c_.wParam), HIWORD(c_.wParam),      \
                                                  reinterpret_cast<HMENU>(c_.lParam)); return TRUE;)
// The handler must return the packed value Windows expects: the MNC_ action in the high word and
// the item index in the low word.
#define ON_WM_MENUCHAR()                                                                     \
    AFX_MSG_ENTRY(WM_MENUCHAR, AFX_RESULT(p_->OnMenuChar(LOWORD(c_.wParam), HIWORD(c_.wParam), \
                                                         CMenu::FromHandle(reinterpret_cast<HMENU>(c_.lParam)))); return TRUE;)

// Keyboard: nFlags is the high word of lParam.
#define AFX_KEY_ENTRY(msg, fn)                                                            \
    AFX_MSG_ENTRY(msg, p_->fn(static_cast<UINT>(c_.wParam), LOWORD(c_.lParam),           \
                              HIWORD(c_.lParam)); return TRUE;)
// The low word of lParam is the repeat count. With lParam 0x401E0001 the count is 1 and nFlags is
// 0x401E, where bit 0x4000 says that the key was already down, as in auto-repeat.
#define ON_WM_KEYDOWN() AFX_KEY_ENTRY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() AFX_KEY_ENTRY(WM_KEYUP, OnKeyUp)
// wParam is a character code here, not the virtual key code that the key-down and key-up entries
// pass.
#define ON_WM_CHAR() AFX_KEY_ENTRY(WM_CHAR, OnChar)
#define ON_WM_SYSKEYDOWN() AFX_KEY_ENTRY(WM_SYSKEYDOWN, OnSysKeyDown)
#define ON_WM_SYSKEYUP() AFX_KEY_ENTRY(WM_SYSKEYUP, OnSysKeyUp)
#define ON_WM_SYSCHAR() AFX_KEY_ENTRY(WM_SYSCHAR, OnSysChar)

// Mouse: key flags and signed client coordinates; non-client forms take the hit code and
// screen coordinates.
#define AFX_MOUSE_ENTRY(msg, fn) \
    AFX_MSG_ENTRY(msg, p_->fn(static_cast<UINT>(c_.wParam), AFX_POINT_OF(c_.lParam)); return TRUE;)
#define ON_WM_MOUSEMOVE() AFX_MOUSE_ENTRY(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() AFX_MOUSE_ENTRY(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_MOUSE_ENTRY(WM_LBUTTONUP, OnLButtonUp)
// Windows sends double-clicks only to windows whose class has CS_DBLCLKS; the others get a second
// button-down instead.
#define ON_WM_LBUTTONDBLCLK() AFX_MOUSE_ENTRY(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_MOUSE_ENTRY(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_MOUSE_ENTRY(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() AFX_MOUSE_ENTRY(WM_RBUTTONDBLCLK, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() AFX_MOUSE_ENTRY(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP() AFX_MOUSE_ENTRY(WM_MBUTTONUP, OnMButtonUp)
#define ON_WM_MBUTTONDBLCLK() AFX_MOUSE_ENTRY(WM_MBUTTONDBLCLK, OnMButtonDblClk)
#define ON_WM_NCMOUSEMOVE() AFX_MOUSE_ENTRY(WM_NCMOUSEMOVE, OnNcMouseMove)
#define ON_WM_NCLBUTTONDOWN() AFX_MOUSE_ENTRY(WM_NCLBUTTONDOWN, OnNcLButtonDown)
#define ON_WM_NCLBUTTONUP() AFX_MOUSE_ENTRY(WM_NCLBUTTONUP, OnNcLButtonUp)
#define ON_WM_NCLBUTTONDBLCLK() AFX_MOUSE_ENTRY(WM_NCLBUTTONDBLCLK, OnNcLButtonDblClk)
// The point is in screen coordinates, unlike in the client mouse messages above. The delta is
// signed: a high word of 0xFF88 is -120, one notch towards the user.
#define ON_WM_MOUSEWHEEL()                                                                  \
    AFX_MSG_ENTRY(WM_MOUSEWHEEL, AFX_RESULT(p_->OnMouseWheel(LOWORD(c_.wParam),             \
                                                             static_cast<short>(HIWORD(c_.wParam)), \
                                                             AFX_POINT_OF(c_.lParam))); return TRUE;)
// Arrives only after a TrackMouseEvent request, and each request is used up by one message, so the
// handler's class has to ask again when the mouse returns.
#define ON_WM_MOUSELEAVE() AFX_MSG_ENTRY(WM_MOUSELEAVE, p_->OnMouseLeave(); return TRUE;)
#define ON_WM_NCMOUSELEAVE() AFX_MSG_ENTRY(WM_NCMOUSELEAVE, p_->OnNcMouseLeave(); return TRUE;)

// Commands and notifications.
#define ON_COMMAND(id, memberFxn) \
    AFX_CMD_ENTRY(WM_COMMAND, CN_COMMAND, id, id, p_->memberFxn(); return TRUE;)
// The handler's return value decides the routing: FALSE leaves the command to other handlers,
// whereas plain ON_COMMAND always takes it.
#define ON_COMMAND_EX(id, memberFxn) \
    AFX_CMD_ENTRY(WM_COMMAND, CN_COMMAND, id, id, return p_->memberFxn(c_.nID);)
// Both ends belong to the range, as the single-command entries store the same id as first and
// last. The handler gets the actual id to tell the commands apart.
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
    AFX_CMD_ENTRY(WM_COMMAND, CN_COMMAND, id, idLast, p_->memberFxn(c_.nID); return TRUE;)
#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn) \
    AFX_CMD_ENTRY(WM_COMMAND, CN_COMMAND, id, idLast, return p_->memberFxn(c_.nID);)
// The flag is cleared first, so a handler that does nothing about it ends the search with TRUE.
// One that sets m_bContinueRouting makes the row return FALSE, and routing goes on. pExtra must
// point to a CCmdUI.
#define AFX_UPDATE_BODY(memberFxn)                                     \
    auto* ui_ = static_cast<CCmdUI*>(c_.pExtra);                       \
    ui_->m_bContinueRouting = FALSE;                                   \
    p_->memberFxn(ui_);                                                \
    return !ui_->m_bContinueRouting;
// Shares WM_COMMAND with ON_COMMAND and differs only in the code, so one id can have both a
// command row and an update row.
#define ON_UPDATE_COMMAND_UI(id, memberFxn) \
    AFX_CMD_ENTRY(WM_COMMAND, CN_UPDATE_COMMAND_UI, id, id, AFX_UPDATE_BODY(memberFxn))
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn) \
    AFX_CMD_ENTRY(WM_COMMAND, CN_UPDATE_COMMAND_UI, id, idLast, AFX_UPDATE_BODY(memberFxn))
#define ON_CONTROL(wNotifyCode, id, memberFxn) \
    AFX_CMD_ENTRY(WM_COMMAND, static_cast<WORD>(wNotifyCode), id, id, p_->memberFxn(); return TRUE;)
#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn) \
    AFX_CMD_ENTRY(WM_COMMAND, static_cast<WORD>(wNotifyCode), id, idLast, p_->memberFxn(c_.nID); return TRUE;)
// Valid only in notification rows, because pExtra points to a CCmdUI in the update rows.
#define AFX_NOTIFY_OF(c) static_cast<AFX_NOTIFY*>((c).pExtra)
// Common notification codes are negative numbers, and the cast keeps their low 16 bits: NM_CLICK,
// -2, is stored as 0xFFFE. An incoming code has to be cut the same way to match. The handler
// writes its answer through the pResult it is given.
#define ON_NOTIFY(wNotifyCode, id, memberFxn)                                                \
    AFX_CMD_ENTRY(WM_NOTIFY, static_cast<WORD>(wNotifyCode), id, id,                        \
                  p_->memberFxn(AFX_NOTIFY_OF(c_)->pNMHDR, AFX_NOTIFY_OF(c_)->pResult); return TRUE;)
#define ON_NOTIFY_RANGE(wNotifyCode, id, idLast, memberFxn)                                  \
    AFX_CMD_ENTRY(WM_NOTIFY, static_cast<WORD>(wNotifyCode), id, idLast,                    \
                  p_->memberFxn(c_.nID, AFX_NOTIFY_OF(c_)->pNMHDR, AFX_NOTIFY_OF(c_)->pResult); return TRUE;)
// Two separate answers come back: the return value says whether the notification was taken, and
// pResult carries the value for the control.
#define ON_NOTIFY_EX(wNotifyCode, id, memberFxn)                                             \
    AFX_CMD_ENTRY(WM_NOTIFY, static_cast<WORD>(wNotifyCode), id, id,                        \
                  return p_->memberFxn(c_.nID, AFX_NOTIFY_OF(c_)->pNMHDR, AFX_NOTIFY_OF(c_)->pResult);)
#define ON_NOTIFY_EX_RANGE(wNotifyCode, id, idLast, memberFxn)                               \
    AFX_CMD_ENTRY(WM_NOTIFY, static_cast<WORD>(wNotifyCode), id, idLast,                    \
                  return p_->memberFxn(c_.nID, AFX_NOTIFY_OF(c_)->pNMHDR, AFX_NOTIFY_OF(c_)->pResult);)

// Reflected notifications, handled by the control that sent them. A plain handler keeps the
// notification from the parent; an _EX handler returning FALSE lets the parent see it too.
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn) \
    AFX_CMD_ENTRY(WM_REFLECT_BASE + WM_COMMAND, static_cast<WORD>(wNotifyCode), 0, 0, p_->memberFxn(); return TRUE;)
// The id is 0 because the control handles its own notification. Adding WM_REFLECT_BASE keeps the
// row apart from the WM_COMMAND rows for the control's children.
#define ON_CONTROL_REFLECT_EX(wNotifyCode, memberFxn) \
    AFX_CMD_ENTRY(WM_REFLECT_BASE + WM_COMMAND, static_cast<WORD>(wNotifyCode), 0, 0, return p_->memberFxn();)
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn)                                            \
    AFX_CMD_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, static_cast<WORD>(wNotifyCode), 0, 0,        \
                  p_->memberFxn(AFX_NOTIFY_OF(c_)->pNMHDR, AFX_NOTIFY_OF(c_)->pResult); return TRUE;)
#define ON_NOTIFY_REFLECT_EX(wNotifyCode, memberFxn)                                         \
    AFX_CMD_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, static_cast<WORD>(wNotifyCode), 0, 0,        \
                  return p_->memberFxn(AFX_NOTIFY_OF(c_)->pNMHDR, AFX_NOTIFY_OF(c_)->pResult);)
// lParam points to an AFX_CTLCOLOR with the device context and the control type, not to a window
// handle. A null brush returns FALSE before the result is written, so the control declines and the
// parent can still supply the colour.
#define ON_WM_CTLCOLOR_REFLECT()                                                            \
    AFX_MSG_ENTRY(WM_REFLECT_BASE + WM_CTLCOLOR,                                            \
                  auto* ctl_ = reinterpret_cast<AFX_CTLCOLOR*>(c_.lParam);                  \
                  HBRUSH brush_ = p_->CtlColor(CDC::FromHandle(ctl_->hDC), ctl_->nCtlType); \
                  if (brush_ == nullptr) return FALSE;                                      \
                  AFX_RESULT(reinterpret_cast<LRESULT>(brush_)); return TRUE;)
// The owner-draw reflections leave out the control id that the parent's handlers get, since the
// object called is the control itself.
#define ON_WM_DRAWITEM_REFLECT() \
    AFX_MSG_ENTRY(WM_REFLECT_BASE + WM_DRAWITEM, p_->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(c_.lParam)); AFX_RESULT(TRUE); return TRUE;)
#define ON_WM_MEASUREITEM_REFLECT() \
    AFX_MSG_ENTRY(WM_REFLECT_BASE + WM_MEASUREITEM, p_->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(c_.lParam)); AFX_RESULT(TRUE); return TRUE;)
#define ON_WM_COMPAREITEM_REFLECT() \
    AFX_MSG_ENTRY(WM_REFLECT_BASE + WM_COMPAREITEM, AFX_RESULT(p_->CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(c_.lParam))); return TRUE;)
#define ON_WM_DELETEITEM_REFLECT() \
    AFX_MSG_ENTRY(WM_REFLECT_BASE + WM_DELETEITEM, p_->DeleteItem(reinterpret_cast<LPDELETEITEMSTRUCT>(c_.lParam)); AFX_RESULT(TRUE); return TRUE;)
// No scroll bar pointer is passed, because the receiver is the control that sent the message. The
// position has the same signed 16-bit limit as in ON_WM_HSCROLL.
#define ON_WM_HSCROLL_REFLECT() \
    AFX_MSG_ENTRY(WM_REFLECT_BASE + WM_HSCROLL, p_->HScroll(LOWORD(c_.wParam), static_cast<SHORT>(HIWORD(c_.wParam))); return TRUE;)
#define ON_WM_VSCROLL_REFLECT() \
    AFX_MSG_ENTRY(WM_REFLECT_BASE + WM_VSCROLL, p_->VScroll(LOWORD(c_.wParam), static_cast<SHORT>(HIWORD(c_.wParam))); return TRUE;)
