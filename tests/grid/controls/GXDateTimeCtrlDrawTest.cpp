#include "grid/controls/GXDateTimeCtrl.h"

#include "grid/controls/GXCellControls.h"
#include "grid/engine/GXFont.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXProperties.h"
#include "grid/engine/GXStyle.h"
#include "grid/engine/GXSysColors.h"
#include "grid/widgets/GXBDTButtonGadget.h"
#include "grid/widgets/GXBDTSpinGadget.h"
#include "grid/widgets/GXCaptiveDateTimeCtrl.h"
#include "grid/widgets/VisualStyles.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/window/WinUserConstants.h"
#include "resources/Bitmaps.h"
#include "tests/grid/engine/GridLibraryScope.h"
#include "tests/support/FakeThemeModule.h"
#include "tests/support/GridTestHost.h"
#include "tests/support/RecordingDC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using Attributes = std::vector<std::pair<WORD, const char*>>;

// A grid that notes each WM_KILLFOCUS it is sent, with the window that took the focus, the
// keys its key routing is offered and the modifications it hears of.
class CFocusNotingHost : public CGridTestHost
{
public:
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        if (message == WM_KILLFOCUS)
            m_focusLostTo.push_back(reinterpret_cast<HWND>(wParam));
        return CGridTestHost::OnWndMsg(message, wParam, lParam, pResult);
    }
    BOOL ProcessKeyMessage(CWnd* pWnd, UINT message, UINT nChar, UINT nRepCnt,
                           UINT flags) override
    {
        m_keys.emplace_back(message, nChar);
        if (m_bTakeKeys)
            return TRUE;
        return CGridTestHost::ProcessKeyMessage(pWnd, message, nChar, nRepCnt, flags);
    }
    BOOL OnModifyCell(ROWCOL nRow, ROWCOL nCol) override
    {
        ++m_nModified;
        return CGridTestHost::OnModifyCell(nRow, nCol);
    }
    std::vector<HWND> m_focusLostTo;
    std::vector<std::pair<UINT, UINT>> m_keys;
    BOOL m_bTakeKeys = FALSE;
    int m_nModified = 0;
};

// The real controls on a shown 400 x 300 grid of 5 x 5 cells that has the focus. Cell (3, 3)
// is a plain cell to move the current cell to.
class GXDateTimeCtrlDrawTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(RegisterResourceBitmaps()); }

    void SetUp() override
    {
        ASSERT_TRUE(m_grid.Initialize());
        m_grid.MoveWindow(0, 0, 400, 300, FALSE);
        ASSERT_TRUE(m_grid.SetRowCount(5));
        ASSERT_TRUE(m_grid.SetColCount(5));
        m_grid.ShowWindow(SW_SHOW);
        m_grid.SetFocus();
    }

    // Cell (nRow, nCol) as a date-time cell holding value under the attributes, on blue.
    void SetCell(ROWCOL nRow, ROWCOL nCol, const char* value, const Attributes& attributes,
                 WORD nId = 52543)
    {
        CGXStyle style;
        style.SetControl(nId).SetValue(value).SetInterior(kBack).SetTextColor(kText);
        for (const auto& [id, text] : attributes)
            style.SetUserAttribute(id, text);
        ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(nRow, nCol), &style, CGXStyle::mergeCopy));
    }

    CGXDateTimeCtrl* Control(WORD nId = 52543)
    {
        return dynamic_cast<CGXDateTimeCtrl*>(m_grid.GetRegisteredControl(nId));
    }

    // Draws the cell as a paint of the grid does; returns the cell's rectangle.
    CRect DrawCell(CDC& dc, ROWCOL nRow, ROWCOL nCol)
    {
        const CRect rect = m_grid.CalcCellRectNoSpan(nRow, nCol);
        m_grid.GetCellControl(nRow, nCol)->Draw(&dc, rect, nRow, nCol,
                                                m_grid.GetComposedStyle(nRow, nCol), nullptr);
        return rect;
    }

    // The texts of the log's text output, in the order drawn.
    static std::vector<std::string> Texts(const std::vector<std::string>& log)
    {
        std::vector<std::string> texts;
        for (const std::string& line : log) {
            const auto quote = line.find('"');
            if (line.rfind("TextOut", 0) == 0 && quote != std::string::npos)
                texts.push_back(line.substr(quote + 1, line.size() - quote - 2));
        }
        return texts;
    }

    static constexpr COLORREF kBack = RGB(0, 0, 255);
    static constexpr COLORREF kText = RGB(255, 0, 0);

