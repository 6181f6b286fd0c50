#include "grid/engine/GXGridDocSerializeImp.h"

#include "grid/engine/GXAppData.h"
#include "grid/engine/GXControlFactory.h"
#include "grid/engine/GXData.h"
#include "grid/engine/GXProperties.h"
#include "grid/engine/GXStylePtrArray.h"
#include "grid/engine/GXStylePtrArrayPtrArray.h"
#include "grid/engine/GXStyle.h"
#include "grid/engine/GXStyleSerializeImp.h"
#include "grid/engine/GXStylesMap.h"
#include "platform/core/Archive.h"
#include "platform/core/ArchiveException.h"
#include "platform/core/DWordArray.h"
#include "platform/core/StringArray.h"

#include <algorithm>
#include <memory>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// The keys of a map in ascending order, so that equal maps give equal archives whatever order
// their entries were registered in.
template <class TMap>
std::vector<WORD> SortedKeys(const TMap& map)
{
    std::vector<WORD> keys;
    for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
        WORD key = 0;
        typename TMap::BASE_VALUE value{};
        map.GetNextAssoc(pos, key, value);
        keys.push_back(key);
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

// The value of a key taken from SortedKeys of the same map.
template <class TMap>
typename TMap::BASE_VALUE ValueOf(const TMap& map, WORD key)
{
    typename TMap::BASE_VALUE value{};
    map.Lookup(key, value);
    return value;
}

BYTE Flag(BOOL value)
{
    return static_cast<BYTE>(value != 0 ? 1 : 0);
}

void StoreCount(CArchive& ar, std::size_t count)
{
    // A count past 65,535 would wrap the 16-bit field; refuse instead.
    if (count > 0xFFFF)
        AfxThrowArchiveException(CArchiveException::genericException);
    ar << static_cast<WORD>(count);
}

// A 16-bit id the archive holds in 32 bits; a larger one is damage.
WORD LoadWordId(CArchive& ar)
{
    DWORD id = 0;
    ar >> id;
    if (id > 0xFFFF)
        AfxThrowArchiveException(CArchiveException::badIndex);
    return static_cast<WORD>(id);
}

CString ResourceName(UINT nId, const char* fallback)
{
    CString name;
    if (!name.LoadString(nId) || name.IsEmpty())
        name.Format(fallback, nId);
    return name;
}

// The base-style ids in storing order: ascending, but each after the base style it names, so
// that loading finds the named one registered already. A chain that loops is cut where it
// meets a style already placed or on the way.
std::vector<WORD> BaseStyleOrder(const CGXStylesMap& stylesMap,
                                 const std::vector<WORD>& ascending)
{
    std::vector<WORD> order;
    std::set<WORD> placed;
    for (const WORD first : ascending) {
        std::vector<WORD> chain;
        std::set<WORD> onChain;
        for (WORD id = first; !placed.count(id) && onChain.insert(id).second;) {
            chain.push_back(id);
            CGXStyle* style = nullptr;
            if (!stylesMap.FindBaseStyle(id, style) || style == nullptr ||
                !style->GetIncludeBaseStyle())
                break;
            const WORD base = style->GetBaseStyle();
            CGXStyle* baseStyle = nullptr;
            if (!stylesMap.FindBaseStyle(base, baseStyle))
                break;
            id = base;
        }
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            placed.insert(*it);
            order.push_back(*it);
        }
    }
    return order;
}

}    // namespace

void CGXGridDocSerializeImp::SerializeStylesMap(CGXStylesMap& stylesMap, CArchive& ar)
{
    if (ar.IsStoring())
        StoreStylesMap(stylesMap, ar);
    else
        LoadStylesMap(stylesMap, ar);
}

