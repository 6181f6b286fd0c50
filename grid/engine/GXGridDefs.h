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

// Directions of current-cell moves and of scrolling (scrolling takes only the first four).
constexpr int kGXUp = 1;
constexpr int kGXLeft = 2;
constexpr int kGXDown = 3;
constexpr int kGXRight = 4;
constexpr int kGXPageDown = 5;
constexpr int kGXPageUp = 6;
constexpr int kGXFirstRow = 7;
constexpr int kGXLastRow = 8;
constexpr int kGXFirstCol = 9;
constexpr int kGXLastCol = 10;
constexpr int kGXFirstCell = 11;
constexpr int kGXLastCell = 12;

// Bits of the parameter object's activation word: what starts editing the current cell.
constexpr WORD kGXActivateClickText = 0x01;    // a click on its text, caret at the click
constexpr WORD kGXActivateClick = 0x02;        // any click on it
constexpr WORD kGXActivateInit = 0x04;         // any click, and binding it to the cell
constexpr WORD kGXActivateDblClk = 0x08;       // a double click
constexpr WORD kGXActivateAnyClick = kGXActivateClickText | kGXActivateClick | kGXActivateInit;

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
