#include "grid/widgets/GXCaptiveDateTimeCtrl.h"

#include "grid/engine/GXSysColors.h"
#include "grid/widgets/GXBDTStaticGadget.h"
#include "tests/grid/widgets/DateTimeTestSupport.h"
#include "grid/widgets/GXBDTButtonGadget.h"
#include "grid/widgets/GXBDTSpinGadget.h"
#include "grid/widgets/GXBPopupCalendar.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/FakeThemeModule.h"
#include "tests/support/RecordingDC.h"
#include "tests/support/UserInput.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using case_print::PrintTo;

using namespace datetime_test;
using Ctrl = CGXBDateTimeCtrl;

COleDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return COleDateTime(y, mo, d, h, mi, s);
}

void Settle()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        AfxPumpPendingMessages();
    }
}

COLORREF PixelAt(const QImage& image, int x, int y)
{
    const QRgb c = image.pixel(x, y);
    return RGB(qRed(c), qGreen(c), qBlue(c));
}

// What a format builds: field ids, and literal texts for the literal gadgets (id -1).
struct ParseCase
{
    const char* name;
    const char* format;
    std::vector<std::pair<int, const char*>> gadgets;
    int fieldMask;
};

const ParseCase kParseCases[] = {
    {"ShortDate", "dd/MM/yyyy",
     {{0x20, ""}, {-1, "/"}, {0x80, ""}, {-1, "/"}, {0x400, ""}}, 0x20 | 0x80 | 0x400},
    {"TwelveHourTime", "h:mm tt", {{0x1, ""}, {-1, ":"}, {0x4, ""}, {-1, " "}, {0x10, ""}},
     0x1 | 0x4 | 0x10},
    {"LiteralsOnly", "--", {{-1, "--"}}, 0},
    {"QuotedLetters", "HH'h'mm", {{0x2, ""}, {-1, "h"}, {0x4, ""}}, 0x2 | 0x4},
    {"DoubleQuotes", "yy\"dy\"M", {{0x200, ""}, {-1, "dy"}, {0x80, ""}}, 0x200 | 0x80},
    // An open quote takes the rest of the format as text.
    {"OpenQuote", "ss 'at m", {{0x8, ""}, {-1, " "}, {-1, "at m"}}, 0x8},
    // Longer runs take the longest form; the era shows nothing.
    {"LongRuns", "ddddd MMMMM hhh ggg yyyyy",
     {{0x40, ""}, {-1, " "}, {0x100, ""}, {-1, " "}, {0x1, ""}, {-1, " "}, {-1, " "},
      {0x400, ""}},
     0x40 | 0x100 | 0x1 | 0x400},
    {"Empty", "", {}, 0},
};

class DateTimeFormat : public DateTimeCtrlFixture, public testing::WithParamInterface<ParseCase>
{
};

TEST_P(DateTimeFormat, BuildsOneGadgetPerFieldAndLiteral)
{
    const ParseCase& c = GetParam();
    Make(c.format, At(2024, 2, 29));
    ASSERT_EQ(static_cast<std::size_t>(m_ctrl.GetGadgetCount()), c.gadgets.size());
    for (std::size_t i = 0; i < c.gadgets.size(); ++i) {
        SCOPED_TRACE(i);
        CGXBDTGadget* gadget = m_ctrl.GetGadget(static_cast<int>(i));
        EXPECT_EQ(gadget->GetID(), c.gadgets[i].first);
        if (c.gadgets[i].first == -1) {
            auto* literal = dynamic_cast<CGXBDTStaticGadget*>(gadget);
            ASSERT_NE(literal, nullptr);
            EXPECT_EQ(literal->GetText(), CString(c.gadgets[i].second));
        }
    }
    EXPECT_EQ(m_ctrl.GetFieldMask(), c.fieldMask);
}

