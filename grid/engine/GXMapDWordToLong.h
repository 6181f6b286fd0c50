#pragma once

#include "grid/engine/GXCollMapDWordToLong.h"

// The row-height and column-width maps of the grid's parameter object: the DWORD-to-long map
// with its own run-time class and an assignment that copies every pair.
class CGXMapDWordToLong : public CGXCollMapDWordToLong
{
    DECLARE_SERIAL(CGXMapDWordToLong)
public:
    explicit CGXMapDWordToLong(INT_PTR nBlockSize = 10) : CGXCollMapDWordToLong(nBlockSize) {}
    ~CGXMapDWordToLong() override;

    CGXMapDWordToLong& operator=(const CGXMapDWordToLong& other);
};
