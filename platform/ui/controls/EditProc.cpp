/*
 * Turns the messages of a Win32 edit control into calls on a Qt widget: a QLineEdit, or a
 * QPlainTextEdit with ES_MULTILINE. WM_CREATE builds the widget and its CEditState and attaches
 * both to the window; later messages look the state up by window handle. Callers count bytes of
 * UTF-8 text with CR LF breaks, while the widget counts UTF-16 units with one break character, so
 * QtPos and BytePos convert positions at the message boundary. Typed characters and EM_REPLACESEL
 * meet in InsertText, which applies the style's rules and the byte limit. Widget changes travel
 * back through textChanged, which updates the window's text and notifies the parent unless `quiet`
 * is raised.
 */
#include "platform/ui/controls/ControlsQt.h"
#include "platform/ui/window/DialogManager.h"
#include "platform/ui/window/UiServices.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>

namespace {

// One edit's state. CreateEdit sets exactly one of `line` and `multi`, and that choice lasts for
// the life of the control: the rest of the code tests one pointer and uses the other without a
// further check.
struct CEditState : CControlState
{
    // Typed pointers to the same object as `widget`, kept so that callers need no cast.
    QLineEdit* line = nullptr;
    QPlainTextEdit* multi = nullptr;
    // Compared with the narrow size of the text, so a line break uses two of these bytes.
    // EM_LIMITTEXT with 0 brings this value back.
    UINT limit = 0x7FFFFFFE;    // bytes
    // Nonzero masks a single-line edit even when its style lacks ES_PASSWORD.
    char passwordChar = 0;
    // Distances inward from the four client edges, not a rectangle in client coordinates;
    // EM_SETRECT and EM_GETRECT convert between the two.
    RECT margins{0, 0, 0, 0};
    // Holds the bytes of an unfinished character between one WM_CHAR and the next.
    UiControls::CUtf8Assembler utf8;

    // A read-only or disabled edit is coloured as a static text.
    UINT CtlColorMessage() const override
    {
        const auto style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
        return (style & (ES_READONLY | WS_DISABLED)) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
    }

    // Without the focus the selection stays but is not shown, unless ES_NOHIDESEL.
    bool selectionHidden = true;
    // Hides the selection by giving it the colours of ordinary text, so the widget still has it
    // and EM_GETSEL still reports it. The shown colours come from the application's palette
    // because the one passed in may already carry the hidden colours from an earlier call.
    void AdjustPalette(QPalette& palette) const override
    {
        const QPalette app = QApplication::palette();
        for (int g = 0; g < QPalette::NColorGroups; ++g) {
            const auto group = static_cast<QPalette::ColorGroup>(g);
            palette.setColor(group, QPalette::Highlight,
                             selectionHidden ? palette.color(group, QPalette::Base)
                                             : app.color(group, QPalette::Highlight));
            palette.setColor(group, QPalette::HighlightedText,
                             selectionHidden ? palette.color(group, QPalette::Text)
                                             : app.color(group, QPalette::HighlightedText));
        }
    }

