#pragma once

#include "platform/core/Types.h"

// A warning box over the main window with the caption: the system's text for the error code,
// after the prefix and a blank line when a prefix is given. The USB transports and the cable
// firmware code show it after a failed call. The box goes through the UI services, which take
// a worker's box to the UI thread.
void ShowSystemErrorMessage(DWORD dwError, LPCTSTR pszPrefix, LPCTSTR pszCaption);
