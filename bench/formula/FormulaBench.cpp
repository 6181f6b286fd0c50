/*
 * Times a formula engine and the sheet layer above it on one fixed sheet of 65,535 rows, against a
 * reference evaluator and a plain loop over arrays. Cell texts are generated once and feed the
 * engine, the reference and the typed sheet alike. The computed sheets are function statics shared
 * by the benchmarks, so one that changes column A puts it back afterwards. Before any timing, main
 * measures memory and compares every formula value across the implementations, ending the process
 * on a difference. A reporter then collects the time of each benchmark, from which main prints
 * costs per cell and ratios against limits.
 */
#include "bench/formula/ReferenceEvaluator.h"
#include "grid/formula/GXEngineCells.h"
#include "grid/formula/GXEngineRecalc.h"
#include "grid/formula/GXEngineState.h"
#include "grid/formula/GXFormulaParser.h"
#include "grid/formula/GXFormulaSheet.h"
#include "grid/engine/GXNumberFormattingImp.h"
#include "platform/core/Archive.h"
#include "platform/core/MemFile.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The sheet: column A holds 1..65,535; columns B-G hold six formulas a row:
//   B = B(r-1)+A(r) (B1 = A1), C = A*2+1, D = C-B/4, E = D>0?D:-D, F = F(r-1)+E (F1 = E1),
//   G = C%1000.
// The engine and the reference evaluator run in the same process; ratios are printed at the
// end. Recalculations are warm (the sheet was computed once before timing); the fill and the
// resident-memory figure are cold (a fresh sheet).

namespace {

constexpr int kRows = 65535;
constexpr int kFormulaCols = 6;
// 65,535 * 6 = 393,210, held as a double so that the per-cell divisions below are not integer
// ones.
constexpr double kFormulaCells = static_cast<double>(kRows) * kFormulaCols;

// Rows count from 1 but columns from 0, with A as 0, so the formulas in B to G have columns 1 to
// 6.
struct CText
{
    int row;
    int col;
    std::string text;
};

std::string CellName(char col, int row)
{
    return std::string(1, col) + std::to_string(row);
}

// In row order, B to G within a row.
const std::vector<CText>& Texts()
{
    // Built on the first call and kept for the life of the process, so the benchmarks time work on
    // the texts and not their construction.
    static const std::vector<CText> texts = [] {
        std::vector<CText> out;
        out.reserve(static_cast<std::size_t>(kRows) * kFormulaCols);
        for (int r = 1; r <= kRows; ++r) {
            const std::string a = CellName('A', r), b = CellName('B', r), c = CellName('C', r);
            const std::string d = CellName('D', r), e = CellName('E', r);
            // Row 1 has no row above to add to, so B1 is "=A1" while B2 is "=B1+A2". From there B
            // is a chain through all rows, and a change of A1 reaches the last one.
            out.push_back({r, 1, r == 1 ? "=A1" : "=" + CellName('B', r - 1) + "+" + a});
            out.push_back({r, 2, "=" + a + "*2+1"});
            out.push_back({r, 3, "=" + c + "-" + b + "/4"});
            out.push_back({r, 4, "=" + d + ">0?" + d + ":-" + d});
            out.push_back({r, 5, r == 1 ? "=E1" : "=" + CellName('F', r - 1) + "+" + e});
            out.push_back({r, 6, "=" + c + "%1000"});
        }
        return out;
    }();
    return texts;
}

// Puts the numbers into column A first, then the formulas, either in list order or from the end of
// the list. Bottom up, G65535 is stored first and B1 last, so a formula goes in before the
// formulas it refers to. The caller owns the returned sheet and ends it with DestroyEngineSheet.
// No RecalcSheet is called here.
int FillEngineSheet(bool bottomUp)
{
    const int h = CreateEngineSheet();
    GetEngineSheet(h)->nRecalcMethod = 1;
    for (int r = 1; r <= kRows; ++r)
        SetEngineCellNumber(h, r, 0, r);
    const std::vector<CText>& texts = Texts();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const CText& t = bottomUp ? texts[texts.size() - 1 - i] : texts[i];
        // A formula that does not compile ends the process, since timings of an incomplete sheet
        // could not be compared.
        if (!SetEngineCellFormula(h, t.row, t.col, t.text.c_str(), nullptr)) {
            std::fprintf(stderr, "does not compile: %s\n", t.text.c_str());
            std::exit(1);
        }
    }
    return h;
}

