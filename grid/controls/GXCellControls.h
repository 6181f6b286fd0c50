#pragma once

// Registers the cell controls of this library with the grid engine: their creators, the cell-tip
// maker and the user-attribute registrars. Call at start-up (tests: before InitGridLibrary).
void GXRegisterCellControls();
