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
    // In memory where the system has such a folder: on a disk file system every replaced
    // file is flushed, and targets that write one per input waited on the disk.
    static std::string settings = [] {
        for (const char* base : {"/dev/shm", "/tmp"}) {
            std::string folder = std::string(base) + "/torvellan-fuzz-XXXXXX";
            if (::mkdtemp(folder.data()) != nullptr)
                return folder;
        }
        return std::string("/tmp");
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
