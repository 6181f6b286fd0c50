/*
 * Turns the stored properties into a chart in two steps: Layout works out the axes, font sizes and
 * plot rectangle, and Render paints from that result, on the DC's image and, for a printer page,
 * once more through its vector painter. NearestPoint and ValueOf answer hit tests from the same
 * layout and the same slot arithmetic, so the layout passed in must be the one that was drawn.
 * Paint computes ticks, labels and legend ranks again with the calls Layout used, and a change to
 * one side needs the same change to the other. Scratch buffers are kept between redraws, and the
 * text log is shared by the whole program.
 */
#include "platform/graph/GraphRenderer.h"

#include "platform/core/OleDateTime.h"
#include "platform/graph/GraphPropertyIds.h"
#include "platform/graph/GraphScale.h"
#include "platform/ui/gdi/GdiQt.h"

#include <QFontMetrics>
#include <QImage>
#include <QLine>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>
#include <vector>

namespace {

// A number not listed here is drawn as lines.
enum Method { kLines = 0, kBars = 1, kArea = 3, kStacked = 6 };

// Subsets without a colour of their own.
const QRgb kPalette[] = {qRgb(0, 0, 255), qRgb(255, 0, 0), qRgb(0, 128, 0), qRgb(255, 0, 255),
                         qRgb(0, 128, 128), qRgb(128, 128, 0), qRgb(128, 0, 0),
                         qRgb(0, 0, 128)};

QRgb Rgb(std::int32_t colorRef)
{
    // The top byte is the caller's business (the views pass 0x00 and 0xFF); 0x00BBGGRR.
    const auto c = static_cast<std::uint32_t>(colorRef);
    // Red is the low byte: 0xFF0000FF gives (255, 0, 0). qRgb makes the result opaque whatever the
    // top byte held.
    return qRgb(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                static_cast<int>((c >> 16) & 0xFF));
}

// `page`: for a printer's page, where text is set at the font's own widths, not at the
// screen's whole pixels, which scaled up to the page spread the letters apart.
QFont FontFor(const std::string& face, int px, bool page = false)
{
    // The copy is cut to the size of the face field and ends in a NUL, so a long name cannot
    // overrun it.
    LOGFONT lf{};
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", face.c_str());
    QFont font = Gdi::QtFont(lf, -px);
    if (page)
        font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QString Q(const std::string& s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

int Method(const CGraphProperties& p)
{
    return p.GetInt(kMethod);
}

// Answers false for an array that is unset or starts with NaN or an infinity, and leaves `out`
// untouched. Layout relies on this to treat such a bound as missing.
bool OneDouble(const CGraphProperties& p, int id, double* out)
{
    const std::vector<double>& v = p.Doubles(id);
    if (v.empty() || !std::isfinite(v[0]))
        return false;
    *out = v[0];
    return true;
}

struct CNull
{
    // Without a null value of its own the chart still treats NaN and infinities as null.
    bool has = false;
    float value = 0;
    // Deliberate: compared as the float the values are held in, so a null of −9999.0 matches.
    bool IsNull(float v) const { return !std::isfinite(v) || (has && v == value); }
};

CNull NullOf(const CGraphProperties& p)
{
    CNull n;
    double d;
    if (OneDouble(p, kNullValue, &d)) {
        n.has = true;
        n.value = static_cast<float>(d);
    }
    return n;
}

// The data's extremes (stacked sums for stacked bars) and 0.
void DataRange(const CGraphProperties& p, double* lo, double* hi)
{
    const int subsets = p.Subsets();
    const int points = p.Points();
    const std::vector<float>& y = p.Floats(kYData);
    const CNull null = NullOf(p);
    // Starting both at 0 keeps zero inside an automatic axis: values from 5 to 9 give 0 to 9, and
    // values from −3 to −1 give −3 to 0.
    double mn = 0, mx = 0;
    const auto at = [&](int s, int i) -> float {
        const std::size_t k = static_cast<std::size_t>(s) * static_cast<std::size_t>(points) +
                              static_cast<std::size_t>(i);
        // A value past the end of the stored data reads as NaN and so as null. A short array is
        // therefore drawn as far as it goes.
        return k < y.size() ? y[k] : std::numeric_limits<float>::quiet_NaN();
    };
    if (Method(p) == kStacked) {
        for (int i = 0; i < points; ++i) {
            double sum = 0;
            for (int s = 0; s < subsets; ++s) {
                const float v = at(s, i);
                if (null.IsNull(v))
                    continue;
                sum += v;
                // Each partial sum counts, not just the last: 4, −6 and 3 pass through 4, −2 and
                // 1, so the range is −2 to 4.
                mn = std::min(mn, sum);
                mx = std::max(mx, sum);
            }
        }
    } else {
        for (int s = 0; s < subsets; ++s)
            for (int i = 0; i < points; ++i) {
                const float v = at(s, i);
                if (null.IsNull(v))
                    continue;
                mn = std::min<double>(mn, v);
                mx = std::max<double>(mx, v);
            }
    }
    *lo = mn;
    *hi = mx;
}

// The widest tick label in pixels, or 0 without labels; Layout reserves this much beside the plot.
int LabelWidth(const QFontMetrics& fm, const std::string& format, const CGraphTicks& t)
{
    int w = 0;
    for (const std::string& label : GraphTickLabels(format, t))
        w = std::max(w, fm.horizontalAdvance(Q(label)));
    return w;
}

// Legend rows in use, bottom first: rank[r] is the position of annotation row r from the
// bottom edge, −1 for a row without a visible annotation.
int LegendRanks(const CGraphProperties& p, int* rank)
{
    // Three annotations share a row, so 64 of them need 22 rows and the last row holds one. `rank`
    // must have room for that many ints.
    constexpr int kRows = (CGraphProperties::kAnnotations + 2) / 3;
    bool used[kRows] = {};
    for (int k = 0; k < CGraphProperties::kAnnotations; ++k)
        if (p.Annotation(k).visible != 0)
            used[k / 3] = true;
    int n = 0;
    // Unused rows take no space: with only annotations 0 and 7 visible, rows 0 and 2 get ranks 0
    // and 1 and the count is 2.
    for (int r = 0; r < kRows; ++r)
        rank[r] = used[r] ? n++ : -1;
    return n;
}

// Null while nobody logs. Render opens an entry per call and DrawText adds to the last one.
std::vector<std::vector<CGraphDrawnText>>* g_textLog = nullptr;

void DrawText(QPainter& painter, const QRect& rect, int flags, const QString& text)
{
    // Without a log, or before Render has opened an entry, the text is just drawn.
    if (g_textLog == nullptr || g_textLog->empty()) {
        painter.drawText(rect, flags, text);
        return;
    }
    QRect box;
    painter.drawText(rect, flags, text, &box);
    // The box is in layout units and perhaps rotated; the painter's transform turns it into a box
    // in device pixels.
    const QRect device = painter.transform().mapRect(box);
    // QRect's right and bottom name the last pixel inside, while a RECT's lie one past it, hence
    // the + 1.
    g_textLog->back().push_back(CGraphDrawnText{
        text.toStdString(),
        RECT{device.left(), device.top(), device.right() + 1, device.bottom() + 1}});
}

// A title wider than its room ends in an ellipsis; centred as it stood, it lost both ends.
void DrawTitle(QPainter& painter, const QRect& rect, const QString& text)
{
    const QString shown =
        painter.fontMetrics().elidedText(text, Qt::ElideRight, std::max(rect.width(), 0));
    DrawText(painter, rect, Qt::AlignCenter, shown);
}

// The middle of point i's slot: in a plot 400 wide with 4 points the centres lie 50, 150, 250 and
// 350 from the left. The 64-bit product is needed because a million points times a width of 1500,
// doubled, exceeds an int. `n` must be positive.
int XPointCentre(const RECT& plot, int i, int n)
{
    const std::int64_t w = plot.right - plot.left;
    return plot.left + static_cast<int>((2 * static_cast<std::int64_t>(i) + 1) * w / (2 * n));
}

// The left edge of slot i. Slot i ends where slot i + 1 starts, and i = n gives the right edge, so
// rounding leaves no gaps: 3 points over 10 pixels start at 0, 3 and 6 and end at 10.
int XPointStart(const RECT& plot, int i, int n)
{
    const std::int64_t w = plot.right - plot.left;
    return plot.left + static_cast<int>(static_cast<std::int64_t>(i) * w / n);
}

} // namespace

struct CGraphRenderer::CScratch
{
    // One entry per plot column, reused from redraw to redraw.
    std::vector<float> colMin, colMax, colFirst, colLast;
    // Counted within the subset; −1 marks a column with nothing to draw, whose other entries must
    // not be used.
    std::vector<int> colMaxIndex;
    std::vector<QLine> lines;
    // Runs in step with `lines`: entry i is the colour of line i.
    std::vector<QRgb> lineColors;
    std::vector<QLine> gridLines;  // one per date label, kept for the next redraw

    // Sizes the column arrays exactly, and makes room for two lines per column: its own upright
    // one and the join to the next.
    void Reserve(std::size_t columns)
    {
        colMin.resize(columns);
        colMax.resize(columns);
        colFirst.resize(columns);
        colLast.resize(columns);
        colMaxIndex.resize(columns);
        lines.reserve(2 * columns + 2);
        lineColors.reserve(2 * columns + 2);
    }
};

CGraphRenderer::CGraphRenderer() : m_scratch(std::make_unique<CScratch>()) {}
// Defined here because destroying the unique_ptr needs the complete CScratch.
CGraphRenderer::~CGraphRenderer() = default;

// Works inwards from the window's edges: axis bounds first, because the tick labels' widths decide
// the side margins, then the bands above and below. What is left over is the plot.
CGraphLayout CGraphRenderer::Layout(const CGraphProperties& p, int width, int height)
{
    CGraphLayout l;
    l.width = std::max(0, width);
    l.height = std::max(0, height);
    // The stored step is clamped, so it is a valid index into both tables; the default of 1 gives
    // titles of 14 pixels and text of 11.
    const int step = std::clamp(p.GetInt(kSizeStep), 0, 2);
    static const int kTitlePx[] = {13, 14, 16};
    static const int kTextPx[] = {10, 11, 12};
    l.titlePx = kTitlePx[step];
    l.textPx = kTextPx[step];

    // Left axis: a missing bound is automatic.
    // The data are scanned only for a bound that is not given.
    const bool hasMin = OneDouble(p, kAxisMin, &l.axisMin);
    const bool hasMax = OneDouble(p, kAxisMax, &l.axisMax);
    if (!hasMin || !hasMax) {
        double lo, hi;
        DataRange(p, &lo, &hi);
        if (!hasMin)
            l.axisMin = lo;
        if (!hasMax)
            l.axisMax = hi;
    }
    // Equal or reversed bounds become a span of 1, as with no data, where 0 to 0 turns into 0 to
    // 1. The scales divide by this span, so it must be positive.
    if (!(l.axisMax > l.axisMin))
        l.axisMax = l.axisMin + 1;
    double rlo, rhi;
    // The right axis has no automatic bounds: it appears only when both are given and in order.
    l.rightAxis = OneDouble(p, kRightMin, &rlo) && OneDouble(p, kRightMax, &rhi) && rhi > rlo;
    if (l.rightAxis) {
        l.rightMin = rlo;
        l.rightMax = rhi;
    }

    // Measured with the screen's font even when the chart goes to a printer, so a printed page
    // keeps the same layout.
    const QFontMetrics fm(FontFor(p.GetString(kAxisFace), l.textPx));
    const std::string leftFormat = p.GetString(kLeftFormat);
    const CGraphTicks ticks =
        GraphTicks(l.axisMin, l.axisMax, GraphIsHourFormat(leftFormat));
    // 4 pixels at the window's edge and 6 between label and plot, which Paint uses when it
    // right-aligns the labels. A widest label of 30 gives 40, and a title in 11-pixel text makes
    // it 57.
    int left = 4 + LabelWidth(fm, leftFormat, ticks) + 6;
    if (!p.GetString(kLeftTitle).empty())
        left += l.textPx + 6;
    // Without a right axis a narrow margin is enough.
    int right = 12;
    if (l.rightAxis) {
        const std::string rightFormat = p.GetString(kRightFormat);
        const CGraphTicks rt =
            GraphTicks(l.rightMin, l.rightMax, GraphIsHourFormat(rightFormat));
        right = 6 + LabelWidth(fm, rightFormat, rt) + 4;
        if (!p.GetString(kRightTitle).empty())
            right += l.textPx + 6;
    }
    // The title's band is kept even when there is no title.
    int top = kTitleBand;
    if (!p.GetString(kSubtitle).empty())
        top += l.textPx + 4;    // a blank subtitle keeps its line
    top += l.textPx / 2 + 4;    // room for the top tick label

    int rank[(CGraphProperties::kAnnotations + 2) / 3];
    l.legendRows = LegendRanks(p, rank);
    // The bottom edge is found from below: legend rows, then the line of x labels, then the x
    // title if there is one. Paint places these from the same distances.
    int bottom = l.height - l.legendRows * kLegendRow - 4;
    bottom -= l.textPx + 6;     // point or date labels
    if (!p.GetString(kXTitle).empty())
        bottom -= l.textPx + 4;

    l.plot.left = left;
    l.plot.top = top;
    // The plot keeps at least 2 pixels each way even if the window has no room for it. Code that
    // divides by its width or height depends on that.
    l.plot.right = std::max(left + 2, l.width - right);
    l.plot.bottom = std::max(top + 2, bottom);
    return l;
}

// Answers false for a position out of range, not stored or null, and then leaves `value` alone.
bool CGraphRenderer::ValueOf(const CGraphProperties& p, int subset, int point, double* value)
{
    const int points = p.Points();
    if (subset < 0 || point < 0 || subset >= p.Subsets() || point >= points)
        return false;
    const std::vector<float>& y = p.Floats(kYData);
    const std::size_t k = static_cast<std::size_t>(subset) * static_cast<std::size_t>(points) +
                          static_cast<std::size_t>(point);
    if (k >= y.size() || NullOf(p).IsNull(y[k]))
        return false;
    *value = y[k];
    return true;
}

// Picks the point from the horizontal slot alone, then the subset whose drawn value is closest in
// height. The result holds the subset in x and the point in y, or −1 in both when the position is
// outside the plot or there is no data.
POINT CGraphRenderer::NearestPoint(const CGraphProperties& p, const CGraphLayout& l,
                                   POINT client)
{
    const RECT& r = l.plot;
    const int points = p.Points();
    const int subsets = p.Subsets();
    // The edges themselves do not count as inside.
    if (client.x <= r.left || client.x >= r.right || client.y <= r.top || client.y >= r.bottom ||
        points <= 0 || subsets <= 0)
        return POINT{-1, -1};
    const std::int64_t w = r.right - r.left;
    // The inverse of the slot edges: 250 pixels into a plot of 400 with 4 points gives point 2.
    const int point = std::clamp(
        static_cast<int>((static_cast<std::int64_t>(client.x - r.left) * points) / w), 0,
        points - 1);
    const double k = (r.bottom - r.top) / (l.axisMax - l.axisMin);
    const auto yOf = [&](double v) { return r.bottom - (v - l.axisMin) * k; };
    // Stays 0 when all subsets are null at this point; ValueOf tells whether the returned position
    // holds a value.
    int best = 0;
    double bestDistance = std::numeric_limits<double>::infinity();
    double sum = 0;
    for (int s = 0; s < subsets; ++s) {
        double v;
        if (!ValueOf(p, s, point, &v))
            continue;
        double y;
        if (Method(p) == kStacked) {
            // Values 4 and 6 are stacked from 0 to 4 and 4 to 10, so they are compared at 2 and 7.
            y = (yOf(sum) + yOf(sum + v)) / 2;    // the middle of the segment
            sum += v;
        } else {
            y = yOf(v);
        }
        const double d = std::fabs(y - client.y);
        // On a tie the lower subset wins, since a later one must be strictly closer.
        if (d < bestDistance) {
            bestDistance = d;
            best = s;
        }
    }
    return POINT{best, point};
}

// The caller keeps the log and must leave it alive until it is replaced or set to nullptr.
void CGraphRenderer::SetTextLog(std::vector<std::vector<CGraphDrawnText>>* log)
{
    g_textLog = log;
}

// Answers FALSE, with nothing drawn or logged, when the DC has no usable image.
BOOL CGraphRenderer::Render(const CGraphProperties& p, const CGraphLayout& l, HDC hdc,
                            double scale)
{
    QImage* image = ImageOfDC(hdc);
    if (image == nullptr || image->isNull())
        return FALSE;
    // The entry must exist before painting starts, because DrawText appends to the last one.
    if (g_textLog != nullptr)
        g_textLog->emplace_back();
    {
        // The inner block ends this painter before the page's own painter is used.
        QPainter painter(image);
        Paint(painter, p, l, scale, false);
    }
    // A printer page takes the graph as vectors and text besides its raster.
    if (QPainter* page = VectorPainterOfDC(hdc)) {
        auto* const log = std::exchange(g_textLog, nullptr);    // its texts are logged once
        // The page painter belongs to the DC, and Paint changes its scale, clip, pen and font.
        // Saving and restoring hands it back as it was.
        page->save();
        Paint(*page, p, l, scale, true);
        page->restore();
        g_textLog = log;
    }
    return TRUE;
}

// Draws from back to front: backgrounds, titles, axes with their grid, reference lines, series,
// then the frame and the legend. A later step covers an earlier one, so their order is part of the
// picture.
void CGraphRenderer::Paint(QPainter& painter, const CGraphProperties& p, const CGraphLayout& l,
                           double scale, bool page)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    // From here on coordinates are layout units; at a scale of 3, layout pixel 100 lands on device
    // pixel 300.
    if (scale != 1.0)
        painter.scale(scale, scale);
    // Deliberate: QPainter's raster engine draws long lines several times faster with a clip
    // rectangle than without one.
    painter.setClipRect(QRect(0, 0, l.width, l.height));

    const RECT& r = l.plot;
    const QRgb deskBack = Rgb(p.GetInt(kDeskBack));
    const QRgb deskFore = Rgb(p.GetInt(kDeskFore));
    const QRgb graphBack = Rgb(p.GetInt(kGraphBack));
    const QRgb graphFore = Rgb(p.GetInt(kGraphFore));
    painter.fillRect(QRect(0, 0, l.width, l.height), QColor(deskBack));
    painter.fillRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top),
                     QColor(graphBack));

    // Titles.
    painter.setPen(QColor(deskFore));
    const std::string title = p.GetString(kTitle);
    if (!title.empty()) {
        painter.setFont(FontFor(p.GetString(kTitleFace), l.titlePx, page));
        DrawTitle(painter, QRect(0, 0, l.width, kTitleBand), Q(title));
    }
    const std::string subtitle = p.GetString(kSubtitle);
    if (!subtitle.empty()) {
        painter.setFont(FontFor(p.GetString(kSubtitleFace), l.textPx, page));
        DrawTitle(painter, QRect(0, kTitleBand, l.width, l.textPx + 4), Q(subtitle));
    }

    // Pixels per unit of value: a plot 200 high over an axis from 0 to 50 gives 4, so the value 10
    // lies 40 pixels above the bottom edge.
    const double k = (r.bottom - r.top) / (l.axisMax - l.axisMin);
    const auto yOf = [&](double v) {
        return static_cast<int>(std::lround(r.bottom - (v - l.axisMin) * k));
    };
    // Plain bars and areas stand on the axis minimum, not on zero.
    const int yAxisMin = r.bottom;

    // Left axis: grid lines and labels.
    const QFont axisFont = FontFor(p.GetString(kAxisFace), l.textPx, page);
    // The titles have set fonts of their own, so the axis font must be set before the labels; `fm`
    // measures with that same font.
    painter.setFont(axisFont);
    const QFontMetrics fm(axisFont);
    const std::string leftFormat = p.GetString(kLeftFormat);
    const CGraphTicks ticks = GraphTicks(l.axisMin, l.axisMax, GraphIsHourFormat(leftFormat));
    const std::vector<std::string> leftLabels = GraphTickLabels(leftFormat, ticks);
    for (int t = 0; t < ticks.count; ++t) {
        const int y = yOf(ticks.first + t * ticks.step);
        painter.setPen(QColor(graphFore));
        painter.drawLine(r.left, y, r.right, y);
        // A short tick mark outside the plot, in the gap left before the label.
        painter.drawLine(r.left - 3, y, r.left, y);
        painter.setPen(QColor(deskFore));
        // The box is two text heights tall and centred on the grid line, so the label sits level
        // with it.
        DrawText(painter, QRect(0, y - l.textPx, r.left - 6, 2 * l.textPx),
                 Qt::AlignRight | Qt::AlignVCenter,
                 Q(leftLabels[static_cast<std::size_t>(t)]));
    }
    if (l.rightAxis) {
        const std::string rightFormat = p.GetString(kRightFormat);
        const CGraphTicks rt = GraphTicks(l.rightMin, l.rightMax, GraphIsHourFormat(rightFormat));
        const std::vector<std::string> rightLabels = GraphTickLabels(rightFormat, rt);
        // The right axis has a scale of its own for its ticks and labels. It draws no grid lines,
        // and the series are placed by the left axis.
        const double rk = (r.bottom - r.top) / (l.rightMax - l.rightMin);
        for (int t = 0; t < rt.count; ++t) {
            const double value = rt.first + t * rt.step;
            const int y = static_cast<int>(std::lround(r.bottom - (value - l.rightMin) * rk));
            painter.setPen(QColor(graphFore));
            painter.drawLine(r.right, y, r.right + 3, y);
            painter.setPen(QColor(deskFore));
            DrawText(painter, QRect(r.right + 6, y - l.textPx, l.width, 2 * l.textPx),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     Q(rightLabels[static_cast<std::size_t>(t)]));
        }
        const std::string rightTitle = p.GetString(kRightTitle);
        if (!rightTitle.empty()) {
            painter.save();
            // After the quarter turn x runs down the window and y runs left, so the title reads
            // downwards and its height extends inwards from the right edge. Its room is the plot's
            // height.
            painter.translate(l.width - 2, (r.top + r.bottom) / 2);
            painter.rotate(90);
            DrawTitle(painter, QRect(-(r.bottom - r.top) / 2, 0, r.bottom - r.top, l.textPx + 4),
                      Q(rightTitle));
            painter.restore();
        }
    }
    const std::string leftTitle = p.GetString(kLeftTitle);
    if (!leftTitle.empty()) {
        painter.save();
        // Turned the other way: x runs up and y runs right, so the title reads upwards from the
        // left edge inwards.
        painter.translate(2, (r.top + r.bottom) / 2);
        painter.rotate(-90);
        DrawTitle(painter, QRect(-(r.bottom - r.top) / 2, 0, r.bottom - r.top, l.textPx + 4),
                  Q(leftTitle));
        painter.restore();
    }

    // X axis: date labels with their grid lines, or point labels where they change.
    const int points = p.Points();
    const int subsets = p.Subsets();
    const int labelTop = r.bottom + 4;
    // The slot functions divide by the number of points.
    if (points > 0) {
        const std::vector<double>& dates = p.Doubles(kXDates);
        // Low enough that the first label passes the overlap test.
        int lastRight = std::numeric_limits<int>::min();
        // Dates take precedence: once any are set, the text labels are not used.
        if (!dates.empty()) {
            const int every = p.GetInt(kDateStep);
            // Labels are only formatted where they fit, so the text made per redraw depends
            // on the plot's width, not on the number of points.
            const int widest = fm.horizontalAdvance(QStringLiteral("12/31"));
            std::vector<QLine>& grid = m_scratch->gridLines;
            grid.clear();
            // A step of 0 or less draws no date grid or labels; without this test the loop would
            // not advance.
            for (int i = 0; every > 0 && i < points; i += every) {
                // Dates mark the left edge of the point's slot, where a new day begins on the
                // axis, not its centre.
                const int x = XPointStart(r, i, points);
                grid.emplace_back(x, r.top, x, r.bottom);
            }
            painter.setPen(QColor(graphFore));
            // The grid has a line per step even where a label is left out below for lack of room.
            painter.drawLines(grid.data(), static_cast<int>(grid.size()));
            painter.setPen(QColor(deskFore));
            for (int i = 0; every > 0 && i < points; i += every) {
                const int x = XPointStart(r, i, points);
                // The test uses the widest date, so a label is turned down before it is made.
                // There must be more than 4 pixels to the label before it.
                if (x - widest / 2 <= lastRight + 4 || static_cast<std::size_t>(i) >= dates.size())
                    continue;
                const COleDateTime date(dates[static_cast<std::size_t>(i)]);
                char text[16];
                std::snprintf(text, sizeof text, "%d/%d", date.GetMonth(), date.GetDay());
                const QString label = QString::fromLatin1(text);
                const int w = fm.horizontalAdvance(label);
                DrawText(painter, QRect(x - w / 2, labelTop, w + 1, l.textPx + 4),
                         Qt::AlignCenter, label);
                lastRight = x + w / 2;
            }
        } else {
            // A label repeated over a run of points (the hour of four quarter hours) is drawn
            // once, centred under the middle of its run: under its one point when the run has
            // one, at the same place whatever the points per run. It was drawn from the run's
            // first slot edge, half a slot left of the point.
            const std::vector<std::string>& labels = p.Texts(kLabels);
            painter.setPen(QColor(deskFore));
            const std::size_t n = std::min(labels.size(), static_cast<std::size_t>(points));
            // Each turn handles one run of equal labels and continues after it. Runs of empty
            // labels are passed over, leaving their points unlabelled.
            for (std::size_t i = 0, end = 0; i < n; i = end) {
                const std::string& text = labels[i];
                end = i + 1;
                while (end < n && labels[end] == text)
                    ++end;
                if (text.empty())
                    continue;
                // With 8 points over 80 pixels, a run of points 0 to 3 has outer centres at 5 and
                // 35, so its label is centred at 20.
                const int centre = (XPointCentre(r, static_cast<int>(i), points) +
                                    XPointCentre(r, static_cast<int>(end - 1), points)) /
                                   2;
                const QString label = Q(text);
                const int w = fm.horizontalAdvance(label);
                if (centre - w / 2 <= lastRight + 4)
                    continue;    // thinned: it would overlap the one before
                // The box is twice the text's width around the centre, so the text has room to
                // spare on both sides.
                DrawText(painter, QRect(centre - w, labelTop, 2 * w + 1, l.textPx + 4),
                         Qt::AlignHCenter | Qt::AlignVCenter, label);
                lastRight = centre + w / 2;
            }
        }
    }
    const std::string xTitle = p.GetString(kXTitle);
    if (!xTitle.empty()) {
        painter.setPen(QColor(deskFore));
        // One text line below the point labels, in the space Layout set aside.
        DrawTitle(painter, QRect(r.left, labelTop + l.textPx + 4, r.right - r.left, l.textPx + 4),
                  Q(xTitle));
    }

    // Reference lines, under the series.
    {
        const std::vector<double>& values = p.Doubles(kRefValues);
        const std::vector<std::int32_t>& shown = p.Ints(kRefShown);
        const std::vector<std::int32_t>& colors = p.Ints(kRefColors);
        for (std::size_t i = 0; i < values.size(); ++i) {
            // A line needs a non-zero flag of its own and a value within the axis. The comparisons
            // are negated so that NaN is turned down as well.
            if (i >= shown.size() || shown[i] == 0 || !(values[i] >= l.axisMin) ||
                !(values[i] <= l.axisMax))
                continue;
            // A line without a stored colour takes the graph foreground.
            painter.setPen(QColor(i < colors.size() ? Rgb(colors[i]) : graphFore));
            const int y = yOf(values[i]);
            painter.drawLine(r.left, y, r.right, y);
        }
    }

    // Series.
    painter.setClipRect(QRect(r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1));
    const std::vector<float>& y = p.Floats(kYData);
    const std::vector<std::int32_t>& subsetColors = p.Ints(kSubsetColors);
    const std::vector<std::int32_t>& pointColors = p.Ints(kPointColors);
    const CNull null = NullOf(p);
    const int method = Method(p);
    const int columns = r.right - r.left;
    const auto subsetColor = [&](int s) {
        // The palette repeats after its eight colours, so subset 8 looks like subset 0.
        return static_cast<std::size_t>(s) < subsetColors.size()
                   ? Rgb(subsetColors[static_cast<std::size_t>(s)])
                   : kPalette[static_cast<std::size_t>(s) % std::size(kPalette)];
    };
    // −1 is "no colour": the subset's colour, or for a stacked segment none at all.
    const auto pointColor = [&](std::size_t index, QRgb fallback, bool* none) {
        *none = false;
        // `index` counts through the whole value array, not within one subset. Past the stored
        // colours the fallback applies.
        if (index >= pointColors.size())
            return fallback;
        if (pointColors[index] == -1) {
            *none = true;
            return fallback;
        }
        return Rgb(pointColors[index]);
    };
    // Where a subset's values start, in the same subset-after-subset order that SetArrayRange
    // stores.
    const auto base = [&](int s) {
        return static_cast<std::size_t>(s) * static_cast<std::size_t>(points);
    };
    const auto valueAt = [&](std::size_t index) {
        return index < y.size() ? y[index] : std::numeric_limits<float>::quiet_NaN();
    };

    if (points > 0 && subsets > 0 && columns > 0 && method == kStacked) {
        for (int i = 0; i < points; ++i) {
            const int x0 = XPointStart(r, i, points);
            // With more points than pixels a slot can be empty; a bar still gets a width of 1.
            const int x1 = std::max(x0 + 1, XPointStart(r, i + 1, points));
            double sum = 0;
            for (int s = 0; s < subsets; ++s) {
                const std::size_t index = base(s) + static_cast<std::size_t>(i);
                const float v = valueAt(index);
                if (null.IsNull(v))
                    continue;
                // A segment runs from the sum before it to the sum after it. Both edges are
                // rounded from the sums, so one segment ends exactly where the next begins.
                const int ya = yOf(sum);
                sum += v;
                const int yb = yOf(sum);
                bool none;
                const QRgb c = pointColor(index, subsetColor(s), &none);
                // An uncoloured segment leaves a gap but has already been added to the sum, so the
                // segments above it keep their height.
                if (!none)
                    painter.fillRect(QRect(x0, std::min(ya, yb), x1 - x0, std::abs(yb - ya)),
                                     QColor(c));
            }
        }
    } else if (points > 0 && subsets > 0 && columns > 0) {
        CScratch& sc = *m_scratch;
        // With more points than pixel columns, 10000 points over 500 columns say, each column is
        // reduced to its extremes and drawn as one upright line.
        const bool perColumn = points > columns;
        if (perColumn)
            sc.Reserve(static_cast<std::size_t>(columns));
        // Markers need at least 4 pixels per point: a plot 400 wide shows them for up to 100
        // points.
        const bool markers = p.GetInt(kMarkers) != 0 && points <= columns / 4;
        for (int s = 0; s < subsets; ++s) {
            // In an area chart only the first subset is filled; the others are drawn over it as
            // lines.
            const bool filled = method == kBars || (method == kArea && s == 0);
            const QRgb own = subsetColor(s);
            sc.lines.clear();
            sc.lineColors.clear();
            const std::size_t first = base(s);
            if (perColumn) {
                // One pass over the values: point i lies in column ⌊i × columns / points⌋,
                // so column c holds the points from ⌈c × points / columns⌉ on.
                const std::size_t available =
                    y.size() > first ? std::min<std::size_t>(y.size() - first, points) : 0;
                // Stays null when this subset has no stored values; `stop` is then 0 and nothing
                // is read through it.
                const float* values = available > 0 ? y.data() + first : nullptr;
                const std::int64_t n = points;
                std::int64_t begin = 0;
                for (int c = 0; c < columns; ++c) {
                    // For 10 points over 4 columns the ends are 3, 5, 8 and 10. Each column begins
                    // where the one before ended, so no point is skipped or counted twice.
                    const std::int64_t end =
                        ((static_cast<std::int64_t>(c) + 1) * n + columns - 1) / columns;
                    float mn = std::numeric_limits<float>::infinity();
                    float mx = -std::numeric_limits<float>::infinity();
                    const std::int64_t stop = std::min<std::int64_t>(
                        end, static_cast<std::int64_t>(available));
                    // The first and last drawn values join the neighbouring columns.
                    std::int64_t firstIndex = begin;
                    // When the column holds only nulls this reaches `stop`, and the column is
                    // later marked as empty.
                    while (firstIndex < stop && null.IsNull(values[firstIndex]))
                        ++firstIndex;
                    std::int64_t lastIndex = stop - 1;
                    while (lastIndex > firstIndex && null.IsNull(values[lastIndex]))
                        --lastIndex;
                    std::int64_t maxIndex = -1;
                    if (firstIndex < stop) {
                        // Only the extremes are drawn, so a null strictly between them
                        // changes nothing: check them, not every value (NaN never compares).
                        for (std::int64_t i = firstIndex; i <= lastIndex; ++i) {
                            // This form, and not std::min, leaves the extremes unchanged when v is
                            // NaN, because both comparisons are false.
                            const float v = values[i];
                            mn = v < mn ? v : mn;
                            mx = v > mx ? v : mx;
                        }
                        // With −9999 as the null value, 3, −9999, 5 first gives a minimum of
                        // −9999. That is null, so the second pass skips nulls and finds 3 and 5.
                        // Columns without such a value avoid the slower pass.
                        if (null.IsNull(mn) || null.IsNull(mx)) {
                            mn = std::numeric_limits<float>::infinity();
                            mx = -std::numeric_limits<float>::infinity();
                            for (std::int64_t i = firstIndex; i <= lastIndex; ++i) {
                                const float v = values[i];
                                if (null.IsNull(v))
                                    continue;
                                mn = std::min(mn, v);
                                mx = std::max(mx, v);
                            }
                        }
                        // The colour of the point holding the maximum matters only when
                        // points have colours of their own.
                        maxIndex = firstIndex;
                        if (pointColors.size() > first)
                            for (std::int64_t i = firstIndex; i <= lastIndex; ++i)
                                if (values[i] == mx) {
                                    // The first of equal maxima gives the colour.
                                    maxIndex = i;
                                    break;
                                }
                    }
                    const float firstValue = maxIndex >= 0 ? values[firstIndex] : 0.0f;
                    const float lastValue = maxIndex >= 0 ? values[lastIndex] : 0.0f;
                    const auto col = static_cast<std::size_t>(c);
                    sc.colMin[col] = mn;
                    sc.colMax[col] = mx;
                    sc.colFirst[col] = firstValue;
                    sc.colLast[col] = lastValue;
                    sc.colMaxIndex[col] = static_cast<int>(maxIndex);
                    begin = end;
                }
                // A second pass, because the join to the right needs the next column's first
                // value.
                for (int c = 0; c < columns; ++c) {
                    const auto col = static_cast<std::size_t>(c);
                    if (sc.colMaxIndex[col] < 0)
                        continue;
                    bool none;
                    // The column's index counts within the subset, so the subset's start is added
                    // to reach its colour.
                    const QRgb color = pointColor(
                        first + static_cast<std::size_t>(sc.colMaxIndex[col]), own, &none);
                    const int x = r.left + c;
                    const int yTop = yOf(sc.colMax[col]);
                    // A filled column reaches down to the axis minimum; a line chart's spans just
                    // its lowest to highest value.
                    sc.lines.emplace_back(x, filled ? yAxisMin : yOf(sc.colMin[col]), x, yTop);
                    sc.lineColors.push_back(color);
                    // Joins the last value here to the first in the next column, so the curve
                    // stays connected. A column of nulls in between breaks it, as a null does when
                    // points are drawn singly.
                    if (!filled && c + 1 < columns && sc.colMaxIndex[col + 1] >= 0) {
                        sc.lines.emplace_back(x, yOf(sc.colLast[col]), x + 1,
                                              yOf(sc.colFirst[col + 1]));
                        sc.lineColors.push_back(color);
                    }
                }
                // One drawLines per run of one colour.
                std::size_t runStart = 0;
                // Goes one step past the end so the last run is drawn too; the size is tested
                // first, before the colour at i is read.
                for (std::size_t i = 1; i <= sc.lines.size(); ++i)
                    if (i == sc.lines.size() || sc.lineColors[i] != sc.lineColors[runStart]) {
                        painter.setPen(QColor(sc.lineColors[runStart]));
                        painter.drawLines(sc.lines.data() + runStart,
                                          static_cast<int>(i - runStart));
                        runStart = i;
                    }
                continue;
            }
            // Fewer points than columns: each point has its own span.
            if (filled && method == kBars) {
                for (int i = 0; i < points; ++i) {
                    const std::size_t index = first + static_cast<std::size_t>(i);
                    const float v = valueAt(index);
                    if (null.IsNull(v))
                        continue;
                    bool none;
                    const QRgb c = pointColor(index, own, &none);
                    const int x0 = XPointStart(r, i, points);
                    const int x1 = std::max(x0 + 1, XPointStart(r, i + 1, points));
                    const int yv = yOf(v);
                    // The extra row covers the axis line, so a value equal to the axis minimum
                    // still shows as one row. Taking the smaller y keeps the height positive for a
                    // value below the axis, which the clip then hides.
                    painter.fillRect(QRect(x0, std::min(yv, yAxisMin), x1 - x0,
                                           std::abs(yAxisMin - yv) + 1),
                                     QColor(c));
                }
                continue;
            }
            if (filled) {
                // An area down to the axis minimum, broken where values are null.
                QPolygon polygon;
                const auto flush = [&] {
                    // A single value between nulls spans no area and is not drawn.
                    if (polygon.size() >= 2) {
                        // Two corners on the axis close the shape: straight down from the last
                        // value, then back under the first.
                        polygon << QPoint(polygon.last().x(), yAxisMin)
                                << QPoint(polygon.first().x(), yAxisMin);
                        painter.setPen(QColor(own));
                        painter.setBrush(QColor(own));
                        painter.drawPolygon(polygon);
                        // The brush is cleared so that later outlines are not filled.
                        painter.setBrush(Qt::NoBrush);
                    }
                    polygon.clear();
                };
                for (int i = 0; i < points; ++i) {
                    const float v = valueAt(first + static_cast<std::size_t>(i));
                    if (null.IsNull(v)) {
                        flush();
                        continue;
                    }
                    polygon << QPoint(XPointCentre(r, i, points), yOf(v));
                }
                // The last run has no null after it to end it.
                flush();
                continue;
            }
            int previousX = 0, previousY = 0;
            bool havePrevious = false;
            for (int i = 0; i < points; ++i) {
                const std::size_t index = first + static_cast<std::size_t>(i);
                const float v = valueAt(index);
                if (null.IsNull(v)) {
                    // The next value starts a new line instead of being joined across the gap.
                    havePrevious = false;
                    continue;
                }
                bool none;
                // A segment takes the colour of the point it leads to.
                const QRgb c = pointColor(index, own, &none);
                const int x = XPointCentre(r, i, points);
                const int yv = yOf(v);
                painter.setPen(QColor(c));
                // The first value after a gap has nothing to join to; drawn as a dot, it stays
                // visible even when it stands alone.
                if (havePrevious)
                    painter.drawLine(previousX, previousY, x, yv);
                else
                    painter.drawPoint(x, yv);
                // A square of 5 pixels with the value at its middle.
                if (markers)
                    painter.fillRect(QRect(x - 2, yv - 2, 5, 5), QColor(c));
                previousX = x;
                previousY = yv;
                havePrevious = true;
            }
        }
    }
    // The legend lies outside the plot, so the clip must be widened again before it is drawn.
    painter.setClipRect(QRect(0, 0, l.width, l.height));

    // The frame lies on the plot rectangle's edges.
    painter.setPen(QColor(graphFore));
    painter.setBrush(Qt::NoBrush);
    // A rectangle outlined with a one-pixel pen reaches its full width and height, so this touches
    // r.right and r.bottom. Drawn after the series, it stays visible over them.
    painter.drawRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));

    // Legend rows from the bottom edge up; row k / 3 holds annotation k.
    int rank[(CGraphProperties::kAnnotations + 2) / 3];
    // The same ranking Layout used to count the rows, so the legend fills just the space kept for
    // it.
    LegendRanks(p, rank);
    const QFont legendFont = FontFor(p.GetString(kLegendFace), l.textPx, page);
    painter.setFont(legendFont);
    const QFontMetrics lfm(legendFont);
    for (int a = 0; a < CGraphProperties::kAnnotations; ++a) {
        const CGraphAnnotation& e = p.Annotation(a);
        if (e.visible == 0 || rank[a / 3] < 0)
            continue;
        // Rank 0 is the lowest row, flush with the window's bottom edge.
        const int rowBottom = l.height - rank[a / 3] * kLegendRow;
        const int rowTop = rowBottom - kLegendRow;
        const QString text = Q(e.text);
        const int swatch = 10;
        // Swatch, gap and text together, so that the entry is placed as a whole.
        const int total = swatch + 4 + lfm.horizontalAdvance(text);
        int x = 4;
        // For a window 400 wide and an entry of 60, placement 4 starts at 170 and placement 5 at
        // 336. Other values start at the left edge.
        if (e.placement == 4)
            x = (l.width - total) / 2;
        else if (e.placement == 5)
            x = l.width - 4 - total;
        painter.fillRect(QRect(x, rowTop + (kLegendRow - swatch) / 2, swatch, swatch),
                         QColor(Rgb(e.swatchColor)));
        painter.setPen(QColor(Rgb(e.textColor)));
        DrawText(painter, QRect(x + swatch + 4, rowTop, total - swatch - 4 + 1, kLegendRow),
                 Qt::AlignLeft | Qt::AlignVCenter, text);
    }
}
