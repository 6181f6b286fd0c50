#pragma once

#include "platform/core/Types.h"

// Values passed to and stored by the grid's operations, in the plain types the operations take
// (int command types and directions, UINT flags, WORD ids and options): documents and undo
// records keep them as these numbers.

// Command type, the last argument of every grid operation that can be undone: where the
// operation records its inverse.
constexpr int kGXCmdDo = 0;          // a new action: to the undo list, the redo list emptied
constexpr int kGXCmdRollback = 1;    // a transaction rolled back: nothing recorded
constexpr int kGXCmdUndo = 2;        // to the redo list
constexpr int kGXCmdRedo = 3;        // to the undo list

// Store type, passed with every style store and query: which stored style it addresses.
// Row, column and table styles, at (row, 0), (0, col) and (0, 0).
constexpr int kGXStoreRowColStyle = -1;
// A cell's style; given for whole rows, columns or the table, their own styles.
constexpr int kGXStoreCellStyle = 0;
// A cell's, its value as the user writes it: a store checks the text for a number, a formula
// sheet answers with the formula.
constexpr int kGXStoreCellValue = 1;

// Redraw flags of every grid operation that changes something; only the low three bits are
// read.
constexpr UINT kGXUpdateNone = 0;       // store without drawing
constexpr UINT kGXInvalidate = 1;       // invalidate for a later repaint
constexpr UINT kGXUpdateNow = 2;        // repaint at once
constexpr UINT kGXUpdateScroll = 4;     // repaint later; an operation that can scroll may move
                                        // the window contents
constexpr UINT kGXUpdateMask = kGXInvalidate | kGXUpdateNow | kGXUpdateScroll;
// Resizing to fit, beside the redraw flags: sizes only grow.
constexpr UINT kGXResizeNoShrink = 0x08;

// SetCurrentCell's flags above the redraw flags (kGXUpdateNow and kGXUpdateScroll both update
// the window at once there).
constexpr UINT kGXCCMakeVisible = 0x08;       // scroll the cell into view
constexpr UINT kGXCCActivate = 0x10;          // start editing
constexpr UINT kGXCCKeepFocus = 0x20;         // leave the focus where it is
constexpr UINT kGXCCNoHint = 0x40;            // do not tell the other views
constexpr UINT kGXCCKeepSelection = 0x80;     // leave the selection unchanged
constexpr UINT kGXCCDefault = kGXUpdateNow | kGXCCMakeVisible;

// Directions of current-cell moves and of scrolling (scrolling takes only the first four). A
// type of their own, so a bare number is no direction; unscoped, so a direction still reads as
// the number the parameter object and the key tables keep.
enum GXDirection : int {
    kGXUp = 1,
    kGXLeft = 2,
    kGXDown = 3,
    kGXRight = 4,
    kGXPageDown = 5,
    kGXPageUp = 6,
    kGXFirstRow = 7,
    kGXLastRow = 8,
    kGXFirstCol = 9,
    kGXLastCol = 10,
    kGXFirstCell = 11,
    kGXLastCell = 12,
};

// What lies under a point, as HitTest answers it; the row and column it reports say which.
constexpr int kGXHitNothing = 0;          // outside the grid, or no cell and no boundary
constexpr int kGXHitColBoundary = 1;      // a column's right edge: that column resizes
constexpr int kGXHitRowBoundary = 2;      // a row's bottom edge: that row resizes
constexpr int kGXHitCell = 3;             // a data cell
constexpr int kGXHitHeader = 4;           // a header cell
constexpr int kGXHitRangeEdge = 5;        // the edge of a selected block
constexpr int kGXHitFillHandle = 6;       // the fill handle at a block's bottom-right corner
constexpr int kGXHitHiddenCol = 7;        // the boundary right of a hidden column
constexpr int kGXHitHiddenRow = 8;        // the boundary below a hidden row

// Directions of grid lines and of the bands DrawGridLines fills.
constexpr int kGXLineVert = 1;
constexpr int kGXLineHorz = 2;
// DrawGridLines' flags; without any the band takes properties colour 0.
constexpr UINT kGXLineColor2 = 0x01;       // filled in properties colour 2
constexpr UINT kGXLinePrint = 0x02;        // a print line: dashes in properties colour 3
constexpr UINT kGXLineInvert = 0x0C;       // either bit inverts the band

