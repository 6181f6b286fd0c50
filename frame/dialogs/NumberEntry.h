#pragma once

#include "platform/core/Types.h"

class CWnd;

// The number dialogs take an edit holding nothing but spaces as 0 instead of asking for a
// number; anything else goes through the framework's number check.
bool IsNumberEntryEmpty(const CWnd* dialog, int nID);
