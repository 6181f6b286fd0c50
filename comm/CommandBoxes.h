#pragma once

#include "platform/core/Types.h"

#include <set>

// The message boxes of one logger command. One failure often shows at several steps (a read
// that fails, the abort byte that cannot be written, the reopen of a port whose device has
// gone): the user hears of it once. A worker holds one of these for the life of its command;
// every box of the logger communication asks Claim first.
class CCommandBoxes
{
public:
    CCommandBoxes();                       // for the calling thread, until destroyed
    ~CCommandBoxes();
    CCommandBoxes(const CCommandBoxes&) = delete;
    CCommandBoxes& operator=(const CCommandBoxes&) = delete;

    // TRUE when the box with this string id may be shown: the first time in the calling
    // thread's command, and always on a thread that runs no command.
    static BOOL Claim(UINT id);

private:
    std::set<UINT> m_shown;
    CCommandBoxes* m_previous;
};
