/*
 * Tests a grid view from the outside: how it paints, scrolls, shares a print device and answers
 * edit and print commands. The GXGridView fixture owns a popup window, and each of its tests makes
 * a view inside it, sends the view messages or calls it directly, and reads the outcome from
 * counters, mocks or the scripted user interface. A view is only ready after OnInitialUpdate, so a
 * test that shares a parameter object calls SetParam before that. Mocks live on the stack of a
 * test while the view lives until the popup is destroyed, so pointers to them have to be cleared
 * first.
 */
#include "grid/engine/GXGridView.h"

#include "grid/engine/GXAbstractGridCutPasteImp.h"
#include "grid/engine/GXAbstractGridFindReplaceImp.h"
#include "grid/engine/GXAbstractPrintDeviceImp.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXPrintDevice.h"
#include "platform/ui/framework/CmdUI.h"
#include "platform/ui/framework/CreateContext.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/framework/SplitterWnd.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/ui/printing/PrintDialog.h"
#include "platform/ui/printing/PrintInfo.h"
#include "platform/ui/window/FrameworkIds.h"
#include "platform/ui/window/WinUserConstants.h"
#include "tests/grid/engine/GridLibraryScope.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/RecordingDC.h"
#include "tests/support/ScriptedUiServices.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using grid_test::CGridLibraryScope;
using testing::_;
using testing::NiceMock;
using testing::Return;

