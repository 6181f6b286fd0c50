/*
 * Translates between virtual keys, scan codes and key names with one fixed table, so the answers
 * do not follow the keyboard layout the user has chosen. MapVirtualKey searches the table by key
 * or by scan code and returns the other column, while GetKeyNameText unpacks a scan code from the
 * lParam of a key message and copies out a name. The numeric pad is named apart, because its codes
 * are also those of the navigation keys.
 */
#include "platform/ui/window/WinUser.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// The US keyboard: a virtual key, its scan code (set 1) and the name the keyboard layout gives
// it. Keys of the numeric pad share scan codes with the navigation keys; the extended-key bit
// tells them apart.
struct CKey
{
    UINT vk;
    UINT scan;
    const char* name;
};

// Scan codes 0x4A, 0x4C and 0x4E have no row: they map to no virtual key, yet PadName still names
// them. F11 and up do not follow F10 in scan codes, so each is spelled out.
constexpr CKey kKeys[] = {
    {VK_ESCAPE, 0x01, "Esc"},    {'1', 0x02, "1"},         {'2', 0x03, "2"},
    {'3', 0x04, "3"},            {'4', 0x05, "4"},         {'5', 0x06, "5"},
    {'6', 0x07, "6"},            {'7', 0x08, "7"},         {'8', 0x09, "8"},
    {'9', 0x0A, "9"},            {'0', 0x0B, "0"},         {VK_BACK, 0x0E, "Backspace"},
    {VK_TAB, 0x0F, "Tab"},       {'Q', 0x10, "Q"},         {'W', 0x11, "W"},
    {'E', 0x12, "E"},            {'R', 0x13, "R"},         {'T', 0x14, "T"},
    {'Y', 0x15, "Y"},            {'U', 0x16, "U"},         {'I', 0x17, "I"},
    {'O', 0x18, "O"},            {'P', 0x19, "P"},         {VK_RETURN, 0x1C, "Enter"},
    {VK_CONTROL, 0x1D, "Ctrl"},  {'A', 0x1E, "A"},         {'S', 0x1F, "S"},
    {'D', 0x20, "D"},            {'F', 0x21, "F"},         {'G', 0x22, "G"},
    {'H', 0x23, "H"},            {'J', 0x24, "J"},         {'K', 0x25, "K"},
    {'L', 0x26, "L"},            {VK_SHIFT, 0x2A, "Shift"}, {'Z', 0x2C, "Z"},
    {'X', 0x2D, "X"},            {'C', 0x2E, "C"},         {'V', 0x2F, "V"},
    {'B', 0x30, "B"},            {'N', 0x31, "N"},         {'M', 0x32, "M"},
    {VK_MENU, 0x38, "Alt"},      {VK_SPACE, 0x39, "Space"}, {VK_F1, 0x3B, "F1"},
    {VK_F1 + 1, 0x3C, "F2"},     {VK_F1 + 2, 0x3D, "F3"},  {VK_F1 + 3, 0x3E, "F4"},
    {VK_F1 + 4, 0x3F, "F5"},     {VK_F1 + 5, 0x40, "F6"},  {VK_F1 + 6, 0x41, "F7"},
    {VK_F1 + 7, 0x42, "F8"},     {VK_F1 + 8, 0x43, "F9"},  {VK_F1 + 9, 0x44, "F10"},
    {VK_F1 + 10, 0x57, "F11"},   {VK_F1 + 11, 0x58, "F12"}, {VK_F1 + 12, 0x64, "F13"},
    {VK_F1 + 13, 0x65, "F14"},   {VK_F1 + 14, 0x66, "F15"}, {VK_F1 + 15, 0x67, "F16"},
    {VK_F1 + 16, 0x68, "F17"},   {VK_F1 + 17, 0x69, "F18"}, {VK_F1 + 18, 0x6A, "F19"},
    {VK_F1 + 19, 0x6B, "F20"},   {VK_F1 + 20, 0x6C, "F21"}, {VK_F1 + 21, 0x6D, "F22"},
    {VK_F1 + 22, 0x6E, "F23"},   {VK_F1 + 23, 0x76, "F24"},
    // Navigation keys: extended codes; without the bit they are keys of the numeric pad.
    {VK_HOME, 0x47, "Home"},     {VK_UP, 0x48, "Up"},      {VK_PRIOR, 0x49, "Page Up"},
    {VK_LEFT, 0x4B, "Left"},     {VK_RIGHT, 0x4D, "Right"}, {VK_END, 0x4F, "End"},
    {VK_DOWN, 0x50, "Down"},     {VK_NEXT, 0x51, "Page Down"}, {VK_INSERT, 0x52, "Insert"},
    {VK_DELETE, 0x53, "Delete"},
};

