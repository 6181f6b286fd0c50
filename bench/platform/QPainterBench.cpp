/*
 * Times painting through Qt for each benchmark row, on images of random pixels or on a shown
 * widget. Each function makes its images, font or widget before the state loop, so those costs
 * stay out of the measurement. The image rows open and end a painter in every iteration and then
 * hand the pixels to DoNotOptimize, so the drawing counts as used. The widget rows need a
 * QApplication to exist already.
 */
#include "bench/platform/QPainterBench.h"

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>

namespace QPainterBench {

namespace {

// The seed fixes the pixels, so runs are repeatable. The OR sets the top byte to 0xFF, as
// Format_RGB32 expects, and keeps the low 24 random bits.
QImage RandomImage(unsigned seed)
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    std::mt19937 rng(seed);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = 0xFF000000u | static_cast<std::uint32_t>(rng());
    }
    return image;
}

QPainter::CompositionMode ModeOf(Blend blend)
{
    switch (blend) {
    case Blend::Copy: return QPainter::CompositionMode_Source;
    case Blend::And: return QPainter::RasterOp_SourceAndDestination;
    case Blend::Or: return QPainter::RasterOp_SourceOrDestination;
    case Blend::Xor: return QPainter::RasterOp_SourceXorDestination;
    }
    return QPainter::CompositionMode_Source;
}

class CImageWidget : public QWidget
{
public:
    CImageWidget()
    {
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::white);
        setPalette(p);
        // Qt therefore fills the white background before paintEvent, and the image is drawn over
        // it.
        setAttribute(Qt::WA_OpaquePaintEvent, false);
        resize(kWidth, kHeight);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // Made anew for each paint and sized to the area being painted, so its allocation is part
        // of the measured time.
        QImage image(event->rect().size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(this);
        p.drawImage(event->rect().topLeft(), image);
    }
};

} // namespace

void DrawImage(benchmark::State& state, Blend blend)
{
    // Never reset between iterations: Xor alternates between two pictures, while And and Or stop
    // changing after the first pass.
    QImage dst = RandomImage(1);
    const QImage src = RandomImage(2);
    for (auto _ : state) {
        QPainter p(&dst);
        p.setCompositionMode(ModeOf(blend));
        p.drawImage(0, 0, src);
        p.end();
        benchmark::DoNotOptimize(dst.constBits());
    }
}

void FillRect(benchmark::State& state, Fill fill)
{
    QImage dst = RandomImage(1);
    QImage tile(8, 8, QImage::Format_RGB32);
    // Same seed and row-by-row order as the GDI pattern brush, giving the same colour values.
    std::mt19937 rng(3);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            tile.setPixel(x, y, 0xFF000000u | static_cast<std::uint32_t>(rng()));
    const QRect all(0, 0, kWidth, kHeight);
    for (auto _ : state) {
        QPainter p(&dst);
        switch (fill) {
        case Fill::Solid: p.fillRect(all, QColor(0x3C, 0xA5, 0x96)); break;
        case Fill::Pattern: p.fillRect(all, QBrush(tile)); break;
        case Fill::Black: p.fillRect(all, Qt::black); break;
        case Fill::White: p.fillRect(all, Qt::white); break;
        case Fill::Invert:
            // This mode ignores the source colour, so the black below only selects which pixels to
            // invert.
            p.setCompositionMode(QPainter::RasterOp_NotDestination);
            p.fillRect(all, Qt::black);
            break;
        }
        p.end();
        benchmark::DoNotOptimize(dst.constBits());
    }
}

void Scroll(benchmark::State& state)
{
    CImageWidget widget;
    widget.show();
    QApplication::processEvents();
    const QRect band(0, kHeight - 20, kWidth, 20);
    for (auto _ : state) {
        widget.scroll(0, -20);
        widget.repaint(band);
    }
    QApplication::processEvents();
}

void Repaint(benchmark::State& state)
{
    CImageWidget widget;
    widget.show();
    QApplication::processEvents();
    for (auto _ : state)
        widget.repaint();
}

void Text(benchmark::State& state)
{
    QImage dst = RandomImage(1);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(12);
    font.setStyleStrategy(QFont::NoAntialias);
    for (auto _ : state) {
        QPainter p(&dst);
        p.setFont(font);
        p.setPen(Qt::black);
        // drawText takes the baseline, not the top of the text, hence the added ascent.
        const int ascent = p.fontMetrics().ascent();
        for (int row = 0; row < 6; ++row)
            for (int col = 0; col < 30; ++col) {
                const QRect cell(col * 52, row * 18, 52, 18);
                // Replaces the previous cell's clip instead of intersecting with it. Row 2, column
                // 3 clips to 52 x 18 at (156, 36) and draws "2111.25".
                p.setClipRect(cell);
                p.fillRect(cell, Qt::white);
                p.drawText(cell.left() + 2, cell.top() + 2 + ascent,
                           QString::number(row * 1000 + col * 37) + QStringLiteral(".25"));
            }
        p.end();
        benchmark::DoNotOptimize(dst.constBits());
    }
}

void FocusFrame(benchmark::State& state, int left, int top, int size)
{
    QImage dst = RandomImage(1);
    // Width 0 is a cosmetic pen, one pixel wide.
    QPen dots(Qt::black, 0);
    dots.setDashPattern({1, 1});
    // The last pixel is inclusive: size 900 from 0 ends at 899.
    const int right = left + size - 1;
    const int bottom = top + size - 1;
    for (auto _ : state) {
        QPainter p(&dst);
        p.setCompositionMode(QPainter::RasterOp_NotDestination);
        p.setPen(dots);
        p.drawLine(left, top, right, top);
        p.drawLine(left, bottom, right, bottom);
        // The verticals skip the corner rows, since inverting a pixel twice would restore it.
        // Starting at top + 2 keeps the one-on, one-off rhythm from the top left corner.
        p.drawLine(left, top + 2, left, bottom - 1);
        p.drawLine(right, top + 2, right, bottom - 1);
        p.end();
        benchmark::DoNotOptimize(dst.constBits());
    }
}

} // namespace QPainterBench
