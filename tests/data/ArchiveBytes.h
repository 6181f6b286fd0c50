#pragma once

#include "platform/core/Archive.h"
#include "platform/core/MemFile.h"
#include "platform/core/Types.h"

#include <vector>

// The bytes a storing function writes through an archive, and an archive that reads given
// bytes: the data tests compare files with hand-derived fixtures this way.
template <class StoreFunction>
std::vector<BYTE> StoredBytes(StoreFunction store)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        store(ar);
        ar.Close();
    }
    std::vector<BYTE> bytes(static_cast<std::size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

// A memory file over a copy of the bytes with a loading archive on it.
class CLoadingArchive
{
public:
    explicit CLoadingArchive(std::vector<BYTE> bytes)
        : m_bytes(std::move(bytes)), m_file(m_bytes.data(), static_cast<UINT>(m_bytes.size())),
          m_archive(&m_file, CArchive::load)
    {
    }
    CArchive& Archive() { return m_archive; }

private:
    std::vector<BYTE> m_bytes;
    CMemFile m_file;
    CArchive m_archive;
};
