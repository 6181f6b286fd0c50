/*
 * Exercises one run of the grid library, from start-up to release, and checks what the shared
 * application data holds in between. CGridLibraryScope starts the library when it is constructed
 * and releases it when it ends, so grids and windows are declared after it and go before it.
 * Features are the exception in order: their makers are registered before start-up, which then
 * runs them. The counting classes keep their results in statics, because the objects they describe
 * are already gone when a test looks at them, and tests that use them call ResetCounts first.
 */
#include "grid/engine/GXAppData.h"

#include "grid/engine/GXControlFactory.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXSysColors.h"
#include "tests/grid/engine/GridLibraryScope.h"
#include "tests/support/GridTestHost.h"

#include "platform/core/Exception.h"
#include "platform/ui/window/Clipboard.h"
#include "platform/ui/window/InstanceHandle.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using grid_test::CGridLibraryScope;

namespace {

// A default factory that counts its deletions.
class CCountedFactory : public CGXControlFactory
{
public:
    ~CCountedFactory() override { ++s_deleted; }
    static inline int s_deleted = 0;
};

// An application feature that counts its deletions and logs its installation. Like a real
// one it is installed only while its slot is empty (s_slots).
struct CCountedFeature
{
    explicit CCountedFeature(int slot) : m_slot(slot) { s_slots[slot] = true; }
    ~CCountedFeature()
    {
        ++s_deleted;
        // Freeing the slot lets the next start-up install this feature again; otherwise its maker
        // would return early and the delete list would stay short.
        s_slots[m_slot] = false;
    }
    int m_slot;
    static inline bool s_slots[17] = {};
    static inline int s_deleted = 0;
    static inline std::vector<std::string> s_installed;
    // Addresses kept for comparison only; the delete list owns the objects, so these pointers
    // dangle after a release until ResetCounts clears them.
    static inline std::vector<const void*> s_objects;
};

// The index is a template argument because a maker takes no parameters: each N yields its own
// function that knows its slot and name.
template <int N>
void InstallCounted()
{
    // A repeated call leaves the first object in place. Without this return, a second object for
    // the same slot would upset the expected totals of 17 and 34 deletions.
    if (CCountedFeature::s_slots[N])
        return;
    auto* feature = new CCountedFeature(N);
    CCountedFeature::s_installed.push_back(CGXControlFactory::kAppFeatureNames[N]);
    CCountedFeature::s_objects.push_back(feature);
    GXGetAppData()->AddToDeleteList(feature);
}

// The comma fold expands from left to right, so names 0 to 16 are registered in array order.
template <int... N>
void RegisterCountedAppFeatures(std::integer_sequence<int, N...>)
{
    (GXRegisterAppFeatureMaker(CGXControlFactory::kAppFeatureNames[N], &InstallCounted<N>), ...);
}

// s_slots is left alone: each destructor clears its own entry, so the slots are free only once the
// previous library has been released.
void ResetCounts()
{
    CCountedFactory::s_deleted = 0;
    CCountedFeature::s_deleted = 0;
    CCountedFeature::s_installed.clear();
    CCountedFeature::s_objects.clear();
}

} // namespace

TEST(GXGridLibrary, RegistersTheLibraryClassesWithTheirStyles)
{
    CGridLibraryScope library;
    struct Case
    {
        const char* name;
        UINT style;
    };
    // 0x400B is CS_GLOBALCLASS (0x4000) with CS_DBLCLKS (8), CS_HREDRAW (2) and CS_VREDRAW (1).
    // 0x4003 drops the double clicks, and 0x4008 drops both redraw bits.
    for (const Case& c : {Case{"GXWND", 0x400B}, Case{"GXNDBLCLKSWND", 0x4003},
                          Case{"GxMdiFrame", 0x4008}}) {
        SCOPED_TRACE(c.name);
        WNDCLASS wc{};
        ASSERT_TRUE(GetClassInfo(AfxGetInstanceHandle(), c.name, &wc));
        EXPECT_EQ(wc.style, c.style);
        EXPECT_EQ(wc.lpfnWndProc, &DefWindowProc);
        EXPECT_EQ(wc.hCursor, nullptr);
        EXPECT_EQ(wc.hbrBackground, nullptr);
    }
    WNDCLASS popup{};
    // The name comes from the application data rather than a literal, so it has to be present
    // before the lookup uses it.
    ASSERT_FALSE(GXGetAppData()->m_strPopupClass.IsEmpty());
    ASSERT_TRUE(GetClassInfo(AfxGetInstanceHandle(), GXGetAppData()->m_strPopupClass, &popup));
    EXPECT_EQ(popup.style, static_cast<UINT>(CS_SAVEBITS));
}

