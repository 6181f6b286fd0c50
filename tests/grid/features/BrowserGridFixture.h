#pragma once

#include "grid/controls/GXCellControls.h"
#include "grid/engine/GXControl.h"
#include "grid/engine/GXControlFactory.h"
#include "grid/engine/GXData.h"
#include "grid/engine/GXGridDocSerializeImp.h"
#include "grid/engine/GXGridParam.h"
#include "grid/features/GXBrowseParam.h"
#include "grid/features/GXGridFeatures.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"
#include "tests/grid/engine/AppDataScope.h"
#include "tests/support/GridTestBrowser.h"
#include "tests/support/ScriptedUiServices.h"
#include "tests/support/UserInput.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace grid_features_test {

// The grid library started as the program starts it (cell controls, features, the document
// forms); afterwards the registrations are back to what the feature tests' environment made.
class CBrowserLibraryScope
{
public:
    CBrowserLibraryScope()
    {
        GXRegisterCellControls();
        GXRegisterGridFeatures();
        InitGridLibrary();
        GXInstallGridDocSerializeImp();
    }
    ~CBrowserLibraryScope()
    {
        TerminateGridLibrary();
        GXResetFactoryRegistrations();
        GXRegisterGridFeatures();
    }
    CBrowserLibraryScope(const CBrowserLibraryScope&) = delete;
    CBrowserLibraryScope& operator=(const CBrowserLibraryScope&) = delete;

private:
    grid_test::CAppDataScope m_appData;
};

// A browser over 10 records of 4 fields, record r's field f holding "r,f", on a shown window
// with the keyboard focus, so keys typed reach its real edit cells.
class CBrowserGridFixture : public testing::Test
{
protected:
    static constexpr ROWCOL kRecords = 10;
    static constexpr ROWCOL kFields = 4;

    void SetUp() override { Start(TRUE, kRecords); }
    void TearDown() override { m_grid.reset(); }

    void Start(BOOL bCanAppend, ROWCOL nRecords, ROWCOL nBlock = 0)
    {
        m_grid = std::make_unique<CGridTestBrowser>();
        std::vector<CGridTestBrowser::Record> records;
        for (ROWCOL r = 1; r <= nRecords; ++r) {
            CGridTestBrowser::Record record;
            for (ROWCOL f = 1; f <= kFields; ++f)
                record.push_back(Cell(r, f));
            records.push_back(record);
        }
        m_grid->SetRecords(records, kFields);
        m_grid->LoadInBlocks(nBlock);
        ASSERT_TRUE(m_grid->Initialize());
        m_grid->GetBrowseParam()->m_bCanAppend = bCanAppend;
        m_grid->ShowWindow(SW_SHOWNA);
        m_grid->SetFocus();
    }
    static std::string Cell(ROWCOL r, ROWCOL f) { return std::to_string(r) + ',' + std::to_string(f); }

    // What the cell shows (through the grid) and what the data object holds.
    std::string Shown(ROWCOL r, ROWCOL c)
    {
        CGXStyle style;
        m_grid->ComposeCellStyle(r, c, style, TRUE);
        return style.GetIncludeValue() ? style.GetValue().GetString() : "";
    }
    std::string Stored(ROWCOL r, ROWCOL c)
    {
        CGXStyle style;
        if (!m_grid->GetParamData()->GetCellStyle(r, c, style, CGXStyle::mergeCopy, 0))
            return "";
        return style.GetValue().GetString();
    }
    void Type(const std::string& keys) { user_input::Type(m_grid->GetSafeHwnd(), keys); }
    void MakeCurrent(ROWCOL r, ROWCOL c) { ASSERT_TRUE(m_grid->SetCurrentCell(r, c)); }
    ROWCOL CurrentRow()
    {
        ROWCOL r = 0, c = 0;
        return m_grid->GetCurrentCell(r, c) ? r : 0;
    }
    ROWCOL CurrentCol()
    {
        ROWCOL r = 0, c = 0;
        return m_grid->GetCurrentCell(r, c) ? c : 0;
    }
    CGXBrowseParam* Param() { return m_grid->GetBrowseParam(); }

    CScriptedUiServices m_ui;
    CBrowserLibraryScope m_library;
    std::unique_ptr<CGridTestBrowser> m_grid;
};

} // namespace grid_features_test
