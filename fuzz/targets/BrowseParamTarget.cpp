#include "fuzz/FuzzGrid.h"
#include "fuzz/FuzzTarget.h"

#include "grid/engine/GXData.h"
#include "grid/features/GXBrowseParam.h"
#include "platform/core/DWordArray.h"
#include "platform/core/Exception.h"

namespace {

// The bytes the parameter object writes; false when reading `bytes` into it failed, and then
// it must still write what it wrote before.
bool Rewrite(CGXBrowseParam& param, const std::uint8_t* bytes, std::size_t size,
             std::vector<BYTE>& written)
{
    const std::vector<BYTE> before = FuzzStoredBytes([&](CArchive& out) { param.Serialize(out); });
    try {
        CFuzzLoadingArchive in(bytes, size);
        param.Serialize(in.Archive());
    } catch (CException* e) {
        e->Delete();
        FUZZ_CHECK(FuzzStoredBytes([&](CArchive& out) { param.Serialize(out); }) == before);
        return false;
    }
    written = FuzzStoredBytes([&](CArchive& out) { param.Serialize(out); });
    return true;
}

} // namespace

// A record-browsing grid's parameter object read from its document archive into one that
// already holds something; what it then writes reads and writes again to the same bytes.
TORVELLAN_FUZZ_TARGET(browseparam)
{
    FuzzGridSetUp();
    CGXBrowseParam target;
    target.SetData(new CGXData);
    target.GetData()->SetCellValue(2, 2, "kept");
    target.m_bSettingsApplied = TRUE;
    auto* object = new CDWordArray;
    object->Add(5);
    target.m_pSerializedObject = object;
    std::vector<BYTE> first;
    if (!Rewrite(target, data, size, first))
        return 0;
    CGXBrowseParam again;
    std::vector<BYTE> second;
    FUZZ_CHECK(Rewrite(again, first.data(), first.size(), second));
    FUZZ_CHECK(second == first);
    return 0;
}
