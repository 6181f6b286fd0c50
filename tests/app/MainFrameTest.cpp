/*
 * Checks the program's main frame as a user meets it: its menus, toolbar, keys, caption and the
 * messages it answers. The fixture starts the whole application in this process with temporary
 * folders and scripted services, and its TearDown closes it again. Menu tests read the live menu
 * bar into lists of texts or ids and compare these with expected lists for the connection type,
 * the service mode and whether a document is open. Tests that need to see inside the frame make a
 * second one of a derived class beside the application's. The last group needs no application and
 * reads the menu and accelerator resources directly.
 */
#include "app/MainFrm.h"

#include "app/TorvellanApp.h"
#include "services/UserMessages.h"
#include "grid/engine/GXAppData.h"
#include "platform/core/Process.h"
#include "platform/ui/framework/CmdUI.h"
#include "platform/ui/framework/MDIChildWnd.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/framework/MessageMap.h"
#include "platform/ui/window/Accelerator.h"
#include "platform/ui/window/Menu.h"
#include "platform/ui/window/WndQt.h"
#include "platform/win32/Registry.h"
#include "resources/Menus.h"
#include "resources/resource.h"
#include "tests/app/AppTestSupport.h"
#include "tests/frame/DialogDriver.h"
#include "tests/support/CasePrinter.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using case_print::PrintTo;

// The texts of a popup's items in order: "-" a separator, a submenu's text after ">".
std::vector<std::string> Texts(HMENU hPopup)
{
    std::vector<std::string> texts;
    for (int i = 0; i < ::GetMenuItemCount(hPopup); ++i) {
        char text[256] = {};
        ::GetMenuString(hPopup, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        // The submenu test comes first, because GetMenuItemID gives -1 for an item that opens a
        // popup and 0 for a separator.
        if (::GetSubMenu(hPopup, i) != nullptr)
            texts.push_back(std::string(">") + text);
        else if (::GetMenuItemID(hPopup, i) == 0)
            texts.emplace_back("-");
        else
            texts.emplace_back(text);
    }
    return texts;
}

// The ids by position, with 0 for a separator and -1 (as UINT) for a submenu, so the indexes match
// those of Texts.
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
        // The whole text has to match, ampersand included. Null means that the bar has no such
        // popup, which the tests use with "&Window" to tell whether the document menu is up.
        if (std::string(found) == text)
            return ::GetSubMenu(hBar, i);
    }
    return nullptr;
}

// The popup (at any depth) that holds the command.
HMENU PopupOf(HMENU hMenu, UINT nID)
{
    // Searches depth first and returns the first popup found. Retrieve Data is in both Logger and
    // Data; since Logger comes earlier in the bar, its popup is the one returned.
    for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i) {
        if (HMENU sub = ::GetSubMenu(hMenu, i)) {
            if (HMENU found = PopupOf(sub, nID))
                return found;
        } else if (::GetMenuItemID(hMenu, i) == nID) {
            return hMenu;
        }
    }
    return nullptr;
}

