/*
 * Constructs a sort key from the class's own field defaults.
 */
#include "grid/engine/GXSortInfo.h"

CGXSortInfo::CGXSortInfo() = default;