// Filled and computed on the first call, then shared and never destroyed. main makes that first
// call between its two memory readings, so no earlier call may be added.
int TopDownSheet()
{
    static const int h = [] {
        const int sheet = FillEngineSheet(false);
        RecalcSheet(sheet);
        return sheet;
    }();
    return h;
}

// Holds the same cells as the top-down sheet, entered in reverse, to show how far recalculation
// time depends on the order of entry.
int BottomUpSheet()
{
    static const int h = [] {
        const int sheet = FillEngineSheet(true);
        RecalcSheet(sheet);
        return sheet;
    }();
    return h;
}

CReferenceSheet& Reference()
{
    static CReferenceSheet sheet = [] {
        CReferenceSheet s;
        for (int r = 1; r <= kRows; ++r)
            s.SetNumber(r, 0, r);
        // In this order each formula refers only to column A or to formulas added before it.
        for (const CText& t : Texts())
            s.AddFormula(t.row, t.col, ParseReferenceFormula(t.text));
        s.Evaluate();
        return s;
    }();
    return sheet;
}

// The same sheet as a plain loop over arrays.
std::vector<double> PlainLoop()
{
    // One flat array, six values a row. Row 1 gives b = 1, c = 3, d = 3 - 0.25 = 2.75, e = 2.75, f
    // = 2.75, g = 3. D stays positive up to row 15 (31 - 30 = 1) and is negative from row 16 (33 -
    // 34 = -1), so both branches of E are used.
    std::vector<double> v(static_cast<std::size_t>(kRows) * kFormulaCols);
    double b = 0, f = 0;
    for (int r = 1; r <= kRows; ++r) {
        const double a = r;
        b = (r == 1 ? 0 : b) + a;
        const double c = a * 2 + 1;
        const double d = c - b / 4;
        const double e = d > 0 ? d : -d;
        f = (r == 1 ? 0 : f) + e;
        // The % operator needs integers. The largest c is 65535 * 2 + 1 = 131,071, well inside 32
        // bits, and c has no fraction to lose.
        const double g = static_cast<double>(static_cast<std::int32_t>(c) % 1000);
        double* row = &v[static_cast<std::size_t>(r - 1) * kFormulaCols];
        row[0] = b; row[1] = c; row[2] = d; row[3] = e; row[4] = f; row[5] = g;
    }
    return v;
}

// Compares with != and no tolerance. That works because the only division is by 4, so every value
// is a multiple of 0.25 and small enough for a double to hold exactly. A formula with inexact
// results would need another comparison.
void CheckValues(int h, const char* which)
{
    const std::vector<double> plain = PlainLoop();
    const CReferenceSheet& ref = Reference();
    for (int r = 1; r <= kRows; ++r) {
        for (int c = 1; c <= kFormulaCols; ++c) {
            const GX_ENGINE_CELL* cell = FindEngineCell(h, r, c);
            const double expected = plain[static_cast<std::size_t>(r - 1) * kFormulaCols + static_cast<std::size_t>(c - 1)];
            // The order of the tests matters: the null check guards the cell, and the kind check
            // comes before dNumber is read.
            if (cell == nullptr || ValueKind(cell) != GX_VALUE_NUMBER || cell->value.dNumber != expected
                || ref.Get(r, c) != expected) {
                std::fprintf(stderr, "%s: value of row %d column %d differs\n", which, r, c);
                std::exit(1);
            }
        }
    }
}

