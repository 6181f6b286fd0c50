#include "grid/controls/GXChoiceList.h"

std::vector<CString> GXSplitChoiceList(LPCTSTR pszChoiceList)
{
    std::vector<CString> entries;
    if (pszChoiceList == nullptr)
        return entries;
    const char* begin = pszChoiceList;
    for (const char* p = pszChoiceList;; ++p) {
        if (*p == '\0') {
            if (p != begin)
                entries.emplace_back(begin, static_cast<int>(p - begin));
            return entries;
        }
        if (*p == '\r' || *p == '\n') {
            entries.emplace_back(begin, static_cast<int>(p - begin));
            if (*p == '\r' && p[1] == '\n')
                ++p;
            begin = p + 1;
        }
    }
}
