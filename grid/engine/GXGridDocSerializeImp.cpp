#include "grid/engine/GXGridDocSerializeImp.h"

#include "grid/engine/GXAbstractCellPoolImps.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXArchiveStylesMap.h"
#include "grid/engine/GXControlFactory.h"
#include "grid/engine/GXData.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXPrintDevice.h"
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

BYTE FlagByte(BOOL value)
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
            name = GXResourceName(resource, "STYLE%u");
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
            info->m_sName = GXResourceName(id, "UA%u");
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

namespace {

// How many more array entries the load under way may make. The outermost load on an archive
// sets it; the loads within it (a parameter object's data, a properties object's header and
// footer) spend from the same: with an allowance each, a few hundred bytes would make tables
// of millions of empty entries several times over.
class CLoadAllowance
{
public:
    explicit CLoadAllowance(const CArchive& ar)
    {
        if (t_current != nullptr && t_current->m_archive == &ar) {
            m_shared = t_current;
            return;
        }
        m_archive = &ar;
        m_entries = CGXGridDocSerializeImp::EntryBudget(ar);
        m_outer = std::exchange(t_current, this);
    }
    ~CLoadAllowance()
    {
        if (m_shared == nullptr)
            t_current = m_outer;
    }
    CLoadAllowance(const CLoadAllowance&) = delete;
    CLoadAllowance& operator=(const CLoadAllowance&) = delete;

    ULONGLONG& Entries() { return m_shared != nullptr ? m_shared->m_entries : m_entries; }

private:
    static thread_local CLoadAllowance* t_current;
    const CArchive* m_archive = nullptr;
    ULONGLONG m_entries = 0;
    CLoadAllowance* m_outer = nullptr;
    CLoadAllowance* m_shared = nullptr;
};

thread_local CLoadAllowance* CLoadAllowance::t_current = nullptr;

}    // namespace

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
    // Counts past the last index a style array may reach are damage, as the arrays' own are:
    // 0xFFFFFFFF rows are no grid's size.
    if (rows > kMaxArrayIndex || cols > kMaxArrayIndex)
        AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    // Everything is read aside first: a damaged archive leaves the data as it was.
    CGXData loaded;
    CLoadAllowance allowance(ar);
    LoadStyleRows(loaded.m_apapCellStyle, ar, allowance.Entries());
    LoadStyleArray(loaded.m_apRowBaseStyles, ar, allowance.Entries());
    LoadStyleArray(loaded.m_apColBaseStyles, ar, allowance.Entries());
    loaded.m_nRows = rows;
    loaded.m_nCols = cols;
    data.TakeFrom(loaded);
}

void CGXGridDocSerializeImp::SerializeStyleRows(CGXStylePtrArrayPtrArray& rows, CArchive& ar)
{
    if (ar.IsStoring()) {
        StoreStyleRows(rows, ar);
        return;
    }
    CGXStylePtrArrayPtrArray loaded;
    CLoadAllowance allowance(ar);
    LoadStyleRows(loaded, ar, allowance.Entries());
    TakePointers(rows, loaded);
}

void CGXGridDocSerializeImp::SerializeStyleArray(CGXStylePtrArray& styles, CArchive& ar)
{
    if (ar.IsStoring()) {
        StoreStyleArray(styles, ar);
        return;
    }
    CGXStylePtrArray loaded;
    CLoadAllowance allowance(ar);
    LoadStyleArray(loaded, ar, allowance.Entries());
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
    // The target owns what it holds: delete it, then take the loaded block.
    if (auto* styles = dynamic_cast<CGXStylePtrArray*>(&target))
        styles->DeleteAll();
    else if (auto* rows = dynamic_cast<CGXStylePtrArrayPtrArray*>(&target))
        rows->DeleteAll();
    // Taken whole: a copy zero-filled and copied a sparse table's millions of entries again.
    target.TakeFrom(source);
}

namespace {

// The length that holds every stored entry: trailing empty entries carry nothing, and
// leaving them out lets the reader size an array by what it reads.
INT_PTR StoredLength(const CPtrArray& array)
{
    return array.FindPrevSet(array.GetSize()) + 1;
}

}    // namespace

