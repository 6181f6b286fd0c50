/*
 * Turns an archived id-to-text map into a style's attribute map: each text becomes one attribute,
 * the finished map is handed to the style, and the style's include bit is set only when the map
 * holds something. The installer registers one reader with the application data and puts it on
 * that object's delete list.
 */
#include "grid/engine/GXSerializeV5CompatibleImp.h"

#include "grid/engine/GXAppData.h"
#include "grid/engine/GXCollMapDWordToString.h"
#include "grid/engine/GXStyle.h"
#include "grid/engine/GXUserAttribute.h"
#include "grid/engine/GXUserAttributeMap.h"
#include "platform/core/Archive.h"

#include <memory>

void CGXSerializeV5CompatibleImp::ReadUserAttributes(CGXStyle& style, CArchive& ar)
{
    // Read for its value only: styles may share one old map, which the archive keeps.
    const CObject* object = ar.ReadObjectForValue(RUNTIME_CLASS(CGXCollMapDWordToString));
    if (object == nullptr)
        return;
    const auto* old = static_cast<const CGXCollMapDWordToString*>(object);
    auto map = std::make_unique<CGXUserAttributeMap>();
    for (POSITION pos = old->GetStartPosition(); pos != nullptr;) {
        DWORD key = 0;
        CString text;
        old->GetNextAssoc(pos, key, text);
        map->SetAttributeCopy(static_cast<WORD>(key), CGXUserAttribute(text));
    }
    // The old map yields its entries in no set order, so the ids are sorted afterwards.
    map->SortById();
    const bool any = !map->IsEmpty();
    style.AdoptUserAttributeMap(map.release());
    if (any)
        style.SetStoredMask(style.GetStoredMask() | (DWORD{1} << CGXStyle::ibUserAttributes));
}

void GXInstallSerializeV5CompatibleImp()
{
    CGXAppData* appData = GXGetAppData();
    if (appData->m_pSerializeV5CompatibleImp != nullptr)
        return;
    auto* imp = new CGXSerializeV5CompatibleImp;
    appData->m_pSerializeV5CompatibleImp = imp;
    appData->AddToDeleteList(imp);
}
