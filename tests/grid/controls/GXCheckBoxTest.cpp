/*
 * Drives the grid's check-box controls from cell (1, 1) of a shown grid and checks toggling,
 * storing, colours, drawing, measuring and registration. A test builds a style with Cell(), writes
 * it with Apply(), then sends keys or mouse events, or calls the control itself, and reads back
 * the cell's value or the painted pixels. Cells with the same control id share one registered
 * control, so box position and press state belong to that control and reflect its last paint or
 * click. Several tests change process-wide state (box colours, system colours, metrics) and put it
 * back before they end.
 */
#include "grid/controls/GXCheckBox.h"

#include "grid/controls/GXCheckBoxEx.h"
#include "grid/engine/GXControlFactory.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXStylesMap.h"
#include "grid/engine/GXSysColors.h"
#include "platform/win32/SysColors.h"
#include "platform/win32/SystemMetrics.h"
#include "resources/Bitmaps.h"
#include "tests/grid/controls/EditVariantFixture.h"
#include "tests/support/FakeThemeModule.h"

#include <algorithm>
#include <string>
#include <vector>

using grid_test::EditVariantTest;

namespace {

// Cell (1, 1) of the shown grid holds a check box; the mouse and keys go through the grid.
class GXCheckBoxTest : public EditVariantTest
{
protected:
    // Runs once before the first test of the suite, so the strips the boxes draw from are
    // registered before a control looks for them.
    static void SetUpTestSuite() { ASSERT_TRUE(RegisterResourceBitmaps()); }

    // Gives the control registered for the id, not one made for a cell. The cast yields null if
    // the id belongs to another class, and the callers use the result without a check.
    CGXCheckBox* Box(WORD nID = 52523)
    {
        return dynamic_cast<CGXCheckBox*>(m_grid.GetRegisteredControl(nID));
    }

    // Starts m_style afresh and returns a reference to it, so a test can chain more settings. The
    // grid sees none of them until Apply(), and the next Cell() call wipes them.
    CGXStyle& Cell(const char* value, WORD nID = 52523)
    {
        m_style = CGXStyle();
        m_style.SetControl(nID).SetValue(value);
        return m_style;
    }
    void Apply() { Style(1, 1, m_style); }

    // The middle of the box as the last paint of the cell placed it.
    CPoint BoxCentre()
    {
        // The box rectangle is kept by the control from its last paint, so the cell must be
        // painted after its style is applied; otherwise the point could belong to an earlier look.
        PaintCell(1, 1);
        return dynamic_cast<CGXCheckBox*>(m_grid.GetCellControl(1, 1))->GetBoxRect().CenterPoint();
    }

    // Sends the three messages of one real key press. SpaceTogglesThroughTheTexts expects one
    // toggle from each call, so the box must not react to both the key and its character.
    void Space()
    {
        EXPECT_TRUE(m_grid.SetCurrentCell(1, 1));
        m_grid.ProcessKeyMessage(&m_grid, WM_KEYDOWN, VK_SPACE, 1, 0);
        m_grid.ProcessKeyMessage(&m_grid, WM_CHAR, VK_SPACE, 1, 0);
        m_grid.ProcessKeyMessage(&m_grid, WM_KEYUP, VK_SPACE, 1, 0);
    }

    // The copy into std::string makes comparisons go by content and failures print readable text.
    std::string Value() { return std::string(m_grid.GetCellValue(1, 1)); }

    // Moving to another cell makes a control that holds back its value store it. Afterwards (1, 1)
    // is no longer current, so anything to be checked while it is current must be read first.
    CString StoredAfterLeaving()
    {
        EXPECT_TRUE(m_grid.SetCurrentCell(3, 3));
        return m_grid.GetCellValue(1, 1);
    }