void CGXGridDocSerializeImp::StoreStyleArray(const CGXStylePtrArray& styles, CArchive& ar)
{
    ar << static_cast<WORD>(kStyleArraySchema);
    const INT_PTR length = StoredLength(styles);
    ar << static_cast<DWORD>(length);
    for (INT_PTR i = styles.FindNextSet(0); i < length; i = styles.FindNextSet(i + 1)) {
        ar << static_cast<DWORD>(i);
        ar.WriteNewObject(styles.GetStyle(i));
    }
    ar << kEndMark;
}

void CGXGridDocSerializeImp::LoadStyleArray(CGXStylePtrArray& styles, CArchive& ar,
                                            ULONGLONG& budget)
{
    LoadSchemaOne(ar);
    LoadLength(ar);
    // The entries first, the array then sized once: grown entry by entry, an array whose
    // entries lie far apart would be copied whole for each of them.
    std::vector<std::pair<DWORD, std::unique_ptr<CObject>>> entries;
    DWORD size = 0;
    for (;;) {
        DWORD index = 0;
        ar >> index;
        if (index == kEndMark)
            break;
        CheckIndex(ar, index);
        entries.emplace_back(index, ar.ReadObjectToOwn(RUNTIME_CLASS(CGXStyle)));
        if (index >= size) {
            Spend(ar, budget, index + 1 - static_cast<ULONGLONG>(size));
            size = index + 1;
        }
    }
    if (static_cast<INT_PTR>(size) > styles.GetSize())
        styles.SetSize(static_cast<INT_PTR>(size));
    // Entry by entry, not through the block: each marks only its own stretch as set.
    for (auto& [index, style] : entries) {
        delete styles.GetStyle(index);    // an index given twice: the last counts
        styles.SetAt(index, style.release());
    }
}

void CGXGridDocSerializeImp::StoreStyleRows(const CGXStylePtrArrayPtrArray& rows, CArchive& ar)
{
    ar << static_cast<WORD>(kStyleArraySchema);
    const INT_PTR length = StoredLength(rows);
    ar << static_cast<DWORD>(length);
    for (INT_PTR i = rows.FindNextSet(0); i < length; i = rows.FindNextSet(i + 1)) {
        ar << static_cast<DWORD>(i);
        StoreStyleArray(*rows.GetRow(i), ar);
    }
    ar << kEndMark;
}

void CGXGridDocSerializeImp::LoadStyleRows(CGXStylePtrArrayPtrArray& rows, CArchive& ar,
                                           ULONGLONG& budget)
{
    LoadSchemaOne(ar);
    LoadLength(ar);
    std::vector<std::pair<DWORD, std::unique_ptr<CGXStylePtrArray>>> entries;
    DWORD size = 0;
    for (;;) {
        DWORD index = 0;
        ar >> index;
        if (index == kEndMark)
            break;
        CheckIndex(ar, index);
        auto row = std::make_unique<CGXStylePtrArray>();
        LoadStyleArray(*row, ar, budget);
        entries.emplace_back(index, std::move(row));
        if (index >= size) {
            Spend(ar, budget, index + 1 - static_cast<ULONGLONG>(size));
            size = index + 1;
        }
    }
    if (static_cast<INT_PTR>(size) > rows.GetSize())
        rows.SetSize(static_cast<INT_PTR>(size));
    for (auto& [index, row] : entries) {
        delete rows.GetRow(index);
        rows.SetAt(index, row.release());
    }
}

ULONGLONG CGXGridDocSerializeImp::EntryBudget(const CArchive& ar)
{
    // Every stored style takes more than 16 bytes, so this covers any dense table; the fixed
    // part covers sparse ones, whose entries are far apart.
    ULONGLONG remaining = 0;
    if (!ar.GetRemainingBytes(remaining))
        remaining = 0;
    return kMaxArrayIndex + 1 + 16 * remaining;
}

