/*
 * Pins down how CString, a byte string holding UTF-8, behaves at its edges: out-of-range indexes,
 * empty or null arguments, multi-byte characters and embedded NULs. Much of it is table-driven: a
 * row holds the input, the expected result and, where the call itself varies, a lambda making that
 * call, and a TEST loops over the rows with SCOPED_TRACE naming the one that failed. Rows that
 * edit get a fresh string, so no row sees another's changes. Buffer access, formatting and
 * construction are checked step by step instead, since there the order of calls matters.
 */
#include "platform/core/String.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// "é" is C3 A9 and "·" is C2 B7 in UTF-8; "漢" is E6 BC A2.
constexpr const char* kEAcute = "\xC3\xA9";

struct ExtractCase
{
    const char* name;
    // Takes the string as const, because one source serves the whole table. A row that needs other
    // text ignores the argument and builds its own.
    std::function<CString(const CString&)> extract;
    const char* expected;
};

// The framework clamps instead of failing: a negative start or count counts as 0, a count past
// the end stops at the end, a start past the end gives an empty string.
const ExtractCase kExtractCases[] = {
    {"MidFromStart",            [](const CString& s) { return s.Mid(2); },       "gger"},
    {"MidNegativeStart",        [](const CString& s) { return s.Mid(-3); },      "Logger"},
    {"MidStartAtEnd",           [](const CString& s) { return s.Mid(6); },       ""},
    {"MidStartPastEnd",         [](const CString& s) { return s.Mid(9); },       ""},
    {"MidCount",                [](const CString& s) { return s.Mid(1, 3); },    "ogg"},
    {"MidCountPastEnd",         [](const CString& s) { return s.Mid(4, 10); },   "er"},
    {"MidNegativeStartKeepsCount", [](const CString& s) { return s.Mid(-2, 3); }, "Log"},
    {"MidNegativeCount",        [](const CString& s) { return s.Mid(2, -1); },   ""},
    {"MidPastEndWithCount",     [](const CString& s) { return s.Mid(7, 2); },    ""},
    {"Left",                    [](const CString& s) { return s.Left(3); },      "Log"},
    {"LeftNegative",            [](const CString& s) { return s.Left(-1); },     ""},
    {"LeftPastEnd",             [](const CString& s) { return s.Left(99); },     "Logger"},
    {"Right",                   [](const CString& s) { return s.Right(2); },     "er"},
    {"RightNegative",           [](const CString& s) { return s.Right(-5); },    ""},
    {"RightPastEnd",            [](const CString& s) { return s.Right(99); },    "Logger"},
    {"SpanIncluding",           [](const CString&) { return CString("123abc").SpanIncluding("0123456789"); }, "123"},
    {"SpanIncludingNoneMatch",  [](const CString& s) { return s.SpanIncluding("xyz"); }, ""},
    {"SpanExcluding",           [](const CString&) { return CString("key;value").SpanExcluding(";,"); }, "key"},
    {"SpanExcludingNoDelimiter", [](const CString& s) { return s.SpanExcluding(";"); }, "Logger"},
};

// The start is clamped before the count is applied: Mid(-2, 3) on "Logger" becomes start 0, count
// 3 and gives "Log". Clamping the end position instead (-2 + 3 = 1) would give "L".
TEST(StringExtract, ClampsLikeTheFramework)
{
    const CString source("Logger");
    for (const ExtractCase& c : kExtractCases) {
        SCOPED_TRACE(c.name);
        // The left side is a CString, so this compares text and not pointers.
        EXPECT_EQ(c.extract(source), c.expected);
    }
}

struct FindCase
{
    const char* name;
    const char* text;
    std::function<int(const CString&)> find;
    int expected;
};

