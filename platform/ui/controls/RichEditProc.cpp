/*
 * Serves the rich edit messages with a QTextEdit, one CRichEditState per window. RichEditProc
 * dispatches; text enters as a CRtfDocument through InsertDocument or as plain text through
 * InsertText, and leaves through Extract or NarrowText. Text streamed into a hidden window may
 * stay in `waiting`, outside the Qt document, until Settle puts it in, so code that reads the
 * document must run after Settle. While `quiet` is above zero the window's recorded text is still
 * updated, but the parent is not told of text or selection changes. NeededRect and FormatRangeTo
 * work on a copy made by LaidOut.
 */
#include "platform/ui/controls/ControlsQt.h"
#include "platform/ui/controls/RichEdit.h"
#include "platform/ui/controls/Rtf.h"

#include "platform/core/GlobalMemory.h"
#include "platform/core/MulDiv.h"
#include "platform/ui/gdi/GdiQt.h"
#include "platform/ui/window/Clipboard.h"
#include "platform/ui/window/DialogManager.h"
#include "platform/ui/window/UiServices.h"
#include "platform/ui/window/WinPaint.h"
#include "platform/ui/window/WinUser.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QScrollBar>
#include <QPaintEvent>
#include <QShowEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>

namespace {

// The default text limit, and the one EM_EXLIMITTEXT 0 sets, in characters.
constexpr LONG kDefaultLimit = 32767;
constexpr LONG kZeroLimit = 65536;
// A stream that never ends stops here.
constexpr std::size_t kMaxStreamBytes = 64u << 20;
// The most bytes one stream callback is offered or asked for at a time, in both directions.
constexpr std::size_t kStreamChunk = 4096;

// A font's character set and pitch-and-family travel with the text as format properties.
constexpr int kCharSetProperty = QTextFormat::UserProperty + 1;
constexpr int kPitchProperty = QTextFormat::UserProperty + 2;

// The widget: Qt's own drag and drop and paste of foreign data stay out; the control pastes
// through the clipboard itself.
class CRichTextEdit : public QTextEdit
{
public:
    bool canInsertFromMimeData(const QMimeData*) const override { return false; }
    void insertFromMimeData(const QMimeData*) override {}

    // A hidden window's text is laid out only once something needs the layout: a grid
    // streams every cell it draws through a hidden window and renders from a copy, so laying
    // out the window's own text each time is wasted. A document without a page size is not
    // laid out (a null one, not an invalid one); the page size comes back before anything else reads or shows the window.
    void HoldLayout()
    {
        const QSizeF size = document()->pageSize();
        // A null size is not stored: a second hold would otherwise overwrite the real size kept by
        // the first, and ReleaseLayout would have nothing to put back.
        if (size.isNull())
            return;
        m_heldPageSize = size;
        m_bHeld = true;
        document()->setPageSize(QSizeF(0, 0));
    }
    void ReleaseLayout()
    {
        if (!m_bHeld)
            return;
        m_bHeld = false;
        // A resize since has set the page size it needs itself.
        if (document()->pageSize().isNull())
            document()->setPageSize(m_heldPageSize);
    }

    // Run before Qt shows or paints the window: text still waiting goes in first.
    std::function<void()> m_beforeUse;

protected:
    void showEvent(QShowEvent* event) override
    {
        // Before the base class, so that the widget first appears with its text in place and laid
        // out.
        Use();
        QTextEdit::showEvent(event);
    }
    void paintEvent(QPaintEvent* event) override
    {
        Use();
        QTextEdit::paintEvent(event);
    }

private:
    // The order matters: m_beforeUse runs Settle, which holds the layout again while the window
    // does not count as visible, so the release has to come after it.
    void Use()
    {
        if (m_beforeUse)
            m_beforeUse();
        ReleaseLayout();
    }

    // Meaningful only while m_bHeld is set.
    QSizeF m_heldPageSize;
    bool m_bHeld = false;
};

// Messages that need neither the window's layout nor text waiting to go in: a hidden window
// keeps its layout held, and its text waiting, through them.
bool KeepsTextWaiting(UINT msg)
{
    // A message belongs here only if its handler copes with text still in `waiting`. The length
    // messages answer from the waiting copy, EM_SETBKGNDCOLOR touches the palette alone, and
    // EM_STREAMIN and EM_FORMATRANGE call Settle themselves when they need the document. For a
    // message not listed, RichEditProc settles the text and releases the layout before the handler
    // runs.
    switch (msg) {
    case EM_STREAMIN:
    case EM_FORMATRANGE:
    case EM_SETBKGNDCOLOR:
    case EM_GETTEXTLENGTHEX:
    case WM_GETTEXTLENGTH:
        return true;
    default:
        return false;
    }
}

// Dots per inch of the screen for LOGPIXELSX or LOGPIXELSY. Falls back to 96 when there is no
// screen DC or it reports nothing usable, so callers can divide by the result.
int ScreenLogPixels(int index)
{
    const HDC screen = GetDC(nullptr);
    const int dpi = screen != nullptr ? GetDeviceCaps(screen, index) : 96;
    if (screen != nullptr)
        ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

// Everything the control keeps for one window beyond the Qt document. `quiet`, `hwnd`, `widget`
// and `font` come from the base; `quiet` is a counter, so nested silent sections work as long as
// each increment has its decrement.
struct CRichEditState : CControlState
{
    CRichTextEdit* edit = nullptr;
    // ENM_ bits; a change, selection or resize notification goes out only if its bit is set here.
    DWORD eventMask = 0;
    // ECO_ bits. Read-only and want-return mirror the window style, see ApplyStyle; the others are
    // only stored and handed back.
    DWORD options = 0;
    LONG limit = kDefaultLimit;
    // What a run has when it says nothing itself. The document shows it through its default font
    // and the palette's text colour, see ApplyDefaults.
    CRtfCharFormat defaults;
    RtfAlign defaultAlign = RtfAlign::Left;
    // Wrapping: to the window, not at all, or at a fixed width in pixels.
    enum class Wrap { Window, None, Fixed } wrap = Wrap::Window;
    // Used only with Wrap::Fixed.
    int wrapPixels = 0;
    int lastHeight = -1;    // the height EN_REQUESTRESIZE last asked for
    // The selection last reported by EN_SELCHANGE; -1, -1 equals no real selection, so the first
    // one is always reported.
    CHARRANGE lastSelection{-1, -1};
    // Takes the bytes of WM_CHAR, which bring a non-ASCII character in several messages.
    UiControls::CUtf8Assembler utf8;
    // Text streamed whole into a hidden window waits here until something other than
    // rendering or its length needs it in the window: a grid streams every cell it draws.
    std::optional<CRtfDocument> waiting;
    // Breaks are CR LF here, so its size is not the character count: see waitingCount.
    QString waitingText;    // as WM_GETTEXT gives it
    // Length of the waiting text in document positions, a paragraph break as one: the value
    // Count() will have once Settle has run.
    LONG waitingCount = 0;

    UINT CtlColorMessage() const override { return 0; }

    QTextDocument* Doc() const { return edit->document(); }
    LONG Count() const
    {
        // Qt counts the separator that closes the last paragraph as well; callers here do not, so
        // an empty control has length 0.
        return waiting ? waitingCount : static_cast<LONG>(Doc()->characterCount() - 1);
    }
};

// The window style decides, not the widget: ApplyStyle copies the style into the widget and never
// the other way.
bool IsReadOnly(HWND hwnd)
{
    return (static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)) & ES_READONLY) != 0;
}

bool IsMultiLine(HWND hwnd)
{
    return (static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)) & ES_MULTILINE) != 0;
}

// Formats between the reader's model and Qt's. Only what a run says is set: the rest is the
// control's default format, which the document's default font carries.
QTextCharFormat QtFormat(const CRtfCharFormat& f, int dpi)
{
    // An unset property means "as the default", so a run that turns an effect off against a
    // default that has it on needs the explicit false values set from `cleared` below.
    QTextCharFormat q;
    if (f.bold) q.setFontWeight(QFont::Bold);
    if (f.italic) q.setFontItalic(true);
    if (f.underline) q.setFontUnderline(true);
    if (f.strike) q.setFontStrikeOut(true);
    if (!f.bold && (f.cleared & Rtf::kBold)) q.setFontWeight(QFont::Normal);
    if (!f.italic && (f.cleared & Rtf::kItalic)) q.setFontItalic(false);
    if (!f.underline && (f.cleared & Rtf::kUnderline)) q.setFontUnderline(false);
    if (!f.strike && (f.cleared & Rtf::kStrike)) q.setFontStrikeOut(false);
    if (!f.face.empty()) {
        q.setFontFamilies(QStringList{QString::fromStdString(f.face)});
        // Kept beside the family because Qt's own format has no place for them; Effective reads
        // them back together with the face.
        q.setProperty(kCharSetProperty, static_cast<int>(f.charSet));
        q.setProperty(kPitchProperty, static_cast<int>(f.pitchAndFamily));
    }
    if (f.halfPoints > 0) {
        // A resolution above zero gives pixel sizes for a copy laid out for a device: 24
        // half-points (12 pt) at 96 dpi are 24 * 96 / 144 = 16 pixels. Otherwise the size stays in
        // points, which is the only form Effective reads back, so text meant for the window must
        // be inserted with -1.
        if (dpi > 0)
            q.setProperty(QTextFormat::FontPixelSize,
                          std::max(1, static_cast<int>(std::lround(f.halfPoints * dpi / 144.0))));
        else
            q.setFontPointSize(f.halfPoints / 2.0);
    }
    // Automatic colour sets no brush, so the text follows the palette when the default colour
    // changes.
    if (!f.autoColor) q.setForeground(QColor(Gdi::ToRgb(f.color)));
    return q;
}