// What a command shows after its popup was prepared for opening, as the frame's CCmdUI pass
// leaves it.
bool IsGrayed(HWND hFrame, UINT nID)
{
    const HMENU hBar = ::GetMenu(hFrame);
    const HMENU hPopup = PopupOf(hBar, nID);
    // A command that is in no popup counts as not grayed, so a caller has to check first that it
    // is there.
    if (hPopup == nullptr)
        return false;
    ::AfxInitMenuPopup(hFrame, hPopup, 0);
    // The state is read between opening and closing, while the result of the update pass is still
    // in the items.
    const bool grayed = (::GetMenuState(hPopup, nID, MF_BYCOMMAND) & MF_GRAYED) != 0;
    // Closing the menu gives the items back their texts.
    ::SendMessage(hFrame, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    return grayed;
}

void StorePosition()
{
    // "Position" as the Windows program writes it: eleven little-endian 32-bit fields.
    const BYTE position[44] = {
        0x2C, 0x00, 0x00, 0x00,    // length 44
        0x00, 0x00, 0x00, 0x00,    // flags 0
        0x01, 0x00, 0x00, 0x00,    // show command 1, SW_SHOWNORMAL
        0xFF, 0xFF, 0xFF, 0xFF,    // minimised x -1
        0xFF, 0xFF, 0xFF, 0xFF,    // minimised y -1
        0xFF, 0xFF, 0xFF, 0xFF,    // maximised x -1
        0xFF, 0xFF, 0xFF, 0xFF,    // maximised y -1
        0x0A, 0x00, 0x00, 0x00,    // normal left 10
        0x0A, 0x00, 0x00, 0x00,    // normal top 10
        0x20, 0x03, 0x00, 0x00,    // normal right 800 (0x320)
        0x58, 0x02, 0x00, 0x00,    // normal bottom 600 (0x258)
    };
    HKEY key = nullptr;
    // Has to run before Start, because the mode words are judged while the program starts. The 44
    // bytes are the eleven fields of 4 bytes each.
    ASSERT_EQ(::RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\VARN\\Torvellan\\Settings", 0,
                               nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(::RegSetValueEx(key, "Position", 0, REG_BINARY, position, 44), ERROR_SUCCESS);
    ::RegCloseKey(key);
}

// The application started in this process with its real main frame; "@" in an argument
// stands for the temporary folder.
class MainFrame : public testing::Test
{
protected:
    void Start(std::vector<std::string> arguments = {})
    {
        std::vector<std::string> argv{m_folders.Program() + "/torvellan"};
        for (std::string& argument : arguments) {
            // Just the first "@" of an argument is replaced: "@/a.log" becomes the path of the
            // temporary folder followed by "/a.log".
            if (const std::size_t at = argument.find('@'); at != std::string::npos)
                argument.replace(at, 1, m_folders.File(""));
            argv.push_back(argument);
        }
        // The strings in argv have to stay as they are from here on, since the pointers lead into
        // them.
        std::vector<const char*> pointers;
        for (const std::string& a : argv)
            pointers.push_back(a.c_str());
        AfxSetCommandLine(static_cast<int>(pointers.size()), pointers.data());
        m_app.SetProgramArguments(static_cast<int>(pointers.size()), pointers.data());
        ASSERT_TRUE(m_app.InitInstance());
        AfxPumpPendingMessages();
        m_frame = CMainFrame::GetMainFrame();
        ASSERT_NE(m_frame, nullptr);
    }
    void TearDown() override
    {
        // When start-up failed there may be no main window to close, but ExitInstance still runs.
        if (m_app.m_pMainWnd != nullptr) {
            EXPECT_TRUE(CloseMainWindow(m_app));
        }
        m_app.ExitInstance();
    }
    // Fetched anew at each call, because the frame changes its menu when the first document opens
    // or the last one closes; a kept handle could be that of the other menu.
    HMENU Bar() const { return ::GetMenu(m_frame->m_hWnd); }

    // Members are destroyed in reverse order, so the application goes before the services and
    // folders it was started with.
    CAppFolders m_folders;
    CRecordingUsbManager m_usb;
    CScriptedUiServices m_ui;
    CTestTorvellanApp m_app;
    CMainFrame* m_frame = nullptr;
};

// The resource menus, as the USB cable (the default connection) shows them.
const std::vector<std::string> kToolsFromResource = {
    "&PC Setup...", "-", "Update &Communication Cable Firmware...", "Update &Logger Firmware..."};
// These texts differ from those of the rebuilt lists below, which is how a test can tell an
// untouched menu from one that was cut and put back.
const std::vector<std::string> kHelpFromResource = {
    "&About Torvellan...", "-", "About the &Communication Cable...",
    "About the Connected &Logger...", "-", "&Help Topics"};
// Put back by the frame, with the string table's texts.
const std::vector<std::string> kToolsRebuilt = {"&PC Setup...", "-",
                                                "Update the Communication Cable Firmware",
                                                "Update the Logger Firmware"};
const std::vector<std::string> kHelpRebuilt = {
    "&About Torvellan...", "-", "Display information about the Communication Cable",
    "Display information about the Connected Logger", "-", "Help Topics"};
// Any other connection.
const std::vector<std::string> kToolsCut = {"&PC Setup..."};
// Of the six entries, the two cable and logger items go together with one separator, which leaves
// three and no double separator.
const std::vector<std::string> kHelpCut = {"&About Torvellan...", "-", "&Help Topics"};
// Cut again after a rebuild: Help Topics keeps the text it was put back with.
const std::vector<std::string> kHelpCutAfterRebuild = {"&About Torvellan...", "-",
                                                       "Help Topics"};

// The types are set one after the other, and the two popups are compared with the lists after the
// last one.
struct ConnTypeCase
{
    const char* name;
    std::vector<int> types;
    std::vector<std::string> tools;
    std::vector<std::string> help;
};

// Setting the same type twice must change nothing further: UsbTwice still has the resource texts,
// so no rebuild took place, and SerialTwice is not cut a second time. Type 3 shows that any value
// other than USB's 2 is meant to cut the menus.
const ConnTypeCase kConnTypeCases[] = {
    {"UsbTwice", {2, 2}, kToolsFromResource, kHelpFromResource},
    {"SerialTwice", {1, 1}, kToolsCut, kHelpCut},
    {"UsbSerialUsb", {2, 1, 2}, kToolsRebuilt, kHelpRebuilt},
    {"SerialUsbSerial", {1, 2, 1}, kToolsCut, kHelpCutAfterRebuild},
    {"OtherType", {3}, kToolsCut, kHelpCut},
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const ConnTypeCase& c, std::ostream* os)
{
    *os << c.name;
}

// The second parameter: with a data file open, so that the document menu must follow.
class MainFrameConnType : public MainFrame,
                          public testing::WithParamInterface<std::tuple<ConnTypeCase, bool>>
{
};

TEST_P(MainFrameConnType, ToolsAndHelpFollowTheConnectionType)
{
    const auto& [c, document] = GetParam();
    WriteDataFileWithoutRecords(m_folders.File("a.log"));
    Start(document ? std::vector<std::string>{"@/a.log"} : std::vector<std::string>{});
    // Makes sure that the intended menu is up, since the rest would otherwise test the main menu
    // twice.
    ASSERT_EQ(Popup(Bar(), "&Window") != nullptr, document);
    for (const int type : c.types)
        m_app.SetConnType(type);
    EXPECT_EQ(Texts(Popup(Bar(), "&Tools")), c.tools);
    EXPECT_EQ(Texts(Popup(Bar(), "&Help")), c.help);
}

INSTANTIATE_TEST_SUITE_P(Sequences, MainFrameConnType,
                         testing::Combine(testing::ValuesIn(kConnTypeCases), testing::Bool()),
                         [](const auto& info) {
                             // Test names have to be unique within the suite, so the second
                             // parameter adds a suffix: UsbTwice and UsbTwiceWithDocument. Five
                             // cases with two values each give ten tests.
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "WithDocument" : "");
                         });

// Closing the last document brings the no-document menu back, cut down for the connection too.
TEST_F(MainFrame, LastDocumentClosedLeavesTheMainMenuForTheConnection)
{
    WriteDataFileWithoutRecords(m_folders.File("a.log"));
    Start({"@/a.log"});
    // The type changes while the document menu is showing. The main menu is not on the bar at this
    // moment and still has to come back cut down.
    m_app.SetConnType(1);
    ASSERT_NE(Popup(Bar(), "&Window"), nullptr);
    m_frame->MDIGetActive()->SendMessage(WM_CLOSE);
    // The close may leave posted messages behind; the menu is looked at after they have been
    // dispatched.
    AfxPumpPendingMessages();
    ASSERT_EQ(m_frame->MDIGetActive(), nullptr);
    ASSERT_EQ(Popup(Bar(), "&Window"), nullptr);
    EXPECT_EQ(Texts(Popup(Bar(), "&Tools")), kToolsCut);
    EXPECT_EQ(Texts(Popup(Bar(), "&Help")), kHelpCut);
}

TEST_F(MainFrame, PCSetupWithANewConnectionChangesToolsAndHelpAtOnce)
{
    Start();
    ASSERT_EQ(m_app.GetConnType(), 2);
    CDialogDriver driver;
    // The step is queued before the command is sent, because SendMessage comes back only when the
    // command's handler has returned, and by then the dialog is over.
    driver.On(IDD_PC_SETUP, [](HWND hDlg) {
        ::SendDlgItemMessage(hDlg, IDC_PCS_SERIAL_LOGGER, BM_CLICK, 0, 0);
        ::SendDlgItemMessage(hDlg, IDOK, BM_CLICK, 0, 0);
    });
    m_frame->SendMessage(WM_COMMAND, ID_PC_SETUP);
    // No messages are pumped in between: the menus have to be right by the time the command
    // returns.
    EXPECT_EQ(Texts(Popup(Bar(), "&Tools")), kToolsCut);
    EXPECT_EQ(Texts(Popup(Bar(), "&Help")), kHelpCut);

    driver.On(IDD_PC_SETUP, [](HWND hDlg) {
        ::SendDlgItemMessage(hDlg, IDC_PCS_USB_LOGGER, BM_CLICK, 0, 0);
        ::SendDlgItemMessage(hDlg, IDOK, BM_CLICK, 0, 0);
    });
    m_frame->SendMessage(WM_COMMAND, ID_PC_SETUP);
    // Going back to USB after a cut gives the string table's texts, not those of the resource.
    EXPECT_EQ(Texts(Popup(Bar(), "&Tools")), kToolsRebuilt);
    EXPECT_EQ(Texts(Popup(Bar(), "&Help")), kHelpRebuilt);
}

// These come before the first separator of the Logger popup and stay in every mode.
const std::vector<UINT> kLoggerFirstSeven = {
    ID_RETRIEVE_DATA,    ID_DISPLAY_LOGGER_STATUS, ID_EDIT_LOGGER_DESCRIPTION,
    ID_CLEAR_LOGGER_MEMORY, ID_MANUALLY_SET_LOGGER_TIME, ID_SYNCHRONIZE_TIME, ID_QUICK_SETUP};

struct ModeCase
{
    const char* name;
    std::vector<std::string> arguments;
    bool position;    // the mode words count only with a stored placement
    int mode;
    int loggerItems;
};

// The full popup has 17 entries. In the ordinary mode nine go, from the first separator to the
// last one, which leaves the first seven and the debug tests item: 8. A mode word without a stored
// placement is ignored, so that case counts as ordinary.
const ModeCase kModeCases[] = {
    {"Ordinary", {}, true, 0, 8},
    {"WordWithoutPlacement", {"KELDRUN"}, false, 0, 8},
    {"ModeOne", {"KELDRUN"}, true, 1, 17},
    {"ModeTwo", {"QWMBTRZ4"}, true, 2, 17},
};

void PrintTo(const ModeCase& c, std::ostream* os)
{
    *os << c.name;
}

// The second parameter: with a data file open (the document menu).
class MainFrameMode : public MainFrame,
                      public testing::WithParamInterface<std::tuple<ModeCase, bool>>
{
};

// WM_INITMENU takes the service items out of the Logger popup in the ordinary mode only, once.
TEST_P(MainFrameMode, LoggerPopupKeepsItsServiceItemsOnlyInTheServiceModes)
{
    const auto& [c, document] = GetParam();
    WriteDataFileWithoutRecords(m_folders.File("a.log"));
    if (c.position)
        StorePosition();
    std::vector<std::string> arguments = c.arguments;
    if (document)
        arguments.push_back("@/a.log");
    Start(arguments);
    ASSERT_EQ(m_frame->GetFrameMode(), c.mode);
    ASSERT_EQ(Popup(Bar(), "&Window") != nullptr, document);
    const HMENU hLogger = Popup(Bar(), "&Logger");
    ASSERT_NE(hLogger, nullptr);
    // Before WM_INITMENU all 17 entries are there whatever the mode, so a lower count afterwards
    // comes from that message.
    ASSERT_EQ(::GetMenuItemCount(hLogger), 17);
    // The second pass shows that the removal is not repeated. If it went by position each time, it
    // would take entries that have to stay.
    for (int pass = 0; pass < 2; ++pass) {
        m_frame->SendMessage(WM_INITMENU, reinterpret_cast<WPARAM>(Bar()));
        ASSERT_EQ(::GetMenuItemCount(hLogger), c.loggerItems);
    }
    const std::vector<UINT> ids = Ids(hLogger);
    // The count checked in the loop is at least 8, so taking seven ids from the front stays within
    // the vector.
    EXPECT_EQ(std::vector<UINT>(ids.begin(), ids.begin() + 7), kLoggerFirstSeven);
    EXPECT_EQ(ids.back(), static_cast<UINT>(ID_USB_DEBUG_TESTS));
    // Data holds Retrieve Data too, not first, and keeps every item.
    const HMENU hData = Popup(Bar(), "&Data");
    EXPECT_EQ(Ids(hData).back(), static_cast<UINT>(ID_RETRIEVE_DATA));
    // Data also contains Retrieve Data, so a removal that picked its popup by that command alone
    // could shorten this one by mistake.
    EXPECT_EQ(::GetMenuItemCount(hData), 21);
}

INSTANTIATE_TEST_SUITE_P(Modes, MainFrameMode,
                         testing::Combine(testing::ValuesIn(kModeCases), testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "WithDocument" : "");
                         });