// A hit exactly at the start position counts: "Logger" has 'g' at 2 and 3, so Find('g', 3) gives
// 3. Unlike Mid, Find does not clamp a negative start: 'L' is at 0, yet Find('L', -1) gives -1. An
// empty search text is found at 6, the length, but not at 7. FindOneOf reports the earliest
// position in the text, whatever the order of the set: "xre" gives 4 for 'e', not 5 for 'r'.
const FindCase kFindCases[] = {
    {"Char",                    "Logger", [](const CString& s) { return s.Find('g'); },        2},
    {"CharFromStart",           "Logger", [](const CString& s) { return s.Find('g', 3); },     3},
    {"CharAfterLastHit",        "Logger", [](const CString& s) { return s.Find('g', 4); },     -1},
    {"CharStartAtEnd",          "Logger", [](const CString& s) { return s.Find('L', 6); },     -1},
    {"CharStartPastEnd",        "Logger", [](const CString& s) { return s.Find('L', 60); },    -1},
    {"CharNegativeStart",       "Logger", [](const CString& s) { return s.Find('L', -1); },    -1},
    {"CharMissing",             "Logger", [](const CString& s) { return s.Find('x'); },        -1},
    {"Substring",               "Logger", [](const CString& s) { return s.Find("gg"); },       2},
    {"SubstringFromStart",      "a.b.c",  [](const CString& s) { return s.Find(".", 2); },     3},
    {"SubstringAtEnd",          "Logger", [](const CString& s) { return s.Find("er", 4); },    4},
    {"SubstringAfterHit",       "Logger", [](const CString& s) { return s.Find("er", 5); },    -1},
    {"SubstringStartPastEnd",   "Logger", [](const CString& s) { return s.Find("r", 7); },     -1},
    {"EmptyAtEnd",              "Logger", [](const CString& s) { return s.Find("", 6); },      6},
    {"EmptyPastEnd",            "Logger", [](const CString& s) { return s.Find("", 7); },      -1},
    {"ReverseFind",             "a\\b\\c", [](const CString& s) { return s.ReverseFind('\\'); }, 3},
    {"ReverseFindMissing",      "abc",    [](const CString& s) { return s.ReverseFind('\\'); }, -1},
    {"FindOneOf",               "Logger", [](const CString& s) { return s.FindOneOf("xre"); }, 4},
    {"FindOneOfEmptySet",       "Logger", [](const CString& s) { return s.FindOneOf(""); },    -1},
    // The set's lone lead byte must not match the first half of "é".
    {"FindOneOfWholeCharacters", "Caf\xC3\xA9!", [](const CString& s) { return s.FindOneOf("\xC3!"); }, 5},
    {"FindOneOfMultiByte",      "Caf\xC3\xA9!", [](const CString& s) { return s.FindOneOf(kEAcute); }, 3},
};

// Positions count bytes, not characters. In "Café!" the é fills bytes 3 and 4, so '!' is found at
// 5.
TEST(StringFind, ReturnsByteIndexOrMinusOne)
{
    for (const FindCase& c : kFindCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.find(CString(c.text)), c.expected);
    }
}

// Serves both the trim and the case tables; the edit works in place and its result is read from
// the string afterwards.
struct EditCase
{
    const char* name;
    const char* text;
    std::function<void(CString&)> edit;
    const char* expected;
};

// A string argument is a set of characters, not a prefix or suffix to match. TrimRight(", ") on
// "1,2, ," drops ',', ' ' and ',' in turn and stops at '2', so the inner comma stays. An empty set
// trims nothing, not even blanks.
const EditCase kTrimCases[] = {
    {"Whitespace",        " \t Logger \r\n",  [](CString& s) { s.Trim(); },             "Logger"},
    {"OnlyWhitespace",    " \t\r\n\v\f",      [](CString& s) { s.Trim(); },             ""},
    {"LeftKeepsRight",    "  a b  ",          [](CString& s) { s.TrimLeft(); },         "a b  "},
    {"RightKeepsLeft",    "  a b  ",          [](CString& s) { s.TrimRight(); },        "  a b"},
    // A no-break space (C2 A0) is not whitespace to the framework's "C" classification.
    {"NoBreakSpaceStays", "\xC2\xA0x\xC2\xA0", [](CString& s) { s.Trim(); },            "\xC2\xA0x\xC2\xA0"},
    {"Char",              "xxaxbxx",          [](CString& s) { s.Trim('x'); },          "axb"},
    {"CharLeft",          "00120",            [](CString& s) { s.TrimLeft('0'); },      "120"},
    {"CharRight",         "1.500",            [](CString& s) { s.TrimRight('0'); },     "1.5"},
    {"CharAll",           "000",              [](CString& s) { s.TrimRight('0'); },     ""},
    {"Set",               "\\/path/\\",       [](CString& s) { s.Trim("\\/"); },        "path"},
    {"SetRight",          "1,2, ,",           [](CString& s) { s.TrimRight(", "); },    "1,2"},
    {"SetLeft",           ", 1,2",            [](CString& s) { s.TrimLeft(", "); },     "1,2"},
    {"SetMultiByte",      "\xC3\xA9" "a" "\xC3\xA9", [](CString& s) { s.Trim(kEAcute); }, "a"},
    // A set holding only the trail byte of "é" leaves the character whole.
    {"SetByteOfCharacter", "caf\xC3\xA9",     [](CString& s) { s.TrimRight("\xA9"); },  "caf\xC3\xA9"},
    {"SetEmpty",          " a ",              [](CString& s) { s.Trim(""); },           " a "},
};