private:
    struct CRegistration
    {
        CRegistration() { GXRegisterCellControls(); }
    };
    CRegistration m_registration;
    grid_test::CGridLibraryScope m_library;

protected:
    CFocusNotingHost m_grid;
};

// Whether any pixel of the rectangle has the colour.
bool HasColor(CDC& dc, const CRect& rect, COLORREF color)
{
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            if (dc.GetPixel(x, y) == color)
                return true;
    return false;
}

template <class Gadget>
Gadget* FindGadget(const CGXBDateTimeCtrl& widget)
{
    for (int i = 0; i < widget.GetGadgetCount(); ++i)
        if (auto* gadget = dynamic_cast<Gadget*>(widget.GetGadget(i)))
            return gadget;
    return nullptr;
}

struct FieldsCase
{
    const char* name;
    const char* value;
    Attributes attributes;
    const char* shown;    // the texts drawn, read from the first field to the last
};

// A cell other than the current one shows its fields as the editor would, drawn from the last
// gadget to the first, without a window; an empty value shows none.
TEST_F(GXDateTimeCtrlDrawTest, InactiveCellShowsItsFields)
{
    const FieldsCase cases[] = {
        {"ShortDate", "40000.5", {{51038, "1"}}, "7/6/2009"},
        {"Time", "40000.5", {{51038, "0"}}, "12:00:00 PM"},
        {"LocaleText", "7/6/2009 12:00 PM", {{51038, "4"}}, "7/6/2009 12:00:00 PM"},
        {"NumberOnlyReadsTheNumber", "7/6/2009", {{51038, "1"}, {52571, "1"}}, "1/6/1900"},
        {"LocaleTextAfterANumberOnlyCell", "7/6/2009", {{51038, "1"}}, "7/6/2009"},
        {"GarbageTimeIsMidnight", "abc", {{51038, "0"}}, "12:00:00 AM"},
        {"EmptyDate", "", {{51038, "1"}}, ""},
        {"EmptyTime", "", {{51038, "0"}}, ""},
    };
    ASSERT_TRUE(m_grid.SetColWidth(2, 2, 200));
    ASSERT_TRUE(m_grid.SetCurrentCell(3, 3));
    for (const FieldsCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetCell(1, 2, c.value, c.attributes);
        CRecordingDC dc;
        const CRect rect = DrawCell(dc, 1, 2);
        std::vector<std::string> texts = Texts(dc.Log());
        std::string shown;
        for (auto it = texts.rbegin(); it != texts.rend(); ++it)
            shown += *it;
        EXPECT_EQ(shown, c.shown);
        // The background is the cell's even where nothing is drawn.
        EXPECT_EQ(dc.GetPixel(rect.right - 2, rect.bottom - 2), kBack);
    }
}

struct ButtonsCase
{
    const char* name;
    WORD id;
    bool current;
    bool readOnly;
    bool button;
    bool spin;
};

// The drop button and the spin belong to the current cell; a cell that cannot change gets no
// spin. Each shows as the button face where it is laid out.
TEST_F(GXDateTimeCtrlDrawTest, ButtonsShowInTheCurrentCellOnly)
{
    const ButtonsCase cases[] = {
        {"DropButtonAndSpin", 52543, true, false, true, true},
        {"SpinOnly", 52544, true, false, false, true},
        {"OtherCell", 52543, false, false, false, false},
        {"OtherCellSpinOnly", 52544, false, false, false, false},
        {"ReadOnlyCurrentCell", 52543, true, true, true, false},
    };
    const COLORREF face = GXGetSysColors()->m_clrBtnFace;
    ROWCOL col = 1;
    for (const ButtonsCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_grid.SetCurrentCell(3, 3));
        // A fresh cell each time: a read-only one keeps its style.
        SetCell(1, col, "40000", {{51038, "1"}}, c.id);
        if (c.readOnly) {
            CGXStyle readOnly;
            readOnly.SetReadOnly(TRUE);
            ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(1, col), &readOnly,
                                             CGXStyle::mergeOverride));
        }
        if (c.current) {
            ASSERT_TRUE(m_grid.SetCurrentCell(1, col));
        }
        CRecordingDC dc;
        DrawCell(dc, 1, col);
        CGXCaptiveDateTimeCtrl* drawer = Control(c.id)->GetDrawer();
        ASSERT_NE(drawer, nullptr);
        const auto* button = FindGadget<CGXBDTButtonGadget>(*drawer);
        const auto* spin = FindGadget<CGXBDTSpinGadget>(*drawer);
        ASSERT_NE(spin, nullptr);
        EXPECT_EQ(button != nullptr, c.id == 52543);
        if (button != nullptr) {
            const CRect& r = button->GetRect();
            EXPECT_EQ(dc.GetPixel(r.left + 3, r.top + 3), c.button ? face : kBack);
        }
        const CRect& r = spin->GetRect();
        EXPECT_EQ(dc.GetPixel(r.left + 3, r.top + 3), c.spin ? face : kBack);
        ++col;
    }
}

