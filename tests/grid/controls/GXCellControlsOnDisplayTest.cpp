// The real cell controls in a grid view on a real X display: headers, static text, a spin, a
// hot-spot and a masked edit the user types into, read back from what the window shows.

#include "grid/controls/GXCellControls.h"
#include "grid/controls/GXDateTimeCtrl.h"
#include "grid/controls/GXMaskControl.h"
#include "grid/controls/GXRadioButton.h"
#include "grid/engine/GXAbstractGridMarkEditHeaderImp.h"
#include "grid/engine/GXControl.h"
#include "grid/engine/GXGridView.h"
#include "grid/engine/GXOleVarUserAttribute.h"
#include "grid/engine/GXStyle.h"
#include "grid/widgets/GXCaptiveDateTimeCtrl.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/Font.h"
#include "platform/ui/framework/FrameWnd.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/ui/window/FrameworkIds.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"
#include "platform/win32/SysColors.h"
#include "resources/Bitmaps.h"
#include "tests/grid/engine/GridLibraryScope.h"
#include "tests/support/ScriptedUiServices.h"
#include "tests/support/UserInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using grid_test::CGridLibraryScope;

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// A header-marking feature that marks one header cell.
class CMarkOneHeader : public CGXAbstractGridMarkEditHeaderImp
{
public:
    void MarkEditHeader(CGXGridCore*, ROWCOL, ROWCOL, int, UINT) override {}
    BOOL IsHeaderMarked(CGXGridCore*, CGXControl*, ROWCOL nRow, ROWCOL nCol) override
    {
        return nRow == m_row && nCol == m_col;
    }
    ROWCOL m_row = 0;
    ROWCOL m_col = 2;
};

// The pixels of a window as the screen shows them, read once.
class CShownPixels
{
public:
    explicit CShownPixels(HWND hwnd) : m_hwnd(hwnd), m_dc(::GetWindowDC(hwnd)) {}
    ~CShownPixels() { ::ReleaseDC(m_hwnd, m_dc); }
    CShownPixels(const CShownPixels&) = delete;
    CShownPixels& operator=(const CShownPixels&) = delete;
    COLORREF At(int x, int y) const { return ::GetPixel(m_dc, x, y); }
    COLORREF At(CPoint p) const { return At(p.x, p.y); }
    // The rows of `rect` that hold black, each with its count of black pixels.
    std::vector<int> BlackPerRow(const CRect& rect) const
    {
        std::vector<int> counts;
        for (int y = rect.top; y < rect.bottom; ++y) {
            int n = 0;
            for (int x = rect.left; x < rect.right; ++x)
                n += At(x, y) == kBlack ? 1 : 0;
            if (n > 0)
                counts.push_back(n);
        }
        return counts;
    }
    // The box of the dark pixels (each channel below 96) inside `rect`; empty without any.
    CRect InkBox(const CRect& rect) const
    {
        CRect box(rect.right, rect.bottom, rect.left, rect.top);
        for (int y = rect.top; y < rect.bottom; ++y) {
            for (int x = rect.left; x < rect.right; ++x) {
                const COLORREF c = At(x, y);
                if (GetRValue(c) < 96 && GetGValue(c) < 96 && GetBValue(c) < 96) {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
            }
        }
        return box;
    }

private:
    HWND m_hwnd;
    HDC m_dc;
};

// A shown 4 x 4 grid view in a frame, with the real controls: row 1 static text left- and
// right-aligned, row 2 a spin and a hot-spot cell, row 3 a date mask in a wide column 3. The
// column header 2 is marked by the fake feature; headers are 3-D buttons.
class GXCellControlsOnDisplay : public testing::Test
{
protected:
    void SetUp() override
    {
        m_frame = new CFrameWnd;
        ASSERT_TRUE(m_frame->Create(nullptr, "Cell controls", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                    CRect(0, 0, 460, 240)));
        m_app.m_pMainWnd = m_frame;
        m_view = new CGXGridView;
        ASSERT_TRUE(m_view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE,
                                   CRect(0, 0, 440, 200), m_frame, AFX_IDW_PANE_FIRST, nullptr));
        m_frame->RecalcLayout();
        m_frame->SetActiveView(m_view);
        m_view->OnInitialUpdate();
        m_view->m_pMarkEditHeaderImp = &m_marks;

