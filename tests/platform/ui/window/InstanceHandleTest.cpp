#include "platform/ui/window/InstanceHandle.h"

#include "platform/ui/window/Environment.h"
#include "platform/ui/framework/WinApp.h"

#include <gtest/gtest.h>

#include <cstdint>

// The grid library names its clipboard format after the instance handle, so every handle the
// program can ask for must be the same fixed value.
TEST(InstanceHandle, InstanceResourceAndApplicationHandlesAreTheModule)
{
    const auto module = reinterpret_cast<HINSTANCE>(std::uintptr_t{0x00400000});
    EXPECT_EQ(GetModuleHandle(nullptr), module);
    EXPECT_EQ(AfxGetInstanceHandle(), module);
    EXPECT_EQ(AfxGetResourceHandle(), module);
    CWinApp app("InstanceTest");
    EXPECT_EQ(app.m_hInstance, module);
}
