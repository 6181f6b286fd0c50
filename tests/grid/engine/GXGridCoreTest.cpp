/*
 * Runs the grid core inside a hidden host window and checks what it makes at its initial update,
 * what it owns and frees, and what its drawing, printing and message calls hand on. Each test
 * opens a library scope before it builds a grid, so C++ destroys the grid first and the library
 * state after it. Small subclasses stand in for documents, features, controls, plug-ins and
 * listeners and record what the core does to them. Deletions are recorded in static counters or in
 * a log outside the object, because the object is gone when the test looks.
 */
#include "grid/engine/GXGridCore.h"

#include "grid/engine/GXAbstractGridOldDrawingImp.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXControl.h"
#include "grid/engine/GXControlFactory.h"
#include "grid/engine/GXData.h"
#include "grid/engine/GXFont.h"
#include "grid/engine/GXFontFaceTable.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXPluginComponent.h"
#include "grid/engine/GXProperties.h"
#include "grid/engine/GXStylesMap.h"
#include "grid/engine/GXTabNameListener.h"
#include "tests/grid/engine/GridLibraryScope.h"
#include "tests/support/GridTestHost.h"

#include "platform/core/Exception.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/Document.h"
#include "platform/ui/window/InstanceHandle.h"
#include "platform/ui/gdi/WinGdi.h"
#include "platform/ui/gdi/WinPrint.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

using grid_test::CGridLibraryScope;

namespace {

// A document that counts the modified marks it receives.
class CCountingDocument : public CDocument
{
public:
    // Counts every call, whatever flag it carries, and then passes the flag on so that IsModified
    // still gives the real state.
    void SetModifiedFlag(BOOL bModified) override
    {
        ++m_nMarks;
        CDocument::SetModifiedFlag(bModified);
    }
    int m_nMarks = 0;
};

// A feature object of the grid that counts its deletions.
struct CCountedGridFeature : CGXAbstractGridOldDrawingImp
{
    // The counter outlives the object and lasts for the whole test run, so a test sets it to 0
    // before it relies on an exact number.
    ~CCountedGridFeature() override { ++s_deleted; }
    BOOL DrawCells(CGXGridCore*, CDC*, CGXGridCore::DrawStruct&) override { return FALSE; }
    static inline int s_deleted = 0;
};

// A control that counts its deletions and remembers what reached it.
class CCountedControl : public CGXControl
{
public:
    using CGXControl::CGXControl;
    ~CCountedControl() override { ++s_deleted; }
    static inline int s_deleted = 0;
};

} // namespace

TEST(GXGridCore, InitialUpdateMakesWhatTheGridLacks)
{
    CGridLibraryScope library;
    CGridTestHost grid;
    ASSERT_TRUE(grid.Initialize());
    ASSERT_NE(grid.GetParam(), nullptr);
    ASSERT_NE(grid.GetParamProperties(), nullptr);
    ASSERT_NE(grid.GetParamData(), nullptr);
    CGXStylesMap* map = grid.GetParamStylesMap();
    ASSERT_NE(map, nullptr);
    // Each style is looked up by its resource id and must come back under a name built from the
    // same number, such as "UA52768".
    for (UINT id : {52768u, 52770u, 52769u}) {
        SCOPED_TRACE(id);
        const WORD styleId = map->GetBaseStyleIdByResource(id);
        UINT resource = 0;
        const std::string expected = "UA" + std::to_string(id);
        EXPECT_STREQ(map->GetBaseStyleName(styleId, resource), expected.c_str());
    }
    ASSERT_NE(grid.GetDefaultControl(), nullptr);
    // Control id 0 has no control of its own here: asking for it gives the default control.
    EXPECT_EQ(grid.GetRegisteredControl(0), grid.GetDefaultControl());
    // The default user property is there, and the grid is registered for its objects.
    EXPECT_EQ(grid.GetParamProperties()->GetUserProperty(51005).GetControl(),
              kGXControlComboBoxWndList);
    // The parameter object and the data object both lead back to the grid, so the initial update
    // has to register the grid under each of them.
    EXPECT_EQ(GXGetAppData()->GetFirstGridForObject(grid.GetParam()), &grid);
    EXPECT_EQ(GXGetAppData()->GetFirstGridForObject(grid.GetParamData()), &grid);

    // A second initial update makes nothing new.
    CGXGridParam* param = grid.GetParam();
    CGXData* data = grid.GetParamData();
    // Comparing addresses proves that the same objects are kept; a rebuilt parameter or data
    // object with equal contents would have lost what the grid had stored.
    grid.OnGridInitialUpdate();
    EXPECT_EQ(grid.GetParam(), param);
    EXPECT_EQ(grid.GetParamData(), data);
}

