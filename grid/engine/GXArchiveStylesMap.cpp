/*
 * Lends a styles map to an archive for the length of a scope by placing its address in the
 * archive's document pointer. The scopes form a chain from the innermost outwards, which Get
 * searches for the archive. The map pointer serves as a mark there and must not be used as a
 * document.
 */
#include "grid/engine/GXArchiveStylesMap.h"

#include "grid/engine/GXStylesMap.h"
#include "platform/core/Archive.h"

CGXArchiveStylesMap* CGXArchiveStylesMap::s_pInnermost = nullptr;

CGXArchiveStylesMap::CGXArchiveStylesMap(CArchive& ar, const CGXStylesMap* pStylesMap)
    : m_ar(ar),
      m_pPrevious(ar.m_pDocument),
      m_pStylesMap(pStylesMap),
      m_pReference(reinterpret_cast<CDocument*>(const_cast<CGXStylesMap*>(pStylesMap))),
      m_pOuter(s_pInnermost)
{
    m_ar.m_pDocument = m_pReference;
    s_pInnermost = this;
}

CGXArchiveStylesMap::~CGXArchiveStylesMap()
{
    // Scopes must end in reverse order of their creation, or the restored pointers would be the
    // wrong ones.
    m_ar.m_pDocument = m_pPrevious;
    s_pInnermost = m_pOuter;
}

const CGXStylesMap* CGXArchiveStylesMap::Get(const CArchive& ar)
{
    // A reference set elsewhere since (a real document) names no styles map.
    for (const CGXArchiveStylesMap* scope = s_pInnermost; scope != nullptr;
         scope = scope->m_pOuter) {
        if (&scope->m_ar == &ar)
            return ar.m_pDocument == scope->m_pReference ? scope->m_pStylesMap : nullptr;
    }
    return nullptr;
}
