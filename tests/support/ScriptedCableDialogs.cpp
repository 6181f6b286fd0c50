/*
 * Answers cable dialog calls from queues that the test fills beforehand. Both questions go through
 * one helper, which logs the call and takes the next answer. A progress window is shared between
 * the log and the caller, so the test can still inspect it after the caller lets go. One mutex
 * guards the script and the logs, but not the fields of a window.
 */
#include "tests/support/ScriptedCableDialogs.h"

#include "platform/core/WinThread.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"

void CScriptedCableDialogs::CWindow::SetRetryCaption()
{
    retryCaption = 1324;
}

void CScriptedCableDialogs::CWindow::Step(int percent)
{
    steps.push_back(percent);
    // The first step at or past the mark cancels: with a mark of 50, steps 40 and 60 raise the
    // flag at 60.
    if (cancelAtStep >= 0 && percent >= cancelAtStep)
        cancelRequested = true;
}

void CScriptedCableDialogs::CWindow::Close()
{
    ++closes;
}

CScriptedCableDialogs::CScriptedCableDialogs() : m_previous(SetCableDialogs(this))
{
}

CScriptedCableDialogs::~CScriptedCableDialogs()
{
    // Nested instances must end in reverse order of construction, so that each puts back one that
    // still lives.
    SetCableDialogs(m_previous);
}

void CScriptedCableDialogs::CancelAtStep(int percent)
{
    std::lock_guard lock(m_mutex);
    m_cancelAtStep = percent;
}

void CScriptedCableDialogs::AnswerOffer(int result)
{
    std::lock_guard lock(m_mutex);
    m_offerAnswers.push_back(result);
}

void CScriptedCableDialogs::AnswerConfirm(int result)
{
    std::lock_guard lock(m_mutex);
    m_confirmAnswers.push_back(result);
}

std::vector<CScriptedCableDialogs::CCall> CScriptedCableDialogs::Calls() const
{
    std::lock_guard lock(m_mutex);
    return m_calls;
}

std::vector<std::shared_ptr<CScriptedCableDialogs::CWindow>> CScriptedCableDialogs::Windows()
    const
{
    std::lock_guard lock(m_mutex);
    return m_windows;
}

int CScriptedCableDialogs::Next(std::deque<int>& answers, EKind kind, const CString& text)
{
    std::lock_guard lock(m_mutex);
    // Logged before the script is looked at, so a call that finds no answer left is recorded too.
    m_calls.push_back({kind, text, GetCurrentThreadId()});
    if (answers.empty())
        return IDCANCEL;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
}

int CScriptedCableDialogs::OfferCableUpdate()
{
    return Next(m_offerAnswers, EKind::Offer, CString());
}

int CScriptedCableDialogs::ConfirmCableUpdate(const CString& path)
{
    return Next(m_confirmAnswers, EKind::Confirm, path);
}

std::shared_ptr<ICableProgressWindow> CScriptedCableDialogs::OpenProgress(UINT captionId,
                                                                          const CString& line1,
                                                                          const CString& line2)
{
    auto window = std::make_shared<CWindow>();
    window->captionId = captionId;
    window->line1 = line1;
    window->line2 = line2;
    std::lock_guard lock(m_mutex);
    // The mark is copied, so a later CancelAtStep does not affect windows already open.
    window->cancelAtStep = m_cancelAtStep;
    m_calls.push_back({EKind::Progress, line1, GetCurrentThreadId()});
    m_windows.push_back(window);
    return window;
}

HWND CScriptedCableDialogs::OpenUpdateWarning(const CString&, const CString&,
                                              const CString& caption)
{
    // The static's initialiser runs once, so later warnings reuse the registered class.
    static const char* const kClass = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = &DefWindowProc;
        wc.lpszClassName = "ScriptedCableWarning";
        ::RegisterClass(&wc);
        return "ScriptedCableWarning";
    }();
    return ::CreateWindowEx(0, kClass, caption, WS_POPUP, 0, 0, 200, 80, nullptr, nullptr,
                            nullptr, nullptr);
}
