#include "grid/features/GXCommandFactory.h"

#include "grid/engine/GXAppData.h"
#include "grid/engine/GXFont.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXLongOperation.h"
#include "grid/engine/GXStyle.h"
#include "grid/features/GXBlockCmd.h"
#include "grid/features/GXInsertRowsCmd.h"
#include "platform/core/Exception.h"
#include "platform/core/ObArray.h"
#include "platform/ui/framework/CmdUI.h"
#include "platform/ui/framework/Menu.h"
#include "platform/ui/window/FrameworkIds.h"
#include "tests/grid/features/UndoGridFixture.h"
#include "tests/support/GridTestEditControl.h"
#include "tests/support/ScriptedUiServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using grid_features_test::CUndoGridFixture;

namespace {

// Logs the style changes replayed by Undo, Redo or a rollback, and every current-cell move.
class CLoggingGrid : public CGridTestHost
{
public:
    BOOL SetStyleRange(const CGXRange& range, const CGXStyle* pStyle, int mode, int nType,
                       const CObArray* pCellsArray, UINT flags, int ctCmd) override
    {
        if (ctCmd != kGXCmdDo)
            m_log.push_back("style " + std::to_string(range.top) + ',' +
                            std::to_string(range.left) + " ct" + std::to_string(ctCmd));
        return CGridTestHost::SetStyleRange(range, pStyle, mode, nType, pCellsArray, flags,
                                            ctCmd);
    }
    BOOL SetCurrentCell(ROWCOL nRow, ROWCOL nCol, UINT flags) override
    {
        m_log.push_back("current " + std::to_string(nRow) + ',' + std::to_string(nCol) +
                        " flags " + std::to_string(flags));
        return CGridTestHost::SetCurrentCell(nRow, nCol, flags);
    }
    std::vector<std::string> m_log;
};

using UndoRedoLists = CUndoGridFixture<CLoggingGrid>;

TEST_F(UndoRedoLists, KeepTheNewest513ChangesOfTheDefaultMaximum)
{
    for (int i = 1; i <= 600; ++i)
        m_grid->SetValueRowCol(1, 1, std::to_string(i).c_str());
    EXPECT_EQ(UndoList().GetCount(), 513);
    for (int i = 0; i < 513; ++i)
        ASSERT_TRUE(m_grid->Undo()) << i;
    EXPECT_EQ(Value(1, 1), "87");
    EXPECT_FALSE(m_grid->Undo());
    EXPECT_EQ(RedoList().GetCount(), 513);
}

TEST_F(UndoRedoLists, CommittedTransactionIsOneStep)
{
    m_grid->BeginTrans("Edit");
    m_grid->SetValueRowCol(1, 1, "a");
    m_grid->SetValueRowCol(2, 2, "b");
    m_grid->CommitTrans();
    ASSERT_EQ(UndoList().GetCount(), 1);
    m_grid->m_log.clear();

    ASSERT_TRUE(m_grid->Undo());
    EXPECT_EQ(Value(1, 1), "1,1");
    EXPECT_EQ(Value(2, 2), "2,2");
    const std::vector<std::string> undone = {"style 2,2 ct2", "style 1,1 ct2"};
    std::vector<std::string> styles;
    for (const std::string& line : m_grid->m_log)
        if (line.rfind("style", 0) == 0)
            styles.push_back(line);
    EXPECT_EQ(styles, undone);
    ASSERT_EQ(RedoList().GetCount(), 1);
    auto* block = DYNAMIC_DOWNCAST(CGXBlockCmd, RedoList().GetHead());
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->m_CmdList.GetCount(), 2);

    ASSERT_TRUE(m_grid->Redo());
    EXPECT_EQ(Value(1, 1), "a");
    EXPECT_EQ(Value(2, 2), "b");
    EXPECT_TRUE(RedoList().IsEmpty());
}

