/*
 * Checks how a port list is filled from a directory tree and which row ends up selected. The
 * fixture points the serial port search at a temporary directory, and a test creates its tty
 * entries there before it calls FillPorts, which takes the saved index and returns the selected
 * one. Rows, selection and index are then compared.
 */
#include "widgets/ComboBoxPort.h"

#include "platform/win32/SerialPorts.h"
#include "tests/support/TempDir.h"

#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/WndQt.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr UINT kIdPort = 1009;

// PC Setup's port list over a sysfs tree of our own.
class PortBox : public testing::Test
{
protected:
    void SetUp() override
    {
        ::unsetenv("TORVELLAN_SIMULATED_PORT");
        AfxSetSerialSysfsRoot(CString(m_sys.Path().string().c_str()));
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "PC Setup", WS_OVERLAPPEDWINDOW,
                                      0, 0, 300, 200, nullptr, nullptr));
        ASSERT_TRUE(m_box.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST,
                                 CRect(10, 10, 200, 150), &m_parent, kIdPort));
    }
    void TearDown() override
    {
        // Runs while m_sys still exists: the fixture's members, and the temporary directory with
        // them, are destroyed only after TearDown.
        AfxSetSerialSysfsRoot(CString());
        m_box.DestroyWindow();
        m_parent.DestroyWindow();
    }
    // A UART slot (type not 0) or a USB adapter (no type file).
    void Tty(const std::string& name, const char* type = nullptr)
    {
        std::filesystem::create_directories(m_sys.Path() / name);
        if (type != nullptr)
            std::ofstream(m_sys.Path() / name / "type") << type << "\n";
    }
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (int i = 0; i < m_box.GetCount(); ++i) {
            CString text;
            m_box.GetLBText(i, text);
            rows.emplace_back(text.GetString());
        }
        return rows;
    }

    CTempDir m_sys;
    CWnd m_parent;
    CComboBoxPort m_box;
};

TEST_F(PortBox, NoPortOffersOnlyCom1)
{
    EXPECT_EQ(m_box.FillPorts(3), 0);
    // With an empty tree COM1 is the single row and counts as a port, so the saved index 3 is past
    // the end and gives 0.
    EXPECT_EQ(Rows(), std::vector<std::string>{"COM1"});
    EXPECT_EQ(m_box.GetPortCount(), 1);
    EXPECT_EQ(m_box.GetSelectedIndex(), 0);
}

struct SavedCase
{
    const char* name;
    int saved;
    int selected;
};

// A saved index selects its row only while it names one; otherwise the first port.
const SavedCase kSavedCases[] = {
    {"First", 0, 0}, {"Last", 2, 2}, {"PastTheEnd", 3, 0}, {"Negative", -1, 0},
};

TEST_F(PortBox, SavedIndexSelectsItsRowWhenItExists)
{
    Tty("ttyS0", "4");
    Tty("ttyS1", "0");    // an empty legacy slot: no port
    Tty("ttyS2", "4");
    Tty("ttyUSB0");
    // Each pass fills the same box again, and the rows must stay these three, not pile up. Index 2
    // means the third row, ttyUSB0, and not ttyS2, because the empty slot takes no row.
    for (const SavedCase& c : kSavedCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(m_box.FillPorts(c.saved), c.selected);
        EXPECT_EQ(Rows(), (std::vector<std::string>{"/dev/ttyS0", "/dev/ttyS2", "/dev/ttyUSB0"}));
        EXPECT_EQ(m_box.GetCurSel(), c.selected);
        EXPECT_EQ(m_box.GetSelectedIndex(), c.selected);
    }
}

// The user's choice in the list is the index PC Setup reads.
TEST_F(PortBox, UsersChoiceBecomesTheSelectedIndex)
{
    Tty("ttyS0", "4");
    Tty("ttyUSB0");
    m_box.FillPorts(0);
    m_parent.ShowWindow(SW_SHOW);
    // The key click goes to the parent's widget, so the box must hold the focus to receive it;
    // Down then moves from row 0 to row 1.
    m_box.SetFocus();
    QTest::keyClick(WidgetFromHandle(m_parent.m_hWnd), Qt::Key_Down);
    AfxPumpPendingMessages();
    EXPECT_EQ(m_box.GetCurSel(), 1);
    EXPECT_EQ(m_box.GetSelectedIndex(), 1);
}

} // namespace
