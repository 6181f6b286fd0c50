/*
 * Holds the layout of the program's dialogs as data in code: a table of templates, one entry per
 * dialog id, where an entry gives the frame style, size, caption and font, followed by the list of
 * its controls. ResourceDialogs builds the table on its first call and gives out a view of it;
 * RegisterResourceDialogs passes that view to the platform's dialog service. Nothing registers
 * itself, so the register call has to come before code that opens a dialog by its id through that
 * service. The table is constant once built, and dialog code meets it through the ids from
 * resource.h, which both sides must share.
 */
#include "resources/Dialogs.h"

#include "resources/resource.h"

#include "platform/ui/controls/CommCtrl.h"

#include <vector>

namespace {

// Frame of the ten templates that have a title bar with a close box. DS_SETFONT belongs with the
// font name and point size that the entries give, and dialog units scale with that font. DS_CENTER
// is left out because the progress and loop-count dialogs do without it; the other eight add it
// themselves. The cable message spells out its own flags to drop WS_SYSMENU, so it has no close
// box, and the date label drops the caption too. DialogStyles.h declares the same name at global
// scope: including it here would make the plain name ambiguous, so one of the two must go first.
constexpr DWORD kModal = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
// For controls the user can reach with the Tab key: the buttons, trees, combo box and editable
// fields. WS_VISIBLE has to be in each control's style, since a child window without it stays
// hidden when its dialog appears. Labels, colour swatches, spins and the progress bar use
// WS_VISIBLE alone, so Tab passes over them. Read-only edits differ: those in the delete questions
// and the minor-period dialog are skipped, while the two in the overlap report take this style, so
// the keyboard can reach and scroll a long period text there.
constexpr DWORD kTab = WS_VISIBLE | WS_TABSTOP;

} // namespace

