#pragma once

#include "platform/core/MapPtrToPtr.h"
#include "platform/ui/gdi/WinDef.h"

class CSubclassWnd;

// The process's map from a window handle to the first (latest) hook of the window; an entry
// exists exactly while the window has a hook. UI thread only, like the windows it serves.
class CSubclassWndMap : public CMapPtrToPtr
{
public:
    CSubclassWndMap() : CMapPtrToPtr(10) {}

    // The one map of the process.
    static CSubclassWndMap& GetHookMap();

    void Add(HWND hwnd, CSubclassWnd* pSubclassWnd);
    void Remove(CSubclassWnd* pSubclassWnd);
    void RemoveAll(HWND hwnd);
    // The first hook of the window, or nullptr.
    CSubclassWnd* Lookup(HWND hwnd) const;
    using CMapPtrToPtr::Lookup;
};
