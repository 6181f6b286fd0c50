#pragma once

#include "platform/ui/UiServices.h"

#include <deque>
#include <mutex>
#include <vector>

// Stand-in services for tests: records every box, beep, wait-cursor change and status text,
// and answers message boxes from a script (IDOK, or the button that ends the box's set, when
// the script runs out), on the calling thread. Installs itself for its lifetime.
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
    IUiServices* m_previous;
};
