#include "grid/widgets/GXBDropEdit.h"