    CGXStyle m_style;
};

// Without a caption the box is 13 x 13, three pixels in from the left and top unless aligned
// elsewhere, and cut by a low cell.
TEST_F(GXCheckBoxTest, BoxSitsWhereTheAlignmentPutsIt)
{
    struct Case
    {
        const char* name;
        CRect cell;
        UINT align;
        // In the same coordinates as the cell and already cut to it.
        CRect box;
    };
    // In a 40 x 20 cell, centring a 13-pixel box gives (40 - 13) / 2 = 13 across and (20 - 13) / 2
    // = 3 down. Right alignment starts it at 40 - 13 = 27 and bottom alignment at 20 - 13 = 7,
    // with no margin on those sides. In the cell 10 pixels high the box fills the whole height,
    // whichever alignment is asked for.
    const Case cases[] = {
        {"LeftTop", CRect(0, 0, 40, 20), DT_LEFT | DT_TOP, CRect(3, 3, 16, 16)},
        {"CentreCentre", CRect(0, 0, 40, 20), DT_CENTER | DT_VCENTER, CRect(13, 3, 26, 16)},
        {"Right", CRect(0, 0, 40, 20), DT_RIGHT, CRect(27, 3, 40, 16)},
        {"Bottom", CRect(0, 0, 40, 20), DT_BOTTOM, CRect(3, 7, 16, 20)},
        {"LowCellCutsIt", CRect(0, 0, 40, 10), 0, CRect(3, 0, 16, 10)},
        {"LowCellBottom", CRect(0, 0, 40, 10), DT_BOTTOM, CRect(3, 0, 16, 10)},
        {"NarrowCellCentre", CRect(10, 10, 20, 40), DT_CENTER, CRect(10, 13, 20, 26)},
        {"Offset", CRect(100, 50, 140, 70), DT_CENTER | DT_BOTTOM, CRect(113, 57, 126, 70)},
    };
    CClientDC dc(&m_grid);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRect box;
        Box()->CalcBoxRect(box, &dc, c.cell, "", c.align);
        // Together with the next check this also proves that the expected rectangle lies inside
        // the cell, so a table row cannot ask for a box that sticks out.
        EXPECT_EQ(box, c.cell & c.box);
        EXPECT_EQ(box, c.box);
    }
}

struct ToggleCase
{
    const char* name;
    bool triState;
    // An empty string differs from nullptr: it sets the attribute, but to nothing, and the box
    // must then fall back to "1" or "0".
    const char* checked;    // nullptr: not set
    const char* unchecked;
    const char* start;
    std::vector<const char*> values;    // after each toggle
};

// A two-state box goes to the checked text from anything that is not checked, so "x" and "" both
// become "1". A tri-state box cycles checked, unchecked, empty: from "1" the values are "0", "",
// "1", "0". A foreign text such as "maybe" enters that cycle at checked.
const ToggleCase kToggleCases[] = {
    {"TwoState", false, nullptr, nullptr, "1", {"0", "1", "0"}},
    {"TwoStateForeignValue", false, nullptr, nullptr, "x", {"1", "0"}},
    {"TwoStateEmpty", false, nullptr, nullptr, "", {"1", "0"}},
    {"TriState", true, nullptr, nullptr, "1", {"0", "", "1", "0"}},
    {"TriStateForeignValue", true, nullptr, nullptr, "maybe", {"1", "0", ""}},
    {"OwnTexts", false, "Y", "N", "Y", {"N", "Y"}},
    {"OwnTextsTriState", true, "Y", "N", "N", {"", "Y", "N"}},
    {"EmptyTextsMeanOneAndZero", false, "", "", "0", {"1", "0"}},
};

// Space on the current cell toggles and stores at once; the grid hears each toggle.
TEST_F(GXCheckBoxTest, SpaceTogglesThroughTheTexts)
{
    for (const ToggleCase& c : kToggleCases) {
        SCOPED_TRACE(c.name);
        m_grid.m_clicks.clear();
        // Leaves (1, 1) before it gets a new style, so the previous case's editing has ended.
        ASSERT_TRUE(m_grid.SetCurrentCell(3, 3));
        CGXStyle& style = Cell(c.start);
        style.SetTriState(c.triState);
        if (c.checked != nullptr)
            style.SetUserAttribute(CGXCheckBox::kCheckedAttribute, c.checked);
        if (c.unchecked != nullptr)
            style.SetUserAttribute(CGXCheckBox::kUncheckedAttribute, c.unchecked);
        Apply();
        for (const char* expected : c.values) {
            Space();
            // Read while the cell is still current, which proves that the toggle was stored
            // without leaving it.
            EXPECT_EQ(Value(), expected);
        }
        EXPECT_EQ(m_grid.m_clicks.size(), c.values.size());
    }
}

// Acts whose names begin with Control, and Cancel, call the control directly; the mouse acts
// without that prefix go through the grid's handlers, which find the cell from the point.
enum class Act {
    Current, DownIn, DownOut, MoveIn, MoveOut, UpIn, UpOut, DblClkIn, ControlDblClkIn,
    ControlDblClkOut, Cancel
};