TEST_F(UndoRedoLists, TransactionsOpenedAndClosed)
{
    struct Case
    {
        const char* name;
        void (*run)(CGXGridCore&);
        const char* value;
        INT_PTR undoCount;
    };
    const Case cases[] = {
        // Only the outer rollback undoes; nothing is kept in either list.
        {"NestedRollback",
         [](CGXGridCore& g) {
             g.BeginTrans("Outer");
             g.BeginTrans("Inner");
             g.SetValueRowCol(1, 1, "x");
             g.Rollback();
             g.Rollback();
         },
         "1,1", 0},
        {"EmptyCommit",
         [](CGXGridCore& g) {
             g.BeginTrans("Nothing");
             g.CommitTrans();
         },
         "1,1", 0},
        {"NestedCommit",
         [](CGXGridCore& g) {
             g.BeginTrans("Outer");
             g.BeginTrans("Inner");
             g.SetValueRowCol(1, 1, "x");
             g.CommitTrans();
             g.CommitTrans();
         },
         "x", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_grid->GetParam()->EmptyUndoList();
        m_grid->GetParam()->EnableUndo(FALSE);
        m_grid->SetValueRowCol(1, 1, "1,1");
        m_grid->GetParam()->EnableUndo(TRUE);
        c.run(*m_grid);
        EXPECT_EQ(Value(1, 1), c.value);
        EXPECT_EQ(UndoList().GetCount(), c.undoCount);
        EXPECT_TRUE(RedoList().IsEmpty());
        EXPECT_EQ(m_grid->GetParam()->m_nUndoFreeze, 0);
    }
}

TEST_F(UndoRedoLists, ChangeAfterUndoEmptiesTheRedoList)
{
    m_grid->SetValueRowCol(1, 1, "a");
    ASSERT_TRUE(m_grid->Undo());
    ASSERT_EQ(RedoList().GetCount(), 1);
    m_grid->SetValueRowCol(2, 2, "b");
    EXPECT_TRUE(RedoList().IsEmpty());
    EXPECT_FALSE(m_grid->Redo());
}

TEST_F(UndoRedoLists, UndoWhileTypingDiscardsOnlyTheTyping)
{
    m_grid->SetValueRowCol(1, 1, "a");
    CGridTestEditControl* edit = CGridTestEditControl::RegisterOn(*m_grid);
    ASSERT_TRUE(m_grid->SetCurrentCell(2, 2, kGXCCDefault));
    edit->m_bActive = TRUE;
    edit->m_bModified = TRUE;
    edit->m_sText = "typed";
    edit->Clear();

    ASSERT_TRUE(m_grid->Undo());
    EXPECT_EQ(edit->Count("Init 2,2"), 1);
    EXPECT_FALSE(edit->m_bActive);
    EXPECT_EQ(edit->m_sText, "2,2");
    EXPECT_EQ(Value(1, 1), "a");    // the change itself stays
    EXPECT_EQ(UndoList().GetCount(), 1);
    EXPECT_TRUE(RedoList().IsEmpty());

    // A refused cancel leaves the edit and the lists alone.
    edit->m_bActive = TRUE;
    edit->m_bModified = TRUE;
    edit->m_bCancelEditing = FALSE;
    EXPECT_FALSE(m_grid->Undo());
    EXPECT_TRUE(edit->m_bModified);
    EXPECT_EQ(UndoList().GetCount(), 1);
}

// Undo and Redo put a value back with the type it was stored with, even where it would read
// otherwise as typed now: "1,5" is text with '.' as the decimal separator, a number with ','.
TEST_F(UndoRedoLists, PutBackValuesKeepTheirStoredType)
{
    struct Case
    {
        const char* name;
        const char* stored;    // what the cell held, typed under '.' and ','
        UINT storedType;
        UINT typedNow;         // the type the same text gets typed under ',' and '.'
    };
    const Case cases[] = {
        {"TextThatNowReadsAsNumber", "1,5", CGXStyle::valueText, CGXStyle::valueNumber},
        {"NumberThatNowReadsAsText", "1.5", CGXStyle::valueNumber, CGXStyle::valueText},
    };
    CGXAppData* app = GXGetAppData();
    auto typeAt = [this](ROWCOL r, ROWCOL c) {
        CGXStyle style;
        EXPECT_TRUE(m_grid->QueryCellStyle(r, c, style, CGXStyle::mergeCopy, 1));
        return style.GetValueType();
    };
    auto separators = [app](char decimal, char thousands) {
        app->m_cDecimalSep[0] = decimal;
        app->m_cThousandSep[0] = thousands;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        separators('.', ',');
        m_grid->GetParam()->EmptyUndoList();
        m_grid->GetParam()->EmptyRedoList();
        m_grid->GetParam()->EnableUndo(FALSE);
        m_grid->SetValueRowCol(1, 1, c.stored);
        m_grid->GetParam()->EnableUndo(TRUE);
        ASSERT_EQ(typeAt(1, 1), c.storedType);

        m_grid->SetValueRowCol(1, 1, "x");
        separators(',', '.');
        ASSERT_TRUE(m_grid->Undo());
        EXPECT_EQ(Value(1, 1), c.stored);
        EXPECT_EQ(typeAt(1, 1), c.storedType);
        // Typed now, the same text reads the other way; Redo keeps that.
        m_grid->SetValueRowCol(2, 1, c.stored);
        EXPECT_EQ(typeAt(2, 1), c.typedNow);
        separators('.', ',');
        ASSERT_TRUE(m_grid->Undo());
        ASSERT_TRUE(m_grid->Redo());
        EXPECT_EQ(typeAt(2, 1), c.typedNow);
    }
    separators('.', ',');
}

// Undo and Redo by turns copy the cells into the styles of the records they executed: what a
// cell gets back is its own style, nothing of another cell's.
TEST_F(UndoRedoLists, StylesPutBackByTurnsAreEachCellsOwn)
{
    CGXStyle bold;
    bold.SetValue("bold").SetFont(CGXFont().SetBold(TRUE)).SetInterior(RGB(255, 0, 0));
    m_grid->GetParam()->EnableUndo(FALSE);
    ASSERT_TRUE(m_grid->SetStyleRange(CGXRange(1, 1), &bold, CGXStyle::mergeOverride, 0, nullptr,
                                      kGXInvalidate, kGXCmdDo));
    m_grid->GetParam()->EnableUndo(TRUE);
    auto stored = [this](ROWCOL r, ROWCOL c) {
        CGXStyle style;
        EXPECT_TRUE(m_grid->QueryCellStyle(r, c, style, CGXStyle::mergeCopy, 0));
        return std::string(style.GetValue().GetString()) + (style.GetIncludeFont() ? " font" : "") +
               (style.GetIncludeInterior() ? " interior" : "");
    };
    // (1, 1) is changed last, so its old style is given back first and taken again by the
    // next record's first copy: the one of (2, 2).
    m_grid->BeginTrans("Two");
    m_grid->SetValueRowCol(2, 2, "b");
    m_grid->SetValueRowCol(1, 1, "a");
    m_grid->CommitTrans();
    for (int turn = 1; turn <= 3; ++turn) {
        SCOPED_TRACE(turn);
        ASSERT_TRUE(m_grid->Undo());
        EXPECT_EQ(stored(1, 1), "bold font interior");
        EXPECT_EQ(stored(2, 2), "2,2");
        ASSERT_TRUE(m_grid->Redo());
        EXPECT_EQ(stored(1, 1), "a font interior");
        EXPECT_EQ(stored(2, 2), "b");
    }
}

// Three style changes in one transaction.
class BlockExecution : public CUndoGridFixture<CLoggingGrid>
{
protected:
    void ThreeChanges()
    {
        ASSERT_TRUE(m_grid->SetCurrentCell(5, 4, kGXCCDefault));
        m_grid->BeginTrans("Three");
        m_grid->SetValueRowCol(1, 1, "a");
        m_grid->SetValueRowCol(2, 2, "b");
        m_grid->SetValueRowCol(3, 3, "c");
    }
};

TEST_F(BlockExecution, RunsNewestFirstAndMovesTheCurrentCellOnceAtTheEnd)
{
    ThreeChanges();
    m_grid->CommitTrans();
    m_grid->m_log.clear();
    ASSERT_TRUE(m_grid->Undo());
    const std::vector<std::string> expected = {"style 3,3 ct2", "style 2,2 ct2",
                                               "style 1,1 ct2", "current 1,1 flags 10"};
    EXPECT_EQ(m_grid->m_log, expected);
    ASSERT_EQ(RedoList().GetCount(), 1);
    auto* block = DYNAMIC_DOWNCAST(CGXBlockCmd, RedoList().GetHead());
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->m_CmdList.GetCount(), 3);
    EXPECT_STREQ(block->GetName().GetString(), "Three");
    EXPECT_FALSE(m_grid->m_bBlockCmd);

    ASSERT_TRUE(m_grid->Redo());
    EXPECT_TRUE(RedoList().IsEmpty());
    ASSERT_EQ(UndoList().GetCount(), 1);
    EXPECT_EQ(Value(1, 1) + Value(2, 2) + Value(3, 3), "abc");
}

