/*
 * Finds a file name's extension by position, for cutting it off or comparing it.
 */
#include "app/DataFilePaths.h"

namespace {

// The last dot of the file name, or -1.
int ExtensionDot(const CString& path)
{
    // Without a slash ReverseFind gives -1, so the name starts at 0. "/d/my.dir/readings": name at
    // 10, dot at 5, result -1.
    const int nameStart = path.ReverseFind('/') + 1;
    const int dot = path.ReverseFind('.');
    return dot >= nameStart ? dot : -1;
}

} // namespace

CString PathWithoutExtension(const CString& path)
{
    const int dot = ExtensionDot(path);
    return dot < 0 ? path : path.Left(dot);
}

BOOL HasFileExtension(const CString& path, LPCSTR extension)
{
    const int dot = ExtensionDot(path);
    return dot >= 0 && path.Mid(dot + 1).CompareNoCase(extension) == 0;
}
