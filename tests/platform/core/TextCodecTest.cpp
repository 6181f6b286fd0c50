#include "platform/core/TextCodec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

CString Text(const Bytes& utf8)
{
    return CString(std::string(utf8.begin(), utf8.end()));
}

Bytes BytesOf(const CString& text)
{
    return Bytes(text.str().begin(), text.str().end());
}

struct DecodeCase
{
    const char* name;
    Bytes file;     // as read from the file
    Bytes utf8;     // the text in memory
};

// The decision is made for the whole buffer: one byte that is not valid UTF-8 makes all of it
// Windows-1252.
const DecodeCase kDecodeCases[] = {
    {"Empty", {}, {}},
    {"Ascii", {'L', 'o', 'g'}, {'L', 'o', 'g'}},
    {"ValidUtf8Stays",
     {'C', 'a', 'f', 0xC3, 0xA9},                 // "Café" in UTF-8
     {'C', 'a', 'f', 0xC3, 0xA9}},
    {"FourByteUtf8Stays",
     {0xF0, 0x9F, 0x98, 0x80},                    // U+1F600
     {0xF0, 0x9F, 0x98, 0x80}},
    {"Windows1252Accent",
     {'C', 'a', 'f', 0xE9},                       // 0xE9 = é in Windows-1252
     {'C', 'a', 'f', 0xC3, 0xA9}},                // U+00E9 in UTF-8
    {"EuroAndQuotes",
     {0x80, 0x93, 'x', 0x94},                     // €, left and right double quotes
     {0xE2, 0x82, 0xAC,                           // U+20AC
      0xE2, 0x80, 0x9C, 'x',                      // U+201C
      0xE2, 0x80, 0x9D}},                         // U+201D
    {"UndefinedBytes",
     {0x81, 0x8D, 0x8F, 0x90, 0x9D},              // the five bytes Windows-1252 leaves open
     {0xC2, 0x81, 0xC2, 0x8D, 0xC2, 0x8F,         // U+0081, U+008D, U+008F
      0xC2, 0x90, 0xC2, 0x9D}},                   // U+0090, U+009D
    {"ValidPartDoesNotSaveTheBuffer",
     {0xC3, 0xA9, 0xE9},                          // UTF-8 "é" then a lone 0xE9
     {0xC3, 0x83,                                 // 0xC3 = Ã, U+00C3
      0xC2, 0xA9,                                 // 0xA9 = ©, U+00A9
      0xC3, 0xA9}},                               // 0xE9 = é, U+00E9
    {"TruncatedSequence",
     {'a', 0xC3},                                 // a lead byte with nothing after it
     {'a', 0xC3, 0x83}},                          // 0xC3 = Ã
    {"OverlongForm",
     {0xC0, 0x80},                                // an overlong NUL is not UTF-8
     {0xC3, 0x80,                                 // 0xC0 = À, U+00C0
      0xE2, 0x82, 0xAC}},                         // 0x80 = €
    {"EncodedSurrogate",
     {0xED, 0xA0, 0x80},                          // U+D800 is not UTF-8
     {0xC3, 0xAD,                                 // 0xED = í, U+00ED
      0xC2, 0xA0,                                 // 0xA0 = no-break space
      0xE2, 0x82, 0xAC}},                         // 0x80 = €
};

TEST(FileTextDecode, ValidUtf8StaysElseWindows1252)
{
    for (const DecodeCase& c : kDecodeCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BytesOf(FileTextDecode(c.file.data(), c.file.size())), c.utf8);
    }
}

struct EncodeCase
{
    const char* name;
    Bytes utf8;     // the text in memory
    Bytes file;     // as written
};

