#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

// Path pieces of the file commands. Paths use '/', and an extension belongs to the file name:
// a dot in a folder's name ("/d/my.dir/readings") never starts one. Extensions compare
// without regard to case, as the Windows program's did.

// The path without its file name's extension and dot; the path itself when the name has none.
CString PathWithoutExtension(const CString& path);
// Whether the file name's extension (after its last dot) is this one, in any case.
BOOL HasFileExtension(const CString& path, LPCSTR extension);
