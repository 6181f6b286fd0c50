#include "bench/grid/AutoSizeBench.h"
#include "bench/grid/BrowserBench.h"
#include "bench/grid/ClipboardBench.h"
#include "bench/grid/ComposeBench.h"
#include "bench/grid/ControlsBench.h"
#include "bench/grid/CoveredPageStepBench.h"
#include "bench/grid/CurrentCellBench.h"
#include "bench/grid/FindBench.h"
#include "bench/grid/FirstPaintBench.h"
#include "bench/grid/FitBench.h"
#include "bench/grid/GridFigure.h"
#include "bench/grid/GridSession.h"
#include "bench/grid/MemoryBench.h"
#include "bench/grid/PageStepBench.h"
#include "bench/grid/PrintedPageBench.h"
#include "bench/grid/RichTextBench.h"
#include "bench/grid/RowGrownBench.h"
#include "bench/grid/SelectionDragBench.h"
#include "bench/grid/SortBench.h"
#include "bench/grid/TabSwitchBench.h"
#include "bench/grid/UndoBench.h"
#include "platform/win32/LocaleInformation.h"
#include "resources/Bitmaps.h"
#include "resources/Strings.h"

#include <QApplication>

#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

// The grid benchmark: each figure of the grid beside the same work done by a stock QTableView
// over a model that formats on the fly, in one run. The grid is a grid view with its scroll
// bars in a frame, its client area 1280 x 800 as the QTableView's viewport is, rows 30 pixels
// high, in the program's look. Each figure lives in a file of its own; this one runs them all,
// or one figure per mode.

using namespace bench;

