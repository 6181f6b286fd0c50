#include "platform/win32/CharClass.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ClassCase { const char* name; WCHAR ch; BOOL alpha; BOOL alphaNumeric; };

// Letters of every script are letters; digits of every script (but not superscripts or other
// number signs) count for the alphanumeric class only; a surrogate half is nothing.
const ClassCase kClasses[] = {
    {"SmallA", u'a', TRUE, TRUE},
    {"CapitalZ", u'Z', TRUE, TRUE},
    {"EAcute", u'\u00E9', TRUE, TRUE},
    {"SharpS", u'\u00DF', TRUE, TRUE},
    {"GreekOmega", u'\u03A9', TRUE, TRUE},
    {"CjkIdeograph", u'\u4E2D', TRUE, TRUE},
    {"Digit5", u'5', FALSE, TRUE},
    {"ArabicIndicThree", u'\u0663', FALSE, TRUE},
    {"SuperscriptTwo", u'\u00B2', FALSE, FALSE},
    {"Hyphen", u'-', FALSE, FALSE},
    {"Blank", u' ', FALSE, FALSE},
    {"Underscore", u'_', FALSE, FALSE},
    {"HighSurrogate", u'\xD801', FALSE, FALSE},
    {"LowSurrogate", u'\xDC28', FALSE, FALSE},
};

TEST(CharClass, LettersAndDigitsOfEveryScript)
{
    for (const ClassCase& c : kClasses) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsCharAlphaW(c.ch), c.alpha);
        EXPECT_EQ(IsCharAlphaNumericW(c.ch), c.alphaNumeric);
    }
}

struct CaseCase
{
    const char* name;
    std::u16string text;
    DWORD length;          // characters given to the call
    std::u16string upper;
    std::u16string lower;
};

const CaseCase kCases[] = {
    {"Ascii", u"abC1-", 5, u"ABC1-", u"abc1-"},
    {"Latin1", u"\u00E9\u00C9", 2, u"\u00C9\u00C9", u"\u00E9\u00E9"},
    // y with diaeresis has its capital outside Latin-1.
    {"YDiaeresis", u"\u00FF\u0178", 2, u"\u0178\u0178", u"\u00FF\u00FF"},
    // Sharp s has no single capital: it stays.
    {"SharpSStays", u"\u00DF", 1, u"\u00DF", u"\u00DF"},
    // Only the given characters change.
    {"LengthLimits", u"abcd", 2, u"ABcd", u"abcd"},
    {"ZeroLength", u"ab", 0, u"ab", u"ab"},
    // Deseret letters lie beyond U+FFFF: the pair converts as one character.
    {"SurrogatePair", u"\U00010428\U00010400", 4, u"\U00010400\U00010400",
     u"\U00010428\U00010428"},
    // A pair cut by the length is two lone halves: left as they are.
    {"PairCutByLength", u"\U00010428a", 1, u"\U00010428a", u"\U00010428a"},
    {"LoneHalfBeforeLetter", u"\xD801" u"a", 2, u"\xD801" u"A", u"\xD801" u"a"},
};

TEST(CharClass, CaseMappingInPlace)
{
    for (const CaseCase& c : kCases) {
        SCOPED_TRACE(c.name);
        std::u16string upper = c.text;
        EXPECT_EQ(CharUpperBuffW(upper.data(), c.length), c.length);
        EXPECT_EQ(upper, c.upper);
        std::u16string lower = c.text;
        EXPECT_EQ(CharLowerBuffW(lower.data(), c.length), c.length);
        EXPECT_EQ(lower, c.lower);
    }
}

TEST(CharClass, NullBufferProcessesNothing)
{
    EXPECT_EQ(CharUpperBuffW(nullptr, 3), 0u);
    EXPECT_EQ(CharLowerBuffW(nullptr, 3), 0u);
}

} // namespace
