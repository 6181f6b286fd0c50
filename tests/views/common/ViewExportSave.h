#pragma once

#include "tests/support/SaveFaultMatrix.h"
#include "tests/support/ScriptedUiServices.h"

#include <optional>
#include <string>

class CWnd;

// A view's CSV export through Save As over an earlier file, for the write-fault matrix: the
// file dialog answers the target, the view exports, and a failure is told in one message.
class CViewExportSave : public CSave
{
public:
    CViewExportSave(const char* name, std::string folder, const char* fileName,
                    CScriptedUiServices& ui, CWnd* view, std::string expected);
    const char* Name() const override { return m_name; }
    std::string Folder() const override { return m_folder; }
    std::string Target() const override { return m_folder + "/" + m_fileName; }
    std::optional<std::string> OldBytes() const override { return "an earlier export"; }
    void Prepare() override;
    bool Run() override;
    void ExpectSaved() override;
    void ExpectFailureTold(EFileCall call, int error) override;
    void ExpectUnconfirmedTold(int error) override;

protected:
    // What follows "Error writing to export file" in the message: the file error as a save
    // tells it.
    virtual CString ErrorText(int error) const;

private:
    const char* m_name;
    std::string m_folder;
    const char* m_fileName;
    CScriptedUiServices& m_ui;
    CWnd* m_view;
    std::string m_expected;
    std::size_t m_shownBefore = 0;
};
