/*
 * Answers which members a selection covers, from a copied entry list and the member count it was
 * made for. The negative entries are wildcards, and how they count depends on that number, so Set
 * must supply both together.
 */
#include "data/FileSelectionList.h"

#include "data/LoggerDataDoc.h"

CFileSelectionList::CFileSelectionList(const CFileSelectionList& other)
    : m_memberCount(other.m_memberCount), m_combined(other.m_combined)
{
    m_entries.Copy(other.m_entries);
}

CFileSelectionList& CFileSelectionList::operator=(const CFileSelectionList& other)
{
    m_memberCount = other.m_memberCount;
    m_combined = other.m_combined;
    m_entries.Copy(other.m_entries);
    return *this;
}

void CFileSelectionList::Set(const CArray<int, int>& entries, const CLoggerDataDoc* doc)
{
    // Without a document the count is 0, so IsSelected is false for any member.
    Set(entries, doc != nullptr ? doc->GetLoggerDataCount() : 0,
        doc != nullptr ? doc->IsCombined() : FALSE);
}

void CFileSelectionList::Set(const CArray<int, int>& entries, int memberCount, BOOL combined)
{
    m_memberCount = memberCount;
    m_combined = combined;
    m_entries.Copy(entries);
}

BOOL CFileSelectionList::IsSelected(int member) const
{
    // The range test comes first, so the wildcards themselves are never accepted as a member.
    if (member < 0 || member >= m_memberCount)
        return FALSE;
    for (INT_PTR i = 0; i < m_entries.GetSize(); ++i) {
        const int entry = m_entries[i];
        if (entry == member || entry == -1 || entry == -2)
            return TRUE;
    }
    return FALSE;
}

BOOL CFileSelectionList::IsMultipleSelection() const
{
    if (m_entries.GetSize() > 1)
        return TRUE;
    // A wildcard over fewer than two members is not a multiple selection.
    if (m_memberCount < 2)
        return FALSE;
    for (INT_PTR i = 0; i < m_entries.GetSize(); ++i) {
        if (m_entries[i] == -1 || m_entries[i] == -2)
            return TRUE;
    }
    return FALSE;
}

BOOL CFileSelectionList::GetSingleSelection(int& member) const
{
    if (!IsMultipleSelection() && m_entries.GetSize() == 1) {
        // With fewer than two members this can hand out -1 or -2 itself, so callers must expect a
        // negative value.
        member = m_entries[0];
        return TRUE;
    }
    member = -1;
    return FALSE;
}

BOOL CFileSelectionList::IsPartialSelection() const
{
    if (m_memberCount < 2)
        return FALSE;
    // Only a lone -1 counts as the full set; a lone -2 or an empty list is partial.
    return !(m_entries.GetSize() == 1 && m_entries[0] == -1);
}

bool CFileSelectionList::operator==(const CFileSelectionList& other) const
{
    if (m_entries.GetSize() != other.m_entries.GetSize())
        return false;
    // Lone -1 and -2 are equal when both lists have at least two members.
    if (m_entries.GetSize() == 1)
        return m_entries[0] == other.m_entries[0] ||
               (IsMultipleSelection() && other.IsMultipleSelection());
    // Order does not matter here: {0, 2} equals {2, 0} when both are within the member count.
    for (INT_PTR i = 0; i < m_entries.GetSize(); ++i) {
        if (!other.IsSelected(m_entries[i]))
            return false;
    }
    return true;
}