namespace {

using case_print::PrintTo;

// A grid view that counts its paints and its accepted printer settings.
class CCountingGridView : public CGXGridView
{
public:
    // Draws nothing, so the count shows how often a paint got as far as the grid's own drawing. A
    // paint that is refused earlier leaves it unchanged.
    void OnGridDraw(CDC*) override { ++m_draws; }
    void OnPrintDeviceChanged() override { ++m_deviceChanges; }
    int m_draws = 0;
    int m_deviceChanges = 0;
};

// A grid view that records the texts it reports as not found.
class CNotFoundGridView : public CGXGridView
{
public:
    // The text is copied into a std::string, so the record does not depend on the caller's buffer.
    // The pointer must not be null, because std::string cannot be built from one.
    void OnTextNotFound(LPCTSTR pszFind) override { m_notFound.push_back(pszFind); }
    std::vector<std::string> m_notFound;
};

// A find feature that never finds anything.
class CFindingNothing : public CGXAbstractGridFindReplaceImp
{
public:
    void ShowFindReplaceDialog(CGXGridCore*, BOOL) override {}
    void FindText(CGXGridCore*, LPCTSTR, BOOL, BOOL) override {}
    // Each search that has a result answers FALSE, here and below, so a repeat ends without a
    // match whichever of them the view goes through.
    BOOL FindInCell(CGXControl*, GX_FR_STATE&, ROWCOL, ROWCOL, BOOL, BOOL) override
    {
        return FALSE;
    }
    BOOL FindNextMatch(CGXGridCore*, ROWCOL&, ROWCOL, BOOL) override { return FALSE; }
    BOOL RepeatLastFind(CGXGridCore*, BOOL) override { return FALSE; }
    void ReplaceText(CGXGridCore*, LPCTSTR, BOOL, BOOL, LPCTSTR) override {}
    void ReplaceAll(CGXGridCore*, LPCTSTR, LPCTSTR, BOOL) override {}
    void OnFindReplace(CGXGridCore*, CFindReplaceDialog*) override {}
    BOOL ReplaceInCell(CGXControl*, GX_FR_STATE&, ROWCOL, ROWCOL) override { return FALSE; }
};

// A print device that counts its deletions.
class CCountedPrintDevice : public CGXPrintDevice
{
public:
    // Keeps a reference to the caller's counter, which has to outlive the device because the
    // destructor still writes to it.
    explicit CCountedPrintDevice(int& deleted) : m_deleted(deleted) {}
    ~CCountedPrintDevice() override { ++m_deleted; }

private:
    int& m_deleted;
};

// Stands in for the cut-and-paste feature, so a test can fix the answer of CanCopy and check
// whether Copy is called. No clipboard is involved.
class CFakeCutPaste : public CGXAbstractGridCutPasteImp
{
public:
    MOCK_METHOD(BOOL, CanCopy, (CGXGridCore*), (override));
    MOCK_METHOD(BOOL, Copy, (CGXGridCore*), (override));
    MOCK_METHOD(BOOL, CopyRange, (CGXGridCore*, const CGXRangeList&), (override));
    MOCK_METHOD(BOOL, CopyTextToClipboard, (CGXGridCore*, const CGXRangeList&), (override));
    MOCK_METHOD(BOOL, CopyStylesToClipboard, (CGXGridCore*, const CGXRangeList&, BOOL),
                (override));
    MOCK_METHOD(BOOL, CanCut, (CGXGridCore*), (override));
    MOCK_METHOD(BOOL, Cut, (CGXGridCore*), (override));
    MOCK_METHOD(BOOL, CutRange, (CGXGridCore*, const CGXRangeList&, BOOL), (override));
    MOCK_METHOD(BOOL, CanPaste, (CGXGridCore*), (override));
    MOCK_METHOD(BOOL, CanPasteFormat, (CGXGridCore*), (override));
    MOCK_METHOD(BOOL, Paste, (CGXGridCore*), (override));
    MOCK_METHOD(BOOL, PasteCellsDirect, (CGXGridCore*, const CGXRange&), (override));
    MOCK_METHOD(BOOL, PasteClipboardData, (CGXGridCore*, const CGXRange&), (override));
    MOCK_METHOD(BOOL, ConfirmPaste, (CGXGridCore*), (override));
};

// Stands in for the print-device feature. A call without an action returns gmock's default, 0 or
// FALSE, so a test that needs an accepted dialog has to script the answer.
class CFakePrintDevices : public CGXAbstractPrintDeviceImp
{
public:
    MOCK_METHOD(void, UseAsAppPrinter, (CGXPrintDevice*), (override));
    MOCK_METHOD(int, DoPrintDialog, (CGXPrintDevice*, CPrintDialog*), (override));
    MOCK_METHOD(BOOL, DoPreparePrinting, (CView*, CGXPrintDevice*, CPrintInfo*), (override));
    MOCK_METHOD(void, SetDevice, (CGXPrintDevice*, HGLOBAL, HGLOBAL), (override));
    MOCK_METHOD(void, SetDeviceBlocks, (CGXPrintDevice*, const BYTE*, DWORD, const BYTE*, DWORD),
                (override));
    MOCK_METHOD(void, Free, (CGXPrintDevice*), (override));
    MOCK_METHOD(void, GetDeviceBlocks,
                (CGXPrintDevice*, HGLOBAL, HGLOBAL, BYTE*&, DWORD&, BYTE*&, DWORD&), (override));
    MOCK_METHOD(void, SetDefaultPrinter, (CGXPrintDevice*), (override));
    MOCK_METHOD(HDC, GetPrinterDC, (CGXPrintDevice*), (override));
    MOCK_METHOD(void, ResetPrinterDC, (CGXPrintDevice*), (override));
    MOCK_METHOD(void, CopyToHandles, (CGXPrintDevice*, HGLOBAL&, HGLOBAL&), (override));
    MOCK_METHOD(BOOL, IsSameAs, (CGXPrintDevice*, HGLOBAL, HGLOBAL), (override));
    MOCK_METHOD(BOOL, IsSameAsBlocks, (CGXPrintDevice*, const BYTE*, DWORD, const BYTE*, DWORD),
                (override));
};

// Grid views as children of a hidden 400 x 300 popup, the way a frame holds its view. A view
// deletes itself when its window goes, so the popup's destruction frees them.
class GXGridView : public testing::Test
{
protected:
    // The popup is visible because a child view gets paint messages only while its parent is
    // shown. If the creation fails, the fatal assertion keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "frame", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300,
                                      nullptr, nullptr));
    }
    void TearDown() override
    {
        // This runs after the test body, when a mock the body put here is already destroyed. The
        // pointer is cleared before the windows go, so that nothing run by their destruction can
        // call through it.
        GXGetAppData()->m_pPrintDeviceImp = nullptr;
        // A test may have destroyed the popup itself, as the splitter test does, and then there is
        // no window left to destroy.
        if (m_parent.GetSafeHwnd() != nullptr)
            m_parent.DestroyWindow();
        // Handles what the destruction left in the queue while the library and application members
        // still exist, so no message is carried into the next test.
        AfxPumpPendingMessages();
    }

    // Two views under the same popup need different ids, hence the parameter.
    CCountingGridView* NewView(UINT id = AFX_IDW_PANE_FIRST)
    {
        // Not held by a smart pointer: once the window exists, the view deletes itself with it,
        // and a second owner would delete it twice.
        auto* view = new CCountingGridView;
        if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300),
                          &m_parent, id, nullptr)) {
            // Records a failure without ending the test, so callers have to check the returned
            // pointer for null before they use it.
            ADD_FAILURE() << "the view window was not made";
            return nullptr;
        }
        return view;
    }
    // There is no frame here to send the initial update, so it is called by hand. Returns null if
    // the view could not be made.
    CCountingGridView* NewInitializedView()
    {
        CCountingGridView* view = NewView();
        if (view != nullptr)
            view->OnInitialUpdate();
        return view;
    }

    // Members are destroyed in reverse order, so the library scope, declared first, outlasts the
    // application, the scripted services and the popup. Keep it first.
    CGridLibraryScope m_library;
    CWinApp m_app{"GridViewTest"};
    CScriptedUiServices m_ui;
    CWnd m_parent;
};

