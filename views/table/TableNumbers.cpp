#include "views/table/TableNumbers.h"

#include <cmath>

double WithoutNegativeZero(double value, int places)
{
    if (!std::signbit(value) || !std::isfinite(value))
        return value;
    // The digits printf writes decide, so the rounding is the one the cell shows.
    CString text;
    text.Format("%.*f", places, value);
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] >= '1' && text[i] <= '9')
            return value;
    }
    return 0.0;
}

CString FormatFixed(double value, int places)
{
    CString text;
    text.Format("%.*f", places, WithoutNegativeZero(value, places));
    return text;
}
