#pragma once

#include "platform/ui/gdi/WinDef.h"

#include <QImage>

#include <functional>
#include <string>
#include <vector>

// A top-level window holding one graph component (id 1001), recording what reaches it: each
// WM_COMMAND as "command <id> <code>" (with " foreign" when lParam is not the component) and
// each WM_CONTEXTMENU as "contextmenu".
class CGraphHost
{
public:
    static constexpr UINT kId = 1001;

    CGraphHost(int width, int height);
    ~CGraphHost();
    CGraphHost(const CGraphHost&) = delete;
    CGraphHost& operator=(const CGraphHost&) = delete;

    HWND Parent() const { return m_parent; }
    HWND Graph() const { return m_graph; }
    std::vector<std::string>& Events() { return m_events; }
    // Runs inside the parent's WM_COMMAND handler, before it returns.
    std::function<void(int code)> m_onCommand;

    // Reinitialize and reset, then the window as the screen shows it.
    QImage Redraw();
    QImage Shot();
    RECT PlotRect() const;

private:
    static LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    HWND m_parent = nullptr;
    HWND m_graph = nullptr;
    std::vector<std::string> m_events;
};