// With visual styles the buttons draw the theme's parts, last gadget first: the spin's two
// halves, then the drop button.
TEST_F(GXDateTimeCtrlDrawTest, ThemedButtonsDrawTheThemesParts)
{
    CFakeThemeModule fake;
    ASSERT_TRUE(fake.Installed());
    VsEnableVisualStyles(1);
    SetCell(1, 1, "40000", {{51038, "1"}});
    SetCell(1, 2, "40000", {{51038, "1"}});
    ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
    CClientDC dc(&m_grid);
    DrawCell(dc, 1, 2);
    EXPECT_TRUE(fake.m_drawn.empty());
    DrawCell(dc, 1, 1);
    const std::vector<CFakeThemeModule::CDrawn> expected = {
        {"SPIN", 1, 1}, {"SPIN", 2, 1}, {"BUTTON", 1, 1}};
    EXPECT_EQ(fake.m_drawn, expected);
}

// The fields take the style's text colour; printing in black and white draws black on white.
TEST_F(GXDateTimeCtrlDrawTest, FieldsTakeTheStylesColours)
{
    SetCell(1, 2, "40000", {{51038, "2"}});
    ASSERT_TRUE(m_grid.SetCurrentCell(3, 3));
    {
        CRecordingDC dc;
        const CRect rect = DrawCell(dc, 1, 2);
        EXPECT_TRUE(HasColor(dc, rect, kText));
    }
    CGXProperties* properties = m_grid.GetParamProperties();
    ASSERT_NE(properties, nullptr);
    properties->SetPrinting(TRUE);
    properties->SetBlackWhite(TRUE);
    CRecordingDC dc;
    const CRect rect = DrawCell(dc, 1, 2);
    properties->SetPrinting(FALSE);
    properties->SetBlackWhite(FALSE);
    EXPECT_FALSE(HasColor(dc, rect, kText));
    EXPECT_FALSE(HasColor(dc, rect, kBack));
    EXPECT_TRUE(HasColor(dc, rect, RGB(0, 0, 0)));
}

// A long date in a narrow column, and the buttons of a current cell narrower than they are,
// leave the neighbouring cells alone.
TEST_F(GXDateTimeCtrlDrawTest, DrawingStaysInsideTheCell)
{
    ASSERT_TRUE(m_grid.SetColWidth(2, 2, 20));
    for (const bool current : {false, true}) {
        SCOPED_TRACE(current ? "current" : "other");
        ASSERT_TRUE(m_grid.SetCurrentCell(3, 3));
        SetCell(1, 2, "40000", {{51038, "2"}});
        if (current) {
            ASSERT_TRUE(m_grid.SetCurrentCell(1, 2));
        }
        CRecordingDC dc;
        const CRect rect = DrawCell(dc, 1, 2);
        const CRect left(rect.left - 40, rect.top, rect.left, rect.bottom);
        const CRect right(rect.right, rect.top, rect.right + 200, rect.bottom);
        for (const COLORREF color : {kText, kBack, GXGetSysColors()->m_clrBtnFace}) {
            EXPECT_FALSE(HasColor(dc, left, color));
            EXPECT_FALSE(HasColor(dc, right, color));
        }
    }
}