// Pins down that a paint that comes too early shows one message, never reaches OnGridDraw, and
// does not stop the view from painting normally later.
TEST_F(GXGridView, PaintBeforeInitialUpdateIsReportedOnceAndNotRetried)
{
    CCountingGridView* view = NewView();
    ASSERT_NE(view, nullptr);
    AfxPumpPendingMessages();
    // The second pump is the real check: if the failed paint had left the window invalid, another
    // paint message would arrive here and a second text would be shown.
    AfxPumpPendingMessages();
    ASSERT_EQ(m_ui.ShownTexts().size(), 1u);
    EXPECT_EQ(std::string(m_ui.ShownTexts()[0]), "An unsupported operation was attempted.");
    // No update region is left, which is why the system does not ask for the paint again.
    EXPECT_FALSE(view->GetUpdateRect(nullptr, FALSE));
    EXPECT_EQ(view->m_draws, 0);

    // Once initialised the view paints through the core.
    view->OnInitialUpdate();
    view->Invalidate(FALSE);
    view->UpdateWindow();
    EXPECT_EQ(view->m_draws, 1);
    EXPECT_EQ(m_ui.ShownTexts().size(), 1u);
}

// A view made in a frame that is not shown yet is not painted while the initial update sets
// up its scroll bars: showing the frame paints it, once.
TEST_F(GXGridView, ViewInAHiddenFrameIsPaintedWhenTheFrameIsShown)
{
    // Hidden before the view is made. The view has WS_VISIBLE itself, but it counts as invisible
    // as long as its parent is hidden.
    m_parent.ShowWindow(SW_HIDE);
    CCountingGridView* view = NewInitializedView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->m_draws, 0) << "painted while its frame was hidden";

    m_parent.ShowWindow(SW_SHOW);
    // Paints at once instead of waiting for the message queue, so the count can be read on the
    // next line.
    m_parent.UpdateWindow();
    EXPECT_EQ(view->m_draws, 1);
}

TEST_F(GXGridView, EraseBackgroundErasesNothing)
{
    CCountingGridView* view = NewInitializedView();
    ASSERT_NE(view, nullptr);
    // Passed as the message's device context, it logs drawing calls, so an empty log proves that
    // nothing was erased.
    CRecordingDC dc(40, 40);
    // Handled (nonzero) without drawing: the default would answer 0 for a class without a
    // background brush and leave erasing to the paint.
    EXPECT_EQ(view->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.m_hDC)), 1);
    EXPECT_TRUE(dc.Log().empty());
}

