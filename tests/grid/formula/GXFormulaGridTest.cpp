/*
 * Exercises the formula sheet as the data object of a grid, from enabling the engine to shutting
 * the library down. FormulaGridTest builds its grid on first use, and the host counts
 * modifications. For range names, a recording factory takes the place of the undo system and turns
 * each request into a line of text to compare. The copy and shutdown tests instead count live
 * engine sheets and allocations, so they depend on who owns each object and on the order in which
 * objects are destroyed.
 */
#include "grid/formula/GXFormulaSheet.h"

#include "grid/engine/GXAbstractCommandFactory.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXGridParamCopyOperatorImp.h"
#include "grid/engine/GXPrintDevice.h"
#include "grid/engine/GXProperties.h"
#include "grid/engine/GXStyle.h"
#include "grid/engine/GXStylesMap.h"
#include "grid/formula/GXEngineCells.h"
#include "grid/formula/GXEngineMemObjState.h"
#include "grid/formula/GXEngineState.h"
#include "grid/formula/GXGridCoreFormula.h"
#include "grid/formula/GXUndoEngineCellsInfo.h"
#include "platform/core/DWordArray.h"
#include "platform/core/Exception.h"
#include "platform/core/ObArray.h"
#include "tests/grid/formula/SheetFixture.h"
#include "tests/support/GridTestHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace formula_test {
namespace {

// Has no behaviour; it gives the two range-name creators a real object to return, which the grid
// can pass on to AddCommand.
class CFakeCommand : public CObject {};

// Records what the range-name feature asks of the command factory; nothing else is used.
class CRecordingFactory : public CGXAbstractCommandFactory
{
public:
    // Deletes the commands received through AddCommand. The undo records sit in unique pointers
    // and need no step here.
    ~CRecordingFactory() override
    {
        for (CObject* cmd : m_added)
            delete cmd;
    }
    CObject* CreateSetStyleRangeCmd(const CGXRange&, int, CObArray*) override { return nullptr; }
    // The structural creators own what they are handed; this factory makes no command of them.
    CObject* CreateSetRowHeightCmd(ROWCOL, ROWCOL, int* sizes) override { return Drop(sizes); }
    CObject* CreateSetDefaultRowHeightCmd(int) override { return nullptr; }
    CObject* CreateSetColWidthCmd(ROWCOL, ROWCOL, int* sizes) override { return Drop(sizes); }
    CObject* CreateSetDefaultColWidthCmd(int) override { return nullptr; }
    CObject* CreateRemoveRowsCmd(ROWCOL, ROWCOL) override { return nullptr; }
    CObject* CreateRemoveColsCmd(ROWCOL, ROWCOL) override { return nullptr; }
    CObject* CreateInsertRowsCmd(ROWCOL, ROWCOL, int* sizes, CObArray* cells, CObArray* rows,
                                 ROWCOL) override
    {
        return Drop(sizes, cells, rows);
    }
    CObject* CreateInsertColsCmd(ROWCOL, ROWCOL, int* sizes, CObArray* cells, CObArray* cols,
                                 ROWCOL) override
    {
        return Drop(sizes, cells, cols);
    }
    CObject* CreateBlockCmd(LPCTSTR) override { return nullptr; }
    // BOOL is a typedef of int, so the hidden flags can go through the same array release as the
    // sizes.
    CObject* CreateHideRowsCmd(ROWCOL, ROWCOL, BOOL* hidden) override { return Drop(hidden); }
    CObject* CreateHideColsCmd(ROWCOL, ROWCOL, BOOL* hidden) override { return Drop(hidden); }
    CObject* CreateMoveRowsCmd(ROWCOL, ROWCOL, ROWCOL) override { return nullptr; }
    CObject* CreateMoveColsCmd(ROWCOL, ROWCOL, ROWCOL) override { return nullptr; }
    CObject* CreateSetCoveredCellsCmd(ROWCOL, ROWCOL, ROWCOL, ROWCOL) override { return nullptr; }
    // The order array is handed over as well, so it is deleted although no command results.
    CObject* CreateMoveDataRowsCmd(CDWordArray* order, const CGXRange&) override
    {
        delete order;
        return nullptr;
    }
    CObject* CreateMoveDataColsCmd(CDWordArray* order, const CGXRange&) override
    {
        delete order;
        return nullptr;
    }
    // The undo information arrives as a plain CObject; its virtual destructor makes deletion
    // through the base pointer correct.
    CObject* CreateMoveCellsCmd(const CGXRange&, ROWCOL, ROWCOL, CObject* undoInfo) override
    {
        delete undoInfo;
        return nullptr;
    }
    CObject* CreateSetFrozenRowsCmd(ROWCOL, ROWCOL) override { return nullptr; }
    CObject* CreateSetFrozenColsCmd(ROWCOL, ROWCOL) override { return nullptr; }
    // Reports success without touching the two array references, so the caller keeps whatever it
    // had put in them.
    BOOL GetRemoveRowsUndoInfo(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL, CObArray*&, CObArray*&,
                               CGXLongOperation&) override
    {
        return TRUE;
    }
    BOOL GetRemoveColsUndoInfo(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL, CObArray*&, CObArray*&,
                               CGXLongOperation&) override
    {
        return TRUE;
    }
    CObject* CreateChangeStylesMapCmd(const CGXStylesMap&) override { return nullptr; }
    CObject* CreateChangePropertiesCmd(const CGXProperties&) override { return nullptr; }
    CObject* CreateChangeBaseStyleCmd(const CGXStyle&, LPCTSTR, WORD) override { return nullptr; }
    // Writes one line per request, such as "Set x existed 3,2,3,2 ctx 0". The range is the one the
    // command is given for undoing, which is the name's previous place and not the new one.
    CObject* CreateSetRangeNameCmd(LPCTSTR name, BOOL existed, const CGXRange& range,
                                   int ctCmd) override
    {
        m_asked.push_back("Set " + std::string(name) + (existed ? " existed " : " new ") +
                          Range(range) + " ctx " + std::to_string(ctCmd));
        return new CFakeCommand;
    }
    // The line says "record" only when the undo object really is a CGXUndoEngineCellsInfo; a null
    // pointer or an object of another class reads "no record".
    CObject* CreateDeleteRangeNameCmd(LPCTSTR name, const CGXRange& range, CObject* undo,
                                      int ctCmd) override
    {
        m_asked.push_back("Delete " + std::string(name) + ' ' + Range(range) +
                          (undo != nullptr && undo->IsKindOf(RUNTIME_CLASS(CGXUndoEngineCellsInfo))
                               ? " record"
                               : " no record") +
                          " ctx " + std::to_string(ctCmd));
        m_records.emplace_back(undo);       // the command would own it
        return new CFakeCommand;
    }
    BOOL EnableDataUndoInfo(CGXGridCore*, BOOL) override { return FALSE; }
    CObject* TakeDataUndoInfo(CGXGridCore*) override { return nullptr; }
    BOOL ApplyDataUndoInfo(CGXGridCore*, CObject*, BOOL, BOOL) override { return FALSE; }
    void DiscardDataUndoInfo(CGXGridCore*) override {}
    BOOL ExecuteCommand(CObject*, CGXGridCore*, int) override { return FALSE; }
    // Takes over the command without executing it. It lives until the factory is destroyed, so
    // tests can count the additions.
    void AddCommand(CGXGridCore*, CObject* cmd, int) override { m_added.push_back(cmd); }
    void RemoveCommand(CGXGridCore*, int) override {}
    BOOL Undo(CGXGridCore*) override { return FALSE; }
    BOOL Redo(CGXGridCore*) override { return FALSE; }
    void BeginTrans(CGXGridCore*, LPCTSTR) override {}
    void CommitTrans(CGXGridCore*) override {}
    void Rollback(CGXGridCore*) override {}
    void SetCurrentCellAfterUndo(CGXGridCore*, ROWCOL, ROWCOL, BOOL) override {}
    BOOL OnUpdateEditUndo(CGXGridCore*, CCmdUI*) override { return FALSE; }
    BOOL OnUpdateEditRedo(CGXGridCore*, CCmdUI*) override { return FALSE; }

