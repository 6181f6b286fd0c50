#pragma once

#include "fuzz/FuzzTarget.h"

#include "comm/LoggerInterface.h"
#include "comm/LoggerMessages.h"
#include "platform/ui/window/WinUser.h"

#include <set>

// The messages one logger command posted to the calling thread, checked as the dialogs rely
// on them: a start, progress that never passes maxProgress, and then exactly one end or
// error, all three naming one interface; each box once. TRUE when it ended well.
inline bool FuzzCheckPostedCommand(int command, WPARAM maxProgress)
{
    int starts = 0;
    int ends = 0;
    int errors = 0;
    std::set<WPARAM> boxes;
    DWORD serial = 0;
    // A window tells its interface's messages from stale ones by the serial alone.
    const auto sameInterface = [&serial](LPARAM lParam) {
        const DWORD named = CommandSerialOf(lParam);
        if (serial == 0)
            serial = named;
        return named != 0 && named == serial;
    };
    MSG msg{};
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == UM_CMD_START || msg.message == UM_CMD_END ||
            msg.message == UM_CMD_ERR)
            FUZZ_CHECK(sameInterface(msg.lParam));
        switch (msg.message) {
        case UM_CMD_START:
            FUZZ_CHECK(msg.wParam == static_cast<WPARAM>(command) && ends + errors == 0);
            ++starts;
            break;
        case UM_CMD_PROGRESS:
            FUZZ_CHECK(starts == 1 && ends + errors == 0);
            FUZZ_CHECK(msg.wParam <= maxProgress);
            break;
        case UM_SHOW_MESSAGE:
            FUZZ_CHECK(boxes.insert(msg.wParam).second);
            break;
        case UM_CMD_END:
        case UM_CMD_ERR:
            FUZZ_CHECK(msg.wParam == static_cast<WPARAM>(command));
            (msg.message == UM_CMD_END ? ends : errors)++;
            break;
        default:
            break;
        }
    }
    FUZZ_CHECK(starts == 1 && ends + errors == 1);
    return ends == 1;
}
