/*
 * Checks which control class, arguments and cell tip the control factory gives for a control id,
 * and in what order the library runs the makers registered by name. Fake creators, a fake tip
 * maker, feature makers and registrars are registered under the real class or feature names and
 * write what they see into file-level globals. A test registers its fakes, opens a library scope,
 * makes a grid or styles map, triggers the factory and compares the recorded calls. The globals
 * outlive a test, so each list is cleared just before the step it is meant to record.
 */
#include "grid/engine/GXControlFactory.h"

#include "grid/engine/GXControl.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXStyle.h"
#include "grid/engine/GXStylesMap.h"
#include "tests/grid/engine/GridLibraryScope.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/GridTestHost.h"

#include "platform/ui/window/WinUserConstants.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using grid_test::CGridLibraryScope;

namespace {

using case_print::PrintTo;

// A name's position here is the template index of its fake creator: FakeCreator<5> records
// "CGXStatic". The order has no other meaning, but a class the factory asks for must be listed, or
// it has no creator and CreateControl returns null.
const char* const kClasses[] = {
    "CGXDaoBitmap", "CGXCheckBoxEx", "CGXOlePreview", "CGXRadioButtonEx", "CGXEditControl",
    "CGXStatic", "CGXPushbutton", "CGXRadioButton", "CGXCheckBox", "CGXComboBox",
    "CGXHotSpotEdit", "CGXSpinEdit", "CGXHeader", "CGXVScrollEdit", "CGXListBox",
    "CGXComboBoxWnd", "CGXRichEditCtrl", "CGXMaskControl", "CGXProgressCtrl",
    "CGXPasswordControl", "CGXTabbedComboBoxWnd", "CGXTabbedComboBox", "CGXCheckListComboBox",
    "CGXDateTimeCtrl", "CGXCurrencyEdit",
};
constexpr int kClassCount = sizeof kClasses / sizeof kClasses[0];

// What the fake creators and the tip maker saw.
struct Made
{
    std::string className;
    // Held by value, so a test can still read the arguments after CreateControl has returned and
    // the control is deleted.
    GXControlArgs args;
};
std::vector<Made> g_made;
int g_tips = 0;

template <int I>
CGXControl* FakeCreator(CGXGridCore* pGrid, const GXControlArgs& args)
{
    g_made.push_back({kClasses[I], args});
    return new CGXControl(pGrid);
}

// The tests only check that a tip is attached, so the answers are fixed and the id 7 carries no
// meaning for them.
class CFakeTip : public CGXCellTipBase
{
public:
    BOOL NeedShowCellTip(ROWCOL, ROWCOL, const CGXStyle&) override { return TRUE; }
    DWORD GetCellTipId(ROWCOL, ROWCOL, const CGXStyle&) override { return 7; }
    void InitializeCellTip(ROWCOL, ROWCOL, const CGXStyle&, CWnd*) override {}
};

// Counts its calls so that the row test can tell a single request for a tip from none or from
// several.
CGXCellTipBase* FakeTipMaker(CGXControl*)
{
    ++g_tips;
    return new CFakeTip;
}

// The fold over the comma operator registers one creator per index, from kClasses[0] with
// FakeCreator<0> to the last name. The pack has to come from kClassCount so that no name is left
// out and none is read past the end.
template <int... I>
void RegisterFakes(std::integer_sequence<int, I...>)
{
    (GXRegisterControlCreator(kClasses[I], &FakeCreator<I>), ...);
    GXRegisterCellTipMaker(&FakeTipMaker);
}

// One row of the factory's table, as the design gives it.
struct Row
{
    UINT id;
    const char* className;
    // Compared in order with anArgs, and its length with nArgCount; empty means the creator must
    // get no arguments.
    std::vector<LONG> args;
    // Expected bCreateWnd. It is separate from style and wndId, which may be 0 even when a window
    // is wanted, as for 52535.
    bool window;
    DWORD style;
    UINT wndId;
    // Expected anOptions, with the length as nOptionCount, so {0, 0} and {} are different
    // expectations.
    std::vector<int> options;
    bool tip;
};

// The last group shows the fallback: asking for 60000 makes CGXEditControl with argument 52512,
// while nRequestedId still says 60000. Id 20132 has no row because its result depends on the kind
// of grid; it has a test further down.
const Row kRows[] = {
    {20128, "CGXDaoBitmap", {}, false, 0, 0, {}, false},
    {20130, "CGXCheckBoxEx", {0, 0, 0}, false, 0, 0, {}, false},
    {20131, "CGXCheckBoxEx", {1, 0, 0}, false, 0, 0, {}, false},
    {20136, "CGXRadioButtonEx", {1}, false, 0, 0, {}, false},
    {20137, "CGXRadioButtonEx", {0}, false, 0, 0, {}, false},
    {52512, "CGXEditControl", {52512}, false, 0, 0, {}, true},
    {52513, "CGXStatic", {}, false, 0, 0, {}, true},
    {52514, "CGXPushbutton", {}, false, 0, 0, {}, true},
    {52515, "CGXRadioButton", {0}, false, 0, 0, {}, false},
    {52516, "CGXCheckBox", {0, 0, 0}, false, 0, 0, {}, false},
    {52517, "CGXComboBox", {52517, 52517, 2}, false, 0, 0, {}, true},
    {52518, "CGXHotSpotEdit", {52518}, false, 0, 0, {}, true},
    {52519, "CGXSpinEdit", {52519}, false, 0, 0, {}, true},
    {52520, "CGXHeader", {}, false, 0, 0, {}, true},
    {52521, "CGXVScrollEdit", {52521}, false, 0, 0, {}, false},
    {52522, "CGXListBox", {52522}, false, 0, 0, {}, true},
    {52523, "CGXCheckBox", {1, 0, 0}, false, 0, 0, {}, false},
    {52524, "CGXRadioButton", {1}, false, 0, 0, {}, false},
    {52525, "CGXComboBox", {52525, 52525, 4}, false, 0, 0, {}, true},
    {52526, "CGXComboBox", {52526, 52526, 8}, false, 0, 0, {}, true},
    {52527, "CGXComboBox", {52527, 52527, 1}, false, 0, 0, {}, true},
    // WS_VSCROLL 0x200000 | CBS_AUTOHSCROLL 0x40 | CBS_DROPDOWN 2; options 1 and 0
    {52528, "CGXComboBoxWnd", {}, true, 0x200042, 52528, {1, 0}, false},
    // WS_VSCROLL | CBS_DROPDOWNLIST 3
    {52529, "CGXComboBoxWnd", {}, true, 0x200003, 52529, {1, 0}, false},
    {52531, "CGXComboBox", {52531, 52531, 24}, false, 0, 0, {}, true},
    {52532, "CGXComboBox", {52532, 52532, 20}, false, 0, 0, {}, true},
    {52534, "CGXRichEditCtrl", {}, true, 4, 52534, {}, false},
    {52535, "CGXMaskControl", {52535}, true, 0, 0, {}, true},
    {52536, "CGXProgressCtrl", {}, false, 0, 0, {}, false},
    {52537, "CGXPasswordControl", {52537}, false, 0, 0, {}, true},
    {52539, "CGXTabbedComboBoxWnd", {}, true, 2, 52539, {}, false},
    {52540, "CGXTabbedComboBoxWnd", {}, true, 3, 52540, {1}, false},
    {52541, "CGXTabbedComboBox", {52541, 52541}, false, 0, 0, {}, true},
    {52542, "CGXCheckListComboBox", {0, 0}, false, 0, 0, {}, true},
    // WS_CHILD 0x40000000 with 3 and 2; two words cleared
    {52543, "CGXDateTimeCtrl", {52543}, true, 0x40000003, 0, {0, 0}, true},
    {52544, "CGXDateTimeCtrl", {52544}, true, 0x40000002, 0, {0, 0}, true},
    {52545, "CGXCurrencyEdit", {52545}, true, 0x40000000, 0, {}, true},
    // ids without a row of their own
    {20129, "CGXEditControl", {52512}, false, 0, 0, {}, true},
    {52530, "CGXEditControl", {52512}, false, 0, 0, {}, true},
    {52538, "CGXEditControl", {52512}, false, 0, 0, {}, true},
    {60000, "CGXEditControl", {52512}, false, 0, 0, {}, true},
};

class GXControlFactoryRows : public ::testing::TestWithParam<Row> {};

} // namespace

