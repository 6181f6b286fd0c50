// The calculator as a user works it: keys typed on a shown calculator and clicks on its
// buttons, with what its display shows and the beeps it gives.

#include "grid/widgets/GXBCalculator.h"

#include "grid/engine/GXSysColors.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"
#include "tests/grid/widgets/CalculatorTestSupport.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/FakeThemeModule.h"
#include "tests/support/ScriptedUiServices.h"
#include "tests/support/UserInput.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <limits>
#include <set>
#include <string>

using calculator_test::COwnerWnd;
using calculator_test::CProbeCalculator;
using calculator_test::CSeparatorLocale;

namespace {

using case_print::PrintTo;

class CalculatorWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_owner.CreateOwner());
        ASSERT_TRUE(m_calc.Create(WS_VISIBLE | m_style, 10, 10, &m_owner, 1));
        m_calc.SetFocus();
        AfxPumpPendingMessages();
    }
    void TearDown() override
    {
        ::ReleaseCapture();
        if (m_calc.GetSafeHwnd() != nullptr)
            m_calc.DestroyWindow();
        m_owner.DestroyWindow();
        AfxPumpPendingMessages();
    }

    void Type(const std::string& keys) { user_input::Type(m_calc.GetSafeHwnd(), keys); }
    void Click(const char* label)
    {
        const CPoint at = m_calc.OnScreen(label);
        user_input::MouseMove(m_calc.GetSafeHwnd(), at);
        user_input::LeftPress(m_calc.GetSafeHwnd(), at);
        user_input::LeftRelease(m_calc.GetSafeHwnd(), at);
        AfxPumpPendingMessages();
    }
    std::string Shown() const { return m_calc.GetDisplayedText().GetString(); }

    DWORD m_style = 0;
    CScriptedUiServices m_ui;
    COwnerWnd m_owner;
    CProbeCalculator m_calc;
};

struct KeyCase
{
    const char* name;
    const char* keys;
    const char* shown;
    std::size_t beeps;
};

// Results show with the separator and without trailing zeros; the display of an empty entry
// is "0.". The error text is the library's string 20125.
const KeyCase kKeyCases[] = {
    {"ProductOnEquals", "7 * 8 =", "56.", 0},
    {"EnterIsEquals", "7 * 8 Enter", "56.", 0},
    {"PercentOfAProduct", "2 0 0 * 1 0 %", "20.", 0},
    {"PercentOfASumIsZero", "2 0 0 + 1 0 %", "0.", 0},
    {"OperationTakesTheShownResult", "5 + +", "10.", 0},
    {"OperationsRunLeftToRight", "2 + 3 * 4 =", "20.", 0},
    {"NegativeResult", "5 - 8 =", "-3.", 0},
    {"FractionWithoutTrailingZeros", "1 / 4 =", "0.25", 0},
    {"ZeroOnAnEmptyEntryIsIgnored", "0 0 0", "0.", 0},
    {"SeparatorFirstGivesZero", ".", "0.", 0},
    {"SeparatorOnlyOnce", "1 . 5 . 2", "1.52", 0},
    {"BackspaceTakesTheLastCharacter", "1 2 3 Backspace", "12.", 0},
    {"DeleteKeyIsBackspace", "1 2 . Delete Delete", "1.", 0},
    {"BackspaceLeavesAResult", "5 + Backspace", "5.", 0},
    {"ClearEntryKeepsThePendingOperation", "5 + 7 e 2 =", "7.", 0},
    {"ClearDropsThePendingOperation", "5 + 7 c 2 =", "2.", 0},
    {"UpperCaseKeyIsLowered", "5 + 7 Shift+C", "0.", 0},
    {"CharacterWithoutAKeyIsIgnored", "4 x", "4.", 0},
    {"DivisionByZeroIsAnError", "1 / 0 =", "Error", 0},
    {"ErrorBeepsOnEveryOtherKey", "1 / 0 = 5 + . Backspace % = Enter", "Error", 7},
    {"ClearEntryLeavesTheError", "1 / 0 = e", "0.", 0},
    {"ClearLeavesTheError", "1 / 0 = c 4", "4.", 0},
    {"FourteenDigitResultIsAnError", "9 9 9 9 9 9 9 9 9 9 9 9 9 * 1 0 =", "Error", 0},
    {"ThirteenDigitResultShows", "9 9 9 9 9 9 9 9 9 9 9 9 9 + 0 =", "9999999999999.", 0},
};

