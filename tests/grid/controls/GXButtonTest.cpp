#include "grid/controls/GXButton.h"

#include "grid/engine/GXStyle.h"
#include "tests/grid/controls/ButtonCellFixture.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/RecordingDC.h"

#include "platform/ui/window/WinUserConstants.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

using grid_test::ButtonCellTest;
using grid_test::CButtonScheme;
using testing::Contains;
using testing::Not;

namespace {

using case_print::PrintTo;

enum class Event { Down, Move, Up, Cancel };
enum class Where { Inside, Beside };

struct Step
{
    Event event;
    Where where;
};

struct MouseCase
{
    const char* name;
    std::vector<Step> steps;
    std::size_t clicks;
};

// The button's life under the mouse: a click only when released on it while pressed; moving
// off lets go of the press until the pointer comes back; the grid's cancel mode drops it.
const MouseCase kMouseCases[] = {
    {"PressAndReleaseOnIt", {{Event::Down, Where::Inside}, {Event::Up, Where::Inside}}, 1},
    {"ReleaseBesideIt", {{Event::Down, Where::Inside}, {Event::Up, Where::Beside}}, 0},
    {"MovedOffAndReleased",
     {{Event::Down, Where::Inside}, {Event::Move, Where::Beside}, {Event::Up, Where::Beside}},
     0},
    {"MovedOffAndBack",
     {{Event::Down, Where::Inside},
      {Event::Move, Where::Beside},
      {Event::Move, Where::Inside},
      {Event::Up, Where::Inside}},
     1},
    {"CancelModeThenRelease",
     {{Event::Down, Where::Inside}, {Event::Cancel, Where::Inside}, {Event::Up, Where::Inside}},
     0},
};

class GXButtonMouse : public ButtonCellTest, public testing::WithParamInterface<MouseCase>
{
};

} // namespace

TEST_P(GXButtonMouse, ClicksOnlyWhenReleasedOnIt)
{
    CGXButton* button = Give<CGXButton>();
    for (const Step& step : GetParam().steps) {
        const CPoint at = step.where == Where::Inside ? m_inside : m_beside;
        switch (step.event) {
        case Event::Down:
            EXPECT_TRUE(m_control.LButtonDown(MK_LBUTTON, at, 0));
            EXPECT_TRUE(button->IsPressed());
            EXPECT_TRUE(button->IsTracking());
            break;
        case Event::Move:
            EXPECT_TRUE(m_control.MouseMove(MK_LBUTTON, at, 0));
            EXPECT_EQ(button->IsPressed(), step.where == Where::Inside);
            break;
        case Event::Up:
            m_control.LButtonUp(0, at, 0);
            break;
        case Event::Cancel:
            m_control.OnGridCancelMode();
            break;
        }
    }
    EXPECT_EQ(m_control.m_clicks.size(), GetParam().clicks);
    EXPECT_FALSE(button->IsPressed());
    EXPECT_FALSE(button->IsTracking());
}

