#pragma once

// The program entry. The executable's main does nothing but call it: the platform makes the Qt
// application (system code may not), puts the C runtime's numbers and times back to the "C"
// locale, hands the one application object its arguments and runs it as the framework does:
// InitApplication and InitInstance, then the message loop, or ExitInstance when start-up fails.
// A file-size limit of the process (SIGXFSZ, ignored first of all) fails a write with EFBIG
// instead of ending the program.

// Returns the program's exit code; -1 when there is no application object.
int AfxWinMain(int argc, char** argv);

// Makes the process's one GUI application when there is none yet, for a program that drives
// the framework without AfxWinMain (the fuzz targets); it lives until the process ends. Sets
// the "C" numeric and time locale, as AfxWinMain does.
void AfxEnsureGuiApplication(int& argc, char** argv);