// The fields use the cell from border to border, and the size adds the borders to 5 pixels
// more than the fields need.
TEST_F(GXDateTimeCtrlDrawTest, CellRectangleHasNoTextMargins)
{
    SetCell(1, 1, "40000", {});
    CGXStyle plain;
    plain.SetControl(kGXControlStatic);
    ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(1, 2), &plain, CGXStyle::mergeOverride));
    const CRect dateTime = Control()->GetCellRect(1, 1);
    const CRect text = m_grid.GetRegisteredControl(52513)->GetCellRect(1, 2);
    const CRect cell1 = m_grid.CalcCellRectNoSpan(1, 1);
    const CRect cell2 = m_grid.CalcCellRectNoSpan(1, 2);
    const int m = CGXStatic::TextMargin();
    EXPECT_EQ(dateTime.left - cell1.left, text.left - cell2.left - m);
    EXPECT_EQ(cell1.right - dateTime.right, cell2.right - text.right - m / 2);

    const CGXStyle& style = m_grid.GetComposedStyle(1, 1);
    EXPECT_EQ(Control()->AddBorders(CSize(10, 10), style),
              m_grid.AddBorders(CSize(15, 10), style));
}

struct SizeCase
{
    const char* name;
    WORD id;
    const char* value;
    const char* kind;
    std::vector<const char*> fields;    // measured as the fields measure: their widest texts
    int buttons;                        // pixels
};

// Horizontally the gadgets side by side, buttons included; vertically the tallest gadget, at
// least a line of the style's font. No size for a value that is no date-time.
TEST_F(GXDateTimeCtrlDrawTest, SizeFitsTheFieldsInTheStylesFont)
{
    const SizeCase cases[] = {
        {"ShortDate", 52543, "40000", "1", {"00", "/", "00", "/", "0000"}, 32},
        {"SpinOnly", 52544, "40000", "1", {"00", "/", "00", "/", "0000"}, 16},
        {"Time", 52543, "40000.5", "0", {"00", ":", "00", ":", "00", " ", "AM"}, 32},
        {"Empty", 52543, "", "1", {}, 0},
        {"Garbage", 52543, "abc", "1", {}, 0},
    };
    CRecordingDC dc;
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        CGXStyle style;
        style.SetControl(c.id).SetValue(c.value).SetUserAttribute(51038, c.kind);
        style.SetFont(CGXFont().SetSize(20));
        CGXControl* control = Control(c.id);
        const CSize across = control->CalcSize(&dc, 1, 1, style, nullptr, FALSE);
        const CSize down = control->CalcSize(&dc, 1, 1, style, nullptr, TRUE);
        if (c.fields.empty()) {
            EXPECT_EQ(across, CSize(0, 0));
            EXPECT_EQ(down, CSize(0, 0));
            continue;
        }
        CFont* old = control->LoadFont(&dc, style);
        int width = c.buttons;
        for (const char* field : c.fields) {
            CRect rc(0, 0, 0, 0);
            dc.DrawText(field, -1, &rc, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
            width += rc.Width();
        }
        TEXTMETRIC tm{};
        dc.GetTextMetrics(&tm);
        dc.SelectObject(old);
        EXPECT_EQ(across, m_grid.AddBorders(CSize(width + 5, 0), style));
        EXPECT_EQ(down, m_grid.AddBorders(CSize(5, tm.tmHeight + tm.tmExternalLeading + 1),
                                          style));
    }
}

// The current cell being edited: its window takes the cell's font and text colour, so the
// fields keep the size and look they were drawn with, also when the window later paints on
// its own (a field typed into, the focus moving between fields).
TEST_F(GXDateTimeCtrlDrawTest, EditorTakesTheCellsFontAndColour)
{
    CGXDateTimeCtrl* control = Control();
    int heights[2] = {};
    int inkHeights[2] = {};
    const double sizes[2] = {8, 20};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(sizes[i]);
        ASSERT_TRUE(m_grid.SetCurrentCell(3, 3));
        SetCell(1, 1, "40000", {{51038, "1"}});
        CGXStyle font;
        font.SetFont(CGXFont().SetSize(sizes[i]));
        ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(1, 1), &font, CGXStyle::mergeOverride));
        ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
        control->SetActive(TRUE);
        CClientDC dc(&m_grid);
        DrawCell(dc, 1, 1);
        ASSERT_TRUE(control->IsWindowVisible());
        heights[i] = control->GetGadget(control->GetLeadingGadgets())->GetRect().Height();
        CRecordingDC fields(200, 40);
        control->DrawGadgets(&fields);
        EXPECT_TRUE(HasColor(fields, CRect(0, 0, 200, 40), kText));
        for (int y = 0; y < 40; ++y)
            inkHeights[i] += HasColor(fields, CRect(0, y, 200, y + 1), kText) ? 1 : 0;
    }
    EXPECT_GT(heights[1], heights[0]);
    EXPECT_GT(inkHeights[1], inkHeights[0]);
}