        ASSERT_TRUE(m_view->SetRowCount(4));
        ASSERT_TRUE(m_view->SetColCount(4));
        ASSERT_TRUE(m_view->SetColWidth(1, 3, 110));
        Cell(1, 1,
             CGXStyle()
                 .SetControl(kGXControlStatic)
                 .SetValue("Left")
                 .SetHorizontalAlignment(DT_LEFT));
        Cell(1, 2,
             CGXStyle()
                 .SetControl(kGXControlStatic)
                 .SetValue("Right")
                 .SetHorizontalAlignment(DT_RIGHT));
        Cell(2, 1, CGXStyle().SetControl(kGXControlSpinEdit).SetValue("7"));
        Cell(2, 2, CGXStyle().SetControl(kGXControlHotSpotEdit).SetValue("abc"));
        Cell(3, 3,
             CGXStyle()
                 .SetControl(kGXControlMaskEdit)
                 .SetUserAttribute(CGXMaskControl::kMaskAttribute, "##/##/####"));
        m_view->SetFocus();
        Show();
    }
    void TearDown() override
    {
        if (m_view != nullptr)
            m_view->m_pMarkEditHeaderImp = nullptr;
        m_app.m_pMainWnd = nullptr;
        if (m_frame != nullptr && m_frame->GetSafeHwnd() != nullptr)
            m_frame->DestroyWindow();
        AfxPumpPendingMessages();
    }

    void Cell(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style)
    {
        ASSERT_TRUE(m_view->SetStyleRange(CGXRange(nRow, nCol), &style, CGXStyle::mergeOverride));
    }
    // The whole view painted and on screen.
    void Show()
    {
        m_view->Redraw();
        m_view->UpdateWindow();
        AfxPumpPendingMessages();
    }
    void MakeCurrent(ROWCOL nRow, ROWCOL nCol)
    {
        ASSERT_TRUE(m_view->SetCurrentCell(nRow, nCol));
        Show();
    }
    CRect CellRect(ROWCOL nRow, ROWCOL nCol)
    {
        return m_view->CalcRectFromRange(nRow, nCol, nRow, nCol);
    }
    // A child (button) of a cell's control, where it was laid out by the last paint.
    CRect ChildRect(ROWCOL nRow, ROWCOL nCol, int nChild)
    {
        CGXControl* control = m_view->GetCellControl(nRow, nCol);
        return control->GetChild(nChild)->GetRect();
    }
    void SavePng(const char* name)
    {
        std::filesystem::create_directories("artefacts");
        EXPECT_TRUE(user_input::SaveWindowPng(m_view->GetSafeHwnd(),
                                              std::string("artefacts/") + name));
    }

    CMarkOneHeader m_marks;
    struct CRegistration
    {
        CRegistration() { GXRegisterCellControls(); }
    };
    CRegistration m_registration;
    CGridLibraryScope m_library;
    CWinApp m_app{"CellControlsOnDisplayTest"};
    CScriptedUiServices m_ui;
    CFrameWnd* m_frame = nullptr;
    CGXGridView* m_view = nullptr;
};

