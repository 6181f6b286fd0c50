// A cell control's side of the keyboard.

#include "grid/engine/GXControl.h"

// INTERIM: the control takes no key.
BOOL CGXControl::KeyPressed(UINT, UINT, UINT, UINT) { return FALSE; }
