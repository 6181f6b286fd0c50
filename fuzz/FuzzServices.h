#pragma once

#include "fuzz/FuzzTarget.h"

#include "platform/core/Clock.h"
#include "platform/ui/window/UiServices.h"

#include <functional>

// Time for a target that talks to a device on the calling thread: nothing else runs, so a
// wait that is not satisfied at once never will be, and its time passes at once. A wait
// without end would be a hang: a finding.
class CFuzzClock final : public IClock
{
public:
    ULONGLONG Now() override { return m_now; }
    void Sleep(DWORD ms) override { m_now += ms; }
    bool Wait(const std::function<bool()>& ready, DWORD timeoutMs) override
    {
        if (ready())
            return true;
        FUZZ_CHECK(timeoutMs != INFINITE);
        m_now += timeoutMs;
        return ready();
    }
    void Signal(const std::function<void()>& change) override { change(); }

private:
    ULONGLONG m_now = 1000;
};

// Boxes answered as nobody answers them, and counted; every dialog is cancelled.
class CFuzzUiServices final : public IUiServices
{
public:
    int MessageBox(HWND, const CString&, const CString&, UINT nType) override
    {
        ++m_boxes;
        return AfxDefaultMessageBoxAnswer(nType);
    }
    void MessageBeep(UINT) override {}
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    void RestoreWaitCursor() override {}
    void SetStatusText(const CString&) override {}
    int PrintDialog(PRINTDLG&) override { return IDCANCEL; }
    int FileDialog(OPENFILENAME&, BOOL) override { return IDCANCEL; }
    int FolderDialog(HWND, const CString&, CString&) override { return IDCANCEL; }
    int ColorDialog(CHOOSECOLOR&) override { return IDCANCEL; }
    int FontDialog(CHOOSEFONT&) override { return IDCANCEL; }

    int m_boxes = 0;
};

// The clock and the UI services of the whole run, installed on first use.
inline CFuzzClock& FuzzClock()
{
    static CFuzzClock* clock = [] {
        auto* c = new CFuzzClock;
        SetClock(c);
        return c;
    }();
    return *clock;
}

inline CFuzzUiServices& FuzzUiServices()
{
    static CFuzzUiServices* services = [] {
        auto* s = new CFuzzUiServices;
        AfxSetUiServices(s);
        return s;
    }();
    return *services;
}
