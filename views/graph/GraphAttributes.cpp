/*
 * Moves a graph's look between three places: the view's values, the attribute object that reads
 * and writes the file, and the live graph component, whose properties are addressed by number.
 * Loading goes from file to view, and saving goes from component to view, then through
 * StoreGraphAttributes to the file. Separate functions put a component into its starting state and
 * switch off its hot spots and menu options.
 */
#include "views/graph/GraphAttributes.h"

#include "platform/graph/Graph.h"

#include <cstdint>

namespace {

constexpr DWORD kOpaque = 0xFF000000;

// A font's three attributes follow its id in steps of 5.
void CopyFont(HWND hGraph, int fontId, CString& font, int* attributes)
{
    char text[256] = "";
    GraphGetString(hGraph, fontId, text);
    font = text;
    // For font id 2445 this reads 2450, 2455 and 2460.
    for (int i = 0; i < 3; ++i)
        attributes[i] = GraphGetInt(hGraph, fontId + 5 * (i + 1));
}

} // namespace

void LoadGraphAttributes(CGraphViewAttributes& view)
{
    CGraphObjectAttributes& object = view.object;
    if (!object.Read(view.kind)) {
        // The view's values are left as they were, and loadedIncludeDataLabels keeps its earlier
        // value.
        StoreGraphAttributes(view);
        return;
    }
    // These two stay the view's own: they are set aside because the whole-struct assignment below
    // overwrites them, then put back.
    const int plottingMethod = view.values.plottingMethod;
    const int ownLabels = view.values.includeDataLabels;
    view.values = object.m_values;
    view.values.plottingMethod = plottingMethod;
    view.values.includeDataLabels = ownLabels;
    view.loadedIncludeDataLabels = object.m_values.includeDataLabels;
    // Only the top byte is forced on: a stored 0x00C6C6C6 becomes 0xFFC6C6C6, and a colour that
    // already has it is unchanged.
    view.values.graphForeColor |= kOpaque;
    view.values.graphBackColor |= kOpaque;
    view.values.deskForeColor |= kOpaque;
    view.values.deskBackColor |= kOpaque;
}

void StoreGraphAttributes(CGraphViewAttributes& view)
{
    // Replaces everything the object holds, so whatever an earlier Read left there is not merged
    // in.
    view.object.m_values = view.values;
    view.object.Write(view.kind);
}

void SaveGraphAttributes(CGraphViewAttributes& view, HWND hGraph)
{
    CGraphAttributeValues& v = view.values;
    // Reduced to 0 or 1: any positive setting counts as shown, zero and negative ones as not.
    v.showDataCursor = GraphGetInt(hGraph, 2617) > 0 ? 1 : 0;
    v.showDataPoints = GraphGetInt(hGraph, 3215);
    v.quickStyle[0] = GraphGetInt(hGraph, 2672);
    v.quickStyle[1] = GraphGetInt(hGraph, 2703);
    v.graphForeColor = static_cast<DWORD>(GraphGetInt(hGraph, 2335));
    v.graphBackColor = static_cast<DWORD>(GraphGetInt(hGraph, 2340));
    v.deskForeColor = static_cast<DWORD>(GraphGetInt(hGraph, 2325));
    v.deskBackColor = static_cast<DWORD>(GraphGetInt(hGraph, 2320));
    v.borderType = GraphGetInt(hGraph, 2943);
    v.viewingStyle = GraphGetInt(hGraph, 2230);
    v.graphFontSize = GraphGetInt(hGraph, 2435);
    // The component's plotting method is the one shown, so it is the one saved.
    v.plottingMethod = GraphGetInt(hGraph, 3090);
    v.gridAttributes[0] = GraphGetInt(hGraph, 3100);
    v.gridAttributes[1] = GraphGetInt(hGraph, 3032);
    v.gridAttributes[2] = GraphGetInt(hGraph, 3110);
    v.gridAttributes[3] = GraphGetInt(hGraph, 3043);
    // Overwrites the label setting that LoadGraphAttributes preserved; loadedIncludeDataLabels is
    // not touched.
    v.includeDataLabels = GraphGetInt(hGraph, 3630);
    CopyFont(hGraph, 2445, v.mainTitleFont, v.mainTitleAttributes);
    CopyFont(hGraph, 2485, v.subTitleFont, v.subTitleAttributes);
    CopyFont(hGraph, 2525, v.axisLabelFont, v.axisLabelAttributes);
    std::int32_t element = 0;
    GraphGetElement(hGraph, 3271, 0, &element);
    v.graphLineType = element;
    // Cleared again so that the line type just read cannot pass for the point type if the next
    // call writes nothing.
    element = 0;
    GraphGetElement(hGraph, 3270, 0, &element);
    v.graphPointType = element;
    v.numericPrecision = GraphGetInt(hGraph, 2425);
    StoreGraphAttributes(view);
}

void ClearGraphHotSpots(HWND hGraph)
{
    for (int id : {2930, 2931, 2937, 2936, 2934, 2935, 2932, 2933})
        GraphSetInt(hGraph, id, 0);
}

