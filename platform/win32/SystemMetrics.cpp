/*
 * Keeps a table of window measurements that starts with fixed defaults and can be changed or reset
 * while the program runs. Reading, changing and resetting share one mutex, so they may come from
 * different threads.
 */
#include "platform/win32/SystemMetrics.h"

#include <array>
#include <mutex>

namespace {

// Indexes 0 … kLastIndex; anything the table does not name stays 0.
constexpr int kLastIndex = 99;
using CTable = std::array<int, kLastIndex + 1>;

// Builds a fresh table, used both for the first fill and for each reset. The braces zero all 100
// entries before the named ones are set.
CTable Defaults()
{
    CTable t{};
    struct Entry { int index; int value; };
    // Classic metrics at 96 dots per inch. The screen entries are not here: the window layer
    // answers them from its screen table.
    const Entry entries[] = {
        {SM_CXVSCROLL, 17},   {SM_CYHSCROLL, 17},   {SM_CYCAPTION, 19},
        {SM_CXBORDER, 1},     {SM_CYBORDER, 1},     {SM_CXDLGFRAME, 3},
        {SM_CYDLGFRAME, 3},   {SM_CYVTHUMB, 17},    {SM_CXHTHUMB, 17},
        {SM_CXICON, 32},      {SM_CYICON, 32},      {SM_CXCURSOR, 32},
        {SM_CYCURSOR, 32},    {SM_CYMENU, 19},      {SM_MOUSEPRESENT, 1},
        {SM_CYVSCROLL, 17},   {SM_CXHSCROLL, 17},   {SM_SWAPBUTTON, 0},
        {SM_CXMIN, 112},      {SM_CYMIN, 27},       {SM_CXSIZE, 18},
        {SM_CYSIZE, 18},      {SM_CXFRAME, 4},      {SM_CYFRAME, 4},
        {SM_CXMINTRACK, 112}, {SM_CYMINTRACK, 27},  {SM_CXDOUBLECLK, 4},
        {SM_CYDOUBLECLK, 4},  {SM_CXEDGE, 2},       {SM_CYEDGE, 2},
        {SM_CXSMICON, 16},    {SM_CYSMICON, 16},    {SM_CYSMCAPTION, 15},
        {SM_CXDRAG, 4},       {SM_CYDRAG, 4},       {SM_CXMENUCHECK, 13},
        {SM_CYMENUCHECK, 13},
    };
    for (const Entry& e : entries)
        t[static_cast<std::size_t>(e.index)] = e.value;
    return t;
}

std::mutex g_mutex;

// Filled on the first call. Callers hold g_mutex for as long as they use the reference.
CTable& Table()
{
    static CTable table = Defaults();
    return table;
}

} // namespace

int GetSystemMetricsTable(int nIndex)
{
    if (nIndex < 0 || nIndex > kLastIndex)
        return 0;
    std::lock_guard lock(g_mutex);
    return Table()[static_cast<std::size_t>(nIndex)];
}

BOOL SetSystemMetricsTable(int cElements, const INT* lpaElements, const INT* lpaValues)
{
    if (cElements < 0 || (cElements > 0 && (lpaElements == nullptr || lpaValues == nullptr)))
        return FALSE;
    // Checks every index before the first write, so one bad index leaves the whole table as it
    // was.
    for (int i = 0; i < cElements; ++i)
        if (lpaElements[i] < 0 || lpaElements[i] > kLastIndex)
            return FALSE;
    std::lock_guard lock(g_mutex);
    // When an index appears twice, the later value stays.
    for (int i = 0; i < cElements; ++i)
        Table()[static_cast<std::size_t>(lpaElements[i])] = lpaValues[i];
    return TRUE;
}

void ResetSystemMetrics()
{
    std::lock_guard lock(g_mutex);
    // Discards all earlier replacements, including those at indexes the defaults do not name,
    // which return to 0.
    Table() = Defaults();
}