class CalculatorKeys : public CalculatorWindow, public testing::WithParamInterface<KeyCase>
{
};

TEST_P(CalculatorKeys, ShowWhatTheKeysMake)
{
    const KeyCase& c = GetParam();
    Type(c.keys);
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(m_ui.Beeps().size(), c.beeps);
}

INSTANTIATE_TEST_SUITE_P(Table, CalculatorKeys, testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CalculatorWindow, ErrorLeavesTheAccumulatorAndRefusesWithAnEverywhereBeep)
{
    Type("1 2 / 0 =");
    EXPECT_TRUE(m_calc.IsError());
    // Division by zero keeps the dividend.
    EXPECT_EQ(m_calc.GetValue(), 12.0);
    Type("7");
    ASSERT_EQ(m_ui.Beeps().size(), 1u);
    EXPECT_EQ(m_ui.Beeps()[0], 0xFFFFFFFFu);
}

TEST_F(CalculatorWindow, AFourteenthIntegerDigitIsRefusedWithABeep)
{
    // Thirteen integer digits are the most; the display must hold them.
    ASSERT_GE(m_calc.DisplayDigits(), 14);
    Type("1 2 3 4 5 6 7 8 9 0 1 2 3");
    EXPECT_EQ(Shown(), "1234567890123.");
    EXPECT_TRUE(m_ui.Beeps().empty());
    Type("4");
    EXPECT_EQ(Shown(), "1234567890123.");
    EXPECT_EQ(m_ui.Beeps().size(), 1u);
    // After the separator the entry goes on until the display is full.
    Type(". 5");
    EXPECT_EQ(Shown(), "1234567890123.5");
}

TEST_F(CalculatorWindow, OneThirdFillsTheDisplay)
{
    const int digits = m_calc.DisplayDigits();
    ASSERT_GT(digits, 2);
    Type("1 / 3 =");
    // "0." then as many threes as the display holds beside the leading zero, at most the
    // decimal places (15).
    const std::string expected = "0." + std::string(std::min(15, digits - 1), '3');
    EXPECT_EQ(Shown(), expected);
    EXPECT_NEAR(m_calc.GetValue(), 1.0 / 3.0, 1e-15);
}

TEST_F(CalculatorWindow, DecimalPlacesLimitEntryAndResults)
{
    EXPECT_EQ(m_calc.SetDecimalPlaces(2), 2);
    Type("1 . 2 3");
    EXPECT_TRUE(m_ui.Beeps().empty());
    Type("4");
    EXPECT_EQ(Shown(), "1.23");
    EXPECT_EQ(m_ui.Beeps().size(), 1u);
    Type("c 2 / 3 =");
    EXPECT_EQ(Shown(), "0.67");
    // More places than the display holds are cut to it; none below zero.
    EXPECT_EQ(m_calc.SetDecimalPlaces(99), m_calc.DisplayDigits());
    EXPECT_EQ(m_calc.SetDecimalPlaces(-3), 0);
    Type("c 2 / 3 =");
    EXPECT_EQ(Shown(), "1.");
}

struct ValueCase
{
    const char* name;
    double value;
    const char* shown;
};

const ValueCase kValueCases[] = {
    {"Fraction", 12.5, "12.5"},
    {"Whole", 12.0, "12."},
    {"NegativeBelowOne", -0.5, "-0.5"},
    {"SumThatIsNotExact", 0.1 + 0.2, "0.3"},
    {"ThirteenDigits", 9999999999999.0, "9999999999999."},
    {"FourteenDigits", 1e13, "Error"},
    {"LargestDouble", DBL_MAX, "Error"},
    {"LowestDouble", -DBL_MAX, "Error"},
    {"Infinity", std::numeric_limits<double>::infinity(), "Error"},
    {"NotANumber", std::numeric_limits<double>::quiet_NaN(), "Error"},
};

class CalculatorValues : public CalculatorWindow, public testing::WithParamInterface<ValueCase>
{
};

