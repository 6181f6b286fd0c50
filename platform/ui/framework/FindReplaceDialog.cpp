/*
 * Runs a modeless find or replace box made of Qt widgets inside a framework popup window, and
 * reports to an owner window by a registered message. Create fills the text buffers, builds the
 * widgets and ties the buttons to Notify, which copies the widgets' state into m_fr before it
 * sends. The owner turns the message's lParam back into the dialog with GetNotifier, a lookup in a
 * map that the constructor and destructor keep up to date. Closing goes through WM_DESTROY, where
 * the last message is sent, and then PostNcDestroy, which deletes the object.
 */
#include "platform/ui/framework/FindReplaceDialog.h"

#include "platform/core/StringQt.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/WndQt.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <map>

IMPLEMENT_DYNAMIC(CFindReplaceDialog, CWnd)

namespace {

// Each live dialog by the address of its FINDREPLACE, which the notifications carry.
std::map<const FINDREPLACE*, CFindReplaceDialog*>& LiveDialogs()
{
    // Built on first use, so it is ready even for a dialog constructed during static
    // initialisation.
    static std::map<const FINDREPLACE*, CFindReplaceDialog*> live;
    return live;
}

// Cuts the text to size - 1 bytes and terminates it: 200 characters into a buffer of 128 leave 127
// and a '\0' at index 127. Null gives an empty string. size must be at least 1, and text must not
// overlap buffer.
void CopyText(char* buffer, std::size_t size, const char* text)
{
    const std::size_t n = text != nullptr ? std::min(std::strlen(text), size - 1) : 0;
    if (n > 0)
        std::memcpy(buffer, text, n);
    buffer[n] = '\0';
}

}  // namespace

// Holds plain pointers; the widgets belong to their Qt parents. replace stays null in a find-only
// dialog, which is how Notify tells the two kinds apart.
struct CFindReplaceDialog::Controls
{
    QWidget* panel = nullptr;
    QLineEdit* find = nullptr;
    QLineEdit* replace = nullptr;
    QCheckBox* wholeWord = nullptr;
    QCheckBox* matchCase = nullptr;
    QRadioButton* down = nullptr;
};

CFindReplaceDialog::CFindReplaceDialog()
{
    // m_fr points into this object's own arrays, so a copied object would carry pointers to the
    // first one's text. The lengths include the terminator.
    m_fr.lpstrFindWhat = m_szFindWhat;
    m_fr.wFindWhatLen = sizeof m_szFindWhat;
    m_fr.lpstrReplaceWith = m_szReplaceWith;
    m_fr.wReplaceWithLen = sizeof m_szReplaceWith;
    LiveDialogs()[&m_fr] = this;
}

CFindReplaceDialog::~CFindReplaceDialog()
{
    // Once the entry is gone, a late lookup with this address gives null instead of a deleted
    // dialog.
    LiveDialogs().erase(&m_fr);
    delete m_controls;
}

CFindReplaceDialog* CFindReplaceDialog::GetNotifier(LPARAM lParam)
{
    // The value serves only as a key and is not dereferenced, so a foreign lParam just finds
    // nothing.
    const auto it = LiveDialogs().find(reinterpret_cast<const FINDREPLACE*>(lParam));
    return it != LiveDialogs().end() ? it->second : nullptr;
}