TEST(GXGridLibrary, ClipboardFormatIsNamedAfterTheModuleAndKeptByASecondStartUp)
{
    CGridLibraryScope library;
    const UINT format = GXGetAppData()->m_uiClipboardFormat;
    ASSERT_NE(format, 0u);
    char name[64] = {};
    // The call returns the number of characters copied, 0 on failure, so the comparison below runs
    // only on a filled buffer.
    ASSERT_GT(GetClipboardFormatName(format, name, sizeof name), 0);
    EXPECT_STREQ(name, "Grid Styles 00400000");
    InitGridLibrary();
    EXPECT_EQ(GXGetAppData()->m_uiClipboardFormat, format);
}

TEST(GXGridLibrary, VersionFlagsComeFromTheNtPlatform)
{
    CGridLibraryScope library;
    const CGXAppData* appData = GXGetAppData();
    // 10 in the high byte and 0 in the low byte: 0x0A00, or 2560.
    EXPECT_EQ(appData->m_nWindowsVersion, 10 * 256);
    EXPECT_EQ(appData->m_bNotNT, 0);
    EXPECT_EQ(appData->m_bWin32s, 0);
    EXPECT_EQ(appData->m_bNewShell, 1);
    EXPECT_EQ(appData->m_bOldShell, 0);
    const CGXSysColors* colors = GXGetSysColors();
    EXPECT_EQ(colors->m_bNewLook, 1);
    EXPECT_EQ(colors->m_nVersionWord1, 2);
    // With a null instance LoadCursor returns the shared system cursor, so the handles can be
    // compared directly.
    EXPECT_EQ(colors->m_hcurArrow, LoadCursor(nullptr, IDC_ARROW));
    EXPECT_EQ(colors->m_nCount, CGXSysColors::kCachedCount);
    EXPECT_EQ(appData->m_bInitDone, 1);
    for (const CString& text : appData->m_strings)
        EXPECT_TRUE(text.IsEmpty());
}

TEST(GXGridLibrary, ApplicationFeaturesJoinTheDeleteListInTheirOrder)
{
    ResetCounts();
    RegisterCountedAppFeatures(std::make_integer_sequence<int, 17>());
    CGridLibraryScope library;
    ASSERT_EQ(CCountedFeature::s_installed.size(), 17u);
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(CCountedFeature::s_installed[i], CGXControlFactory::kAppFeatureNames[i]);
    // Comparing addresses proves both the order and that the list holds the very objects the
    // makers created.
    EXPECT_EQ(GXGetAppData()->GetDeleteListObjects(), CCountedFeature::s_objects);
}

TEST(GXGridLibrary, EveryOwnedObjectIsDestroyedOnceByEachRelease)
{
    ResetCounts();
    RegisterCountedAppFeatures(std::make_integer_sequence<int, 17>());
    {
        CGridLibraryScope library(new CCountedFactory);
        // A second start-up replaces the factory; the installed features stay.
        GXGetAppData()->InitData(new CCountedFactory);
        // Only the replaced factory is gone; the new one is deleted by the termination below,
        // which brings the count to 2.
        EXPECT_EQ(CCountedFactory::s_deleted, 1);
        EXPECT_EQ(CCountedFeature::s_deleted, 0);
        TerminateGridLibrary();
        EXPECT_EQ(CCountedFactory::s_deleted, 2);
        EXPECT_EQ(CCountedFeature::s_deleted, 17);
        EXPECT_EQ(GXGetAppData()->m_pControlFactory, nullptr);

        // A start-up after the shut-down works again.
        RegisterCountedAppFeatures(std::make_integer_sequence<int, 17>());
        // The 17 destructors have emptied their slots, so the makers build new objects instead of
        // returning early.
        InitGridLibrary();
        EXPECT_EQ(GXGetAppData()->m_bInitDone, 1);
        EXPECT_EQ(GXGetAppData()->GetDeleteListObjects().size(), 17u);
        CGridTestHost grid;
        EXPECT_TRUE(grid.Initialize());
    }
    // 17 deletions from the explicit termination plus 17 from the end of the scope. The check
    // stands outside the block because the scope's destructor performs the second release.
    EXPECT_EQ(CCountedFeature::s_deleted, 34);
}

