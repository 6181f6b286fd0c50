#include "platform/ui/gdi/GdiQt.h"

#include "platform/core/LastError.h"

#include <QCoreApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QThread>

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Gdi {

namespace {

// The faces the design's fonts map onto, fitted to the pixel grid by FreeType's autohinter.
// Their own TrueType instructions, which FreeType runs in full for 1-bit glyphs, widen round
// letters and digits at dialog sizes to the whole advance ("0" is 6 pixels of ink in a
// 6-pixel advance at 11 pixels, 7 in 7 at 13) and set some advances well short of the design
// ("I" 2 pixels for 3.1, "M" 8 for 9.2): measured and drawn alike, neighbours touch and "000"
// reads "XX0". The autohinter keeps a clear column beside each glyph, as the design's screen
// fonts do; its advances come with its glyphs, so one engine still measures and draws, and
// round lower-case letters at 11 pixels take 7 where they took 6. Qt's engines take the choice
// from fontconfig, Qt's font database here and already loaded with it, so the two entry points
// are looked up in the process rather than built against. Only these families: the widgets'
// own face keeps its look. Once, before the first face: Qt keeps an engine for the process.
void AutohintMappedFaces()
{
    static const bool once = [] {
        using Current = void* (*)();
        using ParseFromMemory = int (*)(void* config, const unsigned char* buffer, int complain);
        const auto current = reinterpret_cast<Current>(dlsym(RTLD_DEFAULT, "FcConfigGetCurrent"));
        const auto parse = reinterpret_cast<ParseFromMemory>(
            dlsym(RTLD_DEFAULT, "FcConfigParseAndLoadFromMemory"));
        void* const config = current != nullptr ? current() : nullptr;
        // Without fontconfig the faces keep their own hinting: cramped, but the text shows.
        if (parse == nullptr || config == nullptr)
            return false;
        std::string rules = "<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM "
                            "\"urn:fontconfig:fonts.dtd\"><fontconfig>";
        for (const char* family : {"Liberation Sans", "Liberation Serif", "Liberation Mono"})
            rules += std::string("<match target=\"pattern\"><test qual=\"first\" "
                                 "name=\"family\"><string>") +
                     family +
                     "</string></test><edit name=\"autohint\" mode=\"assign\"><bool>true"
                     "</bool></edit></match>";
        rules += "</fontconfig>";
        // Added to the current configuration, which Qt matches every face it loads against;
        // a refusal is reported by fontconfig itself (complain) and leaves it as it was.
        return parse(config, reinterpret_cast<const unsigned char*>(rules.c_str()), 1) != 0;
    }();
    static_cast<void>(once);
}

} // namespace

QFont QtFont(const LOGFONT& lf, int deviceHeight)
{
    AutohintMappedFaces();
    QString face = QString::fromLatin1(lf.lfFaceName,
                                       static_cast<int>(strnlen(lf.lfFaceName, LF_FACESIZE)));
    const QString lower = face.toLower();
    const int family = lf.lfPitchAndFamily & 0xF0;
    if (lower == QLatin1String("arial") || lower == QLatin1String("ms sans serif") ||
        lower == QLatin1String("ms shell dlg") || lower == QLatin1String("ms shell dlg 2") ||
        lower == QLatin1String("tahoma") || lower == QLatin1String("microsoft sans serif") ||
        lower == QLatin1String("helvetica") || lower == QLatin1String("system"))
        face = QStringLiteral("Liberation Sans");
    else if (lower == QLatin1String("times new roman") || lower == QLatin1String("times") ||
             lower == QLatin1String("ms serif"))
        face = QStringLiteral("Liberation Serif");
    else if (lower == QLatin1String("courier new") || lower == QLatin1String("courier") ||
             lower == QLatin1String("fixedsys") || lower == QLatin1String("terminal"))
        face = QStringLiteral("Liberation Mono");
    else if (face.isEmpty())
        face = family == FF_ROMAN ? QStringLiteral("Liberation Serif")
               : (family == FF_MODERN || (lf.lfPitchAndFamily & 3) == FIXED_PITCH)
                   ? QStringLiteral("Liberation Mono")
                   : QStringLiteral("Liberation Sans");
    QFont f(face);
    f.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferMatch));
    f.setHintingPreference(QFont::PreferFullHinting);
    f.setKerning(false);
    int height = deviceHeight;
    if (height == 0)
        height = -12;    // the design's platform picks a default size for height 0
    if (height < 0) {
        f.setPixelSize(-height);
    } else {
        // A positive height is the cell height (ascent + descent): find the character height.
        QFont probe(f);
        probe.setPixelSize(1000);
        const QFontMetricsF fm(probe);
        const double cell = fm.ascent() + fm.descent();
        f.setPixelSize(std::max(1, static_cast<int>(std::lround(height * 1000.0 / cell))));
    }
    const int weight = lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight;
    f.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 1, 1000)));
    f.setItalic(lf.lfItalic != 0);
    f.setUnderline(lf.lfUnderline != 0);
    f.setStrikeOut(lf.lfStrikeOut != 0);
    return f;
}

