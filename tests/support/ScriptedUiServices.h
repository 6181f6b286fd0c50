#pragma once

#include "platform/ui/window/CommonDialogs.h"
#include "platform/ui/window/UiServices.h"
#include "platform/ui/gdi/WinPrint.h"

#include <deque>
#include <functional>
#include <mutex>
#include <vector>

// Stand-in services for tests: records every box, beep, wait-cursor change and status text,
// and answers message boxes from a script (IDOK, or the button that ends the box's set, when
// the script runs out), on the calling thread. Installs itself for its lifetime. In hold mode
// a box waits, on the clock in use, until the test releases it or the calling thread's cancel
// token fires; a box from a thread whose token has fired is neither recorded nor held and
// returns its default at once, as the real services do. In nested-loop mode a box on the
// thread that made the services handles, before it answers, every message waiting there (posted,
// sent, paints, timers), as a real modal box's own loop does, without blocking.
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

    // The answer to a print dialog: on IDOK, a non-empty device (and output file) replaces the
    // printer, and rangeFlags (PD_PAGENUMS with the pages, or PD_SELECTION) the chosen range.
    struct CPrintAnswer
    {
        int nResult = IDOK;
        CString device;
        CString output;
        DWORD rangeFlags = PD_ALLPAGES;
        WORD nFromPage = 0;
        WORD nToPage = 0;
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

    // Nested-loop mode: each box and each file dialog pumps the thread's waiting messages
    // before it answers.
    void RunNestedLoop(bool on);
    // Called with each box as it is asked for, before its loop runs, on the asking thread:
    // what the window behind holds at that moment.
    void SetWitness(std::function<void(const CShownBox&)> witness);

    std::vector<CShownBox> Shown() const;
    // The texts of the boxes shown, in order.
    std::vector<CString> ShownTexts() const;
    std::vector<UINT> Beeps() const;
    std::vector<CString> StatusTexts() const;
    int WaitCursorDepth() const;

    // Print dialogs: each is answered by the next queued answer, else by IDOK unchanged; the
    // PRINTDLG of each is recorded as it was shown.
    void AnswerPrint(const CPrintAnswer& answer);
    std::vector<PRINTDLG> PrintDialogs() const;

    // Common dialogs: each is answered by the next queued answer of its kind, else cancelled,
    // and recorded as it was shown. A file answer's paths are written into the OPENFILENAME as
    // the system writes them (default extension, multi-select form, buffer size checked).
    struct CFileAnswer
    {
        int nResult = IDOK;
        std::vector<CString> paths;
        DWORD nFilterIndex = 0;    // 0 keeps the index the dialog was shown with
    };
    struct CShownFileDialog
    {
        BOOL bOpenFileDialog;
        HWND hWndOwner;
        CString title;
        CString initialDir;
        CString fileName;
        CString defExt;
        std::vector<CFileFilter> filters;
        DWORD nFilterIndex;
        DWORD flags;
        DWORD nMaxFile;
    };
    void AnswerFile(const CFileAnswer& answer);
    std::vector<CShownFileDialog> FileDialogs() const;

    struct CShownFolderDialog
    {
        HWND hWndOwner;
        CString title;
        CString initialFolder;
    };
    void AnswerFolder(int nResult, const CString& folder = CString());
    std::vector<CShownFolderDialog> FolderDialogs() const;

    // On IDOK the colour is the result; 16 custom colours, when given, are kept in the
    // dialog's custom-colour array.
    struct CColorAnswer
    {
        int nResult = IDOK;
        COLORREF color = 0;
        std::vector<COLORREF> customColors;
    };
    void AnswerColor(const CColorAnswer& answer);
    // lpszTitle is cleared in these copies; the titles shown are kept here, in the same order
    // (empty for the system's).
    std::vector<CHOOSECOLOR> ColorDialogs() const;
    std::vector<CString> ColorDialogTitles() const;

    // On IDOK the font's LOGFONT takes these (the height for the size at 96 dots per inch).
    struct CFontAnswer
    {
        int nResult = IDOK;
        CString faceName;
        INT pointSize = 100;    // tenths of a point
        LONG weight = FW_NORMAL;
        BOOL italic = FALSE;
    };
    void AnswerFont(const CFontAnswer& answer);
    // The LOGFONT each font dialog started from (zeros without CF_INITTOLOGFONTSTRUCT).
    std::vector<LOGFONT> FontDialogs() const;

    int MessageBox(HWND hWndOwner, const CString& text, const CString& caption,
                   UINT nType) override;
    void MessageBeep(UINT uType) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    void RestoreWaitCursor() override;
    void SetStatusText(const CString& text) override;
    int PrintDialog(PRINTDLG& pd) override;
    int FileDialog(OPENFILENAME& ofn, BOOL bOpenFileDialog) override;
    int FolderDialog(HWND hWndOwner, const CString& title, CString& folder) override;
    int ColorDialog(CHOOSECOLOR& cc) override;
    int FontDialog(CHOOSEFONT& cf) override;

private:
    mutable std::mutex m_mutex;
    std::deque<int> m_answers;
    std::vector<CShownBox> m_shown;
    std::vector<UINT> m_beeps;
    std::vector<CString> m_statusTexts;
    int m_waitDepth = 0;
    std::deque<CPrintAnswer> m_printAnswers;
    std::vector<PRINTDLG> m_printDialogs;
    std::deque<CFileAnswer> m_fileAnswers;
    std::vector<CShownFileDialog> m_fileDialogs;
    std::deque<std::pair<int, CString>> m_folderAnswers;
    std::vector<CShownFolderDialog> m_folderDialogs;
    std::deque<CColorAnswer> m_colorAnswers;
    std::vector<CHOOSECOLOR> m_colorDialogs;
    std::vector<CString> m_colorTitles;
    std::deque<CFontAnswer> m_fontAnswers;
    std::vector<LOGFONT> m_fontDialogs;
    bool m_hold = false;
    bool m_nestedLoop = false;
    std::function<void(const CShownBox&)> m_witness;
    DWORD m_threadId;
    unsigned m_nextTicket = 0;
    std::deque<unsigned> m_held;       // tickets of the boxes waiting, oldest first
    std::vector<unsigned> m_released;  // tickets let go but not yet noticed by their box
    int m_spareReleases = 0;           // releases that came while no box was held
    IUiServices* m_previous;
};