// Bits of a cell's flag word in a drawing pass (CGXGridCore::DrawStruct).
constexpr WORD kGXPaintBorderLeft = 0x0001;     // a border on that side, for the line passes
constexpr WORD kGXPaintBorderRight = 0x0002;
constexpr WORD kGXPaintBorderTop = 0x0004;
constexpr WORD kGXPaintBorderBottom = 0x0008;
constexpr WORD kGXPaintInverted = 0x0010;       // inverted as selected
constexpr WORD kGXPaintOwnInterior = 0x0020;    // fills its interior itself: no run took it
constexpr WORD kGXPaintSpanned = 0x0040;        // taken over by a span
constexpr WORD kGXPaintCovered = 0x0080;        // the span is a covered range
constexpr WORD kGXPaintSpanRest = 0x0100;       // not the span's first cell in the block
constexpr WORD kGXPaintLineHorz = 0x0200;       // owns the horizontal grid line of its row
constexpr WORD kGXPaintLineVert = 0x0400;       // owns the vertical grid line of its column
constexpr WORD kGXPaintLineFrozenCol = 0x0800;  // the line after the last frozen column
constexpr WORD kGXPaintLineFrozenRow = 0x1000;  // the line after the last frozen row

// Bits of the parameter object's activation word: what starts editing the current cell.
constexpr WORD kGXActivateClickText = 0x01;    // a click on its text, caret at the click
constexpr WORD kGXActivateClick = 0x02;        // any click on it
constexpr WORD kGXActivateInit = 0x04;         // any click, and binding it to the cell
constexpr WORD kGXActivateDblClk = 0x08;       // a double click
constexpr WORD kGXActivateAnyClick = kGXActivateClickText | kGXActivateClick | kGXActivateInit;

// Bits of the parameter object's selection word: what the user may select.
constexpr WORD kGXSelectRows = 0x01;          // whole rows, by their headers
constexpr WORD kGXSelectCols = 0x02;          // whole columns, by their headers
constexpr WORD kGXSelectTable = 0x04;         // the whole table, by the corner cell
constexpr WORD kGXSelectCells = 0x08;         // ranges of cells
constexpr WORD kGXSelectMultiple = 0x10;      // several ranges, with Ctrl
constexpr WORD kGXSelectShiftMouse = 0x20;    // extending with Shift and the mouse
constexpr WORD kGXSelectShiftKeys = 0x40;     // extending with Shift and the arrow keys
constexpr WORD kGXSelectAny = 0xFF;           // the default: every kind

// Bits of the parameter object's row- and column-resize words: where and how the user
// resizes with the mouse.
constexpr WORD kGXTrackSetsDefault = 0x0001;  // a drag sets the default size of them all
constexpr WORD kGXTrackSingle = 0x0002;       // a drag sizes the one row or column
constexpr WORD kGXTrackAllowed = kGXTrackSetsDefault | kGXTrackSingle;    // either: resizing
constexpr WORD kGXTrackInside = 0x0004;       // boundaries inside the data area count too
constexpr WORD kGXTrackNoHeaders = 0x0008;    // header columns (rows) keep their size
constexpr WORD kGXTrackNoMarkHeader = 0x0010; // the resized header is not marked
constexpr WORD kGXTrackNoDragWnd = 0x0020;    // no drag-line window
constexpr WORD kGXTrackNoInvert = 0x0040;     // the tracking line is not inverted
constexpr WORD kGXTrackHeaderLive = 0x0080;   // the headers repaint at the new size
constexpr WORD kGXTrackLive = 0x0100;         // the whole grid repaints at the new size
constexpr WORD kGXTrackDefault =
    kGXTrackSingle | kGXTrackNoMarkHeader | kGXTrackNoDragWnd | kGXTrackHeaderLive;

// Bits of the parameter object's current-cell selection word: list modes, where selection
// follows the current row.
constexpr WORD kGXListSingleRow = 0x01;       // the current row is the one selected row
constexpr WORD kGXListMultiRow = 0x02;        // whole rows are selected
constexpr WORD kGXListMode = kGXListSingleRow | kGXListMultiRow;

// The parameter object's current-cell frame mode: when the frame is drawn.
constexpr WORD kGXFrameAlways = 0;
constexpr WORD kGXFrameNever = 1;
constexpr WORD kGXFrameWhileActive = 2;       // only while the grid is active

// The parameter object's draw order.
constexpr WORD kGXDrawCellByCell = 0;
constexpr WORD kGXDrawComposeFirst = 1;       // compose all styles of a block, then draw

