// The buttons of the cell being edited: the editor that holds the focus is a child of the
// grid, so the cell's buttons go on showing while the user types.

#include "grid/controls/GXCellControls.h"
#include "grid/engine/GXControl.h"
#include "grid/engine/GXGridWnd.h"
#include "grid/engine/GXStyle.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"
#include "platform/win32/SysColors.h"
#include "tests/grid/engine/GridLibraryScope.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/ScriptedUiServices.h"
#include "tests/support/UserInput.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using case_print::PrintTo;

struct ButtonCellCase
{
    const char* name;
    WORD control;
    const char* choices;    // nullptr: none
};

const ButtonCellCase kButtonCells[] = {
    {"Spin", 52519, nullptr},
    {"HotSpot", 52518, nullptr},
    {"DropDownCombo", 52517, "1\n2\n3"},
    {"MultiColumnCombo", 52541, "1\tOne\n2\tTwo\n3\tThree"},
};

// A shown grid window of 5 x 5 cells, 100 pixels wide, that has the focus; cell (2, 2) has
// the control of the case.
class GXEditedCellButtons : public testing::TestWithParam<ButtonCellCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_grid.CreateEx(0, nullptr, "grid", WS_POPUP, 0, 0, 400, 200, nullptr,
                                    nullptr));
        m_grid.Initialize();
        ASSERT_TRUE(m_grid.SetRowCount(5));
        ASSERT_TRUE(m_grid.SetColCount(5));
        ASSERT_TRUE(m_grid.SetColWidth(1, 5, 100));
        m_grid.ShowWindow(SW_SHOW);
        m_grid.SetFocus();
    }
    void TearDown() override
    {
        m_grid.DestroyWindow();
        AfxPumpPendingMessages();
    }

    // The pixels of one colour inside a child's rectangle, as the grid window shows them.
    int PixelsOf(COLORREF colour, const CRect& rect)
    {
        const HDC dc = ::GetWindowDC(m_grid.GetSafeHwnd());
        int n = 0;
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x)
                n += ::GetPixel(dc, x, y) == colour ? 1 : 0;
        ::ReleaseDC(m_grid.GetSafeHwnd(), dc);
        return n;
    }

    void ExpectButtonsShown(const char* when)
    {
        SCOPED_TRACE(when);
        m_grid.Invalidate();
        m_grid.UpdateWindow();
        AfxPumpPendingMessages();
        CGXControl* control = m_grid.GetCurrentCellControl();
        ASSERT_NE(control, nullptr);
        ASSERT_GT(control->GetCount(), 0);
        for (int i = 0; i < control->GetCount(); ++i) {
            const CRect button = control->GetChild(i)->GetRect();
            ASSERT_FALSE(button.IsRectEmpty());
            // A button not drawn leaves the white cell: neither face nor the black glyph.
            EXPECT_GT(PixelsOf(::GetSysColor(COLOR_BTNFACE), button), 0) << "child " << i;
            EXPECT_GT(PixelsOf(RGB(0, 0, 0), button), 0) << "child " << i;
        }
    }

private:
    struct CRegistration
    {
        CRegistration() { GXRegisterCellControls(); }
    };
    CRegistration m_registration;
    grid_test::CGridLibraryScope m_library;

protected:
    CScriptedUiServices m_ui;
    CGXGridWnd m_grid;
};

} // namespace

// The buttons show on the current cell, and still once a typed digit has started editing and
// the focus has gone into the editor.
TEST_P(GXEditedCellButtons, ShowWhileTheCellIsEdited)
{
    const ButtonCellCase& c = GetParam();
    CGXStyle style;
    style.SetControl(c.control).SetValue("1");
    if (c.choices != nullptr)
        style.SetChoicesList(c.choices);
    ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(2, 2), &style, CGXStyle::mergeOverride));
    ASSERT_TRUE(m_grid.SetCurrentCell(2, 2));
    ExpectButtonsShown("current");

    user_input::Type(m_grid.GetSafeHwnd(), "2");
    AfxPumpPendingMessages();
    ASSERT_TRUE(m_grid.GetCurrentCellControl()->IsActive());
    const HWND focus = ::GetFocus();
    ASSERT_TRUE(focus != m_grid.GetSafeHwnd() && ::IsChild(m_grid.GetSafeHwnd(), focus))
        << "the editor does not hold the focus";
    ExpectButtonsShown("edited");
}

INSTANTIATE_TEST_SUITE_P(Cells, GXEditedCellButtons, testing::ValuesIn(kButtonCells),
                         [](const auto& info) { return std::string(info.param.name); });