struct MouseCase
{
    const char* name;
    WORD id;
    std::vector<Act> acts;
    // Each case starts at "0", so an odd count must end at "1" and an even one at "0".
    int toggles;
    // False for id 20131, whose cell keeps its old value until it is left.
    bool storedAtOnce;
};

// A toggle needs both the press and the release on the box; what the mouse does in between does
// not matter unless the mode is cancelled. The cases that call the control's double click directly
// first make the cell current, since that call bypasses the grid.
const MouseCase kMouseCases[] = {
    {"ClickOnTheBox", 52523, {Act::DownIn, Act::UpIn}, 1, true},
    {"ReleasedOutside", 52523, {Act::DownIn, Act::UpOut}, 0, true},
    {"PressedOutsideReleasedOnIt", 52523, {Act::DownOut, Act::UpIn}, 0, true},
    {"MovedOffAndBack", 52523, {Act::DownIn, Act::MoveOut, Act::MoveIn, Act::UpIn}, 1, true},
    {"CancelModeThenRelease", 52523, {Act::DownIn, Act::Cancel, Act::UpIn}, 0, true},
    {"DoubleClickOnTheBox", 52523, {Act::Current, Act::ControlDblClkIn}, 1, true},
    {"DoubleClickBeside", 52523, {Act::Current, Act::ControlDblClkOut}, 0, true},
    // Each click of a double click toggles; the release after it adds nothing.
    {"WholeDoubleClick", 52523, {Act::DownIn, Act::UpIn, Act::DblClkIn, Act::UpIn}, 2, true},
    {"ExClick", 20131, {Act::DownIn, Act::UpIn}, 1, false},
    {"ExWholeDoubleClick", 20131, {Act::DownIn, Act::UpIn, Act::DblClkIn, Act::UpIn}, 2,
     false},
};

TEST_F(GXCheckBoxTest, MouseTogglesOnlyForAClickOnTheBox)
{
    for (const MouseCase& c : kMouseCases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_grid.SetCurrentCell(3, 3));
        Cell("0", c.id);
        Apply();
        // Taken after Apply(), because the cell's id decides which control paints and so which one
        // reports its box.
        const CPoint in = BoxCentre();
        const CRect cell = m_grid.CalcCellRectNoSpan(1, 1);
        // Same height as the box but near the cell's right edge: still in cell (1, 1), yet off the
        // box at its left.
        const CPoint out(cell.right - 3, in.y);
        CGXControl* control = m_grid.GetCellControl(1, 1);
        for (const Act act : c.acts) {
            switch (act) {
            case Act::Current: ASSERT_TRUE(m_grid.SetCurrentCell(1, 1)); break;
            case Act::DownIn: m_grid.OnGridLButtonDown(MK_LBUTTON, in); break;
            case Act::DownOut: m_grid.OnGridLButtonDown(MK_LBUTTON, out); break;
            case Act::MoveIn: m_grid.OnGridMouseMove(MK_LBUTTON, in); break;
            case Act::MoveOut: m_grid.OnGridMouseMove(MK_LBUTTON, out); break;
            case Act::UpIn: m_grid.OnGridLButtonUp(0, in); break;
            case Act::UpOut: m_grid.OnGridLButtonUp(0, out); break;
            case Act::DblClkIn: m_grid.OnGridLButtonDblClk(MK_LBUTTON, in); break;
            case Act::ControlDblClkIn: control->LButtonDblClk(MK_LBUTTON, in); break;
            case Act::ControlDblClkOut: control->LButtonDblClk(MK_LBUTTON, out); break;
            case Act::Cancel: control->OnGridCancelMode(); break;
            }
        }
        const std::string expected = c.toggles % 2 == 1 ? "1" : "0";
        // The order matters: this looks at the cell while it is current, and the next line leaves
        // it. For the Ex box the first must still be "0" and the second the toggled value.
        EXPECT_EQ(Value(), c.storedAtOnce ? expected : "0");
        EXPECT_EQ(std::string(StoredAfterLeaving()), expected);
        // Whatever the sequence, including a release outside or a cancel, no press may be left
        // over for the next click.
        EXPECT_FALSE(dynamic_cast<CGXCheckBox*>(control)->IsPressed());
    }
}

