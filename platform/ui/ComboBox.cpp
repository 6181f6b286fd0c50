/*
 * Runs the combo box control on a Qt QComboBox behind the Win32 message interface. ComboBoxProc is
 * the window procedure: WM_CREATE builds a CComboState with its native widget, and later messages
 * fetch that state by window handle and act on the widget. The CComboBox methods at the end mostly
 * wrap SendMessage, so their behaviour is decided in ComboBoxProc. User actions go back to the
 * parent as CBN_ notifications; code that changes the widget for the program raises the quiet
 * counter meanwhile, so that the change is not reported as the user's.
 */
#include "platform/ui/ComboBox.h"

#include "platform/ui/ControlsQt.h"
#include "platform/ui/DialogManager.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

IMPLEMENT_DYNAMIC(CComboBox, CWnd)

namespace {

// Added to the item height to get the window height: an item height of 15 gives a field of 21
// pixels.
constexpr int kBorders = 6;    // the field's frame, above and below its item height

// The native combo box tells the window system when its list opens and closes.
class CNativeCombo : public QComboBox
{
public:
    explicit CNativeCombo(HWND hwnd) : m_hwnd(hwnd) {}
    void showPopup() override
    {
        // Sent before the list opens, so a parent that fills the list in its handler has the items
        // in place when it shows.
        UiControls::NotifyParent(m_hwnd, CBN_DROPDOWN);
        QComboBox::showPopup();
        m_dropped = true;
    }
    void hidePopup() override
    {
        // This can run when no list is open; the flag ties CBN_CLOSEUP to a real opening. It is
        // cleared before the notification goes out, so a handler that asks for the dropped state
        // already gets false.
        QComboBox::hidePopup();
        if (m_dropped) {
            m_dropped = false;
            UiControls::NotifyParent(m_hwnd, CBN_CLOSEUP);
        }
    }
    bool Dropped() const { return m_dropped; }

private:
    HWND m_hwnd;
    bool m_dropped = false;
};

struct CComboState : CControlState
{
    // The same object as the inherited widget pointer, kept under its own type to reach Dropped
    // and the QComboBox calls.
    CNativeCombo* combo = nullptr;
    int dropHeight = 0;       // the field and the list, as the caller sized the window
    int itemHeight = -1;      // the field's item height; -1: from the font
    // While this is -1, CB_GETITEMHEIGHT answers with the font's height.
    int listItemHeight = -1;
    UiControls::CUtf8Assembler utf8;
};

DWORD Kind(HWND hwnd)
{
    // The two low style bits hold the type as a number, not as flags: CBS_SIMPLE is 1,
    // CBS_DROPDOWN 2 and CBS_DROPDOWNLIST 3. Compare the result with ==, since testing for a
    // single bit would mix the types up.
    return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)) & 3u;
}

int FieldItemHeight(const CComboState& s)
{
    // An explicit height of 0 counts as set; negative values alone fall back to the font.
    if (s.itemHeight >= 0)
        return s.itemHeight;
    return s.combo->fontMetrics().height() + 2;
}

// The window keeps the field's height; the rest of what the caller gave is the list's.
void FitField(HWND hwnd, CComboState& s)
{
    // With a font 13 pixels high and no explicit item height, the field is 13 + 2 + 6 = 21. A
    // dropHeight of 100 then leaves (100 - 21) / 13 = 6 visible rows. At least one row stays
    // visible when the caller gave no room for a list.
    RECT r{};
    GetWindowRect(hwnd, &r);
    const int field = FieldItemHeight(s) + kBorders;
    // SWP_NOSENDCHANGING matters: WM_WINDOWPOSCHANGING would take this field height for the
    // caller's size and overwrite dropHeight, losing the list's share.
    if (r.bottom - r.top != field)
        SetWindowPos(hwnd, nullptr, 0, 0, r.right - r.left, field,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSENDCHANGING);
    s.combo->setMaxVisibleItems(std::max(1, (s.dropHeight - field) /
                                                std::max(1, s.combo->fontMetrics().height())));
}

QString ItemText(const CComboState& s, int i)
{
    return s.combo->itemText(i);
}

