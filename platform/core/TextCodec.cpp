#include "platform/core/TextCodec.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

// Windows-1252 0x80..0x9F. The five bytes the code page leaves undefined keep their own value
// (the C1 control of the same number), so that every byte survives a round trip.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,   // 0x80..0x87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,   // 0x88..0x8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,   // 0x90..0x97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,   // 0x98..0x9F
};

const BYTE* BytesOf(const CString& text)
{
    return reinterpret_cast<const BYTE*>(text.GetString());
}

char32_t DecodeSequence(const BYTE* bytes, std::size_t length)
{
    switch (length) {
    case 1:
        return bytes[0];
    case 2:
        return (char32_t{bytes[0]} & 0x1F) << 6 | (bytes[1] & 0x3F);
    case 3:
        return (char32_t{bytes[0]} & 0x0F) << 12 | (char32_t{bytes[1]} & 0x3F) << 6 |
               (bytes[2] & 0x3F);
    default:
        return (char32_t{bytes[0]} & 0x07) << 18 | (char32_t{bytes[1]} & 0x3F) << 12 |
               (char32_t{bytes[2]} & 0x3F) << 6 | (bytes[3] & 0x3F);
    }
}

void AppendUtf8(std::string& out, char32_t codePoint)
{
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        // Windows-1252 reaches only the Basic Multilingual Plane.
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// One character of in-memory text as the file would hold it in Windows-1252: a valid
// sequence maps through the code page, a stray byte is taken as a Windows-1252 byte already.
struct CharStep
{
    std::size_t length;     // bytes of the character in memory
    int windows1252;        // its Windows-1252 byte, -1 for none
};

CharStep StepAt(const BYTE* bytes, std::size_t available)
{
    const std::size_t valid = Utf8ValidSequenceLength(bytes, available);
    if (valid == 0)
        return {1, bytes[0]};
    return {valid, UnicodeToWindows1252(DecodeSequence(bytes, valid))};
}

std::vector<BYTE> Utf8Prefix(const CString& text, std::size_t maxBytes)
{
    const BYTE* bytes = BytesOf(text);
    const std::size_t count = static_cast<std::size_t>(text.GetLength());
    std::size_t end = 0;
    while (end < count) {
        const std::size_t step = Utf8CharLength(text.GetString() + end, count - end);
        if (end + step > maxBytes)
            break;
        end += step;
    }
    return std::vector<BYTE>(bytes, bytes + end);
}

// Bytes that FileTextDecode would take as UTF-8 although they hold more than ASCII.
bool ReadsAsOtherUtf8(const std::vector<BYTE>& bytes)
{
    return std::any_of(bytes.begin(), bytes.end(), [](BYTE b) { return b >= 0x80; }) &&
           IsValidUtf8(bytes.data(), bytes.size());
}

} // namespace

bool IsAsciiText(const char* text, std::size_t count)
{
    // One pass without an early exit: the loop vectorises, and texts are short.
    unsigned char any = 0;
    for (std::size_t i = 0; i < count; ++i)
        any |= static_cast<unsigned char>(text[i]);
    return any < 0x80;
}

