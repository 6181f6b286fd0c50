#pragma once

// Registers the cell controls of this library with the grid engine: their creators, the cell-tip
// maker and the user-attribute registrars. Call at start-up (tests: before InitGridLibrary).
void GXRegisterCellControls();

// Whether the controls draw with the desktop's visual styles: the application is themed and the
// theme is active (the visual-style module's switch on). Without a visual-styles module, as on
// this platform, never: every control takes its classic look. The themed branches ask this one
// function.
bool GXVisualStylesInUse();
