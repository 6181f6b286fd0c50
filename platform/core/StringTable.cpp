/*
 * Keeps one process-wide map from resource id to text pointer. Registration takes the lock
 * exclusively, while look-ups share it and so do not block one another.
 */
#include "platform/core/StringTable.h"

#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace {

// Registration happens once at start-up, look-ups all the time and from worker threads too.
struct CStringTableStore
{
    std::shared_mutex lock;
    std::unordered_map<UINT, const char*> texts;
};

CStringTableStore& Store()
{
    // Built on first use, so a registration during static initialisation already finds a
    // constructed map.
    static CStringTableStore store;
    return store;
}

} // namespace

void AfxRegisterStringResources(std::span<const StringResource> resources)
{
    CStringTableStore& store = Store();
    const std::unique_lock guard(store.lock);
    for (const StringResource& resource : resources) {
        ASSERT(resource.text != nullptr);
        store.texts[resource.id] = resource.text;
    }
}

const char* AfxFindStringResource(UINT id)
{
    CStringTableStore& store = Store();
    const std::shared_lock guard(store.lock);
    const auto found = store.texts.find(id);
    // nullptr means a missing id, hence the assertion on registered texts.
    return found == store.texts.end() ? nullptr : found->second;
}
