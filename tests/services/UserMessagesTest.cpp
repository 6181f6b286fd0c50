#include "services/UserMessages.h"

#include "comm/LoggerMessages.h"

#include <gtest/gtest.h>

namespace {

// The numbers are a contract between libraries: each is checked against the program's table of
// private messages. Including the logger library's header here as well proves that its names
// are these, not copies that could drift (a second definition would not compile).
TEST(UserMessages, NumbersMatchTheProgramsTable)
{
    struct Row { const char* name; UINT value; UINT expected; };
    const Row rows[] = {
        {"UM_COMBO_SELECTION", UM_COMBO_SELECTION, 0x8000},
        {"UM_SELECT_ANALYSIS", UM_SELECT_ANALYSIS, 0x8004},
        {"UM_PARAMETERS_CHANGED", UM_PARAMETERS_CHANGED, 0x800D},
        {"UM_CMD_START", UM_CMD_START, 0x800E},
        {"UM_CMD_PROGRESS", UM_CMD_PROGRESS, 0x8011},
        {"UM_RS_PERIOD", UM_RS_PERIOD, 0x8018},
        {"UM_PROGRESS_STEP", UM_PROGRESS_STEP, 0x801C},
        {"UM_CSV_IMPORT_DONE", UM_CSV_IMPORT_DONE, 0x8021},
        {"UM_SECOND_INSTANCE", UM_SECOND_INSTANCE, 0x8022},
        {"UM_PROGRAMMING_THREAD", UM_PROGRAMMING_THREAD, 0x8064},
        {"UM_SHOW_MESSAGE", UM_SHOW_MESSAGE, 0x806A},
        {"HINT_LOAD_COST_CHANGED", static_cast<UINT>(HINT_LOAD_COST_CHANGED), 0x8009},
        {"HINT_TITLE_CHANGED", static_cast<UINT>(HINT_TITLE_CHANGED), 0x8020},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.value, row.expected);
    }
}

} // namespace
