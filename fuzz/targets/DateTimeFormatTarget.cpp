#include "fuzz/FuzzGrid.h"
#include "fuzz/FuzzServices.h"
#include "fuzz/FuzzTarget.h"

#include "grid/widgets/GXBDateTimeCtrl.h"
#include "platform/win32/LocaleInformation.h"

#include <algorithm>
#include <string>

namespace {

// Keys a user may press in the control besides typing.
constexpr UINT kKeys[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_HOME, VK_END, VK_TAB, VK_F4,
                          VK_ADD, VK_SUBTRACT};

CWnd& Parent()
{
    static CWnd* parent = [] {
        auto* wnd = new CWnd;
        FUZZ_CHECK(wnd->CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 300, 40, nullptr, nullptr));
        return wnd;
    }();
    return *parent;
}

} // namespace

// A date-time format as a user or a locale gives it, then keys typed into the control it
// builds. Input: a byte of style (bits 0x1, 0x2 and 0x10 of the control; 0x80 reads the format
// as the locale's short date instead of a custom one), a byte that splits the rest into the
// format and the keys; a key byte with its high bit set presses one of kKeys, else types it.
// Afterwards the value must still be a date with fields and every gadget a known field.
TORVELLAN_FUZZ_TARGET(datetimeformat)
{
    FuzzGridSetUp();
    FuzzUiServices();
    if (size < 2)
        return 0;
    const DWORD style = data[0] & 0x13;
    const std::size_t split = std::min<std::size_t>(data[1], size - 2);
    const std::string format(reinterpret_cast<const char*>(data + 2), split);
    const std::uint8_t* keys = data + 2 + split;
    const std::size_t keyCount = size - 2 - split;

    CLocaleInformation locale;
    CLocaleInfoScope scope(&locale);
    CGXBDateTimeCtrl ctrl;
    FUZZ_CHECK(ctrl.SetDateTime(COleDateTime(2024, 2, 29, 13, 45, 30)));
    if (data[0] & 0x80) {
        locale.SetInfo(LOCALE_SSHORTDATE, format.c_str());
        ctrl.SetFormatType(CGXBDateTimeCtrl::kFormatShortDate);
    } else {
        ctrl.SetCustomFormat(format.c_str());
    }
    FUZZ_CHECK(ctrl.Create(WS_VISIBLE | style, CRect(0, 0, 300, 24), &Parent(), 1));
    ctrl.SetFocus();
    for (std::size_t i = 0; i < keyCount; ++i) {
        if (keys[i] & 0x80)
            ctrl.SendMessage(WM_KEYDOWN, kKeys[(keys[i] & 0x7F) % std::size(kKeys)], 0);
        else
            ctrl.SendMessage(WM_CHAR, keys[i], 0);
    }
    FUZZ_CHECK(ctrl.GetDateTime().GetStatus() == COleDateTime::valid);
    FUZZ_CHECK(ctrl.GetDateTime().GetYear() >= 100);
    FUZZ_CHECK((ctrl.GetFieldMask() & ~0x7FF) == 0);
    FUZZ_CHECK(ctrl.GetCurrentGadget() >= 0 && ctrl.GetCurrentGadget() <= ctrl.GetGadgetCount());
    ctrl.DestroyWindow();
    return 0;
}
