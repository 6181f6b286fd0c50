#pragma once

// Inside platform/ui only: the GDI object table, device-context state and the pixel engine that
// applies GDI's raster operations to images, plus the per-window painting state (backing image,
// update region). System code never includes this header.

#include "platform/ui/gdi/WinGdi.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRegion>

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace Gdi {
struct CFontFace;
}

// A GDI object. The data stays alive while a device context has it selected, even after
// DeleteObject, so a context never draws with freed state.
struct CGdiData
{
    DWORD type = 0;                // OBJ_PEN, OBJ_BRUSH, OBJ_FONT, OBJ_BITMAP, OBJ_REGION
    bool stock = false;
    // The handle AddObject gave it, so a DC answers what it has selected without a search.
    // The handle stays set after DeleteObject; `live` tells whether the table still holds it
    // (a DC asked what it has selected answers without a search).
    HGDIOBJ handle = nullptr;
    bool live = false;
    // Pens.
    DWORD penStyle = PS_SOLID;     // style, end cap, join and type bits
    int penWidth = 0;
    COLORREF color = 0;            // pens, solid and hatch brushes
    // Brushes.
    UINT brushStyle = BS_SOLID;
    int hatch = 0;
    QImage pattern;                // BS_PATTERN: the bitmap's pixels
    bool patternMono = false;      // a monochrome pattern takes the DC's text/background colours
    int sysColor = -1;             // a system-colour brush follows the colour table
    bool dcColor = false;          // DC_BRUSH / DC_PEN
    // Fonts. The faces are the font as made at each device height it was used at (FaceOf).
    LOGFONT lf{};
    std::vector<std::shared_ptr<Gdi::CFontFace>> faces;
    // Bitmaps (a monochrome bitmap holds only black and white pixels).
    QImage image;
    bool mono = false;
    // While `pending`, every pixel is `pendingColour` but not yet written: a new bitmap (black)
    // or one a fill of one colour covered whole. The pixels are written when first looked at
    // (Gdi::Object, a DC's target), so a buffer cleared and then copied or drawn on is written
    // once, not once per clear.
    bool pending = false;
    QRgb pendingColour = 0xFF000000u;
    // Its pixels were handed out (Gdi::Object, ImageOfDC) to code that may read or paint them
    // directly: fills are then always written, never left pending.
    bool exposed = false;
    HDC selectedInto = nullptr;
    // Regions, in their own coordinates.
    QRegion region;
};
using GdiPtr = std::shared_ptr<CGdiData>;

enum class DcKind { Display, Window, Client, Paint, Memory, Device };

// What SaveDC saves.
struct CDcAttributes
{
    GdiPtr pen, brush, font, bitmap;
    COLORREF text = 0x000000;
    COLORREF bk = 0xFFFFFF;
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    UINT align = TA_LEFT | TA_TOP;
    int polyFill = ALTERNATE;
    int stretch = BLACKONWHITE;
    int mapMode = MM_TEXT;
    POINT winOrg{0, 0}, vpOrg{0, 0};
    SIZE winExt{1, 1}, vpExt{1, 1};
    POINT brushOrg{0, 0};
    POINT pos{0, 0};
    bool hasClip = false;
    QRegion clip;                  // device coordinates of the DC
    COLORREF dcBrush = 0xFFFFFF, dcPen = 0x000000;
    int charExtra = 0;
};

struct CDcData
{
    DcKind kind = DcKind::Display;
    HWND hwnd = nullptr;
    CDcAttributes a;
    std::vector<CDcAttributes> saved;
    QRegion paintRegion;           // paint DC: the update region it was begun with (client)
    bool hasPaintRegion = false;
    // A window DC of the window system's own frame drawing (borders, caption, scroll bars):
    // it sees the window rectangle without the client area.
    bool frameOnly = false;
    std::shared_ptr<QImage> ownImage;    // Device (printer or test) DCs and the display DC
    int dpiX = 96, dpiY = 96;
    bool printer = false;
    // A printer page open for drawing: every operation also lands here as vectors, text and
    // images (Gdi::OnVector). The image stays the page's raster for what a vector device
    // cannot do (raster operations that read the page).
    QPainter* vector = nullptr;
    int vectorMuted = 0;    // > 0: an operation is drawing its raster form only
};

