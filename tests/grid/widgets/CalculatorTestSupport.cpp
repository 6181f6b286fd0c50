/*
 * Routes the calculator's result message, dialog navigation requests and font queries to
 * COwnerWnd's handlers.
 */
#include "tests/grid/widgets/CalculatorTestSupport.h"

namespace calculator_test {

BEGIN_MESSAGE_MAP(COwnerWnd, CWnd)
    ON_MESSAGE(CGXBPopupCalculator::kResultMessage, OnCalculatorResult)
    ON_MESSAGE(WM_NEXTDLGCTL, OnNextDlgCtl)
    ON_MESSAGE(WM_GETFONT, OnGetFont)
END_MESSAGE_MAP()

} // namespace calculator_test