void CGXGridDocSerializeImp::StoreStylesMap(const CGXStylesMap& stylesMap, CArchive& ar)
{
    ar << static_cast<WORD>(kStylesMapSchema);
    ar << stylesMap.m_sSection;

    const std::vector<WORD> controls = SortedKeys(stylesMap.m_mapControlNames);
    StoreCount(ar, controls.size());
    for (const WORD id : controls) {
        ar << static_cast<DWORD>(id);
        ar << *ValueOf(stylesMap.m_mapControlNames, id);
    }

    std::vector<std::pair<WORD, CString>> names;
    for (POSITION pos = stylesMap.m_mapNames.GetStartPosition(); pos != nullptr;) {
        CString name;
        WORD id = 0;
        stylesMap.m_mapNames.GetNextAssoc(pos, name, id);
        names.emplace_back(id, name);
    }
    std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second.Compare(b.second) < 0;
    });
    StoreCount(ar, names.size());
    for (const auto& [id, name] : names)
        ar << id << name;

    const std::vector<WORD> ids =
        BaseStyleOrder(stylesMap, SortedKeys(stylesMap.m_mapStyles));
    StoreCount(ar, ids.size());
    for (const WORD id : ids) {
        const CGXStyleEntry* entry = ValueOf(stylesMap.m_mapStyles, id);
        ar << id;
        ar << static_cast<DWORD>(entry->m_nResourceId);
        ar << entry->m_sName;
        ar << static_cast<BYTE>(entry->m_bSystem != 0 ? 1 : 0);
        entry->m_pStyle->SerializeEx(ar, &stylesMap);
    }

    ar << stylesMap.m_nNextStyleId;

    const std::vector<WORD> attributes = SortedKeys(stylesMap.m_mapUserAttributes);
    StoreCount(ar, attributes.size());
    for (const WORD id : attributes) {
        const CGXUserAttributeInfo* info = ValueOf(stylesMap.m_mapUserAttributes, id);
        ar << static_cast<DWORD>(id);
        // The form always holds an edit style: a registration without one writes an empty
        // style, which loading turns back into none.
        if (info->m_pStyle != nullptr) {
            info->m_pStyle->SerializeEx(ar, &stylesMap);
        } else {
            CGXStyle empty;
            empty.SerializeEx(ar, &stylesMap);
        }
    }
}

void CGXGridDocSerializeImp::LoadStylesMap(CGXStylesMap& stylesMap, CArchive& ar)
{
    WORD schema = 0;
    ar >> schema;
    if (schema > kStylesMapSchema)
        AfxThrowArchiveException(CArchiveException::badSchema);

    stylesMap.RemoveAllBaseStyles();
    stylesMap.RemoveAllControlNames();
    ar >> stylesMap.m_sSection;

    WORD count = 0;
    ar >> count;
    for (WORD i = 0; i < count; ++i) {
        const WORD id = LoadWordId(ar);
        auto name = std::make_unique<CString>();
        ar >> *name;
        CString* known = nullptr;
        if (stylesMap.m_mapControlNames.Lookup(id, known))
            delete known;
        stylesMap.m_mapControlNames[id] = name.release();
    }

    // The stored name index; it is rebuilt from the base styles.
    ar >> count;
    for (WORD i = 0; i < count; ++i) {
        WORD id = 0;
        CString name;
        ar >> id >> name;
    }

    ar >> count;
    WORD nextId = 0;
    for (WORD i = 0; i < count; ++i) {
        WORD id = 0;
        DWORD resource = 0;
        CString name;
        BYTE system = 0;
        ar >> id >> resource >> name >> system;
        CGXStyleEntry* known = nullptr;
        // Cell styles keep 8 bits of a base-style id, and an id names one style: anything else
        // is a damaged archive.
        if (id > CGXStylesMap::kMaxStyleId || stylesMap.m_mapStyles.Lookup(id, known))
            AfxThrowArchiveException(CArchiveException::badIndex);
        if (resource != 0) {
            name = ResourceName(resource, "STYLE%u");
            stylesMap.m_mapResources[resource] = id;
        }
        // Styles name their base by name, so a name also names one style: with two, a base
        // would follow whichever loaded last, and that changes with the order a save writes.
        WORD named = 0;
        if (stylesMap.m_mapNames.Lookup(name, named))
            AfxThrowArchiveException(CArchiveException::badIndex);
        auto entry = std::make_unique<CGXStyleEntry>();
        entry->m_nStyleId = id;
        entry->m_nResourceId = resource;
        entry->m_sName = name;
        entry->m_bSystem = system;
        entry->m_pStyle = stylesMap.CreateStyle();
        CGXStyle* style = entry->m_pStyle;
        stylesMap.m_mapNames[name] = id;
        stylesMap.m_mapStyles[id] = entry.release();
        // Registered before its style is read, so the map stays whole if the read fails.
        style->SerializeEx(ar, &stylesMap);
        nextId = std::max<WORD>(nextId, static_cast<WORD>(id + 1));
    }

    ar >> stylesMap.m_nNextStyleId;
    // A damaged next id below a loaded one would hand out a taken id again.
    stylesMap.m_nNextStyleId = std::max(stylesMap.m_nNextStyleId, nextId);

    if (schema >= 2) {
        ar >> count;
        for (WORD i = 0; i < count; ++i) {
            const WORD id = LoadWordId(ar);
            std::unique_ptr<CGXStyle> edit(stylesMap.CreateStyle());
            edit->SerializeEx(ar, &stylesMap);
            if (edit->IsEmpty())
                edit.reset();
            CGXUserAttributeInfo* info = nullptr;
            if (!stylesMap.m_mapUserAttributes.Lookup(id, info)) {
                auto made = std::make_unique<CGXUserAttributeInfo>();
                made->m_nId = id;
                info = made.get();
                stylesMap.m_mapUserAttributes[id] = made.release();
            }
            info->m_sName = ResourceName(id, "UA%u");
            delete info->m_pStyle;
            info->m_pStyle = edit.release();
        }
    }

    using Map = CGXStylesMap;
    Map& map = stylesMap;
    map.m_wStyleStandard = map.GetBaseStyleIdByResource(Map::kStandardStyleResource);
    map.m_wStyleColHeader = map.GetBaseStyleIdByResource(Map::kColHeaderStyleResource);
    map.m_wStyleRowHeader = map.GetBaseStyleIdByResource(Map::kRowHeaderStyleResource);
}

