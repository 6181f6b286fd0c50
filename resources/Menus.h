#pragma once

#include "platform/ui/framework/ToolBar.h"
#include "platform/ui/window/Accelerator.h"
#include "platform/ui/window/Menu.h"

#include <span>

// The program's menus, accelerator tables and toolbars, as data. A toolbar's pictures are the
// bitmap resource of its id (resources/Bitmaps.h).
std::span<const MenuResource> ResourceMenus();
std::span<const AcceleratorResource> ResourceAccelerators();
std::span<const ToolBarResource> ResourceToolBars();

// Hands the menus, accelerators and toolbars to the window system; the program and the tests
// call it once at start-up.
void RegisterResourceMenus();