TEST_F(BlockExecution, CellsShowWhatUndoAndRedoPutBackWhateverTheDrawingLock)
{
    for (const BOOL locked : {FALSE, TRUE}) {
        SCOPED_TRACE(locked);
        ThreeChanges();
        m_grid->CommitTrans();
        auto shown = [this] {
            std::string text;
            for (ROWCOL i = 1; i <= 3; ++i)
                text += std::string(m_grid->GetComposedStyle(i, i).GetValue().GetString()) + ';';
            return text;
        };
        // The composed styles are kept for drawing before the block runs.
        ASSERT_EQ(shown(), "a;b;c;");
        m_grid->GetParam()->m_bLockUpdate = locked;
        ASSERT_TRUE(m_grid->Undo());
        EXPECT_EQ(shown(), "1,1;2,2;3,3;");
        ASSERT_TRUE(m_grid->Redo());
        EXPECT_EQ(shown(), "a;b;c;");
        ASSERT_TRUE(m_grid->Undo());
        m_grid->GetParam()->m_bLockUpdate = FALSE;
        m_grid->GetParam()->EmptyRedoList();
    }
}

// A command that cannot be replayed.
class CFailingCmd : public CGXCommand
{
public:
    BOOL Execute(CGXGridCore*, int) override { return FALSE; }
};

