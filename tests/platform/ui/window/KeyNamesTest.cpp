/*
 * Checks the keyboard lookups against a table of US keys: virtual key to scan code and back, and
 * scan code to key name with and without the extended bit. Unknown keys, a short buffer and
 * character mapping follow.
 */
#include "platform/ui/window/WinUser.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr LONG kExtended = 1 << 24;

// The buffer starts as "?" so that a call that writes nothing differs from one that gives an empty
// name. The size may be at most 64, the buffer's length.
std::string NameOf(LONG lParam, int size = 64)
{
    char buffer[64] = "?";
    const int n = ::GetKeyNameText(lParam, buffer, size);
    EXPECT_EQ(n, static_cast<int>(std::string(buffer).size()));
    return buffer;
}

// Builds a key message's lParam with the scan code from bit 16 up: VK_NEXT, extended, gives
// 0x01510000.
LONG ScanParam(UINT vk, bool extended)
{
    return static_cast<LONG>((::MapVirtualKey(vk, MAPVK_VK_TO_VSC) << 16) |
                             (extended ? static_cast<UINT>(kExtended) : 0u));
}

struct KeyCase
{
    UINT vk;
    UINT scan;
    const char* name;          // with the extended-key bit, as accelerator texts ask
    const char* padName;       // without it ("": the same name)
};

// The US layout's scan codes and names.
const KeyCase kKeys[] = {
    {'A', 0x1E, "A", ""},          {'O', 0x18, "O", ""},          {'Z', 0x2C, "Z", ""},
    {'0', 0x0B, "0", ""},          {'1', 0x02, "1", ""},          {VK_F1, 0x3B, "F1", ""},
    {VK_F1 + 9, 0x44, "F10", ""},  {VK_F1 + 11, 0x58, "F12", ""}, {VK_F1 + 23, 0x76, "F24", ""},
    {VK_BACK, 0x0E, "Backspace", ""}, {VK_TAB, 0x0F, "Tab", ""},  {VK_RETURN, 0x1C, "Enter", ""},
    {VK_ESCAPE, 0x01, "Esc", ""},  {VK_SPACE, 0x39, "Space", ""},
    {VK_INSERT, 0x52, "Insert", "Num 0"},    {VK_DELETE, 0x53, "Delete", "Num Del"},
    {VK_HOME, 0x47, "Home", "Num 7"},        {VK_END, 0x4F, "End", "Num 1"},
    {VK_PRIOR, 0x49, "Page Up", "Num 9"},    {VK_NEXT, 0x51, "Page Down", "Num 3"},
    {VK_LEFT, 0x4B, "Left", "Num 4"},        {VK_RIGHT, 0x4D, "Right", "Num 6"},
    {VK_UP, 0x48, "Up", "Num 8"},            {VK_DOWN, 0x50, "Down", "Num 2"},
};

TEST(KeyNames, ScanCodesAndNamesOfTheUsKeyboard)
{
    for (const KeyCase& k : kKeys) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(::MapVirtualKey(k.vk, MAPVK_VK_TO_VSC), k.scan);
        // The navigation keys share their scan codes with the number pad; 0x52 must come back as
        // VK_INSERT, not as the pad's zero.
        EXPECT_EQ(::MapVirtualKey(k.scan, MAPVK_VSC_TO_VK), k.vk);
        EXPECT_EQ(NameOf(ScanParam(k.vk, true)), k.name);
        EXPECT_EQ(NameOf(ScanParam(k.vk, false)), *k.padName != '\0' ? k.padName : k.name);
    }
}

TEST(KeyNames, UnknownKeysAndShortBuffers)
{
    EXPECT_EQ(::MapVirtualKey(0xE9, MAPVK_VK_TO_VSC), 0u);
    EXPECT_EQ(NameOf(0x7F << 16), "");
    // The name is cut to the buffer, NUL included.
    EXPECT_EQ(NameOf(ScanParam(VK_NEXT, true), 5), "Page");
    // The argument is a virtual key, not a character: 'q' is 0x71, which is VK_F2 and types
    // nothing.
    EXPECT_EQ(::MapVirtualKey('q', MAPVK_VK_TO_CHAR), 0u);
    EXPECT_EQ(::MapVirtualKey('Q', MAPVK_VK_TO_CHAR), static_cast<UINT>('Q'));
}

} // namespace