// A font at one device height: the QFont, its raw form for drawing glyphs where we place them,
// its metrics, and per character the glyph and whole-pixel advance, filled on first use.
struct CFontFace
{
    // A character's entry: kUnknown until looked up, kShaped when it needs Qt's layout.
    static constexpr std::int32_t kUnknown = -1;
    static constexpr std::int32_t kShaped = -2;
    struct CGlyph
    {
        std::int32_t advance = kUnknown;
        quint32 glyph = 0;
    };
    using Page = std::array<CGlyph, 256>;
    // Pages up to U+20FF: Latin, Greek, Cyrillic, their extensions and general punctuation.
    static constexpr char32_t kSimpleEnd = 0x2100;

    int deviceHeight = 0;
    QFont font;
    QRawFont raw;
    int ascent = 0, descent = 0, leading = 0, aveCharWidth = 0, maxCharWidth = 0, pixelSize = 0;
    bool fixedPitch = false;
    QString family;
    // A serif family ("serif" in its name, "sans" not), for the metrics' family bits; asked on
    // every GetTextMetrics, so named once here.
    bool serif = false;
    std::array<std::unique_ptr<Page>, kSimpleEnd / 256> pages;

    // A glyph's ink as the raster engine puts it down for a font without antialiasing: runs of
    // pixels relative to the pen on the baseline, all in the pen's colour. Not `drawable`: the
    // glyph is left to a painter (grey edges, or ink beyond the probe).
    struct CRun
    {
        int dx = 0, dy = 0, n = 0;
    };
    struct CGlyphMask
    {
        bool drawable = false;
        QRect box;    // the ink's bounds, relative to the pen
        std::vector<CRun> runs;
    };
    std::unordered_map<quint32, CGlyphMask> masks;

    // The character's entry, looked up on first use.
    const CGlyph& Glyph(char32_t c)
    {
        std::unique_ptr<Page>& page = pages[c >> 8];
        if (page == nullptr)
            page = std::make_unique<Page>();
        CGlyph& g = (*page)[c & 0xFF];
        if (g.advance == kUnknown)
            g = Lookup(c);
        return g;
    }

    // The glyph's ink, taken on first use from the painter's own drawing of it alone.
    const CGlyphMask& Mask(quint32 glyph)
    {
        const auto it = masks.find(glyph);
        if (it != masks.end())
            return it->second;
        return masks.emplace(glyph, Probe(glyph)).first->second;
    }

private:
    CGlyphMask Probe(quint32 glyph) const
    {
        CGlyphMask mask;
        // The glyph's outline bounds with room for hinting; ink on the edge means it did not
        // fit, and the painter keeps the glyph.
        const QRect room = raw.boundingRect(glyph).toAlignedRect().adjusted(-4, -4, 4, 4) |
                           QRect(-4, -4, 8, 8);
        QImage probe(room.size(), QImage::Format_RGB32);
        constexpr QRgb kPaper = 0xFFFFFFFFu;
        constexpr QRgb kInk = 0xFF000000u;
        probe.fill(kPaper);
        {
            QGlyphRun run;
            run.setRawFont(raw);
            run.setGlyphIndexes({glyph});
            run.setPositions({QPointF(0, 0)});
            QPainter p(&probe);
            p.setFont(font);
            p.setPen(QColor::fromRgb(kInk));
            p.drawGlyphRun(QPointF(-room.left(), -room.top()), run);
        }
        QRect box;
        for (int y = 0; y < probe.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(probe.constScanLine(y));
            for (int x = 0; x < probe.width();) {
                if (line[x] == kPaper) {
                    ++x;
                    continue;
                }
                const int start = x;
                while (x < probe.width() && line[x] == kInk)
                    ++x;
                if (x == start)
                    return {};    // neither paper nor ink: an antialiased edge
                if (start == 0 || x == probe.width() || y == 0 || y == probe.height() - 1)
                    return {};
                mask.runs.push_back({start + room.left(), y + room.top(), x - start});
                box |= QRect(start + room.left(), y + room.top(), x - start, 1);
            }
        }
        mask.drawable = true;
        mask.box = box;
        return mask;
    }

