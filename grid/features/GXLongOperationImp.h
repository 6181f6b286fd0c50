#pragma once

#include "grid/engine/GXAbstractLongOperationImp.h"
#include "platform/ui/gdi/WinDef.h"

// The application's long-operation feature (application data slot m_pLongOperationImp, one per
// process, freed at exit): behind every CGXLongOperation scope it keeps the level texts, shows
// a wait cursor and the progress line in the main frame's status bar once an operation runs
// long, pumps messages while dropping user input, and turns Esc into a cancel decision.
class CGXLongOperationImp : public CGXAbstractLongOperationImp
{
public:
    CGXLongOperationImp() = default;
    ~CGXLongOperationImp() override;
    CGXLongOperationImp(const CGXLongOperationImp&) = delete;
    CGXLongOperationImp& operator=(const CGXLongOperationImp&) = delete;

    void Enter(CGXLongOperation* pScope) override;
    void Leave(CGXLongOperation* pScope) override;
    void FreeLevelText() override;
    void SetStatusText(CGXLongOperation* pScope, LPCTSTR pszText, BOOL bCopyBuffer) override;
    BOOL DoMessages(CGXLongOperation* pScope, BOOL& bCanceled) override;
    BOOL ShowProgress(CGXLongOperation* pScope) override;
    void PumpMessages() override;

private:
    // Composes the progress line and sends it to the status window, when this level may show.
    void ShowLine(CGXLongOperation* pScope, BOOL bCancelHint);
    // Asks what an Esc means, as confirm cancel and can roll back say.
    void DecideCancel(BOOL& bCanceled);
    BOOL IsStatusWindowAlive() const;
    void FindStatusWindow();
    static void FreeSlot(int index);

    HWND m_hStatusWnd = nullptr;    // the remembered status window's handle
};

// The "LongOperation" application maker: installs the feature once and loads its texts.
void GXInstallLongOperationImp();
