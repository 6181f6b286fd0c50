#pragma once

#include "platform/core/ObArray.h"

class CGXAbstractUserAttribute;

// The user attributes of one style, owned, sorted by ascending id without duplicates and
// found by binary search. Archived as a WORD count and, per attribute, the attribute object
// (with its class) and its WORD id.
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
    CGXAbstractUserAttribute* GetAttribute(WORD nId) const;
    // Index of the id, or -1.
    INT_PTR FindIndex(WORD nId) const;
    // Deletes the attribute; its former index, or -1 when absent.
    INT_PTR RemoveAttribute(WORD nId);
    void DeleteAll();
    BOOL IsEmpty() const { return GetSize() == 0; }
    void SortById();
    void MergeMap(const CGXUserAttributeMap& other, int mode);

    void Serialize(CArchive& ar) override;

    // One entry "UA<id>" per attribute with its value text, in the application's profile;
    // nothing without an application object.
    void WriteProfile(LPCTSTR pszSection) const;

    CGXAbstractUserAttribute* GetAttributeAt(INT_PTR nIndex) const;
};
