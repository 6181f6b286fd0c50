#pragma once

namespace bench {

// The six-kind figure; with perKind also six columns of each kind alone and the static
// reference, each kind's cost per column being its grid median over six columns less the
// reference's. Returns the six-kind ratio.
double ControlsFigure(bool perKind, const char* only);

} // namespace bench