namespace Gdi {

// Object table. Objects and DCs take their handles from one counter and never reuse them, so a
// deleted object is detected.
std::uintptr_t NextHandle();
// The object, a bitmap's pending pixels written first.
GdiPtr Object(HGDIOBJ h, DWORD type = 0);
// Writes a bitmap's pending pixels.
void WritePending(CGdiData& bitmap);
HGDIOBJ AddObject(GdiPtr data);
GdiPtr NewObject(DWORD type);
CDcData* Dc(HDC hdc);
HDC AddDc(std::unique_ptr<CDcData> dc);
void RemoveDc(HDC hdc);
// The 1×1 monochrome bitmap a new memory DC starts with.
GdiPtr DefaultBitmap();

// Most DC attributes are one field of the DC's state. A handle that is no DC answers `fail`;
// a setter answers the value it replaced.
template <typename T>
T SwapAttribute(HDC hdc, T CDcAttributes::*field, std::type_identity_t<T> value,
                std::type_identity_t<T> fail)
{
    CDcData* dc = Dc(hdc);
    return dc == nullptr ? fail : std::exchange(dc->a.*field, value);
}

template <typename T>
T Attribute(HDC hdc, T CDcAttributes::*field, std::type_identity_t<T> fail)
{
    const CDcData* dc = Dc(hdc);
    return dc == nullptr ? fail : dc->a.*field;
}

// Points and sizes (origins, extents, the current position) answer through a pointer: a setter
// may be given none when the caller does not want the old value, a getter must be given one.
template <typename T>
BOOL SwapAttributeEx(HDC hdc, T CDcAttributes::*field, T value, T* old)
{
    CDcData* dc = Dc(hdc);
    if (dc == nullptr)
        return FALSE;
    if (old != nullptr)
        *old = dc->a.*field;
    dc->a.*field = value;
    return TRUE;
}

template <typename T>
BOOL AttributeEx(HDC hdc, T CDcAttributes::*field, T* out)
{
    const CDcData* dc = Dc(hdc);
    if (dc == nullptr || out == nullptr)
        return FALSE;
    *out = dc->a.*field;
    return TRUE;
}

// Another window's image that a window DC's drawing also lands on, because on the screen the
// drawing would cover that window there: a child under a parent without WS_CLIPCHILDREN, a
// sibling above a window without WS_CLIPSIBLINGS. `offset` maps DC device coordinates into the
// image; `visible` is in DC device coordinates.
struct Layer
{
    HWND hwnd = nullptr;
    QImage* image = nullptr;
    QPoint offset;
    QRegion visible;
};

// Where a DC draws: the image, the DC origin inside it and the visible region in DC device
// coordinates (client area, update region, user clip). Null image: nothing to draw on.
// `shared` is filled only for drawing (DrawTarget).
struct Target
{
    QImage* image = nullptr;
    QPoint offset;
    QRegion visible;
    bool mono = false;
    std::vector<Layer> shared;
};
Target TargetOf(CDcData& dc);
// The region TargetOf gives, without readying the image: the clip's answers.
QRegion VisibleOf(CDcData& dc);
// TargetOf plus the other windows' images the drawing lands on.
Target DrawTarget(CDcData& dc);
// Tells the window behind a DC that its image changed within `deviceArea` (DC coordinates).
void Touch(CDcData& dc, const Target& t, const QRect& deviceArea);

// Mapping.
QPoint ToDevice(const CDcData& dc, int x, int y);
QRect ToDevice(const CDcData& dc, const RECT& r);    // normalised
int ScaleX(const CDcData& dc, int dx);
int ScaleY(const CDcData& dc, int dy);

// Colours.
inline QRgb ToRgb(COLORREF c)
{
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}
inline COLORREF ToColorRef(QRgb c)
{
    return RGB(qRed(c), qGreen(c), qBlue(c));
}
COLORREF EffectiveColor(const CGdiData& obj, const CDcData& dc);
// Drawing colours into a monochrome bitmap: the nearer of black and white.
inline QRgb MonoOf(QRgb c)
{
    const int lum = (qRed(c) * 30 + qGreen(c) * 59 + qBlue(c) * 11) / 100;
    return lum >= 128 ? 0xFFFFFFFFu : 0xFF000000u;
}

// Images the pixel engine and the placed text write word by word: 32 bits a pixel.
inline bool Has32BitPixels(const QImage& image)
{
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied: return true;
    default: return false;
    }
}

// The pixel engine. `area` is in DC device coordinates; `rop3` is the raster-operation byte
// (SRCCOPY >> 16 …); the brush supplies the pattern; `source` (image coordinates of `srcImage`
// at the area's top-left) the source pixels, already converted to the target's colours.
void ApplyRop3(CDcData& dc, const QRegion& area, unsigned rop3, const CGdiData* brush,
               const QImage* source = nullptr, QPoint sourceOrigin = {});
// The operations with a scan-line form run through it: PATCOPY with a solid or a pattern brush,
// BLACKNESS, WHITENESS and DSTINVERT here; SRCCOPY, SRCAND, SRCPAINT and SRCINVERT from a source
// of the destination's size in BlitRop3, which answers false for the rest (the caller then runs
// ApplyRop3). ApplyRop3 defines every result; these give the same bytes, only sooner.
void FillRop3(CDcData& dc, const QRegion& area, unsigned rop3, const CGdiData* brush);
bool BlitRop3(CDcData& dst, const QRect& destArea, unsigned rop3, CDcData& src,
              const QRect& srcArea);
// Moves the pixels that land in `dest` (image coordinates) by `delta`, each read before any is
// overwritten (ScrollWindowEx).
void MovePixels(QImage& image, const QRegion& dest, QPoint delta);
// On, every operation runs through ApplyRop3 (tests compare the two).
void SetReferenceRaster(bool on);
bool ReferenceRaster();
// Applies a ROP2 with the pen or brush colour over the pixels set in `mask` (an Alpha8 image
// whose (0,0) lies at `maskOrigin`, DC device coordinates).
void ApplyMask(CDcData& dc, const QImage& mask, QPoint maskOrigin, const CGdiData* brush,
               COLORREF penColor, bool usePen);

