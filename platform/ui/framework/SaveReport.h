#pragma once

#include "platform/core/String.h"

class CFileException;

// Ours: the prompt of a save whose new file is in place but whose folder the disk did not
// confirm (%1 the file, %2 the cause's text).
#define AFX_IDP_FILE_UNCONFIRMED 0xF1D0

// What a save tells for a file written but not confirmed (CUnconfirmedFileException): that the
// file is in place, what the disk reported, and what that leaves at risk. The settings store
// says the same of its own file.
CString AfxUnconfirmedSaveText(const CFileException& e);
