#pragma once

// The painting layer of the window system, for platform files and tests only: the windows'
// backing images and update regions, window DCs and the screen, behind GDI's window surfaces.

#include "platform/ui/gdi/GdiQt.h"
#include "platform/ui/window/WinPaint.h"

// The painting state of one window.
struct CPaintState
{
    QImage backing;                // covers the window rectangle
    // Pixels of the image never written, which stand for white (image coordinates). A new or
    // grown image leaves its new part so: the first paint of a window mostly covers it, and
    // a window under an opaque child may never show it. Whoever reads or draws pixels there
    // fills them first (UiPaint::FillBlank).
    QRegion blank;
    QRegion update;                // client coordinates
    bool erase = false;
    bool ncDirty = true;
    bool redrawOff = false;
};

namespace UiPaint {

// The state of a live window, its backing image sized to the window rectangle (kept content
// at the top-left corner) with every pixel written; nullptr for a dead handle.
CPaintState* StateOf(HWND hwnd);
// The same, the image's blank part left unwritten: for callers that touch no pixels, or that
// fill the blank ones they touch first.
CPaintState* StateLeavingBlank(HWND hwnd);
// Writes white into the blank pixels inside `imageArea` (image coordinates).
void FillBlank(CPaintState& s, const QRegion& imageArea);
void Forget(HWND hwnd);
// The window's client origin inside its backing image.
QPoint ClientOffset(HWND hwnd);
// The images of other windows that drawing by a DC of `hwnd` covers on the screen (see
// Gdi::Layer); `dcOffset` is the DC origin in the window's image, `visible` the DC's visible
// region. Leaves `out` empty when nothing overlaps.
void SharedLayers(HWND hwnd, QPoint dcOffset, const QRegion& visible,
                  std::vector<Gdi::Layer>& out);
// Messages the painting layer answers for DefWindowProc; false for the rest.
bool DefWindowProcPaint(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
// Native widgets shown over a window's image (the controls) learn what reaches the image: the
// paint cycles (BeginPaint, before its WM_ERASEBKGND; EndPaint) and the drawing of the window's
// own DCs (`imageArea` in image coordinates).
struct CPaintObserver
{
    void (*beginPaint)(HWND hwnd, bool erase) = nullptr;
    void (*endPaint)(HWND hwnd) = nullptr;
    void (*drawn)(HWND hwnd, const QRect& imageArea) = nullptr;
};
void SetPaintObserver(const CPaintObserver& observer);
void NoteDrawn(HWND hwnd, const QRect& imageArea);
// A window's widget whose clipping to its parent (a mask; `shownBefore` the old one, empty
// for none) has just changed. Where it shows more now Qt repaints the widget but not the
// opaque widgets inside it (child windows, a control's native parts): they are marked here.
void ShowUncovered(QWidget* widget, const QRegion& shownBefore);
// Draws the caret over a window's image on screen (Caret.cpp).
void PaintCaretOverlay(HWND hwnd, QPainter& painter);
// Draws the frame and the scroll bars of a window into its image.
void DrawNonClient(HWND hwnd, HDC hdc);
// A window DC for that drawing, which leaves the client area's pixels alone (release it with
// ReleaseDC).
HDC GetFrameDC(HWND hwnd);
// Non-client mouse on the scroll bars (ScrollBar.cpp).
bool HandleNcScrollMouse(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void DrawScrollBars(HWND hwnd, HDC windowDc);
void ForgetScrollBars(HWND hwnd);
// The screen (ScreenDC.cpp), the device of GetDC(NULL): the virtual screen of the screen
// table, device coordinates being screen coordinates. Read, it shows the visible top-level
// windows as grab() shows them, in Z order, over the desktop; ScreenSurface composes that
// picture into the DC's own image.
QRegion ScreenSurface(CDcData& dc, QImage** image, QPoint* offset);
// Drawing lands in the image of the window that is topmost at each point (shown until that
// window paints again) and, where no window is, in the desktop's image.
Gdi::Target ScreenDrawTarget(CDcData& dc);
// Shows the windows whose images drawing through a screen DC changed within `deviceArea`.
void ScreenTouched(const Gdi::Target& t, const QRect& deviceArea);

} // namespace UiPaint
