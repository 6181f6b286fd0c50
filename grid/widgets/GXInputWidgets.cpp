/*
 * Sets up the visual styles first, then registers the window classes of the calculator, the
 * calendar and the currency edit.
 */
#include "grid/widgets/GXInputWidgets.h"

#include "grid/widgets/GXBCalculator.h"
#include "grid/widgets/GXBCalendar.h"
#include "grid/widgets/GXBCurrencyEdit.h"
#include "grid/widgets/VisualStyles.h"

void GXRegisterInputWidgets()
{
    InitVisualStyles();
    CGXBCalculator::RegisterWindowClasses();
    CGXBCalendar::RegisterWindowClasses();
    CGXBCurrencyEdit::RegisterWindowClass();
}