TEST_F(BlockExecution, FailingPartWayPutsTheGridBackAndKeepsTheBlock)
{
    // Newest first the block holds: (3,3), the failing command, (2,2), (1,1).
    ASSERT_TRUE(m_grid->SetCurrentCell(5, 4, kGXCCDefault));
    m_grid->BeginTrans("Broken");
    m_grid->SetValueRowCol(1, 1, "a");
    m_grid->SetValueRowCol(2, 2, "b");
    m_grid->AddCommand(new CFailingCmd, 0);
    m_grid->SetValueRowCol(3, 3, "c");
    m_grid->CommitTrans();
    CObject* block = UndoList().GetHead();
    const std::string before = Value(1, 1) + Value(2, 2) + Value(3, 3);
    ASSERT_EQ(before, "abc");

    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        m_grid->m_log.clear();
        EXPECT_FALSE(m_grid->Undo());
        EXPECT_EQ(Value(1, 1) + Value(2, 2) + Value(3, 3), before);
        EXPECT_TRUE(RedoList().IsEmpty());
        ASSERT_EQ(UndoList().GetCount(), 1);
        EXPECT_EQ(UndoList().GetHead(), block);
        // The current cell stays: a failed undo has no place to show.
        for (const std::string& line : m_grid->m_log)
            EXPECT_EQ(line.rfind("current", 0), std::string::npos) << line;
    }
}

// A command that cannot be replayed the first time only.
class CFailOnceCmd : public CGXCommand
{
public:
    BOOL Execute(CGXGridCore*, int) override { return m_nCalls++ > 0; }
    int m_nCalls = 0;
};

