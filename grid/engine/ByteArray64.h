#pragma once

#include "platform/core/ByteArray.h"

// A byte array whose archive form carries counts past 65,535: the archive's count form (a
// WORD, or 0xFFFF and a DWORD), then the bytes. The parameter object keeps its hidden-row and
// hidden-column flags in two of them.
class CByteArray64 : public CByteArray
{
    DECLARE_SERIAL(CByteArray64)
public:
    CByteArray64() = default;
    ~CByteArray64() override;

    void Serialize(CArchive& ar) override;
};
