#pragma once

// Lays out and draws one graph component's chart from its properties. The component owns one
// renderer and reuses its column buffers, so a redraw allocates nothing that grows with the
// number of points. The same code draws the picture, the clipboard image and a printed page.

#include "platform/graph/GraphProperties.h"
#include "platform/ui/gdi/WinDef.h"

#include <memory>
#include <string>
#include <vector>

// Where things lie in a window of width × height (the layout's own pixels; a printed page is
// laid out at its size divided by its scale).
class QPainter;

struct CGraphLayout
{
    int width = 0;
    int height = 0;
    RECT plot{};                   // the frame lies on these edges
    double axisMin = 0;            // left axis
    double axisMax = 1;
    bool rightAxis = false;
    double rightMin = 0;
    double rightMax = 1;
    int textPx = 10;               // axis, subtitle and legend text
    int titlePx = 13;
    int legendRows = 0;
};

// A text as one render drew it: its box in device pixels, where the alignment put it.
struct CGraphDrawnText
{
    std::string text;
    RECT box{};
};

class CGraphRenderer
{
public:
    static constexpr int kTitleBand = 20;
    static constexpr int kLegendRow = 18;

    CGraphRenderer();
    ~CGraphRenderer();
    CGraphRenderer(const CGraphRenderer&) = delete;
    CGraphRenderer& operator=(const CGraphRenderer&) = delete;

    static CGraphLayout Layout(const CGraphProperties& props, int width, int height);
    // Draws on the image behind `hdc` (a memory, device or printer DC) and on a printer's open
    // page, every layout pixel `scale` device pixels. FALSE when the DC has no image.
    BOOL Render(const CGraphProperties& props, const CGraphLayout& layout, HDC hdc,
                double scale);

    // The (subset, point) nearest to a click strictly inside the plot; (−1, −1) elsewhere.
    static POINT NearestPoint(const CGraphProperties& props, const CGraphLayout& layout,
                              POINT client);
    // The value a point of a subset shows; false for a null or missing one.
    static bool ValueOf(const CGraphProperties& props, int subset, int point, double* value);

    // Tests: each Render appends one list of the texts it drew, in drawing order, while
    // `log` is set; nullptr stops logging.
    static void SetTextLog(std::vector<std::vector<CGraphDrawnText>>* log);

private:
    // Draws the graph with `painter`, every layout pixel `scale` painter units; `page` for a
    // printer's page.
    void Paint(QPainter& painter, const CGraphProperties& props, const CGraphLayout& layout,
               double scale, bool page);

    struct CScratch;
    std::unique_ptr<CScratch> m_scratch;
};
