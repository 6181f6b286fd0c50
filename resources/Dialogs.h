#pragma once

#include "platform/ui/window/DialogTemplate.h"

#include <span>

// The program's dialog templates, as data.
std::span<const CDialogTemplate> ResourceDialogs();
// The logger operation, status and manual-clock dialogs (DialogsLogger.cpp).
std::span<const CDialogTemplate> LoggerDialogs();
// The firmware and cable dialogs' templates (DialogsCable.cpp).
std::span<const CDialogTemplate> CableResourceDialogs();

// Hands the templates to the dialog service; the program and the test main call it once at
// start-up.
void RegisterResourceDialogs();
