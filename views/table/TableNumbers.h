#pragma once

#include "platform/core/String.h"

// Figures as the tables show them with a fixed number of decimals. A negative value that
// rounds to zero there (an empty file's 0 / -41 hours is -0) would read "-0.00": no table
// shows a negative zero.

// The value a number cell shown with `places` decimals holds: 0 for a value that would show
// as a negative zero, else the value itself.
double WithoutNegativeZero(double value, int places);

// "%.*f" of the value with `places` decimals, never a negative zero.
CString FormatFixed(double value, int places);