// The buttons of a spin and a hot-spot cell show while their cell is current (each then saved
// for a person to look at); then the user types into the date mask, and the headers and the
// editor are read where the last picture shows them.
TEST_F(GXCellControlsOnDisplay, ControlsShowTheirButtonsHeadersAndTypedText)
{
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);

    {
        SCOPED_TRACE("spin cell (2, 1) current");
        MakeCurrent(2, 1);
        SavePng("cell-controls-spin.png");
        const CRect up = ChildRect(2, 1, 0);
        const CRect down = ChildRect(2, 1, 1);
        const CRect cell = CellRect(2, 1);
        // The arrows stand one above the other at the cell's right edge.
        ASSERT_FALSE(up.IsRectEmpty());
        EXPECT_EQ(up.right, cell.right - 1);
        EXPECT_EQ(up.bottom, down.top);
        const CShownPixels shown(m_view->GetSafeHwnd());
        // Each arrow is a black triangle on the button face, inside the raised edge: the up
        // one widens downwards, the down one narrows.
        const auto inside = [](CRect r) {
            return CRect(r.left + 2, r.top + 1, r.right - 2, r.bottom - 2);
        };
        const std::vector<int> upRows = shown.BlackPerRow(inside(up));
        const std::vector<int> downRows = shown.BlackPerRow(inside(down));
        ASSERT_GE(upRows.size(), 2u);
        ASSERT_GE(downRows.size(), 2u);
        EXPECT_TRUE(std::is_sorted(upRows.begin(), upRows.end(), std::less_equal<int>()));
        EXPECT_TRUE(std::is_sorted(downRows.begin(), downRows.end(), std::greater_equal<int>()));
        EXPECT_LT(upRows.front(), upRows.back());
        EXPECT_GT(downRows.front(), downRows.back());
        // Left of the triangle, inside the raised edge: the face.
        EXPECT_EQ(shown.At(up.left + 2, up.CenterPoint().y), face);
        EXPECT_EQ(shown.At(down.left + 2, down.CenterPoint().y), face);
    }
    {
        SCOPED_TRACE("hot-spot cell (2, 2) current");
        MakeCurrent(2, 2);
        SavePng("cell-controls-hot-spot.png");
        const CRect button = ChildRect(2, 2, 0);
        ASSERT_EQ(button.Width(), 13);
        EXPECT_EQ(button.right, CellRect(2, 2).right - 1);
        const CShownPixels shown(m_view->GetSafeHwnd());
        const int x = button.left;
        const int y = button.top;
        // The glyph: a bar across the top, then an arrow head pointing down, 7, 5, 3, 1 wide.
        EXPECT_EQ(shown.At(x + 3, y + 3), kBlack);
        EXPECT_EQ(shown.At(x + 8, y + 4), kBlack);
        EXPECT_EQ(shown.At(x + 4, y + 7), kBlack);
        EXPECT_EQ(shown.At(x + 10, y + 7), kBlack);
        EXPECT_EQ(shown.At(x + 7, y + 10), kBlack);
        EXPECT_EQ(shown.At(x + 6, y + 10), face);
        // Below the bar's left end and beside the head: the face.
        EXPECT_EQ(shown.At(x + 3, y + 8), face);
        // The spin cell, no longer current, shows no arrows: its right edge is plain cell.
        const CRect up = ChildRect(2, 1, 0);
        EXPECT_TRUE(shown.BlackPerRow(up).empty());
    }

    SCOPED_TRACE("date mask (3, 3) edited");
    MakeCurrent(3, 3);
    user_input::Type(m_view->GetSafeHwnd(), "1 2");
    Show();
    SavePng("cell-controls.png");

    auto* editor = dynamic_cast<CGXMaskControl*>(m_view->GetCellControl(3, 3));
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->IsActive());
    CString text;
    editor->GetWindowText(text);
    EXPECT_EQ(text, "12/__/____");

    const CShownPixels shown(m_view->GetSafeHwnd());
    // Headers own their top and left grid lines (grey); just inside them a raised button
    // shows its white highlight, a marked (pressed) one its face; the button's black lines
    // run along the bottom and right inside the cell.
    const COLORREF gridLine = ::GetSysColor(COLOR_BTNSHADOW);
    struct HeaderProbe
    {
        const char* name;
        ROWCOL row, col;
        COLORREF highlight;
    };
    for (const HeaderProbe& h : {HeaderProbe{"column header 1", 0, 1, kWhite},
                                 HeaderProbe{"column header 2 (marked)", 0, 2, face},
                                 HeaderProbe{"row header 3", 3, 0, kWhite}}) {
        SCOPED_TRACE(h.name);
        const CRect r = CellRect(h.row, h.col);
        const CPoint c = r.CenterPoint();
        EXPECT_EQ(shown.At(c.x, r.top), gridLine);
        EXPECT_EQ(shown.At(r.left, c.y), gridLine);
        EXPECT_EQ(shown.At(c.x, r.top + 1), h.highlight);
        EXPECT_EQ(shown.At(r.left + 1, c.y), h.highlight);
        EXPECT_EQ(shown.At(c.x, r.bottom - 1), kBlack);
        EXPECT_EQ(shown.At(r.right - 1, c.y), kBlack);
        EXPECT_EQ(shown.At(r.right - 2, c.y), face);
    }
    // The marked header's caption sits one pixel right and down of where an unmarked one
    // would put it: column header 2's "B" ink starts a row lower than header 1's "A".
    const CRect a = CellRect(0, 1);
    const CRect b = CellRect(0, 2);
    const CRect inkA = shown.InkBox(CRect(a.left + 2, a.top + 1, a.right - 2, a.bottom - 2));
    const CRect inkB = shown.InkBox(CRect(b.left + 2, b.top + 1, b.right - 2, b.bottom - 2));
    ASSERT_FALSE(inkA.IsRectEmpty());
    ASSERT_FALSE(inkB.IsRectEmpty());
    EXPECT_EQ(inkB.top, inkA.top + 1);
    EXPECT_EQ(inkB.bottom, inkA.bottom + 1);

    // The static texts: "Left" inked in the left half of its cell, "Right" in the right half.
    const CRect left = CellRect(1, 1);
    const CRect leftInk = shown.InkBox(CRect(left.left, left.top, left.right - 1, left.bottom - 1));
    ASSERT_FALSE(leftInk.IsRectEmpty());
    EXPECT_LT(leftInk.right, left.CenterPoint().x);
    EXPECT_LE(leftInk.left, left.left + 4);
    const CRect right = CellRect(1, 2);
    const CRect rightInk =
        shown.InkBox(CRect(right.left, right.top, right.right - 1, right.bottom - 1));
    ASSERT_FALSE(rightInk.IsRectEmpty());
    EXPECT_GT(rightInk.left, right.CenterPoint().x);
    EXPECT_GE(rightInk.right, right.right - 6);

    // The editor lies inside the cell and its window shows the typed text from its left.
    CRect editorRect;
    editor->GetWindowRect(&editorRect);
    m_view->ScreenToClient(&editorRect);
    const CRect mask = CellRect(3, 3);
    EXPECT_TRUE(CRect().IntersectRect(&editorRect, &mask));
    EXPECT_GE(editorRect.left, mask.left);
    EXPECT_LE(editorRect.right, mask.right);
    // The editor is a window of its own: its pixels are read from it, not from the view.
    const CShownPixels editorShown(editor->GetSafeHwnd());
    const CRect ink = editorShown.InkBox(CRect(0, 0, editorRect.Width(), editorRect.Height()));
    ASSERT_FALSE(ink.IsRectEmpty()) << "the editor shows no text";
    EXPECT_LE(ink.left, 6);
    EXPECT_GT(ink.Width(), 12);
    // The whole text shows, prompts included: the ink reaches the last prompt, and the typed
    // digits stand whole above the prompts' underscores instead of being cut at the bottom.
    int digitsWidth = 0;
    int allButLastWidth = 0;
    TEXTMETRIC tm{};
    if (CDC* dc = editor->GetDC()) {
        CFont* font = CFont::FromHandle(reinterpret_cast<HFONT>(editor->SendMessage(WM_GETFONT)));
        CFont* old = dc->SelectObject(font);
        digitsWidth = dc->GetTextExtent("12").cx;
        allButLastWidth = dc->GetTextExtent("12/__/___").cx;
        dc->GetTextMetrics(&tm);
        dc->SelectObject(old);
        editor->ReleaseDC(dc);
    }
    ASSERT_GT(digitsWidth, 0);
    const CRect lastPrompt = editorShown.InkBox(
        CRect(ink.left + allButLastWidth, 0, editorRect.Width(), editorRect.Height()));
    EXPECT_FALSE(lastPrompt.IsRectEmpty()) << "the last prompt does not show";
    const CRect digits =
        editorShown.InkBox(CRect(0, 0, ink.left + digitsWidth, editorRect.Height()));
    ASSERT_FALSE(digits.IsRectEmpty());
    EXPECT_LT(digits.bottom, lastPrompt.bottom);
    EXPECT_LE(digits.bottom, tm.tmAscent);
    EXPECT_GE(digits.Height(), tm.tmAscent - tm.tmInternalLeading - 2);
    std::filesystem::create_directories("artefacts");
    EXPECT_TRUE(user_input::SaveWindowPng(editor->GetSafeHwnd(), "artefacts/cell-controls-editor.png"));
}

