/*
 * Times page steps of a grid whose columns hold cell controls against a QTableView that shows the
 * same texts. ControlTexts reads out of a built grid the texts that the table is to show.
 * ControlsFigure measures the mixed columns and, on request, six columns of each kind; a run with
 * static cells serves as the base that is subtracted to get the cost of one control column. Values
 * and texts lie row by row in flat vectors, and the two sides match only as long as that order is
 * kept.
 */
#include "bench/grid/ControlsBench.h"

#include "bench/grid/GridFigure.h"
#include "bench/grid/GridSession.h"
#include "bench/grid/ControlsGridView.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace bench {

namespace {

// Ties a control kind to the name printed for it and to the word that selects it.
struct ControlKindInfo
{
    ControlKind kind;
    const char* name;
    const char* option;
};

// The order here is the order of the option list and of the printed rows. Static is left out of
// both, as it is the reference.
constexpr ControlKindInfo kControlKinds[] = {
    {ControlKind::Check, "check box", "check"},
    {ControlKind::Progress, "progress bar", "progress"},
    {ControlKind::Currency, "currency", "currency"},
    {ControlKind::DateTime, "date-time (kind 4)", "datetime"},
    {ControlKind::Radio, "radio group of two", "radio"},
    {ControlKind::Button, "push button", "button"},
    {ControlKind::Tabbed, "multi-column combo", "tabbed"},
    {ControlKind::Static, "static text (reference)", "static"},
};

// The texts the cells show, as the Qt side shows them: the value of a check box, the
// progress caption, the chosen radio item, the button's caption, and the currency and
// date-time cells' display texts as their controls make them.
std::vector<std::string> ControlTexts(CControlsGridView& view, const std::vector<ControlKind>& kinds)
{
    // The text of cell (row, col) lies at (row - 1) * kinds.size() + col - 1: with six kinds, row
    // 2, column 3 is at 8.
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(kControlRows) * kinds.size());
    CGXStyle style;
    CString text;
    char buffer[32];
    for (ROWCOL row = 1; row <= kControlRows; ++row) {
        for (ROWCOL col = 1; col <= kinds.size(); ++col) {
            const ControlKind kind = kinds[col - 1];
            switch (kind) {
            case ControlKind::Check:
                texts.emplace_back(ControlValue(kind, row));
                break;
            case ControlKind::Progress:
                std::snprintf(buffer, sizeof buffer, "%s%%", ControlValue(kind, row).c_str());
                texts.emplace_back(buffer);
                break;
            case ControlKind::Radio:
                texts.emplace_back(ControlValue(kind, row) == "1" ? "Off" : "On");
                break;
            case ControlKind::Button:
                texts.emplace_back("Details");
                break;
            case ControlKind::Currency:
            case ControlKind::DateTime:
            case ControlKind::Tabbed: {
                // These texts depend on how the control formats its value, so the cell is composed
                // and its control asked. style and text are reused and must be emptied first.
                style.Free();
                view.ComposeCellStyle(row, col, style, TRUE);
                CGXControl* control = view.GetRegisteredControl(style.GetControl());
                text.Empty();
                control->GetControlText(text, row, col, nullptr, style);
                texts.emplace_back(text.GetString());
                break;
            }
            case ControlKind::Static:
            case ControlKind::RichText:
                // An empty entry keeps the later texts at their index.
                texts.emplace_back();
                break;
            }
        }
    }
    return texts;
}

// Page steps of the controls grid beside the QTableView over the same texts, blocks of steps
// in turn; the medians go to gridMs and tableMs, the ratio is returned (0 when a side failed).
double ControlsPageStepFigure(const std::vector<ControlKind>& kinds, const char* name,
                              double& gridMs, double& tableMs)
{
    // -1 stays in both when the function returns early; ControlsFigure prints such a row as n/a.
    gridMs = tableMs = -1.0;
    // The values (and for the static reference the texts) are made before either side runs.
    std::vector<std::string> values;
    values.reserve(static_cast<std::size_t>(kControlRows) * kinds.size());
    for (ROWCOL row = 1; row <= kControlRows; ++row)
        for (const ControlKind kind : kinds)
            values.push_back(ControlValue(kind, row));
    std::vector<ControlKind> shownKinds = kinds;
    const bool reference = std::all_of(kinds.begin(), kinds.end(),
                                       [](ControlKind k) { return k == ControlKind::Static; });
    std::vector<std::string> texts;
    if (reference) {
        // The reference shows the mixed columns' texts in static cells.
        shownKinds = {ControlKind::Check, ControlKind::Progress, ControlKind::Currency,
                      ControlKind::DateTime, ControlKind::Radio, ControlKind::Button};
        CControlsGridView* probe = nullptr;
        std::vector<std::string> mixedValues;
        mixedValues.reserve(values.size());
        for (ROWCOL row = 1; row <= kControlRows; ++row)
            for (const ControlKind kind : shownKinds)
                mixedValues.push_back(ControlValue(kind, row));
        // probe gets its value inside the lambda. This session is never shown: it only composes
        // cells, and it ends before the measured one is made.
        CGridSession mixed([&] { return probe = new CControlsGridView(shownKinds, mixedValues); });
        if (probe == nullptr)
            return 0.0;
        texts = ControlTexts(*probe, shownKinds);
        // From here on the static cells are given the finished texts, so the reference draws the
        // same strings without the controls.
        values = texts;
    }
    CControlsGridView* view = nullptr;
    CGridSession session([&] { return view = new CControlsGridView(kinds, values); });
    if (session.View() == nullptr || !session.ShowAndWaitForFirstPaint()) {
        std::printf("The controls grid (%s) did not paint.\n", name);
        return 0.0;
    }
    // The controls make their texts from the grid's own cells, so this has to wait until the view
    // exists.
    if (!reference)
        texts = ControlTexts(*view, kinds);
    std::string first;
    // The first kinds.size() entries are row 1.
    for (std::size_t col = 0; col < kinds.size(); ++col)
        first += (col == 0 ? "" : " | ") + texts[col];
    std::printf("%s: row 1 shows \"%s\"\n", name, first.c_str());
    CTurns tableSteps;
    CTurns gridSteps;
    {
        // Lives only for the steps, so the table is gone before the figures are printed.
        TableViewBench::CTextPageStepView tableView(static_cast<int>(kControlRows),
                                                    static_cast<int>(kinds.size()), texts,
                                                    kControlColumnWidth);
        std::printf("%s: rows %d px (grid) and %d px (QTableView), columns %d px\n", name,
                    view->GetRowHeight(1), tableView.RowHeight(), kControlColumnWidth);
        // Short blocks in turn let a change in the machine's load fall on both sides.
        for (int block = 0; block < kPageSteps / kPageStepBlock; ++block) {
            tableSteps.TakeAll([&] { return tableView.PageStepsMs(kPageStepBlock); });
            gridSteps.TakeAll([&] { return session.PageSteps(kPageStepBlock); });
        }
    }
    tableMs = tableSteps.Median();
    gridMs = gridSteps.Median();
    const std::string tableName = std::string("QTableView page step, ") + name +
                                  ", warm (median of 200)";
    const std::string gridName = std::string("Grid page step, ") + name +
                                 ", warm (median of 200)";
    Print(tableName.c_str(), tableMs, "ms", 0.0, tableSteps.Faults());
    Print(gridName.c_str(), gridMs, "ms", Ratio(gridMs, tableMs), gridSteps.Faults());
    return Ratio(gridMs, tableMs);
}