TEST(StringTrim, RemovesOnlyTheTargetsAtTheEnds)
{
    for (const EditCase& c : kTrimCases) {
        SCOPED_TRACE(c.name);
        // Built anew for each row, because the edit changes it.
        CString text(c.text);
        c.edit(text);
        EXPECT_EQ(text, c.expected);
    }
}

// Literals are split, as in "\xC3\xB1" "b", because a hex escape takes in all hex digits that
// follow; joined, the 'b' would become part of the escape. Reversal moves whole characters: 61, C3
// B1, 62, E6 BC A2 becomes E6 BC A2, 62, C3 B1, 61. Reversing single bytes would leave invalid
// UTF-8.
const EditCase kCaseCases[] = {
    {"UpperAsciiOnly",    "caf\xC3\xA9 1a",   [](CString& s) { s.MakeUpper(); },    "CAF\xC3\xA9 1A"},
    {"LowerAsciiOnly",    "CAF\xC3\x89 Z",    [](CString& s) { s.MakeLower(); },    "caf\xC3\x89 z"},
    {"ReverseAscii",      "abc",              [](CString& s) { s.MakeReverse(); },  "cba"},
    {"ReverseKeepsCharacters", "a\xC3\xB1" "b\xE6\xBC\xA2", [](CString& s) { s.MakeReverse(); },
     "\xE6\xBC\xA2" "b\xC3\xB1" "a"},
    {"ReverseEmpty",      "",                 [](CString& s) { s.MakeReverse(); },  ""},
};

// Letters outside ASCII keep their case: É (C3 89) is still C3 89 after MakeLower, and é is
// unchanged by MakeUpper.
TEST(StringCase, TouchesAsciiLettersOnly)
{
    for (const EditCase& c : kCaseCases) {
        SCOPED_TRACE(c.name);
        CString text(c.text);
        c.edit(text);
        EXPECT_EQ(text, c.expected);
    }
}

struct ReplaceCase
{
    const char* name;
    const char* text;
    // An empty text matches nowhere, so Replace returns 0 and leaves the string alone.
    const char* oldText;
    // Null works like an empty text: the matches are removed.
    const char* newText;
    // The number of replacements Replace returns, not the change in length.
    int count;
    const char* expected;
};

// Matches are taken left to right and never overlap; replaced text is not searched again.
const ReplaceCase kReplaceCases[] = {
    {"Several",          "a-b-c",  "-",  "+",  2, "a+b+c"},
    {"NoOverlap",        "aaa",    "aa", "b",  1, "ba"},
    {"Adjacent",         "aaaa",   "aa", "a",  2, "aa"},
    {"EmptyOldReplacesNothing", "abc", "", "x", 0, "abc"},
    {"ByNothing",        "abc",    "b",  "",   1, "ac"},
    {"NullNew",          "abc",    "b",  nullptr, 1, "ac"},
    {"Missing",          "abc",    "x",  "y",  0, "abc"},
    {"NewContainsOld",   "aa",     "a",  "aa", 2, "aaaa"},
    {"Whole",            "abc",    "abc", "",  1, ""},
    {"Longer",           "\\\\",   "\\", "\\\\", 2, "\\\\\\\\"},
};