void ApplyDefaultGraphProperties(HWND hGraph, int kind, BOOL hasKW)
{
    ClearGraphHotSpots(hGraph);
    // SaveGraphAttributes reads back several of the ids set from here on, such as 2425, 2435 and
    // 2672, so a default not changed since is what gets saved.
    GraphSetInt(hGraph, 2155, 1);
    GraphSetInt(hGraph, 2574, 1);
    GraphSetInt(hGraph, 2180, 1);
    GraphSetInt(hGraph, 3282, 0);
    GraphSetInt(hGraph, 2165, 0);
    GraphSetInt(hGraph, 2666, 0);
    GraphSetString(hGraph, 2110, " ");
    GraphSetInt(hGraph, 2425, 0);
    GraphSetInt(hGraph, 3355, 0);
    GraphSetInt(hGraph, 2450, 0);
    GraphSetInt(hGraph, 2490, 0);
    GraphSetInt(hGraph, 2530, 0);
    GraphSetInt(hGraph, 2435, 1);
    GraphSetInt(hGraph, 2938, 1);
    // The order of this pair matters: the property is left at 1, and swapping the lines would
    // leave it at 0.
    GraphSetInt(hGraph, 2122, 0);
    GraphSetInt(hGraph, 2122, 1);
    GraphSetString(hGraph, 2445, "Arial");
    GraphSetString(hGraph, 2485, "Arial");
    GraphSetString(hGraph, 2631, "Arial");
    GraphSetInt(hGraph, 2982, 60);
    GraphSetInt(hGraph, 2983, 60);
    GraphSetInt(hGraph, 2985, 40);
    GraphSetInt(hGraph, 2240, 0);
    GraphSetInt(hGraph, 2672, 1);
    // The colour does not fit a positive int, so it is cast; SaveGraphAttributes casts it back to
    // DWORD when reading.
    GraphSetInt(hGraph, 2320, static_cast<int>(0xFFE4FEFFu));
    // Kind 3 differs in its grid settings and in colour 2335, and only this branch sets 3110.
    if (kind == 3) {
        GraphSetInt(hGraph, 3110, 1);
        GraphSetInt(hGraph, 3032, 3);
        GraphSetInt(hGraph, 2335, static_cast<int>(0xFFC6C6C6u));
        GraphSetInt(hGraph, 3100, 1);
    } else {
        GraphSetInt(hGraph, 3032, 0);
        GraphSetInt(hGraph, 2335, static_cast<int>(0xFFFF0000u));
        GraphSetInt(hGraph, 3100, 2);
    }
    GraphSetInt(hGraph, 2340, static_cast<int>(0xFFFFFFFFu));
    GraphSetInt(hGraph, 3036, 1);
    GraphSetInt(hGraph, 2325, static_cast<int>(0xFF960000u));
    GraphSetInt(hGraph, 3208, 0);
    GraphSetInt(hGraph, 2703, 0);
    GraphSetInt(hGraph, 3290, 1);
    constexpr std::int32_t kLineGrey = static_cast<std::int32_t>(0xFFC6C6C6u);
    // Both branches supply the values 10 to 90, each with a 1 and the same grey. With hasKW each
    // goes in at an index equal to its value; otherwise they go as whole arrays, highest first,
    // and 3215 is cleared as well.
    if (hasKW) {
        for (int i = 10; i <= 90; i += 10) {
            const double value = i;
            const std::int32_t one = 1;
            // Values are passed by address, 3213 as a double and the other two as 32-bit integers,
            // so the local types matter.
            GraphSetElement(hGraph, 3213, i, &value);
            GraphSetElement(hGraph, 3216, i, &one);
            GraphSetElement(hGraph, 3217, i, &kLineGrey);
        }
    } else {
        // The three arrays run in parallel and must keep the length of 9 passed below.
        const double values[9] = {90, 80, 70, 60, 50, 40, 30, 20, 10};
        const std::int32_t ones[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
        const std::int32_t greys[9] = {kLineGrey, kLineGrey, kLineGrey, kLineGrey, kLineGrey,
                                       kLineGrey, kLineGrey, kLineGrey, kLineGrey};
        GraphSetArray(hGraph, 3213, values, 9);
        GraphSetArray(hGraph, 3216, ones, 9);
        GraphSetArray(hGraph, 3217, greys, 9);
        GraphSetInt(hGraph, 3215, 0);
    }
    GraphSetInt(hGraph, 2148, 600);
    GraphSetInt(hGraph, 2149, 600);
    // Comes after all the property calls, so a new default belongs above this line.
    GraphReinitialize(hGraph);
    GraphResetImage(hGraph, 0, 0);
}

void ClearGraphMenuOptions(HWND hGraph)
{
    // ApplyDefaultGraphProperties clears the hot spots but none of these ids, so this call is
    // needed besides it.
    for (int id : {2643, 2640, 2659, 2641, 2642, 2660, 2655, 2657, 3164, 2654, 3165, 3168, 3430,
                   3431})
        GraphSetInt(hGraph, id, 0);
}