// A press on the box shows it pressed (greyed) until the release.
TEST_F(GXCheckBoxTest, PressShowsUntilRelease)
{
    Cell("1");
    Apply();
    const CPoint in = BoxCentre();
    m_grid.OnGridLButtonDown(MK_LBUTTON, in);
    EXPECT_TRUE(Box()->IsPressed());
    const CGXStyle& style = m_grid.GetComposedStyle(1, 1);
    // The click also made the cell current. The checked flag is still set because the value
    // changes on release, not on press.
    EXPECT_EQ(Box()->GetState(1, 1, style),
              CGXCheckBox::kStateCurrent | CGXCheckBox::kStatePressedOrDisabled |
                  CGXCheckBox::kStateChecked);
    m_grid.OnGridLButtonUp(0, in);
    EXPECT_FALSE(Box()->IsPressed());
}

// A read-only cell, or a read-only grid, keeps its value under clicks and Space, whether or
// not read-only also locks programmatic changes; the grid hears no toggle.
TEST_F(GXCheckBoxTest, ReadOnlyIgnoresClicksAndSpace)
{
    for (const BOOL lock : {TRUE, FALSE}) {
        for (const bool wholeGrid : {false, true}) {
            SCOPED_TRACE(testing::Message() << "lock " << lock << " grid " << wholeGrid);
            // Locks from the previous pass must go before the cell is restyled, or the read-only
            // state left there could refuse the new style.
            m_grid.GetParam()->m_bLockReadOnly = FALSE;
            m_grid.SetReadOnly(FALSE);
            ASSERT_TRUE(m_grid.SetCurrentCell(3, 3));
            // Either the cell or the grid is read-only in a pass, not both, so each is shown to be
            // enough by itself.
            Cell("1").SetReadOnly(!wholeGrid);
            Apply();
            // The grid becomes read-only after the style is written, and the lock comes last, so
            // the setup itself is not refused.
            m_grid.SetReadOnly(wholeGrid);
            m_grid.GetParam()->m_bLockReadOnly = lock;
            m_grid.m_clicks.clear();
            const CPoint in = BoxCentre();
            Click(in);
            m_grid.OnGridLButtonDblClk(MK_LBUTTON, in);
            m_grid.OnGridLButtonUp(0, in);
            Space();
            EXPECT_EQ(Value(), "1");
            EXPECT_TRUE(m_grid.m_clicks.empty());
        }
    }
    // Leaves the grid writable and the lock on after the last pass, which ended with both the grid
    // read-only and the lock off.
    m_grid.SetReadOnly(FALSE);
    m_grid.GetParam()->m_bLockReadOnly = TRUE;
}

// A pasted text becomes the value as it is, except on a tri-state cell where a text naming
// neither state (in any case) is the indeterminate empty value.
TEST_F(GXCheckBoxTest, TriStateTakesForeignTextAsEmpty)
{
    struct Case
    {
        bool triState;
        const char* text;
        const char* converted;
    };
    // With the texts "Y" and "N", "y" names the checked state and stays "y": the comparison
    // ignores case but does not rewrite the text. "maybe" becomes empty on the tri-state cell and
    // is kept on the two-state one.
    const Case cases[] = {
        {true, "maybe", ""}, {true, "y", "y"}, {true, "N", "N"}, {true, "", ""},
        {false, "maybe", "maybe"}, {false, "y", "y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.triState ? " tri" : " two"));
        CGXStyle& style = Cell("Y");
        style.SetTriState(c.triState)
            .SetUserAttribute(CGXCheckBox::kCheckedAttribute, "Y")
            .SetUserAttribute(CGXCheckBox::kUncheckedAttribute, "N");
        // Converted in place, so it must be a copy that can be changed. The style is passed
        // directly and the cell in the grid takes no part.
        CString text = c.text;
        EXPECT_TRUE(Box()->ConvertControlTextToValue(text, 1, 1, &style));
        EXPECT_EQ(std::string(text), c.converted);
    }
}

// The strips' key colours become the system's (the printer's for printing); the library-wide
// box and frame colours replace the system's until reset.
TEST_F(GXCheckBoxTest, KeyColoursMapToTheSystemsOrTheLibrarys)
{
    struct Case
    {
        COLORREF key;
        BOOL print;
        COLORREF system;
        COLORREF shared;    // with the box colour (1, 2, 3) and frame colour (4, 5, 6)
    };
    // Red stands for the box's inside and green for its frame; a colour that is no key, such as
    // (10, 20, 30), comes back unchanged. The printing rows expect the same result with and
    // without the library-wide colours, so those must not reach the printer.
    const Case cases[] = {
        {RGB(255, 0, 0), FALSE, RGB(255, 255, 255), RGB(1, 2, 3)},
        {RGB(0, 255, 0), FALSE, RGB(0, 0, 0), RGB(4, 5, 6)},
        {RGB(192, 192, 192), FALSE, RGB(192, 192, 192), RGB(192, 192, 192)},
        {RGB(0, 0, 0), FALSE, RGB(0, 0, 0), RGB(0, 0, 0)},
        {RGB(10, 20, 30), FALSE, RGB(10, 20, 30), RGB(10, 20, 30)},
        {RGB(255, 0, 0), TRUE, RGB(255, 255, 255), RGB(255, 255, 255)},
        {RGB(0, 0, 0), TRUE, RGB(0, 0, 0), RGB(0, 0, 0)},
    };
    CGXCheckBox* box = Box();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.key << " print " << c.print);
        EXPECT_EQ(box->MapColor(c.key, c.print), c.system);
        // The setters are static and affect every check box, so each pass resets them before the
        // next case looks at the system's colours.
        CGXCheckBox::SetBoxColor(RGB(1, 2, 3));
        CGXCheckBox::SetFrameColor(RGB(4, 5, 6));
        EXPECT_EQ(box->MapColor(c.key, c.print), c.shared);
        CGXCheckBox::UseSystemColors();
        EXPECT_EQ(box->MapColor(c.key, c.print), c.system);
    }
}

