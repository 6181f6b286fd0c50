#pragma once

#include "grid/widgets/VisualStyles.h"

#include <map>
#include <string>
#include <vector>

// A visual-styles module for tests, added beside the platform's stand-ins as "UXTHEME" for the
// fixture's life. It reports a theme as active, gives theme data for every class, records each
// drawn background (class, part, state) and edge, and fills a drawn background with a marker
// colour, so pictures show where the themed branch drew. The visual-style module is unbound on both ends, so the
// next wrapper call binds this module and the tests after it find the platform alone again.
// One at a time.
class CFakeThemeModule
{
public:
    static constexpr COLORREF kMarker = RGB(255, 0, 255);

    struct CDrawn
    {
        std::string cls;
        int part;
        int state;
        bool operator==(const CDrawn&) const = default;
    };

    CFakeThemeModule();
    ~CFakeThemeModule();
    CFakeThemeModule(const CFakeThemeModule&) = delete;
    CFakeThemeModule& operator=(const CFakeThemeModule&) = delete;

    bool Installed() const { return m_installed; }

    std::vector<std::string> m_opened;     // class lists asked for, in order
    int m_closed = 0;
    std::vector<CDrawn> m_drawn;
    std::vector<UINT> m_edges;             // the edge kind of each DrawThemeEdge
    std::map<int, COLORREF> m_colors;      // GetThemeColor's answers by property
    HRESULT m_colorResult = 0;             // what GetThemeColor returns

private:
    bool m_installed = false;
};
