#pragma once

// Registers the cell controls of this library with the grid engine: their creators, the cell-tip
// maker and the user-attribute registrars. Call at start-up (tests: before InitGridLibrary).
void GXRegisterCellControls();

// Whether the controls draw with the desktop's visual styles. Not yet: every control takes its
// classic look. The themed branches ask this one function, so the visual-style module replaces
// only it.
// TODO(Grid input widgets, part 1): answer from the visual-style module.
bool GXVisualStylesInUse();
