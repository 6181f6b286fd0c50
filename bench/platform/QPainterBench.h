#pragma once

// The QPainter side of the platform benchmarks: the same work as each GDI row, done the way a
// Qt program would, on images and widgets of the same size.

namespace benchmark {
class State;
}

namespace QPainterBench {

constexpr int kWidth = 1600;
constexpr int kHeight = 900;

enum class Blend { Copy, And, Or, Xor };
enum class Fill { Solid, Pattern, Black, White, Invert };

void DrawImage(benchmark::State& state, Blend blend);
void FillRect(benchmark::State& state, Fill fill);
// QWidget::scroll by (0, −20), then the uncovered band painted.
void Scroll(benchmark::State& state);
// An auto-filled widget whose paint event draws a new image, repainted.
void Repaint(benchmark::State& state);
// 30 × 6 cells, each filled and its text drawn clipped to it.
void Text(benchmark::State& state);
// A dotted frame of size × size pixels from (left, top), inverted, as four dashed lines; the
// image's edges clip what lies outside.
void FocusFrame(benchmark::State& state, int left, int top, int size);

} // namespace QPainterBench
