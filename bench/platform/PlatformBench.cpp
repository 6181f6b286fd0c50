#include "bench/platform/QPainterBench.h"
#include "platform/ui/gdi/WinGdi.h"
#include "platform/ui/window/WinPaint.h"
#include "platform/ui/window/WinUser.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

// The platform's painting against QPainter doing the same work at 1600 × 900, 32 bits a pixel.
// Each row runs the QPainter form first ("<row>/QPainter"), then the platform's ("<row>/GDI"),
// which prints its time over QPainter's as "ratio"; the end lists the rows held to a target
// (the blits, fills, text and focus frames: at most QPainter's time) and whether they meet
// it. Rows are warm: the images and windows are made once and reused, as a window that
// repaints reuses its buffers; the first iteration's misses are lost in the rest.

namespace {

using QPainterBench::kHeight;
using QPainterBench::kWidth;

// A memory DC holding a bitmap of random pixels.
class CMemoryDc
{
public:
    explicit CMemoryDc(unsigned seed)
    {
        std::vector<std::uint32_t> bits(static_cast<std::size_t>(kWidth) * kHeight);
        std::mt19937 rng(seed);
        for (std::uint32_t& b : bits)
            b = static_cast<std::uint32_t>(rng()) & 0x00FFFFFFu;
        m_bitmap = CreateBitmap(kWidth, kHeight, 1, 32, bits.data());
        m_dc = CreateCompatibleDC(nullptr);
        m_old = SelectObject(m_dc, m_bitmap);
    }
    ~CMemoryDc()
    {
        SelectObject(m_dc, m_old);
        DeleteDC(m_dc);
        DeleteObject(m_bitmap);
    }
    CMemoryDc(const CMemoryDc&) = delete;
    CMemoryDc& operator=(const CMemoryDc&) = delete;
    operator HDC() const { return m_dc; }

private:
    HBITMAP m_bitmap = nullptr;
    HDC m_dc = nullptr;
    HGDIOBJ m_old = nullptr;
};

void GdiBitBlt(benchmark::State& state, DWORD rop)
{
    CMemoryDc dst(1), src(2);
    for (auto _ : state)
        BitBlt(dst, 0, 0, kWidth, kHeight, src, 0, 0, rop);
}

enum class GdiFill { FillRect, PatCopySolid, PatCopyPattern, Blackness, Whiteness, DstInvert,
                     InvertRect };

void GdiFillRow(benchmark::State& state, GdiFill fill)
{
    CMemoryDc dst(1);
    HBRUSH brush = CreateSolidBrush(RGB(0x3C, 0xA5, 0x96));
    if (fill == GdiFill::PatCopyPattern) {
        std::vector<std::uint32_t> bits(64);
        std::mt19937 rng(3);
        for (std::uint32_t& b : bits)
            b = static_cast<std::uint32_t>(rng()) & 0x00FFFFFFu;
        HBITMAP tile = CreateBitmap(8, 8, 1, 32, bits.data());
        DeleteObject(brush);
        brush = CreatePatternBrush(tile);
        DeleteObject(tile);
    }
    HGDIOBJ old = SelectObject(dst, brush);
    const RECT all{0, 0, kWidth, kHeight};
    for (auto _ : state) {
        switch (fill) {
        case GdiFill::FillRect: FillRect(dst, &all, brush); break;
        case GdiFill::PatCopySolid:
        case GdiFill::PatCopyPattern: PatBlt(dst, 0, 0, kWidth, kHeight, PATCOPY); break;
        case GdiFill::Blackness: PatBlt(dst, 0, 0, kWidth, kHeight, BLACKNESS); break;
        case GdiFill::Whiteness: PatBlt(dst, 0, 0, kWidth, kHeight, WHITENESS); break;
        case GdiFill::DstInvert: PatBlt(dst, 0, 0, kWidth, kHeight, DSTINVERT); break;
        case GdiFill::InvertRect: InvertRect(dst, &all); break;
        }
    }
    SelectObject(dst, old);
    DeleteObject(brush);
}

void GdiFocusFrame(benchmark::State& state, int left, int top, int size)
{
    CMemoryDc dst(1);
    const RECT frame{left, top, left + size, top + size};
    for (auto _ : state)
        DrawFocusRect(dst, &frame);
}

// A shown pop-up with a white class brush; its WM_PAINT double-buffers when asked to.
bool g_doubleBuffer = false;

LRESULT CALLBACK BenchWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg != WM_PAINT)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    PAINTSTRUCT ps{};
    HDC hdc = BeginPaint(hwnd, &ps);
    if (g_doubleBuffer) {
        HDC mem = CreateCompatibleDC(hdc);
        HBITMAP bitmap = CreateCompatibleBitmap(hdc, kWidth, kHeight);
        HGDIOBJ old = SelectObject(mem, bitmap);
        PatBlt(mem, 0, 0, kWidth, kHeight, WHITENESS);
        BitBlt(hdc, 0, 0, kWidth, kHeight, mem, 0, 0, SRCCOPY);
        SelectObject(mem, old);
        DeleteObject(bitmap);
        DeleteDC(mem);
    }
    EndPaint(hwnd, &ps);
    return 0;
}

