#include "fuzz/FuzzTarget.h"

#include "grid/controls/GXGenericViewerImpl.h"

#include <cstring>
#include <vector>

// An embedded object's cell bytes, as a database field or the clipboard hands them over:
// refused, or a header whose names and object lie inside the bytes; what was read writes back
// to bytes that read as the same names and object.
TORVELLAN_FUZZ_TARGET(oleobject)
{
    // A copy of exactly the input's size, so that a read past it is seen.
    const std::vector<BYTE> bytes(data, data + size);
    GXObjectDataHeader header;
    if (!CGXGenericViewerImpl::ReadObjectHeader(bytes.data(), bytes.size(), header))
        return 0;
    // The class name is at least its zero byte, at 20 or later; names may overlap.
    FUZZ_CHECK(header.nObjectOffset >= 21);
    FUZZ_CHECK(std::size_t{header.nObjectOffset} + header.nObjectLength + 4 == size);
    FUZZ_CHECK(header.sClassName.GetLength() <= CGXGenericViewerImpl::kMaxClassName);

    std::vector<BYTE> written;
    FUZZ_CHECK(CGXGenericViewerImpl::WriteObjectData(
        header.sUserType, header.sClassName, bytes.data() + header.nObjectOffset,
        header.nObjectLength, written));
    GXObjectDataHeader again;
    FUZZ_CHECK(CGXGenericViewerImpl::ReadObjectHeader(written.data(), written.size(), again));
    FUZZ_CHECK(again.sUserType == header.sUserType);
    FUZZ_CHECK(again.sClassName == header.sClassName);
    FUZZ_CHECK(again.nObjectLength == header.nObjectLength);
    FUZZ_CHECK(header.nObjectLength == 0 ||
               std::memcmp(written.data() + again.nObjectOffset,
                           bytes.data() + header.nObjectOffset, header.nObjectLength) == 0);
    return 0;
}