constexpr UINT kFirstPadScan = 0x47;
constexpr UINT kLastPadScan = 0x53;

// What those scan codes name on the numeric pad.
const char* PadName(UINT scan)
{
    static const char* const names[] = {"Num 7", "Num 8", "Num 9", "Num -", "Num 4", "Num 5",
                                        "Num 6", "Num +", "Num 1", "Num 2", "Num 3", "Num 0",
                                        "Num Del"};
    // The index is not checked here, so the caller must keep scan within kFirstPadScan to
    // kLastPadScan, 13 codes for 13 names. For example 0x4C - 0x47 = 5 gives "Num 5".
    return names[scan - kFirstPadScan];
}

const CKey* ByVirtualKey(UINT vk)
{
    const auto it = std::find_if(std::begin(kKeys), std::end(kKeys),
                                 [vk](const CKey& k) { return k.vk == vk; });
    return it == std::end(kKeys) ? nullptr : it;
}

// Knows nothing of the extended-key bit: 0x47 finds Home, so a caller that means the pad must test
// for it first.
const CKey* ByScanCode(UINT scan)
{
    const auto it = std::find_if(std::begin(kKeys), std::end(kKeys),
                                 [scan](const CKey& k) { return k.scan == scan; });
    return it == std::end(kKeys) ? nullptr : it;
}

} // namespace

UINT MapVirtualKey(UINT uCode, UINT uMapType)
{
    switch (uMapType) {
    case MAPVK_VK_TO_VSC: {
        const CKey* key = ByVirtualKey(uCode);
        return key == nullptr ? 0 : key->scan;
    }
    case MAPVK_VSC_TO_VK:
    case MAPVK_VSC_TO_VK_EX: {
        // The mask drops a prefix in the higher byte: 0xE048 becomes 0x48 and finds VK_UP.
        const CKey* key = ByScanCode(uCode & 0xFF);
        return key == nullptr ? 0 : key->vk;
    }
    case MAPVK_VK_TO_CHAR:
        // Unshifted characters; letters as capitals, as the system answers.
        if ((uCode >= '0' && uCode <= '9') || (uCode >= 'A' && uCode <= 'Z'))
            return uCode;
        // The codes of these keys equal their ASCII characters, such as 13 for Enter, so no
        // conversion is needed.
        if (uCode == VK_SPACE || uCode == VK_BACK || uCode == VK_TAB || uCode == VK_RETURN ||
            uCode == VK_ESCAPE)
            return uCode;
        return 0;
    default:
        return 0;
    }
}

int GetKeyNameText(LONG lParam, LPSTR lpString, int cchSize)
{
    if (lpString == nullptr || cchSize <= 0)
        return 0;
    const auto bits = static_cast<DWORD>(lParam);
    const UINT scan = (bits >> 16) & 0xFF;
    const bool extended = (bits & (1u << 24)) != 0;
    const char* name = nullptr;
    // With 0x48 in bits 16 to 23, a clear bit 24 gives "Num 8" and a set one falls through to the
    // table's "Up". Outside the pad range the bit is ignored.
    if (scan >= kFirstPadScan && scan <= kLastPadScan && !extended) {
        name = PadName(scan);
    } else if (const CKey* key = ByScanCode(scan)) {
        name = key->name;
    }
    if (name == nullptr) {
        // The buffer is ended even without a name, so the caller does not read old text.
        lpString[0] = '\0';
        return 0;
    }
    // One place is kept for the terminator: "Backspace" with cchSize 4 is cut to "Bac", and 3 is
    // returned.
    const int n = std::min(static_cast<int>(std::strlen(name)), cchSize - 1);
    std::memcpy(lpString, name, static_cast<std::size_t>(n));
    lpString[n] = '\0';
    return n;
}
