// The drop-down calendar: where it opens, how it ends, and how it looks.

#include "grid/widgets/GXBPopupCalendar.h"

#include "grid/engine/GXSysColors.h"
#include "grid/widgets/GXInputWidgets.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/Environment.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"
#include "platform/win32/LocaleInformation.h"
#include "platform/win32/SysColors.h"
#include "tests/grid/widgets/CalendarTestSupport.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/ScriptedUiServices.h"
#include "tests/support/UserInput.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using calendar_test::CCalendarOwner;
using calendar_test::Day;
using calendar_test::Text;

namespace {

using case_print::PrintTo;

// One screen of 1024 x 768 whose work area ends 28 pixels above its bottom (a task bar).
const CMonitorDesc kScreen{{0, 0, 1024, 768}, {0, 0, 1024, 740}, true};

class PopupCalendar : public testing::Test
{
protected:
    void SetUp() override
    {
        GXRegisterInputWidgets();
        AfxSetMonitorTable({kScreen});
        ASSERT_TRUE(m_owner.CreateOwner());
        AfxPumpPendingMessages();
    }
    void TearDown() override
    {
        ::ReleaseCapture();
        m_popup.reset();
        m_owner.DestroyWindow();
        AfxPumpPendingMessages();
        AfxSetMonitorTable({});
    }

    // Opens the drop-down as the date-time control does, with the day selected.
    void Open(DWORD dwStyle, const CRect& anchor, const COleDateTime& day)
    {
        m_popup = std::make_unique<CGXBPopupCalendar>();
        ASSERT_TRUE(m_popup->SetMonth(day, FALSE));
        m_popup->SelectDate(day, TRUE);
        ASSERT_TRUE(m_popup->Create(WS_VISIBLE | dwStyle, anchor, &m_owner));
        AfxPumpPendingMessages();
        m_owner.m_notes.clear();
        ASSERT_EQ(::GetFocus(), m_popup->GetSafeHwnd());
    }
    CRect WindowRect() const
    {
        CRect rc;
        m_popup->GetWindowRect(&rc);
        return rc;
    }

