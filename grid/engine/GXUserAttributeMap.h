#pragma once

#include "platform/core/ObArray.h"

#include <vector>

class CGXAbstractUserAttribute;
class CGXUserAttribute;

// The user attributes of one style, owned, sorted by ascending id without duplicates and
// found by binary search. Archived as a WORD count and, per attribute, the attribute object
// (with its class) and its WORD id.
// A composed style sets the same few attributes for cell after cell: the map keeps the plain
// attributes it let go (Recycle) and reuses them, so setting one allocates nothing.
class CGXUserAttributeMap : public CObArray
{
    DECLARE_SERIAL(CGXUserAttributeMap)
public:
    // The merge modes of styles.
    enum { mergeOverride = 0, mergeFill = 1, mergeCopy = 2, mergeRemove = 3 };

    CGXUserAttributeMap() = default;
    ~CGXUserAttributeMap() override;

    // Takes ownership and gives the attribute the id; an attribute with the same id is deleted
    // and replaced at its place, else the new one is added in id order.
    void SetAttribute(WORD nId, CGXAbstractUserAttribute* pValue);
    // Stores a clone of the attribute.
    void SetAttributeCopy(WORD nId, const CGXAbstractUserAttribute& value);
    // What SetAttribute(nId, new CGXUserAttribute(pszValue)) does, with a kept attribute.
    void SetAttributeText(WORD nId, LPCTSTR pszValue);
    CGXAbstractUserAttribute* GetAttribute(WORD nId) const;
    // Index of the id, or -1.
    INT_PTR FindIndex(WORD nId) const;
    // Deletes the attribute; its former index, or -1 when absent.
    INT_PTR RemoveAttribute(WORD nId);
    void DeleteAll();
    // Empties the map as DeleteAll does, keeping the plain attributes and the block for reuse.
    void Recycle();
    BOOL IsEmpty() const { return GetSize() == 0; }
    // Stable: attributes of one id keep their order.
    void SortById();
    void MergeMap(const CGXUserAttributeMap& other, int mode);

    void Serialize(CArchive& ar) override;

    // One entry "UA<id>" per attribute with its value text, in the application's profile;
    // nothing without an application object.
    void WriteProfile(LPCTSTR pszSection) const;

    CGXAbstractUserAttribute* GetAttributeAt(INT_PTR nIndex) const;

private:
    // FindIndex among the first nCount attributes.
    INT_PTR FindIndexBelow(WORD nId, INT_PTR nCount) const;
    // A copy of the attribute with its id: a kept one for a plain attribute, else its clone.
    CGXAbstractUserAttribute* CopyOf(const CGXAbstractUserAttribute& attribute);
    // A kept plain attribute, or a new one.
    CGXUserAttribute* TakeSpare();
    // Deletes an attribute the map no longer holds, or keeps it when it is a plain one.
    void Release(CGXAbstractUserAttribute* pAttribute);

    std::vector<CGXUserAttribute*> m_spare;    // owned; their values are left-overs
};
