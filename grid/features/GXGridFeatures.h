#pragma once

// Registers the grid features of this library with the grid engine: the makers the grid core's
// Install… calls and the application's makers reach. Call at start-up (tests: before
// InitGridLibrary).
void GXRegisterGridFeatures();
