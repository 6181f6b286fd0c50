#include "fuzz/FuzzGridWindow.h"
#include "fuzz/FuzzTarget.h"

#include "grid/controls/GXProgressCtrl.h"
#include "grid/engine/GXStyle.h"
#include "platform/ui/framework/DC.h"

#include <algorithm>
#include <string>

// A progress cell's caption format, value and bounds as a stored style gives them, drawn.
// Input: a byte that splits the rest into the format and the value text; the value text's
// first two bytes, as decimal numbers, are also the bounds. The caption must be the format
// as it stands unless the format is one of one integer, and never much longer than it.
TORVELLAN_FUZZ_TARGET(progresscaption)
{
    if (size < 1)
        return 0;
    CFuzzGridWindow& grid = CFuzzGridWindow::Get(0);
    const std::size_t split = std::min<std::size_t>(data[0], size - 1);
    const std::string format(reinterpret_cast<const char*>(data + 1), split);
    const std::string value(reinterpret_cast<const char*>(data + 1 + split), size - 1 - split);
    if (format.find('\0') != std::string::npos || value.find('\0') != std::string::npos)
        return 0;

    CGXStyle style;
    style.SetControl(52536).SetValue(value.c_str());
    style.SetUserAttribute(CGXProgressCtrl::kCaptionAttribute, format.c_str());
    const std::string lower = value.empty() ? "0" : std::to_string(data[1 + split] - 128);
    const std::string upper = value.size() < 2 ? "100" : std::to_string(data[2 + split] - 128);
    style.SetUserAttribute(CGXProgressCtrl::kLowerAttribute, lower.c_str());
    style.SetUserAttribute(CGXProgressCtrl::kUpperAttribute, upper.c_str());

    CGXProgressCtrl progress(&grid);
    CString caption;
    progress.GetProgressText(caption, 1, 1, style);
    if (!CGXProgressCtrl::IsIntegerFormat(format.c_str()))
        FUZZ_CHECK(caption == format.c_str());
    // One conversion adds at most the widest field a format may ask for.
    FUZZ_CHECK(static_cast<std::size_t>(caption.GetLength()) <=
               format.size() + CGXProgressCtrl::kMaxCaptionField);
    CClientDC dc(&grid);
    progress.Draw(&dc, CRect(0, 0, 80, 20), 1, 1, style, nullptr);
    return 0;
}