TEST_F(BlockExecution, AFailedUndoOrRedoKeepsEveryStepForTheNextAttempt)
{
    // Newest first the block holds: (3,3) back to "c", (3,3) back to "3,3", (6,1) back to no
    // style, the command failing once, (2,2), (1,1). The stores before it run first.
    m_grid->GetParam()->EnableUndo(FALSE);
    m_grid->SetRowCount(6);
    m_grid->GetParam()->EnableUndo(TRUE);
    m_grid->BeginTrans("Mended");
    m_grid->SetValueRowCol(1, 1, "a");
    m_grid->SetValueRowCol(2, 2, "b");
    m_grid->AddCommand(new CFailOnceCmd, 0);
    m_grid->SetValueRowCol(6, 1, "e");
    m_grid->SetValueRowCol(3, 3, "c");
    m_grid->SetValueRowCol(3, 3, "d");
    m_grid->CommitTrans();
    auto values = [this] {
        return Value(1, 1) + ';' + Value(2, 2) + ';' + Value(3, 3) + ';' + Value(6, 1);
    };
    const std::string changed = "a;b;d;e";
    const std::string original = "1,1;2,2;3,3;";
    ASSERT_EQ(values(), changed);

    EXPECT_FALSE(m_grid->Undo());
    EXPECT_EQ(values(), changed);
    ASSERT_TRUE(m_grid->Undo());
    EXPECT_EQ(values(), original);

    // The redo block runs oldest first: a command failing once after the first three stores.
    auto* redo = DYNAMIC_DOWNCAST(CGXBlockCmd, RedoList().GetHead());
    ASSERT_NE(redo, nullptr);
    ASSERT_EQ(redo->m_CmdList.GetCount(), 5);
    POSITION third = redo->m_CmdList.FindIndex(2);
    redo->m_CmdList.InsertAfter(third, new CFailOnceCmd);
    EXPECT_FALSE(m_grid->Redo());
    EXPECT_EQ(values(), original);
    ASSERT_TRUE(m_grid->Redo());
    EXPECT_EQ(values(), changed);
    ASSERT_TRUE(m_grid->Undo());
    EXPECT_EQ(values(), original);
}

// A command that throws the first time it runs, as a replayed change does when memory is short.
class CThrowOnceCmd : public CGXCommand
{
public:
    BOOL Execute(CGXGridCore*, int) override
    {
        if (m_nCalls++ == 0)
            AfxThrowUserException();
        return TRUE;
    }
    int m_nCalls = 0;
};

// Runs step and answers whether it threw a framework exception.
template <class Step>
bool Throws(Step step)
{
    try {
        step();
    } catch (CException* e) {
        e->Delete();
        return true;
    }
    return false;
}

// A command that throws leaves the grid unlocked and keeps its step for the next attempt: a
// block puts back what ran before it, a single command stays where it was.
class ThrowingCommand : public BlockExecution
{
protected:
    void UnlockedAndStepKept(bool inBlock)
    {
        CGXGridParam* param = m_grid->GetParam();
        const int displayLimit = CGXLongOperation::s_state.nDisplayLimit;
        auto unlocked = [&] {
            EXPECT_FALSE(param->m_bLockUpdate);
            EXPECT_FALSE(m_grid->m_bBlockCmd);
            EXPECT_EQ(CGXLongOperation::s_state.nDisplayLimit, displayLimit);
        };
        // Newest first: (3,3), the throwing command, (2,2), (1,1); in one block or apart.
        if (inBlock)
            m_grid->BeginTrans("Throws");
        m_grid->SetValueRowCol(1, 1, "a");
        m_grid->SetValueRowCol(2, 2, "b");
        m_grid->AddCommand(new CThrowOnceCmd, 0);
        m_grid->SetValueRowCol(3, 3, "c");
        if (inBlock)
            m_grid->CommitTrans();
        auto values = [this] { return Value(1, 1) + ';' + Value(2, 2) + ';' + Value(3, 3); };
        const INT_PTR steps = UndoList().GetCount();

        if (!inBlock) {
            ASSERT_TRUE(m_grid->Undo());    // (3,3): the throwing command is next
        }
        const std::string beforeUndo = values();
        CObject* head = UndoList().GetHead();
        const INT_PTR redoSteps = RedoList().GetCount();
        EXPECT_TRUE(Throws([&] { m_grid->Undo(); }));
        unlocked();
        EXPECT_EQ(values(), beforeUndo);
        EXPECT_EQ(UndoList().GetHead(), head);
        EXPECT_EQ(RedoList().GetCount(), redoSteps);
        while (!UndoList().IsEmpty())
            ASSERT_TRUE(m_grid->Undo());
        EXPECT_EQ(values(), "1,1;2,2;3,3");

        // The same the other way, with a command that throws on its first redo.
        if (inBlock) {
            auto* redo = DYNAMIC_DOWNCAST(CGXBlockCmd, RedoList().GetHead());
            ASSERT_NE(redo, nullptr);
            // Newest first the redo block holds (1,1), (2,2), then the command, (3,3).
            redo->m_CmdList.InsertAfter(redo->m_CmdList.FindIndex(1), new CThrowOnceCmd);
        } else {
            ASSERT_TRUE(m_grid->Redo());
            ASSERT_TRUE(m_grid->Redo());
            RedoList().AddHead(new CThrowOnceCmd);
        }
        const std::string beforeRedo = values();
        head = RedoList().GetHead();
        EXPECT_TRUE(Throws([&] { m_grid->Redo(); }));
        unlocked();
        EXPECT_EQ(values(), beforeRedo);
        EXPECT_EQ(RedoList().GetHead(), head);
        while (!RedoList().IsEmpty())
            ASSERT_TRUE(m_grid->Redo());
        EXPECT_EQ(values(), "a;b;c");
        // The throwing command records no opposite.
        EXPECT_EQ(UndoList().GetCount(), inBlock ? steps : steps - 1);
    }
};