    QString Text() const { return line != nullptr ? line->text() : multi->toPlainText(); }
    // The text as the narrow API sees it: a multi-line edit breaks its lines with CR LF.
    QString NarrowText() const
    {
        // The widget's text has a lone LF for each break, so this plain replacement cannot double
        // a CR. The result must stay as long in bytes as NarrowSize says, since WM_GETTEXTLENGTH
        // and WM_GETTEXT answer from the two separately.
        QString text = Text();
        text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        return text;
    }
};

// Text given to a multi-line edit breaks lines with CR LF (or a lone LF); the widget keeps
// one break character per line.
QString FromNarrow(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.remove(QLatin1Char('\r'));
    return text;
}

// The bytes a text takes in the narrow form: UTF-8, each line break as CR LF.
qsizetype NarrowSize(const QString& text)
{
    // toUtf8 counts one byte for each LF; the second term adds the CR that the caller sees. "a\nb"
    // gives 3 + 1 = 4, the size of "a\r\nb".
    return text.toUtf8().size() + text.count(QLatin1Char('\n'));
}

// Byte offsets of the UTF-8 text and Qt's UTF-16 positions.
int QtPos(const QString& text, int bytes)
{
    // A negative offset means the end of the text. Otherwise the loop adds up narrow bytes until
    // the offset is reached: in "é\nx" the é takes 2 bytes and the break 2, so offset 4 gives
    // position 2 (the x), and offset 3, inside the break, gives position 1. Offsets past the end
    // give the text's length.
    if (bytes < 0)
        return static_cast<int>(text.size());
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (count >= bytes)
            return static_cast<int>(i);
        const char32_t c = text[i].unicode();
        if (c == U'\n') {
            // A break is CR LF to the caller; an offset between the two is before the break.
            if (count + 2 > bytes)
                return static_cast<int>(i);
            count += 2;
            continue;
        }
        // A surrogate pair is one character of four UTF-8 bytes. Both units are stepped over
        // together, so an offset inside those bytes gives the position before the pair and never
        // one between its halves.
        if (text[i].isHighSurrogate() && i + 1 < text.size()) {
            count += 4;
            ++i;
            if (count > bytes)
                return static_cast<int>(i - 1);
            continue;
        }
        count += c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
    }
    return static_cast<int>(text.size());
}

// The reverse of QtPos: the narrow size of everything before the position. For "é\nx" and position
// 2 that is 3 UTF-8 bytes plus 1 for the CR, so 4.
int BytePos(const QString& text, int pos)
{
    return static_cast<int>(NarrowSize(text.left(pos)));
}

// Gives the selection as ordered Qt positions, start <= end, with both at the caret when nothing
// is selected. Which end the caret is on is not reported.
void Selection(const CEditState& s, int& start, int& end)
{
    if (s.line != nullptr) {
        if (s.line->hasSelectedText()) {
            start = s.line->selectionStart();
            end = start + static_cast<int>(s.line->selectedText().size());
        } else {
            start = end = s.line->cursorPosition();
        }
        return;
    }
    const QTextCursor c = s.multi->textCursor();
    start = c.selectionStart();
    end = c.selectionEnd();
}

// Takes Qt positions, not byte offsets. A negative start only collapses the selection; a negative
// end means the end of the text, so (0, -1) selects everything. Other values are clamped to the
// text, because QTextCursor does not accept a position outside the document.
void SetSelection(CEditState& s, int start, int end)
{
    const int length = static_cast<int>(s.Text().size());
    if (start < 0) {
        // (-1, …) removes the selection and keeps the caret where it is.
        int a = 0, b = 0;
        Selection(s, a, b);
        start = end = b;
    }
    start = std::clamp(start, 0, length);
    end = end < 0 ? length : std::clamp(end, 0, length);
    if (s.line != nullptr) {
        // The length may be negative when start lies after end; QLineEdit then selects backwards
        // from start.
        s.line->setSelection(start, end - start);
        if (start == end)
            s.line->setCursorPosition(end);
        return;
    }
    // The first setPosition moves anchor and caret together, the second only the caret, so the
    // anchor stays at start and the caret ends at end.
    QTextCursor c = s.multi->textCursor();
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    // Selecting does not scroll; EM_SCROLLCARET does.
    const int h = s.multi->horizontalScrollBar()->value();
    const int v = s.multi->verticalScrollBar()->value();
    // setTextCursor scrolls the caret into view by itself, hence the scroll bar values saved
    // before it and put back after it.
    s.multi->setTextCursor(c);
    s.multi->horizontalScrollBar()->setValue(h);
    s.multi->verticalScrollBar()->setValue(v);
}

// The native multi-line edit, whose text area can be narrowed inside its window.
class CMultiLineEdit : public QPlainTextEdit
{
public:
    using QPlainTextEdit::setViewportMargins;
};

// The formatting rectangle: the text keeps inside the client area less the margins.
void ApplyMargins(CEditState& s)
{
    // The cast below holds because CreateEdit makes every `multi` as a CMultiLineEdit, the class
    // that opens up the protected setViewportMargins.
    const RECT& m = s.margins;
    if (s.line != nullptr)
        s.line->setTextMargins(m.left, m.top, m.right, m.bottom);
    else
        static_cast<CMultiLineEdit*>(s.multi)->setViewportMargins(m.left, m.top, m.right,
                                                                   m.bottom);
}

