#include "fuzz/FuzzGrid.h"
#include "fuzz/FuzzTarget.h"

#include "grid/engine/GXData.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXProperties.h"
#include "grid/engine/GXStyle.h"
#include "platform/core/Exception.h"

namespace {

// The bytes `object` writes; false when reading `bytes` into it failed, and then it must
// still write what it wrote before.
template <class T>
bool Rewrite(T& object, const std::uint8_t* bytes, std::size_t size, std::vector<BYTE>& written)
{
    const std::vector<BYTE> before =
        FuzzStoredBytes([&](CArchive& out) { object.Serialize(out); });
    try {
        CFuzzLoadingArchive in(bytes, size);
        object.Serialize(in.Archive());
    } catch (CException* e) {
        e->Delete();
        FUZZ_CHECK(FuzzStoredBytes([&](CArchive& out) { object.Serialize(out); }) == before);
        return false;
    }
    written = FuzzStoredBytes([&](CArchive& out) { object.Serialize(out); });
    return true;
}

// Reads into an object that already holds something, then checks that what it writes reads
// and writes again to the same bytes.
template <class T>
void Trip(const std::uint8_t* data, std::size_t size, void (*fill)(T&))
{
    T target;
    fill(target);
    std::vector<BYTE> first;
    if (!Rewrite(target, data, size, first))
        return;
    T again;
    std::vector<BYTE> second;
    FUZZ_CHECK(Rewrite(again, first.data(), first.size(), second));
    FUZZ_CHECK(second == first);
}

void FillData(CGXData& data)
{
    data.SetCellValue(2, 2, "kept");
    CGXStyle row;
    row.SetValue("row");
    data.SetCellStyle(1, 0, &row, 0, -1);
}

void FillProperties(CGXProperties& properties)
{
    properties.SetLastZoom(70);
    properties.GetDataHeader().SetCellValue(1, 1, "head");
}

void FillParam(CGXGridParam& param)
{
    param.SetData(new CGXData);
    param.GetData()->SetCellValue(2, 2, "kept");
    param.SetProperties(new CGXProperties);
    param.m_sSheetName = "kept";
}

}    // namespace

// The first byte picks the data store, the properties or the parameter object; the rest is
// its document archive.
TORVELLAN_FUZZ_TARGET(gridarchive)
{
    FuzzGridSetUp();
    if (size < 1)
        return 0;
    switch (data[0] % 3) {
    case 0:
        Trip<CGXData>(data + 1, size - 1, FillData);
        break;
    case 1:
        Trip<CGXProperties>(data + 1, size - 1, FillProperties);
        break;
    default:
        Trip<CGXGridParam>(data + 1, size - 1, FillParam);
        break;
    }
    return 0;
}