TEST_F(ThrowingCommand, InABlockUnlocksTheGridAndKeepsTheBlock)
{
    UnlockedAndStepKept(true);
}

TEST_F(ThrowingCommand, AloneStaysOnItsList)
{
    UnlockedAndStepKept(false);
}

// A grid out of memory for copies of its cells once the failing command of a block was
// reached.
class CShortOfMemoryGrid : public CLoggingGrid
{
public:
    CObArray* CopyRangeStyles(const CGXRange& range, int nType,
                              CGXLongOperation* pTheOp) override
    {
        if (m_bShort)
            AfxThrowMemoryException();
        return CLoggingGrid::CopyRangeStyles(range, nType, pTheOp);
    }
    BOOL m_bShort = FALSE;
};

class CRunsOutOfMemoryCmd : public CGXCommand
{
public:
    BOOL Execute(CGXGridCore* pGrid, int) override
    {
        if (m_nCalls++ > 0)
            return TRUE;
        static_cast<CShortOfMemoryGrid*>(pGrid)->m_bShort = TRUE;
        return FALSE;
    }
    int m_nCalls = 0;
};

using ShortOfMemory = CUndoGridFixture<CShortOfMemoryGrid>;

// The stores a failing block deleted as they ran are made again without copies of their
// cells: once, where there was no memory for one, the store was dropped and its cell was
// never undone.
TEST_F(ShortOfMemory, AFailingBlockKeepsTheStoresItRan)
{
    m_grid->GetParam()->EnableUndo(FALSE);
    m_grid->SetRowCount(6);
    m_grid->GetParam()->EnableUndo(TRUE);
    // Newest first: (3,3), (6,1) into an empty cell, the failing command, (2,2), (1,1).
    m_grid->BeginTrans("Short");
    m_grid->SetValueRowCol(1, 1, "a");
    m_grid->SetValueRowCol(2, 2, "b");
    m_grid->AddCommand(new CRunsOutOfMemoryCmd, 0);
    m_grid->SetValueRowCol(6, 1, "e");
    m_grid->SetValueRowCol(3, 3, "c");
    m_grid->CommitTrans();
    auto values = [this] {
        return Value(1, 1) + ';' + Value(2, 2) + ';' + Value(3, 3) + ';' + Value(6, 1);
    };
    ASSERT_EQ(values(), "a;b;c;e");

    EXPECT_FALSE(m_grid->Undo());
    EXPECT_EQ(values(), "a;b;c;e");
    m_grid->m_bShort = FALSE;
    ASSERT_TRUE(m_grid->Undo());
    EXPECT_EQ(values(), "1,1;2,2;3,3;");

    // Newest first the redo block holds (1,1), (2,2), (6,1), (3,3): it stores into the empty
    // cell (6,1) before the command fails.
    auto* redo = DYNAMIC_DOWNCAST(CGXBlockCmd, RedoList().GetHead());
    ASSERT_NE(redo, nullptr);
    ASSERT_EQ(redo->m_CmdList.GetCount(), 4);
    redo->m_CmdList.InsertAfter(redo->m_CmdList.FindIndex(2), new CRunsOutOfMemoryCmd);
    EXPECT_FALSE(m_grid->Redo());
    EXPECT_EQ(values(), "1,1;2,2;3,3;");
    m_grid->m_bShort = FALSE;
    ASSERT_TRUE(m_grid->Redo());
    EXPECT_EQ(values(), "a;b;c;e");
}