void BM_ReferenceParse(benchmark::State& state)
{
    const std::vector<CText>& texts = Texts();
    for (auto _ : state)
        for (const CText& t : texts) {
            // The parsed formula is destroyed at the end of each pass, so freeing is timed here as
            // it is in BM_EngineCompile.
            CReferenceFormula f = ParseReferenceFormula(t.text);
            benchmark::DoNotOptimize(f.data());
        }
}
BENCHMARK(BM_ReferenceParse)->Unit(benchmark::kMillisecond);

void BM_EngineCompile(benchmark::State& state)
{
    const int h = TopDownSheet();
    const std::vector<CText>& texts = Texts();
    for (auto _ : state)
        for (const CText& t : texts) {
            GX_COMPILED_FORMULA f;
            CompileExpression(h, t.text.c_str(), &f);
            // The struct itself is a local, so only its contents are released. Without this each
            // pass would leave 393,210 compiled formulas behind.
            FreeCompiledFormulaContents(&f);
        }
}
BENCHMARK(BM_EngineCompile)->Unit(benchmark::kMillisecond);

void BM_EngineFill(benchmark::State& state)
{
    for (auto _ : state) {
        const int h = FillEngineSheet(false);
        // Destroying the sheet is kept out of the time but still done in each iteration, so that
        // sheets do not pile up in memory.
        state.PauseTiming();
        DestroyEngineSheet(h);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EngineFill)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReferenceEvaluate(benchmark::State& state)
{
    CReferenceSheet& ref = Reference();
    for (auto _ : state)
        ref.Evaluate();
}
BENCHMARK(BM_ReferenceEvaluate)->Unit(benchmark::kMillisecond);

void BM_PlainLoop(benchmark::State& state)
{
    for (auto _ : state) {
        // Allocating the result array is part of the time, as PlainLoop returns a new one on each
        // call.
        std::vector<double> v = PlainLoop();
        benchmark::DoNotOptimize(v.data());
    }
}
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond);

void BM_EngineFullRecalc(benchmark::State& state)
{
    const int h = TopDownSheet();
    for (auto _ : state)
        RecalcSheet(h);
}
BENCHMARK(BM_EngineFullRecalc)->Unit(benchmark::kMillisecond);

void BM_EngineFullRecalcBottomUp(benchmark::State& state)
{
    const int h = BottomUpSheet();
    for (auto _ : state)
        RecalcSheet(h);
}
BENCHMARK(BM_EngineFullRecalcBottomUp)->Unit(benchmark::kMillisecond);

void BM_EngineRecalcA1(benchmark::State& state)
{
    const int h = TopDownSheet();
    int flip = 0;
    for (auto _ : state) {
        // Alternates A1 between 2 and 1, so each iteration brings a real change. Columns B, D, E
        // and F depend on it in every row through the running sums, but C and G only in row 1.
        SetEngineCellNumber(h, 1, 0, 1 + (++flip & 1));
        AddChangedRange(h, MakeEngineCell(1, 0));
        RecalcSheet(h);
    }
    // The sheet is shared, so A1 gets its filled value back, outside the timed loop.
    SetEngineCellNumber(h, 1, 0, 1);
    RecalcSheet(h);
}
BENCHMARK(BM_EngineRecalcA1)->Unit(benchmark::kMillisecond);

void BM_EngineRecalcAllA(benchmark::State& state)
{
    const int h = TopDownSheet();
    int flip = 0;
    for (auto _ : state) {
        ++flip;
        for (int r = 1; r <= kRows; ++r) {
            // Odd passes store r + 1 and even ones r, so every number differs from the pass
            // before. Storing the 65,535 numbers and adding their ranges is timed together with
            // the recalculation.
            SetEngineCellNumber(h, r, 0, r + (flip & 1));
            AddChangedRange(h, MakeEngineCell(r, 0));
        }
        RecalcSheet(h);
    }
    // Restores the numbers of the fill for the benchmarks that use this sheet later.
    for (int r = 1; r <= kRows; ++r)
        SetEngineCellNumber(h, r, 0, r);
    RecalcSheet(h);
}
BENCHMARK(BM_EngineRecalcAllA)->Unit(benchmark::kMillisecond);

