#include "fuzz/FuzzGridWindow.h"
#include "fuzz/FuzzTarget.h"

#include "grid/controls/GXDateTimeCtrl.h"
#include "grid/engine/GXStyle.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// One date-time cell for the process, its windows made as the control factory makes them.
CGXDateTimeCtrl& Control()
{
    static CGXDateTimeCtrl* control = [] {
        auto* made = new CGXDateTimeCtrl(&CFuzzGridWindow::Get(0), 52543);
        const CRect empty(0, 0, 0, 0);
        FUZZ_CHECK(made->CreateControl(WS_CHILD | 3, &empty));
        return made;
    }();
    return *control;
}

} // namespace

// Text pasted or typed into a date-time cell, read by the cell's conversion under a format.
// Input: a byte of settings (bits 0-2 the format kind, 0x08 number-only, 0x10 fifteen digits,
// 0x80 the locale form instead of the number form), a byte that splits the rest into the
// custom format and the text. A text the conversion takes must come out empty only when it
// went in empty, and otherwise as one number (or the locale form, which reads back); a text it
// refuses must be left as it was.
TORVELLAN_FUZZ_TARGET(datetimetext)
{
    if (size < 2)
        return 0;
    const std::size_t split = std::min<std::size_t>(data[1], size - 2);
    const std::string format(reinterpret_cast<const char*>(data + 2), split);
    const std::string text(reinterpret_cast<const char*>(data + 2 + split), size - 2 - split);
    if (format.find('\0') != std::string::npos || text.find('\0') != std::string::npos)
        return 0;

    CGXDateTimeCtrl& control = Control();
    CGXStyle style;
    style.SetControl(52543);
    style.SetUserAttribute(CGXDateTimeCtrl::kFormatKindAttribute,
                           std::to_string(data[0] & 0x07).c_str());
    style.SetUserAttribute(CGXDateTimeCtrl::kCustomFormatAttribute, format.c_str());
    if ((data[0] & 0x08) != 0)
        style.SetUserAttribute(CGXDateTimeCtrl::kNumberOnlyAttribute, "1");
    if ((data[0] & 0x10) != 0)
        style.SetUserAttribute(CGXDateTimeCtrl::kDigitsAttribute, "15");
    control.SetValueForm((data[0] & 0x80) == 0);

    CString converted = text.c_str();
    if (control.ConvertControlTextToValue(converted, 1, 1, &style)) {
        FUZZ_CHECK(converted.IsEmpty() == text.empty());
        if (!converted.IsEmpty() && control.GetValueForm()) {
            char* end = nullptr;
            std::strtod(converted.GetString(), &end);
            FUZZ_CHECK(end != nullptr && *end == '\0');
        } else if (!converted.IsEmpty()) {
            COleDateTime back;
            FUZZ_CHECK(CGXDateTimeCtrl::ParseValue(converted, FALSE, back));
        }
    } else {
        FUZZ_CHECK(converted == text.c_str());
    }

    // The stored text shown again, as an inactive cell shows it.
    CString shown;
    style.SetValue(converted);
    control.GetControlText(shown, 1, 1, nullptr, style);
    CStringArray parts;
    control.SplitText(text.c_str(), parts);
    for (int i = 0; i < parts.GetSize(); ++i)
        FUZZ_CHECK(!parts[i].IsEmpty());
    return 0;
}