// The reverse of QtFormat: starts from the defaults and overrides only what the Qt format carries,
// which makes the result complete even for a run with an empty format.
CRtfCharFormat Effective(const QTextCharFormat& q, const CRtfCharFormat& def)
{
    CRtfCharFormat f = def;
    if (q.hasProperty(QTextFormat::FontWeight)) f.bold = q.fontWeight() >= QFont::Bold;
    if (q.hasProperty(QTextFormat::FontItalic)) f.italic = q.fontItalic();
    if (q.hasProperty(QTextFormat::FontUnderline) || q.hasProperty(QTextFormat::TextUnderlineStyle))
        f.underline = q.fontUnderline();
    if (q.hasProperty(QTextFormat::FontStrikeOut)) f.strike = q.fontStrikeOut();
    if (q.hasProperty(QTextFormat::FontFamilies)) {
        const QStringList families = q.fontFamilies().toStringList();
        // Character set and pitch are taken only along with a family; without one, all three stay
        // those of the default.
        if (!families.isEmpty()) {
            f.face = families.front().left(LF_FACESIZE - 1).toStdString();
            f.charSet = static_cast<BYTE>(q.intProperty(kCharSetProperty));
            f.pitchAndFamily = static_cast<BYTE>(q.intProperty(kPitchProperty));
        }
    }
    if (q.hasProperty(QTextFormat::FontPointSize))
        f.halfPoints = static_cast<std::int32_t>(std::lround(q.fontPointSize() * 2));
    if (q.hasProperty(QTextFormat::ForegroundBrush)) {
        f.autoColor = false;
        f.color = Gdi::ToColorRef(q.foreground().color().rgb());
    }
    // What is off against a default that has it on is said so.
    f.cleared = (def.bold && !f.bold ? Rtf::kBold : 0u) | (def.italic && !f.italic ? Rtf::kItalic : 0u) |
                (def.underline && !f.underline ? Rtf::kUnderline : 0u) |
                (def.strike && !f.strike ? Rtf::kStrike : 0u);
    return f;
}

// RtfAlign::Default ends up as left here, so callers that want the control's own default alignment
// replace it before the call.
Qt::Alignment QtAlign(RtfAlign a)
{
    switch (a) {
    case RtfAlign::Center: return Qt::AlignHCenter;
    case RtfAlign::Right: return Qt::AlignRight;
    case RtfAlign::Justify: return Qt::AlignJustify;
    default: return Qt::AlignLeft;
    }
}

// Never gives RtfAlign::Default: a paragraph in the document has a definite alignment, so
// extracted text keeps it wherever it is inserted.
RtfAlign AlignOf(const QTextBlockFormat& b)
{
    const Qt::Alignment a = b.alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignHCenter) return RtfAlign::Center;
    if (a & Qt::AlignRight) return RtfAlign::Right;
    if (a & Qt::AlignJustify) return RtfAlign::Justify;
    return RtfAlign::Left;
}

QString QtText(const std::u32string& text)
{
    QString s = QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
    // A line break inside a paragraph is U+2028 in the document. It stays one character, so
    // lengths and positions do not shift; Extract turns it back into '\v'.
    s.replace(QLatin1Char('\v'), QChar::LineSeparator);
    return s;
}

// The document cut after `limit` characters, a paragraph break counting as one.
void Truncate(CRtfDocument& d, LONG limit)
{
    // With "ab", break, "cd" and limit 3, "ab" leaves 1, the break takes it, and "cd" is cut to
    // nothing: the second paragraph stays, empty. With limit 2 nothing is left for the break and
    // the second paragraph goes as well. A negative limit counts as 0.
    LONG left = std::max<LONG>(limit, 0);
    for (std::size_t i = 0; i < d.paragraphs.size(); ++i) {
        if (i > 0) {
            if (left == 0) {
                d.paragraphs.resize(i);
                return;
            }
            --left;
        }
        auto& runs = d.paragraphs[i].runs;
        for (std::size_t k = 0; k < runs.size(); ++k) {
            if (static_cast<LONG>(runs[k].text.size()) > left) {
                // The run that crosses the limit is shortened, then the runs and paragraphs after
                // it are dropped.
                runs[k].text.resize(static_cast<std::size_t>(left));
                runs.resize(k + 1);
                d.paragraphs.resize(i + 1);
                return;
            }
            left -= static_cast<LONG>(runs[k].text.size());
        }
    }
}

// Puts the document at the cursor, replacing its selection. Returns the characters put.
LONG InsertDocument(QTextCursor& c, const CRtfDocument& d, RtfAlign defaultAlign, int dpi)
{
    // Taken before the removal; the cursor ends behind the new text, so the difference is the
    // length put in, breaks included. A document without paragraphs only deletes the selection and
    // gives 0.
    const int start = c.selectionStart();
    // One edit block makes the removal and all the insertions a single undo step.
    c.beginEditBlock();
    c.removeSelectedText();
    for (std::size_t i = 0; i < d.paragraphs.size(); ++i) {
        const CRtfParagraph& p = d.paragraphs[i];
        // Empty formats, because a new paragraph would otherwise inherit those of the one before
        // it.
        if (i > 0)
            c.insertBlock(QTextBlockFormat(), QTextCharFormat());
        // The first paragraph merges into the one that holds the cursor. That one keeps its other
        // block properties but takes the inserted alignment.
        QTextBlockFormat bf = c.blockFormat();
        bf.setAlignment(QtAlign(p.align == RtfAlign::Default ? defaultAlign : p.align));
        c.setBlockFormat(bf);
        for (const CRtfRun& r : p.runs)
            c.insertText(QtText(r.text), QtFormat(r.format, dpi));
    }
    c.endEditBlock();
    return static_cast<LONG>(c.position() - start);
}

// The text between two positions with its effective formats.
CRtfDocument Extract(const QTextDocument& doc, int a, int b, const CRtfCharFormat& def)
{
    // Blocks are walked while they start at or before b. One that starts exactly at b gives an
    // empty paragraph, which stands for the break in front of it: for "ab", break, "cd" and the
    // range 0 to 3 the result is "ab" and an empty paragraph, three characters as asked.
    CRtfDocument out;
    for (QTextBlock block = doc.findBlock(a); block.isValid() && block.position() <= b;
         block = block.next()) {
        CRtfParagraph p;
        p.align = AlignOf(block.blockFormat());
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            // A fragment can reach past either end of the range; only the overlap is taken, and
            // none at all gives no run.
            const int from = std::max(a, frag.position());
            const int to = std::min(b, frag.position() + frag.length());
            if (from >= to)
                continue;
            const QString part = frag.text().mid(from - frag.position(), to - from);
            std::u32string text;
            for (const char32_t ch : part.toStdU32String())
                text.push_back(ch == QChar::LineSeparator ? U'\v' : ch);
            const CRtfCharFormat format = Effective(frag.charFormat(), def);
            // Qt may split text whose effective format is the same, for instance where one piece
            // states the default and the next leaves it out. Joining such neighbours keeps the
            // runs, and the RTF written from them, short.
            if (!p.runs.empty() && p.runs.back().format == format)
                p.runs.back().text += text;
            else
                p.runs.push_back(CRtfRun{std::move(text), format});
        }
        out.paragraphs.push_back(std::move(p));
    }
    return out;
}

// Plain text as the narrow API gives it: a paragraph break as `paragraphBreak`, a line break
// inside a paragraph as '\v'.
QString NarrowText(const QTextDocument& doc, int a, int b, const QString& paragraphBreak)
{
    // The raw text has one character per document position, separators included, so a and b can be
    // used as indexes. The cut must come before the replacements, since CR LF makes the text
    // longer than its positions.
    QString text = doc.toRawText().mid(a, b - a);
    text.replace(QChar::ParagraphSeparator, paragraphBreak);
    text.replace(QChar::LineSeparator, QLatin1Char('\v'));
    return text;
}

// Text given through the narrow API: CR LF, CR or LF break paragraphs, '\v' breaks lines.
QString FromNarrow(QString text)
{
    // CR LF goes first; replacing the lone CR before it would turn each pair into two breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\v'), QChar::LineSeparator);
    return text;
}

// Scales exactly as QtFormat does, so that runs with and without a size of their own keep their
// proportions at any resolution. A default without a size counts as 20 half-points, 10 pt.
QFont DefaultFont(const CRtfCharFormat& def, int dpi)
{
    QFont font = QApplication::font();
    if (!def.face.empty())
        font.setFamilies(QStringList{QString::fromStdString(def.face)});
    const double half = def.halfPoints > 0 ? def.halfPoints : 20;
    if (dpi > 0)
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(half * dpi / 144.0))));
    else
        font.setPointSizeF(half / 2.0);
    font.setBold(def.bold);
    font.setItalic(def.italic);
    font.setUnderline(def.underline);
    font.setStrikeOut(def.strike);
    return font;
}

// The automatic colour is looked up at each call and not stored, so a rendering uses the system
// colour of its own time.
QColor DefaultColor(const CRtfCharFormat& def)
{
    return QColor(Gdi::ToRgb(def.autoColor ? GetSysColor(COLOR_WINDOWTEXT) : def.color));
}

// Run after each change of `defaults`. Text without a property of its own takes the new look at
// once; text that has one keeps it. `quiet` keeps this from reaching the parent as a change of the
// text.
void ApplyDefaults(CRichEditState& s)
{
    ++s.quiet;
    s.Doc()->setDefaultFont(DefaultFont(s.defaults, -1));
    QPalette palette = s.edit->palette();
    palette.setColor(QPalette::Text, DefaultColor(s.defaults));
    s.edit->setPalette(palette);
    --s.quiet;
}

// Text waiting to go in, as Extract would give it back once it is in.
CRtfDocument AsExtracted(const CRichEditState& s, const CRtfDocument& d)
{
    // Each format goes through QtFormat and back through Effective, and alignment through a block
    // format, so that text rendered while it waits looks the same as after Settle.
    CRtfDocument out;
    for (const CRtfParagraph& p : d.paragraphs) {
        CRtfParagraph q;
        QTextBlockFormat block;
        block.setAlignment(QtAlign(p.align == RtfAlign::Default ? s.defaultAlign : p.align));
        q.align = AlignOf(block);
        for (const CRtfRun& r : p.runs) {
            // A run without text would leave no fragment in a document, so Extract could not give
            // it back either.
            if (r.text.empty())
                continue;
            const CRtfCharFormat format = Effective(QtFormat(r.format, -1), s.defaults);
            if (!q.runs.empty() && q.runs.back().format == format)
                q.runs.back().text += r.text;
            else
                q.runs.push_back(CRtfRun{r.text, format});
        }
        out.paragraphs.push_back(std::move(q));
    }
    return out;
}

// A copy of a part of the text laid out at a resolution: measuring and rendering.
std::unique_ptr<QTextDocument> LaidOut(const CRichEditState& s, int a, int b, int dpi,
                                       double width)
{
    // The window's document is only read, never laid out, so a held layout stays held. With a
    // positive dpi the fonts are sized in pixels, and all measures of the copy are pixels of that
    // resolution.
    auto doc = std::make_unique<QTextDocument>();
    doc->setDocumentMargin(0);
    doc->setDefaultFont(DefaultFont(s.defaults, dpi));
    QTextCursor c(doc.get());
    // Waiting text can be taken only as a whole. For a part, the else branch reads the window's
    // document, which does not have the waiting text yet, so the caller must have settled it.
    if (s.waiting && a == 0 && b == s.waitingCount)
        InsertDocument(c, AsExtracted(s, *s.waiting), s.defaultAlign, dpi);
    else
        InsertDocument(c, Extract(*s.Doc(), a, b, s.defaults), s.defaultAlign, dpi);
    doc->setTextWidth(width);
    return doc;
}

