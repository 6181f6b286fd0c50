#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

class CWnd;

// The shared functions that need windows: the main menu lookup, the folder chooser and the
// help opener. The window-free ones are in services/Utilities.h; the box for a system error
// code, which only the cable code shows, is in comm/SystemErrorMessage.h.

// The zero-based position of the main window's top-level menu item whose text is exactly
// this one, ampersand included ("&Tools"); -1 without a main window, a menu or such an item.
int FindMainMenuPosition(const CString& strText);

// Shows the folder chooser with the title over the owner, starting in the initial folder (the
// home folder when it is empty). TRUE with the chosen folder's path in strResult; otherwise
// strResult is empty and the result FALSE.
BOOL BrowseForFolder(const CString& strInitialFolder, CString& strResult, LPCTSTR pszTitle,
                     CWnd* pOwner);

// Opens the file of that name in the program folder with the desktop's program for it; when
// that fails, says why in a "Help Error" box.
void ShowHelpTopics(LPCTSTR pszFileName);