std::size_t Utf8ValidSequenceLength(const BYTE* bytes, std::size_t count)
{
    if (count == 0)
        return 0;
    const BYTE lead = bytes[0];
    if (lead < 0x80)
        return 1;
    // The second byte's range excludes overlong forms (E0, F0), surrogates (ED) and values
    // past U+10FFFF (F4); C0, C1 and F5..FF never lead.
    std::size_t length = 0;
    BYTE low = 0x80;
    BYTE high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead == 0xE0) {
        length = 3;
        low = 0xA0;
    } else if (lead == 0xED) {
        length = 3;
        high = 0x9F;
    } else if (lead >= 0xE1 && lead <= 0xEF) {
        length = 3;
    } else if (lead == 0xF0) {
        length = 4;
        low = 0x90;
    } else if (lead >= 0xF1 && lead <= 0xF3) {
        length = 4;
    } else if (lead == 0xF4) {
        length = 4;
        high = 0x8F;
    } else {
        return 0;
    }
    if (count < length || bytes[1] < low || bytes[1] > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if ((bytes[i] & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

bool IsValidUtf8(const BYTE* bytes, std::size_t count)
{
    std::size_t pos = 0;
    while (pos < count) {
        const std::size_t length = Utf8ValidSequenceLength(bytes + pos, count - pos);
        if (length == 0)
            return false;
        pos += length;
    }
    return true;
}

bool IsValidUtf8(const CString& text)
{
    return IsValidUtf8(BytesOf(text), static_cast<std::size_t>(text.GetLength()));
}

std::size_t Utf8CharLength(const char* text, std::size_t available)
{
    if (available == 0)
        return 0;
    const std::size_t length =
        Utf8ValidSequenceLength(reinterpret_cast<const BYTE*>(text), available);
    return length == 0 ? 1 : length;
}

int Utf8SequenceLength(BYTE lead)
{
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 1;
}

bool IsUtf8LeadByte(BYTE byte)
{
    return Utf8SequenceLength(byte) > 1;
}

char32_t Windows1252ToUnicode(BYTE byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return kHighControls[byte - 0x80];
    return byte;
}

int UnicodeToWindows1252(char32_t codePoint)
{
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return static_cast<int>(codePoint);
    const auto found = std::find(kHighControls.begin(), kHighControls.end(), codePoint);
    if (found == kHighControls.end())
        return -1;
    return 0x80 + static_cast<int>(found - kHighControls.begin());
}

CString FileTextDecode(const BYTE* bytes, std::size_t count)
{
    if (count == 0)
        return CString();
    if (IsValidUtf8(bytes, count))
        return CString(std::string(reinterpret_cast<const char*>(bytes), count));
    std::string text;
    text.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i)
        AppendUtf8(text, Windows1252ToUnicode(bytes[i]));
    return CString(std::move(text));
}

std::vector<BYTE> FileTextEncode(const CString& text)
{
    return FileTextEncode(text, static_cast<std::size_t>(text.GetLength()));
}

std::vector<BYTE> FileTextEncode(const CString& text, std::size_t maxBytes)
{
    // The Windows-1252 candidate: the longest run of characters that all have a Windows-1252
    // form and fit (one byte each). The UTF-8 candidate: the longest whole-character prefix of
    // the UTF-8 bytes that fits. UTF-8 is written only when its cut reaches a character that
    // Windows-1252 cannot hold; then it also keeps more characters than the other candidate.
    const BYTE* bytes = BytesOf(text);
    const std::size_t count = static_cast<std::size_t>(text.GetLength());
    if (IsAsciiText(text.GetString(), count))
        return std::vector<BYTE>(bytes, bytes + std::min(count, maxBytes));
    std::vector<BYTE> windows1252;
    windows1252.reserve(std::min(count, maxBytes));
    std::size_t pos = 0;
    bool needsUtf8 = false;
    while (pos < count) {
        const CharStep step = StepAt(bytes + pos, count - pos);
        if (step.windows1252 < 0) {
            needsUtf8 = pos + step.length <= maxBytes;
            break;
        }
        if (windows1252.size() == maxBytes)
            break;
        windows1252.push_back(static_cast<BYTE>(step.windows1252));
        pos += step.length;
    }
    if (needsUtf8)
        return Utf8Prefix(text, maxBytes);
    if (!ReadsAsOtherUtf8(windows1252))
        return windows1252;
    // The reader takes valid UTF-8 as UTF-8, so these Windows-1252 bytes (whole, or where the
    // cut ends them) would come back as other text. The UTF-8 form reads back as itself; the
    // characters it keeps are written in Windows-1252 still when that form reads back right.
    std::vector<BYTE> utf8 = Utf8Prefix(text, maxBytes);
    std::size_t characters = 0;
    for (std::size_t pos = 0; pos < utf8.size(); ++characters)
        pos += Utf8CharLength(reinterpret_cast<const char*>(utf8.data()) + pos,
                              utf8.size() - pos);
    windows1252.resize(characters);
    return ReadsAsOtherUtf8(windows1252) ? utf8 : windows1252;
}

CString Utf8CutToBytes(const CString& text, std::size_t maxBytes)
{
    if (static_cast<std::size_t>(text.GetLength()) <= maxBytes)
        return text;
    const std::vector<BYTE> prefix = Utf8Prefix(text, maxBytes);
    return CString(std::string(prefix.begin(), prefix.end()));
}
