#pragma once

#include "platform/core/Types.h"

// Index arithmetic shared by the grid's re-keying maps when rows or columns are inserted,
// removed or moved. Each returns false when the index is dropped.
namespace GXKeyMoves {

// Indexes at or after `from` grow by `count`.
inline bool Insert(DWORD& index, DWORD from, DWORD count)
{
    if (index >= from)
        index += count;
    return true;
}

// Indexes in from..to are dropped; later ones close the gap.
inline bool Remove(DWORD& index, DWORD from, DWORD to)
{
    if (index < from)
        return true;
    if (index <= to)
        return false;
    index -= to - from + 1;
    return true;
}

// The block from..to comes to start at `start`, counted after the move; the indexes it
// passes close up behind it.
inline bool MoveToStart(DWORD& index, DWORD from, DWORD to, DWORD start)
{
    const DWORD n = to - from + 1;
    if (index >= from && index <= to)
        index = index - from + start;
    else if (start > from && index > to && index <= start + n - 1)
        index -= n;
    else if (start < from && index >= start && index < from)
        index += n;
    return true;
}

}    // namespace GXKeyMoves