// The picture of each state from the flat strip: inside the frame, at a pixel of the tick,
// the mark's colour or the box's; a library-wide box colour shows at the next paint.
TEST_F(GXCheckBoxTest, DrawsTheImageOfTheState)
{
    struct Case
    {
        const char* name;
        const char* value;
        bool triState;
        bool disabled;
        COLORREF mark;      // at the tick, (5, 8) in the box
        COLORREF inside;    // at (2, 2) in the box
    };
    const COLORREF white = RGB(255, 255, 255), black = RGB(0, 0, 0);
    const COLORREF grey = RGB(128, 128, 128), face = RGB(192, 192, 192);
    // Greyed boxes have the face colour inside instead of white, and the indeterminate look
    // matches a greyed tick although its cell is enabled.
    const Case cases[] = {
        {"Unchecked", "0", false, false, white, white},
        {"Checked", "1", false, false, black, white},
        {"UncheckedGreyed", "0", false, true, face, face},
        {"CheckedGreyed", "1", false, true, grey, face},
        {"Indeterminate", "", true, false, grey, face},
    };
    CClientDC windowDC(&m_grid);
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(&windowDC));
    CBitmap picture;
    ASSERT_TRUE(picture.CreateCompatibleBitmap(&windowDC, 60, 30));
    CBitmap* old = dc.SelectObject(&picture);
    const CRect rect(0, 0, 60, 30);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGXStyle& style = Cell(c.value, 52516);
        style.SetTriState(c.triState);
        if (c.disabled)
            style.SetEnabled(FALSE);
        Apply();
        // A colour that no case expects, so a pixel the box failed to paint cannot pass by chance.
        dc.FillSolidRect(&rect, RGB(9, 9, 9));
        CGXCheckBox* box = Box(52516);
        box->Draw(&dc, rect, 1, 1, m_grid.GetComposedStyle(1, 1), nullptr);
        const CPoint at = box->GetBoxRect().TopLeft();
        EXPECT_EQ(box->GetBoxRect().Size(), CSize(13, 13));
        EXPECT_EQ(dc.GetPixel(at.x + 5, at.y + 8), c.mark);
        EXPECT_EQ(dc.GetPixel(at.x + 2, at.y + 2), c.inside);
        EXPECT_EQ(dc.GetPixel(at.x, at.y), black) << "the frame";
        // Greyed and indeterminate boxes are left out, because their inside shows the face colour
        // and not the box colour.
        if (!c.disabled && !c.triState) {
            CGXCheckBox::SetBoxColor(RGB(1, 2, 3));
            box->Draw(&dc, rect, 1, 1, m_grid.GetComposedStyle(1, 1), nullptr);
            // Reset right after the draw; the picture already holds the result, and the next case
            // needs the system's colours.
            CGXCheckBox::UseSystemColors();
            EXPECT_EQ(dc.GetPixel(at.x + 2, at.y + 2), RGB(1, 2, 3));
        }
    }
    // The bitmap must leave the device context before it is destroyed, and it is destroyed first
    // because it was declared after the context.
    dc.SelectObject(old);
}