// Runs once per row with a fresh library scope, grid and factory. The row holds the whole
// expectation, so a new id needs only a new row, plus a name in kClasses if its class is new.
TEST_P(GXControlFactoryRows, MakesTheTablesClassWithItsArguments)
{
    const Row& row = GetParam();
    RegisterFakes(std::make_integer_sequence<int, kClassCount>());
    CGridLibraryScope library;
    CGridTestHost grid;
    g_made.clear();
    g_tips = 0;
    CGXControlFactory factory;
    CGXControl* control = factory.CreateControl(row.id, &grid);
    ASSERT_NE(control, nullptr);
    // An assertion and not an expectation, because g_made[0] is read next. Exactly one entry also
    // shows that the factory tried no second class.
    ASSERT_EQ(g_made.size(), 1u);
    const Made& made = g_made[0];
    EXPECT_EQ(made.className, row.className);
    EXPECT_EQ(made.args.nRequestedId, row.id);
    // The lengths must agree before the loop compares elements, since the loop runs to the row's
    // length and indexes the recorded array with it.
    ASSERT_EQ(made.args.nArgCount, static_cast<int>(row.args.size()));
    for (size_t i = 0; i < row.args.size(); ++i)
        EXPECT_EQ(made.args.anArgs[i], row.args[i]) << i;
    EXPECT_EQ(made.args.bCreateWnd, row.window ? TRUE : FALSE);
    EXPECT_EQ(made.args.dwWndStyle, row.style);
    EXPECT_EQ(made.args.nWndId, row.wndId);
    ASSERT_EQ(made.args.nOptionCount, static_cast<int>(row.options.size()));
    for (size_t i = 0; i < row.options.size(); ++i)
        EXPECT_EQ(made.args.anOptions[i], row.options[i]) << i;
    // The maker must run once for a row with a tip and not at all otherwise; the next check shows
    // that the tip also reached the control.
    EXPECT_EQ(g_tips, row.tip ? 1 : 0);
    EXPECT_EQ(control->GetCellTip() != nullptr, row.tip);
    // A control taken straight from the factory is the test's to delete, and this happens while
    // the grid it was made for still exists.
    delete control;
}