// The ends come in ascending order, whichever of them the caret is at.
void Selection(const CRichEditState& s, LONG& a, LONG& b)
{
    const QTextCursor c = s.edit->textCursor();
    a = c.selectionStart();
    b = c.selectionEnd();
}

void SetSelection(CRichEditState& s, LONG a, LONG b)
{
    // Of 10 characters, (3, -1) selects 3 to 10. With 2 to 5 selected, (-1, 0) selects nothing and
    // leaves the caret at 5. Positions past the end move to it, since a cursor cannot be placed
    // outside the document.
    const LONG count = s.Count();
    if (a < 0) {
        // (-1, …): no selection, the caret where the selection ended.
        LONG x = 0, y = 0;
        Selection(s, x, y);
        a = b = y;
    } else if (b < 0) {
        b = count;    // (n, -1): to the end
    }
    a = std::clamp<LONG>(a, 0, count);
    b = std::clamp<LONG>(b, 0, count);
    QTextCursor c = s.edit->textCursor();
    // The anchor goes to a and the caret to b, so a start behind the end makes a backward
    // selection.
    c.setPosition(a);
    c.setPosition(b, QTextCursor::KeepAnchor);
    // textCursor() gives a copy; the window's caret moves only when the copy is handed back.
    s.edit->setTextCursor(c);
}

// The width the text is laid out at, in pixels; -1: lines do not wrap.
double WrapWidth(const CRichEditState& s)
{
    // The value goes straight to QTextDocument::setTextWidth, where a negative width also means no
    // wrapping.
    switch (s.wrap) {
    case CRichEditState::Wrap::None: return -1;
    case CRichEditState::Wrap::Fixed: return s.wrapPixels;
    case CRichEditState::Wrap::Window: break;
    }
    RECT client{};
    GetClientRect(s.hwnd, &client);
    return client.right - client.left;
}

RECT NeededRect(const CRichEditState& s)
{
    // Measures a fresh copy of the whole text at the screen's resolution. Both sizes are rounded
    // up so that the last pixel row or column is not cut off. Without wrapping, the width is that
    // of the longest line.
    const double width = WrapWidth(s);
    const auto doc = LaidOut(s, 0, s.Count(), ScreenLogPixels(LOGPIXELSY), width);
    const int w = width >= 0 ? static_cast<int>(width)
                             : static_cast<int>(std::ceil(doc->idealWidth()));
    const int h = static_cast<int>(std::ceil(doc->size().height()));
    return RECT{0, 0, w, h};
}

// Sends EN_REQUESTRESIZE whether or not the height has changed; Changed makes that comparison
// before it calls.
void RequestResize(CRichEditState& s)
{
    REQRESIZE rr{};
    rr.rc = NeededRect(s);
    // Stored before the parent is told: if its handler changes the text, the nested Changed must
    // compare with the height just reported, or it would ask for the same one again.
    s.lastHeight = rr.rc.bottom - rr.rc.top;
    UiControls::NotifyParent(s.hwnd, rr.nmhdr, EN_REQUESTRESIZE);
}

void ApplyWrap(CRichEditState& s)
{
    switch (s.wrap) {
    case CRichEditState::Wrap::Window:
        s.edit->setLineWrapMode(QTextEdit::WidgetWidth);
        break;
    case CRichEditState::Wrap::None:
        s.edit->setLineWrapMode(QTextEdit::NoWrap);
        break;
    case CRichEditState::Wrap::Fixed:
        s.edit->setLineWrapMode(QTextEdit::FixedPixelWidth);
        // In this mode Qt reads the value as pixels and not as columns.
        s.edit->setLineWrapColumnOrWidth(s.wrapPixels);
        break;
    }
}

// Brings the widget and the two mirrored ECO_ bits in line with a window style. It overwrites
// these bits in s.options, which matters to EM_SETOPTIONS.
void ApplyStyle(CRichEditState& s, DWORD style)
{
    s.edit->setReadOnly(style & ES_READONLY);
    s.edit->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded
                                                            : Qt::ScrollBarAlwaysOff);
    s.edit->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded
                                                              : Qt::ScrollBarAlwaysOff);
    if (style & ES_READONLY)
        s.options |= ECO_READONLY;
    else
        s.options &= ~ECO_READONLY;
    if (style & ES_WANTRETURN)
        s.options |= ECO_WANTRETURN;
    else
        s.options &= ~ECO_WANTRETURN;
}

// Changes the window's style word only; callers follow it with ApplyStyle so that the widget takes
// the new style.
void SetStyleBit(HWND hwnd, DWORD bit, bool on)
{
    const auto style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
    SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>(on ? (style | bit) : (style & ~bit)));
}

// Plain text typed or put in place of the selection, within the limit. False when nothing
// went in.
bool InsertText(CRichEditState& s, QString text)
{
    text = FromNarrow(std::move(text));
    if (!IsMultiLine(s.hwnd)) {
        // One paragraph only: the text up to the first break.
        const qsizetype end = text.indexOf(QLatin1Char('\n'));
        // Cutting instead of refusing lets a paste of several lines into a single-line control
        // keep its first line.
        if (end >= 0)
            text.truncate(end);
    }
    LONG a = 0, b = 0;
    Selection(s, a, b);
    // The selection will be replaced, so its length is free again: limit 10, 8 characters, 3 of
    // them selected, gives 10 - (8 - 3) = 5. The result is negative when the limit was lowered
    // below the present length, hence the std::max on truncation.
    const LONG room = s.limit - (s.Count() - (b - a));
    if (static_cast<LONG>(text.size()) > room) {
        text.truncate(std::max<LONG>(room, 0));
        // The cut may fall inside a surrogate pair; half a character must not go in.
        if (!text.isEmpty() && text.back().isHighSurrogate())
            text.chop(1);
        UiControls::NotifyParent(s.hwnd, EN_MAXTEXT);
        // When nothing fits the selection stays as it is. A text that was empty from the start
        // does not get into this branch: it goes on and deletes the selection.
        if (text.isEmpty())
            return false;
    }
    // '\n' starts a new paragraph here, and U+2028 breaks the line inside one.
    s.edit->textCursor().insertText(text);
    return true;
}

// The bytes with their terminator in a movable block, as the clipboard wants it. Once
// SetClipboardData has accepted the block it belongs to the clipboard and must not be freed here.
HGLOBAL BlockOf(const std::string& bytes)
{
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size() + 1);
    if (block == nullptr)
        return nullptr;
    auto* p = static_cast<char*>(GlobalLock(block));
    std::memcpy(p, bytes.c_str(), bytes.size() + 1);
    GlobalUnlock(block);
    return block;
}

UINT RtfFormat()
{
    // Registered once; the same name gives the same number for the rest of the session.
    static const UINT format = RegisterClipboardFormat(CF_RTF);
    return format;
}

bool Copy(CRichEditState& s)
{
    LONG a = 0, b = 0;
    Selection(s, a, b);
    // Checked before the clipboard is emptied, so copying without a selection leaves its content
    // alone.
    if (a == b || !OpenClipboard(s.hwnd))
        return false;
    EmptyClipboard();
    const std::string rtf = Rtf::Write(Extract(*s.Doc(), a, b, s.defaults));
    const std::string text = NarrowText(*s.Doc(), a, b, QStringLiteral("\r\n")).toStdString();
    bool ok = false;
    if (const HGLOBAL block = BlockOf(rtf); block != nullptr)
        ok = SetClipboardData(RtfFormat(), block) != nullptr;
    // The plain text is offered even if the RTF could not be set; `&& ok` then keeps the earlier
    // failure in the result. Cutting deletes the selection only on true.
    if (const HGLOBAL block = BlockOf(text); block != nullptr)
        ok = SetClipboardData(CF_TEXT, block) != nullptr && ok;
    CloseClipboard();
    return ok;
}

std::string BlockBytes(HANDLE handle)
{
    const auto block = static_cast<HGLOBAL>(handle);
    // The size of the block can be larger than what was put in it, so the content is also cut at
    // the first zero byte below.
    const SIZE_T size = GlobalSize(block);
    const auto* p = static_cast<const char*>(GlobalLock(block));
    if (p == nullptr)
        return {};
    std::string bytes(p, size);
    GlobalUnlock(block);
    // Text blocks end at their terminator.
    const std::size_t end = bytes.find('\0');
    if (end != std::string::npos)
        bytes.resize(end);
    return bytes;
}

bool Paste(CRichEditState& s)
{
    if (IsReadOnly(s.hwnd) || !OpenClipboard(s.hwnd))
        return false;
    bool pasted = false;
    // RTF is preferred over plain text whenever the clipboard has both. There is one way out from
    // here on, so the clipboard is closed on each path.
    if (const HANDLE rtf = GetClipboardData(RtfFormat()); rtf != nullptr) {
        const std::string bytes = BlockBytes(rtf);
        CRtfDocument doc = Rtf::Read(bytes);
        QTextCursor c = s.edit->textCursor();
        // Rich text goes in whole or, past the limit, as far as it fits as plain text.
        LONG a = 0, b = 0;
        Selection(s, a, b);
        // With "\n" for a break, the length of the plain text counts breaks as one, just as
        // Count() does, and can be compared with the room left.
        const std::string plain = Rtf::PlainText(doc, "\n");
        if (static_cast<LONG>(QString::fromStdString(plain).size()) <= s.limit - (s.Count() - (b - a))) {
            InsertDocument(c, doc, s.defaultAlign, -1);
            // Puts the caret behind the pasted text; the cursor used for the insertion was a copy.
            s.edit->setTextCursor(c);
            pasted = true;
        } else {
            pasted = InsertText(s, QString::fromStdString(plain));
        }
    } else if (const HANDLE text = GetClipboardData(CF_TEXT); text != nullptr) {
        pasted = InsertText(s, QString::fromStdString(BlockBytes(text)));
    }
    CloseClipboard();
    return pasted;
}

