#pragma once

// The data of a drag-and-drop as a drop target sees it: the formats on offer and their bytes
// as global memory blocks, as the framework's COleDataObject gives them. Text arrives as
// CF_TEXT (UTF-8 with its terminating zero), registered clipboard formats under their own
// number. A drop target hands one to its handlers for the length of one callback; it holds a
// copy of the dragged data, so it stays valid while the handler runs.

#include "platform/core/GlobalMemory.h"
#include "platform/core/StgMedium.h"
#include "platform/core/String.h"
#include "platform/ui/gdi/WinDef.h"

#include <memory>
#include <vector>

class COleDataObject
{
public:
    COleDataObject();
    ~COleDataObject();
    COleDataObject(const COleDataObject&) = delete;
    COleDataObject& operator=(const COleDataObject&) = delete;

    // Takes the formats on offer: each clipboard format with its bytes (text with its zero).
    void AttachFormats(const std::vector<std::pair<CLIPFORMAT, std::vector<BYTE>>>& formats);
    void Release();

    BOOL IsDataAvailable(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = nullptr) const;
    // A new block with a copy of the format's bytes, which the caller frees; NULL when the
    // format is not on offer or a medium other than global memory is asked for.
    HGLOBAL GetGlobalData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = nullptr) const;
    BOOL GetData(CLIPFORMAT cfFormat, LPSTGMEDIUM lpStgMedium,
                 LPFORMATETC lpFormatEtc = nullptr) const;

    // The formats in the order offered.
    void BeginEnumFormats();
    BOOL GetNextFormat(LPFORMATETC lpFormatEtc);

private:
    std::vector<std::pair<CLIPFORMAT, std::vector<BYTE>>> m_formats;
    std::size_t m_nextFormat = 0;
};
