/*
 * Records what the program shows the user and answers message boxes from a queue, taking the place
 * of the current UI services while it lives. One mutex guards the queue and the records, and the
 * readers return copies, so a test can look at them while other threads are still calling. Nested
 * instances must go in reverse order of construction, because the destructor puts back whatever
 * its constructor displaced.
 */
#include "platform/ui/ScriptedUiServices.h"

#include "platform/core/WinThread.h"

// m_previous is the last member declared, so the mutex and the containers already exist when this
// call makes the object reachable from other threads.
CScriptedUiServices::CScriptedUiServices() : m_previous(AfxSetUiServices(this))
{
}

CScriptedUiServices::~CScriptedUiServices()
{
    AfxSetUiServices(m_previous);
}

void CScriptedUiServices::Answer(int nResult)
{
    std::lock_guard lock(m_mutex);
    m_answers.push_back(nResult);
}

std::vector<CScriptedUiServices::CShownBox> CScriptedUiServices::Shown() const
{
    std::lock_guard lock(m_mutex);
    return m_shown;
}

std::vector<UINT> CScriptedUiServices::Beeps() const
{
    std::lock_guard lock(m_mutex);
    return m_beeps;
}

std::vector<CString> CScriptedUiServices::StatusTexts() const
{
    std::lock_guard lock(m_mutex);
    return m_statusTexts;
}

int CScriptedUiServices::WaitCursorDepth() const
{
    std::lock_guard lock(m_mutex);
    return m_waitDepth;
}

int CScriptedUiServices::MessageBox(HWND hWndOwner, const CString& text, const CString& caption,
                                    UINT nType)
{
    std::lock_guard lock(m_mutex);
    m_shown.push_back(CShownBox{hWndOwner, text, caption, nType, GetCurrentThreadId()});
    if (!m_answers.empty()) {
        const int answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    // The mask drops icon and default-button flags first: MB_YESNO | MB_ICONQUESTION is matched as
    // MB_YESNO and gives IDNO.
    switch (nType & MB_TYPEMASK) {
    case MB_OKCANCEL:
    case MB_RETRYCANCEL:
    case MB_YESNOCANCEL:
        return IDCANCEL;
    case MB_YESNO:
        return IDNO;
    case MB_ABORTRETRYIGNORE:
        return IDABORT;
    default:
        return IDOK;
    }
}

void CScriptedUiServices::MessageBeep(UINT uType)
{
    std::lock_guard lock(m_mutex);
    m_beeps.push_back(uType);
}

void CScriptedUiServices::BeginWaitCursor()
{
    std::lock_guard lock(m_mutex);
    ++m_waitDepth;
}

void CScriptedUiServices::EndWaitCursor()
{
    std::lock_guard lock(m_mutex);
    if (m_waitDepth > 0)
        --m_waitDepth;
}

void CScriptedUiServices::RestoreWaitCursor()
{
}

void CScriptedUiServices::SetStatusText(const CString& text)
{
    std::lock_guard lock(m_mutex);
    m_statusTexts.push_back(text);
}
