#pragma once

#include "platform/ui/gdi/WinDef.h"

#include <memory>
#include <vector>

// Records, while it lives, the top-level windows Qt puts on the screen, in order (their show
// events): what the desktop learns first and what after. Tests of stacking use it offscreen,
// where nothing is stacked.
class CScreenArrivals
{
public:
    CScreenArrivals();
    ~CScreenArrivals();
    CScreenArrivals(const CScreenArrivals&) = delete;
    CScreenArrivals& operator=(const CScreenArrivals&) = delete;

    const std::vector<HWND>& Arrived() const;

private:
    struct Filter;
    std::unique_ptr<Filter> m_filter;
};
