#pragma once

#include "platform/core/Array.h"
#include "platform/core/Types.h"

#include <vector>

// The major periods (indexes in a schedule, or their colours) that own one time-series
// interval of a day, in the order they were added. Copies carry their owners.
class COwnerRSTS
{
public:
    COwnerRSTS() = default;
    COwnerRSTS(const COwnerRSTS&) = default;
    COwnerRSTS& operator=(const COwnerRSTS&) = default;
    virtual ~COwnerRSTS() = default;

    void AddOwner(int owner) { m_owners.push_back(owner); }    // no duplicate test
    void Clear() { m_owners.clear(); }
    int GetCount() const { return static_cast<int>(m_owners.size()); }
    int GetOwners(CArray<int>& owners) const;
    // The i-th owner, or defaultValue when there is none.
    int GetOwner(int i, int defaultValue) const;

private:
    std::vector<int> m_owners;
};
