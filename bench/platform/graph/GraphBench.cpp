// The graph component against plain QPainter doing the least the same picture needs: a year
// of 1-minute buckets in two subsets at 1280 × 800, as the time-series view shows it.
//
// Target: per plotting method, the median full redraw is at most 1.2 × the median baseline.
// Memory: setting the arrays grows the heap once by 12,614,400 bytes (±5 %), setting them again
// allocates nothing, a redraw requests as many bytes at 52,560 points as at 525,600 (±64 KiB),
// and a redraw after warm-up page-faults less than once on average.

#include "platform/graph/Graph.h"
#include "platform/ui/window/WinUser.h"

#include <QApplication>
#include <QImage>
#include <QLine>
#include <QPainter>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

// Every allocation of the process, Qt's containers included, passes through these while the
// benchmark counts.
extern "C" {
// glibc's own allocator entry points, which the replacements below forward to; calling malloc by
// its usual name from inside its replacement would recurse without end.
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
}

namespace {
// Both atomics are constant-initialised, so an allocation made before main, while other static
// objects are being built, already reads a valid false.
std::atomic<bool> g_counting{false};
// Sums what is asked for, not what is held: a free takes nothing off, and a realloc from 100 to
// 150 bytes adds 150.
std::atomic<std::uint64_t> g_requested{0};
} // namespace

extern "C" void* malloc(std::size_t size)
{
    if (g_counting.load(std::memory_order_relaxed))
        g_requested.fetch_add(size, std::memory_order_relaxed);
    return __libc_malloc(size);
}

extern "C" void* calloc(std::size_t n, std::size_t size)
{
    if (g_counting.load(std::memory_order_relaxed))
        g_requested.fetch_add(n * size, std::memory_order_relaxed);
    return __libc_calloc(n, size);
}

extern "C" void* realloc(void* p, std::size_t size)
{
    if (g_counting.load(std::memory_order_relaxed))
        g_requested.fetch_add(size, std::memory_order_relaxed);
    return __libc_realloc(p, size);
}

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 800;
constexpr int kYear = 525600;
constexpr int kSubsets = 2;
constexpr int kWarmUpPairs = 3;
constexpr int kPairs = 30;
constexpr unsigned kSeed = 20261212;

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Takes a copy, as sorting would disturb the caller's order. The list must not be empty; with the
// 30 measured pairs the result is the mean of sorted entries 14 and 15.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 == 1 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

std::int64_t HeapBytes()
{
    // Large blocks are usually mapped on their own and counted in hblkhd, so uordblks alone could
    // miss arrays of several megabytes.
    const struct mallinfo2 info = mallinfo2();
    return static_cast<std::int64_t>(info.uordblks + info.hblkhd);
}

long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Alternating runs of 0 and 100, each 1 to 30 points long, subset after subset.
struct CSeries
{
    std::vector<float> values;
    std::vector<double> dates;
};

CSeries MakeSeries(int points, unsigned seed)
{
    CSeries s;
    s.values.resize(static_cast<std::size_t>(kSubsets) * static_cast<std::size_t>(points));
    s.dates.resize(s.values.size());
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> runLength(1, 30);
    for (int sub = 0; sub < kSubsets; ++sub) {
        float level = 0;
        int left = runLength(rng);
        for (int i = 0; i < points; ++i) {
            // Subset 1 starts right after the last point of subset 0, at index 525,600 for the
            // year; CBaseline::Draw steps through the values by the same layout.
            const std::size_t k = static_cast<std::size_t>(sub) * points + i;
            if (left-- == 0) {
                level = 100 - level;
                // The current point is already the first of the new run, hence the minus one: a
                // drawn length of 3 leaves 2, so this point and the next two share the level.
                left = runLength(rng) - 1;
            }
            s.values[k] = level;
            s.dates[k] = 46023.0 + i / 1440.0;    // 2026-01-01, a minute apart
        }
    }
    return s;
}

