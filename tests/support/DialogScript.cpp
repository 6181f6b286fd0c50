#include "tests/support/DialogScript.h"

#include "platform/ui/framework/Dialog.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/DialogTemplate.h"

#include <QTimer>

#include <gtest/gtest.h>

CDialogScript::CDialogScript() : m_start(std::chrono::steady_clock::now())
{
    s_current = this;
    AfxSetInitDialogHook(&Hook);
    auto* timer = new QTimer;
    timer->setInterval(1);
    QObject::connect(timer, &QTimer::timeout, [this] { Poll(); });
    timer->start();
    m_timer = timer;
}

CDialogScript::~CDialogScript()
{
    delete static_cast<QTimer*>(m_timer);
    AfxSetInitDialogHook(nullptr);
    s_current = nullptr;
    s_lastDialog = nullptr;
    EXPECT_FALSE(m_timedOut) << "the script stopped at step " << m_next;
}

void CDialogScript::Hook(HWND hDlg, UINT nIDTemplate)
{
    if (s_current == nullptr)
        return;
    s_current->m_dialogs[nIDTemplate] = hDlg;
    s_lastDialog = hDlg;
}

HWND CDialogScript::Dialog(UINT nIDTemplate) const
{
    const auto it = m_dialogs.find(nIDTemplate);
    return it == m_dialogs.end() || !::IsWindow(it->second) ? nullptr : it->second;
}

void CDialogScript::Poll()
{
    // Time keeps moving while a step pumps messages (a cancelled command waits for its
    // worker), but the steps do not run again inside one.
    if (onPoll)
        onPoll();
    if (m_inPoll)
        return;
    m_inPoll = true;
    struct Leave { bool& flag; ~Leave() { flag = false; } } leave{m_inPoll};
    bool acted = false;
    while (m_next < m_steps.size() && m_steps[m_next]()) {
        ++m_next;
        acted = true;
    }
    // A modal loop sleeps until a message comes: one that a step ended must wake to see it.
    if (acted) {
        for (const auto& [id, hDlg] : m_dialogs)
            if (::IsWindow(hDlg))
                ::PostMessage(hDlg, WM_NULL, 0, 0);
    }
    if (m_timedOut || std::chrono::steady_clock::now() - m_start < std::chrono::seconds(30))
        return;
    m_timedOut = true;
    for (const auto& [id, hDlg] : m_dialogs) {
        if (!::IsWindow(hDlg))
            continue;
        if (auto* dlg = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hDlg)))
            dlg->EndDialog(IDABORT);
        ::PostMessage(hDlg, WM_NULL, 0, 0);
    }
}

CString CDialogScript::ItemText(HWND hDlg, UINT nID)
{
    char text[512] = "";
    ::GetDlgItemText(hDlg, static_cast<int>(nID), text, sizeof text);
    return text;
}

void CDialogScript::Press(HWND hDlg, UINT nID)
{
    ::SendMessage(hDlg, WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED),
                  reinterpret_cast<LPARAM>(::GetDlgItem(hDlg, static_cast<int>(nID))));
}

CInitDialogWatch::CInitDialogWatch(std::function<void(HWND, UINT)> seen)
    : m_seen(std::move(seen)), m_previous(AfxSetInitDialogHook(&Hook))
{
    // The first watch's previous hook runs for all: one made between watches would be skipped.
    EXPECT_TRUE(s_watches.empty() || m_previous == &Hook)
        << "a hook was set between two dialog watches";
    s_watches.push_back(this);
}

CInitDialogWatch::~CInitDialogWatch()
{
    EXPECT_EQ(s_watches.back(), this) << "a dialog watch outlived the one made after it";
    AfxSetInitDialogHook(m_previous);
    std::erase(s_watches, this);
}

void CInitDialogWatch::Hook(HWND hDlg, UINT nIDTemplate)
{
    if (s_watches.empty())
        return;
    // The hook before the first watch (the script's) runs once; the later watches' previous
    // hook is this one.
    if (s_watches.front()->m_previous != nullptr)
        s_watches.front()->m_previous(hDlg, nIDTemplate);
    const std::vector<CInitDialogWatch*> watches = s_watches;
    for (CInitDialogWatch* watch : watches)
        if (watch->m_seen)
            watch->m_seen(hDlg, nIDTemplate);
}
