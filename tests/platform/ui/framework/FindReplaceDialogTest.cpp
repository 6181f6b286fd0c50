/*
 * Checks the find and replace dialog from its owner's side, by working the Qt widgets inside it
 * and looking at the notifications that arrive. The owner window turns each registered find
 * message back into the dialog object and copies its state at that moment. The tests then compare
 * those copies, in order, with what was typed, checked and clicked. Copies are needed because the
 * dialog destroys itself when it ends.
 */
#include "platform/ui/framework/FindReplaceDialog.h"

#include "platform/ui/window/WndQt.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The window that owns the dialog: records each notification as the grid reads it.
class COwner : public CWnd
{
public:
    struct CSeen
    {
        // Kept for comparing addresses only. Once the dialog has ended it points to a deleted
        // object and must not be followed.
        CFindReplaceDialog* dialog;
        std::string find;
        std::string replace;
        BOOL findNext, replaceCurrent, replaceAll, terminating, matchCase, wholeWord, down;
    };
    std::vector<CSeen> seen;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The number is assigned at run time from the message name, so it cannot be a constant.
        // The static keeps it after the first lookup.
        static const UINT notify = RegisterWindowMessage(FINDMSGSTRING);
        if (message != notify)
            return CWnd::WindowProc(message, wParam, lParam);
        CFindReplaceDialog* d = CFindReplaceDialog::GetNotifier(lParam);
        if (d != nullptr)
            seen.push_back({d, d->GetFindString().GetString(), d->GetReplaceString().GetString(),
                            d->FindNext(), d->ReplaceCurrent(), d->ReplaceAll(),
                            d->IsTerminating(), d->MatchCase(), d->MatchWholeWord(),
                            d->SearchDown()});
        return 0;
    }
};

// Finds a widget by type and object name below the dialog's own widget. The result is null when
// the window has no widget or when no child matches both.
template <class T>
T* Child(CWnd* dialog, const char* name)
{
    QWidget* host = WidgetFromHandle(dialog->m_hWnd);
    return host != nullptr ? host->findChild<T*>(QString::fromUtf8(name)) : nullptr;
}

TEST(FindReplaceDialog, ButtonsNotifyTheOwnerAndCancelEndsIt)
{
    COwner owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    // Made with new and never deleted here, because the dialog frees itself when its window goes.
    auto* dialog = new CFindReplaceDialog;
    ASSERT_TRUE(dialog->Create(FALSE, "abc", "xyz", FR_DOWN | FR_MATCHCASE | FR_HIDEWHOLEWORD,
                               &owner));
    // Copied while the object still exists, since m_hWnd cannot be read after the dialog has
    // ended.
    const HWND hDialog = dialog->m_hWnd;
    ASSERT_NE(Child<QCheckBox>(dialog, "wholeWord"), nullptr);
    EXPECT_TRUE(Child<QCheckBox>(dialog, "wholeWord")->isHidden());
    EXPECT_EQ(Child<QLineEdit>(dialog, "replaceWith")->text(), QStringLiteral("xyz"));

    // Edited after creation, so the notification must carry the text now in the field, def, and
    // not the initial abc.
    Child<QLineEdit>(dialog, "findWhat")->setText(QStringLiteral("def"));
    Child<QPushButton>(dialog, "findNext")->click();
    Child<QCheckBox>(dialog, "matchCase")->setChecked(false);
    Child<QLineEdit>(dialog, "replaceWith")->setText(QStringLiteral("uvw"));
    Child<QPushButton>(dialog, "replaceAll")->click();
    Child<QPushButton>(dialog, "cancel")->click();

    // Three clicks give three notifications. The edits and the cleared check box in between must
    // not send any of their own.
    ASSERT_EQ(owner.seen.size(), 3u);
    EXPECT_EQ(owner.seen[0].dialog, dialog);
    EXPECT_EQ(owner.seen[0].find, "def");
    EXPECT_TRUE(owner.seen[0].findNext);
    EXPECT_FALSE(owner.seen[0].replaceAll);
    EXPECT_TRUE(owner.seen[0].matchCase);
    EXPECT_TRUE(owner.seen[0].down);
    EXPECT_FALSE(owner.seen[0].wholeWord);

    EXPECT_TRUE(owner.seen[1].replaceAll);
    EXPECT_FALSE(owner.seen[1].findNext);    // one command per notification
    EXPECT_FALSE(owner.seen[1].matchCase);
    EXPECT_EQ(owner.seen[1].replace, "uvw");

    EXPECT_TRUE(owner.seen[2].terminating);
    EXPECT_FALSE(owner.seen[2].replaceAll);
    EXPECT_FALSE(::IsWindow(hDialog));    // gone, and the object with it
    // A parameter that does not come from a find dialog, here the owner's address, must give null.
    EXPECT_EQ(CFindReplaceDialog::GetNotifier(reinterpret_cast<LPARAM>(&owner)), nullptr);
}

// The grid closes a dialog of the other kind with WM_CLOSE: the owner hears FR_DIALOGTERM once.
TEST(FindReplaceDialog, ClosingFromOutsideTerminatesOnce)
{
    COwner owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    auto* dialog = new CFindReplaceDialog;
    ASSERT_TRUE(dialog->Create(TRUE, "abc", nullptr, 0, &owner));
    EXPECT_EQ(Child<QLineEdit>(dialog, "replaceWith"), nullptr);    // find only
    const HWND hDialog = dialog->m_hWnd;
    ::SendMessage(hDialog, WM_CLOSE, 0, 0);
    EXPECT_FALSE(::IsWindow(hDialog));
    ASSERT_EQ(owner.seen.size(), 1u);
    EXPECT_TRUE(owner.seen[0].terminating);
    EXPECT_EQ(owner.seen[0].find, "abc");
    EXPECT_FALSE(owner.seen[0].down);    // created without FR_DOWN: searching up
}

}  // namespace
