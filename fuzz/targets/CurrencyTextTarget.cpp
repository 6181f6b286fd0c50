#include "fuzz/FuzzTarget.h"

#include "grid/widgets/GXBCurrencyEditEngine.h"
#include "grid/widgets/GXBCurrencyFormat.h"
#include "grid/widgets/GXBCurrencyText.h"
#include "platform/ui/window/WinUserConstants.h"
#include "tests/grid/widgets/CurrencyEditHostFake.h"

#include <clocale>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// The formats the input chooses from: the fixed defaults; a decimal comma with the symbol
// after the number; a digit limit with zero pads and right-to-left entry; no grouping, no
// leading zero and no decimal places.
CGXBCurrencyFormat* MakeFormat(int variant)
{
    auto* format = new CGXBCurrencyFormat(FALSE);
    switch (variant) {
    case 1:
        format->m_strCurrencySymbol = "\xE2\x82\xAC";
        format->SetThousandsSeparator('.');
        format->m_cDecimalSeparator = ',';
        format->SetPositivePattern(3);
        format->SetNegativePattern(8);
        break;
    case 2:
        format->m_nDigitLimit = 3;
        format->SetPadChar('0');
        format->SetRightToLeftEntry(TRUE);
        break;
    case 3:
        format->SetThousandsSeparator('\0');
        format->SetLeadingZero(FALSE);
        format->m_nDecimalPlaces = 0;
        break;
    default:
        break;
    }
    return format;
}

struct CParsed
{
    BOOL ok = FALSE;
    double value = 0.0;
    BOOL negative = FALSE;

    bool operator==(const CParsed& other) const
    {
        return ok == other.ok && negative == other.negative &&
               std::memcmp(&value, &other.value, sizeof value) == 0;
    }
};

CParsed Parse(const CGXBCurrencyFormat& format, const char* text)
{
    CParsed parsed;
    parsed.ok = format.ParseValue(text, &parsed.value, &parsed.negative);
    return parsed;
}

// The engine shows exactly its value, with the caret inside the text.
void CheckEngine(const CGXBCurrencyEditEngine& engine)
{
    FUZZ_CHECK(std::isfinite(engine.GetAmount()) && engine.GetAmount() >= 0.0);
    CString shown;
    engine.Format().FormatValue(engine.GetAmount(), shown, engine.IsNegative());
    FUZZ_CHECK(shown == engine.GetText());
    FUZZ_CHECK(engine.GetCaret() >= 0 && engine.GetCaret() <= engine.GetText().GetLength());
}

} // namespace

// Byte 0 chooses the format (bits 0-1), overwrite mode (bit 2) and the selection (bits 3-4:
// none, everything, bytes 1 and 2 as a range, none with the caret at byte 3); the rest, up to
// a NUL, is a text given to the parser, pasted into the edit and then typed key by key.
TORVELLAN_FUZZ_TARGET(currency)
{
    if (size < 4)
        return 0;
    const int options = data[0];
    const std::string raw(reinterpret_cast<const char*>(data + 4), size - 4);
    const std::string text = raw.substr(0, raw.find('\0'));
    CGXBCurrencyFormat* const made = MakeFormat(options & 0x03);
    const CGXBCurrencyFormat format(*made);
    delete made;

    // A parsed amount is finite and not negative, and its display text reads back with its
    // sign, the same under a process locale with a decimal comma.
    const CParsed parsed = Parse(format, text.c_str());
    if (parsed.ok) {
        FUZZ_CHECK(std::isfinite(parsed.value) && parsed.value >= 0.0);
        CString shown;
        format.FormatValue(parsed.value, shown, parsed.negative);
        const CParsed back = Parse(format, shown);
        FUZZ_CHECK(back.ok && back.negative == parsed.negative);
        // Up to 15 significant digits a decimal text survives the double, so the display of
        // the amount read back is the display itself.
        if (parsed.value < 1e12) {
            CString again;
            format.FormatValue(back.value, again, back.negative);
            FUZZ_CHECK(again == shown);
        }
    }
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr) {
        const CParsed inGerman = Parse(format, text.c_str());
        std::setlocale(LC_ALL, saved.c_str());
        FUZZ_CHECK(inGerman == parsed);
    }

    CCurrencyEditHostFake host;
    CGXBCurrencyEditEngine engine(host, new CGXBCurrencyFormat(format));
    engine.SetValue(parsed.ok ? parsed.value : 1234.5, parsed.ok && parsed.negative, TRUE);
    if ((options & 0x04) != 0)
        engine.ToggleInsertMode();
    const int length = engine.GetText().GetLength();
    switch ((options >> 3) & 0x03) {
    case 1:
        engine.SelectAll();
        break;
    case 2:
        engine.SetSel(data[1] % (length + 1), data[2] % (length + 1));
        break;
    case 3:
        engine.SetCaretPosition(data[3] % (length + 1), FALSE);
        break;
    default:
        break;
    }
    CheckEngine(engine);

    // A paste into part of the number brings digits only; the edit's text stays the display
    // of its value whatever was pasted.
    CString pasted(text.c_str());
    const BOOL over = engine.IsSelectionOverNumber();
    FUZZ_CHECK(engine.FilterPasteText(pasted));
    if (!over)
        FUZZ_CHECK(IsAllDigits(pasted));
    engine.DoInsertText(pasted);
    CheckEngine(engine);

    // The same bytes as keys: Backspace and Delete as themselves, a few bytes as caret moves
    // with Shift held or not, everything else typed.
    for (std::size_t i = 0; i < text.size() && i < 64; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        switch (byte) {
        case 0x08:
            engine.OnKeyDown(VK_BACK);
            break;
        case 0x7F:
            engine.OnKeyDown(VK_DELETE);
            break;
        case 0x01:
            engine.OnKeyDown(VK_HOME);
            break;
        case 0x05:
            engine.OnKeyDown(VK_END);
            break;
        case 0x02:
            engine.OnKeyDown(VK_LEFT);
            break;
        case 0x06:
            engine.OnKeyDown(VK_RIGHT);
            break;
        case 0x0E:
            host.held = host.held.empty() ? std::set<int>{VK_SHIFT} : std::set<int>{};
            break;
        case 0x0F:
            engine.OnKeyDown(VK_INSERT);
            break;
        default:
            engine.OnChar(byte);
            break;
        }
        CheckEngine(engine);
    }
    return 0;
}
