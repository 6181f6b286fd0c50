#pragma once

#include "grid/formula/GXWorksheetFunctions.h"

namespace formula_test {

// A small worksheet-function set for tests:
//   SUM(value...)            numbers, cells and ranges added, unconverted; a text raises 56
//   TWO(a, b)                two required numbers, a + b
//   RRR(a, b..., c)          required, repeating, required (conversions 1, 2, 3); returns c
//   UNEV(x)                  x passed unevaluated, evaluated through EvaluateArgument, plus 1
//   XVALUE(a, ref)           returns a; ref (not read) is no input of the cell
//   CELLVAL(ref)             the value of the referenced cell through GetEngineCellValue
//   TEMPS()                  takes twenty temporary blocks and returns 20
//   F1(x)                    a name that scans as a cell name; returns x
//   TEXT()                   returns a text longer than eight bytes
//   SVC(n, ...)              runs implementation service n (see TestFunctions.cpp)
// Installs itself into the engine state (which owns it).
class CTestFunctions : public CGXWorksheetFunctions
{
public:
    static void Install();
    GX_FUNCTION_ENTRY* LookupFunction(const char* pszUpperName) override;
};

} // namespace formula_test
