#include "grid/engine/GXGridParamCopyOperatorImp.h"

#include "grid/engine/GXAppData.h"
#include "grid/engine/GXStyle.h"
#include "grid/engine/GXStylesMap.h"

#include <memory>

void CGXGridParamCopyOperatorImp::CopyStylesMap(CGXStylesMap& target, const CGXStylesMap& source)
{
    if (&target == &source)
        return;
    target.RemoveAll();
    target.m_pStyleClass = source.m_pStyleClass;
    target.m_nNextStyleId = source.m_nNextStyleId;

    for (POSITION pos = source.m_mapStyles.GetStartPosition(); pos != nullptr;) {
        WORD id = 0;
        CGXStyleEntry* entry = nullptr;
        source.m_mapStyles.GetNextAssoc(pos, id, entry);
        auto copy = std::make_unique<CGXStyleEntry>(*entry);
        copy->m_pStyle = entry->m_pStyle != nullptr ? entry->m_pStyle->Clone() : nullptr;
        target.m_mapStyles[id] = copy.release();
    }
    for (POSITION pos = source.m_mapNames.GetStartPosition(); pos != nullptr;) {
        CString name;
        WORD id = 0;
        source.m_mapNames.GetNextAssoc(pos, name, id);
        target.m_mapNames[name] = id;
    }
    for (POSITION pos = source.m_mapResources.GetStartPosition(); pos != nullptr;) {
        UINT resource = 0;
        WORD id = 0;
        source.m_mapResources.GetNextAssoc(pos, resource, id);
        target.m_mapResources[resource] = id;
    }
    for (POSITION pos = source.m_mapControlNames.GetStartPosition(); pos != nullptr;) {
        WORD id = 0;
        CString* name = nullptr;
        source.m_mapControlNames.GetNextAssoc(pos, id, name);
        target.m_mapControlNames[id] = new CString(*name);
    }
    for (POSITION pos = source.m_mapUserAttributes.GetStartPosition(); pos != nullptr;) {
        WORD id = 0;
        CGXUserAttributeInfo* info = nullptr;
        source.m_mapUserAttributes.GetNextAssoc(pos, id, info);
        auto copy = std::make_unique<CGXUserAttributeInfo>(*info);
        copy->m_pStyle = info->m_pStyle != nullptr ? info->m_pStyle->Clone() : nullptr;
        target.m_mapUserAttributes[id] = copy.release();
    }
    target.m_sSection = source.m_sSection;

    // The source may have registered the standard styles in another order: ask by resource.
    using Map = CGXStylesMap;
    target.m_wStyleStandard = target.GetBaseStyleIdByResource(Map::kStandardStyleResource);
    target.m_wStyleColHeader = target.GetBaseStyleIdByResource(Map::kColHeaderStyleResource);
    target.m_wStyleRowHeader = target.GetBaseStyleIdByResource(Map::kRowHeaderStyleResource);
}

void GXInstallGridParamCopyOperatorImp()
{
    CGXAppData* appData = GXGetAppData();
    if (appData->m_pParamCopyOperatorImp != nullptr)
        return;
    auto* imp = new CGXGridParamCopyOperatorImp;
    appData->m_pParamCopyOperatorImp = imp;
    appData->AddToDeleteList(imp);
}
