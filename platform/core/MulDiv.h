#pragma once

// The window system's MulDiv: number * numerator / denominator through a 64-bit product,
// rounded half away from zero. -1 when the denominator is 0 or the result needs more than
// 32 bits (a true result of -1 looks the same, as it does on the design's platform).
int MulDiv(int nNumber, int nNumerator, int nDenominator);
