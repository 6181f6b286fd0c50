/*
 * Drives the RTF reader, writer and escaper with small literal strings and compares the documents
 * and text they give. Reading is checked on its own first, by flattened text, run formats and
 * paragraph alignment, then against malformed and oversized input. The writer is checked through
 * the reader: a document built by hand is written, read back and compared, so a change in the
 * reader can also show up as a writer failure.
 */
#include "platform/ui/controls/Rtf.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Joins paragraphs with "|", so a paragraph break can be told from a line break, which comes out
// as \v.
std::string Plain(std::string_view rtf)
{
    return Rtf::PlainText(Rtf::Read(rtf), "|");
}

// The formats of the runs that hold `text` somewhere in the document.
const CRtfRun* RunWith(const CRtfDocument& doc, std::u32string_view text)
{
    // The first match in document order wins, so a search word must not also occur in an earlier
    // run. Text split over two runs is not found. The result points into doc, which must outlive
    // it.
    for (const CRtfParagraph& p : doc.paragraphs)
        for (const CRtfRun& r : p.runs)
            if (r.text.find(text) != std::u32string::npos)
                return &r;
    return nullptr;
}

TEST(RtfReader, TextOfTheSubset)
{
    struct Case
    {
        const char* rtf;
        const char* text;
    };
    const Case cases[] = {
        {R"({\rtf1\ansi {\b bold} caf\'e9 \u8364?{\*\gen x}})", "bold café €"},
        {R"({\rtf1 a\\b\{c\}})", "a\\b{c}"},
        {R"({\rtf1 one\par two\line three\tab four})", "one|two\vthree\tfour"},
        {R"({\rtf1 a\~b})", "a\u00A0b"},
        {R"({\rtf1\uc2 x\u233\'65\'65y})", "xéy"},
        {R"({\rtf1\uc0 x\u233 y})", "xéy"},
        {R"({\rtf1 \u-10179?\u-8704?})", "\U0001F600"},
        {R"({\rtf1 \u-10179?x\u-8704?})", "x\uFFFD"},
        {R"({\rtf1 \'80\'99})", "€™"},
        {R"({plain group})", "plain group"},
        {"{\\rtf1 a\r\nb}", "ab"},
        {R"({\rtf1{\fonttbl{\f0\fswiss Arial;}}{\colortbl;\red255\green0\blue0;}x})", "x"},
        {R"({\rtf1{\info{\title T}{\author A}}{\stylesheet{\s0 Normal;}}body})", "body"},
        {R"({\rtf1{\field{\*\fldinst HYPERLINK "u"}{\fldrslt link}}})", "link"},
        {R"({\rtf1{\pict\wmetafile8 0102}after})", "after"},
        {R"({\rtf1 a\bin3 {}}b})", "ab"},
        {R"({\rtf1 a}trailing)", "a"},
        {R"({\rtf1 a{\b b)", "ab"},
        {R"({\rtf1 a}}})", "a"},
        {R"({\rtf1 \unknownword12 x\-y})", "xy"},
        {"plain\r\ntext", "plain|text"},
        {"caf\xE9", "café"},
        {"caf\xC3\xA9", "café"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Plain(c.rtf), c.text) << c.rtf;
}

TEST(RtfReader, CharacterFormats)
{
    const CRtfDocument doc = Rtf::Read(
        R"({\rtf1\ansi\deff0{\fonttbl{\f0\fswiss\fcharset0\fprq2 Arial;}{\f1\froman\fcharset238 Times New Roman;}})"
        R"({\colortbl;\red255\green0\blue0;\red0\green0\blue255;})"
        R"(plain {\b bold} {\i ital} {\ul under\ulnone  gone} {\strike st} {\f1\fs40 big} {\cf2 blue}\plain\cf1  red})");
    const CRtfRun* plain = RunWith(doc, U"plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->format.face, "Arial");
    // 0x20 comes from \fswiss and 2 from \fprq2; the \froman font has no \fprq, so its low bits
    // stay 0.
    EXPECT_EQ(plain->format.pitchAndFamily, 0x22);
    EXPECT_EQ(plain->format.halfPoints, 0);    // the control's own size
    EXPECT_FALSE(plain->format.bold);
    EXPECT_TRUE(plain->format.autoColor);
    EXPECT_TRUE(RunWith(doc, U"bold")->format.bold);
    EXPECT_TRUE(RunWith(doc, U"ital")->format.italic);
    EXPECT_TRUE(RunWith(doc, U"under")->format.underline);
    EXPECT_FALSE(RunWith(doc, U"gone")->format.underline);
    EXPECT_TRUE(RunWith(doc, U"st")->format.strike);
    const CRtfRun* big = RunWith(doc, U"big");
    EXPECT_EQ(big->format.face, "Times New Roman");
    EXPECT_EQ(big->format.charSet, 238);
    EXPECT_EQ(big->format.pitchAndFamily, 0x10);
    EXPECT_EQ(big->format.halfPoints, 40);
    EXPECT_FALSE(RunWith(doc, U"blue")->format.autoColor);
    // The empty entry before the colour table's first ';' is index 0, so \cf1 is red and \cf2
    // blue.
    EXPECT_EQ(RunWith(doc, U"blue")->format.color, RGB(0, 0, 255));
    EXPECT_EQ(RunWith(doc, U"red")->format.color, RGB(255, 0, 0));
    // The bold word's run ends with its group.
    EXPECT_FALSE(RunWith(doc, U"ital")->format.bold);
}

TEST(RtfReader, ParagraphAlignments)
{
    const CRtfDocument doc =
        Rtf::Read(R"({\rtf1\qc centred\par\pard right\qr\par\qj just\par\pard left})");
    ASSERT_EQ(doc.paragraphs.size(), 4u);
    EXPECT_EQ(doc.paragraphs[0].align, RtfAlign::Center);
    // \qr stands after the text here: a paragraph takes the alignment in force at its \par.
    EXPECT_EQ(doc.paragraphs[1].align, RtfAlign::Right);
    EXPECT_EQ(doc.paragraphs[2].align, RtfAlign::Justify);
    // \pard goes back to Default, which is kept apart from an explicit \ql.
    EXPECT_EQ(doc.paragraphs[3].align, RtfAlign::Default);
    EXPECT_EQ(Rtf::Read(R"({\rtf1\ql x})").paragraphs.at(0).align, RtfAlign::Left);
    // The last paragraph keeps what was set inside the document's group.
    EXPECT_EQ(Rtf::Read(R"({\rtf1\qr only})").paragraphs.at(0).align, RtfAlign::Right);
}

// Hostile input ends, and never gives more text than it had bytes.
TEST(RtfReader, HostileInput)
{
    const std::string deep = std::string(10000, '{') + "x" + std::string(10000, '}');
    EXPECT_EQ(Plain(deep), "x");
    const std::string open = "{\\rtf1 " + std::string(10000, '{') + "\\b deep";
    EXPECT_EQ(Plain(open), "deep");
    EXPECT_TRUE(Rtf::Read(open).paragraphs.at(0).runs.at(0).format.bold);
    // The length runs past the end, so the rest of the input, closing brace included, is
    // swallowed; a negative length skips nothing.
    EXPECT_EQ(Plain("{\\rtf1 a\\bin999999999 bcdef}"), "a");
    EXPECT_EQ(Plain("{\\rtf1 a\\bin-5 b}"), "ab");
    EXPECT_EQ(Plain("{\\rtf1 a\\fs99999999999999999999 b\\u99999999999?c}"), "ab\uFFFFc");
    EXPECT_EQ(Plain("{\\rtf1 \\'"), "");
    EXPECT_EQ(Plain("{\\rtf1 \\'4"), "");
    EXPECT_EQ(Plain("{\\"), "");
    EXPECT_EQ(Plain("{\\rtf1 \\u-9216?x}"), "\uFFFDx");    // a lone low surrogate
    // Below the cap, groups still scope their formats.
    const std::string nested =
        "{\\rtf1 " + std::string(300, '{') + "\\b in" + std::string(300, '}') + " out}";
    const CRtfDocument doc = Rtf::Read(nested);
    EXPECT_TRUE(RunWith(doc, U"in")->format.bold);
    EXPECT_EQ(Rtf::PlainText(doc), "in out");
}

TEST(RtfWriter, OutputReadsBackAsTheSameDocument)
{
    CRtfCharFormat bold;
    bold.bold = true;
    bold.face = "Arial";
    bold.pitchAndFamily = 0x22;
    CRtfCharFormat coloured;
    coloured.italic = true;
    coloured.underline = true;
    coloured.strike = true;
    coloured.autoColor = false;
    coloured.color = RGB(12, 34, 56);
    coloured.halfPoints = 17;
    coloured.face = "Odd; {Face}";
    coloured.charSet = 161;
    CRtfCharFormat plain;
    CRtfCharFormat off;    // effects turned off against any default
    off.cleared = Rtf::kBold | Rtf::kItalic | Rtf::kUnderline | Rtf::kStrike;
    CRtfDocument doc;
    doc.paragraphs.push_back({RtfAlign::Center,
                              {{U"Bold \\ {x}", bold}, {U" caf\u00E9 \u20AC\U0001F600", plain}}});
    doc.paragraphs.push_back({RtfAlign::Right, {{U"tab\there\vline", coloured}}});
    doc.paragraphs.push_back({RtfAlign::Justify, {}});
    doc.paragraphs.push_back({RtfAlign::Left, {{U"?{}\\", plain}, {U"off", off}}});
    doc.paragraphs.push_back({RtfAlign::Default, {{U"end", bold}}});

    const std::string rtf = Rtf::Write(doc);
    for (const char c : rtf)
        EXPECT_LT(static_cast<unsigned char>(c), 0x80) << rtf;
    CRtfDocument expected = doc;
    expected.paragraphs[1].runs[0].format.face = "Odd {Face}";    // ';' cannot stand in a name
    EXPECT_EQ(Rtf::Read(rtf), expected) << rtf;
    // The ';' is lost on the first trip only; a second one must change nothing more.
    EXPECT_EQ(Rtf::Read(Rtf::Write(Rtf::Read(rtf))), expected);
}

TEST(RtfWriter, EmptyDocumentIsOneEmptyParagraph)
{
    const CRtfDocument back = Rtf::Read(Rtf::Write(CRtfDocument{}));
    ASSERT_EQ(back.paragraphs.size(), 1u);
    EXPECT_TRUE(back.paragraphs[0].runs.empty());
}

// Plain text put inside a group keeps every character and gains no format.
TEST(RtfEscape, PlainTextInAGroupReadsBackUnchanged)
{
    const char* texts[] = {"a\\b{c}", "\\b bold?", "}{", "caf\u00E9 \u20AC", "tab\there",
                           "\\'e9\\u8364?", "\\par"};
    for (const char* text : texts) {
        // A bare group without \rtf1 is still parsed as RTF, so an unescaped "\b bold?" would lose
        // its \b and turn bold.
        const CRtfDocument doc = Rtf::Read("{" + Rtf::EscapeText(text) + "}");
        EXPECT_EQ(Rtf::PlainText(doc), text) << text;
        for (const CRtfRun& r : doc.paragraphs.at(0).runs)
            EXPECT_FALSE(r.format.bold) << text;
        EXPECT_EQ(Plain("{\\rtf1 " + Rtf::EscapeText(text) + "}"), text) << text;
    }
    // \r\n counts as one break, so there are four pieces and no empty one.
    EXPECT_EQ(Rtf::PlainText(Rtf::Read("{" + Rtf::EscapeText("one\r\ntwo\nthree\rfour") + "}"),
                             "|"),
              "one|two|three|four");
    for (const char c : Rtf::EscapeText("\u00E9\u20AC\U0001F600"))
        EXPECT_LT(static_cast<unsigned char>(c), 0x80);
}

} // namespace
