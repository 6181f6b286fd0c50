#pragma once

#include "comm/CableDialogs.h"

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

// Stand-in cable dialogs for tests: installs itself for its lifetime, answers the offer and
// the confirmation from a script (the safe default, Later or Cancel, when the script runs
// out), and records every call with the thread it ran on. Progress windows record their
// caption, lines, steps and closing; a test raises a window's cancel flag as its Cancel does.
// The update's warning is no call: it is a plain window with its caption, which a WM_CLOSE
// destroys, so a test sees it come and go as the real one does.
class CScriptedCableDialogs final : public ICableDialogs
{
public:
    enum class EKind { Offer, Confirm, Progress };
    struct CCall
    {
        EKind kind;
        CString text;       // the path of a confirmation, the first line of a window
        DWORD threadId;
    };

    class CWindow final : public ICableProgressWindow
    {
    public:
        void SetRetryCaption() override;
        void Step(int percent) override;
        bool IsCancelRequested() const override { return cancelRequested.load(); }
        void Close() override;

        UINT captionId = 0;
        CString line1;
        CString line2;
        std::atomic<bool> cancelRequested{false};
        // The user presses Cancel as the bar reaches this position (-1: never).
        int cancelAtStep = -1;
        // Read by the test once the window's user has ended.
        UINT retryCaption = 0;
        std::vector<int> steps;
        int closes = 0;
    };

    CScriptedCableDialogs();
    ~CScriptedCableDialogs() override;
    CScriptedCableDialogs(const CScriptedCableDialogs&) = delete;
    CScriptedCableDialogs& operator=(const CScriptedCableDialogs&) = delete;

    // Windows opened from now on are cancelled as their bar reaches `percent`.
    void CancelAtStep(int percent);
    void AnswerOffer(int result);
    void AnswerConfirm(int result);

    std::vector<CCall> Calls() const;
    std::vector<std::shared_ptr<CWindow>> Windows() const;

    int OfferCableUpdate() override;
    int ConfirmCableUpdate(const CString& path) override;
    std::shared_ptr<ICableProgressWindow> OpenProgress(UINT captionId, const CString& line1,
                                                       const CString& line2) override;
    HWND OpenUpdateWarning(const CString& line1, const CString& line2,
                           const CString& caption) override;

private:
    int Next(std::deque<int>& answers, EKind kind, const CString& text);

    ICableDialogs* m_previous;
    mutable std::mutex m_mutex;
    int m_cancelAtStep = -1;
    std::deque<int> m_offerAnswers;
    std::deque<int> m_confirmAnswers;
    std::vector<CCall> m_calls;
    std::vector<std::shared_ptr<CWindow>> m_windows;
};