// A picture cell shows the bitmap file in its byte vector: a 16 x 16 picture, red in its
// top-left pixel and blue elsewhere, placed at the top left of the cell's inner rectangle.
TEST_F(GXCellControlsOnDisplay, PictureCellShowsItsBitmap)
{
    std::vector<BYTE> file(14 + 40 + 16 * 16 * 3, 0);
    const auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            file[at + static_cast<std::size_t>(i)] = static_cast<BYTE>(v >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(14, 40);
    put32(18, 16);
    put32(22, 16);
    file[26] = 1;
    file[28] = 24;
    for (std::size_t i = 54; i < file.size(); i += 3)
        file[i] = 255;
    // The top-left pixel is the first of the last stored row.
    const std::size_t corner = 54 + 15 * 48;
    file[corner] = 0;
    file[corner + 2] = 255;
    COleVariant picture;
    picture.parray = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(file.size()));
    ASSERT_NE(picture.parray, nullptr);
    picture.vt = VT_ARRAY | VT_UI1;
    std::memcpy(picture.parray->pvData, file.data(), file.size());
    ASSERT_TRUE(m_view->SetRowHeight(3, 3, 24));
    Cell(3, 1, CGXStyle()
                   .SetControl(kGXControlDaoBitmap)
                   .SetHorizontalAlignment(DT_LEFT)
                   .SetVerticalAlignment(DT_TOP)
                   .SetUserAttribute(52794, CGXOleVarUserAttribute(picture)));
    Show();
    SavePng("cell-controls-picture.png");

    CGXControl* control = m_view->GetCellControl(3, 1);
    ASSERT_STREQ(control->GetControlClass()->m_lpszClassName, "CGXDaoBitmap");
    const CRect inner = control->CGXControl::GetCellRect(3, 1);
    const CShownPixels shown(m_view->GetSafeHwnd());
    EXPECT_EQ(shown.At(inner.TopLeft()), RGB(255, 0, 0));
    EXPECT_EQ(shown.At(inner.left + 1, inner.top), RGB(0, 0, 255));
    EXPECT_EQ(shown.At(inner.left + 15, inner.top + 15), RGB(0, 0, 255));
    EXPECT_NE(shown.At(inner.left + 16, inner.top), RGB(0, 0, 255));
}

