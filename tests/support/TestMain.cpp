#include "resources/Strings.h"
#include "tests/support/TempDir.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

// The shared main of every test executable: offscreen unless the caller chose a platform (so a
// test binary behaves the same under gdb), one QApplication, the "C" numeric and time locale,
// a settings folder of its own that the settings store finds through TORVELLAN_CONFIG_DIR, and
// the program's string table.
int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", /*overwrite=*/0);
    testing::InitGoogleTest(&argc, argv);

    CTempDir settings;
    ::setenv("TORVELLAN_CONFIG_DIR", settings.Path().c_str(), /*overwrite=*/1);
    CTempDir runtime;    // Qt wants a private runtime folder; CI's environment has none
    if (::getenv("XDG_RUNTIME_DIR") == nullptr)
        ::setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), /*overwrite=*/1);

    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    std::setlocale(LC_TIME, "C");
    RegisterResourceStrings();

    return RUN_ALL_TESTS();
}