    // Frees everything a structural creator was handed and returns null, so a creator can release
    // and answer in one expression. Callers with sizes alone leave the two style arrays null.
    static CObject* Drop(int* sizes, CObArray* first = nullptr, CObArray* second = nullptr)
    {
        delete[] sizes;
        for (CObArray* styles : {first, second}) {
            if (styles == nullptr)
                continue;
            // A CObArray does not delete the objects it points to, so the elements go first and
            // the array after them.
            for (INT_PTR i = 0; i < styles->GetSize(); ++i)
                delete styles->GetAt(i);
            delete styles;
        }
        return nullptr;
    }
    // The order is top, left, bottom, right. A single cell repeats its position, so CGXRange(3, 2)
    // becomes "3,2,3,2", and a default range becomes "0,0,0,0".
    static std::string Range(const CGXRange& r)
    {
        return std::to_string(r.top) + ',' + std::to_string(r.left) + ',' +
               std::to_string(r.bottom) + ',' + std::to_string(r.right);
    }

    // Requests in the order they came, compared as a whole by the test, so a surplus or misplaced
    // request fails too.
    std::vector<std::string> m_asked;
    // Owned raw pointers, deleted in the destructor.
    std::vector<CObject*> m_added;
    std::vector<std::unique_ptr<CObject>> m_records;
};

class CFormulaGridHost : public CGridTestHost
{
public:
    void SetModifiedFlag(BOOL bModified) override
    {
        // Only calls that set the flag are counted; clearing it leaves the total alone.
        if (bModified)
            ++m_modified;
    }
    int m_modified = 0;
};

class FormulaGridTest : public SheetTest
{
protected:
    // A formula grid of 5 rows and 4 columns after its initial update.
    CFormulaGridHost& Grid()
    {
        // Built on the first call and reused afterwards, so a test that needs no grid never
        // creates one.
        if (!m_grid) {
            m_grid = std::make_unique<CFormulaGridHost>();
            // The engine is enabled before Initialize, and the row and column counts are set last,
            // on the data object the grid has by then.
            m_grid->EnableFormulaEngine();
            EXPECT_TRUE(m_grid->Initialize());
            m_grid->GetParamData()->SetRowCount(5);
            m_grid->GetParamData()->SetColCount(4);
        }
        return *m_grid;
    }

