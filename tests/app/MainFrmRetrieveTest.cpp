#include "app/MainFrm.h"

#include "app/services/UserMessages.h"
#include "resources/resource.h"
#include "tests/app/FrameLoggerRig.h"
#include "tests/support/DialogScript.h"

#include <gtest/gtest.h>

namespace {

// Nothing to turn into a document: no document, no box, no file dialog.
TEST(NewLoggerData, NullDataDoesNothing)
{
    CFrameLoggerRig rig;
    ASSERT_NE(rig.frame, nullptr);
    EXPECT_EQ(rig.frame->SendMessage(UM_NEW_LOGGER_DATA, 0, 0), 0);
    rig.Settle();
    EXPECT_TRUE(rig.DocumentTitles().empty());
    EXPECT_TRUE(rig.Boxes().empty());
    EXPECT_TRUE(rig.FileDialogs().empty());
}

} // namespace