// Handles one byte of WM_CHAR. The control codes are the editing shortcuts: 0x08 deletes
// backwards, 0x03 copies, 0x16 pastes, 0x18 cuts and 0x1A undoes. Copying works in a read-only
// control, the others that change text do nothing there.
void OnChar(CRichEditState& s, WPARAM ch)
{
    const bool readOnly = IsReadOnly(s.hwnd);
    switch (ch) {
    case 0x08:
        if (!readOnly)
            UiControls::PassKey(s, s.edit, WM_KEYDOWN, VK_BACK);
        return;
    case 0x03: Copy(s); return;
    case 0x16: Paste(s); return;
    case 0x18:
        // The copy comes first and must succeed: a clipboard that cannot be opened would otherwise
        // cost the user the text.
        if (!readOnly && Copy(s))
            s.edit->textCursor().removeSelectedText();
        return;
    case 0x1A:
        if (!readOnly)
            s.edit->undo();
        return;
    case '\r':
        if (IsMultiLine(s.hwnd) && !readOnly)
            InsertText(s, QStringLiteral("\n"));
        return;
    case '\t':
        if (!readOnly)
            InsertText(s, QStringLiteral("\t"));
        return;
    default:
        break;
    }
    if (ch < 0x20 || ch == 0x7F)
        return;
    // An "é" comes as 0xC3 and then 0xA9. While no text comes back there is nothing to insert.
    const QString text = s.utf8.Add(static_cast<BYTE>(ch));
    if (text.isEmpty())
        return;
    // Tested after the bytes are put together, so a character of several bytes beeps once and
    // leaves no stray bytes behind.
    if (readOnly) {
        MessageBeep(0);
        return;
    }
    InsertText(s, text);
}

// Takes the window and not its state, because a parent may destroy the control while it handles a
// notification. For the same reason the state is looked up again after each one.
void Changed(HWND hwnd)
{
    auto* s = UiControls::StateAs<CRichEditState>(hwnd);
    if (s == nullptr)
        return;
    // Comes before the `quiet` test: the recorded text has to follow silent changes too, and be
    // current before the parent hears of one.
    UiControls::SetRecordText(hwnd, NarrowText(*s->Doc(), 0, s->Count(), QStringLiteral("\r\n")));
    if (s->quiet > 0)
        return;
    if (s->eventMask & ENM_UPDATE)
        UiControls::NotifyParent(hwnd, EN_UPDATE);
    if ((s = UiControls::StateAs<CRichEditState>(hwnd)) != nullptr && (s->eventMask & ENM_CHANGE))
        UiControls::NotifyParent(hwnd, EN_CHANGE);
    if ((s = UiControls::StateAs<CRichEditState>(hwnd)) != nullptr &&
        (s->eventMask & ENM_REQUESTRESIZE)) {
        // Layout costs time, so it is done only for a parent that asked for resize requests, and
        // the request is sent only when the height differs from the last one.
        const RECT need = NeededRect(*s);
        if (need.bottom - need.top != s->lastHeight)
            RequestResize(*s);
    }
}

void SelectionChanged(HWND hwnd)
{
    auto* s = UiControls::StateAs<CRichEditState>(hwnd);
    if (s == nullptr || s->quiet > 0 || !(s->eventMask & ENM_SELCHANGE))
        return;
    LONG a = 0, b = 0;
    Selection(*s, a, b);
    // Two Qt signals lead here and both can fire for one change; the comparison lets only the
    // first through.
    if (a == s->lastSelection.cpMin && b == s->lastSelection.cpMax)
        return;
    // Stored before the parent is told, so a handler that reads or sets the same selection does
    // not start another notification.
    s->lastSelection = CHARRANGE{a, b};
    SELCHANGE sc{};
    sc.chrg = CHARRANGE{a, b};
    sc.seltyp = a == b ? SEL_EMPTY : SEL_TEXT;
    UiControls::NotifyParent(hwnd, sc.nmhdr, EN_SELCHANGE);
}

// Text streamed whole into a hidden window goes in once something needs it there.
void Settle(CRichEditState& s)
{
    if (!s.waiting)
        return;
    // Taken out and reset before anything else, because Count(), LaidOut and a nested Settle look
    // at `waiting`: during the insertion they must already see the document.
    const CRtfDocument doc = std::move(*s.waiting);
    s.waiting.reset();
    ++s.quiet;
    // The text enters a document without a page size and is not laid out; ReleaseLayout restores
    // the size when something needs it.
    if (!IsWindowVisible(s.hwnd))
        s.edit->HoldLayout();
    QTextCursor c = s.edit->textCursor();
    // The whole old content is selected for replacement and its formats are cleared, or the first
    // new paragraph would inherit them.
    c.select(QTextCursor::Document);
    c.setBlockFormat(QTextBlockFormat());
    c.setBlockCharFormat(QTextCharFormat());
    InsertDocument(c, doc, s.defaultAlign, -1);
    c.setPosition(0);
    // Typing that follows starts from the default format, not from that of the text replaced.
    s.edit->setCurrentCharFormat(QTextCharFormat());
    s.Doc()->setModified(false);
    s.edit->setTextCursor(c);
    // Called while still quiet: it refreshes the recorded text without telling the parent.
    Changed(s.hwnd);
    --s.quiet;
}

// Whether streamed text may wait: the window hidden, no one told of the size it needs, and
// only characters the window keeps as they are (no breaks the document would make its own).
bool CanWait(const CRichEditState& s, const CRtfDocument& doc)
{
    // A parent that wants resize requests must get one right after the stream, which StreamIn
    // sends only on its other path.
    if (doc.paragraphs.empty() || (s.eventMask & ENM_REQUESTRESIZE) || IsWindowVisible(s.hwnd))
        return false;
    // waitingCount has to equal the length the document will have. Tab passes unchanged and '\v'
    // becomes one U+2028. Other control characters and U+2029 could start paragraphs, U+FFFC
    // stands for an embedded object, and surrogates or values above 0x10FFFF are not characters
    // that survive the conversion.
    for (const CRtfParagraph& p : doc.paragraphs)
        for (const CRtfRun& r : p.runs)
            for (const char32_t ch : r.text)
                if ((ch < 0x20 && ch != U'\t' && ch != U'\v') || ch == 0x2029 || ch == 0xFFFC ||
                    ch == 0xFDD0 || ch == 0xFDD1 || (ch >= 0xD800 && ch <= 0xDFFF) ||
                    ch > 0x10FFFF)
                    return false;
    return true;
}

void Wait(CRichEditState& s, CRtfDocument doc)
{
    // For the paragraphs "ab" and "c" the text is "ab\r\nc" with 5 characters, and the count is 4.
    // The count is taken from the converted strings, since a character outside the basic plane
    // takes two positions in the document.
    QString text;
    LONG count = 0;
    for (std::size_t i = 0; i < doc.paragraphs.size(); ++i) {
        if (i > 0) {
            text += QStringLiteral("\r\n");
            ++count;
        }
        for (const CRtfRun& r : doc.paragraphs[i].runs) {
            const QString part = QString::fromUcs4(r.text.data(), static_cast<qsizetype>(r.text.size()));
            text += part;
            count += static_cast<LONG>(part.size());
        }
    }
    // Replaces any text that was waiting before. The document keeps its old content until Settle
    // overwrites it, so until then it does not show what the control holds.
    s.waiting = std::move(doc);
    s.waitingText = std::move(text);
    s.waitingCount = count;
    UiControls::SetRecordText(s.hwnd, s.waitingText);
}

void Create(HWND hwnd, const CREATESTRUCT* cs)
{
    // Order of the set-up: the defaults come before the style, wrapping and first text that rely
    // on them; the signals are connected after the text; the state is attached last.
    auto state = std::make_unique<CRichEditState>();
    auto* edit = new CRichTextEdit();
    edit->setFrameShape(QFrame::NoFrame);
    edit->setAcceptRichText(false);
    edit->setTabChangesFocus(false);
    edit->document()->setDocumentMargin(0);
    state->edit = edit;
    // Captures the window and looks the state up at each call, so a show or paint that comes
    // without an attached state does nothing.
    edit->m_beforeUse = [hwnd]() {
        if (auto* s = UiControls::StateAs<CRichEditState>(hwnd))
            Settle(*s);
    };
    state->widget = edit;
    state->menuByMessage = true;
    const QFont app = QApplication::font();
    state->defaults.face = app.family().left(LF_FACESIZE - 1).toStdString();
    // A font sized in pixels reports no point size; 20 half-points stand in for it.
    state->defaults.halfPoints =
        app.pointSizeF() > 0 ? static_cast<std::int32_t>(std::lround(app.pointSizeF() * 2)) : 20;
    const auto style = static_cast<DWORD>(cs->style);
    // A single-line control scrolls sideways instead of wrapping.
    state->wrap = (style & ES_MULTILINE) ? CRichEditState::Wrap::Window : CRichEditState::Wrap::None;
    ApplyStyle(*state, style);
    ApplyWrap(*state);
    ApplyDefaults(*state);
    // Kept because the unique_ptr is moved away at the end; not used after that.
    CRichEditState* s = state.get();
    ++s->quiet;
    if (cs->lpszName != nullptr && !IS_INTRESOURCE(cs->lpszName))
        InsertText(*s, ToQString(cs->lpszName));
    s->Doc()->setModified(false);
    --s->quiet;
    // The widget is also the context object, so the connections end with it.
    QObject::connect(edit, &QTextEdit::textChanged, edit, [hwnd]() { Changed(hwnd); });
    QObject::connect(edit, &QTextEdit::cursorPositionChanged, edit,
                     [hwnd]() { SelectionChanged(hwnd); });
    QObject::connect(edit, &QTextEdit::selectionChanged, edit, [hwnd]() { SelectionChanged(hwnd); });
    UiControls::Attach(hwnd, std::move(state));
}