struct ClickCase
{
    const char* name;
    int field;    // counted from the first field
};

// A double click on a cell that is not being edited starts editing in the field drawn under
// the pointer.
TEST_F(GXDateTimeCtrlDrawTest, DoubleClickEditsTheFieldUnderThePointer)
{
    // Short date: month, "/", day, "/", year.
    const ClickCase cases[] = {{"Month", 0}, {"Day", 2}, {"Year", 4}};
    SetCell(1, 1, "40000", {{51038, "1"}});
    CGXDateTimeCtrl* control = Control();
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_grid.SetCurrentCell(3, 3));
        ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
        ASSERT_FALSE(control->IsActive());
        CClientDC dc(&m_grid);
        DrawCell(dc, 1, 1);
        const int index = control->GetDrawer()->GetLeadingGadgets() + c.field;
        const CPoint point = control->GetDrawer()->GetGadget(index)->GetRect().CenterPoint();
        EXPECT_TRUE(control->LButtonDblClk(0, point));
        EXPECT_TRUE(control->IsActive());
        EXPECT_EQ(control->GetCurrentGadget(), index);
        EXPECT_TRUE(control->GetGadget(index)->IsFocused());
    }
}

struct ActivationCase
{
    const char* name;
    WORD activate;
    bool active;
};

// A click hands the pointer to the editor when the grid's activation options allow a click
// to start editing: on the drop button the calendar drops down.
TEST_F(GXDateTimeCtrlDrawTest, ClickOnTheDropButtonOpensTheCalendar)
{
    const ActivationCase cases[] = {
        {"ClickOnText", 1, true},
        {"AnyClick", 2, true},
        {"DoubleClickOnly", 8, false},
        {"Never", 0, false},
    };
    SetCell(1, 1, "40000", {{51038, "1"}});
    CGXDateTimeCtrl* control = Control();
    for (const ActivationCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_grid.SetCurrentCell(3, 3));
        m_grid.GetParam()->m_wActivateCell = c.activate;
        ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
        CClientDC dc(&m_grid);
        DrawCell(dc, 1, 1);
        const auto* button = FindGadget<CGXBDTButtonGadget>(*control->GetDrawer());
        ASSERT_NE(button, nullptr);
        const CPoint point = button->GetRect().CenterPoint();
        EXPECT_TRUE(control->LButtonUp(0, point, 0));
        EXPECT_EQ(control->IsActive() != FALSE, c.active);
        EXPECT_EQ(control->GetDropDown() != nullptr, c.active);
        // The calendar closes without a choice.
        if (control->GetDropDown() != nullptr)
            control->SendMessage(CGXBDateTimeCtrl::kCalendarCancelled, 0, 0);
    }
}

struct CharCase
{
    const char* name;
    UINT nChar;
    bool readOnly;
    bool handled;
};

// A printable character typed on the current cell starts editing at the first field that can
// take it (the month here is read-only, so the day); control characters and read-only cells
// start nothing.
TEST_F(GXDateTimeCtrlDrawTest, TypedCharacterStartsEditingAtTheFirstField)
{
    const CharCase cases[] = {
        {"Digit", '5', false, true},
        {"Letter", 'j', false, true},
        {"Backspace", VK_BACK, false, false},
        {"Enter", VK_RETURN, false, false},
        {"ReadOnly", '5', true, false},
    };
    CGXDateTimeCtrl* control = Control();
    ROWCOL col = 1;
    for (const CharCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_grid.SetCurrentCell(3, 3));
        SetCell(1, col, "40000", {{51038, "1"}, {51034, "2"}});
        if (c.readOnly) {
            CGXStyle readOnly;
            readOnly.SetReadOnly(TRUE);
            ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(1, col), &readOnly,
                                             CGXStyle::mergeOverride));
        }
        ASSERT_TRUE(m_grid.SetCurrentCell(1, col));
        EXPECT_EQ(control->OnChar(c.nChar, 1, 0) != FALSE, c.handled);
        EXPECT_EQ(control->IsActive() != FALSE, c.handled);
        if (c.handled) {
            const int day = control->GetLeadingGadgets() + 2;
            EXPECT_EQ(control->GetCurrentGadget(), day);
            EXPECT_TRUE(control->GetGadget(day)->IsFocused());
        }
        ++col;
    }
}