HWND ShowBenchWindow()
{
    static const bool registered = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = &BenchWndProc;
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = "PlatformBench";
        return RegisterClass(&wc) != 0;
    }();
    if (!registered)
        return nullptr;
    HWND hwnd = CreateWindowEx(0, "PlatformBench", "", WS_POPUP | WS_VISIBLE, 0, 0, kWidth,
                               kHeight, nullptr, nullptr, nullptr, nullptr);
    UpdateWindow(hwnd);
    QApplication::processEvents();
    return hwnd;
}

void GdiScroll(benchmark::State& state)
{
    HWND hwnd = ShowBenchWindow();
    for (auto _ : state) {
        ScrollWindowEx(hwnd, 0, -20, nullptr, nullptr, nullptr, nullptr,
                       SW_INVALIDATE | SW_ERASE);
        UpdateWindow(hwnd);
    }
    DestroyWindow(hwnd);
    QApplication::processEvents();
}

// Counts the Qt paints of the window's widget, the copy of its image to the screen.
class CPaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

void GdiRepaint(benchmark::State& state)
{
    const QWidgetList before = QApplication::topLevelWidgets();
    g_doubleBuffer = true;
    HWND hwnd = ShowBenchWindow();
    QWidget* widget = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!before.contains(w) && w->isVisible())
            widget = w;
    if (widget == nullptr) {
        state.SkipWithError("the window has no widget");
        return;
    }
    CPaintCounter counter;
    widget->installEventFilter(&counter);
    for (auto _ : state) {
        const int paints = counter.paints;
        InvalidateRect(hwnd, nullptr, TRUE);
        UpdateWindow(hwnd);
        while (counter.paints == paints)
            QApplication::processEvents();
    }
    widget->removeEventFilter(&counter);
    g_doubleBuffer = false;
    DestroyWindow(hwnd);
    QApplication::processEvents();
}

void GdiText(benchmark::State& state)
{
    CMemoryDc dst(1);
    HFONT font = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    HGDIOBJ old = SelectObject(dst, font);
    SetBkColor(dst, RGB(255, 255, 255));
    SetTextColor(dst, RGB(0, 0, 0));
    for (auto _ : state)
        for (int row = 0; row < 6; ++row)
            for (int col = 0; col < 30; ++col) {
                const RECT cell{col * 52, row * 18, col * 52 + 52, row * 18 + 18};
                const std::string text = std::to_string(row * 1000 + col * 37) + ".25";
                ExtTextOut(dst, cell.left + 2, cell.top + 2, ETO_OPAQUE | ETO_CLIPPED, &cell,
                           text.c_str(), static_cast<UINT>(text.size()), nullptr);
            }
    SelectObject(dst, old);
    DeleteObject(font);
}

// The ratio a row is held to, by row name: the calls every grid and graph repaint makes take
// at most QPainter's time.
std::map<std::string, double>& Targets()
{
    static std::map<std::string, double> targets;
    return targets;
}

