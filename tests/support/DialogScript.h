#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"
#include "platform/ui/window/WinUser.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <vector>

// Plays the user in dialogs that work asynchronously: each dialog that comes up
// is noted by template id, and a script of steps runs from a timer while the modal loops
// wait. A step returns true once it has acted; the next waits for it. Time runs out after a
// generous real-time bound, which only a failure reaches: the dialogs are then cancelled.
class CDialogScript
{
public:
    using Step = std::function<bool()>;

    CDialogScript();
    ~CDialogScript();
    CDialogScript(const CDialogScript&) = delete;
    CDialogScript& operator=(const CDialogScript&) = delete;

    // Runs before the modal loop starts (e.g. from the dialog's own initialisation).
    void Then(Step step) { m_steps.push_back(std::move(step)); }
    // The dialog of a template, once it was made (the last one of its id); nullptr before.
    HWND Dialog(UINT nIDTemplate) const;
    // Runs on every poll before the steps: moves time for tests that drive it by hand.
    std::function<void()> onPoll;
    bool Finished() const { return m_next >= m_steps.size(); }
    // The dialog made last while a script ran; nullptr when none is running.
    static HWND LastDialog() { return s_lastDialog; }

    // Helpers for steps.
    static CString ItemText(HWND hDlg, UINT nID);
    static void Press(HWND hDlg, UINT nID);

private:
    static void Hook(HWND hDlg, UINT nIDTemplate);
    void Poll();

    static inline CDialogScript* s_current = nullptr;
    static inline HWND s_lastDialog = nullptr;
    std::map<UINT, HWND> m_dialogs;
    std::vector<Step> m_steps;
    std::size_t m_next = 0;
    void* m_timer = nullptr;
    std::chrono::steady_clock::time_point m_start;
    bool m_timedOut = false;
    bool m_inPoll = false;
};

// Runs `seen` for every dialog that has done its initialisation, before its modal loop runs,
// after the hook that was in place (a dialog script's). Watches nest: each sees every dialog,
// in the order they were made; no other hook may be set between two of them. Last made, first
// gone.
class CInitDialogWatch
{
public:
    explicit CInitDialogWatch(std::function<void(HWND, UINT)> seen);
    ~CInitDialogWatch();
    CInitDialogWatch(const CInitDialogWatch&) = delete;
    CInitDialogWatch& operator=(const CInitDialogWatch&) = delete;

private:
    static void Hook(HWND hDlg, UINT nIDTemplate);

    static inline std::vector<CInitDialogWatch*> s_watches;
    std::function<void(HWND, UINT)> m_seen;
    void (*m_previous)(HWND, UINT);
};
