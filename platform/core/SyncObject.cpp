#include "platform/core/SyncObject.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace {

// The process's handle table. Ids grow by 4 from 4, as Windows hands them out, and are never
// reused: a stale handle kept by mistake can never reach a newer object.
struct CHandleTable
{
    std::mutex mutex;
    std::uintptr_t lastId = 0;
    std::unordered_map<std::uintptr_t, std::shared_ptr<CHandleObject>> objects;
};

CHandleTable& Table()
{
    static CHandleTable table;
    return table;
}

}    // namespace

CHandleObject::~CHandleObject() = default;

DWORD CHandleObject::Wait(DWORD /*timeoutMs*/)
{
    return WAIT_FAILED;
}

HANDLE RegisterHandleObject(std::shared_ptr<CHandleObject> object)
{
    if (!object)
        return nullptr;
    CHandleTable& table = Table();
    std::lock_guard lock(table.mutex);
    table.lastId += 4;
    table.objects.emplace(table.lastId, std::move(object));
    return reinterpret_cast<HANDLE>(table.lastId);
}

std::shared_ptr<CHandleObject> LookupHandleObject(HANDLE handle)
{
    CHandleTable& table = Table();
    std::lock_guard lock(table.mutex);
    const auto it = table.objects.find(reinterpret_cast<std::uintptr_t>(handle));
    return it != table.objects.end() ? it->second : nullptr;
}

BOOL CloseHandle(HANDLE hObject)
{
    std::shared_ptr<CHandleObject> closed;    // released after the table's lock
    CHandleTable& table = Table();
    {
        std::lock_guard lock(table.mutex);
        const auto it = table.objects.find(reinterpret_cast<std::uintptr_t>(hObject));
        if (it == table.objects.end())
            return FALSE;
        closed = std::move(it->second);
        table.objects.erase(it);
    }
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds)
{
    const std::shared_ptr<CHandleObject> object = LookupHandleObject(hHandle);
    return object ? object->Wait(dwMilliseconds) : WAIT_FAILED;
}

CSyncObject::CSyncObject(LPCTSTR pstrName)
{
    // Named objects reach other processes; the single-instance service of the platform gives
    // the program that, so a name here is a mistake that would silently fail to be shared.
    ASSERT(pstrName == nullptr);
}

CSyncObject::~CSyncObject()
{
    if (m_hObject != nullptr)
        VERIFY(CloseHandle(m_hObject));    // only a bug closes the handle we own
}

BOOL CSyncObject::Lock(DWORD dwTimeout)
{
    const DWORD result = WaitForSingleObject(m_hObject, dwTimeout);
    return result == WAIT_OBJECT_0 || result == WAIT_ABANDONED ? TRUE : FALSE;
}

BOOL CSyncObject::Unlock(LONG /*lCount*/, LPLONG /*lpPrevCount*/)
{
    return TRUE;
}