void CGXGridDocSerializeImp::Spend(CArchive& ar, ULONGLONG& budget, ULONGLONG entries)
{
    // A few bytes must not make the arrays of one load grow without end.
    if (entries > budget)
        AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    budget -= entries;
}

void CGXGridDocSerializeImp::LoadLength(CArchive& ar)
{
    // The array is sized by the entries read: a length only bounds them.
    DWORD length = 0;
    ar >> length;
    if (length > kMaxArrayIndex + 1)
        RefuseIndex(ar, length);
}

void CGXGridDocSerializeImp::CheckIndex(CArchive& ar, DWORD index)
{
    if (index > kMaxArrayIndex)
        RefuseIndex(ar, index);
}

void CGXGridDocSerializeImp::RefuseIndex(CArchive& ar, DWORD value)
{
    // Beyond what the rest of the archive could hold is a cut file; otherwise damage.
    ULONGLONG remaining = 0;
    if (!ar.GetRemainingBytes(remaining) || value > remaining)
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
}

void CGXGridDocSerializeImp::SerializeProperties(CGXProperties& properties, CArchive& ar)
{
    if (ar.IsStoring()) {
        StoreProperties(properties, ar);
        return;
    }
    CLoadAllowance allowance(ar);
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

    ar << FlagByte(properties.GetDisplayVertLinesSetting())
       << FlagByte(properties.GetDisplayHorzLinesSetting())
       << FlagByte(properties.GetDisplay3dButtons()) << FlagByte(properties.GetMarkRowHeader())
       << FlagByte(properties.GetMarkColHeader());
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
    properties.GetDataHeader().TakeFrom(header);
    properties.GetDataFooter().TakeFrom(footer);
    properties.SetPrintColHeaders(printColHeaders);
}

void CGXGridDocSerializeImp::SerializeParam(CGXGridParam& param, CArchive& ar)
{
    if (ar.IsStoring()) {
        ParamBlocks(param, ar, kParamSchema, nullptr);
        return;
    }
    WORD schema = 0;
    ar >> schema;
    if (schema < 1 || schema > kParamSchema)
        AfxThrowArchiveException(CArchiveException::badSchema);
    // Everything is read into a new parameter object; the target changes only when the whole
    // archive has been read.
    CGXGridParam loaded;
    CLoadAllowance allowance(ar);
    ParamBlocks(loaded, ar, schema, param.m_bOwnStylesMap ? nullptr : param.m_pStylesMap);
    AdoptParam(param, loaded);
}

namespace {

// A switch; a byte loaded keeps its value (0 to 255), so it writes back the same.
void Byte(CArchive& ar, BOOL& value)
{
    if (ar.IsStoring()) {
        ar << (value >= 0 && value <= 0xFF ? static_cast<BYTE>(value) : BYTE{1});
    } else {
        BYTE b = 0;
        ar >> b;
        value = b;
    }
}

void Word(CArchive& ar, WORD& value)
{
    if (ar.IsStoring())
        ar << value;
    else
        ar >> value;
}

// A setting held in 32 bits that the form keeps in a word.
void Word(CArchive& ar, int& value)
{
    if (ar.IsStoring()) {
        ar << static_cast<WORD>(value);
    } else {
        WORD w = 0;
        ar >> w;
        value = w;
    }
}

void Dword(CArchive& ar, DWORD& value)
{
    if (ar.IsStoring())
        ar << value;
    else
        ar >> value;
}

void Dword(CArchive& ar, int& value)
{
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(value);
    } else {
        DWORD dw = 0;
        ar >> dw;
        value = static_cast<int>(dw);
    }
}

void Long(CArchive& ar, int& value)
{
    if (ar.IsStoring()) {
        ar << static_cast<LONG>(value);
    } else {
        LONG l = 0;
        ar >> l;
        value = l;
    }
}

// An owned object of a known class, or null.
template <class T>
void OwnedObject(CArchive& ar, T*& object, const CRuntimeClass* pClass)
{
    if (ar.IsStoring()) {
        ar << static_cast<const CObject*>(object);
        return;
    }
    object = static_cast<T*>(ar.ReadObjectToOwn(pClass));
}