    // Control characters and combining marks keep Qt's layout, as do characters the font lacks
    // (Qt draws them from another font).
    static bool Placeable(char32_t c)
    {
        if (c < 0x20 || (c >= 0x7F && c < 0xA0))
            return false;
        if ((c >= 0x0300 && c < 0x0370) || (c >= 0x0483 && c < 0x048A))
            return false;
        return c < 0x0530 || (c >= 0x1E00 && c < 0x2000) || (c >= 0x2000 && c < 0x200B) ||
               (c >= 0x2010 && c < 0x2028) || (c >= 0x2030 && c < 0x2060) ||
               (c >= 0x2070 && c < 0x20D0);
    }

    CGlyph Lookup(char32_t c) const
    {
        CGlyph g;
        g.advance = kShaped;
        if (!Placeable(c) || !raw.isValid())
            return g;
        const QChar ch(static_cast<char16_t>(c));
        quint32 index = 0;
        int count = 1;
        if (!raw.glyphIndexesForChars(&ch, 1, &index, &count) || count != 1 || index == 0)
            return g;
        QPointF advance;
        if (!raw.advancesForGlyphIndexes(&index, &advance, 1))
            return g;
        g.glyph = index;
        g.advance = static_cast<std::int32_t>(std::lround(advance.x()));
        return g;
    }
};

namespace {

int DeviceFontHeight(const CDcData& dc, const LOGFONT& lf)
{
    const int h = lf.lfHeight;
    if (dc.a.mapMode == MM_TEXT)
        return h;
    // The height is a logical length: its size scales with the extents, its sign keeps saying
    // character height (negative) or cell height (positive), whatever the axis direction.
    const int scaled = std::abs(ScaleY(dc, h));
    return h < 0 ? -std::max(scaled, 1) : scaled;
}

std::shared_ptr<CFontFace> MakeFace(const LOGFONT& lf, int deviceHeight)
{
    auto face = std::make_shared<CFontFace>();
    face->deviceHeight = deviceHeight;
    face->font = QtFont(lf, deviceHeight);
    face->raw = QRawFont::fromFont(face->font);
    const QFontMetrics fm(face->font);
    const QFontInfo info(face->font);
    face->ascent = fm.ascent();
    face->descent = fm.descent();
    face->leading = fm.leading();
    face->aveCharWidth = fm.averageCharWidth();
    face->maxCharWidth = fm.maxWidth();
    face->pixelSize = info.pixelSize();
    face->fixedPitch = info.fixedPitch();
    face->family = info.family();
    const QString lower = face->family.toLower();
    face->serif = lower.contains(QLatin1String("serif")) && !lower.contains(QLatin1String("sans"));
    return face;
}

// The faces made on the UI thread, by font and device height, kept for the process: a program
// that makes its fonts afresh for every paint, as the grid does, would otherwise set Qt's font
// up and probe its glyphs again each time. Faces fill their tables on use, so other threads
// keep theirs with the font object.
std::shared_ptr<CFontFace> SharedFace(const LOGFONT& lf, int deviceHeight)
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || QThread::currentThread() != app->thread())
        return MakeFace(lf, deviceHeight);
    std::string key;
    for (const LONG v : {lf.lfHeight, lf.lfWidth, lf.lfEscapement, lf.lfOrientation, lf.lfWeight,
                         static_cast<LONG>(deviceHeight)})
        key.append(reinterpret_cast<const char*>(&v), sizeof v);
    for (const BYTE b : {lf.lfItalic, lf.lfUnderline, lf.lfStrikeOut, lf.lfCharSet,
                         lf.lfOutPrecision, lf.lfClipPrecision, lf.lfQuality, lf.lfPitchAndFamily})
        key.push_back(static_cast<char>(b));
    key.append(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
    // Never destroyed: Qt's fonts must not outlive the application object in a destructor.
    static auto* const faces = new std::map<std::string, std::shared_ptr<CFontFace>>;
    constexpr std::size_t kMostFaces = 256;
    if (const auto it = faces->find(key); it != faces->end())
        return it->second;
    if (faces->size() >= kMostFaces)
        faces->clear();
    return faces->emplace(std::move(key), MakeFace(lf, deviceHeight)).first->second;
}

} // namespace