// A date-time cell shows its fields when it is not being edited, its drop button and spin
// while it is current, and a click on a field edits that field in the editor laid over the
// cell: a typed day shows in the cell once it is left.
TEST_F(GXCellControlsOnDisplay, DateTimeCellShowsItsFieldsAndEditsTheClickedOne)
{
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    ASSERT_TRUE(RegisterResourceBitmaps());
    Cell(2, 3,
         CGXStyle().SetControl(kGXControlDateTime).SetValue("40000").SetUserAttribute(51038, "1"));
    Show();
    auto* control = dynamic_cast<CGXDateTimeCtrl*>(m_view->GetCellControl(2, 3));
    ASSERT_NE(control, nullptr);
    const CRect cell = CellRect(2, 3);
    // Inside the current cell's frame, left of the buttons.
    const CRect fieldsArea(cell.left + 2, cell.top + 2, cell.right - 33, cell.bottom - 2);
    CRect shownFields;
    {
        SCOPED_TRACE("other cell");
        const CShownPixels shown(m_view->GetSafeHwnd());
        shownFields = shown.InkBox(fieldsArea);
        ASSERT_FALSE(shownFields.IsRectEmpty()) << "no fields drawn";
        EXPECT_LE(shownFields.left, cell.left + 6);
    }

    MakeCurrent(2, 3);
    SavePng("cell-controls-date-time.png");
    CGXCaptiveDateTimeCtrl* drawer = control->GetDrawer();
    ASSERT_NE(drawer, nullptr);
    ASSERT_FALSE(control->IsActive());
    {
        SCOPED_TRACE("current cell");
        const CShownPixels shown(m_view->GetSafeHwnd());
        EXPECT_EQ(shown.InkBox(fieldsArea), shownFields);
        // Button and spin at the right end, each inside its raised edge on the face.
        for (int i = 0; i < drawer->GetLeadingGadgets(); ++i) {
            const CRect r = drawer->GetGadget(i)->GetRect();
            EXPECT_EQ(r.right <= cell.right, true);
            EXPECT_EQ(shown.At(r.left + 3, r.top + 3), face);
        }
    }

    // The day: month, "/", day.
    const int day = drawer->GetLeadingGadgets() + 2;
    CPoint point = drawer->GetGadget(day)->GetRect().CenterPoint();
    m_view->ClientToScreen(&point);
    user_input::LeftPress(m_view->GetSafeHwnd(), point);
    user_input::LeftRelease(m_view->GetSafeHwnd(), point);
    AfxPumpPendingMessages();
    ASSERT_TRUE(control->IsActive());
    EXPECT_EQ(control->GetCurrentGadget(), day);
    EXPECT_TRUE(control->IsWindowVisible());
    user_input::Type(m_view->GetSafeHwnd(), "9");
    Show();
    // The editor is a window of its own, over the cell.
    std::filesystem::create_directories("artefacts");
    EXPECT_TRUE(user_input::SaveWindowPng(control->GetSafeHwnd(),
                                          "artefacts/cell-controls-date-time-editor.png"));
    {
        const CShownPixels editor(control->GetSafeHwnd());
        CRect client;
        control->GetClientRect(&client);
        EXPECT_FALSE(editor.InkBox(client).IsRectEmpty());
    }

    MakeCurrent(1, 1);
    CString shownText;
    control->GetControlText(shownText, 2, 3, nullptr, m_view->GetComposedStyle(2, 3));
    EXPECT_EQ(shownText, "7/9/2009");
    const CShownPixels shown(m_view->GetSafeHwnd());
    EXPECT_FALSE(shown.InkBox(fieldsArea).IsRectEmpty());
}

} // namespace