LRESULT StreamIn(CRichEditState& s, WPARAM flags, EDITSTREAM* es)
{
    if (es == nullptr || es->pfnCallback == nullptr)
        return 0;
    // Cleared first, so that an old error in the caller's structure is not taken for one of this
    // stream.
    es->dwError = 0;
    std::string bytes;
    std::vector<BYTE> buffer(kStreamChunk);
    while (bytes.size() < kMaxStreamBytes) {
        LONG got = 0;
        const DWORD error = es->pfnCallback(es->dwCookie, buffer.data(),
                                            static_cast<LONG>(buffer.size()), &got);
        if (error != 0) {
            // What came before the error is still put in; the caller learns of the stop from
            // dwError alone.
            es->dwError = error;
            break;
        }
        if (got <= 0)
            break;
        // The callback may claim more than it was given room for; no more than the buffer's size
        // is taken.
        bytes.append(reinterpret_cast<const char*>(buffer.data()),
                     static_cast<std::size_t>(std::min<LONG>(got, static_cast<LONG>(buffer.size()))));
    }
    // Plain text becomes one group of escaped text: no character of it is read as a format.
    CRtfDocument doc = (flags & SF_RTF) ? Rtf::Read(bytes)
                                        : Rtf::Read("{" + Rtf::EscapeText(bytes) + "}");
    if ((flags & SFF_SELECTION) == 0) {
        // Only replacing the whole text may wait. An insertion at the selection needs the
        // document, where the selection lives.
        Truncate(doc, s.limit);
        if (CanWait(s, doc)) {
            Wait(s, std::move(doc));
            // Returned without touching the document: the next stream can replace this text before
            // it is ever put in.
            return s.waitingCount;
        }
    }
    // Waiting text goes in first, since Count() and the selection used below must describe the
    // real content.
    Settle(s);
    ++s.quiet;
    QTextCursor c = s.edit->textCursor();
    // For the whole text the full limit is free. For the selection it is the limit less what
    // stays: limit 100, 90 characters and 20 selected leave 100 - (90 - 20) = 30.
    const bool whole = (flags & SFF_SELECTION) == 0;
    // The text limit holds for streamed text too.
    Truncate(doc, s.limit - (whole ? 0 : s.Count() - (c.selectionEnd() - c.selectionStart())));
    // The release is left to a later message or to the first show, so several streams in a row
    // cost no layout.
    if (!IsWindowVisible(s.hwnd))
        s.edit->HoldLayout();
    // As in Settle: the old text is replaced with none of its formats left over.
    if (whole) {
        c.select(QTextCursor::Document);
        c.setBlockFormat(QTextBlockFormat());
        c.setBlockCharFormat(QTextCharFormat());
    }
    const LONG put = InsertDocument(c, doc, s.defaultAlign, -1);
    if (whole) {
        c.setPosition(0);
        s.edit->setCurrentCharFormat(QTextCharFormat());
        s.Doc()->setModified(false);
    }
    s.edit->setTextCursor(c);
    Changed(s.hwnd);
    --s.quiet;
    // Changed has returned early because of `quiet`, so the request is made here, after the
    // counter is back down. It goes out even if the height is the same as before.
    if (auto* again = UiControls::StateAs<CRichEditState>(s.hwnd);
        again != nullptr && (again->eventMask & ENM_REQUESTRESIZE))
        RequestResize(*again);
    return put;
}

LRESULT StreamOut(CRichEditState& s, WPARAM flags, EDITSTREAM* es)
{
    if (es == nullptr || es->pfnCallback == nullptr)
        return 0;
    es->dwError = 0;
    LONG a = 0, b = s.Count();
    if (flags & SFF_SELECTION)
        Selection(s, a, b);
    // A snapshot made before the first callback, so changes a callback makes do not alter what is
    // being written. Any format other than RTF gives plain text with CR LF breaks.
    const std::string bytes =
        (flags & SF_RTF) ? Rtf::Write(Extract(*s.Doc(), a, b, s.defaults))
                         : NarrowText(*s.Doc(), a, b, QStringLiteral("\r\n")).toStdString();
    std::vector<BYTE> buffer(kStreamChunk);
    std::size_t done = 0;
    while (done < bytes.size()) {
        // The cut is by bytes, so a UTF-8 character may be split between two calls.
        const std::size_t n = std::min(kStreamChunk, bytes.size() - done);
        std::memcpy(buffer.data(), bytes.data() + done, n);
        LONG taken = 0;
        const DWORD error =
            es->pfnCallback(es->dwCookie, buffer.data(), static_cast<LONG>(n), &taken);
        if (error != 0) {
            es->dwError = error;
            break;
        }
        if (taken <= 0)
            break;    // a callback that takes nothing would never let the stream end
        // A callback may take less than it was offered: 1000 taken of 4096 makes the next call
        // start at byte 1000. A larger claim than n counts as n.
        done += static_cast<std::size_t>(std::min<LONG>(taken, static_cast<LONG>(n)));
    }
    return static_cast<LRESULT>(done);
}

// Changes a format as a CHARFORMAT's mask says.
void Modify(QTextCharFormat& q, const CHARFORMAT& cf)
{
    // Only properties named in the mask are touched. Heights are in twips, 20 to the point: 240
    // gives 12 pt.
    const DWORD m = cf.dwMask, e = cf.dwEffects;
    if (m & CFM_BOLD) q.setFontWeight((e & CFE_BOLD) ? QFont::Bold : QFont::Normal);
    if (m & CFM_ITALIC) q.setFontItalic((e & CFE_ITALIC) != 0);
    if (m & CFM_UNDERLINE) q.setFontUnderline((e & CFE_UNDERLINE) != 0);
    if (m & CFM_STRIKEOUT) q.setFontStrikeOut((e & CFE_STRIKEOUT) != 0);
    if ((m & CFM_SIZE) && cf.yHeight > 0) q.setFontPointSize(cf.yHeight / 20.0);
    if ((m & CFM_FACE) && cf.szFaceName[0] != '\0') {
        // The name can fill the array without a terminator, so the search for its end is bounded.
        const std::size_t n = strnlen(cf.szFaceName, LF_FACESIZE);
        q.setFontFamilies(QStringList{QString::fromUtf8(cf.szFaceName, static_cast<qsizetype>(n))});
        q.setProperty(kPitchProperty, static_cast<int>(cf.bPitchAndFamily));
        // A new face given without a character set takes 0; keeping the value of the face before
        // would pair it with the wrong font.
        if (!(m & CFM_CHARSET))
            q.setProperty(kCharSetProperty, 0);
    }
    if (m & CFM_CHARSET) q.setProperty(kCharSetProperty, static_cast<int>(cf.bCharSet));
    if (m & CFM_COLOR) {
        // Removing the brush, instead of setting today's default colour, lets the text follow
        // later changes of the default. Merging formats could not do that, which is why
        // FormatRange sets them whole.
        if (e & CFE_AUTOCOLOR)
            q.clearForeground();
        else
            q.setForeground(QColor(Gdi::ToRgb(cf.crTextColor)));
    }
}

// The same mask rules as Modify, applied to the model's own format. Here the height becomes
// half-points, 10 twips each: 240 gives 24, and anything below 10 still gives 1.
void ModifyDefaults(CRtfCharFormat& d, const CHARFORMAT& cf)
{
    const DWORD m = cf.dwMask, e = cf.dwEffects;
    if (m & CFM_BOLD) d.bold = (e & CFE_BOLD) != 0;
    if (m & CFM_ITALIC) d.italic = (e & CFE_ITALIC) != 0;
    if (m & CFM_UNDERLINE) d.underline = (e & CFE_UNDERLINE) != 0;
    if (m & CFM_STRIKEOUT) d.strike = (e & CFE_STRIKEOUT) != 0;
    if ((m & CFM_SIZE) && cf.yHeight > 0) d.halfPoints = std::max<std::int32_t>(1, cf.yHeight / 10);
    if ((m & CFM_FACE) && cf.szFaceName[0] != '\0') {
        d.face.assign(cf.szFaceName, strnlen(cf.szFaceName, LF_FACESIZE));
        d.pitchAndFamily = cf.bPitchAndFamily;
    }
    if (m & CFM_CHARSET) d.charSet = cf.bCharSet;
    if (m & CFM_COLOR) {
        d.autoColor = (e & CFE_AUTOCOLOR) != 0;
        d.color = cf.crTextColor;
    }
}

// What Fill can answer; offset and protection are not among it, so EM_GETCHARFORMAT never claims
// them.
constexpr DWORD kAllCharMasks = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT |
                                CFM_SIZE | CFM_COLOR | CFM_FACE | CFM_CHARSET;

// Writes all the values, also those whose bit is missing in `mask`; callers of EM_GETCHARFORMAT
// have to go by the mask. cbSize stays as the caller set it.
void Fill(CHARFORMAT& cf, const CRtfCharFormat& f, DWORD mask)
{
    cf.dwMask = mask;
    cf.dwEffects = (f.bold ? CFE_BOLD : 0u) | (f.italic ? CFE_ITALIC : 0u) |
                   (f.underline ? CFE_UNDERLINE : 0u) | (f.strike ? CFE_STRIKEOUT : 0u) |
                   (f.autoColor ? CFE_AUTOCOLOR : 0u);
    cf.yHeight = f.halfPoints * 10;
    cf.yOffset = 0;
    cf.crTextColor = f.autoColor ? GetSysColor(COLOR_WINDOWTEXT) : f.color;
    cf.bCharSet = f.charSet;
    cf.bPitchAndFamily = f.pitchAndFamily;
    // The array is cleared and at most LF_FACESIZE - 1 bytes are copied, so the name always ends
    // with a zero.
    std::memset(cf.szFaceName, 0, sizeof cf.szFaceName);
    std::memcpy(cf.szFaceName, f.face.data(), std::min<std::size_t>(f.face.size(), LF_FACESIZE - 1));
}

// Formats a range fragment by fragment, so that a format can also lose a property.
void FormatRange(CRichEditState& s, int a, int b, const CHARFORMAT& cf)
{
    QTextDocument* doc = s.Doc();
    // A cursor of its own leaves the user's selection alone, and the edit block makes the whole
    // range one undo step.
    QTextCursor c(doc);
    c.beginEditBlock();
    for (QTextBlock block = doc->findBlock(a); block.isValid() && block.position() <= b;
         block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const int from = std::max(a, frag.position());
            const int to = std::min(b, frag.position() + frag.length());
            if (from >= to)
                continue;
            // Starts from the fragment's present format, so what the mask does not name survives.
            QTextCharFormat f = frag.charFormat();
            Modify(f, cf);
            c.setPosition(from);
            c.setPosition(to, QTextCursor::KeepAnchor);
            c.setCharFormat(f);
        }
    c.endEditBlock();
}

LRESULT SetCharFormat(CRichEditState& s, WPARAM scope, const CHARFORMAT* cf)
{
    if (cf == nullptr || cf->cbSize < sizeof(CHARFORMAT))
        return FALSE;
    // SCF_DEFAULT is zero and can be told only by comparison, not as a bit.
    if (scope == SCF_DEFAULT) {
        ModifyDefaults(s.defaults, *cf);
        ApplyDefaults(s);
        return TRUE;
    }
    LONG a = 0, b = 0;
    // For the whole text a stays 0. An empty control then has nothing to format and still answers
    // TRUE, without changing the format for typing.
    if (scope & SCF_ALL)
        b = s.Count();
    else
        Selection(s, a, b);
    if (a == b && !(scope & SCF_ALL)) {
        // No selection: what is typed next.
        QTextCharFormat f = s.edit->currentCharFormat();
        Modify(f, *cf);
        s.edit->setCurrentCharFormat(f);
        return TRUE;
    }
    FormatRange(s, a, b, *cf);
    return TRUE;
}

