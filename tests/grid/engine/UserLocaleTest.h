#pragma once

#include "tests/support/UserLocaleScope.h"

#include <gtest/gtest.h>

namespace grid_test {

// Base of the suites that also run under LC_ALL=de_DE.UTF-8: every test runs with the C
// runtime switched to the environment's locale, so a conversion that followed it would show,
// and the German run fails when that locale cannot be set.
class CUserLocaleTest : public testing::Test
{
private:
    CUserLocaleScope m_userLocale;
};

} // namespace grid_test