// Fonts.
QFont QtFont(const LOGFONT& lf, int deviceHeight);
QFont FontOf(const CDcData& dc);
// The DC's font at the height its mapping gives it, made once per font object and height.
// Text is measured and drawn from its table of whole-pixel advances, as GDI does: no kerning,
// ligatures or shaping for the scripts GDI draws that way (Latin, Greek, Cyrillic); other text
// takes Qt's shaped layout of `font`.
CFontFace& FaceOf(const CDcData& dc);

// The vector side of a printer page (GdiVector.cpp). An operation runs its raster form with
// the page's vector painter muted, then draws itself on it: as vectors, text and images where
// its raster operation copies (R2_COPYPEN, PATCOPY, SRCCOPY, BLACKNESS, WHITENESS), else as a
// band — its area of the page's raster after the operation, placed at the page's resolution.
class CVectorMute
{
public:
    explicit CVectorMute(CDcData& dc) : m_dc(dc) { ++m_dc.vectorMuted; }
    ~CVectorMute() { --m_dc.vectorMuted; }
    CVectorMute(const CVectorMute&) = delete;
    CVectorMute& operator=(const CVectorMute&) = delete;

private:
    CDcData& m_dc;
};
// The painter an operation on `dc` draws on besides its raster; nullptr when there is none.
inline QPainter* VectorOf(const CDcData& dc)
{
    return dc.vectorMuted == 0 ? dc.vector : nullptr;
}
// Runs `draw` on the vector painter clipped to `clip` (device coordinates), its state restored.
void OnVector(CDcData& dc, const QRegion& clip, const std::function<void(QPainter&)>& draw);
// `region` of the page's raster as it is now.
void VectorBand(CDcData& dc, const QRegion& region);
// What ApplyRop3 did to `region`, on the vector painter.
void VectorRop3(CDcData& dc, const QRegion& region, unsigned rop3, const CGdiData* brush,
                const QImage* source, QPoint sourceDelta);
// A GDI brush as a painter's brush: a solid colour, or a tile of the hatch or pattern with
// the DC's colours and background mode (transparent where a hatch leaves the page); the
// painter's brush origin must be the DC's.
QBrush VectorBrush(const CDcData& dc, const CGdiData& brush);
// The brush's colour at a device point; false where a transparent hatch leaves the pixel.
bool PatternAt(const CGdiData* brush, const CDcData& dc, int x, int y, QRgb* out);

} // namespace Gdi

// What GDI needs of the window system, which installs it: the surface of a window, client,
// paint or screen DC (the window's backing image, the client offset and the visible region),
// the other windows' images that drawing through such a DC also covers, the note of what it
// drew, and the screen size. Until one is installed those DCs have no surface and the screen
// is the size of the platform's screen table.
class IGdiWindowSurfaces
{
public:
    virtual ~IGdiWindowSurfaces() = default;
    // The image a window, client, paint or screen DC draws on, the DC origin in it and the
    // region it may draw (device coordinates), before the user clip.
    virtual QRegion BaseVisible(CDcData& dc, QImage** image, QPoint* offset) = 0;
    // The same region alone, for questions about the clip: the image is neither made ready
    // nor written.
    virtual QRegion BaseArea(CDcData& dc)
    {
        QImage* image = nullptr;
        QPoint offset;
        return BaseVisible(dc, &image, &offset);
    }
    // Completes `t`, the DC's target, for drawing: a screen DC draws into the windows under
    // each point; a window DC's drawing also lands in the images of the windows it covers.
    virtual Gdi::Target DrawTarget(CDcData& dc, Gdi::Target t) = 0;
    // Shows what drawing changed within `deviceArea` and notes it for the native widgets.
    virtual void Touch(CDcData& dc, const Gdi::Target& t, const QRect& deviceArea) = 0;
    // The primary screen's size in pixels.
    virtual QSize ScreenSize() = 0;
};

namespace Gdi {
// Installs the window system's surfaces (nullptr: none) and returns the previous ones.
IGdiWindowSurfaces* SetWindowSurfaces(IGdiWindowSurfaces* surfaces);
// The screen size the installed surfaces report (the screen table's without them).
QSize ScreenSize();
} // namespace Gdi

// A device context of the program's own size and resolution (a printer page, a test device).
HDC CreateDeviceDC(int width, int height, int dpiX, int dpiY, BOOL printer);
// The image a device or memory DC draws on (tests and the printing layer).
QImage* ImageOfDC(HDC hdc);
// The painter a printer page draws on besides its image, while a page is open (nullptr
// otherwise): code that paints a DC with a painter of its own paints this one too.
QPainter* VectorPainterOfDC(HDC hdc);
// Makes `painter` the page a printer DC draws on (nullptr: none): the print job between
// StartPage and EndPage, the print preview while it draws a page.
void SetVectorPainterOfDC(HDC hdc, QPainter* painter);