struct EnterCase
{
    const char* name;
    const char* readOnlyFields;
    int field;    // the field that gets the focus, counted from the first
};

// With activation option 4 the cell is edited as soon as it becomes current, at the first
// field of its own format that can take the focus.
TEST_F(GXDateTimeCtrlDrawTest, ActivationOnEnteringTheCell)
{
    const EnterCase cases[] = {
        {"FirstField", "0", 0},
        {"MonthReadOnly", "2", 2},
        {"MonthAndDayReadOnly", "6", 4},
    };
    CGXDateTimeCtrl* control = Control();
    for (const EnterCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_grid.SetCurrentCell(3, 3));
        m_grid.GetParam()->m_wActivateCell = kGXActivateInit;
        // A time cell before, so that the date's fields are made anew.
        SetCell(1, 2, "40000.5", {{51038, "0"}});
        ASSERT_TRUE(m_grid.SetCurrentCell(1, 2));
        SetCell(1, 1, "40000", {{51038, "1"}, {51034, c.readOnlyFields}});
        ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
        EXPECT_TRUE(control->IsActive());
        const int index = control->GetLeadingGadgets() + c.field;
        EXPECT_EQ(control->GetCurrentGadget(), index);
        EXPECT_TRUE(control->GetGadget(index)->IsFocused());
    }
}

// The editing window's background is the cell's interior.
TEST_F(GXDateTimeCtrlDrawTest, EditorErasesToTheCellsInterior)
{
    SetCell(1, 1, "40000", {{51038, "1"}});
    ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
    CGXDateTimeCtrl* control = Control();
    control->MoveWindow(0, 0, 60, 20, FALSE);
    CRecordingDC dc(100, 30);
    EXPECT_NE(control->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0),
              0);
    EXPECT_EQ(dc.GetPixel(5, 5), kBack);
    EXPECT_EQ(dc.GetPixel(59, 19), kBack);
    EXPECT_EQ(dc.GetPixel(70, 5), RGB(255, 255, 255));
}

// Taking the focus shows the fields from the first again, however far the editor had
// scrolled to reach a field.
TEST_F(GXDateTimeCtrlDrawTest, FocusShowsTheFieldsFromTheFirst)
{
    SetCell(1, 1, "40000", {{51038, "2"}});
    ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
    CGXDateTimeCtrl* control = Control();
    control->SetActive(TRUE);
    control->MoveWindow(0, 0, 40, 20, FALSE);
    control->SetFocus();
    const int first = control->GetLeadingGadgets();
    ASSERT_EQ(control->GadgetFromPoint(2, 5), first);
    for (int i = 0; i < 4; ++i)
        control->SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
    ASSERT_NE(control->GadgetFromPoint(2, 5), first) << "the editor scrolled";
    m_grid.SetFocus();
    control->SetFocus();
    EXPECT_EQ(control->GadgetFromPoint(2, 5), first);
}

// The grid hears that the focus left the editor for another window, but not when it came
// back to the grid or while the grid moves the focus itself.
TEST_F(GXDateTimeCtrlDrawTest, FocusLeavingTheEditorIsTheGrids)
{
    SetCell(1, 1, "40000", {{51038, "1"}});
    ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
    CGXDateTimeCtrl* control = Control();
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, nullptr, "other", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    auto toOther = [&] {
        return std::count(m_grid.m_focusLostTo.begin(), m_grid.m_focusLostTo.end(),
                          other.GetSafeHwnd());
    };

    control->SetFocus();
    other.SetFocus();
    EXPECT_EQ(toOther(), 1);

    control->SetFocus();
    m_grid.SetFocus();
    EXPECT_EQ(toOther(), 1);

    control->SetFocus();
    m_grid.m_bLockKillFocus = TRUE;
    other.SetFocus();
    m_grid.m_bLockKillFocus = FALSE;
    EXPECT_EQ(toOther(), 1);
    other.DestroyWindow();
}