INSTANTIATE_TEST_SUITE_P(Sequences, GXButtonMouse, testing::ValuesIn(kMouseCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Space on the cell whose button holds the capture: down presses, up clicks once; an up
// without its down, or another key, is left to the control.
TEST_F(ButtonCellTest, SpaceDownAndUpClicksOnce)
{
    CGXButton* button = Give<CGXButton>();
    m_control.SetCapturedChild(button);
    struct Key
    {
        UINT message;
        UINT key;
        BOOL handled;
    };
    struct Case
    {
        const char* name;
        std::vector<Key> keys;
        std::size_t clicks;
    };
    const Case cases[] = {
        {"DownAndUp", {{WM_KEYDOWN, VK_SPACE, TRUE}, {WM_KEYUP, VK_SPACE, TRUE}}, 1},
        {"RepeatedDownThenUp",
         {{WM_KEYDOWN, VK_SPACE, TRUE}, {WM_KEYDOWN, VK_SPACE, TRUE}, {WM_KEYUP, VK_SPACE, TRUE}},
         1},
        {"UpAlone", {{WM_KEYUP, VK_SPACE, FALSE}}, 0},
        {"OtherKey", {{WM_KEYDOWN, VK_RETURN, FALSE}, {WM_KEYUP, VK_RETURN, FALSE}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_control.m_clicks.clear();
        for (const Key& k : c.keys)
            EXPECT_EQ(m_control.KeyPressed(k.message, k.key, 1, 0), k.handled);
        EXPECT_EQ(m_control.m_clicks.size(), c.clicks);
        EXPECT_FALSE(button->IsPressed());
    }
}

// Every change of the pressed state redraws the button: its rectangle, and only that, becomes
// invalid in the grid window. (Inactive: an active cell's press paints the window at once.)
TEST_F(ButtonCellTest, PressedStateChangeRedrawsTheButton)
{
    CGXButton* button = Give<CGXButton>();
    m_control.m_bActive = FALSE;
    m_grid.ValidateRect(nullptr);
    m_control.LButtonDown(MK_LBUTTON, m_inside, 0);
    CRect invalid;
    m_grid.GetUpdateRect(&invalid);
    EXPECT_EQ(invalid, button->GetRect());

    // A move that keeps it pressed changes nothing.
    m_grid.ValidateRect(nullptr);
    m_control.MouseMove(MK_LBUTTON, m_inside, 0);
    EXPECT_FALSE(m_grid.GetUpdateRect(&invalid));

    m_control.MouseMove(MK_LBUTTON, m_beside, 0);
    m_grid.GetUpdateRect(&invalid);
    EXPECT_EQ(invalid, button->GetRect());
}

namespace {

// A button of 40 x 20 at the origin of a memory DC, with its cell's style.
class GXButtonDraw : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_grid.Initialize());
        m_button = new CGXButton(&m_control);
        m_control.Own(m_button);
        m_button->SetRect(CRect(0, 0, 40, 20));
    }

    CButtonScheme m_scheme;
    grid_test::CGridLibraryScope m_library;
    CGridTestHost m_grid;
    grid_test::CButtonCellControl m_control{&m_grid};
    CGXButton* m_button = nullptr;
};

} // namespace

// The face: the style's face colour when it has one, else the button face; a raised edge
// round it. Probed inside the edge and on each of its four lines.
TEST_F(GXButtonDraw, FaceTakesTheStylesColour)
{
    struct Case
    {
        const char* name;
        const char* faceAttribute;    // nullptr: none
        COLORREF face;
    };
    const Case cases[] = {
        {"ButtonFace", nullptr, CButtonScheme::kFace},
        {"StylesColour", "255", RGB(255, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGXStyle style;
        if (c.faceAttribute != nullptr)
            style.SetUserAttribute(CGXButton::kFaceColorAttribute, c.faceAttribute);
        CRecordingDC dc(40, 20);
        m_button->Draw(&dc, FALSE, style);
        EXPECT_EQ(dc.GetPixel(4, 4), c.face);
        EXPECT_EQ(dc.GetPixel(20, 0), CButtonScheme::kLight);
        EXPECT_EQ(dc.GetPixel(20, 1), CButtonScheme::kHighlight);
        EXPECT_EQ(dc.GetPixel(20, 18), CButtonScheme::kShadow);
        EXPECT_EQ(dc.GetPixel(20, 19), CButtonScheme::kDarkShadow);
    }
}

// The caption is written in the button text colour; on a disabled cell with its own face
// colour in the grey text colour.
TEST_F(GXButtonDraw, CaptionGreyOnlyOnADisabledColouredButton)
{
    struct Case
    {
        const char* name;
        bool colouredFace;
        bool disabled;
        COLORREF text;
    };
    const Case cases[] = {
        {"Plain", false, false, CButtonScheme::kText},
        {"PlainDisabled", false, true, CButtonScheme::kText},
        {"Coloured", true, false, CButtonScheme::kText},
        {"ColouredDisabled", true, true, CButtonScheme::kGrayText},
    };
    m_button->SetText("OK");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGXStyle style;
        if (c.colouredFace)
            style.SetUserAttribute(CGXButton::kFaceColorAttribute, "65280");
        if (c.disabled)
            style.SetEnabled(FALSE);
        CRecordingDC dc(40, 20);
        m_button->Draw(&dc, FALSE, style);
        const CRect inside(2, 2, 38, 18);
        EXPECT_FALSE(grid_test::PixelsOf(dc, inside, c.text).empty());
        const COLORREF other =
            c.text == CButtonScheme::kText ? CButtonScheme::kGrayText : CButtonScheme::kText;
        EXPECT_TRUE(grid_test::PixelsOf(dc, inside, other).empty());
    }
}

// Pressed (active, captured, pressed) the edge is sunken: dark lines at the top and left.
TEST_F(GXButtonDraw, PressedLookNeedsActiveCapturedAndPressed)
{
    struct Case
    {
        const char* name;
        BOOL active;
        bool captured;
        bool pressed;
        COLORREF topLine;
    };
    const Case cases[] = {
        {"Pressed", TRUE, true, true, CButtonScheme::kShadow},
        {"Inactive", FALSE, true, true, CButtonScheme::kLight},
        {"NotCaptured", TRUE, false, true, CButtonScheme::kLight},
        {"NotPressed", TRUE, true, false, CButtonScheme::kLight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_control.SetCapturedChild(c.captured ? m_button : nullptr);
        m_button->OnGridCancelMode();
        if (c.pressed)
            m_button->OnKeyDown(VK_SPACE, 1, 0);
        CRecordingDC dc(40, 20);
        m_button->Draw(&dc, c.active, CGXStyle());
        EXPECT_EQ(dc.GetPixel(20, 0), c.topLine);
    }
}
