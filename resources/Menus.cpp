#include "resources/Menus.h"

#include "resources/resource.h"

#include "platform/ui/window/FrameworkIds.h"

namespace {

// The graphs' context menu: one pop-up per graph, found by its text, which is the graph's name.
// Copy and the on-time colours have no handler anywhere, so they show disabled.
const MenuItemResource kGraphPopups[] = {
    {MF_POPUP, 0, "Load Profile Graph"},
    {MF_STRING, ID_EDIT_GRAPH_TITLE, "Edit the Graph Title"},
    {MF_STRING | MF_GRAYED, ID_EDIT_COPY, "Copy the Graph to the Clipboard"},
    {MF_STRING, ID_FILE_PRINT, "Print the Graph"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING | MF_END, ID_SELECT_GRAPH_COLOR, "Select a Different Color for the Graph"},
    {MF_POPUP, 0, "Time Series Graph"},
    {MF_STRING, ID_EDIT_GRAPH_TITLE, "Edit the Graph Title"},
    {MF_STRING | MF_GRAYED, ID_EDIT_COPY, "Copy the Graph to the Clipboard"},
    {MF_STRING, ID_FILE_PRINT, "Print the Graph"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING | MF_END, ID_SELECT_GRAPH_COLOR, "Select a Different Color for the Graph"},
    {MF_POPUP, 0, "Rate Schedule Graph"},
    {MF_STRING, ID_EDIT_GRAPH_TITLE, "Edit the Graph Title"},
    {MF_STRING | MF_GRAYED, ID_EDIT_COPY, "Copy the Graph to the Clipboard"},
    {MF_STRING, ID_FILE_PRINT, "Print the Graph"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING | MF_END, ID_EDIT_RATE_SCHEDULE, "Edit the Rate Schedule"},
    {MF_POPUP | MF_END, 0, "On-Time Graph"},
    {MF_STRING, ID_EDIT_GRAPH_TITLE, "Edit the Graph Title"},
    {MF_STRING | MF_GRAYED, ID_EDIT_COPY, "Copy the Graph to the Clipboard"},
    {MF_STRING, ID_FILE_PRINT, "Print the Graph"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING | MF_GRAYED, ID_ON_TIME_COLOR_PARTIAL, "Set the Graph Color for 0-99% ON"},
    {MF_STRING | MF_GRAYED | MF_END, ID_ON_TIME_COLOR_FULL, "Set the Graph Color for 100% ON"},
};

const MenuResource kMenus[] = {
    {IDR_GRAPH_POPUPS, kGraphPopups},
};

} // namespace

std::span<const MenuResource> ResourceMenus()
{
    return kMenus;
}

void RegisterResourceMenus()
{
    AfxRegisterMenuResources(ResourceMenus());
}