// The sheet layer: the same sheet typed cell by cell into a formula sheet (numbers, then
// formulas, each computed as it is stored), stored to a memory archive and loaded back.
std::unique_ptr<CGXFormulaSheet> TypeSheet()
{
    auto sheet = std::make_unique<CGXFormulaSheet>();
    sheet->SetRecalcMethod(1);
    CString number;
    for (int r = 1; r <= kRows; ++r) {
        number.Format("%d", r);
        sheet->SetValueText(static_cast<ROWCOL>(r), 1, number);
    }
    // The formula sheet counts columns from 1, hence the + 1: B is column 1 in the list and column
    // 2 here.
    for (const CText& t : Texts())
        if (!sheet->SetValueText(static_cast<ROWCOL>(t.row), static_cast<ROWCOL>(t.col) + 1,
                                 t.text.c_str())) {
            std::fprintf(stderr, "typed input refused: %s\n", t.text.c_str());
            std::exit(1);
        }
    return sheet;
}

CGXFormulaSheet& TypedSheet()
{
    static std::unique_ptr<CGXFormulaSheet> sheet = [] {
        auto s = TypeSheet();
        s->Recalc(TRUE);
        return s;
    }();
    return *sheet;
}

std::vector<BYTE> StoredSheet()
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        TypedSheet().Serialize(ar);
        // The archive is closed before the length is taken, so that everything it buffered has
        // reached the file.
        ar.Close();
    }
    std::vector<BYTE> bytes(static_cast<std::size_t>(file.GetLength()));
    // Writing left the position at the end; reading from there would give nothing.
    file.SeekToBegin();
    bytes.resize(file.Read(bytes.data(), static_cast<UINT>(bytes.size())));
    return bytes;
}