TEST_F(GXGridView, CoreShowsTheViewWindowsScrollBar)
{
    CCountingGridView* view = NewInitializedView();
    ASSERT_NE(view, nullptr);
    // Checks the starting point, so that the style bit seen later can only come from the call
    // below.
    ASSERT_EQ(view->GetStyle() & WS_VSCROLL, 0u);
    // The bar narrows the window; the size change must not recalculate the bar away again.
    view->SetScrollBarsLock(TRUE);
    // Calls through the core type, the way code does that knows only the core, while the checks
    // read the style of the view's real window.
    CGXGridCore* core = view;
    core->ShowScrollBar(SB_VERT, TRUE);
    EXPECT_NE(view->GetStyle() & WS_VSCROLL, 0u);
    core->ShowScrollBar(SB_VERT, FALSE);
    EXPECT_EQ(view->GetStyle() & WS_VSCROLL, 0u);
}

TEST_F(GXGridView, ViewsOfOneParameterObjectShareOnePrintDevice)
{
    CCountingGridView* first = NewInitializedView();
    CCountingGridView* second = NewView(AFX_IDW_PANE_FIRST + 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The parameter object has to be shared before the second view's initial update, so that this
    // update already works with the first view's settings.
    second->SetParam(first->GetParam(), FALSE);
    second->OnInitialUpdate();
    ASSERT_NE(first->GetPrintDevice(), nullptr);
    EXPECT_EQ(second->GetPrintDevice(), first->GetPrintDevice());
    // The device is also the one the parameter object returns, which is how both views arrive at
    // the same pointer.
    EXPECT_EQ(first->GetParam()->GetPrintDevice(), first->GetPrintDevice());
}

// Two panes side by side, both grid views of one parameter object with 2 frozen columns: the
// first scrolled to row 40, column 5 before the second pane is made.
struct CPaneCase
{
    const char* name;
    bool dynamicSplit;
    ROWCOL frozenColsRight;    // what the right pane shows
};

const CPaneCase kPaneCases[] = {
    // A pane split off on demand shows the same table beside the first: its columns scroll.
    {"DynamicSplitter", true, 0},
    // A static splitter's pane is a table of its own and keeps its frozen columns.
    {"StaticSplitter", false, 2},
};

class GXGridViewPanes : public GXGridView, public testing::WithParamInterface<CPaneCase>
{
};

// Both cases run the same steps and differ only in the splitter's style bit. The right pane has to
// take over row 40 and column 5 in either case, but keeps the 2 frozen columns only in the static
// one.
TEST_P(GXGridViewPanes, RightPaneStartsWhereTheFirstStands)
{
    const CPaneCase& c = GetParam();
    CSplitterWnd splitter;
    ASSERT_TRUE(splitter.CreateStatic(&m_parent, 1, 2));
    // The panes are created by hand in both cases. Adding the style bit is enough to make the
    // splitter count as dynamic, and it has to be set before the views are made and initialised.
    if (c.dynamicSplit)
        splitter.ModifyStyle(0, SPLS_DYNAMIC_SPLIT);
    CCreateContext context;
    // The splitter creates the view from its runtime class, so the object has to be fetched back
    // from the pane and cast.
    ASSERT_TRUE(splitter.CreateView(0, 0, RUNTIME_CLASS(CGXGridView), CSize(200, 300), &context));
    auto* first = dynamic_cast<CGXGridView*>(splitter.GetPane(0, 0));
    ASSERT_NE(first, nullptr);
    first->OnInitialUpdate();
    ASSERT_TRUE(first->SetRowCount(100));
    ASSERT_TRUE(first->SetColCount(20));
    ASSERT_TRUE(first->SetFrozenCols(2));
    first->SetTopRow(40, kGXUpdateNone);
    first->SetLeftCol(5, kGXUpdateNone);

    ASSERT_TRUE(splitter.CreateView(0, 1, RUNTIME_CLASS(CGXGridView), CSize(200, 300), &context));
    auto* right = dynamic_cast<CGXGridView*>(splitter.GetPane(0, 1));
    ASSERT_NE(right, nullptr);
    // The order matters: the first pane is already scrolled and frozen, then its parameters are
    // shared, and only then does the initial update set the right pane's position.
    right->SetParam(first->GetParam(), FALSE);
    right->OnInitialUpdate();

    EXPECT_EQ(right->GetTopRow(), 40u);
    EXPECT_EQ(right->GetLeftCol(), 5u);
    EXPECT_EQ(right->GetFrozenCols(), c.frozenColsRight);
    // The panes share one parameter object, yet the 0 frozen columns of the dynamic right pane
    // must not change the first pane's 2.
    EXPECT_EQ(first->GetFrozenCols(), 2u);
    // The splitter is a local object, so its window has to go before the function returns and not
    // as late as TearDown.
    m_parent.DestroyWindow();
}

INSTANTIATE_TEST_SUITE_P(Splitters, GXGridViewPanes, testing::ValuesIn(kPaneCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Edit > Copy is offered exactly when the cut-and-paste feature can copy, and runs it.
class GXGridViewCopy : public GXGridView, public testing::WithParamInterface<BOOL>
{
};

TEST_P(GXGridViewCopy, IsEnabledExactlyWhenTheFeatureCanCopy)
{
    const BOOL canCopy = GetParam();
    CCountingGridView* view = NewInitializedView();
    ASSERT_NE(view, nullptr);
    // NiceMock keeps gmock quiet about calls without an expectation, because the view may ask
    // CanCopy any number of times.
    NiceMock<CFakeCutPaste> cutPaste;
    ON_CALL(cutPaste, CanCopy(_)).WillByDefault(Return(canCopy));
    // With canCopy FALSE this is Times(0), so one call to Copy fails the test.
    EXPECT_CALL(cutPaste, Copy(view)).Times(canCopy ? 1 : 0);
    view->m_pCutPasteImp = &cutPaste;

    CTestCmdUI ui;
    ui.m_nID = ID_EDIT_COPY;
    EXPECT_TRUE(ui.DoUpdate(view, FALSE));
    EXPECT_EQ(ui.m_bEnabled, canCopy);
    // Sent in the disabled case too: the command must not reach Copy even when it arrives without
    // going through the menu.
    view->SendMessage(WM_COMMAND, ID_EDIT_COPY, 0);
    // The mock ends with this function but the view lives on until TearDown, so the view must not
    // keep the pointer.
    view->m_pCutPasteImp = nullptr;
}

// Edit Repeat reports the text last searched for when the search finds nothing again.
TEST_F(GXGridView, RepeatThatFindsNothingReportsTheLastFindText)
{
    // Built here because NewView makes only the counting kind. Like that one, it is deleted with
    // its window.
    auto* view = new CNotFoundGridView;
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300),
                             &m_parent, AFX_IDW_PANE_FIRST, nullptr));
    view->OnInitialUpdate();
    CFindingNothing feature;
    view->m_pFindReplaceImp = &feature;
    // This is a reference to state that outlives the test, so the old search text is saved and put
    // back for the tests that follow.
    GX_FR_STATE& find = GXGetFindReplaceState();
    const CString before = find.strFind;
    find.strFind = "needle";
    view->SendMessage(WM_COMMAND, 0xE128 /* ID_EDIT_REPEAT */, 0);
    // Put back before the expectation is checked, so a failure does not leave the text behind.
    find.strFind = before;
    view->m_pFindReplaceImp = nullptr;
    // Comparing the whole list also checks the count: exactly one report, with that text.
    EXPECT_EQ(view->m_notFound, std::vector<std::string>{"needle"});
}

