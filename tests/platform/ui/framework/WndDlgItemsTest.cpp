/*
 * Checks reading and writing child controls by id on an ordinary window. Before each test the
 * fixture builds a host with one edit and three radio buttons, and the tests then use the host's
 * id-based calls instead of the control objects. One test turns text into numbers and back, one
 * moves the check within a radio group, and the last destroys the host and passes its stale handle
 * to the global call.
 */
#include "platform/core/LastError.h"
#include "platform/ui/framework/Button.h"
#include "platform/ui/framework/Edit.h"

#include <gtest/gtest.h>

namespace {

// The radio ids are consecutive because the group calls name a group by its first and last id; a
// gap or a new order would change which buttons belong to it.
enum : UINT { kIdNumber = 11, kIdFirst = 21, kIdSecond = 22, kIdThird = 23 };

// A plain window (no dialog) reaches its controls by id, as a dialog bar or form view does.
class WndDlgItems : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_host.CreateEx(0, AfxRegisterWndClass(0), "Host", WS_OVERLAPPEDWINDOW, 0, 0,
                                    300, 200, nullptr, nullptr));
        ASSERT_TRUE(m_number.Create(WS_CHILD | ES_AUTOHSCROLL, CRect(0, 0, 100, 20), &m_host,
                                    kIdNumber));
        const UINT ids[] = {kIdFirst, kIdSecond, kIdThird};
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(m_radios[i].Create("r", WS_CHILD | BS_AUTORADIOBUTTON,
                                           CRect(0, 30 + 20 * i, 100, 48 + 20 * i), &m_host,
                                           ids[i]));
    }
    CWnd m_host;
    CEdit m_number;
    CButton m_radios[3];
};

// What GetDlgItemInt reads from a text, signed and unsigned.
struct IntCase
{
    const char* name;
    const char* text;
    BOOL bSigned;
    UINT value;
    BOOL translated;
};

const IntCase kIntCases[] = {
    {"Plain", "42", TRUE, 42, TRUE},
    {"Negative", "-7", TRUE, static_cast<UINT>(-7), TRUE},
    {"NegativeUnsignedFails", "-7", FALSE, 0, FALSE},
    {"NotANumber", "abc", TRUE, 0, FALSE},
    {"Empty", "", TRUE, 0, FALSE},
};

TEST_F(WndDlgItems, IntegersBothWays)
{
    for (const IntCase& c : kIntCases) {
        SCOPED_TRACE(c.name);
        m_host.SetDlgItemText(kIdNumber, c.text);
        // Starts as the opposite of the expected flag, so a call that leaves it unwritten fails
        // the check.
        BOOL translated = !c.translated;
        EXPECT_EQ(m_host.GetDlgItemInt(kIdNumber, &translated, c.bSigned), c.value);
        EXPECT_EQ(translated, c.translated);
    }
    m_host.SetDlgItemInt(kIdNumber, static_cast<UINT>(-12), TRUE);
    CString text;
    EXPECT_EQ(m_host.GetDlgItemText(kIdNumber, text), 3);
    EXPECT_STREQ(text, "-12");
    EXPECT_EQ(m_host.SendDlgItemMessage(kIdNumber, WM_GETTEXTLENGTH), 3);
}

TEST_F(WndDlgItems, RadioGroupByIds)
{
    EXPECT_EQ(m_host.GetCheckedRadioButton(kIdFirst, kIdThird), 0);
    m_host.CheckRadioButton(kIdFirst, kIdThird, kIdSecond);
    EXPECT_EQ(m_host.GetCheckedRadioButton(kIdFirst, kIdThird), static_cast<int>(kIdSecond));
    // The second button is already checked from above, so the group call that follows has more
    // than one button to clear.
    m_host.CheckDlgButton(kIdThird, BST_CHECKED);
    m_host.CheckRadioButton(kIdFirst, kIdThird, kIdFirst);
    EXPECT_EQ(m_host.IsDlgButtonChecked(kIdFirst), BST_CHECKED);
    EXPECT_EQ(m_host.IsDlgButtonChecked(kIdSecond), BST_UNCHECKED);
    EXPECT_EQ(m_host.IsDlgButtonChecked(kIdThird), BST_UNCHECKED);
}

// Without a dialog nothing can be checked, and the call says so.
TEST_F(WndDlgItems, RadioGroupOfNoWindowFails)
{
    // Copied first, because destroying the window clears m_hWnd.
    const HWND gone = m_host.m_hWnd;
    m_host.DestroyWindow();
    for (const HWND hDlg : {HWND{nullptr}, gone}) {
        // Reset on each pass, so the error left by the null handle cannot satisfy the check for
        // the destroyed one.
        SetLastError(0);
        EXPECT_FALSE(::CheckRadioButton(hDlg, kIdFirst, kIdThird, kIdSecond));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    }
}

} // namespace
