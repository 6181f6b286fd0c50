/*
 * Creates the parent window and the graph in it, records the messages the parent gets, and grabs
 * the graph's picture. The static window procedure finds its object through g_host, so only one
 * host can live at a time. The constructor sets that pointer before it creates the windows and the
 * destructor clears it after destroying them, so messages sent in between are recorded too.
 */
#include "GraphHost.h"

#include "platform/graph/Graph.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WndQt.h"

#include <QPixmap>

#include <gtest/gtest.h>

namespace {

CGraphHost* g_host = nullptr;
constexpr char kHostClass[] = "GraphTestHost";

} // namespace

LRESULT CALLBACK CGraphHost::HostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (g_host != nullptr && msg == WM_COMMAND) {
        std::string e = "command " + std::to_string(LOWORD(wParam)) + " " +
                        std::to_string(HIWORD(wParam));
        if (reinterpret_cast<HWND>(lParam) != g_host->m_graph)
            e += " foreign";
        // Recorded before the callback runs, so the callback already finds its own command in
        // Events().
        g_host->m_events.push_back(e);
        if (g_host->m_onCommand)
            g_host->m_onCommand(HIWORD(wParam));
        return 0;
    }
    if (g_host != nullptr && msg == WM_CONTEXTMENU)
        g_host->m_events.push_back("contextmenu");
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

CGraphHost::CGraphHost(int width, int height)
{
    WNDCLASS wc{};
    // The class outlives the host that registered it, so later hosts in the same process find it
    // and skip this.
    if (!GetClassInfo(nullptr, kHostClass, &wc)) {
        wc.lpfnWndProc = &HostProc;
        wc.lpszClassName = kHostClass;
        RegisterClass(&wc);
    }
    g_host = this;
    m_parent = CreateWindowEx(0, kHostClass, "Host", WS_POPUP | WS_VISIBLE, 0, 0, width, height,
                              nullptr, nullptr, nullptr, nullptr);
    const RECT rect{0, 0, width, height};
    m_graph = GraphCreate(300, WS_VISIBLE, &rect, m_parent, kId);
    EXPECT_NE(m_graph, nullptr);
}

CGraphHost::~CGraphHost()
{
    GraphDestroy(m_graph);
    DestroyWindow(m_parent);
    g_host = nullptr;
}

QImage CGraphHost::Redraw()
{
    GraphReinitialize(m_graph);
    GraphResetImage(m_graph, 0, 0);
    return Shot();
}

QImage CGraphHost::Shot()
{
    UpdateWindow(m_graph);
    // One fixed pixel format lets tests compare whole images with ==.
    return WidgetFromHandle(m_graph)->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

RECT CGraphHost::PlotRect() const
{
    int r[4] = {};
    GraphGetArray(m_graph, 3049, r);
    return RECT{r[0], r[1], r[2], r[3]};
}