INSTANTIATE_TEST_SUITE_P(Answers, GXGridViewCopy, testing::Values(FALSE, TRUE),
                         [](const auto& info) { return info.param ? "CanCopy" : "CannotCopy"; });

// File > Print Setup: through the print-device feature with the view's own device, else the
// application's print dialog; the view hears of accepted settings only through the feature.
struct CSetupCase
{
    const char* name;
    bool feature;
    // Returned by the mocked feature only. The case without the feature does not use it, as its
    // dialog is answered by the scripted services.
    INT_PTR answer;
    int appDialogs;
    int deviceChanges;
};

const CSetupCase kSetupCases[] = {
    {"WithoutFeature", false, IDOK, 1, 0},
    {"FeatureConfirmed", true, IDOK, 0, 1},
    {"FeatureCancelled", true, IDCANCEL, 0, 0},
};

class GXGridViewPrintSetup : public GXGridView, public testing::WithParamInterface<CSetupCase>
{
};

TEST_P(GXGridViewPrintSetup, ShowsTheSetupDialog)
{
    const CSetupCase& c = GetParam();
    CCountingGridView* view = NewInitializedView();
    ASSERT_NE(view, nullptr);
    NiceMock<CFakePrintDevices> printDevices;
    // Stays 0 if no dialog is seen, and then the flag check below fails, since 0 contains none of
    // the required bits.
    DWORD shownFlags = 0;
    if (c.feature) {
        // The first argument must be the view's own device, and WillOnce demands exactly one call.
        EXPECT_CALL(printDevices, DoPrintDialog(view->GetPrintDevice(), _))
            .WillOnce([&](CGXPrintDevice*, CPrintDialog* dialog) {
                // The flags are copied during the call, while the dialog object is certain to
                // exist.
                shownFlags = dialog->m_pd.Flags;
                return c.answer;
            });
        GXGetAppData()->m_pPrintDeviceImp = &printDevices;
    }
    view->SendMessage(WM_COMMAND, ID_FILE_PRINT_SETUP, 0);

    // A fatal assertion, because the next step reads element 0 of this list.
    ASSERT_EQ(m_ui.PrintDialogs().size(), static_cast<size_t>(c.appDialogs));
    if (c.appDialogs > 0)
        shownFlags = m_ui.PrintDialogs()[0].Flags;
    // Setup only, without print-to-file, page numbers or selection.
    EXPECT_EQ(shownFlags & (PD_PRINTSETUP | 0x14000Cu), PD_PRINTSETUP | 0x14000Cu);
    // Only the confirmed feature case gives 1. A cancelled dialog, or the application's own,
    // leaves the view untold.
    EXPECT_EQ(view->m_deviceChanges, c.deviceChanges);
    // Depth 0 means every wait cursor begun along the way was also ended, on the cancelled path as
    // well.
    EXPECT_EQ(m_ui.WaitCursorDepth(), 0);
}

