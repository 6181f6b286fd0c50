#include "fuzz/FuzzTarget.h"

#include "platform/ui/framework/WinMain.h"
#include "resources/Strings.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

// What the shared test main gives the tests, for a fuzzing run: offscreen Qt, one
// application, the "C" numeric and time locale, a settings folder of its own and the string
// table.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", /*overwrite=*/1);
    static std::string settings = [] {
        char folder[] = "/tmp/torvellan-fuzz-XXXXXX";
        return std::string(::mkdtemp(folder) != nullptr ? folder : "/tmp");
    }();
    ::setenv("TORVELLAN_CONFIG_DIR", settings.c_str(), /*overwrite=*/1);
    if (::getenv("XDG_RUNTIME_DIR") == nullptr)
        ::setenv("XDG_RUNTIME_DIR", settings.c_str(), /*overwrite=*/1);
    AfxEnsureGuiApplication(*argc, *argv);
    RegisterResourceStrings();
    return 0;
}

void FuzzFail(const char* what, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: does not hold: %s\n", file, line, what);
    std::abort();
}