// Console output with each GDI row's time over its QPainter row's: "ratio" of the wall-clock
// times, "cpu_ratio" of the CPU times of the whole process (QPainter spreads some large
// operations over its thread pool, so its wall time depends on how busy the machine is).
// Not tabular: the ratio
// column would reprint the header on every row that has one.
class CRatioReporter : public benchmark::ConsoleReporter
{
public:
    CRatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) != 0 ? OO_Color : OO_None) {}

    // The rows with a target, each with its ratios and whether the wall-clock one meets it.
    void PrintTargets() const
    {
        std::printf("\nTargets (ratio of the wall-clock times):\n");
        for (const auto& [row, ratios] : m_ratios) {
            const auto target = Targets().find(row);
            if (target == Targets().end())
                continue;
            std::printf("  %-32s ratio %.2f (cpu_ratio %.2f), target <= %.2f: %s\n",
                        row.c_str(), ratios.real, ratios.cpu, target->second,
                        ratios.real <= target->second ? "met" : "MISSED");
        }
    }

    void ReportRuns(const std::vector<Run>& reports) override
    {
        std::vector<Run> runs = reports;
        for (Run& run : runs) {
            const std::string name = run.run_name.function_name;
            const auto slash = name.rfind('/');
            const std::string row = name.substr(0, slash);
            const std::string side = name.substr(slash + 1);
            if (side == "QPainter") {
                m_qpainter[row] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
            } else if (const auto it = m_qpainter.find(row);
                       it != m_qpainter.end() && it->second.real > 0 && it->second.cpu > 0) {
                const CTimes ratios{run.GetAdjustedRealTime() / it->second.real,
                                    run.GetAdjustedCPUTime() / it->second.cpu};
                run.counters["ratio"] = benchmark::Counter(ratios.real);
                run.counters["cpu_ratio"] = benchmark::Counter(ratios.cpu);
                m_ratios[row] = ratios;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

private:
    struct CTimes
    {
        double real = 0, cpu = 0;
    };
    std::map<std::string, CTimes> m_qpainter;
    std::map<std::string, CTimes> m_ratios;    // GDI over QPainter
};

// `target`: the ratio the row is held to (0: none).
void Row(const std::string& name, std::function<void(benchmark::State&)> qpainter,
         std::function<void(benchmark::State&)> gdi, double target = 0)
{
    if (target > 0)
        Targets()[name] = target;
    const auto warm = [](std::function<void(benchmark::State&)> run) {
        return [run](benchmark::State& state) {
            state.SetLabel("warm");
            run(state);
        };
    };
    benchmark::RegisterBenchmark((name + "/QPainter").c_str(), warm(std::move(qpainter)))
        ->Unit(benchmark::kMicrosecond)
        ->MeasureProcessCPUTime()
        ->UseRealTime();
    benchmark::RegisterBenchmark((name + "/GDI").c_str(), warm(std::move(gdi)))
        ->Unit(benchmark::kMicrosecond)
        ->MeasureProcessCPUTime()
        ->UseRealTime();
}

void RegisterRows()
{
    using namespace QPainterBench;
    const auto blend = [](Blend b) { return [b](benchmark::State& s) { DrawImage(s, b); }; };
    const auto fill = [](Fill f) { return [f](benchmark::State& s) { FillRect(s, f); }; };
    const auto blt = [](DWORD rop) { return [rop](benchmark::State& s) { GdiBitBlt(s, rop); }; };
    const auto gdiFill = [](GdiFill f) {
        return [f](benchmark::State& s) { GdiFillRow(s, f); };
    };
    constexpr double kAsQPainter = 1.0;
    Row("BitBlt SRCCOPY", blend(Blend::Copy), blt(SRCCOPY), kAsQPainter);
    Row("BitBlt SRCAND", blend(Blend::And), blt(SRCAND), kAsQPainter);
    Row("BitBlt SRCPAINT", blend(Blend::Or), blt(SRCPAINT), kAsQPainter);
    Row("BitBlt SRCINVERT", blend(Blend::Xor), blt(SRCINVERT), kAsQPainter);
    Row("FillRect solid", fill(Fill::Solid), gdiFill(GdiFill::FillRect), kAsQPainter);
    Row("PatBlt PATCOPY solid", fill(Fill::Solid), gdiFill(GdiFill::PatCopySolid), kAsQPainter);
    Row("PatBlt PATCOPY pattern", fill(Fill::Pattern), gdiFill(GdiFill::PatCopyPattern),
        kAsQPainter);
    Row("PatBlt BLACKNESS", fill(Fill::Black), gdiFill(GdiFill::Blackness), kAsQPainter);
    Row("PatBlt WHITENESS", fill(Fill::White), gdiFill(GdiFill::Whiteness), kAsQPainter);
    Row("PatBlt DSTINVERT", fill(Fill::Invert), gdiFill(GdiFill::DstInvert), kAsQPainter);
    Row("InvertRect", fill(Fill::Invert), gdiFill(GdiFill::InvertRect), kAsQPainter);
    Row("ScrollWindowEx + UpdateWindow", &Scroll, &GdiScroll);
    Row("Full repaint", &Repaint, &GdiRepaint);
    Row("ExtTextOut 30x6 cells", &Text, &GdiText, kAsQPainter);
    // A focus frame of 900 pixels square, and one of 16,000 pixels square of which only the
    // top and left edges fall on the image: its cost follows the dots inside the clip.
    const auto focus = [](auto draw, int left, int top, int size) {
        return [=](benchmark::State& s) { draw(s, left, top, size); };
    };
    Row("DrawFocusRect 900x900", focus(&FocusFrame, 0, 0, kHeight),
        focus(&GdiFocusFrame, 0, 0, kHeight), kAsQPainter);
    Row("DrawFocusRect 16000 square clipped", focus(&FocusFrame, 100, 100, 16000),
        focus(&GdiFocusFrame, 100, 100, 16000), kAsQPainter);
}

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", /*overwrite=*/0);
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    std::setlocale(LC_TIME, "C");

    RegisterRows();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintTargets();
    benchmark::Shutdown();
    return 0;
}
