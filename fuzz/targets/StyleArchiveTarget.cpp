#include "fuzz/FuzzGrid.h"
#include "fuzz/FuzzTarget.h"

#include "grid/engine/GXBrush.h"
#include "grid/engine/GXFont.h"
#include "grid/engine/GXPen.h"
#include "grid/engine/GXRangeList.h"
#include "grid/engine/GXStyle.h"
#include "grid/engine/GXStylesMap.h"
#include "grid/engine/GXUserAttributeMap.h"
#include "platform/core/Exception.h"

#include <functional>

namespace {

// Reads a fresh value from `in` and writes it to `out`.
using Trip = std::function<void(CArchive& in, CArchive& out)>;

template <class T>
Trip SerializedTrip()
{
    return [](CArchive& in, CArchive& out) {
        T value;
        value.Serialize(in);
        value.Serialize(out);
    };
}

template <class T>
Trip OperatorTrip()
{
    return [](CArchive& in, CArchive& out) {
        T value;
        in >> value;
        out << value;
    };
}

const Trip kTrips[] = {
    SerializedTrip<CGXStyle>(),         SerializedTrip<CGXStylesMap>(),
    SerializedTrip<CGXRangeList>(),     SerializedTrip<CGXUserAttributeMap>(),
    SerializedTrip<CGXFont>(),          OperatorTrip<CGXPen>(),
    OperatorTrip<CGXBrush>(),
};

// The bytes a trip writes after reading `bytes`; false when the read failed.
bool Rewrite(const Trip& trip, const std::uint8_t* bytes, std::size_t size,
             std::vector<BYTE>& written)
{
    try {
        CFuzzLoadingArchive in(bytes, size);
        written = FuzzStoredBytes([&](CArchive& out) { trip(in.Archive(), out); });
    } catch (CException* e) {
        e->Delete();
        return false;
    }
    return true;
}

} // namespace

// The first byte picks a style-archive class; the rest is its archive. What reads stores, and
// the stored form reads and stores again to the same bytes, or settles in one more trip: a
// styles map read from damaged bytes can take its final form only on the second read.
TORVELLAN_FUZZ_TARGET(styles)
{
    FuzzGridSetUp();
    if (size < 1)
        return 0;
    const Trip& trip = kTrips[data[0] % std::size(kTrips)];
    std::vector<BYTE> first;
    if (!Rewrite(trip, data + 1, size - 1, first))
        return 0;
    std::vector<BYTE> second;
    FUZZ_CHECK(Rewrite(trip, first.data(), first.size(), second));
    if (second == first)
        return 0;
    std::vector<BYTE> third;
    FUZZ_CHECK(Rewrite(trip, second.data(), second.size(), third));
    FUZZ_CHECK(third == second);
    return 0;
}