// A change of the system's colours reaches strips already made at the grid's notice.
TEST_F(GXCheckBoxTest, SystemColourChangeRemakesTheStrips)
{
    Cell("0", 52516);
    Apply();
    CClientDC dc(&m_grid);
    const CRect rect = m_grid.CalcCellRectNoSpan(1, 1);
    CGXCheckBox* box = Box(52516);
    // This first draw makes the strips in the old colours; without it there would be nothing to
    // remake later.
    box->Draw(&dc, rect, 1, 1, m_grid.GetComposedStyle(1, 1), nullptr);
    const CPoint inside = box->GetBoxRect().TopLeft() + CPoint(2, 2);
    EXPECT_EQ(dc.GetPixel(inside.x, inside.y), RGB(255, 255, 255));

    const INT which[] = {COLOR_WINDOW};
    const COLORREF yellow[] = {RGB(250, 240, 10)};
    ASSERT_TRUE(SetSysColorsTable(1, which, yellow));
    // The library's own copy of the system colours is refreshed before the box is told, so that
    // the strips are made again from the new ones.
    GXGetSysColors()->UpdateSysColors();
    box->OnGridSysColorChange();
    box->Draw(&dc, rect, 1, 1, m_grid.GetComposedStyle(1, 1), nullptr);
    // The pixel is read first and checked last, after the system's colours are back, so the change
    // does not reach later tests.
    const COLORREF after = dc.GetPixel(inside.x, inside.y);
    ResetSysColors();
    GXGetSysColors()->UpdateSysColors();
    EXPECT_EQ(after, RGB(250, 240, 10));
}

// A box whose strip is in no resource draws no box and says so; the printer strip alone
// is not enough.
TEST_F(GXCheckBoxTest, MissingStripDrawsNoBox)
{
    CGXCheckBox missing(&m_grid, FALSE, 777, 0);
    EXPECT_FALSE(missing.LoadBitmaps());
    // Has the same 0 as its last argument and still loads, so the failure above comes from 777.
    CGXCheckBox own(&m_grid, FALSE, CGXCheckBox::kBitmap3d, 0);
    EXPECT_TRUE(own.LoadBitmaps());
    Cell("1", 52516);
    Apply();
    CClientDC dc(&m_grid);
    const CRect rect = m_grid.CalcCellRectNoSpan(1, 1);
    const COLORREF paper = RGB(9, 9, 9);
    dc.FillSolidRect(&rect, paper);
    missing.Draw(&dc, rect, 1, 1, m_grid.GetComposedStyle(1, 1), nullptr);
    const CRect box = missing.GetBoxRect();
    // The box is still given a place when it cannot be drawn. An empty rectangle would also make
    // the pixel loop below check nothing.
    ASSERT_FALSE(box.IsRectEmpty());
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            ASSERT_EQ(dc.GetPixel(x, y), paper) << x << "," << y;
}

// A strip whose rows end early is not drawn from: nothing is read past its end.
TEST_F(GXCheckBoxTest, TruncatedStripDrawsNoBox)
{
    // Finds the registered flat strip, to cut a copy that is right in all but its length.
    const std::vector<BYTE>* flat = nullptr;
    for (const BitmapResource& b : ResourceBitmaps())
        if (b.nID == CGXCheckBox::kBitmapFlat)
            flat = b.dib;
    ASSERT_NE(flat, nullptr);
    // The registry keeps the bytes for the process's life.
    static const std::vector<BYTE> cut(flat->begin(), flat->end() - 40);
    ASSERT_TRUE(AfxRegisterBitmapResource(MAKEINTRESOURCE(778), cut.data(),
                                          static_cast<DWORD>(cut.size())));
    // Both strip ids name the cut copy, so there is no whole strip to fall back on.
    CGXCheckBox truncated(&m_grid, FALSE, 778, 778);
    Cell("1", 52516);
    Apply();
    CClientDC dc(&m_grid);
    const CRect rect = m_grid.CalcCellRectNoSpan(1, 1);
    const COLORREF paper = RGB(9, 9, 9);
    dc.FillSolidRect(&rect, paper);
    truncated.Draw(&dc, rect, 1, 1, m_grid.GetComposedStyle(1, 1), nullptr);
    const CRect box = truncated.GetBoxRect();
    ASSERT_FALSE(box.IsRectEmpty());
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            ASSERT_EQ(dc.GetPixel(x, y), paper) << x << "," << y;
}

