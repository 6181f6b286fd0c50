#include "grid/engine/GXGridDocSerializeImp.h"

#include "grid/engine/GXAppData.h"
#include "grid/engine/GXControlFactory.h"
#include "grid/engine/GXStyle.h"
#include "grid/engine/GXStyleSerializeImp.h"
#include "grid/engine/GXStylesMap.h"
#include "platform/core/Archive.h"
#include "platform/core/ArchiveException.h"

#include <algorithm>
#include <memory>
#include <set>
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

// TODO(grid features issue): the data form (row and column counts, the rows of cell styles,
// the row and column styles) once CGXData exists.
void CGXGridDocSerializeImp::SerializeData(CGXData& /*data*/, CArchive& /*ar*/)
{
}

// TODO(grid features issue): the rows-of-cell-styles form, with the data form.
void CGXGridDocSerializeImp::SerializeStyleRows(CGXStylePtrArrayPtrArray& /*rows*/,
                                                CArchive& /*ar*/)
{
}

// TODO(grid features issue): the style-array form, with the data form.
void CGXGridDocSerializeImp::SerializeStyleArray(CGXStylePtrArray& /*styles*/, CArchive& /*ar*/)
{
}

// TODO(grid features issue): the properties form once CGXProperties exists.
void CGXGridDocSerializeImp::SerializeProperties(CGXProperties& /*properties*/,
                                                 CArchive& /*ar*/)
{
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
