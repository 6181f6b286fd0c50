#pragma once

#include "platform/ui/window/WinPaint.h"

// The window class of scroll-bar controls; registered with the painting layer.
#define SCROLLBAR_CLASS "SCROLLBAR"

// Registers the "SCROLLBAR" class (done once, when the painting layer starts).
void RegisterScrollBarClass();
