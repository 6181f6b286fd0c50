#pragma once

#include "platform/ui/gdi/WinDef.h"

// The module handle of the program, GetModuleHandle(NULL): one module holds both the code and
// the resources here, so both handles are the same. CWinApp::m_hInstance starts with it.
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
