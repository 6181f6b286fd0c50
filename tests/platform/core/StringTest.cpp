#include "platform/core/String.h"

#include <gtest/gtest.h>

TEST(StringFormat, FollowsPrintf)
{
    CString text;
    text.Format("%s (*%s*) %5.2f", "Logger", "unsaved", 2.5);
    EXPECT_EQ(text, "Logger (*unsaved*)  2.50");
}
