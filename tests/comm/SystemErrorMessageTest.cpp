/*
 * Checks the text, caption, icon and owner of the warning box that reports a system error code. A
 * real main window is created first, each row then adds exactly one box to the scripted UI, and
 * that newest box is compared with the row.
 */
#include "comm/SystemErrorMessage.h"

#include "tests/support/ScriptedUiServices.h"
#include "tests/widgets/MainWindowScope.h"

#include "platform/ui/framework/Wnd.h"

#include <gtest/gtest.h>

namespace {

struct ErrorCase
{
    const char* name;
    DWORD code;
    const char* prefix;
    // For an unknown code the number appears in decimal: 0xDEAD is 57005.
    const char* text;
};

// The system's texts end with CR LF; an unknown code gets our own line, without one.
const ErrorCase kErrorCases[] = {
    {"WithPrefix", 2, "Prefix", "Prefix\n\nThe system cannot find the file specified.\r\n"},
    {"WithoutPrefix", 2, nullptr, "The system cannot find the file specified.\r\n"},
    {"UnknownCode", 0xDEAD, "Opening the cable", "Opening the cable\n\nError 57005"},
};

TEST(SystemErrorMessage, WarnsOverTheMainWindow)
{
    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, AfxRegisterWndClass(0), "Torvellan", WS_OVERLAPPEDWINDOW, 0, 0,
                              400, 300, nullptr, nullptr));
    CMainWindowScope mainScope(&main);
    CScriptedUiServices ui;
    for (const ErrorCase& c : kErrorCases) {
        SCOPED_TRACE(c.name);
        // Boxes from earlier rows stay in the list, so the count is compared with the one taken
        // just before the call.
        const std::size_t before = ui.Shown().size();
        ShowSystemErrorMessage(c.code, c.prefix, "Cap");
        ASSERT_EQ(ui.Shown().size(), before + 1);
        const CScriptedUiServices::CShownBox box = ui.Shown().back();
        EXPECT_STREQ(box.text, c.text);
        EXPECT_STREQ(box.caption, "Cap");
        EXPECT_EQ(box.nType & MB_ICONMASK, MB_ICONWARNING);
        EXPECT_EQ(box.hWndOwner, main.m_hWnd);
    }
    main.DestroyWindow();
}

} // namespace
