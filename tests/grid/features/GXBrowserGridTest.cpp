#include "grid/features/GXBrowserGrid.h"

#include "grid/features/GXBrowseGridArrowRowHeader.h"
#include "platform/core/Exception.h"
#include "platform/ui/framework/CmdUI.h"
#include "tests/grid/features/BrowserGridFixture.h"
#include "tests/support/CasePrinter.h"

using grid_features_test::CBrowserGridFixture;

namespace {

using case_print::PrintTo;

class GXBrowserGrid : public CBrowserGridFixture
{
};

// Typing shows the value from the buffer while the data object and the source keep the old
// one; leaving the row writes the record once with the typed field.
TEST_F(GXBrowserGrid, TypedValueWaitsInTheBufferUntilTheRowIsLeft)
{
    MakeCurrent(3, 2);
    Type("x Tab");
    EXPECT_EQ(m_grid->GetEditMode(), CGXBrowseParam::edit);
    EXPECT_EQ(Shown(3, 2), "x");
    EXPECT_EQ(Stored(3, 2), "3,2");
    EXPECT_EQ(m_grid->SourceText(3, 2), "3,2");
    EXPECT_TRUE(m_grid->m_writes.empty());

    Type("Down");
    EXPECT_EQ(CurrentRow(), 4u);
    EXPECT_EQ(m_grid->GetEditMode(), CGXBrowseParam::noMode);
    ASSERT_EQ(m_grid->m_writes.size(), 1u);
    EXPECT_EQ(m_grid->m_writes[0].row, 3u);
    ASSERT_EQ(m_grid->m_writes[0].fields.size(), 1u);
    EXPECT_EQ(m_grid->m_writes[0].fields[0].first, 2u);
    EXPECT_EQ(m_grid->m_writes[0].fields[0].second, "x");
    EXPECT_EQ(Stored(3, 2), "x");
    EXPECT_EQ(m_grid->SourceText(3, 2), "x");
}

} // namespace