// Every logger, cable and firmware command has its handler: none of their items is grayed.
TEST_F(MainFrame, LoggerCableAndFirmwareItemsAreEnabled)
{
    // A service mode is needed here, since the ordinary mode would take several of these commands
    // out of the Logger popup. The connection stays at the default USB, which keeps the cable and
    // firmware items.
    StorePosition();
    Start({"KELDRUN"});
    const UINT commands[] = {
        ID_RETRIEVE_DATA,        ID_DISPLAY_LOGGER_STATUS,   ID_EDIT_LOGGER_DESCRIPTION,
        ID_CLEAR_LOGGER_MEMORY,  ID_RETRIEVE_ALL_DATA,       ID_MANUALLY_SET_LOGGER_TIME,
        ID_SYNCHRONIZE_TIME,     ID_INITIALIZE_LOGGER,       ID_SPECIAL_COUNTS,
        ID_SET_SERIAL_NUMBER,    ID_QUICK_SETUP,             ID_WRITE_USB_LOGGER_DISPLAY,
        ID_SET_CABLE_SERIAL_NUMBER, ID_SET_CABLE_VID_AND_PID, ID_DISPLAY_CABLE_INFO,
        ID_USB_DEBUG_TESTS,      ID_UPDATE_CABLE_FIRMWARE,   ID_UPDATE_LOGGER_FIRMWARE,
        ID_ABOUT_CABLE,          ID_ABOUT_LOGGER,
    };
    for (const UINT nID : commands) {
        SCOPED_TRACE(nID);
        // Guards the next check, as IsGrayed also answers false for a command that is missing.
        ASSERT_NE(PopupOf(Bar(), nID), nullptr);
        EXPECT_FALSE(IsGrayed(m_frame->m_hWnd, nID));
    }
}