BOOL CFindReplaceDialog::Create(BOOL bFindDialogOnly, LPCSTR lpszFindWhat,
                                LPCSTR lpszReplaceWith, DWORD dwFlags, CWnd* pParentWnd)
{
    CWnd* owner = pParentWnd != nullptr ? pParentWnd : AfxGetMainWnd();
    // With neither a parent nor a main window the handle stays null, and the sends below are
    // skipped.
    m_fr.hwndOwner = owner != nullptr ? owner->GetSafeHwnd() : nullptr;
    m_fr.Flags = dwFlags;
    CopyText(m_szFindWhat, sizeof m_szFindWhat, lpszFindWhat);
    CopyText(m_szReplaceWith, sizeof m_szReplaceWith, lpszReplaceWith);
    const int height = bFindDialogOnly ? 110 : 150;
    if (!CreateEx(0, nullptr, bFindDialogOnly ? "Find" : "Replace",
                  WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 100, 100, 380, height,
                  m_fr.hwndOwner, nullptr))
        return FALSE;

    QWidget* host = WidgetFromHandle(m_hWnd);
    m_controls = new Controls;
    Controls& c = *m_controls;
    c.panel = new QWidget(host);
    c.panel->setGeometry(0, 0, 380, height);
    auto* grid = new QGridLayout(c.panel);
    grid->addWidget(new QLabel(QStringLiteral("Fi&nd what:"), c.panel), 0, 0);
    c.find = new QLineEdit(ToQString(m_szFindWhat), c.panel);
    c.find->setObjectName(QStringLiteral("findWhat"));
    // The limit leaves room for the terminator. It counts Qt characters, not bytes, so CopyText
    // still cuts a text that is longer once converted.
    c.find->setMaxLength(static_cast<int>(sizeof m_szFindWhat) - 1);
    grid->addWidget(c.find, 0, 1);
    // The next free grid row. The check boxes and the direction buttons take rows 1, 2 and 3 in a
    // find dialog, and 2, 3 and 4 below the replace field.
    int row = 1;
    if (!bFindDialogOnly) {
        grid->addWidget(new QLabel(QStringLiteral("Re&place with:"), c.panel), row, 0);
        c.replace = new QLineEdit(ToQString(m_szReplaceWith), c.panel);
        c.replace->setObjectName(QStringLiteral("replaceWith"));
        c.replace->setMaxLength(static_cast<int>(sizeof m_szReplaceWith) - 1);
        grid->addWidget(c.replace, row++, 1);
    }
    c.wholeWord = new QCheckBox(QStringLiteral("Match &whole word only"), c.panel);
    c.wholeWord->setObjectName(QStringLiteral("wholeWord"));
    c.wholeWord->setChecked((dwFlags & FR_WHOLEWORD) != 0);
    c.wholeWord->setEnabled((dwFlags & FR_NOWHOLEWORD) == 0);
    c.wholeWord->setVisible((dwFlags & FR_HIDEWHOLEWORD) == 0);
    grid->addWidget(c.wholeWord, row++, 0, 1, 2);
    c.matchCase = new QCheckBox(QStringLiteral("Match &case"), c.panel);
    c.matchCase->setObjectName(QStringLiteral("matchCase"));
    c.matchCase->setChecked((dwFlags & FR_MATCHCASE) != 0);
    c.matchCase->setEnabled((dwFlags & FR_NOMATCHCASE) == 0);
    c.matchCase->setVisible((dwFlags & FR_HIDEMATCHCASE) == 0);
    grid->addWidget(c.matchCase, row++, 0, 1, 2);
    c.down = new QRadioButton(QStringLiteral("&Down"), c.panel);
    c.down->setObjectName(QStringLiteral("down"));
    auto* up = new QRadioButton(QStringLiteral("&Up"), c.panel);
    (dwFlags & FR_DOWN) ? c.down->setChecked(true) : up->setChecked(true);
    // A hidden pair still holds its state: a replace dialog opened with FR_DOWN keeps reporting
    // FR_DOWN from the unseen button.
    const bool upDown = bFindDialogOnly && (dwFlags & FR_HIDEUPDOWN) == 0;
    for (QRadioButton* b : {up, c.down}) {
        b->setVisible(upDown);
        b->setEnabled((dwFlags & FR_NOUPDOWN) == 0);
    }
    grid->addWidget(up, row, 0);
    grid->addWidget(c.down, row++, 1);

    // The last argument is used as the grid row; the buttons all stand in grid column 2. The click
    // handler copies command, because addButton's own arguments are gone by the time of a click.
    const auto addButton = [&](const char* text, const char* name, DWORD command, int column) {
        auto* button = new QPushButton(ToQString(text), c.panel);
        button->setObjectName(ToQString(name));
        QObject::connect(button, &QPushButton::clicked, [this, command]() { Notify(command); });
        grid->addWidget(button, column, 2);
    };
    addButton("&Find Next", "findNext", FR_FINDNEXT, 0);
    if (!bFindDialogOnly) {
        addButton("&Replace", "replace", FR_REPLACE, 1);
        addButton("Replace &All", "replaceAll", FR_REPLACEALL, 2);
    }
    addButton("Cancel", "cancel", FR_DIALOGTERM, bFindDialogOnly ? 1 : 3);
    c.panel->show();
    return TRUE;
}

void CFindReplaceDialog::Notify(DWORD command)
{
    // The fields are not read here, so the strings stay as the last button press left them.
    // DestroyWindow can end in the deletion of this object, so no member may be used after it.
    if (command == FR_DIALOGTERM) {
        DestroyWindow();    // the owner hears FR_DIALOGTERM on the way out
        return;
    }
    if (m_controls != nullptr) {
        const Controls& c = *m_controls;
        CopyText(m_szFindWhat, sizeof m_szFindWhat, FromQString(c.find->text()).GetString());
        if (c.replace != nullptr)
            CopyText(m_szReplaceWith, sizeof m_szReplaceWith,
                     FromQString(c.replace->text()).GetString());
        // Clears the options and the previous command but keeps bits such as FR_NOUPDOWN. If Flags
        // is 0x9 (down, find next) and the user picks Up, ticks Match case and presses Find Next,
        // the result is 0x4 | 0x8 = 0xC.
        DWORD options = m_fr.Flags & ~DWORD{FR_DOWN | FR_WHOLEWORD | FR_MATCHCASE | FR_FINDNEXT |
                                            FR_REPLACE | FR_REPLACEALL | FR_DIALOGTERM};
        if (c.down->isChecked())
            options |= FR_DOWN;
        if (c.wholeWord->isChecked())
            options |= FR_WHOLEWORD;
        if (c.matchCase->isChecked())
            options |= FR_MATCHCASE;
        m_fr.Flags = options | command;
    }
    static const UINT message = RegisterWindowMessage(FINDMSGSTRING);
    // The send returns only when the owner has handled it, so the owner reads m_fr while it is
    // current. Its handler may close the dialog, hence nothing follows that touches the object.
    if (m_fr.hwndOwner != nullptr)
        ::SendMessage(m_fr.hwndOwner, message, 0, reinterpret_cast<LPARAM>(&m_fr));
}

LRESULT CFindReplaceDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The flag is set before the send, so a handler that destroys the window again does not cause
    // a second notice. The dialog is still in the map here, and GetNotifier can find it.
    if (message == WM_DESTROY && !m_terminated) {
        m_terminated = true;
        // Old command bits are dropped, so the owner does not take the closing notice for a repeat
        // of the last search.
        m_fr.Flags = (m_fr.Flags & ~DWORD{FR_FINDNEXT | FR_REPLACE | FR_REPLACEALL}) |
                     FR_DIALOGTERM;
        static const UINT notify = RegisterWindowMessage(FINDMSGSTRING);
        if (m_fr.hwndOwner != nullptr)
            ::SendMessage(m_fr.hwndOwner, notify, 0, reinterpret_cast<LPARAM>(&m_fr));
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CFindReplaceDialog::PostNcDestroy()
{
    delete this;    // modeless: made with new by its user, gone with its window
}
