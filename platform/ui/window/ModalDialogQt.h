#pragma once

// Qt dialogs over a window, for platform files and tests only (system code never includes
// this header).

#include "platform/ui/window/ModalLoop.h"
#include "platform/ui/window/WndQt.h"

#include <QDialog>
#include <QPointer>

#include <optional>
#include <utility>

// A Qt dialog over an owner window, run in its own modal loop. Every Qt dialog of the program
// runs through it. Qt deletes a dialog with its parent widget, so when the owner goes while
// the dialog is up (closed or destroyed) the dialog goes with it and its loop ends: the dialog
// lives on the heap behind a guard, and Exec says whether it is still there to be read.
template <typename Dialog>
class CQtModalDialog
{
public:
    // The dialog's own arguments come before its parent, as in its constructor.
    template <typename... Args>
    explicit CQtModalDialog(HWND owner, Args&&... args)
        : m_dialog(new Dialog(std::forward<Args>(args)..., WidgetFromHandle(owner)))
    {
    }
    ~CQtModalDialog() { delete m_dialog.data(); }
    CQtModalDialog(const CQtModalDialog&) = delete;
    CQtModalDialog& operator=(const CQtModalDialog&) = delete;

    // The dialog; after Exec, only when Exec returned a result.
    Dialog* operator->() const { return m_dialog.data(); }
    Dialog& operator*() const { return *m_dialog; }

    // Runs the dialog's loop: its result (QDialog::Accepted, a box's button), or nothing when
    // the dialog went with its owner meanwhile, which the caller takes as its answer that
    // changes nothing (Cancel; for a box without one, No, Abort or its only button).
    std::optional<int> Exec()
    {
        const CModalLoopScope loop;
        const int result = m_dialog->exec();
        if (m_dialog.isNull())
            return std::nullopt;
        return result;
    }

private:
    QPointer<Dialog> m_dialog;
};