// In "aaa" the match for "aa" at 0 uses up bytes 0 and 1, the search goes on at 2, and the single
// 'a' left does not match: one replacement, "ba". Replacing "a" by "aa" in "aa" ends after two,
// because inserted text is skipped; searching it again would find new matches forever.
TEST(StringReplace, CountsNonOverlappingMatches)
{
    for (const ReplaceCase& c : kReplaceCases) {
        SCOPED_TRACE(c.name);
        CString text(c.text);
        EXPECT_EQ(text.Replace(c.oldText, c.newText), c.count);
        EXPECT_EQ(text, c.expected);
    }
}

TEST(StringReplace, CharAndRemoveCount)
{
    CString number("1.500.7");
    EXPECT_EQ(number.Replace('.', ','), 2);
    EXPECT_EQ(number, "1,500,7");
    CString list("a,b,,c");
    // Neighbouring matches all go, so the double comma counts as two of the three.
    EXPECT_EQ(list.Remove(','), 3);
    EXPECT_EQ(list, "abc");
    EXPECT_EQ(list.Remove('x'), 0);
}

struct InsertDeleteCase
{
    const char* name;
    std::function<int(CString&)> edit;
    // The value the call must return; for a call that changes nothing this is still 4, not 0 or an
    // error code.
    int length;
    const char* expected;
};

// Starting from "abcd". Both return the new length.
const InsertDeleteCase kInsertDeleteCases[] = {
    {"InsertChar",           [](CString& s) { return s.Insert(2, 'X'); },   5, "abXcd"},
    {"InsertNegativeIndex",  [](CString& s) { return s.Insert(-3, "<"); },  5, "<abcd"},
    {"InsertPastEnd",        [](CString& s) { return s.Insert(99, ">"); },  5, "abcd>"},
    {"InsertText",           [](CString& s) { return s.Insert(1, "--"); },  6, "a--bcd"},
    {"DeleteOne",            [](CString& s) { return s.Delete(1); },        3, "acd"},
    {"DeleteCount",          [](CString& s) { return s.Delete(1, 2); },     2, "ad"},
    {"DeleteCountPastEnd",   [](CString& s) { return s.Delete(2, 99); },    2, "ab"},
    {"DeleteNegativeIndex",  [](CString& s) { return s.Delete(-1, 2); },    2, "cd"},
    {"DeleteAtEnd",          [](CString& s) { return s.Delete(4, 1); },     4, "abcd"},
    {"DeletePastEnd",        [](CString& s) { return s.Delete(9, 1); },     4, "abcd"},
    {"DeleteNegativeCount",  [](CString& s) { return s.Delete(1, -1); },    4, "abcd"},
};

// As with Mid, a negative index becomes 0 and leaves the count as it is: Delete(-1, 2) removes
// "ab" and keeps "cd". Insert past the end appends, while Delete at or past the end, or with a
// negative count, does nothing.
TEST(StringInsertDelete, ClampIndexAndCount)
{
    for (const InsertDeleteCase& c : kInsertDeleteCases) {
        SCOPED_TRACE(c.name);
        CString text("abcd");
        EXPECT_EQ(c.edit(text), c.length);
        EXPECT_EQ(text, c.expected);
    }
}

struct TokenizeCase
{
    const char* name;
    const char* text;
    // A set of delimiter characters, not one separator: ", " splits at a comma or a blank.
    const char* tokens;
    std::vector<std::string> expected;
};

// Delimiters at the start, at the end or in a row yield no empty tokens, so ",,a,, b ,c," gives
// just three.
const TokenizeCase kTokenizeCases[] = {
    {"Simple",              "a,b,c",      ",",  {"a", "b", "c"}},
    {"RunsOfDelimiters",    ",,a,, b ,c,", ", ", {"a", "b", "c"}},
    {"OnlyDelimiters",      ",,,",        ",",  {}},
    {"Empty",               "",           ",",  {}},
    {"NoDelimiter",         "abc",        ",",  {"abc"}},
    {"MultiByteDelimiter",  "a\xC2\xB7" "b\xC2\xB7\xC2\xB7" "c", "\xC2\xB7", {"a", "b", "c"}},
    // No delimiters: the rest is one token, and the loop still ends.
    {"NoTokens",            "x;y",        "",   {"x;y"}},
};

