#pragma once

#include "views/graph/GraphObjectAttributes.h"

#include "platform/ui/gdi/WinDef.h"

// A graph view's copy of its attribute values and the object that reads and writes them. The
// include-data-labels value loaded from the file is kept apart: a later store writes the
// view's own value.
struct CGraphViewAttributes
{
    CGraphViewAttributes(int kind, int plottingMethod)
        : kind(kind), values(CGraphAttributeValues::ViewDefaults(plottingMethod))
    {
    }

    int kind;
    CGraphAttributeValues values;
    int loadedIncludeDataLabels = 0;
    CGraphObjectAttributes object;
};

// Reads the kind's file into the view's values; with no file anywhere, writes the view's
// values as the user's copy.
void LoadGraphAttributes(CGraphViewAttributes& view);
// The view's values into the object, then the file.
void StoreGraphAttributes(CGraphViewAttributes& view);
// The component's current properties into the view's values and the object, then the file.
void SaveGraphAttributes(CGraphViewAttributes& view, HWND hGraph);

// Puts a component into the state every graph starts from, then applies and redraws it.
void ApplyDefaultGraphProperties(HWND hGraph, int kind, BOOL hasKW);
void ClearGraphHotSpots(HWND hGraph);
// Every graph calls it right after setting its own pop-up menu items.
void ClearGraphMenuOptions(HWND hGraph);