struct SysKeyCase
{
    const char* name;
    WORD id;
    UINT message;
    UINT nChar;
    bool toGrid;      // the grid's key routing is offered the key
    bool calendar;    // the calendar drops down
};

// Keys with Alt in the editing window: Alt+Down drops the calendar down where the cell has a
// drop button and stays with the editor; every other one is offered to the grid first, whose
// keys (or its frame's menu keys) they may be.
TEST_F(GXDateTimeCtrlDrawTest, AltKeysInTheEditor)
{
    const SysKeyCase cases[] = {
        {"AltDownDropsTheCalendar", 52543, WM_SYSKEYDOWN, VK_DOWN, false, true},
        {"AltDownWithoutDropButton", 52544, WM_SYSKEYDOWN, VK_DOWN, false, false},
        {"OtherAltKey", 52543, WM_SYSKEYDOWN, 'F', true, false},
        {"AltArrowUp", 52543, WM_SYSKEYDOWN, VK_UP, true, false},
        {"AltReleased", 52543, WM_SYSKEYUP, 'F', true, false},
        {"AltCharacter", 52544, WM_SYSCHAR, 'f', true, false},
    };
    m_grid.m_bTakeKeys = TRUE;
    for (const SysKeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_grid.SetCurrentCell(3, 3));
        SetCell(1, 1, "40000", {{51038, "1"}}, c.id);
        ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
        CGXDateTimeCtrl* control = Control(c.id);
        control->SetActive(TRUE);
        CClientDC dc(&m_grid);
        DrawCell(dc, 1, 1);
        ASSERT_TRUE(control->IsWindowVisible());
        m_grid.m_keys.clear();
        control->SendMessage(c.message, c.nChar, 0x20000001);
        const bool offered = std::find(m_grid.m_keys.begin(), m_grid.m_keys.end(),
                                       std::make_pair(c.message, c.nChar))
                             != m_grid.m_keys.end();
        EXPECT_EQ(offered, c.toGrid);
        EXPECT_EQ(control->GetDropDown() != nullptr, c.calendar);
        if (control->GetDropDown() != nullptr)
            control->SendMessage(CGXBDateTimeCtrl::kCalendarCancelled, 0, 0);
    }
}

// The editing window clicked where the cell is being edited: the drop button released opens
// the calendar without the grid taking its focus for the user leaving the cell, and a spin
// button released lets the grid hear of the change.
TEST_F(GXDateTimeCtrlDrawTest, ButtonReleasedInTheEditor)
{
    SetCell(1, 1, "40000", {{51038, "1"}});
    ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
    CGXDateTimeCtrl* control = Control();
    control->SetActive(TRUE);
    CClientDC dc(&m_grid);
    DrawCell(dc, 1, 1);
    ASSERT_TRUE(control->IsWindowVisible());
    auto click = [&](const CRect& rect) {
        const LPARAM at = MAKELPARAM(rect.CenterPoint().x, rect.top + 2);
        control->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
        control->SendMessage(WM_LBUTTONUP, 0, at);
    };

    const auto* button = FindGadget<CGXBDTButtonGadget>(*control);
    ASSERT_NE(button, nullptr);
    m_grid.m_focusLostTo.clear();
    click(button->GetRect());
    ASSERT_NE(control->GetDropDown(), nullptr);
    EXPECT_TRUE(m_grid.m_focusLostTo.empty());
    control->SendMessage(CGXBDateTimeCtrl::kCalendarCancelled, 0, 0);

    const auto* spin = FindGadget<CGXBDTSpinGadget>(*control);
    ASSERT_NE(spin, nullptr);
    const LPARAM at = MAKELPARAM(spin->GetRect().CenterPoint().x, spin->GetRect().top + 2);
    control->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    ASSERT_TRUE(control->GetModify());
    const int before = m_grid.m_nModified;
    control->SendMessage(WM_LBUTTONUP, 0, at);
    EXPECT_EQ(m_grid.m_nModified, before + 1);
}

} // namespace