TEST_F(MainFrame, ToolbarHasItsButtonsAllEnabled)
{
    Start();
    CToolBar* toolbar = m_frame->GetToolBar();
    ASSERT_NE(toolbar->GetSafeHwnd(), nullptr);
    // The ids are listed by position, with 0 for a separator.
    const UINT expected[] = {ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_PRINT, 0, ID_RETRIEVE_DATA, 0,
                             ID_PC_SETUP,  0,            ID_HELP_TOPICS};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(toolbar->GetItemID(i), expected[i]) << i;
    EXPECT_EQ(toolbar->GetBarStyle() & (CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC),
              CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
    // Docked along the top of the frame's client area, above the status bar's edge.
    CRect bar;
    toolbar->GetWindowRect(&bar);
    CRect client;
    m_frame->GetClientRect(&client);
    // Converted to screen coordinates, because GetWindowRect gave the toolbar's rectangle in
    // those.
    m_frame->ClientToScreen(&client);
    EXPECT_GT(bar.Height(), 15);
    EXPECT_EQ(bar.left, client.left);
    EXPECT_LT(bar.bottom, client.top + client.Height() / 2);

    // Runs the idle-time update directly, so the result does not depend on an idle pass having
    // come. TRUE disables buttons whose command has no handler, which makes an enabled button
    // proof of one.
    toolbar->OnUpdateCmdUI(m_frame, TRUE);
    for (const UINT nID : {ID_RETRIEVE_DATA, ID_PC_SETUP}) {
        SCOPED_TRACE(nID);
        EXPECT_EQ(toolbar->GetButtonStyle(toolbar->CommandToIndex(nID)) & TBBS_DISABLED, 0u);
    }
}

// A frame of the real class with a spy on its caption's default handling.
class CSpyMainFrame : public CMainFrame
{
public:
    std::vector<UINT> ncActivateDefaults;        // WM_NCACTIVATE's wParam at DefWindowProc

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Records the call and answers with wParam without passing it on. An answer of TRUE to a
        // wParam of FALSE can then come only from the frame's own handling.
        if (message == WM_NCACTIVATE) {
            ncActivateDefaults.push_back(static_cast<UINT>(wParam));
            return wParam;    // an inactive caption answers FALSE here
        }
        return CMainFrame::DefWindowProc(message, wParam, lParam);
    }
    // Opens the protected member to the tests.
    CCoolMenuManager& MenuManager() { return m_menuManager; }
};

