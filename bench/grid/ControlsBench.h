#pragma once

namespace bench {

// The six-kind figure; with perKind also six columns of each kind alone and the static
// reference, each kind's cost per column being its grid median over six columns less the
// reference's. Returns the six-kind ratio.
double ControlsFigure(bool perKind, const char* only);
// The kinds ControlsFigure's `only` names, as one text for a usage line ("check|progress|...");
// and whether a word is one of them.
const char* ControlKindOptions();
bool IsControlKindOption(const char* word);

} // namespace bench
