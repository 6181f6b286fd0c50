/*
 * Measures page steps in a grid of six rich text columns against a QTableView that shows the same
 * words as HTML. Every cell gets two texts built from one pattern, RTF for the grid and HTML for
 * the Qt side, stored row by row in two parallel vectors. Once the grid has painted, blocks of
 * steps alternate between the sides, and the ratio of the medians is returned.
 */
#include "bench/grid/RichTextBench.h"

#include "bench/grid/GridFigure.h"
#include "bench/grid/GridSession.h"
#include "bench/grid/ControlsGridView.h"

#include <cstdio>
#include <string>
#include <vector>

namespace bench {

double RichTextPageStepFigure()
{
    const std::vector<ControlKind> kinds(6, ControlKind::RichText);
    std::vector<std::string> values;
    std::vector<std::string> htmls;
    values.reserve(static_cast<std::size_t>(kControlRows) * kinds.size());
    htmls.reserve(values.capacity());
    char text[96];
    for (ROWCOL row = 1; row <= kControlRows; ++row)
        for (unsigned col = 1; col <= kinds.size(); ++col) {
            // Both texts carry the same number, so the sides show the same words: row 1, column 1
            // gives (1 * 31 + 1) % 997 = 32, that is R1, c1 and n32 in either notation.
            std::snprintf(text, sizeof text, "{\\rtf1 {\\b R%u} c%u {\\i n%u}}", row, col,
                          (row * 31U + col) % 997U);
            values.emplace_back(text);
            std::snprintf(text, sizeof text, "<b>R%u</b> c%u <i>n%u</i>", row, col,
                          (row * 31U + col) % 997U);
            htmls.emplace_back(text);
        }
    CControlsGridView* view = nullptr;
    // The session makes its view through this function, which also leaves the pointer in view; it
    // is read only after the check below has found a view.
    CGridSession session([&] { return view = new CControlsGridView(kinds, values); });
    if (session.View() == nullptr || !session.ShowAndWaitForFirstPaint()) {
        std::printf("The rich text grid did not paint.\n");
        return 0.0;
    }
    std::printf("six rich text columns: row 1 holds \"%s\", shown as \"%s\"\n",
                values[0].c_str(), htmls[0].c_str());
    CTurns tableSteps;
    CTurns gridSteps;
    {
        TableViewBench::CRichTextPageStepView tableView(static_cast<int>(kControlRows),
                                                        static_cast<int>(kinds.size()), htmls,
                                                        kControlColumnWidth);
        std::printf("six rich text columns: rows %d px (grid) and %d px (QTableView), "
                    "columns %d px\n",
                    view->GetRowHeight(1), tableView.RowHeight(), kControlColumnWidth);
        // Short alternating blocks spread a change in the machine's load over both sides.
        for (int block = 0; block < kPageSteps / kPageStepBlock; ++block) {
            tableSteps.TakeAll([&] { return tableView.PageStepsMs(kPageStepBlock); });
            gridSteps.TakeAll([&] { return session.PageSteps(kPageStepBlock); });
        }
    }
    const double tableMs = tableSteps.Median();
    const double gridMs = gridSteps.Median();
    Print("QTableView page step, HTML delegate, six columns, warm (median of 200)", tableMs,
          "ms", 0.0, tableSteps.Faults());
    Print("Grid page step, six rich text columns, warm (median of 200)", gridMs, "ms",
          Ratio(gridMs, tableMs), gridSteps.Faults());
    return Ratio(gridMs, tableMs);
}

} // namespace bench
