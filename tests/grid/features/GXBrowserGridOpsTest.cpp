#include "grid/features/GXBrowserGrid.h"

#include "grid/engine/GXAbstractGridDropTargetImp.h"
#include "grid/engine/GXAbstractGridFindReplaceImp.h"
#include "grid/engine/GXAbstractLongOperationImp.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXLongOperation.h"
#include "grid/engine/GXSortInfoArray.h"
#include "platform/core/Clock.h"
#include "platform/core/LocaleInfo.h"
#include "platform/win32/LocaleInformation.h"
#include "tests/grid/features/BrowserGridFixture.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/GridPrinters.h"

#include <string>
#include <vector>

using grid_features_test::CBrowserGridFixture;

namespace {

using case_print::PrintTo;

class GXBrowserGridOps : public CBrowserGridFixture
{
protected:
    GXBrowserGridOps() : m_localeScope(&m_locale) {}

    std::vector<ROWCOL> Records(ROWCOL first, ROWCOL last)
    {
        std::vector<ROWCOL> records;
        for (ROWCOL r = first; r <= last; ++r)
            records.push_back(m_grid->GetRecordFromRow(r));
        return records;
    }
    std::vector<std::string> Column(ROWCOL col, ROWCOL first, ROWCOL last)
    {
        std::vector<std::string> texts;
        for (ROWCOL r = first; r <= last; ++r)
            texts.push_back(Shown(r, col));
        return texts;
    }
    CObList& UndoList() { return Param()->GetUndoList(); }
    CObList& RedoList() { return Param()->GetRedoList(); }
    void Select(const CGXRange& range) { Param()->m_SelRects.AddTail(new CGXRange(range)); }