INSTANTIATE_TEST_SUITE_P(Features, GXGridViewPrintSetup, testing::ValuesIn(kSetupCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Cancelling the dialog is enough here: the test looks at what the dialog was offered, and also
// checks that a cancel makes OnPreparePrinting return FALSE.
TEST_F(GXGridView, PreparePrintingOffersEveryPageAndTheSelection)
{
    CCountingGridView* view = NewInitializedView();
    ASSERT_NE(view, nullptr);
    CPrintInfo info;
    info.SetMaxPage(3);
    CScriptedUiServices::CPrintAnswer cancel;
    cancel.nResult = IDCANCEL;
    m_ui.AnswerPrint(cancel);
    EXPECT_FALSE(view->OnPreparePrinting(&info));
    ASSERT_EQ(m_ui.PrintDialogs().size(), 1u);
    // The 3 set above does not survive: the view raises the limit to 65535, the largest 16-bit
    // page number, before the dialog is shown.
    EXPECT_EQ(m_ui.PrintDialogs()[0].nMaxPage, 65535);
    // The flag forbids printing a selection, so it has to be clear for the choice to be offered.
    EXPECT_EQ(m_ui.PrintDialogs()[0].Flags & PD_NOSELECTION, 0u);
    EXPECT_EQ(view->m_deviceChanges, 0);
}

TEST_F(GXGridView, PreparePrintingThroughTheFeatureTellsTheView)
{
    CCountingGridView* view = NewInitializedView();
    ASSERT_NE(view, nullptr);
    NiceMock<CFakePrintDevices> printDevices;
    // The two answers are used in order: TRUE for the first call, FALSE for the second, and a
    // third call would fail the test.
    EXPECT_CALL(printDevices, DoPreparePrinting(view, view->GetPrintDevice(), _))
        .WillOnce(Return(TRUE))
        .WillOnce(Return(FALSE));
    GXGetAppData()->m_pPrintDeviceImp = &printDevices;
    CPrintInfo info;
    EXPECT_TRUE(view->OnPreparePrinting(&info));
    EXPECT_EQ(view->m_deviceChanges, 1);
    // The refused second call leaves the count at 1, so the view is told about success only.
    EXPECT_FALSE(view->OnPreparePrinting(&info));
    EXPECT_EQ(view->m_deviceChanges, 1);
    // With the feature in place, the application's own print dialog must not appear as well.
    EXPECT_TRUE(m_ui.PrintDialogs().empty());
}

// The tab window's paint lock: releasing it (0) repaints the whole grid, setting it does not.
struct CLockCase
{
    const char* name;
    // Sent as the message's first parameter: 0 releases the lock, 1 sets it.
    WPARAM lock;
    bool invalidated;
};

const CLockCase kLockCases[] = {
    {"Released", 0, true},
    {"Set", 1, false},
};

class GXGridViewPaintLock : public GXGridView, public testing::WithParamInterface<CLockCase>
{
};

TEST_P(GXGridViewPaintLock, ReleasingInvalidatesTheWholeGrid)
{
    const CLockCase& c = GetParam();
    CCountingGridView* view = NewInitializedView();
    ASSERT_NE(view, nullptr);
    // Creating and initialising the view may leave parts waiting to be painted. Clearing them
    // first means that any update region found later comes from the lock message.
    view->ValidateRect(nullptr);
    EXPECT_EQ(view->SendMessage(kGXLockPaint, c.lock), 0);
    CRect update;
    EXPECT_EQ(view->GetUpdateRect(&update, FALSE) != FALSE, c.invalidated);
    if (c.invalidated) {
        CRect client;
        view->GetClientRect(&client);
        // The update rectangle has to match the full client area, so a partial invalidation fails.
        EXPECT_EQ(update, client);
    }
}

INSTANTIATE_TEST_SUITE_P(Locks, GXGridViewPaintLock, testing::ValuesIn(kLockCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Follows ownership through SetPrintDevice with two counters, one for each device. The view never
// gets a window, so it can live on the stack without deleting itself.
TEST(GXGridViewPrintDevice, HandingBackItsOwnDeviceKeepsIt)
{
    CGridLibraryScope library;
    int deleted = 0;
    int deletedOther = 0;
    {
        CGXGridView view;
        auto* device = new CCountedPrintDevice(deleted);
        view.SetPrintDevice(device, TRUE);
        // The same pointer again: deleting the old device before storing the new one would leave
        // the view with a dead object, so the count must still be 0.
        view.SetPrintDevice(device, TRUE);
        EXPECT_EQ(deleted, 0);
        // Fatal, because the next statement writes through this pointer.
        ASSERT_EQ(view.GetPrintDevice(), device);
        // Still a live object: its virtual assignment runs.
        *view.GetPrintDevice() = CGXPrintDevice();

        // A different device replaces an owned one, which goes.
        view.SetPrintDevice(new CCountedPrintDevice(deletedOther), TRUE);
        // The first device is deleted at the moment it is replaced, not when the view ends.
        EXPECT_EQ(deleted, 1);
        EXPECT_EQ(deletedOther, 0);
    }
    // The view's destructor has run by now. It deleted the second device and did not touch the
    // first again, so both counters stand at 1.
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(deletedOther, 1);
}

} // namespace
