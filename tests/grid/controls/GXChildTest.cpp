/*
 * Checks how a cell's child element handles keys and drawing, using a recording subclass whose
 * overridden handlers write a text line to a log instead of acting. The tests call the public
 * entry points, KeyPressed, Draw and Refresh, on the child or go through the owning control, then
 * compare the log with the expected lines. The log keeps growing until a test clears it, so loops
 * that reuse one child empty it before each case.
 */
#include "grid/engine/GXControl.h"

#include "grid/engine/GXStyle.h"
#include "tests/grid/controls/ButtonCellFixture.h"
#include "tests/support/RecordingDC.h"

#include "platform/ui/window/WinUserConstants.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

using grid_test::ButtonCellTest;
using testing::ElementsAre;

namespace {

// A child noting each handler it reaches and taking what it is given.
class CNotingChild : public CGXChild
{
public:
    using CGXChild::CGXChild;
    // Neither the DC nor the style leaves a trace, so a test using this child proves that the call
    // arrived and with which activity, not what was painted.
    void OnDraw(CDC*, BOOL bActive) override { Note(bActive ? "Draw active" : "Draw"); }
    BOOL OnKeyDown(UINT nChar, UINT, UINT) override { return Note("KeyDown", nChar); }
    BOOL OnKeyUp(UINT nChar, UINT, UINT) override { return Note("KeyUp", nChar); }
    BOOL OnChar(UINT nChar, UINT, UINT) override { return Note("Char", nChar); }
    BOOL OnCharString(const CString& sChar, UINT, UINT) override
    {
        return Note(std::string("CharString ") + sChar.GetString());
    }
    BOOL OnDeadChar(UINT nChar, UINT, UINT) override { return Note("DeadChar", nChar); }
    BOOL OnSysKeyDown(UINT nChar, UINT, UINT) override { return Note("SysKeyDown", nChar); }
    BOOL OnSysKeyUp(UINT nChar, UINT, UINT) override { return Note("SysKeyUp", nChar); }
    BOOL OnSysChar(UINT nChar, UINT, UINT) override { return Note("SysChar", nChar); }
    BOOL OnSysDeadChar(UINT nChar, UINT, UINT) override { return Note("SysDeadChar", nChar); }

    // Logs the code as a decimal number, so 'x' appears as "Char 120" and VK_SPACE as "KeyDown
    // 32".
    BOOL Note(const std::string& what, UINT nChar)
    {
        return Note(what + " " + std::to_string(nChar));
    }
    BOOL Note(const std::string& what)
    {
        m_calls.push_back(what);
        // Each key handler returns this TRUE, so a FALSE from KeyPressed means that no handler
        // took the key.
        return TRUE;
    }
    std::vector<std::string> m_calls;
};

} // namespace

// Each key message reaches its own handler; others are not taken.
TEST_F(ButtonCellTest, ChildKeyPressedDispatchesByMessage)
{
    auto* child = Give<CNotingChild>();
    struct Case
    {
        UINT message;
        BOOL handled;
        const char* call;    // "": none
    };
    const Case cases[] = {
        {WM_KEYDOWN, TRUE, "KeyDown 65"},       {WM_KEYUP, TRUE, "KeyUp 65"},
        {WM_CHAR, TRUE, "Char 65"},             {WM_DEADCHAR, TRUE, "DeadChar 65"},
        {WM_SYSKEYDOWN, TRUE, "SysKeyDown 65"}, {WM_SYSKEYUP, TRUE, "SysKeyUp 65"},
        {WM_SYSCHAR, TRUE, "SysChar 65"},       {WM_SYSDEADCHAR, TRUE, "SysDeadChar 65"},
        {WM_COMMAND, FALSE, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        child->m_calls.clear();
        EXPECT_EQ(child->KeyPressed(c.message, 65, 1, 0), c.handled);
        // An empty expected text has to become an empty vector; a vector holding one empty string
        // would not equal a log without entries.
        EXPECT_EQ(child->m_calls, std::string(c.call).empty()
                                      ? std::vector<std::string>{}
                                      : std::vector<std::string>{c.call});
    }
}

// The bytes of a UTF-8 character typed one WM_CHAR each are taken while they wait and reach
// OnCharString once, whole; a single byte reaches OnChar.
TEST_F(ButtonCellTest, ChildPairsTheBytesOfACharacter)
{
    auto* child = Give<CNotingChild>();
    struct Case
    {
        const char* name;
        std::vector<UINT> bytes;
        std::vector<std::string> calls;
    };
    // In the last case the lead byte 0xC3 is taken but never reported: 'x' cannot continue it, so
    // only "Char 120" arrives. Each case ends with a delivered character, which leaves no byte
    // waiting for the next case on the same child.
    const Case cases[] = {
        {"TwoBytes", {0xC3, 0xA9}, {"CharString \xC3\xA9"}},
        {"ThreeBytes", {0xE2, 0x82, 0xAC}, {"CharString \xE2\x82\xAC"}},
        {"Ascii", {'x'}, {"Char 120"}},
        {"LeadThenAscii", {0xC3, 'x'}, {"Char 120"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        child->m_calls.clear();
        for (UINT b : c.bytes)
            EXPECT_TRUE(child->KeyPressed(WM_CHAR, b, 1, 0));
        EXPECT_EQ(child->m_calls, c.calls);
    }
}

// The captured child of the control sees the keys first; the others are not asked.
TEST_F(ButtonCellTest, ControlRoutesKeysToItsCapturedChild)
{
    auto* child = Give<CNotingChild>();
    EXPECT_FALSE(child->HasCapture());
    // With no child captured, the control reports the key as not taken and the log stays empty.
    EXPECT_FALSE(m_control.KeyPressed(WM_KEYDOWN, VK_SPACE, 1, 0));
    EXPECT_TRUE(child->m_calls.empty());

    m_control.SetCapturedChild(child);
    EXPECT_TRUE(child->HasCapture());
    EXPECT_TRUE(m_control.KeyPressed(WM_KEYDOWN, VK_SPACE, 1, 0));
    EXPECT_THAT(child->m_calls, ElementsAre("KeyDown 32"));
}

// Drawing goes through OnDraw with the cell's activity; Refresh invalidates the rectangle.
TEST_F(ButtonCellTest, ChildDrawsThroughOnDrawAndRefreshesItsRectangle)
{
    auto* child = Give<CNotingChild>();
    CRecordingDC dc(20, 20);
    child->Draw(&dc, TRUE, CGXStyle());
    child->Draw(&dc, FALSE, CGXStyle());
    EXPECT_THAT(child->m_calls, ElementsAre("Draw active", "Draw"));

    // Empties the update region first, so that the rectangle read below comes from Refresh alone
    // and not from earlier invalidation.
    m_grid.ValidateRect(nullptr);
    child->SetRect(CRect(10, 12, 30, 25));
    child->Refresh();
    CRect invalid;
    m_grid.GetUpdateRect(&invalid);
    EXPECT_EQ(invalid, CRect(10, 12, 30, 25));
}
