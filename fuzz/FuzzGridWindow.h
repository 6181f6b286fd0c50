#pragma once

#include "fuzz/FuzzGrid.h"
#include "fuzz/FuzzServices.h"

#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXGridParam.h"
#include "grid/features/GXCommandFactory.h"
#include "grid/features/GXGridStyleDataExchangeImp.h"
#include "grid/features/GXGridTextDataExchangeImp.h"
#include "platform/ui/framework/Wnd.h"
#include "platform/ui/window/WinUserConstants.h"

// A grid on a hidden window, as the tests' host makes one, with the exchange and undo features
// installed directly: a fuzzing run registers no makers. Made once per process and never
// freed, so no window outlives the application at exit.
class CFuzzGridWindow : public CWnd, public CGXGridCore
{
public:
    static CFuzzGridWindow& Get(int index)
    {
        static CFuzzGridWindow* grids[2] = {Make(), Make()};
        return *grids[index];
    }

    // Back to no rows and columns, with undo on and its lists empty, the default clipboard
    // flags and separators.
    void Reset()
    {
        CGXGridParam* param = GetParam();
        param->EnableUndo(FALSE);
        SetRowCount(0);
        SetColCount(0);
        param->EmptyUndoList();
        param->EmptyRedoList();
        param->EnableUndo(TRUE);
        m_nClipboardFlags = 0x38;
        m_sCopySeparator.Empty();
        m_sPasteSeparators.Empty();
    }

private:
    CFuzzGridWindow() : CGXGridCore(nullptr) { m_pGridWnd = this; }

    static CFuzzGridWindow* Make()
    {
        FuzzGridSetUp();
        auto* grid = new CFuzzGridWindow;
        grid->CreateEx(0, nullptr, "grid", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr);
        grid->OnGridInitialUpdate();
        InstallCommandFactory(grid);
        GXInstallTextDataExchangeImp(grid);
        GXInstallStyleDataExchangeImp(grid);
        return grid;
    }
};