// Retrieve Data counted instead of run, so that the key and the button can be seen reaching
// it without a logger.
class CRetrieveFrame : public CSpyMainFrame
{
public:
    int retrieved = 0;

protected:
    afx_msg void OnRetrieveData() { ++retrieved; }
    DECLARE_MESSAGE_MAP()
};

// The map of the derived class is searched before that of its base, so this entry takes the
// command away from the real handler, while other commands still reach the base's.
BEGIN_MESSAGE_MAP(CRetrieveFrame, CSpyMainFrame)
    ON_COMMAND(ID_RETRIEVE_DATA, OnRetrieveData)
END_MESSAGE_MAP()

// A second main frame beside the application's, shown and focused so that keys reach it.
template <class TFrame>
TFrame* MakeFrame()
{
    // Made with new because a frame window of this kind deletes itself when its window is
    // destroyed. Callers end it with DestroyWindow and do not delete it.
    auto* frame = new TFrame;
    if (!frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE))
        return nullptr;
    frame->ShowWindow(SW_SHOW);
    frame->SetFocus();
    AfxPumpPendingMessages();
    return frame;
}

void PressCtrlR(CWnd* frame)
{
    // The key goes to the Qt widget, so it takes the way of a real key press through the
    // accelerator table instead of being sent as a command.
    QTest::keyClick(WidgetFromHandle(frame->m_hWnd), Qt::Key_R, Qt::ControlModifier);
    AfxPumpPendingMessages();
}

