#pragma once

#include "platform/ui/window/Menu.h"

#include <span>

// The program's menus, as data.
std::span<const MenuResource> ResourceMenus();

// Hands the menus to the window system; the program and the tests call it once at start-up.
void RegisterResourceMenus();