    CLocaleInformation m_locale;
    CLocaleInfoScope m_localeScope;
};

// Inserted rows show new record numbers after the last row; the rows below keep theirs.
TEST_F(GXBrowserGridOps, InsertedRowsTakeNewRecordNumbers)
{
    Start(FALSE, kRecords);
    ASSERT_TRUE(m_grid->InsertRows(3, 2));
    EXPECT_EQ(Param()->m_awRowIndex[3], 11u);
    EXPECT_EQ(Param()->m_awRowIndex[4], 12u);
    EXPECT_EQ(Records(5, 12), (std::vector<ROWCOL>{3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(Records(1, 2), (std::vector<ROWCOL>{1, 2}));
    EXPECT_EQ(Shown(5, 1), "3,1");
    EXPECT_EQ(Shown(12, 1), "10,1");

    // With the append row shown, the new numbers come after it.
    Start(TRUE, kRecords);
    ASSERT_TRUE(m_grid->InsertRows(3, 1));
    EXPECT_EQ(m_grid->GetRecordFromRow(3), 12u);
    EXPECT_EQ(m_grid->GetRecordFromRow(12), 11u);
}

// A moved block of rows takes its records along; the rows it passed over shift back.
TEST_F(GXBrowserGridOps, MovedRowsKeepTheirRecords)
{
    ASSERT_TRUE(m_grid->MoveRows(2, 3, 5));
    EXPECT_EQ(Records(1, 7), (std::vector<ROWCOL>{1, 4, 5, 6, 2, 3, 7}));
    EXPECT_EQ(Column(1, 2, 6),
              (std::vector<std::string>{"4,1", "5,1", "6,1", "2,1", "3,1"}));
    // The fields follow column moves the same way.
    ASSERT_TRUE(m_grid->MoveCols(1, 1, 3));
    EXPECT_EQ(m_grid->GetFieldFromCol(3), 1u);
    EXPECT_EQ(m_grid->GetFieldFromCol(1), 2u);
}

// Sorting the whole table sorts the records only: the append row stays last; undoing the
// sort gives every row its record back.
TEST_F(GXBrowserGridOps, SortingTheTableLeavesTheAppendRowAndUndoRestoresTheMaps)
{
    CGXSortInfoArray keys;
    keys.SetSize(1);
    keys[0].nRC = 1;
    keys[0].sortOrder = CGXSortInfo::descending;
    keys[0].sortType = CGXSortInfo::numeric;
    m_grid->SortRows(CGXRange().SetWholeTable(), keys);
    EXPECT_EQ(Records(1, 11), (std::vector<ROWCOL>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 11}));
    EXPECT_EQ(Shown(1, 1), "10,1");
    EXPECT_EQ(Shown(11, 1), "");
    ASSERT_TRUE(m_grid->Undo());
    EXPECT_EQ(Records(1, 11), (std::vector<ROWCOL>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(Shown(1, 1), "1,1");
    ASSERT_TRUE(m_grid->Redo());
    EXPECT_EQ(m_grid->GetRecordFromRow(1), 10u);
}

// Sorting columns 2 and 3 by record 1 (descending) swaps their fields; fields 1 and 4 stay.
TEST_F(GXBrowserGridOps, SortingColumnsLeavesTheFieldsOutsideTheRange)
{
    CGXSortInfoArray keys;
    keys.SetSize(1);
    keys[0].nRC = 1;
    keys[0].sortOrder = CGXSortInfo::descending;
    keys[0].sortType = CGXSortInfo::alphanumeric;
    m_grid->SortCols(CGXRange().SetWholeCols(2, 3), keys);
    EXPECT_EQ(m_grid->GetFieldFromCol(1), 1u);
    EXPECT_EQ(m_grid->GetFieldFromCol(2), 3u);
    EXPECT_EQ(m_grid->GetFieldFromCol(3), 2u);
    EXPECT_EQ(m_grid->GetFieldFromCol(4), 4u);
    EXPECT_EQ(Shown(1, 2), "1,3");
}

// Removing records can never be undone, and it discards what the lists held.
TEST_F(GXBrowserGridOps, RemovingRecordsEmptiesBothUndoLists)
{
    ASSERT_TRUE(m_grid->SetRowHeight(2, 2, 30));
    ASSERT_TRUE(m_grid->SetRowHeight(3, 3, 30));
    ASSERT_TRUE(m_grid->Undo());
    ASSERT_FALSE(UndoList().IsEmpty());
    ASSERT_FALSE(RedoList().IsEmpty());
    ASSERT_TRUE(m_grid->RemoveRows(4, 5));
    EXPECT_TRUE(UndoList().IsEmpty());
    EXPECT_TRUE(RedoList().IsEmpty());

    ASSERT_TRUE(m_grid->SetRowHeight(2, 2, 40));
    ASSERT_FALSE(UndoList().IsEmpty());
    m_grid->DeleteRows(2, 2);
    EXPECT_TRUE(UndoList().IsEmpty());
    EXPECT_TRUE(RedoList().IsEmpty());
    EXPECT_TRUE(Param()->IsUndoEnabled());
}

// Deleting the selected records needs whole record rows that leave the append row out.
struct DeleteCase
{
    const char* name;
    CGXRange selection;
    LONG recordsLeft;
};

const DeleteCase kDeleteCases[] = {
    {"WholeRowsAreDeleted", CGXRange().SetWholeRows(2, 4), 7},
    {"CellRangeDoesNothing", CGXRange(2, 1, 4, 4), 10},
    {"AppendRowSelectedDoesNothing", CGXRange().SetWholeRows(9, 11), 10},
};

// Printed by its name: compiled alone, this file leaves gtest printing the case's ranges as bytes.
void PrintTo(const DeleteCase& c, std::ostream* os)
{
    *os << c.name;
}

class GXBrowserGridDelete : public CBrowserGridFixture,
                            public testing::WithParamInterface<DeleteCase>
{
};

TEST_P(GXBrowserGridDelete, SelectedRecords)
{
    const DeleteCase& c = GetParam();
    Param()->m_SelRects.AddTail(new CGXRange(c.selection));
    m_grid->DeleteSelectedRecords();
    EXPECT_EQ(m_grid->GetRecordCount(), c.recordsLeft);
}

INSTANTIATE_TEST_SUITE_P(Selections, GXBrowserGridDelete, testing::ValuesIn(kDeleteCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Pasting text into a grid that cannot append stops at the last record.
TEST_F(GXBrowserGridOps, PastingWithoutAppendingStopsAtTheLastRecord)
{
    Start(FALSE, kRecords);
    MakeCurrent(9, 1);
    const char text[] = "a\r\nb\r\nc\r\n";
    m_grid->PasteTextRange(text, sizeof text - 1, CGXRange(9, 1));
    EXPECT_EQ(m_grid->GetRecordCount(), 10);
    EXPECT_EQ(m_grid->GetRowCount(), 10u);
    EXPECT_EQ(Shown(9, 1), "a");
    EXPECT_EQ(Shown(10, 1), "b");
}

// With one record and no appending, a record is never left: every store is written at once.
TEST_F(GXBrowserGridOps, TheOnlyRecordIsWrittenAtEveryStore)
{
    Start(FALSE, 1);
    ASSERT_TRUE(m_grid->SetValueRange(CGXRange(1, 2), "x"));
    ASSERT_EQ(m_grid->m_writes.size(), 1u);
    EXPECT_EQ(m_grid->SourceText(1, 2), "x");
    EXPECT_EQ(m_grid->GetEditMode(), CGXBrowseParam::noMode);
    ASSERT_TRUE(m_grid->SetValueRange(CGXRange(1, 3), "y"));
    EXPECT_EQ(m_grid->m_writes.size(), 2u);

    // A refused write hands the text back and leaves nothing buffered.
    m_grid->FailWrites("No.");
    EXPECT_FALSE(m_grid->SetValueRange(CGXRange(1, 4), "z"));
    EXPECT_EQ(m_grid->SourceText(1, 4), "1,4");
    EXPECT_FALSE(Param()->IsAnyFieldModified());
    EXPECT_STREQ(m_grid->GetWarningText(), "No.");
}

// Stores into a record outside edit mode are refused; so is clearing whole styles.
TEST_F(GXBrowserGridOps, DirectChangesAreRefusedUnlessAllowed)
{
    CGXStyle style;
    style.SetValue("d");
    EXPECT_FALSE(m_grid->StoreCellStyle(2, 2, &style, CGXStyle::mergeOverride, 0));
    CGXRangeList list;
    list.AddTail(new CGXRange(2, 2));
    EXPECT_FALSE(m_grid->ClearRange(list, TRUE));
    Param()->m_bAllowDirectChanges = TRUE;
    EXPECT_TRUE(m_grid->StoreCellStyle(2, 2, &style, CGXStyle::mergeOverride, 0));
    EXPECT_EQ(Stored(2, 2), "d");
}

// A long-operation feature whose wait is over at once for the sweep's own scope and whose
// user cancels (choosing roll-back) at the given message pump (0: never); it records the
// percentage shown at each pump.
class CScriptedLongOperation : public CGXAbstractLongOperationImp
{
public:
    explicit CScriptedLongOperation(int nCancelAt) : m_nCancelAt(nCancelAt) {}
    void Enter(CGXLongOperation* op) override
    {
        const int level = ++CGXLongOperation::s_state.nLevel;
        op->m_dwTicksStart = op->m_dwTicksLast = GetCoarseTickCount() - (level == 1 ? 60000 : 0);
    }
    void Leave(CGXLongOperation*) override { --CGXLongOperation::s_state.nLevel; }
    void FreeLevelText() override {}
    void SetStatusText(CGXLongOperation*, LPCTSTR, BOOL) override {}
    BOOL DoMessages(CGXLongOperation*, BOOL& bCanceled) override
    {
        m_percents.push_back(CGXLongOperation::s_state.nPercentDone);
        if (++m_nPumps == m_nCancelAt) {
            bCanceled = TRUE;
            CGXLongOperation::s_state.bRollbackChosen = TRUE;
        }
        return TRUE;
    }
    BOOL ShowProgress(CGXLongOperation*) override { return TRUE; }
    void PumpMessages() override {}

    std::vector<int> m_percents;

private:
    int m_nCancelAt;
    int m_nPumps = 0;
};

class GXBrowserGridReplaceAll : public CBrowserGridFixture
{
protected:
    void TearDown() override
    {
        if (m_op)
            GXGetAppData()->m_pLongOperationImp = m_real;
        CGXLongOperation::s_state.bRollbackChosen = FALSE;
        CBrowserGridFixture::TearDown();
    }
    void Script(int nCancelAt)
    {
        m_op = std::make_unique<CScriptedLongOperation>(nCancelAt);
        m_real = GXGetAppData()->m_pLongOperationImp;
        GXGetAppData()->m_pLongOperationImp = m_op.get();
    }
    std::unique_ptr<CScriptedLongOperation> m_op;
    CGXAbstractLongOperationImp* m_real = nullptr;
};

// Every changed record is written as soon as its cell was replaced.
TEST_F(GXBrowserGridReplaceAll, WritesEachChangedRecordAsItGoes)
{
    MakeCurrent(1, 2);
    m_grid->ReplaceAll(",", ";", FALSE);
    ASSERT_EQ(m_grid->m_writes.size(), 10u);
    for (ROWCOL r = 1; r <= 10; ++r) {
        EXPECT_EQ(m_grid->m_writes[r - 1].row, r);
        EXPECT_EQ(m_grid->SourceText(r, 2), std::to_string(r) + ";2");
    }
    EXPECT_EQ(m_grid->GetEditMode(), CGXBrowseParam::noMode);
    EXPECT_FALSE(Param()->m_bReplaceAllRunning);
    EXPECT_EQ(CurrentRow(), 1u);
}

// A cancelled sweep is rolled back: the records it wrote get their old texts again.
TEST_F(GXBrowserGridReplaceAll, CancelRollsEveryRecordBack)
{
    Script(4);    // rows 1 to 3 are done
    MakeCurrent(1, 2);
    m_grid->ReplaceAll(",", ";", FALSE);
    EXPECT_TRUE(m_grid->m_bFindCanceled);
    for (ROWCOL r = 1; r <= 10; ++r)
        EXPECT_EQ(m_grid->SourceText(r, 2), std::to_string(r) + ",2") << "record " << r;
    EXPECT_EQ(m_grid->GetEditMode(), CGXBrowseParam::noMode);
    EXPECT_FALSE(Param()->m_bReplaceAllRunning);
}

// A sweep that starts on the grid's last row shows a sound percentage.
TEST_F(GXBrowserGridReplaceAll, StartingOnTheLastRowShowsASoundPercentage)
{
    Start(FALSE, kRecords);
    Script(0);
    MakeCurrent(10, 2);
    m_grid->ReplaceAll(",", ";", FALSE);
    ASSERT_EQ(m_op->m_percents.size(), 1u);
    EXPECT_EQ(m_op->m_percents[0], 100);
    EXPECT_EQ(m_grid->SourceText(10, 2), "10;2");
}

// A drop target feature that records whether updates were locked when a drop came.
class CRecordingDropTarget : public CGXAbstractGridDropTargetImp
{
public:
    BOOL GetDropDataSize(CGXGridCore*, COleDataObject*, ROWCOL&, ROWCOL&) override { return FALSE; }
    BOOL CanDropData(CGXGridCore*, COleDataObject*) override { return TRUE; }
    BOOL DropData(CGXGridCore* pGrid, COleDataObject*, ROWCOL nRow, ROWCOL nCol) override
    {
        m_drops.push_back({nRow, nCol, pGrid->GetParam()->m_bLockUpdate});
        return TRUE;
    }
    DWORD OnGridDragEnter(CGXGridCore*, COleDataObject*, DWORD, CPoint) override { return 0; }
    DWORD OnGridDragOver(CGXGridCore*, COleDataObject*, DWORD, CPoint) override { return 0; }
    void OnGridDragLeave(CGXGridCore*) override {}
    DWORD OnGridDrop(CGXGridCore*, COleDataObject*, DWORD, CPoint) override { return 0; }
    DWORD OnGridDropEx(CGXGridCore*, COleDataObject*, DWORD, DWORD, CPoint) override { return 0; }
    DWORD OnGridDragScroll(CGXGridCore*, DWORD, CPoint) override { return 0; }
    void DrawDropMarker(CGXGridCore*, CPoint, BOOL, BOOL) override {}
    BOOL DropTargetOp10(CGXGridCore*, CPoint) override { return FALSE; }
    BOOL DropTargetOp11(CGXGridCore*, CPoint) override { return FALSE; }

    struct Drop
    {
        ROWCOL row, col;
        BOOL locked;
    };
    std::vector<Drop> m_drops;
};

// A copy drop reaches the engine's drop as it came; a move drop runs with updates locked and
// the grid is redrawn after it; drops of styles are refused without direct changes.
TEST_F(GXBrowserGridOps, DropsReachTheEngineAsTheirEffectAsks)
{
    CRecordingDropTarget target;
    m_grid->m_pDropTargetImp = &target;
    m_grid->m_dwDndPresetEffect = 1;
    EXPECT_TRUE(m_grid->DropData(nullptr, 3, 2));
    m_grid->m_dwDndPresetEffect = 2;
    EXPECT_TRUE(m_grid->DropData(nullptr, 4, 2));
    ASSERT_EQ(target.m_drops.size(), 2u);
    EXPECT_FALSE(target.m_drops[0].locked);
    EXPECT_TRUE(target.m_drops[1].locked);
    EXPECT_FALSE(Param()->m_bLockUpdate);

    m_grid->m_dwDndDropTargetFlags |= 0x0010;
    EXPECT_FALSE(m_grid->DropData(nullptr, 5, 2));
    EXPECT_EQ(target.m_drops.size(), 2u);
    m_grid->m_pDropTargetImp = nullptr;
}

// An operation that must write the pending record first and cannot changes nothing.
TEST_F(GXBrowserGridOps, PendingRecordThatCannotBeWrittenStopsAnInsert)
{
    MakeCurrent(3, 2);
    Type("x Tab");
    m_grid->FailWrites("Busy.");
    EXPECT_FALSE(m_grid->InsertRows(5, 1));
    EXPECT_EQ(Param()->m_awRowIndex.GetSize(), 0);
    EXPECT_EQ(m_grid->GetRecordCount(), 10);
    EXPECT_EQ(m_grid->GetEditMode(), CGXBrowseParam::edit);
}

} // namespace

namespace {

// The clipboard works on the current cell alone unless range operations are allowed: a
// selection of more than one cell refuses cutting and pasting.
struct ClipboardCase
{
    const char* name;
    BOOL spreadsheetFrame;
    CGXRange selection;    // none when empty
    BOOL allowed;
};

const CGXRange kNoSelection;
const ClipboardCase kClipboardCases[] = {
    {"NoSelection", FALSE, kNoSelection, TRUE},
    {"TwoCells", FALSE, CGXRange(2, 2, 2, 3), FALSE},
    {"OneCellWithoutTheFrame", FALSE, CGXRange(2, 2), FALSE},
    {"OneCellWithTheFrame", TRUE, CGXRange(2, 2), TRUE},
};

// Printed by its name: compiled alone, this file leaves gtest printing the case's ranges as bytes.
void PrintTo(const ClipboardCase& c, std::ostream* os)
{
    *os << c.name;
}

class GXBrowserGridClipboard : public CBrowserGridFixture,
                               public testing::WithParamInterface<ClipboardCase>
{
};

TEST_P(GXBrowserGridClipboard, FollowsTheSingleCellRule)
{
    const ClipboardCase& c = GetParam();
    MakeCurrent(2, 2);
    Param()->m_bSpreadsheetLikeFrame = c.spreadsheetFrame;
    if (c.selection.right != 0)
        Param()->m_SelRects.AddTail(new CGXRange(c.selection));
    Type("a");    // the edit control has text to cut
    EXPECT_EQ(m_grid->CanCut(), c.allowed);
    if (!c.allowed) {
        EXPECT_FALSE(m_grid->CanPaste());
        EXPECT_FALSE(m_grid->Paste());
    }
}

INSTANTIATE_TEST_SUITE_P(Selections, GXBrowserGridClipboard, testing::ValuesIn(kClipboardCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A range paste, once allowed, pastes text only from then on and keeps the current cell.
TEST_F(GXBrowserGridOps, RangePasteDropsTheStylesFormat)
{
    Param()->m_bAllowRangeClipboard = TRUE;
    MakeCurrent(4, 2);
    m_grid->m_nClipboardFlags |= 0x0010;
    m_grid->Paste();
    EXPECT_EQ(m_grid->m_nClipboardFlags & 0x0010, 0u);
    EXPECT_EQ(CurrentRow(), 4u);
    EXPECT_EQ(CurrentCol(), 2u);
}

// Changing the selection writes the pending record first; a record that cannot be written
// keeps the selection as it was and shows the source's text.
TEST_F(GXBrowserGridOps, SelectionChangeWritesThePendingRecord)
{
    MakeCurrent(3, 2);
    Type("x Tab");
    CGXRange range(5, 1, 6, 2);
    EXPECT_TRUE(m_grid->CallSelectionHook(&range, FALSE, FALSE));
    EXPECT_EQ(m_grid->m_writes.size(), 1u);
    EXPECT_EQ(m_grid->GetEditMode(), CGXBrowseParam::noMode);

    MakeCurrent(4, 2);
    Type("y Tab");
    m_grid->FailWrites("Locked.");
    EXPECT_FALSE(m_grid->CallSelectionHook(&range, FALSE, FALSE));
    EXPECT_STREQ(m_grid->GetWarningText(), "Locked.");
    EXPECT_EQ(m_grid->GetEditMode(), CGXBrowseParam::edit);
    // A selection of whole columns asks nothing.
    CGXRange cols = CGXRange().SetWholeCols(1, 2);
    EXPECT_TRUE(m_grid->CallSelectionHook(&cols, FALSE, FALSE));
}

// Cancelling the record's changes ends the mode and drops the undo history of the edit.
TEST_F(GXBrowserGridOps, CancellingRecordChangesEmptiesTheUndoList)
{
    MakeCurrent(3, 2);
    Type("x Tab");
    ASSERT_FALSE(UndoList().IsEmpty());
    m_grid->CancelRecordChanges();
    EXPECT_EQ(m_grid->GetEditMode(), CGXBrowseParam::noMode);
    EXPECT_TRUE(UndoList().IsEmpty());
    EXPECT_EQ(Shown(3, 2), "3,2");
}

// Columns wider than the maximum are narrowed to it; narrower ones keep their width.
TEST_F(GXBrowserGridOps, MaximumColumnWidthNarrowsWideColumns)
{
    const int charWidth = m_grid->GetFontWidth();
    ASSERT_GT(charWidth, 0);
    m_grid->SetColWidth(1, 1, charWidth * 30, nullptr, kGXUpdateNow);
    m_grid->SetColWidth(2, 2, charWidth * 3, nullptr, kGXUpdateNow);
    Param()->EmptyUndoList();
    m_grid->SetMaxColWidth(10);
    EXPECT_EQ(Param()->m_nMaxColWidth, 10);
    EXPECT_LE(m_grid->GetColWidth(1), charWidth * 10);
    EXPECT_GE(m_grid->GetColWidth(1), charWidth * 10 - 1);
    EXPECT_EQ(m_grid->GetColWidth(2), charWidth * 3);
    EXPECT_TRUE(UndoList().IsEmpty());
    EXPECT_FALSE(Param()->m_bLockUpdate);
}

} // namespace
