#include "resources/Dialogs.h"

#include "resources/resource.h"

#include "platform/ui/controls/CommCtrl.h"

#include <vector>

namespace {

constexpr DWORD kModal = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kTab = WS_VISIBLE | WS_TABSTOP;

} // namespace

std::span<const CDialogTemplate> ResourceDialogs()
{
    // Positions and sizes in dialog units; ids and texts are the ones the code looks for.
    static const std::vector<CDialogTemplate> kDialogs = {
        // The progress window of long loops: caption set by its owner, text above the bar.
        {IDD_PROGRESS, kModal, 0, 0, 0, 220, 74, "Progress", "MS Sans Serif", 8,
         {
             {"static", "", IDC_PROGRESS_TEXT, 10, 8, 200, 18, WS_VISIBLE | SS_LEFT},
             {PROGRESS_CLASS, nullptr, IDC_PROGRESS_BAR, 10, 30, 200, 12,
              WS_VISIBLE | WS_BORDER},
             {"button", "Cancel", IDCANCEL, 85, 52, 50, 14, kTab | BS_PUSHBUTTON},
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
    return kDialogs;
}

void RegisterResourceDialogs()
{
    AfxRegisterDialogTemplates(ResourceDialogs());
}
