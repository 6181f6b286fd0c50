#pragma once

#include "tests/support/UserLocaleScope.h"

#include "grid/engine/GXAppData.h"
#include "platform/win32/LocaleInformation.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace grid_test {

// A clean application data for one test: no features installed, the default separators and
// switches, and the program's en-US locale-information service (m_locale, changeable); all of
// it put back afterwards.
class CAppDataScope
{
public:
    CAppDataScope() : m_scope(&m_locale) { Reset(); }
    ~CAppDataScope() { Reset(); }
    CAppDataScope(const CAppDataScope&) = delete;
    CAppDataScope& operator=(const CAppDataScope&) = delete;

    CLocaleInformation m_locale;

private:
    static void Reset()
    {
        CGXAppData* appData = GXGetAppData();
        appData->ReleaseAppFeatures();
        appData->m_cDecimalSep[0] = '.';
        appData->m_cThousandSep[0] = ',';
        appData->m_bUseLocaleSeparators = 0;
        appData->m_bFormulaSupport = 0;
    }

    CLocaleInfoScope m_scope;
};

using ::CUserLocaleScope;    // tests/support/UserLocaleScope.h

} // namespace grid_test