void CGXGridDocSerializeImp::SerializeData(CGXData& data, CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<WORD>(kDataSchema);
        ar << static_cast<DWORD>(data.m_nRows) << static_cast<DWORD>(data.m_nCols);
        StoreStyleRows(data.m_apapCellStyle, ar);
        StoreStyleArray(data.m_apRowBaseStyles, ar);
        StoreStyleArray(data.m_apColBaseStyles, ar);
        return;
    }
    LoadSchemaOne(ar);
    DWORD rows = 0;
    DWORD cols = 0;
    ar >> rows >> cols;
    // Everything is read aside first: a damaged archive leaves the data as it was.
    CGXStylePtrArrayPtrArray cells;
    CGXStylePtrArray rowStyles;
    CGXStylePtrArray colStyles;
    LoadStyleRows(cells, ar);
    LoadStyleArray(rowStyles, ar);
    LoadStyleArray(colStyles, ar);
    data.m_nRows = rows;
    data.m_nCols = cols;
    TakePointers(data.m_apapCellStyle, cells);
    TakePointers(data.m_apRowBaseStyles, rowStyles);
    TakePointers(data.m_apColBaseStyles, colStyles);
}

void CGXGridDocSerializeImp::SerializeStyleRows(CGXStylePtrArrayPtrArray& rows, CArchive& ar)
{
    if (ar.IsStoring()) {
        StoreStyleRows(rows, ar);
        return;
    }
    CGXStylePtrArrayPtrArray loaded;
    LoadStyleRows(loaded, ar);
    TakePointers(rows, loaded);
}

void CGXGridDocSerializeImp::SerializeStyleArray(CGXStylePtrArray& styles, CArchive& ar)
{
    if (ar.IsStoring()) {
        StoreStyleArray(styles, ar);
        return;
    }
    CGXStylePtrArray loaded;
    LoadStyleArray(loaded, ar);
    TakePointers(styles, loaded);
}

void CGXGridDocSerializeImp::LoadSchemaOne(CArchive& ar)
{
    WORD schema = 0;
    ar >> schema;
    if (schema != 1)
        AfxThrowArchiveException(CArchiveException::badSchema);
}

void CGXGridDocSerializeImp::TakePointers(CPtrArray& target, CPtrArray& source)
{
    // The target owns what it holds: delete it, then move the pointers over.
    if (auto* styles = dynamic_cast<CGXStylePtrArray*>(&target))
        styles->DeleteAll();
    else if (auto* rows = dynamic_cast<CGXStylePtrArrayPtrArray*>(&target))
        rows->DeleteAll();
    target.SetSize(source.GetSize());
    for (INT_PTR i = 0; i < source.GetSize(); ++i)
        target.SetAt(i, source.GetAt(i));
    source.CPtrArray::RemoveAll();
}

void CGXGridDocSerializeImp::StoreStyleArray(const CGXStylePtrArray& styles, CArchive& ar)
{
    ar << static_cast<WORD>(kStyleArraySchema);
    ar << static_cast<DWORD>(styles.GetSize());
    for (INT_PTR i = 0; i < styles.GetSize(); ++i) {
        if (const CGXStyle* style = styles.GetStyle(i)) {
            ar << static_cast<DWORD>(i);
            ar.WriteNewObject(style);
        }
    }
    ar << kEndMark;
}