const EncodeCase kEncodeCases[] = {
    {"Empty", {}, {}},
    {"Ascii", {'L', 'o', 'g'}, {'L', 'o', 'g'}},
    {"AccentAfterALongAsciiRun",
     {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'a', 'b', 'c', 'd', 'e', 'f', 'g',
      0xC3, 0xA9},                                // 17 ASCII bytes, then "é"
     {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'a', 'b', 'c', 'd', 'e', 'f', 'g',
      0xE9}},
    {"Accent",
     {'C', 'a', 'f', 0xC3, 0xA9},                 // "Café"
     {'C', 'a', 'f', 0xE9}},                      // é = 0xE9
    {"Euro",
     {0xE2, 0x82, 0xAC, '5'},                     // U+20AC then '5'
     {0x80, '5'}},
    {"UndefinedBytesMapBack",
     {0xC2, 0x81, 0xC2, 0x8D, 0xC2, 0x8F, 0xC2, 0x90, 0xC2, 0x9D},
     {0x81, 0x8D, 0x8F, 0x90, 0x9D}},
    {"NoWindows1252FormStaysUtf8",
     {0xC3, 0xA9, 0xE6, 0xBC, 0xA2},              // "é漢": 漢 has no Windows-1252 form
     {0xC3, 0xA9, 0xE6, 0xBC, 0xA2}},
    {"C1ControlWithoutForm",
     {0xC2, 0x85},                                // U+0085: byte 0x85 is "…" in Windows-1252
     {0xC2, 0x85}},
    {"InvalidBytesAreWindows1252Already",
     {'a', 0xE9},                                 // not UTF-8: taken as the byte it is
     {'a', 0xE9}},
    {"InvalidBytesBesideUnmappable",
     {0xE9, 0xE6, 0xBC, 0xA2},                    // a stray byte, then 漢
     {0xE9, 0xE6, 0xBC, 0xA2}},
    {"Windows1252ThatReadsAsUtf8StaysUtf8",
     {0xC3, 0x83, 0xC2, 0xA9},                    // "Ã©": C3 A9 in Windows-1252 reads as "é"
     {0xC3, 0x83, 0xC2, 0xA9}},
};

TEST(FileTextEncode, Windows1252WhenEveryCharacterHasAForm)
{
    for (const EncodeCase& c : kEncodeCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FileTextEncode(Text(c.utf8)), c.file);
    }
}

struct CutCase
{
    const char* name;
    Bytes utf8;
    std::size_t maxBytes;
    Bytes file;
};

const CutCase kCutCases[] = {
    {"Windows1252Cut",
     {'C', 'a', 'f', 0xC3, 0xA9, '!'}, 4,         // "Café!" has 5 bytes in Windows-1252
     {'C', 'a', 'f', 0xE9}},
    {"ExactFit", {'a', 'b', 'c'}, 3, {'a', 'b', 'c'}},
    {"ZeroLimit", {'a', 'b', 'c'}, 0, {}},
    {"LimitAboveLength", {0xC3, 0xA9}, 10, {0xE9}},
    {"Utf8CutNeverSplits",
     {0xE6, 0xBC, 0xA2, 0xE5, 0xAD, 0x97}, 5,     // "漢字": the second needs bytes 4 to 6
     {0xE6, 0xBC, 0xA2}},
    {"Utf8CutKeepsFollowingAccent",
     {0xE6, 0xBC, 0xA2, 0xC3, 0xA9}, 5,           // "漢é" fits in UTF-8 as it is
     {0xE6, 0xBC, 0xA2, 0xC3, 0xA9}},
    {"UnmappableBeyondLimitLeavesWindows1252",
     {'a', 'b', 0xE6, 0xBC, 0xA2}, 4,             // "ab漢": 漢 would end at byte 5
     {'a', 'b'}},
    {"Windows1252KeepsMoreCharacters",
     {0xC3, 0xA9, 0xC3, 0xA9, 0xC3, 0xA9,         // "ééééé漢" in 6 bytes: UTF-8 would hold
      0xC3, 0xA9, 0xC3, 0xA9, 0xE6, 0xBC, 0xA2},  // "ééé", Windows-1252 holds all five é
     6,
     {0xE9, 0xE9, 0xE9, 0xE9, 0xE9}},
    // The whole Windows-1252 form C3 8B 61 61 61 8B is no UTF-8, but its first five bytes are
    // ("Ëaaa"): the cut is written in UTF-8, which holds "Ã‹" (whose Windows-1252 form C3 8B
    // would read as "Ë" too).
    {"Windows1252CutThatReadsAsUtf8",
     {0xC3, 0x83, 0xE2, 0x80, 0xB9, 'a', 'a', 'a', 0xE2, 0x80, 0xB9}, 5,    // "Ã‹aaa‹"
     {0xC3, 0x83, 0xE2, 0x80, 0xB9}},
    // C3 8B would read as "Ë"; UTF-8 holds only "Ã" in 2 bytes, and its Windows-1252 form C3
    // reads back as "Ã".
    {"Windows1252CutThatReadsAsUtf8KeepsWhatReadsBack",
     {0xC3, 0x83, 0xE2, 0x80, 0xB9, 0xE2, 0x80, 0xB9}, 2,    // "Ã‹‹"
     {0xC3}},
};

