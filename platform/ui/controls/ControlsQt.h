#pragma once

// Inside platform/ui only: the standard controls on native Qt widgets. Each control window
// keeps its Qt widget over its client area. Keys typed into the widget go to the window system
// first (they become WM_KEYDOWN/WM_CHAR of the control, through PreTranslateMessage and the
// dialog keys); the class procedure hands them back to the widget as Win32's default
// processing would: navigation and Delete on WM_KEYDOWN, text, Backspace and the clipboard
// keys on WM_CHAR.

#include "platform/core/String.h"
#include "platform/core/StringQt.h"
#include "platform/ui/controls/CommCtrl.h"

#include <QImage>
#include <QPalette>
#include <QMouseEvent>
#include <QPointer>
#include <QString>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>
#include <memory>

class QKeyEvent;
class QMenu;

// What every control keeps; each class adds its own state.
struct CControlState
{
    virtual ~CControlState() = default;
    HWND hwnd = nullptr;
    QPointer<QWidget> widget;
    HFONT font = nullptr;
    int passing = 0;       // > 0 while a key is given to the widget on purpose
    int quiet = 0;         // > 0 while the control changes the widget itself: no notifications
    // The class shows its pop-up menu in the default processing of WM_CONTEXTMENU, so Qt's own
    // context-menu events are eaten: a window procedure that handles the message shows none.
    bool menuByMessage = false;

    // The WM_CTLCOLOR* message the control sends its parent before it paints (0: none); a
    // class whose choice depends on its state (an edit turns to WM_CTLCOLORSTATIC when
    // read-only or disabled) overrides CtlColorMessage.
    UINT ctlColor = 0;
    virtual UINT CtlColorMessage() const { return ctlColor; }
    bool parentColors = false;    // the widget shows colours a parent chose
    // The class's own touches to a palette the parent's colours made (or the default one).
    virtual void AdjustPalette(QPalette& palette) const { (void)palette; }
    int askingColors = 0;         // > 0 while the parent is asked

    // Painting, split as Win32's: the window shows the native widget itself while only the
    // default processing paints it. Once anything else draws on the client area (a handler of
    // WM_PAINT or WM_ERASEBKGND that does not pass it on, a client DC), the window shows its
    // image instead, into which the default WM_PAINT renders the widget (without its
    // background when a handler erased it), and the widget's own changes become invalid areas.
    bool composited = false;
    bool keepBackground = false;    // the last erase was a handler's
    QImage snapshot;                // the widget as last rendered, to see its own changes
    bool checkPending = false;
    int rendering = 0;
    struct Cycle
    {
        int depth = 0;
        bool erase = false;           // the cycle began with an erase
        bool eraseDefault = false;    // which reached the default processing
        bool native = false;          // the default WM_PAINT rendered the widget
        bool foreign = false;         // something else drew on the client area
    } cycle;

    // Mouse, split likewise: a Qt mouse event is held while its message travels; the default
    // processing of the message hands it to the widget, a handler that eats it stops it.
    std::unique_ptr<QMouseEvent> pendingMouse;
    QPointer<QWidget> pendingTarget;
    int replaying = 0;
    // An edit places its caret for a press before it takes the focus the press gives it.
    bool caretBeforeFocus = false;
};