    ~FormulaGridTest() override
    {
        // A test may have lent the grid a factory that was a local variable and is gone by now.
        // The pointer is cleared before the grid is destroyed, so its destructor cannot reach the
        // dead factory.
        if (m_grid)
            m_grid->m_pUndoImp = nullptr;
        m_grid.reset();
    }

    std::unique_ptr<CFormulaGridHost> m_grid;
};

TEST_F(FormulaGridTest, EnablingMakesTheDataObjectASheet)
{
    CFormulaGridHost& grid = Grid();
    CGXFormulaSheet* sheet = grid.GetFormulaSheet();
    ASSERT_NE(sheet, nullptr);
    // The grid must use the sheet itself as its data object, not keep it beside another one; the
    // cast makes both pointers the same type for the comparison.
    EXPECT_EQ(static_cast<CGXData*>(sheet), grid.GetParamData());
    EXPECT_EQ(GXGetAppData()->m_bFormulaSupport, 1);
    EXPECT_NE(grid.m_pRangeNameImp, nullptr);
    EXPECT_NE(GXGetAppData()->m_pNumberFormattingImp, nullptr);
    EXPECT_EQ(grid.m_nDefaultStoredValueMode, 1);
    const CGXGridParam* param = grid.GetParam();
    EXPECT_TRUE(param->m_bDirectCopyPaste);
    EXPECT_TRUE(param->m_bDirectCutPaste);
    EXPECT_TRUE(param->m_bDirectDragDrop);
    EXPECT_EQ(param->m_wDisplayOptions, kGXDisplayStoredInEdit);

    // Formula support is switched on application-wide by now, yet a grid that did not ask for the
    // engine gets neither a sheet nor the direct copy switch.
    CGridTestHost plain;
    ASSERT_TRUE(plain.Initialize());
    EXPECT_EQ(plain.GetFormulaSheet(), nullptr);
    EXPECT_FALSE(plain.GetParam()->m_bDirectCopyPaste);
}

TEST_F(FormulaGridTest, EnablingWithoutTheFormulaLibraryIsRefused)
{
    // Registering null removes the maker of the range-name feature, which enabling the engine
    // depends on.
    GXRegisterGridFeatureMaker("RangeName", nullptr);
    CGridTestHost grid;
    bool refused = false;
    try {
        grid.EnableFormulaEngine();
    } catch (CNotSupportedException* e) {
        // Exceptions of this family are thrown as pointers, so the handler has to release the
        // object through Delete.
        e->Delete();
        refused = true;
    }
    EXPECT_TRUE(refused);
    // The refusal must leave no range-name feature attached to the grid.
    EXPECT_EQ(grid.m_pRangeNameImp, nullptr);
}

TEST_F(FormulaGridTest, StoredValuesGoThroughTheSheet)
{
    CFormulaGridHost& grid = Grid();
    CGXFormulaSheet* sheet = grid.GetFormulaSheet();
    ASSERT_TRUE(sheet->SetValueText(1, 1, "4"));
    // Row 1, column 2 is B1. Its value is read below with no explicit recalculation in between, so
    // storing the text has to bring it to 8.
    ASSERT_TRUE(sheet->SetValueText(1, 2, "=A1*2"));
    CString value;
    sheet->GetValueTextRowCol(1, 2, value);
    EXPECT_EQ(std::string(value.GetString()), "8");
    // The grid's pool lends the temporary style of a number format.
    ASSERT_TRUE(sheet->SetNumberFormat(1, 1, 2, 2));
    EXPECT_EQ(sheet->GetNumberFormat(1, 1), 2u);
}

TEST_F(FormulaGridTest, AViolatedConstraintPaintsWithTheConstraintStyle)
{
    CGXFormulaSheet* sheet = Grid().GetFormulaSheet();
    ASSERT_TRUE(sheet->SetConstraintCheck(1));
    // Switching the check on must also provide a style for violations, seen here as a nonzero id.
    EXPECT_NE(sheet->m_nConstraintStyleId, 0);
    ASSERT_TRUE(sheet->SetValueText(1, 1, "5"));
    // The part after the semicolon is the constraint. With 5 in A1, A1>10 fails and B1 is
    // violated, while A1>1 holds for B2.
    ASSERT_TRUE(sheet->SetValueText(1, 2, "=A1;A1>10"));
    ASSERT_TRUE(sheet->SetValueText(2, 2, "=A1;A1>1"));
    // Queues A1 so that the forced recalculation reaches the two cells that depend on it.
    sheet->AddRecalcRange(CGXRange(1, 1));
    sheet->Recalc(TRUE);
    struct Case { const char* name; ROWCOL row; bool painted; };
    for (const Case& c : {Case{"Violated", 1, true}, Case{"Kept", 2, false}}) {
        SCOPED_TRACE(c.name);
        // The engine shares the grid's row numbers but counts columns from zero, so grid column 2
        // is engine column 1.
        GX_ENGINE_CELL* cell = FindEngineCell(sheet->GetEngineSheet(), static_cast<int>(c.row), 1);
        ASSERT_NE(cell, nullptr);
        // Cleared by hand, so that the flag's state after GetCellStyle comes from that call alone:
        // the violated cell gets it set again, the other stays clear.
        cell->dwFlags &= ~GX_CELL_UPDATE;
        CGXStyle style;
        ASSERT_TRUE(sheet->GetCellStyle(c.row, 2, style, 0, 0));
        EXPECT_EQ(style.GetIncludeInterior() != FALSE, c.painted);
        if (c.painted) {
            EXPECT_EQ(style.GetInterior().GetColor(), RGB(255, 0, 0));
        }
        EXPECT_EQ((cell->dwFlags & GX_CELL_UPDATE) != 0, c.painted);
    }
    CGXStylesMap* map = Grid().GetParam()->GetStylesMap();
    // Looks the style up by resource number and then goes back from the id, which must return the
    // same number and the style's name.
    const WORD id = map->GetBaseStyleIdByResource(52780);
    CGXStyle* base = nullptr;
    EXPECT_TRUE(map->FindBaseStyle(id, base));
    UINT resource = 0;
    EXPECT_STREQ(map->GetBaseStyleName(id, resource), "Constraint violation");
    EXPECT_EQ(resource, 52780u);
}

TEST_F(FormulaGridTest, RangeNameFeatureRecordsUndoCommands)
{
    CFormulaGridHost& grid = Grid();
    CRecordingFactory factory;
    // The grid only borrows the factory, which lives on this test's stack; the fixture's
    // destructor clears the pointer later.
    grid.m_pUndoImp = &factory;
    ASSERT_TRUE(grid.SetRangeName("x", CGXRange(3, 2), nullptr, 1, 0));
    // The name now exists at 3,2, and the command must carry that old range for undo, although the
    // name moves to 4,2.
    ASSERT_TRUE(grid.SetRangeName("x", CGXRange(4, 2), nullptr, 1, 0));
    CGXRange range;
    ASSERT_TRUE(grid.GetRangeName("x", range));
    EXPECT_EQ(range.top, 4u);
    // The recorded range is 4,2,4,2, the last place of the name, together with an undo record.
    ASSERT_TRUE(grid.DeleteRangeName("x", nullptr, 0));
    EXPECT_FALSE(grid.GetRangeName("x", range));
    EXPECT_FALSE(grid.DeleteRangeName("x", nullptr, 0)) << "no such name";
    // Executing an undo (context 1) records nothing.
    ASSERT_TRUE(grid.SetRangeName("y", CGXRange(1, 1), nullptr, 1, 1));
    ASSERT_TRUE(grid.DeleteRangeName("y", nullptr, 1));
    const std::vector<std::string> expected = {
        "Set x new 0,0,0,0 ctx 0",
        "Set x existed 3,2,3,2 ctx 0",
        "Delete x 4,2,4,2 record ctx 0",
    };
    EXPECT_EQ(factory.m_asked, expected);
    // Two settings and one deletion. The deletion of the missing name adds no command, and neither
    // do the two calls with context 1.
    EXPECT_EQ(factory.m_added.size(), 3u);
    // Counts the three recorded changes plus the two made with context 1: these skip the undo
    // record but still modify the grid. The failed deletion does not count.
    EXPECT_EQ(grid.m_modified, 5);
}

TEST_F(FormulaGridTest, RangeNameFeatureRefusesAReadOnlyGrid)
{
    CFormulaGridHost& grid = Grid();
    // Defined while the grid is still writable, so the refused deletion below is due to the
    // read-only flag and not to a missing name.
    ASSERT_TRUE(grid.SetRangeName("x", CGXRange(3, 2), nullptr, 1, 0));
    grid.GetParam()->m_bReadOnly = TRUE;
    EXPECT_FALSE(grid.SetRangeName("z", CGXRange(3, 2), nullptr, 1, 0));
    EXPECT_FALSE(grid.DeleteRangeName("x", nullptr, 0));
    grid.GetParam()->m_bReadOnly = FALSE;
    CGXRange range;
    // A refusal must also have no effect: the new name was not created, and the old one is still
    // there.
    EXPECT_FALSE(grid.GetRangeName("z", range));
    EXPECT_TRUE(grid.GetRangeName("x", range));
}

TEST_F(FormulaGridTest, CopyingAParameterObjectCopiesTheSheet)
{
    // Put in place before the assignment, so that the copy below runs with it.
    GXInstallGridParamCopyOperatorImp();
    CGXGridParam source;
    auto* sheet = new CGXFormulaSheet;
    // TRUE passes ownership, so the source deletes the sheet and the test must not.
    source.SetData(sheet, TRUE);
    ASSERT_TRUE(sheet->SetValueText(1, 1, "3"));
    ASSERT_TRUE(sheet->SetValueText(2, 1, "=A1+1"));
    CGXGridParam target;
    target = source;
    ASSERT_NE(target.GetData(), nullptr);
    ASSERT_TRUE(target.GetData()->IsKindOf(RUNTIME_CLASS(CGXFormulaSheet)));
    auto* copy = static_cast<CGXFormulaSheet*>(target.GetData());
    // The target needs a sheet of its own. Sharing one pointer would satisfy the text checks below
    // too, but leave two owners for one object.
    EXPECT_NE(copy, sheet);
    CString text;
    copy->GetFormulaTextRowCol(2, 1, text);
    EXPECT_EQ(std::string(text.GetString()), "=A1+1");
    // Reading 4, from 3+1, shows that the copy works with its own A1 and not just with the formula
    // text.
    copy->GetValueTextRowCol(2, 1, text);
    EXPECT_EQ(std::string(text.GetString()), "4");
}

TEST_F(FormulaGridTest, ParameterCopyCarriesTheFormulaSwitches)
{
    GXInstallGridParamCopyOperatorImp();
    CGXGridParam source;
    // All switches start off, so finding them on in the target proves that they came from
    // InitParam by way of the copy.
    EXPECT_FALSE(source.m_bDirectCopyPaste);
    EXPECT_FALSE(source.m_bDirectCutPaste);
    EXPECT_FALSE(source.m_bDirectDragDrop);
    EXPECT_EQ(source.m_wDisplayOptions, 0);
    // The temporary sheet serves only to set the switches and is destroyed at the end of this
    // statement.
    CGXFormulaSheet().InitParam(&source);
    CGXGridParam target;
    target = source;
    EXPECT_TRUE(target.m_bDirectCopyPaste);
    EXPECT_TRUE(target.m_bDirectCutPaste);
    EXPECT_TRUE(target.m_bDirectDragDrop);
    EXPECT_EQ(target.m_wDisplayOptions, kGXDisplayStoredInEdit);
}

// A print device that counts its deletions.
class CCountedPrintDevice : public CGXPrintDevice
{
public:
    ~CCountedPrintDevice() override { ++s_deleted; }
    // Static, so the count can still be read once a device is gone; the test sets it to zero
    // before use.
    static inline int s_deleted = 0;
};

// Every formula sheet holds one engine sheet for its life.
int LiveEngineSheets()
{
    int live = 0;
    // The list can contain null slots, so its size alone would not give the number of live sheets.
    for (INT_PTR i = 0; i < GetEngineState()->m_sheets.GetSize(); ++i)
        live += GetEngineState()->m_sheets[i] != nullptr ? 1 : 0;
    return live;
}

TEST_F(FormulaGridTest, ParameterCopyOwnsAndDeletesExactlyWhatItMade)
{
    GXInstallGridParamCopyOperatorImp();
    CCountedPrintDevice::s_deleted = 0;
    // A baseline, since the fixture may hold engine sheets of its own; later counts are compared
    // relative to it.
    const int before = LiveEngineSheets();
    auto* sourceData = new CGXFormulaSheet;            // not owned by the source
    auto* targetData = new CGXFormulaSheet;            // owned by the target
    auto* targetDevice = new CCountedPrintDevice;      // not owned by the target
    {
        // The inner block ends the life of both parameter objects, target first, while the
        // pointers declared outside stay usable for the checks after it.
        CGXGridParam source;
        source.SetData(sourceData, FALSE);
        source.SetProperties(new CGXProperties, TRUE);
        CGXGridParam target;
        target.SetData(targetData, TRUE);
        target.SetPrintDevice(targetDevice, FALSE);
        // Two sheets were added before this line. The assignment deletes the target's owned sheet
        // and makes one copy, so the total stays at before + 2.
        target = source;

        // The target's own sheet went; a sheet was made for the source's sheet.
        EXPECT_EQ(LiveEngineSheets(), before + 2);
        EXPECT_NE(target.GetData(), sourceData);
        EXPECT_TRUE(target.GetData()->IsKindOf(RUNTIME_CLASS(CGXFormulaSheet)));
        // The source did not own its sheet, but the target owns the copy: ownership follows who
        // made the object, not the source's flag.
        EXPECT_TRUE(target.m_bOwnData);
        EXPECT_TRUE(target.m_bOwnProperties);
        // Neither parameter object was given a styles map, so there is none to own.
        EXPECT_FALSE(target.m_bOwnStylesMap);
        // The source has no device: the target keeps its unowned one, still unowned.
        EXPECT_EQ(target.GetPrintDevice(), targetDevice);
        EXPECT_FALSE(target.m_bOwnPD);
    }
    // The copy's sheet went with the target; the source's unowned sheet and the device stay.
    EXPECT_EQ(LiveEngineSheets(), before + 1);
    EXPECT_EQ(CCountedPrintDevice::s_deleted, 0);
    // Both objects were handed over as unowned, so the test deletes them itself, which brings the
    // count back to the baseline.
    delete sourceData;
    delete targetDevice;
    EXPECT_EQ(LiveEngineSheets(), before);
}

TEST_F(FormulaGridTest, TerminationReleasesTheEngineAndANewStartWorks)
{
    // Releases the fixture's own sheet early, so that it does not outlive the engine along with
    // the survivor.
    m_sheet.reset();
    {
        CFormulaGridHost& grid = Grid();
        ASSERT_TRUE(grid.GetFormulaSheet()->SetValueText(1, 1, "=1+1"));
    }
    m_grid.reset();
    // The engine state does not go away with the last grid; it takes TerminateGridLibrary to
    // release it.
    ASSERT_NE(PeekEngineState(), nullptr);
    // Made before termination on purpose, so that a sheet object is left whose engine sheet has
    // been freed beneath it.
    auto survivor = std::make_unique<CGXFormulaSheet>();
    TerminateGridLibrary();
    EXPECT_EQ(PeekEngineState(), nullptr);
    EXPECT_EQ(GetEngineAllocationCount(), 0u);
    survivor.reset();               // its handle is unknown now: it frees nothing
    EXPECT_EQ(GetEngineAllocationCount(), 0u);

    InitGridLibrary();
    CGXFormulaSheet fresh;
    // A new sheet computes right after the restart, so the shutdown left nothing behind that
    // blocks a second start.
    ASSERT_TRUE(fresh.SetValueText(1, 1, "=2*3"));
    CString value;
    fresh.GetValueTextRowCol(1, 1, value);
    EXPECT_EQ(std::string(value.GetString()), "6");
}

} // namespace
} // namespace formula_test
