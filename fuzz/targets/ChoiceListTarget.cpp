#include "fuzz/FuzzGridWindow.h"
#include "fuzz/FuzzTarget.h"

#include "grid/controls/GXChoiceList.h"
#include "grid/controls/GXListBox.h"
#include "grid/controls/GXTabbedComboBox.h"
#include "grid/engine/GXStyle.h"
#include "platform/ui/framework/DC.h"

#include <algorithm>
#include <string>

// A cell's choice list and value as a stored or pasted style gives them: split into entries,
// drawn as a list cell and measured. Input: a byte that splits the rest into the value and the
// choice list. The entries hold no separator, come in the list's order and never add up to
// more text than the list has. The same list read as the rows of a multi-column combo: sorted it
// keeps its rows, its columns stay within their length, and a cell shows and sizes it.
TORVELLAN_FUZZ_TARGET(choicelist)
{
    if (size < 1)
        return 0;
    const std::size_t split = std::min<std::size_t>(data[0], size - 1);
    const std::string value(reinterpret_cast<const char*>(data + 1), split);
    const std::string list(reinterpret_cast<const char*>(data + 1 + split), size - 1 - split);
    if (value.find('\0') != std::string::npos || list.find('\0') != std::string::npos)
        return 0;

    const std::vector<CString> entries = GXSplitChoiceList(list.c_str());
    std::size_t at = 0;
    for (const CString& entry : entries) {
        const std::string text(static_cast<const char*>(entry),
                               static_cast<std::size_t>(entry.GetLength()));
        FUZZ_CHECK(text.find_first_of("\r\n") == std::string::npos);
        FUZZ_CHECK(list.compare(at, text.size(), text) == 0);
        at += text.size();
        // The separator after the entry: CR LF counts as one.
        if (at < list.size() && list[at] == '\r' && at + 1 < list.size() && list[at + 1] == '\n')
            ++at;
        ++at;
    }
    FUZZ_CHECK(entries.size() <= list.size());

    CFuzzGridWindow& grid = CFuzzGridWindow::Get(0);
    CGXStyle style;
    style.SetControl(52522).SetValue(value.c_str()).SetChoicesList(list.c_str());
    CGXListBox cell(&grid, 52522);
    CClientDC dc(&grid);
    cell.Draw(&dc, CRect(0, 0, 80, 40), 1, 1, style, nullptr);
    const CSize needed = cell.CalcSize(&dc, 1, 1, style, nullptr, TRUE);
    FUZZ_CHECK(needed.cx >= 0 && needed.cy >= 0);

    const int column = static_cast<int>(data[0] % 3);
    const BOOL titled = (data[0] & 4) != 0;
    const CString sorted = CGXTabbedComboBox::SortByColumn(list.c_str(), column, titled);
    FUZZ_CHECK(GXSplitChoiceList(sorted).size() == entries.size());
    for (const CString& entry : entries)
        FUZZ_CHECK(CGXTabbedComboBox::GetColumnText(entry, column).GetLength() <=
                   CGXTabbedComboBox::kMaxColumnText);
    CString row;
    const int found =
        CGXTabbedComboBox::FindInColumn(value.c_str(), column, list.c_str(), titled, row, FALSE);
    FUZZ_CHECK(found < static_cast<int>(entries.size()));
    FUZZ_CHECK(found >= 0 || row.IsEmpty());
    style.SetControl(52541).SetUserAttribute(CGXTabbedComboBox::kDisplayColumnAttribute,
                                             column == 0 ? "0" : column == 1 ? "1" : "2");
    if (titled)
        style.SetUserAttribute(CGXTabbedComboBox::kHasTitleLineAttribute, "1");
    CGXTabbedComboBox tabbed(&grid, 52541, 52541);
    tabbed.Draw(&dc, CRect(0, 0, 80, 40), 1, 1, style, nullptr);
    FUZZ_CHECK(tabbed.CalcSize(&dc, 1, 1, style, nullptr, FALSE).cx >= 0);
    CString shown;
    tabbed.GetControlText(shown, 1, 1, nullptr, style);
    FUZZ_CHECK(static_cast<size_t>(shown.GetLength()) <= list.size());
    return 0;
}