TEST(GXGridLibrary, GridsAreRegisteredPerSharedObjectUntilTheyGo)
{
    CGridLibraryScope library;
    // Only the address serves as the key.
    int object = 0;
    EXPECT_EQ(GXGetAppData()->GetFirstGridForObject(&object), nullptr);
    {
        CGridTestHost first;
        CGridTestHost second;
        GXGetAppData()->AddGridForObject(&object, &first);
        GXGetAppData()->AddGridForObject(&object, &second);
        EXPECT_EQ(GXGetAppData()->GetFirstGridForObject(&object), &first);
    }
    // Neither grid was removed by hand: their destruction withdrew them, and with the last one
    // gone the lookup gives null rather than an empty list.
    EXPECT_EQ(GXGetAppData()->GetGridsForObject(&object), nullptr);
}

TEST(GXGridLibrary, PopupFlagAndResourceStrings)
{
    CGridLibraryScope library;
    EXPECT_EQ(IsGridPopupActive(), 0);
    GXSetGridPopupActive(TRUE);
    EXPECT_EQ(IsGridPopupActive(), 1);
    GXSetGridPopupActive(FALSE);
    CString text;
    bool thrown = false;
    try {
        LoadResourceString(text, 20141);    // the library's texts are not in this program
    } catch (CResourceException* e) {
        thrown = true;
        // Exceptions caught by pointer are released through Delete, which frees them only if they
        // were allocated on the heap.
        e->Delete();
    }
    EXPECT_TRUE(thrown);
}

// The look and feel and the pop-up flag belong to one start-up: a grid of the next start-up
// takes neither (the program sets 1, 2, 1 after each start-up; the defaults are 0, 0, 0).
TEST(GXGridLibrary, ShutDownForgetsTheLookAndFeelAndThePopupFlag)
{
    {
        CGridLibraryScope first;
        SetGridLookAndFeel(1, 2, 1);
        {
            CGridTestHost grid;
            ASSERT_TRUE(grid.Initialize());
            EXPECT_EQ(grid.GetParam()->m_nGridLineStyle, 1);
            // The middle argument, 2, is the one that arrives here.
            EXPECT_EQ(grid.GetParam()->m_wLookAndFeel2, 2);
        }
        GXSetGridPopupActive(TRUE);    // a pop-up up as the program ends
    }
    CGridLibraryScope second;
    EXPECT_EQ(IsGridPopupActive(), 0);
    CGridTestHost grid;
    ASSERT_TRUE(grid.Initialize());
    EXPECT_EQ(grid.GetParam()->m_nGridLineStyle, 0);
    EXPECT_EQ(grid.GetParam()->m_wLookAndFeel2, 0);
}

namespace grid_test {

// A window class that acts as a grid parent once registered.
class CTestGridParent : public CWnd
{
    // Supplies the runtime class that RUNTIME_CLASS needs below; IMPLEMENT_DYNAMIC defines it with
    // CWnd as its base.
    DECLARE_DYNAMIC(CTestGridParent)
};
IMPLEMENT_DYNAMIC(CTestGridParent, CWnd)

} // namespace grid_test

using grid_test::CTestGridParent;

TEST(GXGridLibrary, RegisteredParentClassesAreFoundAboveAWindow)
{
    CGridLibraryScope library;
    CTestGridParent parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    CWnd child;
    ASSERT_TRUE(child.Create(nullptr, "", WS_CHILD, CRect(0, 0, 10, 10), &parent, 1));
    CGXAppData* appData = GXGetAppData();
    // The parent window already exists, but its class is not registered yet, so the search passes
    // over it.
    EXPECT_EQ(appData->FindRegisteredParent(&child), nullptr);
    appData->AddUniquePtr(RUNTIME_CLASS(CTestGridParent));
    // Registering the same class again adds no second entry.
    appData->AddUniquePtr(RUNTIME_CLASS(CTestGridParent));
    EXPECT_EQ(appData->m_parentClasses.GetCount(), 1);
    EXPECT_EQ(appData->FindRegisteredParent(&child), &parent);
    // The parent matches although its class is only derived from CWnd.
    EXPECT_EQ(FindParentOfClass(&child, RUNTIME_CLASS(CWnd), FALSE), &parent);
    // The search begins above the given window: the parent is a CWnd itself, but has nothing over
    // it.
    EXPECT_EQ(FindParentOfClass(&parent, RUNTIME_CLASS(CWnd), TRUE), nullptr);
    appData->m_parentClasses.RemoveAll();
    // The child goes first, since destroying a parent window also destroys its child windows.
    child.DestroyWindow();
    parent.DestroyWindow();
}