const std::vector<ControlKind>& MixedControlKinds()
{
    // Built on the first call and kept, so a reference to it may be returned.
    static const std::vector<ControlKind> kinds = {ControlKind::Check,    ControlKind::Progress,
                                                   ControlKind::Currency, ControlKind::DateTime,
                                                   ControlKind::Radio,    ControlKind::Button};
    return kinds;
}

} // namespace

const char* ControlKindOptions()
{
    // Static, so the pointer returned below stays valid for the caller. The text is
    // check|progress|currency|datetime|radio|button|tabbed.
    static const std::string options = [] {
        std::string text;
        for (const ControlKindInfo& info : kControlKinds)
            if (info.kind != ControlKind::Static)
                text += (text.empty() ? "" : "|") + std::string(info.option);
        return text;
    }();
    return options.c_str();
}

bool IsControlKindOption(const char* word)
{
    // The whole word must match, in the same case; "static" is refused, as it is no kind to be
    // measured on its own.
    for (const ControlKindInfo& info : kControlKinds)
        if (info.kind != ControlKind::Static && std::strcmp(word, info.option) == 0)
            return true;
    return false;
}

double ControlsFigure(bool perKind, const char* only)
{
    double gridMs = -1.0;
    double tableMs = -1.0;
    double ratio = 0.0;
    // With a chosen kind the mixed columns are not measured and the function returns 0.
    if (only == nullptr)
        ratio = ControlsPageStepFigure(MixedControlKinds(), "six control columns", gridMs,
                                       tableMs);
    if (!perKind)
        return ratio;
    double referenceMs = -1.0;
    double referenceTableMs = -1.0;
    // Six columns, as in the runs below, so that the times can be subtracted.
    ControlsPageStepFigure(std::vector<ControlKind>(6, ControlKind::Static),
                           "six static columns", referenceMs, referenceTableMs);
    struct Row
    {
        const char* name;
        double gridMs;
        double tableMs;
    };
    std::vector<Row> rows;
    for (const ControlKindInfo& info : kControlKinds) {
        if (info.kind == ControlKind::Static ||
            (only != nullptr && std::strcmp(only, info.option) != 0))
            continue;
        const std::string name = std::string("six ") + info.name + " columns";
        double kindGrid = -1.0;
        double kindTable = -1.0;
        ControlsPageStepFigure(std::vector<ControlKind>(6, info.kind), name.c_str(), kindGrid,
                               kindTable);
        // Kept and printed together at the end, as each run prints lines of its own.
        rows.push_back({info.name, kindGrid, kindTable});
        if (info.kind == ControlKind::Tabbed)
            PrintTarget("page step of six multi-column combo columns, warm",
                        Ratio(kindGrid, kindTable), 0.5);
    }
    std::printf("Cost per column of a page step (grid median over six columns of the kind, "
                "less the static reference %.3f ms, divided by six):\n",
                referenceMs);
    for (const Row& row : rows) {
        // A negative time means that a run failed. Otherwise, 8 ms for six columns against a
        // reference of 2 ms gives (8 - 2) / 6 = 1 ms per column.
        if (row.gridMs < 0.0 || referenceMs < 0.0)
            std::printf("  %-28s n/a\n", row.name);
        else
            std::printf("  %-28s %8.3f ms per column  (six columns %.3f ms, QTableView %.3f ms, "
                        "ratio %.3f)\n",
                        row.name, (row.gridMs - referenceMs) / 6.0, row.gridMs, row.tableMs,
                        Ratio(row.gridMs, row.tableMs));
    }
    // The per-kind runs do not change this; it is the ratio of the mixed columns.
    return ratio;
}

} // namespace bench
