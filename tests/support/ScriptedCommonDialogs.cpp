/*
 * Answers the file, folder, colour and font dialogs from one queue each. A call logs what it was
 * asked under the mutex, then takes the front answer, or a cancel when the queue is empty. Results
 * go into the caller's data only when the answer is IDOK. The file dialog can also pump pending
 * messages between logging and answering, with the mutex released.
 */
#include "tests/support/ScriptedUiServices.h"

#include "platform/core/WinThread.h"
#include "platform/ui/framework/MessageLoop.h"

#include <cmath>
#include <cstring>

// The scripted answers of the common dialogs (the rest of the class is in ScriptedUiServices.cpp).

void CScriptedUiServices::AnswerFile(const CFileAnswer& answer)
{
    std::lock_guard lock(m_mutex);
    m_fileAnswers.push_back(answer);
}

std::vector<CScriptedUiServices::CShownFileDialog> CScriptedUiServices::FileDialogs() const
{
    std::lock_guard lock(m_mutex);
    return m_fileDialogs;
}

int CScriptedUiServices::FileDialog(OPENFILENAME& ofn, BOOL bOpenFileDialog)
{
    CFileAnswer answer;
    answer.nResult = IDCANCEL;
    bool nested = false;
    {
        std::lock_guard lock(m_mutex);
        // The strings are copied because the pointers in ofn belong to the caller. This happens
        // before an answer is applied, so the log holds the file name the caller proposed.
        m_fileDialogs.push_back({bOpenFileDialog, ofn.hwndOwner, CString(ofn.lpstrTitle),
                                 CString(ofn.lpstrInitialDir), CString(ofn.lpstrFile),
                                 CString(ofn.lpstrDefExt), AfxParseFileFilter(ofn.lpstrFilter),
                                 ofn.nFilterIndex, ofn.Flags, ofn.nMaxFile});
        // Only a dialog opened on the thread that built this object pumps; on another thread it
        // goes straight to its answer.
        nested = m_nestedLoop && GetCurrentThreadId() == m_threadId;
    }
    // The dialog's own loop: whatever the owner posted before asking runs now, under it.
    if (nested)
        AfxPumpPendingMessages();
    {
        // The answer is taken after the pump, so a message handler can still queue one, or open a
        // dialog that uses up the front one first.
        std::lock_guard lock(m_mutex);
        if (!m_fileAnswers.empty()) {
            answer = m_fileAnswers.front();
            m_fileAnswers.pop_front();
        }
    }
    if (answer.nResult != IDOK) {
        // Zero is how a caller tells a plain cancel from a dialog that failed.
        AfxSetCommDlgExtendedError(0);
        return answer.nResult;
    }
    return AfxCompleteFileDialog(ofn, answer.paths, answer.nFilterIndex);
}

void CScriptedUiServices::AnswerFolder(int nResult, const CString& folder)
{
    std::lock_guard lock(m_mutex);
    m_folderAnswers.emplace_back(nResult, folder);
}

std::vector<CScriptedUiServices::CShownFolderDialog> CScriptedUiServices::FolderDialogs() const
{
    std::lock_guard lock(m_mutex);
    return m_folderDialogs;
}

int CScriptedUiServices::FolderDialog(HWND hWndOwner, const CString& title, CString& folder)
{
    std::pair<int, CString> answer{IDCANCEL, CString()};
    {
        std::lock_guard lock(m_mutex);
        // Logs the folder as passed in, before an answer can replace it. On a result other than
        // IDOK the caller's folder stays as it was.
        m_folderDialogs.push_back({hWndOwner, title, folder});
        if (!m_folderAnswers.empty()) {
            answer = m_folderAnswers.front();
            m_folderAnswers.pop_front();
        }
    }
    if (answer.first == IDOK)
        folder = answer.second;
    return answer.first;
}

void CScriptedUiServices::AnswerColor(const CColorAnswer& answer)
{
    std::lock_guard lock(m_mutex);
    m_colorAnswers.push_back(answer);
}

std::vector<CHOOSECOLOR> CScriptedUiServices::ColorDialogs() const
{
    std::lock_guard lock(m_mutex);
    return m_colorDialogs;
}

std::vector<CString> CScriptedUiServices::ColorDialogTitles() const
{
    std::lock_guard lock(m_mutex);
    return m_colorTitles;
}

int CScriptedUiServices::ColorDialog(CHOOSECOLOR& cc)
{
    CColorAnswer answer;
    answer.nResult = IDCANCEL;
    {
        std::lock_guard lock(m_mutex);
        m_colorDialogs.push_back(cc);
        m_colorDialogs.back().lpszTitle = nullptr;    // would outlive the dialog's text
        // A null title is logged as an empty string, so titles and dialogs keep matching indexes.
        m_colorTitles.emplace_back(cc.lpszTitle != nullptr ? cc.lpszTitle : "");
        if (!m_colorAnswers.empty()) {
            answer = m_colorAnswers.front();
            m_colorAnswers.pop_front();
        }
    }
    if (answer.nResult != IDOK)
        return answer.nResult;
    cc.rgbResult = answer.color;
    // The caller's array has 16 entries, so an answer with another number of custom colours leaves
    // it alone.
    if (cc.lpCustColors != nullptr && answer.customColors.size() == 16)
        std::memcpy(cc.lpCustColors, answer.customColors.data(), 16 * sizeof(COLORREF));
    return IDOK;
}

void CScriptedUiServices::AnswerFont(const CFontAnswer& answer)
{
    std::lock_guard lock(m_mutex);
    m_fontAnswers.push_back(answer);
}

std::vector<LOGFONT> CScriptedUiServices::FontDialogs() const
{
    std::lock_guard lock(m_mutex);
    return m_fontDialogs;
}

int CScriptedUiServices::FontDialog(CHOOSEFONT& cf)
{
    CFontAnswer answer;
    answer.nResult = IDCANCEL;
    {
        std::lock_guard lock(m_mutex);
        // Without CF_INITTOLOGFONTSTRUCT the caller's LOGFONT is not an input, so a zeroed one is
        // logged in its place.
        LOGFONT start{};
        if ((cf.Flags & CF_INITTOLOGFONTSTRUCT) && cf.lpLogFont != nullptr)
            start = *cf.lpLogFont;
        m_fontDialogs.push_back(start);
        if (!m_fontAnswers.empty()) {
            answer = m_fontAnswers.front();
            m_fontAnswers.pop_front();
        }
    }
    if (answer.nResult != IDOK)
        return answer.nResult;
    cf.iPointSize = answer.pointSize;
    if (cf.lpLogFont != nullptr) {
        LOGFONT& lf = *cf.lpLogFont;
        // The size is in tenths of a point, 720 to the inch, and the screen is taken as 96 dots
        // per inch: 120 gives 120 * 96 / 720 = 16, stored as -16. A negative height means
        // character height, not cell height.
        lf.lfHeight = -static_cast<LONG>(std::lround(answer.pointSize * 96.0 / 720.0));
        lf.lfWidth = 0;
        lf.lfWeight = answer.weight;
        lf.lfItalic = answer.italic ? 1 : 0;
        // Leaves room for the terminator: a longer name is cut to LF_FACESIZE - 1 characters.
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(
                                                        answer.faceName.GetLength()),
                                                    LF_FACESIZE - 1);
        std::memcpy(lf.lfFaceName, answer.faceName.GetString(), n);
        lf.lfFaceName[n] = '\0';
    }
    return IDOK;
}
