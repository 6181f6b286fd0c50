#pragma once

#include "grid/engine/GXAbstractGridDocSerializeImp.h"
#include "platform/core/Types.h"

class CPtrArray;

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
//
// A style array: WORD schema (1); DWORD length (up to the last stored style); for each stored
// style DWORD index and the style as an object; DWORD 0xFFFFFFFF. Loading sizes the array by
// the entries it reads. Rows of cell styles: the same, each entry a style array. Data: WORD schema (1); DWORD rows, DWORD columns; the rows of cell styles, the row
// styles, the column styles. Loading these three takes schema 1 only.
// Properties: WORD schema (4); the colours (DWORD array), an empty string array; BYTE vertical
// lines, horizontal lines, 3-D headers, mark row header, mark column header; CString section;
// LONG zoom; user properties (DWORD id, CString name, style object) ended by DWORD 0; LONG
// print vertical lines, print horizontal lines, page order, black and white, print row
// headers, centre vertically, centre horizontally, top, left, right, bottom margin, print
// frame, header distance, footer distance, first page; WORD, WORD; the column and row breaks
// (DWORD arrays, from schema 3); the header and footer data; LONG print column headers
// (schemas 2 and 4).
// These loaders and the parameter object's read into new objects first: a damaged archive
// leaves the target as it was.
// Parameter object: WORD schema (11; 1 to 11 load), then its blocks, each from the schema
// that brought it; the owned objects go in only when their ownership flags are set, and an
// external one stays attached when loading. A schema-6 archive's floating and merged spans
// are dropped and worked out again for the whole table.
class CGXGridDocSerializeImp : public CGXAbstractGridDocSerializeImp
{
public:
    static constexpr unsigned kStylesMapSchema = 2;
    static constexpr unsigned kStyleArraySchema = 1;
    static constexpr unsigned kDataSchema = 1;
    static constexpr unsigned kPropertiesSchema = 4;
    static constexpr unsigned kParamSchema = 11;
    static constexpr DWORD kEndMark = 0xFFFFFFFF;
    // Style arrays are indexed by row or column; a larger index is damage, refused before an
    // array grows to it.
    static constexpr DWORD kMaxArrayIndex = (1u << 22) - 1;

    void SerializeStylesMap(CGXStylesMap& stylesMap, CArchive& ar) override;
    void SerializeData(CGXData& data, CArchive& ar) override;
    void SerializeStyleRows(CGXStylePtrArrayPtrArray& rows, CArchive& ar) override;
    void SerializeStyleArray(CGXStylePtrArray& styles, CArchive& ar) override;
    void SerializeProperties(CGXProperties& properties, CArchive& ar) override;
    void SerializeParam(CGXGridParam& param, CArchive& ar) override;

    // The array entries one load from `ar` may make, a parameter object's or a properties
    // object's with every table in it: enough for any dense table the rest of the archive
    // can hold, and for one sparse table as far as the last index.
    static ULONGLONG EntryBudget(const CArchive& ar);

private:
    static void StoreStylesMap(const CGXStylesMap& stylesMap, CArchive& ar);
    static void LoadStylesMap(CGXStylesMap& stylesMap, CArchive& ar);
    static void StoreStyleArray(const CGXStylePtrArray& styles, CArchive& ar);
    static void LoadStyleArray(CGXStylePtrArray& styles, CArchive& ar, ULONGLONG& budget);
    static void StoreStyleRows(const CGXStylePtrArrayPtrArray& rows, CArchive& ar);
    static void LoadStyleRows(CGXStylePtrArrayPtrArray& rows, CArchive& ar, ULONGLONG& budget);
    static void Spend(CArchive& ar, ULONGLONG& budget, ULONGLONG entries);
    static void StoreProperties(CGXProperties& properties, CArchive& ar);
    static void LoadProperties(CGXProperties& properties, CArchive& ar);
    static void LoadSchemaOne(CArchive& ar);
    static void LoadLength(CArchive& ar);
    static void CheckIndex(CArchive& ar, DWORD index);
    [[noreturn]] static void RefuseIndex(CArchive& ar, DWORD value);
    // Loading, the styles map of a parameter object that does not own one stands for it.
    static void ParamBlocks(CGXGridParam& param, CArchive& ar, unsigned schema,
                            const CGXStylesMap* pExternalStylesMap);
    static void RecomputeSpans(CGXGridParam& param);
    static void AdoptParam(CGXGridParam& target, CGXGridParam& loaded);
    static void TakePointers(CPtrArray& target, CPtrArray& source);
};

// Makes the feature when the application data has none yet and, in every case, installs the
// style archive feature it writes styles with and the covered-cell, span-cell and
// delayed-range pool features whose makers are registered (the grid features library's).
void GXInstallGridDocSerializeImp();