namespace UiControls {
// The controls' window procedures, registered by the window classes of the controls.
LRESULT EditProc(HWND, UINT, WPARAM, LPARAM);
LRESULT RichEditProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ButtonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT StaticProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ListBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ComboBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ComboLBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT TreeViewProc(HWND, UINT, WPARAM, LPARAM);
LRESULT UpDownProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ProgressProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ToolTipProc(HWND, UINT, WPARAM, LPARAM);
void ScheduleImageCheck(CControlState& state);
void PaintDefault(HWND hwnd);
void ReplayMouse(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void WatchPainting();

// Attaches the state (and its widget) to a control window: the widget fills the client area,
// takes the Qt focus for the window and sends its keys to the window system.
void Attach(HWND hwnd, std::unique_ptr<CControlState> state);
CControlState* StateOf(HWND hwnd);
template <class T>
T* StateAs(HWND hwnd)
{
    return dynamic_cast<T*>(StateOf(hwnd));
}
// Drops the state of a window that is going (WM_NCDESTROY).
void Detach(HWND hwnd);

// The window's style (GWL_STYLE), whose bits hold a control's options.
inline DWORD StyleOf(HWND hwnd)
{
    return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
}

// Gives the widget (or its focused part) a key as Qt would have, for the default processing.
void PassKey(CControlState& state, QWidget* target, UINT message, WPARAM vk);

// Shows a control's own pop-up menu (a class's WM_CONTEXTMENU default) at the message's screen
// point, or below the widget's centre for one from the keyboard (-1). The menu is a window of
// its own: the control's keys and mouse handling leave it alone, and it goes when it closes.
void PopupMenu(CControlState& state, QMenu* menu, LPARAM lParam);

// Sends WM_COMMAND with a notification code to the control's parent.
void NotifyParent(HWND hwnd, UINT code);
// Sends WM_NOTIFY; the parent's answer.
LRESULT NotifyParent(HWND hwnd, NMHDR& header, UINT code);

// The text the control's window record keeps in step with the widget.
void SetRecordText(HWND hwnd, const QString& text);

// Copies text into a caller's buffer as WM_GETTEXT does; returns the bytes copied.
LRESULT CopyText(const QString& text, WPARAM bufferSize, LPARAM buffer);
LRESULT CopyTextUnbounded(const QString& text, LPARAM buffer);

// WM_SETFONT: the widget shows the font of the handle.
void ApplyFont(CControlState& state, HFONT font);
// The colours of WM_CTLCOLOR*: asks the parent and gives the widget the text, background and
// brush colours the parent chose (its own colours again when the parent chose none). TRUE
// when the widget's colours changed.
bool ApplyParentColors(CControlState& state, UINT ctlColorMessage);
// Asks the parent with the control's own WM_CTLCOLOR* message, as before every paint.
bool RefreshParentColors(CControlState& state);

// Common default handling of every control class: fonts, focus notifications, enabling,
// painting (WM_PAINT renders the widget, WM_ERASEBKGND leaves the background to it), the
// native part of mouse messages (then FALSE: the class goes on with its own handling) and the
// state's end (WM_NCDESTROY is always handled here, after which the state is gone). TRUE when
// the message was handled (result in *result).
bool CommonMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

// The list search of list and combo boxes: from the item after `startAfter` (-1: the first),
// wrapping round to it, without regard to case; a prefix unless `exact`. -1 when none.
int FindListString(int count, const std::function<QString(int)>& textAt, int startAfter,
                   const QString& what, bool exact);
// Where a sorted list puts a new item: after the items that sort before or equal to it.
int SortedPosition(int count, const std::function<QString(int)>& textAt, const QString& text);

// Owner-drawn lists (list boxes, a combo box's dropped list): items keep their data under
// kItemDataRole and, with a variable height, the height their parent measured under
// kItemHeightRole.
constexpr int kItemDataRole = Qt::UserRole;
constexpr int kItemHeightRole = Qt::UserRole + 2;

// Asks the parent of `control` for an item's height (WM_MEASUREITEM); `fallback` when the
// parent leaves it at zero.
UINT MeasureOwnerItem(HWND control, UINT ctlType, int item, DWORD_PTR data, UINT fallback);
// Where a sorted owner-drawn list without strings puts a new item: the parent orders the items
// (WM_COMPAREITEM).
int SortedPositionByCompare(HWND control, UINT ctlType, int count,
                            const std::function<DWORD_PTR(int)>& dataAt, DWORD_PTR data);

// Draws the items of an owner-drawn list through WM_DRAWITEM: the parent (or the control, by
// reflection) draws with a device context onto an image of the item, which then shows in the
// list. `control` is the list box or the combo box whose parent draws.
class COwnerDrawDelegate : public QStyledItemDelegate
{
public:
    COwnerDrawDelegate(HWND control, UINT ctlType, std::function<int()> fixedHeight,
                       QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    HWND m_control;
    UINT m_ctlType;
    std::function<int()> m_fixedHeight;    // the height of every item, or -1: per item
};

// HideCaret/ShowCaret on a native edit that does not own the window system's caret: hides or
// shows the edit's own text cursor, counting as the caret does. FALSE when `hwnd` is no
// native edit (or, when showing, its cursor is not hidden).
BOOL HideNativeCaret(HWND hwnd);
BOOL ShowNativeCaret(HWND hwnd);

// A character from WM_CHAR bytes: UTF-8 sequences arrive one byte per message.
class CUtf8Assembler
{
public:
    // Returns the complete character once its last byte came, else an empty string.
    QString Add(BYTE byte);

private:
    std::string m_pending;
};

} // namespace UiControls
