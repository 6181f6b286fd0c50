/*
 * Keeps objects under (row, column) keys in a hash map and moves the keys along when rows or
 * columns of the grid change. Each row or column operation passes a small change function to
 * Rekey, which applies it to one coordinate of the keys and deletes the objects whose entries are
 * dropped. Serialize stores a 16-bit count followed by key and object pairs, and reading puts the
 * pairs back through operator[].
 */
#include "grid/engine/MapNdxToOb.h"

#include "grid/engine/GXKeyMoves.h"

#include "platform/core/Archive.h"

IMPLEMENT_SERIAL(CMapNdxToOb, CObject, 0)

namespace {

constexpr UINT kDefaultTableSize = 17;

// Before-the-move numbering to the block's first index after the move; false when the block
// stays where it is.
bool MoveStart(ROWCOL from, ROWCOL to, ROWCOL dest, ROWCOL& start)
{
    // Moving down: the target is counted before the block is taken out, so its length comes off.
    // Rows 2 to 4 moved before 8 start at 8 - 3 = 5 and end at 7.
    if (dest > to + 1) {
        start = dest - (to - from + 1);
        return true;
    }
    if (dest < from) {
        start = dest;
        return true;
    }
    // A target from the block's first index to one past its last changes nothing: rows 2 to 4
    // moved before 2, 3, 4 or 5 stay.
    return false;
}

}    // namespace

CArchive& operator<<(CArchive& ar, const GXNDX& key)
{
    return ar << static_cast<DWORD>(key.nRow) << static_cast<DWORD>(key.nCol);
}

CArchive& operator>>(CArchive& ar, GXNDX& key)
{
    // Read into locals first, so the key keeps its old value if the archive throws.
    DWORD row = 0, col = 0;
    ar >> row >> col;
    key.nRow = row;
    key.nCol = col;
    return ar;
}

CMapNdxToOb::CMapNdxToOb(INT_PTR nBlockSize) : m_map(kDefaultTableSize, nBlockSize)
{
}

CMapNdxToOb::~CMapNdxToOb() = default;

void CMapNdxToOb::InitHashTable(UINT hashSize, BOOL bAllocNow)
{
    m_map.InitHashTable(hashSize, bAllocNow != FALSE);
}

BOOL CMapNdxToOb::Lookup(ROWCOL nRow, ROWCOL nCol, CObject*& rValue) const
{
    const GXNDX key{nRow, nCol};
    return m_map.Lookup(key, GXHashNdx(key), rValue) ? TRUE : FALSE;
}

CObject*& CMapNdxToOb::operator[](const GXNDX& key)
{
    // An absent key is added, so even reading through this operator can enlarge the map; Lookup
    // does not.
    return m_map.FindOrAdd(key, GXHashNdx(key))->value;
}

void CMapNdxToOb::SetAt(ROWCOL nRow, ROWCOL nCol, CObject* newValue)
{
    (*this)[GXNDX{nRow, nCol}] = newValue;
}

BOOL CMapNdxToOb::RemoveKey(ROWCOL nRow, ROWCOL nCol)
{
    const GXNDX key{nRow, nCol};
    return m_map.Remove(key, GXHashNdx(key)) ? TRUE : FALSE;
}

void CMapNdxToOb::GetNextAssoc(POSITION& rNextPosition, ROWCOL& nRow, ROWCOL& nCol,
                               CObject*& rValue) const
{
    const auto* a = m_map.GetNext(rNextPosition);
    nRow = a->key.nRow;
    nCol = a->key.nCol;
    rValue = a->value;
}

template <class Change>
void CMapNdxToOb::Rekey(bool rows, Change change)
{
    // The hash function goes along because a changed coordinate can put the entry in another
    // bucket. The callback returns false to drop an entry, and its object must be deleted before
    // that, as nothing else here refers to it.
    m_map.Rekey(GXHashNdx, [&](GXNDX& key, CObject* value) {
        if (change(rows ? key.nRow : key.nCol))
            return true;
        delete value;
        return false;
    });
}

void CMapNdxToOb::InsertRows(ROWCOL nFrom, ROWCOL nCount)
{
    Rekey(true, [&](DWORD& index) { return GXKeyMoves::Insert(index, nFrom, nCount); });
}

void CMapNdxToOb::InsertCols(ROWCOL nFrom, ROWCOL nCount)
{
    Rekey(false, [&](DWORD& index) { return GXKeyMoves::Insert(index, nFrom, nCount); });
}

void CMapNdxToOb::RemoveRows(ROWCOL nFrom, ROWCOL nTo)
{
    Rekey(true, [&](DWORD& index) { return GXKeyMoves::Remove(index, nFrom, nTo); });
}

void CMapNdxToOb::RemoveCols(ROWCOL nFrom, ROWCOL nTo)
{
    Rekey(false, [&](DWORD& index) { return GXKeyMoves::Remove(index, nFrom, nTo); });
}

void CMapNdxToOb::MoveRows(ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest)
{
    ROWCOL start = 0;
    // When the block stays in place, the keys are not touched at all.
    if (MoveStart(nFrom, nTo, nDest, start))
        Rekey(true, [&](DWORD& i) { return GXKeyMoves::MoveToStart(i, nFrom, nTo, start); });
}

void CMapNdxToOb::MoveCols(ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest)
{
    ROWCOL start = 0;
    if (MoveStart(nFrom, nTo, nDest, start))
        Rekey(false, [&](DWORD& i) { return GXKeyMoves::MoveToStart(i, nFrom, nTo, start); });
}

void CMapNdxToOb::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // A count past 65,535 would wrap the 16-bit field; refuse instead.
        if (GetCount() > 0xFFFF)
            AfxThrowArchiveException(CArchiveException::genericException);
        ar << static_cast<WORD>(GetCount());
        for (POSITION pos = m_map.GetStartPosition(); pos != nullptr;) {
            const auto* a = m_map.GetNext(pos);
            ar << a->key;
            ar.WriteObject(a->value);
        }
        return;
    }
    WORD count = 0;
    ar >> count;
    // The count is at most 65,535, so the 16-bit index reaches it without wrapping. The pairs join
    // the entries the map already holds.
    for (WORD i = 0; i < count; ++i) {
        GXNDX key;
        ar >> key;
        // The map deletes its objects when rows or columns go: it must own each one alone.
        CObject* object = ar.ReadObjectToOwn(nullptr);
        (*this)[key] = object;
    }
}