void CGXGridDocSerializeImp::LoadStyleArray(CGXStylePtrArray& styles, CArchive& ar)
{
    LoadSchemaOne(ar);
    const INT_PTR count = LoadLength(ar);
    styles.SetSize(count);
    for (;;) {
        DWORD index = 0;
        ar >> index;
        if (index == kEndMark)
            break;
        CheckIndex(ar, index);
        std::unique_ptr<CObject> read(ar.ReadObjectToOwn(RUNTIME_CLASS(CGXStyle)));
        if (static_cast<INT_PTR>(index) >= styles.GetSize())
            styles.SetSize(static_cast<INT_PTR>(index) + 1);
        delete styles.GetStyle(static_cast<INT_PTR>(index));
        styles.SetAt(static_cast<INT_PTR>(index), read.release());
    }
}

void CGXGridDocSerializeImp::StoreStyleRows(const CGXStylePtrArrayPtrArray& rows, CArchive& ar)
{
    ar << static_cast<WORD>(kStyleArraySchema);
    ar << static_cast<DWORD>(rows.GetSize());
    for (INT_PTR i = 0; i < rows.GetSize(); ++i) {
        if (const CGXStylePtrArray* row = rows.GetRow(i)) {
            ar << static_cast<DWORD>(i);
            StoreStyleArray(*row, ar);
        }
    }
    ar << kEndMark;
}

void CGXGridDocSerializeImp::LoadStyleRows(CGXStylePtrArrayPtrArray& rows, CArchive& ar)
{
    LoadSchemaOne(ar);
    const INT_PTR count = LoadLength(ar);
    rows.SetSize(count);
    for (;;) {
        DWORD index = 0;
        ar >> index;
        if (index == kEndMark)
            break;
        CheckIndex(ar, index);
        auto row = std::make_unique<CGXStylePtrArray>();
        LoadStyleArray(*row, ar);
        if (static_cast<INT_PTR>(index) >= rows.GetSize())
            rows.SetSize(static_cast<INT_PTR>(index) + 1);
        delete rows.GetRow(static_cast<INT_PTR>(index));
        rows.SetAt(static_cast<INT_PTR>(index), row.release());
    }
}

INT_PTR CGXGridDocSerializeImp::LoadLength(CArchive& ar)
{
    DWORD count = 0;
    ar >> count;
    CheckIndex(ar, count);
    return static_cast<INT_PTR>(count);
}

void CGXGridDocSerializeImp::CheckIndex(CArchive& ar, DWORD value)
{
    // An array is as long as the bytes that describe it, at most: a larger length or index
    // is damage, refused before the array grows to it.
    ULONGLONG remaining = 0;
    if (ar.GetRemainingBytes(remaining) && value > remaining)
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
}

void CGXGridDocSerializeImp::SerializeProperties(CGXProperties& properties, CArchive& ar)
{
    if (ar.IsStoring())
        StoreProperties(properties, ar);
    else
        LoadProperties(properties, ar);
}

void CGXGridDocSerializeImp::StoreProperties(CGXProperties& properties, CArchive& ar)
{
    ar << static_cast<WORD>(kPropertiesSchema);
    CDWordArray colors;
    for (int i = 0; i < properties.GetColorCount(); ++i)
        colors.Add(properties.GetColor(i));
    colors.Serialize(ar);
    CStringArray().Serialize(ar);

    ar << Flag(properties.GetDisplayVertLinesSetting()) << Flag(properties.GetDisplayHorzLinesSetting())
       << Flag(properties.GetDisplay3dButtons()) << Flag(properties.GetMarkRowHeader())
       << Flag(properties.GetMarkColHeader());
    ar << properties.GetSection();
    ar << static_cast<LONG>(properties.GetLastZoom());

    const std::vector<WORD> ids = SortedKeys(properties.GetUserPropertyInfoMap());
    for (const WORD id : ids) {
        const CGXUserPropertyInfo* info = ValueOf(properties.GetUserPropertyInfoMap(), id);
        ar << static_cast<DWORD>(id) << info->m_sName;
        CGXStyle empty;
        ar.WriteNewObject(info->m_pStyle != nullptr ? info->m_pStyle : &empty);
    }
    ar << static_cast<DWORD>(0);

    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    properties.GetMargins(top, left, bottom, right);
    int distTop = 0;
    int distBottom = 0;
    properties.GetDistances(distTop, distBottom);
    for (const int value :
         {int(properties.GetPrintVertLines()), int(properties.GetPrintHorzLines()),
          properties.GetPageOrder(), int(properties.GetBlackWhite()),
          int(properties.GetPrintRowHeaders()), int(properties.GetCenterVertical()),
          int(properties.GetCenterHorizontal()), top, left, right, bottom,
          int(properties.GetPrintFrame()), distTop, distBottom, properties.GetFirstPage()})
        ar << static_cast<LONG>(value);
    ar << properties.m_wArchivedSetting1 << properties.m_wArchivedSetting2;
    properties.GetColBreakArray().Serialize(ar);
    properties.GetRowBreakArray().Serialize(ar);
    properties.GetDataHeader().Serialize(ar);
    properties.GetDataFooter().Serialize(ar);
    ar << static_cast<LONG>(properties.GetPrintColHeaders());
}

