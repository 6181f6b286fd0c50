/*
 * Keeps the base styles in a map from id to entry that owns each entry and its style, while two
 * more maps lead from names and string-resource ids to the same ids. Registration finds or
 * allocates an id through one of those two maps and then goes through StoreEntry, which keeps a
 * clone of the caller's style. Control names and user attributes sit in separate maps of heap
 * objects that are freed here as well. Copying, archiving, profile access and factory registration
 * are passed on to feature objects in the application data and are skipped when the feature is not
 * installed.
 */
#include "grid/engine/GXStylesMap.h"

#include "grid/engine/GXAbstractControlFactory.h"
#include "grid/engine/GXAbstractGridDocSerializeImp.h"
#include "grid/engine/GXAbstractGridParamCopyOperatorImp.h"
#include "grid/engine/GXAbstractGridProfileImp.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXFont.h"
#include "grid/engine/GXStyle.h"
#include "platform/core/Exception.h"

#include <memory>

IMPLEMENT_SERIAL(CGXStylesMap, CObject, 0)

namespace {

constexpr COLORREF kButtonFace = 0xEF000000u;    // system colour 15

}    // namespace

// A string that loads but is empty counts as missing, so the result falls back to the pattern: id
// 52768 with "UA%u" gives "UA52768".
CString GXResourceName(UINT nId, const char* fallback)
{
    CString name;
    if (!name.LoadString(nId) || name.IsEmpty())
        name.Format(fallback, nId);
    return name;
}

CGXStylesMap::CGXStylesMap(CRuntimeClass* pStyleClass)
    : m_pStyleClass(pStyleClass != nullptr ? pStyleClass : RUNTIME_CLASS(CGXStyle))
{
}

// The maps hold raw pointers and would not free what they point to, so everything is deleted here.
CGXStylesMap::~CGXStylesMap()
{
    RemoveAll();
}

CGXStylesMap::CGXStylesMap(const CGXStylesMap& src) : CObject(), m_pStyleClass(src.m_pStyleClass)
{
    *this = src;
}

CGXStylesMap& CGXStylesMap::operator=(const CGXStylesMap& src)
{
    if (&src == this)
        return *this;
    if (CGXAbstractGridParamCopyOperatorImp* imp = GXGetAppData()->m_pParamCopyOperatorImp)
        imp->CopyStylesMap(*this, src);
    return *this;
}

void CGXStylesMap::Serialize(CArchive& ar)
{
    if (CGXAbstractGridDocSerializeImp* imp = GXGetAppData()->m_pDocSerializeImp)
        imp->SerializeStylesMap(*this, ar);
}

void CGXStylesMap::WriteProfile() const
{
    if (CGXAbstractGridProfileImp* imp = GXGetAppData()->m_pGridProfileImp)
        imp->WriteStylesMap(*this);
}

BOOL CGXStylesMap::ReadProfile()
{
    CGXAbstractGridProfileImp* imp = GXGetAppData()->m_pGridProfileImp;
    return imp != nullptr ? imp->ReadStylesMap(*this) : FALSE;
}

void CGXStylesMap::RegisterFactoryControls()
{
    if (CGXAbstractControlFactory* factory = GXGetAppData()->m_pControlFactory)
        factory->RegisterAllControls(this);
}

void CGXStylesMap::RegisterFactoryUserAttributes()
{
    if (CGXAbstractControlFactory* factory = GXGetAppData()->m_pControlFactory)
        factory->RegisterAllUserAttributes(this);
}

// The caller owns the result. A class that cannot create an object, or creates one that is not a
// CGXStyle, is replaced by a plain CGXStyle, so the cast below holds.
CGXStyle* CGXStylesMap::CreateStyle() const
{
    CObject* object = m_pStyleClass->CreateObject();
    if (object == nullptr || !object->IsKindOf(RUNTIME_CLASS(CGXStyle))) {
        delete object;
        return new CGXStyle;
    }
    return static_cast<CGXStyle*>(object);
}

WORD CGXStylesMap::AddBaseStyle(LPCTSTR pszName, const CGXStyle& style, int bSystem)
{
    WORD id = 0;
    if (!m_mapNames.Lookup(pszName, id)) {
        // Cell styles keep 8 bits of the id: a larger one would name another base style.
        if (m_nNextStyleId > kMaxStyleId)
            AfxThrowResourceException();
        // The limit is tested before the id is taken: 255 is still handed out, and the next new
        // name throws with the counter and the maps unchanged.
        id = AllocateStyleId();
        m_mapNames[pszName] = id;
    }
    return StoreEntry(id, 0, pszName, style, bSystem);
}