void BM_SheetTypedInput(benchmark::State& state)
{
    for (auto _ : state) {
        auto sheet = TypeSheet();
        state.PauseTiming();
        sheet.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SheetTypedInput)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SheetStore(benchmark::State& state)
{
    CGXFormulaSheet& sheet = TypedSheet();
    for (auto _ : state) {
        CMemFile file;
        CArchive ar(&file, CArchive::store);
        sheet.Serialize(ar);
        // Closing is inside the timed part, so the final flush counts as storing.
        ar.Close();
        benchmark::DoNotOptimize(file.GetLength());
    }
}
BENCHMARK(BM_SheetStore)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SheetLoad(benchmark::State& state)
{
    // The stored bytes are made once, before the loop, so that only reading them back is timed.
    std::vector<BYTE> bytes = StoredSheet();
    for (auto _ : state) {
        // As with the fill, making the empty sheet and freeing the loaded one are not timed.
        state.PauseTiming();
        auto sheet = std::make_unique<CGXFormulaSheet>();
        state.ResumeTiming();
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&file, CArchive::load);
        sheet->Serialize(ar);
        state.PauseTiming();
        ar.Close();
        sheet.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SheetLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

// Keeps each benchmark's real time per iteration (milliseconds) for the ratios.
class CCaptureReporter : public benchmark::ConsoleReporter
{
public:
    // Takes single runs and leaves out failed ones and aggregates such as means. The name is cut
    // at the first slash, since a fixed iteration count adds a suffix:
    // "BM_EngineFill/iterations:3" is kept as "BM_EngineFill". The time comes in the unit of the
    // benchmark, so each one must be registered with kMillisecond for the ratios to hold.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                times[run.benchmark_name().substr(0, run.benchmark_name().find('/'))] =
                    run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

// The second field of statm is the resident size in pages, hence the multiplication by the page
// size. If the file can't be read, the result is 0.
long ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

} // namespace

int main(int argc, char** argv)
{
    // Cold: resident memory of a freshly filled sheet.
    const long before = ResidentBytes();
    // Must come before anything else that builds a sheet, or the growth would be missed or mixed
    // with other data. The difference also takes in the list of texts and column A.
    const int h = TopDownSheet();
    const long after = ResidentBytes();
    CheckValues(h, "top down");
    CheckValues(BottomUpSheet(), "bottom up");
    std::printf("engine, reference and plain loop agree on %d values\n",
                static_cast<int>(kFormulaCells));

    // Done before StoredSheet, which creates the first formula sheet of the process.
    GXInstallNumberFormattingImp();
    std::printf("stored formula sheet: %zu bytes\n", StoredSheet().size());

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    CCaptureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    auto& t = reporter.times;
    // Milliseconds to nanoseconds, shared over all formula cells: 39.321 ms is 100 ns per cell.
    // Indexing the map adds a missing name with time 0, so callers check count first.
    auto ns = [&](const char* name) { return t[name] * 1e6 / kFormulaCells; };
    std::printf("\nns per formula cell (8-core shared machine; recalculations warm, fill cold):\n");
    for (const char* name : {"BM_PlainLoop", "BM_ReferenceParse", "BM_ReferenceEvaluate",
                             "BM_EngineCompile", "BM_EngineFill", "BM_EngineFullRecalc",
                             "BM_EngineFullRecalcBottomUp", "BM_EngineRecalcA1",
                             "BM_EngineRecalcAllA"})
        if (t.count(name))
            std::printf("  %-28s %8.1f\n", name, ns(name));
    // The time of a is divided by the time of b, and the limit is the largest quotient still
    // reported as ok.
    struct Ratio { const char* what; const char* a; const char* b; double limit; };
    const Ratio ratios[] = {
        {"full recalculation / reference evaluation", "BM_EngineFullRecalc", "BM_ReferenceEvaluate", 10},
        {"A1 changed, recalc / reference evaluation", "BM_EngineRecalcA1", "BM_ReferenceEvaluate", 10},
        {"all of A changed, recalc / full recalculation", "BM_EngineRecalcAllA", "BM_EngineFullRecalc", 2},
        {"bottom-up full / top-down full recalculation", "BM_EngineFullRecalcBottomUp", "BM_EngineFullRecalc", 1.5},
        {"compile and free / reference parse and free", "BM_EngineCompile", "BM_ReferenceParse", 5},
        {"fill with SetEngineCellFormula / reference parse", "BM_EngineFill", "BM_ReferenceParse", 12},
        {"store the sheet to an archive / engine fill", "BM_SheetStore", "BM_EngineFill", 1},
        {"load the sheet from an archive / engine fill", "BM_SheetLoad", "BM_EngineFill", 1.5},
    };
    std::printf("\nratios (limit):\n");
    // A command-line filter may leave benchmarks out, so a ratio is printed only if both its times
    // exist.
    for (const Ratio& r : ratios)
        if (t.count(r.a) && t.count(r.b))
            std::printf("  %-50s %6.2f  (%.1f) %s\n", r.what, t[r.a] / t[r.b], r.limit,
                        t[r.a] / t[r.b] <= r.limit ? "ok" : "OVER");
    // Typing computes each formula as it is stored, so its time is set against a fill and a full
    // recalculation together: 300 ms against 150 + 50 ms gives 1.5, just within the limit.
    if (t.count("BM_SheetTypedInput") && t.count("BM_EngineFill") && t.count("BM_EngineFullRecalc")) {
        const double ratio =
            t["BM_SheetTypedInput"] / (t["BM_EngineFill"] + t["BM_EngineFullRecalc"]);
        std::printf("  %-50s %6.2f  (1.5) %s\n", "typed input / (engine fill + full recalc)",
                    ratio, ratio <= 1.5 ? "ok" : "OVER");
    }
    // At the limit of 512 bytes a cell, the growth would be 201,323,520 bytes.
    const double perCell = static_cast<double>(after - before) / kFormulaCells;
    std::printf("  %-50s %6.0f  (512) %s\n", "resident bytes per formula cell after filling",
                perCell, perCell <= 512 ? "ok" : "OVER");
    // An exceeded limit only prints OVER and still exits with 0; a script has to read the output
    // to notice it.
    return 0;
}