// Shows or hides the selection of an edit without the focus.
void ShowSelection(CEditState& s, bool shown)
{
    // Leaves early when the state already matches, which avoids setting a palette, and so
    // repainting, for nothing. The flag has to change before AdjustPalette runs, since that reads
    // it.
    if (s.selectionHidden == !shown || s.widget == nullptr)
        return;
    s.selectionHidden = !shown;
    QPalette palette = s.widget->palette();
    s.AdjustPalette(palette);
    s.widget->setPalette(palette);
}

// A native line edit drops its selection when it loses the focus; an edit keeps it.
class CKeepSelection : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // QLineEdit deselects on losing the focus, except for reasons such as a pop-up opening.
        // The event is therefore swallowed and sent again with PopupFocusReason. The new event
        // passes through this filter too; m_resending lets it reach the widget instead of starting
        // another round.
        if (event->type() != QEvent::FocusOut || m_resending ||
            static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason)
            return false;
        QFocusEvent kept(QEvent::FocusOut, Qt::PopupFocusReason);
        m_resending = true;
        QApplication::sendEvent(watched, &kept);
        m_resending = false;
        return true;
    }

private:
    bool m_resending = false;
};

// Reads the style bit on each call rather than a copy, so a style changed from outside through
// SetWindowLong counts at once.
bool IsReadOnly(HWND hwnd)
{
    return (static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)) & ES_READONLY) != 0;
}

// Brings the widget in line with the whole style, not just a changed bit, so it can be called
// again at any time: at creation, after WM_STYLECHANGED, and when the read-only bit or the
// password character changes.
void ApplyStyle(CEditState& s, DWORD style)
{
    Qt::Alignment align = Qt::AlignLeft;
    if (style & ES_CENTER)
        align = Qt::AlignHCenter;
    else if (style & ES_RIGHT)
        align = Qt::AlignRight;
    if (s.line != nullptr) {
        s.line->setReadOnly(style & ES_READONLY);
        s.line->setAlignment(align | Qt::AlignVCenter);
        s.line->setEchoMode((style & ES_PASSWORD) || s.passwordChar != 0 ? QLineEdit::Password
                                                                         : QLineEdit::Normal);
    } else {
        s.multi->setReadOnly(style & ES_READONLY);
        // The document's option is copied, altered and set back so that its other settings survive
        // the change of alignment.
        QTextOption option = s.multi->document()->defaultTextOption();
        option.setAlignment(align);
        s.multi->document()->setDefaultTextOption(option);
        // Either style turns wrapping off: text that can scroll sideways has no need to break at
        // the widget's width.
        s.multi->setLineWrapMode((style & (WS_HSCROLL | ES_AUTOHSCROLL))
                                     ? QPlainTextEdit::NoWrap
                                     : QPlainTextEdit::WidgetWidth);
        s.multi->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAlwaysOn
                                                                 : Qt::ScrollBarAlwaysOff);
        s.multi->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAlwaysOn
                                                                   : Qt::ScrollBarAlwaysOff);
    }
}

// The space a native line edit keeps on each side of its text, in pixels.
constexpr int kLineEditPadding = 2;