WORD CGXStylesMap::AddBaseStyleFromResource(UINT nResourceId, const CGXStyle& style,
                                            int bSystem)
{
    // The resource id, not the name, decides whether the style is already registered; the name is
    // loaded anew on each call.
    const CString name = GXResourceName(nResourceId, "UA%u");
    WORD id = 0;
    if (!m_mapResources.Lookup(nResourceId, id)) {
        if (m_nNextStyleId > kMaxStyleId)
            AfxThrowResourceException();
        id = AllocateStyleId();
        m_mapResources[nResourceId] = id;
    }
    // Written even for a known resource, so if the string has changed since, both the old and the
    // new name lead to the one id.
    m_mapNames[name] = id;
    return StoreEntry(id, nResourceId, name, style, bSystem);
}

WORD CGXStylesMap::StoreEntry(WORD wStyleId, UINT nResourceId, LPCTSTR pszName,
                              const CGXStyle& style, int bSystem)
{
    // The clone is finished before the entry is touched, so an exception while copying leaves a
    // registered style as it was.
    std::unique_ptr<CGXStyle> clone(CreateStyle());
    *clone = style;
    CGXStyleEntry* entry = nullptr;
    if (m_mapStyles.Lookup(wStyleId, entry)) {
        // Pointers to the old style, such as those from FindBaseStyle, are invalid after this. The
        // entry itself stays, so the name, resource id and system flag passed in are ignored here.
        delete entry->m_pStyle;
        entry->m_pStyle = clone.release();
        return wStyleId;
    }
    entry = new CGXStyleEntry;
    entry->m_nStyleId = wStyleId;
    entry->m_nResourceId = nResourceId;
    entry->m_sName = pszName;
    entry->m_pStyle = clone.release();
    entry->m_bSystem = bSystem;
    m_mapStyles[wStyleId] = entry;
    return wStyleId;
}

void CGXStylesMap::CreateDefaultBaseStyles()
{
    // One working style serves all three registrations, because the map keeps a clone of it each
    // time. On an empty map with the counter at 0 the ids become 0 for standard, 1 for column
    // header and 2 for row header.
    std::unique_ptr<CGXStyle> style(CreateStyle());
    const CGXAppData* appData = GXGetAppData();
    // Both settings must be nonzero before the two header styles get the null pen on all sides;
    // otherwise their borders are not set here.
    const bool headerBorders = appData->m_nLookAndFeel[0] != 0 && appData->m_nLookAndFeel[2] != 0;

    style->SetStandardDefaults();
    CGXFont font;
    font.SetDefaultFont();
    font.SetSize(8);
    style->SetFont(font, CGXStyle::mergeOverride);
    m_wStyleStandard = AddBaseStyleFromResource(kStandardStyleResource, *style, TRUE);

    CGXPen nullPen;
    nullPen.SetStyle(PS_NULL);
    nullPen.SetWidth(1);

    // Freed before each header style, so that nothing set for the previous one is carried into the
    // next.
    style->Free();
    if (headerBorders)
        style->SetBorders(CGXStyle::sideAll, nullPen);
    style->SetFont(CGXFont().SetBold(TRUE), CGXStyle::mergeOverride)
        .SetInterior(kButtonFace)
        .SetHorizontalAlignment(1)
        .SetVerticalAlignment(4)
        .SetControl(kGXControlHeader);
    m_wStyleColHeader = AddBaseStyleFromResource(kColHeaderStyleResource, *style, TRUE);

    style->Free();
    if (headerBorders)
        style->SetBorders(CGXStyle::sideAll, nullPen);
    style->SetControl(kGXControlHeader).SetInterior(kButtonFace);
    m_wStyleRowHeader = AddBaseStyleFromResource(kRowHeaderStyleResource, *style, TRUE);
}

WORD CGXStylesMap::GetBaseStyleIdByName(LPCTSTR pszName) const
{
    WORD id = 0;
    return pszName != nullptr && m_mapNames.Lookup(pszName, id) ? id : 0;
}

WORD CGXStylesMap::GetBaseStyleIdByResource(UINT nResourceId) const
{
    WORD id = 0;
    return m_mapResources.Lookup(nResourceId, id) ? id : 0;
}

// On failure pStyle is left untouched, so only the return value tells. On success the style still
// belongs to the map and lasts until it is replaced or removed.
BOOL CGXStylesMap::FindBaseStyle(WORD wStyleId, CGXStyle*& pStyle) const
{
    CGXStyleEntry* entry = nullptr;
    if (!m_mapStyles.Lookup(wStyleId, entry))
        return FALSE;
    pStyle = entry->m_pStyle;
    return TRUE;
}

// The pointer leads into the entry's own string and is good only while the entry exists. It is the
// name of the first registration, even if the resource was later registered under a changed
// string.
LPCTSTR CGXStylesMap::GetBaseStyleName(WORD wStyleId, UINT& nResourceId) const
{
    CGXStyleEntry* entry = nullptr;
    if (!m_mapStyles.Lookup(wStyleId, entry)) {
        nResourceId = 0;
        return nullptr;
    }
    nResourceId = entry->m_nResourceId;
    return entry->m_sName;
}

