/*
 * Changes the application data that GXGetAppData returns and reads it back: the feature objects it
 * owns, the cached system colours and the number separators. This state is shared, so the feature
 * and separator tests open a CAppDataScope before they touch it, while the colour test resets the
 * system colours itself. Order matters in the release, colour and locale tests: the same read
 * gives another result after a release, a refresh or a change of switch.
 */
#include "grid/engine/GXAppData.h"

#include "grid/engine/GXNumberFormattingImp.h"
#include "grid/engine/GXSysColors.h"
#include "platform/win32/SysColors.h"
#include "tests/grid/engine/AppDataScope.h"
#include "tests/grid/engine/UserLocaleTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using grid_test::CAppDataScope;

// These suites run in the environment's locale (the German run proves they ignore it).
class GXAppDataFeatures : public grid_test::CUserLocaleTest {};
class GXAppDataColors : public grid_test::CUserLocaleTest {};
class GXAppDataSeparators : public grid_test::CUserLocaleTest {};

namespace {

// A feature object that notes its deletion.
struct CNotingFeature
{
    // The log is held by reference, so the vector must outlive the object; ReleaseAppFeatures
    // deletes both objects while the test's vector still exists.
    CNotingFeature(std::vector<int>& log, int id) : m_log(log), m_id(id) {}
    ~CNotingFeature() { m_log.push_back(m_id); }
    std::vector<int>& m_log;
    int m_id;
};

} // namespace

TEST_F(GXAppDataFeatures, ReleaseFreesTheDeleteListAndEmptiesTheSlots)
{
    CAppDataScope scope;
    CGXAppData* appData = GXGetAppData();
    std::vector<int> deleted;
    appData->AddToDeleteList(new CNotingFeature(deleted, 1));
    GXInstallNumberFormattingImp();
    appData->AddToDeleteList(new CNotingFeature(deleted, 2));
    // A null entry leaves nothing in the log, which still ends as 2, 1.
    appData->AddToDeleteList(static_cast<CNotingFeature*>(nullptr));
    ASSERT_NE(appData->m_pNumberFormattingImp, nullptr);

    appData->ReleaseAppFeatures();
    EXPECT_EQ(deleted, (std::vector<int>{2, 1}));    // the latest first
    EXPECT_EQ(appData->m_pNumberFormattingImp, nullptr);

    appData->ReleaseAppFeatures();    // nothing twice
    EXPECT_EQ(deleted.size(), 2u);
    GXInstallNumberFormattingImp();   // installs again into the empty slot
    EXPECT_NE(appData->m_pNumberFormattingImp, nullptr);
}

TEST_F(GXAppDataColors, CachedUntilTheNextRefresh)
{
    CGXSysColors* colors = GXGetSysColors();
    const CGXAppData* appData = GXGetAppData();
    const INT window = COLOR_WINDOW;
    const INT menuBar = COLOR_MENUBAR;    // index 30, beyond the 24 cached colours
    const COLORREF red = RGB(255, 0, 0);
    const COLORREF green = RGB(0, 255, 0);

    colors->m_nCount = 0;    // no refresh yet: every colour is live
    ASSERT_TRUE(SetSysColorsTable(1, &window, &red));
    EXPECT_EQ(appData->GetSysColorCached(COLOR_WINDOW), red);

    colors->UpdateSysColors();
    EXPECT_EQ(colors->m_nCount, 24);
    EXPECT_EQ(colors->m_clrWindow, red);
    // The table changes without a refresh: COLOR_WINDOW is among the 24 cached entries and still
    // reads red, while index 30 lies past them and reads the live green.
    ASSERT_TRUE(SetSysColorsTable(1, &window, &green));
    ASSERT_TRUE(SetSysColorsTable(1, &menuBar, &green));
    EXPECT_EQ(appData->GetSysColorCached(COLOR_WINDOW), red);
    EXPECT_EQ(appData->GetSysColorCached(COLOR_MENUBAR), green);

    colors->UpdateSysColors();
    EXPECT_EQ(appData->GetSysColorCached(COLOR_WINDOW), green);

    ResetSysColors();
    // The cache holds green from the last refresh, so it must be filled again to match the
    // restored table.
    colors->UpdateSysColors();
    EXPECT_EQ(appData->GetSysColorCached(COLOR_WINDOW), GetSysColor(COLOR_WINDOW));
}

TEST_F(GXAppDataSeparators, NormalizeOnlyWithLocaleSeparators)
{
    CAppDataScope scope;
    CGXAppData* appData = GXGetAppData();
    struct Case { const char* name; int useLocale; char sep; const char* text; const char* result; };
    const Case cases[] = {
        {"DefaultsLeaveText", 0, '.', "1,5", "1,5"},
        {"LocaleOffLeavesText", 0, ',', "1,5", "1,5"},
        {"PointSeparatorLeavesText", 1, '.', "1,5", "1,5"},
        {"FirstCommaOnly", 1, ',', "1,5,6", "1.5,6"},
        {"NoSeparator", 1, ',', "15", "15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both fields are set on every pass, so no case inherits from the one before. Only switch
        // 1 with ',' changes a text, and then just its first comma.
        appData->m_bUseLocaleSeparators = c.useLocale;
        appData->m_cDecimalSep[0] = c.sep;
        CString text(c.text);
        appData->NormalizeDecimalPoint(text);
        EXPECT_EQ(text, c.result);
    }
}

TEST_F(GXAppDataSeparators, ReadFromTheLocaleOnlyWhenEnabled)
{
    CAppDataScope scope;
    // These are the reverse of the '.' expected at first, so reading the locale too early would
    // fail the checks.
    scope.m_locale.SetInfo(LOCALE_SDECIMAL, ",");
    scope.m_locale.SetInfo(LOCALE_STHOUSAND, ".");
    CGXAppData* appData = GXGetAppData();

    appData->ReadLocaleSeparators();
    EXPECT_EQ(appData->m_cDecimalSep[0], '.');

    appData->m_bFormulaSupport = 1;    // formulas keep '.' and ','
    EnableLocaleSeparators();
    EXPECT_EQ(appData->m_bUseLocaleSeparators, 0);
    EXPECT_EQ(appData->m_cDecimalSep[0], '.');

    // The call refused above now succeeds: it sets the switch and fills both separators by itself.
    appData->m_bFormulaSupport = 0;
    EnableLocaleSeparators();
    EXPECT_EQ(appData->m_bUseLocaleSeparators, 1);
    EXPECT_STREQ(appData->m_cDecimalSep, ",");
    EXPECT_STREQ(appData->m_cThousandSep, ".");
}
