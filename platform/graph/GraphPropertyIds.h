#pragma once

// The graph window's property numbers: the ones the views set and the renderer draws from, and
// the ones of its click and pop-up behaviour. The numbers are the graph interface's own.
enum : int {
    kSubsets = 2115, kPoints = 2120, kLabels = 2130, kYData = 2140, kXDates = 3013,
    kNullValue = 3268, kMethod = 3090, kSubsetColors = 2190, kPointColors = 3258,
    kMarkers = 3215, kRefValues = 3213, kRefShown = 3216, kRefColors = 3217,
    kDeskBack = 2320, kDeskFore = 2325, kGraphBack = 2340, kGraphFore = 2335,
    kAxisMin = 3055, kAxisMax = 3060, kLeftFormat = 3071, kLeftTitle = 3005, kXTitle = 3000,
    kRightMin = 3245, kRightMax = 3250, kRightFormat = 3072, kRightTitle = 3255,
    kDateStep = 3097, kTitle = 2105, kSubtitle = 2110, kTitleFace = 2445,
    kSubtitleFace = 2485, kAxisFace = 2525, kLegendFace = 2631, kSizeStep = 2435,
    kPopupEnabled = 2180, kPopupItems = 2670, kPopupChoice = 2675, kClickPoint = 2637,
    kPlotRect = 3049, kPlotClick = 2612, kDataCursor = 2617,
};