// The properties the time-series view sets on its component.
void SetTimeSeriesProperties(HWND g, int points, int method)
{
    GraphSetInt(g, 2115, kSubsets);
    GraphSetInt(g, 2120, points);
    const double zero = 0, hundred = 100, nullValue = -9999;
    GraphSetArray(g, 3055, &zero, 1);
    GraphSetArray(g, 3060, &hundred, 1);
    GraphSetString(g, 3071, "||%");
    GraphSetString(g, 3005, "Percent of Maximum KW Draw");
    GraphSetArray(g, 3268, &nullValue, 1);
    GraphSetString(g, 3072, "||%");
    GraphSetArray(g, 3245, &zero, 1);
    GraphSetArray(g, 3250, &hundred, 1);
    GraphSetString(g, 3255, "Percent of Maximum KW Draw");
    // Red sits in the lowest byte here: 0xFF0000FF is the QColor(255, 0, 0) and 0xFFC00000 the
    // QColor(0, 0, 192) that the baseline draws subsets 0 and 1 in.
    const std::int32_t colors[] = {static_cast<std::int32_t>(0xFF0000FFu),
                                   static_cast<std::int32_t>(0xFFC00000u)};
    GraphSetArray(g, 2190, colors, 2);
    GraphSetInt(g, 3090, method);
    GraphSetString(g, 2105, "Time Series - Meter 1 - 1/1/2026 to 12/31/2026");
    GraphSetString(g, 2110, " ");
    GraphSetString(g, 3000, "Date");
    GraphSetInt(g, 3097, 1440);
    const double refs[] = {90, 80, 70, 60, 50, 40, 30, 20, 10};
    const std::int32_t shown[] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    const std::int32_t grey = static_cast<std::int32_t>(0xFFC6C6C6u);
    const std::int32_t refColors[] = {grey, grey, grey, grey, grey, grey, grey, grey, grey};
    GraphSetArray(g, 3213, refs, 9);
    GraphSetArray(g, 3216, shown, 9);
    GraphSetArray(g, 3217, refColors, 9);
    GraphSetInt(g, 2320, static_cast<int>(0xFFE4FEFFu));
    GraphSetInt(g, 2335, static_cast<int>(0xFFFF0000u));
    GraphSetInt(g, 2340, static_cast<int>(0xFFFFFFFFu));
    GraphSetInt(g, 2325, static_cast<int>(0xFF960000u));
}

void FullRedraw(HWND g)
{
    GraphReinitialize(g);
    GraphResetImage(g, 0, 0);
    // Paints within the call, which keeps the drawing inside the caller's timing; main runs no
    // message loop that would get to it later.
    UpdateWindow(g);
}

// Plain QPainter: the least work that draws the same series.
class CBaseline
{
public:
    CBaseline(const RECT& plot, int points, int method)
        : m_plot(plot), m_points(points), m_method(method),
          m_image(kWidth, kHeight, QImage::Format_RGB32),
          m_shown(kWidth, kHeight, QImage::Format_RGB32)
    {
        const int columns = plot.right - plot.left;
        m_min.resize(static_cast<std::size_t>(columns));
        m_max.resize(m_min.size());
        m_first.resize(m_min.size());
        m_last.resize(m_min.size());
        // A column adds at most its own stroke and one connector to the next, so Draw never has to
        // grow the list: 1,000 columns make at most 1,999 lines.
        m_lines.reserve(2 * m_min.size());
    }

