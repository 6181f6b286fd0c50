/*
 * Pins down what FormatMessage gives for system error codes: the wording, the returned length, and
 * the last error when it gives nothing. The two table tests go through a helper with a roomy
 * buffer. The failure test also calls the function directly, where the size of the buffer or the
 * source of the text is the point.
 */
#include "platform/core/FormatMessage.h"

#include "platform/core/LastError.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The inserts flag leaves any %1 in a text alone, which is needed because the argument list passed
// is null.
constexpr DWORD kSystem = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
constexpr DWORD kDefaultLanguage = MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT);

// Returns the text and, if asked, the count. The buffer starts zeroed, so a call that writes
// nothing reads as an empty string.
std::string Text(DWORD code, DWORD* result = nullptr)
{
    char buffer[512] = {};
    const DWORD n = FormatMessage(kSystem, nullptr, code, kDefaultLanguage, buffer, sizeof buffer,
                                  nullptr);
    if (result != nullptr)
        *result = n;
    return buffer;
}

// The wording the user sees in a warning box after a failed call.
TEST(FormatMessage, SystemTextsEndWithCrLf)
{
    struct Case { DWORD code; const char* text; };
    const Case cases[] = {
        {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified.\r\n"},
        {ERROR_ACCESS_DENIED, "Access is denied.\r\n"},
        {31, "A device attached to the system is not functioning.\r\n"},
        {ERROR_TIMEOUT, "This operation returned because the timeout period expired.\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        DWORD n = 0;
        EXPECT_EQ(Text(c.code, &n), c.text);
        // The count includes CR LF but not the closing zero: "Access is denied." gives 17 + 2 =
        // 19.
        EXPECT_EQ(n, std::string(c.text).size());
    }
}

// Every code the platform layer reports has a text, so no box shows an empty reason.
TEST(FormatMessage, EveryPlatformCodeHasText)
{
    const DWORD codes[] = {
        ERROR_SUCCESS, ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_INVALID_HANDLE,
        ERROR_NOT_ENOUGH_MEMORY, 31 /* ERROR_GEN_FAILURE */, ERROR_INVALID_PARAMETER,
        ERROR_INSUFFICIENT_BUFFER, ERROR_MOD_NOT_FOUND, ERROR_PROC_NOT_FOUND, ERROR_NOT_LOCKED,
        183 /* ERROR_ALREADY_EXISTS */, 234 /* ERROR_MORE_DATA */, 259 /* ERROR_NO_MORE_ITEMS */,
        ERROR_MR_MID_NOT_FOUND, 995 /* ERROR_OPERATION_ABORTED */, 1010 /* ERROR_BADKEY */,
        1013 /* ERROR_CANTWRITE */, 1018 /* ERROR_KEY_DELETED */, ERROR_INVALID_WINDOW_HANDLE,
        ERROR_CLASS_ALREADY_EXISTS, ERROR_CLASS_DOES_NOT_EXIST, ERROR_CLIPBOARD_NOT_OPEN,
        ERROR_INVALID_THREAD_ID, ERROR_TIMEOUT, 1814 /* ERROR_RESOURCE_NAME_NOT_FOUND */,
        170 /* ERROR_BUSY */, 1117 /* ERROR_IO_DEVICE */, 1167 /* ERROR_DEVICE_NOT_CONNECTED */};
    for (const DWORD code : codes) {
        SCOPED_TRACE(code);
        DWORD n = 0;
        const std::string text = Text(code, &n);
        // CR LF alone would count 2, so more than that means there is real wording.
        EXPECT_GT(n, 2u);
        // EXPECT_GT does not stop the test, so a text shorter than two characters still gets here;
        // without the guard the subtraction would wrap and substr would throw.
        EXPECT_EQ(text.substr(text.size() >= 2 ? text.size() - 2 : 0), "\r\n");
    }
}

TEST(FormatMessage, FailuresSayWhy)
{
    // Last error and n start with values the failure must change, so neither check can pass on a
    // leftover.
    SetLastError(ERROR_SUCCESS);
    DWORD n = 1;
    EXPECT_EQ(Text(4242, &n), "");
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MR_MID_NOT_FOUND));

    // "Access is denied." and CR LF are 19 characters: 19 bytes leave no room for the zero.
    char small[19];
    // A text that does not fit gives 0, not a shortened text with its length.
    EXPECT_EQ(FormatMessage(kSystem, nullptr, ERROR_ACCESS_DENIED, 0, small, sizeof small,
                            nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    // One byte more holds the 19 characters and the zero, which fixes the limit exactly.
    char fits[20];
    EXPECT_EQ(FormatMessage(kSystem, nullptr, ERROR_ACCESS_DENIED, 0, fits, sizeof fits,
                            nullptr), 19u);

    char buffer[64];
    // Formatting a caller's own string is refused, even though the buffer has ample room for it.
    EXPECT_EQ(FormatMessage(FORMAT_MESSAGE_FROM_STRING, "text", 0, 0, buffer, sizeof buffer,
                            nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

} // namespace
