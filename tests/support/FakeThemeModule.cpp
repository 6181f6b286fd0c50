/*
 * Replaces the theme library with functions that record their calls in the one living fixture,
 * reached through g_module. Opening a class list stores its name and returns a handle made from
 * its position, and drawing turns that handle back into the name. The fixture sets g_module before
 * it registers the functions and clears it after removing them, because they use the pointer
 * without a check.
 */
#include "tests/support/FakeThemeModule.h"

#include "platform/ui/window/Environment.h"
#include "platform/ui/window/WinPaint.h"

#include <utility>

namespace {

CFakeThemeModule* g_module = nullptr;

// Theme data is the class list's index in the record, plus one.
HTHEME OpenThemeData(HWND, LPCWSTR classList)
{
    std::string cls;
    for (LPCWSTR c = classList; c != nullptr && *c != 0; ++c)
        cls += static_cast<char>(*c);
    g_module->m_opened.push_back(cls);
    // Taking the size after the push makes the first handle 1, so no opened theme looks like a
    // null handle.
    return reinterpret_cast<HTHEME>(static_cast<std::uintptr_t>(g_module->m_opened.size()));
}

HRESULT CloseThemeData(HTHEME)
{
    // Only counted: erasing the entry from m_opened would shift the positions that other handles
    // stand for.
    ++g_module->m_closed;
    return 0;
}

const std::string& ClassOf(HTHEME theme)
{
    // Handle 1 reads entry 0. A null handle wraps round to the largest index, so at() throws.
    return g_module->m_opened.at(reinterpret_cast<std::uintptr_t>(theme) - 1);
}

HRESULT DrawThemeBackground(HTHEME theme, HDC hdc, int part, int state, const RECT* rect,
                            const RECT*)
{
    g_module->m_drawn.push_back({ClassOf(theme), part, state});
    const HBRUSH marker = CreateSolidBrush(CFakeThemeModule::kMarker);
    FillRect(hdc, rect, marker);
    DeleteObject(marker);
    return 0;
}

HRESULT DrawThemeEdge(HTHEME, HDC, int, int, const RECT*, UINT edge, UINT, RECT*)
{
    g_module->m_edges.push_back(edge);
    return 0;
}

HRESULT GetThemeColor(HTHEME, int, int, int property, COLORREF* color)
{
    const auto it = g_module->m_colors.find(property);
    *color = it != g_module->m_colors.end() ? it->second : 0;
    // A property without an entry gives colour 0 but the same result code, so a test wanting a
    // failure must set m_colorResult.
    return g_module->m_colorResult;
}

BOOL IsThemeActive()
{
    return TRUE;
}

BOOL IsAppThemed()
{
    return TRUE;
}

template <typename F>
FARPROC Export(F* function)
{
    return reinterpret_cast<FARPROC>(function);
}

} // namespace

CFakeThemeModule::CFakeThemeModule()
{
    TermVisualStyles();
    g_module = this;
    m_installed = AfxAddStandInModule(
                      "UXTHEME", {{"OpenThemeData", Export(&OpenThemeData)},
                                  {"CloseThemeData", Export(&CloseThemeData)},
                                  {"DrawThemeBackground", Export(&DrawThemeBackground)},
                                  {"DrawThemeEdge", Export(&DrawThemeEdge)},
                                  {"GetThemeColor", Export(&GetThemeColor)},
                                  {"IsThemeActive", Export(&IsThemeActive)},
                                  {"IsAppThemed", Export(&IsAppThemed)}}) != FALSE;
}

CFakeThemeModule::~CFakeThemeModule()
{
    TermVisualStyles();
    AfxRemoveStandInModule("UXTHEME");
    g_module = nullptr;
}