TEST_F(MainFrame, CtrlRAndTheToolbarButtonRunRetrieveData)
{
    Start();
    auto* frame = MakeFrame<CRetrieveFrame>();
    ASSERT_NE(frame, nullptr);
    PressCtrlR(frame);
    EXPECT_EQ(frame->retrieved, 1);

    CToolBar* toolbar = frame->GetToolBar();
    // Brings the button's state up to date first, since a disabled button would swallow the click.
    toolbar->OnUpdateCmdUI(frame, TRUE);
    CRect button;
    // The rectangle is relative to the toolbar, which is also what QTest expects for a click on
    // the toolbar's widget.
    toolbar->GetItemRect(toolbar->CommandToIndex(ID_RETRIEVE_DATA), &button);
    QTest::mouseClick(WidgetFromHandle(toolbar->m_hWnd), Qt::LeftButton, Qt::NoModifier,
                      QPoint(button.CenterPoint().x, button.CenterPoint().y));
    AfxPumpPendingMessages();
    EXPECT_EQ(frame->retrieved, 2);
    frame->DestroyWindow();
}

TEST_F(MainFrame, MenusTakeTheirImagesFromTheSecondToolbar)
{
    Start();
    auto* frame = MakeFrame<CSpyMainFrame>();
    ASSERT_NE(frame, nullptr);
    // The images are numbered like the toolbar's buttons with the separators left out: Help Topics
    // is at position 8 with three separators before it, so its image is 5. Close All is not on the
    // toolbar and has none, hence -1.
    const std::pair<WORD, int> images[] = {
        {ID_FILE_OPEN, 0},     {ID_FILE_SAVE, 1}, {ID_FILE_PRINT, 2}, {ID_RETRIEVE_DATA, 3},
        {ID_PC_SETUP, 4},      {ID_HELP_TOPICS, 5}, {ID_CLOSE_ALL, -1},
    };
    for (const auto& [nID, image] : images)
        EXPECT_EQ(frame->MenuManager().GetButtonIndex(nID), image) << nID;
    frame->DestroyWindow();
}

TEST_F(MainFrame, CaptionStaysActiveWhileAGridPopupIsOpen)
{
    Start();
    auto* frame = MakeFrame<CSpyMainFrame>();
    ASSERT_NE(frame, nullptr);
    // Showing and focusing the frame may already have recorded activations.
    frame->ncActivateDefaults.clear();
    GXSetGridPopupActive(TRUE);
    // With a popup open, the request to draw the caption inactive is answered TRUE and does not
    // get as far as the default handling.
    EXPECT_EQ(frame->SendMessage(WM_NCACTIVATE, FALSE), TRUE);
    EXPECT_TRUE(frame->ncActivateDefaults.empty());
    // The flag is global to the grid engine, so clearing it also leaves it as later tests expect.
    // The same message now reaches the default once.
    GXSetGridPopupActive(FALSE);
    EXPECT_EQ(frame->SendMessage(WM_NCACTIVATE, FALSE), FALSE);
    EXPECT_EQ(frame->ncActivateDefaults, std::vector<UINT>{FALSE});
    frame->DestroyWindow();
}

