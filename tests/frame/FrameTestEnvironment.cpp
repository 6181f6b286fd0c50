#include "resources/Dialogs.h"

#include <gtest/gtest.h>

namespace {

// The dialogs load their templates by id, as the program does once it has registered them.
class CFrameResources : public testing::Environment
{
public:
    void SetUp() override { RegisterResourceDialogs(); }
};

const testing::Environment* const g_resources =
    testing::AddGlobalTestEnvironment(new CFrameResources);

} // namespace
