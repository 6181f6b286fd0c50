#pragma once

#include "platform/core/Archive.h"
#include "platform/core/MemFile.h"

#include <cstdint>
#include <functional>
#include <vector>

// Byte-level helpers for the archive tests of the grid engine: store through a callback and
// get the bytes, or load from a fixture.
namespace grid_test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes StoreBytes(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    write(ar);
    ar.Close();
    Bytes bytes(static_cast<std::size_t>(file.GetLength()));
    file.SeekToBegin();
    bytes.resize(file.Read(bytes.data(), static_cast<UINT>(bytes.size())));
    return bytes;
}

// Loads the bytes through the callback; the cause of a CArchiveException it throws, or -1.
inline int LoadBytes(Bytes bytes, const std::function<void(CArchive&)>& read)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    try {
        read(ar);
    } catch (CArchiveException* e) {
        const int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

// Stores through the callback into `file`; the cause of a CArchiveException it throws, or -1.
// The archive is aborted, so what a refused store left in the file stays there to be checked.
inline int StoreCause(CMemFile& file, const std::function<void(CArchive&)>& write)
{
    int cause = -1;
    CArchive ar(&file, CArchive::store);
    try {
        write(ar);
    } catch (CArchiveException* e) {
        cause = e->m_cause;
        e->Delete();
    }
    ar.Abort();
    return cause;
}

}    // namespace grid_test
