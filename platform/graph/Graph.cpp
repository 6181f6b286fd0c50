/*
 * Runs a chart control as a child window class and a set of functions that reach it by window
 * handle. WM_CREATE puts a component into a map and WM_NCDESTROY erases it, so the handle
 * functions do nothing useful once the window is gone. The setters only store properties: a caller
 * then runs GraphReinitialize to lay the chart out and GraphResetImage to render it into a memory
 * picture. Painting copies that picture and draws the tip and data cursor over it. Clicks are
 * recorded first and then reported to the parent as WM_COMMAND, whose handler may query, change or
 * destroy the graph.
 */
#include "platform/graph/Graph.h"

#include "platform/core/Endian.h"
#include "platform/core/OleDateTime.h"
#include "platform/graph/GraphProperties.h"
#include "platform/graph/GraphPropertyIds.h"
#include "platform/graph/GraphRenderer.h"
#include "platform/graph/GraphScale.h"
#include "platform/ui/window/Clipboard.h"
#include "platform/ui/gdi/GdiQt.h"
#include "platform/ui/framework/Menu.h"
#include "platform/ui/printing/PrintDialog.h"
#include "platform/ui/printing/PrintInfo.h"
#include "platform/ui/window/UiServices.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/ui/gdi/WinGdi.h"
#include "platform/ui/window/WinPaint.h"
#include "platform/ui/gdi/WinPrint.h"
#include "platform/ui/window/WinUser.h"

#include <QImage>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr char kClassName[] = "TorvellanGraph";

// The state of one component window; the window's procedure and the API reach it by handle.
struct CGraphComponent
{
    HWND hwnd = nullptr;
    CGraphProperties props;
    // Goes stale when props change; only WM_SIZE, GraphCreate and GraphReinitialize compute it
    // again.
    CGraphLayout layout;
    CGraphRenderer renderer;
    HDC picture = nullptr;             // memory DC holding the rendered chart
    HBITMAP pictureBitmap = nullptr;
    // The bitmap the memory DC was created with, kept so that it can be put back before the DC is
    // deleted.
    HGDIOBJ oldBitmap = nullptr;
    int pictureWidth = 0;
    int pictureHeight = 0;
    // In client coordinates; the tip is placed from it.
    POINT clickPoint{0, 0};
    // Not a pixel position: x is the subset and y the point within it. A negative x means that no
    // point is selected.
    POINT plotClick{-1, -1};
    bool tipShown = false;
    std::string tipText;
    // The client x of the data cursor, kept up to date only while the cursor is on. The initial -1
    // lies left of the plot, so nothing is drawn before the first move.
    int cursorX = -1;

    ~CGraphComponent() { FreePicture(); }

    // GDI does not delete a bitmap that is still selected into a DC, so the old one is selected
    // back first. Clearing the handles lets this run again from the destructor or before a new
    // picture is made.
    void FreePicture()
    {
        if (picture == nullptr)
            return;
        SelectObject(picture, oldBitmap);
        DeleteObject(pictureBitmap);
        DeleteDC(picture);
        picture = nullptr;
        pictureBitmap = nullptr;
    }
};

// Owns the components. Erasing an entry runs the component's destructor, which frees its picture,
// so a pointer or reference to a component ends with its window.
std::map<HWND, std::unique_ptr<CGraphComponent>>& Components()
{
    static std::map<HWND, std::unique_ptr<CGraphComponent>> components;
    return components;
}

// Borrowed from the caller of GraphSetCallLog and shared by all graphs; nullptr means that logging
// is off.
std::vector<std::string>* g_callLog = nullptr;

// Gives nullptr for a null handle, a destroyed window or a window of another class. The result
// must not be kept across a call that can run other handlers, such as a notification, menu or
// dialog; look the handle up again instead.
CGraphComponent* Find(HWND hwnd)
{
    if (hwnd == nullptr || !IsWindow(hwnd))
        return nullptr;
    const auto it = Components().find(hwnd);
    return it != Components().end() ? it->second.get() : nullptr;
}