// The id becomes the test's name suffix, such as ".../52513". GoogleTest requires these suffixes
// to be unique, so an id may appear only once in kRows.
INSTANTIATE_TEST_SUITE_P(Table, GXControlFactoryRows, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::to_string(info.param.id); });

// Covers the two strings in the arguments that a Row has no field for. The control can be deleted
// at once because the record in g_made is separate from it.
TEST(GXControlFactory, MaskControlNamesItsDataClassAndEditWindow)
{
    RegisterFakes(std::make_integer_sequence<int, kClassCount>());
    CGridLibraryScope library;
    CGridTestHost grid;
    g_made.clear();
    delete CGXControlFactory().CreateControl(52535, &grid);
    ASSERT_EQ(g_made.size(), 1u);
    EXPECT_STREQ(g_made[0].args.pszArgClass, "CGXMaskData");
    EXPECT_STREQ(g_made[0].args.pszWndClass, "EDIT");
}

// Without the flag these two ids make CGXTabbedComboBoxWnd, as their rows say. With it both must
// give the windowless class with 52541 as first argument, the same as a request for 52541 itself.
TEST(GXControlFactory, TabbedWindowCombosBecomeTabbedCombosOnWin32s)
{
    RegisterFakes(std::make_integer_sequence<int, kClassCount>());
    CGridLibraryScope library;
    GXGetAppData()->m_bWin32s = TRUE;
    CGridTestHost grid;
    for (UINT id : {52539u, 52540u}) {
        SCOPED_TRACE(id);
        g_made.clear();
        delete CGXControlFactory().CreateControl(id, &grid);
        ASSERT_EQ(g_made.size(), 1u);
        EXPECT_EQ(g_made[0].className, "CGXTabbedComboBox");
        EXPECT_EQ(g_made[0].args.anArgs[0], 52541);
    }
    // The flag sits in shared application data, so it is put back for whatever runs next.
    GXGetAppData()->m_bWin32s = FALSE;
}

