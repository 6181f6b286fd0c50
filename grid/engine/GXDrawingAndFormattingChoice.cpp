/*
 * Splits choice lists into items and items into tab fields, and builds searching and sorting on
 * top of that. SplitNextItem is the one place that knows the item separators, and GetTabField the
 * one that knows the field separator. Searching and sorting first turn the list into a vector of
 * items, then compare one field of each.
 */
#include "grid/engine/GXDrawingAndFormatting.h"

#include "platform/core/TextCodec.h"

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <vector>

// Choice lists of list and combo cells: items separated by CR, LF or CR LF, fields of an item
// separated by tabs.

namespace {

// Fields longer than 511 bytes are compared by their first 511 bytes or slightly fewer, cut at a
// whole character.
CString FieldOf(const CString& item, int nField)
{
    char buffer[512];
    GetTabField(item, nField, buffer, static_cast<int>(sizeof buffer));
    return CString(buffer);
}

// A separator at the end adds no empty item, but one in the middle does: "a", CR LF, CR LF, "b"
// gives "a", "" and "b".
std::vector<CString> ItemsOf(const CString& list)
{
    std::vector<CString> items;
    CString rest = list;
    CString item;
    while (!rest.IsEmpty()) {
        const int at = SplitNextItem(rest, item);
        items.push_back(item);
        if (at < 0)
            break;
    }
    return items;
}

} // namespace

// Fields count from 0 and nSize includes the terminator. A missing field gives an empty string,
// just like a field that is there but empty.
void GetTabField(LPCTSTR lpszText, int nField, LPTSTR lpszBuffer, int nSize)
{
    if (nSize <= 0)
        return;
    lpszBuffer[0] = '\0';
    const char* p = lpszText != nullptr ? lpszText : "";
    for (int field = 0; field < nField; ++field) {
        p = std::strchr(p, '\t');
        if (p == nullptr)
            return;
        ++p;
    }
    const std::size_t available = std::strcspn(p, "\t");
    // The cut never splits a character: a buffer one byte short of a character stops before it.
    std::size_t used = 0;
    while (used < available) {
        const std::size_t step = Utf8CharLength(p + used, available - used);
        if (used + step > static_cast<std::size_t>(nSize - 1))
            break;
        used += step;
    }
    std::memcpy(lpszBuffer, p, used);
    lpszBuffer[used] = '\0';
}

// Returns the length of the item taken off, or -1 when no separator was left and the whole list
// became the item. "ab", CR LF, "cd" returns 2 and leaves "cd".
int SplitNextItem(CString& strList, CString& strItem)
{
    const int at = strList.FindOneOf("\r\n");
    if (at < 0) {
        strItem = strList;
        strList.Empty();
        return -1;
    }
    strItem = strList.Left(at);
    const int skip = strList[at] == '\r' && at + 1 < strList.GetLength() && strList[at + 1] == '\n'
                         ? 2
                         : 1;
    strList = strList.Mid(at + skip);
    return at;
}

// The index counts from the first item searched, so with bSkipFirst the second item is 0. An exact
// match respects case; otherwise the value need only be a prefix in any case, and an empty value
// matches the first item searched.
int FindChoiceIndex(LPCTSTR lpszValue, int nField, LPCTSTR lpszChoiceList, BOOL bSkipFirst,
                    CString& strItem, BOOL bExact)
{
    const char* value = lpszValue != nullptr ? lpszValue : "";
    const std::size_t valueLength = std::strlen(value);
    std::vector<CString> items = ItemsOf(CString(lpszChoiceList != nullptr ? lpszChoiceList : ""));
    const std::size_t first = bSkipFirst && !items.empty() ? 1 : 0;
    for (std::size_t i = first; i < items.size(); ++i) {
        const CString field = FieldOf(items[i], nField);
        const bool match = bExact ? field.Compare(value) == 0
                                  : ::strncasecmp(field, value, valueLength) == 0;
        if (match) {
            strItem = items[i];
            return static_cast<int>(i - first);
        }
    }
    strItem.Empty();
    return -1;
}

void SortChoiceList(CString& strList, int nField, BOOL bHeader)
{
    std::vector<CString> items = ItemsOf(strList);
    const auto from = items.begin() + (bHeader && !items.empty() ? 1 : 0);
    std::stable_sort(from, items.end(), [nField](const CString& a, const CString& b) {
        // Field 0 compares the whole item, so equal first fields are ordered by what follows them.
        const CString keyA = nField == 0 ? a : FieldOf(a, nField);
        const CString keyB = nField == 0 ? b : FieldOf(b, nField);
        return keyA.CompareNoCase(keyB) < 0;
    });
    // Each item is written back with CR LF, whichever separator it had before.
    CString sorted;
    for (const CString& item : items)
        sorted += item + "\r\n";
    strList = sorted;
}
