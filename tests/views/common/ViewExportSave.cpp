/*
 * Drives one Save As export for the fault matrix. Prepare must come before Run, and the checks
 * after it, because all of them measure messages against the count Prepare takes.
 */
#include "tests/views/common/ViewExportSave.h"

#include "platform/ui/framework/Wnd.h"
#include "platform/ui/window/FrameworkIds.h"

#include <gtest/gtest.h>

#include <utility>

CViewExportSave::CViewExportSave(const char* name, std::string folder, const char* fileName,
                                 CScriptedUiServices& ui, CWnd* view, std::string expected)
    : m_name(name), m_folder(std::move(folder)), m_fileName(fileName), m_ui(ui), m_view(view),
      m_expected(std::move(expected))
{
}

void CViewExportSave::Prepare()
{
    // The answer is queued beforehand because the dialog opens inside Run, while the command is
    // being handled.
    CScriptedUiServices::CFileAnswer answer;
    answer.paths.push_back(Target().c_str());
    m_ui.AnswerFile(answer);
    m_shownBefore = m_ui.Shown().size();
}

bool CViewExportSave::Run()
{
    // SendMessage returns once the command is handled, so a message it raised is already in the
    // list counted next. No new message means success.
    m_view->SendMessage(WM_COMMAND, ID_FILE_SAVE_AS, 0);
    return m_ui.Shown().size() == m_shownBefore;
}

void CViewExportSave::ExpectSaved()
{
    EXPECT_EQ(ReadWholeFile(Target()), m_expected);
}

void CViewExportSave::ExpectFailureTold(EFileCall, int error)
{
    ASSERT_EQ(m_ui.Shown().size(), m_shownBefore + 1);
    EXPECT_EQ(m_ui.Shown().back().text,
              CString("Error writing to export file\r\n") + ErrorText(error));
}

void CViewExportSave::ExpectUnconfirmedTold(int error)
{
    // The export is in place: no "Error writing", only that the disk did not confirm it.
    ASSERT_EQ(m_ui.Shown().size(), m_shownBefore + 1);
    EXPECT_EQ(m_ui.Shown().back().text, UnconfirmedText(error, Target()).c_str());
}

CString CViewExportSave::ErrorText(int error) const
{
    return FileErrorText(error, Target()).c_str();
}