// Registers no creators, and relies on none being left from another test. The factory then reports
// null for 52513, and the grid turns that into its default control, so its callers still get a
// control.
TEST(GXControlFactory, MissingCreatorGivesNullAndTheGridUsesItsDefault)
{
    CGridLibraryScope library;
    CGridTestHost grid;
    ASSERT_TRUE(grid.Initialize());
    EXPECT_EQ(CGXControlFactory().CreateControl(52513, &grid), nullptr);
    EXPECT_EQ(grid.GetRegisteredControl(52513), grid.GetDefaultControl());
}

namespace grid_test {

// Stands in for the browser grid (grid/features, which this test does not link), which the
// factory recognises by name.
class CGXBrowserGrid : public CGridTestHost
{
    DECLARE_DYNAMIC(CGXBrowserGrid)
};
// The macro makes the runtime class name from the bare class name, so it reads "CGXBrowserGrid"
// despite the enclosing namespace. That name is what the factory looks for.
IMPLEMENT_DYNAMIC(CGXBrowserGrid, CWnd)

} // namespace grid_test

// The creator for CGXOlePreview is registered in both halves, so the null on the plain grid comes
// from the kind of grid and not from a missing creator.
TEST(GXControlFactory, PreviewIsMadeOnlyOnABrowserGrid)
{
    RegisterFakes(std::make_integer_sequence<int, kClassCount>());
    CGridLibraryScope library;
    CGridTestHost plain;
    grid_test::CGXBrowserGrid browser;
    EXPECT_EQ(CGXControlFactory().CreateControl(20132, &plain), nullptr);
    g_made.clear();
    CGXControl* preview = CGXControlFactory().CreateControl(20132, &browser);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(g_made[0].className, "CGXOlePreview");
    delete preview;
}

TEST(GXControlFactory, GridAsksOncePerIdAndNeverForIdZero)
{
    RegisterFakes(std::make_integer_sequence<int, kClassCount>());
    CGridLibraryScope library;
    CGridTestHost grid;
    ASSERT_TRUE(grid.Initialize());
    // Cleared after Initialize, so that controls made while the grid sets itself up are not
    // counted.
    g_made.clear();
    EXPECT_EQ(grid.GetRegisteredControl(0), grid.GetDefaultControl());
    CGXControl* first = grid.GetRegisteredControl(52513);
    CGXControl* second = grid.GetRegisteredControl(52513);
    EXPECT_EQ(first, second);
    // Three requests leave one record: id 0 went to the default control without a creator call,
    // and the second 52513 was answered with the control already held.
    ASSERT_EQ(g_made.size(), 1u);
    EXPECT_EQ(g_made[0].className, "CGXStatic");
}