namespace {

// The figures one word runs alone; the first four are the fresh processes the figures start.
constexpr const char* kModes[] = {
    "--cold-paint",         "--memory-table",     "--cold-paint-grid", "--memory-grid",
    "--fit",                "--selection-drag",   "--covered",         "--row-grown",
    "--printed-page",       "--controls-page-step", "--rich-edit-page-step",
    "--first-paint",        "--auto-size",        "--clipboard",       "--sort",
    "--browser-page-step",  "--find",             "--undo",            "--tab-switch",
};

void PrintUsage(std::FILE* out, const char* program)
{
    std::fprintf(out, "usage: %s [--help | --controls-page-step [%s]", program,
                 ControlKindOptions());
    for (const char* mode : kModes)
        if (std::strcmp(mode, "--controls-page-step") != 0)
            std::fprintf(out, " | %s", mode);
    std::fprintf(out, "]\n  no word: every figure, in one run of some minutes\n");
}

// 0 to go on; otherwise the exit status (2: a word it does not know, after the usage line). A
// whole run takes minutes, so a mistyped word must not start one.
int CheckArguments(int argc, char** argv)
{
    if (argc < 2)
        return 0;
    const std::string mode = argv[1];
    if (mode == "--help" || mode == "-h") {
        PrintUsage(stdout, argv[0]);
        return -1;
    }
    const bool known = std::find_if(std::begin(kModes), std::end(kModes), [&](const char* m) {
                           return mode == m;
                       }) != std::end(kModes);
    const bool kindAllowed = mode == "--controls-page-step";
    if (known && (argc == 2 || (kindAllowed && argc == 3 && IsControlKindOption(argv[2]))))
        return 0;
    if (!known)
        std::fprintf(stderr, "%s: unknown word \"%s\"\n", argv[0], argv[1]);
    else
        std::fprintf(stderr, "%s: unexpected \"%s\" after %s\n", argv[0], argv[2], argv[1]);
    PrintUsage(stderr, argv[0]);
    return 2;
}

}    // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", /*overwrite=*/0);
    // Qt takes its own options (-platform, ...) out of the list; what is left is ours.
    QApplication application(argc, argv);
    if (const int status = CheckArguments(argc, argv); status != 0)
        return status < 0 ? 0 : status;
    std::setlocale(LC_NUMERIC, "C");
    std::setlocale(LC_TIME, "C");
    // The program's locale information (United States English), texts (the records' state
    // words among them: without them the text column is empty) and pictures (the check-box
    // strips among them), as its start-up installs them.
    InstallLocaleInformation();
    RegisterResourceStrings();
    if (!RegisterResourceBitmaps())
        std::printf("A picture of the program was refused; cells drawn from it stay empty.\n");
    TableRows();    // the loaded data
    TableViewBench::InstallPaintEventCounter();
    const std::string mode = argc > 1 ? argv[1] : "";

    // The children: each figure that needs a fresh process.
    if (mode == "--cold-paint") {
        const rusage before = Usage();
        const double ms = TableViewBench::FirstPaintMs();
        std::printf("%f %ld\n", ms, MinorFaultsSince(before));
        return 0;
    }
    if (mode == "--memory-table") {
        const rusage before = Usage();
        TableViewBench::CPageStepView view;
        view.PageStepsMs(kPageSteps);
        std::printf("%ld %lld %ld\n", Usage().ru_maxrss - before.ru_maxrss,
                    TableViewBench::BackingStoreBytes(), MinorFaultsSince(before));
        return 0;
    }
    if (mode == "--fit") {    // the fit figure alone
        CGridLibrary library;
        PrintTarget("fit columns (ResizeColWidthsToFit), warm", FitFigure(), 0.5);
        return 0;
    }
    if (mode == "--selection-drag") {    // the selection drag figure alone
        CGridLibrary library;
        PrintTarget("selection drag over all rows, warm", SelectionDragFigure(), 1.0);
        return 0;
    }
    if (mode == "--covered") {    // the covered page-step figure alone
        CGridLibrary library;
        PrintTarget("page step with covered cells, warm", CoveredPageStepFigure(), 0.5);
        return 0;
    }
    if (mode == "--row-grown") {    // the row-grown figure alone
        CGridLibrary library;
        PrintTarget("row 5 grown by 10 px, warm", RowGrownFigure(), 1.0);
        return 0;
    }
    if (mode == "--printed-page") {    // the printed-page figure alone
        CGridLibrary library;
        PrintTarget("one printed page at 300 dpi, warm", PrintedPageFigure(), 1.5);
        return 0;
    }
    if (mode == "--controls-page-step") {    // the controls figures alone
        // A second word picks one kind (check, progress, currency, datetime, radio, button,
        // tabbed).
        std::printf("%ld cores online.\n", sysconf(_SC_NPROCESSORS_ONLN));
        CGridLibrary library;
        const char* only = argc > 2 ? argv[2] : nullptr;
        const double ratio = ControlsFigure(true, only);
        if (only == nullptr)
            PrintTarget("page step of six control columns, warm", ratio, 1.0);
        return 0;
    }
    if (mode == "--rich-edit-page-step") {    // the rich-text figure alone
        std::printf("%ld cores online.\n", sysconf(_SC_NPROCESSORS_ONLN));
        CGridLibrary library;
        PrintTarget("page step of six rich text columns, warm", RichTextPageStepFigure(), 1.5);
        return 0;
    }
    if (mode == "--first-paint") {    // the warm first-paint figure alone
        CGridLibrary library;
        PrintTarget("first paint, warm", WarmFirstPaintFigure(), 0.5);
        return 0;
    }
    if (mode == "--auto-size") {    // the exact auto-size figure alone
        CGridLibrary library;
        CGridSession session;
        if (session.View() == nullptr || !session.ShowAndWaitForFirstPaint())
            return 1;
        double tableMs = -1.0;
        PrintTarget("exact auto-size, warm", AutoSizeFigure(session, tableMs), 0.1);
        return 0;
    }
    if (mode == "--clipboard") {    // the paste and copy figures alone
        std::printf("%ld cores online.\n", sysconf(_SC_NPROCESSORS_ONLN));
        CGridLibrary library;
        PrintClipboardTargets(ClipboardFigure());
        return 0;
    }
    if (mode == "--sort") {    // the sort figure alone
        CGridLibrary library;
        SortFigure();
        return 0;
    }
    if (mode == "--browser-page-step") {    // the browser figure alone
        std::printf("%ld cores online.\n", sysconf(_SC_NPROCESSORS_ONLN));
        CGridLibrary library;
        PrintTarget("browser page step against the plain grid, warm",
                    BrowserPageStepFigure(), 1.2);
        return 0;
    }
    if (mode == "--find") {    // the find figure alone
        std::printf("%ld cores online.\n", sysconf(_SC_NPROCESSORS_ONLN));
        CGridLibrary library;
        PrintTarget("find down a column to its last row, warm", FindFigure(), 8.0);
        return 0;
    }
    if (mode == "--undo") {    // the undo figure alone
        std::printf("%ld cores online.\n", sysconf(_SC_NPROCESSORS_ONLN));
        CGridLibrary library;
        PrintUndoTargets(UndoFigure());
        return 0;
    }
    if (mode == "--tab-switch") {    // the tab-switch figure alone, without a target
        std::printf("%ld cores online.\n", sysconf(_SC_NPROCESSORS_ONLN));
        CGridLibrary library;
        TabSwitchFigure();
        return 0;
    }
    if (mode == "--cold-paint-grid" || mode == "--memory-grid") {
        CGridLibrary library;
        const rusage before = Usage();
        if (mode == "--cold-paint-grid") {
            const double ms = GridFirstPaintMs();
            std::printf("%f %ld\n", ms, MinorFaultsSince(before));
        } else {
            long long imageBytes = 0;
            const long growthKiB = GridMemoryRunKiB(imageBytes);
            std::printf("%ld %lld %ld\n", growthKiB, imageBytes, MinorFaultsSince(before));
        }
        return 0;
    }

    std::printf("Grid benchmark: %zu records x %d columns; %ld cores, shared with other work "
                "(load: one-minute average as each figure ended).\n",
                TableRows().size(), kTableColumns, sysconf(_SC_NPROCESSORS_ONLN));
    std::printf("Cold: a fresh process; warm: the same process after earlier runs.\n");

    // The two sides take turns within each figure, so that both see the same load of this
    // shared machine; each side's minor faults are counted around its own turns.
    CGridLibrary library;

    const double coldPaintRatio = ColdFirstPaintFigure();

    const double warmPaintRatio = WarmFirstPaintFigure();

    CGridSession session;
    if (session.View() == nullptr || !session.ShowAndWaitForFirstPaint()) {
        std::printf("The grid view did not paint.\n");
        return 1;
    }
    double tablePageStep = -1.0;
    const double gridPageStep = PageStepFigure(session, tablePageStep);
    const double coveredPageStepRatio = CoveredPageStepFigure();

    double tableAutoSize = -1.0;
    const double gridAutoSizeRatio = AutoSizeFigure(session, tableAutoSize);

    const double gridFitRatio = FitFigure();
    const UndoRatios undoRatios = UndoFigure();
    const ClipboardRatios clipboardRatios = ClipboardFigure();
    const double selectionDragRatio = SelectionDragFigure();
    const double rowGrownRatio = RowGrownFigure();
    const double printedPageRatio = PrintedPageFigure();
    const double controlsRatio = ControlsFigure(false, nullptr);
    TabSwitchFigure();    // reported without a target

    ComposeFigure(session, tableAutoSize);
    CurrentCellPageStepFigure(tablePageStep);

    const double besideRatio = MemoryFigure();

    SortFigure();

    std::printf("Targets (grid / Qt):\n");
    PrintTarget("first paint, cold", coldPaintRatio, 1.0);
    PrintTarget("first paint, warm", warmPaintRatio, 0.5);
    PrintTarget("page step, warm", Ratio(gridPageStep, tablePageStep), 0.5);
    PrintTarget("page step with covered cells, warm", coveredPageStepRatio, 0.5);
    PrintTarget("exact auto-size, warm", gridAutoSizeRatio, 0.1);
    PrintTarget("fit columns (ResizeColWidthsToFit), warm", gridFitRatio, 0.5);
    PrintTarget("memory beside the window images", besideRatio, 1.0);
    PrintUndoTargets(undoRatios);
    PrintClipboardTargets(clipboardRatios);
    PrintTarget("selection drag over all rows, warm", selectionDragRatio, 1.0);
    PrintTarget("row 5 grown by 10 px, warm", rowGrownRatio, 1.0);
    PrintTarget("one printed page at 300 dpi, warm", printedPageRatio, 1.5);
    PrintTarget("page step of six control columns, warm", controlsRatio, 1.0);
    PrintTarget("find down a column to its last row, warm", FindFigure(), 8.0);
    PrintTarget("browser page step against the plain grid, warm",
                BrowserPageStepFigure(), 1.2);
    return 0;
}