LRESULT GetCharFormat(const CRichEditState& s, WPARAM scope, CHARFORMAT* cf)
{
    if (cf == nullptr || cf->cbSize < sizeof(CHARFORMAT))
        return 0;
    if (scope == SCF_DEFAULT) {
        Fill(*cf, s.defaults, kAllCharMasks);
        return kAllCharMasks;
    }
    LONG a = 0, b = 0;
    Selection(s, a, b);
    // A bare caret reports the format the next typed character would get.
    if (a == b) {
        Fill(*cf, Effective(s.edit->currentCharFormat(), s.defaults), kAllCharMasks);
        return kAllCharMasks;
    }
    // The mask keeps what the whole selection shares.
    const CRtfDocument part = Extract(*s.Doc(), a, b, s.defaults);
    // Each later run is compared with the first. If one is bold and another is not, CFM_BOLD
    // leaves the mask, while dwEffects still shows the first run. The pointer refers into `part`,
    // which has to outlive it.
    const CRtfCharFormat* first = nullptr;
    DWORD mask = kAllCharMasks;
    for (const CRtfParagraph& p : part.paragraphs)
        for (const CRtfRun& r : p.runs) {
            if (first == nullptr) {
                first = &r.format;
                continue;
            }
            const CRtfCharFormat& f = r.format;
            if (f.bold != first->bold) mask &= ~CFM_BOLD;
            if (f.italic != first->italic) mask &= ~CFM_ITALIC;
            if (f.underline != first->underline) mask &= ~CFM_UNDERLINE;
            if (f.strike != first->strike) mask &= ~CFM_STRIKEOUT;
            if (f.halfPoints != first->halfPoints) mask &= ~CFM_SIZE;
            if (f.autoColor != first->autoColor || f.color != first->color) mask &= ~CFM_COLOR;
            if (f.face != first->face) mask &= ~CFM_FACE;
            if (f.charSet != first->charSet) mask &= ~CFM_CHARSET;
        }
    // There is no run when the selection holds nothing but paragraph breaks; the format at the
    // caret is reported instead.
    Fill(*cf, first != nullptr ? *first : Effective(s.edit->currentCharFormat(), s.defaults),
         mask);
    return mask;
}

WORD PfaOf(RtfAlign a)
{
    switch (a) {
    case RtfAlign::Center: return PFA_CENTER;
    case RtfAlign::Right: return PFA_RIGHT;
    case RtfAlign::Justify: return PFA_JUSTIFY;
    default: return PFA_LEFT;
    }
}

RtfAlign AlignOfPfa(WORD pfa)
{
    // Reverses PfaOf; a value it does not know counts as left.
    switch (pfa) {
    case PFA_CENTER: return RtfAlign::Center;
    case PFA_RIGHT: return RtfAlign::Right;
    case PFA_JUSTIFY: return RtfAlign::Justify;
    default: return RtfAlign::Left;
    }
}

LRESULT SetParaFormat(CRichEditState& s, const PARAFORMAT* pf)
{
    if (pf == nullptr || pf->cbSize < sizeof(PARAFORMAT))
        return FALSE;
    // Alignment is the only paragraph property kept here; a request for others is accepted and has
    // no effect.
    if (!(pf->dwMask & PFM_ALIGNMENT))
        return TRUE;
    const RtfAlign align = AlignOfPfa(pf->wAlignment);
    // Also the alignment of paragraphs that come without one (plain text, "\pard").
    s.defaultAlign = align;
    LONG a = 0, b = 0;
    Selection(s, a, b);
    // Without a selection the merge still reaches the paragraph that holds the caret, and one
    // selected only in part is aligned as a whole. Merging leaves its other block properties
    // alone.
    QTextCursor c(s.Doc());
    c.setPosition(a);
    c.setPosition(b, QTextCursor::KeepAnchor);
    QTextBlockFormat bf;
    bf.setAlignment(QtAlign(align));
    c.mergeBlockFormat(bf);
    return TRUE;
}

LRESULT GetParaFormat(const CRichEditState& s, PARAFORMAT* pf)
{
    if (pf == nullptr || pf->cbSize < sizeof(PARAFORMAT))
        return 0;
    LONG a = 0, b = 0;
    Selection(s, a, b);
    // The first paragraph sets the answer. If a later one differs, as with left then centred, the
    // mask becomes 0 while wAlignment still says left.
    pf->dwMask = PFM_ALIGNMENT;
    pf->wAlignment = PfaOf(AlignOf(s.Doc()->findBlock(a).blockFormat()));
    for (QTextBlock block = s.Doc()->findBlock(a); block.isValid() && block.position() <= b;
         block = block.next())
        if (PfaOf(AlignOf(block.blockFormat())) != pf->wAlignment)
            pf->dwMask = 0;
    return pf->dwMask;
}

// Decides where FR_WHOLEWORD sees the edge of a word.
bool IsWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

LRESULT Find(const CRichEditState& s, WPARAM flags, const CHARRANGE& range, LPCSTR what,
             CHARRANGE* found)
{
    if (what == nullptr || *what == '\0')
        return -1;
    // In the raw text a paragraph break is one U+2029, so breaks in the search text must take that
    // form to match and to keep the lengths equal.
    const QString needle = FromNarrow(QString::fromUtf8(what)).replace(QLatin1Char('\n'),
                                                                       QChar::ParagraphSeparator);
    const QString text = s.Doc()->toRawText().left(s.Count());
    const Qt::CaseSensitivity cs = (flags & FR_MATCHCASE) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const auto n = static_cast<LONG>(needle.size());
    const LONG count = s.Count();
    auto wholeWord = [&](LONG at) {
        if (!(flags & FR_WHOLEWORD))
            return true;
        // The ends of the text count as word edges, and testing them first keeps the index inside
        // it.
        return (at == 0 || !IsWordChar(text[at - 1])) &&
               (at + n >= count || !IsWordChar(text[at + n]));
    };
    LONG hit = -1;
    if (flags & FR_DOWN) {
        const LONG from = std::clamp<LONG>(range.cpMin, 0, count);
        const LONG to = range.cpMax < 0 ? count : std::clamp<LONG>(range.cpMax, 0, count);
        // The whole hit must end by `to`. After a rejected hit the search goes on one character
        // later: for the whole word "cat" in "concat cat", 3 fails because of the "n" before it
        // and 7 is found.
        for (LONG at = static_cast<LONG>(text.indexOf(needle, from, cs)); at >= 0 && at + n <= to;
             at = static_cast<LONG>(text.indexOf(needle, at + 1, cs)))
            if (wholeWord(at)) {
                hit = at;
                break;
            }
    } else {
        // Upwards from cpMin to cpMax.
        const LONG from = range.cpMin < 0 ? count : std::clamp<LONG>(range.cpMin, 0, count);
        // A negative cpMax becomes 0, the start of the text.
        const LONG to = std::clamp<LONG>(range.cpMax, 0, from);
        // The first candidate ends exactly at `from`: from 10 and length 3 start at 7. If the text
        // before `from` is too short, `at` begins below `to` and nothing is tried.
        for (LONG at = from - n; at >= to; --at) {
            if (QStringView(text).mid(at, n).compare(needle, cs) == 0 && wholeWord(at)) {
                hit = at;
                break;
            }
        }
    }
    if (found != nullptr)
        *found = hit >= 0 ? CHARRANGE{hit, hit + n} : CHARRANGE{-1, -1};
    return hit;
}

// The display lines: for each, its first character.
std::vector<LONG> LineStarts(const CRichEditState& s)
{
    std::vector<LONG> starts;
    QTextDocument* doc = s.Doc();
    doc->documentLayout()->documentSize();    // lays the text out
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        // A paragraph without laid-out lines still counts as one line, so each paragraph has at
        // least one entry.
        const int lines = layout != nullptr ? layout->lineCount() : 0;
        if (lines == 0)
            starts.push_back(block.position());
        for (int i = 0; i < lines; ++i)
            starts.push_back(block.position() + layout->lineAt(i).textStart());
    }
    // Callers index the result without a test, so it is never empty.
    if (starts.empty())
        starts.push_back(0);
    return starts;
}

LONG LineFromChar(const CRichEditState& s, LONG cp)
{
    const std::vector<LONG> starts = LineStarts(s);
    const auto it = std::upper_bound(starts.begin(), starts.end(), cp);
    return static_cast<LONG>(std::max<std::ptrdiff_t>(it - starts.begin() - 1, 0));
}