namespace {

std::vector<std::string> g_installed;

// The grid-level installers in the design's order.
const char* const kGridFeatures[] = {
    "FindReplace", "HideCells", "AutoScroll", "ResizeToFit", "UpdateHint", "UndoRedo",
    "Sort", "OldDrawing", "CoveredCells", "MergeCells", "FloatCells", "Print",
    "UserSelectRange", "ExcelLikeFrame", "UserDragSelectRange", "UserResizeCells",
    "OptimizedUpdate", "MarkEditHeader", "FreezeMenuHelper", "DirectCopyMoveCells",
    "TextDataExchange", "StyleDataExchange", "CutPaste", "ClearCells", "ExcelLikeFill",
};

template <int I>
void LogGridMaker(CGXGridCore*)
{
    g_installed.push_back(kGridFeatures[I]);
}

// Registers a logging maker for each index and returns the full name list as the expected order.
template <int... I>
std::vector<std::string> RegisterGridMakers(std::integer_sequence<int, I...>)
{
    (GXRegisterGridFeatureMaker(kGridFeatures[I], &LogGridMaker<I>), ...);
    return {std::begin(kGridFeatures), std::end(kGridFeatures)};
}

} // namespace

// The log is compared straight after the grid is constructed, with no call to Initialize, so
// installation must happen during construction. The 25 below is the length of kGridFeatures and
// has to change with it: a smaller number leaves the last names unlogged, a larger one reads past
// the array.
TEST(GXControlFactory, GridFeaturesAreInstalledInTheirOrderByTheCore)
{
    const std::vector<std::string> expected =
        RegisterGridMakers(std::make_integer_sequence<int, 25>());
    CGridLibraryScope library;
    g_installed.clear();
    CGridTestHost grid;
    EXPECT_EQ(g_installed, expected);
}

TEST(GXControlFactory, WindowClassesOfOtherLibrariesAreRegisteredInOrder)
{
    // Static so that the lambdas can reach it without a capture; it therefore keeps its contents
    // between runs and is cleared first.
    static std::vector<std::string> calls;
    calls.clear();
    // CGXTabWnd is registered before CGXGridWnd, yet the grid's maker is expected to run first, so
    // the order checked is the library's and not that of registration.
    GXRegisterWndClassMaker("CGXTabWnd", [](HINSTANCE, BOOL b) {
        calls.push_back(std::string(b ? "+" : "-") + "TabWnd");
    });
    GXRegisterWndClassMaker("CGXGridWnd", [](HINSTANCE, BOOL b) {
        calls.push_back(std::string(b ? "+" : "-") + "GridWnd");
    });
    {
        // Opening the scope runs the makers with TRUE, so they have to be registered before it.
        CGridLibraryScope library;
        EXPECT_EQ(calls, (std::vector<std::string>{"+GridWnd", "+TabWnd"}));
    }
    // Closing the scope runs them again with FALSE, in the same order and not in reverse.
    EXPECT_EQ(calls, (std::vector<std::string>{"+GridWnd", "+TabWnd", "-GridWnd", "-TabWnd"}));
}

namespace {

// The control classes whose registrars the factory runs, in its order.
const char* const kRegistrarClasses[] = {
    "CGXSpinEdit",     "CGXCheckBox",       "CGXRadioButtonEx",     "CGXMaskControl",
    "CGXProgressCtrl", "CGXTabbedComboBox", "CGXTabbedComboBoxWnd", "CGXDateTimeCtrl",
    "CGXCurrencyEdit",
};
constexpr int kRegistrarCount = sizeof kRegistrarClasses / sizeof kRegistrarClasses[0];
// An id every test registrar registers, each with its own control id (52000 + its index).
constexpr WORD kSharedAttribute = 60000;

std::vector<std::string> g_registrars;

// All registrars offer the shared id, each with a different control, so the control left in the
// map shows which ran first: 52000 for CGXSpinEdit, 52001 for CGXCheckBox.
template <int I>
void LogRegistrar(CGXStylesMap* pStylesMap)
{
    g_registrars.emplace_back(kRegistrarClasses[I]);
    CGXStyle style;
    style.SetControl(static_cast<WORD>(52000 + I));
    pStylesMap->AddUserAttributeInfo(kSharedAttribute, &style);
}

// Registered last class first, so that only the factory's order can put them right.
template <int... I>
void RegisterRegistrarsBackwards(std::integer_sequence<int, I...>)
{
    (GXRegisterUserAttributeRegistrar(kRegistrarClasses[kRegistrarCount - 1 - I],
                                      &LogRegistrar<kRegistrarCount - 1 - I>),
     ...);
}

// Returns the control id of the style registered for an attribute, or 0 if the attribute is
// unknown or has no style. The test registrars use ids from 52000 up, so 0 cannot be mistaken for
// one of theirs.
WORD EditControlOf(CGXStylesMap& map, WORD id)
{
    CGXUserAttributeInfo* info = nullptr;
    if (!map.GetUserAttributeInfoMap().Lookup(id, info) || info->m_pStyle == nullptr)
        return 0;
    return info->m_pStyle->GetControl();
}

} // namespace