TEST(GXGridCore, InitialUpdateWithoutStartUpThrows)
{
    CGridLibraryScope library;
    // Takes away the window class that library start-up registers. It has to happen before a
    // window of that class exists, because Windows refuses to unregister a class that is in use.
    ASSERT_TRUE(UnregisterClass("GXWND", AfxGetInstanceHandle()));
    CGridTestHost grid;
    ASSERT_TRUE(grid.CreateHidden());
    bool thrown = false;
    try {
        grid.OnGridInitialUpdate();
    } catch (CNotSupportedException* e) {
        thrown = true;
        // The exception arrives as a pointer, so the handler that catches it must release it with
        // Delete; EXPECT_THROW would drop the pointer and leak it.
        e->Delete();
    }
    EXPECT_TRUE(thrown);
    InitGridLibrary();    // registers the class again
}

TEST(GXGridCore, AFactorylessGridStoresAndReadsValues)
{
    // With a null factory the optional undo and cut-paste pointers stay null, yet a default
    // control must still exist and storing and reading must work.
    CGridLibraryScope library(nullptr);
    CGridTestHost grid;
    ASSERT_TRUE(grid.Initialize());
    EXPECT_EQ(grid.m_pUndoImp, nullptr);
    EXPECT_EQ(grid.m_pCutPasteImp, nullptr);
    ASSERT_NE(grid.GetDefaultControl(), nullptr);
    ASSERT_TRUE(grid.SetValueRange(CGXRange(2, 3), "stored"));
    EXPECT_STREQ(grid.GetCellValue(2, 3), "stored");
    // Nothing sets the size beforehand: storing into cell (2, 3) is what grows the grid to 2 rows
    // and 3 columns.
    EXPECT_EQ(grid.GetRowCount(), 2u);
    EXPECT_EQ(grid.GetColCount(), 3u);
}

TEST(GXGridCore, ReplacingTheDefaultControlLeavesAWorkingOne)
{
    CGridLibraryScope library(nullptr);
    CCountedControl::s_deleted = 0;
    CGridTestHost grid;
    ASSERT_TRUE(grid.Initialize());
    // The default control is the one registered under the id that the standard style names, so
    // registering another under this id replaces it, for id 0 as well.
    const WORD standardId = grid.GetStandardStyle()->GetControl();
    auto* replacement = new CCountedControl(&grid);
    grid.RegisterControl(standardId, replacement);
    EXPECT_EQ(grid.GetDefaultControl(), replacement);
    EXPECT_EQ(grid.GetRegisteredControl(0), replacement);
    ASSERT_TRUE(grid.SetValueRange(CGXRange(1, 1), "still works"));
    EXPECT_STREQ(grid.GetCellValue(1, 1), "still works");
    auto* second = new CCountedControl(&grid);
    grid.RegisterControl(standardId, second);
    // Registering the second control deletes the first, which makes 1. The second is still alive
    // at this point, and the control the grid began with is not of the counting class.
    EXPECT_EQ(CCountedControl::s_deleted, 1);
    EXPECT_EQ(grid.GetDefaultControl(), second);
}