// The class of the pools a feature makes; none without the feature.
template <class TImp>
const CRuntimeClass* PoolClass(TImp* imp)
{
    if (imp == nullptr)
        return nullptr;
    std::unique_ptr<CObject> probe(imp->CreatePool());
    return probe != nullptr ? probe->GetRuntimeClass() : nullptr;
}

// A pool of the grid features, known to the engine only as an object of the class its
// feature makes: anything else in its place is damage, and so is a pool without the feature.
void PoolObject(CArchive& ar, CObject*& pool, const CRuntimeClass* pClass)
{
    if (ar.IsStoring()) {
        ar << static_cast<const CObject*>(pool);
        return;
    }
    delete pool;
    pool = nullptr;
    if (pClass != nullptr) {
        pool = ar.ReadObjectToOwn(pClass);
        return;
    }
    std::unique_ptr<CObject> unknown(ar.ReadObjectToOwn(nullptr));
    if (unknown != nullptr)
        AfxThrowArchiveException(CArchiveException::badClass);
}

// The valid ranges read, in the archive's order. Assignment would reverse them, and a list
// written again after loading would then swap its ranges on every trip.
void TakeRanges(CGXRangeList& target, CGXRangeList& loaded)
{
    target.DeleteAll();
    while (!loaded.IsEmpty()) {
        std::unique_ptr<CGXRange> range(static_cast<CGXRange*>(loaded.RemoveHead()));
        if (range->IsValid())
            target.AddTail(range.release());
    }
}

// A size map in its own form, its entries in ascending key order: the map's own order follows
// its history, and equal maps must give equal archives.
void SizeMap(CArchive& ar, CGXMapDWordToLong& map)
{
    if (!ar.IsStoring()) {
        map.Serialize(ar);
        return;
    }
    std::vector<std::pair<DWORD, LONG>> entries;
    for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
        DWORD key = 0;
        LONG value = 0;
        map.GetNextAssoc(pos, key, value);
        entries.emplace_back(key, value);
    }
    std::sort(entries.begin(), entries.end());
    StoreCount(ar, entries.size());
    for (const auto& [key, value] : entries)
        ar << key << value;
}

}    // namespace

