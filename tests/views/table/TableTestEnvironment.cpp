#include "resources/Dialogs.h"

#include <gtest/gtest.h>

namespace {

// The progress window loads its template by id, as the program does once it has registered
// them.
class CTableResources : public testing::Environment
{
public:
    void SetUp() override { RegisterResourceDialogs(); }
};

const testing::Environment* const g_resources =
    testing::AddGlobalTestEnvironment(new CTableResources);

} // namespace