// The entry is made only while logging: a series set again must allocate nothing.
template <typename MakeEntry>
void Log(MakeEntry makeEntry)
{
    if (g_callLog != nullptr)
        g_callLog->push_back(makeEntry());
}

// A null text is logged as an empty pair of quotes, and quotes inside the text are not escaped.
std::string Quoted(const char* text)
{
    return std::string("\"") + (text != nullptr ? text : "") + "\"";
}

// One element as the log shows it, by the property's element type.
std::string ElementText(int id, const void* value)
{
    if (value == nullptr)
        return "null";
    char text[64];
    switch (CGraphProperties::ElementTypeOf(id)) {
    case GraphElementType::Float: {
        float f;
        // Copied by bytes because the untyped pointer promises neither a float object nor its
        // alignment.
        std::memcpy(&f, value, sizeof f);
        std::snprintf(text, sizeof text, "%g", static_cast<double>(f));
        return text;
    }
    case GraphElementType::Double: {
        double d;
        std::memcpy(&d, value, sizeof d);
        std::snprintf(text, sizeof text, "%g", d);
        return text;
    }
    case GraphElementType::Int: {
        std::int32_t v;
        std::memcpy(&v, value, sizeof v);
        std::snprintf(text, sizeof text, "%d", v);
        return text;
    }
    case GraphElementType::Text:
        return Quoted(static_cast<const char*>(value));
    case GraphElementType::None:
        break;
    }
    // Reached only when the element type gave no text. Id 2954 is still logged as a string;
    // another id gives a question mark, since its value cannot be read without a type.
    return id == 2954 ? Quoted(static_cast<const char*>(value)) : "?";
}

std::string ArrayText(int id, const void* first, int count)
{
    // Longer arrays are logged by count alone: three ints give "3 {1, 2, 3}", while 65 of them
    // give "65 ...".
    constexpr int kLoggedElements = 64;
    std::string s = std::to_string(count);
    if (first == nullptr || count <= 0)
        return s;
    const GraphElementType type = CGraphProperties::ElementTypeOf(id);
    // For text, first is itself read as characters, not as a table of pointers, so a single string
    // is logged whatever the count.
    if (type == GraphElementType::Text)
        return s + " " + Quoted(static_cast<const char*>(first));
    if (type == GraphElementType::None || count > kLoggedElements)
        return s + " ...";
    // The step must match the widths ElementText copies: 8 bytes for a double, 4 for a float or an
    // int.
    const std::size_t size = type == GraphElementType::Double ? 8 : 4;
    s += " {";
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            s += ", ";
        s += ElementText(id, static_cast<const char*>(first) + static_cast<std::size_t>(i) * size);
    }
    return s + "}";
}

// Changes only the layout. Until Render runs, the picture still shows the chart as it was laid out
// before.
void LayOut(CGraphComponent& c)
{
    RECT client{};
    GetClientRect(c.hwnd, &client);
    c.layout = CGraphRenderer::Layout(c.props, client.right - client.left,
                                      client.bottom - client.top);
}

// Renders the laid-out chart into the picture, making the picture anew for a new size.
void Render(CGraphComponent& c)
{
    // A window with no client area still gets a picture of 1 by 1, so a bitmap of size zero is
    // never asked for.
    const int w = std::max(1, c.layout.width);
    const int h = std::max(1, c.layout.height);
    // At an unchanged size the DC and bitmap are used again, so a chart refreshed often does not
    // make new GDI objects each time.
    if (c.picture == nullptr || c.pictureWidth != w || c.pictureHeight != h) {
        c.FreePicture();
        HDC windowDc = GetDC(c.hwnd);
        c.picture = CreateCompatibleDC(windowDc);
        c.pictureBitmap = CreateCompatibleBitmap(windowDc, w, h);
        ReleaseDC(c.hwnd, windowDc);
        // With picture back at nullptr, WM_PAINT skips the copy and the next Render tries to make
        // the picture again.
        if (c.picture == nullptr || c.pictureBitmap == nullptr) {
            c.FreePicture();
            return;
        }
        c.oldBitmap = SelectObject(c.picture, c.pictureBitmap);
        c.pictureWidth = w;
        c.pictureHeight = h;
    }
    c.renderer.Render(c.props, c.layout, c.picture, 1.0);
    // This only marks the window; the new picture reaches the screen with the next WM_PAINT.
    InvalidateRect(c.hwnd, nullptr, FALSE);
}

