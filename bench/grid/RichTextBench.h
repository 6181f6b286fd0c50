#pragma once

namespace bench {

// The rich-text figure: 65,535 rows of six rich text cells (52534), each a short RTF value of
// its own with bold and italic runs, against a QTableView whose delegate paints each cell
// through a QTextDocument made from the equivalent HTML at paint time. Returns the ratio.
double RichTextPageStepFigure();

} // namespace bench
