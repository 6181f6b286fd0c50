#include "resources/Menus.h"

#include "platform/ui/window/Accelerator.h"
#include "platform/ui/window/Menu.h"
#include "resources/resource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The texts of a popup's items in order: "-" a separator, a submenu's text after ">".
std::vector<std::string> Texts(HMENU hPopup)
{
    std::vector<std::string> texts;
    for (int i = 0; i < ::GetMenuItemCount(hPopup); ++i) {
        char text[256] = {};
        ::GetMenuString(hPopup, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        if (::GetSubMenu(hPopup, i) != nullptr)
            texts.push_back(std::string(">") + text);
        else if (::GetMenuItemID(hPopup, i) == 0)
            texts.emplace_back("-");
        else
            texts.emplace_back(text);
    }
    return texts;
}

std::vector<UINT> Ids(HMENU hPopup)
{
    std::vector<UINT> ids;
    for (int i = 0; i < ::GetMenuItemCount(hPopup); ++i)
        ids.push_back(::GetMenuItemID(hPopup, i));
    return ids;
}

HMENU Popup(HMENU hBar, const char* text)
{
    for (int i = 0; i < ::GetMenuItemCount(hBar); ++i) {
        char found[64] = {};
        ::GetMenuString(hBar, static_cast<UINT>(i), found, sizeof found, MF_BYPOSITION);
        if (std::string(found) == text)
            return ::GetSubMenu(hBar, i);
    }
    return nullptr;
}

// The resource menus, as the USB cable (the default connection) shows them.
const std::vector<std::string> kToolsFromResource = {
    "&PC Setup...", "-", "Update &Communication Cable Firmware...", "Update &Logger Firmware..."};
const std::vector<std::string> kHelpFromResource = {
    "&About Torvellan...", "-", "About the &Communication Cable...",
    "About the Connected &Logger...", "-", "&Help Topics"};

// The two main menus: their popups, the Logger popup's items and a prompt for every command.
TEST(MainMenus, PopupsAndLoggerItems)
{
    RegisterResourceMenus();
    struct MenuCase
    {
        UINT nID;
        std::vector<std::string> popups;
    };
    const MenuCase menus[] = {
        {IDR_MAINFRAME, {">&File", ">&Logger", ">&Data", ">&Rate Schedule", ">&Tools", ">&Help"}},
        {IDR_TORVANEX_TYPE,
         {">&File", ">&Logger", ">&Data", ">&Rate Schedule", ">&Tools", ">&Window", ">&Help"}},
    };
    for (const MenuCase& m : menus) {
        SCOPED_TRACE(m.nID);
        const HMENU hMenu = ::LoadMenu(nullptr, MAKEINTRESOURCE(m.nID));
        ASSERT_NE(hMenu, nullptr);
        EXPECT_EQ(Texts(hMenu), m.popups);
        const std::vector<std::string> logger = {
            "&Retrieve Data...\tCtrl+R",
            "&Display Logger Status",
            "&Edit Logger Description Line...",
            "Clear Logger &Memory...",
            "&Manually Set Logger Time...",
            "&Synchronize Time To Match PC...",
            "&Quick Setup...",
            "-",
            ">Special &Functions",
            ">&Setup Logger",
            "-",
            "Write to USB Logger D&isplay...",
            "Set Communication Cable Serial &Number...",
            "Set Communication Cable &Vendor ID and Product ID...",
            "Display Communication Cable &ID and Version Information",
            "-",
            "Communication Cable USB Descriptors and Debug &Tests...",
        };
        const HMENU hLogger = Popup(hMenu, "&Logger");
        EXPECT_EQ(Texts(hLogger), logger);
        EXPECT_EQ(Ids(::GetSubMenu(hLogger, 8)),
                  (std::vector<UINT>{ID_RETRIEVE_ALL_DATA, ID_SPECIAL_COUNTS}));
        EXPECT_EQ(Ids(::GetSubMenu(hLogger, 9)),
                  (std::vector<UINT>{ID_INITIALIZE_LOGGER, ID_SET_SERIAL_NUMBER}));
        EXPECT_EQ(Ids(hLogger)[11], static_cast<UINT>(ID_WRITE_USB_LOGGER_DISPLAY));
        EXPECT_EQ(Ids(hLogger)[12], static_cast<UINT>(ID_SET_CABLE_SERIAL_NUMBER));
        EXPECT_EQ(Ids(hLogger)[13], static_cast<UINT>(ID_SET_CABLE_VID_AND_PID));
        EXPECT_EQ(Ids(hLogger)[14], static_cast<UINT>(ID_DISPLAY_CABLE_INFO));
        EXPECT_EQ(Texts(Popup(hMenu, "&Tools")), kToolsFromResource);
        EXPECT_EQ(Texts(Popup(hMenu, "&Help")), kHelpFromResource);
        ::DestroyMenu(hMenu);
    }
}

// Every item of both menus says what it does in the status bar.
TEST(MainMenus, EveryCommandHasAPrompt)
{
    RegisterResourceMenus();
    for (const UINT nMenu : {IDR_MAINFRAME, IDR_TORVANEX_TYPE}) {
        const HMENU hMenu = ::LoadMenu(nullptr, MAKEINTRESOURCE(nMenu));
        ASSERT_NE(hMenu, nullptr);
        std::vector<HMENU> pending{hMenu};
        while (!pending.empty()) {
            const HMENU hPopup = pending.back();
            pending.pop_back();
            for (int i = 0; i < ::GetMenuItemCount(hPopup); ++i) {
                if (HMENU sub = ::GetSubMenu(hPopup, i)) {
                    pending.push_back(sub);
                    continue;
                }
                const UINT nID = ::GetMenuItemID(hPopup, i);
                if (nID == 0)
                    continue;
                CString prompt;
                EXPECT_TRUE(prompt.LoadString(nID) && !prompt.IsEmpty()) << nMenu << " " << nID;
            }
        }
        ::DestroyMenu(hMenu);
    }
}

TEST(MainMenus, CtrlRIsRetrieveData)
{
    RegisterResourceMenus();
    const HACCEL hAccel = ::LoadAccelerators(nullptr, MAKEINTRESOURCE(IDR_MAINFRAME));
    ASSERT_NE(hAccel, nullptr);
    std::vector<ACCEL> entries(static_cast<std::size_t>(::CopyAcceleratorTable(hAccel, nullptr, 0)));
    ::CopyAcceleratorTable(hAccel, entries.data(), static_cast<int>(entries.size()));
    int found = 0;
    for (const ACCEL& accel : entries) {
        if (accel.key == 'R' && accel.fVirt == (FVIRTKEY | FCONTROL)) {
            EXPECT_EQ(accel.cmd, ID_RETRIEVE_DATA);
            ++found;
        }
    }
    EXPECT_EQ(found, 1);
    ::DestroyAcceleratorTable(hAccel);
}

} // namespace
