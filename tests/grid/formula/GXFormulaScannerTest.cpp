/*
 * Runs the formula scanner over short texts and compares the whole token stream, then checks the
 * helpers that escape and unescape string literals and prepare text for markup. Scanning is
 * stateful: BeginScan sets the text, and ScanToken, which takes no argument, continues from there
 * until the end token. The text must therefore stay alive during the scan, and the engine is
 * released after each test.
 */
#include "grid/formula/GXEngineState.h"
#include "grid/formula/GXFormulaScanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Tokens as "kind:value@position", the value only where the token has one.
std::string Scan(const std::string& text)
{
    BeginScan(text.c_str());
    std::string out;
    // The limit ends the loop even if the end token fails to come, so a scanner that stands still
    // fails the comparison instead of hanging.
    for (int guard = 0; guard < 100; ++guard) {
        const GX_TOKEN t = ScanToken();
        if (!out.empty()) out += ' ';
        out += std::to_string(t.nKind);
        if (!t.strValue.IsEmpty()) out += std::string(":") + t.strValue.GetString();
        // An error token does not stop the scan: "=\"abc" gives error 223 for the quote at 1, then
        // the name abc at 2.
        if (t.nKind == GX_TOK_ERROR) out += "!" + std::to_string(t.nError);
        out += "@" + std::to_string(t.nPos);
        if (t.nKind == GX_TOK_END) break;
    }
    return out;
}

class FormulaScannerTest : public ::testing::Test
{
protected:
    void TearDown() override { ReleaseFormulaEngine(); }
};