namespace {

// Esc takes back the typing in the cell, then each stored field in turn; once no field is
// changed the mode ends, every cell shows its old value and nothing was written.
TEST_F(GXBrowserGrid, EscRestoresTheShownValuesAndLeavesEditMode)
{
    MakeCurrent(3, 2);
    Type("x Tab y");
    ASSERT_EQ(m_grid->GetEditMode(), CGXBrowseParam::edit);
    ASSERT_EQ(Shown(3, 2), "x");
    Type("Esc");
    EXPECT_EQ(m_grid->GetEditMode(), CGXBrowseParam::edit);
    EXPECT_EQ(Shown(3, 3), "3,3");
    EXPECT_EQ(Shown(3, 2), "x");
    Type("Esc");
    EXPECT_EQ(m_grid->GetEditMode(), CGXBrowseParam::noMode);
    EXPECT_EQ(Shown(3, 2), "3,2");
    EXPECT_FALSE(Param()->IsAnyFieldModified());

    MakeCurrent(5, 1);
    Type("q Esc");
    EXPECT_EQ(m_grid->GetEditMode(), CGXBrowseParam::noMode);
    EXPECT_EQ(Shown(5, 1), "5,1");
    Type("Down");
    EXPECT_TRUE(m_grid->m_writes.empty());
    EXPECT_EQ(m_grid->SourceText(3, 2), "3,2");
}

// Typing on the append row starts append mode and a further append row shows; leaving the
// row writes the new record, after which the append row is the one after it.
TEST_F(GXBrowserGrid, TypingOnTheAppendRowAddsARecordWhenLeft)
{
    ASSERT_EQ(m_grid->GetAppendRow(), 11u);
    ASSERT_EQ(m_grid->GetRowCount(), 11u);
    MakeCurrent(11, 1);
    Type("n");
    EXPECT_EQ(m_grid->GetEditMode(), CGXBrowseParam::addNew);
    EXPECT_EQ(m_grid->GetRowCount(), 12u);
    EXPECT_EQ(m_grid->GetAppendRow(), 11u);

    Type("Up");
    EXPECT_EQ(m_grid->GetEditMode(), CGXBrowseParam::noMode);
    ASSERT_EQ(m_grid->m_writes.size(), 1u);
    EXPECT_EQ(m_grid->m_writes[0].row, 11u);
    ASSERT_EQ(m_grid->m_records.size(), 11u);
    EXPECT_EQ(m_grid->m_records[10][0], "n");
    EXPECT_EQ(m_grid->GetRecordCount(), 11);
    EXPECT_EQ(m_grid->GetAppendRow(), 12u);
    EXPECT_EQ(m_grid->GetRowCount(), 12u);
    EXPECT_EQ(Shown(11, 1), "n");
}

// A record that cannot be written keeps the current cell on its row, the mode and the typed
// value, and the source's text is shown as the warning.
TEST_F(GXBrowserGrid, FailingWriteKeepsTheCurrentCellOnTheRow)
{
    m_grid->FailWrites("The record is locked.");
    MakeCurrent(3, 2);
    Type("x Tab");
    Type("Down");
    EXPECT_EQ(CurrentRow(), 3u);
    EXPECT_EQ(m_grid->GetEditMode(), CGXBrowseParam::edit);
    EXPECT_EQ(Shown(3, 2), "x");
    const std::vector<CString> boxes = m_ui.ShownTexts();
    ASSERT_FALSE(boxes.empty());
    EXPECT_STREQ(boxes.back(), "The record is locked.");

    m_grid->FailWrites("");
    Type("Down");
    EXPECT_EQ(CurrentRow(), 4u);
    EXPECT_EQ(m_grid->SourceText(3, 2), "x");
}

TEST_F(GXBrowserGrid, UpdateOutsideAModeFailsWithItsText)
{
    CString error;
    EXPECT_FALSE(m_grid->Update(&error));
    EXPECT_STREQ(error, "Error: must enter Edit or AddNew mode before updating.");
    EXPECT_FALSE(m_grid->Update(nullptr));
}

TEST_F(GXBrowserGrid, WithoutAppendingThereIsNoAppendRowAndAddNewThrows)
{
    Start(FALSE, kRecords);
    EXPECT_EQ(m_grid->GetRowCount(), 10u);
    EXPECT_EQ(m_grid->GetAppendRow(), CGXBrowserGrid::kNoRow);
    EXPECT_FALSE(m_grid->CanAppend());
    bool thrown = false;
    try {
        m_grid->AddNew();
    } catch (CNotSupportedException* e) {
        e->Delete();
        thrown = true;
    }
    EXPECT_TRUE(thrown);
    EXPECT_EQ(m_grid->GetEditMode(), CGXBrowseParam::noMode);
}

// Tab and Shift+Tab wrap to the next or previous row, and past the last or first cell to the
// other end of the grid (the append row is the last row).
struct TabCase
{
    const char* name;
    ROWCOL row, col;
    const char* keys;
    ROWCOL toRow, toCol;
};

const TabCase kTabCases[] = {
    {"TabOnTheLastColumnGoesToTheNextRow", 3, 4, "Tab", 4, 1},
    {"TabInsideTheRowGoesRight", 3, 2, "Tab", 3, 3},
    {"TabOnTheLastCellGoesToTheTopLeft", 11, 4, "Tab", 1, 1},
    {"ShiftTabOnTheFirstColumnGoesToThePreviousRow", 4, 1, "Shift+Tab", 3, 4},
    {"ShiftTabOnTheFirstCellGoesToTheBottomRight", 1, 1, "Shift+Tab", 11, 4},
};

class GXBrowserGridTab : public CBrowserGridFixture, public testing::WithParamInterface<TabCase>
{
};

TEST_P(GXBrowserGridTab, Moves)
{
    const TabCase& c = GetParam();
    MakeCurrent(c.row, c.col);
    Type(c.keys);
    EXPECT_EQ(CurrentRow(), c.toRow);
    EXPECT_EQ(CurrentCol(), c.toCol);
}

INSTANTIATE_TEST_SUITE_P(Keys, GXBrowserGridTab, testing::ValuesIn(kTabCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Tab past the last field of an edited record writes it on the way to the next row.
TEST_F(GXBrowserGrid, TabPastTheLastFieldWritesTheRecord)
{
    MakeCurrent(3, 4);
    Type("z Tab");
    EXPECT_EQ(CurrentRow(), 4u);
    EXPECT_EQ(CurrentCol(), 1u);
    ASSERT_EQ(m_grid->m_writes.size(), 1u);
    EXPECT_EQ(m_grid->SourceText(3, 4), "z");
}

// A command user-interface item that remembers whether it was enabled.
class CRecordedCmdUI : public CCmdUI
{
public:
    void Enable(BOOL bOn) override { m_bEnabled = bOn; }
    BOOL m_bEnabled = -1;
};

// The record commands move the current cell; their state handlers enable them as the
// current row allows.
struct RecordCommandCase
{
    ROWCOL row;
    UINT id;
    ROWCOL toRow;
    BOOL firstPrevEnabled;    // at the start row
    BOOL nextLastEnabled;
};

const RecordCommandCase kRecordCommandCases[] = {
    {5, CGXBrowserGrid::kFirstRecord, 1, TRUE, TRUE},
    {5, CGXBrowserGrid::kLastRecord, 11, TRUE, TRUE},
    {5, CGXBrowserGrid::kNextRecord, 6, TRUE, TRUE},
    {5, CGXBrowserGrid::kPrevRecord, 4, TRUE, TRUE},
    {1, CGXBrowserGrid::kPrevRecord, 1, FALSE, TRUE},
    {11, CGXBrowserGrid::kNextRecord, 11, TRUE, FALSE},
};

class GXBrowserGridRecordCommand : public CBrowserGridFixture,
                                   public testing::WithParamInterface<RecordCommandCase>
{
};

TEST_P(GXBrowserGridRecordCommand, MovesAndEnables)
{
    const RecordCommandCase& c = GetParam();
    MakeCurrent(c.row, 2);
    CRecordedCmdUI firstPrev;
    CRecordedCmdUI nextLast;
    m_grid->OnUpdateRecordFirstPrev(&firstPrev);
    m_grid->OnUpdateRecordNextLast(&nextLast);
    EXPECT_EQ(firstPrev.m_bEnabled, c.firstPrevEnabled);
    EXPECT_EQ(nextLast.m_bEnabled, c.nextLastEnabled);
    m_grid->OnRecordMove(c.id);
    EXPECT_EQ(CurrentRow(), c.toRow);
    EXPECT_EQ(CurrentCol(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Ids, GXBrowserGridRecordCommand, testing::ValuesIn(kRecordCommandCases));

// Cancel-changes is enabled only in a mode and ends it; delete only with whole record rows
// selected that leave the append row out.
TEST_F(GXBrowserGrid, CancelAndDeleteCommandsEnableAsTheStateAllows)
{
    CRecordedCmdUI cancel;
    m_grid->OnUpdateRecordCancelChanges(&cancel);
    EXPECT_FALSE(cancel.m_bEnabled);
    MakeCurrent(3, 2);
    Type("x Tab");
    m_grid->OnUpdateRecordCancelChanges(&cancel);
    EXPECT_TRUE(cancel.m_bEnabled);
    m_grid->OnRecordCancelChanges();
    EXPECT_EQ(m_grid->GetEditMode(), CGXBrowseParam::noMode);
    EXPECT_EQ(Shown(3, 2), "3,2");

    CRecordedCmdUI del;
    m_grid->OnUpdateRecordDelete(&del);
    EXPECT_FALSE(del.m_bEnabled);
    Param()->m_SelRects.AddTail(new CGXRange(CGXRange().SetWholeRows(2, 3)));
    m_grid->OnUpdateRecordDelete(&del);
    EXPECT_TRUE(del.m_bEnabled);
    Param()->m_SelRects.AddTail(new CGXRange(CGXRange().SetWholeRows(11, 11)));
    m_grid->OnUpdateRecordDelete(&del);
    EXPECT_FALSE(del.m_bEnabled);
}

// The browser's look is set once per parameter object; a header column never becomes
// current.
TEST_F(GXBrowserGrid, InitialUpdateAppliesTheBrowserSettings)
{
    EXPECT_TRUE(Param()->m_bSettingsApplied);
    EXPECT_TRUE(Param()->m_bSyncCurrentCell);
    EXPECT_EQ(m_grid->GetRowHeaderStyle()->GetControl(), CGXBrowserGrid::kArrowRowHeaderId);
    EXPECT_NE(m_grid->GetRegisteredControl(CGXBrowserGrid::kArrowRowHeaderId),
              m_grid->GetDefaultControl());
    EXPECT_FALSE(Param()->GetAllowDragRows());
    EXPECT_TRUE(Param()->GetAllowDragCols());
    EXPECT_FALSE(Param()->m_bNumberedRowHeaders);
    EXPECT_EQ(m_grid->GetColWidth(0), 22);
    EXPECT_EQ(m_grid->m_nProbeDimensionOnPrint, 1);
    EXPECT_TRUE(Param()->GetUndoList().IsEmpty());

    ASSERT_TRUE(m_grid->SetCurrentCell(4, 0));
    EXPECT_EQ(CurrentCol(), 1u);
}

// The row header picks the edit picture for the current row in a mode, the append picture
// for the append row and, in append mode, the row after it, and the current picture otherwise.
TEST_F(GXBrowserGrid, RowHeaderPicksThePictureOfEachRow)
{
    auto* header = dynamic_cast<CGXBrowseGridArrowRowHeader*>(
        m_grid->GetRegisteredControl(CGXBrowserGrid::kArrowRowHeaderId));
    ASSERT_NE(header, nullptr);
    MakeCurrent(3, 1);
    EXPECT_EQ(header->GetBitmapId(3), CGXBrowseGridArrowRowHeader::kCurrentBitmap);
    EXPECT_EQ(header->GetBitmapId(4), 0u);
    EXPECT_EQ(header->GetBitmapId(11), CGXBrowseGridArrowRowHeader::kAppendBitmap);
    Type("x");
    EXPECT_EQ(header->GetBitmapId(3), CGXBrowseGridArrowRowHeader::kEditBitmap);
    Type("Esc");
    MakeCurrent(11, 1);
    Type("x");
    EXPECT_EQ(header->GetBitmapId(11), CGXBrowseGridArrowRowHeader::kEditBitmap);
    EXPECT_EQ(header->GetBitmapId(12), CGXBrowseGridArrowRowHeader::kAppendBitmap);
}

// While the source has not counted its records the grid shows those loaded so far; starting
// a new record loads them all first.
TEST_F(GXBrowserGrid, AppendingLoadsARecordSourceWithAnUnknownCount)
{
    Start(TRUE, kRecords, 4);
    EXPECT_EQ(m_grid->GetRecordCount(), CGXBrowserGrid::kUnknownCount);
    EXPECT_EQ(m_grid->GetAppendRow(), CGXBrowserGrid::kNoRow);
    EXPECT_EQ(m_grid->GetRowCount(), 5u);
    EXPECT_TRUE(m_grid->IsRecordRow(4));
    EXPECT_FALSE(m_grid->IsRecordRow(5));
    m_grid->AddNew();
    EXPECT_EQ(m_grid->GetRecordCount(), 10);
    EXPECT_EQ(m_grid->GetEditMode(), CGXBrowseParam::addNew);
    EXPECT_EQ(CurrentRow(), 11u);
}

} // namespace

namespace {

// Delete on a cell clears its field in the buffer (the record waits to be written); Delete
// with whole record rows selected deletes those records.
TEST_F(GXBrowserGrid, DeleteClearsTheFieldOrDeletesTheSelectedRecords)
{
    MakeCurrent(3, 2);
    Type("Delete");
    EXPECT_EQ(m_grid->GetEditMode(), CGXBrowseParam::edit);
    EXPECT_EQ(Shown(3, 2), "");
    EXPECT_EQ(m_grid->SourceText(3, 2), "3,2");
    Type("Down");
    EXPECT_EQ(m_grid->SourceText(3, 2), "");

    Param()->m_SelRects.AddTail(new CGXRange(CGXRange().SetWholeRows(6, 7)));
    Type("Delete");
    EXPECT_EQ(m_grid->GetRecordCount(), 8);
    EXPECT_EQ(Shown(6, 1), "8,1");
}

} // namespace
