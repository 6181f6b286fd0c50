#pragma once

#include "grid/engine/GXAbstractGridDocSerializeImp.h"

// The document-serialisation feature, installed into the application data by
// GXInstallGridDocSerializeImp. A styles map is archived as (little-endian; a CString in the
// archive's string form; styles in the style archive form naming base styles through this
// map, so the style archive feature must be installed as well):
//   WORD schema (2); CString profile section;
//   WORD n, then n control names: DWORD control id, CString display name;
//   WORD k, then the k entries of the name index: WORD base-style id, CString name;
//   WORD m, then m base styles: WORD id, DWORD string-resource id (0: none), CString name,
//   BYTE system flag, the style;
//   WORD next free base-style id;
//   (schema 2 and later) WORD u, then u user attributes: DWORD id, the edit style.
// Entries are written in ascending id order (the name index by id, then name), except that a
// base style goes after the base style it names, so the name resolves when it is read back.
// Loading takes base-style names with a resource id from the string table ("STYLE<id>" when
// it has none) and user-attribute names likewise ("UA<id>"); the name index is rebuilt from
// the base styles, the stored one is skipped.
// TODO(grid features issue): the data, style-array, style-rows, properties and parameter-object
// forms go with the data form of the grid features; until then they do nothing.
class CGXGridDocSerializeImp : public CGXAbstractGridDocSerializeImp
{
public:
    static constexpr unsigned kStylesMapSchema = 2;

    void SerializeStylesMap(CGXStylesMap& stylesMap, CArchive& ar) override;
    void SerializeData(CGXData& data, CArchive& ar) override;
    void SerializeStyleRows(CGXStylePtrArrayPtrArray& rows, CArchive& ar) override;
    void SerializeStyleArray(CGXStylePtrArray& styles, CArchive& ar) override;
    void SerializeProperties(CGXProperties& properties, CArchive& ar) override;
    void SerializeParam(CGXGridParam& param, CArchive& ar) override;

private:
    static void StoreStylesMap(const CGXStylesMap& stylesMap, CArchive& ar);
    static void LoadStylesMap(CGXStylesMap& stylesMap, CArchive& ar);
};

// Makes the feature when the application data has none yet and, in every case, installs the
// style archive feature it writes styles with and the covered-cell, span-cell and
// delayed-range pool features whose makers are registered (the grid features library's).
void GXInstallGridDocSerializeImp();
