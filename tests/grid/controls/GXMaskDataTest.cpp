/*
 * Exercises CGXMaskData, which holds text as a row of positions built from a mask, some fixed
 * literals and some open to input, or as free text when the mask is empty. Most tests walk a
 * table: Make builds the data, one call changes or queries it, and Shown or Typed reads the
 * outcome back. SetMask has to come first, since it lays out the positions that the Put calls
 * fill. Positions count whole characters, not bytes, so the tables mix in UTF-8 characters of two
 * to four bytes. The Put calls return the position they reached, or -1 when the call is refused.
 */
#include "grid/controls/GXMaskData.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

namespace {

// A mask with its data given as the displayed text; "" leaves the data cleared.
std::unique_ptr<CGXMaskData> Make(const char* mask, const char* data = "")
{
    // The data goes through PutDataText, so it must carry the mask's literals: "12/3_" fits
    // "##/##", while "123_" would be refused at the slash.
    auto m = std::make_unique<CGXMaskData>();
    m->SetMask(mask);
    if (*data != '\0') {
        const int reached = m->PutDataText(data, -1);
        // EXPECT is used because the fatal ASSERT macros of GoogleTest need a function that
        // returns void. A wrong fixture is reported, and the object still goes back to the caller.
        EXPECT_GE(reached, 0) << "fixture data \"" << data << "\" does not fit \"" << mask << '"';
    }
    return m;
}

// Reads all positions, literals and prompts included. For the mask "##/##" holding 1, 2 and 3 it
// gives "12/3_", where Typed gives "123".
std::string Shown(const CGXMaskData& m)
{
    CString text;
    m.GetDataText(text);
    return text.GetString();
}

// Last position -1 means up to the end. With trim off, each empty input position comes back as a
// blank, so the length tells how many input positions there are.
std::string Typed(const CGXMaskData& m, BOOL trim = TRUE)
{
    CString text;
    m.GetInputText(text, 0, -1, trim);
    return text.GetString();
}

TEST(MaskData, CreatedByClassName)
{
    // CreateObject hands back a plain CObject pointer that the caller owns. The name lookup works
    // only while the class is registered under exactly this string.
    std::unique_ptr<CObject> object(CRuntimeClass::CreateObject("CGXMaskData"));
    ASSERT_NE(object, nullptr);
    ASSERT_TRUE(object->IsKindOf(RUNTIME_CLASS(CGXMaskData)));
    // A static_cast makes no check at run time, so this relies on the IsKindOf assertion above
    // having ended the test for a wrong class.
    const auto& m = static_cast<const CGXMaskData&>(*object);
    EXPECT_EQ(m.GetPromptChar(), "_");
    EXPECT_EQ(m.GetMaxLength(), INT_MAX);
    EXPECT_TRUE(m.IsMaskEmpty());
}

// The count is in characters of the displayed text, after escapes are resolved. The literals
// string needs exactly one mark per position, because the test indexes it up to count.
struct MaskCase
{
    const char* name;
    const char* mask;
    int count;
    const char* cleared;     // the displayed text of the cleared data
    const char* literals;    // per position: 'L' literal, '.' input
};

// A backslash turns the character after it into a literal: the C++ string "\\##" is the mask \##,
// which gives a literal # and one digit position, shown as "#_". A backslash with nothing after it
// adds no position. Characters outside the six mask characters stand for themselves, whatever
// their length in bytes.
const MaskCase kMasks[] = {
    {"Date", "##/##/####", 10, "__/__/____", "..L..L...."},
    {"EscapedHash", "\\##", 2, "#_", "L."},
    {"LoneTrailingBackslash", "#\\", 1, "_", "."},
    {"EscapedBackslash", "\\\\#", 2, "\\_", "L."},
    {"EscapedMaskLetter", "\\U?", 2, "U_", "L."},
    {"EveryMaskChar", "#&?ALU", 6, "______", "......"},
    {"OtherLettersAreLiterals", "a#B", 3, "a_B", "L.L"},
    {"MultiByteLiteral", "\xC3\xA9#", 2, "\xC3\xA9_", "L."},
    {"FourByteLiteral", "#\xF0\x9F\x98\x80", 2, "_\xF0\x9F\x98\x80", ".L"},
};

TEST(MaskData, MaskLanguageMakesPositions)
{
    for (const MaskCase& c : kMasks) {
        SCOPED_TRACE(c.name);
        const auto m = Make(c.mask);
        // A wrong count has to end the test here, because the loop below reads the literals string
        // by this number.
        ASSERT_EQ(m->GetDataCount(), c.count);
        EXPECT_FALSE(m->IsMaskEmpty());
        EXPECT_EQ(Shown(*m), c.cleared);
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ(m->IsLiteral(i), c.literals[i] == 'L') << "position " << i;
        // Cleared data counts as valid: a prompt fits an input position of whatever kind.
        EXPECT_TRUE(m->IsValid());
    }
}

TEST(MaskData, EmptyMaskIsFreeTextAndResetsTheLimit)
{
    CGXMaskData m;
    m.SetMask("#");
    m.SetMaxLength(5);
    m.SetMask("##");
    EXPECT_EQ(m.GetMaxLength(), 5);    // a mask keeps the limit
    m.SetMask("");
    EXPECT_TRUE(m.IsMaskEmpty());
    EXPECT_EQ(m.GetDataCount(), 0);
    EXPECT_EQ(m.GetMaxLength(), INT_MAX);
    // The limit is set again so that the null mask has something to reset; otherwise INT_MAX would
    // merely be left over from the empty mask.
    m.SetMaxLength(5);
    m.SetMask(nullptr);
    EXPECT_EQ(m.GetMaxLength(), INT_MAX);
    // Free text has no literals, and asking about a position that does not exist yet answers
    // FALSE.
    EXPECT_FALSE(m.IsLiteral(0));
}

// The character is passed in and out. An accepted one may come back changed, by case or from blank
// to prompt; a refused one must come back as it went in, which is why refused rows repeat the
// input in the last column.
struct CharCase
{
    const char* name;
    const char* mask;
    int pos;
    const char* in;
    bool accepted;
    const char* out;    // the character after the call
};

// The accented small letter at U goes in as C3 A9 and comes out as C3 89, so case mapping reaches
// beyond ASCII. Digits do not: the Arabic one is refused at #. The argument must be exactly one
// complete character, so an empty text, two characters and a lone lead byte are all refused even
// at &, which takes a hyphen or an emoji.
const CharCase kChars[] = {
    {"DigitAtHash", "#", 0, "5", true, "5"},
    {"LetterAtHash", "#", 0, "a", false, "a"},
    {"ArabicDigitAtHash", "#", 0, "\xD9\xA3", false, "\xD9\xA3"},
    {"AccentedLetterAtQuestion", "?", 0, "\xC3\xA9", true, "\xC3\xA9"},
    {"DigitAtQuestion", "?", 0, "5", false, "5"},
    // A letter beyond U+FFFF (mathematical bold capital A) is no letter here.
    {"SupplementaryLetterAtQuestion", "?", 0, "\xF0\x9D\x90\x80", false, "\xF0\x9D\x90\x80"},
    {"DigitAtA", "A", 0, "5", true, "5"},
    {"LetterAtA", "A", 0, "x", true, "x"},
    {"HyphenAtA", "A", 0, "-", false, "-"},
    {"CapitalAtL", "L", 0, "Q", true, "q"},
    {"DigitAtL", "L", 0, "1", false, "1"},
    {"SmallAtU", "U", 0, "b", true, "B"},
    {"AccentedSmallAtU", "U", 0, "\xC3\xA9", true, "\xC3\x89"},
    {"HyphenAtAmpersand", "&", 0, "-", true, "-"},
    {"EmojiAtAmpersand", "&", 0, "\xF0\x9F\x98\x80", true, "\xF0\x9F\x98\x80"},
    {"BlankBecomesPrompt", "#", 0, " ", true, "_"},
    {"PromptAccepted", "#", 0, "_", true, "_"},
    {"TwoCharacters", "&", 0, "12", false, "12"},
    {"NoCharacter", "&", 0, "", false, ""},
    {"BrokenUtf8", "&", 0, "\xC3", false, "\xC3"},
    {"LiteralPosition", "#/#", 1, "/", false, "/"},
    {"PastTheEnd", "#", 1, "5", false, "5"},
    {"Negative", "#", -1, "5", false, "5"},
};

TEST(MaskData, ValidCharByMaskCharacter)
{
    for (const CharCase& c : kChars) {
        SCOPED_TRACE(c.name);
        const auto m = Make(c.mask);
        // IsValidChar may rewrite its argument, so it gets a copy and the table stays as it is.
        CString ch = c.in;
        EXPECT_EQ(m->IsValidChar(c.pos, ch) != FALSE, c.accepted);
        EXPECT_EQ(ch, c.out);
    }
}

TEST(MaskData, MaskCharacters)
{
    // No mask is set, as the answer depends only on the character asked about. Case matters: L is
    // a mask character and l is a literal.
    CGXMaskData m;
    for (const char* ch : {"#", "&", "?", "A", "L", "U"})
        EXPECT_TRUE(m.IsMaskChar(ch)) << ch;
    for (const char* ch : {"a", "l", "u", "/", "\\", "", "##"})
        EXPECT_FALSE(m.IsMaskChar(ch)) << ch;
}

// Shared by the tables for typed and for displayed text. A pos of -1 clears the data and starts at
// the beginning; any other pos keeps what is there and overwrites it, or moves it right when
// insert is TRUE.
struct PutCase
{
    const char* name;
    const char* mask;
    const char* before;    // displayed text before ("" cleared)
    const char* text;
    int pos;
    BOOL insert;
    int reached;
    const char* shown;
};

// Inserting 9 at 0 into "12/34/____" moves the digits from one input position to the next, across
// the slashes, and gives "91/23/4___". When the last position is taken, nothing can move: the call
// returns its start, 0, and the data stays. That differs from -1, which means there was no input
// position to start at. The last two rows replace characters by ones of another byte length, so
// the text after them has to shift without being damaged.
const PutCase kPutInput[] = {
    {"TwoDigits", "##/##/####", "", "12", -1, FALSE, 2, "12/__/____"},
    {"WholeDate", "##/##/####", "", "12312024", -1, FALSE, 10, "12/31/2024"},
    {"StopsAtRefused", "##/##/####", "", "1a", -1, FALSE, 1, "1_/__/____"},
    {"SkipsLiteral", "##/##/####", "", "123", -1, FALSE, 4, "12/3_/____"},
    {"TooManyStopAtEnd", "##/##/####", "", "123120245", -1, FALSE, 10, "12/31/2024"},
    {"EmptyClears", "##/##/####", "12/31/2024", "", -1, FALSE, 0, "__/__/____"},
    {"MinusOneClearsFirst", "##/##/####", "12/31/2024", "9", -1, FALSE, 1, "9_/__/____"},
    {"LiteralStartMovesOn", "##/##/####", "12/__/____", "34", 2, FALSE, 5, "12/34/____"},
    {"OverwritesInPlace", "##/##/####", "12/34/____", "9", 1, FALSE, 2, "19/34/____"},
    {"InsertsMovingRight", "##/##/####", "12/34/____", "9", 0, TRUE, 1, "91/23/4___"},
    {"InsertStopsWhenFull", "##/##", "12/34", "9", 0, TRUE, 0, "12/34"},
    {"StartPastEnd", "##/##", "12/34", "9", 5, FALSE, -1, "12/34"},
    {"NoInputPositionAfterStart", "##/", "12/", "9", 2, FALSE, -1, "12/"},
    {"UpperCaseStored", "UU", "", "ab", -1, FALSE, 2, "AB"},
    {"FreeText", "", "", "abc", -1, FALSE, 3, "abc"},
    {"MultiByteOverPrompts", "&&&", "", "\xC3\xA9\xE2\x82\xAC", -1, FALSE, 2,
     "\xC3\xA9\xE2\x82\xAC_"},
    {"OneByteOverMultiByte", "&&&", "\xC3\xA9\xE2\x82\xAC_", "ab", 0, FALSE, 2, "ab_"},
    {"MultiByteOverOneByte", "&&&", "abc", "\xC3\xA9", 1, FALSE, 2, "a\xC3\xA9" "c"},
};

// Typed text carries no literals, so each character goes to the next input position: in
// "##/##/####", "123" fills 0, 1 and 3 and returns 4. A refused character ends the call, but those
// placed before it stay, as "1a" shows.
TEST(MaskData, PutInputTextPlacesTypedCharacters)
{
    for (const PutCase& c : kPutInput) {
        SCOPED_TRACE(c.name);
        const auto m = Make(c.mask, c.before);
        EXPECT_EQ(m->PutInputText(c.text, c.pos, c.insert), c.reached);
        EXPECT_EQ(Shown(*m), c.shown);
    }
}

// Under a mask the text is taken whole or not at all: one wrong literal, refused character or
// surplus character returns -1 and leaves the old data. Free text instead keeps what fits the
// limit. Position 0 without insert replaces free text entirely, so "ab" over "xyz" gives "ab" and
// not "abz", while position 1 overwrites a single character and gives "xaz".
const PutCase kPutData[] = {
    {"WholeDate", "##/##/####", "", "12/31/2024", -1, FALSE, 10, "12/31/2024"},
    {"WrongLiteralChangesNothing", "##/##/####", "12/__/____", "12-31/2024", -1, FALSE, -1,
     "12/__/____"},
    {"RefusedCharChangesNothing", "##/##/####", "12/__/____", "1x/31/2024", -1, FALSE, -1,
     "12/__/____"},
    {"PastThePositions", "##/##/####", "", "12/31/20245", -1, FALSE, -1, "__/__/____"},
    {"PartOfTheText", "##/##/####", "", "12/3", -1, FALSE, 4, "12/3_/____"},
    {"PromptsAccepted", "##/##/####", "", "12/__/____", -1, FALSE, 10, "12/__/____"},
    {"BlanksBecomePrompts", "##/##", "", "1 /3", -1, FALSE, 4, "1_/3_"},
    {"FromAPosition", "##/##/####", "12/__/____", "31", 3, FALSE, 5, "12/31/____"},
    {"InsertingFromAPosition", "##/##/####", "12/56/____", "34", 3, TRUE, 5, "12/34/56__"},
    {"InsertIntoFullMaskRefused", "##/##", "12/34", "5", 0, TRUE, -1, "12/34"},
    {"LiteralInItsPlaceFromAPosition", "##/##", "", "/3", 2, FALSE, 4, "__/3_"},
    {"FreeTextKeepsWhatFits", "", "", "abcd", -1, FALSE, 3, "abc"},
    {"FreeTextCountZeroReplaces", "", "xyz", "ab", 0, FALSE, 2, "ab"},
    {"FreeTextInserting", "", "xyz", "ab", 1, TRUE, 3, "xabyz"},
    {"FreeTextOverwriting", "", "xyz", "a", 1, FALSE, 2, "xaz"},
    {"FreeTextPastItsEnd", "", "xy", "a", 3, FALSE, -1, "xy"},
};

// A typed blank becomes the prompt, of one byte or more; the characters after it stay whole.
TEST(MaskData, TypedBlankBecomesThePromptOfAnyLength)
{
    // The reached value counts characters, so a two-byte prompt must not push it up: "a bc"
    // reaches 4 with either prompt length. The last row types three characters into four
    // positions, and the untouched fourth shows the prompt.
    struct Case
    {
        const char* name;
        const char* prompt;
        const char* typed;
        int reached;
        const char* shown;
    };
    const Case cases[] = {
        {"OneBytePrompt", "*", "a b\xC3\xA9", 4, "a*b\xC3\xA9"},
        {"TwoBytePrompt", "\xC2\xB7", "a bc", 4, "a\xC2\xB7" "bc"},
        {"BlankAfterMultiByte", "\xC2\xB7", "\xC3\xA9 x", 3, "\xC3\xA9\xC2\xB7x\xC2\xB7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGXMaskData m;
        m.SetMask("&&&&");
        ASSERT_TRUE(m.SetPromptChar(c.prompt, TRUE));
        EXPECT_EQ(m.PutInputText(c.typed, -1), c.reached);
        EXPECT_EQ(Shown(m), c.shown);
    }
}

TEST(MaskData, PutDataTextTakesDisplayedText)
{
    for (const PutCase& c : kPutData) {
        SCOPED_TRACE(c.name);
        auto m = Make(c.mask);
        // Only the free text rows need a limit. The inserting row grows "xyz" to the five
        // characters "xabyz"; the others run with 3, which cuts "abcd" to "abc".
        if (c.mask[0] == '\0')
            m->SetMaxLength(c.insert ? 5 : 3);
        if (*c.before != '\0') {
            ASSERT_GE(m->PutDataText(c.before, -1), 0);
        }
        EXPECT_EQ(m->PutDataText(c.text, c.pos, c.insert), c.reached);
        EXPECT_EQ(Shown(*m), c.shown);
    }
}

TEST(MaskData, TypedCharactersLeaveOutLiteralsAndTrailingBlanks)
{
    auto date = Make("##/##/####");
    ASSERT_EQ(date->PutInputText("12", -1), 2);
    EXPECT_EQ(Typed(*date), "12");
    // Eight input positions: the two digits and six blanks, with both slashes left out.
    EXPECT_EQ(Typed(*date, FALSE), "12      ");
    ASSERT_EQ(date->PutDataText("12/31/2024", -1), 10);
    EXPECT_EQ(Typed(*date), "12312024");
    CString part;
    date->GetInputText(part, 0, 4);    // positions 0 to 4: "12/31"
    EXPECT_EQ(part, "1231");
    date->GetDataText(part, 0, 4);
    EXPECT_EQ(part, "12/31");

    // Prompts inside the text are blanks; only the trailing ones go.
    const auto gaps = Make("##/##", "1_/3_");
    EXPECT_EQ(Typed(*gaps), "1 3");
    EXPECT_EQ(Typed(*gaps, FALSE), "1 3 ");

    // The Transition table's state and time cells: twelve '&' with a blank prompt.
    CGXMaskData time;
    time.SetMask("&&&&&&&&&&&&");
    ASSERT_TRUE(time.SetPromptChar(" ", TRUE));
    EXPECT_EQ(time.PutInputText("1:05:00 PM", -1), 10);
    // Ten characters were typed into twelve positions, so two blank prompts end the displayed
    // text. Trimming takes these away but not the blank before PM.
    EXPECT_EQ(Shown(time), "1:05:00 PM  ");
    EXPECT_EQ(Typed(time), "1:05:00 PM");
    // Starting at -1 clears the time first; without that, the rest of the old text would follow "a
    // b".
    ASSERT_EQ(time.PutInputText("a b", -1), 3);
    EXPECT_EQ(Typed(time), "a b");
}

struct EndCase { const char* name; const char* mask; const char* data; int pos; int end; };

// A position beyond the typed characters is pulled back to just after the last of them: with
// "12/__/____", 6 becomes 2. A position that has typed characters after it stays, even on an empty
// place, as in "1_/3_" at 1. With nothing typed the answer is the first input position, which is 1
// in "(##)" because 0 is a literal. Positions past the end are treated as the end.
const EndCase kEnds[] = {
    {"GapAfterTyped", "##/##/####", "12/__/____", 6, 2},
    {"OnTyped", "##/##/####", "12/__/____", 0, 0},
    {"LastTypedItself", "##/##/####", "12/__/____", 1, 1},
    {"PastEndTakenFromLast", "##/##/####", "12/__/____", 10, 2},
    {"PastEndOfFullMask", "##/##/####", "12/31/2024", 10, 10},
    {"FarPastEnd", "##/##/####", "12/31/2024", 99, 10},
    {"Cleared", "##/##/####", "", 4, 0},
    {"ClearedPastEnd", "##/##/####", "", 10, 0},
    {"LiteralBeforeTyped", "##/##", "12/3_", 2, 2},
    {"LiteralBeforeEmpty", "##/##", "12/__", 2, 2},
    {"HoleInTheMiddle", "##/##", "1_/3_", 1, 1},
    {"LeadingLiteralCleared", "(##)", "", 3, 1},
    {"FreeTextClamped", "", "abc", 5, 3},
    {"FreeTextInside", "", "abc", 1, 1},
};

TEST(MaskData, EndOfInputNeverPassesTheTypedCharacters)
{
    for (const EndCase& c : kEnds) {
        SCOPED_TRACE(c.name);
        const auto m = Make(c.mask, c.data);
        EXPECT_EQ(m->GetEndOfInput(c.pos), c.end);
    }
}

TEST(MaskData, NextAndPreviousInputPositions)
{
    // The search leaves out the position it starts from, so -1 finds the first input position and
    // 5, one past the end, finds the last. From 1 the next is 3, because 2 is the slash.
    const auto m = Make("##/##");
    EXPECT_EQ(m->GetNextInputPos(-1), 0);
    EXPECT_EQ(m->GetNextInputPos(1), 3);
    EXPECT_EQ(m->GetNextInputPos(4), -1);
    EXPECT_EQ(m->GetPrevInputPos(3), 1);
    EXPECT_EQ(m->GetPrevInputPos(5), 4);
    // Only a negative answer is asked for here, not -1 in particular.
    EXPECT_LT(m->GetPrevInputPos(0), 0);

    // Free text: the maximum length is the end.
    CGXMaskData free;
    // No text is stored, yet the limit of 3 yields positions 0 to 2. Searching back from 9
    // therefore lands on 2.
    free.SetMaxLength(3);
    EXPECT_EQ(free.GetNextInputPos(-1), 0);
    EXPECT_EQ(free.GetNextInputPos(1), 2);
    EXPECT_EQ(free.GetNextInputPos(2), -1);
    EXPECT_EQ(free.GetPrevInputPos(9), 2);
    EXPECT_LT(free.GetPrevInputPos(0), 0);
}

struct InsertCase
{
    const char* name;
    const char* data;
    int pos;
    bool inserted;
    const char* shown;
    int next;
};

// Each row inserts the digit 5 into "##/##". With "12/3_" at 1, the 3 moves from 3 to 4, the 2
// crosses the slash to 3 and 5 takes its place: "15/23". The next position is then 3, as 2 is a
// literal. After the last position it is 5, one past the end.
const InsertCase kInserts[] = {
    {"MovesTypedRight", "12/3_", 1, true, "15/23", 3},
    {"FullMaskRefused", "12/34", 1, false, "12/34", -1},
    {"AtLastPosition", "12/3_", 4, true, "12/35", 5},
    {"IntoCleared", "", 0, true, "5_/__", 1},
    {"AtLiteralRefused", "1_/__", 2, false, "1_/__", -1},
    {"PastEndRefused", "1_/__", 5, false, "1_/__", -1},
};

TEST(MaskData, InsertCharMakesRoom)
{
    for (const InsertCase& c : kInserts) {
        SCOPED_TRACE(c.name);
        const auto m = Make("##/##", c.data);
        int next = -1;
        EXPECT_EQ(m->InsertChar(c.pos, "5", next) != FALSE, c.inserted);
        EXPECT_EQ(Shown(*m), c.shown);
        // The next position has a defined value only after a successful insert, so refused rows
        // leave it unchecked.
        if (c.inserted) {
            EXPECT_EQ(next, c.next);
        }
    }
}

TEST(MaskData, FreeTextInsertStopsAtTheLimit)
{
    CGXMaskData m;
    m.SetMaxLength(3);
    ASSERT_EQ(m.PutDataText("ac", -1), 2);
    int next = 0;
    // There is room for one more character under the limit of 3; the insert at 3 below finds the
    // text full and must leave it alone.
    EXPECT_TRUE(m.InsertChar(1, "b", next));
    EXPECT_EQ(next, 2);
    EXPECT_EQ(Shown(m), "abc");
    EXPECT_FALSE(m.InsertChar(3, "d", next));
    EXPECT_EQ(Shown(m), "abc");
}

// The end comes before the start, here as in the DeleteRange call, and is itself not deleted: end
// 2 with start 0 removes positions 0 and 1.
struct DeleteCase { const char* name; const char* data; int end; int start; const char* shown; };

// The characters after the range move left over the literals, which stay put: deleting 1 up to 4
// in "12/34" removes the 2 and the 3, and the 4 lands on position 1. A start on the slash moves on
// to 3, so start 2 with end 4 removes only the 3. If that leaves the start at or past the end,
// nothing is deleted.
const DeleteCase kDeletes[] = {
    {"FirstTwo", "12/34", 2, 0, "34/__"},
    {"AcrossLiteral", "12/34", 4, 1, "14/__"},
    {"ToTheEnd", "12/34", 5, 3, "12/__"},
    {"All", "12/34", 5, 0, "__/__"},
    {"LiteralStartMovesOn", "12/34", 4, 2, "12/4_"},
    {"LiteralEndMovesOn", "12/34", 2, 1, "13/4_"},
    {"EndBeforeMovedStart", "12/34", 2, 2, "12/34"},
    {"EmptyRange", "12/34", 1, 1, "12/34"},
    {"StartPastEnd", "12/34", 5, 5, "12/34"},
};

TEST(MaskData, DeleteRangeMovesTheRestLeft)
{
    for (const DeleteCase& c : kDeletes) {
        SCOPED_TRACE(c.name);
        const auto m = Make("##/##", c.data);
        m->DeleteRange(c.end, c.start);
        EXPECT_EQ(Shown(*m), c.shown);
    }
    CGXMaskData free;
    ASSERT_EQ(free.PutDataText("abcd", -1), 4);
    free.DeleteRange(3, 1);
    EXPECT_EQ(Shown(free), "ad");
    // An end past the text is taken as its end, so everything from position 1 goes.
    free.DeleteRange(9, 1);
    EXPECT_EQ(Shown(free), "a");
}

TEST(MaskData, PromptChar)
{
    const auto m = Make("##/##", "1_/__");
    EXPECT_FALSE(m->SetPromptChar("ab"));
    EXPECT_EQ(m->GetPromptChar(), "_");
    EXPECT_TRUE(m->SetPromptChar("*", TRUE));
    // Replacing rewrites the prompts already in the data; the typed 1 and the slash stay.
    EXPECT_EQ(Shown(*m), "1*/**");
    EXPECT_EQ(Typed(*m), "1");

    // Without replacing, the old prompts stay and no longer fit the mask.
    EXPECT_TRUE(m->SetPromptChar("\xC3\xA9"));
    EXPECT_EQ(Shown(*m), "1*/**");
    EXPECT_FALSE(m->IsValid());

    // An empty text brings back the underscore. The next call passes two characters in three
    // bytes, so it is refused and the underscore remains.
    EXPECT_TRUE(m->SetPromptChar(""));
    EXPECT_EQ(m->GetPromptChar(), "_");
    EXPECT_FALSE(m->SetPromptChar("\xC3\xA9x"));
    EXPECT_EQ(m->GetPromptChar(), "_");
}

TEST(MaskData, Validity)
{
    EXPECT_TRUE(Make("##/##", "12/34")->IsValid());
    EXPECT_TRUE(Make("##/##", "12/3_")->IsValid());
    // Data moved by InsertChar is not checked again: a digit pushed onto a letter position.
    const auto mixed = Make("#?", "1_");
    int next = 0;
    ASSERT_TRUE(mixed->InsertChar(0, "2", next));
    EXPECT_EQ(Shown(*mixed), "21");
    EXPECT_FALSE(mixed->IsValid());

    CGXMaskData free;
    ASSERT_EQ(free.PutDataText("abcd", -1), 4);
    EXPECT_TRUE(free.IsValid());
    // Lowering the limit below the text's length makes the data invalid instead of cutting the
    // text to fit.
    free.SetMaxLength(3);
    EXPECT_FALSE(free.IsValid());
}

struct RangeCase
{
    const char* name;
    int first;
    int last;
    const char* shown;
};

// The displayed text of a range of positions, characters of one to four bytes among them.
TEST(MaskData, DisplayedTextOfARange)
{
    // Five positions: a two-byte letter, the slash, the digit 1, a four-byte emoji and a prompt.
    // Both ends of a range are included, so 2 to 3 gives the digit and the emoji.
    const auto m = Make("&/&&&", "\xC3\xA9/1\xF0\x9F\x98\x80_");
    const RangeCase cases[] = {
        {"Whole", 0, -1, "\xC3\xA9/1\xF0\x9F\x98\x80_"},
        {"FirstCharacter", 0, 0, "\xC3\xA9"},
        {"Middle", 2, 3, "1\xF0\x9F\x98\x80"},
        {"LastPastTheEnd", 3, 99, "\xF0\x9F\x98\x80_"},
        {"FirstBeforeTheStart", -5, 1, "\xC3\xA9/"},
        {"Reversed", 3, 2, ""},
        {"FirstPastTheEnd", 7, -1, ""},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The old content must be replaced even when the range is empty; the reversed row would
        // otherwise still read "left over".
        CString text("left over");
        m->GetDataText(text, c.first, c.last);
        EXPECT_EQ(text, c.shown);
    }
}

// The change is a plain function pointer, so the lambdas in the table can have no captures. The
// expected text follows the mask and prompt in force after the change, not those the row started
// with.
struct ChangeCase
{
    const char* name;
    const char* mask;
    void (*change)(CGXMaskData&);
    const char* cleared;    // the displayed text once cleared again
};

const ChangeCase kChanges[] = {
    {"TypedFromTheStart", "##/##", [](CGXMaskData& m) { m.PutInputText("12", -1); }, "__/__"},
    {"TypedInTheMiddle", "##/##", [](CGXMaskData& m) { m.PutInputText("3", 3); }, "__/__"},
    {"Displayed", "##/##", [](CGXMaskData& m) { m.PutDataText("12/34", -1); }, "__/__"},
    {"DisplayedAtAPosition", "##/##", [](CGXMaskData& m) { m.PutDataText("4", 4); }, "__/__"},
    {"Inserted", "##/##",
     [](CGXMaskData& m) {
         int next = 0;
         m.InsertChar(0, "5", next);
     },
     "__/__"},
    {"TypedMultiByte", "&&", [](CGXMaskData& m) { m.PutInputText("\xC3\xA9\xE2\x82\xAC", -1); },
     "__"},
    {"NewPrompt", "##/##", [](CGXMaskData& m) { m.SetPromptChar("*"); }, "**/**"},
    {"NewMultiBytePrompt", "##/##", [](CGXMaskData& m) { m.SetPromptChar("\xC2\xB7"); },
     "\xC2\xB7\xC2\xB7/\xC2\xB7\xC2\xB7"},
    {"NewPromptReplacing", "##/##", [](CGXMaskData& m) { m.SetPromptChar("*", TRUE); }, "**/**"},
    {"NewMask", "##/##", [](CGXMaskData& m) { m.SetMask("#-#"); }, "_-_"},
    {"MaskClearedToFreeText", "##/##", [](CGXMaskData& m) { m.ClearMask(); }, ""},
    {"FreeText", "", [](CGXMaskData& m) { m.PutDataText("ab", -1); }, ""},
    {"FreeTextInserted", "",
     [](CGXMaskData& m) {
         int next = 0;
         m.InsertChar(0, "x", next);
     },
     ""},
};

// Clearing data that is already clear changes nothing; after any change it clears again.
TEST(MaskData, ClearDataAfterEveryKindOfChange)
{
    for (const ChangeCase& c : kChanges) {
        SCOPED_TRACE(c.name);
        const auto m = Make(c.mask);
        m->ClearData();
        // This second call meets data that is already clear. If a change did not end that state,
        // the ClearData after it would do nothing and the changed text would still show.
        m->ClearData();
        c.change(*m);
        m->ClearData();
        EXPECT_EQ(Shown(*m), c.cleared);
        EXPECT_TRUE(m->IsValid());
    }
}

struct OffsetCase { const char* name; int pos; int offset; };

// "&&&&" holding e-acute (2 bytes), '1', a smiling face (4 bytes) and the prompt.
const OffsetCase kOffsets[] = {
    {"Start", 0, 0},
    {"AfterTwoByteChar", 1, 2},
    {"AfterDigit", 2, 3},
    {"AfterFourByteChar", 3, 7},
    {"End", 4, 8},
};

// Each offset is the sum of the byte lengths before the position: 2, then 2+1=3, then 3+4=7, then
// 7+1=8 for the end. Both directions are checked with the same rows.
TEST(MaskData, PositionsAndByteOffsetsConvert)
{
    const auto m = Make("&&&&", "\xC3\xA9" "1\xF0\x9F\x98\x80_");
    ASSERT_EQ(m->GetDataCount(), 4);
    for (const OffsetCase& c : kOffsets) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(m->PosToByteOffset(c.pos), c.offset);
        EXPECT_EQ(m->ByteOffsetToPos(c.offset), c.pos);
    }
    // An offset inside a character belongs to its position.
    EXPECT_EQ(m->ByteOffsetToPos(1), 0);
    // The emoji takes bytes 3 to 6, so offset 5 falls inside position 2.
    EXPECT_EQ(m->ByteOffsetToPos(5), 2);
    // The edit's "no selection" and "to the end" values pass unchanged.
    EXPECT_EQ(m->PosToByteOffset(-1), -1);
    EXPECT_EQ(m->ByteOffsetToPos(-1), -1);
}

} // namespace

// What the positions were built from: the last SetMask's text, until ClearMask; a missing mask
// and an empty one build the same free text.
TEST(MaskData, RemembersTheMaskItWasBuiltFrom)
{
    CGXMaskData m;
    // A new object has not been built from a mask at all, which is not the same as being built
    // from an empty one. ClearMask below goes back to this state, whereas SetMask with a null
    // pointer counts as built.
    EXPECT_FALSE(m.IsBuiltFrom(""));
    m.SetMask("##/##");
    EXPECT_TRUE(m.IsBuiltFrom("##/##"));
    EXPECT_FALSE(m.IsBuiltFrom("##-##"));
    EXPECT_FALSE(m.IsBuiltFrom(""));
    m.ClearMask();
    EXPECT_FALSE(m.IsBuiltFrom("##/##"));
    EXPECT_FALSE(m.IsBuiltFrom(""));
    m.SetMask(nullptr);
    EXPECT_TRUE(m.IsBuiltFrom(""));
    EXPECT_TRUE(m.IsBuiltFrom(nullptr));
}
