#pragma once

#include "grid/engine/GXGridCore.h"
#include "platform/ui/framework/Wnd.h"

#include <vector>

// A grid on a plain window that is never shown, as the view and window hosts combine them: the
// window part and the core part, with the core's window pointer set to itself. It records the
// cell ranges the core asks to redraw.
class CGridTestHost : public CWnd, public CGXGridCore
{
public:
    CGridTestHost();
    ~CGridTestHost() override;

    // Creates the hidden window (100 x 100 pixels).
    BOOL CreateHidden();
    // Creates the window and runs the initial update.
    BOOL Initialize();

    void RedrawCellRange(ROWCOL nTopRow, ROWCOL nLeftCol, ROWCOL nBottomRow, ROWCOL nRightCol,
                         UINT flags, BOOL bCreateHint) override;

    struct Redrawn
    {
        ROWCOL top, left, bottom, right;
        UINT flags;
    };
    std::vector<Redrawn> m_redrawn;
};