// EM_FORMATRANGE: the characters of the range laid out at the device's resolution inside
// the rectangle; returns the first character that did not fit.
LRESULT FormatRangeTo(const CRichEditState& s, bool render, const FORMATRANGE& fr)
{
    CDcData* dc = Gdi::Dc(fr.hdc);
    if (dc == nullptr)
        return 0;
    const int dpiX = GetDeviceCaps(fr.hdc, LOGPIXELSX);
    const int dpiY = GetDeviceCaps(fr.hdc, LOGPIXELSY);
    const LONG count = s.Count();
    const LONG a = std::clamp<LONG>(fr.chrg.cpMin, 0, count);
    const LONG b = fr.chrg.cpMax < 0 ? count : std::clamp<LONG>(fr.chrg.cpMax, a, count);
    // The rectangle is in twips, 1440 to the inch: 720 at 96 dpi become 48 pixels. Each axis uses
    // its own resolution.
    const int left = MulDiv(fr.rc.left, dpiX, 1440);
    const int top = MulDiv(fr.rc.top, dpiY, 1440);
    const int width = std::max(0, MulDiv(fr.rc.right - fr.rc.left, dpiX, 1440));
    const int height = std::max(0, MulDiv(fr.rc.bottom - fr.rc.top, dpiY, 1440));
    const auto doc = LaidOut(s, a, b, dpiY, width);
    // The first line that does not end inside the rectangle.
    LONG next = b;
    // `next` stays b while everything fits, and that also ends the outer loop once a line has been
    // found.
    for (QTextBlock block = doc->begin(); block.isValid() && next == b; block = block.next()) {
        const QRectF box = doc->documentLayout()->blockBoundingRect(block);
        const QTextLayout* layout = block.layout();
        for (int i = 0; layout != nullptr && i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            // Half a pixel of tolerance keeps a line whose fractional height just passes the
            // rectangle from being pushed to the next page.
            if (box.top() + line.y() + line.height() > height + 0.5) {
                // Positions in the copy begin at 0, so a is added to get one in the control's
                // text. A caller can pass it as the next cpMin to continue on another page.
                next = a + block.position() + line.textStart();
                break;
            }
        }
    }
    // Measuring ends here, with the same line breaks a rendering of this range would have.
    if (!render || width == 0 || height == 0)
        return next;
    const QRect device = Gdi::ToDevice(*dc, RECT{left, top, left + width, top + height});
    // The copy is laid out in pixels of width by height; the mapping of the DC can make the
    // rectangle larger or smaller on the device, and the painter is scaled to match.
    const double scaleX = width > 0 ? static_cast<double>(device.width()) / width : 1.0;
    const double scaleY = height > 0 ? static_cast<double>(device.height()) / height : 1.0;
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, DefaultColor(s.defaults));
    context.clip = QRectF(0, 0, width, height);
    // Shared by the image and vector outputs. The clip is intersected, so it narrows the region a
    // caller has already set on the painter instead of replacing it.
    auto paint = [&](QPainter& p) {
        p.translate(device.topLeft());
        p.scale(scaleX, scaleY);
        p.setClipRect(QRectF(0, 0, width, height), Qt::IntersectClip);
        doc->documentLayout()->draw(&p, context);
    };
    Gdi::Target t = Gdi::DrawTarget(*dc);
    if (t.image != nullptr) {
        const QRegion visible = t.visible & QRegion(device);
        auto onto = [&](QImage& image, QPoint offset, const QRegion& where) {
            QPainter p(&image);
            // The clip region is moved by the offset itself and therefore set before the painter
            // is translated; the other way round the offset would count twice.
            p.setClipRegion(where.translated(offset));
            p.translate(offset);
            paint(p);
        };
        onto(*t.image, t.offset, visible);
        // Each shared layer has its own offset and visible part, so the text is drawn once more
        // for each.
        for (const Gdi::Layer& l : t.shared)
            onto(*l.image, l.offset, visible & l.visible);
        Gdi::Touch(*dc, t, device);
    }
    if (Gdi::VectorOf(*dc) != nullptr)
        Gdi::OnVector(*dc, QRegion(device), [&](QPainter& p) { paint(p); });
    return next;
}

UINT DlgCode(HWND hwnd, LPARAM lParam)
{
    UINT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    const auto* msg = reinterpret_cast<const MSG*>(lParam);
    // Enter is claimed only with ES_WANTRETURN in a multi-line control; otherwise the dialog keeps
    // it. The query can also come without a message, hence the null test.
    if (IsMultiLine(hwnd) && msg != nullptr && msg->message == WM_KEYDOWN &&
        msg->wParam == VK_RETURN &&
        (static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)) & ES_WANTRETURN))
        code |= DLGC_WANTALLKEYS;
    return code;
}

LRESULT CopyRange(const CRichEditState& s, LONG a, LONG b, LPSTR out)
{
    if (out == nullptr)
        return 0;
    // Breaks are a single CR here, not CR LF as in WM_GETTEXT, to agree with positions that count
    // a break as one. The message carries no buffer size: the caller must provide room for the
    // UTF-8 bytes and the terminator, which the returned length leaves out.
    const QByteArray bytes = NarrowText(*s.Doc(), a, b, QStringLiteral("\r")).toUtf8();
    std::memcpy(out, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    out[bytes.size()] = '\0';
    return bytes.size();
}

} // namespace