TEST(GXGridCore, GridFeaturesAreFreedOnceWithTheGrid)
{
    CCountedGridFeature::s_deleted = 0;
    // The maker runs while a grid is constructed, as the pointer is already set below without a
    // call to Initialize, so it must be registered before the grid exists. Its null test keeps a
    // feature that is already in place, and AddToDeleteList hands the new one to the grid to free.
    GXRegisterGridFeatureMaker("OldDrawing", [](CGXGridCore* pGrid) {
        if (pGrid->m_pOldDrawingImp == nullptr) {
            auto* feature = new CCountedGridFeature;
            pGrid->m_pOldDrawingImp = feature;
            pGrid->AddToDeleteList(feature);
        }
    });
    CGridLibraryScope library;
    {
        CGridTestHost grid;
        EXPECT_NE(grid.m_pOldDrawingImp, nullptr);
    }
    EXPECT_EQ(CCountedGridFeature::s_deleted, 1);
}

TEST(GXGridCore, ModifiedFlagReachesTheDocumentOnlyWithHints)
{
    CGridLibraryScope library;
    // Declared before the grid, so the document is still there for as long as the grid holds its
    // plain pointer.
    CCountingDocument document;
    CGridTestHost grid;
    grid.m_pGridDoc = &document;
    grid.SetModifiedFlag(TRUE);
    EXPECT_EQ(document.m_nMarks, 0);
    // A fresh grid starts with hints off, which is why the mark above was not passed on.
    grid.EnableHints(TRUE);
    grid.SetModifiedFlag(TRUE);
    EXPECT_EQ(document.m_nMarks, 1);
    EXPECT_TRUE(document.IsModified());
}

