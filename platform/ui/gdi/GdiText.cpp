#include "platform/ui/gdi/GdiQt.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace Gdi {

QFont QtFont(const LOGFONT& lf, int deviceHeight)
{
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

QFont FontOf(const CDcData& dc)
{
    const CGdiData* font = dc.a.font.get();
    LOGFONT lf{};
    if (font != nullptr)
        lf = font->lf;
    const int h = lf.lfHeight;
    if (dc.a.mapMode == MM_TEXT)
        return QtFont(lf, h);
    // The height is a logical length: its size scales with the extents, its sign keeps saying
    // character height (negative) or cell height (positive), whatever the axis direction.
    const int scaled = std::abs(ScaleY(dc, h));
    return QtFont(lf, h < 0 ? -std::max(scaled, 1) : scaled);
}

} // namespace Gdi

using namespace Gdi;

namespace {

void PaintText(CDcData& dc, int x, int y, const QString& text, const QRect* clip,
               const INT* lpDx, const QByteArray& bytes)
{
    Target t = DrawTarget(dc);
    if (t.image == nullptr)
        return;
    const QFont font = FontOf(dc);
    const QFontMetrics fm(font);
    int width = fm.horizontalAdvance(text) + dc.a.charExtra * static_cast<int>(text.size());
    std::vector<int> advances;
    if (lpDx != nullptr) {
        // Advances come per byte of the text; a character's advance sums its bytes'.
        width = 0;
        int byteIndex = 0;
        for (const QChar ch : text) {
            const int n = QString(ch).toUtf8().size();
            int adv = 0;
            for (int k = 0; k < n && byteIndex < bytes.size(); ++k)
                adv += ScaleX(dc, lpDx[byteIndex++]);
            advances.push_back(adv);
            width += adv;
        }
    }
    const int height = fm.ascent() + fm.descent();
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
    int baseline = origin.y() + fm.ascent();
    if (v == TA_BOTTOM)
        baseline = origin.y() - fm.descent();
    else if (v == TA_BASELINE)
        baseline = origin.y();
    QRegion visible = t.visible;
    if (clip != nullptr)
        visible &= *clip;
    const QRect box(left, baseline - fm.ascent(), width, height);
    const auto onto = [&](QImage& image, QPoint offset, const QRegion& where) {
        QPainter p(&image);
        p.setClipRegion(where.translated(offset));
        p.translate(offset);
        if (escapement != 0) {
            p.translate(origin);
            p.rotate(-escapement / 10.0);
            p.translate(-origin);
        }
        if (dc.a.bkMode == OPAQUE)
            p.fillRect(box, QColor::fromRgb(t.mono ? MonoOf(ToRgb(dc.a.bk)) : ToRgb(dc.a.bk)));
        p.setFont(font);
        p.setPen(QColor::fromRgb(t.mono ? MonoOf(ToRgb(dc.a.text)) : ToRgb(dc.a.text)));
        if (advances.empty() && dc.a.charExtra == 0) {
            p.drawText(QPoint(left, baseline), text);
        } else {
            int cx = left;
            for (int i = 0; i < text.size(); ++i) {
                p.drawText(QPoint(cx, baseline), QString(text[i]));
                cx += advances.empty() ? fm.horizontalAdvance(text[i]) + dc.a.charExtra
                                       : advances[static_cast<std::size_t>(i)];
            }
        }
    };
    onto(*t.image, t.offset, visible);
    // Window images are never monochrome, so only the DC's own image needs the mono pass.
    for (const Layer& l : t.shared)
        onto(*l.image, l.offset, visible & l.visible);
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

BOOL TextOut(HDC hdc, int x, int y, LPCSTR lpString, int c)
{
    CDcData* dc = Dc(hdc);
    if (dc == nullptr || (lpString == nullptr && c > 0) || c < 0)
        return FALSE;
    const QByteArray bytes(lpString, c);
    // The caller's c bytes, not a whole string: the count may stop before a terminator.
    PaintText(*dc, x, y, QString::fromUtf8(bytes), nullptr, nullptr, bytes);
    return TRUE;
}

BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCSTR lpString, UINT c,
                const INT* lpDx)
{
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
        ApplyRop3(*dc, QRegion(rect), 0xF0, &solid);
    }
    if (c == 0)
        return TRUE;
    const QByteArray bytes(lpString, static_cast<int>(c));
    // With ETO_OPAQUE the rectangle already carries the background: no second fill.
    const int mode = dc->a.bkMode;
    if (options & ETO_OPAQUE)
        dc->a.bkMode = TRANSPARENT;
    // The caller's c bytes, not a whole string: the count may stop before a terminator.
    PaintText(*dc, x, y, QString::fromUtf8(bytes),
              (options & ETO_CLIPPED) && lprect != nullptr ? &rect : nullptr, lpDx, bytes);
    dc->a.bkMode = mode;
    return TRUE;
}

BOOL GetTextExtentPoint32(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl)
{
    CDcData* dc = Dc(hdc);
    if (dc == nullptr || psizl == nullptr || c < 0 || (lpString == nullptr && c > 0))
        return FALSE;
    const QFontMetrics fm(FontOf(*dc));
    const QString text = QString::fromUtf8(lpString, c);    // c bytes, maybe unterminated
    const int w = fm.horizontalAdvance(text) + dc->a.charExtra * static_cast<int>(text.size());
    const int h = fm.ascent() + fm.descent();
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

BOOL GetTextMetrics(HDC hdc, LPTEXTMETRIC lptm)
{
    CDcData* dc = Dc(hdc);
    if (dc == nullptr || lptm == nullptr)
        return FALSE;
    const QFont font = FontOf(*dc);
    const QFontMetrics fm(font);
    const QFontInfo info(font);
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
    tm.tmAscent = logicalY(fm.ascent());
    tm.tmDescent = logicalY(fm.descent());
    tm.tmHeight = logicalY(fm.ascent() + fm.descent());
    tm.tmInternalLeading =
        std::max<LONG>(0, logicalY(fm.ascent() + fm.descent() - info.pixelSize()));
    tm.tmExternalLeading = logicalY(std::max(0, fm.leading()));
    tm.tmAveCharWidth = logicalX(fm.averageCharWidth());
    tm.tmMaxCharWidth = logicalX(fm.maxWidth());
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
    const bool fixed = info.fixedPitch();
    const QString family = info.family().toLower();
    const BYTE fam = fixed ? FF_MODERN : family.contains(QLatin1String("serif")) &&
                                                 !family.contains(QLatin1String("sans"))
                                             ? FF_ROMAN
                                             : FF_SWISS;
    // Deliberate, as GDI does: TMPF_FIXED_PITCH set means the font is *not* fixed pitch.
    tm.tmPitchAndFamily = static_cast<BYTE>(fam | TMPF_VECTOR | TMPF_TRUETYPE |
                                            (fixed ? 0 : TMPF_FIXED_PITCH));
    tm.tmCharSet = ANSI_CHARSET;
    *lptm = tm;
    return TRUE;
}

int GetTextFace(HDC hdc, int c, LPSTR lpName)
{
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
