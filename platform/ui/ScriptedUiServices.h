#pragma once

#include "platform/ui/UiServices.h"

#include <deque>
#include <mutex>
#include <vector>

// Stand-in services for tests: records every box, beep, wait-cursor change and status text,
// and answers message boxes from a script (IDOK, or the button that ends the box's set, when
// the script runs out), on the calling thread. Installs itself for its lifetime. In hold mode
// a box waits, on the clock in use, until the test releases it or the calling thread's cancel
// token fires; a box from a thread whose token has fired is neither recorded nor held and
// returns its default at once, as the real services do.
class CScriptedUiServices : public IUiServices
{
public:
    struct CShownBox
    {
        HWND hWndOwner;
        CString text;
        CString caption;
        UINT nType;
        DWORD threadId;
    };

    CScriptedUiServices();
    ~CScriptedUiServices() override;
    CScriptedUiServices(const CScriptedUiServices&) = delete;
    CScriptedUiServices& operator=(const CScriptedUiServices&) = delete;

    // Queues the answer to the next box.
    void Answer(int nResult);

    // Hold mode: every box shown from now on waits for Release (or its thread's token).
    void Hold(bool on);
    // Lets the oldest box still held answer; with none held, the next box to be held.
    void Release();
    // The number of boxes waiting in hold mode right now.
    int Holding() const;

    std::vector<CShownBox> Shown() const;
    std::vector<UINT> Beeps() const;
    std::vector<CString> StatusTexts() const;
    int WaitCursorDepth() const;

    int MessageBox(HWND hWndOwner, const CString& text, const CString& caption,
                   UINT nType) override;
    void MessageBeep(UINT uType) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    void RestoreWaitCursor() override;
    void SetStatusText(const CString& text) override;

private:
    mutable std::mutex m_mutex;
    std::deque<int> m_answers;
    std::vector<CShownBox> m_shown;
    std::vector<UINT> m_beeps;
    std::vector<CString> m_statusTexts;
    int m_waitDepth = 0;
    bool m_hold = false;
    unsigned m_nextTicket = 0;
    std::deque<unsigned> m_held;       // tickets of the boxes waiting, oldest first
    std::vector<unsigned> m_released;  // tickets let go but not yet noticed by their box
    int m_spareReleases = 0;           // releases that came while no box was held
    IUiServices* m_previous;
};