int Insert(HWND hwnd, CComboState& s, int index, const QString& text)
{
    // Returns the index where the text really landed. Anything outside 0..count means the end, and
    // sorting applies to insertions at the end, so an explicit position inside the list is
    // respected even with CBS_SORT.
    const int count = s.combo->count();
    if (index < 0 || index > count)
        index = count;
    if (index == count && (GetWindowLong(hwnd, GWL_STYLE) & CBS_SORT))
        index = UiControls::SortedPosition(
            count, [&s](int i) { return ItemText(s, i); }, text);
    // Qt may change the current index by itself, for instance when the first item enters an empty
    // list. The counter mutes CBN_SELCHANGE until the old selection is back: with item 2 current,
    // an insertion at 1 makes it 3.
    ++s.quiet;
    const int current = s.combo->currentIndex();
    // Each item starts with the number 0 as its data, so CB_GETITEMDATA has a defined answer
    // before CB_SETITEMDATA is called.
    s.combo->insertItem(index, text, QVariant::fromValue<qulonglong>(0));
    // Inserting never selects: the current item stays what it was.
    s.combo->setCurrentIndex(current < 0 ? -1 : current >= index ? current + 1 : current);
    --s.quiet;
    return index;
}

void Create(HWND hwnd, const CREATESTRUCT* cs)
{
    auto state = std::make_unique<CComboState>();
    state->combo = new CNativeCombo(hwnd);
    const DWORD kind = static_cast<DWORD>(cs->style) & 3u;
    // A drop-down list has no line edit. The rest of the code tests lineEdit() for null to tell
    // the two kinds apart.
    state->combo->setEditable(kind != CBS_DROPDOWNLIST);
    // Without this, Qt would add the typed text to the list when Enter is pressed.
    state->combo->setInsertPolicy(QComboBox::NoInsert);
    state->combo->setCurrentIndex(-1);
    state->widget = state->combo;
    // The creation height covers field and list together; it is saved before FitField shrinks the
    // window to the field.
    state->dropHeight = cs->cy;
    CComboState* s = state.get();
    QObject::connect(s->combo, &QComboBox::currentIndexChanged, s->combo, [hwnd](int) {
        // The state is looked up by handle at each signal instead of being captured, so a signal
        // that arrives while the window has no state is ignored.
        auto* st = UiControls::StateAs<CComboState>(hwnd);
        if (st != nullptr && st->quiet == 0)
            UiControls::NotifyParent(hwnd, CBN_SELCHANGE);
    });
    if (QLineEdit* edit = s->combo->lineEdit()) {
        QObject::connect(edit, &QLineEdit::textEdited, edit, [hwnd](const QString&) {
            auto* st = UiControls::StateAs<CComboState>(hwnd);
            if (st == nullptr || st->quiet > 0)
                return;
            UiControls::NotifyParent(hwnd, CBN_EDITUPDATE);
            UiControls::NotifyParent(hwnd, CBN_EDITCHANGE);
        });
    }
    // Moving the unique_ptr does not move the object it owns, so s still points to the state.
    // FitField comes after Attach because resizing sends messages to this window, and ComboBoxProc
    // finds the state through the handle.
    UiControls::Attach(hwnd, std::move(state));
    FitField(hwnd, *s);
}

LRESULT GetText(const CComboState& s, WPARAM size, LPARAM buffer)
{
    return UiControls::CopyText(s.combo->currentText(), size, buffer);
}

} // namespace

