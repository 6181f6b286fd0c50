#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

#include <vector>

// The entries of a cell style's choice list, in order: entries end at LF, CR or CR LF (the
// pair is one separator); an empty entry between two separators counts; a separator at the
// very end starts no further entry. A null or empty list has no entries. The list cells fill
// their lists and draw their lines from it.
std::vector<CString> GXSplitChoiceList(LPCTSTR pszChoiceList);

// The columns of a choice-list row: one more than its TABs.
int GXCountColumns(const CString& sRow);

// The numbers of a column-width list, in order; anything but a digit separates them, and each
// is held to 100000.
std::vector<int> GXReadWidthList(const CString& sWidths);