// With visual styles the box is the "BUTTON" theme's check-box part in the state's look.
TEST_F(GXCheckBoxTest, ThemedBoxDrawsTheStatesPart)
{
    CFakeThemeModule fake;
    ASSERT_TRUE(fake.Installed());
    // Turned on once the fake module is in place, so that the theme calls reach the fake.
    VsEnableVisualStyles(1);
    struct Case
    {
        const char* value;
        bool triState;
        bool disabled;
        int state;
    };
    // Disabled boxes expect 3 and 7 where enabled ones expect 1 and 5, in keeping with the
    // control's single flag for pressed or disabled. The indeterminate look has a state of its
    // own, 8.
    const Case cases[] = {
        {"0", false, false, 1}, {"1", false, false, 5}, {"0", false, true, 3},
        {"1", false, true, 7},  {"", true, false, 8},
    };
    CClientDC dc(&m_grid);
    const CRect rect = m_grid.CalcCellRectNoSpan(1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        fake.m_drawn.clear();
        CGXStyle& style = Cell(c.value);
        style.SetTriState(c.triState);
        if (c.disabled)
            style.SetEnabled(FALSE);
        Apply();
        Box()->Draw(&dc, rect, 1, 1, m_grid.GetComposedStyle(1, 1), nullptr);
        // Stops here on a wrong count, since the next line indexes the first entry. One entry also
        // means that the box was not drawn twice.
        ASSERT_EQ(fake.m_drawn.size(), 1u);
        EXPECT_EQ(fake.m_drawn[0], (CFakeThemeModule::CDrawn{"BUTTON", 3, c.state}));
        const CRect box = Box()->GetBoxRect();
        // The fake's marker colour at the corner shows that the theme was given the box's
        // rectangle and not the whole cell.
        EXPECT_EQ(dc.GetPixel(box.left, box.top), CFakeThemeModule::kMarker);
    }
}

// Without a caption the width leaves room for the widest character, both margins, the box
// and 6 pixels; the height is the box and 4, or the caption's lines when higher.
TEST_F(GXCheckBoxTest, CalcSizeMeasuresBoxAndCaption)
{
    // A fixed frame width keeps the expected sizes from depending on the metrics in force.
    const INT which[] = {SM_CXFRAME};
    const INT four[] = {4};
    ASSERT_TRUE(SetSystemMetricsTable(1, which, four));
    CClientDC dc(&m_grid);
    CGXCheckBox* box = Box();
    Cell("1");
    Apply();
    const CGXStyle& plain = m_grid.GetComposedStyle(1, 1);
    // Selects the cell's font into the context and returns the one it replaced, which has to go
    // back once the text is measured.
    CFont* oldFont = box->LoadFont(&dc, plain);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    const int lineHeight = static_cast<int>(tm.tmHeight + tm.tmExternalLeading) + 1;
    const int wide = dc.GetTextExtent(CString("a longer line")).cx;
    dc.SelectObject(oldFont);
    // Makes sure that a single line is lower than the box's 13 + 4 = 17 pixels, so the first check
    // really measures the box.
    ASSERT_LT(lineHeight, 17);
    // The 25 is the box's 13, the 6 pixels beside it and 3 for each margin. Borders are added to
    // the expected size too, as the control's result includes them.
    EXPECT_EQ(box->CalcSize(&dc, 1, 1, plain, nullptr, FALSE),
              box->AddBorders(CSize(tm.tmMaxCharWidth + 25, 17), plain));

    Cell("1").SetChoicesList("short\na longer line\nend").SetWrapText(TRUE);
    Apply();
    const CGXStyle& wrapped = m_grid.GetComposedStyle(1, 1);
    // The widest line decides the width, not the first or the last, and three lines count for the
    // height once they pass 17.
    EXPECT_EQ(box->CalcSize(&dc, 1, 1, wrapped, nullptr, FALSE),
              box->AddBorders(CSize(wide + 25, std::max(17, 3 * lineHeight)), wrapped));
    ResetSystemMetrics();
}