CFontFace& FaceOf(const CDcData& dc)
{
    static const std::shared_ptr<CGdiData> none = [] {
        auto data = std::make_shared<CGdiData>();
        data->type = OBJ_FONT;
        return data;
    }();
    CGdiData& font = dc.a.font != nullptr ? *dc.a.font : *none;
    const int height = DeviceFontHeight(dc, font.lf);
    for (const std::shared_ptr<CFontFace>& face : font.faces)
        if (face->deviceHeight == height)
            return *face;
    font.faces.push_back(SharedFace(font.lf, height));
    return *font.faces.back();
}

QFont FontOf(const CDcData& dc)
{
    return FaceOf(dc).font;
}

namespace {

// The next character of UTF-8 text and its length in bytes; 0 bytes for a sequence that is not
// valid UTF-8 (such text takes Qt's layout, which decodes it its own way).
char32_t NextChar(const char* s, int n, int* length)
{
    const auto b = [&](int i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = b(0);
    *length = 0;
    if (lead < 0x80) {
        *length = 1;
        return lead;
    }
    int count = 0;
    char32_t c = 0;
    if ((lead & 0xE0) == 0xC0) {
        count = 2;
        c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        count = 3;
        c = lead & 0x0F;
    } else {
        return 0;    // four-byte characters lie beyond every placed script
    }
    if (n < count)
        return 0;
    for (int i = 1; i < count; ++i) {
        if ((b(i) & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (b(i) & 0x3F);
    }
    if ((count == 2 && c < 0x80) || (count == 3 && c < 0x800))
        return 0;    // overlong
    *length = count;
    return c;
}

// The glyph entry of every character of `s`, or false when one of them needs Qt's layout.
// `visit` gets each character's entry and its length in bytes.
template <typename Visit>
bool ForEachPlaced(CFontFace& face, const char* s, int n, Visit visit)
{
    for (int i = 0; i < n;) {
        int length = 1;
        // Most text is ASCII: its bytes are its characters.
        const auto lead = static_cast<unsigned char>(s[i]);
        const char32_t c = lead < 0x80 ? lead : NextChar(s + i, n - i, &length);
        if (length == 0 || c >= CFontFace::kSimpleEnd)
            return false;
        const CFontFace::CGlyph& g = face.Glyph(c);
        if (g.advance < 0)
            return false;
        visit(g, length);
        i += length;
    }
    return true;
}

// The width of `s` in device pixels with `extra` after each character, as GDI measures it when
// the text is placed glyph by glyph; Qt's shaped width otherwise.
int DeviceWidth(CFontFace& face, const char* s, int n, int extra, int* characters)
{
    int width = 0, count = 0;
    if (ForEachPlaced(face, s, n, [&](const CFontFace::CGlyph& g, int) {
            width += g.advance;
            ++count;
        })) {
        *characters = count;
        return width + extra * count;
    }
    const QString text = QString::fromUtf8(s, n);
    *characters = static_cast<int>(text.size());
    return QFontMetrics(face.font).horizontalAdvance(text) + extra * *characters;
}

// Placed glyphs written straight into the images, pixel for pixel as a painter draws a font
// without antialiasing, and the opaque background before them: a painter made for every call
// cost more than the glyphs of a short text. False, with nothing drawn, where that form does
// not hold (a glyph with grey edges, another pixel format, a face Qt draws as outlines).
bool BlitPlacedText(const Target& t, CFontFace& face, const QList<quint32>& glyphs,
                    const std::vector<int>& advances, QPoint pen, const QRect& box,
                    const QRegion& visible, const QRgb* background, QRgb ink)
{
    // Qt draws glyphs of 64 pixels and more as outlines, not from its glyph cache.
    if (ReferenceRaster() || t.mono || face.pixelSize >= 64 || !Has32BitPixels(*t.image))
        return false;
    for (const Layer& l : t.shared)
        if (l.image == nullptr || !Has32BitPixels(*l.image))
            return false;
    thread_local std::vector<const CFontFace::CGlyphMask*> masks;    // kept: no allocation per text
    masks.clear();
    for (const quint32 glyph : glyphs) {
        const CFontFace::CGlyphMask& mask = face.Mask(glyph);
        if (!mask.drawable)
            return false;
        masks.push_back(&mask);
    }
    const auto onto = [&](QImage& image, QPoint offset, const QRegion& where) {
        if (where.isEmpty())
            return;
        const QRect bounds = image.rect();
        uchar* const bits = image.bits();    // one detach for the whole text
        const qsizetype stride = image.bytesPerLine();
        const auto line = [&](int y) { return reinterpret_cast<QRgb*>(bits + y * stride); };
        for (const QRect& rc : where) {
            const QRect clip = rc.translated(offset) & bounds;
            if (clip.isEmpty())
                continue;
            if (background != nullptr) {
                const QRect fill = box.translated(offset) & clip;
                for (int y = fill.top(); y <= fill.bottom(); ++y)
                    std::fill_n(line(y) + fill.left(), fill.width(), *background);
            }
            int x = pen.x() + offset.x();
            const int baseline = pen.y() + offset.y();
            for (std::size_t i = 0; i < masks.size(); ++i) {
                const CFontFace::CGlyphMask& mask = *masks[i];
                const QRect glyphArea = mask.box.translated(x, baseline);
                if (clip.contains(glyphArea)) {
                    for (const CFontFace::CRun& r : mask.runs)
                        std::fill_n(line(baseline + r.dy) + x + r.dx, r.n, ink);
                } else if (glyphArea.intersects(clip)) {
                    for (const CFontFace::CRun& r : mask.runs) {
                        const int y = baseline + r.dy;
                        const int from = std::max(x + r.dx, clip.left());
                        const int to = std::min(x + r.dx + r.n, clip.right() + 1);
                        if (y >= clip.top() && y <= clip.bottom() && from < to)
                            std::fill_n(line(y) + from, to - from, ink);
                    }
                }
                x += advances[i];
            }
        }
    };
    onto(*t.image, t.offset, visible);
    for (const Layer& l : t.shared)
        onto(*l.image, l.offset, visible & l.visible);
    return true;
}

// `s` holds `n` bytes of UTF-8, not always terminated.
void PaintText(CDcData& dc, int x, int y, const char* s, int n, const QRect* clip,
               const INT* lpDx)
{
    Target t = DrawTarget(dc);
    if (t.image == nullptr)
        return;
    CFontFace& face = FaceOf(dc);
    const QFont& font = face.font;
    // Placed text: one glyph per character at whole-pixel advances. The caller's advances come
    // per byte of the text; a character's advance sums its bytes'.
    QList<quint32> glyphs;
    std::vector<int> advances;
    glyphs.reserve(n);
    advances.reserve(static_cast<std::size_t>(n));
    int byteIndex = 0;
    const bool placed = ForEachPlaced(face, s, n, [&](const CFontFace::CGlyph& g, int length) {
        glyphs.push_back(g.glyph);
        int adv = g.advance + dc.a.charExtra;
        if (lpDx != nullptr) {
            adv = 0;
            for (int k = 0; k < length; ++k)
                adv += ScaleX(dc, lpDx[byteIndex++]);
        }
        advances.push_back(adv);
    });
    // Qt's layout takes the text as characters; placed text never needs them.
    const QString text = placed ? QString() : QString::fromUtf8(s, n);
    int width = 0;
    if (placed) {
        for (const int adv : advances)
            width += adv;
    } else {
        glyphs.clear();
        advances.clear();
        byteIndex = 0;
        width = QFontMetrics(font).horizontalAdvance(text) +
                dc.a.charExtra * static_cast<int>(text.size());
        if (lpDx != nullptr) {
            width = 0;
            for (const QChar ch : text) {
                const int length = static_cast<int>(QString(ch).toUtf8().size());
                int adv = 0;
                for (int k = 0; k < length && byteIndex < n; ++k)
                    adv += ScaleX(dc, lpDx[byteIndex++]);
                advances.push_back(adv);
                width += adv;
            }
        }
    }
    const int height = face.ascent + face.descent;
    QPoint origin = (dc.a.align & TA_UPDATECP) ? ToDevice(dc, dc.a.pos.x, dc.a.pos.y)
                                               : ToDevice(dc, x, y);
    const LONG escapement = dc.a.font != nullptr ? dc.a.font->lf.lfEscapement : 0;
    const UINT h = dc.a.align & (TA_CENTER);
    const UINT v = dc.a.align & (TA_BASELINE);
    int left = origin.x();
    if (h == TA_RIGHT)
        left -= width;
    else if (h == TA_CENTER)
        left -= width / 2;
    // The face's metrics are the font's own, taken once when the face was made.
    int baseline = origin.y() + face.ascent;
    if (v == TA_BOTTOM)
        baseline = origin.y() - face.descent;
    else if (v == TA_BASELINE)
        baseline = origin.y();
    QRegion visible = t.visible;
    if (clip != nullptr)
        visible &= *clip;
    const QRect box(left, baseline - face.ascent, width, height);
    const QRgb background = ToRgb(dc.a.bk);
    const bool blitted = placed && escapement == 0 && !font.underline() && !font.strikeOut() &&
                         BlitPlacedText(t, face, glyphs, advances, QPoint(left, baseline), box,
                                        visible, dc.a.bkMode == OPAQUE ? &background : nullptr,
                                        ToRgb(dc.a.text));
    std::optional<QGlyphRun> run;    // only for the painter
    const auto makeRun = [&] {
        if (run || !placed || glyphs.isEmpty())
            return;
        QList<QPointF> positions;
        positions.reserve(glyphs.size());
        int cx = 0;
        for (const int adv : advances) {
            positions.push_back(QPointF(cx, 0));
            cx += adv;
        }
        run.emplace();
        run->setRawFont(face.raw);
        run->setGlyphIndexes(glyphs);
        run->setPositions(positions);
        run->setUnderline(font.underline());
        run->setStrikeOut(font.strikeOut());
    };
    const auto paint = [&](QPainter& p, bool mono) {
        if (escapement != 0) {
            p.translate(origin);
            p.rotate(-escapement / 10.0);
            p.translate(-origin);
        }
        if (dc.a.bkMode == OPAQUE)
            p.fillRect(box, QColor::fromRgb(mono ? MonoOf(ToRgb(dc.a.bk)) : ToRgb(dc.a.bk)));
        p.setFont(font);
        p.setPen(QColor::fromRgb(mono ? MonoOf(ToRgb(dc.a.text)) : ToRgb(dc.a.text)));
        if (placed) {
            if (run && !run->isEmpty())
                p.drawGlyphRun(QPointF(left, baseline), *run);
        } else if (advances.empty() && dc.a.charExtra == 0) {
            p.drawText(QPoint(left, baseline), text);
        } else {
            const QFontMetrics fm(font);
            int cx = left;
            for (int i = 0; i < text.size(); ++i) {
                p.drawText(QPoint(cx, baseline), QString(text[i]));
                cx += advances.empty() ? fm.horizontalAdvance(text[i]) + dc.a.charExtra
                                       : advances[static_cast<std::size_t>(i)];
            }
        }
    };
    const auto onto = [&](QImage& image, QPoint offset, const QRegion& where) {
        QPainter p(&image);
        p.setClipRegion(where.translated(offset));
        p.translate(offset);
        paint(p, t.mono);
    };
    if (!blitted) {
        makeRun();
        onto(*t.image, t.offset, visible);
        // Window images are never monochrome, so only the DC's own image needs the mono pass.
        for (const Layer& l : t.shared)
            onto(*l.image, l.offset, visible & l.visible);
    }
    // A printer page takes the text as text, in the font at the page's size.
    if (VectorOf(dc) != nullptr) {
        makeRun();
        OnVector(dc, visible, [&](QPainter& p) { paint(p, false); });
    }
    if (t.mono) {
        const QRect area = (box & visible.boundingRect()).translated(t.offset) & t.image->rect();
        for (int iy = area.top(); iy <= area.bottom(); ++iy) {
            auto* line = reinterpret_cast<QRgb*>(t.image->scanLine(iy));
            for (int ix = area.left(); ix <= area.right(); ++ix)
                line[ix] = MonoOf(line[ix]);
        }
    }
    Touch(dc, t, escapement != 0 ? visible.boundingRect() : box);
    if (dc.a.align & TA_UPDATECP) {
        // The position moves past the text in the direction it was written: right of left-aligned
        // text, to the start of right-aligned text; centred text leaves it where it was.
        const int advance = dc.a.mapMode == MM_TEXT
                                ? width
                                : static_cast<int>(std::lround(static_cast<double>(width) *
                                                               dc.a.winExt.cx / dc.a.vpExt.cx));
        if (h == TA_LEFT)
            dc.a.pos.x += advance;
        else if (h == TA_RIGHT)
            dc.a.pos.x -= advance;
    }
}

} // namespace
} // namespace Gdi

BOOL TextOut(HDC hdc, int x, int y, LPCSTR lpString, int c)
{
    using namespace Gdi;
    CDcData* dc = Dc(hdc);
    if (dc == nullptr || (lpString == nullptr && c > 0) || c < 0)
        return FALSE;
    // The caller's c bytes, not a whole string: the count may stop before a terminator.
    PaintText(*dc, x, y, lpString, c, nullptr, nullptr);
    return TRUE;
}

BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCSTR lpString, UINT c,
                const INT* lpDx)
{
    using namespace Gdi;
    CDcData* dc = Dc(hdc);
    if (dc == nullptr || (lpString == nullptr && c > 0))
        return FALSE;
    QRect rect;
    if (lprect != nullptr)
        rect = ToDevice(*dc, *lprect);
    if ((options & ETO_OPAQUE) && lprect != nullptr) {
        CGdiData solid;
        solid.type = OBJ_BRUSH;
        solid.color = dc->a.bk;
        FillRop3(*dc, QRegion(rect), 0xF0, &solid);
    }
    if (c == 0)
        return TRUE;
    // With ETO_OPAQUE the rectangle already carries the background: no second fill.
    const int mode = dc->a.bkMode;
    if (options & ETO_OPAQUE)
        dc->a.bkMode = TRANSPARENT;
    // The caller's c bytes, not a whole string: the count may stop before a terminator.
    PaintText(*dc, x, y, lpString, static_cast<int>(c),
              (options & ETO_CLIPPED) && lprect != nullptr ? &rect : nullptr, lpDx);
    dc->a.bkMode = mode;
    return TRUE;
}

BOOL GetTextExtentPoint32(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl)
{
    using namespace Gdi;
    CDcData* dc = Dc(hdc);
    if (dc == nullptr || psizl == nullptr || c < 0 || (lpString == nullptr && c > 0))
        return FALSE;
    CFontFace& face = FaceOf(*dc);
    int characters = 0;
    // c bytes, maybe unterminated
    const int w = c == 0 ? 0 : DeviceWidth(face, lpString, c, dc->a.charExtra, &characters);
    const int h = face.ascent + face.descent;
    if (dc->a.mapMode == MM_TEXT) {
        *psizl = SIZE{w, h};
    } else {
        *psizl = SIZE{static_cast<LONG>(std::lround(static_cast<double>(w) *
                                                     std::abs(dc->a.winExt.cx) /
                                                     std::abs(dc->a.vpExt.cx))),
                      static_cast<LONG>(std::lround(static_cast<double>(h) *
                                                     std::abs(dc->a.winExt.cy) /
                                                     std::abs(dc->a.vpExt.cy)))};
    }
    return TRUE;
}

BOOL GetCharWidth32(HDC hdc, UINT iFirst, UINT iLast, LPINT lpBuffer)
{
    using namespace Gdi;
    CDcData* dc = Dc(hdc);
    if (dc == nullptr)
        return FALSE;
    if (lpBuffer == nullptr || iLast < iFirst) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    CFontFace& face = FaceOf(*dc);
    std::optional<QFontMetrics> laidOut;    // only for characters Qt's layout places
    for (UINT c = iFirst;; ++c) {
        int w = c < CFontFace::kSimpleEnd ? face.Glyph(static_cast<char32_t>(c)).advance : -1;
        if (w < 0) {
            if (!laidOut)
                laidOut.emplace(face.font);
            const auto code = static_cast<char32_t>(c);
            w = laidOut->horizontalAdvance(QString::fromUcs4(&code, 1));
        }
        lpBuffer[c - iFirst] =
            dc->a.mapMode == MM_TEXT
                ? w
                : static_cast<int>(std::lround(static_cast<double>(w) *
                                               std::abs(dc->a.winExt.cx) /
                                               std::abs(dc->a.vpExt.cx)));
        if (c == iLast)
            break;
    }
    return TRUE;
}

BOOL GetTextMetrics(HDC hdc, LPTEXTMETRIC lptm)
{
    using namespace Gdi;
    CDcData* dc = Dc(hdc);
    if (dc == nullptr || lptm == nullptr)
        return FALSE;
    const CFontFace& face = FaceOf(*dc);
    const QFont& font = face.font;
    // The metrics are logical lengths, like the font height that made them.
    const auto logicalY = [&](int v) {
        if (dc->a.mapMode == MM_TEXT)
            return static_cast<LONG>(v);
        return static_cast<LONG>(std::lround(static_cast<double>(v) * std::abs(dc->a.winExt.cy) /
                                             std::abs(dc->a.vpExt.cy)));
    };
    const auto logicalX = [&](int v) {
        if (dc->a.mapMode == MM_TEXT)
            return static_cast<LONG>(v);
        return static_cast<LONG>(std::lround(static_cast<double>(v) * std::abs(dc->a.winExt.cx) /
                                             std::abs(dc->a.vpExt.cx)));
    };
    TEXTMETRIC tm{};
    tm.tmAscent = logicalY(face.ascent);
    tm.tmDescent = logicalY(face.descent);
    tm.tmHeight = logicalY(face.ascent + face.descent);
    tm.tmInternalLeading =
        std::max<LONG>(0, logicalY(face.ascent + face.descent - face.pixelSize));
    tm.tmExternalLeading = logicalY(std::max(0, face.leading));
    tm.tmAveCharWidth = logicalX(face.aveCharWidth);
    tm.tmMaxCharWidth = logicalX(face.maxCharWidth);
    tm.tmWeight = font.weight();
    tm.tmDigitizedAspectX = dc->dpiX;
    tm.tmDigitizedAspectY = dc->dpiY;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = font.italic() ? 1 : 0;
    tm.tmUnderlined = font.underline() ? 1 : 0;
    tm.tmStruckOut = font.strikeOut() ? 1 : 0;
    const bool fixed = face.fixedPitch;
    const BYTE fam = fixed ? FF_MODERN : face.serif ? FF_ROMAN : FF_SWISS;
    // Deliberate, as GDI does: TMPF_FIXED_PITCH set means the font is *not* fixed pitch.
    tm.tmPitchAndFamily = static_cast<BYTE>(fam | TMPF_VECTOR | TMPF_TRUETYPE |
                                            (fixed ? 0 : TMPF_FIXED_PITCH));
    tm.tmCharSet = ANSI_CHARSET;
    *lptm = tm;
    return TRUE;
}

int GetTextFace(HDC hdc, int c, LPSTR lpName)
{
    using namespace Gdi;
    CDcData* dc = Dc(hdc);
    if (dc == nullptr || dc->a.font == nullptr)
        return 0;
    const char* face = dc->a.font->lf.lfFaceName;
    const int n = static_cast<int>(strnlen(face, LF_FACESIZE));
    if (lpName == nullptr)
        return n + 1;
    if (c <= 0)
        return 0;
    const int copied = std::min(n, c - 1);
    std::memcpy(lpName, face, static_cast<std::size_t>(copied));
    lpName[copied] = '\0';
    return copied;
}