int CGXStylesMap::IsSystemStyle(WORD wStyleId) const
{
    CGXStyleEntry* entry = nullptr;
    return m_mapStyles.Lookup(wStyleId, entry) ? entry->m_bSystem : 0;
}

// The walk goes over names, not styles: a style with two names comes up twice, and a name whose id
// has no entry gives a null style. The position must not be null on entry.
void CGXStylesMap::GetNextBaseStyle(POSITION& pos, CString& sName, WORD& wStyleId,
                                    UINT& nResourceId, const CGXStyle*& pStyle) const
{
    m_mapNames.GetNextAssoc(pos, sName, wStyleId);
    CGXStyleEntry* entry = nullptr;
    if (m_mapStyles.Lookup(wStyleId, entry)) {
        nResourceId = entry->m_nResourceId;
        pStyle = entry->m_pStyle;
    } else {
        nResourceId = 0;
        pStyle = nullptr;
    }
}

BOOL CGXStylesMap::RemoveBaseStyle(WORD wStyleId)
{
    CGXStyleEntry* entry = nullptr;
    if (!m_mapStyles.Lookup(wStyleId, entry))
        return FALSE;
    m_mapStyles.RemoveKey(wStyleId);
    // Every name that leads to the id goes (a resource style may have been renamed).
    for (POSITION pos = m_mapNames.GetStartPosition(); pos != nullptr;) {
        CString name;
        WORD id = 0;
        // This moves the position on before the pair may be removed, so the loop never continues
        // from a deleted pair.
        m_mapNames.GetNextAssoc(pos, name, id);
        if (id == wStyleId)
            m_mapNames.RemoveKey(name);
    }
    // Resource id 0 marks a style registered by name, which has no key in the resource map.
    if (entry->m_nResourceId != 0)
        m_mapResources.RemoveKey(entry->m_nResourceId);
    // The counter is not turned back, so the removed id is not handed out to the next new style.
    delete entry->m_pStyle;
    delete entry;
    return TRUE;
}

void CGXStylesMap::RemoveAllBaseStyles()
{
    for (POSITION pos = m_mapStyles.GetStartPosition(); pos != nullptr;) {
        WORD id = 0;
        CGXStyleEntry* entry = nullptr;
        m_mapStyles.GetNextAssoc(pos, id, entry);
        delete entry->m_pStyle;
        delete entry;
    }
    m_mapStyles.RemoveAll();
    m_mapNames.RemoveAll();
    m_mapResources.RemoveAll();
    // Numbering starts again at 0, so an id kept from before may name a different style once new
    // ones are registered. The three standard id members keep their old values until
    // CreateDefaultBaseStyles sets them.
    m_nNextStyleId = 0;
}

void CGXStylesMap::AddControlName(WORD nControlId)
{
    CString* existing = nullptr;
    // The first registration stays; storing a second string under the id would lose the pointer to
    // the first.
    if (m_mapControlNames.Lookup(nControlId, existing))
        return;
    m_mapControlNames[nControlId] = new CString(GXResourceName(nControlId, "CONTROL%u"));
}

void CGXStylesMap::RemoveAllControlNames()
{
    for (POSITION pos = m_mapControlNames.GetStartPosition(); pos != nullptr;) {
        WORD id = 0;
        CString* name = nullptr;
        m_mapControlNames.GetNextAssoc(pos, id, name);
        delete name;
    }
    m_mapControlNames.RemoveAll();
}

void CGXStylesMap::AddUserAttributeInfo(WORD nId, const CGXStyle* pEditStyle)
{
    CGXUserAttributeInfo* existing = nullptr;
    // A second registration is ignored whole, even when it brings an edit style and the first had
    // none.
    if (m_mapUserAttributes.Lookup(nId, existing))
        return;
    auto info = std::make_unique<CGXUserAttributeInfo>();
    info->m_nId = nId;
    info->m_sName = GXResourceName(nId, "USERATTR%u");
    if (pEditStyle != nullptr) {
        info->m_pStyle = CreateStyle();
        *info->m_pStyle = *pEditStyle;
    }
    m_mapUserAttributes[nId] = info.release();
}

void CGXStylesMap::RemoveAll()
{
    RemoveAllBaseStyles();
    RemoveAllControlNames();
    for (POSITION pos = m_mapUserAttributes.GetStartPosition(); pos != nullptr;) {
        WORD id = 0;
        CGXUserAttributeInfo* info = nullptr;
        m_mapUserAttributes.GetNextAssoc(pos, id, info);
        // The edit style may be null, which delete accepts.
        delete info->m_pStyle;
        delete info;
    }
    m_mapUserAttributes.RemoveAll();
}
