#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

// The process's own locale (LC_ALL or LANG of the environment) for the C runtime while a test
// runs, so that a conversion that wrongly followed it would show; "C" numbers and times come
// back afterwards. The runs registered with LC_ALL fail when that locale is missing instead of
// silently running in "C"; a developer's LANG naming a missing locale only falls back to "C".
class CUserLocaleScope
{
public:
    CUserLocaleScope() : m_previous(std::setlocale(LC_ALL, nullptr))
    {
        if (std::setlocale(LC_ALL, "") != nullptr)
            return;
        const char* named = std::getenv("LC_ALL");
        if (named != nullptr && *named != '\0')
            ADD_FAILURE() << named << " cannot be set (make deps generates it)";
    }
    ~CUserLocaleScope()
    {
        std::setlocale(LC_ALL, m_previous.c_str());
        std::setlocale(LC_NUMERIC, "C");
        std::setlocale(LC_TIME, "C");
    }
    CUserLocaleScope(const CUserLocaleScope&) = delete;
    CUserLocaleScope& operator=(const CUserLocaleScope&) = delete;

private:
    std::string m_previous;
};
