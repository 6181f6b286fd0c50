/*
 * Decides whether a style satisfies a pattern: whatever field the pattern includes, the style must
 * store too, with an equal value, while further fields of the style play no part. IsSubsetOf first
 * compares the stored masks, then the included values group by group, and last the user
 * attributes, leaving with FALSE at the first mismatch. GXInstallStyleCompareSubsetImp puts one
 * such comparer into the application data.
 */
#include "grid/engine/GXStyleCompareSubsetImp.h"

#include "grid/engine/GXAbstractUserAttribute.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXFont.h"
#include "grid/engine/GXStyle.h"
#include "grid/engine/GXUserAttributeMap.h"

BOOL CGXStyleCompareSubsetImp::IsSubsetOf(const CGXStyle& style, const CGXStyle& pattern)
{
    // The mask test settles missing fields before any value is read. With wanted 0x5 and a style
    // mask of 0x4 the AND gives 0x4, which differs from 0x5, so the answer is FALSE. A pattern
    // that wants nothing passes here with any style.
    const DWORD wanted = pattern.GetStoredMask();
    if ((style.GetStoredMask() & wanted) != wanted)
        return FALSE;
    // Guards each comparison below: a value the pattern does not include must not decide the
    // result, whatever its getter returns.
    auto in = [&](int bit) { return pattern.GetInclude(bit) != FALSE; };
    using S = CGXStyle;
    if (in(S::ibHorizontalAlignment) &&
        style.GetHorizontalAlignment() != pattern.GetHorizontalAlignment())
        return FALSE;
    if (in(S::ibVerticalAlignment) &&
        style.GetVerticalAlignment() != pattern.GetVerticalAlignment())
        return FALSE;
    if ((in(S::ibReadOnly) && style.GetReadOnly() != pattern.GetReadOnly()) ||
        (in(S::ibFloatCell) && style.GetFloatCell() != pattern.GetFloatCell()) ||
        (in(S::ibFloodCell) && style.GetFloodCell() != pattern.GetFloodCell()) ||
        (in(S::ibDraw3dFrame) && style.GetDraw3dFrame() != pattern.GetDraw3dFrame()) ||
        (in(S::ibVerticalScrollbar) &&
         style.GetVerticalScrollbar() != pattern.GetVerticalScrollbar()) ||
        (in(S::ibWrapText) && style.GetWrapText() != pattern.GetWrapText()) ||
        (in(S::ibAutoSize) && style.GetAutoSize() != pattern.GetAutoSize()) ||
        (in(S::ibAllowEnter) && style.GetAllowEnter() != pattern.GetAllowEnter()) ||
        (in(S::ibEnabled) && style.GetEnabled() != pattern.GetEnabled()) ||
        (in(S::ibTriState) && style.GetTriState() != pattern.GetTriState()) ||
        (in(S::ibMergeCell) && style.GetMergeCell() != pattern.GetMergeCell()))
        return FALSE;
    if ((in(S::ibMaxLength) && style.GetMaxLength() != pattern.GetMaxLength()) ||
        (in(S::ibControl) && style.GetControl() != pattern.GetControl()) ||
        (in(S::ibBaseStyle) && style.GetBaseStyle() != pattern.GetBaseStyle()))
        return FALSE;
    if (in(S::ibTextColor) && style.GetTextColor() != pattern.GetTextColor())
        return FALSE;
    if (in(S::ibInterior) && !(style.GetInterior() == pattern.GetInterior()))
        return FALSE;
    // Borders are matched side by side. A side the pattern leaves open is skipped even if the
    // style has a pen there; a side it sets must exist in the style before the two pens are
    // compared.
    if (in(S::ibBorders)) {
        for (int side = 0; side < CGXStyle::kSideCount; ++side) {
            if (pattern.HasBorder(side) &&
                (!style.HasBorder(side) || !(style.GetBorders(side) == pattern.GetBorders(side))))
                return FALSE;
        }
    }
    // A font need not be equal, only pass its own IsSubSet against the pattern's. An included font
    // with a null pointer in the pattern asks for nothing.
    if (in(S::ibFont) && pattern.GetFontPtr() != nullptr &&
        (style.GetFontPtr() == nullptr || !style.GetFontPtr()->IsSubSet(*pattern.GetFontPtr())))
        return FALSE;
    if ((in(S::ibValue) && style.GetValue() != pattern.GetValue()) ||
        (in(S::ibChoicesList) && style.GetChoicesList() != pattern.GetChoicesList()))
        return FALSE;
    if ((in(S::ibFormat) && style.GetFormat() != pattern.GetFormat()) ||
        (in(S::ibPlaces) && style.GetPlaces() != pattern.GetPlaces()) ||
        (in(S::ibItemData) && style.GetItemDataPtr() != pattern.GetItemDataPtr()))
        return FALSE;
    // No include bit is consulted here: a non-empty map in the pattern is enough. The size check
    // also keeps the index i within the style's map in the loop below.
    const CGXUserAttributeMap* wantedMap = pattern.GetUserAttributeMap();
    if (wantedMap != nullptr && !wantedMap->IsEmpty()) {
        const CGXUserAttributeMap* map = style.GetUserAttributeMap();
        if (map == nullptr || map->GetSize() < wantedMap->GetSize())
            return FALSE;
        // Both are sorted by id: the style's map must begin with the pattern's attributes.
        for (INT_PTR i = 0; i < wantedMap->GetSize(); ++i) {
            if (!map->GetAttributeAt(i)->IsEqual(*wantedMap->GetAttributeAt(i)))
                return FALSE;
        }
    }
    return TRUE;
}

void GXInstallStyleCompareSubsetImp()
{
    CGXAppData* appData = GXGetAppData();
    if (appData->m_pStyleCompareSubsetImp != nullptr)
        return;
    // Reached only while the slot is empty, so a repeated call keeps the first object and
    // allocates nothing.
    auto* imp = new CGXStyleCompareSubsetImp;
    appData->m_pStyleCompareSubsetImp = imp;
    appData->AddToDeleteList(imp);
}