namespace UiControls {

LRESULT RichEditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_CREATE) {
        Create(hwnd, reinterpret_cast<const CREATESTRUCT*>(lParam));
        return 0;
    }
    auto* s = StateAs<CRichEditState>(hwnd);
    if (s == nullptr)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    // Done once here, so the handlers below can read the document directly. Settle comes first
    // because it may hold the layout that the next line releases.
    if (!KeepsTextWaiting(msg)) {
        Settle(*s);
        s->edit->ReleaseLayout();
    }
    // Handled ahead of CommonMessage, because the font has to go into `defaults` and not only onto
    // the widget.
    if (msg == WM_SETFONT) {
        // The font becomes the default character format.
        LOGFONT lf{};
        if (wParam != 0 && GetObject(reinterpret_cast<HFONT>(wParam), sizeof lf, &lf) != 0) {
            s->font = reinterpret_cast<HFONT>(wParam);
            s->defaults.face.assign(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
            s->defaults.charSet = lf.lfCharSet;
            s->defaults.pitchAndFamily = lf.lfPitchAndFamily;
            s->defaults.bold = lf.lfWeight >= FW_BOLD;
            s->defaults.italic = lf.lfItalic != 0;
            s->defaults.underline = lf.lfUnderline != 0;
            s->defaults.strike = lf.lfStrikeOut != 0;
            // The height is in pixels, and its sign is dropped: -16 at 96 dpi gives 16 * 144 / 96
            // = 24 half-points, 12 pt. Zero asks for no particular height and keeps the present
            // size.
            if (lf.lfHeight != 0)
                s->defaults.halfPoints = std::max(
                    1, MulDiv(std::abs(lf.lfHeight), 144, ScreenLogPixels(LOGPIXELSY)));
            ApplyDefaults(*s);
        }
        if (LOWORD(lParam) != 0)
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    if (LRESULT r = 0; CommonMessage(hwnd, msg, wParam, lParam, &r))
        return r;
    switch (msg) {
    case WM_SETTEXT: {
        const char* text = reinterpret_cast<LPCSTR>(lParam);
        const std::string bytes = text != nullptr ? text : "";
        // Replacing the text this way sends no change notifications; the call to Changed below
        // still updates the recorded text.
        ++s->quiet;
        QTextCursor c = s->edit->textCursor();
        c.select(QTextCursor::Document);
        c.setBlockFormat(QTextBlockFormat());
        c.setBlockCharFormat(QTextCharFormat());
        // Text that is RTF is read as such, as the control does.
        const CRtfDocument doc = bytes.rfind("{\\rtf", 0) == 0
                                     ? Rtf::Read(bytes)
                                     : Rtf::Read("{" + Rtf::EscapeText(bytes) + "}");
        InsertDocument(c, doc, s->defaultAlign, -1);
        c.setPosition(0);
        s->edit->setTextCursor(c);
        s->edit->setCurrentCharFormat(QTextCharFormat());
        s->Doc()->setModified(false);
        Changed(hwnd);
        --s->quiet;
        return TRUE;
    }
    case WM_GETTEXT:
        return CopyText(NarrowText(*s->Doc(), 0, s->Count(), QStringLiteral("\r\n")), wParam,
                        lParam);
    // Both branches count UTF-8 bytes with breaks as CR LF, the form WM_GETTEXT delivers.
    case WM_GETTEXTLENGTH:
        if (s->waiting)
            return s->waitingText.toUtf8().size();
        return NarrowText(*s->Doc(), 0, s->Count(), QStringLiteral("\r\n")).toUtf8().size();
    case WM_GETDLGCODE:
        return DlgCode(hwnd, lParam);
    case EM_GETTEXTLENGTHEX: {
        const auto* gtl = reinterpret_cast<const GETTEXTLENGTHEX*>(wParam);
        const DWORD flags = gtl != nullptr ? gtl->flags : GTL_DEFAULT;
        // One character per break is taken off unless CR LF was asked for: "ab\r\nc" counts 5 with
        // GTL_USECRLF and 4 without. CanWait refuses a document without paragraphs, so the
        // subtraction cannot go below zero.
        if (s->waiting) {
            // The waiting text counts its paragraph breaks as CR LF.
            const qsizetype dropped =
                (flags & GTL_USECRLF) ? 0 : static_cast<qsizetype>(s->waiting->paragraphs.size() - 1);
            return ((flags & GTL_NUMBYTES) ? s->waitingText.toUtf8().size() : s->waitingText.size()) -
                   dropped;
        }
        const QString text = NarrowText(*s->Doc(), 0, s->Count(),
                                        (flags & GTL_USECRLF) ? QStringLiteral("\r\n")
                                                              : QStringLiteral("\r"));
        return (flags & GTL_NUMBYTES) ? text.toUtf8().size() : text.size();
    }
    case WM_SETFOCUS:
        if (s->widget != nullptr)
            s->widget->setFocus(Qt::OtherFocusReason);
        NotifyParent(hwnd, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        NotifyParent(hwnd, EN_KILLFOCUS);
        return 0;
    case WM_KEYDOWN:
        // Only keys that produce no character go to Qt from here. Letters, Enter and Backspace
        // arrive as WM_CHAR, and passing their key-down on too would apply them twice.
        switch (wParam) {
        case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: case VK_HOME: case VK_END:
        case VK_PRIOR: case VK_NEXT: case VK_DELETE: case VK_INSERT:
            PassKey(*s, s->edit, WM_KEYDOWN, wParam);
            return 0;
        default:
            return DefWindowProc(hwnd, msg, wParam, lParam);
        }
    case WM_CHAR:
        OnChar(*s, wParam);
        return 0;
    case WM_COPY: Copy(*s); return 0;
    // Takes the way of the keyboard shortcut, with its read-only test and its rule to delete only
    // after a successful copy.
    case WM_CUT: OnChar(*s, 0x18); return 0;
    case WM_PASTE: Paste(*s); return 0;
    case WM_CLEAR:
        if (!IsReadOnly(hwnd))
            s->edit->textCursor().removeSelectedText();
        return 0;
    case WM_UNDO:
    case EM_UNDO:
        if (!s->Doc()->isUndoAvailable())
            return FALSE;
        s->edit->undo();
        return TRUE;
    case EM_CANUNDO:
        return s->Doc()->isUndoAvailable();
    case EM_EMPTYUNDOBUFFER:
        s->Doc()->clearUndoRedoStacks();
        return 0;
    case EM_CANPASTE:
        if (IsReadOnly(hwnd))
            return FALSE;
        // A given format must be on the clipboard and also be one that Paste reads; 0 asks for
        // either of the two.
        if (wParam != 0)
            return IsClipboardFormatAvailable(static_cast<UINT>(wParam)) &&
                   (wParam == RtfFormat() || wParam == CF_TEXT);
        return IsClipboardFormatAvailable(RtfFormat()) || IsClipboardFormatAvailable(CF_TEXT);
    case EM_GETSEL: {
        LONG a = 0, b = 0;
        Selection(*s, a, b);
        if (wParam != 0) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(a);
        if (lParam != 0) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(b);
        // The packed result has 16 bits for each end, so larger positions are held at 0xFFFF:
        // 70000 to 70010 gives 0xFFFF twice. The pointers get the exact values.
        return MAKELONG(std::min<LONG>(a, 0xFFFF), std::min<LONG>(b, 0xFFFF));
    }
    case EM_SETSEL:
        SetSelection(*s, static_cast<LONG>(static_cast<INT_PTR>(wParam)), static_cast<LONG>(lParam));
        return 0;
    case EM_EXGETSEL:
        if (auto* r = reinterpret_cast<CHARRANGE*>(lParam); r != nullptr)
            Selection(*s, r->cpMin, r->cpMax);
        return 0;
    case EM_EXSETSEL: {
        const auto* r = reinterpret_cast<const CHARRANGE*>(lParam);
        if (r == nullptr)
            return 0;
        SetSelection(*s, r->cpMin, r->cpMax);
        LONG a = 0, b = 0;
        // Read back instead of returning cpMax, which may be negative or past the end.
        Selection(*s, a, b);
        return b;
    }
    case EM_SELECTIONTYPE: {
        LONG a = 0, b = 0;
        Selection(*s, a, b);
        return a == b ? SEL_EMPTY : SEL_TEXT;
    }
    case EM_GETSELTEXT: {
        LONG a = 0, b = 0;
        Selection(*s, a, b);
        return CopyRange(*s, a, b, reinterpret_cast<LPSTR>(lParam));
    }
    case EM_GETTEXTRANGE: {
        auto* tr = reinterpret_cast<TEXTRANGE*>(lParam);
        if (tr == nullptr)
            return 0;
        const LONG count = s->Count();
        const LONG a = std::clamp<LONG>(tr->chrg.cpMin, 0, count);
        // The lower bound is a, so a reversed range gives an empty text and not a negative length.
        const LONG b = tr->chrg.cpMax < 0 ? count : std::clamp<LONG>(tr->chrg.cpMax, a, count);
        return CopyRange(*s, a, b, tr->lpstrText);
    }
    case EM_REPLACESEL:
        if (lParam != 0)
            InsertText(*s, QString::fromUtf8(reinterpret_cast<LPCSTR>(lParam)));
        return 0;
    case EM_GETMODIFY:
        return s->Doc()->isModified();
    case EM_SETMODIFY:
        s->Doc()->setModified(wParam != 0);
        return 0;
    case EM_LIMITTEXT:
        // Capped because the limit is a LONG: a larger WPARAM would turn negative and leave no
        // room at all. Text already longer than a new limit is kept.
        s->limit = wParam == 0 ? kZeroLimit : static_cast<LONG>(std::min<WPARAM>(wParam, 0x7FFFFFFF));
        return 0;
    case EM_EXLIMITTEXT:
        s->limit = lParam <= 0 ? kZeroLimit : static_cast<LONG>(std::min<LPARAM>(lParam, 0x7FFFFFFF));
        return 0;
    case EM_GETLIMITTEXT:
        return s->limit;
    case EM_SETREADONLY:
        // The style changes first; ApplyStyle then carries it to the widget and to the
        // ECO_READONLY bit.
        SetStyleBit(hwnd, ES_READONLY, wParam != 0);
        ApplyStyle(*s, static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)));
        return TRUE;
    case WM_STYLECHANGED:
        if (static_cast<int>(wParam) == GWL_STYLE)
            ApplyStyle(*s, reinterpret_cast<const STYLESTRUCT*>(lParam)->styleNew);
        return 0;
    case EM_SETOPTIONS: {
        const auto value = static_cast<DWORD>(lParam);
        // Worked out in a local copy, because the style calls below can change s->options on the
        // way.
        DWORD options = s->options;
        switch (wParam) {
        case ECOOP_SET: options = value; break;
        case ECOOP_OR: options |= value; break;
        case ECOOP_AND: options &= value; break;
        case ECOOP_XOR: options ^= value; break;
        default: return s->options;
        }
        s->options = options;
        SetStyleBit(hwnd, ES_READONLY, (options & ECO_READONLY) != 0);
        SetStyleBit(hwnd, ES_WANTRETURN, (options & ECO_WANTRETURN) != 0);
        ApplyStyle(*s, static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)));
        // ApplyStyle has just rewritten the two mirrored bits from the style; storing the value
        // again makes sure the caller's options are what remains.
        s->options = options;
        return s->options;
    }
    case EM_GETOPTIONS:
        return s->options;
    case EM_SETEVENTMASK: {
        const DWORD old = s->eventMask;
        s->eventMask = static_cast<DWORD>(lParam);
        return old;
    }
    case EM_GETEVENTMASK:
        return s->eventMask;
    case EM_SETBKGNDCOLOR: {
        QPalette palette = s->edit->palette();
        // Read before the palette changes, since the message returns the previous colour.
        const COLORREF old = Gdi::ToColorRef(palette.color(QPalette::Base).rgb());
        const COLORREF now = wParam != 0 ? GetSysColor(COLOR_WINDOW) : static_cast<COLORREF>(lParam);
        palette.setColor(QPalette::Base, QColor(Gdi::ToRgb(now)));
        s->edit->setPalette(palette);
        return old;
    }
    case EM_SETTARGETDEVICE:
        if (wParam == 0 && lParam == 0) {
            s->wrap = CRichEditState::Wrap::Window;
        } else if (wParam == 0 && lParam == 1) {
            s->wrap = CRichEditState::Wrap::None;
        } else {
            s->wrap = CRichEditState::Wrap::Fixed;
            // The line width comes in twips: 2880 at 96 dpi is 192 pixels. At least 1, so that the
            // fixed width never becomes zero or negative.
            s->wrapPixels = std::max(1, MulDiv(static_cast<int>(lParam),
                                               ScreenLogPixels(LOGPIXELSX), 1440));
        }
        ApplyWrap(*s);
        return TRUE;
    case EM_REQUESTRESIZE:
        RequestResize(*s);
        return 0;
    case EM_STREAMIN:
        return StreamIn(*s, wParam, reinterpret_cast<EDITSTREAM*>(lParam));
    case EM_STREAMOUT:
        return StreamOut(*s, wParam, reinterpret_cast<EDITSTREAM*>(lParam));
    case EM_SETCHARFORMAT:
        return SetCharFormat(*s, wParam, reinterpret_cast<const CHARFORMAT*>(lParam));
    case EM_GETCHARFORMAT:
        return GetCharFormat(*s, wParam, reinterpret_cast<CHARFORMAT*>(lParam));
    case EM_SETPARAFORMAT:
        return SetParaFormat(*s, reinterpret_cast<const PARAFORMAT*>(lParam));
    case EM_GETPARAFORMAT:
        return GetParaFormat(*s, reinterpret_cast<PARAFORMAT*>(lParam));
    case EM_FINDTEXT: {
        const auto* ft = reinterpret_cast<const FINDTEXT*>(lParam);
        return ft != nullptr ? Find(*s, wParam, ft->chrg, ft->lpstrText, nullptr) : -1;
    }
    case EM_FINDTEXTEX: {
        auto* ft = reinterpret_cast<FINDTEXTEX*>(lParam);
        return ft != nullptr ? Find(*s, wParam, ft->chrg, ft->lpstrText, &ft->chrgText) : -1;
    }
    case EM_FORMATRANGE: {
        const auto* fr = reinterpret_cast<const FORMATRANGE*>(lParam);
        // Waiting text renders as it stands when the whole of it is asked for.
        if (fr != nullptr && s->waiting &&
            (fr->chrg.cpMin > 0 || (fr->chrg.cpMax >= 0 && fr->chrg.cpMax < s->waitingCount)))
            Settle(*s);
        // NULL frees what a rendering kept: each rendering lays the text out afresh here.
        return fr != nullptr ? FormatRangeTo(*s, wParam != 0, *fr) : 0;
    }
    case EM_GETLINECOUNT:
        return static_cast<LRESULT>(LineStarts(*s).size());
    case EM_LINEFROMCHAR:
    case EM_EXLINEFROMCHAR: {
        LONG cp = static_cast<LONG>(msg == EM_LINEFROMCHAR ? static_cast<INT_PTR>(wParam) : lParam);
        // A negative position asks for the line where the selection starts; b only takes the end,
        // which is not needed.
        if (cp < 0) {
            LONG b = 0;
            Selection(*s, cp, b);
        }
        return LineFromChar(*s, cp);
    }
    case EM_LINEINDEX: {
        const std::vector<LONG> starts = LineStarts(*s);
        auto line = static_cast<LONG>(static_cast<INT_PTR>(wParam));
        // A negative number asks for the start of the line holding the start of the selection. A
        // number past the last line gives -1.
        if (line < 0) {
            LONG a = 0, b = 0;
            Selection(*s, a, b);
            line = LineFromChar(*s, a);
        }
        return static_cast<std::size_t>(line) < starts.size() ? starts[static_cast<std::size_t>(line)] : -1;
    }
    case EM_LINELENGTH: {
        const std::vector<LONG> starts = LineStarts(*s);
        const auto line = static_cast<std::size_t>(LineFromChar(*s, static_cast<LONG>(static_cast<INT_PTR>(wParam))));
        // The line ends where the next one starts, so its text may include the separator that
        // breaks it, which the loop below takes off: for "ab", break, "cd" and character 1 the
        // slice has 3 characters and the answer is 2.
        const LONG end = line + 1 < starts.size() ? starts[line + 1] : s->Count();
        const QString text = s->Doc()->toRawText().mid(starts[line], end - starts[line]);
        LONG n = static_cast<LONG>(text.size());
        while (n > 0 && (text[n - 1] == QChar::ParagraphSeparator || text[n - 1] == QChar::LineSeparator))
            --n;
        return n;
    }
    case EM_SCROLLCARET:
        s->edit->ensureCursorVisible();
        return 0;
    case WM_VSCROLL: {
        QScrollBar* bar = s->edit->verticalScrollBar();
        // Goes through the scroll bar's own actions, which keep the value inside its range.
        switch (LOWORD(wParam)) {
        case SB_LINEUP: bar->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
        case SB_LINEDOWN: bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
        case SB_PAGEUP: bar->triggerAction(QAbstractSlider::SliderPageStepSub); break;
        case SB_PAGEDOWN: bar->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
        case SB_TOP: bar->triggerAction(QAbstractSlider::SliderToMinimum); break;
        case SB_BOTTOM: bar->triggerAction(QAbstractSlider::SliderToMaximum); break;
        default: break;
        }
        return 0;
    }
    case EM_GETFIRSTVISIBLELINE:
        // The character at the top left corner of the viewport decides which line counts as the
        // first visible one.
        return LineFromChar(*s, s->edit->cursorForPosition(QPoint(0, 0)).position());
    case EM_HIDESELECTION:
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

} // namespace UiControls
