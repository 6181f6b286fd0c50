/*
 * Records message boxes, beeps, status texts, wait cursor depth and print dialogs, and answers the
 * boxes and print dialogs from queues. A message box goes through stages: cancel check, logging,
 * witness and nested pump, hold until released, then the answer. The mutex guards the shared state
 * and is dropped while a box calls out or waits. A held box waits on the clock, which is why
 * Release works through the clock's Signal.
 */
#include "tests/support/ScriptedUiServices.h"

#include "platform/core/Clock.h"
#include "platform/core/WinThread.h"
#include "platform/ui/framework/MessageLoop.h"

#include <algorithm>

CScriptedUiServices::CScriptedUiServices()
    : m_threadId(GetCurrentThreadId()), m_previous(AfxSetUiServices(this))
{
}

CScriptedUiServices::~CScriptedUiServices()
{
    // Nested instances must end in reverse order, or one already destroyed could be put back.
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

std::vector<CString> CScriptedUiServices::ShownTexts() const
{
    std::lock_guard lock(m_mutex);
    std::vector<CString> texts;
    for (const CShownBox& box : m_shown)
        texts.push_back(box.text);
    return texts;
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

void CScriptedUiServices::Hold(bool on)
{
    std::lock_guard lock(m_mutex);
    m_hold = on;
}

void CScriptedUiServices::Release()
{
    // The queues change inside Signal so that a waiting box tests again with the change in place.
    // Boxes are released in the order they were held; a release that finds none held is saved for
    // a later box.
    GetClock()->Signal([this] {
        std::lock_guard lock(m_mutex);
        if (m_held.empty()) {
            ++m_spareReleases;
            return;
        }
        m_released.push_back(m_held.front());
        m_held.pop_front();
    });
}

void CScriptedUiServices::RunNestedLoop(bool on)
{
    std::lock_guard lock(m_mutex);
    m_nestedLoop = on;
}

void CScriptedUiServices::SetWitness(std::function<void(const CShownBox&)> witness)
{
    std::lock_guard lock(m_mutex);
    m_witness = std::move(witness);
}

int CScriptedUiServices::Holding() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_held.size());
}

int CScriptedUiServices::MessageBox(HWND hWndOwner, const CString& text, const CString& caption,
                                    UINT nType)
{
    const CCancelToken* token = GetThreadCancelToken();
    // A box asked for on a cancelled thread is not logged and uses up no scripted answer.
    if (token != nullptr && token->IsCancelled())
        return AfxDefaultMessageBoxAnswer(nType);
    std::unique_lock lock(m_mutex);
    const CShownBox box{hWndOwner, text, caption, nType, GetCurrentThreadId()};
    m_shown.push_back(box);
    if (box.threadId == m_threadId && (m_witness || m_nestedLoop)) {
        // Copied under the lock and called without it, so the witness may call this object, even
        // to replace itself.
        const std::function<void(const CShownBox&)> witness = m_witness;
        const bool nested = m_nestedLoop;
        lock.unlock();
        if (witness)
            witness(box);
        // The box's own loop: whatever the owner posted before asking runs now, under it.
        if (nested)
            AfxPumpPendingMessages();
        lock.lock();
    }
    // Saved releases are spent first: after two Release calls with nothing held, the next two
    // boxes pass and the third waits.
    if (m_hold && m_spareReleases > 0) {
        --m_spareReleases;
    } else if (m_hold) {
        // The ticket identifies this box, so boxes held on several threads each leave on their own
        // release.
        const unsigned ticket = m_nextTicket++;
        m_held.push_back(ticket);
        lock.unlock();
        // Lock order as the clock asks: its wait lock first, then ours inside the test.
        bool released = false;
        GetClock()->Wait(
            [&] {
                std::lock_guard inner(m_mutex);
                const auto it = std::find(m_released.begin(), m_released.end(), ticket);
                if (it != m_released.end()) {
                    // The ticket is used up here, so the flag has to carry the result out of the
                    // test.
                    m_released.erase(it);
                    released = true;
                }
                return released || (token != nullptr && token->IsCancelled());
            },
            INFINITE);
        lock.lock();
        if (!released) {
            // Cancelled while held: the ticket is withdrawn so that a later Release is not spent
            // on this box, and the script keeps its answer.
            std::erase(m_held, ticket);
            return AfxDefaultMessageBoxAnswer(nType);
        }
    }
    // Chosen only after the pump and the hold, so an answer queued while the box was held still
    // counts, and boxes opened in the nested loop draw from the script first.
    if (!m_answers.empty()) {
        const int answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    return AfxDefaultMessageBoxAnswer(nType);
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
    // An end without a begin leaves the depth at zero.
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

void CScriptedUiServices::AnswerPrint(const CPrintAnswer& answer)
{
    std::lock_guard lock(m_mutex);
    m_printAnswers.push_back(answer);
}

std::vector<PRINTDLG> CScriptedUiServices::PrintDialogs() const
{
    std::lock_guard lock(m_mutex);
    return m_printDialogs;
}

int CScriptedUiServices::PrintDialog(PRINTDLG& pd)
{
    // With an empty queue, the defaults of CPrintAnswer decide the result.
    CPrintAnswer answer;
    {
        std::lock_guard lock(m_mutex);
        m_printDialogs.push_back(pd);
        if (!m_printAnswers.empty()) {
            answer = m_printAnswers.front();
            m_printAnswers.pop_front();
        }
    }
    if (answer.nResult != IDOK)
        return answer.nResult;
    // An answer without a device leaves both of the caller's handles alone.
    if (!answer.device.IsEmpty()) {
        DEVMODE dm = AfxDefaultDevMode(answer.device);
        // When the caller's block can be read, its settings are kept and only the device name
        // changes.
        if (pd.hDevMode != nullptr && AfxReadDevMode(pd.hDevMode, dm))
            AfxSetDevModeDeviceName(dm, answer.device);
        if (pd.hDevMode != nullptr)
            AfxWriteDevModeBlock(pd.hDevMode, dm);
        else
            pd.hDevMode = AfxCreateDevModeBlock(dm);
        if (pd.hDevNames != nullptr)
            AfxWriteDevNamesBlock(pd.hDevNames, kPrinterDriverName, answer.device,
                                  answer.output, 0);
        else
            pd.hDevNames =
                AfxCreateDevNamesBlock(kPrinterDriverName, answer.device, answer.output, 0);
    }
    if (!(pd.Flags & PD_PRINTSETUP)) {
        // The old range bits are cleared first, so an answer with rangeFlags 0 turns a preset page
        // range into all pages. A setup dialog has no range, so its flags stay.
        pd.Flags = (pd.Flags & ~DWORD{PD_PAGENUMS | PD_SELECTION}) | answer.rangeFlags;
        if (answer.rangeFlags & PD_PAGENUMS) {
            pd.nFromPage = answer.nFromPage;
            pd.nToPage = answer.nToPage;
        }
    }
    return IDOK;
}