TEST_P(CalculatorValues, ShowAsResults)
{
    const ValueCase& c = GetParam();
    m_calc.SetValue(c.value);
    EXPECT_EQ(Shown(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Table, CalculatorValues, testing::ValuesIn(kValueCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CalculatorWindow, SetValueStartsANewEntryAndFeedsTheNextOperation)
{
    Type("3 +");
    m_calc.SetValue(20.0);
    Type("* 2 =");
    // The pending addition went with the clear; 20 * 2.
    EXPECT_EQ(Shown(), "40.");
    EXPECT_EQ(m_calc.GetValue(), 40.0);
}

TEST(CalculatorBeforeItsWindow, KeepsAValueThroughCreationInTheDisplaysDigits)
{
    CScriptedUiServices ui;
    // In a fixed-pitch font a "0" is as wide as an average letter, so the display, four
    // button units of 4 average widths, holds fewer digits than a result may have.
    CFont font;
    ASSERT_TRUE(font.CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                                "Courier New"));
    COwnerWnd owner;
    owner.m_hFont = static_cast<HFONT>(font.GetSafeHandle());
    ASSERT_TRUE(owner.CreateOwner());
    CProbeCalculator calc;
    calc.SetValue(1.0 / 3.0);
    ASSERT_TRUE(calc.Create(WS_VISIBLE, 0, 0, &owner, 1));
    ASSERT_LT(calc.DisplayDigits(), 15);
    EXPECT_DOUBLE_EQ(calc.GetValue(), 1.0 / 3.0);
    // Shown as the window's display allows, as if set afterwards; before the window existed
    // the display's width was not known.
    const std::string expected = "0." + std::string(calc.DisplayDigits() - 1, '3');
    EXPECT_EQ(std::string(calc.GetDisplayedText().GetString()), expected);
    calc.DestroyWindow();
    owner.DestroyWindow();
    AfxPumpPendingMessages();
}

// With a visual-styles module the keys and the display drawn on a window's DC take the theme's
// faces; the calculator's own paint goes through a memory DC and keeps the classic look.
TEST_F(CalculatorWindow, ThemedFacesOnlyOnAWindowsDC)
{
    CFakeThemeModule fake;
    ASSERT_TRUE(fake.Installed());
    VsEnableVisualStyles(1);
    m_calc.Invalidate();
    m_calc.UpdateWindow();
    AfxPumpPendingMessages();
    EXPECT_TRUE(fake.m_drawn.empty());

    CClientDC dc(&m_calc);
    m_calc.Draw(&dc);
    const auto count = [&](const CFakeThemeModule::CDrawn& drawn) {
        return std::count(fake.m_drawn.begin(), fake.m_drawn.end(), drawn);
    };
    EXPECT_EQ(count({"EDIT", 1, 6}), 1) << "the display: a read-only edit";
    EXPECT_EQ(count({"BUTTON", BP_PUSHBUTTON, PBS_NORMAL}), m_calc.ButtonCount());
    EXPECT_EQ(fake.m_closed, static_cast<int>(fake.m_opened.size()));
    // The display's face lies under its text: the marker shows at its corner.
    const CRect display = m_calc.DisplayRect();
    EXPECT_EQ(dc.GetPixel(display.left, display.top), CFakeThemeModule::kMarker);
}

TEST_F(CalculatorWindow, MouseClicksRunTheButtons)
{
    for (const char* label : {"7", "*", "8", "="})
        Click(label);
    EXPECT_EQ(Shown(), "56.");
}

TEST_F(CalculatorWindow, ReleaseOffTheButtonRunsNothing)
{
    const HWND hwnd = m_calc.GetSafeHwnd();
    const CPoint seven = m_calc.OnScreen("7");
    const CPoint away = m_calc.OnScreen("%");
    user_input::MouseMove(hwnd, seven);
    user_input::LeftPress(hwnd, seven);
    EXPECT_TRUE(m_calc.ButtonState("7") & CGXBCalcBtn::kPressed);
    // Dragged off, the button rises; the other button under the pointer stays up.
    user_input::MouseMove(hwnd, away, true);
    EXPECT_FALSE(m_calc.ButtonState("7") & CGXBCalcBtn::kPressed);
    EXPECT_FALSE(m_calc.ButtonState("%") & CGXBCalcBtn::kPressed);
    user_input::LeftRelease(hwnd, away);
    AfxPumpPendingMessages();
    EXPECT_EQ(Shown(), "0.");
    EXPECT_EQ(::GetCapture(), nullptr);

    // Dragged back over it, the button goes down again and the release runs it.
    user_input::LeftPress(hwnd, seven);
    user_input::MouseMove(hwnd, away, true);
    user_input::MouseMove(hwnd, seven, true);
    EXPECT_TRUE(m_calc.ButtonState("7") & CGXBCalcBtn::kPressed);
    user_input::LeftRelease(hwnd, seven);
    AfxPumpPendingMessages();
    EXPECT_EQ(Shown(), "7.");
    EXPECT_FALSE(m_calc.ButtonState("7") & CGXBCalcBtn::kPressed);
}

TEST_F(CalculatorWindow, CancelModeEndsAPressWithoutRunningIt)
{
    const HWND hwnd = m_calc.GetSafeHwnd();
    const CPoint seven = m_calc.OnScreen("7");
    user_input::MouseMove(hwnd, seven);
    user_input::LeftPress(hwnd, seven);
    ASSERT_EQ(::GetCapture(), hwnd);
    m_calc.SendMessage(WM_CANCELMODE);
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_EQ(m_calc.ButtonState("7") & (CGXBCalcBtn::kPressed | CGXBCalcBtn::kHot), 0);
    user_input::LeftRelease(hwnd, seven);
    AfxPumpPendingMessages();
    EXPECT_EQ(Shown(), "0.");
}

TEST_F(CalculatorWindow, TheButtonUnderThePointerIsHotUntilThePointerLeaves)
{
    const HWND hwnd = m_calc.GetSafeHwnd();
    user_input::MouseMove(hwnd, m_calc.OnScreen("5"));
    AfxPumpPendingMessages();
    EXPECT_TRUE(m_calc.ButtonState("5") & CGXBCalcBtn::kHot);
    user_input::MouseMove(hwnd, m_calc.OnScreen("6"));
    AfxPumpPendingMessages();
    EXPECT_FALSE(m_calc.ButtonState("5") & CGXBCalcBtn::kHot);
    EXPECT_TRUE(m_calc.ButtonState("6") & CGXBCalcBtn::kHot);

    // Out of the calculator onto its parent: the leave notification clears the mark.
    CRect rc;
    m_calc.GetWindowRect(&rc);
    user_input::MouseMove(hwnd, CPoint(rc.right + 20, rc.top + 5));
    AfxPumpPendingMessages();
    EXPECT_FALSE(m_calc.ButtonState("6") & CGXBCalcBtn::kHot);
}

TEST_F(CalculatorWindow, TabMovesToTheNextControlOfTheParent)
{
    Type("Tab Shift+Tab");
    AfxPumpPendingMessages();
    // WM_NEXTDLGCTL with wParam 0 for forward, 1 for backward.
    EXPECT_EQ(m_owner.m_nextControl, (std::vector<WPARAM>{0, 1}));
}

TEST_F(CalculatorWindow, FocusIsTakenByAClickOnTheCalculator)
{
    m_owner.SetFocus();
    ASSERT_NE(::GetFocus(), m_calc.GetSafeHwnd());
    Click("3");
    EXPECT_EQ(::GetFocus(), m_calc.GetSafeHwnd());
    EXPECT_EQ(Shown(), "3.");
}

TEST(CalculatorLayout, TwentyKeysInRowsOfFourUnitsUnderTheDisplay)
{
    CScriptedUiServices ui;
    COwnerWnd owner;
    ASSERT_TRUE(owner.CreateOwner());
    CProbeCalculator calc;
    ASSERT_TRUE(calc.Create(WS_VISIBLE, 0, 0, &owner, 1));
    ASSERT_EQ(calc.ButtonCount(), 20);
    const CRect one = calc.ButtonRect("1");
    // Rows begin at C, 7, 4, 1, 0 and "="; each spans the display's width.
    std::set<int> rowTops;
    for (int i = 0; i < calc.ButtonCount(); ++i) {
        const CRect rc = calc.ButtonRect(i);
        EXPECT_GT(rc.top, calc.DisplayRect().bottom);
        EXPECT_EQ(rc.Height(), one.Height());
        rowTops.insert(rc.top);
    }
    EXPECT_EQ(rowTops.size(), 6u);
    EXPECT_EQ(calc.ButtonRect("0").Width(), 2 * one.Width());
    EXPECT_EQ(calc.ButtonRect("=").Width(), 4 * one.Width());
    EXPECT_EQ(calc.ButtonRect("=").right, calc.DisplayRect().right);
    EXPECT_EQ(calc.ButtonRect("C").left, calc.DisplayRect().left);
    // The client area leaves the margins (4 left and right, 1 at the bottom) around the keys.
    CRect client;
    calc.GetClientRect(&client);
    EXPECT_EQ(client.right, calc.ButtonRect("=").right + 4);
    EXPECT_EQ(client.bottom, calc.ButtonRect("=").bottom + 1);
    calc.DestroyWindow();
    owner.DestroyWindow();
    AfxPumpPendingMessages();
}

TEST(CalculatorLayout, TheStripStyleRaisesALineAboveTheDisplay)
{
    CScriptedUiServices ui;
    COwnerWnd owner;
    ASSERT_TRUE(owner.CreateOwner());
    CProbeCalculator calc;
    ASSERT_TRUE(calc.Create(WS_VISIBLE | CGXBCalculator::kStyleTopStrip, 0, 0, &owner, 1));
    calc.UpdateWindow();
    // The display starts at twice the top margin (1) and 6 more; above it, from the top
    // margin + 2, a strip two pixels high: highlight over shadow.
    EXPECT_EQ(calc.DisplayRect().top, 8);
    const CGXSysColors* colors = GXGetSysColors();
    HDC dc = ::GetDC(calc.GetSafeHwnd());
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(::GetPixel(dc, 20, 3), colors->m_clrBtnHilite);
    EXPECT_EQ(::GetPixel(dc, 20, 4), colors->m_clrBtnShadow);
    EXPECT_EQ(::GetPixel(dc, 20, 6), colors->m_clrBtnFace);
    ::ReleaseDC(calc.GetSafeHwnd(), dc);
    calc.DestroyWindow();
    owner.DestroyWindow();
    AfxPumpPendingMessages();
}

TEST(CalculatorSeparator, ComesFromTheLocaleForKeysDisplayAndReading)
{
    CSeparatorLocale comma(",");
    CLocaleInfoScope scope(&comma);
    CScriptedUiServices ui;
    COwnerWnd owner;
    ASSERT_TRUE(owner.CreateOwner());
    CProbeCalculator calc;
    ASSERT_TRUE(calc.Create(WS_VISIBLE, 0, 0, &owner, 1));
    calc.SetFocus();
    EXPECT_GE(calc.IndexOf(","), 0);
    user_input::Type(calc.GetSafeHwnd(), "1 , 5 * 3 =");
    EXPECT_EQ(std::string(calc.GetDisplayedText().GetString()), "4,5");
    // '.' is no key where the separator is a comma.
    user_input::Type(calc.GetSafeHwnd(), "c 2 .");
    EXPECT_EQ(std::string(calc.GetDisplayedText().GetString()), "2,");
    calc.DestroyWindow();
    owner.DestroyWindow();
    AfxPumpPendingMessages();
}

TEST(CalculatorSeparator, AMultiByteSeparatorStaysWhole)
{
    // U+066B ARABIC DECIMAL SEPARATOR: two bytes in UTF-8.
    CSeparatorLocale arabic("\xD9\xAB");
    CLocaleInfoScope scope(&arabic);
    CScriptedUiServices ui;
    COwnerWnd owner;
    ASSERT_TRUE(owner.CreateOwner());
    CProbeCalculator calc;
    ASSERT_TRUE(calc.Create(WS_VISIBLE, 0, 0, &owner, 1));
    calc.SetValue(12.5);
    EXPECT_EQ(std::string(calc.GetDisplayedText().GetString()), "12\xD9\xAB" "5");
    calc.SetFocus();
    // The entry "7" and its separator; Backspace takes the separator whole.
    calc.ExecuteKey(CGXBCalculator::kDigit0 + 7);
    calc.ExecuteKey(CGXBCalculator::kSeparator);
    calc.ExecuteKey(CGXBCalculator::kBackspace);
    EXPECT_EQ(std::string(calc.GetDisplayedText().GetString()), "7\xD9\xAB");
    calc.ExecuteKey(CGXBCalculator::kSeparator);
    calc.ExecuteKey(CGXBCalculator::kDigit0 + 5);
    calc.ExecuteKey(CGXBCalculator::kAdd);
    EXPECT_EQ(calc.GetValue(), 7.5);
    calc.DestroyWindow();
    owner.DestroyWindow();
    AfxPumpPendingMessages();
}

// The picture of a calculator with its own frame, before and after an error.
class CalculatorPicture : public CalculatorWindow
{
protected:
    void SetUp() override
    {
        m_style = CGXBCalculator::kStyleOwnBorder;
        CalculatorWindow::SetUp();
    }
    QImage Picture(const char* name)
    {
        std::filesystem::create_directories("artefacts");
        const std::string path = std::string("artefacts/") + name;
        m_calc.UpdateWindow();
        EXPECT_TRUE(user_input::SaveWindowPng(m_calc.GetSafeHwnd(), path));
        return QImage(QString::fromStdString(path));
    }
    // A client point in the picture, which shows the whole window: the own frame is 2 pixels.
    static COLORREF At(const QImage& image, int x, int y)
    {
        const QRgb p = image.pixel(x + 2, y + 2);
        return RGB(qRed(p), qGreen(p), qBlue(p));
    }
    // The leftmost client column of the display's inside that has the text's ink.
    int LeftmostInk(const QImage& image) const
    {
        const CRect display = m_calc.DisplayRect();
        const COLORREF ink = GXGetSysColors()->m_clrWindowText;
        for (int x = display.left + 2; x < display.right - 2; ++x)
            for (int y = display.top + 2; y < display.bottom - 2; ++y)
                if (At(image, x, y) == ink)
                    return x;
        return -1;
    }
};

TEST_F(CalculatorPicture, ShowsTwentyRaisedKeysTheEqualsLabelAndTheErrorText)
{
    const CGXSysColors* colors = GXGetSysColors();
    const QImage before = Picture("calculator.png");
    ASSERT_FALSE(before.isNull());
    // The own frame: 3-D light at the outer top-left pixel, the highlight one pixel inside.
    const QRgb outer = before.pixel(0, 0);
    EXPECT_EQ(RGB(qRed(outer), qGreen(outer), qBlue(outer)), colors->m_clr3dLight);
    const QRgb inner = before.pixel(1, 1);
    EXPECT_EQ(RGB(qRed(inner), qGreen(inner), qBlue(inner)), colors->m_clrBtnHilite);

    // Each key's face is raised: its second ring is the window frame, its third the highlight
    // at the top-left corner and the shadow at the bottom-right one.
    for (int i = 0; i < m_calc.ButtonCount(); ++i) {
        SCOPED_TRACE(i);
        const CRect rc = m_calc.ButtonRect(i);
        EXPECT_EQ(At(before, rc.left + 1, rc.top + 1), colors->m_clrWindowFrame);
        EXPECT_EQ(At(before, rc.left + 2, rc.top + 2), colors->m_clrBtnHilite);
        EXPECT_EQ(At(before, rc.right - 3, rc.bottom - 3), colors->m_clrBtnShadow);
    }

    // The "=" key has no image: its label is drawn in black inside the face.
    CRect equals = m_calc.ButtonRect("=");
    equals.DeflateRect(4, 4);
    int labelInk = 0;
    for (int x = equals.left; x < equals.right; ++x)
        for (int y = equals.top; y < equals.bottom; ++y)
            labelInk += At(before, x, y) == RGB(0, 0, 0) ? 1 : 0;
    EXPECT_GT(labelInk, 0);

    // "0." stands at the right of the display; "Error" is wider, so its ink reaches further
    // left.
    const int zeroInk = LeftmostInk(before);
    ASSERT_GT(zeroInk, 0);
    Type("1 / 0 =");
    const QImage after = Picture("calculator-error.png");
    const int errorInk = LeftmostInk(after);
    ASSERT_GT(errorInk, 0);
    EXPECT_LT(errorInk, zeroInk);
}

} // namespace