void CGXGridDocSerializeImp::LoadProperties(CGXProperties& properties, CArchive& ar)
{
    WORD schema = 0;
    ar >> schema;
    if (schema > kPropertiesSchema)
        AfxThrowArchiveException(CArchiveException::badSchema);

    // Read aside, applied only when the whole block has been read.
    CDWordArray colors;
    colors.Serialize(ar);
    CStringArray().Serialize(ar);
    BYTE flags[5] = {};
    for (BYTE& flag : flags)
        ar >> flag;
    CString section;
    ar >> section;
    LONG zoom = 0;
    ar >> zoom;

    std::vector<std::tuple<WORD, CString, std::unique_ptr<CGXStyle>>> userProperties;
    for (;;) {
        DWORD id = 0;
        ar >> id;
        if (id == 0)
            break;
        if (id > 0xFFFF)
            AfxThrowArchiveException(CArchiveException::badIndex);
        CString name;
        ar >> name;
        std::unique_ptr<CObject> read(ar.ReadObjectToOwn(RUNTIME_CLASS(CGXStyle)));
        userProperties.emplace_back(static_cast<WORD>(id), name,
                                    std::unique_ptr<CGXStyle>(
                                        static_cast<CGXStyle*>(read.release())));
    }

    LONG print[15] = {};
    for (LONG& value : print)
        ar >> value;
    WORD setting1 = 0;
    WORD setting2 = 0;
    ar >> setting1 >> setting2;
    CDWordArray colBreaks;
    CDWordArray rowBreaks;
    if (schema >= 3) {
        colBreaks.Serialize(ar);
        rowBreaks.Serialize(ar);
    }
    CGXData header;
    CGXData footer;
    header.Serialize(ar);
    footer.Serialize(ar);
    LONG printColHeaders = properties.GetPrintColHeaders();
    if (schema == 2 || schema >= 4)
        ar >> printColHeaders;

    for (int i = 0; i < properties.GetColorCount(); ++i)
        properties.SetColor(i, i < colors.GetSize() ? colors[i] : 0);
    properties.SetDisplayVertLines(flags[0]);
    properties.SetDisplayHorzLines(flags[1]);
    properties.SetDisplay3dButtons(flags[2]);
    properties.SetMarkRowHeader(flags[3]);
    properties.SetMarkColHeader(flags[4]);
    properties.SetSection(section);
    properties.SetLastZoom(zoom);
    for (auto& [id, name, style] : userProperties)
        properties.AdoptUserProperty(id, name, style.release());
    properties.SetPrintVertLines(print[0]);
    properties.SetPrintHorzLines(print[1]);
    properties.SetPageOrder(print[2]);
    properties.SetBlackWhite(print[3]);
    properties.SetPrintRowHeaders(print[4]);
    properties.SetCenterVertical(print[5]);
    properties.SetCenterHorizontal(print[6]);
    properties.SetMargins(print[7], print[8], print[10], print[9]);
    properties.SetPrintFrame(print[11]);
    properties.SetDistances(print[12], print[13]);
    properties.SetFirstPage(print[14]);
    properties.m_wArchivedSetting1 = setting1;
    properties.m_wArchivedSetting2 = setting2;
    if (schema >= 3) {
        properties.GetColBreakArray().Copy(colBreaks);
        properties.GetRowBreakArray().Copy(rowBreaks);
    }
    properties.GetDataHeader() = header;
    properties.GetDataFooter() = footer;
    properties.SetPrintColHeaders(printColHeaders);
}

// TODO(grid features issue): the parameter-object form once CGXGridParam exists.
void CGXGridDocSerializeImp::SerializeParam(CGXGridParam& /*param*/, CArchive& /*ar*/)
{
}

void GXInstallGridDocSerializeImp()
{
    CGXAppData* appData = GXGetAppData();
    if (appData->m_pDocSerializeImp == nullptr) {
        auto* imp = new CGXGridDocSerializeImp;
        appData->m_pDocSerializeImp = imp;
        appData->AddToDeleteList(imp);
    }
    GXInstallStyleSerializeImp();
    // The pools a document's parameter object holds are classes of the grid features, which
    // this library cannot name: their makers stand in.
    for (const char* name : {"CoveredCellPool", "SpanCellPool", "DelayedRangePool"}) {
        if (GXAppFeatureMaker maker = GXGetAppFeatureMaker(name))
            maker();
    }
}
