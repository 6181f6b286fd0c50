/*
 * Gives the destructor its one definition, with the default body.
 */
#include "grid/widgets/GXCaptiveCurEdit.h"

CGXCaptiveCurEdit::~CGXCaptiveCurEdit() = default;