void CGXGridDocSerializeImp::ParamBlocks(CGXGridParam& p, CArchive& ar, unsigned schema,
                                         const CGXStylesMap* pExternalStylesMap)
{
    if (ar.IsStoring())
        ar << static_cast<WORD>(kParamSchema);
    // Loading reads the second copies of read-only and renaming aside: the first decides.
    BOOL readOnlyAgain = p.m_bReadOnly;
    BOOL renameAgain = p.m_bAllowRenameSheet;
    Byte(ar, p.m_bThumbTrack);
    Byte(ar, p.m_bAllowRenameSheet);
    Byte(ar, p.m_bReadOnly);
    Byte(ar, p.m_bUndoEnabled);
    Byte(ar, p.m_bNumberedRowHeaders);
    Byte(ar, p.m_bNumberedColHeaders);
    if (ar.IsStoring()) {
        readOnlyAgain = p.m_bReadOnly;
        renameAgain = p.m_bAllowRenameSheet;
    }
    Byte(ar, readOnlyAgain);
    Byte(ar, renameAgain);
    Byte(ar, p.m_bAllowDragCols);
    Byte(ar, p.m_bAllowDragRows);
    Byte(ar, p.m_bOwnData);
    Byte(ar, p.m_bOwnPD);
    Byte(ar, p.m_bOwnProperties);
    Byte(ar, p.m_bOwnStylesMap);
    Byte(ar, p.m_bEatFirstMouseClick);
    Byte(ar, p.m_bNoFillBeyondLastCell);
    Byte(ar, p.m_bLockReadOnly);
    Byte(ar, p.m_bSmartResize);

    Word(ar, p.m_wAllowSelection);
    Word(ar, p.m_wAllowTrackRowHeight);
    Word(ar, p.m_wAllowTrackColWidth);
    Dword(ar, p.m_nFrozenRows);
    Dword(ar, p.m_nFrozenCols);
    Long(ar, p.m_nDefaultColWidth);
    Long(ar, p.m_nDefaultRowHeight);
    if (ar.IsStoring())
        ar << p.m_sSheetName;
    else
        ar >> p.m_sSheetName;
    Word(ar, p.m_wRemoveRowsUndo);
    Word(ar, p.m_wRemoveColsUndo);
    Word(ar, p.m_nMinTrackRowHeight);
    Word(ar, p.m_nMinTrackColWidth);
    Word(ar, p.m_wActivateCell);
    Dword(ar, p.m_nHeaderRows);
    Dword(ar, p.m_nHeaderCols);

    if (!ar.IsStoring()) {
        // The new object's own parts give way to what the archive holds.
        p.m_pStylesMap = nullptr;
        p.m_pData = nullptr;
        p.m_pProperties = nullptr;
        p.m_pPD = nullptr;
    }
    if (p.m_bOwnStylesMap)
        OwnedObject(ar, p.m_pStylesMap, RUNTIME_CLASS(CGXStylesMap));
    {
        // The styles of the data and the properties name their base styles in this map: the
        // one just read, or the external one the loading parameter object keeps.
        const CGXStylesMap* stylesMap =
            p.m_bOwnStylesMap || ar.IsStoring() ? p.m_pStylesMap : pExternalStylesMap;
        const CGXArchiveStylesMap scope(ar, stylesMap);
        if (p.m_bOwnData)
            OwnedObject(ar, p.m_pData, RUNTIME_CLASS(CGXData));
        if (p.m_bOwnProperties)
            OwnedObject(ar, p.m_pProperties, RUNTIME_CLASS(CGXProperties));
    }
    if (p.m_bOwnPD)
        OwnedObject(ar, p.m_pPD, RUNTIME_CLASS(CGXPrintDevice));

    p.m_SelRects.Serialize(ar);
    p.m_CoveredCellsList.Serialize(ar);
    SizeMap(ar, p.m_RowHeights);
    SizeMap(ar, p.m_ColWidths);
    p.m_abRowHidden.Serialize(ar);
    p.m_abColHidden.Serialize(ar);

    if (schema >= 2)
        Byte(ar, p.m_bDisableZoom);
    if (schema >= 3) {
        Byte(ar, p.m_bScrollLikeExcel);
        Byte(ar, p.m_bSyncCurrentCell);
        Dword(ar, p.m_nCurrentRow);
        Dword(ar, p.m_nCurrentCol);
        Dword(ar, p.m_dwArchivedValue);
    }
    if (schema >= 4)
        Word(ar, p.m_wCurrentCellSelect);
    if (schema >= 5) {
        Byte(ar, p.m_bAllowTabActivation);
        Word(ar, p.m_wEnterKeyAction);
        Dword(ar, p.m_nMaxUndoOp);
    }
    if (schema >= 6) {
        Byte(ar, p.m_anSortState[0]);
        Byte(ar, p.m_anSortState[1]);
        Byte(ar, p.m_bSelectionFollowsCurrentCell);
        Byte(ar, p.m_bSpreadsheetLikeFrame);
        Byte(ar, p.m_bHighlightSelectedHeaders);
        const CRuntimeClass* spans = PoolClass(p.m_pAppData->m_pSpanCellPoolImp);
        const CRuntimeClass* delayed = PoolClass(p.m_pAppData->m_pDelayedRangePoolImp);
        Word(ar, p.m_wFloatCellsMode);
        PoolObject(ar, p.m_pFloatDelayedPool, delayed);
        PoolObject(ar, p.m_pFloatSpanPool, spans);
        Word(ar, p.m_wMergeCellsMode);
        PoolObject(ar, p.m_pMergeDelayedPool, delayed);
        PoolObject(ar, p.m_pMergeRowSpanPool, spans);
        PoolObject(ar, p.m_pMergeColSpanPool, spans);
        Word(ar, p.m_wHideCurrentCell);
        if (!ar.IsStoring() && schema < 7)
            RecomputeSpans(p);
    }
    if (schema >= 8) {
        Byte(ar, p.m_bDirectCopyPaste);
        Byte(ar, p.m_bDirectCutPaste);
        Byte(ar, p.m_bDirectDragDrop);
    }
    if (schema >= 9)
        Word(ar, p.m_wDisplayOptions);
    if (schema >= 10)
        Byte(ar, p.m_bPasteStyles);
    if (schema >= 11) {
        Byte(ar, p.m_nSortState);
        Dword(ar, p.m_anSortPair[0]);
        Dword(ar, p.m_anSortPair[1]);
    }
}