// Text typed or replaced, after the style's case and number rules and the limit. False when
// refused.
bool InsertText(CEditState& s, QString text, bool typed)
{
    // Case conversion comes first so that the limit is measured on the text that really goes in.
    const auto style = static_cast<DWORD>(GetWindowLong(s.hwnd, GWL_STYLE));
    if (style & ES_UPPERCASE)
        text = text.toUpper();
    else if (style & ES_LOWERCASE)
        text = text.toLower();
    // Only typed text is held to digits, and a single other character refuses the whole of it;
    // EM_REPLACESEL passes `typed` as false and is not checked.
    if (typed && (style & ES_NUMBER)) {
        for (const QChar c : text) {
            if (!c.isDigit()) {
                MessageBeep(0);
                return false;
            }
        }
    }
    // A single-line edit drops line breaks; a multi-line one reduces CR LF to the single LF its
    // widget keeps.
    if (s.line != nullptr)
        text.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    else
        text = FromNarrow(text);
    // The new text replaces the selection, so the selected part does not count against the limit:
    // `kept` is what remains around it, and `start` is where the new text lands in it.
    int start = 0, end = 0;
    Selection(s, start, end);
    const QString now = s.Text();
    const QString kept = now.left(start) + now.mid(end);
    // What the control cannot take: more bytes than the limit, or, in a single-line edit
    // without ES_AUTOHSCROLL, more text than its width shows.
    auto tooMuch = [&s, &kept, start, style](const QString& inserted) {
        // Both sides are in narrow bytes. With a limit of 10 and "ab\n" kept (4 bytes), "äöüx" (7
        // bytes) is too much; the loop below drops the x, and "äöü" with 6 bytes just fits.
        if (static_cast<qsizetype>(s.limit) < NarrowSize(kept) + NarrowSize(inserted))
            return true;
        if (s.line == nullptr || (style & ES_AUTOHSCROLL))
            return false;
        const QString after = kept.left(start) + inserted + kept.mid(start);
        const QMargins margins = s.line->textMargins();
        // The width left for glyphs: a content width of 100 with text margins of 3 on each side
        // gives 100 - 3 - 3 - 4 = 90 pixels.
        const int room = s.line->contentsRect().width() - margins.left() - margins.right() -
                         2 * kLineEditPadding;
        return s.line->fontMetrics().horizontalAdvance(after) > room;
    };
    // An empty text skips this check, so deleting a selection works even in an edit that is
    // already over its limit. If nothing of a non-empty text fits, the function returns before
    // touching the widget and the selection stays.
    if (!text.isEmpty() && tooMuch(text)) {
        // Only what fits goes in, whole characters only.
        while (!text.isEmpty() && tooMuch(text))
            text.chop(text.size() >= 2 && text.back().isLowSurrogate() ? 2 : 1);
        UiControls::NotifyParent(s.hwnd, EN_MAXTEXT);
        if (text.isEmpty())
            return false;
    }
    if (s.line != nullptr)
        s.line->insert(text);
    else
        s.multi->insertPlainText(text);
    return true;
}

// Handles one WM_CHAR byte. Control characters act as editing commands, and WM_CUT, WM_COPY,
// WM_PASTE and EM_UNDO are sent through the same cases so that the read-only rule is kept in one
// place. Copying is allowed in a read-only edit; the commands that change text return without
// doing anything.
void OnChar(CEditState& s, WPARAM ch)
{
    const bool readOnly = IsReadOnly(s.hwnd);
    QWidget* w = s.widget;
    switch (ch) {
    case 0x08:
        // Backspace arrives as a character but the widget knows it as a key, so it is handed over
        // as a key press.
        if (!readOnly)
            UiControls::PassKey(s, w, WM_KEYDOWN, VK_BACK);
        return;
    case 0x03:
        if (s.line != nullptr) s.line->copy(); else s.multi->copy();
        return;
    case 0x16:
        if (readOnly) return;
        if (s.line != nullptr) s.line->paste(); else s.multi->paste();
        return;
    case 0x18:
        if (readOnly) return;
        if (s.line != nullptr) s.line->cut(); else s.multi->cut();
        return;
    case 0x1A:
        if (readOnly) return;
        if (s.line != nullptr) s.line->undo(); else s.multi->undo();
        return;
    case '\r':
        // Enter and Tab reach the text of a multi-line edit only; a single-line edit ignores them
        // here.
        if (s.multi != nullptr && !readOnly)
            InsertText(s, QStringLiteral("\n"), true);
        return;
    case '\t':
        if (s.multi != nullptr && !readOnly)
            InsertText(s, QStringLiteral("\t"), true);
        return;
    default:
        break;
    }
    // Remaining control characters must not reach the assembler, which expects the bytes of
    // printable text.
    if (ch < 0x20 || ch == 0x7F)
        return;
    // "é" comes as two messages, 0xC3 and 0xA9: the first yields an empty string and only the
    // second goes on. Testing read-only after this point gives one beep per character, not one per
    // byte.
    const QString text = s.utf8.Add(static_cast<BYTE>(ch));
    if (text.isEmpty())
        return;
    if (readOnly) {
        MessageBeep(0);
        return;
    }
    InsertText(s, text, true);
}

