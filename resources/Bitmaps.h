#pragma once

#include "platform/core/Types.h"

#include <span>
#include <vector>

// The pictures of the program (our own), as packed DIBs: the bytes of a .bmp file after its
// 14-byte file header.
struct BitmapResource
{
    UINT nID;
    const std::vector<BYTE>* dib;
};
std::span<const BitmapResource> ResourceBitmaps();

// Hands the pictures to the bitmap service; the program and the test main call it once at
// start-up. FALSE when one was refused.
BOOL RegisterResourceBitmaps();
