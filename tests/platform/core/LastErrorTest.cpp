#include "platform/core/LastError.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// A worker's failure must not overwrite the code the UI thread is about to read.
TEST(LastError, EachThreadKeepsItsOwnCode)
{
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    DWORD workerBefore = 0xFFFFFFFF;
    DWORD workerAfter = 0;
    std::thread worker([&] {
        workerBefore = GetLastError();
        SetLastError(ERROR_ACCESS_DENIED);
        workerAfter = GetLastError();
    });
    worker.join();
    EXPECT_EQ(workerBefore, static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(workerAfter, static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

} // namespace
