#pragma once

#include "platform/core/Types.h"

// Small functions the application's subsystems share; none keeps state.

// (a + b / 2) / b with C division, or 0 when b is 0 or less.
int RoundedDivide(int a, int b);