// Builds the widget, applies style, colours and first text, and attaches the state last, because
// Attach takes ownership of it. The textChanged signal is connected after the first text is set,
// so creation sends no EN_UPDATE or EN_CHANGE.
void CreateEdit(HWND hwnd, const CREATESTRUCT* cs)
{
    auto state = std::make_unique<CEditState>();
    state->caretBeforeFocus = true;
    const DWORD style = static_cast<DWORD>(cs->style);
    if (style & ES_MULTILINE) {
        state->multi = new CMultiLineEdit();
        state->multi->setFrameShape(QFrame::NoFrame);
        // Without the document's own margin the text starts exactly where ApplyMargins puts it.
        state->multi->document()->setDocumentMargin(0);
        state->multi->setTabChangesFocus(false);
        state->widget = state->multi;
    } else {
        state->line = new QLineEdit();
        state->line->setFrame(false);
        // The line edit is the filter's parent and deletes it along with itself.
        state->line->installEventFilter(new CKeepSelection(state->line));
        state->widget = state->line;
    }
    ApplyStyle(*state, style);
    {
        // selectionHidden starts out true, so the palette has to match before the first focus
        // message arrives.
        QPalette palette = state->widget->palette();
        state->AdjustPalette(palette);
        state->widget->setPalette(palette);
    }
    CEditState* s = state.get();
    s->menuByMessage = true;
    s->quiet = 1;
    // The name may be a resource number packed into the pointer; reading that as a string would
    // access an invalid address.
    if (cs->lpszName != nullptr && !IS_INTRESOURCE(cs->lpszName)) {
        if (s->line != nullptr)
            s->line->setText(ToQString(cs->lpszName));
        else
            s->multi->setPlainText(FromNarrow(ToQString(cs->lpszName)));
    }
    s->quiet = 0;
    // Looks the state up by handle at each change instead of capturing the pointer, since the
    // state may already be detached while the widget still emits signals.
    auto changed = [hwnd]() {
        auto* st = UiControls::StateAs<CEditState>(hwnd);
        if (st == nullptr || st->quiet > 0)
            return;
        // The window's text is updated before the parent hears of the change, so a handler that
        // reads it gets the new text.
        UiControls::SetRecordText(hwnd, st->NarrowText());
        UiControls::NotifyParent(hwnd, EN_UPDATE);
        UiControls::NotifyParent(hwnd, EN_CHANGE);
    };
    if (s->line != nullptr)
        QObject::connect(s->line, &QLineEdit::textChanged, s->line, changed);
    else
        QObject::connect(s->multi, &QPlainTextEdit::textChanged, s->multi, changed);
    UiControls::Attach(hwnd, std::move(state));
}

// Claims every key only when the dialog asks about a Return press and the multi-line edit has
// ES_WANTRETURN; the Return then starts a new line instead of pressing the default button. The
// dialog may also ask without a message, hence the null check.
UINT DlgCode(HWND hwnd, const CEditState& s, LPARAM lParam)
{
    UINT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    const auto* msg = reinterpret_cast<const MSG*>(lParam);
    if (s.multi != nullptr && msg != nullptr && msg->message == WM_KEYDOWN &&
        msg->wParam == VK_RETURN &&
        (static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)) & ES_WANTRETURN))
        code |= DLGC_WANTALLKEYS;
    return code;
}

// A line is a block of the document, that is, the text between two breaks; a paragraph wrapped
// over several rows counts as one line.
int LineOf(const CEditState& s, int pos)
{
    if (s.line != nullptr)
        return 0;
    return s.multi->document()->findBlock(pos).blockNumber();
}

} // namespace

