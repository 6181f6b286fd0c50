#pragma once

#include "platform/ui/window/DialogTemplate.h"

#include <span>

// The program's dialog templates, as data.
std::span<const CDialogTemplate> ResourceDialogs();

// Hands the templates to the dialog service; the program and the test main call it once at
// start-up.
void RegisterResourceDialogs();
