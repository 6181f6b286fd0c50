/*
 * Ties GDI handles to wrapper objects through two maps shared by the whole program. Attach enters
 * a handle in the permanent map and Detach takes it out; that entry, not m_hObject alone, is what
 * makes the destructor free the handle. FromHandle looks there first and falls back on the
 * temporary map, which DeleteTempMap empties.
 */
#include "platform/ui/framework/GdiObject.h"

#include "platform/ui/framework/Bitmap.h"
#include "platform/ui/framework/Brush.h"
#include "platform/ui/framework/Font.h"
#include "platform/ui/framework/Pen.h"
#include "platform/ui/framework/Rgn.h"

#include <map>
#include <memory>

IMPLEMENT_DYNCREATE(CGdiObject, CObject)

namespace {

std::map<HGDIOBJ, CGdiObject*>& PermanentObjects()
{
    static std::map<HGDIOBJ, CGdiObject*> map;
    return map;
}

std::map<HGDIOBJ, std::unique_ptr<CGdiObject>>& TemporaryObjects()
{
    static std::map<HGDIOBJ, std::unique_ptr<CGdiObject>> map;
    return map;
}

// A temporary wrapper of the handle's own class, so SelectObject's CPen* really is a CPen.
std::unique_ptr<CGdiObject> WrapperFor(HGDIOBJ h)
{
    switch (::GetObjectType(h)) {
    case OBJ_PEN:
    case OBJ_EXTPEN: return std::make_unique<CPen>();
    case OBJ_BRUSH: return std::make_unique<CBrush>();
    case OBJ_FONT: return std::make_unique<CFont>();
    case OBJ_BITMAP: return std::make_unique<CBitmap>();
    case OBJ_REGION: return std::make_unique<CRgn>();
    default: return std::make_unique<CGdiObject>();
    }
}

} // namespace

CGdiObject::~CGdiObject()
{
    // The count test comes first because operator[] would insert a null entry for an unknown
    // handle. A wrapper made by FromHandle has no entry here, so its handle is left alone.
    if (m_hObject != nullptr && PermanentObjects().count(m_hObject) != 0 &&
        PermanentObjects()[m_hObject] == this)
        DeleteObject();
}

CGdiObject* PASCAL CGdiObject::FromHandle(HGDIOBJ hObject)
{
    if (hObject == nullptr)
        return nullptr;
    if (const auto it = PermanentObjects().find(hObject); it != PermanentObjects().end())
        return it->second;
    // A new handle gets an empty slot, filled below; later calls return the same wrapper until the
    // map is cleared.
    auto& slot = TemporaryObjects()[hObject];
    if (slot == nullptr) {
        slot = WrapperFor(hObject);
        slot->m_hObject = hObject;
    }
    return slot.get();
}

void PASCAL CGdiObject::DeleteTempMap()
{
    for (auto& [h, obj] : TemporaryObjects())
        obj->m_hObject = nullptr;    // temporary wrappers never own their handle
    TemporaryObjects().clear();
}

BOOL CGdiObject::Attach(HGDIOBJ hObject)
{
    ASSERT(m_hObject == nullptr);
    if (hObject == nullptr)
        return FALSE;
    m_hObject = hObject;
    PermanentObjects()[hObject] = this;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ h = m_hObject;
    if (h != nullptr) {
        // Only this object's own entry is erased: if another object has since attached the same
        // handle, the entry names that one and stays.
        const auto it = PermanentObjects().find(h);
        if (it != PermanentObjects().end() && it->second == this)
            PermanentObjects().erase(it);
    }
    m_hObject = nullptr;
    return h;
}

BOOL CGdiObject::DeleteObject()
{
    if (m_hObject == nullptr)
        return FALSE;
    // Detach runs first, so the entry is gone before the system can reuse the handle value for a
    // new object.
    return ::DeleteObject(Detach());
}

BOOL CGdiObject::CreateStockObject(int nIndex)
{
    return Attach(::GetStockObject(nIndex));
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const
{
    return ::GetObject(m_hObject, nCount, lpObject);
}

UINT CGdiObject::GetObjectType() const
{
    return ::GetObjectType(m_hObject);
}
