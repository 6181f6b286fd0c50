/*
 * Fills the grid engine's registries with the makers, release hooks and window class callbacks of
 * this library, each under a text name. Registering passes on names and functions only, so no
 * feature exists until its maker is run. Makers registered for a grid take the grid they install
 * into, while the application makers serve things that all grids share, such as the pools. Some
 * makers run others themselves, so asking for one feature can bring in several.
 */
#include "grid/features/GXGridFeatures.h"

#include "grid/engine/GXControlFactory.h"
#include "grid/features/GXAutoScrollPlugin.h"
#include "grid/features/GXCalcSizeImp.h"
#include "grid/features/GXCommandFactory.h"
#include "grid/features/GXCoveredCellPoolImp.h"
#include "grid/features/GXDataCopyMoveCellsImp.h"
#include "grid/features/GXDrawSpannedCellsImp.h"
#include "grid/features/GXGridClearCellsImp.h"
#include "grid/features/GXGridCoveredCellsImp.h"
#include "grid/features/GXGridCutPasteImp.h"
#include "grid/features/GXGridDirectCopyMoveCellsImp.h"
#include "grid/features/GXGridExcelLikeFillImp.h"
#include "grid/features/GXGridExcelLikeFrameImp.h"
#include "grid/features/GXGridFindReplaceImp.h"
#include "grid/features/GXGridFloatCellsImp.h"
#include "grid/features/GXGridFreezeMenuHelperImp.h"
#include "grid/features/GXGridHideCellsImp.h"
#include "grid/features/GXGridIntelliMousePlugin.h"
#include "grid/features/GXGridMarkEditHeaderImp.h"
#include "grid/features/GXGridMergeCellsImp.h"
#include "grid/features/GXGridMoveRowsColsImp.h"
#include "grid/features/GXGridOldDrawingImp.h"
#include "grid/features/GXGridOptimizedUpdateImp.h"
#include "grid/features/GXGridPrintImp.h"
#include "grid/features/GXGridResizeToFitImp.h"
#include "grid/features/GXGridSortImp.h"
#include "grid/features/GXGridSortMoveDataImp.h"
#include "grid/features/GXGridStyleDataExchangeImp.h"
#include "grid/features/GXGridTextDataExchangeImp.h"
#include "grid/features/GXGridUpdateHintImp.h"
#include "grid/features/GXGridUserDragSelectRangeImp.h"
#include "grid/features/GXGridUserResizeCellsImp.h"
#include "grid/features/GXGridUserSelectRangeImp.h"
#include "grid/features/GXIntelliState.h"
#include "grid/features/GXLongOperationImp.h"
#include "grid/features/GXMouseScrollLines.h"
#include "grid/features/GXPrintDeviceImp.h"
#include "grid/features/GXSpanCellPoolImp.h"
#include "grid/features/GXTabBeam.h"
#include "grid/features/GXTabWnd.h"