// Bits of the parameter object's display options: cells that show the stored value as it is,
// not formatted.
constexpr WORD kGXDisplayStoredInEdit = 0x01;     // edit controls
constexpr WORD kGXDisplayStoredInStatic = 0x02;   // static cells

// Bits of the parameter object's removed-rows and removed-columns undo words: what the undo
// record of a removal keeps.
constexpr WORD kGXRemoveUndoOwnStyles = 0x01;     // the rows' (columns') own styles
constexpr WORD kGXRemoveUndoCellStyles = 0x02;    // the styles of their cells

// The parameter object's float-cells and merge-cells modes: off, evaluated for the rows about
// to be drawn from a pool of pending areas, or evaluated for every drawn cell. The merge mode
// keeps this in its two low bits (kGXSpanModeMask); its higher bits say which neighbours merge.
constexpr WORD kGXSpanOff = 0;
constexpr WORD kGXSpanDelayed = 1;
constexpr WORD kGXSpanEverything = 2;
constexpr WORD kGXSpanModeMask = 0x03;

// Cell-control ids, as the control factory makes them.
constexpr WORD kGXControlDaoBitmap = 20128;
constexpr WORD kGXControlCheckBoxEx = 20130;
constexpr WORD kGXControlCheckBoxEx3d = 20131;
constexpr WORD kGXControlOlePreview = 20132;
constexpr WORD kGXControlRadioButtonEx3d = 20136;
constexpr WORD kGXControlRadioButtonEx = 20137;
constexpr WORD kGXControlEdit = 52512;
constexpr WORD kGXControlStatic = 52513;
constexpr WORD kGXControlPushbutton = 52514;
constexpr WORD kGXControlRadioButton = 52515;
constexpr WORD kGXControlCheckBox = 52516;
constexpr WORD kGXControlComboBox = 52517;              // any text
constexpr WORD kGXControlHotSpotEdit = 52518;
constexpr WORD kGXControlSpinEdit = 52519;
constexpr WORD kGXControlHeader = 52520;
constexpr WORD kGXControlVScrollEdit = 52521;
constexpr WORD kGXControlListBox = 52522;
constexpr WORD kGXControlCheckBox3d = 52523;
constexpr WORD kGXControlRadioButton3d = 52524;
constexpr WORD kGXControlComboBoxIndex = 52525;         // stores the zero-based index
constexpr WORD kGXControlComboBoxIndex1 = 52526;        // stores the one-based index
constexpr WORD kGXControlComboBoxList = 52527;          // only an entry's text
constexpr WORD kGXControlComboBoxWnd = 52528;           // a drop-down combo window
constexpr WORD kGXControlComboBoxWndList = 52529;       // a drop-down-list combo window
constexpr WORD kGXControlComboBoxIndex1Text = 52531;    // the one-based index, shown as text
constexpr WORD kGXControlComboBoxIndexText = 52532;     // the zero-based index, shown as text
constexpr WORD kGXControlRichEdit = 52534;
constexpr WORD kGXControlMaskEdit = 52535;
constexpr WORD kGXControlProgress = 52536;
constexpr WORD kGXControlPassword = 52537;
constexpr WORD kGXControlTabbedComboBoxWnd = 52539;
constexpr WORD kGXControlTabbedComboBoxWndList = 52540;
constexpr WORD kGXControlTabbedComboBox = 52541;
constexpr WORD kGXControlCheckListComboBox = 52542;
constexpr WORD kGXControlDateTime = 52543;              // drop button and spin gadget
constexpr WORD kGXControlDateTimeSpin = 52544;          // spin gadget only
constexpr WORD kGXControlCurrencyEdit = 52545;

// Library texts loaded by id; this program's string table has none of them, so each reader
// says what an empty text does.
constexpr UINT kGXLongOpDefaultString = 20075;     // a long operation's status text
constexpr UINT kGXLongOpIdleString = 20076;
constexpr UINT kGXLongOpCancelHintString = 20077;
constexpr UINT kGXLongOpCancelQuestionString = 20081;
constexpr UINT kGXDropDownChoicesString = 20126;   // choices of the drop-down attribute
constexpr UINT kGXNoUndoQuestionString = 20082;     // go on without undo information?
constexpr UINT kGXRedoStatusString = 20139;        // "%1" is the command's name
constexpr UINT kGXUndoStatusString = 20140;
constexpr UINT kGXTypingString = 20174;            // the command name of typing in a cell