INSTANTIATE_TEST_SUITE_P(Cases, DateTimeFormat, testing::ValuesIn(kParseCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The locale's formats: en-US short date, time, long date, and both.
TEST_F(DateTimeCtrlFixture, FormatKindsReadTheLocale)
{
    Make("", At(2024, 2, 29, 13, 5, 9));
    struct Case
    {
        int kind;
        const char* format;
        int mask;
    };
    const Case cases[] = {
        {Ctrl::kFormatTime, "h:mm:ss tt", 0x1 | 0x4 | 0x8 | 0x10},
        {Ctrl::kFormatShortDate, "M/d/yyyy", 0x80 | 0x20 | 0x400},
        {Ctrl::kFormatLongDate, "dddd, MMMM d, yyyy", 0x40 | 0x100 | 0x20 | 0x400},
        {Ctrl::kFormatShortDateTime, "M/d/yyyy h:mm:ss tt", 0x80 | 0x20 | 0x400 | 0x1 | 0x4 |
                                                                0x8 | 0x10},
        {9, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        m_ctrl.SetFormatType(c.kind);
        CString format;
        m_ctrl.GetFormatString(format);
        EXPECT_EQ(format, CString(c.format));
        EXPECT_EQ(m_ctrl.GetFieldMask(), c.mask);
    }
    // The names come from the locale; the 12-hour field shows 1 for 13:00.
    m_ctrl.SetFormatType(Ctrl::kFormatLongDate);
    EXPECT_EQ(m_ctrl.GetGadget(IndexOf(Ctrl::kDayOfWeek))->GetValue(), 4) << "Thursday";
    m_ctrl.SetFormatType(Ctrl::kFormatTime);
    EXPECT_EQ(m_ctrl.GetGadget(IndexOf(Ctrl::kHour12))->GetValue(), 1);
    EXPECT_TRUE(m_ctrl.IsPM());
}

TEST_F(DateTimeCtrlFixture, LiteralOnlyFormatIsInert)
{
    Make("--", At(2024, 2, 29), 0, 0);
    m_ctrl.SetFocus();
    Send({'5', '7', Key(VK_RIGHT), Key(VK_LEFT), Key(VK_UP)});
    EXPECT_EQ(Value(), "2024-02-29 00:00:00");
    EXPECT_EQ(m_ctrl.GetCurrentGadget(), 0);
    EXPECT_TRUE(m_ui.Beeps().empty());
    EXPECT_TRUE(m_parent.m_commands.empty());
}

// The fields draw their numbers with the separators between them; the focused one on the
// highlight colour.
TEST_F(DateTimeCtrlFixture, DrawsTheFieldsAndSeparators)
{
    Make("dd/MM/yyyy", At(2024, 2, 29), 0, 0, Ctrl::kDay);
    CRecordingDC dc;
    m_ctrl.DrawGadgets(&dc);
    std::vector<std::string> texts;
    for (const std::string& line : dc.Log())
        if (line.rfind("DrawText ", 0) == 0)
            texts.push_back(line.substr(line.rfind(' ') + 1));
    EXPECT_EQ(texts, (std::vector<std::string>{"\"29\"", "\"/\"", "\"02\"", "\"/\"",
                                               "\"2024\""}));
}

TEST_F(DateTimeCtrlFixture, TypedSeparatorJumpsToTheNextField)
{
    Make("dd/MM/yyyy", At(2024, 2, 29), 0, 0, Ctrl::kDay);
    Send('/');
    EXPECT_EQ(m_ctrl.GetGadget(m_ctrl.GetCurrentGadget())->GetID(), Ctrl::kMonth);
    // A pending digit commits as the separator moves on.
    Send({'3', '/'});
    EXPECT_EQ(m_ctrl.GetGadget(m_ctrl.GetCurrentGadget())->GetID(), Ctrl::kYear4);
    EXPECT_EQ(Value(), "2024-03-29 00:00:00");
}

// Every accepted change sends WM_COMMAND with 0x100 in the high word, unless the control has
// WS_EX_NOPARENTNOTIFY; a refused one sends nothing.
TEST_F(DateTimeCtrlFixture, ParentHearsOfEachAcceptedChange)
{
    struct Case
    {
        const char* name;
        DWORD exStyle;
        std::size_t commands;
    };
    for (const Case c : {Case{"notifying", 0, 2}, Case{"no parent notify", WS_EX_NOPARENTNOTIFY, 0}}) {
        SCOPED_TRACE(c.name);
        if (m_ctrl.GetSafeHwnd() != nullptr)
            m_ctrl.DestroyWindow();
        m_parent.m_commands.clear();
        Make("dd/MM/yyyy", At(2024, 2, 29), 0, c.exStyle, Ctrl::kDay);
        Send({Key(VK_UP), Key(VK_DOWN), '9', '9'});    // 99 is no day: refused
        EXPECT_EQ(Value(), "2024-02-29 00:00:00");
        ASSERT_EQ(m_parent.m_commands.size(), c.commands);
        for (const auto& command : m_parent.m_commands) {
            EXPECT_EQ(command.id, kCtrlId);
            EXPECT_EQ(command.code, 0x100u);
            EXPECT_EQ(command.from, m_ctrl.GetSafeHwnd());
        }
        EXPECT_TRUE(m_ctrl.IsModified());
    }
}

// F4 and Alt+Down open the drop-down only on a control with a drop button.
TEST_F(DateTimeCtrlFixture, DropDownKeysNeedTheDropButton)
{
    for (const DWORD style : {DWORD{0}, Ctrl::kStyleDropButton}) {
        SCOPED_TRACE(style);
        if (m_ctrl.GetSafeHwnd() != nullptr)
            m_ctrl.DestroyWindow();
        m_ctrl.m_dropDowns = 0;
        Make("dd/MM/yyyy", At(2024, 2, 29), style, 0, Ctrl::kDay);
        // Each key opens the calendar, which takes the focus; Esc gives it back.
        for (const char* key : {"F4", "Alt+Down"}) {
            user_input::Type(m_parent.GetSafeHwnd(), key);
            Settle();
            if (m_ctrl.GetDropDown() != nullptr)
                user_input::Type(m_ctrl.GetDropDown()->GetSafeHwnd(), "Esc");
            Settle();
        }
        EXPECT_EQ(m_ctrl.m_dropDowns, style != 0 ? 2 : 0);
        EXPECT_EQ(Value(), "2024-02-29 00:00:00");
    }
}

TEST_F(DateTimeCtrlFixture, NewFormatStartsAtTheFirstField)
{
    Make("dd/MM/yyyy", At(2024, 2, 29), Ctrl::kStyleDropButton | Ctrl::kStyleSpinButton, 0,
         Ctrl::kYear4);
    ASSERT_EQ(m_ctrl.GetLeadingGadgets(), 2);
    EXPECT_EQ(m_ctrl.GetGadget(0)->GetID(), Ctrl::kDropButton);
    EXPECT_EQ(m_ctrl.GetGadget(1)->GetID(), Ctrl::kSpinButton);
    m_ctrl.SetCustomFormat("HH:mm");
    EXPECT_EQ(m_ctrl.GetCurrentGadget(), 2);
    EXPECT_EQ(m_ctrl.GetFieldMask(), 0x2 | 0x4);
    // The drop button ends at the right edge, the spin to its left, each 16 wide.
    CRect client;
    m_ctrl.GetClientRect(&client);
    EXPECT_EQ(m_ctrl.GetGadget(0)->GetRect(), CRect(client.right - 16, 0, client.right,
                                                    client.bottom));
    EXPECT_EQ(m_ctrl.GetGadget(1)->GetRect(), CRect(client.right - 32, 0, client.right - 16,
                                                    client.bottom));
}

// A typed two-digit year takes the value's century with style 0x10, else the locale's.
TEST_F(DateTimeCtrlFixture, TwoDigitYearCentury)
{
    for (const DWORD style : {Ctrl::kStyleYearFromValue, DWORD{0}}) {
        SCOPED_TRACE(style);
        if (m_ctrl.GetSafeHwnd() != nullptr)
            m_ctrl.DestroyWindow();
        Make("dd/MM/yy", At(1987, 6, 15), style, 0, Ctrl::kYear2);
        Send({'0', '5'});
        EXPECT_EQ(m_ctrl.GetDateTime().GetYear(), style != 0 ? 1905 : 2005);
    }
}

TEST_F(DateTimeCtrlFixture, ReadOnlyFieldsAreSkipped)
{
    Make("dd/MM/yyyy", At(2024, 2, 29), 0, 0, Ctrl::kDay);
    m_ctrl.SetReadOnlyFields(Ctrl::kReadOnlyMonth);
    m_ctrl.SetFocus();
    Send(Key(VK_RIGHT));
    EXPECT_EQ(m_ctrl.GetGadget(m_ctrl.GetCurrentGadget())->GetID(), Ctrl::kYear4);
    Send(Key(VK_LEFT));
    EXPECT_EQ(m_ctrl.GetGadget(m_ctrl.GetCurrentGadget())->GetID(), Ctrl::kDay);
    EXPECT_TRUE(m_ctrl.IsFirstFocusGadget());
    Send(Key(VK_TAB));
    EXPECT_TRUE(m_ctrl.IsLastFocusGadget());
    Send(Key(VK_TAB));    // the focus stays at the end
    EXPECT_EQ(m_ctrl.GetGadget(m_ctrl.GetCurrentGadget())->GetID(), Ctrl::kYear4);
}

// A user clicks the month and types it with the keyboard.
TEST_F(DateTimeCtrlFixture, ClickAndTypeWithRealInput)
{
    Make("dd/MM/yyyy", At(2024, 2, 29));
    Settle();
    CPoint month = m_ctrl.GetGadget(IndexOf(Ctrl::kMonth))->GetRect().CenterPoint();
    m_ctrl.ClientToScreen(&month);
    user_input::LeftPress(m_ctrl.GetSafeHwnd(), month);
    user_input::LeftRelease(m_ctrl.GetSafeHwnd(), month);
    Settle();
    EXPECT_EQ(CWnd::GetFocus(), &m_ctrl);
    EXPECT_EQ(m_ctrl.GetGadget(m_ctrl.GetCurrentGadget())->GetID(), Ctrl::kMonth);
    user_input::Type(m_parent.GetSafeHwnd(), "1 1 2 0 2 5");
    Settle();
    EXPECT_EQ(Value(), "2025-11-29 00:00:00");
    EXPECT_EQ(m_parent.m_commands.size(), 2u);
}

// The control paints nothing but its gadgets, and the focused field on the highlight colour.
TEST_F(DateTimeCtrlFixture, PaintsOnlyInsideTheGadgets)
{
    Make("dd/MM/yyyy", At(2024, 2, 29), 0, 0, Ctrl::kMonth);
    m_ctrl.InvalidateRect(nullptr, FALSE);
    Settle();
    std::filesystem::create_directories("artefacts");
    ASSERT_TRUE(user_input::SaveWindowPng(m_ctrl.GetSafeHwnd(), "artefacts/datetime-ctrl.png"));
    const QImage image("artefacts/datetime-ctrl.png");
    ASSERT_FALSE(image.isNull());
    CRect inked;
    for (int i = 0; i < m_ctrl.GetGadgetCount(); ++i)
        inked.UnionRect(&inked, &m_ctrl.GetGadget(i)->GetRect());
    // Left of the first gadget and right of the last the window shows what lay there before:
    // one colour, the same as its top-left corner.
    const COLORREF before = PixelAt(image, 0, 0);
    for (int y = 0; y < image.height(); ++y) {
        EXPECT_EQ(PixelAt(image, inked.right + 1, y), before) << y;
        EXPECT_EQ(PixelAt(image, image.width() - 1, y), before) << y;
    }
    // The focused month's first column lies on the highlight colour.
    const CRect month = m_ctrl.GetGadget(IndexOf(Ctrl::kMonth))->GetRect();
    EXPECT_EQ(PixelAt(image, month.left, month.top + 1), GXGetSysColors()->m_clrHighlight);
    // The unfocused day is drawn transparently: its first column keeps the old colour.
    const CRect day = m_ctrl.GetGadget(IndexOf(Ctrl::kDay))->GetRect();
    EXPECT_EQ(PixelAt(image, day.left, day.top + 1), before);
}

// With a window, a new range pulls the value onto its nearer limit and the fields show it.
TEST_F(DateTimeCtrlFixture, WindowedSetRangeClampsTheValue)
{
    Make("dd/MM/yyyy HH:mm", At(2024, 2, 29, 10, 15));
    ASSERT_TRUE(m_ctrl.SetRange(At(2024, 3, 1, 8, 0), At(2024, 3, 31, 17, 0), Ctrl::kRangeDateTime));
    EXPECT_EQ(Value(), "2024-03-01 08:00:00");
    EXPECT_EQ(m_ctrl.GetGadget(IndexOf(Ctrl::kMonth))->GetValue(), 3);
    EXPECT_EQ(m_ctrl.GetGadget(IndexOf(Ctrl::kMinute))->GetValue(), 0);
    EXPECT_FALSE(m_ctrl.IsModified()) << "the program moved it, not the user";
}

// The captive variant leaves the placing to its host.
TEST_F(DateTimeCtrlFixture, CaptiveControlDoesNotLayOut)
{
    CGXCaptiveDateTimeCtrl captive;
    captive.SetCustomFormat("HH:mm");
    ASSERT_TRUE(captive.Create(WS_VISIBLE, CRect(10, 40, 200, 60), &m_parent, 78));
    ASSERT_EQ(captive.GetGadgetCount(), 3);
    EXPECT_TRUE(captive.GetGadget(0)->GetRect().IsRectNull());
    captive.DestroyWindow();
}

struct StoredTextCase
{
    const char* name;
    BOOL numberOnly;
    int kind;    // 3: a custom format
    const char* text;
    COleDateTime expected;
    bool today = false;    // today at midnight instead
};

// Stored cell texts as the captive control reads them: locale text unless the number-only
// flag is set, a date number, or the default of the format kind; without a window nothing.
TEST_F(DateTimeCtrlFixture, CaptiveControlReadsStoredTexts)
{
    const StoredTextCase cases[] = {
        {"LocaleText", FALSE, Ctrl::kFormatShortDate, "7/6/2009", At(2009, 7, 6)},
        {"NumberOnlyTakesTheLeadingNumber", TRUE, Ctrl::kFormatShortDate, "7/6/2009",
         At(1900, 1, 6)},
        {"DateNumber", TRUE, Ctrl::kFormatShortDateTime, "40000.5", At(2009, 7, 6, 12)},
        {"TextIsNoDateToday", FALSE, Ctrl::kFormatShortDate, "abc", COleDateTime(), true},
        {"NumberOnlyTextIsNoDate", TRUE, Ctrl::kFormatLongDate, "July 6, 2009", COleDateTime(),
         true},
        {"EmptyTimeIsTheEpoch", FALSE, Ctrl::kFormatTime, "", At(1899, 12, 30)},
        {"CustomIsTheEpoch", FALSE, Ctrl::kFormatCustom, "0", At(1899, 12, 30)},
    };
    const COleDateTime now = COleDateTime::GetCurrentTime();
    const COleDateTime today(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0);
    for (const StoredTextCase& c : cases) {
        SCOPED_TRACE(c.name);
        CGXCaptiveDateTimeCtrl captive;
        ASSERT_TRUE(captive.SetDateTime(At(2001, 2, 3, 4, 5, 6)));
        if (c.kind == Ctrl::kFormatCustom)
            captive.SetCustomFormat("dd.MM.yy");
        else
            captive.SetFormatType(c.kind);
        captive.SetNumberOnly(c.numberOnly);
        captive.SetValue(c.text);
        EXPECT_EQ(captive.GetDateTime(), At(2001, 2, 3, 4, 5, 6)) << "without a window";

        ASSERT_TRUE(captive.Create(0, CRect(0, 0, 100, 20), &m_parent, 78));
        captive.SetValue(c.text);
        const COleDateTime expected = c.today ? today : c.expected;
        EXPECT_EQ(std::string(captive.GetDateTime().Format("%Y-%m-%d %H:%M:%S")),
                  std::string(expected.Format("%Y-%m-%d %H:%M:%S")));
        captive.DestroyWindow();
    }
}

TEST_F(DateTimeCtrlFixture, SizeToContentFitsTheGadgets)
{
    Make("dd/MM/yyyy", At(2024, 2, 29), Ctrl::kStyleSpinButton, 0);
    m_ctrl.SizeToContent();
    CRect client;
    m_ctrl.GetClientRect(&client);
    int width = 16;
    for (int i = 1; i < m_ctrl.GetGadgetCount(); ++i)
        width += m_ctrl.GetGadget(i)->GetRect().Width();
    EXPECT_EQ(client.Width(), width + 3);
    EXPECT_EQ(client.Height(), m_ctrl.GetGadget(1)->GetRect().Height() + 2);
}

// The spin and the drop button draw classically on the control's own (memory) paint, and with
// a visual-styles module only on a window's DC.
TEST_F(DateTimeCtrlFixture, ButtonsThemedOnlyOnAWindowsDC)
{
    CFakeThemeModule fake;
    ASSERT_TRUE(fake.Installed());
    VsEnableVisualStyles(1);
    Make("HH:mm", At(2024, 2, 29), Ctrl::kStyleDropButton | Ctrl::kStyleSpinButton, 0,
         Ctrl::kMinute);
    m_ctrl.InvalidateRect(nullptr, FALSE);
    Settle();
    EXPECT_TRUE(fake.m_drawn.empty()) << "the paint draws through a memory DC";

    auto* spin = dynamic_cast<CGXBDTSpinGadget*>(m_ctrl.GetGadget(IndexOf(Ctrl::kSpinButton)));
    auto* drop = dynamic_cast<CGXBDTButtonGadget*>(m_ctrl.GetGadget(IndexOf(Ctrl::kDropButton)));
    ASSERT_NE(spin, nullptr);
    ASSERT_NE(drop, nullptr);
    const CPoint upper(spin->GetRect().CenterPoint().x, spin->GetRect().top + 2);
    m_ctrl.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(upper.x, upper.y));
    {
        CClientDC dc(&m_ctrl);
        spin->Draw(&dc);
        drop->Draw(&dc);
    }
    m_ctrl.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(upper.x, upper.y));
    using Drawn = CFakeThemeModule::CDrawn;
    EXPECT_EQ(fake.m_drawn, (std::vector<Drawn>{{"SPIN", 1, 3}, {"SPIN", 2, 1},
                                                {"BUTTON", BP_PUSHBUTTON, PBS_NORMAL}}));
    EXPECT_EQ(Value(), "2024-02-29 00:01:00") << "the press stepped the minute";
    VsEnableVisualStyles(0);
}

// Classic spin: the upper half is 12 rows of the 24; inside its two frames (8 rows) the arrow
// is 3 pixels high with its tip at row 5 and its base at row 7, centred at column 8.
TEST_F(DateTimeCtrlFixture, ClassicSpinShowsItsArrows)
{
    Make("HH:mm", At(2024, 2, 29), Ctrl::kStyleSpinButton);
    m_ctrl.InvalidateRect(nullptr, FALSE);
    Settle();
    std::filesystem::create_directories("artefacts");
    ASSERT_TRUE(user_input::SaveWindowPng(m_ctrl.GetSafeHwnd(), "artefacts/datetime-spin.png"));
    const QImage image("artefacts/datetime-spin.png");
    ASSERT_FALSE(image.isNull());
    const int left = m_ctrl.GetGadget(0)->GetRect().left;
    const CGXSysColors* colors = GXGetSysColors();
    // The arrow's middle column, one row below its tip: black.
    EXPECT_EQ(PixelAt(image, left + 8, 6), RGB(0, 0, 0));
    // The raised frame: highlight just inside the outer top-left edge.
    EXPECT_EQ(PixelAt(image, left + 1, 1), colors->m_clrBtnHilite);
    // Beside the arrow's tip lies the face.
    EXPECT_EQ(PixelAt(image, left + 5, 5), colors->m_clrBtnFace);
}

// The drop button opens the drop-down only when it is released over itself.
TEST_F(DateTimeCtrlFixture, DropButtonClick)
{
    Make("dd/MM/yyyy", At(2024, 2, 29), Ctrl::kStyleDropButton);
    auto* drop = dynamic_cast<CGXBDTButtonGadget*>(m_ctrl.GetGadget(0));
    ASSERT_NE(drop, nullptr);
    EXPECT_TRUE(drop->HasBitmap()) << "the library's arrow";
    const CPoint on = drop->GetRect().CenterPoint();
    m_ctrl.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(on.x, on.y));
    EXPECT_EQ(drop->GetState(), CGXBDTButtonGadget::kTracking | CGXBDTButtonGadget::kPressed);
    m_ctrl.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(2, 2));
    EXPECT_EQ(drop->GetState(), CGXBDTButtonGadget::kTracking) << "shown up while off it";
    m_ctrl.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    EXPECT_EQ(m_ctrl.m_dropDowns, 0);
    m_ctrl.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(on.x, on.y));
    m_ctrl.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(on.x, on.y));
    EXPECT_EQ(m_ctrl.m_dropDowns, 1);
    EXPECT_EQ(drop->GetState(), 0u);
}