// The caption stands 19 pixels in from the cell's text rectangle, after the box.
TEST_F(GXCheckBoxTest, CaptionFollowsTheBox)
{
    // The caption comes from the choices list, and its unusual colour lets the scan below tell its
    // pixels from the box's.
    Cell("1").SetChoicesList("Caption").SetTextColor(RGB(200, 0, 200));
    Apply();
    CClientDC dc(&m_grid);
    const CRect rect = m_grid.CalcCellRectNoSpan(1, 1);
    Box()->Draw(&dc, rect, 1, 1, m_grid.GetComposedStyle(1, 1), nullptr);
    const CRect text = Box()->GetCellRect(1, 1, &rect);
    // Scans column by column from the left. If no pixel has the caption's colour it stays -1 and
    // the first check fails.
    int firstInk = -1;
    for (int x = rect.left; x < rect.right && firstInk < 0; ++x)
        for (int y = rect.top; y < rect.bottom; ++y)
            if (dc.GetPixel(x, y) == RGB(200, 0, 200)) {
                firstInk = x;
                break;
            }
    // The 19 is the box's 13 pixels and 6 more. Up to 3 further pixels are allowed, as a glyph may
    // begin with blank columns.
    EXPECT_GE(firstInk, text.left + 19);
    EXPECT_LT(firstInk, text.left + 19 + 4);
}

// The factory makes the four ids with their looks and strips; the checked and unchecked
// texts are registered without editors.
TEST_F(GXCheckBoxTest, FactoryMakesEveryIdAndRegistersTheTexts)
{
    struct Case
    {
        WORD id;
        const char* className;
        UINT bitmap;
    };
    const Case cases[] = {
        {52516, "CGXCheckBox", 20026}, {52523, "CGXCheckBox", 20024},
        {20130, "CGXCheckBoxEx", 20026}, {20131, "CGXCheckBoxEx", 20024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto* box = dynamic_cast<CGXCheckBox*>(m_grid.GetRegisteredControl(c.id));
        ASSERT_NE(box, nullptr);
        EXPECT_STREQ(box->GetControlClass()->m_lpszClassName, c.className);
        EXPECT_EQ(box->GetBitmapResourceId(), c.bitmap);
    }
    // The library's own class information must name the base as well, apart from the C++
    // inheritance that the casts above rely on.
    EXPECT_STREQ(CGXCheckBoxEx::classCGXCheckBoxEx.m_pBaseClass->m_lpszClassName, "CGXCheckBox");

    CGXStylesMap map;
    CGXControlFactory factory;
    factory.RegisterAllUserAttributes(&map);
    for (const WORD id : {CGXCheckBox::kCheckedAttribute, CGXCheckBox::kUncheckedAttribute}) {
        SCOPED_TRACE(id);
        CGXUserAttributeInfo* info = nullptr;
        ASSERT_TRUE(map.GetUserAttributeInfoMap().Lookup(id, info));
        // Without a style there is nothing to describe an editor, though the attribute itself is
        // registered.
        EXPECT_EQ(info->m_pStyle, nullptr);
    }
}

// The Ex box keeps its toggles in the control until the cell is left; Delete empties it.
TEST_F(GXCheckBoxTest, ExStoresWhenTheCellIsLeft)
{
    struct Case
    {
        const char* name;
        std::vector<UINT> keys;    // VK_SPACE as a character, VK_DELETE as a key
        const char* shown;
        const char* stored;
        bool readOnly = false;
    };
    // From "1" one toggle gives "0" and a second gives "1" again. Delete leaves the empty value
    // even on this two-state cell, and the read-only cell ignores both keys.
    const Case cases[] = {
        {"OneToggle", {VK_SPACE}, "0", "0"},
        {"TwoToggles", {VK_SPACE, VK_SPACE}, "1", "1"},
        {"DeleteEmpties", {VK_SPACE, VK_DELETE}, "", ""},
        {"ReadOnlyKeepsItsValue", {VK_SPACE, VK_DELETE}, "1", "1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_grid.SetCurrentCell(3, 3));
        Cell("1", 20131).SetReadOnly(c.readOnly);
        Apply();
        ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
        for (const UINT key : c.keys) {
            // Space is sent as a character alone, which is enough to toggle; Delete has no
            // character message, so it goes as a key.
            if (key == VK_SPACE)
                m_grid.ProcessKeyMessage(&m_grid, WM_CHAR, VK_SPACE, 1, 0);
            else
                m_grid.ProcessKeyMessage(&m_grid, WM_KEYDOWN, key, 1, 0);
        }
        EXPECT_EQ(Value(), "1") << "nothing stored while current";
        auto* box = dynamic_cast<CGXCheckBoxEx*>(m_grid.GetCellControl(1, 1));
        ASSERT_NE(box, nullptr);
        // The pending value is read from the control's own style, while the grid still holds "1".
        EXPECT_EQ(std::string(box->LoadStyle()->GetValue()), c.shown);
        EXPECT_EQ(std::string(StoredAfterLeaving()), c.stored);
    }
}

} // namespace