// A window that records one message.
class CRecordingWnd : public CWnd
{
public:
    // Lies in the WM_APP range (0x8000 to 0xBFFF), so no system message can be mistaken for it.
    static constexpr UINT kMessage = 0x8123;
    std::vector<std::pair<WPARAM, LPARAM>> received;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kMessage)
            received.emplace_back(wParam, lParam);
        // The message is passed on after being recorded, so the window otherwise behaves as usual.
        return CWnd::WindowProc(message, wParam, lParam);
    }
    bool Make(CWnd* parent)
    {
        return CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10,
                        parent->m_hWnd, nullptr) != FALSE;
    }
};

TEST_F(MainFrame, BroadcastReachesEveryLevelWithItsWParam)
{
    Start();
    CRecordingWnd child;
    CRecordingWnd grandchild;
    ASSERT_TRUE(child.Make(m_frame));
    ASSERT_TRUE(grandchild.Make(&child));
    // The parameters move up by one place: wParam carries the message to send and lParam its
    // wParam. The windows below receive 77 as wParam and 0 as lParam.
    m_frame->PostMessage(UM_BROADCAST, CRecordingWnd::kMessage, 77);
    AfxPumpPendingMessages();
    // One entry for each window, so a second delivery would fail as well. The grandchild shows
    // that the broadcast goes below the direct children.
    const std::vector<std::pair<WPARAM, LPARAM>> expected = {{77, 0}};
    EXPECT_EQ(child.received, expected);
    EXPECT_EQ(grandchild.received, expected);
    // The objects live on the stack, so their windows are destroyed before they go out of scope,
    // the inner one first.
    grandchild.DestroyWindow();
    child.DestroyWindow();
}

TEST_F(MainFrame, ShowMessageShowsTheStringInAnOkBox)
{
    Start();
    const std::pair<UINT, CString> cases[] = {
        {IDS_NO_COMM_CABLE, "No VARN Communication Cable is currently connected."},
        {65000, ""},    // not in the table: an empty box
    };
    for (const auto& [nID, text] : cases) {
        SCOPED_TRACE(nID);
        // The list of boxes keeps growing over the loop, so each case is compared with the count
        // just before it.
        const std::size_t before = m_ui.Shown().size();
        m_frame->PostMessage(UM_SHOW_MESSAGE, nID);
        AfxPumpPendingMessages();
        const auto shown = m_ui.Shown();
        ASSERT_EQ(shown.size(), before + 1);
        EXPECT_EQ(shown.back().text, text);
        // The low four bits hold the kind of buttons; the mask leaves out the icon and other
        // flags.
        EXPECT_EQ(shown.back().nType & 0xF, static_cast<UINT>(MB_OK));
    }
}

// The two main menus: their popups, the Logger popup's items and a prompt for every command.
TEST(MainMenus, PopupsAndLoggerItems)
{
    // No application is started in these tests, so the menus have to be registered here before
    // LoadMenu can find them.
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
        // Positions 8 and 9 are the two submenus in the list above, and 11 to 14 are the display
        // and cable items; separators count as positions too.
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
        // A stack of popups still to be visited takes the place of recursion, so submenus of any
        // depth are covered.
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
                // An id of 0 is a separator, which has no prompt.
                if (nID == 0)
                    continue;
                CString prompt;
                // The string table holds the prompt under the command's own id, so a new command
                // needs a string with the same number. An empty string fails as a missing one
                // does.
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
    // Without a buffer the call returns the number of entries, which gives the size for the second
    // call.
    const int count = ::CopyAcceleratorTable(hAccel, nullptr, 0);
    std::vector<ACCEL> entries(static_cast<std::size_t>(count));
    ::CopyAcceleratorTable(hAccel, entries.data(), static_cast<int>(entries.size()));
    int found = 0;
    for (const ACCEL& accel : entries) {
        // The flags are compared as a whole, so an entry that also asks for Shift or Alt does not
        // match.
        if (accel.key == 'R' && accel.fVirt == (FVIRTKEY | FCONTROL)) {
            EXPECT_EQ(accel.cmd, ID_RETRIEVE_DATA);
            ++found;
        }
    }
    // Catches both a missing entry, for which the check in the loop would not run at all, and a
    // doubled one.
    EXPECT_EQ(found, 1);
    ::DestroyAcceleratorTable(hAccel);
}

} // namespace