// Small differences change the token. "A1234567" is a cell name, but an eighth digit makes it a
// plain name; FAN is the last column (6*676 + 1*26 + 14 = 4096), so FAO1 is a name. An exponent
// needs a small "e", and "1..2" is read as "1." and ".2". A quote after a backslash does not end a
// string, even if that backslash is itself escaped.
TEST_F(FormulaScannerTest, TokensKindsValuesAndPositions)
{
    struct Case { const char* text; const char* tokens; };
    // Kinds: 22 "=", 6 "+", 33 cell name, 34 name, 35 function name, 36 string, 37 number,
    // 38 hex, 39 comment, 40 end, 41 error, 42 ".", 43 "??", 32 "..", 1 ":", 18 "(", 19 ")".
    const Case cases[] = {
        {"=A1+$B$2", "22@0 33:A1@1 6@3 33:$B$2@4 40@8"},
        {"=A1..B2", "22@0 33:A1@1 32@3 33:B2@5 40@7"},
        {"=A1 .. B2", "22@0 33:A1@1 32@4 33:B2@7 40@9"},
        {"=A1:B2", "22@0 33:A1@1 1@3 33:B2@4 40@6"},
        {"=A1.B2", "22@0 33:A1@1 42@3 33:B2@4 40@6"},
        {"=MYFUNC(A1)", "22@0 34:MYFUNC@1 18@7 33:A1@8 19@10 40@11"},
        {"=@MYFUNC(A1)", "22@0 35:MYFUNC@1 18@8 33:A1@9 19@11 40@12"},
        {"=FAN1", "22@0 33:FAN1@1 40@5"},
        {"=FAO1", "22@0 34:FAO1@1 40@5"},
        {"\"a\\\"b\"", "36:a\\\"b@0 40@6"},
        {"=\"abc", "22@0 41!223@1 34:abc@2 40@5"},
        {"#and#", "24@0 40@5"},
        {"#AND#", "24@0 40@5"},
        {"#Or#", "25@0 40@4"},
        {"#not#", "14@0 40@5"},
        {"#AND", "4@0 34:AND@1 40@4"},
        {"1//x\n+2", "37:1@0 39:x@1 6@4 37:2@5 40@6"},
        {"1E5", "37:1@0 33:E5@1 40@3"},
        {"1e5", "37:1e5@0 40@3"},
        {"1e+5 1e-5", "37:1e+5@0 37:1e-5@5 40@9"},
        {"1.5.5", "37:1.5@0 37:.5@3 40@5"},
        {"1..2", "37:1.@0 37:.2@2 40@4"},
        {"A12345678", "34:A12345678@0 40@9"},
        {"A1234567", "33:A1234567@0 40@8"},
        {"A1.5", "34:A1.5@0 40@4"},
        {"MYFUNC.X", "34:MYFUNC.X@0 40@8"},
        {"???", "43@0 3@2 40@3"},
        {"0x1F 0XaB", "38:1F@0 38:aB@5 40@9"},
        {"<> != == <= >= << >> ** && ||", "30@0 30@3 31@6 28@9 29@12 26@15 27@18 23@21 24@24 25@27 40@29"},
        {"'[]`", "41!223@0 41!223@1 41!223@2 41!223@3 40@4"},
        {"\x7F\xC3\xA9", "41!223@0 41!223@1 41!223@2 40@3"},
        {"\"a\\\\\"&\"b\"", "36:a\\\\\"&@0 34:b@7 41!223@8 40@9"},
        {"\"x\ny\"", "36:x\ny@0 40@4"},
        {"_a$b.c", "34:_a$b.c@0 40@6"},
        {"\t 5", "37:5@2 40@3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Scan(c.text), c.tokens) << c.text;
}

TEST_F(FormulaScannerTest, TokensLongerThanAnyBufferScanWhole)
{
    const std::string name(50000, 'q');
    const std::string text = "=" + name + "+\"" + std::string(40000, 's') + "\"";
    BeginScan(text.c_str());
    EXPECT_EQ(ScanToken().nKind, GX_TOK_EQUAL);
    const GX_TOKEN n = ScanToken();
    EXPECT_EQ(n.nKind, GX_TOK_NAME);
    EXPECT_EQ(n.strValue.GetLength(), 50000);
    EXPECT_EQ(ScanToken().nKind, GX_TOK_PLUS);
    const GX_TOKEN s = ScanToken();
    EXPECT_EQ(s.nKind, GX_TOK_STRING);
    EXPECT_EQ(s.strValue.GetLength(), 40000);
    // The "=" is at 0, the name fills 1 to 50000 and the "+" is at 50001, so the string token
    // starts at 50002, at its opening quote.
    EXPECT_EQ(s.nPos, 50002);
    EXPECT_EQ(ScanToken().nKind, GX_TOK_END);
}

TEST_F(FormulaScannerTest, UnescapeSequences)
{
    struct Case { const char* text; std::string out; };
    // "\\x" takes at most two hex digits and an octal escape at most three, so "\\x414" is A
    // followed by 4. Octal 777 is 511 and keeps its low byte, 0xFF. A backslash before an unknown
    // letter, or at the end, is dropped.
    const Case cases[] = {
        {"a\\\"b", "a\"b"}, {"a\\\\b", "a\\b"},
        {"\\a\\b\\f\\n\\r\\t\\v", "\x07\x08\x0C\x0A\x0D\x09\x0B"},
        {"\\x41", "A"}, {"\\x4", "\x04"}, {"\\x414", "A4"}, {"\\xg", "xg"}, {"\\x", "x"},
        {"\\101", "A"}, {"\\1011", "A1"}, {"\\7", "\x07"}, {"\\777", "\xFF"},
        {"\\q", "q"}, {"ab\\", "ab"}, {"\xC3\xA9", "\xC3\xA9"},
    };
    for (const Case& c : cases) {
        CString out;
        UnescapeStringLiteral(out, c.text);
        EXPECT_EQ(std::string(out.GetString(), static_cast<std::size_t>(out.GetLength())), c.out)
            << c.text;
    }
}

TEST_F(FormulaScannerTest, EscapeSequences)
{
    struct Case { std::string text; BOOL quotes; const char* out; };
    // Octal escapes are as short as possible unless a digit follows. Byte 0x1F alone is "\\37",
    // but before "7" it becomes "\\037", since "\\377" would read back as the one byte 0xFF.
    const Case cases[] = {
        {"\x07\x08\x09\x0A\x0B\x0C\x0D", TRUE, "\\a\\b\\t\\n\\v\\f\\r"},
        {"a\\b", TRUE, "a\\\\b"},
        {"a\"b", TRUE, "a\\\"b"},
        {"a\"b", FALSE, "a\"b"},
        {"ab\\", TRUE, "ab\\134"},              // a closing quote must not follow a backslash
        {"ab\\", FALSE, "ab\\\\"},
        {"\x7F", TRUE, "\\177"},
        {"\xA0", TRUE, "\\240"},                // not UTF-8 on its own
        {"\xC3\xA9", TRUE, "\xC3\xA9"},         // kept whole
        {"\x01" "5", TRUE, "\\0015"},
        {"\x01", TRUE, "\\1"},
        {"\x1F", TRUE, "\\37"},
        {"\x1F" "x", TRUE, "\\37x"},
        {"\x1F" "7", TRUE, "\\0377"},
        {"~ ", TRUE, "~ "},
    };
    for (const Case& c : cases) {
        CString out;
        EscapeStringLiteral(out, c.text.c_str(), c.quotes);
        EXPECT_STREQ(out.GetString(), c.out) << c.text;
        CString back;
        UnescapeStringLiteral(back, out.GetString());
        // The round trip is required of the quoted form, the one that can stand inside a formula.
        if (c.quotes) {
            EXPECT_EQ(std::string(back.GetString()), c.text) << "round trip of " << c.text;
        }
    }
}

TEST_F(FormulaScannerTest, MarkupTextAndLineCount)
{
    CString out;
    EscapeMarkupText(out, "a<b>&\"c\"\nd\r\xC3\xA9\x01~");
    // The two-byte character becomes one reference with its code point, 0xE9 = 233, not one for
    // each byte. A line feed and a carriage return each give a line break.
    EXPECT_STREQ(out.GetString(), "a&lt;b&gt;&amp;&quot;c&quot;<BR>d<BR>&#233;&#1;~");
    EXPECT_EQ(CountTextLines(""), 1);
    // The count is the number of line feeds plus one, so a text that ends in a line feed has an
    // empty last line.
    EXPECT_EQ(CountTextLines("a\nb\n"), 3);
}

} // namespace
