#pragma once

#include "platform/core/StdioFile.h"

#include <cstddef>
#include <string>

// A CStdioFile that replaces its file whole or not at all. Open makes a temporary beside the
// file (a folder that cannot take the file fails there, as an open would); the writes collect in
// memory; Close writes them to the temporary, synchronises it and renames it over the file, all
// through the file-system seam. A failure at any step, Abort, or destruction without Close
// leaves the old file as it was and no temporary behind. The program's text saves (settings and
// graph attribute files, CSV exports) write through one.
class CReplacingStdioFile : public CStdioFile
{
public:
    CReplacingStdioFile() = default;
    ~CReplacingStdioFile() override;

    // Only for writing a whole new content: modeCreate | modeWrite (or modeReadWrite), text
    // unless typeBinary. Other modes fail with EINVAL; a folder in the file's place with EISDIR.
    BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;
    // Puts the written bytes in the file's place; throws CFileException naming the file when a
    // step fails (the old file then stays). A failed sync of the folder after the rename
    // throws CUnconfirmedFileException: the new file is in place, not confirmed.
    void Close() override;
    // Gives the save up: the old file stays.
    void Abort() override;
    // The bytes written so far.
    ULONGLONG GetLength() const override;
    // Not offered: a replacing file only grows. Throws CFileException.
    void SetLength(ULONGLONG dwNewLen) override;

private:
    void FreeBuffer();

    int m_tempFd = -1;
    std::string m_tempPath;
    char* m_buffer = nullptr;    // the memory stream's, malloc'd by it
    std::size_t m_size = 0;
};
