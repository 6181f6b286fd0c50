#pragma once

#include "grid/engine/GXOleVarUserAttribute.h"
#include "platform/core/OleVariant.h"

#include <cstring>
#include <string>
#include <vector>

namespace grid_test {

using Bytes = std::vector<BYTE>;

// An embedded object's cell bytes, from the documented layout: header, user type name, class
// name, the object, four zero bytes.
inline Bytes ObjectBytes(const std::string& userType, const std::string& className,
                         const Bytes& object)
{
    const auto word = [](Bytes& b, unsigned w) {
        b.push_back(static_cast<BYTE>(w & 0xFF));
        b.push_back(static_cast<BYTE>((w >> 8) & 0xFF));
    };
    const unsigned n = static_cast<unsigned>(userType.size() + 1);
    const unsigned c = static_cast<unsigned>(className.size() + 1);
    Bytes b;
    word(b, 0x1C15);                 // signature
    word(b, 20);                     // header size
    word(b, 2), word(b, 0);          // kind: embedded
    word(b, n), word(b, c);          // name and class name lengths with their zeros
    word(b, 20), word(b, 20 + n);    // their offsets
    word(b, 0xFFFF), word(b, 0xFFFF);
    b.insert(b.end(), userType.begin(), userType.end());
    b.push_back(0);
    b.insert(b.end(), className.begin(), className.end());
    b.push_back(0);
    b.insert(b.end(), object.begin(), object.end());
    b.insert(b.end(), 4, 0);
    return b;
}

inline Bytes SampleObject()
{
    return ObjectBytes("Sample Image", "Sample.Obj", {0xA1, 0xB2, 0xC3});
}

// A byte vector VARIANT of the bytes.
inline COleVariant ByteVariant(const Bytes& bytes)
{
    COleVariant var;
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
    void* data = nullptr;
    SafeArrayAccessData(array, &data);
    if (!bytes.empty())
        std::memcpy(data, bytes.data(), bytes.size());
    SafeArrayUnaccessData(array);
    var.vt = VT_ARRAY | VT_UI1;
    var.parray = array;
    return var;
}

// The bytes a VARIANT holds; empty for anything but a byte vector.
inline Bytes BytesOfVariant(const VARIANT* var)
{
    if (var == nullptr || var->vt != (VT_ARRAY | VT_UI1) || var->parray == nullptr)
        return {};
    LONG lower = 0;
    LONG upper = -1;
    SafeArrayGetLBound(var->parray, 1, &lower);
    SafeArrayGetUBound(var->parray, 1, &upper);
    void* data = nullptr;
    SafeArrayAccessData(var->parray, &data);
    const auto* first = static_cast<const BYTE*>(data);
    Bytes bytes(first, first + (upper - lower + 1));
    SafeArrayUnaccessData(var->parray);
    return bytes;
}

} // namespace grid_test
