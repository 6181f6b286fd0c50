#include "fuzz/FuzzGrid.h"
#include "fuzz/FuzzTarget.h"

#include "grid/engine/ByteArray64.h"
#include "grid/engine/GXAbstractUserAttribute.h"
#include "grid/engine/GXCollMapDWordToLong.h"
#include "grid/engine/GXCollMapDWordToString.h"
#include "grid/engine/GXData.h"
#include "grid/engine/GXEllipseUserAttribute.h"
#include "grid/engine/GXFont.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXMapDWordToLong.h"
#include "grid/engine/GXOleVarUserAttribute.h"
#include "grid/engine/GXProperties.h"
#include "grid/engine/GXRangeList.h"
#include "grid/engine/GXStyle.h"
#include "grid/engine/GXStylesMap.h"
#include "grid/engine/GXUserAttribute.h"
#include "grid/engine/GXUserAttributeMap.h"
#include "platform/core/ByteArray.h"
#include "platform/core/DWordArray.h"
#include "platform/core/Exception.h"
#include "platform/core/FileException.h"
#include "platform/core/MapStringToString.h"
#include "platform/core/StringArray.h"
#include "platform/core/StringList.h"
#include "platform/core/WordArray.h"

#include <iterator>

namespace {

// Every class an archive of the program may hold, save the framework's CObject* collections,
// which own nothing and so leak what they read when a later object fails.
const CRuntimeClass* const kClasses[] = {
    RUNTIME_CLASS(CGXStyle),
    RUNTIME_CLASS(CGXStylesMap),
    RUNTIME_CLASS(CGXFont),
    RUNTIME_CLASS(CGXProperties),
    RUNTIME_CLASS(CGXGridParam),
    RUNTIME_CLASS(CGXData),
    RUNTIME_CLASS(CGXRangeList),
    RUNTIME_CLASS(CGXUserAttributeMap),
    RUNTIME_CLASS(CGXAbstractUserAttribute),
    RUNTIME_CLASS(CGXUserAttribute),
    RUNTIME_CLASS(CGXOleVarUserAttribute),
    RUNTIME_CLASS(CGXEllipseUserAttribute),
    RUNTIME_CLASS(CGXMapDWordToLong),
    RUNTIME_CLASS(CGXCollMapDWordToLong),
    RUNTIME_CLASS(CGXCollMapDWordToString),
    RUNTIME_CLASS(CByteArray64),
    RUNTIME_CLASS(CByteArray),
    RUNTIME_CLASS(CWordArray),
    RUNTIME_CLASS(CDWordArray),
    RUNTIME_CLASS(CStringArray),
    RUNTIME_CLASS(CStringList),
    RUNTIME_CLASS(CMapStringToString),
};

bool IsReadFailure(const CException* e)
{
    return e->IsKindOf(RUNTIME_CLASS(CArchiveException)) ||
           e->IsKindOf(RUNTIME_CLASS(CFileException)) ||
           e->IsKindOf(RUNTIME_CLASS(CMemoryException));
}

} // namespace

// The first byte picks the class the reader asks for; the rest is the archive. An object
// comes back, of that class, or the read fails with an archive, file or memory exception.
TORVELLAN_FUZZ_TARGET(objects)
{
    FuzzGridSetUp();
    if (size < 1)
        return 0;
    const CRuntimeClass* requested = kClasses[data[0] % std::size(kClasses)];
    CObject* object = nullptr;
    try {
        CFuzzLoadingArchive in(data + 1, size - 1);
        object = in.Archive().ReadObject(requested);
        FUZZ_CHECK(object == nullptr || object->IsKindOf(requested));
    } catch (CException* e) {
        const bool expected = IsReadFailure(e);
        e->Delete();
        FUZZ_CHECK(expected);
    }
    delete object;
    return 0;
}