// SendMessage returns only after the parent's handler has run, and that handler may destroy the
// graph. Callers must not use c afterwards without finding it again.
LRESULT Notify(CGraphComponent& c, int code)
{
    const HWND parent = GetParent(c.hwnd);
    if (parent == nullptr)
        return 0;
    // The low word carries the control id and the high word the notification code, as for a
    // standard control; lParam is the graph's window.
    return SendMessage(parent, WM_COMMAND,
                       MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(c.hwnd)), static_cast<WORD>(code)),
                       reinterpret_cast<LPARAM>(c.hwnd));
}

void HideTip(CGraphComponent& c)
{
    // Runs on each mouse move, so the test keeps moves without a tip from causing a repaint.
    if (!c.tipShown)
        return;
    c.tipShown = false;
    InvalidateRect(c.hwnd, nullptr, FALSE);
}

// The old tip goes and the click is stored before Notify, so that the parent's handler can read
// the click with GraphGetArray or show a new tip with GraphPlotClick. Nothing touches c after
// Notify.
void OnLeftClick(CGraphComponent& c, POINT pt)
{
    SetFocus(c.hwnd);
    HideTip(c);
    c.clickPoint = pt;
    c.plotClick = CGraphRenderer::NearestPoint(c.props, c.layout, pt);
    Notify(c, kGraphClick);
}

void OnRightClick(CGraphComponent& c, POINT pt)
{
    HideTip(c);
    c.clickPoint = pt;
    // The handle is copied because c may no longer exist when Notify returns.
    const HWND self = c.hwnd;
    Notify(c, kGraphMenuOpening);
    // The handler may have destroyed the window; its items are read only after it ran.
    CGraphComponent* live = Find(self);
    if (live == nullptr)
        return;
    const std::vector<std::string>& items = live->props.Texts(kPopupItems);
    if (items.empty())
        return;
    HMENU menu = CreatePopupMenu();
    if (menu == nullptr)
        return;
    // Command ids start at 1 because TrackPopupMenu returns 0 when nothing is chosen. A separator
    // uses up an index too: with "Copy", "|" and "Print", choosing "Print" returns 3 and stores 2.
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i] == "|")
            AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
        else
            AppendMenu(menu, MF_STRING, i + 1, items[i].c_str());
    }
    POINT screen = pt;
    ClientToScreen(self, &screen);
    // Blocks in the menu's own message loop and returns the chosen id instead of sending a
    // command. The window can be destroyed meanwhile, hence the second lookup below.
    const int chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON,
                                      screen.x, screen.y, 0, self, nullptr);
    DestroyMenu(menu);
    live = Find(self);
    if (chosen <= 0 || live == nullptr)
        return;
    // Stored before the notification, so the parent's handler can read the choice with
    // GraphGetInt.
    live->props.SetInt(kPopupChoice, chosen - 1);
    Notify(*live, kGraphMenuChosen);
}

