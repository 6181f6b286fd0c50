#pragma once

#include "grid/engine/GXAbstractLongOperationImp.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXLongOperation.h"
#include "grid/engine/GXRangeList.h"
#include "platform/core/Archive.h"
#include "platform/core/Clock.h"
#include "platform/core/GlobalMemory.h"
#include "platform/core/MemFile.h"
#include "platform/core/SharedFile.h"
#include "tests/support/GridTestControl.h"
#include "tests/support/GridTestHost.h"
#include "tests/support/ScriptedUiServices.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace grid_features_test {

// A long-operation feature that cancels at its first check, with or without the undo.
class CCancelingLongOperation : public CGXAbstractLongOperationImp
{
public:
    void Enter(CGXLongOperation* pScope) override
    {
        pScope->m_dwTicksStart = pScope->m_dwTicksLast = GetTickCount();
        ++CGXLongOperation::s_state.nLevel;
        CGXLongOperation::s_state.bRollbackChosen = FALSE;
    }
    void Leave(CGXLongOperation*) override { --CGXLongOperation::s_state.nLevel; }
    void FreeLevelText() override {}
    void SetStatusText(CGXLongOperation*, LPCTSTR, BOOL) override {}
    BOOL DoMessages(CGXLongOperation*, BOOL& bCanceled) override
    {
        bCanceled = TRUE;
        CGXLongOperation::s_state.bRollbackChosen = m_bUndo;
        return TRUE;
    }
    BOOL ShowProgress(CGXLongOperation*) override { return FALSE; }
    void PumpMessages() override {}

    BOOL m_bUndo = TRUE;
};

// A grid whose answer to the paste's size question the test sets; it counts the questions.
class CExchangeGrid : public CGridTestHost
{
public:
    BOOL ConfirmPaste() override
    {
        ++m_nConfirmAsked;
        return m_bConfirm;
    }
    int m_nConfirmAsked = 0;
    BOOL m_bConfirm = TRUE;
};

// Grids started by the library with its default control factory, so they get this library's
// text and style exchange, undo and long operations, with the static test control under the
// standard ids. The boxes go to scripted services. The library is shut down after each test.
class CExchangeGridFixture : public testing::Test
{
public:    // the case tables reach the helpers from plain functions
    using Bytes = std::vector<std::uint8_t>;

    void SetUp() override { InitGridLibrary(); }
    void TearDown() override
    {
        m_grids.clear();
        TerminateGridLibrary();
    }

    // A new grid of rows x cols cells, all empty, its undo lists empty.
    CExchangeGrid& NewGrid(ROWCOL rows, ROWCOL cols)
    {
        auto grid = std::make_unique<CExchangeGrid>();
        EXPECT_TRUE(grid->Initialize());
        CGridTestControl::RegisterOn(*grid);
        grid->GetParam()->EnableUndo(FALSE);
        grid->SetRowCount(rows);
        grid->SetColCount(cols);
        grid->GetParam()->EnableUndo(TRUE);
        m_grids.push_back(std::move(grid));
        return *m_grids.back();
    }

    // Sets the cells' values with undo off: rows of texts from (1, 1) on; nullptr leaves a
    // cell alone.
    static void Fill(CExchangeGrid& grid,
                     std::initializer_list<std::initializer_list<const char*>> rows)
    {
        CGXGridParam* param = grid.GetParam();
        const BOOL undo = param->m_bUndoEnabled;
        param->EnableUndo(FALSE);
        ROWCOL r = 1;
        for (const auto& row : rows) {
            ROWCOL c = 1;
            for (const char* text : row) {
                if (text != nullptr)
                    grid.SetValueRowCol(r, c, text);
                ++c;
            }
            ++r;
        }
        param->EnableUndo(undo);
    }

    static std::string Value(CExchangeGrid& grid, ROWCOL r, ROWCOL c)
    {
        return grid.GetStoredCellValue(r, c).GetString();
    }

    // The values of rows x cols cells from (1, 1), row by row.
    static std::vector<std::vector<std::string>> Values(CExchangeGrid& grid, ROWCOL rows,
                                                        ROWCOL cols)
    {
        std::vector<std::vector<std::string>> values;
        for (ROWCOL r = 1; r <= rows; ++r) {
            values.emplace_back();
            for (ROWCOL c = 1; c <= cols; ++c)
                values.back().push_back(Value(grid, r, c));
        }
        return values;
    }

    static void ToList(CGXRangeList& list, std::initializer_list<CGXRange> ranges)
    {
        for (const CGXRange& range : ranges)
            list.AddTail(new CGXRange(range));
    }

    // The text copy of the ranges as the clipboard gets it: the memory block of a shared file.
    static Bytes CopyText(CExchangeGrid& grid, std::initializer_list<CGXRange> ranges,
                          BOOL* pResult = nullptr)
    {
        CGXRangeList list;
        ToList(list, ranges);
        CSharedFile file;
        const BOOL result = grid.CopyTextToFile(file, list);
        if (pResult != nullptr)
            *pResult = result;
        return BlockBytes(file.Detach());
    }

    // Pastes the bytes as they stand (no zero added) at the target.
    static BOOL PasteText(CExchangeGrid& grid, const Bytes& text, const CGXRange& target)
    {
        return grid.PasteTextRange(reinterpret_cast<const char*>(text.data()), text.size(),
                                   target);
    }
    static BOOL PasteText(CExchangeGrid& grid, const std::string& text, const CGXRange& target)
    {
        return grid.PasteTextRange(text.data(), text.size(), target);
    }

    // The styles block of the ranges as the clipboard gets it.
    static Bytes CopyStyles(CExchangeGrid& grid, std::initializer_list<CGXRange> ranges,
                            BOOL bComposed, BOOL* pResult = nullptr)
    {
        CGXRangeList list;
        ToList(list, ranges);
        CSharedFile file;
        BOOL result = FALSE;
        {
            CArchive ar(&file, CArchive::store);
            result = grid.CopyStylesToFile(ar, list, bComposed);
            ar.Close();
        }
        if (pResult != nullptr)
            *pResult = result;
        return BlockBytes(file.Detach());
    }

    static BOOL PasteStyles(CExchangeGrid& grid, Bytes bytes, const CGXRange& target,
                            BOOL bNoSizeCheck = TRUE)
    {
        CMemFile file(bytes.empty() ? nullptr : bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&file, CArchive::load);
        return grid.PasteStylesFromFile(ar, target, bNoSizeCheck);
    }

    static Bytes BlockBytes(HGLOBAL block)
    {
        Bytes bytes;
        if (block == nullptr)
            return bytes;
        bytes.resize(GlobalSize(block));
        if (!bytes.empty())
            std::memcpy(bytes.data(), GlobalLock(block), bytes.size());
        GlobalUnlock(block);
        GlobalFree(block);
        return bytes;
    }

    static Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

    CScriptedUiServices m_ui;
    std::vector<std::unique_ptr<CExchangeGrid>> m_grids;
};

} // namespace grid_features_test
