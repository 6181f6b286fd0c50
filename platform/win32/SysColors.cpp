#include "platform/win32/SysColors.h"

#include <array>
#include <atomic>
#include <mutex>

namespace {

// The classic ("Windows Standard") scheme: grey 3-D faces, navy captions and selection, teal
// desktop. Index 25 has no colour of its own on the design's platform and reads as black.
constexpr std::array<COLORREF, kSysColorCount> kClassicColors = {
    RGB(192, 192, 192),  // COLOR_SCROLLBAR
    RGB(0, 128, 128),    // COLOR_BACKGROUND
    RGB(0, 0, 128),      // COLOR_ACTIVECAPTION
    RGB(128, 128, 128),  // COLOR_INACTIVECAPTION
    RGB(192, 192, 192),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(0, 0, 0),        // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
    RGB(192, 192, 192),  // COLOR_ACTIVEBORDER
    RGB(192, 192, 192),  // COLOR_INACTIVEBORDER
    RGB(128, 128, 128),  // COLOR_APPWORKSPACE
    RGB(0, 0, 128),      // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(192, 192, 192),  // COLOR_BTNFACE
    RGB(128, 128, 128),  // COLOR_BTNSHADOW
    RGB(128, 128, 128),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(192, 192, 192),  // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    RGB(0, 0, 0),        // COLOR_3DDKSHADOW
    RGB(192, 192, 192),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 225),  // COLOR_INFOBK
    RGB(0, 0, 0),        // 25: unused
    RGB(0, 0, 255),      // COLOR_HOTLIGHT
    RGB(16, 132, 208),   // COLOR_GRADIENTACTIVECAPTION
    RGB(192, 192, 192),  // COLOR_GRADIENTINACTIVECAPTION
    RGB(0, 0, 128),      // COLOR_MENUHILIGHT
    RGB(192, 192, 192),  // COLOR_MENUBAR
};

// Read from any thread (worker threads format colours too); written by the UI thread or tests.
std::mutex g_colorsMutex;
std::array<COLORREF, kSysColorCount> g_colors = kClassicColors;
std::atomic<DWORD> g_generation{0};
std::atomic<SysColorChangeHook> g_changeHook{nullptr};

void Changed()
{
    ++g_generation;
    // Called without the lock held: the hook's receivers read the table again.
    if (const SysColorChangeHook hook = g_changeHook.load())
        hook();
}

}  // namespace

DWORD GetSysColor(int nIndex)
{
    if (nIndex < 0 || nIndex >= kSysColorCount)
        return 0;
    std::lock_guard lock(g_colorsMutex);
    return g_colors[static_cast<std::size_t>(nIndex)];
}

BOOL SetSysColorsTable(int cElements, const INT* lpaElements, const COLORREF* lpaRgbValues)
{
    if (cElements < 0 || (cElements > 0 && (lpaElements == nullptr || lpaRgbValues == nullptr)))
        return FALSE;
    for (int i = 0; i < cElements; ++i) {
        if (lpaElements[i] < 0 || lpaElements[i] >= kSysColorCount)
            return FALSE;
    }
    {
        std::lock_guard lock(g_colorsMutex);
        for (int i = 0; i < cElements; ++i)
            g_colors[static_cast<std::size_t>(lpaElements[i])] = lpaRgbValues[i] & 0x00FFFFFF;
    }
    Changed();
    return TRUE;
}

void ResetSysColors()
{
    {
        std::lock_guard lock(g_colorsMutex);
        g_colors = kClassicColors;
    }
    Changed();
}

DWORD GetSysColorGeneration()
{
    return g_generation.load();
}

SysColorChangeHook SetSysColorChangeHook(SysColorChangeHook hook)
{
    return g_changeHook.exchange(hook);
}