// The tip and the data cursor are drawn over the picture as it is shown, so neither costs a
// render.
void PaintOverlays(CGraphComponent& c, HDC hdc)
{
    const RECT& plot = c.layout.plot;
    // The mask keeps the three colour bytes and drops the high byte, which in a COLORREF would
    // change how the value is read.
    const COLORREF fore = static_cast<COLORREF>(c.props.GetInt(kGraphFore)) & 0xFFFFFF;
    if (c.props.GetInt(kDataCursor) > 0 && c.cursorX > plot.left && c.cursorX < plot.right) {
        HPEN pen = CreatePen(PS_SOLID, 1, fore);
        HGDIOBJ old = SelectObject(hdc, pen);
        MoveToEx(hdc, c.cursorX, plot.top, nullptr);
        LineTo(hdc, c.cursorX, plot.bottom);
        // The pen must leave the DC before it is deleted; the brush below follows the same order.
        SelectObject(hdc, old);
        DeleteObject(pen);
    }
    if (c.tipShown) {
        SIZE extent{};
        GetTextExtentPoint32(hdc, c.tipText.c_str(), static_cast<int>(c.tipText.size()),
                             &extent);
        // The tip sits up and to the right of the click. For a click at (100, 50) and a text of 60
        // by 12, the box runs from (108, 30) to (176, 46) and the text starts at (112, 32).
        const int x = c.clickPoint.x + 8;
        const int y = c.clickPoint.y - extent.cy - 8;
        HBRUSH brush = CreateSolidBrush(RGB(255, 255, 225));
        HGDIOBJ oldBrush = SelectObject(hdc, brush);
        Rectangle(hdc, x, y, x + extent.cx + 8, y + extent.cy + 4);
        SelectObject(hdc, oldBrush);
        DeleteObject(brush);
        SetBkMode(hdc, TRANSPARENT);
        SetTextColor(hdc, RGB(0, 0, 0));
        TextOut(hdc, x + 4, y + 2, c.tipText.c_str(), static_cast<int>(c.tipText.size()));
    }
}