namespace UiControls {

// Works in three stages: WM_CREATE makes the state, CommonMessage takes what all controls share,
// and the switch handles what belongs to an edit. Messages that arrive while no state is attached
// go to the default procedure.
LRESULT EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_CREATE) {
        CreateEdit(hwnd, reinterpret_cast<const CREATESTRUCT*>(lParam));
        return 0;
    }
    auto* s = StateAs<CEditState>(hwnd);
    if (s == nullptr)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    // After a TRUE here `s` must not be used again: WM_NCDESTROY is handled in this call and frees
    // the state.
    if (LRESULT r = 0; CommonMessage(hwnd, msg, wParam, lParam, &r))
        return r;
    switch (msg) {
    case WM_SETTEXT: {
        // Keeps the textChanged handler silent during the replacement. DefWindowProc below stores
        // the text for the window instead, and the notifications are then sent by hand, for a
        // single-line edit only.
        ++s->quiet;
        const QString text = ToQString(reinterpret_cast<LPCSTR>(lParam));
        if (s->line != nullptr) {
            s->line->setText(text);
            s->line->setModified(false);
        } else {
            s->multi->setPlainText(FromNarrow(text));
            s->multi->document()->setModified(false);
        }
        --s->quiet;
        DefWindowProc(hwnd, msg, wParam, lParam);
        // Deliberate: a single-line edit tells its parent about a new text as typing would.
        if (s->line != nullptr) {
            NotifyParent(hwnd, EN_UPDATE);
            NotifyParent(hwnd, EN_CHANGE);
        }
        return TRUE;
    }
    case WM_GETTEXT:
        return CopyText(s->NarrowText(), wParam, lParam);
    case WM_GETTEXTLENGTH:
        return NarrowSize(s->Text());
    case WM_GETDLGCODE:
        return DlgCode(hwnd, *s, lParam);
    case WM_CONTEXTMENU:
        // The edit's own menu (undo, cut, copy, paste, delete, select all), not the parent's.
        PopupMenu(*s, s->line != nullptr ? s->line->createStandardContextMenu()
                                         : s->multi->createStandardContextMenu(),
                  lParam);
        return 0;
    case WM_SETFOCUS:
        if (s->widget != nullptr)
            s->widget->setFocus(Qt::OtherFocusReason);
        ShowSelection(*s, true);
        NotifyParent(hwnd, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        // ES_NOHIDESEL keeps the selection visible while another window has the focus.
        ShowSelection(*s, (static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)) & ES_NOHIDESEL) != 0);
        NotifyParent(hwnd, EN_KILLFOCUS);
        return 0;
    case WM_KEYDOWN:
        switch (wParam) {
        case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: case VK_HOME: case VK_END:
        case VK_PRIOR: case VK_NEXT: case VK_DELETE: case VK_INSERT:
            // Only keys that yield no character go to the widget from here. Text keys and
            // Backspace follow as WM_CHAR, and passing them here as well would apply them twice.
            PassKey(*s, s->widget, WM_KEYDOWN, wParam);
            return 0;
        default:
            return DefWindowProc(hwnd, msg, wParam, lParam);
        }
    case WM_CHAR:
        OnChar(*s, wParam);
        return 0;
    case WM_CUT: OnChar(*s, 0x18); return 0;
    case WM_COPY: OnChar(*s, 0x03); return 0;
    case WM_PASTE: OnChar(*s, 0x16); return 0;
    case WM_UNDO:
    case EM_UNDO:
        OnChar(*s, 0x1A);
        return TRUE;
    case WM_CLEAR:
        // Inserting an empty text over the selection deletes it; without a selection nothing
        // changes.
        if (!IsReadOnly(hwnd))
            InsertText(*s, QString(), false);
        return 0;
    case EM_GETSEL: {
        int a = 0, b = 0;
        Selection(*s, a, b);
        const QString text = s->Text();
        const int start = BytePos(text, a), end = BytePos(text, b);
        if (wParam != 0) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
        if (lParam != 0) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
        // The return value has only 16 bits for each end, so an offset of 70000 is reported there
        // as 65535; the pointers above receive the full values.
        return MAKELONG(std::min(start, 0xFFFF), std::min(end, 0xFFFF));
    }
    case EM_SETSEL: {
        const QString text = s->Text();
        // The casts keep the sign, so that -1 is still negative when tested below and is not taken
        // for a huge offset.
        const auto start = static_cast<int>(static_cast<INT_PTR>(wParam));
        const auto end = static_cast<int>(lParam);
        SetSelection(*s, start < 0 ? -1 : QtPos(text, start), end < 0 ? -1 : QtPos(text, end));
        return 0;
    }
    case EM_REPLACESEL:
        InsertText(*s, ToQString(reinterpret_cast<LPCSTR>(lParam)), false);
        return 0;
    case EM_GETMODIFY:
        return s->line != nullptr ? s->line->isModified() : s->multi->document()->isModified();
    case EM_SETMODIFY:
        if (s->line != nullptr) s->line->setModified(wParam != 0);
        else s->multi->document()->setModified(wParam != 0);
        return 0;
    case EM_LIMITTEXT:
        s->limit = wParam == 0 ? 0x7FFFFFFEu : static_cast<UINT>(wParam);
        return 0;
    case EM_GETLIMITTEXT:
        return s->limit;
    case EM_SETREADONLY:
        // The style bit is stored as well as applied to the widget, because IsReadOnly and the
        // choice of WM_CTLCOLOR* message read it from the window.
        SetWindowLong(hwnd, GWL_STYLE,
                      static_cast<LONG>(wParam ? (GetWindowLong(hwnd, GWL_STYLE) | ES_READONLY)
                                               : (GetWindowLong(hwnd, GWL_STYLE) & ~ES_READONLY)));
        ApplyStyle(*s, static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)));
        return TRUE;
    case WM_STYLECHANGED:
        if (static_cast<int>(wParam) == GWL_STYLE)
            ApplyStyle(*s, reinterpret_cast<const STYLESTRUCT*>(lParam)->styleNew);
        return 0;
    case EM_SETPASSWORDCHAR:
        s->passwordChar = static_cast<char>(wParam);
        ApplyStyle(*s, static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)));
        return 0;
    case EM_GETPASSWORDCHAR:
        return static_cast<BYTE>(s->passwordChar);
    case EM_CANUNDO:
        return s->line != nullptr ? s->line->isUndoAvailable()
                                  : s->multi->document()->isUndoAvailable();
    case EM_EMPTYUNDOBUFFER:
        if (s->multi != nullptr)
            s->multi->document()->clearUndoRedoStacks();
        return 0;
    case EM_GETLINECOUNT:
        return s->line != nullptr ? 1 : s->multi->document()->blockCount();
    case EM_LINEFROMCHAR: {
        const QString text = s->Text();
        int pos = 0;
        // A negative index asks for the line on which the selection starts, or the caret's line
        // when nothing is selected.
        if (static_cast<INT_PTR>(wParam) < 0) {
            int b = 0;
            Selection(*s, pos, b);
        } else {
            pos = QtPos(text, static_cast<int>(wParam));
        }
        return LineOf(*s, pos);
    }
    case EM_LINEINDEX: {
        if (s->line != nullptr)
            return static_cast<INT_PTR>(wParam) <= 0 ? 0 : -1;
        int lineNo = static_cast<int>(static_cast<INT_PTR>(wParam));
        // A negative number means the line holding the caret. A line past the end has no valid
        // block and gives -1.
        if (lineNo < 0)
            lineNo = s->multi->textCursor().blockNumber();
        const QTextBlock block = s->multi->document()->findBlockByNumber(lineNo);
        return block.isValid() ? BytePos(s->Text(), block.position()) : -1;
    }
    case EM_LINELENGTH: {
        const QString text = s->Text();
        if (s->line != nullptr)
            return text.toUtf8().size();
        const QTextBlock block =
            s->multi->document()->findBlock(QtPos(text, static_cast<int>(wParam)));
        return block.isValid() ? block.text().toUtf8().size() : 0;
    }
    case EM_GETLINE: {
        const int lineNo = static_cast<int>(wParam);
        auto* buffer = reinterpret_cast<LPSTR>(lParam);
        if (buffer == nullptr)
            return 0;
        // The caller puts the buffer's size in its first WORD, which the copied text overwrites,
        // so it has to be read first. A line number past the end yields an empty text and a result
        // of 0.
        const WORD max = *reinterpret_cast<const WORD*>(buffer);
        const QString text = s->line != nullptr
                                 ? s->Text()
                                 : s->multi->document()->findBlockByNumber(lineNo).text();
        // No terminating zero, as the design's platform does.
        const QByteArray bytes = text.toUtf8().left(max);
        std::copy(bytes.begin(), bytes.end(), buffer);
        return bytes.size();
    }
    case EM_LINESCROLL:
        if (s->multi == nullptr)
            return FALSE;    // a single-line edit does not scroll by lines
        {
            // The vertical bar of a QPlainTextEdit counts lines, so lParam is added as it is; the
            // horizontal bar counts pixels, so characters are multiplied by their average width.
            // Both bars clamp values outside their range.
            s->multi->verticalScrollBar()->setValue(s->multi->verticalScrollBar()->value() +
                                                    static_cast<int>(lParam));
            s->multi->horizontalScrollBar()->setValue(
                s->multi->horizontalScrollBar()->value() +
                static_cast<int>(static_cast<INT_PTR>(wParam)) *
                    s->multi->fontMetrics().averageCharWidth());
        }
        return TRUE;
    case EM_SCROLLCARET:
        if (s->multi != nullptr)
            s->multi->ensureCursorVisible();
        return TRUE;
    case EM_GETFIRSTVISIBLELINE:
        return s->multi != nullptr ? s->multi->cursorForPosition(QPoint(0, 0)).blockNumber() : 0;
    case EM_SETMARGINS:
        // Only the sides named in wParam change; the other side and the top and bottom margins
        // keep their values.
        if (wParam & EC_LEFTMARGIN) s->margins.left = LOWORD(lParam);
        if (wParam & EC_RIGHTMARGIN) s->margins.right = HIWORD(lParam);
        ApplyMargins(*s);
        return 0;
    case EM_GETMARGINS:
        return MAKELONG(s->margins.left, s->margins.right);
    case EM_SETRECT:
    case EM_SETRECTNP:
        if (lParam == 0) {
            // No rectangle: the formatting area is the client area again.
            s->margins = RECT{0, 0, 0, 0};
            ApplyMargins(*s);
        } else if (const auto* r = reinterpret_cast<const RECT*>(lParam); r != nullptr) {
            // Turns the rectangle into distances from the edges: in a 200 by 100 client area, {5,
            // 5, 190, 90} becomes margins of 5, 5, 10 and 10.
            RECT client{};
            GetClientRect(hwnd, &client);
            s->margins = RECT{r->left, r->top, client.right - r->right,
                              client.bottom - r->bottom};
            ApplyMargins(*s);
        }
        return 0;
    case EM_GETRECT:
        if (auto* r = reinterpret_cast<RECT*>(lParam); r != nullptr) {
            // Starts from the current client area, so after a resize the answer follows the window
            // while the margins stay the same.
            GetClientRect(hwnd, r);
            r->left += s->margins.left;
            r->top += s->margins.top;
            r->right -= s->margins.right;
            r->bottom -= s->margins.bottom;
        }
        return 0;
    // The answer holds the byte offset in the low word and the line number in the high word, which
    // is 0 for a single-line edit.
    case EM_CHARFROMPOS: {
        const QPoint at(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        const QString text = s->Text();
        if (s->line != nullptr) {
            const int pos = s->line->cursorPositionAt(at);
            return MAKELONG(BytePos(text, pos), 0);
        }
        const QTextCursor c = s->multi->cursorForPosition(at);
        return MAKELONG(BytePos(text, c.position()), c.blockNumber());
    }
    case EM_POSFROMCHAR: {
        const QString text = s->Text();
        const int pos = QtPos(text, static_cast<int>(wParam));
        if (s->line != nullptr) {
            const int x = s->line->fontMetrics().horizontalAdvance(text.left(pos)) +
                          static_cast<int>(s->margins.left);
            return MAKELONG(x, 0);
        }
        // A separate cursor measures the position, leaving the widget's own caret and selection
        // untouched.
        QTextCursor c(s->multi->document());
        c.setPosition(pos);
        const QRect r = s->multi->cursorRect(c);
        return MAKELONG(r.left(), r.top());
    }
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

} // namespace UiControls