TEST(StringTokenize, YieldsTokensThenMinusOne)
{
    for (const TokenizeCase& c : kTokenizeCases) {
        SCOPED_TRACE(c.name);
        const CString text(c.text);
        std::vector<std::string> tokens;
        int pos = 0;
        // The loop tests pos, not the token. The last token comes back with pos still valid, even
        // when it reaches the end of the text, and only the next call sets -1. If -1 came along
        // with the last token, "c" of "a,b,c" would be lost.
        for (CString token = text.Tokenize(c.tokens, pos); pos != -1;
             token = text.Tokenize(c.tokens, pos)) {
            tokens.push_back(token.str());
            // Turns a pos that stands still into a failure instead of an endless loop. It also
            // limits a row to ten tokens.
            ASSERT_LE(tokens.size(), 10u) << "Tokenize does not advance";
        }
        EXPECT_EQ(tokens, c.expected);
    }
}

TEST(StringTokenize, StartsAfterTheDelimiterThatEndedTheToken)
{
    const CString text("ab;;cd");
    int pos = 0;
    EXPECT_EQ(text.Tokenize(";", pos), "ab");
    // The token "ab" ends at the ';' at 2, so pos is 3, on the second ';'. The next call skips
    // that one before it reads "cd".
    EXPECT_EQ(pos, 3);
    EXPECT_EQ(text.Tokenize(";", pos), "cd");
    EXPECT_EQ(text.Tokenize(";", pos), "");
    EXPECT_EQ(pos, -1);
    pos = 40;   // a start past the end is the end
    EXPECT_EQ(text.Tokenize(";", pos), "");
    EXPECT_EQ(pos, -1);
}

struct CompareCase
{
    const char* a;
    const char* b;
    // Only the sign is fixed; the size of the returned number is left open.
    int compare;        // sign
    int compareNoCase;  // sign
};

// Bytes compare unsigned (so "é" sorts after ASCII); CompareNoCase folds to lower case, so '_'
// (0x5F) sorts before 'a' (0x61) although it lies after 'A' (0x41); non-ASCII letters are not
// folded.
const CompareCase kCompareCases[] = {
    {"abc",        "abc",        0,  0},
    {"abc",        "ABC",        1,  0},
    {"abc",        "abd",        -1, -1},
    {"ab",         "abc",        -1, -1},
    {"abc",        "ab",         1,  1},
    {"",           "",           0,  0},
    {"_",          "A",          1,  -1},
    {"\xC3\xA9",   "z",          1,  1},
    {"\xC3\x89",   "\xC3\xA9",   -1, -1},
    {"LOGGER01",   "logger02",   -1, -1},
};

// Were bytes compared as signed, C3 would be -61 and "é" would sort before "z" (7A). É and é share
// C3 and differ in 89 against A9, so both comparisons give -1.
TEST(StringCompare, SignsFollowUnsignedBytesAndAsciiFold)
{
    for (const CompareCase& c : kCompareCases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        const CString a(c.a);
        const int compare = a.Compare(c.b);
        const int noCase = a.CompareNoCase(c.b);
        // Reduces any result to -1, 0 or 1; for example, 32 becomes 1 - 0 = 1.
        EXPECT_EQ((compare > 0) - (compare < 0), c.compare);
        EXPECT_EQ((noCase > 0) - (noCase < 0), c.compareNoCase);
        // The operators must agree with Compare. They are tried with both a plain C string and a
        // CString on the right.
        EXPECT_EQ(a == c.b, c.compare == 0);
        EXPECT_EQ(a < CString(c.b), c.compare < 0);
        EXPECT_EQ(a > c.b, c.compare > 0);
    }
}