LRESULT CALLBACK GraphWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Handled before the lookup, since the component does not exist yet. Messages that arrive
    // still earlier find no entry and get the default handling.
    if (msg == WM_CREATE) {
        auto component = std::make_unique<CGraphComponent>();
        component->hwnd = hwnd;
        Components()[hwnd] = std::move(component);
        return 0;
    }
    // The last message a window receives, so no later one can need the component. The default
    // handling below uses only the handle.
    if (msg == WM_NCDESTROY) {
        Components().erase(hwnd);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    const auto it = Components().find(hwnd);
    if (it == Components().end())
        return DefWindowProc(hwnd, msg, wParam, lParam);
    CGraphComponent& c = *it->second;
    // Worked out for every message but meaningful only for those that carry a point. The signed
    // macros keep negative coordinates, such as the -1 of a keyboard context menu.
    const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (msg) {
    case WM_SIZE:
        // A resize never leaves a picture of the old size, whatever the owner does.
        LayOut(c);
        Render(c);
        return 0;
    case WM_ERASEBKGND:
        return 1;    // the picture covers the whole client area
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        // There is no picture if its creation failed; the overlays are still drawn.
        if (c.picture != nullptr)
            BitBlt(hdc, 0, 0, c.pictureWidth, c.pictureHeight, c.picture, 0, 0, SRCCOPY);
        PaintOverlays(c, hdc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN:
        OnLeftClick(c, pt);
        return 0;
    case WM_RBUTTONDOWN:
        if (c.props.GetInt(kPopupEnabled) == 0)
            break;
        OnRightClick(c, pt);
        return 0;
    case WM_RBUTTONUP:
        // The component's own menu replaces the context menu a right click would bring.
        if (c.props.GetInt(kPopupEnabled) != 0)
            return 0;
        break;
    case WM_CONTEXTMENU:
        // From the keyboard (Shift+F10, the Menu key) the message has no point: the
        // component's own menu opens at its upper left corner, the menu a right click opens.
        if (c.props.GetInt(kPopupEnabled) != 0 && pt.x == -1 && pt.y == -1) {
            OnRightClick(c, POINT{0, 0});
            return 0;
        }
        break;
    case WM_MOUSEMOVE:
        HideTip(c);
        // Only a change of column moves the vertical line, so purely vertical moves cause no
        // repaint.
        if (c.props.GetInt(kDataCursor) > 0 && c.cursorX != pt.x) {
            c.cursorX = pt.x;
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        HideTip(c);
        break;
    case WM_KILLFOCUS:
        // The tip belongs to the click that showed it. A modal dialog (its owner disabled and
        // the focus gone) or another frame taking the keyboard left it on the screen, through
        // one dialog after another, since no move reached the graph.
        HideTip(c);
        break;
    default:
        break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

bool RegisterGraphClass()
{
    WNDCLASS wc{};
    // Already registered by an earlier graph, so creating more graphs does not fail on a duplicate
    // class.
    if (GetClassInfo(nullptr, kClassName, &wc))
        return true;
    // With this style the second press of a double click arrives as WM_LBUTTONDBLCLK, which gets
    // the default handling, so a double click reports only one kGraphClick.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &GraphWndProc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kClassName;
    return RegisterClass(&wc) != 0;
}

} // namespace

// The first argument is ignored. The rectangle is in the parent's client coordinates, and WS_CHILD
// is added whatever the style says.
HWND GraphCreate(int, DWORD style, const RECT* rect, HWND parent, UINT id)
{
    if (rect == nullptr || parent == nullptr || !IsWindow(parent) || !RegisterGraphClass())
        return nullptr;
    HWND hwnd = CreateWindowEx(0, kClassName, "", style | WS_CHILD, rect->left, rect->top,
                               rect->right - rect->left, rect->bottom - rect->top, parent,
                               reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr,
                               nullptr);
    // WM_CREATE has already run inside CreateWindowEx, so a created window has its component here;
    // a failed creation gives a null handle, which Find turns into nullptr.
    CGraphComponent* c = Find(hwnd);
    if (c == nullptr)
        return nullptr;
    LayOut(*c);
    Render(*c);
    return hwnd;
}

void GraphDestroy(HWND hGraph)
{
    // Looking the handle up first keeps this from destroying a window that is not a graph. The
    // component itself goes in WM_NCDESTROY.
    if (Find(hGraph) != nullptr)
        DestroyWindow(hGraph);
}

void GraphSetInt(HWND hGraph, int id, int value)
{
    CGraphComponent* c = Find(hGraph);
    if (c == nullptr)
        return;
    Log([&] { return "SetInt " + std::to_string(id) + " " + std::to_string(value); });
    // Neither lays out nor renders, so many properties can be set for the cost of one refresh.
    c->props.SetInt(id, value);
}

void GraphSetString(HWND hGraph, int id, LPCSTR text)
{
    CGraphComponent* c = Find(hGraph);
    if (c == nullptr)
        return;
    Log([&] { return "SetString " + std::to_string(id) + " " + Quoted(text); });
    c->props.SetString(id, text);
}

void GraphSetArray(HWND hGraph, int id, const void* first, int count)
{
    CGraphComponent* c = Find(hGraph);
    if (c == nullptr)
        return;
    // While logging is on, the entry reads the caller's elements, so first must really point to
    // count elements of the id's type.
    Log([&] { return "SetArray " + std::to_string(id) + " " + ArrayText(id, first, count); });
    c->props.SetArray(id, first, count);
}

void GraphSetElement(HWND hGraph, int id, int index, const void* value)
{
    CGraphComponent* c = Find(hGraph);
    if (c == nullptr)
        return;
    Log([&] { return "SetElement " + std::to_string(id) + " " + std::to_string(index) + " " +
        ElementText(id, value); });
    c->props.SetElement(id, index, value);
}

void GraphSetArrayRange(HWND hGraph, int id, int subset, int point, const void* value)
{
    CGraphComponent* c = Find(hGraph);
    if (c == nullptr)
        return;
    Log([&] { return "SetArrayRange " + std::to_string(id) + " " + std::to_string(subset) + " " +
        std::to_string(point) + " " + ElementText(id, value); });
    c->props.SetArrayRange(id, subset, point, value);
}

int GraphGetInt(HWND hGraph, int id)
{
    const CGraphComponent* c = Find(hGraph);
    // A missing graph and a stored 0 give the same result.
    return c != nullptr ? c->props.GetInt(id) : 0;
}

void GraphGetString(HWND hGraph, int id, LPSTR buffer)
{
    if (buffer == nullptr)
        return;
    const CGraphComponent* c = Find(hGraph);
    const std::string text = c != nullptr ? c->props.GetString(id) : std::string();
    // The function is given no buffer size, so the caller must provide kMaxStringBytes plus one
    // byte for the terminator. A missing graph yields an empty string.
    const std::size_t n = CGraphProperties::CutLength(text, CGraphProperties::kMaxStringBytes);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

void GraphGetElement(HWND hGraph, int id, int index, void* buffer)
{
    const CGraphComponent* c = Find(hGraph);
    if (c != nullptr)
        c->props.GetElement(id, index, buffer);
}

// Answers only for the ids in the switch and leaves the buffer untouched for others. The caller
// needs room for two 32-bit ints for a point and four for the plot rectangle.
void GraphGetArray(HWND hGraph, int id, void* buffer)
{
    const CGraphComponent* c = Find(hGraph);
    if (c == nullptr || buffer == nullptr)
        return;
    std::int32_t v[4];
    std::size_t n = 0;
    switch (id) {
    case kClickPoint:
        v[0] = c->clickPoint.x;
        v[1] = c->clickPoint.y;
        n = 2;
        break;
    case kPlotRect:
        v[0] = c->layout.plot.left;
        v[1] = c->layout.plot.top;
        v[2] = c->layout.plot.right;
        v[3] = c->layout.plot.bottom;
        n = 4;
        break;
    case kPlotClick:
        v[0] = c->plotClick.x;
        v[1] = c->plotClick.y;
        n = 2;
        break;
    default:
        return;
    }
    std::memcpy(buffer, v, n * sizeof v[0]);
}

// Prints the chart as a one-page document and returns 1 only when EndDoc succeeds. Cancelling, a
// missing graph and a failed job all give 0. The last two arguments are ignored.
int GraphPrint(HWND hGraph, int, int*)
{
    CGraphComponent* c = Find(hGraph);
    CWinApp* app = AfxGetApp();
    if (c == nullptr || app == nullptr)
        return 0;
    CPrintDialog dialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS |
                                   PD_HIDEPRINTTOFILE | PD_NOSELECTION | PD_RETURNDC);
    if (app->DoPrintDialog(&dialog) != IDOK)
        return 0;
    // Uses the DC the dialog returned, if there is one, and otherwise creates it. Either way it is
    // deleted here, and the dialog's copy of the handle is cleared so that it does not refer to a
    // deleted DC.
    HDC hdc = dialog.GetPrinterDC() != nullptr ? dialog.GetPrinterDC() : dialog.CreatePrinterDC();
    if (hdc == nullptr)
        return 0;
    // The dialog's loop may have closed the graph's window (its view replaced or closed):
    // the graph is found again, and a graph that went prints nothing.
    c = Find(hGraph);
    if (c == nullptr) {
        DeleteDC(hdc);
        dialog.m_pd.hDC = nullptr;
        return 0;
    }
    // A named copy, because docInfo keeps only a pointer to its characters.
    const std::string title = c->props.GetString(kTitle);
    DOCINFO docInfo;
    docInfo.lpszDocName = title.c_str();
    int result = 0;
    if (StartDoc(hdc, &docInfo) == SP_ERROR) {
        AfxReportPrintStartFailure(hdc);
    } else if (StartPage(hdc) <= 0) {
        AbortDoc(hdc);
    } else {
        GraphPrintPage(hGraph, hdc);
        // Fetched while the job is still open, since it is needed only after EndDoc has failed.
        const CString output = AfxGetPrintOutputFile(hdc);
        if (EndPage(hdc) <= 0) {
            AbortDoc(hdc);
        } else if (EndDoc(hdc) > 0) {
            result = 1;
        } else {
            AfxReportPrintEndFailure(hdc, output);
        }
    }
    DeleteDC(hdc);
    dialog.m_pd.hDC = nullptr;
    return result;
}

int GraphPrintPage(HWND hGraph, HDC hdc)
{
    CGraphComponent* c = Find(hGraph);
    if (c == nullptr || hdc == nullptr)
        return 0;
    // Every pixel measure of the screen scales with the page's resolution: a 300-dpi page is
    // laid out as a window of a 96-dpi screen.
    const double scale = GetDeviceCaps(hdc, LOGPIXELSY) / 96.0;
    if (scale <= 0.0)
        return 0;
    // A page of 2400 by 3150 dots at 300 dpi has a scale of 3.125 and is laid out as 768 by 1008.
    // The layout is local, so the one used for the screen and for finding clicked points stays as
    // it was.
    const CGraphLayout page = CGraphRenderer::Layout(
        c->props, static_cast<int>(std::lround(GetDeviceCaps(hdc, HORZRES) / scale)),
        static_cast<int>(std::lround(GetDeviceCaps(hdc, VERTRES) / scale)));
    return c->renderer.Render(c->props, page, hdc, scale) ? 1 : 0;
}

int GraphCopyToClipboard(HWND hGraph, const POINT* size)
{
    CGraphComponent* c = Find(hGraph);
    if (c == nullptr || size == nullptr || size->x <= 0 || size->y <= 0 || size->x > 16384 ||
        size->y > 16384)
        return 0;
    // From here on, each path must reach CloseClipboard, or other programs stay locked out of the
    // clipboard.
    if (!OpenClipboard(hGraph))
        return 0;
    const int w = size->x;
    const int h = size->y;
    HDC dc = CreateDeviceDC(w, h, 96, 96, FALSE);
    // The image belongs to the DC, so its pixels are copied before DeleteDC below.
    const QImage* image = dc != nullptr ? ImageOfDC(dc) : nullptr;
    const CGraphLayout layout = CGraphRenderer::Layout(c->props, w, h);
    HGLOBAL block = nullptr;
    if (image != nullptr && c->renderer.Render(c->props, layout, dc, 1.0)) {
        // A packed DIB: BITMAPINFOHEADER, then 24-bit rows bottom-up, each padded to 4 bytes.
        const std::size_t stride = (static_cast<std::size_t>(w) * 3 + 3) & ~std::size_t{3};
        // The header takes 40 bytes. A width of 5 needs 15 bytes a row, padded to 16, so with 4
        // rows the block is 104 bytes.
        const std::size_t bytes = 40 + stride * static_cast<std::size_t>(h);
        block = GlobalAlloc(GMEM_MOVEABLE, bytes);
        auto* p = block != nullptr ? static_cast<std::uint8_t*>(GlobalLock(block)) : nullptr;
        if (p != nullptr) {
            // Zeroes the padding bytes and the header fields that are not written below, such as
            // biCompression, where 0 means uncompressed.
            std::memset(p, 0, bytes);
            WriteU32LE(p + 0, 40);                                  // biSize
            WriteU32LE(p + 4, static_cast<std::uint32_t>(w));       // biWidth
            WriteU32LE(p + 8, static_cast<std::uint32_t>(h));       // biHeight > 0: bottom-up
            WriteU16LE(p + 12, 1);                                  // biPlanes
            WriteU16LE(p + 14, 24);                                 // biBitCount
            WriteU32LE(p + 20, static_cast<std::uint32_t>(stride * static_cast<std::size_t>(h)));
            for (int y = 0; y < h; ++y) {
                // Row 0 of the DIB is the bottom line of the image. The cast relies on the image
                // holding 32-bit pixels.
                const auto* src = reinterpret_cast<const QRgb*>(image->constScanLine(h - 1 - y));
                std::uint8_t* row = p + 40 + stride * static_cast<std::size_t>(y);
                for (int x = 0; x < w; ++x) {
                    // A 24-bit DIB stores blue first, then green and red.
                    row[3 * x] = static_cast<std::uint8_t>(qBlue(src[x]));
                    row[3 * x + 1] = static_cast<std::uint8_t>(qGreen(src[x]));
                    row[3 * x + 2] = static_cast<std::uint8_t>(qRed(src[x]));
                }
            }
            GlobalUnlock(block);
        } else if (block != nullptr) {
            GlobalFree(block);
            block = nullptr;
        }
    }
    if (dc != nullptr)
        DeleteDC(dc);
    int result = 0;
    // The clipboard is emptied only once a finished block is at hand, so a failed render leaves
    // its old contents in place.
    if (block != nullptr && EmptyClipboard()) {
        // On success the system owns the block and it must not be freed here; on failure it is
        // still ours.
        if (SetClipboardData(CF_DIB, block) != nullptr)
            result = 1;
        else
            GlobalFree(block);
    } else if (block != nullptr) {
        GlobalFree(block);
    }
    CloseClipboard();
    return result;
}

void GraphPlotClick(HWND hGraph, int)
{
    CGraphComponent* c = Find(hGraph);
    // Needs an earlier click that hit a point; otherwise no tip appears.
    if (c == nullptr || c->plotClick.x < 0)
        return;
    const int subset = c->plotClick.x;
    const int point = c->plotClick.y;
    double value;
    if (!CGraphRenderer::ValueOf(c->props, subset, point, &value))
        return;
    std::string where;
    const std::vector<double>& dates = c->props.Doubles(kXDates);
    const std::vector<std::string>& labels = c->props.Texts(kLabels);
    // Dates run through all subsets in one array: with 12 points per subset, point 3 of subset 2
    // is entry 27. Labels are shared by the subsets and are looked up by point alone, when there
    // is no date.
    const auto index = static_cast<std::size_t>(subset) *
                           static_cast<std::size_t>(c->props.Points()) +
                       static_cast<std::size_t>(point);
    if (index < dates.size()) {
        const COleDateTime date(dates[index]);
        char text[48];
        std::snprintf(text, sizeof text, "%d/%d/%d %d:%02d", date.GetMonth(), date.GetDay(),
                      date.GetYear(), date.GetHour(), date.GetMinute());
        where = text;
    } else if (static_cast<std::size_t>(point) < labels.size()) {
        where = labels[static_cast<std::size_t>(point)];
    }
    // The left axis format is used whichever subset was clicked.
    const std::string valueText = GraphFormatValue(c->props.GetString(kLeftFormat), value);
    c->tipText = where.empty() ? valueText : where + ": " + valueText;
    c->tipShown = true;
    InvalidateRect(hGraph, nullptr, FALSE);
}

void GraphSpaceKey(HWND hGraph)
{
    CGraphComponent* c = Find(hGraph);
    if (c == nullptr)
        return;
    // Any positive setting is switched to 0, and anything else to 1. The line is an overlay, so a
    // repaint is enough and no render is needed.
    c->props.SetInt(kDataCursor, c->props.GetInt(kDataCursor) > 0 ? 0 : 1);
    InvalidateRect(hGraph, nullptr, FALSE);
}

// Lays out only. The picture stays the old one until GraphResetImage, which should therefore come
// second.
void GraphReinitialize(HWND hGraph)
{
    CGraphComponent* c = Find(hGraph);
    if (c == nullptr)
        return;
    Log([] { return std::string("Reinitialize"); });
    LayOut(*c);
}

void GraphResetImage(HWND hGraph, int, int)
{
    CGraphComponent* c = Find(hGraph);
    if (c == nullptr)
        return;
    Log([] { return std::string("ResetImage"); });
    // Uses the current layout; the two integer arguments have no effect.
    Render(*c);
}

// The vector must outlive its use here; pass nullptr to stop logging before it is destroyed.
void GraphSetCallLog(std::vector<std::string>* log)
{
    g_callLog = log;
}
