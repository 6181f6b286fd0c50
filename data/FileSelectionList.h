#pragma once

#include "platform/core/Array.h"
#include "platform/core/Types.h"

class CLoggerDataDoc;

// Which members of a document an analysis shows: member indexes, -1 for all members of a
// combined document, -2 for the document as a whole whatever its kind. The tree of files makes
// one; the child frame and the analysis views ask it.
class CFileSelectionList
{
public:
    CFileSelectionList() = default;
    CFileSelectionList(const CFileSelectionList& other);
    CFileSelectionList& operator=(const CFileSelectionList& other);

    void Set(const CArray<int, int>& entries, const CLoggerDataDoc* doc);
    // The same without a document, for a list made from its parts.
    void Set(const CArray<int, int>& entries, int memberCount, BOOL combined);

    BOOL IsSelected(int member) const;
    BOOL IsMultipleSelection() const;
    BOOL HasSeveralEntries() const { return m_entries.GetSize() > 1; }
    BOOL GetSingleSelection(int& member) const;
    BOOL IsPartialSelection() const;

    bool operator==(const CFileSelectionList& other) const;
    bool operator!=(const CFileSelectionList& other) const { return !operator==(other); }

    int GetMemberCount() const { return m_memberCount; }
    BOOL IsCombined() const { return m_combined; }
    int GetEntryCount() const { return static_cast<int>(m_entries.GetSize()); }

private:
    int m_memberCount = 0;
    BOOL m_combined = FALSE;
    CArray<int, int> m_entries;
};
