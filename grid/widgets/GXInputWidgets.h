#pragma once

// Starts the grid's input widgets: the visual-style module (bound, its colour table built) and
// the window classes of the widgets. The program's start-up calls it once before it makes a
// widget; tests call it in their set-up. Nothing here runs from a static initialiser.
void GXRegisterInputWidgets();