// A menu item with no text yet, as the program's Undo item is before its first update.
class CMenuItem
{
public:
    explicit CMenuItem(UINT id)
    {
        m_menu.CreatePopupMenu();
        m_menu.AppendMenu(MF_STRING, id, "");
        m_ui.m_nID = id;
        m_ui.m_nIndex = 0;
        m_ui.m_pMenu = &m_menu;
    }
    std::string Text() const
    {
        CString text;
        m_menu.GetMenuString(0, text, MF_BYPOSITION);
        return text.GetString();
    }
    bool Enabled() const
    {
        return (m_menu.GetMenuState(0, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED)) == 0;
    }
    CMenu m_menu;
    CCmdUI m_ui;
};

using EditMenuItems = CUndoGridFixture<>;

TEST_F(EditMenuItems, ShowTheFormatWithTheNameAndTheirState)
{
    CMenuItem undo(ID_EDIT_UNDO);
    CMenuItem redo(ID_EDIT_REDO);
    EXPECT_FALSE(m_grid->OnUpdateEditUndo(&undo.m_ui));
    EXPECT_FALSE(undo.Enabled());
    EXPECT_EQ(undo.Text(), "Undo ");

    m_grid->SetValueRowCol(1, 1, "a");
    EXPECT_TRUE(m_grid->OnUpdateEditUndo(&undo.m_ui));
    EXPECT_TRUE(undo.Enabled());
    EXPECT_EQ(undo.Text(), "Undo  ");    // the command's name is a blank
    EXPECT_FALSE(m_grid->OnUpdateEditRedo(&redo.m_ui));
    EXPECT_FALSE(redo.Enabled());
    EXPECT_EQ(redo.Text(), "Redo ");

    ASSERT_TRUE(m_grid->Undo());
    EXPECT_TRUE(m_grid->OnUpdateEditRedo(&redo.m_ui));
    EXPECT_TRUE(redo.Enabled());
    EXPECT_EQ(redo.Text(), "Redo  ");
    EXPECT_FALSE(m_grid->OnUpdateEditUndo(&undo.m_ui));
    EXPECT_FALSE(undo.Enabled());
}

TEST_F(EditMenuItems, TypingEnablesUndoUnderTheTypingName)
{
    CGridTestEditControl* edit = CGridTestEditControl::RegisterOn(*m_grid);
    ASSERT_TRUE(m_grid->SetCurrentCell(2, 2, kGXCCDefault));
    edit->m_bActive = TRUE;
    edit->m_bModified = TRUE;
    CMenuItem undo(ID_EDIT_UNDO);
    EXPECT_TRUE(m_grid->OnUpdateEditUndo(&undo.m_ui));
    EXPECT_TRUE(undo.Enabled());
    EXPECT_EQ(undo.Text(), "Undo  ");
    // Typing gives Redo nothing.
    CMenuItem redo(ID_EDIT_REDO);
    EXPECT_FALSE(m_grid->OnUpdateEditRedo(&redo.m_ui));
}