TEST(GXGridCore, RedrawRangeCoversWhatTheRangeTypeNames)
{
    CGridLibraryScope library;
    CGridTestHost grid;
    ASSERT_TRUE(grid.Initialize());
    grid.GetParamData()->SetRowCount(20);
    grid.GetParamData()->SetColCount(8);
    struct Case
    {
        const char* name;
        CGXRange range;
        CGridTestHost::Redrawn expected;
    };
    // Whole rows and columns carry no bounds in the other direction, so the redraw supplies them
    // from header index 0 up to the last row or column. On this grid of 20 rows and 8 columns,
    // rows 3 to 6 become (3, 0) to (6, 8), and column 2 becomes (0, 2) to (20, 2).
    const Case cases[] = {
        {"cells", CGXRange(2, 3, 4, 5), {2, 3, 4, 5, 1}},
        {"rows", CGXRange().SetWholeRows(3, 6), {3, 0, 6, 8, 1}},
        {"cols", CGXRange().SetWholeCols(2, 2), {0, 2, 20, 2, 1}},
        {"table", CGXRange().SetWholeTable(), {0, 0, 20, 8, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid.m_redrawn.clear();
        grid.RedrawRange(c.range, kGXInvalidate);
        // The size is asserted first because the next line indexes entry 0; it also shows that one
        // range leads to one redraw call.
        ASSERT_EQ(grid.m_redrawn.size(), 1u);
        const auto& r = grid.m_redrawn[0];
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.bottom, c.expected.bottom);
        EXPECT_EQ(r.right, c.expected.right);
    }
}

TEST(GXGridCore, GridRectWhilePrintingIsTheRememberedClientRect)
{
    CGridLibraryScope library;
    CGridTestHost grid;
    ASSERT_TRUE(grid.Initialize());
    grid.SetPrintMode(TRUE);
    EXPECT_TRUE(grid.GetParamProperties()->GetPrinting());
    // This rectangle is kept but not answered while print mode is on: GetGridRect still gives the
    // 100 x 100 one. Once print mode ends, the 5 x 5 one comes through.
    grid.SetGridRect(TRUE, CRect(0, 0, 5, 5));
    CRect rect;
    grid.GetGridRect(&rect);
    EXPECT_EQ(rect, CRect(0, 0, 100, 100));
    grid.SetPrintMode(FALSE);
    grid.GetGridRect(&rect);
    EXPECT_EQ(rect, CRect(0, 0, 5, 5));
}

TEST(GXGridCore, StylePoolKeepsAtMost501FreeStyles)
{
    CGridLibraryScope library;
    CGridTestHost grid;
    std::vector<CGXStyle*> styles;
    // All 503 are taken before any is given back, so the addresses are distinct and freeing them
    // offers the pool two more than it keeps.
    for (int i = 0; i < 503; ++i)
        styles.push_back(grid.AllocStyle());
    for (CGXStyle* style : styles)
        grid.FreeStyle(style);
    // The first 501 went to the pool; taking 501 back never reuses a deleted one.
    std::vector<CGXStyle*> again;
    for (int i = 0; i < 501; ++i)
        again.push_back(grid.AllocStyle());
    int reused = 0;
    // Only addresses are compared, so no freed style is touched. The search stops before entries
    // 501 and 502, the two the full pool turned away: a new style could land on one of their
    // addresses and would wrongly count as reused.
    for (CGXStyle* style : again)
        reused += std::find(styles.begin(), styles.begin() + 501, style) != styles.begin() + 501;
    EXPECT_EQ(reused, 501);
    for (CGXStyle* style : again)
        grid.FreeStyle(style);
}

TEST(GXGridCore, HookDefaultsAllowOrDoNothing)
{
    CGridLibraryScope library;
    CGridTestHost grid;
    CGXRange range(1, 1);
    EXPECT_TRUE(grid.CallSelectionHook(&range, FALSE, FALSE));
    EXPECT_TRUE(grid.CanChangeSelection(1, 1, 0, CPoint()));
    EXPECT_TRUE(grid.CanStartFill(range));
    EXPECT_TRUE(grid.CanEndFill(range));
    EXPECT_TRUE(grid.OnStartResizeCol(1, CPoint()));
    EXPECT_TRUE(grid.CanChangeTopRow(2));
    EXPECT_EQ(grid.OnMouseMoveOver(1, 1, 0, CPoint()), 0u);
    EXPECT_FALSE(grid.OnGridCharHook("a", 1, 0));
    // One loop can call these five because they share one signature; a hook with other parameters
    // would break the deduced list type and needs its own line.
    for (auto edit : {&CGXGridCore::OnStartEditing, &CGXGridCore::OnCancelEditing,
                      &CGXGridCore::OnValidateCell, &CGXGridCore::OnCheckCellValue,
                      &CGXGridCore::OnDeleteCell})
        EXPECT_TRUE((grid.*edit)(1, 1));
    EXPECT_TRUE(grid.SaveCurrentCell(TRUE));
    ROWCOL row = 0;
    ROWCOL col = 0;
    EXPECT_FALSE(grid.GetCurrentCell(row, col));
    EXPECT_FALSE(grid.MakeCellVisible(1, 1));
}

TEST(GXGridCore, PrintModeMapsScreenPixelsToPrinterPixels)
{
    CGridLibraryScope library;
    CGXFontFaceTable* faces = CGXFontFaceTable::GetInstance();
    const int oldX = faces->m_nLogPixelsX;
    const int oldY = faces->m_nLogPixelsY;
    // The font face table is shared by the process, so its resolution is saved first and put back
    // at the end. Fixing it at 96 makes the result independent of the screen the test runs on.
    faces->m_nLogPixelsX = faces->m_nLogPixelsY = 96;
    HDC hdc = CreateDC(kPrinterDriverName, kPdfPrinterName, nullptr, nullptr);
    ASSERT_NE(hdc, nullptr);
    CDC dc;
    ASSERT_TRUE(dc.Attach(hdc));
    CGridTestHost grid;
    ASSERT_TRUE(grid.Initialize());
    grid.SetPrintMode(TRUE);
    grid.PrepareDC(&dc);
    // One screen inch in logical units must come out as one printer inch: with a 600 dpi printer,
    // (96, 96) would map to (600, 600).
    POINT inch{96, 96};
    dc.LPtoDP(&inch);
    EXPECT_EQ(inch.x, dc.GetDeviceCaps(LOGPIXELSX));
    EXPECT_EQ(inch.y, dc.GetDeviceCaps(LOGPIXELSY));
    // Guards the two checks above: on a 96 dpi printer they would pass even if PrepareDC set no
    // scaling.
    EXPECT_NE(dc.GetDeviceCaps(LOGPIXELSX), 96);
    grid.SetPrintMode(FALSE);
    dc.DeleteDC();
    faces->m_nLogPixelsX = oldX;
    faces->m_nLogPixelsY = oldY;
}

namespace {

// A plug-in that records the messages it sees and handles or stops them as told.
class CRecordingPlugin : public CGXPluginComponent
{
public:
    // The log is held by reference and written to even by the destructor, so it must outlive the
    // grid that owns the plug-in.
    CRecordingPlugin(std::vector<std::string>& log, const char* name, bool handle, bool stop)
        : m_log(log), m_name(name), m_handle(handle), m_stop(stop)
    {
    }
    ~CRecordingPlugin() override { m_log.push_back(std::string(m_name) + " deleted"); }
    BOOL OnWndMsg(UINT message, WPARAM, LPARAM, LRESULT*) override
    {
        m_log.push_back(std::string(m_name) + ' ' + std::to_string(message));
        // The two flags act separately. Handling ends the message and makes the grid answer TRUE;
        // stopping only keeps the later plug-ins from seeing it, and the answer stays FALSE.
        m_bExitMessage = m_handle;
        m_bSkipOtherPlugins = m_stop;
        return m_handle;
    }
    std::vector<std::string>& m_log;
    const char* m_name;
    bool m_handle, m_stop;
};

} // namespace

TEST(GXGridCore, PluginsSeeMessagesInOrderUntilOneHandlesOrStops)
{
    CGridLibraryScope library;
    std::vector<std::string> log;
    struct Case
    {
        bool firstHandles, firstStops;
        BOOL handled;
        std::vector<std::string> expected;
    };
    // 275 is the number of WM_TIMER, the message sent below.
    const Case cases[] = {
        {false, false, FALSE, {"first 275", "second 275"}},
        {true, false, TRUE, {"first 275"}},
        {false, true, FALSE, {"first 275"}},
    };
    for (const Case& c : cases) {
        log.clear();
        {
            CGridTestHost grid;
            grid.AddPlugin(new CRecordingPlugin(log, "first", c.firstHandles, c.firstStops));
            grid.AddPlugin(new CRecordingPlugin(log, "second", false, false));
            LRESULT result = 0;
            EXPECT_FALSE(grid.OnGridWndMsg(WM_TIMER, 0, 0, &result));    // not initialised
            ASSERT_TRUE(grid.Initialize());
            EXPECT_EQ(grid.OnGridWndMsg(WM_TIMER, 0, 0, &result), c.handled);
            // The log was last cleared before the grid was made, so this also proves that the call
            // made before Initialize reached no plug-in.
            EXPECT_EQ(log, c.expected);
            log.clear();
        }
        // The grid deletes its plug-ins; its window survives them until its own end.
        EXPECT_EQ(log, (std::vector<std::string>{"first deleted", "second deleted"}));
    }
}

namespace {

// A grid that records the cells a drawing pass inverts.
class CInvertRecordingGrid : public CGridTestHost
{
public:
    // Takes the place of the real inversion and never uses the device context, so the test can run
    // without one.
    void DrawInvertCell(CDC*, ROWCOL nRow, ROWCOL nCol, CRect rect) override
    {
        m_inverted.push_back({nRow, nCol, rect});
    }
    struct Inverted
    {
        ROWCOL row, col;
        CRect rect;
    };
    std::vector<Inverted> m_inverted;
};

} // namespace

TEST(GXGridCore, DrawPositionsAccumulateAndSelectedCellsAreInverted)
{
    CGridLibraryScope library;
    CInvertRecordingGrid grid;
    CGXGridCore::DrawStruct ds;
    ds.Allocate(2, 3);
    ds.ptOrigin = CPoint(10, 20);
    // The loops include the upper bound because the arrays also hold an entry at index 2 for rows
    // and 3 for columns.
    for (int i = 0; i <= 2; ++i) {
        ds.anRows[static_cast<size_t>(i)] = 5 + static_cast<ROWCOL>(i);
        ds.anHeights[static_cast<size_t>(i)] = 18;
    }
    const int widths[] = {40, 50, 60, 70};
    for (int j = 0; j <= 3; ++j) {
        ds.anCols[static_cast<size_t>(j)] = 2 + static_cast<ROWCOL>(j);
        ds.anWidths[static_cast<size_t>(j)] = widths[j];
    }
    // A cell is inverted only when both bits are set: (1, 2) has them, while (0, 0) has just
    // 0x0020 and must be left alone.
    ds.Flags(1, 2) = 0x0010 | 0x0020;
    ds.Flags(0, 0) = 0x0020;
    grid.CalcDrawPositions(ds);
    // Positions start at the origin and add up the sizes before them: 20 + 18 + 18 = 56 down, and
    // 10 + 40 + 50 + 60 = 160 across.
    EXPECT_EQ(ds.anYPos[2], 56);
    EXPECT_EQ(ds.anXPos[3], 160);
    ASSERT_EQ(grid.m_inverted.size(), 1u);
    EXPECT_EQ(grid.m_inverted[0].row, 6u);
    EXPECT_EQ(grid.m_inverted[0].col, 4u);
    // Index (1, 2) is row 5 + 1 and column 2 + 2. Its left edge is 10 + 40 + 50 = 100 and its
    // width 60; its top is 20 + 18 = 38 and its height 18.
    EXPECT_EQ(grid.m_inverted[0].rect, CRect(100, 38, 160, 56));
    grid.FreeDrawStruct(ds);
    EXPECT_TRUE(ds.awFlags.empty());
}

namespace {

// A tab window's name listener that records what the grids tell it.
class CRecordingTabNames : public CGXTabNameListener
{
public:
    void SetSheetName(CWnd* pGridWnd, LPCTSTR pszName, BOOL bNamed) override
    {
        s_told.push_back({pGridWnd, pszName, bNamed});
    }
    void GetSheetName(CString&, CWnd*, BOOL) override {}
    struct Told
    {
        CWnd* wnd;
        std::string name;
        BOOL named;
    };
    // Static, so the test can read the records without keeping a pointer to a listener that it has
    // handed over.
    static inline std::vector<Told> s_told;
};

} // namespace

// The initial update tells the tab window the sheet's name, and whether it has one.
TEST(GXGridCore, InitialUpdateNamesTheSheetToTheTabWindow)
{
    CGridLibraryScope library;
    GXGetAppData()->m_pTabNameListener = new CRecordingTabNames;    // the app data owns it
    for (const char* name : {"Sheet1", ""}) {
        SCOPED_TRACE(name);
        CRecordingTabNames::s_told.clear();
        CGridTestHost grid;
        // After this the grid has a parameter object that can be filled in, so the name is in
        // place before Initialize reports it.
        grid.SetParam(nullptr);
        grid.GetParam()->m_sSheetName = name;
        ASSERT_TRUE(grid.Initialize());
        ASSERT_EQ(CRecordingTabNames::s_told.size(), 1u);
        EXPECT_EQ(CRecordingTabNames::s_told[0].wnd, static_cast<CWnd*>(&grid));
        EXPECT_EQ(CRecordingTabNames::s_told[0].name, name);
        // An empty name is still reported, once, but marked as not named.
        EXPECT_EQ(CRecordingTabNames::s_told[0].named, *name != '\0');
    }
}