// Control order inside an entry is also the Tab order, so moving a line changes keyboard travel.
// Coordinates are relative to the dialog, even inside a group box: in the major-period dialog the
// box covers x 8 to 252 and y 66 to 166, and its tree (16 to 186, 78 to 160) must be moved along
// with it. Ids may repeat between dialogs, as IDC_RS_COLOR does in five, but within one only
// IDC_STATIC repeats, for controls nobody looks up. IDOK and IDCANCEL carry other labels in
// places: in both coverage reports Esc sends the same command as Discard.
std::span<const CDialogTemplate> ResourceDialogs()
{
    // Positions and sizes in dialog units; ids and texts are the ones the code looks for.
    static const std::vector<CDialogTemplate> kDialogs = {
        // The rate-schedule editor: the schedule's tree and what can be done to its periods.
        {IDD_RS_EDITOR, kModal | DS_CENTER, 0, 0, 0, 300, 200, "Rate Schedule", "MS Sans Serif",
         8,
         {
             {WC_TREEVIEW, nullptr, IDC_RS_TREE, 8, 8, 220, 184,
              kTab | WS_BORDER | TVS_HASLINES | TVS_LINESATROOT | TVS_EDITLABELS |
                  TVS_SHOWSELALWAYS},
             {"button", "&Edit", IDC_RS_EDIT, 238, 8, 54, 14, kTab | BS_PUSHBUTTON},
             {"button", "&Delete", IDC_RS_DELETE, 238, 28, 54, 14, kTab | BS_PUSHBUTTON},
             {"button", "Add Mi&nor", IDC_RS_EDITOR_ADD_MINOR, 238, 48, 54, 14,
              kTab | BS_PUSHBUTTON},
             {"button", "&Add Major", IDC_RS_ADD_MAJOR, 238, 68, 54, 14, kTab | BS_PUSHBUTTON},
             {"button", "&OK", IDOK, 238, 138, 54, 14, kTab | WS_GROUP | BS_DEFPUSHBUTTON},
             {"button", "&Cancel", IDCANCEL, 238, 158, 54, 14, kTab | BS_PUSHBUTTON},
             {"button", "Save As...", IDC_RS_SAVE_AS, 238, 178, 54, 14,
              kTab | BS_PUSHBUTTON | WS_DISABLED},
         }},
        // One major period: name, kWh cost and colour, and its minor periods in a tree.
        {IDD_RS_MAJOR_PERIOD, kModal | DS_CENTER, 0, 0, 0, 260, 196, "Major Period",
         "MS Sans Serif", 8,
         {
             {"static", "Name:", IDC_STATIC, 8, 10, 84, 10, WS_VISIBLE | SS_LEFT},
             {"edit", "", IDC_RS_NAME, 96, 8, 110, 12, kTab | WS_BORDER | ES_AUTOHSCROLL},
             {"static", "Energy Cost per kWh: $", IDC_STATIC, 8, 28, 84, 10,
              WS_VISIBLE | SS_LEFT},
             {"edit", "", IDC_RS_COST, 96, 26, 50, 12, kTab | WS_BORDER | ES_AUTOHSCROLL},
             {"static", "", IDC_RS_COLOR, 8, 46, 30, 14, WS_VISIBLE},
             {"button", "&Select Graph Color", IDC_RS_SELECT_COLOR, 44, 46, 80, 14,
              kTab | BS_PUSHBUTTON},
             // The box frames the tree and the buttons that act on its minor periods.
             {"button", "Minor Period Definitions", IDC_STATIC, 8, 66, 244, 100,
              WS_VISIBLE | BS_GROUPBOX},
             {WC_TREEVIEW, nullptr, IDC_RS_MINOR_TREE, 16, 78, 170, 82,
              kTab | WS_BORDER | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT |
                  TVS_SHOWSELALWAYS},
             {"button", "&Add Minor", IDC_RS_ADD_MINOR, 192, 80, 52, 14, kTab | BS_PUSHBUTTON},
             {"button", "&Delete Minor", IDC_RS_DELETE_MINOR, 192, 100, 52, 14,
              kTab | BS_PUSHBUTTON},
             {"button", "&Edit Minor", IDC_RS_EDIT_MINOR, 192, 120, 52, 14,
              kTab | BS_PUSHBUTTON},
             {"button", "&OK", IDOK, 70, 174, 50, 14, kTab | WS_GROUP | BS_DEFPUSHBUTTON},
             {"button", "&Cancel", IDCANCEL, 140, 174, 50, 14, kTab | BS_PUSHBUTTON},
         }},
        // One minor period: its day type, dates and hours, the edits laid out in the user's
        // date and time order by the dialog; spins attach to the edit that has the focus.
        {IDD_RS_MINOR_PERIOD, kModal | DS_CENTER, 0, 0, 0, 230, 148, "Edit Minor Period",
         "MS Sans Serif", 8,
         {
             {"static", "In This Major Period:", IDC_STATIC, 8, 9, 76, 10, WS_VISIBLE | SS_LEFT},
             {"edit", "", IDC_RS_MAJOR_NAME, 86, 7, 100, 12,
              WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL | ES_READONLY},
             {"static", "", IDC_RS_COLOR, 192, 7, 28, 12, WS_VISIBLE},
             {"static", "Day Type:", IDC_STATIC, 8, 27, 76, 10, WS_VISIBLE | SS_LEFT},
             {"combobox", nullptr, IDC_RS_DAY_TYPE, 86, 25, 100, 60,
              kTab | WS_VSCROLL | CBS_DROPDOWNLIST},
             {"static", "Dates:", IDC_STATIC, 8, 47, 76, 10, WS_VISIBLE | SS_LEFT},
             {"edit", "", IDC_RS_START_DATE_1, 86, 45, 14, 12, kTab | WS_BORDER},
             {"static", "", IDC_RS_START_DATE_SEP, 100, 45, 6, 12, WS_VISIBLE | SS_CENTER},
             {"edit", "", IDC_RS_START_DATE_2, 106, 45, 14, 12, kTab | WS_BORDER},
             {UPDOWN_CLASS, nullptr, IDC_RS_START_DATE_SPIN, 120, 45, 10, 12,
              WS_VISIBLE | UDS_SETBUDDYINT | UDS_ARROWKEYS},
             {"static", "To", IDC_STATIC, 136, 47, 12, 10, WS_VISIBLE | SS_LEFT},
             {"edit", "", IDC_RS_END_DATE_1, 150, 45, 14, 12, kTab | WS_BORDER},
             {"static", "", IDC_RS_END_DATE_SEP, 164, 45, 6, 12, WS_VISIBLE | SS_CENTER},
             {"edit", "", IDC_RS_END_DATE_2, 170, 45, 14, 12, kTab | WS_BORDER},
             {UPDOWN_CLASS, nullptr, IDC_RS_END_DATE_SPIN, 184, 45, 10, 12,
              WS_VISIBLE | UDS_SETBUDDYINT | UDS_ARROWKEYS},
             {"static", "", IDC_RS_START_DATE_HINT, 86, 59, 44, 8, WS_VISIBLE | SS_CENTER},
             {"static", "", IDC_RS_END_DATE_HINT, 150, 59, 44, 8, WS_VISIBLE | SS_CENTER},
             {"static", "Hours of Day:", IDC_STATIC, 8, 77, 76, 10, WS_VISIBLE | SS_LEFT},
             {"edit", "", IDC_RS_START_TIME_1, 86, 75, 14, 12, kTab | WS_BORDER},
             {"static", "", IDC_RS_START_TIME_SEP, 100, 75, 6, 12, WS_VISIBLE | SS_CENTER},
             {"edit", "", IDC_RS_START_TIME_2, 106, 75, 14, 12, kTab | WS_BORDER},
             {UPDOWN_CLASS, nullptr, IDC_RS_START_TIME_SPIN, 120, 75, 10, 12,
              WS_VISIBLE | UDS_SETBUDDYINT | UDS_ARROWKEYS},
             {"static", "To", IDC_STATIC, 136, 77, 12, 10, WS_VISIBLE | SS_LEFT},
             {"edit", "", IDC_RS_END_TIME_1, 150, 75, 14, 12, kTab | WS_BORDER},
             {"static", "", IDC_RS_END_TIME_SEP, 164, 75, 6, 12, WS_VISIBLE | SS_CENTER},
             {"edit", "", IDC_RS_END_TIME_2, 170, 75, 14, 12, kTab | WS_BORDER},
             {UPDOWN_CLASS, nullptr, IDC_RS_END_TIME_SPIN, 184, 75, 10, 12,
              WS_VISIBLE | UDS_SETBUDDYINT | UDS_ARROWKEYS},
             {"static", "", IDC_RS_START_TIME_HINT, 86, 89, 44, 8, WS_VISIBLE | SS_CENTER},
             {"static", "", IDC_RS_END_TIME_HINT, 150, 89, 44, 8, WS_VISIBLE | SS_CENTER},
             {"button", "&OK", IDOK, 56, 122, 50, 14, kTab | WS_GROUP | BS_DEFPUSHBUTTON},
             {"button", "&Cancel", IDCANCEL, 124, 122, 50, 14, kTab | BS_PUSHBUTTON},
         }},
        // Asks before a major period leaves the schedule.
        {IDD_RS_ASK_DELETE_MAJOR, kModal | DS_CENTER, 0, 0, 0, 220, 84, "Delete Major Period",
         "MS Sans Serif", 8,
         {
             {"edit", "", IDC_RS_NAME, 10, 8, 150, 12,
              WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL | ES_READONLY},
             {"static", "", IDC_RS_COLOR, 168, 8, 40, 12, WS_VISIBLE},
             {"static", "Do you want to delete this Major Period from the Rate Schedule?",
              IDC_STATIC, 10, 28, 200, 20, WS_VISIBLE | SS_LEFT},
             {"button", "&Yes", IDOK, 50, 60, 50, 14, kTab | WS_GROUP | BS_DEFPUSHBUTTON},
             {"button", "&No", IDCANCEL, 120, 60, 50, 14, kTab | BS_PUSHBUTTON},
         }},
        // Asks before a minor period leaves its major period.
        {IDD_RS_ASK_DELETE_MINOR, kModal | DS_CENTER, 0, 0, 0, 240, 118, "Delete Minor Period",
         "MS Sans Serif", 8,
         {
             {"static", "Delete this Minor Period:", IDC_STATIC, 10, 8, 220, 10,
              WS_VISIBLE | SS_LEFT},
             {"edit", "", IDC_RS_DELETE_MINOR_TEXT, 10, 20, 220, 12,
              WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL | ES_READONLY},
             {"static", "from the Major Period:", IDC_STATIC, 10, 38, 220, 10,
              WS_VISIBLE | SS_LEFT},
             {"edit", "", IDC_RS_DELETE_MAJOR_NAME, 10, 50, 170, 12,
              WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL | ES_READONLY},
             {"static", "", IDC_RS_COLOR, 188, 50, 42, 12, WS_VISIBLE},
             {"static", "Do you want to delete this Minor Period from the given Major Period?",
              IDC_STATIC, 10, 68, 220, 20, WS_VISIBLE | SS_LEFT},
             {"button", "&Yes", IDOK, 60, 96, 50, 14, kTab | WS_GROUP | BS_DEFPUSHBUTTON},
             {"button", "&No", IDCANCEL, 130, 96, 50, 14, kTab | BS_PUSHBUTTON},
         }},
        // The progress window of long loops: caption set by its owner, text above the bar.
        {IDD_PROGRESS, kModal, 0, 0, 0, 220, 74, "Progress", "MS Sans Serif", 8,
         {
             {"static", "", IDC_PROGRESS_TEXT, 10, 8, 200, 18, WS_VISIBLE | SS_LEFT},
             {PROGRESS_CLASS, nullptr, IDC_PROGRESS_BAR, 10, 30, 200, 12,
              WS_VISIBLE | WS_BORDER},
             {"button", "Cancel", IDCANCEL, 85, 52, 50, 14, kTab | BS_PUSHBUTTON},
         }},
        // The coverage check's overlap report: where two minor periods first claim the same
        // minute, the two periods, and what to do next.
        {IDD_RS_OVERLAP, kModal | DS_CENTER, 0, 0, 0, 280, 190, "Rate Period Overlap",
         "MS Sans Serif", 8,
         {
             {"static",
              "Period definitions overlap:\r\nSome times are included in more than one period.",
              IDC_STATIC, 10, 8, 260, 18, WS_VISIBLE | SS_LEFT},
             {"static", "Overlap occurs for:", IDC_STATIC, 10, 32, 70, 10, WS_VISIBLE | SS_LEFT},
             {"static", "", IDC_RS_REPORT_DAYS, 84, 32, 100, 10, WS_VISIBLE | SS_LEFT},
             {"static", "Overlap begins:", IDC_STATIC, 10, 46, 70, 10, WS_VISIBLE | SS_LEFT},
             {"static", "", IDC_RS_REPORT_DATE, 84, 46, 50, 10, WS_VISIBLE | SS_LEFT},
             {"static", "", IDC_RS_REPORT_TIME, 140, 46, 60, 10, WS_VISIBLE | SS_LEFT},
             {"static", "", IDC_RS_OVERLAP_FIRST_COLOR, 10, 62, 12, 12, WS_VISIBLE},
             {"edit", "", IDC_RS_OVERLAP_FIRST, 28, 62, 190, 12,
              kTab | WS_BORDER | ES_AUTOHSCROLL | ES_READONLY},
             {"button", "Edit &1st", IDC_RS_EDIT_FIRST, 224, 61, 46, 14, kTab | BS_PUSHBUTTON},
             {"static", "", IDC_RS_OVERLAP_SECOND_COLOR, 10, 80, 12, 12, WS_VISIBLE},
             {"edit", "", IDC_RS_OVERLAP_SECOND, 28, 80, 190, 12,
              kTab | WS_BORDER | ES_AUTOHSCROLL | ES_READONLY},
             {"button", "Edit &2nd", IDC_RS_EDIT_SECOND, 224, 79, 46, 14, kTab | BS_PUSHBUTTON},
             {"button", "&Ignore", IDC_RS_IGNORE, 10, 104, 50, 14, kTab | BS_PUSHBUTTON},
             {"static", "Ignore the schedule error(s) for now", IDC_STATIC, 66, 107, 200, 10,
              WS_VISIBLE | SS_LEFT},
             {"button", "&Discard", IDCANCEL, 10, 126, 50, 14, kTab | BS_PUSHBUTTON},
             {"static", "Discard changes made to the Rate Schedule", IDC_STATIC, 66, 129, 200,
              10, WS_VISIBLE | SS_LEFT},
             {"button", "&Review  All", IDOK, 10, 148, 50, 14,
              kTab | BS_DEFPUSHBUTTON},
             {"static", "Review the entire Rate Schedule", IDC_STATIC, 66, 151, 200, 10,
              WS_VISIBLE | SS_LEFT},
         }},
        // The coverage check's gap report: the first minute no minor period covers.
        {IDD_RS_GAP, kModal | DS_CENTER, 0, 0, 0, 250, 150, "Rate Period Gap", "MS Sans Serif",
         8,
         {
             {"static",
              "There is a gap in the period definitions:\r\nSome times are not included in any "
              "period.",
              IDC_STATIC, 10, 8, 230, 18, WS_VISIBLE | SS_LEFT},
             {"static", "Gap occurs for:", IDC_STATIC, 10, 32, 60, 10, WS_VISIBLE | SS_LEFT},
             {"static", "", IDC_RS_REPORT_DAYS, 74, 32, 100, 10, WS_VISIBLE | SS_LEFT},
             {"static", "Gap begins:", IDC_STATIC, 10, 46, 60, 10, WS_VISIBLE | SS_LEFT},
             {"static", "", IDC_RS_REPORT_DATE, 74, 46, 50, 10, WS_VISIBLE | SS_LEFT},
             {"static", "", IDC_RS_REPORT_TIME, 130, 46, 60, 10, WS_VISIBLE | SS_LEFT},
             {"button", "&Edit", IDOK, 10, 66, 50, 14, kTab | BS_DEFPUSHBUTTON},
             {"static", "Edit the Rate Schedule", IDC_STATIC, 66, 69, 170, 10,
              WS_VISIBLE | SS_LEFT},
             {"button", "&Ignore", IDC_RS_IGNORE, 10, 88, 50, 14, kTab | BS_PUSHBUTTON},
             {"static", "Ignore the schedule error(s) for now", IDC_STATIC, 66, 91, 170, 10,
              WS_VISIBLE | SS_LEFT},
             {"button", "&Discard", IDCANCEL, 10, 110, 50, 14, kTab | BS_PUSHBUTTON},
             {"static", "Discard changes made to the Rate Schedule", IDC_STATIC, 66, 113, 170,
              10, WS_VISIBLE | SS_LEFT},
         }},
        // The colour the rate-schedule graph gives data that falls into a gap.
        {IDD_RS_GAP_COLOR, kModal | DS_CENTER, 0, 0, 0, 220, 96, "Graph Color for Gaps",
         "MS Sans Serif", 8,
         {
             {"static",
              "The Rate Schedule definition contains a gap.  Please select a color for "
              "displaying data that falls into the gap(s).",
              IDC_STATIC, 10, 8, 200, 26, WS_VISIBLE | SS_LEFT},
             {"static", "", IDC_RS_COLOR, 10, 42, 30, 14, WS_VISIBLE},
             {"button", "&Select Graph Color", IDC_RS_SELECT_COLOR, 48, 42, 80, 14,
              kTab | BS_PUSHBUTTON},
             {"button", "OK", IDOK, 52, 72, 50, 14, kTab | WS_GROUP | BS_DEFPUSHBUTTON},
             {"button", "Cancel", IDCANCEL, 118, 72, 50, 14, kTab | BS_PUSHBUTTON},
         }},
        // The two-line message shown while the cable firmware is updated.
        {IDD_MODELESS_MESSAGE, DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION, 0, 0, 0, 200,
         60, "Message", "MS Sans Serif", 8,
         {
             {"static", nullptr, IDC_STATIC, 6, 6, 188, 48,
              WS_VISIBLE | SS_ETCHEDFRAME},
             {"static", "Message 1", IDC_MESSAGE_LINE1, 12, 14, 176, 12,
              WS_VISIBLE | SS_CENTER},
             {"static", "Message 2", IDC_MESSAGE_LINE2, 12, 32, 176, 12,
              WS_VISIBLE | SS_CENTER},
         }},
        // The count of the logger echo test.
        {IDD_NUMBER_ENTRY, kModal, 0, 0, 0, 180, 62, "Logger Echo Test Count", "MS Sans Serif", 8,
         {
             {"static", "Enter test loop count:", IDC_STATIC, 8, 10, 90, 10,
              WS_VISIBLE | SS_LEFT},
             {"edit", "", IDC_NUMBER_ENTRY, 100, 8, 70, 13,
              kTab | WS_BORDER | ES_AUTOHSCROLL},
             {"button", "OK", IDOK, 36, 38, 50, 14, kTab | WS_GROUP | BS_DEFPUSHBUTTON},
             {"button", "Cancel", IDCANCEL, 94, 38, 50, 14, kTab | BS_PUSHBUTTON},
         }},
        // The date range the graph views show beside the mouse: a bare one-line label.
        {IDD_DATE_RANGE, DS_SETFONT | WS_POPUP | WS_BORDER, 0, 0, 0, 96, 12, nullptr,
         "MS Sans Serif", 8,
         {
             {"static", "10/11/2010 - 11/12/2010", IDC_DATE_RANGE_TEXT, 2, 2, 92, 8,
              WS_VISIBLE | SS_CENTER},
         }},
    };
    // The vector turns into a span here, that is, a pointer to its first template and a count, now
    // 12; no template is copied. This is sound only because the vector is static: a plain local
    // would be destroyed on return and leave the span pointing at freed memory. The language runs
    // the initialiser once, even when threads make the first call together, so later calls return
    // the same addresses. Being const, the table cannot grow and move its elements, and pointers
    // into it hold until static objects are destroyed at program exit.
    return kDialogs;
}

// Start-up step for the dialogs, the counterpart of RegisterResourceBitmaps, but without a result:
// a caller learns nothing here about whether the templates were accepted. It is a separate
// function, and not the constructor of some global object, so the caller decides the moment, and
// the order of static initialisation between source files plays no part. If ResourceDialogs has
// not been called before, this call is also what builds the table, so the cost of creating its
// strings and control lists falls here.
void RegisterResourceDialogs()
{
    // The whole table goes over in one call, and its length travels in the span, so a new entry in
    // the table is registered with no change here and no count to keep in step. The service may
    // hold on to the view or to pointers into it while the program runs, because the templates
    // have static storage. That ends at exit: statics are destroyed in reverse order of
    // construction, so a global object finished before the first ResourceDialogs call outlives the
    // table, and its destructor must not open or look up a dialog from it.
    AfxRegisterDialogTemplates(ResourceDialogs());
}