    // Reduces each subset to four values per pixel column, then strokes all its columns in one
    // drawLines call. The input must hold kSubsets × m_points values.
    void Draw(const std::vector<float>& values)
    {
        const int columns = m_plot.right - m_plot.left;
        const double k = (m_plot.bottom - m_plot.top) / 100.0;
        // 0 falls on the plot's bottom edge and 100 on its top; for a bottom of 600 and k = 5, a
        // value of 50 gives 350. Adding 0.5 makes the cast round to nearest instead of down.
        const auto y = [&](float v) { return static_cast<int>(m_plot.bottom - v * k + 0.5); };
        QPainter p(&m_image);
        p.fillRect(m_image.rect(), QColor(255, 254, 228));
        const QColor colors[] = {QColor(255, 0, 0), QColor(0, 0, 192)};
        for (int s = 0; s < kSubsets; ++s) {
            const float* v = values.data() + static_cast<std::size_t>(s) * m_points;
            const std::int64_t n = m_points;
            std::int64_t begin = 0;
            for (int c = 0; c < columns; ++c) {
                // Rounds up, so the columns share the points without gap or overlap and the last
                // one ends exactly at n: 10 points over 4 columns end at 3, 5, 8 and 10. Each
                // column is sure of a point only while n is not below columns.
                const std::int64_t end = ((static_cast<std::int64_t>(c) + 1) * n + columns - 1) /
                                         columns;
                float mn = v[begin], mx = v[begin];
                for (std::int64_t i = begin + 1; i < end; ++i) {
                    mn = std::min(mn, v[i]);
                    mx = std::max(mx, v[i]);
                }
                const auto col = static_cast<std::size_t>(c);
                m_min[col] = mn;
                m_max[col] = mx;
                m_first[col] = v[begin];
                m_last[col] = v[end - 1];
                begin = end;
            }
            // Method 1 fills both subsets, 3 only the first and 0 neither. A filled column runs
            // from the bottom edge up to its maximum, so its minimum is not used.
            const bool filled = m_method == 1 || (m_method == 3 && s == 0);
            m_lines.clear();
            for (int c = 0; c < columns; ++c) {
                const auto col = static_cast<std::size_t>(c);
                const int x = m_plot.left + c;
                m_lines.emplace_back(x, filled ? m_plot.bottom : y(m_min[col]), x,
                                     y(m_max[col]));
                // Neighbouring strokes need not meet when the level changes between them, say from
                // a column all 0 to one all 100, so this line joins them. The last column has no
                // neighbour to join.
                if (!filled && c + 1 < columns)
                    m_lines.emplace_back(x, y(m_last[col]), x + 1, y(m_first[col + 1]));
            }
            p.setPen(QPen(colors[s], 1));
            p.drawLines(m_lines.data(), static_cast<int>(m_lines.size()));
        }
        // Drawing on m_image is finished before it is read as the source of the copy, which
        // charges the baseline one full-size blit besides the drawing.
        p.end();
        QPainter shown(&m_shown);
        shown.drawImage(0, 0, m_image);
    }

private:
    RECT m_plot;
    int m_points;
    int m_method;
    QImage m_image;
    QImage m_shown;
    std::vector<float> m_min, m_max, m_first, m_last;
    std::vector<QLine> m_lines;
};

class CHost
{
public:
    CHost()
    {
        WNDCLASS wc{};
        wc.lpfnWndProc = &DefWindowProc;
        wc.lpszClassName = "GraphBenchHost";
        RegisterClass(&wc);
        m_parent = CreateWindowEx(0, "GraphBenchHost", "Bench", WS_POPUP | WS_VISIBLE, 0, 0,
                                  kWidth, kHeight, nullptr, nullptr, nullptr, nullptr);
        const RECT rect{0, 0, kWidth, kHeight};
        m_graph = GraphCreate(300, WS_VISIBLE, &rect, m_parent, 1001);
    }
    ~CHost()
    {
        // The child goes first, since destroying the parent takes its child windows along and
        // m_graph would then name a window already gone.
        GraphDestroy(m_graph);
        DestroyWindow(m_parent);
    }
    HWND Graph() const { return m_graph; }

private:
    HWND m_parent = nullptr;
    HWND m_graph = nullptr;
};