// The registrars run in the factory's order of classes, after the base control's set and
// before the factory's own attributes; the first registration of an id stands.
TEST(GXControlFactory, UserAttributeRegistrarsRunInTheClassOrder)
{
    CGridLibraryScope library;
    // Registers CGXCurrencyEdit (index 8) first and CGXSpinEdit (index 0) last.
    RegisterRegistrarsBackwards(std::make_integer_sequence<int, kRegistrarCount>());
    // The first class also tries to take an id of the base set and one of the factory's own.
    GXRegisterUserAttributeRegistrar("CGXSpinEdit", [](CGXStylesMap* pStylesMap) {
        // This lambda replaces the registrar set for CGXSpinEdit above, so it has to do that one's
        // logging and shared registration as well; otherwise the class would be missing from
        // g_registrars.
        LogRegistrar<0>(pStylesMap);
        CGXStyle style;
        // Control 52513 marks this registrar's two extra attempts. It must be absent from
        // kMaximumAttribute, which the base set has already taken with 52519, and present on
        // 52792, which the factory registers only later.
        style.SetControl(52513);
        pStylesMap->AddUserAttributeInfo(CGXControl::kMaximumAttribute, &style);
        pStylesMap->AddUserAttributeInfo(52792, &style);
    });
    g_registrars.clear();
    CGXStylesMap map;
    CGXControlFactory factory;
    factory.RegisterAllUserAttributes(&map);
    EXPECT_EQ(g_registrars, (std::vector<std::string>{std::begin(kRegistrarClasses),
                                                      std::end(kRegistrarClasses)}));
    EXPECT_EQ(EditControlOf(map, kSharedAttribute), 52000);
    EXPECT_EQ(EditControlOf(map, CGXControl::kMaximumAttribute), 52519) << "base set first";
    EXPECT_EQ(EditControlOf(map, 52792), 52513) << "registrars before the factory's own";
}

// A NULL registrar takes the class's out; a reset forgets them all.
TEST(GXControlFactory, UserAttributeRegistrarsCanBeRemovedAndAreForgotten)
{
    CGridLibraryScope library;
    RegisterRegistrarsBackwards(std::make_integer_sequence<int, kRegistrarCount>());
    GXRegisterUserAttributeRegistrar("CGXSpinEdit", nullptr);
    g_registrars.clear();
    CGXStylesMap map;
    CGXControlFactory factory;
    factory.RegisterAllUserAttributes(&map);
    // Guards the call to front(), which needs a non-empty vector.
    ASSERT_FALSE(g_registrars.empty());
    EXPECT_EQ(g_registrars.front(), "CGXCheckBox");
    // With index 0 removed, CGXCheckBox at index 1 is the first to offer the shared id, so 52000 +
    // 1 stands.
    EXPECT_EQ(EditControlOf(map, kSharedAttribute), 52001);

    GXResetFactoryRegistrations();
    g_registrars.clear();
    // A new map is needed because the first one still holds the shared id from the earlier run,
    // which would hide whether the reset worked.
    CGXStylesMap fresh;
    factory.RegisterAllUserAttributes(&fresh);
    EXPECT_TRUE(g_registrars.empty());
    EXPECT_EQ(EditControlOf(fresh, kSharedAttribute), 0);
}