TEST(FileTextEncode, CutToLimitWithoutSplittingACharacter)
{
    for (const CutCase& c : kCutCases) {
        SCOPED_TRACE(c.name);
        const Bytes written = FileTextEncode(Text(c.utf8), c.maxBytes);
        EXPECT_EQ(written, c.file);
        EXPECT_LE(written.size(), c.maxBytes);
        // What was written reads back as a prefix of the text, which writes the same bytes.
        const CString back = FileTextDecode(written.data(), written.size());
        EXPECT_EQ(Text(c.utf8).Left(back.GetLength()), back);
        EXPECT_EQ(FileTextEncode(back, c.maxBytes), written);
    }
}

struct MemoryCutCase
{
    const char* name;
    const char* text;
    std::size_t maxBytes;
    const char* expected;
};

const MemoryCutCase kMemoryCutCases[] = {
    {"BeforeMultiByte",   "Caf\xC3\xA9",       4, "Caf"},
    {"WholeFits",         "Caf\xC3\xA9",       5, "Caf\xC3\xA9"},
    {"NothingFits",       "\xE6\xBC\xA2",      2, ""},
    {"StrayByteIsOneCharacter", "a\xE9" "b",   2, "a\xE9"},
    {"Ascii",             "Logger",            3, "Log"},
};

TEST(Utf8CutToBytes, StopsAtACharacterBoundary)
{
    for (const MemoryCutCase& c : kMemoryCutCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf8CutToBytes(CString(c.text), c.maxBytes), c.expected);
    }
}

TEST(FileTextCodec, EveryWindows1252ByteSurvivesARoundTrip)
{
    Bytes all;
    for (int value = 0; value < 256; ++value) {
        SCOPED_TRACE(value);
        const Bytes one{static_cast<BYTE>(value)};
        const CString text = FileTextDecode(one.data(), one.size());
        EXPECT_TRUE(IsValidUtf8(text));
        EXPECT_EQ(FileTextEncode(text), one);
        all.push_back(static_cast<BYTE>(value));
    }
    EXPECT_EQ(FileTextEncode(FileTextDecode(all.data(), all.size())), all);
}

struct SequenceCase
{
    const char* name;
    Bytes bytes;
    std::size_t valid;  // Utf8ValidSequenceLength
};

const SequenceCase kSequenceCases[] = {
    {"Ascii",              {0x41},                   1},
    {"TwoBytes",           {0xC2, 0xA9},             2},
    {"OverlongTwo",        {0xC1, 0xBF},             0},
    {"OverlongThree",      {0xE0, 0x9F, 0xBF},       0},
    {"SmallestThree",      {0xE0, 0xA0, 0x80},       3},
    {"LastBeforeSurrogates", {0xED, 0x9F, 0xBF},     3},
    {"Surrogate",          {0xED, 0xA0, 0x80},       0},
    {"OverlongFour",       {0xF0, 0x8F, 0xBF, 0xBF}, 0},
    {"HighestCodePoint",   {0xF4, 0x8F, 0xBF, 0xBF}, 4},
    {"BeyondHighest",      {0xF4, 0x90, 0x80, 0x80}, 0},
    {"NeverALead",         {0xF5, 0x80, 0x80, 0x80}, 0},
    {"ContinuationAlone",  {0x80},                   0},
    {"CutShort",           {0xE6, 0xBC},             0},
    {"BadContinuation",    {0xE6, 0xBC, 0x41},       0},
    {"AsciiAfterLead",     {0xC3, 0x41},             0},
};

TEST(Utf8Sequence, AcceptsOnlyWellFormedSequences)
{
    for (const SequenceCase& c : kSequenceCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf8ValidSequenceLength(c.bytes.data(), c.bytes.size()), c.valid);
        // Stepping never stalls: an invalid byte is stepped over on its own.
        const auto* text = reinterpret_cast<const char*>(c.bytes.data());
        EXPECT_EQ(Utf8CharLength(text, c.bytes.size()), c.valid == 0 ? 1u : c.valid);
    }
}

} // namespace
