#pragma once

class CArchive;
class CDocument;
class CGXStylesMap;

// While a document's data and properties are written or read, the archive's document reference
// names the styles map their styles resolve base styles against, and the previous reference
// comes back afterwards. A styles map is no document: the reference is only ever compared with
// what the scope set, never used through that pointer; the scope hands out the map itself.
// UI thread only, as every archive of a grid.
class CGXArchiveStylesMap
{
public:
    CGXArchiveStylesMap(CArchive& ar, const CGXStylesMap* pStylesMap);
    ~CGXArchiveStylesMap();
    CGXArchiveStylesMap(const CGXArchiveStylesMap&) = delete;
    CGXArchiveStylesMap& operator=(const CGXArchiveStylesMap&) = delete;

    // The styles map the archive's document reference names now, or NULL.
    static const CGXStylesMap* Get(const CArchive& ar);

private:
    CArchive& m_ar;
    CDocument* const m_pPrevious;
    const CGXStylesMap* const m_pStylesMap;
    CDocument* const m_pReference;
    CGXArchiveStylesMap* const m_pOuter;
    static CGXArchiveStylesMap* s_pInnermost;
};