// A changed locale rebuilds the fields from its formats.
TEST_F(DateTimeCtrlFixture, LocaleChangeRebuildsTheFields)
{
    m_ctrl.SetFormatType(Ctrl::kFormatShortDate);
    Make("", At(2024, 2, 29));
    m_ctrl.SetFormatType(Ctrl::kFormatShortDate);
    EXPECT_EQ(m_ctrl.GetGadget(0)->GetID(), Ctrl::kMonth);
    m_locale.SetInfo(LOCALE_SSHORTDATE, "yyyy-MM-dd");
    EXPECT_EQ(m_ctrl.SendMessage(WM_WININICHANGE, 0, 0), 0);
    EXPECT_EQ(m_ctrl.GetGadget(0)->GetID(), Ctrl::kYear4);
    EXPECT_EQ(m_ctrl.GetGadget(0)->GetValue(), 2024);
}

// Tabbing into the control focuses its first field, Shift+Tab its last: the parent moves the
// focus while the key is down, as dialog navigation does.
TEST_F(DateTimeCtrlFixture, TabIntoTheControlPicksAnEnd)
{
    Make("dd/MM/yyyy", At(2024, 2, 29));
    m_parent.m_pTabTarget = &m_ctrl;
    struct Case
    {
        const char* keys;
        int field;
    };
    for (const Case c : {Case{"Tab", Ctrl::kDay}, Case{"Shift+Tab", Ctrl::kYear4}}) {
        SCOPED_TRACE(c.keys);
        m_parent.SetFocus();
        user_input::Type(m_parent.GetSafeHwnd(), c.keys);
        ASSERT_EQ(CWnd::GetFocus(), &m_ctrl);
        const CGXBDTGadget* current = m_ctrl.GetGadget(m_ctrl.GetCurrentGadget());
        EXPECT_EQ(current->GetID(), c.field);
        EXPECT_TRUE(current->IsFocused());
    }
}

} // namespace
