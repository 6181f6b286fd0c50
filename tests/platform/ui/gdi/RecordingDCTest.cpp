/*
 * Checks the text log that CRecordingDC keeps of the calls made on it. A table pairs drawing
 * callbacks with the exact lines they must leave, and one test runs each row on a fresh context,
 * so no row sees another's log. Two further tests cover calls made through a CDC pointer and
 * attribute setters, which are logged only on request. Both also read a value back from the
 * context, because recording must not replace the real call.
 */
#include "tests/support/RecordingDC.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using testing::ElementsAre;

// Drawing code reaches the context through CDC's virtual functions, also through the
// non-virtual overloads (FillSolidRect with a size, TextOut with a CString).
void DrawCell(CDC* dc, const CRect& r)
{
    dc->FillSolidRect(r.left, r.top, r.Width(), r.Height(), RGB(255, 255, 255));
    dc->TextOut(r.left + 2, r.top + 3, CString("12:00"));
}

TEST(RecordingDC, LogsThroughTheBaseClassInterface)
{
    CRecordingDC dc;
    DrawCell(&dc, CRect(0, 0, 64, 20));
    EXPECT_THAT(dc.Log(), ElementsAre("FillSolidRect 0,0,64,20 #FFFFFF", "TextOut 2,3 \"12:00\""));
    // It draws as well: the fill and the text are in its image.
    EXPECT_EQ(dc.GetPixel(60, 2), RGB(255, 255, 255));
}

struct LineCase
{
    const char* name;
    std::function<void(CDC&)> draw;
    // Compared whole and in order, so an extra line fails the case just as a missing one does.
    std::vector<std::string> expected;
};

const LineCase kLines[] = {
    {"NestedFillsOfDraw3dRectAreNotRepeated",
     [](CDC& dc) { dc.Draw3dRect(CRect(1, 2, 11, 12), RGB(255, 0, 0), RGB(0, 0, 255)); },
     {"Draw3dRect 1,2,11,12 #FF0000 #0000FF"}},
    {"Lines",
     [](CDC& dc) {
         dc.MoveTo(0, 5);
         dc.LineTo(CPoint(30, 5));
     },
     {"MoveTo 0,5", "LineTo 30,5"}},
    {"Inversions",
     [](CDC& dc) {
         dc.InvertRect(CRect(0, 0, 4, 4));
         dc.PatBlt(1, 2, 3, 4, PATINVERT);
         dc.DrawFocusRect(CRect(5, 5, 9, 9));
     },
     {"InvertRect 0,0,4,4", "PatBlt 1,2,3,4 PATINVERT", "DrawFocusRect 5,5,9,9"}},
    {"BrushFills",
     [](CDC& dc) {
         CBrush solid(RGB(1, 2, 3));
         CBrush hatch(HS_CROSS, RGB(0, 0, 0));
         dc.FillRect(CRect(0, 0, 2, 2), &solid);
         // A hatched brush is logged with its style number, HS_CROSS being 4, ahead of its colour.
         dc.FillRect(CRect(0, 0, 2, 2), &hatch);
     },
     {"FillRect 0,0,2,2 #010203", "FillRect 0,0,2,2 hatch4 #000000"}},
    {"ClipChanges",
     [](CDC& dc) {
         // The first save on a fresh context returns 1, and the RestoreDC line repeats that
         // number.
         const int saved = dc.SaveDC();
         dc.IntersectClipRect(CRect(1, 1, 5, 5));
         dc.ExcludeClipRect(2, 2, 3, 3);
         dc.RestoreDC(saved);
         dc.SelectClipRgn(nullptr);
     },
     {"SaveDC 1", "IntersectClipRect 1,1,5,5", "ExcludeClipRect 2,2,3,3", "RestoreDC 1",
      "SelectClipRgn NULL"}},
    {"TextWithOptionsAndQuotes",
     [](CDC& dc) {
         const CRect r(0, 0, 40, 10);
         dc.ExtTextOut(1, 1, ETO_OPAQUE | ETO_CLIPPED, &r, CString("a\"b"), nullptr);
         CRect measure(0, 0, 100, 0);
         // Measuring draws nothing, so this call must leave no line.
         dc.DrawText(CString("measured"), &measure, DT_CALCRECT);
         CRect box(0, 0, 100, 20);
         dc.DrawText(CString("&File"), &box, DT_SINGLELINE);
     },
     {"ExtTextOut 1,1 OPAQUE|CLIPPED 0,0,40,10 \"a\\\"b\"",
      "DrawText 0,0,100,20 0x0020 \"&File\""}},
    {"Blits",
     [](CDC& dc) {
         CRecordingDC source(8, 8);
         dc.BitBlt(0, 0, 8, 8, &source, 1, 2, SRCCOPY);
         // A raster operation logged without a name appears in hex, leading zeros dropped.
         dc.StretchBlt(0, 0, 16, 16, &source, 0, 0, 8, 8, 0x00B8074A);
     },
     {"BitBlt 0,0,8,8 from 1,2 SRCCOPY", "StretchBlt 0,0,16,16 from 0,0,8,8 0xB8074A"}},
};

TEST(RecordingDC, LogLines)
{
    for (const LineCase& c : kLines) {
        SCOPED_TRACE(c.name);
        CRecordingDC dc(64, 64);
        c.draw(dc);
        EXPECT_EQ(dc.Log(), c.expected);
    }
}

TEST(RecordingDC, AttributesOnlyOnRequest)
{
    CRecordingDC dc;
    dc.SetTextColor(RGB(255, 0, 0));
    EXPECT_TRUE(dc.Log().empty());
    // Recording is not retroactive: the red set above stays out of the final log.
    dc.RecordAttributes(true);
    dc.SetTextColor(RGB(0, 128, 0));
    dc.SetBkMode(TRANSPARENT);
    EXPECT_THAT(dc.Log(), ElementsAre("SetTextColor #008000", "SetBkMode TRANSPARENT"));
    EXPECT_EQ(dc.GetTextColor(), RGB(0, 128, 0)) << "the attribute still reaches the DC";
}

} // namespace
