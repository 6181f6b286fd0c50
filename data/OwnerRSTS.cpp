/*
 * Hands out the stored owners, either copied whole into the caller's resized array or singly with
 * a fallback value.
 */
#include "data/OwnerRSTS.h"

int COwnerRSTS::GetOwners(CArray<int>& owners) const
{
    owners.SetSize(GetCount());
    for (int i = 0; i < GetCount(); ++i)
        owners[i] = m_owners[static_cast<std::size_t>(i)];
    return GetCount();
}

int COwnerRSTS::GetOwner(int i, int defaultValue) const
{
    if (i < 0 || i >= GetCount())
        return defaultValue;
    return m_owners[static_cast<std::size_t>(i)];
}