    CLocaleInformation m_locale;
    CLocaleInfoScope m_scope{&m_locale};
    CScriptedUiServices m_ui;
    CCalendarOwner m_owner;
    std::unique_ptr<CGXBPopupCalendar> m_popup;
};

struct PlaceCase
{
    const char* name;
    DWORD style;
    CRect anchor;
    // Where the window's top-left corner goes, from the anchor and the window's size.
    CPoint (*expected)(const CRect& anchor, CSize size);
};

const DWORD kDropDown = CGXBPopupCalendar::kDropDown;

const PlaceCase kPlaceCases[] = {
    {"DropsBelow", kDropDown, CRect(100, 100, 220, 120),
     [](const CRect& a, CSize) { return CPoint(a.left, a.bottom); }},
    // At the bottom of the work area (740), not of the screen (768).
    {"AboveNearTheWorkAreasBottom", kDropDown, CRect(100, 700, 220, 720),
     [](const CRect& a, CSize s) { return CPoint(a.left, a.top - s.cy); }},
    {"RightAlignedNearTheRightEdge", kDropDown, CRect(960, 100, 1010, 120),
     [](const CRect& a, CSize s) { return CPoint(a.right - s.cx, a.bottom); }},
    {"BesideTheAnchor", 0, CRect(100, 100, 220, 120),
     [](const CRect& a, CSize) { return CPoint(a.right, a.bottom); }},
    {"BesideOnItsLeftNearTheRightEdge", 0, CRect(900, 100, 1000, 120),
     [](const CRect& a, CSize s) { return CPoint(a.left - s.cx, a.bottom); }},
};

class PopupCalendarPlacement : public PopupCalendar,
                               public testing::WithParamInterface<PlaceCase>
{
};

TEST_P(PopupCalendarPlacement, StaysInTheWorkArea)
{
    const PlaceCase& c = GetParam();
    Open(c.style, c.anchor, Day(2024, 8, 15));
    const CRect rc = WindowRect();
    EXPECT_EQ(rc.TopLeft(), c.expected(c.anchor, rc.Size()));
    // Sized to its content: seven days side by side, each wider than "88".
    EXPECT_GT(rc.Width(), 7 * 16);
}

INSTANTIATE_TEST_SUITE_P(Table, PopupCalendarPlacement, testing::ValuesIn(kPlaceCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PopupCalendar, DeactivationCancelsWithActionTwoAndTheSelectionStays)
{
    Open(kDropDown, CRect(100, 100, 220, 120), Day(2024, 8, 15));
    EXPECT_EQ(m_popup->SetDeactivateAction(CGXBPopupCalendar::kDeactivateCancels), 1);
    m_owner.SetActiveWindow();
    AfxPumpPendingMessages();
    using Note = CCalendarOwner::CNote;
    EXPECT_EQ(m_owner.m_notes, (std::vector<Note>{{CGXBCalendar::kCancelMessage, 0, 0}}));
    EXPECT_FALSE(m_popup->IsWindowVisible());
    EXPECT_EQ(Text(m_popup->GetSelectedDate()), "2024-08-15");
    EXPECT_EQ(m_popup->SetDeactivateAction(CGXBPopupCalendar::kDeactivatePicks), 2);
}

TEST_F(PopupCalendar, DeactivationPicksTheFocusDayByDefault)
{
    Open(kDropDown, CRect(100, 100, 220, 120), Day(2024, 8, 15));
    m_owner.SetActiveWindow();
    AfxPumpPendingMessages();
    using Note = CCalendarOwner::CNote;
    EXPECT_EQ(m_owner.m_notes, (std::vector<Note>{{CGXBCalendar::kPickMessage, 0, 0}}));
    EXPECT_EQ(Text(m_popup->GetFocusDate()), "2024-08-15");
}

TEST_F(PopupCalendar, DeactivationWithoutAFocusDayCancels)
{
    m_popup = std::make_unique<CGXBPopupCalendar>();
    ASSERT_TRUE(m_popup->SetMonth(Day(2024, 8, 15), FALSE));
    ASSERT_TRUE(m_popup->Create(WS_VISIBLE | kDropDown, CRect(100, 100, 220, 120), &m_owner));
    AfxPumpPendingMessages();
    ASSERT_EQ(m_popup->GetFocusBox(), nullptr);
    m_owner.SetActiveWindow();
    AfxPumpPendingMessages();
    ASSERT_EQ(m_owner.m_notes.size(), 1u);
    EXPECT_EQ(m_owner.m_notes[0].message, CGXBCalendar::kCancelMessage);
}

TEST_F(PopupCalendar, EnterPicksTheFocusDayOnce)
{
    Open(kDropDown, CRect(100, 100, 220, 120), Day(2024, 8, 15));
    user_input::Type(m_popup->GetSafeHwnd(), "Down Enter");
    AfxPumpPendingMessages();
    // The pick hides the window; the activation it gives away is no second end.
    using Note = CCalendarOwner::CNote;
    EXPECT_EQ(m_owner.Of(CGXBCalendar::kPickMessage),
              (std::vector<Note>{{CGXBCalendar::kPickMessage, 0, 0}}));
    EXPECT_TRUE(m_owner.Of(CGXBCalendar::kCancelMessage).empty());
    EXPECT_EQ(Text(m_popup->GetFocusDate()), "2024-08-22");
}

TEST_F(PopupCalendar, DoubleClickOnADayPicksIt)
{
    Open(kDropDown, CRect(100, 100, 220, 120), Day(2024, 8, 15));
    CGXBDayBox* box = m_popup->GetDayBox(4 + 19);    // 20 August
    ASSERT_EQ(Text(box->GetDate()), "2024-08-20");
    const CPoint centre = box->GetRect().CenterPoint();
    m_popup->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(centre.x, centre.y));
    AfxPumpPendingMessages();
    EXPECT_EQ(Text(m_popup->GetFocusDate()), "2024-08-20");
    ASSERT_EQ(m_owner.Of(CGXBCalendar::kPickMessage).size(), 1u);
    EXPECT_FALSE(m_popup->IsWindowVisible());
}

// The drop-down for August 2024 with the 15th selected, as a picture: the drop-down's panel
// style 0x83 draws a sunken edge on the selected day only, other months' days in grey.
TEST_F(PopupCalendar, PictureOfAugust2024)
{
    Open(kDropDown, CRect(100, 100, 220, 120), Day(2024, 8, 15));
    EXPECT_EQ(std::string(m_popup->GetTitle()->GetText().GetString()), "Aug 2024");
    std::filesystem::create_directories("artefacts");
    const std::string path = "artefacts/popup-calendar-august-2024.png";
    m_popup->Invalidate();
    m_popup->UpdateWindow();
    ASSERT_TRUE(user_input::SaveWindowPng(m_popup->GetSafeHwnd(), path));
    const QImage image(QString::fromStdString(path));
    ASSERT_FALSE(image.isNull());
    // No frame: the picture's pixels are the client's.
    const auto at = [&](int x, int y) {
        const QRgb p = image.pixel(x, y);
        return RGB(qRed(p), qGreen(p), qBlue(p));
    };
    const auto inked = [&](const CRect& rc, COLORREF ink) {
        for (int y = rc.top; y <= rc.bottom; ++y)
            for (int x = rc.left; x <= rc.right; ++x)
                if (at(x, y) == ink)
                    return true;
        return false;
    };
    const CGXSysColors* colors = GXGetSysColors();
    const COLORREF grey = ::GetSysColor(COLOR_GRAYTEXT);
    const COLORREF text = ::GetSysColor(COLOR_WINDOWTEXT);
    ASSERT_NE(grey, text);
    // 28 July, box 0: its number in grey, no text colour.
    const CRect july = m_popup->GetDayBox(0)->GetRect();
    EXPECT_TRUE(inked(july, grey));
    EXPECT_FALSE(inked(july, text));
    // 5 August, box 8: in the text colour.
    EXPECT_TRUE(inked(m_popup->GetDayBox(8)->GetRect(), text));
    // 15 August, box 18, selected: shadow on its top and left edge, highlight on the bottom
    // and right one; 14 August beside it is flat, button face to its corner.
    const CRect selected = m_popup->GetDayBox(18)->GetRect();
    EXPECT_EQ(at(selected.left, selected.top + 3), colors->m_clrBtnShadow);
    EXPECT_EQ(at(selected.left + 3, selected.top), colors->m_clrBtnShadow);
    EXPECT_EQ(at(selected.right, selected.bottom - 3), colors->m_clrBtnHilite);
    // Inside the edge, away from the number, the button face.
    EXPECT_EQ(at(selected.left + 3, selected.top + 3), colors->m_clrBtnFace);
    const CRect beside = m_popup->GetDayBox(17)->GetRect();
    EXPECT_EQ(at(beside.left, beside.top + 3), colors->m_clrBtnFace);
}

} // namespace