// The names are plain strings that the compiler cannot check against the place where they are
// asked for. Whoever renames one here has to change the asking side as well, or the maker is not
// found under its old name.
void GXRegisterGridFeatures()
{
    GXRegisterGridFeatureMaker("UndoRedo", &InstallCommandFactory);
    GXRegisterGridFeatureMaker("UpdateHint", &GXInstallUpdateHintImp);
    // Registered for the application and not for a grid, because the progress display, the
    // percentage and the rollback choice are reached through static calls that name no grid.
    GXRegisterAppFeatureMaker("LongOperation", &GXInstallLongOperationImp);
    GXRegisterGridFeatureMaker("CalcSize", &GXInstallCalcSizeImp);
    GXRegisterGridFeatureMaker("ResizeToFit", &GXInstallResizeToFitImp);
    GXRegisterGridFeatureMaker("UserSelectRange", &GXInstallUserSelectRangeImp);
    // This maker also installs the user selection, so a grid that asks for the frame alone ends up
    // with the feature of the line above too.
    GXRegisterGridFeatureMaker("ExcelLikeFrame", &GXInstallExcelLikeFrameImp);
    GXRegisterGridFeatureMaker("MarkEditHeader", &GXInstallMarkEditHeaderImp);
    // dragging and moving, hiding and freezing
    GXRegisterGridFeatureMaker("UserDragSelectRange", &GXInstallUserDragSelectRangeImp);
    GXRegisterGridFeatureMaker("MoveRowsCols", &GXInstallMoveRowsColsImp);
    GXRegisterGridFeatureMaker("HideCells", &GXInstallHideCellsImp);
    GXRegisterGridFeatureMaker("FreezeMenuHelper", &GXInstallFreezeMenuHelperImp);
    // Spans: the pools, covered cells and the drawing of spans.
    GXRegisterAppFeatureMaker("CoveredCellPool", &GXInstallCoveredCellPoolImp);
    // The maker of floating cells calls this one and the next directly for each grid it serves, so
    // both must bear being run many times.
    GXRegisterAppFeatureMaker("SpanCellPool", &GXInstallSpanCellPoolImp);
    GXRegisterAppFeatureMaker("DelayedRangePool", &GXInstallDelayedRangePoolImp);
    GXRegisterGridFeatureMaker("CoveredCells", &GXInstallCoveredCellsImp);
    GXRegisterGridFeatureMaker("DrawSpannedCells", &GXInstallDrawSpannedCellsImp);
    GXRegisterGridFeatureMaker("OldDrawing", &GXInstallOldDrawingImp);
    // Brings its own needs along: both pools, the drawing of spans and the size calculation,
    // whatever was asked for before.
    GXRegisterGridFeatureMaker("FloatCells", &GXInstallFloatCellsImp);
    GXRegisterGridFeatureMaker("MergeCells", &GXInstallMergeCellsImp);
    // user resizing and optimised update
    GXRegisterGridFeatureMaker("UserResizeCells", &GXInstallUserResizeCellsImp);
    GXRegisterGridFeatureMaker("OptimizedUpdate", &GXInstallOptimizedUpdateImp);
    // printing and printer settings
    GXRegisterGridFeatureMaker("Print", &GXInstallPrintImp);
    GXRegisterAppFeatureMaker("PrintDevice", &GXInstallPrintDeviceImp);
    // wheel, panning and autoscroll
    GXRegisterGridFeatureMaker("AutoScroll", &GXInstallAutoScrollPlugin);
    GXRegisterGridFeatureMaker("IntelliMouse", &GXInstallIntelliMousePlugin);
    // The wheel state and the scroll line setting belong to no single grid, so no grid's delete
    // list can drop them. The hook shares its name with the maker above and clears both together.
    GXRegisterReleaseHook("IntelliMouse", [] {
        GXReleaseIntelliState();
        GXForgetMouseScrollLines();
    });
    // text and style exchange
    GXRegisterGridFeatureMaker("TextDataExchange", &GXInstallTextDataExchangeImp);
    GXRegisterGridFeatureMaker("StyleDataExchange", &GXInstallStyleDataExchangeImp);
    // direct copy and move of cells, clearing
    GXRegisterGridFeatureMaker("DirectCopyMoveCells", &GXInstallDirectCopyMoveCellsImp);
    GXRegisterAppFeatureMaker("DataCopyMoveCells", &GXInstallDataCopyMoveCellsImp);
    GXRegisterGridFeatureMaker("ClearCells", &GXInstallClearCellsImp);
    // fill by dragging
    GXRegisterGridFeatureMaker("ExcelLikeFill", &GXInstallExcelLikeFillImp);
    // cut, copy and paste
    GXRegisterGridFeatureMaker("CutPaste", &GXInstallCutPasteImp);
    // sorting
    GXRegisterGridFeatureMaker("Sort", &GXInstallGridSortImp);
    GXRegisterAppFeatureMaker("SortMoveData", &GXInstallGridSortMoveDataImp);
    // find and replace; the shared state starts afresh with the library
    GXRegisterGridFeatureMaker("FindReplace", &GXInstallFindReplaceImp);
    GXRegisterReleaseHook("FindReplace", &GXResetFindReplaceState);
    // the tab window and its beam; a class gone already is fine at shut-down
    GXRegisterWndClassMaker("CGXTabBeam", [](HINSTANCE hInstance, BOOL bRegister) {
        // One callback serves both directions: a TRUE bRegister registers the class for hInstance
        // and a FALSE one takes it away again.
        if (bRegister)
            CGXTabBeam::RegisterWndClass(hInstance);
        else
            static_cast<void>(CGXTabBeam::UnregisterWndClass(hInstance));
    });
    // Same pattern as for the beam. The two classes are registered apart, so each can be asked for
    // without the other.
    GXRegisterWndClassMaker("CGXTabWnd", [](HINSTANCE hInstance, BOOL bRegister) {
        if (bRegister)
            CGXTabWnd::RegisterWndClass(hInstance);
        else
            static_cast<void>(CGXTabWnd::UnregisterWndClass(hInstance));
    });
}