// The windowless state cells on screen: a checked and an unchecked box, a radio group with its
// second item chosen and a progress bar a quarter full, probed where a user looks.
TEST_F(GXCellControlsOnDisplay, StateCellsShowTheirMarks)
{
    // The program registers its pictures at start-up; the boxes are drawn from them.
    ASSERT_TRUE(RegisterResourceBitmaps());
    ASSERT_TRUE(m_view->SetRowHeight(4, 4, 40));
    Cell(1, 1, CGXStyle().SetControl(kGXControlCheckBox).SetValue("1"));
    Cell(1, 2,
         CGXStyle().SetControl(kGXControlCheckBox).SetValue("0").SetHorizontalAlignment(DT_LEFT));
    Cell(
        4, 1,
        CGXStyle().SetControl(kGXControlRadioButton).SetChoicesList("First\nSecond").SetValue("1"));
    Cell(4, 2, CGXStyle()
                   .SetControl(kGXControlProgress)
                   .SetUserAttribute(51025, "0")
                   .SetUserAttribute(51026, "100")
                   .SetValue("25")
                   .SetTextColor(RGB(0, 0, 255))
                   .SetInterior(RGB(255, 255, 255))
                   .SetUserAttribute(51027, ""));
    MakeCurrent(2, 3);
    SavePng("cell-controls-state.png");

    const CShownPixels shown(m_view->GetSafeHwnd());

    // Check boxes: the same 13-pixel-wide frame in both cells; inside it the mark's black only in
    // the checked one.
    const auto boxIn = [&](ROWCOL nRow, ROWCOL nCol) {
        const CRect cell = CellRect(nRow, nCol);
        return shown.InkBox(CRect(cell.left, cell.top, cell.left + 20, cell.bottom - 1));
    };
    const auto blackInside = [&](CRect box) {
        box.DeflateRect(2, 2);
        int n = 0;
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x)
                n += shown.At(x, y) == kBlack ? 1 : 0;
        return n;
    };
    const CRect checked = boxIn(1, 1);
    const CRect unchecked = boxIn(1, 2);
    ASSERT_EQ(checked.Width(), 13);
    ASSERT_GE(checked.Height(), 12);
    ASSERT_EQ(unchecked.Size(), checked.Size());
    EXPECT_GE(blackInside(checked), 7) << "the checked box shows no mark";
    EXPECT_EQ(blackInside(unchecked), 0) << "the unchecked box shows a mark";

    // Radio group: the dot fills the centre of the second item's button only.
    const CRect radio = CellRect(4, 1);
    const CRect buttons(radio.left, radio.top, radio.left + CGXRadioButton::kButtonWidth,
                        radio.bottom - 1);
    std::vector<int> rowsWithBlack;
    for (int y = buttons.top; y < buttons.bottom; ++y) {
        int n = 0;
        for (int x = buttons.left; x < buttons.right; ++x)
            n += shown.At(x, y) == kBlack ? 1 : 0;
        rowsWithBlack.push_back(n);
    }
    // The dot is the widest run of black in the button column; it lies below the first
    // item's line (at least 12 pixels high) and inside the second.
    const auto widest = std::max_element(rowsWithBlack.begin(), rowsWithBlack.end());
    ASSERT_GT(*widest, 2) << "no radio dot";
    const int dotRow = static_cast<int>(widest - rowsWithBlack.begin());
    CClientDC dc(m_view);
    const int line = CGXRadioButton::LineHeight(&dc);
    EXPECT_GE(dotRow, line);
    EXPECT_LT(dotRow, 2 * line);

    // Progress: blue up to a quarter of the cell, white after it.
    const CRect bar = m_view->GetCellControl(4, 2)->CGXControl::GetCellRect(4, 2);
    const int end = bar.left + bar.Width() / 4;
    EXPECT_EQ(shown.At(bar.left + 2, bar.CenterPoint().y), RGB(0, 0, 255));
    EXPECT_EQ(shown.At(end - 2, bar.CenterPoint().y), RGB(0, 0, 255));
    EXPECT_EQ(shown.At(end + 2, bar.CenterPoint().y), kWhite);
    EXPECT_EQ(shown.At(bar.right - 3, bar.CenterPoint().y), kWhite);
}