void CGXGridDocSerializeImp::RecomputeSpans(CGXGridParam& p)
{
    // Spans stored by the older form are not trusted: every cell is worked out again.
    const ROWCOL rows = p.m_pData != nullptr ? p.m_pData->GetRowCount() : 0;
    const ROWCOL cols = p.m_pData != nullptr ? p.m_pData->GetColCount() : 0;
    if (CGXAbstractDelayedRangePoolImp* delayed = p.m_pAppData->m_pDelayedRangePoolImp) {
        delayed->MarkWholeTable(p.m_pFloatDelayedPool, rows, cols);
        delayed->MarkWholeTable(p.m_pMergeDelayedPool, rows, cols);
    }
    if (CGXAbstractSpanCellPoolImp* spans = p.m_pAppData->m_pSpanCellPoolImp) {
        const std::unique_ptr<CObject> empty(spans->CreatePool());
        for (CObject* pool : {p.m_pFloatSpanPool, p.m_pMergeRowSpanPool, p.m_pMergeColSpanPool})
            spans->Assign(pool, empty.get());
    }
}

void CGXGridDocSerializeImp::AdoptParam(CGXGridParam& target, CGXGridParam& loaded)
{
    // An owned object gives way; an external one stays unless the archive brought its own.
    const auto adopt = [](auto*& held, BOOL& owned, auto*& read, BOOL readOwned) {
        if (readOwned) {
            if (owned)
                delete held;
            held = read;
            read = nullptr;
        } else if (owned) {
            delete held;
            held = nullptr;
        }
        owned = readOwned;
    };
    adopt(target.m_pStylesMap, target.m_bOwnStylesMap, loaded.m_pStylesMap,
          loaded.m_bOwnStylesMap);
    adopt(target.m_pData, target.m_bOwnData, loaded.m_pData, loaded.m_bOwnData);
    adopt(target.m_pProperties, target.m_bOwnProperties, loaded.m_pProperties,
          loaded.m_bOwnProperties);
    adopt(target.m_pPD, target.m_bOwnPD, loaded.m_pPD, loaded.m_bOwnPD);
    loaded.m_bOwnStylesMap = loaded.m_bOwnData = loaded.m_bOwnProperties = loaded.m_bOwnPD =
        FALSE;

    target.m_bThumbTrack = loaded.m_bThumbTrack;
    target.m_bAllowRenameSheet = loaded.m_bAllowRenameSheet;
    target.m_bReadOnly = loaded.m_bReadOnly;
    target.m_bUndoEnabled = loaded.m_bUndoEnabled;
    target.m_bNumberedRowHeaders = loaded.m_bNumberedRowHeaders;
    target.m_bNumberedColHeaders = loaded.m_bNumberedColHeaders;
    target.m_bAllowDragCols = loaded.m_bAllowDragCols;
    target.m_bAllowDragRows = loaded.m_bAllowDragRows;
    target.m_wAllowSelection = loaded.m_wAllowSelection;
    target.m_wAllowTrackRowHeight = loaded.m_wAllowTrackRowHeight;
    target.m_wAllowTrackColWidth = loaded.m_wAllowTrackColWidth;
    target.m_nFrozenRows = loaded.m_nFrozenRows;
    target.m_nFrozenCols = loaded.m_nFrozenCols;
    target.m_nDefaultColWidth = loaded.m_nDefaultColWidth;
    target.m_nDefaultRowHeight = loaded.m_nDefaultRowHeight;
    target.m_sSheetName = loaded.m_sSheetName;
    target.m_nHeaderRows = loaded.m_nHeaderRows;
    target.m_nHeaderCols = loaded.m_nHeaderCols;
    TakeRanges(target.m_SelRects, loaded.m_SelRects);
    TakeRanges(target.m_CoveredCellsList, loaded.m_CoveredCellsList);
    target.m_RowHeights = loaded.m_RowHeights;
    target.m_ColWidths = loaded.m_ColWidths;
    target.m_abRowHidden.Copy(loaded.m_abRowHidden);
    target.m_abColHidden.Copy(loaded.m_abColHidden);
    target.m_wCurrentCellSelect = loaded.m_wCurrentCellSelect;
    target.m_nMaxUndoOp = loaded.m_nMaxUndoOp;
    std::copy(std::begin(loaded.m_anSortState), std::end(loaded.m_anSortState),
              std::begin(target.m_anSortState));
    std::copy(std::begin(loaded.m_anSortPair), std::end(loaded.m_anSortPair),
              std::begin(target.m_anSortPair));
    target.m_nSortState = loaded.m_nSortState;
    target.m_wFloatCellsMode = loaded.m_wFloatCellsMode;
    target.m_wMergeCellsMode = loaded.m_wMergeCellsMode;
    std::swap(target.m_pFloatDelayedPool, loaded.m_pFloatDelayedPool);
    std::swap(target.m_pFloatSpanPool, loaded.m_pFloatSpanPool);
    std::swap(target.m_pMergeDelayedPool, loaded.m_pMergeDelayedPool);
    std::swap(target.m_pMergeRowSpanPool, loaded.m_pMergeRowSpanPool);
    std::swap(target.m_pMergeColSpanPool, loaded.m_pMergeColSpanPool);
    target.m_bEatFirstMouseClick = loaded.m_bEatFirstMouseClick;
    target.m_bNoFillBeyondLastCell = loaded.m_bNoFillBeyondLastCell;
    target.m_bLockReadOnly = loaded.m_bLockReadOnly;
    target.m_bSmartResize = loaded.m_bSmartResize;
    target.m_wRemoveRowsUndo = loaded.m_wRemoveRowsUndo;
    target.m_wRemoveColsUndo = loaded.m_wRemoveColsUndo;
    target.m_nMinTrackRowHeight = loaded.m_nMinTrackRowHeight;
    target.m_nMinTrackColWidth = loaded.m_nMinTrackColWidth;
    target.m_wActivateCell = loaded.m_wActivateCell;
    target.m_bDisableZoom = loaded.m_bDisableZoom;
    target.m_bScrollLikeExcel = loaded.m_bScrollLikeExcel;
    target.m_bSyncCurrentCell = loaded.m_bSyncCurrentCell;
    target.m_nCurrentRow = loaded.m_nCurrentRow;
    target.m_nCurrentCol = loaded.m_nCurrentCol;
    target.m_dwArchivedValue = loaded.m_dwArchivedValue;
    target.m_bAllowTabActivation = loaded.m_bAllowTabActivation;
    target.m_wEnterKeyAction = loaded.m_wEnterKeyAction;
    target.m_bSelectionFollowsCurrentCell = loaded.m_bSelectionFollowsCurrentCell;
    target.m_bSpreadsheetLikeFrame = loaded.m_bSpreadsheetLikeFrame;
    target.m_bHighlightSelectedHeaders = loaded.m_bHighlightSelectedHeaders;
    target.m_wHideCurrentCell = loaded.m_wHideCurrentCell;
    target.m_bDirectCopyPaste = loaded.m_bDirectCopyPaste;
    target.m_bDirectCutPaste = loaded.m_bDirectCutPaste;
    target.m_bDirectDragDrop = loaded.m_bDirectDragDrop;
    target.m_wDisplayOptions = loaded.m_wDisplayOptions;
    target.m_bPasteStyles = loaded.m_bPasteStyles;
    target.CreateCoveredCellPool();
    target.UpdateCoveredCellPool();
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
