/*
 * Makes the test data of the control columns: a value for each row, and the column style that
 * gives the cells their control. A value depends on kind and row alone, so two sides asking for
 * the same cell get the same text. The two functions must agree for each kind: the progress bounds
 * and the numbers in the tabbed choice list have to cover the values made for the rows.
 */
#include "bench/grid/ControlsGridView.h"

#include "grid/controls/GXDateTimeCtrl.h"
#include "grid/controls/GXProgressCtrl.h"
#include "grid/controls/GXTabbedComboBox.h"

#include <cstdio>

namespace bench {

namespace {

// The multi-column combo's 1,000 rows: a number (the stored value) and a name (shown).
const char* TabbedChoices()
{
    // Built on the first call and kept until the program ends, so the returned pointer stays
    // valid.
    static const std::string choices = [] {
        std::string list;
        char row[48];
        for (unsigned i = 1; i <= 1000U; ++i) {
            std::snprintf(row, sizeof row, "%u\tArticle %04u\n", i, i);
            list += row;
        }
        return list;
    }();
    return choices.c_str();
}

} // namespace

std::string ControlValue(ControlKind kind, ROWCOL row)
{
    char text[32];
    switch (kind) {
    case ControlKind::Check:
        return row % 3 != 0 ? "1" : "0";
    case ControlKind::Progress:
        // 37 and 101 share no factor, so 101 successive rows take each value from 0 to 100 once:
        // row 1 gives 37, row 3 gives 111 % 101 = 10.
        std::snprintf(text, sizeof text, "%u", (row * 37U) % 101U);
        return text;
    case ControlKind::Currency: {
        // Row 1 gives 7919 cents, written as 79.19; the product for row 65,535 still fits in 32
        // bits.
        const unsigned cents = (row * 7919U) % 10000000U;
        std::snprintf(text, sizeof text, "%u.%02u", cents / 100U, cents % 100U);
        return text;
    }
    case ControlKind::DateTime:
        // Hours from 2009-07-06, as the automation number.
        std::snprintf(text, sizeof text, "%.6f", 40000.0 + row / 24.0);
        return text;
    case ControlKind::Radio:
        return row % 2 != 0 ? "1" : "0";
    case ControlKind::Tabbed:
        // Adding 1 moves 0..999 to 1..1000, the numbers of the choice list: row 1 gives 38, row
        // 1000 gives 1.
        std::snprintf(text, sizeof text, "%u", (row * 37U) % 1000U + 1U);
        return text;
    // A button's label comes from its column style, not from a value.
    case ControlKind::Button:
    case ControlKind::Static:
    case ControlKind::RichText:
        return "";
    }
    return "";
}

CGXStyle ControlColumnStyle(ControlKind kind)
{
    CGXStyle style;
    switch (kind) {
    case ControlKind::Check:
        style.SetControl(52516).SetHorizontalAlignment(DT_CENTER);
        break;
    case ControlKind::Progress:
        style.SetControl(52536)
            .SetUserAttribute(CGXProgressCtrl::kLowerAttribute, "0")
            .SetUserAttribute(CGXProgressCtrl::kUpperAttribute, "100")
            .SetUserAttribute(CGXProgressCtrl::kCaptionAttribute, "%d%%");
        break;
    case ControlKind::Currency:
        style.SetControl(52545);
        break;
    case ControlKind::DateTime:
        style.SetControl(52543)
            .SetUserAttribute(CGXDateTimeCtrl::kFormatKindAttribute, "4")
            .SetUserAttribute(CGXDateTimeCtrl::kNumberOnlyAttribute, "1");
        break;
    case ControlKind::Radio:
        style.SetControl(52515).SetChoicesList("On\nOff");
        break;
    case ControlKind::Button:
        style.SetControl(52514).SetChoicesList("Details");
        break;
    case ControlKind::Tabbed:
        // Every cell of the column shares one lookup cache.
        style.SetControl(52541)
            .SetChoicesList(TabbedChoices())
            .SetUserAttribute(CGXTabbedComboBox::kValueColumnAttribute, "0")
            .SetUserAttribute(CGXTabbedComboBox::kDisplayColumnAttribute, "1")
            .SetUserAttribute(CGXTabbedComboBox::kLookupCacheAttribute, "1");
        break;
    case ControlKind::Static:
        style.SetControl(52513);
        break;
    case ControlKind::RichText:
        style.SetControl(52534);
        break;
    }
    return style;
}

} // namespace bench
