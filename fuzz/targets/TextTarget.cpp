#include "fuzz/FuzzGrid.h"
#include "fuzz/FuzzTarget.h"

#include "grid/engine/GXAbstractDateTimeImp.h"
#include "grid/engine/GXDrawingAndFormatting.h"
#include "grid/engine/GXNumberFormattingImp.h"
#include "platform/core/IntegerText.h"
#include "platform/core/OleDateTime.h"
#include "platform/core/TextCodec.h"

#include <clocale>
#include <cstring>
#include <string>

namespace {

// What the parsers made of one text; equal under every process locale.
struct CParsed
{
    bool date = false;
    DATE dateValue = 0.0;
    BOOL gridDate = FALSE;
    WORD gridFields[6] = {};
    BOOL number = FALSE;
    double numberValue = 0.0;
    unsigned format = 0;
    unsigned places = 0;
    LONG longValue = 0;
    int longChars = 0;
    bool longStopped = false;
    DWORD dwordValue = 0;
    int dwordChars = 0;
    bool whole = false;
    LONG wholeValue = 0;
    LONG sequence[8] = {};
    int sequenceCount = 0;

    bool operator==(const CParsed& other) const
    {
        // Values compared by their bits: a NaN read twice must read the same.
        return date == other.date &&
               std::memcmp(&dateValue, &other.dateValue, sizeof dateValue) == 0 &&
               gridDate == other.gridDate &&
               std::memcmp(gridFields, other.gridFields, sizeof gridFields) == 0 &&
               number == other.number &&
               std::memcmp(&numberValue, &other.numberValue, sizeof numberValue) == 0 &&
               format == other.format && places == other.places &&
               longValue == other.longValue && longChars == other.longChars &&
               longStopped == other.longStopped && dwordValue == other.dwordValue &&
               dwordChars == other.dwordChars && whole == other.whole &&
               wholeValue == other.wholeValue && sequenceCount == other.sequenceCount &&
               std::memcmp(sequence, other.sequence, sizeof sequence) == 0;
    }
};

CParsed Parse(const char* text)
{
    CParsed p;
    COleDateTime date;
    p.date = date.ParseDateTime(text);
    p.dateValue = date;
    CGXDateTimeRecord record;
    p.gridDate = GXParseDateTime(record, text);
    if (p.gridDate) {
        const WORD fields[6] = {record.wYear, record.wMonth, record.wDay,
                                record.wHour, record.wMinute, record.wSecond};
        std::memcpy(p.gridFields, fields, sizeof fields);
    }
    CGXNumberFormattingImp numbers;
    p.number = numbers.ParseNumber(text, p.numberValue, &p.format, &p.places);
    CIntegerRead read;
    p.longValue = ReadLongText(text, &read);
    p.longChars = read.nChars;
    p.longStopped = read.bStopped;
    CIntegerRead dwordRead;
    p.dwordValue = ReadDWordText(text, &dwordRead);
    p.dwordChars = dwordRead.nChars;
    p.whole = ReadWholeLong(text, p.wholeValue);
    p.sequenceCount = ReadLongSequence(text, p.sequence, 8);
    return p;
}

// Runs parse under the German locale, then puts the process's locale back; false when the
// machine has no German locale.
bool ParseInGerman(const char* text, CParsed& parsed)
{
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
        return false;
    parsed = Parse(text);
    std::setlocale(LC_ALL, saved.c_str());
    return true;
}

} // namespace

// Any bytes: the file-text codec and the program's own parsers of dates, numbers and integers.
TORVELLAN_FUZZ_TARGET(text)
{
    FuzzGridSetUp();
    const std::string raw(reinterpret_cast<const char*>(data), size);

    // Decoding gives valid UTF-8; bytes that are not UTF-8 are a Windows text and come back as
    // they were; a UTF-8 text written as UTF-8 reads back unchanged.
    const CString decoded = FileTextDecode(data, size);
    FUZZ_CHECK(IsValidUtf8(decoded));
    if (!IsValidUtf8(data, size)) {
        const std::vector<BYTE> encoded = FileTextEncode(decoded);
        FUZZ_CHECK(encoded == std::vector<BYTE>(data, data + size));
    } else {
        const std::vector<BYTE> encoded = FileTextEncode(CString(std::string_view(raw)));
        if (encoded == std::vector<BYTE>(data, data + size))
            FUZZ_CHECK(FileTextDecode(encoded.data(), encoded.size()) == decoded);
    }
    // Any text written reads back as itself, or as the part a cut kept, and saves the same.
    const std::vector<BYTE> whole = FileTextEncode(decoded);
    FUZZ_CHECK(FileTextDecode(whole.data(), whole.size()) == decoded);
    for (const std::size_t limit : {std::size_t{0}, std::size_t{1}, std::size_t{7}, size / 2}) {
        const std::vector<BYTE> cut = FileTextEncode(decoded, limit);
        FUZZ_CHECK(cut.size() <= limit);
        const CString back = FileTextDecode(cut.data(), cut.size());
        FUZZ_CHECK(decoded.Left(back.GetLength()) == back);
        FUZZ_CHECK(FileTextEncode(back, limit) == cut);
    }

    // The parsers read the text up to its first NUL, the same under the C and German locales.
    const std::string text = raw.substr(0, raw.find('\0'));
    const CParsed inC = Parse(text.c_str());
    CParsed inGerman;
    if (ParseInGerman(text.c_str(), inGerman))
        FUZZ_CHECK(inGerman == inC);
    return 0;
}