TEST(StringBuffer, ReleaseBufferTakesLengthUpToTheNul)
{
    CString port;
    char* buffer = port.GetBuffer(16);
    std::strcpy(buffer, "COM3");
    // Needed after writing through the pointer: it sets the length from the NUL that strcpy wrote.
    port.ReleaseBuffer();
    EXPECT_EQ(port, "COM3");
    EXPECT_EQ(port.GetLength(), 4);

    CString text("abcdef");
    // Asking for 0 does not shrink the string: all six characters remain and can be written. The
    // NUL at 3 then becomes the new end, as -1 means "measure the text".
    text.GetBuffer(0)[3] = '\0';
    text.ReleaseBuffer(-1);
    EXPECT_EQ(text, "abc");

    CString grown("abc");
    grown.GetBuffer(40);     // growing keeps the text
    grown.ReleaseBuffer();
    EXPECT_EQ(grown, "abc");

    CString counted("abcdef");
    counted.GetBuffer();
    // An explicit length cuts the string without a NUL having been written at that place.
    counted.ReleaseBuffer(2);
    EXPECT_EQ(counted, "ab");
}

TEST(StringBuffer, SetLengthThenReleaseAtExplicitLength)
{
    CString text;
    char* buffer = text.GetBufferSetLength(5);
    // memcpy, because strcpy would stop at the NUL in the middle.
    std::memcpy(buffer, "xyz\0w", 5);
    // The length is 5 before any release; ReleaseBuffer without an argument then cuts it to 3, at
    // the first NUL.
    EXPECT_EQ(text.GetLength(), 5);
    text.ReleaseBuffer();
    EXPECT_EQ(text, "xyz");

    CString raw;
    std::memcpy(raw.GetBufferSetLength(3), "a\0b", 3);
    raw.ReleaseBuffer(3);     // an explicit length keeps the embedded NUL
    EXPECT_EQ(raw.GetLength(), 3);
    // The expected value is built with its length, since a plain literal would end at the NUL and
    // compare as "a".
    EXPECT_EQ(raw.str(), std::string("a\0b", 3));
}

TEST(StringFormat, FollowsPrintf)
{
    CString text;
    // %5.2f pads "2.50" to five characters, which explains the two blanks after the bracket.
    text.Format("%s (*%s*) %5.2f", "Logger", "unsaved", 2.5);
    EXPECT_EQ(text, "Logger (*unsaved*)  2.50");
    // The precision of 2 supplies the leading zero: 7 becomes "07", which already fills the width
    // of 2.
    text.Format("%2.02d.log", 7);
    EXPECT_EQ(text, "07.log");
    text.AppendFormat(" %u of %d", 3u, -4);
    EXPECT_EQ(text, "07.log 3 of -4");
}

TEST(StringFormat, LongResultIsWhole)
{
    const CString filler('x', 2000);
    CString text("old");
    text.Format("%s|%d", filler.GetString(), 42);
    // 2000 filler characters, the '|' and the two digits of 42.
    ASSERT_EQ(text.GetLength(), 2003);
    EXPECT_EQ(text.Right(3), "|42");
    // Format replaces the former text; AppendFormat is the one that keeps it.
    EXPECT_EQ(text.Find("old"), -1);
}

TEST(StringFormat, ArgumentMayBeTheStringItself)
{
    CString text("Logger");
    // Both arguments point into the buffer that receives the result, so the output must be
    // complete before the old text is overwritten.
    text.Format("%s (%s)", text.GetString(), text.GetString());
    EXPECT_EQ(text, "Logger (Logger)");

    CString doubled('y', 1500);
    doubled.AppendFormat("%s", doubled.GetString());   // growth must not read a freed buffer
    EXPECT_EQ(doubled, CString('y', 3000));
}

TEST(StringConstruct, KeepsExactlyTheGivenBytes)
{
    // With a given length the NUL counts as a byte like any other: 3 + 1 + 3 = 7.
    EXPECT_EQ(CString("abc\0def", 7).GetLength(), 7);
    EXPECT_EQ(CString("abcdef", 3), "abc");
    EXPECT_EQ(CString("abc", -1), "");
    EXPECT_EQ(CString('-', 3), "---");
    EXPECT_EQ(CString('-', -2), "");
    // The cast selects the constructor taking a C string; a null pointer gives an empty string.
    EXPECT_EQ(CString(static_cast<const char*>(nullptr)), "");
    // Covers a char on either side of the string.
    EXPECT_EQ('<' + CString("a") + '>', "<a>");
}

} // namespace