namespace UiControls {

LRESULT ComboBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_CREATE) {
        Create(hwnd, reinterpret_cast<const CREATESTRUCT*>(lParam));
        return 0;
    }
    // Messages that arrive before WM_CREATE, or when the state is gone, get the default handling.
    auto* s = StateAs<CComboState>(hwnd);
    if (s == nullptr)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    if (msg == WM_SETFONT) {
        LRESULT ignored = 0;
        // The result is dropped because the work goes on here: unless an item height was set, the
        // field's height comes from the font and must be fitted again.
        CommonMessage(hwnd, msg, wParam, lParam, &ignored);
        FitField(hwnd, *s);
        ApplyParentColors(*s, WM_CTLCOLOREDIT);
        return 0;
    }
    // Messages handled in common with other controls end here, so a case below for one of them
    // would not run.
    if (LRESULT r = 0; CommonMessage(hwnd, msg, wParam, lParam, &r))
        return r;
    // Taken before the switch, so the cases that add or remove items still see the old count here
    // and ask the widget for the new one.
    const int count = s->combo->count();
    // The signed test rejects -1, which callers pass for "no item" and which arrives as a huge
    // unsigned value.
    auto valid = [count](WPARAM i) { return static_cast<INT_PTR>(i) >= 0 && static_cast<int>(i) < count; };
    auto textAt = [s](int i) { return ItemText(*s, i); };
    switch (msg) {
    case WM_WINDOWPOSCHANGING: {
        auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
        // The caller's height is recorded as field plus list, then replaced by the field's own
        // height before the window system applies it. A move without a resize leaves dropHeight
        // alone.
        if (wp != nullptr && !(wp->flags & SWP_NOSIZE)) {
            s->dropHeight = wp->cy;
            wp->cy = FieldItemHeight(*s) + kBorders;
        }
        return 0;
    }
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_WANTARROWS |
               (Kind(hwnd) != CBS_DROPDOWNLIST ? DLGC_HASSETSEL : 0u);
    case WM_SETTEXT:
        if (QLineEdit* edit = s->combo->lineEdit()) {
            ++s->quiet;
            edit->setText(ToQString(reinterpret_cast<LPCSTR>(lParam)));
            --s->quiet;
            DefWindowProc(hwnd, msg, wParam, lParam);
            return TRUE;
        }
        // A drop-down list shows only its items.
        return CB_ERR;
    case WM_GETTEXT:
        return GetText(*s, wParam, lParam);
    case WM_GETTEXTLENGTH:
        // Counts UTF-8 bytes, not characters: an accented letter that takes two bytes counts as 2.
        return s->combo->currentText().toUtf8().size();
    case WM_SETFOCUS:
        s->combo->setFocus(Qt::OtherFocusReason);
        NotifyParent(hwnd, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        // Closing first makes CBN_CLOSEUP reach the parent before CBN_KILLFOCUS.
        if (s->combo->Dropped())
            s->combo->hidePopup();
        NotifyParent(hwnd, CBN_KILLFOCUS);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_F4) {
            s->combo->Dropped() ? s->combo->hidePopup() : s->combo->showPopup();
            return 0;
        }
        // These keys move through the items. Home and End do so in a drop-down list alone; with a
        // line edit they belong to the caret and are passed on further down.
        if (wParam == VK_UP || wParam == VK_DOWN || wParam == VK_PRIOR || wParam == VK_NEXT ||
            ((wParam == VK_HOME || wParam == VK_END) && Kind(hwnd) == CBS_DROPDOWNLIST)) {
            // Alt with an up or down arrow opens or closes the list, as F4 does, instead of moving
            // the selection.
            if (GetKeyState(VK_MENU) < 0 && (wParam == VK_UP || wParam == VK_DOWN)) {
                s->combo->Dropped() ? s->combo->hidePopup() : s->combo->showPopup();
                return 0;
            }
            // An open list takes the key in its view, so the highlight moves there; a closed one
            // changes the selection through the combo box.
            QWidget* target = s->combo->Dropped() ? static_cast<QWidget*>(s->combo->view())
                                                  : s->combo;
            PassKey(*s, target, WM_KEYDOWN, wParam);
            return 0;
        }
        if (QLineEdit* edit = s->combo->lineEdit();
            edit != nullptr && (wParam == VK_LEFT || wParam == VK_RIGHT || wParam == VK_HOME ||
                                wParam == VK_END || wParam == VK_DELETE)) {
            PassKey(*s, edit, WM_KEYDOWN, wParam);
            return 0;
        }
        // With the list open, Enter picks the highlighted item. With it closed, the key goes to
        // the default handling.
        if (wParam == VK_RETURN && s->combo->Dropped()) {
            PassKey(*s, s->combo->view(), WM_KEYDOWN, VK_RETURN);
            return 0;
        }
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_CHAR: {
        QLineEdit* edit = s->combo->lineEdit();
        // Backspace arrives as a character but is passed on as a key, because the line edit has to
        // delete rather than insert. The other control characters are dropped below.
        if (wParam == 0x08) {
            if (edit != nullptr)
                PassKey(*s, edit, WM_KEYDOWN, VK_BACK);
            return 0;
        }
        if (wParam < 0x20 || wParam == 0x7F)
            return 0;
        // Text comes in one byte at a time, and a character may need several. While Add gives an
        // empty string there is nothing to insert yet.
        const QString text = s->utf8.Add(static_cast<BYTE>(wParam));
        if (text.isEmpty())
            return 0;
        if (edit != nullptr) {
            edit->insert(text);
            UiControls::NotifyParent(hwnd, CBN_EDITUPDATE);
            UiControls::NotifyParent(hwnd, CBN_EDITCHANGE);
            return 0;
        }
        // A drop-down list selects the next item that starts with the character.
        const int found = FindListString(count, textAt, s->combo->currentIndex(), text, false);
        // Done without raising quiet: this is the user's choice, so the index change sends
        // CBN_SELCHANGE.
        if (found >= 0 && found != s->combo->currentIndex())
            s->combo->setCurrentIndex(found);
        return 0;
    }
    case CB_ADDSTRING:
        return Insert(hwnd, *s, -1, ToQString(reinterpret_cast<LPCSTR>(lParam)));
    case CB_INSERTSTRING: {
        const auto index = static_cast<int>(static_cast<INT_PTR>(wParam));
        // Unlike CB_ADDSTRING this ignores CBS_SORT: -1 appends, 0..count inserts exactly there,
        // and anything larger is an error.
        if (index > count)
            return CB_ERR;
        ++s->quiet;
        const int current = s->combo->currentIndex();
        const int at = index < 0 ? count : index;
        s->combo->insertItem(at, ToQString(reinterpret_cast<LPCSTR>(lParam)),
                             QVariant::fromValue<qulonglong>(0));
        s->combo->setCurrentIndex(current < 0 ? -1 : current >= at ? current + 1 : current);
        --s->quiet;
        return at;
    }
    case CB_DELETESTRING: {
        if (!valid(wParam))
            return CB_ERR;
        // Qt picks a new current item when the current one is removed, whereas here the selection
        // must become empty. For a removal before it, the index moves down: current 3 with item 1
        // deleted becomes 2.
        ++s->quiet;
        const int current = s->combo->currentIndex();
        s->combo->removeItem(static_cast<int>(wParam));
        s->combo->setCurrentIndex(current == static_cast<int>(wParam) ? -1
                                  : current > static_cast<int>(wParam) ? current - 1
                                                                       : current);
        --s->quiet;
        return s->combo->count();
    }
    case CB_RESETCONTENT:
        ++s->quiet;
        s->combo->clear();
        --s->quiet;
        return 0;
    case CB_GETCOUNT:
        return count;
    case CB_GETCURSEL:
        return s->combo->currentIndex() < 0 ? CB_ERR : s->combo->currentIndex();
    case CB_SETCURSEL: {
        const auto index = static_cast<int>(static_cast<INT_PTR>(wParam));
        ++s->quiet;
        // An index outside the list clears the selection and answers CB_ERR. So -1, the usual way
        // to clear it, reports CB_ERR although it did its work.
        s->combo->setCurrentIndex(index >= 0 && index < count ? index : -1);
        if (index < 0 && s->combo->lineEdit() != nullptr)
            s->combo->lineEdit()->clear();
        --s->quiet;
        return index >= 0 && index < count ? index : CB_ERR;
    }
    case CB_GETLBTEXT:
        if (!valid(wParam))
            return CB_ERR;
        // The message carries no buffer size, so the caller must first ask CB_GETLBTEXTLEN and
        // leave room for the terminator.
        return CopyTextUnbounded(ItemText(*s, static_cast<int>(wParam)), lParam);
    case CB_GETLBTEXTLEN:
        return valid(wParam) ? ItemText(*s, static_cast<int>(wParam)).toUtf8().size() : CB_ERR;
    case CB_SETITEMDATA:
        if (!valid(wParam))
            return CB_ERR;
        s->combo->setItemData(static_cast<int>(wParam),
                              QVariant::fromValue<qulonglong>(static_cast<qulonglong>(lParam)));
        return 0;
    case CB_GETITEMDATA:
        if (!valid(wParam))
            return CB_ERR;
        return static_cast<LRESULT>(
            s->combo->itemData(static_cast<int>(wParam)).value<qulonglong>());
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
        return FindListString(count, textAt, static_cast<int>(static_cast<INT_PTR>(wParam)),
                              ToQString(reinterpret_cast<LPCSTR>(lParam)),
                              msg == CB_FINDSTRINGEXACT);
    case CB_SELECTSTRING: {
        // wParam is the item to start after and the match is by prefix. When nothing matches, the
        // selection stays as it was.
        const int found = FindListString(count, textAt,
                                         static_cast<int>(static_cast<INT_PTR>(wParam)),
                                         ToQString(reinterpret_cast<LPCSTR>(lParam)), false);
        if (found < 0)
            return CB_ERR;
        // A selection made by the program is not announced, in contrast to the typed character in
        // WM_CHAR.
        ++s->quiet;
        s->combo->setCurrentIndex(found);
        --s->quiet;
        return found;
    }
    case CB_SHOWDROPDOWN:
        if (wParam != 0 && !s->combo->Dropped())
            s->combo->showPopup();
        else if (wParam == 0 && s->combo->Dropped())
            s->combo->hidePopup();
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return s->combo->Dropped() ? TRUE : FALSE;
    case CB_LIMITTEXT:
        // 0 means no particular limit; 32767 is also QLineEdit's own default maximum. Without a
        // line edit the call still reports success.
        if (QLineEdit* edit = s->combo->lineEdit())
            edit->setMaxLength(wParam == 0 ? 32767 : static_cast<int>(wParam));
        return TRUE;
    case CB_GETEDITSEL: {
        QLineEdit* edit = s->combo->lineEdit();
        if (edit == nullptr)
            return CB_ERR;
        // With nothing selected, start and end are both the caret position. Both also come back
        // packed, start in the low word and end in the high word.
        const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
        const int end = start + static_cast<int>(edit->selectedText().size());
        if (wParam != 0) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
        if (lParam != 0) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
        return MAKELONG(start, end);
    }
    case CB_SETEDITSEL: {
        QLineEdit* edit = s->combo->lineEdit();
        if (edit == nullptr)
            return CB_ERR;
        // The words are read as signed so that -1 survives: start -1 removes the selection, end -1
        // means the end of the text. With five characters, 2 and -1 become setSelection(2, 3).
        const auto start = static_cast<SHORT>(LOWORD(lParam));
        const auto end = static_cast<SHORT>(HIWORD(lParam));
        if (start < 0) {
            edit->deselect();
        } else {
            const int length = static_cast<int>(edit->text().size());
            const int e = end < 0 ? length : std::min<int>(end, length);
            edit->setSelection(std::min<int>(start, length), e - std::min<int>(start, length));
        }
        return TRUE;
    }
    case CB_SETITEMHEIGHT:
        // Item -1 stands for the field, whose height changes the window; other values set the
        // height of list items.
        if (static_cast<INT_PTR>(wParam) == -1) {
            s->itemHeight = static_cast<int>(lParam);
            FitField(hwnd, *s);
        } else {
            s->listItemHeight = static_cast<int>(lParam);
        }
        return 0;
    case CB_GETITEMHEIGHT:
        if (static_cast<INT_PTR>(wParam) == -1)
            return FieldItemHeight(*s);
        return s->listItemHeight >= 0 ? s->listItemHeight : s->combo->fontMetrics().height();
    case CB_GETDROPPEDCONTROLRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (r == nullptr)
            return CB_ERR;
        // The window covers just the field, so the bottom comes from dropHeight: a top of 50 and a
        // dropHeight of 120 give 170.
        GetWindowRect(hwnd, r);
        r->bottom = r->top + s->dropHeight;
        return TRUE;
    }
    case WM_CUT: if (s->combo->lineEdit()) s->combo->lineEdit()->cut(); return 0;
    case WM_COPY: if (s->combo->lineEdit()) s->combo->lineEdit()->copy(); return 0;
    case WM_PASTE: if (s->combo->lineEdit()) s->combo->lineEdit()->paste(); return 0;
    case WM_CLEAR: if (s->combo->lineEdit()) s->combo->lineEdit()->del(); return 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

} // namespace UiControls

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // The window class must be registered before a window of that class can be created.
    UiDialogs::EnsureClasses();
    return CWnd::Create("COMBOBOX", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CComboBox::GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
int CComboBox::GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
int CComboBox::SetCurSel(int nSelect)
{
    return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(nSelect)));
}
DWORD CComboBox::GetEditSel() const { return static_cast<DWORD>(SendMessage(CB_GETEDITSEL)); }
BOOL CComboBox::LimitText(int nMaxChars)
{
    return static_cast<BOOL>(SendMessage(CB_LIMITTEXT, static_cast<WPARAM>(nMaxChars)));
}
BOOL CComboBox::SetEditSel(int nStartChar, int nEndChar)
{
    // Both positions travel as 16-bit words, so larger values do not fit.
    return static_cast<BOOL>(SendMessage(CB_SETEDITSEL, 0, MAKELONG(nStartChar, nEndChar)));
}
DWORD_PTR CComboBox::GetItemData(int nIndex) const
{
    return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(nIndex)));
}
int CComboBox::SetItemData(int nIndex, DWORD_PTR dwItemData)
{
    return static_cast<int>(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(nIndex),
                                        static_cast<LPARAM>(dwItemData)));
}
void* CComboBox::GetItemDataPtr(int nIndex) const
{
    return reinterpret_cast<void*>(GetItemData(nIndex));
}
int CComboBox::SetItemDataPtr(int nIndex, void* pData)
{
    return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData));
}
int CComboBox::GetLBText(int nIndex, LPSTR lpszText) const
{
    return static_cast<int>(SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(nIndex),
                                        reinterpret_cast<LPARAM>(lpszText)));
}
void CComboBox::GetLBText(int nIndex, CString& rString) const
{
    // CB_GETLBTEXT copies without a limit, so the length is asked first to size the buffer. An
    // invalid index gives CB_ERR, which is negative, and leaves an empty string.
    const int length = GetLBTextLen(nIndex);
    if (length < 0) {
        rString.Empty();
        return;
    }
    GetLBText(nIndex, rString.GetBuffer(length));
    rString.ReleaseBuffer();
}
int CComboBox::GetLBTextLen(int nIndex) const
{
    return static_cast<int>(SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(nIndex)));
}
int CComboBox::SetItemHeight(int nIndex, UINT cyItemHeight)
{
    // The cast through INT_PTR keeps -1 intact on its way into the wider WPARAM, where it names
    // the field.
    return static_cast<int>(SendMessage(CB_SETITEMHEIGHT,
                                        static_cast<WPARAM>(static_cast<INT_PTR>(nIndex)),
                                        static_cast<LPARAM>(cyItemHeight)));
}
int CComboBox::GetItemHeight(int nIndex) const
{
    return static_cast<int>(
        SendMessage(CB_GETITEMHEIGHT, static_cast<WPARAM>(static_cast<INT_PTR>(nIndex))));
}
void CComboBox::GetDroppedControlRect(LPRECT lprect) const
{
    SendMessage(CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(lprect));
}
BOOL CComboBox::GetDroppedState() const
{
    return static_cast<BOOL>(SendMessage(CB_GETDROPPEDSTATE));
}
void CComboBox::ShowDropDown(BOOL bShowIt)
{
    SendMessage(CB_SHOWDROPDOWN, static_cast<WPARAM>(bShowIt));
}
int CComboBox::AddString(LPCSTR lpszString)
{
    return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszString)));
}
int CComboBox::DeleteString(UINT nIndex)
{
    return static_cast<int>(SendMessage(CB_DELETESTRING, nIndex));
}
int CComboBox::InsertString(int nIndex, LPCSTR lpszString)
{
    return static_cast<int>(SendMessage(CB_INSERTSTRING,
                                        static_cast<WPARAM>(static_cast<INT_PTR>(nIndex)),
                                        reinterpret_cast<LPARAM>(lpszString)));
}
void CComboBox::ResetContent() { SendMessage(CB_RESETCONTENT); }
int CComboBox::FindString(int nStartAfter, LPCSTR lpszString) const
{
    return static_cast<int>(SendMessage(CB_FINDSTRING,
                                        static_cast<WPARAM>(static_cast<INT_PTR>(nStartAfter)),
                                        reinterpret_cast<LPARAM>(lpszString)));
}
int CComboBox::FindStringExact(int nIndexStart, LPCSTR lpszFind) const
{
    return static_cast<int>(SendMessage(CB_FINDSTRINGEXACT,
                                        static_cast<WPARAM>(static_cast<INT_PTR>(nIndexStart)),
                                        reinterpret_cast<LPARAM>(lpszFind)));
}
int CComboBox::SelectString(int nStartAfter, LPCSTR lpszString)
{
    return static_cast<int>(SendMessage(CB_SELECTSTRING,
                                        static_cast<WPARAM>(static_cast<INT_PTR>(nStartAfter)),
                                        reinterpret_cast<LPARAM>(lpszString)));
}
void CComboBox::Clear() { SendMessage(WM_CLEAR); }
void CComboBox::Copy() { SendMessage(WM_COPY); }
void CComboBox::Cut() { SendMessage(WM_CUT); }
void CComboBox::Paste() { SendMessage(WM_PASTE); }

void CComboBox::DrawItem(LPDRAWITEMSTRUCT)
{
    // An owner-drawn combo box's class draws its items.
    ASSERT(FALSE);
}
void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT)
{
    ASSERT(FALSE);
}

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Draw and measure requests that the parent reflects back go to the virtual methods, and TRUE
    // tells the sender they were handled. The base versions assert, so a class for an owner-drawn
    // box has to override them.
    switch (message) {
    case WM_DRAWITEM:
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        break;
    case WM_MEASUREITEM:
        MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        break;
    default:
        return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    }
    if (pResult != nullptr)
        *pResult = TRUE;
    return TRUE;
}
