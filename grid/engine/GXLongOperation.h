#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

class CWnd;

// A scope on the stack around an operation that may take long (storing into large ranges,
// undo copies, inserting and removing rows, paste, sort, find). It counts the nesting and hands
// status text, progress and the cancel check to the long-operation feature; without the
// feature it only counts.
class CGXLongOperation
{
public:
    CGXLongOperation();
    ~CGXLongOperation();
    CGXLongOperation(const CGXLongOperation&) = delete;
    CGXLongOperation& operator=(const CGXLongOperation&) = delete;

    void SetStatusText(LPCTSTR pszText, BOOL bCopyBuffer = TRUE);
    BOOL ShowProgress();
    // Display, message pump and cancel check; bCanceled is cleared first. FALSE and no cancel
    // without the feature.
    BOOL DoMessages(BOOL& bCanceled);
    void PumpMessages();
    void FreeLevelText();

    static int GetLevel();
    static BOOL IsRollbackChosen();
    static void SetRollbackAllowed(BOOL bRollbackAllowed);
    static BOOL IsLevelHidden();
    static void SetPercentDone(int nPercent);
    static BOOL IsWaitTimeOver(const CGXLongOperation* pScope);
    // TRUE locks the status texts at the current level, so nested scopes neither change the
    // text nor the percentage and show no progress; FALSE unlocks them. Nothing happens while
    // an outer level holds the lock.
    static void SetLockedState(BOOL bLocked);
    // The whole seconds since the scope started, through CTimeSpan::Format; "%H:%M:%S" when
    // no format is given.
    CString GetElapsedTimeText(LPCTSTR pszFormat = nullptr) const;

    DWORD m_dwTicksStart = 0;       // tick count at entry
    DWORD m_dwTicksLast = 0;        // tick count of the last progress display
    LPCTSTR m_pszStatusText = nullptr;
    BOOL m_bRestoreStatus = TRUE;
    BOOL m_bShowProgress = TRUE;

    // The state the scopes share, kept by the long-operation feature.
    static constexpr int kMaxLevels = 64;
    struct SharedState
    {
        DWORD dwFirstWaitMs = 750;
        DWORD dwUpdateIntervalMs = 1500;
        BOOL bConfirmCancel = TRUE;
        CString strDefaultText;
        CString strIdleText;
        CString strCancelHint;
        int nPercentDone = -1;      // -1: a spinner instead of a percentage
        int nLevel = 0;
        int nDisplayLimit = -1;     // levels deeper than limit + 1 show nothing; -1 shows all
        BOOL bWaitStarted = FALSE;
        BOOL bCancelKey = FALSE;
        BOOL bCanceled = FALSE;
        BOOL bRollbackChosen = FALSE;
        BOOL bCancelAllowed = TRUE;
        BOOL bRollbackAllowed = TRUE;
        CString strCancelQuestion;
        LPCTSTR apszLevelText[kMaxLevels] = {};
        BOOL abOwnedLevelText[kMaxLevels] = {};
        CString strStatusLine;
        int nSpinnerPhase = 0;
        CWnd* pStatusWnd = nullptr;
    };
    static SharedState s_state;
};