TEST_F(EditMenuItems, WithoutTheFeatureBothAreDisabled)
{
    m_grid->SetValueRowCol(1, 1, "a");
    m_grid->m_pUndoImp = nullptr;    // still freed with the grid through its delete list
    CMenuItem undo(ID_EDIT_UNDO);
    CMenuItem redo(ID_EDIT_REDO);
    EXPECT_FALSE(m_grid->OnUpdateEditUndo(&undo.m_ui));
    EXPECT_FALSE(m_grid->OnUpdateEditRedo(&redo.m_ui));
    EXPECT_FALSE(undo.Enabled());
    EXPECT_FALSE(redo.Enabled());
}

using RemovalUndoInfo = CUndoGridFixture<>;

TEST_F(RemovalUndoInfo, KeepsEveryCellWithColumnZeroAndEachRowStyle)
{
    CGXStyle style;
    style.SetHorizontalAlignment(DT_RIGHT);
    m_grid->GetParam()->EnableUndo(FALSE);
    m_grid->SetStyleRange(CGXRange().SetWholeRows(3, 3), &style,
                          CGXStyle::mergeOverride, kGXStoreRowColStyle);
    m_grid->GetParam()->EnableUndo(TRUE);
    // Row 2 keeps values in columns 1-4 only; row 3 has its own style in column 0.
    ASSERT_TRUE(m_grid->RemoveRows(2, 3));
    ASSERT_EQ(UndoList().GetCount(), 1);
    auto* block = DYNAMIC_DOWNCAST(CGXBlockCmd, UndoList().GetHead());
    ASSERT_NE(block, nullptr);
    auto* insert = DYNAMIC_DOWNCAST(CGXInsertRowsCmd, block->m_CmdList.GetHead());
    ASSERT_NE(insert, nullptr);
    EXPECT_EQ(insert->m_nColCount, 5u);
    ASSERT_NE(insert->m_pCellsArray, nullptr);
    ASSERT_EQ(insert->m_pCellsArray->GetSize(), 10);
    std::string stored;
    for (INT_PTR i = 0; i < 10; ++i)
        stored += insert->m_pCellsArray->GetAt(i) != nullptr ? 'S' : '-';
    EXPECT_EQ(stored, "-SSSS-SSSS");
    ASSERT_NE(insert->m_pRowsArray, nullptr);
    ASSERT_EQ(insert->m_pRowsArray->GetSize(), 2);
    EXPECT_EQ(insert->m_pRowsArray->GetAt(0), nullptr);
    EXPECT_NE(insert->m_pRowsArray->GetAt(1), nullptr);
}

TEST_F(RemovalUndoInfo, TooManyRowsAsksWhetherToRemoveWithoutUndo)
{
    struct Case
    {
        const char* name;
        int answer;
        ROWCOL rowsLeft;
        INT_PTR undoEntries;
    };
    const Case cases[] = {{"Cancel", IDCANCEL, 40001, 0}, {"Ok", IDOK, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_grid->GetParam()->EmptyUndoList();
        m_grid->GetParam()->EnableUndo(FALSE);
        m_grid->SetRowCount(40001);
        m_grid->GetParam()->EnableUndo(TRUE);
        m_grid->GetParam()->m_wRemoveRowsUndo = 2;
        CScriptedUiServices ui;
        ui.Answer(c.answer);
        EXPECT_EQ(m_grid->RemoveRows(1, 40000) != FALSE, c.answer == IDOK);
        ASSERT_EQ(ui.Shown().size(), 1u);
        EXPECT_EQ(ui.Shown()[0].nType & MB_TYPEMASK, static_cast<UINT>(MB_OKCANCEL));
        EXPECT_EQ(m_grid->GetRowCount(), c.rowsLeft);
        ASSERT_EQ(UndoList().GetCount(), c.undoEntries);
        if (c.undoEntries > 0) {
            auto* block = DYNAMIC_DOWNCAST(CGXBlockCmd, UndoList().GetHead());
            ASSERT_NE(block, nullptr);
            auto* insert = DYNAMIC_DOWNCAST(CGXInsertRowsCmd, block->m_CmdList.GetHead());
            ASSERT_NE(insert, nullptr);
            EXPECT_EQ(insert->m_pCellsArray, nullptr);
            EXPECT_EQ(insert->m_pRowsArray, nullptr);
        }
    }
}

} // namespace