std::uint64_t RequestedDuring(HWND g)
{
    g_requested = 0;
    g_counting = true;
    FullRedraw(g);
    g_counting = false;
    return g_requested.load();
}

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", /*overwrite=*/0);
    // The platform plugin is chosen while this object is built, so the variable is set before it;
    // overwrite 0 lets a value already in the environment win.
    QApplication application(argc, argv);
    // Qt's constructor adopts the environment's locale on Unix, so setting these earlier would be
    // undone.
    std::setlocale(LC_NUMERIC, "C");
    std::setlocale(LC_TIME, "C");

    std::printf("Graph component, %d x %d, %d subsets x %d points, seed %u, %u cores (shared)\n",
                kWidth, kHeight, kSubsets, kYear, kSeed, std::thread::hardware_concurrency());
    const CSeries year = MakeSeries(kYear, kSeed);
    const CSeries tenth = MakeSeries(kYear / 10, kSeed);
    bool ok = true;

    CHost host;
    const HWND g = host.Graph();
    if (g == nullptr) {
        std::printf("FAIL: no component window\n");
        return 1;
    }
    // Done before the heap is first read, as are both series, so that only the two large arrays
    // show in the growth.
    SetTimeSeriesProperties(g, kYear, 0);

    // Memory: the arrays are held once, and setting them again reuses their storage.
    const std::int64_t before = HeapBytes();
    const int count = kSubsets * kYear;
    GraphSetArray(g, 3013, year.dates.data(), count);
    GraphSetArray(g, 2140, year.values.data(), count);
    const std::int64_t grown = HeapBytes() - before;
    const std::int64_t expected = std::int64_t{kSubsets} * kYear * (4 + 8);
    g_requested = 0;
    g_counting = true;
    GraphSetArray(g, 3013, year.dates.data(), count);
    GraphSetArray(g, 2140, year.values.data(), count);
    g_counting = false;
    const std::uint64_t again = g_requested.load();
    // Multiplying first keeps the percentages in whole numbers; the band runs from 11,983,680 to
    // 13,245,120 bytes.
    const bool heapOk = grown >= expected * 95 / 100 && grown <= expected * 105 / 100;
    std::printf("Setting the arrays: heap +%lld bytes (expected %lld, within 5%%: %s); "
                "setting them again requested %llu bytes\n",
                static_cast<long long>(grown), static_cast<long long>(expected),
                heapOk ? "yes" : "NO", static_cast<unsigned long long>(again));
    ok = ok && heapOk && again == 0;

    std::printf("%-8s %14s %14s %8s %16s\n", "method", "redraw ms", "baseline ms", "ratio",
                "faults/redraw");
    for (const int method : {0, 1, 3}) {
        GraphSetInt(g, 3090, method);
        // Draws once with the new method so that the plot rectangle read next belongs to it and
        // the baseline covers the same pixels.
        FullRedraw(g);
        int plot[4] = {};
        GraphGetArray(g, 3049, plot);
        CBaseline baseline(RECT{plot[0], plot[1], plot[2], plot[3]}, kYear, method);
        std::vector<double> redraws, baselines;
        long faults = 0;
        // Redraw and baseline alternate, so a slow spell of the machine falls on both rather than
        // on one side of the ratio.
        for (int pair = 0; pair < kWarmUpPairs + kPairs; ++pair) {
            const long faultsBefore = MinorFaults();
            const Clock::time_point t0 = Clock::now();
            FullRedraw(g);
            const Clock::time_point t1 = Clock::now();
            const long faultsAfter = MinorFaults();
            baseline.Draw(year.values);
            const Clock::time_point t2 = Clock::now();
            if (pair < kWarmUpPairs)
                continue;
            faults += faultsAfter - faultsBefore;
            redraws.push_back(Ms(t1 - t0));
            baselines.push_back(Ms(t2 - t1));
        }
        const double redraw = Median(redraws);
        const double base = Median(baselines);
        const double ratio = redraw / base;
        // Only the measured pairs add to faults, hence the divisor: 29 faults in 30 redraws give
        // 0.97 and pass, 30 give 1.00 and do not.
        const double faultsPerRedraw = static_cast<double>(faults) / kPairs;
        std::printf("%-8d %14.3f %14.3f %8.2f %16.2f %s\n", method, redraw, base, ratio,
                    faultsPerRedraw, ratio <= 1.2 && faultsPerRedraw < 1 ? "" : "OVER TARGET");
        ok = ok && ratio <= 1.2 && faultsPerRedraw < 1;
    }

    // A redraw's allocations do not grow with the points: a tenth of the year against it.
    GraphSetInt(g, 3090, 0);
    FullRedraw(g);
    const std::uint64_t atYear = RequestedDuring(g);
    CHost small;
    SetTimeSeriesProperties(small.Graph(), kYear / 10, 0);
    GraphSetArray(small.Graph(), 3013, tenth.dates.data(), kSubsets * (kYear / 10));
    GraphSetArray(small.Graph(), 2140, tenth.values.data(), kSubsets * (kYear / 10));
    FullRedraw(small.Graph());
    FullRedraw(small.Graph());
    const std::uint64_t atTenth = RequestedDuring(small.Graph());
    // Both are unsigned, so the smaller is taken from the larger; the other way round would wrap
    // to a huge number.
    const std::uint64_t difference = atYear > atTenth ? atYear - atTenth : atTenth - atYear;
    std::printf("Bytes requested by one redraw: %llu at %d points, %llu at %d points "
                "(differ by %llu, within 64 KiB: %s)\n",
                static_cast<unsigned long long>(atTenth), kYear / 10,
                static_cast<unsigned long long>(atYear), kYear,
                static_cast<unsigned long long>(difference), difference <= 65536 ? "yes" : "NO");
    ok = ok && difference <= 65536;
    std::printf("Timing is warm (after %d warm-up pairs, %d measured pairs per method).\n",
                kWarmUpPairs, kPairs);
    std::printf("%s\n", ok ? "All targets met." : "TARGET MISSED");
    return 0;
}
