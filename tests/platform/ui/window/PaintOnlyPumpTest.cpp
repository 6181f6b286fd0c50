/*
 * Checks that a paint-only pump delivers a window's pending paint and leaves other messages
 * queued. The window procedure counts paints and records four other messages in globals, which the
 * fixture clears before creating a fresh visible window. The tests then call AfxPumpPaintOnly and
 * compare those globals and the pixels on screen. A full pump afterwards shows that what was held
 * back still arrives, and in which order.
 */
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/gdi/WinGdi.h"
#include "platform/ui/window/WinPaint.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WindowManagerQt.h"
#include "platform/ui/window/WndQt.h"
#include "tests/support/VirtualClock.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScreen>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

constexpr UINT kPosted = WM_APP + 11;
constexpr UINT kSent = WM_APP + 12;
constexpr COLORREF kPaintColor = RGB(0, 128, 255);
// Must stay the same colour as kPaintColor: the brush takes a COLORREF, the screen checks compare
// QColor values.
const QColor kPainted(0, 128, 255);

std::vector<UINT> g_handled;    // what the window procedure got besides its paints
int g_paints = 0;

LRESULT PaintOnlyTargetProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        ++g_paints;
        PAINTSTRUCT ps;
        // The BeginPaint and EndPaint pair validates the update region; without it the paint would
        // stay owed and a second pump would count another.
        HDC dc = BeginPaint(hwnd, &ps);
        RECT client;
        GetClientRect(hwnd, &client);
        HBRUSH brush = CreateSolidBrush(kPaintColor);
        FillRect(dc, &client, brush);
        DeleteObject(brush);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case kPosted:
    case kSent:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        g_handled.push_back(message);
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

class PaintOnlyPump : public testing::Test
{
protected:
    void SetUp() override
    {
        // A class name can be registered only once per process, so the static runs this for the
        // first test and later ones reuse the result.
        static const bool registered = []() {
            WNDCLASS wc{};
            wc.lpfnWndProc = &PaintOnlyTargetProc;
            wc.lpszClassName = "PaintOnlyTarget";
            return RegisterClass(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
        g_handled.clear();
        g_paints = 0;
        m_hwnd = CreateWindowEx(0, "PaintOnlyTarget", "", WS_POPUP | WS_VISIBLE, 0, 0, 60, 40,
                                nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_hwnd, nullptr);
    }
    void TearDown() override
    {
        // Still joinable only when a test stopped early. The worker sits in SendMessage until this
        // thread handles it, so joining without pumping would hang, and destroying a joinable
        // std::thread ends the process.
        if (m_sender.joinable()) {
            AfxPumpPendingMessages();    // lets the sender's message through
            m_sender.join();
        }
        DestroyWindow(m_hwnd);
    }

    // What the window system shows of the window: the flushed image, not a fresh render.
    QColor OnScreen(int x, int y)
    {
        QWidget* widget = WidgetFromHandle(m_hwnd);
        const QImage image = widget->screen()->grabWindow(widget->winId()).toImage();
        // An invalid QColor differs from kPainted, so a failed grab cannot pass for a painted
        // pixel.
        return image.isNull() ? QColor() : image.pixelColor(x, y);
    }

    // A message sent from a worker, waiting in the UI queue once this returns.
    void SendFromWorker()
    {
        m_sender = std::thread([hwnd = m_hwnd]() { SendMessage(hwnd, kSent, 0, 0); });
        CThreadQueue& q = UiState::UiQueue();
        for (;;) {
            {
                // Held only for the check, so the worker can take the mutex to enqueue between
                // rounds.
                std::lock_guard lock(q.mutex);
                if (!q.sent.empty())
                    return;
            }
            std::this_thread::yield();
        }
    }

    void QueueClick()
    {
        QWidget* widget = WidgetFromHandle(m_hwnd);
        const QPointF at(5, 5);
        const QPointF global = widget->mapToGlobal(at);
        // Qt's queue owns posted events and deletes them after delivery.
        QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonPress, at, global,
                                                            Qt::LeftButton, Qt::LeftButton,
                                                            Qt::NoModifier));
        QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonRelease, at,
                                                            global, Qt::LeftButton,
                                                            Qt::NoButton, Qt::NoModifier));
    }

    CVirtualClock m_clock{1000};
    // Declared after the clock it points to, so it is destroyed first.
    CClockScope m_scope{&m_clock};
    HWND m_hwnd = nullptr;
    std::thread m_sender;
};

TEST_F(PaintOnlyPump, ShownWindowsPendingPaintReachesTheScreen)
{
    ASSERT_NE(OnScreen(10, 10), kPainted);
    AfxPumpPaintOnly();
    EXPECT_EQ(g_paints, 1);
    EXPECT_EQ(OnScreen(10, 10), kPainted);
    // The last pixel of the 60 × 40 window, so the fill reached the far corner.
    EXPECT_EQ(OnScreen(59, 39), kPainted);

    // Nothing owed, nothing painted.
    AfxPumpPaintOnly();
    EXPECT_EQ(g_paints, 1);
}

TEST_F(PaintOnlyPump, LeavesPostedSentAndInputMessagesQueued)
{
    PostMessage(m_hwnd, kPosted, 0, 0);
    SendFromWorker();
    QueueClick();

    AfxPumpPaintOnly();
    EXPECT_EQ(g_paints, 1);
    EXPECT_TRUE(g_handled.empty());
    EXPECT_EQ(OnScreen(10, 10), kPainted);

    // All of it is still there for the thread's own loop.
    AfxPumpPendingMessages();
    m_sender.join();
    // The sent message comes first although kPosted was queued before it; input comes last.
    EXPECT_EQ(g_handled,
              (std::vector<UINT>{kSent, kPosted, WM_LBUTTONDOWN, WM_LBUTTONUP}));
}

} // namespace
