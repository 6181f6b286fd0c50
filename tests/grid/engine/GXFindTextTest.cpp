// The text search of find and replace: a match found without case always maps to whole
// characters of the cell text, whatever byte length their upper case has.

#include "grid/engine/GXFindText.h"

#include "grid/engine/GXAbstractGridFindReplaceImp.h"
#include "platform/win32/LocaleInformation.h"

#include <gtest/gtest.h>

namespace {

class FindTextTest : public testing::Test
{
protected:
    CLocaleInformation m_locale;
    CLocaleInfoScope m_scope{&m_locale};
};

struct FindCase
{
    const char* name;
    const char* text;
    const char* find;    // as typed; upper-cased here unless matchCase
    BOOL matchCase;
    int from;
    int at;        // -1: none
    int length;    // of the match in the text
};

const FindCase kFindCases[] = {
    {"AsciiIgnoringCase", "xaBc", "ab", FALSE, 0, 1, 2},
    {"AsciiMatchingCase", "xaBcab", "ab", TRUE, 0, 4, 2},
    {"FromAByteOn", "abab", "AB", FALSE, 1, 2, 2},
    {"NoneAfterTheEnd", "ab", "ab", FALSE, 3, -1, 0},
    {"EmptyMatchesWhereItStarts", "abc", "", FALSE, 1, 1, 0},
    {"AccentedUpperCase", "x\xC3\xA9", "\xC3\x89", FALSE, 0, 1, 2},
    // Dotless i upper-cases to one byte: the span after it is still the text's.
    {"ShorterUpperCaseBefore", "\xC4\xB1" "ab", "AB", FALSE, 0, 2, 2},
    // "ß" upper-cases to "SS": both letters match it whole, one alone does not.
    {"LongerUpperCaseWhole", "a\xC3\x9F" "b", "ss", FALSE, 0, 1, 2},
    {"LongerUpperCaseHalf", "a\xC3\x9F" "b", "sb", FALSE, 0, -1, 0},
    {"LongerUpperCaseThenMore", "\xC3\x9F" "s", "ss", FALSE, 0, 0, 2},
};

TEST_F(FindTextTest, MatchesMapToWholeCharactersOfTheText)
{
    for (const FindCase& c : kFindCases) {
        SCOPED_TRACE(c.name);
        const CString search = c.matchCase ? CString(c.find) : GXUpperCaseText(c.find);
        int length = -1;
        EXPECT_EQ(GXFindTextIn(c.text, search, c.matchCase, c.from, length), c.at);
        EXPECT_EQ(length, c.length);
    }
}

TEST_F(FindTextTest, SearchTextIsTheLocalesUpperCase)
{
    GX_FR_STATE find;
    find.strFind = "stra\xC3\x9F" "e \xC3\xA9t\xC3\xA9";
    find.PrepareSearchText();
    EXPECT_EQ(find.strFindUpper, "STRASSE \xC3\x89T\xC3\x89");
    find.bCase = TRUE;
    find.PrepareSearchText();
    EXPECT_EQ(find.strFindUpper, find.strFind);
}

TEST(FindTextWithoutLocale, UpperCasesAsciiAlone)
{
    CLocaleInfoScope none(nullptr);
    EXPECT_EQ(GXUpperCaseText("ab\xC3\xA9"), "AB\xC3\xA9");
}

} // namespace
