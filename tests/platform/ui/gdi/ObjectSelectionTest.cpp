/*
 * Runs a table of small scenarios against the GDI selection calls and compares handles. Each
 * scenario is a pair of functions over the same World: one performs the selects, deletes, saves or
 * restores and returns the handle it ends with, the other names the handle that should be. The
 * test builds a fresh World for each pair and runs the acting function first, so scenarios share
 * nothing but the process-wide stock objects. Only handle values are compared, never what an
 * object draws; a null handle stands for a refusal or for a slot whose object is gone.
 */
#include "platform/ui/gdi/WinGdi.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// What SelectObject hands back and what GetCurrentObject reports, through the lives of objects
// and DCs: deleted objects, stock objects, one object in two DCs, a DC deleted under its
// objects, saved and restored state.

namespace {

// Two memory DCs and one object of each kind; whatever a case leaves behind is freed after.
struct World
{
    // Two DCs, so that a case can select one object twice, or keep the second untouched as a
    // sample of a new DC.
    HDC first = CreateCompatibleDC(nullptr);
    HDC second = CreateCompatibleDC(nullptr);
    HGDIOBJ pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    // Each kind that a case replaces with another of its own has a second object here; the
    // differing colours, sizes and depths play no part in the comparison.
    HGDIOBJ otherPen = CreatePen(PS_DASH, 1, RGB(4, 5, 6));
    HGDIOBJ brush = CreateSolidBrush(RGB(7, 8, 9));
    HGDIOBJ font = CreateFont(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    HGDIOBJ otherFont = CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    HGDIOBJ bitmap = CreateBitmap(4, 4, 1, 32, nullptr);
    HGDIOBJ otherBitmap = CreateBitmap(2, 2, 1, 1, nullptr);

    // Runs after cases that have already deleted a DC or an object, so a repeated delete of the
    // same handle must do no harm. The DCs go first, so that no object is still selected in one of
    // them when it is freed.
    ~World()
    {
        DeleteDC(first);
        DeleteDC(second);
        for (HGDIOBJ h : {pen, otherPen, brush, font, otherFont, bitmap, otherBitmap})
            DeleteObject(h);
    }
};

// Both functions get the same World, `observed` before `expected`. A function is needed for the
// expected side too, because the handles exist only once the World is built.
struct Case
{
    const char* name;
    std::function<HGDIOBJ(World&)> observed;
    std::function<HGDIOBJ(World&)> expected;
};

// Stands in the `expected` column where the answer must be a null handle, whatever the World
// holds.
HGDIOBJ None(World&)
{
    return nullptr;
}

// Built on the first call and kept for the rest of the run. The lambdas capture nothing and reach
// their objects through the World argument, so the shared table carries no state from one case to
// the next.
const std::vector<Case>& Cases()
{
    static const std::vector<Case> cases = {
        {"a new DC holds the stock pen",
         [](World& w) { return GetCurrentObject(w.first, OBJ_PEN); },
         [](World&) { return GetStockObject(BLACK_PEN); }},
        {"a new DC holds the stock brush",
         [](World& w) { return GetCurrentObject(w.first, OBJ_BRUSH); },
         [](World&) { return GetStockObject(WHITE_BRUSH); }},
        {"a new DC holds the stock font",
         [](World& w) { return GetCurrentObject(w.first, OBJ_FONT); },
         [](World&) { return GetStockObject(SYSTEM_FONT); }},
        {"selecting into a new DC answers the stock pen",
         [](World& w) { return SelectObject(w.first, w.pen); },
         [](World&) { return GetStockObject(BLACK_PEN); }},
        {"a new memory DC's bitmap comes back when a bitmap is selected",
         [](World& w) { return SelectObject(w.first, w.bitmap); },
         [](World& w) {
             // The first DC has already given up its initial bitmap by now, so the untouched
             // second one is asked. This relies on new memory DCs sharing one initial bitmap
             // handle. The check against null keeps two null answers from passing as a match.
             const HGDIOBJ initial = GetCurrentObject(w.second, OBJ_BITMAP);
             EXPECT_NE(initial, nullptr);
             return initial;
         }},
        {"a second select answers the first object",
         [](World& w) {
             SelectObject(w.first, w.font);
             return SelectObject(w.first, w.otherFont);
         },
         [](World& w) { return w.font; }},
        {"selecting the selected font again answers that font",
         [](World& w) {
             SelectObject(w.first, w.font);
             // The answer is the font itself, not the stock font that was there before the first
             // select.
             return SelectObject(w.first, w.font);
         },
         [](World& w) { return w.font; }},
        {"selecting the selected bitmap again answers that bitmap",
         [](World& w) {
             SelectObject(w.first, w.bitmap);
             return SelectObject(w.first, w.bitmap);
         },
         [](World& w) { return w.bitmap; }},
        {"a selected font deleted cannot be selected again",
         [](World& w) {
             SelectObject(w.first, w.font);
             // The DC still has the font selected at this point; that does not keep the handle
             // alive for another select.
             DeleteObject(w.font);
             return SelectObject(w.first, w.font);
         },
         None},
        {"the current object is the one last selected",
         [](World& w) {
             SelectObject(w.first, w.pen);
             SelectObject(w.first, w.otherPen);
             return GetCurrentObject(w.first, OBJ_PEN);
         },
         [](World& w) { return w.otherPen; }},
        {"selecting a pen leaves the font alone",
         [](World& w) {
             SelectObject(w.first, w.font);
             SelectObject(w.first, w.pen);
             return GetCurrentObject(w.first, OBJ_FONT);
         },
         [](World& w) { return w.font; }},
        {"a deleted selected object is no current object",
         [](World& w) {
             SelectObject(w.first, w.pen);
             // The slot then reads as null; it does not fall back to the stock pen that a new DC
             // starts with.
             DeleteObject(w.pen);
             return GetCurrentObject(w.first, OBJ_PEN);
         },
         None},
        {"selecting over a deleted object answers none",
         [](World& w) {
             SelectObject(w.first, w.font);
             DeleteObject(w.font);
             // The new font does go in; null here describes the previous object, which no longer
             // has a valid handle.
             return SelectObject(w.first, w.otherFont);
         },
         None},
        {"a deleted object cannot be selected",
         [](World& w) {
             DeleteObject(w.brush);
             return SelectObject(w.first, w.brush);
         },
         None},
        {"a failed select leaves the current object",
         [](World& w) {
             SelectObject(w.first, w.pen);
             DeleteObject(w.otherPen);
             // This select fails because its pen is dead. The live pen selected before it must
             // stay in place, so a refusal may not clear the slot first.
             SelectObject(w.first, w.otherPen);
             return GetCurrentObject(w.first, OBJ_PEN);
         },
         [](World& w) { return w.pen; }},
        {"a deleted stock object stays current",
         [](World& w) {
             // Stock objects belong to the whole process, so a delete that took effect here would
             // also break the later cases that expect them.
             DeleteObject(GetStockObject(BLACK_PEN));
             return GetCurrentObject(w.first, OBJ_PEN);
         },
         [](World&) { return GetStockObject(BLACK_PEN); }},
        {"a selected stock object comes back from the next select",
         [](World& w) {
             SelectObject(w.first, GetStockObject(NULL_BRUSH));
             DeleteObject(GetStockObject(NULL_BRUSH));
             return SelectObject(w.first, w.brush);
         },
         [](World&) { return GetStockObject(NULL_BRUSH); }},
        {"an object in two DCs is current in both",
         [](World& w) {
             SelectObject(w.first, w.font);
             SelectObject(w.second, w.font);
             // Folds two checks into one handle: if the DCs disagree the result is null, which
             // cannot equal the font that is expected.
             return GetCurrentObject(w.first, OBJ_FONT) == GetCurrentObject(w.second, OBJ_FONT)
                        ? GetCurrentObject(w.second, OBJ_FONT)
                        : nullptr;
         },
         [](World& w) { return w.font; }},
        {"replacing it in one DC leaves the other",
         [](World& w) {
             SelectObject(w.first, w.brush);
             SelectObject(w.second, w.brush);
             // Replaces the brush in the first DC only; selection is kept per DC, so the second
             // must not notice.
             SelectObject(w.first, GetStockObject(GRAY_BRUSH));
             return GetCurrentObject(w.second, OBJ_BRUSH);
         },
         [](World& w) { return w.brush; }},
        {"deleting it clears it in the first DC",
         [](World& w) {
             SelectObject(w.first, w.pen);
             SelectObject(w.second, w.pen);
             DeleteObject(w.pen);
             return GetCurrentObject(w.first, OBJ_PEN);
         },
         None},
        {"deleting it clears it in the second DC",
         [](World& w) {
             SelectObject(w.first, w.pen);
             SelectObject(w.second, w.pen);
             DeleteObject(w.pen);
             // Looks at the cleared slot through the return value of a select, where the case
             // before it asks GetCurrentObject.
             return SelectObject(w.second, w.otherPen);
         },
         None},
        {"a bitmap is refused by a second DC",
         [](World& w) {
             SelectObject(w.first, w.bitmap);
             // Unlike the pens, brushes and fonts above, a bitmap can be selected into one DC at a
             // time, so the second select answers null.
             return SelectObject(w.second, w.bitmap);
         },
         None},
        {"a refused bitmap leaves the second DC's own",
         [](World& w) {
             SelectObject(w.first, w.bitmap);
             // Gives the second DC a bitmap other than its initial one, so the check can tell
             // "left alone" from "reset to the initial bitmap".
             SelectObject(w.second, w.otherBitmap);
             SelectObject(w.second, w.bitmap);
             return GetCurrentObject(w.second, OBJ_BITMAP);
         },
         [](World& w) { return w.otherBitmap; }},
        {"a bitmap whose DC was deleted goes into another",
         [](World& w) {
             SelectObject(w.first, w.bitmap);
             // Deleting the DC must release its hold on the bitmap, or the next select would be
             // refused as in the two cases above.
             DeleteDC(w.first);
             SelectObject(w.second, w.bitmap);
             return GetCurrentObject(w.second, OBJ_BITMAP);
         },
         [](World& w) { return w.bitmap; }},
        {"an object whose DC was deleted is still current elsewhere",
         [](World& w) {
             SelectObject(w.first, w.font);
             SelectObject(w.second, w.font);
             // Only the first DC's use of the font ends here; the font itself lives on and is
             // handed back by the second DC.
             DeleteDC(w.first);
             return SelectObject(w.second, w.otherFont);
         },
         [](World& w) { return w.font; }},
        {"a deleted DC has no current object",
         [](World& w) {
             SelectObject(w.first, w.pen);
             DeleteDC(w.first);
             return GetCurrentObject(w.first, OBJ_PEN);
         },
         None},
        {"a deleted DC takes no object",
         [](World& w) {
             DeleteDC(w.first);
             // The pen is alive, so the null answer comes from the dead DC alone.
             return SelectObject(w.first, w.pen);
         },
         None},
        {"a kind no DC holds answers none",
         [](World& w) { return GetCurrentObject(w.first, OBJ_REGION); },
         None},
        {"restoring a DC brings back the saved object's handle",
         [](World& w) {
             SelectObject(w.first, w.font);
             const int saved = SaveDC(w.first);
             SelectObject(w.first, w.otherFont);
             // Restores by the level SaveDC returned; the next case uses -1, the most recently
             // saved state.
             RestoreDC(w.first, saved);
             return GetCurrentObject(w.first, OBJ_FONT);
         },
         [](World& w) { return w.font; }},
        {"selecting after a restore answers the restored object",
         [](World& w) {
             SelectObject(w.first, w.pen);
             SaveDC(w.first);
             SelectObject(w.first, w.otherPen);
             RestoreDC(w.first, -1);
             // Must answer the pen that was current at the save, not `otherPen`, which the restore
             // discarded.
             return SelectObject(w.first, GetStockObject(WHITE_PEN));
         },
         [](World& w) { return w.pen; }},
    };
    return cases;
}

TEST(ObjectSelection, AnswersTheHandleOfWhatIsSelected)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        // Built inside the loop, so every case starts with new DCs and live objects even if the
        // one before deleted its own.
        World world;
        // Held in a local because the order in which a call's arguments are evaluated is
        // unspecified; the case's actions must be over before `expected` looks at the World.
        const HGDIOBJ observed = c.observed(world);
        EXPECT_EQ(observed, c.expected(world));
    }
}

} // namespace
