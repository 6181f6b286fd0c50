/*
 * Finds a text inside UTF-8 cell text, with or without regard to case, and reports matches in byte
 * positions of the unchanged text. The caller upper-cases the search text with GXUpperCaseText;
 * GXFindTextIn then folds only the text it searches. Pure ASCII takes a short path, and other text
 * is folded character by character, with a table that leads back to the original offsets. The work
 * buffers and the character cache are per thread, so concurrent searches do not share them.
 */
#include "grid/engine/GXFindText.h"

#include "platform/core/LocaleInfo.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

char AsciiUpper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The byte length of the UTF-8 sequence a lead byte starts; a stray byte counts as one.
int SequenceLength(unsigned char lead)
{
    // Below 0xC0 lie ASCII and continuation bytes; one byte each keeps a scan moving through
    // malformed text.
    if (lead < 0xC0)
        return 1;
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    return 4;
}

// The upper case of one non-ASCII character. Cell texts repeat few such characters, so each
// is asked of the locale once per thread.
const std::string& UpperOfCharacter(std::string_view character)
{
    thread_local std::unordered_map<std::string, std::string> cache;
    std::string key(character);
    const auto found = cache.find(key);
    if (found != cache.end())
        return found->second;
    const CString mapped = GXUpperCaseText(CString(key));
    // The reference stays valid as the cache grows, since unordered_map does not move its
    // elements.
    return cache.emplace(std::move(key), mapped.str()).first->second;
}

bool IsAscii(std::string_view text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

} // namespace

CString GXUpperCaseText(const CString& text)
{
    if (IsAscii(text.str())) {
        std::string upper = text.str();
        for (char& c : upper)
            c = AsciiUpper(c);
        return CString(std::move(upper));
    }
    // The first call only asks for the size; the length passed leaves out the terminator, so
    // needed does too.
    const int needed = LCMapString(LOCALE_USER_DEFAULT, LCMAP_UPPERCASE, text.GetString(),
                                   text.GetLength(), nullptr, 0);
    if (needed > 0) {
        std::string upper(static_cast<std::size_t>(needed), '\0');
        if (LCMapString(LOCALE_USER_DEFAULT, LCMAP_UPPERCASE, text.GetString(),
                        text.GetLength(), upper.data(), needed) == needed)
            return CString(std::move(upper));
    }
    std::string upper = text.str();
    for (char& c : upper)
        c = AsciiUpper(c);
    return CString(std::move(upper));
}

int GXFindTextIn(const CString& text, const CString& search, BOOL bCase, int from,
                 int& nMatchLength)
{
    nMatchLength = 0;
    const std::string_view whole = text.str();
    const std::string_view wanted = search.str();
    // from may equal the size, where only an empty search can match.
    if (from < 0 || static_cast<std::size_t>(from) > whole.size())
        return -1;
    if (wanted.empty())
        return from;
    const std::string_view rest = whole.substr(static_cast<std::size_t>(from));

    if (bCase) {
        const std::size_t at = rest.find(wanted);
        if (at == std::string_view::npos)
            return -1;
        nMatchLength = static_cast<int>(wanted.size());
        return from + static_cast<int>(at);
    }

    thread_local std::string folded;
    folded.assign(rest);
    // ASCII folding keeps every byte in place, so a position in folded is also one in rest.
    if (IsAscii(rest)) {
        for (char& c : folded)
            c = AsciiUpper(c);
        const std::size_t at = folded.find(wanted);
        if (at == std::string::npos)
            return -1;
        nMatchLength = static_cast<int>(wanted.size());
        return from + static_cast<int>(at);
    }

    // The folded copy, one character at a time, with the text offset of each character.
    thread_local std::vector<int> origin;    // per folded byte: its character's text offset,
                                             // or -1 inside a character
    folded.clear();
    origin.clear();
    for (std::size_t i = 0; i < rest.size();) {
        const unsigned char lead = static_cast<unsigned char>(rest[i]);
        if (lead < 0x80) {
            folded += AsciiUpper(static_cast<char>(lead));
            origin.push_back(static_cast<int>(i));
            ++i;
            continue;
        }
        // A sequence cut off by the end of the text is shortened to the bytes left.
        const std::size_t length =
            std::min<std::size_t>(static_cast<std::size_t>(SequenceLength(lead)), rest.size() - i);
        const std::string& upper = UpperOfCharacter(rest.substr(i, length));
        origin.push_back(static_cast<int>(i));
        for (std::size_t k = 1; k < upper.size(); ++k)
            origin.push_back(-1);
        folded += upper;
        i += length;
    }
    // The end offset lets a match that reaches the end of folded be measured like the others.
    origin.push_back(static_cast<int>(rest.size()));

    // For "aßb" folded is "ASSB" and origin is 0, 1, -1, 3, 4: "SS" matches at 1 with length 2,
    // while "S" is refused at both places.
    for (std::size_t at = folded.find(wanted); at != std::string::npos;
         at = folded.find(wanted, at + 1)) {
        const std::size_t end = at + wanted.size();
        if (origin[at] < 0 || origin[end] < 0)
            continue;    // a match must not cut a character
        nMatchLength = origin[end] - origin[at];
        return from + origin[at];
    }
    return -1;
}
