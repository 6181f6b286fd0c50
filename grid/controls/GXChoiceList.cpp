/*
 * Scans the texts of a cell style into entries, column counts and widths, in one pass each and
 * without changing the input.
 */
#include "grid/controls/GXChoiceList.h"

#include <algorithm>

std::vector<CString> GXSplitChoiceList(LPCTSTR pszChoiceList)
{
    std::vector<CString> entries;
    if (pszChoiceList == nullptr)
        return entries;
    const char* begin = pszChoiceList;
    for (const char* p = pszChoiceList;; ++p) {
        if (*p == '\0') {
            // Text after the last separator counts only when there is some: "a\n\nb\n" gives "a",
            // an empty entry and "b".
            if (p != begin)
                entries.emplace_back(begin, static_cast<int>(p - begin));
            return entries;
        }
        if (*p == '\r' || *p == '\n') {
            entries.emplace_back(begin, static_cast<int>(p - begin));
            // Reading p[1] stays inside the text, because *p is not yet the terminator.
            if (*p == '\r' && p[1] == '\n')
                ++p;
            begin = p + 1;
        }
    }
}

int GXCountColumns(const CString& sRow)
{
    int columns = 1;
    for (int i = 0; i < sRow.GetLength(); ++i)
        if (sRow[i] == '\t')
            ++columns;
    return columns;
}

std::vector<int> GXReadWidthList(const CString& sWidths)
{
    std::vector<int> widths;
    int value = -1;
    for (int i = 0; i < sWidths.GetLength(); ++i) {
        const char ch = sWidths[i];
        if (ch >= '0' && ch <= '9') {
            // The value -1 means no number is open. Capping at each digit keeps the product far
            // from overflow; "12;x7" gives 12 and 7.
            value = std::min(std::max(value, 0) * 10 + (ch - '0'), 100000);
        } else if (value >= 0) {
            widths.push_back(value);
            value = -1;
        }
    }
    if (value >= 0)
        widths.push_back(value);
    return widths;
}
